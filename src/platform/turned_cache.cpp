// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/turned_cache.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "engine/math.hpp"

namespace platform {

namespace {

// Turns textures on the CPU and keeps the results as SDL textures. get() looks a copy up by
// texture, rounded angle, side and size. On a miss, source() reads the pixels back premultiplied,
// level() picks a halved version, part_of_box() bounds the drawn area and turn_part() samples it
// for upload. bytes_ counts copies and source levels together, and make_room() evicts from the
// back of lru_ against the budget. lru_, entries_ and sources_ must change together. Ages and solo
// runs count calls of next_frame(), and forget() must come before a texture is destroyed, since
// the maps are keyed by its pointer.
constexpr std::uint32_t kPairMask = 0x00ff00ffu;  // red and blue, or alpha and green shifted down

// a + (b - a) * t / 256 on each of the four channels.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    // The weights add up to 256, so a channel's sum is at most 255 * 256 = 65280: it fits the 16
    // bits between masked channels and nothing carries into the next. With t = 64, 200 and 100
    // give (200 * 192 + 100 * 64) >> 8 = 175.
    const std::uint32_t u = 256 - t;
    const std::uint32_t rb = (((a & kPairMask) * u + (b & kPairMask) * t) >> 8) & kPairMask;
    const std::uint32_t ag = ((((a >> 8) & kPairMask) * u + ((b >> 8) & kPairMask) * t) >> 8) & kPairMask;
    return rb | (ag << 8);
}

// Weighting colour by alpha keeps the hidden colour of clear pixels out of the blends. A clear
// pixel becomes the whole word 0, which is what find_drawn() tests for. 200 at alpha 128 becomes
// (25600 + 127) / 255 = 100.
std::uint32_t premultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto c = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (c((p >> 16) & 0xff) << 16) | (c((p >> 8) & 0xff) << 8) | c(p & 0xff);
}

// 255 * 65536 / a, to take the alpha back out of a premultiplied colour.
const std::array<std::uint32_t, 256>& inverses() {
    static const std::array<std::uint32_t, 256> t = [] {
        std::array<std::uint32_t, 256> v{};
        // Entry 0 stays 0, as nothing can be divided by it; unpremultiply() returns before it
        // would look it up. Adding a / 2 rounds to nearest.
        for (std::uint32_t a = 1; a < 256; ++a) v[a] = (255u * 65536u + a / 2) / a;
        return v;
    }();
    return t;
}

std::uint32_t unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const std::uint32_t k = inverses()[a];
    // Even v = 255 at alpha 1 fits in 32 bits (255 * 16711680 is under 2^32), and the min caps it
    // at 255. 100 at alpha 128 uses k = 130560 and gives 199, so a round trip through
    // premultiply() may lose a unit.
    auto c = [k](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * k + 0x8000) >> 16); };
    return (a << 24) | (c((p >> 16) & 0xff) << 16) | (c((p >> 8) & 0xff) << 8) | c(p & 0xff);
}

