// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/nodes.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Gives scene nodes their behaviour: drawing pictures and text, answering the pointer, counting
// down time, playing keyframed animations and starting sounds. Nodes set themselves up in ready()
// and undo their ties in exiting_tree(); a Shape, for one, enters itself in its parent's list and
// leaves it again. Buttons, areas and timers report an event first to their callback lists, then
// to a CallTarget, which finds a node by path and invokes a method by name. AnimationPlayer finds
// its tracks' nodes in play(), moves time in advance(), and inside a tree leaves part of the
// tracks waiting until apply_looks().
Transform translation(Vec2 v) { return Transform{1, 0, 0, 1, v.x, v.y}; }

// Mixes two numbers or two vectors: 10 and 20 with k = 0.25 give 12.5. Values of other or
// differing kinds can't be mixed, so the earlier one holds.
PropertyValue lerp(const PropertyValue& a, const PropertyValue& b, double k) {
    if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
        return std::get<double>(a) + (std::get<double>(b) - std::get<double>(a)) * k;
    }
    if (std::holds_alternative<Vec2>(a) && std::holds_alternative<Vec2>(b)) {
        return std::get<Vec2>(a) + (std::get<Vec2>(b) - std::get<Vec2>(a)) * k;
    }
    return a;
}

}  // namespace

// The path is looked up from the sender's owner, or from the sender itself when it has no owner;
// an empty path means that starting node. The result is false when no method is named or no node
// is found, and otherwise whatever invoke() answers.
bool CallTarget::call(const Node& from, Node* body) const {
    if (method.empty()) return false;
    Node* base = from.owner() ? from.owner() : const_cast<Node*>(&from);
    Node* target = node.empty() ? base : base->find(node);
    return target && target->invoke(method, body, arg);
}

// --- Sprite, Label, ColorRect ---

void Sprite::set_frame(int f) {
    // std::clamp is undefined when its upper bound lies below its lower one, so the range 0 to
    // count - 1 needs at least one frame.
    if (frames_.empty()) return;
    frame_ = std::clamp(f, 0, frame_count() - 1);
}

void Sprite::draw(Renderer& r, const Transform& global, const Color& tint) const {
    const Picture* p = picture();
    if (!p) return;
    // The offset counts in both cases: a centered 64 by 32 picture with offset (5, 0) has its
    // corner at (-27, -16).
    const Vec2 corner = centered ? Vec2{-p->width * 0.5, -p->height * 0.5} + offset : offset;
    r.draw_picture(*p, global * translation(corner), tint);
}

// Lays a highlight over the picture at the same corner draw() uses, so the two must stay in step.
// Held, the picture is drawn again in black at 0.3 of the tint's alpha; otherwise it is added as a
// faint light. Only the tint's alpha is used, not its colours.
void Sprite::draw_lit(Renderer& r, const Transform& global, const Color& tint, bool held) const {
    const Picture* p = picture();
    if (!p) return;
    const Vec2 corner = centered ? Vec2{-p->width * 0.5, -p->height * 0.5} + offset : offset;
    if (held) r.draw_picture(*p, global * translation(corner), {0.0, 0.0, 0.0, 0.3 * tint.a});
    else r.draw_picture_added(*p, global * translation(corner), {0.22, 0.22, 0.18, tint.a});
}

void Sprite::set_frame_property(const PropertyValue& v) {
    // std::lround takes halves away from zero, so 1.5 selects frame 2. A value that isn't a number
    // selects frame 0, and set_frame() clamps the rest.
    set_frame(static_cast<int>(std::lround(std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0)));
}

void Sprite::hash_state(Hasher& h) const {
    Node::hash_state(h);
    h.add(frame_);
}

