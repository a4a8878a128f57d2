#include "platform/frame_recorder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/sdl_video.hpp"

namespace platform {

namespace {

// Logical pixels added around every call's box: what SDL's rounding to the output's pixels,
// a turned copy's soft edge and a text's outline may reach past the exact shape.
constexpr int kMargin = 6;
// Changed places nearer than this are drawn as one.
constexpr int kNear = 24;
// At most this many places are drawn apart; more are drawn as one.
constexpr std::size_t kMostPlaces = 8;

bool same_style(const engine::TextStyle& a, const engine::TextStyle& b) {
    return a.font == b.font && a.size == b.size && a.bold == b.bold && a.outline == b.outline && a.outline_color == b.outline_color &&
           a.align == b.align && a.wrap == b.wrap;
}

bool same_transform(const engine::Transform& a, const engine::Transform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// The box around the parallelogram `t` makes of (x0, y0)..(x1, y1), with the margin.
SDL_Rect box_of(const engine::Transform& t, double x0, double y0, double x1, double y1) {
    const engine::Vec2 p[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x1, y1}), t.apply({x0, y1})};
    double lx = p[0].x, hx = p[0].x, ly = p[0].y, hy = p[0].y;
    for (const engine::Vec2& q : p) {
        lx = std::min(lx, q.x);
        hx = std::max(hx, q.x);
        ly = std::min(ly, q.y);
        hy = std::max(hy, q.y);
    }
    // Far off screen, or not a number: as good as everywhere (the clamp to the screen follows).
    constexpr double kFar = 1e6;
    if (!(lx > -kFar && hx < kFar && ly > -kFar && hy < kFar)) return SDL_Rect{-kMargin, -kMargin, 1 << 20, 1 << 20};
    const int x = static_cast<int>(std::floor(lx)) - kMargin, y = static_cast<int>(std::floor(ly)) - kMargin;
    return SDL_Rect{x, y, static_cast<int>(std::ceil(hx)) + kMargin - x, static_cast<int>(std::ceil(hy)) + kMargin - y};
}

bool near(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x - kNear < b.x + b.w && b.x - kNear < a.x + a.w && a.y - kNear < b.y + b.h && b.y - kNear < a.y + a.h;
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

bool FrameRecorder::Call::same(const Call& o) const {
    if (kind != o.kind || picture != o.picture || !same_transform(t, o.t) || !(color == o.color)) return false;
    switch (kind) {
        case Kind::Picture:
        case Kind::Added:
            return true;
        case Kind::Rect:
        case Kind::Circle:
            return size.x == o.size.x && size.y == o.size.y;
        case Kind::Text:
            return text == o.text && same_style(style, o.style);
    }
    return false;
}

void FrameRecorder::begin() { count_ = 0; }

FrameRecorder::Call& FrameRecorder::add(Kind k, const engine::Transform& t, const engine::Color& c) {
    if (count_ == calls_.size()) calls_.emplace_back();
    Call& call = calls_[count_++];
    call.kind = k;
    call.picture = nullptr;
    call.t = t;
    call.color = c;
    call.size = {};
    call.text.clear();
    call.boxed = false;
    call.placed = -1;
    return call;
}

void FrameRecorder::draw_picture(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) {
    add(Kind::Picture, t, tint).picture = &p;
}

void FrameRecorder::draw_picture_added(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) {
    add(Kind::Added, t, tint).picture = &p;
}

void FrameRecorder::draw_rect(engine::Vec2 size, const engine::Transform& t, const engine::Color& color) {
    add(Kind::Rect, t, color).size = size;
}

void FrameRecorder::draw_circle(double radius, const engine::Transform& t, const engine::Color& color) {
    add(Kind::Circle, t, color).size = {radius, 0.0};
}

void FrameRecorder::draw_text(std::string_view text, const engine::TextStyle& style, const engine::Transform& t,
                              const engine::Color& color) {
    Call& c = add(Kind::Text, t, color);
    c.text.assign(text);
    c.style = style;
    // The same text as the last frame's in its place: measured as it was, rather than shaped again.
    const std::size_t i = count_ - 1;
    if (i < last_count_ && last_[i].boxed && last_[i].same(c)) {
        c.box = last_[i].box;
        c.size = last_[i].size;
        c.boxed = true;
    }
}

engine::Vec2 FrameRecorder::text_size(std::string_view text, const engine::TextStyle& style) { return out_.text_size(text, style); }

const SDL_Rect& FrameRecorder::box(Call& c) {
    if (c.boxed) return c.box;
    c.boxed = true;
    switch (c.kind) {
        case Kind::Picture:
        case Kind::Added:
            c.box = box_of(c.t, 0, 0, c.picture->width, c.picture->height);
            break;
        case Kind::Rect:
            c.box = box_of(c.t, 0, 0, c.size.x, c.size.y);
            break;
        case Kind::Circle:
            c.box = box_of(c.t, -c.size.x, -c.size.x, c.size.x, c.size.x);
            break;
        case Kind::Text: {
            // The lines as the renderer measures them, the block's middle at the anchor; with
            // room to spare for a line's own height and its outline.
            const engine::Vec2 s = c.size = out_.text_size(c.text, c.style);
            const double pad = c.style.size * 0.5 + c.style.outline * 2;
            const double left = c.style.align == engine::TextAlign::Center ? -s.x * 0.5 : c.style.align == engine::TextAlign::Right ? -s.x : 0.0;
            c.box = box_of(c.t, left - pad, -s.y * 0.5 - pad, left + s.x + pad, s.y * 0.5 + pad);
            break;
        }
    }
    return c.box;
}

bool FrameRecorder::alike(Call& now, Call& before) {
    if (now.same(before)) return true;
    if (now.kind != Kind::Picture || before.kind != Kind::Picture || now.picture != before.picture) return false;
    for (Call* c : {&now, &before}) {
        if (c->placed < 0) c->placed = out_.placement(*c->picture, c->t, c->color, c->at) ? 1 : 0;
    }
    return now.placed == 1 && before.placed == 1 && now.at == before.at;
}

bool FrameRecorder::changes(std::vector<SDL_Rect>& places) {
    // The screen and a margin past it: SDL rounds a clip to the output's pixels by cutting off
    // their fractions, and one that ended on the screen's edge could leave out its last pixels.
    const SDL_Rect screen{-kMargin, -kMargin, screen_w_ + 2 * kMargin, screen_h_ + 2 * kMargin};
    long long area = 0;
    auto changed = [&](Call& c) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&box(c), &screen, &r)) return;
        // Joined with the places it comes near, and those with the ones they then reach.
        for (std::size_t i = 0; i < places.size();) {
            if (near(places[i], r)) {
                r = joined(r, places[i]);
                places.erase(places.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        places.push_back(r);
    };
    const std::size_t n = std::max(count_, last_count_);
    for (std::size_t i = 0; i < n; ++i) {
        const bool now = i < count_, before = i < last_count_;
        if (now && before && alike(calls_[i], last_[i])) continue;
        if (now) changed(calls_[i]);
        if (before) changed(last_[i]);
    }
    // A call that SDL scales as it copies samples its picture otherwise where a clip cuts it:
    // a place reaching into one takes it whole, and then what that reaches, and so on.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < count_; ++i) {
            Call& c = calls_[i];
            if (cut_alike(c)) continue;
            const SDL_Rect& b = box(c);
            for (SDL_Rect& r : places) {
                SDL_Rect inside;
                if (!SDL_IntersectRect(&b, &r, &inside) || SDL_RectEquals(&inside, &b)) continue;
                const SDL_Rect u = joined(r, b);
                SDL_Rect on_screen;
                if (!SDL_IntersectRect(&u, &screen, &on_screen) || SDL_RectEquals(&on_screen, &r)) continue;
                r = on_screen;
                grew = true;
            }
        }
        // Places grown into each other are one.
        for (std::size_t i = 0; i < places.size(); ++i) {
            for (std::size_t j = i + 1; j < places.size();) {
                if (near(places[i], places[j])) {
                    places[i] = joined(places[i], places[j]);
                    places.erase(places.begin() + static_cast<std::ptrdiff_t>(j));
                    j = i + 1;
                    grew = true;
                } else {
                    ++j;
                }
            }
        }
    }
    if (places.size() > kMostPlaces) {
        SDL_Rect all = places.front();
        for (const SDL_Rect& r : places) all = joined(all, r);
        places.assign(1, all);
    }
    for (const SDL_Rect& r : places) area += static_cast<long long>(r.w) * r.h;
    // Past half the screen, one whole frame costs less than drawing places one by one.
    return area * 2 < static_cast<long long>(screen_w_) * screen_h_;
}

