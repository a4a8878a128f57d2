// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures rasterised ahead: the order follows the screens as the game shows them, and what
// the workers hand over is the same picture, pixel for pixel, whether it was ready, in a
// worker's hands or not reached yet; a picture that cannot be read fails where it is drawn.
// A large picture is made in bands, one a worker. Large pictures kept between starts come back
// pixel for pixel, and a spoilt entry is made anew.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "engine/templates.hpp"
#include "platform/raster_cache.hpp"
#include "platform/rasterizer.hpp"
#include "platform/svg_bands.hpp"

#include <unistd.h>

namespace {

// Where a picture file sits in the order, or the order's size when it is not there.
std::size_t en(const std::vector<const engine::Picture*>& order, const std::string& file) {
    // The slash before the name makes the match start at a folder boundary: "mapa.svg" matches
    // "x/mapa.svg" but not "x/otromapa.svg". The first match wins.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i]->path.ends_with("/" + file)) return i;
    }
    return order.size();
}

// Compares size and format first, then the pixels row by row. Only width times four bytes of each
// row count, because the padding up to the pitch is not part of the picture and may differ. Both
// surfaces must exist and have four bytes a pixel.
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
    // The set holds addresses, so a picture listed twice would make it smaller than the order.
    EXPECT_EQ(distintas.size(), order.size());
    const std::size_t intro = en(order, "espiral1.svg"), titulo = en(order, "titulo/paisaje.svg"),
                      batalla = en(order, "mapa.svg"), atacante = en(order, "ogro/tronco.svg");
    // Checking the last position is enough to prove that all four were found: a missing file
    // yields order.size(), and the chain of strict comparisons below would then fail, since each
    // position must be under the next.
    ASSERT_LT(atacante, order.size());
    EXPECT_LT(intro, titulo);
    EXPECT_LT(titulo, batalla);
    EXPECT_LT(batalla, atacante);
}

TEST(Rasterizer, WhatTheWorkersHandOverIsThePictureItself) {
    app::Game juego(ATALAYA_ASSETS);
    auto order = juego.library.pictures_from("principal");
    // At most 40 pictures are kept, and the missing one then goes in at index 5, which makes 41.
    // Inserting there needs at least five pictures in the order.
    order.resize(std::min<std::size_t>(order.size(), 40));
    // The order holds this picture's address, so it is declared outside the loop and outlives each
    // Rasterizer built from the order.
    engine::Picture ausente{"/nonexistent/atalaya/roto.svg", 10, 10, 1.0};
    order.insert(order.begin() + 5, &ausente);
    // One worker takes the path without bands; three let large pictures be split.
    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        platform::Rasterizer r(order, workers);
        // Backwards, so that some are ready, some in a worker's hands and some not reached.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (*it == &ausente) {
                // The missing file may already have failed in a worker by now, yet the error has
                // to come out of take, on the thread that asks for the picture, and name the file.
                try {
                    r.take(ausente);
                    ADD_FAILURE() << "a missing picture was rasterised";
                } catch (const engine::AssetError& e) {
                    EXPECT_NE(std::string(e.what()).find(ausente.path), std::string::npos) << e.what();
                }
                continue;
            }
            // A large picture the workers make in bands, one a worker: as made so here.
            const bool bandas = workers > 1 && static_cast<long long>((*it)->width * (*it)->raster_scale) * static_cast<long long>((*it)->height * (*it)->raster_scale) >=
                                                   platform::Rasterizer::kBandedPixels;
            // The reference is made the same way as the worker's picture, because bands change
            // some antialiased bytes and iguales allows no difference at all. Both surfaces belong
            // to the caller, who frees them below.
            const platform::Rasterized a = r.take(**it), b = bandas ? platform::rasterize_in_bands(**it, workers) : platform::rasterize(**it);
            EXPECT_TRUE(iguales(a.surface, b.surface)) << (*it)->path;
            EXPECT_EQ(a.opaque, b.opaque) << (*it)->path;
            SDL_FreeSurface(a.surface);
            SDL_FreeSurface(b.surface);
        }
        // The missing picture counts as done too: a failure ends its work just as a finished
        // surface does.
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

