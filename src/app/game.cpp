// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game.hpp"

#include <cstdlib>
#include <system_error>

#include "engine/asset_error.hpp"
#include "game/registro.hpp"

#ifndef ATALAYA_SOURCE_ASSETS
#define ATALAYA_SOURCE_ASSETS "assets"
#endif
// The folder the build puts its binaries in: only those may read the source tree's data.
#ifndef ATALAYA_BUILD_TREE
#define ATALAYA_BUILD_TREE ""
#endif
// Where `cmake --install` puts the data, from the folder it puts the binary in.
#ifndef ATALAYA_INSTALLED_ASSETS
#define ATALAYA_INSTALLED_ASSETS "../share/atalaya"
#endif

namespace app {

std::filesystem::path executable_dir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

namespace {

bool looks_like_assets(const std::filesystem::path& p) { return std::filesystem::is_directory(p / "scenes"); }

}  // namespace

std::filesystem::path find_assets() {
    if (const char* env = std::getenv("ATALAYA_ASSETS"); env && *env) return env;
    const auto dir = executable_dir();
    const auto installed = (dir / ATALAYA_INSTALLED_ASSETS).lexically_normal();
    const std::filesystem::path places[] = {dir / "assets", dir.parent_path() / "assets", installed};
    for (const auto& p : places) {
        if (looks_like_assets(p)) return p;
    }
    // A binary of the build tree reads the sources' data; one copied or installed elsewhere
    // reads only its own, and says where it looked.
    std::error_code ec;
    if (*ATALAYA_BUILD_TREE && std::filesystem::equivalent(dir, ATALAYA_BUILD_TREE, ec)) return ATALAYA_SOURCE_ASSETS;
    std::string looked;
    for (const auto& p : places) looked += (looked.empty() ? "" : ", ") + p.string();
    throw engine::AssetError("no game data beside the game: looked in " + looked + "; set ATALAYA_ASSETS to its assets folder");
}

Game::Game(const std::filesystem::path& assets) : library(assets, registry) {
    atalaya::registra_clases(registry);
    library.load_all();
    tree.set_templates(&library);
}

}  // namespace app