namespace {

// One line's width in pixels, as estimate_text_size reckons it, without the outline.
double estimate_line_width(std::string_view text, int size) {
    // Widths in ems, each at least what DejaVu Sans Bold gives the letters of its class.
    auto width_em = [](char32_t c) {
        if (c == U' ' || c == U'\u00b7') return 0.40;
        // The test against 0x80 must come before the cast: cut down to a char, U+0169 would become
        // 0x69 and pass for an 'i'.
        if (c < 0x80 && std::string_view("il.,:;'!|()[]").find(static_cast<char>(c)) != std::string_view::npos) return 0.45;
        // 'I' has to be caught here, before the test for capitals gives it their width.
        if (c < 0x80 && std::string_view("frtjI").find(static_cast<char>(c)) != std::string_view::npos) return 0.55;
        if (c == U'm' || c == U'w' || c == U'M' || c == U'W') return 1.06;
        if (c >= U'0' && c <= U'9') return 0.72;
        if ((c >= U'A' && c <= U'Z') || c >= 0x80) return 0.88;
        return 0.74;
    };
    double ems = 0.0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes the UTF-8 character takes.
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. For C3 A9 that leaves 3, and 3 << 6 | 0x29 makes U+00E9.
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        // The second bound stops a character cut off at the end of the text from reading past it.
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        ems += width_em(c);
        i += n;
    }
    return ems * size;
}

}  // namespace

