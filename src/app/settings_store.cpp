// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_store.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "app/options.hpp"
#include "app/output_file.hpp"

namespace app {

// Keeps the settings as JSON in one file and reads them back. save goes through settings_to_json
// and load through settings_from_json, so a key must be spelled alike in both. A file that cannot
// be used costs a warning and gives the defaults, and an empty file_ turns both load and save into
// doing nothing with the disk.
nlohmann::json settings_to_json(const engine::Settings& s) {
    return {{"music_volume", s.music_volume},
            {"effects_volume", s.effects_volume},
            {"muted", s.muted},
            {"fullscreen", s.fullscreen},
            {"window", {s.window_width, s.window_height}},
            {"pause_on_focus_loss", s.pause_on_focus_loss},
            {"language", s.language},
            {"hints_seen", s.hints_seen}};
}

engine::Settings settings_from_json(const nlohmann::json& j) {
    // A list or a bare number would have no such keys and give the defaults without a word; the
    // exception lets load call the file malformed.
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the settings are not a JSON object", &j);
    engine::Settings s;
    auto number = [&](const char* key, int& to, int lo, int hi) {
        // The range is checked on the JSON value, before it is made an int, so a huge number is
        // not cut to one that fits. 7.0 is no integer in JSON's types here and leaves the default.
        if (auto it = j.find(key); it != j.end() && it->is_number_integer() && *it >= lo && *it <= hi) to = it->get<int>();
    };
    auto flag = [&](const char* key, bool& to) {
        if (auto it = j.find(key); it != j.end() && it->is_boolean()) to = it->get<bool>();
    };
    number("music_volume", s.music_volume, 0, engine::Settings::VOLUME_MAX);
    number("effects_volume", s.effects_volume, 0, engine::Settings::VOLUME_MAX);
    flag("muted", s.muted);
    flag("fullscreen", s.fullscreen);
    flag("pause_on_focus_loss", s.pause_on_focus_loss);
    flag("hints_seen", s.hints_seen);
    // Width and height are taken together or not at all: a height that is too small also leaves
    // the default width.
    if (auto it = j.find("window"); it != j.end() && it->is_array() && it->size() == 2) {
        const auto& w = (*it)[0];
        const auto& h = (*it)[1];
        if (w.is_number_integer() && h.is_number_integer() && w >= engine::Settings::MIN_WIDTH && h >= engine::Settings::MIN_HEIGHT &&
            w <= engine::Settings::MAX_SIDE && h <= engine::Settings::MAX_SIDE) {
            s.window_width = w.get<int>();
            s.window_height = h.get<int>();
        }
    }
    // From 2 to 16 letters, '_', '-' or '@' are taken, such as pt_BR; a digit or a dot, as in
    // en_US.UTF-8, leaves the default.
    if (auto it = j.find("language"); it != j.end() && it->is_string()) {
        const std::string l = it->get<std::string>();
        // A language code: two or three small letters, perhaps a region after '_'; or none.
        if (l.empty()) s.language = l;
        else if (l.size() >= 2 && l.size() <= 16 && l.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-@") == std::string::npos) s.language = l;
    }
    return s;
}

SettingsStore::SettingsStore(std::filesystem::path folder) {
    // Without this test an empty folder would give the relative path settings.json, a file in the
    // working directory.
    if (!folder.empty()) file_ = folder / "settings.json";
}

engine::Settings SettingsStore::load() {
    if (file_.empty()) return {};
    std::error_code ec;
    // Only a file that is surely absent passes in silence; when the question itself fails, ec is
    // set and the next check warns.
    if (!std::filesystem::exists(file_, ec) && !ec) return {};  // a first game
    auto warn = [&](const std::string& why) {
        std::cerr << "atalaya: warning: " << clip(file_.string(), kEchoPath) << ": " << why << "; the default settings are used\n";
        return engine::Settings{};
    };
    if (!std::filesystem::is_regular_file(file_, ec)) return warn("cannot be read (not a file)");
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    if (!in) return warn("cannot be read");
    text << in.rdbuf();
    if (in.bad()) return warn("cannot be read");
    try {
        // An empty file counts as malformed, since parsing empty text throws.
        return settings_from_json(nlohmann::json::parse(text.str()));
    } catch (const nlohmann::json::exception&) {
        return warn("malformed");
    }
}

void SettingsStore::save(const engine::Settings& s) {
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string error = write_whole(file_, "settings", settings_to_json(s).dump(2) + '\n');
    // Later saves still try to write; only the warning is given once.
    if (error.empty() || warned_) return;
    warned_ = true;
    std::cerr << "atalaya: warning: " << error << "; the settings last until the game ends\n";
}

}  // namespace app
