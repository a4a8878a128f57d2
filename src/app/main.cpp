// Atalaya: a tower-defence game. See README.md for the controls and the headless runner.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/runs.hpp"
#include "app/script.hpp"
#include "engine/templates.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto o = app::parse_options(args, error);
    if (!o) {
        std::cerr << "atalaya: " << error << '\n' << app::kUsage;
        return 2;
    }
    if (o->help || o->version) {
        // A full disk behind standard output is told, not passed over.
        errno = 0;
        if (o->help) {
            std::cout << app::kUsage;
        } else {
            std::cout << "atalaya " << app::kVersion << '\n';
        }
        if (!std::cout.flush()) {
            std::cerr << "atalaya: standard output: cannot write the " << (o->help ? "usage" : "version")
                      << (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string()) << '\n';
            return 1;
        }
        return 0;
    }
    if (!app::check_files(*o, error)) {
        std::cerr << "atalaya: " << error << '\n';
        return 2;
    }
    try {
        return o->headless ? app::run_headless(*o) : app::run_window(*o);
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
