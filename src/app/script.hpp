// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timed input for the headless runner, one event a line:
//   F click X Y     left button pressed and released at logical screen point (X, Y)
//   F rclick X Y    the same with the right button
//   F press NAME    press the one visible button whose node name is NAME
//   F press NAME X Y  press the visible button named NAME nearest to (X, Y), for the buttons
//                   that several buildings share
//   [F] auto-next   from frame F (or the start) on, press the next-wave button in the first
//                   frame after it shows
//   F key NAME      a key pressed, by its SDL name in lower case: space, escape, n, f, m, p
//   F move X Y      the pointer moves to (X, Y), as for hovering
//   F focus in|out  the window gains or loses the focus
//   F down X Y      left button pressed at (X, Y), and F up X Y released: a click of the
//                   window, whose press and release come in frames of their own; rdown, rup
//                   for the right button, mdown, mup for the middle one
//   F steps N       frame F runs N fixed steps (0 to 5) instead of one, as a window's frame
//                   did on its real-time clock
//   set NAME VALUE  a setting the run starts with, before the first frame: volume and music
//                   0 to 10, muted, pause-on-focus-loss and hints-seen yes or no
// '#' starts a comment; a UTF-8 byte-order mark may open the file. Events of frame F are
// delivered before frame F's fixed step. A window records what the player does in these
// lines (app/script_recorder.hpp), so the headless runner plays a window's game again.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/settings.hpp"

namespace app {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Event {
    enum class Type { Click, RClick, Press, AutoNext, Key, Move, Focus, Down, Up, Steps, Set };
    Type type = Type::Click;
    long long frame = 1;  // 0 for a setting: before the first frame
    double x = 0, y = 0;  // a point; a setting's value (yes 1, no 0)
    std::string name;     // press: the button; key: the key; set: the setting
    bool nearest = false;  // press: the one nearest to (x, y)
    bool focus_in = true;  // focus: in
    int button = 1;        // down, up: 1 left, 2 middle, 3 right (engine::MouseButton's values)
    int steps = 1;         // steps: how many
    int line = 0;
};

inline constexpr int kMaxFrameSteps = 5;  // as many as a window's frame runs to catch up

// What a script file may be: far more than any game's worth of input, and far less than what
// a device or a wrong file would pour in.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxScriptLine = 4096;  // bytes, without the line's end

// Parses a script; a malformed line raises ScriptError naming the file and line. A UTF-8
// byte-order mark at the start is skipped.
std::vector<Event> parse_script(const std::string& text, const std::string& file);
// Reads and parses a script file, or standard input for "-": a regular file of at most
// kMaxScriptBytes and lines of at most kMaxScriptLine bytes, else ScriptError naming the file
// (and line).
std::vector<Event> read_script(const std::string& file);

// What to warn about a script (as parsed, sorted) of which some events come after the last
// frame of a run, so are never played: empty when all of them are played.
// The line that says `e` (without its end), as parse_script reads it back.
std::string format_event(const Event& e);

// The settings `script`'s set lines give over `s`.
engine::Settings with_settings(const std::vector<Event>& script, engine::Settings s);
// The set lines of what a battle reads of `s`, for a replay to start from them.
std::vector<Event> settings_events(const engine::Settings& s);

std::string late_events_warning(const std::vector<Event>& script, long long frames, const std::string& file);

}  // namespace app