// Where the pixels that are not clear lie.
void find_drawn(std::vector<std::uint32_t>& px, int w, int h, int& x0, int& y0, int& x1, int& y1) {
    // Starts as an inside-out box, so a picture with no drawn pixel leaves x1 <= x0, which
    // part_of_box() takes as empty.
    x0 = w;
    y0 = h;
    x1 = 0;
    y1 = 0;
    for (int y = 0; y < h; ++y) {
        // The bounds count from the picture's own first pixel, but px has the border: one row and
        // one column are skipped.
        const std::uint32_t* row = px.data() + static_cast<std::ptrdiff_t>(y + 1) * (w + 2) + 1;
        for (int x = 0; x < w; ++x) {
            if (!row[x]) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
}

}  // namespace

void turned_box(int w, int h, double degrees, int& dw, int& dh) {
    const double r = degrees * (engine::kPi / 180.0);
    // The absolute values make one formula serve all four quadrants. A 100 x 50 picture gives 102
    // x 52 at 0 degrees and 52 x 102 at 90.
    const double c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    // A hair's tolerance, so that a quarter turn keeps the picture's own size.
    dw = static_cast<int>(std::ceil(w * c + h * s - 1e-6)) + 2;
    dh = static_cast<int>(std::ceil(w * s + h * c - 1e-6)) + 2;
}

void turn(const std::uint32_t* src, int w, int h, int width, int height, double degrees, bool mirror, std::uint32_t* dst,
          int dw, int dh) {
    turn_part(src, w, h, width, height, degrees, mirror, dst, dw, dh, 0, 0, dw, dh);
}

// Walks the destination and maps each pixel back into the source by the inverse turn, so no
// destination pixel is missed. Along a row the source position moves by a constant, leaving two
// additions a pixel. width and height must not be 0, `src` needs its border, and `dst` is packed
// with rows of pw pixels.
void turn_part(const std::uint32_t* src, int w, int h, int width, int height, double degrees, bool mirror, std::uint32_t* dst,
               int dw, int dh, int px, int py, int pw, int ph) {
    const double r = degrees * (engine::kPi / 180.0);
    const double c = std::cos(r), s = std::sin(r);
    const double kx = static_cast<double>(w) / width, ky = static_cast<double>(h) / height;  // source pixels a screen pixel
    const int step = w + 2;  // the source's row, border included
    // Sample positions in 16.16 fixed point, in the source's pixel indices (centres at i + 0.5).
    const double ex = mirror ? -1.0 : 1.0;
    // One pixel to the right on screen moves this far in the source: 64 pixels drawn from 128 at 0
    // degrees give kx = 2 and du = 131072. The 16 whole bits hold positions from -32768 to 32767.
    const auto du = static_cast<std::int32_t>(std::lround(ex * c * kx * 65536.0));
    const auto dv = static_cast<std::int32_t>(std::lround(-s * ky * 65536.0));
    for (int y = py; y < py + ph; ++y) {
        // Offsets of the pixel's centre from the box's centre. dx is that of column 0 even when
        // the part begins further right; du * px and dv * px make up the rest.
        const double dx = 0.5 - dw * 0.5, dy = y + 0.5 - dh * 0.5;
        const double u = (c * dx + s * dy) * kx, v = (-s * dx + c * dy) * ky;
        // From the row's first pixel, stepped to the part's as the whole row steps to it.
        auto fu = static_cast<std::int32_t>(std::lround((ex * u + w * 0.5 - 0.5) * 65536.0)) + du * px;
        auto fv = static_cast<std::int32_t>(std::lround((v + h * 0.5 - 0.5) * 65536.0)) + dv * px;
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y - py) * pw;
        for (int x = 0; x < pw; ++x, fu += du, fv += dv) {
            // The shift rounds down for negative positions too: -0.25 is -16384, which gives pixel
            // -1 and a fraction of 192 / 256, so the edge fades in from the border.
            const std::int32_t x0 = fu >> 16, y0 = fv >> 16;
            // Sampling reads x0 and x0 + 1, y0 and y0 + 1. These limits keep all four within the
            // picture and its border; anything further out is clear.
            if (x0 < -1 || x0 >= w || y0 < -1 || y0 >= h) {
                out[x] = 0;
                continue;
            }
            const std::uint32_t tx = (static_cast<std::uint32_t>(fu) >> 8) & 0xff;
            const std::uint32_t ty = (static_cast<std::uint32_t>(fv) >> 8) & 0xff;
            const std::uint32_t* p = src + static_cast<std::ptrdiff_t>(y0 + 1) * step + (x0 + 1);
            const std::uint32_t top = blend(p[0], p[1], tx);
            const std::uint32_t bottom = blend(p[step], p[step + 1], tx);
            // Alpha is divided out last, after both directions are blended, because the blends are
            // right on premultiplied colour while the output is straight alpha.
            out[x] = unpremultiply(blend(top, bottom, ty));
        }
    }
}

