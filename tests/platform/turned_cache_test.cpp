// SPDX-License-Identifier: GPL-3.0-or-later
// Turned and mirrored sprites through SDL's software renderer: drawn from the turned copies they
// look as SDL's own turning draws them, in a battle too, and a tiny budget keeps the copies
// within it without changing what is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "engine/math.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/escenario.hpp"
#include "platform/turned_cache.hpp"
#include "platform/offscreen.hpp"
#include "platform/sdl_audio.hpp"

namespace {

constexpr int kW = 1920, kH = 1080;

// Two frames apart, over the pixels that either draws on: the mean absolute difference of the
// channels (0..255), and the share of those pixels with a channel off by more than 32. With
// `holgura`, each pixel is compared with the closest of the other frame's pixels within one of
// it: SDL places a turned sprite to the whole pixel, truncating, so that a faithful copy may
// stand a pixel away; a wrong angle, side, size or tint is still far off.
struct Diferencia {
    double media = 0.0;
    double fuera = 0.0;
    long pintados = 0;
};

int distancia(std::uint32_t p, std::uint32_t q) {
    int peor = 0;
    for (int s = 0; s < 24; s += 8) peor = std::max(peor, std::abs(static_cast<int>((p >> s) & 0xff) - static_cast<int>((q >> s) & 0xff)));
    return peor;
}

Diferencia compara(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t fondo, bool holgura) {
    Diferencia d;
    if (a.size() != b.size() || a.size() != static_cast<std::size_t>(kW) * kH) return d;
    double suma = 0.0;
    long fuera = 0;
    auto en = [](int x, int y) { return static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x); };
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = en(x, y);
            if (a[i] == fondo && b[i] == fondo) continue;
            ++d.pintados;
            int mejor = distancia(a[i], b[i]);
            // The closest either way, so that neither frame's extra pixel goes unseen.
            if (holgura && mejor > 0) {
                int ab = mejor, ba = mejor;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = std::clamp(x + dx, 0, kW - 1), v = std::clamp(y + dy, 0, kH - 1);
                        ab = std::min(ab, distancia(a[i], b[en(u, v)]));
                        ba = std::min(ba, distancia(b[i], a[en(u, v)]));
                    }
                }
                mejor = std::max(ab, ba);
            }
            suma += mejor;
            fuera += mejor > 32;
        }
    }
    if (d.pintados > 0) {
        d.media = suma / static_cast<double>(d.pintados);
        d.fuera = static_cast<double>(fuera) / static_cast<double>(d.pintados);
    }
    return d;
}

struct Pintado {
    const char* picture;  // or the game's name in letters when null
    double grados;  // counter-clockwise, as the scene tree turns
    bool espejo;
    engine::Vec2 escala;
    engine::Color tinte;
};

// Sprites of the kinds a battle draws: turned by a walk, mirrored by a heading, stretched by a
// step, tinted by a blow or faded by a death.
const Pintado kPintados[] = {
    {"lobo/tronco.svg", 30.0, false, {0.5, 0.5}, {1, 1, 1, 1}},
    {"lobo/cabeza.svg", 0.0, true, {0.42, 0.42}, {1, 1, 1, 1}},
    {"lobo/cola.svg", 135.0, true, {0.3, 0.32}, {1, 0.5, 0.5, 0.6}},
    {"lobo/tronco.svg", -90.0, false, {1.0, 1.0}, {1, 1, 1, 0.5}},
    {"lobo/cabeza.svg", 271.4, true, {0.7, 0.7}, {0.8, 0.9, 1, 1}},
    {"lobo/pata_delante.svg", -7.3, false, {1.6, 1.5}, {1, 1, 1, 1}},
    {"mapa.svg", 12.0, true, {0.2, 0.2}, {1, 1, 1, 1}},  // opaque, so its turned corners must be clear
    {nullptr, 20.0, true, {1.0, 1.0}, {1, 0.9, 0.3, 1}},
    {nullptr, -33.0, false, {0.8, 0.8}, {1, 1, 1, 0.7}},
};

class TurnedCopies : public ::testing::Test {
protected:
    app::Game juego{ATALAYA_ASSETS};
    platform::Offscreen pantalla{ATALAYA_ASSETS};
    std::uint32_t fondo = 0;

