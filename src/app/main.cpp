// Atalaya: a tower-defence game. See README.md for the controls and the headless runner.

#include <iostream>
#include <string>
#include <vector>

#include "app/ejecucion.hpp"
#include "app/guion.hpp"
#include "engine/templates.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto o = app::parse_opciones(args, error);
    if (!o) {
        std::cerr << "atalaya: " << error << '\n' << app::kUso;
        return 2;
    }
    if (o->help) {
        std::cout << app::kUso;
        return 0;
    }
    if (o->version) {
        std::cout << "atalaya " << app::kVersion << '\n';
        return 0;
    }
    if (!app::comprueba_archivos(*o, error)) {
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