// SDL reads pixels back from a render target, not from an ordinary texture, so the texture is
// first drawn into a target of its own size. The renderer and texture settings changed on the way
// are saved first and put back after.
bool read_texture(SDL_Renderer* r, SDL_Texture* tex, std::vector<std::uint32_t>& px, int& w, int& h) {
    if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Texture* canvas = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!canvas) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    Uint8 cr = 0, cg = 0, cb = 0, ca = 0, mr = 0, mg = 0, mb = 0, ma = 0;
    SDL_BlendMode renderer_blend = SDL_BLENDMODE_NONE, texture_blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
    SDL_GetRenderDrawBlendMode(r, &renderer_blend);
    SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(tex, &ma);
    SDL_GetTextureBlendMode(tex, &texture_blend);
    bool ok = SDL_SetRenderTarget(r, canvas) == 0;
    if (ok) {
        // With blending off and neutral modulation the texture's own values, alpha included, land
        // in the canvas. A tint or fade set on it at this moment would otherwise be baked into the
        // pixels.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderClear(r);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        ok = SDL_RenderCopy(r, tex, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
    }
    // Runs whether or not the reading worked. The target goes back first, so the canvas is no
    // longer in use when it is destroyed.
    SDL_SetRenderTarget(r, previous);
    SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
    SDL_SetRenderDrawBlendMode(r, renderer_blend);
    SDL_SetTextureColorMod(tex, mr, mg, mb);
    SDL_SetTextureAlphaMod(tex, ma);
    SDL_SetTextureBlendMode(tex, texture_blend);
    SDL_DestroyTexture(canvas);
    return ok;
}

// The renderer must still exist here: destroying it frees its textures, and clear() would then
// free them again.
TurnedCache::~TurnedCache() { clear(); }

void TurnedCache::clear() {
    for (Entry& c : lru_) SDL_DestroyTexture(c.copy.tex);
    lru_.clear();
    entries_.clear();
    sources_.clear();
    bytes_ = 0;
}

// A smaller budget takes effect at once, and pointers from get() may no longer hold afterwards.
void TurnedCache::set_budget(std::size_t b) {
    budget_ = b;
    make_room(0, nullptr);
}

void TurnedCache::evict(std::list<Entry>::iterator it, SDL_Texture* keep) {
    // Taken out now, because the key goes with the list node below. entries_ is erased before lru_
    // for the same reason.
    SDL_Texture* owner = std::get<0>(it->key);
    SDL_DestroyTexture(it->copy.tex);
    bytes_ -= it->bytes;
    entries_.erase(it->key);
    lru_.erase(it);
    auto f = sources_.find(owner);
    // The count is lowered before `keep` is compared, so a kept source still has the right number
    // of copies and may stand at 0.
    if (f != sources_.end() && --f->second.copies <= 0 && owner != keep) release(f);
}

void TurnedCache::release(std::map<SDL_Texture*, Source>::iterator f) {
    bytes_ -= f->second.bytes;
    sources_.erase(f);
}

// Stops when no copy is left, even if `extra` still does not fit: sources are freed through their
// copies, not by themselves.
void TurnedCache::make_room(std::size_t extra, SDL_Texture* keep) {
    while (!lru_.empty() && bytes_ + extra > budget_) evict(std::prev(lru_.end()), keep);
}

void TurnedCache::forget(SDL_Texture* tex) {
    for (auto it = lru_.begin(); it != lru_.end();) {
        // evict() erases the node, so the next one is found beforehand.
        auto next = std::next(it);
        if (std::get<0>(it->key) == tex) evict(it, nullptr);
        it = next;
    }
    // Evicting the last copy has released the source already; this catches a source that has no
    // copies.
    if (auto f = sources_.find(tex); f != sources_.end()) release(f);
}

