// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the game, as the window's module hands it to the game's binary, or
// linked in (the tests, the tools, the page).
#include "app/ventana.hpp"

#include "app/runs.hpp"
#include "platform/offscreen.hpp"
#include "platform/sdl_video.hpp"

namespace app {

namespace {

class CamaraSdl : public Camara {
public:
    explicit CamaraSdl(const std::filesystem::path& assets) : pantalla_(assets) {}
    std::string capture(engine::SceneTree& tree) override { return pantalla_.capture(tree); }

private:
    platform::Offscreen pantalla_;
};

std::unique_ptr<Camara> camara(const std::filesystem::path& assets) { return std::make_unique<CamaraSdl>(assets); }

void fuentes(const std::filesystem::path& assets) { platform::check_fonts(assets); }

constexpr Ventana kVentana{&run_window, &camara, &fuentes};

}  // namespace

#ifndef ATALAYA_MODULO
const Ventana& ventana() { return kVentana; }
void check_fonts(const std::filesystem::path& assets) { fuentes(assets); }
#endif

}  // namespace app

#ifdef ATALAYA_MODULO
// What the game's binary asks the module for.
extern "C" const app::Ventana* atalaya_ventana() { return &app::kVentana; }
#endif
