// SPDX-License-Identifier: GPL-3.0-or-later
// Atalaya: a tower-defence game. See README.md for the controls and the headless runner.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/catalogue.hpp"
#include "app/game.hpp"
#include "app/runs.hpp"
#include "app/script.hpp"
#include "app/ventana.hpp"
#include "engine/templates.hpp"

namespace {

// Prints `text` on standard output: 0, or 1 with a message naming `what` when it cannot be
// written (a full disk behind standard output is told, not passed over).
int tell(const std::string& text, const char* what) {
    errno = 0;
    std::cout << text;
    if (std::cout.flush()) return 0;
    std::cerr << "atalaya: standard output: cannot write the " << what
              << (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string()) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto o = app::parse_options(args, error);
    if (!o) {
        std::cerr << "atalaya: " << error << "\nTry 'atalaya --help' for more information.\n";
        return 2;
    }
    if (o->help) return tell(app::kUsage, "usage");
    if (o->version) return tell(std::string("atalaya ") + app::kVersion + '\n', "version");
    if (!app::check_files(*o, error)) {
        std::cerr << "atalaya: " << error << '\n';
        return 2;
    }
    try {
        if (o->catalogue) {
            app::Game game(app::find_assets());
            game.tree.set_scene_now("principal");
            return tell(app::catalogue(game.library, game.tree).dump(2) + '\n', "catalogue");
        }
        return o->headless ? app::run_headless(*o) : app::ventana().run_window(*o);
    } catch (const engine::AssetError& e) {
        std::cerr << "atalaya: " << e.what() << '\n';
        return 2;
    } catch (const app::ScriptError& e) {
        std::cerr << "atalaya: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "atalaya: unexpected failure: " << e.what() << '\n';
        return 1;
    }
}