    // The sprites of kPintados (from `desde`, `cuantos` of them), each in its own place.
    std::vector<std::uint32_t> pinta(std::size_t desde, std::size_t cuantos, double giro_extra = 0.0) {
        platform::SdlRenderer& r = pantalla.renderer();
        r.begin_frame({0.05, 0.07, 0.12, 1});
        for (std::size_t k = 0; k < cuantos; ++k) {
            const Pintado& p = kPintados[(desde + k) % std::size(kPintados)];
            const engine::Vec2 donde{240.0 + 480.0 * static_cast<double>(k % 4), 270.0 + 540.0 * static_cast<double>((k / 4) % 2)};
            const engine::Vec2 escala{p.espejo ? -p.escala.x : p.escala.x, p.escala.y};
            const engine::Transform t = engine::Transform::make(donde, engine::deg_to_rad(p.grados + giro_extra), escala);
            if (!p.picture) {
                engine::TextStyle estilo;
                estilo.size = 40;
                estilo.outline = 2;
                estilo.align = engine::TextAlign::Center;
                r.draw_text("Atalaya 1234", estilo, t, p.tinte);
                continue;
            }
            // About the picture's centre, as a centred sprite is drawn.
            const engine::Picture& pic = juego.library.picture(p.picture);
            r.draw_picture(pic, t * engine::Transform{1, 0, 0, 1, -pic.width * 0.5, -pic.height * 0.5}, p.tinte);
        }
        std::vector<std::uint32_t> px = r.read_pixels(kW, kH);
        fondo = px.empty() ? 0 : px[0];
        return px;
    }
};

TEST_F(TurnedCopies, TurnedAndMirroredSpritesLookAsSdlTurnsThem) {
    ASSERT_TRUE(pantalla.renderer().turned_copies()) << "the offscreen renderer is SDL's software one";
    for (std::size_t i = 0; i < std::size(kPintados); ++i) {
        SCOPED_TRACE(std::string(kPintados[i].picture ? kPintados[i].picture : "text") + " at " + std::to_string(kPintados[i].grados));
        pantalla.renderer().set_turned_copies(false);
        const auto sdl = pinta(i, 1);
        pantalla.renderer().set_turned_copies(true);
        const auto copias = pinta(i, 1);
        const Diferencia d = compara(sdl, copias, fondo, true);
        EXPECT_GT(d.pintados, 500);
        EXPECT_LT(d.media, 10.0);
        EXPECT_LT(d.fuera, 0.06);
    }
    EXPECT_GT(pantalla.renderer().turned_cache().copies(), 0u);
}

TEST_F(TurnedCopies, ABattleLooksTheSameWithTheCopies) {
    platform::SilentAudio audio;
    juego.tree.set_audio(&audio);
    juego.tree.set_scene_now("principal");
    auto* esc = juego.tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
    ASSERT_NE(esc, nullptr);
    std::vector<std::string> clases;
    for (const atalaya::Ficha& f : atalaya::catalogo()) {
        if (f.lado == atalaya::Lado::Malos) clases.push_back(f.nombre);
    }
    esc->multi = 1'000'000;
    // Every kind on the four lanes, walked some way in along them.
    for (int f = 0; f < 400; ++f) {
        if (f % 8 == 0 && f < 320) esc->saca(clases[static_cast<std::size_t>(f / 8) % clases.size()], f / 8 % 4 + 1);
        juego.tree.run_frame(1);
    }
    pantalla.renderer().set_turned_copies(false);
    pantalla.draw(juego.tree);
    const auto sdl = pantalla.renderer().read_pixels(kW, kH);
    pantalla.renderer().set_turned_copies(true);
    pantalla.draw(juego.tree);
    const auto copias = pantalla.renderer().read_pixels(kW, kH);
    EXPECT_GT(pantalla.renderer().turned_cache().copies(), 50u);
    // Over the whole screen: the battlefield itself is drawn alike.
    const Diferencia d = compara(sdl, copias, 0x12345678u, false);
    EXPECT_EQ(d.pintados, static_cast<long>(kW) * kH);
    EXPECT_LT(d.media, 0.6);
    EXPECT_LT(d.fuera, 0.006);
    juego.tree.set_audio(nullptr);
}

