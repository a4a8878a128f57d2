// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two ways to run the game: in a window, and headless for tests, benchmarks and tools.

#include "app/options.hpp"

namespace app {

int run_window(const Options& o);
int run_headless(const Options& o);

}  // namespace app
