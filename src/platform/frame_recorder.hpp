#pragma once
// The window draws a frame only where it differs from the one on screen. The scene tree draws
// into a FrameRecorder, which keeps the calls; compared call by call with the last frame drawn,
// they give the places that changed. Nothing changed: nothing is drawn or presented. A few
// places changed, on a renderer that keeps its picture between presents (SDL's software
// renderer draws straight into the window's pixels): those places alone are cleared and drawn
// again, under a clip. Otherwise the whole frame is drawn, as always.
//
// A pixel outside every changed place is covered by the same calls, in the same order, in both
// frames (a call that differs counts where it was and where it is): it is as it was.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend.hpp"
#include "platform/sdl_video.hpp"

namespace platform {

class FrameRecorder : public engine::Renderer {
public:
    explicit FrameRecorder(SdlRenderer& out) : out_(out) {}

    // Starts recording the next frame's calls.
    void begin();
    void draw_picture(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) override;
    void draw_picture_added(const engine::Picture& p, const engine::Transform& t, const engine::Color& tint) override;
    void draw_rect(engine::Vec2 size, const engine::Transform& t, const engine::Color& color) override;
    void draw_circle(double radius, const engine::Transform& t, const engine::Color& color) override;
    void draw_text(std::string_view text, const engine::TextStyle& style, const engine::Transform& t,
                   const engine::Color& color) override;
    engine::Vec2 text_size(std::string_view text, const engine::TextStyle& style) override;

    // Draws the frame recorded onto the screen, as much of it as differs from the last one
    // drawn; all of it when `whole` (the window was resized or uncovered, or the first frame).
    // False when nothing was drawn, and there is nothing to present.
    bool draw(engine::Color clear, bool whole);

    // Frames drawn so far: whole, in part, and not at all.
    std::uint64_t whole_frames() const { return whole_; }
    std::uint64_t partial_frames() const { return partial_; }
    std::uint64_t skipped_frames() const { return skipped_; }

private:
    enum class Kind : std::uint8_t { Picture, Added, Rect, Circle, Text };
    struct Call {
        Kind kind = Kind::Rect;
        const engine::Picture* picture = nullptr;
        engine::Transform t;
        engine::Color color;
        engine::Vec2 size;  // a rectangle's; a disc's radius in x; a text's as measured, once boxed
        engine::TextStyle style;
        std::string text;
        SDL_Rect box{};  // where it draws, in logical pixels, once worked out
        bool boxed = false;
        SdlRenderer::Placement at;  // a picture's, in the output's pixels, once worked out
        int placed = -1;            // -1 not worked out yet, 0 none (not a plain copy), 1 `at`
        bool same(const Call& o) const;
    };
    Call& add(Kind k, const engine::Transform& t, const engine::Color& c);
    const SDL_Rect& box(Call& c);
    // Whether two calls leave the same pixels: the same call, or the same picture copied to the
    // same whole pixels with the same colour (a cloud drifting by a tenth of a pixel a frame).
    bool alike(Call& now, Call& before);
    void replay(const Call& c);
    // Whether a clip cuts what the call draws as it cuts the whole frame's.
    bool cut_alike(Call& c);
    // The places that changed between the last frame drawn and this one; false when they
    // cover so much that the whole frame is drawn anyway.
    bool changes(std::vector<SDL_Rect>& places);

    SdlRenderer& out_;
    std::vector<Call> calls_, last_;  // this frame's, the last drawn's (kept for their strings)
    std::size_t count_ = 0, last_count_ = 0;
    bool drawn_once_ = false;
    int screen_w_ = 1920, screen_h_ = 1080;
    std::uint64_t whole_ = 0, partial_ = 0, skipped_ = 0;
};

}  // namespace platform