TEST_F(TurnedCopies, ATinyBudgetKeepsTheCopiesWithinItAndDrawsTheSame) {
    platform::TurnedCache& cache = pantalla.renderer().turned_cache();
    cache.set_budget(600u << 10);
    // A new angle every frame, for every sprite: the copies keep going and coming.
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        pantalla.renderer().set_turned_copies(false);
        const auto sdl = pinta(0, std::size(kPintados), frame * 7.0);
        pantalla.renderer().set_turned_copies(true);
        const auto copias = pinta(0, std::size(kPintados), frame * 7.0);
        EXPECT_LE(cache.bytes(), cache.budget());
        const Diferencia d = compara(sdl, copias, fondo, true);
        EXPECT_LT(d.media, 3.0);
        EXPECT_LT(d.fuera, 0.02);
    }
    EXPECT_GT(cache.misses(), cache.copies());  // some were let go
    EXPECT_GT(cache.copies(), 0u);
    cache.set_budget(0);
    EXPECT_EQ(cache.copies(), 0u);
}

// A quarter turn, a half turn and a mirror at the picture's own size move whole pixels: the
// copy is the source's pixels rearranged, to the level.
TEST(Turn, QuarterTurnsAndMirrorsMoveWholePixels) {
    constexpr int w = 5, h = 3;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(w + 2) * (h + 2), 0u);
    auto en = [&](int x, int y) { return 0xff000000u | static_cast<std::uint32_t>(y * 16 + x) * 0x010305u; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) src[static_cast<std::size_t>((y + 1) * (w + 2) + x + 1)] = en(x, y);
    }
    struct Caso {
        double grados;
        bool espejo;
        int dw, dh;
        // The source pixel that lands on (i, j) of the copy, without its border.
        int (*sx)(int i, int j);
        int (*sy)(int i, int j);
    };
    const Caso casos[] = {
        {0.0, true, w, h, [](int i, int) { return w - 1 - i; }, [](int, int j) { return j; }},
        {90.0, false, h, w, [](int, int j) { return j; }, [](int i, int) { return h - 1 - i; }},
        {180.0, false, w, h, [](int i, int) { return w - 1 - i; }, [](int, int j) { return h - 1 - j; }},
        {270.0, true, h, w, [](int, int j) { return j; }, [](int i, int) { return i; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.grados) + (c.espejo ? " mirrored" : ""));
        int dw = 0, dh = 0;
        platform::turned_box(w, h, c.grados, dw, dh);
        ASSERT_EQ(dw, c.dw + 2);
        ASSERT_EQ(dh, c.dh + 2);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh, 1u);
        platform::turn(src.data(), w, h, w, h, c.grados, c.espejo, out.data(), dw, dh);
        for (int j = 0; j < dh; ++j) {
            for (int i = 0; i < dw; ++i) {
                const bool borde = i == 0 || j == 0 || i == dw - 1 || j == dh - 1;
                const std::uint32_t quiere = borde ? 0u : en(c.sx(i - 1, j - 1), c.sy(i - 1, j - 1));
                EXPECT_EQ(out[static_cast<std::size_t>(j * dw + i)], quiere) << i << "," << j;
            }
        }
    }
}

// A small picture on a wide clear sheet is turned in its part of the box only: the part holds
// the pixels the whole box has there, and the whole box is clear outside it.
TEST(Turn, OnlyThePartThatIsNotClearIsTurned) {
    constexpr int w = 60, h = 40;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(w + 2) * (h + 2), 0u);
    // A blob off the centre, soft at its edge.
    const int bx0 = 38, by0 = 5, bx1 = 50, by1 = 14;
    for (int y = by0; y < by1; ++y) {
        for (int x = bx0; x < bx1; ++x) {
            const bool edge = x == bx0 || y == by0 || x == bx1 - 1 || y == by1 - 1;
            src[static_cast<std::size_t>((y + 1) * (w + 2) + x + 1)] = edge ? 0x40201008u : 0xff000000u | static_cast<std::uint32_t>(x * 977 + y * 131);
        }
    }
    struct Caso {
        int width, height;
        double grados;
        bool espejo;
    };
    const Caso casos[] = {{60, 40, 0.0, true}, {60, 40, 33.0, false}, {90, 60, 127.5, true}, {31, 20, 271.0, false}, {45, 45, 359.0, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.grados) + (c.espejo ? " mirrored" : ""));
        int dw = 0, dh = 0;
        platform::turned_box(c.width, c.height, c.grados, dw, dh);
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(dw) * dh);
        platform::turn(src.data(), w, h, c.width, c.height, c.grados, c.espejo, whole.data(), dw, dh);
        int px = 0, py = 0, pw = 0, ph = 0;
        platform::part_of_box(w, h, bx0, by0, bx1, by1, c.width, c.height, c.grados, c.espejo, dw, dh, px, py, pw, ph);
        EXPECT_LT(pw * ph * 3, dw * dh) << "the part is a fraction of the box";
        std::vector<std::uint32_t> part(static_cast<std::size_t>(pw) * ph, 1u);
        platform::turn_part(src.data(), w, h, c.width, c.height, c.grados, c.espejo, part.data(), dw, dh, px, py, pw, ph);
        long drawn = 0;
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                const std::uint32_t v = whole[static_cast<std::size_t>(y * dw + x)];
                drawn += v != 0;
                if (x >= px && x < px + pw && y >= py && y < py + ph) {
                    ASSERT_EQ(part[static_cast<std::size_t>((y - py) * pw + x - px)], v) << x << "," << y;
                } else {
                    ASSERT_EQ(v, 0u) << x << "," << y << " lies outside the part";
                }
            }
        }
        EXPECT_GT(drawn, 20);
    }
}

}  // namespace