// Splits at newlines, then fills each line with words for as long as width_of stays within wrap; a
// wrap of 0 or less leaves paragraphs whole. With 10 per character and a wrap of 50, "ab cd ef"
// becomes "ab cd" and "ef". At least one line comes back: empty text gives one empty line, and a
// trailing newline adds another.
std::vector<std::string> break_lines(std::string_view text, int wrap, const std::function<double(std::string_view)>& width_of) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        if (wrap <= 0 || width_of(paragraph) <= wrap) {
            lines.emplace_back(paragraph);
        } else {
            std::string line;
            std::size_t i = 0;
            while (i < paragraph.size()) {
                const std::size_t space = std::min(paragraph.find(' ', i), paragraph.size());
                const std::string_view word = paragraph.substr(i, space - i);
                std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
                // A word wider than wrap stays whole on a line of its own; without the test for an
                // empty line, an empty one would be pushed ahead of it.
                if (!line.empty() && width_of(longer) > wrap) {
                    lines.push_back(std::move(line));
                    line = std::string(word);
                } else {
                    line = std::move(longer);
                }
                // After the last word this goes beyond the paragraph's end, which ends the loop.
                i = space + 1;
            }
            lines.push_back(std::move(line));
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

// Wrapping is measured without the outline, which is then added on both sides, so the width may
// exceed style.wrap. Two lines at size 20 with outline 2 are 1.2 * 20 * 2 + 4 = 52 high.
Vec2 estimate_text_size(std::string_view text, const TextStyle& style) {
    const auto width = [&](std::string_view line) { return estimate_line_width(line, style.size); };
    double widest = 0.0;
    const std::vector<std::string> lines = break_lines(text, style.wrap, width);
    for (const std::string& l : lines) widest = std::max(widest, width(l));
    const double n = static_cast<double>(lines.size());
    return {widest + 2.0 * style.outline, 1.2 * style.size * n + 2.0 * style.outline};
}

void Label::set_text(std::string t) {
    // A sentence with no values reads in the game's language as it is written.
    if (plain_ && t == text_) return;
    // The Message overload clears plain_, so the flag can be set only after this call. It is what
    // lets the test above trust text_ alone, since a message with values may have the same source
    // text.
    set_text(Message::said(std::move(t)));
    plain_ = true;
}

void Label::set_text(Message m) {
    if (m == message_) return;
    // The source has to be read before m is moved from.
    text_ = m.source();
    message_ = std::move(m);
    plain_ = false;
    // Makes the next shown() build its text anew; this relies on language::generation() not being
    // 0.
    shown_generation_ = 0;
}

// Keeps the text as last built and builds it again only after the language generation or the
// message has changed. The reference is to that stored string, so its contents change with the
// next rebuild.
const std::string& Label::shown() const {
    if (shown_generation_ != language::generation()) {
        shown_ = message_.shown();
        shown_generation_ = language::generation();
    }
    return shown_;
}

void Label::draw(Renderer& r, const Transform& global, const Color& tint) const {
    if (!text_.empty()) r.draw_text(shown(), style, global, tint * color);
}

void Label::hash_state(Hasher& h) const {
    Node::hash_state(h);
    // The source text is hashed, not the shown one, so the choice of language doesn't alter the
    // hash.
    h.add(text_);
}

void ColorRect::draw(Renderer& r, const Transform& global, const Color& tint) const {
    const Vec2 corner = centered ? Vec2{-size.x * 0.5, -size.y * 0.5} : Vec2{};
    r.draw_rect(size, global * translation(corner), tint * color);
}

// --- pointer targets ---

bool MouseTarget::contains(Vec2 screen_point) const {
    // Taking the point into the node's own space lets plain tests work under any invertible
    // rotation or scale. A positive radius takes precedence over size, and the edge counts as
    // inside: with size 100 by 40, (50, 20) hits and (51, 0) misses.
    const Vec2 p = global_transform().inverse().apply(screen_point);
    if (radius > 0.0) return p.length() <= radius;
    return std::abs(p.x) <= size.x * 0.5 && std::abs(p.y) <= size.y * 0.5;
}

void Button::press() {
    ++presses_;
    if (SceneTree* t = tree()) t->count_press();
    // The list is walked by iterators, so a callback must not add to or remove from on_pressed.
    for (const auto& f : on_pressed) f();
    press_target.call(*this, this);  // a method that takes a node is told which button
}

void Button::mouse_event(const MouseEvent& e) {
    if (e.button != MouseButton::Left) return;
    // The button acts on release, so letting go outside it cancels the press.
    if (!e.pressed && e.inside) press();
}

void Button::draw_highlight(Renderer& r, const Transform& global, const Color& tint, bool held) const {
    const Color c = held ? Color{0.0, 0.0, 0.0, 0.25 * tint.a} : Color{1.0, 1.0, 0.85, 0.18 * tint.a};
    // Only round buttons get this highlight; with no radius nothing is drawn.
    if (radius > 0.0) r.draw_circle(radius, global, c);
}

void ClickZone::mouse_event(const MouseEvent& e) {
    // A hidden zone stays silent. A visible one passes on every event, whichever button it
    // concerns and whether it is a press or a release.
    if (!is_visible_in_tree()) return;
    for (const auto& f : on_input) f(e);
}

// --- Shape ---

std::vector<Shape*>* Shape::list() {
    Node* p = parent();
    if (!p) return nullptr;
    // Only a body or an area keeps a list of shapes; under another parent, or none, the result is
    // null and callers skip the registration.
    if (Body* b = p->as_body()) return &b->shapes_;
    if (p->engine_kind() == EngineKind::Area) return &static_cast<Area*>(p)->shapes_;
    return nullptr;
}

// Besides joining the list, a shape under a body makes it forget its shape bound, which was
// reckoned without this shape.
void Shape::ready() {
    if (auto* l = list()) l->push_back(this);
    if (Body* b = parent() ? parent()->as_body() : nullptr) {
        set_tells_body(true);
        b->forget_shape_bound();
    }
}

// Undoes ready(), and needs the parent link still in place to find the list; a pointer left there
// would outlive the shape.
void Shape::exiting_tree() {
    if (auto* l = list()) std::erase(*l, this);
    if (parent() && parent()->as_body()) {
        body_shapes_changed();
        set_tells_body(false);
    }
}

void Node::body_shapes_changed() {
    if (parent_) {
        if (const Body* b = parent_->as_body()) b->forget_shape_bound();
    }
}

// --- Area ---

std::vector<Body*> Area::overlapping_bodies() const {
    std::vector<Body*> out;
    out.reserve(inside_.size());
    for (const auto& i : inside_) {
        // Bodies are kept by id, so one that has gone since resolves to null and is left out; the
        // result can be shorter than inside_.
        if (Node* b = resolve_node(i.body)) out.push_back(static_cast<Body*>(b));  // ids of bodies only
    }
    return out;
}

bool Area::overlaps(const Body* b) const {
    return std::any_of(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.body == b->id(); });
}

