#pragma once
// The two ways to run the game: in a window, and headless for tests, benchmarks and tools.

#include "app/opciones.hpp"

namespace app {

int run_window(const Opciones& o);
int run_headless(const Opciones& o);

}  // namespace app