// The pointer is into a std::map, so adding other sources does not move it; it holds until this
// source is released.
TurnedCache::Source* TurnedCache::source(SDL_Texture* tex) {
    if (auto f = sources_.find(tex); f != sources_.end()) return &f->second;
    int w = 0, h = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(h + 2) * sizeof(std::uint32_t);
    if (bytes > budget_) return nullptr;
    // Room is made before the pixels are read, with the border counted: a 64 x 64 texture takes 66
    // * 66 * 4 = 17424 bytes.
    make_room(bytes, tex);
    std::vector<std::uint32_t> pixels;
    if (!read_texture(r_, tex, pixels, w, h)) return nullptr;
    Level n;
    n.w = w;
    n.h = h;
    n.px.assign(static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(h + 2), 0u);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = pixels.data() + static_cast<std::ptrdiff_t>(y) * w;
        std::uint32_t* out = n.px.data() + static_cast<std::ptrdiff_t>(y + 1) * (w + 2) + 1;
        for (int x = 0; x < w; ++x) out[x] = premultiply(in[x]);
    }
    find_drawn(n.px, w, h, n.x0, n.y0, n.x1, n.y1);
    Source f;
    f.levels.push_back(std::move(n));
    f.bytes = bytes;
    bytes_ += bytes;
    return &sources_.emplace(tex, std::move(f)).first->second;
}

// Goes from the full size downwards, making each half when first asked for. For 60 x 60 from a 200
// x 200 texture it makes the 100 x 100 level and stops there, as 50 would be too small. The
// pointer holds until another level is added.
const TurnedCache::Level* TurnedCache::level(Source& f, int width, int height) {
    std::size_t i = 0;
    for (;; ++i) {
        if (i + 1 == f.levels.size()) {
            const Level& g = f.levels[i];
            // The floor of 1 ends the halving: a side of 1 halves to 0.
            if (g.w / 2 < std::max(width, 1) || g.h / 2 < std::max(height, 1)) break;
            // Half the size, each pixel the mean of four (premultiplied, so the edges stay clean).
            Level m;
            m.w = (g.w + 1) / 2;
            m.h = (g.h + 1) / 2;
            m.px.assign(static_cast<std::size_t>(m.w + 2) * static_cast<std::size_t>(m.h + 2), 0u);
            const int pg = g.w + 2;
            for (int y = 0; y < m.h; ++y) {
                // Indices count the border. With an odd height the last row is paired with itself,
                // not with the clear border: for g.h = 5 and y = 2 both are 5.
                const int y0 = 2 * y + 1, y1 = std::min(2 * y + 2, g.h);
                std::uint32_t* out = m.px.data() + static_cast<std::ptrdiff_t>(y + 1) * (m.w + 2) + 1;
                for (int x = 0; x < m.w; ++x) {
                    const int x0 = 2 * x + 1, x1 = std::min(2 * x + 2, g.w);
                    const std::uint32_t q[4] = {g.px[static_cast<std::size_t>(y0 * pg + x0)], g.px[static_cast<std::size_t>(y0 * pg + x1)],
                                                g.px[static_cast<std::size_t>(y1 * pg + x0)], g.px[static_cast<std::size_t>(y1 * pg + x1)]};
                    std::uint32_t v = 0;
                    for (int k = 0; k < 32; k += 8) {
                        const std::uint32_t sum = ((q[0] >> k) & 0xff) + ((q[1] >> k) & 0xff) + ((q[2] >> k) & 0xff) + ((q[3] >> k) & 0xff);
                        v |= ((sum + 2) / 4) << k;
                    }
                    out[x] = v;
                }
            }
            find_drawn(m.px, m.w, m.h, m.x0, m.y0, m.x1, m.y1);
            const std::size_t b = m.px.size() * sizeof(std::uint32_t);
            // Counted in both places, so that release() gives back exactly what was added. get()
            // calls make_room() after this, which pays for the new level.
            f.bytes += b;
            bytes_ += b;
            // May move the levels in memory, so `g` must not be used from here on.
            f.levels.push_back(std::move(m));
        }
        const Level& next = f.levels[i + 1];
        if (next.w < width || next.h < height) break;
    }
    return &f.levels[i];
}