// In a window of another size than the logical screen's, without a GPU, the pictures and texts
// drawn upright are drawn from copies scaled once to their size on screen (the battlefield to
// the letterbox), made again at each size the window takes. Either way the frame is the one SDL
// scales every frame, pixel for pixel.
TEST(ScaledCopies, PicturesScaledOnceLookAsScaledEveryFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's pixels in memory, no GL
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* w = SDL_CreateWindow("atalaya", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(sdl, 1920, 1080);
    {
        app::Game juego{ATALAYA_ASSETS};
        platform::SdlRenderer draw(sdl, ATALAYA_ASSETS);
        const engine::Picture& mapa = juego.library.picture("mapa.svg");
        const engine::Picture& lobo = juego.library.picture("lobo/tronco.svg");
        const engine::TextStyle letra{.size = 38, .outline = 2};
        // Wide, tall and the window's own shape: bars above and below, at the sides, or none.
        std::size_t sizes = 0;
        for (const auto& [ancho, alto] : {std::pair{1280, 720}, {1000, 700}, {1500, 600}}) {
            SCOPED_TRACE(std::to_string(ancho) + "x" + std::to_string(alto));
            SDL_SetWindowSize(w, ancho, alto);
            SDL_PumpEvents();
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(sdl, &ow, &oh);
            ASSERT_EQ(ow, ancho);
            ASSERT_EQ(oh, alto);
            SDL_RenderSetLogicalSize(sdl, 1920, 1080);
            std::vector<std::uint32_t> px[2];
            for (int copias : {0, 1}) {
                draw.set_scaled_copies(copias == 1);
                draw.begin_frame({0.05, 0.07, 0.12, 1});
                draw.draw_picture(mapa, {}, {1, 1, 1, 1});
                draw.draw_picture(lobo, engine::Transform::make({900, 500}, 0.3, {0.5, 0.5}), {1, 1, 1, 1});  // turned
                draw.draw_picture(lobo, engine::Transform::make({1200, 300.4}, 0.0, {0.47, 0.52}), {1, 0.8, 0.9, 0.7});
                draw.draw_text("Defiende la aldea", letra, engine::Transform::make({700.3, 800}, 0.0, {1, 1}), {1, 1, 0.9, 1});
                px[copias].assign(static_cast<std::size_t>(ancho) * alto, 0u);
                ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px[copias].data(), ancho * 4), 0) << SDL_GetError();
            }
            long distintos = 0;
            for (std::size_t i = 0; i < px[0].size(); ++i) distintos += px[0][i] != px[1][i];
            EXPECT_EQ(distintos, 0);
            // The upright wolf and the line of text keep a copy at each size; the battlefield, a
            // screenful, past SdlRenderer::kScaledOneTexture, at this size only.
            ++sizes;
            EXPECT_EQ(draw.scaled_copies(), 2 * sizes + 1);
        }
        // A picture growing frame after frame (the intro's spiral) keeps its copy of the frame
        // only, once its copies pass that, rather than every size it went through.
        for (int f = 1; f <= 30; ++f) {
            draw.begin_frame({0.05, 0.07, 0.12, 1});
            draw.draw_picture(mapa, engine::Transform::make({0, 0}, 0.0, {1.0 + f * 0.02, 1.0 + f * 0.02}), {1, 1, 1, 1});
        }
        EXPECT_EQ(draw.scaled_copies(), 2 * sizes + 1);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
