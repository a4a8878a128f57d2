// SPDX-License-Identifier: GPL-3.0-or-later
// The game's binary opens the window's side from its module: beside the binary in a build
// tree, else where it is installed.
#include <dlfcn.h>

#include "app/game.hpp"
#include "app/ventana.hpp"
#include "engine/asset_error.hpp"

#ifndef ATALAYA_INSTALLED_MODULE
#define ATALAYA_INSTALLED_MODULE "../lib/atalaya/atalaya_ventana.so"
#endif

namespace app {

namespace {

constexpr const char* kModulo = "atalaya_ventana.so";

const Ventana* abre() {
    const std::filesystem::path dir = executable_dir();
    std::string why;
    for (const std::filesystem::path& p : {dir / kModulo, (dir / ATALAYA_INSTALLED_MODULE).lexically_normal()}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        // Its symbols are its own: the game's, which it uses, come from the binary.
        void* modulo = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!modulo) {
            const char* e = dlerror();
            why = p.string() + ": " + (e ? e : "cannot be opened");
            break;
        }
        using Entrada = const Ventana* (*)();
        const auto entrada = reinterpret_cast<Entrada>(dlsym(modulo, "atalaya_ventana"));
        if (!entrada) throw engine::AssetError(p.string() + ": not the game's window module");
        return entrada();
    }
    if (why.empty()) {
        why = "the window's module " + std::string(kModulo) + " is neither beside the game (" + dir.string() + ") nor at " +
              (dir / ATALAYA_INSTALLED_MODULE).lexically_normal().string();
    }
    throw engine::AssetError(why);
}

}  // namespace

const Ventana& ventana() {
    static const Ventana* v = abre();
    return *v;
}

}  // namespace app