void Area::report_enter(Body* b) {
    // size() is read again each round, so a callback added by another is called in this same
    // report.
    for (std::size_t i = 0; i < on_enter.size(); ++i) on_enter[i](b);
    enter_target.call(*this, b);
}

void Area::report_exit(Body* b) {
    for (std::size_t i = 0; i < on_exit.size(); ++i) on_exit[i](b);
    exit_target.call(*this, b);
}

// --- Timer ---

void Timer::ready() {
    if (autostart) start();
}

void Timer::start() {
    // Time is counted in whole fixed steps: at 60 steps a second, 0.5 would become 30. The minimum
    // of 1 makes even a zero wait last until the next advance().
    left_ = std::max(1, static_cast<int>(std::lround(wait_time * kFixedStepsPerSecond)));
    running_ = true;
}

void Timer::advance() {
    // A stopped timer doesn't count down. With left_ at 3, the third call fires.
    if (!running_ || --left_ > 0) return;
    // The timer is settled before its callbacks run, so a one-shot timer that a callback starts
    // again stays running.
    if (one_shot) running_ = false;
    else start();
    for (std::size_t i = 0; i < on_timeout.size(); ++i) on_timeout[i]();
    timeout_target.call(*this);
    if (free_on_timeout) queue_free();
}

void Timer::hash_state(Hasher& h) const {
    Node::hash_state(h);
    h.add(running_);
    h.add(left_);
}

// --- AnimationPlayer ---

bool AnimationPlayer::has(const std::string& name) const { return lib_ && lib_->count(name) != 0; }

const Animation* AnimationPlayer::animation(const std::string& name) const {
    if (!lib_) return nullptr;
    auto it = lib_->find(name);
    return it == lib_->end() ? nullptr : &it->second;
}

double AnimationPlayer::length_of(const std::string& name) const {
    if (!lib_) return 0.0;
    auto it = lib_->find(name);
    return it == lib_->end() ? 0.0 : it->second.length;
}

const std::string& AnimationPlayer::current() const {
    // Gives the returned reference something lasting to point to when nothing plays.
    static const std::string none;
    return current_ ? current_->name : none;
}

void AnimationPlayer::ready() {
    if (!autoplay.empty()) play(autoplay);
}

void AnimationPlayer::exiting_tree() { update_looks(); }

void AnimationPlayer::stop() {
    // Must come before current_ is cleared, because apply_looks() does nothing without a current
    // animation.
    update_looks();
    current_ = nullptr;
}

// Starts from time zero even when the same animation is already going; an unknown name leaves
// nothing playing. The first values are set at once, but calls at time 0 wait for the first
// advance().
void AnimationPlayer::play(const std::string& name) {
    update_looks();  // the one going stays as it stood
    current_ = nullptr;
    time_ = 0.0;
    if (!lib_) return;
    auto it = lib_->find(name);
    if (it == lib_->end()) return;
    current_ = &it->second;
    // pistas_ and targets_ run parallel to the animation's tracks, entry for entry; apply_tracks()
    // and resolve_again() depend on that.
    pistas_.clear();
    targets_.clear();
    pistas_.reserve(current_->tracks.size());  // one block, the size of this animation's tracks
    for (const auto& track : current_->tracks) {
        Node* n = track.node.empty() ? parent() : (parent() ? parent()->find(track.node) : nullptr);
        // True only when every key holds a double, which is what allows apply_tracks() to
        // dereference std::get_if unchecked.
        const bool number = Node::number_field(track.property) &&
                            std::all_of(track.keys.begin(), track.keys.end(), [](const auto& k) { return std::holds_alternative<double>(k.second); });
        pistas_.push_back({n, 0, track.property, track.discrete, number});
        targets_.push_back(n ? n->id() : NodeId{});
    }
    resolved_at_ = slot_table().releases();
    looks_cursors_ = 0.0;  // every cursor at the first key
    apply(0.0, true);
}

