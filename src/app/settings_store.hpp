// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the player's settings last between games: `settings.json` in the game's folder of the
// user's data (SDL_GetPrefPath), or in $ATALAYA_SETTINGS_DIR when that is set (tests point it
// elsewhere; set and empty, nothing is kept). Only the window keeps settings: the headless
// runner neither reads nor writes them.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/settings.hpp"

namespace app {

// The folder to keep them in; empty when there is none (no home, a folder that cannot be made).
std::filesystem::path settings_folder();
// The folder of what the window keeps only to start sooner (the large pictures' pixels, in
// pictures/): $ATALAYA_CACHE_DIR when set (set and empty: none), else atalaya/ in
// $XDG_CACHE_HOME or in ~/.cache; empty when there is none. Not made here.
std::filesystem::path cache_folder();

nlohmann::json settings_to_json(const engine::Settings& s);
// The settings a file holds, each one missing or out of range left at its default; throws
// nlohmann::json::exception when the file is no JSON object.
engine::Settings settings_from_json(const nlohmann::json& j);

class SettingsStore {
public:
    // An empty folder keeps the settings for the process only.
    explicit SettingsStore(std::filesystem::path folder);

    // The kept settings, or the defaults (with one line of warning on standard error when the
    // file is there but cannot be read or is malformed; the file is left as it is).
    engine::Settings load();
    // Writes them whole, or not at all (one line of warning the first time it fails; then
    // they last for the process only).
    void save(const engine::Settings& s);

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;  // empty: nowhere
    bool warned_ = false;
};

}  // namespace app