TEST(Rasterizer, ALargePictureMadeInBandsIsTheWholeButForALittleOfTheAntialiasing) {
    app::Game juego(ATALAYA_ASSETS);
    const auto order = juego.library.pictures_from("principal");
    const engine::Picture* mapa = order[en(order, "mapa.svg")];
    const platform::Rasterized entero = platform::rasterize(*mapa), bandas = platform::rasterize_in_bands(*mapa, 3);
    ASSERT_EQ(bandas.surface->w, entero.surface->w);
    ASSERT_EQ(bandas.surface->h, entero.surface->h);
    EXPECT_EQ(bandas.opaque, entero.opaque);
    // These count colour bytes, four to a pixel, not pixels: a 1920 x 1080 picture gives
    // 8,294,400.
    long long distintos = 0, total = 0;
    int peor = 0;
    for (int y = 0; y < entero.surface->h; ++y) {
        // Each surface steps by its own pitch, as the two may pad their rows differently.
        const auto* a = static_cast<const Uint8*>(entero.surface->pixels) + y * entero.surface->pitch;
        const auto* b = static_cast<const Uint8*>(bandas.surface->pixels) + y * bandas.surface->pitch;
        for (int i = 0; i < entero.surface->w * 4; ++i, ++total) {
            // The bytes widen to int before the subtraction, so 10 against 200 gives -190 and then
            // 190, with no wrap-around.
            const int d = std::abs(a[i] - b[i]);
            distintos += d > 0;
            peor = std::max(peor, d);
        }
    }
    // Measured: 49,255 of 8.3 million, none by more than 52.
    EXPECT_LT(distintos, total / 100);
    // The count alone would let a few badly wrong bytes through, such as a visible seam between
    // bands; this bounds the worst of them.
    EXPECT_LE(peor, 64);
    SDL_FreeSurface(entero.surface);
    SDL_FreeSurface(bandas.surface);
}

TEST(SvgBands, TheRootIsCutOnlyWhereItsSizeIsPlain) {
    // The six numbers are the size and the view box expected of a root that can be cut. They stay
    // zero where cortable is false and are not compared then.
    struct Caso {
        const char* svg;
        bool cortable;
        double w, h, vx, vy, vw, vh;
    };
    // A view box may differ from the size only in scale: 200 x 100 shown at 100 x 50 is 2 to 1
    // both ways and is accepted, while 100 x 60 at 100 x 50 has another shape and is refused. With
    // no width or height, the view box gives the size.
    const Caso casos[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect/></svg>", true, 100, 50, 0, 0, 100, 50},
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- a <svg> -->\n<!DOCTYPE svg>\n<svg\n viewBox=\"10,20 200 100\" width=\"100px\" height=\"50\">x</svg>",
         true, 100, 50, 10, 20, 200, 100},
        {"<svg viewBox='0 0 30 60'>x</svg>", true, 30, 60, 0, 0, 30, 60},
        {"<svg width='100%' height='50'>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<svg width='100' height='50mm'>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<svg width='100' height='50' preserveAspectRatio='xMinYMin'>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<svg width='100' height='50' viewBox='0 0 100 60'>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<svg width='100'>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<svg>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<svg width='100' height='50'/>", false, 0, 0, 0, 0, 0, 0},
        {"<svgx width='100' height='50'>x</svgx>", false, 0, 0, 0, 0, 0, 0},
        {"<!DOCTYPE svg [<!ENTITY a 'b'>]><svg width='100' height='50'>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<svg width='100' height='50>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"<g/><svg width='100' height='50'>x</svg>", false, 0, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.svg);
        const std::optional<platform::SvgRoot> r = platform::svg_root(c.svg);
        // This must stop the case on a mismatch, since the lines below read the result.
        ASSERT_EQ(r.has_value(), c.cortable);
        if (!r) continue;
        EXPECT_EQ(r->width, c.w);
        EXPECT_EQ(r->height, c.h);
        EXPECT_EQ(r->view_x, c.vx);
        EXPECT_EQ(r->view_y, c.vy);
        EXPECT_EQ(r->view_w, c.vw);
        EXPECT_EQ(r->view_h, c.vh);
    }
    // Rows 10 to 20 of 40: the second quarter, what comes before and after the root as it was.
    const std::string svg = "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' viewBox='0 8 100 50' width='200' height='100' id=\"a\"><rect/></svg>\n";
    const std::optional<platform::SvgRoot> r = platform::svg_root(svg);
    ASSERT_TRUE(r);
    // The band is 10 rows of 40, a quarter: the height becomes 100 / 4 = 25 and the view height 50
    // / 4 = 12.5. It starts a quarter of the way down, so the view's top is 8 + 50 / 4 = 20.5.
    // Width and horizontal view stay. The old size attributes are taken out and the new ones
    // written after those that remain.
    EXPECT_EQ(platform::svg_band(svg, *r, 10, 20, 40),
              "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' id=\"a\" width=\"200\" height=\"25\" viewBox=\"0 20.5 100 12.5\"><rect/></svg>\n");
}

