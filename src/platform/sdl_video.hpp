// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing the scene tree with SDL2: SVG pictures rasterised once through SDL2_image and kept
// as textures, text rendered once per string through SDL2_ttf, rectangles and discs as geometry.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/backend.hpp"
#include "platform/fuentes.hpp"
#include "platform/rasterizer.hpp"
#include "platform/turned_cache.hpp"

typedef struct _TTF_Font TTF_Font;

namespace platform {

// Opens `file` as SDL_ttf would to draw with it; throws AssetError naming it when it cannot.
void check_font(const std::filesystem::path& file);
// Finds and opens every face the game draws with, as a renderer does at start, for a run that
// draws nothing: a missing or corrupt font stops any run at start. Leaves SDL_ttf as it found it.
void check_fonts(const std::filesystem::path& assets);

// Whether the renderer is OpenGL drawn by the CPU: Mesa's llvmpipe and kin (a machine with no
// GPU driver, or Xvfb).
bool gl_without_gpu(SDL_Renderer* r);

class SdlRenderer : public engine::Renderer {
public:
    // The pixel format of every texture, and of the offscreen target.
    static constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

    SdlRenderer(SDL_Renderer* r, const std::filesystem::path& assets);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Rasterises `order`'s pictures on `workers` threads from now on, so that a picture's
    // first draw finds its pixels ready (and waits at most for the picture in a worker's hands).
    void prepare(std::vector<const engine::Picture*> order, unsigned workers);
    // The same, from work begun before the renderer was there (prepare_screen).
    void prepare(std::unique_ptr<Rasterizer> begun) { raster_ = std::move(begun); }
    // Ends that work, once the pictures in the workers' hands are done: call it before the
    // pictures themselves go (the template library that owns them), or a worker reads freed
    // memory. Pictures drawn later are rasterised on the spot.
    void stop_preparing() { raster_.reset(); }
    // A new screen shows, and it may show `pictures` only: the textures of every other picture
    // go, with their turned and scaled copies, and those of the texts drawn so far; `pictures`
    // are rasterised ahead from now on (prepare).
    void show_only(std::vector<const engine::Picture*> pictures, unsigned workers);
    // A frame is about to draw `pictures`: those still to be rasterised ahead are done first.
    void hurry(const std::vector<const engine::Picture*>& pictures);
    bool preparing() const { return raster_ != nullptr; }
    // Large pictures are read from `cache` when kept there, and kept there once rasterised;
    // the cache outlives the renderer.
    void use_cache(const RasterCache* cache) { cache_ = cache; }
    // Makes textures of pictures already rasterised, for about `ms` milliseconds at most: spare
    // time at the end of a frame, so that the first frame that shows them has nothing left to do.
    void upload(double ms);

    void begin_frame(engine::Color clear);
    // Starts a frame that draws only in some places (clear_area), over what the last frame left.
    void begin_frame_in_part();
    // From now on draws only inside `area` (logical pixels), cleared first; end_areas() ends it.
    void clear_area(engine::Color clear, const SDL_Rect& area);
    void end_areas();
    // Whether what is drawn stays on screen from one present to the next: SDL's software
    // renderer draws into the window's own pixels; a GPU's back buffer is undefined after a present.
    bool keeps_picture() const { return software_; }
    // Whether a picture or text of w x h drawn through `t` is copied onto the screen pixel for
    // pixel (turned or scaled beforehand, or 1:1 as it is), rather than scaled as it is copied:
    // a clip cuts the first as it cuts the whole, while SDL samples the second otherwise where
    // a clip cuts it.
    bool copied_as_it_is(double w, double h, const engine::Transform& t) const;
    // Where an unturned picture drawn through `t` lands in the output's pixels when SDL's
    // software renderer copies it, scaled into the rectangle it truncates to whole pixels (or
    // from its copy of that size), and with what colour and opacity: two draws placed alike
    // leave the same pixels. False for any other draw (turned or mirrored, another renderer).
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
        std::uint32_t tint = 0;  // the colour and opacity bytes
        bool blended = true;
        bool operator==(const Placement&) const = default;
    };
    bool placement(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint, Placement& at) const;
    // The logical screen's size (the output's when there is none).
    void logical_size(int& w, int& h) const;
    void draw_picture(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) override;
    void draw_picture_added(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) override;
    void draw_rect(engine::Vec2 size, const engine::Transform& t, const engine::Color& color) override;
    void draw_circle(double radius, const engine::Transform& t, const engine::Color& color) override;
    void draw_text(std::string_view text, const engine::TextStyle& style, const engine::Transform& t,
                   const engine::Color& color) override;
    // As SDL_ttf draws it: the outlined face's size where the text has an outline.
    engine::Vec2 text_size(std::string_view text, const engine::TextStyle& style) override;
    // Reads the current frame back as the bytes of a PNG file; throws AssetError on failure.
    std::string png(int width, int height);
    // The current frame's pixels, ARGB8888, row after row.
    std::vector<std::uint32_t> read_pixels(int width, int height);