bool FrameRecorder::cut_alike(Call& c) {
    switch (c.kind) {
        case Kind::Picture:
            return out_.copied_as_it_is(c.picture->width, c.picture->height, c.t);
        case Kind::Text:
            box(c);  // measures it
            return out_.copied_as_it_is(c.size.x, c.size.y, c.t);
        default:
            return true;  // shapes filled pixel by pixel, and lights turned whole by SDL
    }
}

void FrameRecorder::replay(const Call& c) {
    switch (c.kind) {
        case Kind::Picture:
            out_.draw_picture(*c.picture, c.t, c.color);
            break;
        case Kind::Added:
            out_.draw_picture_added(*c.picture, c.t, c.color);
            break;
        case Kind::Rect:
            out_.draw_rect(c.size, c.t, c.color);
            break;
        case Kind::Circle:
            out_.draw_circle(c.size.x, c.t, c.color);
            break;
        case Kind::Text:
            out_.draw_text(c.text, c.style, c.t, c.color);
            break;
    }
}

bool FrameRecorder::draw(engine::Color clear, bool whole) {
    out_.logical_size(screen_w_, screen_h_);
    std::vector<SDL_Rect> places;
    const bool some = !whole && drawn_once_ && changes(places);
    if (out_.preparing()) {
        // The pictures this frame draws before those it does not, while they are rasterised ahead.
        std::vector<const engine::Picture*> pictures;
        for (std::size_t i = 0; i < count_; ++i) {
            if (calls_[i].picture) pictures.push_back(calls_[i].picture);
        }
        out_.hurry(pictures);
    }
    if (some && places.empty()) {
        ++skipped_;
    } else if (some && out_.keeps_picture()) {
        // Each place cleared and drawn again by every call that reaches into it.
        out_.begin_frame_in_part();
        for (const SDL_Rect& r : places) {
            out_.clear_area(clear, r);
            for (std::size_t i = 0; i < count_; ++i) {
                SDL_Rect inside;
                if (SDL_IntersectRect(&box(calls_[i]), &r, &inside)) replay(calls_[i]);
            }
        }
        out_.end_areas();
        ++partial_;
    } else {
        out_.begin_frame(clear);
        for (std::size_t i = 0; i < count_; ++i) replay(calls_[i]);
        ++whole_;
    }
    const bool drew = !(some && places.empty());
    std::swap(calls_, last_);
    std::swap(count_, last_count_);
    drawn_once_ = true;
    return drew;
}

}  // namespace platform