void AnimationPlayer::resolve_again() {
    // While no slot has been released, the stored pointers still stand and the lookups can be
    // spared.
    if (resolved_at_ == slot_table().releases()) return;
    // Some node has gone since: ask again.
    for (std::size_t i = 0; i < pistas_.size(); ++i) pistas_[i].node = resolve_node(targets_[i]);
    resolved_at_ = slot_table().releases();
}

inline void AnimationPlayer::apply(double t, bool from_start) {
    if (!current_) return;
    const std::size_t all = pistas_.size();
    // Inside a tree only the leading battle_tracks() are set now; outside one, all are. With 5
    // tracks of which 2 lead, tracks 0 and 1 are set and 2 to 4 wait.
    const std::size_t now = tree() ? current_->battle_tracks() : all;
    // An animation only for the eye (a walk, a marksman's aim) has nothing to set now: its
    // tracks find their nodes again when they are set.
    if (now > 0) {
        resolve_again();
        apply_tracks(t, from_start, 0, now);
    }
    if (now < all) {
        looks_wait_ = true;
        // Only the latest time is kept, so several advances cost the waiting tracks a single
        // setting.
        looks_time_ = t;
    }
}

void AnimationPlayer::apply_looks() {
    looks_wait_ = false;
    if (!current_) return;
    resolve_again();
    // Their cursors walk on from the time they were last set, or from the first key when the
    // animation has gone back since.
    apply_tracks(looks_time_, looks_time_ < looks_cursors_, current_->battle_tracks(), pistas_.size());
    // Kept apart from time_, because these cursors move only when the waiting tracks are set.
    looks_cursors_ = looks_time_;
}

// Sets the tracks from begin up to, but not including, end_index. Keys must be in rising order of
// time, since each cursor only walks forward unless from_start is given. Tracks without a node or
// keys are passed over.
void AnimationPlayer::apply_tracks(double t, bool from_start, std::size_t begin, std::size_t end_index) {
    const Animation::Track* track = current_->tracks.data() + begin;
    for (Pista* pista_it = pistas_.data() + begin, *end = pistas_.data() + end_index; pista_it != end; ++pista_it, ++track) {
        Pista& pista = *pista_it;
        Node* target = pista.node;
        const auto* keys = track->keys.data();
        const std::size_t count = track->keys.size();
        if (!target || count == 0) continue;
        // The first key after t, as upper_bound finds it, walked on from where the last time
        // left it, or from the first key when time has gone back.
        std::size_t next = from_start ? 0 : pista.cursor;
        while (next < count && !(t < keys[next].first)) ++next;
        // The cursor is the index of the first key later than t, or count past the last. With keys
        // at 0, 1 and 2, t = 1 gives 2, so the key at 1 is already in force.
        pista.cursor = static_cast<std::uint32_t>(next);
        if (pista.number) {  // the same values as below, written straight to the field
            double v;
            if (next == 0) {
                v = *std::get_if<double>(&keys[0].second);
            } else if (next == count || pista.discrete) {
                v = *std::get_if<double>(&keys[next - 1].second);
            } else {
                const auto& a = keys[next - 1];
                const auto& b = keys[next];
                const double span = b.first - a.first;
                // Keys of 10 at 0.2 and 30 at 0.6 give k = 0.25 at t = 0.3, hence 15.
                const double k = span > 0 ? (t - a.first) / span : 0.0;
                const double x = *std::get_if<double>(&a.second), y = *std::get_if<double>(&b.second);
                v = x + (y - x) * k;
            }
            target->set_number_field(pista.property, v);
            continue;
        }
        if (next == 0) {
            target->set_property(pista.property, keys[0].second);
        } else if (next == count || pista.discrete) {
            target->set_property(pista.property, keys[next - 1].second);
        } else {
            const auto& a = keys[next - 1];
            const auto& b = keys[next];
            const double span = b.first - a.first;
            const double k = span > 0 ? (t - a.first) / span : 0.0;
            const double* x = std::get_if<double>(&a.second);
            const double* y = std::get_if<double>(&b.second);
            if (x && y) target->set_property(pista.property, PropertyValue{*x + (*y - *x) * k});  // as lerp does
            else target->set_property(pista.property, lerp(a.second, b.second, k));
        }
    }
}

