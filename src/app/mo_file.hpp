// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A compiled gettext catalogue (.mo) read whole, for the builds whose C library has no gettext
// to read one (the browser's): each original sentence with its translation. Plural forms and
// contexts are kept as gettext writes their keys; the game's texts use neither.

#include <filesystem>
#include <map>
#include <string>

namespace app {

// The catalogue's sentences; throws std::runtime_error naming the file when it cannot be read
// or is not a .mo file.
std::map<std::string, std::string> read_mo(const std::filesystem::path& file);

}  // namespace app
