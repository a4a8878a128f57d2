// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the two faces the labels draw with are found, with no SDL: the game's own fonts
// folder, then the system's.

#include <filesystem>
#include <vector>

#include "engine/backend.hpp"

namespace platform {

// The first font file of a face found in the search path: the game's own folder, then the
// system's; throws AssetError naming the file and its Debian package when there is none.
std::filesystem::path find_font(const std::filesystem::path& assets, engine::TextFont face, bool bold);
// The same search in the given folders only.
std::filesystem::path find_font_in(const std::vector<std::filesystem::path>& dirs, engine::TextFont face, bool bold);

}  // namespace platform
