// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.hpp"

namespace app {

struct Screenshot {
    long long frame = 0;
    std::string file;
};

struct Options {
    bool headless = false;
    long long frames = 0;  // how many frames to run; in a window, 0 until it is closed
    std::string scene = "eltejon";  // the screen's own name (--scene takes the player's names too)
    std::string script, report, trace;  // empty: not given; report and trace "-": standard output
    std::string record;    // a window: the script of the game played (empty: not given)
    bool unpaced = false;  // a window: each frame as soon as the last is drawn, not at 60 a second
    std::vector<Screenshot> screenshots;
    bool help = false;
    bool version = false;
    bool catalogue = false;  // print the catalogue (app/catalogue.hpp) and stop
    // The player's options, for a window only: this run's, never kept in the settings.
    std::optional<bool> fullscreen;  // --fullscreen (true) or --windowed (false)
    bool mute = false;
    std::string language;  // --lang: "es" or "en"; empty when not given
};

extern const char* const kUsage;
extern const char* const kVersion;  // from the project's version in CMakeLists.txt

// How much of a name or value from the command line or a script goes back into a message,
// and of a path: enough to recognise it, never a whole file pasted by mistake.
inline constexpr std::size_t kEcho = 60;
inline constexpr std::size_t kEchoPath = 240;

// `s` cut to at most `max` characters (UTF-8, never inside one), with "…" when cut.
std::string clip(std::string_view s, std::size_t max = kEcho);

// Parses the arguments after the program's name, GNU style (getopt_long: "--frames=10" or
// "--frames 10", long options cut to any unambiguous start, "--" ends the options; the game
// takes no other arguments). On a wrong one returns nothing and sets `error` to one line.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

// What the paths of parsed options must be before a run starts: the script a file that is
// there; the report, the trace and the screenshots not a folder, in a folder that is there
// (for a screenshot's file, one that lets a file be made), and no two of them one file.
// On a wrong one returns false and sets `error`, naming the option.
bool check_files(const Options& o, std::string& error);

// A window's settings for one run: the kept ones with the player options over them. What an
// option sets is in effect for this run only and is never kept: a change the player makes to
// anything else keeps the setting's stored value. Once the player changes that setting
// themselves (the settings screen, F11, M), it is their choice again, kept like any other.
class RunSettings {
public:
    RunSettings(const engine::Settings& kept, const Options& o);

    // The settings the run starts with.
    const engine::Settings& at_start() const { return start_; }
    // What to keep of the settings `now` in effect.
    engine::Settings to_keep(const engine::Settings& now);

private:
    engine::Settings kept_;   // as loaded
    engine::Settings start_;
    std::optional<bool> fullscreen_, muted_;  // the options still in force
    std::optional<std::string> language_;
};

}  // namespace app
