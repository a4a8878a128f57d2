// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_video.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string_view>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/templates.hpp"

namespace platform {

namespace {

// Out-of-range channels are clamped before scaling, so an overbright 1.3 gives 255 instead of
// wrapping round. Rounding is to the nearest: 0.5 becomes 127.5 and then 128.
Uint8 to_byte(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// Red lands in the top byte and the lowest is fixed at 0xff, so the colour's own alpha is dropped:
// (1, 0.5, 0) gives 0xff8000ff at any opacity. draw_line relies on this for its cache key;
// placement puts the real alpha back in.
std::uint32_t pack(const engine::Color& c) {
    return (std::uint32_t{to_byte(c.r)} << 24) | (std::uint32_t{to_byte(c.g)} << 16) | (std::uint32_t{to_byte(c.b)} << 8) | 0xffu;
}

int face_index(engine::TextFont f) { return f == engine::TextFont::Display ? 1 : 0; }

}  // namespace

// Opens the font at an arbitrary small size just to prove that it opens, and throws AssetError
// when it does not. SDL_ttf is started here if need be and stays running; check_fonts is the one
// that puts it back.
void check_font(const std::filesystem::path& file) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw engine::AssetError(std::string("SDL_ttf: ") + TTF_GetError());
    TTF_Font* f = TTF_OpenFont(file.c_str(), 16);
    if (!f) throw engine::AssetError(file.string() + ": not a font the game can draw with: " + TTF_GetError());
    TTF_CloseFont(f);
}

void check_fonts(const std::filesystem::path& assets) {
    struct Ttf {
        // Read before the first check_font call, which may start SDL_ttf. The destructor then
        // stops the library only if it was not running on entry, also when check_font throws.
        bool own = !TTF_WasInit();
        ~Ttf() {
            if (own && TTF_WasInit()) TTF_Quit();
        }
    } ttf;
    for (engine::TextFont f : {engine::TextFont::Body, engine::TextFont::Display}) {
        for (bool bold : {false, true}) check_font(find_font(assets, f, bold));
    }
}

// True when an OpenGL renderer turns out to be drawn by the processor. Whatever cannot be found
// out counts as a GPU, so the answer is false for other renderers and for failed queries.
bool gl_without_gpu(SDL_Renderer* r) {
    SDL_RendererInfo info;
    // Comparing only the first six letters takes in the OpenGL ES renderers too, whose names begin
    // the same way.
    if (SDL_GetRendererInfo(r, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time through SDL, so the program needs no link to an OpenGL library of its
    // own.
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    const std::string_view n(reinterpret_cast<const char*>(name));
    // Searched for anywhere in the name, since drivers add versions and processor details around
    // it.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (n.find(cpu) != std::string_view::npos) return true;
    }
    return false;
}

namespace {

// Drawn other than upright and facing its own way: a copy turned beforehand, or SDL's turning.
bool turned_or_mirrored(const engine::Transform& t) {
    // A negative determinant means mirrored. The angle's tolerance, in degrees, is the one
    // draw_texture uses, so both sort a transform the same way; with different ones
    // copied_as_it_is would foretell a path that is not taken.
    return t.determinant() < 0 || std::abs(engine::rad_to_deg(std::atan2(-t.b, t.a))) >= 1e-9;
}

bool is_software(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 &&
           ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string_view(info.name) == "software");
}

}  // namespace

// Initializers run in the order the members are declared, so software_ has to be declared before
// no_gpu_ and turned_on_, which read it. Turned copies start switched on for the software renderer
// only.
SdlRenderer::SdlRenderer(SDL_Renderer* r, const std::filesystem::path& assets)
    : r_(r), software_(is_software(r)), no_gpu_(software_ || gl_without_gpu(r)), turned_on_(software_), turned_cache_(r) {
    for (engine::TextFont f : {engine::TextFont::Body, engine::TextFont::Display}) {
        // Stores each path and tries the font at once, so a bad file stops construction here and
        // not at the first text drawn. It also leaves SDL_ttf running for font().
        for (bool bold : {false, true}) check_font(font_files_[face_index(f)][bold] = find_font(assets, f, bold));
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

// The rasterizer goes first, as it was given cache_ to work with, then the copies, then the
// textures they came from. The SDL renderer is not owned here and must still exist, and SDL_ttf
// must still be running for the fonts to close.
SdlRenderer::~SdlRenderer() {
    raster_.reset();
    turned_cache_.clear();
    for (auto& [k, c] : scaled_) SDL_DestroyTexture(c.tex);
    for (auto& [p, t] : pictures_) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

void SdlRenderer::begin_frame(engine::Color clear) {
    SDL_SetRenderDrawColor(r_, to_byte(clear.r), to_byte(clear.g), to_byte(clear.b), 255);
    SDL_RenderClear(r_);
    begin_frame_in_part();
}

// Leaves the clip set on return, so what is drawn next stays inside the area until another area is
// cleared or end_areas lifts it.
void SdlRenderer::clear_area(engine::Color clear, const SDL_Rect& area) {
    SDL_RenderSetClipRect(r_, &area);
    // A little wider than the clip, which SDL rounds to the output's pixels its own way: every
    // pixel inside it is cleared.
    const SDL_Rect fill{area.x - 2, area.y - 2, area.w + 4, area.h + 4};
    SDL_SetRenderDrawColor(r_, to_byte(clear.r), to_byte(clear.g), to_byte(clear.b), 255);
    // The fill has to replace what is there, not mix with it. Blending is put back afterwards
    // because draw_rect and draw_circle, which have no texture, take their blend mode from the
    // renderer.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(r_, &fill);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::end_areas() { SDL_RenderSetClipRect(r_, nullptr); }

void SdlRenderer::logical_size(int& w, int& h) const {
    SDL_RenderGetLogicalSize(r_, &w, &h);
    // SDL reports 0 by 0 when no logical size is set; coordinates are then plain output pixels.
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(r_, &w, &h);
}

// The frame number is the clock by which every cache here ages, so this runs once a frame, either
// directly or through begin_frame, before anything is drawn.
void SdlRenderer::begin_frame_in_part() {
    ++frame_;
    turned_cache_.next_frame();
    if (frame_ % 60 == 0) {
        const std::size_t before = scaled_bytes_;
        for (auto it = scaled_.begin(); it != scaled_.end();) {
            if (frame_ - it->second.frame > kScaledUnused) {
                // The iterator moves on before the call, because drop_scaled erases the entry it
                // is handed.
                drop_scaled(it++);
            } else {
                ++it;
            }
        }
#ifdef __GLIBC__
        // The subtraction cannot wrap: the sweep above only ever lowers scaled_bytes_. Trimming is
        // kept for sweeps that freed at least 1 MiB.
        if (before - scaled_bytes_ >= (1u << 20)) malloc_trim(0);  // the copies' pixels go back to the system
#endif
    }
    // Forget strings not drawn for a while (counters change, old numbers go).
    if (frame_ % 600 == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            // Strings are looked at only every 600 frames, so one may outlive its limit. Last
            // drawn in frame 599, it goes at frame 1200; last drawn in frame 600, it is exactly
            // 600 old at 1200 and stays until 1800.
            if (frame_ - it->second.last_used > 600) {
                // The copies are keyed by the texture's address, which SDL may hand out again.
                // Forgetting them before the texture is destroyed keeps a new texture from being
                // drawn with an old one's copies.
                forget_texture(it->second.tex);
                SDL_DestroyTexture(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Gives the picture's texture, making it on first use. The key is the picture's address, so a
// picture must stay where it is in memory for as long as its texture is kept.
SdlRenderer::Texture SdlRenderer::picture_texture(const engine::Picture& p) {
    auto it = pictures_.find(&p);
    if (it != pictures_.end()) return it->second;
    // With a rasterizer at work the pixels come from it; otherwise they are made here, in the
    // middle of the frame.
    const Rasterized r = raster_ ? raster_->take(p) : rasterize(p, cache_);
    Texture tx{SDL_CreateTextureFromSurface(r_, r.surface), r.opaque};
    // Freed before the check below, so a failed texture does not leak the surface when it throws.
    // Nothing has been stored by then either.
    SDL_FreeSurface(r.surface);
    if (!tx.tex) throw engine::AssetError(p.path + ": cannot make a texture: " + SDL_GetError());
    pictures_[&p] = tx;
    return tx;
}

// Pictures that already have a texture are left out and the rest keep their order. Nothing is
// uploaded here: that is for upload, hurry or the first draw.
void SdlRenderer::prepare(std::vector<const engine::Picture*> order, unsigned workers) {
    std::erase_if(order, [&](const engine::Picture* p) { return pictures_.count(p) > 0; });
    raster_ = std::make_unique<Rasterizer>(std::move(order), workers, cache_);
}

void SdlRenderer::show_only(std::vector<const engine::Picture*> pictures, unsigned workers) {
    raster_.reset();  // the last screen's, once the pictures in the workers' hands are done
    // Copied into a set before the list is moved away at the end; the loop below keeps the
    // textures found in it, so pictures shared by both screens are not made twice.
    const std::set<const engine::Picture*> shown(pictures.begin(), pictures.end());
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (shown.count(it->first)) {
            ++it;
            continue;
        }
        forget_texture(it->second.tex);
        SDL_DestroyTexture(it->second.tex);
        it = pictures_.erase(it);
    }
    // All strings go, even those the next screen will show; draw_line makes them again when they
    // are needed.
    for (auto& [k, t] : texts_) {
        forget_texture(t.tex);
        SDL_DestroyTexture(t.tex);
    }
    texts_.clear();
#ifdef __GLIBC__
    malloc_trim(0);  // what the last screen's pixels took goes back to the system
#endif
    raster_ = prepare_screen(std::move(pictures), workers, cache_);
}

void SdlRenderer::hurry(const std::vector<const engine::Picture*>& pictures) {
    if (!raster_) return;
    raster_->hurry(pictures);
    // The frame waits for every one of them: this thread makes those no worker has come to
    // from the last, while the workers take them from the first; then it waits for the rest.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        // Pictures with a texture are passed over. Those the rasterizer does not report as pending
        // are left for their first draw.
        if (!pictures_.count(*it) && raster_->pending(**it)) picture_texture(**it);
    }
}

// Turns finished pictures into textures for about the given milliseconds, so that loading is
// spread over frames. Once nothing is left it drops the rasterizer, and picture_texture makes any
// later picture itself.
void SdlRenderer::upload(double ms) {
    if (!raster_) return;
    if (raster_->done() == raster_->size() && raster_->ready().empty()) {  // all made
        raster_.reset();
        return;
    }
    const Uint64 freq = SDL_GetPerformanceFrequency();
    // The deadline in counter ticks: 4 ms at a frequency of 1,000,000,000 is 4,000,000 ticks from
    // now.
    const Uint64 end = SDL_GetPerformanceCounter() + static_cast<Uint64>(ms * 1e-3 * static_cast<double>(freq));
#ifdef ATALAYA_NO_THREADS
    // Without threads the pictures are made in this call, against the same deadline as the
    // uploads, so a frame that spends it all here uploads nothing.
    raster_->work_here(end);
#endif
    for (const engine::Picture* p : raster_->ready()) {
        // Looked at before each picture, never during one, so the last upload may run past the
        // deadline. With 0 ms nothing is uploaded.
        if (SDL_GetPerformanceCounter() >= end) break;
        picture_texture(*p);
    }
}

// Splits the transform into centre, scale and angle, the only things SDL's copy calls take, so a
// slant is not drawn. Upright pictures come from a scaled copy or straight from the texture,
// turned or mirrored ones from a turned copy, and SDL_RenderCopyExF takes the rest.
void SdlRenderer::draw_texture(SDL_Texture* tex, double w, double h, const engine::Transform& t, const engine::Color& tint,
                               bool opaque) {
    engine::Transform m = t;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    // Undoing the mirror first keeps it out of the angle. With a = -1 and d = 1 the determinant is
    // -1; a becomes 1, the angle 0, and the flip alone does the mirroring. Left as it was, the
    // angle would come out as 180 degrees.
    if (m.determinant() < 0) {  // mirrored: draw flipped, then rotate
        m.a = -m.a;
        m.b = -m.b;
        flip = SDL_FLIP_HORIZONTAL;
    }
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const double angle = engine::rad_to_deg(std::atan2(-m.b, m.a));
    // Taken from the untouched transform. SDL flips and turns about the rectangle's middle, so
    // only the centre has to be right: a 100x50 picture at scale 2 centred on (300, 200) gets the
    // rectangle 200, 150, 200, 100.
    const engine::Vec2 centre = t.apply({w * 0.5, h * 0.5});
    const SDL_FRect dst{static_cast<float>(centre.x - w * sx * 0.5), static_cast<float>(centre.y - h * sy * 0.5),
                        static_cast<float>(w * sx), static_cast<float>(h * sy)};
    // Tint, opacity and blend mode stay with the texture, which many draws share, so each draw
    // sets all three.
    SDL_SetTextureColorMod(tex, to_byte(tint.r), to_byte(tint.g), to_byte(tint.b));
    SDL_SetTextureAlphaMod(tex, to_byte(tint.a));
    // A picture without transparency, drawn at full opacity, is copied rather than blended.
    SDL_SetTextureBlendMode(tex, opaque && tint.a >= 1.0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (flip == SDL_FLIP_NONE && std::abs(angle) < 1e-9) {
        // draw_scaled gives up only before it touches this texture's tint or blend mode, so the
        // plain copy below still has the ones set above.
        if (from_scaled_copy(dst) && draw_scaled(tex, dst, tint, opaque)) return;
        SDL_RenderCopyF(r_, tex, nullptr, &dst);
        return;
    }
    // Turned or mirrored: from a copy turned beforehand, drawn into its bounding box. SDL's own
    // way is left for what the copies cannot take.
    if (turned_on_) {
        // Made at the size it takes in the output's pixels, so that SDL copies it as it is.
        float kx = 1.0f, ky = 1.0f;
        SDL_RenderGetScale(r_, &kx, &ky);
        const int width = static_cast<int>(std::lround(w * sx * kx)), height = static_cast<int>(std::lround(h * sy * ky));
        // The angle is negated here as in SDL's own call below, since SDL turns clockwise for
        // positive degrees. A null copy falls through to that call.
        if (const TurnedCache::Copy* g = turned_cache_.get(tex, -angle, flip != SDL_FLIP_NONE, width, height)) {
            // Down to the whole pixel, as SDL places its own turned sprites. SDL truncates the
            // rectangle it is given once scaled: a quarter pixel past the whole pixel keeps it there.
            auto logical = [](double px, double k) { return static_cast<float>((px + (px < 0 ? -0.25 : 0.25)) / k); };
            const double x = std::floor(centre.x * kx - g->box_w * 0.5) + g->x, y = std::floor(centre.y * ky - g->box_h * 0.5) + g->y;
            // At a scale of 0.5 a left edge on pixel 349 is given as 349.25 / 0.5 = 698.5; SDL
            // scales it back to 349.25 and truncates to 349. Without the quarter, a rounding error
            // in float could end on 348.
            const SDL_FRect box{logical(x, kx), logical(y, ky), logical(g->w, kx), logical(g->h, ky)};
            SDL_SetTextureColorMod(g->tex, to_byte(tint.r), to_byte(tint.g), to_byte(tint.b));
            SDL_SetTextureAlphaMod(g->tex, to_byte(tint.a));
            // Mirrored only, an opaque picture stays opaque; turned, its corners are clear.
            SDL_SetTextureBlendMode(g->tex, opaque && tint.a >= 1.0 && g->degrees == 0.0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(r_, g->tex, nullptr, &box);
            return;
        }
    }
    SDL_RenderCopyExF(r_, tex, nullptr, &dst, -angle, nullptr, flip);
}

// Whether the rectangle fills the logical screen, to within half a unit on each side. With no
// logical size set, nothing counts as a backdrop.
bool SdlRenderer::is_backdrop(const SDL_FRect& dst) const {
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(r_, &lw, &lh);
    if (lw <= 0 || lh <= 0 || std::abs(dst.x) > 0.5f || std::abs(dst.y) > 0.5f || std::abs(dst.w - static_cast<float>(lw)) > 0.5f ||
        std::abs(dst.h - static_cast<float>(lh)) > 0.5f) {
        return false;
    }
    float kx = 1.0f, ky = 1.0f;
    SDL_RenderGetScale(r_, &kx, &ky);
    return kx != 1.0f || ky != 1.0f;  // else drawn 1:1 already
}

// Foretells which way draw_texture will go, without drawing. The rectangle must be worked out
// exactly as it is there, or the two would disagree at the limits.
bool SdlRenderer::copied_as_it_is(double w, double h, const engine::Transform& t) const {
    // Turned or mirrored, it is made whole beforehand (a turned copy, or SDL's own turning)
    // and copied pixel for pixel.
    if (turned_or_mirrored(t)) return true;
    const double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    const engine::Vec2 centre = t.apply({w * 0.5, h * 0.5});
    return from_scaled_copy(SDL_FRect{static_cast<float>(centre.x - w * sx * 0.5), static_cast<float>(centre.y - h * sy * 0.5),
                                      static_cast<float>(w * sx), static_cast<float>(h * sy)});
}

bool SdlRenderer::from_scaled_copy(const SDL_FRect& dst) const {
    // A GPU scales at little cost, so copies are only for drawing by the processor.
    if (!scaled_on_ || !no_gpu_) return false;
    // OpenGL run on the processor gets a copy for the full-screen backdrop alone; SDL's software
    // renderer gets one for any picture within the limits below.
    if (!software_) return is_backdrop(dst);
    float kx = 1.0f, ky = 1.0f;
    SDL_RenderGetScale(r_, &kx, &ky);
    // Any size a screen may take; past it (a picture blown up far beyond the screen) SDL scales it.
    constexpr int kLargest = 8192;
    const int w = static_cast<int>(dst.w * kx), h = static_cast<int>(dst.h * ky);
    // The sizes are truncated, so a picture less than one pixel wide or high comes out as 0 and is
    // refused.
    return w > 0 && h > 0 && w <= kLargest && h <= kLargest;
}

// Tells where and how a picture will land in output pixels, for the software renderer only. When
// it returns false, the placement is left untouched.
bool SdlRenderer::placement(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint, Placement& at) const {
    if (!software_ || turned_or_mirrored(t)) return false;
    auto it = pictures_.find(&p);
    if (it == pictures_.end()) return false;  // its texture, and whether it is opaque, are still to come
    // The rectangle as draw_texture gives it to SDL, and as SDL scales it (in float) and the
    // software renderer truncates it.
    const double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    const engine::Vec2 centre = t.apply({p.width * 0.5, p.height * 0.5});
    const SDL_FRect dst{static_cast<float>(centre.x - p.width * sx * 0.5), static_cast<float>(centre.y - p.height * sy * 0.5),
                        static_cast<float>(p.width * sx), static_cast<float>(p.height * sy)};
    float kx = 1.0f, ky = 1.0f;
    SDL_RenderGetScale(r_, &kx, &ky);
    // The cast truncates towards zero, so -0.6 becomes 0 and not -1. Rounding here would report a
    // pixel other than the one drawn.
    at.x = static_cast<int>(dst.x * kx);
    at.y = static_cast<int>(dst.y * ky);
    at.w = static_cast<int>(dst.w * kx);
    at.h = static_cast<int>(dst.h * ky);
    // Swaps the fixed 0xff from pack for the real opacity: white at 0.5 gives 0xffffff80.
    at.tint = (pack(tint) & ~0xffu) | to_byte(tint.a);
    at.blended = !(it->second.opaque && tint.a >= 1.0);
    return true;
}

// Draws from a copy already scaled to the output size, making it the first time that size is asked
// for. False means nothing was drawn and the caller has to do it.
bool SdlRenderer::draw_scaled(SDL_Texture* tex, const SDL_FRect& dst, const engine::Color& tint, bool opaque) {
    float kx = 1.0f, ky = 1.0f;
    SDL_RenderGetScale(r_, &kx, &ky);
    // The size SDL gives the rectangle in the output's pixels, worked out as SDL works it out,
    // so that it copies the scaled picture into it pixel for pixel.
    const int w = static_cast<int>(dst.w * kx), h = static_cast<int>(dst.h * ky);
    int tw = 0, th = 0;
    // A texture that already has the wanted size needs no copy, and an empty rectangle cannot have
    // one.
    if (w <= 0 || h <= 0 || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || (tw == w && th == h)) return false;
    // The map is ordered by texture first, so all copies of one texture lie side by side. The
    // searches from lower_bound here and in forget_texture depend on that.
    const auto key = std::make_tuple(tex, w, h);
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        // Four bytes a pixel: a 1920x1080 copy counts as 8,294,400.
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        // A picture growing frame after frame (the intro's spiral) keeps its copy of this frame
        // only, once its copies pass kScaledOneTexture: the sizes it had are not drawn again.
        const auto first = scaled_.lower_bound(std::make_tuple(tex, INT_MIN, INT_MIN));
        // Starts from the copy about to be made, so the limit is tested against what the texture
        // would hold with it.
        std::size_t own = bytes;
        for (auto i = first; i != scaled_.end() && std::get<0>(i->first) == tex; ++i) own += i->second.bytes;
        if (own > kScaledOneTexture) {
            for (auto i = first; i != scaled_.end() && std::get<0>(i->first) == tex;) {
                // Copies drawn in this frame are spared, since a picture shown at several sizes at
                // once would otherwise make them all again every frame.
                if (i->second.frame != frame_) {
                    drop_scaled(i++);
                } else {
                    ++i;
                }
            }
        }
        // Room made by the least recently drawn; one alone past the budget is made all the same.
        while (!scaled_.empty() && scaled_bytes_ + bytes > kScaledBudget) {
            auto oldest = scaled_.begin();
            for (auto i = scaled_.begin(); i != scaled_.end(); ++i) {
                // Strictly less, so among copies last drawn in the same frame the first in the
                // map's order goes.
                if (i->second.frame < oldest->second.frame) oldest = i;
            }
            drop_scaled(oldest);
        }
        // Scaled once, by the renderer itself, into a texture of that size.
        SDL_Texture* copy = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_Texture* previous = SDL_GetRenderTarget(r_);
        // Where the renderer cannot draw into a texture, nothing is stored and the picture is
        // scaled by SDL as usual; the next draw tries again.
        if (!copy || SDL_SetRenderTarget(r_, copy) != 0) {
            if (copy) SDL_DestroyTexture(copy);
            return false;
        }
        // The copy has to hold the bare pixels, alpha included: the tint belongs to each draw and
        // is set on the copy further down. Tinting here too would apply it twice, and blending
        // would mix the picture with whatever the new texture contains.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r_, tex, nullptr, nullptr);
        // Whatever was being drawn into before is the target again, which need not be the screen.
        SDL_SetRenderTarget(r_, previous);
        SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);  // always drawn 1:1
        it = scaled_.emplace(key, Scaled{copy, bytes, frame_}).first;
        scaled_bytes_ += bytes;
    }
    // Marks the copy as used in this frame, which keeps it from the sweep in begin_frame_in_part
    // and puts it last in line when room is needed.
    it->second.frame = frame_;
    SDL_Texture* copy = it->second.tex;
    SDL_SetTextureColorMod(copy, to_byte(tint.r), to_byte(tint.g), to_byte(tint.b));
    SDL_SetTextureAlphaMod(copy, to_byte(tint.a));
    SDL_SetTextureBlendMode(copy, opaque && tint.a >= 1.0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r_, copy, nullptr, &dst);
    return true;
}

// The one place a copy is destroyed while the renderer is in use, so that scaled_bytes_ always
// matches what the map holds. The iterator is dead afterwards.
void SdlRenderer::drop_scaled(ScaledMap::iterator it) {
    SDL_DestroyTexture(it->second.tex);
    scaled_bytes_ -= it->second.bytes;
    scaled_.erase(it);
}

// To be called before the texture is destroyed. INT_MIN sorts before any real width and height, so
// the search lands on the texture's first copy.
void SdlRenderer::forget_texture(SDL_Texture* tex) {
    turned_cache_.forget(tex);
    auto it = scaled_.lower_bound(std::make_tuple(tex, INT_MIN, INT_MIN));
    while (it != scaled_.end() && std::get<0>(it->first) == tex) drop_scaled(it++);
}

void SdlRenderer::draw_picture(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) {
    const Texture tx = picture_texture(p);
    // The size comes from the picture and not from its texture, so the place it takes does not
    // depend on how many pixels it was rasterized at.
    draw_texture(tx.tex, p.width, p.height, t, tint, tx.opaque);
}

// Draws the picture as light added to what is behind it: black adds nothing and the opacity scales
// the rest. It goes straight to SDL, past the scaled and turned copies.
void SdlRenderer::draw_picture_added(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) {
    SDL_Texture* tex = picture_texture(p).tex;
    if (!tex) return;
    engine::Transform m = t;
    const bool mirrored = m.determinant() < 0;
    if (mirrored) {
        m.a = -m.a;
        m.b = -m.b;
    }
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const engine::Vec2 centre = t.apply({p.width * 0.5, p.height * 0.5});
    const SDL_FRect dst{static_cast<float>(centre.x - p.width * sx * 0.5), static_cast<float>(centre.y - p.height * sy * 0.5),
                        static_cast<float>(p.width * sx), static_cast<float>(p.height * sy)};
    SDL_SetTextureColorMod(tex, to_byte(tint.r), to_byte(tint.g), to_byte(tint.b));
    SDL_SetTextureAlphaMod(tex, to_byte(tint.a));
    // Stays on the texture after this draw. An ordinary draw of the same picture is not affected,
    // because draw_texture sets the mode anew.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    SDL_RenderCopyExF(r_, tex, nullptr, &dst, engine::rad_to_deg(std::atan2(-m.b, m.a)), nullptr,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Each corner goes through the transform by itself, so turning, mirroring and slanting all come
// out, unlike in draw_texture.
void SdlRenderer::draw_rect(engine::Vec2 size, const engine::Transform& t, const engine::Color& color) {
    const SDL_Color c{to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
    const engine::Vec2 corners[4] = {t.apply({0, 0}), t.apply({size.x, 0}), t.apply({size.x, size.y}), t.apply({0, size.y})};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{static_cast<float>(corners[i].x), static_cast<float>(corners[i].y)}, c, {0, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

void SdlRenderer::draw_circle(double radius, const engine::Transform& t, const engine::Color& color) {
    // A triangle fan around the centre, with enough sides that the rim looks smooth on screen.
    const double on_screen = radius * std::sqrt(std::abs(t.determinant()));
    // One side for every two pixels of radius on screen: 100 gives 50 sides. Below 32 it stays at
    // 16, and from 256 on at 128.
    const int sides = std::clamp(static_cast<int>(on_screen * 0.5), 16, 128);
    const SDL_Color c{to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
    auto vertex = [&](engine::Vec2 p) {
        const engine::Vec2 s = t.apply(p);
        return SDL_Vertex{{static_cast<float>(s.x), static_cast<float>(s.y)}, c, {0, 0}};
    };
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    v.reserve(static_cast<std::size_t>(sides) + 1);
    idx.reserve(static_cast<std::size_t>(sides) * 3);
    v.push_back(vertex({0, 0}));
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * engine::kPi * i / sides;
        v.push_back(vertex({radius * std::cos(a), radius * std::sin(a)}));
        // The remainder closes the fan: with 16 sides the last triangle is 0, 16, 1, back to the
        // first point of the rim.
        idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % sides});
    }
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Opens each combination once and keeps it until the destructor. The outline is a setting of the
// opened font, so it is part of the key: changing it on a shared font would alter the plain text
// too.
TTF_Font* SdlRenderer::font(engine::TextFont face, int size, bool bold, int outline) {
    const auto key = std::make_tuple(face, size, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const auto& file = font_files_[face_index(face)][bold];
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) throw engine::AssetError(file.string() + ": cannot open font: " + TTF_GetError());
    TTF_SetFontOutline(f, outline);
    fonts_[key] = f;
    return f;
}

// Breaks the text with the font without its outline, so a string has the same line breaks with and
// without one. A line that cannot be measured counts as 0 wide.
std::vector<std::string> SdlRenderer::lines_of(std::string_view text, const engine::TextStyle& style) {
    TTF_Font* f = font(style.font, style.size, style.bold, 0);
    return engine::break_lines(text, style.wrap, [f](std::string_view line) {
        int w = 0, h = 0;
        // SDL_ttf wants a terminated string, which a view into the middle of the text is not.
        const std::string s(line);
        return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? static_cast<double>(w) : 0.0;
    });
}

engine::Vec2 SdlRenderer::text_size(std::string_view text, const engine::TextStyle& style) {
    // Widths are measured with the outlined font, so the rim is counted, while the breaks still
    // come from lines_of.
    TTF_Font* f = font(style.font, style.size, style.bold, style.outline);
    double widest = 0.0;
    const std::vector<std::string> lines = lines_of(text, style);
    for (const std::string& l : lines) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) widest = std::max(widest, static_cast<double>(w));
    }
    const double skip = TTF_FontLineSkip(f);
    return {widest, skip * static_cast<double>(lines.size())};
}

void SdlRenderer::draw_text(std::string_view text, const engine::TextStyle& style, const engine::Transform& t,
                            const engine::Color& color) {
    // Text without wrapping or line breaks goes out whole, which spares measuring it every frame.
    if (style.wrap <= 0 && text.find('\n') == std::string_view::npos) {
        draw_line(std::string(text), style, t, color);
        return;
    }
    // Lines one under the other, the block's middle at the anchor.
    const std::vector<std::string> lines = lines_of(text, style);
    const double skip = TTF_FontLineSkip(font(style.font, style.size, style.bold, 0));
    // Lines are placed by their middles: three of them 30 apart start at -30 and sit at -30, 0 and
    // 30.
    const double first = -skip * (static_cast<double>(lines.size()) - 1.0) * 0.5;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A blank line has nothing to render but keeps its height, as the offset below goes by the
        // index.
        if (lines[i].empty()) continue;
        // The offset is put inside the transform, so a turned or scaled block keeps its lines
        // together.
        draw_line(lines[i], style, t * engine::Transform{1, 0, 0, 1, 0, first + skip * static_cast<double>(i)}, color);
    }
}

// Draws one line from a cached texture, rendering it the first time. The fill and outline colours
// are baked into the pixels; only the opacity is applied when drawing.
void SdlRenderer::draw_line(const std::string& text, const engine::TextStyle& style, const engine::Transform& t,
                            const engine::Color& color) {
    // Neither colour carries its alpha here, so a string that fades in or out uses one texture
    // throughout instead of a new one for each step.
    const TextKey key{text, style.font, style.size, style.bold, style.outline, pack(color), pack(style.outline_color)};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        const std::string& s = text;
        const SDL_Color fill{to_byte(color.r), to_byte(color.g), to_byte(color.b), 255};
        SDL_Surface* body = TTF_RenderUTF8_Blended(font(style.font, style.size, style.bold, 0), s.c_str(), fill);
        // Nothing is cached on failure, so the line is tried again the next time it is drawn.
        if (!body) return;
        SDL_Surface* out = body;
        // The outlined text is rendered on its own and the plain text laid over it. If the outline
        // cannot be rendered, the plain text is used alone.
        if (style.outline > 0) {
            const auto& oc = style.outline_color;
            SDL_Surface* rim = TTF_RenderUTF8_Blended(font(style.font, style.size, style.bold, style.outline), s.c_str(),
                                                      SDL_Color{to_byte(oc.r), to_byte(oc.g), to_byte(oc.b), 255});
            if (rim) {
                SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                // The outline widens the picture on every side, so the plain text has to move in
                // by its thickness to sit in the middle.
                SDL_Rect at{style.outline, style.outline, body->w, body->h};
                SDL_BlitSurface(body, nullptr, rim, &at);
                SDL_FreeSurface(body);
                out = rim;
            }
        }
        Text tx;
        // When the conversion fails the surface is used in the format it has.
        if (SDL_Surface* conv = SDL_ConvertSurfaceFormat(out, kFormat, 0)) {
            SDL_FreeSurface(out);
            out = conv;
        }
        tx.tex = SDL_CreateTextureFromSurface(r_, out);
        tx.w = out->w;
        tx.h = out->h;
        SDL_FreeSurface(out);
        if (!tx.tex) return;
        it = texts_.emplace(key, tx).first;
    }
    it->second.last_used = frame_;
    const double w = it->second.w, h = it->second.h;
    double left = 0.0;
    // The anchor is the line's left end, middle or right end: a width of 200 starts at 0, -100 or
    // -200. Vertically it is the middle in every case.
    if (style.align == engine::TextAlign::Center) left = -w * 0.5;
    else if (style.align == engine::TextAlign::Right) left = -w;
    const engine::Transform at = t * engine::Transform{1, 0, 0, 1, left, -h * 0.5};
    // White leaves the baked colours as they are; tinting with the text's colour would apply it
    // twice and stain the outline.
    draw_texture(it->second.tex, w, h, at, {1, 1, 1, color.a});
}

// The size must be that of the whole output: with no rectangle given SDL reads all of it, whatever
// room the vector has. The result is empty when the pixels cannot be read.
std::vector<std::uint32_t> SdlRenderer::read_pixels(int width, int height) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width * 4) != 0) px.clear();
    return px;
}

namespace {

// An SDL stream that appends what is written to a string: the PNG encoder writes into memory,
// and whoever asked for the picture writes it out and checks that write.
SDL_RWops* into(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    // The stream keeps only the string's address, so the string has to stay in place until the
    // stream is closed.
    rw->hidden.unknown.data1 = &out;
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->size = [](SDL_RWops* c) { return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        const auto end = static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
        // Only asking for the end is answered, since writes always append; any other move is an
        // error, for which SDL_SetError returns -1.
        return offset == 0 && whence != RW_SEEK_SET ? end : SDL_SetError("an in-memory picture only grows");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // Frees the stream alone; the string and the bytes in it stay with the caller.
    rw->close = [](SDL_RWops* c) {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

// Returns the current picture as the bytes of a PNG file, and throws AssetError when it cannot be
// read or encoded.
std::string SdlRenderer::png(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw engine::AssetError(std::string("screenshot: ") + SDL_GetError());
    std::string out;
    SDL_RWops* rw = into(out);
    // The steps run from left to right and stop at the first that fails, so nothing is encoded
    // from pixels that were not read. The last argument has the encoder close the stream.
    if (!rw || SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0 || IMG_SavePNG_RW(s, rw, 1) != 0) {
        // Copied before the surface is freed, as later SDL calls may replace the message.
        const std::string err = SDL_GetError();
        SDL_FreeSurface(s);
        throw engine::AssetError("screenshot: cannot make the picture: " + err);
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace platform