void TurnedCache::next_frame() {
    // A hit moves its copy to the front with the current frame, so the back is the oldest and the
    // loop can stop at the first one young enough. A copy last drawn in frame 10 goes in frame
    // 191.
    ++frame_;
    while (!lru_.empty() && lru_.back().frame + kUnused < frame_) evict(std::prev(lru_.end()), nullptr);
}

void TurnedCache::seen(Source& f) {
    if (f.frame != frame_) {
        // Runs at the first draw of a frame and judges the frame before. Drawn once in each of
        // frames 5, 6 and 7, a texture has 0, 1 and 2 here, so kAlone = 20 is reached in the 21st
        // frame running. A skipped frame or a second draw sets it back to 0.
        f.alone = f.frame + 1 == frame_ && f.draws == 1 ? f.alone + 1 : 0;  // in the frame before
        f.frame = frame_;
        f.draws = 0;
    }
    ++f.draws;
}

void TurnedCache::drop_older(SDL_Texture* tex) {
    // Keys sort by texture first and steps are not negative, so this key comes before all of the
    // texture's real ones, which follow in one run.
    for (auto it = entries_.lower_bound(Key{tex, INT_MIN, false, INT_MIN, INT_MIN}); it != entries_.end() && std::get<0>(it->first) == tex;) {
        const auto entry = it->second;
        ++it;  // the map's entry goes with the copy
        // `tex` is kept because get() goes on using its source after this.
        if (entry->frame < frame_) evict(entry, tex);
    }
}

void part_of_box(int w, int h, int x0, int y0, int x1, int y1, int width, int height, double degrees, bool mirror, int dw, int dh,
                 int& px, int& py, int& pw, int& ph) {
    // The answer for an empty picture, or for a part that falls outside the box: one pixel, so
    // that a texture can still be made.
    px = py = 0;
    pw = ph = 1;
    if (x1 <= x0 || y1 <= y0) return;  // nothing but clear pixels: one of them
    // Each corner of the pixels a sample may reach (a pixel not clear, or one beside it) back
    // where turn() samples it from, in the box's pixels.
    const double r = degrees * (engine::kPi / 180.0);
    const double c = std::cos(r), s = std::sin(r);
    const double kx = static_cast<double>(w) / width, ky = static_cast<double>(h) / height;
    const double ex = mirror ? -1.0 : 1.0;
    double lx = 1e300, hx = -1e300, ly = 1e300, hy = -1e300;
    for (const double su : {x0 - 1.0, static_cast<double>(x1)}) {
        for (const double sv : {y0 - 1.0, static_cast<double>(y1)}) {
            // Undoes turn_part()'s steps in reverse: the centring, the mirroring (its own inverse)
            // and the scale, then the turn on the next line. The mapping is linear, so the four
            // corners give the extremes.
            const double a = ex * (su - w * 0.5 + 0.5) / kx, b = (sv - h * 0.5 + 0.5) / ky;
            const double x = c * a - s * b + dw * 0.5 - 0.5, y = s * a + c * b + dh * 0.5 - 0.5;
            lx = std::min(lx, x);
            hx = std::max(hx, x);
            ly = std::min(ly, y);
            hy = std::max(hy, y);
        }
    }
    // A pixel to spare either way, for the rounding of the steps.
    const int left = std::max(0, static_cast<int>(std::floor(lx)) - 1), top = std::max(0, static_cast<int>(std::floor(ly)) - 1);
    // right and bottom are exclusive: one of the 2 is for that and one to spare. hx = 41.3 gives
    // 44, so column 43 is the last.
    const int right = std::min(dw, static_cast<int>(std::ceil(hx)) + 2), bottom = std::min(dh, static_cast<int>(std::ceil(hy)) + 2);
    if (right <= left || bottom <= top) return;
    px = left;
    py = top;
    pw = right - left;
    ph = bottom - top;
}

