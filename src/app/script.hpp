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
// '#' starts a comment; a UTF-8 byte-order mark may open the file. Events of frame F are
// delivered before frame F's fixed step.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Event {
    enum class Type { Click, RClick, Press, AutoNext, Key, Move, Focus };
    Type type = Type::Click;
    long long frame = 1;
    double x = 0, y = 0;
    std::string name;
    bool nearest = false;  // press: the one nearest to (x, y)
    bool focus_in = true;  // focus: in
    int line = 0;
};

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
std::string late_events_warning(const std::vector<Event>& script, long long frames, const std::string& file);

}  // namespace app