    // Turned and mirrored pictures and texts drawn from copies turned once (TurnedCache). On by
    // default with SDL's software renderer, where SDL_RenderCopyEx is dear; never on elsewhere.
    void set_turned_copies(bool on) { turned_on_ = on && software_; }
    bool turned_copies() const { return turned_on_; }
    TurnedCache& turned_cache() { return turned_cache_; }
    // Unturned pictures and texts that SDL would scale as it copies them, drawn pixel for pixel
    // from copies scaled once to their size in the output's pixels, where no GPU scales them:
    // with SDL's software renderer every such draw (SDL scales a picture into a surface of
    // that size before it blends it anyway, so the pixels are the same, and a clip then cuts
    // the copy as it cuts the whole), with OpenGL drawn by the CPU the full-screen ones (the
    // battlefield). On by default; it only matters under a logical size other than the output's.
    void set_scaled_copies(bool on) { scaled_on_ = on; }
    std::size_t scaled_copies() const { return scaled_.size(); }
    std::size_t scaled_bytes() const { return scaled_bytes_; }
    // Copies not drawn for this many frames go; past the budget, the least recently drawn go.
    static constexpr std::uint64_t kScaledUnused = 60;
    static constexpr std::size_t kScaledBudget = 32u << 20;
    // Past this, a picture's copies of other sizes than this frame's go as it gets a new one.
    static constexpr std::size_t kScaledOneTexture = 1u << 20;

private:
    struct Text {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t last_used = 0;
    };
    struct Texture {
        SDL_Texture* tex = nullptr;
        bool opaque = false;  // no transparent pixel: copied, not blended, at full opacity
    };
    Texture picture_texture(const engine::Picture& p);
    TTF_Font* font(engine::TextFont face, int size, bool bold, int outline);
    // One line of text, its anchor at `t`'s origin.
    void draw_line(const std::string& line, const engine::TextStyle& style, const engine::Transform& t, const engine::Color& color);
    std::vector<std::string> lines_of(std::string_view text, const engine::TextStyle& style);
    void draw_texture(SDL_Texture* tex, double w, double h, const engine::Transform& t, const engine::Color& tint,
                      bool opaque = false);
    // Whether `dst` covers the logical screen, scaled to an output of another size.
    bool is_backdrop(const SDL_FRect& dst) const;
    // Whether an unturned draw into `dst` (logical pixels) is made from a scaled copy.
    bool from_scaled_copy(const SDL_FRect& dst) const;
    // The texture drawn into `dst` from its copy scaled to that size; false when it cannot be,
    // or need not be (SDL copies it 1:1 already).
    bool draw_scaled(SDL_Texture* tex, const SDL_FRect& dst, const engine::Color& tint, bool opaque);
    struct Scaled {
        SDL_Texture* tex = nullptr;
        std::size_t bytes = 0;
        std::uint64_t frame = 0;  // when last drawn
    };
    // By the picture's own texture and the copy's size.
    using ScaledMap = std::map<std::tuple<SDL_Texture*, int, int>, Scaled>;
    void drop_scaled(ScaledMap::iterator it);
    void forget_texture(SDL_Texture* tex);

    SDL_Renderer* r_;
    std::filesystem::path font_files_[2][2];  // [face][bold]
    std::map<const engine::Picture*, Texture> pictures_;
    std::map<std::tuple<engine::TextFont, int, bool, int>, TTF_Font*> fonts_;
    using TextKey = std::tuple<std::string, engine::TextFont, int, bool, int, std::uint32_t, std::uint32_t>;
    std::map<TextKey, Text> texts_;
    std::uint64_t frame_ = 0;
    const RasterCache* cache_ = nullptr;
    std::unique_ptr<Rasterizer> raster_;
    bool software_ = false, no_gpu_ = false;
    bool turned_on_ = false, scaled_on_ = true;
    TurnedCache turned_cache_;
    ScaledMap scaled_;
    std::size_t scaled_bytes_ = 0;
};

}  // namespace platform
