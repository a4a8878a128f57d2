// The window draws only where a frame differs from the last: the picture it leaves is the one a
// whole frame draws, pixel for pixel, on the screens as they play; and a frame that changes
// nothing is not drawn at all.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/game.hpp"
#include "game/battlefield/escenario.hpp"
#include "platform/frame_recorder.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_video.hpp"

namespace {

constexpr engine::Color kClear{0.05, 0.07, 0.12, 1};

// A window of the game's size at start, its logical screen scaled into it, drawn by SDL's
// software renderer into the window's own pixels, as the window does with no GPU.
class PartialFrames : public ::testing::Test {
protected:
    static constexpr int kW = 1280, kH = 720;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window_ = SDL_CreateWindow("atalaya", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(sdl_, 1920, 1080);
        draw_ = std::make_unique<platform::SdlRenderer>(sdl_, ATALAYA_ASSETS);
        juego_.tree.set_audio(&audio_);
    }
    void TearDown() override {
        juego_.tree.set_audio(nullptr);
        draw_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The frame through the recorder (whole when asked); whether it drew.
    bool frame(platform::FrameRecorder& rec, bool whole) {
        rec.begin();
        juego_.tree.draw(rec);
        const bool drew = rec.draw(kClear, whole);
        SDL_RenderFlush(sdl_);
        return drew;
    }
    std::vector<std::uint32_t> pixels() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
        EXPECT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0) << SDL_GetError();
        return px;
    }
    void resize(int w, int h) {
        SDL_SetWindowSize(window_, w, h);
        SDL_PumpEvents();
        SDL_RenderSetLogicalSize(sdl_, 1920, 1080);
    }

    platform::SilentAudio audio_;
    app::Game juego_{ATALAYA_ASSETS};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<platform::SdlRenderer> draw_;
};

long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    long n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += (a[i] & 0xffffffu) != (b[i] & 0xffffffu);
    return n;
}

TEST_F(PartialFrames, DrawnInPartTheyLeaveTheWholeFramesPicture) {
    struct Caso {
        const char* screen;
        int frames_before;  // run before the first frame drawn whole
        std::function<void(engine::SceneTree&)> each;  // before each frame after it
    };
    auto& tree = juego_.tree;
    const Caso casos[] = {
        // Flames, a flag and drifting clouds.
        {"splash", 30, [](engine::SceneTree& t) { t.run_frame(1); }},
        // Spirals turning and growing.
        {"eltejon", 90, [](engine::SceneTree& t) { t.run_frame(1); }},
        // The battle as it plays, the pointer wandering over the buttons (lit, then not).
        {"principal", 20,
         [](engine::SceneTree& t) {
             t.run_frame(1);
             t.mouse_motion({400.0 + static_cast<double>(t.frame() % 40) * 11.0, 40.0});
         }},
    };
    // The window's size at start, and one with bars at the sides.
    for (const auto& [ancho, alto] : {std::pair{kW, kH}, {1100, 560}}) {
        resize(ancho, alto);
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.screen) + " at " + std::to_string(ancho) + "x" + std::to_string(alto));
            tree.set_scene_now(c.screen);
            tree.mouse_motion({-1, -1});
            for (int i = 0; i < c.frames_before; ++i) tree.run_frame(1);
            platform::FrameRecorder rec(*draw_);
            frame(rec, true);
            int partial = 0;
            for (int f = 0; f < 40; ++f) {
                SCOPED_TRACE("frame " + std::to_string(f));
                c.each(tree);
                const std::uint64_t before = rec.partial_frames();
                frame(rec, false);
                if (rec.partial_frames() == before) continue;  // drawn whole, or not at all
                ++partial;
                const auto in_part = pixels();
                platform::FrameRecorder whole(*draw_);
                frame(whole, true);
                ASSERT_EQ(differing(in_part, pixels()), 0);
            }
            EXPECT_GT(partial, 0);
        }
    }
}

TEST_F(PartialFrames, AFrameThatChangesNothingIsNotDrawnAndAChangeIs) {
    auto& tree = juego_.tree;
    tree.set_scene_now("principal");
    tree.run_frame(1);
    auto* esc = tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
    ASSERT_NE(esc, nullptr);
    esc->key_input("p");  // the pause screen: nothing moves
    tree.run_frame(1);
    platform::FrameRecorder rec(*draw_);
    EXPECT_TRUE(frame(rec, false));  // the first frame is always drawn
    for (int f = 0; f < 5; ++f) {
        tree.run_frame(1);
        EXPECT_FALSE(frame(rec, false));
    }
    EXPECT_EQ(rec.skipped_frames(), 5u);
    EXPECT_TRUE(frame(rec, true));  // uncovered or resized: drawn whole all the same
    tree.mouse_motion({960, 477});  // over the pause screen's Continue
    tree.run_frame(1);
    const auto before = pixels();
    EXPECT_TRUE(frame(rec, false));
    EXPECT_GT(differing(before, pixels()), 0) << "a button lights up under the pointer";
}

}  // namespace