namespace fs = std::filesystem;

// Starts from an empty folder even if an earlier run left files there. The process id keeps
// parallel runs apart, and the name keeps the tests of one run apart.
fs::path carpeta_nueva(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("atalaya_cache_" + std::to_string(::getpid())) / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Replaces the whole content, and the unnamed stream closes before the function returns, so a
// reader that follows sees all of it.
void escribe(const fs::path& f, const std::string& text) { std::ofstream(f, std::ios::binary | std::ios::trunc) << text; }

// Reads in binary, so the bytes can be compared exactly; a file that cannot be opened gives an
// empty string.
std::string lee(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A picture large enough to be kept: 640 x 600, translucent in a corner, clear at the right.
const std::string kDibujo =
    "<svg xmlns='http://www.w3.org/2000/svg' width='640' height='600'><rect width='600' height='600' fill='#3a7'/>"
    "<circle cx='320' cy='300' r='200' fill='#d84' stroke='#420' stroke-width='9'/>"
    "<rect width='90' height='90' fill='#fff' opacity='.5'/></svg>";

TEST(RasterCache, AKeptPictureComesBackPixelForPixelAndAChangedFileIsRasterisedAnew) {
    const fs::path d = carpeta_nueva("vuelve");
    const fs::path svg = d / "dibujo.svg";
    escribe(svg, kDibujo);
    const engine::Picture p{svg.string(), 640, 600, 1.0};
    // The cache folder itself is not made here, so keeping the first entry has to create it.
    const platform::RasterCache cache(d / "cache");
    // Made without the cache, this is the reference for both the picture that fills the entry and
    // the one read back from it.
    const platform::Rasterized fresco = platform::rasterize(p);
    // Shows that the entry is absent beforehand, so the next call has to rasterise.
    ASSERT_FALSE(cache.find(kDibujo, 640, 600).surface);
    const platform::Rasterized hecho = platform::rasterize(p, &cache);  // rasterised, and kept
    ASSERT_TRUE(fs::exists(cache.entry(kDibujo, 640, 600)));
    const platform::Rasterized guardado = platform::rasterize(p, &cache);  // read back
    for (const platform::Rasterized* r : {&hecho, &guardado}) {
        EXPECT_TRUE(iguales(r->surface, fresco.surface));
        EXPECT_EQ(r->opaque, fresco.opaque);
    }
    // The drawing covers 600 of its 640 columns, so the last 40 stay clear and the opaque flag
    // must be false, also when it comes from the cache.
    EXPECT_FALSE(fresco.opaque);
    // Another size, or other bytes in the file, is another entry.
    EXPECT_FALSE(cache.find(kDibujo, 320, 300).surface);
    std::string otro = kDibujo;
    // The new colour is as long as the old one, so path, size and file length all stay the same
    // and only the content can tell the two entries apart.
    otro.replace(otro.find("#d84"), 4, "#48d");
    escribe(svg, otro);
    EXPECT_FALSE(cache.find(otro, 640, 600).surface);
    const platform::Rasterized cambiado = platform::rasterize(p, &cache);
    const platform::Rasterized cambiado_fresco = platform::rasterize(p);
    EXPECT_TRUE(iguales(cambiado.surface, cambiado_fresco.surface));
    // Proves that the edit shows in the pixels; otherwise the check above could pass with the old
    // picture.
    EXPECT_FALSE(iguales(cambiado.surface, fresco.surface));
    // Small pictures are not kept; nor is anything where the folder cannot be made.
    const platform::Rasterized pequeno = platform::rasterize(engine::Picture{svg.string(), 640, 600, 0.5}, &cache);
    // At scale 0.5 the 640 x 600 picture is 320 x 300 pixels, and entries go by the size in
    // pixels.
    EXPECT_FALSE(fs::exists(cache.entry(otro, 320, 300)));
    // A plain file stands where the parent folder would be, so creating the cache folder under it
    // must fail. The picture is still expected, only without being kept.
    escribe(d / "no_carpeta", "a file");
    const platform::RasterCache imposible(d / "no_carpeta" / "cache");
    const platform::Rasterized sin_cache = platform::rasterize(p, &imposible);
    EXPECT_TRUE(iguales(sin_cache.surface, cambiado_fresco.surface));
    for (const platform::Rasterized* r : {&fresco, &hecho, &guardado, &cambiado, &cambiado_fresco, &pequeno, &sin_cache}) {
        SDL_FreeSurface(r->surface);
    }
}

TEST(RasterCache, ASpoiltEntryIsNeverShownAndIsMadeAnew) {
    const fs::path d = carpeta_nueva("estropeado");
    const fs::path svg = d / "dibujo.svg";
    escribe(svg, kDibujo);
    const engine::Picture p{svg.string(), 640, 600, 1.0};
    const platform::RasterCache cache(d / "cache");
    // Called only to fill the entry, so its surface is freed at once.
    SDL_FreeSurface(platform::rasterize(p, &cache).surface);
    const fs::path entrada = cache.entry(kDibujo, 640, 600);
    const std::string bueno = lee(entrada);
    const platform::Rasterized fresco = platform::rasterize(p);
    // A bit of the byte at `at` changed (header: magic 0-7, width 8, key 24).
    const auto cambia = [](std::size_t at) {
        // Flipping the lowest bit always changes the byte and leaves the length alone, so a check
        // of the file's size cannot catch it. The position is captured by value because the
        // returned function outlives this call.
        return [at](std::string e) { return e.replace(at, 1, 1, static_cast<char>(e.at(at) ^ 1)); };
    };
    // The first three change the length; the others keep it. The middle of the file lies far past
    // the header, among the pixels.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> estropeos = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string e) { return e.substr(0, e.size() - 1); }},
        {"a byte more", [](std::string e) { return e + "x"; }},
        {"a pixel changed", cambia(bueno.size() / 2)},
        {"another width", cambia(8)},
        {"another key", cambia(24)},
        {"another magic", cambia(0)},
    };
    for (const auto& [nombre, estropea] : estropeos) {
        SCOPED_TRACE(nombre);
        // Each case starts from the good bytes, so the damage never adds up from one to the next.
        escribe(entrada, estropea(bueno));
        // Asked directly first, because rasterize would hide whether the entry was refused or
        // merely happened to give the right picture.
        EXPECT_FALSE(cache.find(kDibujo, 640, 600).surface);
        const platform::Rasterized r = platform::rasterize(p, &cache);
        EXPECT_TRUE(iguales(r.surface, fresco.surface));
        SDL_FreeSurface(r.surface);
        // Equal bytes also mean that an entry depends only on its picture and key, with nothing in
        // it that varies from one writing to the next.
        EXPECT_EQ(lee(entrada), bueno);  // kept again, whole
    }
    SDL_FreeSurface(fresco.surface);
}

TEST(RasterCache, TheEntriesUnusedLongestGoBeyondItsBudgetAndLeftoverPartsAfterAnHour) {
    const fs::path d = carpeta_nueva("presupuesto");
    const std::uintmax_t entrada = 512 * 512 * 4 + 40;
    // The budget is three and a half entries: 3,670,156 bytes for entries of 1,048,616. Three fit,
    // and a fourth forces exactly one out.
    const platform::RasterCache cache(d, entrada * 3 + entrada / 2);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    const platform::Rasterized r{s, false};
    const auto ahora = fs::file_time_type::clock::now();
    int edad = 10;
    for (const char* svg : {"a", "b", "c"}) {
        cache.keep(svg, 512, 512, r);
        // Sets the ages by hand to 10, 9 and 8 minutes for a, b and c, since files written moments
        // apart might not be told apart by time.
        fs::last_write_time(cache.entry(svg, 512, 512), ahora - std::chrono::minutes(edad--));
    }
    escribe(d / "0123456789abcdef.part1-0", "old");
    fs::last_write_time(d / "0123456789abcdef.part1-0", ahora - std::chrono::hours(2));
    escribe(d / "0123456789abcdef.part1-1", "recent");
    const platform::Rasterized a = cache.find("a", 512, 512);  // used: the newest but one
    ASSERT_NE(a.surface, nullptr);
    SDL_FreeSurface(a.surface);
    // Four entries would take 4,194,464 bytes, over the budget; without one they take 3,145,848.
    // Reading a has renewed its time, so b, at 9 minutes, is now the oldest and goes, although a
    // was written first.
    cache.keep("d", 512, 512, r);
    EXPECT_TRUE(fs::exists(cache.entry("a", 512, 512)));
    EXPECT_FALSE(fs::exists(cache.entry("b", 512, 512)));
    EXPECT_TRUE(fs::exists(cache.entry("c", 512, 512)));
    EXPECT_TRUE(fs::exists(cache.entry("d", 512, 512)));
    // Two hours old, this part is past the hour, while the one written just now stays.
    EXPECT_FALSE(fs::exists(d / "0123456789abcdef.part1-0"));
    EXPECT_TRUE(fs::exists(d / "0123456789abcdef.part1-1"));
    SDL_FreeSurface(s);
}

}  // namespace