void AnimationPlayer::fire_calls(double from, double to, bool inclusive_end) {
    if (!current_ || current_->calls.empty()) return;
    Node* target = parent();
    if (!target) return;
    const Animation* anim = current_;
    for (const auto& k : anim->calls) {
        // The end is left out so that a call on the border of two steps fires once, in the later
        // one. An animation's final step has no later one and includes it.
        const bool in = k.time >= from && (k.time < to || (inclusive_end && k.time <= to));
        if (!in) continue;
        target->invoke(k.method);
        if (current_ != anim) return;  // the call started another animation
    }
}

void AnimationPlayer::advance(double dt) {
    if (!current_) return;
    // Remembered because a call may stop or replace the animation; each later comparison with
    // current_ keeps this step from touching the new one.
    const Animation* anim = current_;
    const bool calls = !anim->calls.empty();  // most animations call nothing
    const double from = time_;
    double to = from + dt;
    if (anim->loop && anim->length > 0.0) {
        if (to >= anim->length) {
            // A step over the end is fired in two parts: at length 1.0, going from 0.9 by 0.2
            // covers 0.9 to 1.0, then 0 to 0.1.
            if (calls) fire_calls(from, anim->length, false);
            if (current_ != anim) return;
            // Within a second lap, the remainder is the difference, which is exact there
            // (Sterbenz): the same number as fmod's, without the call.
            to = to < 2.0 * anim->length ? to - anim->length : std::fmod(to, anim->length);
            time_ = to;
            if (calls) fire_calls(0.0, to, false);
        } else {
            time_ = to;
            if (calls) fire_calls(from, to, false);
        }
        // In a loop the calls come before the values; without one, the values come first. Time
        // lower than before means a new lap, so the cursors start over.
        if (current_ == anim) apply(time_, time_ < from);
        return;
    }
    if (to >= anim->length) {
        // Stopping exactly at the length sets the final values there, however far the step would
        // have gone. A looping animation of zero length also ends here.
        to = anim->length;
        time_ = to;
        apply(to, to < from);
        if (calls) fire_calls(from, to, true);
        if (current_ == anim) {  // ended; values stay where they were
            update_looks();
            current_ = nullptr;
        }
        return;
    }
    time_ = to;
    apply(to, to < from);
    if (calls) fire_calls(from, to, false);
}

void AnimationPlayer::hash_state(Hasher& h) const {
    Node::hash_state(h);
    h.add(current());
    h.add(time_);
}

// --- SoundBank ---

void SoundBank::add_sample(const std::string& name, const std::string& path) { samples_[name] = Sample{name, path, -1}; }

void SoundBank::ready() {
    AudioSink* a = tree() ? tree()->audio() : nullptr;
    if (!a) return;
    // Samples start with handle -1 and are loaded only here, so one added later, or without an
    // audio sink, stays silent.
    for (auto& [name, s] : samples_) s.handle = a->load(s.path);
}

void SoundBank::play(const std::string& name) {
    auto it = samples_.find(name);
    if (it == samples_.end()) return;
    if (SceneTree* t = tree()) {
        // The trace comes before the checks on output, so a known sound is recorded even when it
        // isn't heard.
        if (traced) t->trace("sound", name);
        if (to_speakers && !to_speakers(name)) return;
        if (t->audio() && it->second.handle >= 0) t->audio()->play(it->second.handle);
    }
}

}  // namespace engine
