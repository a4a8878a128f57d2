// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's language: which one to speak, and gettext's catalogue for it. The headless
// runner never sets one, so its texts, its reports and its digests are in the game's own
// language whatever the system says.

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// The folder of compiled catalogues (<code>/LC_MESSAGES/atalaya.mo): beside the game's data
// when installed, in the build tree for a built game. Empty when there is none.
std::filesystem::path find_locale(const std::filesystem::path& assets);

// "en_GB.UTF-8", "en-US" or "en" as the game's code, when the game speaks it; else nullptr.
const char* known_language(std::string_view locale);

// The language the system asks for: the first of LANGUAGE's list (gettext's own order) that
// the game speaks, else the first of SDL's preferred locales, else the game's own.
std::string system_language();

// The language to speak: `chosen` when the game speaks it, else `system` (system_language(),
// asked once before the first speak(), which sets LANGUAGE to the language it speaks).
std::string language_to_speak(const std::string& chosen, const std::string& system);

// Puts `code`'s catalogue in place for every text on screen. When the catalogue is missing
// it says so in one line and the texts stay in the game's own language; false then.
bool speak(const std::string& code, const std::filesystem::path& locale);

}  // namespace app
