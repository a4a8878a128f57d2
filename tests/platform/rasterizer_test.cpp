// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures rasterised ahead: the order follows the screens as the game shows them, and what
// the workers hand over is the same picture, pixel for pixel, whether it was ready, in a
// worker's hands or not reached yet; a picture that cannot be read fails where it is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "engine/templates.hpp"
#include "platform/rasterizer.hpp"

namespace {

// Where a picture file sits in the order, or the order's size when it is not there.
std::size_t en(const std::vector<const engine::Picture*>& order, const std::string& file) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i]->path.ends_with("/" + file)) return i;
    }
    return order.size();
}

bool iguales(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch, static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

TEST(Rasterizer, PicturesComeInTheOrderTheScreensShowThemEachOnce) {
    app::Game juego(ATALAYA_ASSETS);
    const auto order = juego.library.pictures_from(app::kFirstScreen);
    const std::set<const engine::Picture*> distintas(order.begin(), order.end());
    EXPECT_EQ(distintas.size(), order.size());
    const std::size_t intro = en(order, "espiral1.svg"), titulo = en(order, "titulo/paisaje.svg"),
                      batalla = en(order, "mapa.svg"), atacante = en(order, "ogro/tronco.svg");
    ASSERT_LT(atacante, order.size());
    EXPECT_LT(intro, titulo);
    EXPECT_LT(titulo, batalla);
    EXPECT_LT(batalla, atacante);
}

TEST(Rasterizer, WhatTheWorkersHandOverIsThePictureItself) {
    app::Game juego(ATALAYA_ASSETS);
    auto order = juego.library.pictures_from("principal");
    order.resize(std::min<std::size_t>(order.size(), 40));
    engine::Picture ausente{"/nonexistent/atalaya/roto.svg", 10, 10, 1.0};
    order.insert(order.begin() + 5, &ausente);
    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        platform::Rasterizer r(order, workers);
        // Backwards, so that some are ready, some in a worker's hands and some not reached.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (*it == &ausente) {
                try {
                    r.take(ausente);
                    ADD_FAILURE() << "a missing picture was rasterised";
                } catch (const engine::AssetError& e) {
                    EXPECT_NE(std::string(e.what()).find(ausente.path), std::string::npos) << e.what();
                }
                continue;
            }
            const platform::Rasterized a = r.take(**it), b = platform::rasterize(**it);
            EXPECT_TRUE(iguales(a.surface, b.surface)) << (*it)->path;
            EXPECT_EQ(a.opaque, b.opaque) << (*it)->path;
            SDL_FreeSurface(a.surface);
            SDL_FreeSurface(b.surface);
        }
        EXPECT_EQ(r.done(), order.size());
        EXPECT_TRUE(r.ready().empty());
        // Given out once; asked again it is rasterised anew.
        const platform::Rasterized again = r.take(*order.front());
        EXPECT_NE(again.surface, nullptr);
        SDL_FreeSurface(again.surface);
    }
    // Stopped with pictures done and not taken: freed, which the sanitizer build checks.
    platform::Rasterizer sin_tomar(order, 2);
    while (sin_tomar.done() < 3) SDL_Delay(1);
}

}  // namespace
