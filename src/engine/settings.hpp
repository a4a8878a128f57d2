// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's preferences: how loud, how the window shows, the language, what the player has
// already been taught. They last from one game to the next where the front-end keeps them; no
// rule of the battle reads them, and every battle starts from the same state whatever they say.

#include <functional>
#include <string>

namespace engine {

struct Settings {
    static constexpr int VOLUME_MAX = 10;  // volumes go from 0 (silent) to 10 (full)
    static constexpr int MIN_WIDTH = 960, MIN_HEIGHT = 540;
    static constexpr int MAX_SIDE = 16384;

    int music_volume = 7;
    int effects_volume = VOLUME_MAX;
    bool muted = false;
    bool fullscreen = false;
    int window_width = 1280, window_height = 720;
    bool pause_on_focus_loss = true;
    std::string language;  // a language's code; empty for the system's
    bool hints_seen = false;

    bool operator==(const Settings&) const = default;
};

// Whoever keeps the settings hears every change the player makes, once it is made.
using SettingsListener = std::function<void(const Settings&)>;

}  // namespace engine