const TurnedCache::Copy* TurnedCache::get(SDL_Texture* tex, double degrees, bool mirror, int width, int height) {
    // Sizes below 1 would lead to a division by zero in the scales.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Rounds to a step in 0..kSteps-1, so that equal angles share a copy: 359.7 becomes 360 and
    // then 0, and -90 becomes 270.
    int step = static_cast<int>(std::lround(degrees * kSteps / 360.0)) % kSteps;
    if (step < 0) step += kSteps;
    const Key key{tex, step, mirror, width, height};
    auto known = sources_.find(tex);
    auto it = entries_.find(key);
    // Hits and misses both count as draws; a texture without a source yet is noted further down,
    // once it has one.
    if (known != sources_.end()) seen(known->second);
    if (it != entries_.end()) {
        // splice() moves the node without copying it, so the iterator in entries_ and pointers to
        // the copy stay good.
        lru_.splice(lru_.begin(), lru_, it->second);
        it->second->frame = frame_;
        ++hits_;
        return &it->second->copy;
    }
    const double exact = step * 360.0 / kSteps;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return nullptr;
    int dw = 0, dh = 0;
    turned_box(width, height, exact, dw, dh);
    const bool no_source = known == sources_.end();
    // The source and its smaller levels take at most a third more than the source.
    const std::size_t source_bytes =
        no_source ? static_cast<std::size_t>(tw + 2) * static_cast<std::size_t>(th + 2) * sizeof(std::uint32_t) * 4 / 3 : 0;
    // Tested on the whole box, before anything is read or evicted. A 64 x 64 texture drawn at 100
    // x 100 and 45 degrees needs 144 * 144 * 4 = 82944 bytes and 23232 for a new source.
    if (static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * sizeof(std::uint32_t) + source_bytes > budget_) return nullptr;
    Source* f = source(tex);
    if (!f) return nullptr;
    if (no_source) seen(*f);
    // Drawn alone, a new angle or size is most likely one more step of a turn or a growth
    // that goes on: its copies of earlier frames are not drawn again.
    if (f->alone >= kAlone) drop_older(tex);
    const Level* n = level(*f, width, height);
    // Only the part of the box that is not clear (a small picture on a wide clear sheet, as an
    // intro's orbiting flowers, turns in a fraction of the time).
    int px = 0, py = 0, pw = 1, ph = 1;
    part_of_box(n->w, n->h, n->x0, n->y0, n->x1, n->y1, width, height, exact, mirror, dw, dh, px, py, pw, ph);
    const std::size_t bytes = static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * sizeof(std::uint32_t);
    // Keeping `tex` matters: evicting its last copy would otherwise free the pixels `n` points to,
    // which are read just below.
    make_room(bytes, tex);
    canvas_.resize(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
    turn_part(n->px.data(), n->w, n->h, width, height, exact, mirror, canvas_.data(), dw, dh, px, py, pw, ph);
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pw, ph);
    if (!t || SDL_UpdateTexture(t, nullptr, canvas_.data(), pw * 4) != 0) {
        if (t) SDL_DestroyTexture(t);
        // A source without copies would not be freed by later evictions, so it goes now.
        if (f->copies == 0) release(sources_.find(tex));
        return nullptr;
    }
    ++f->copies;
    ++misses_;
    bytes_ += bytes;
    lru_.push_front(Entry{key, Copy{t, pw, ph, px, py, dw, dh, exact}, bytes, frame_});
    // List iterators stay valid as others are added or erased, so the map can hold them.
    entries_[key] = lru_.begin();
    return &lru_.front().copy;
}

}  // namespace platform
