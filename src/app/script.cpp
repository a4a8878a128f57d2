// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/script.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <charconv>
#include <sstream>
#include <string_view>

#include "app/options.hpp"

namespace app {

namespace {

// Turns script text into a list of events in frame order, and events back into script lines. Text
// comes in through read_script, which limits its size and line length, and goes on to
// parse_script, which checks each line, sorts the events and refuses a repeated setting or step
// count. format_event and settings_events go the other way, and with_settings lays a script's set
// lines over given settings. The two directions share the tables kSettings and kButtons, so a word
// that is read is also the word that is written. Input that breaks a rule ends in a ScriptError,
// with no partial list.
bool parse_whole(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both tests are needed: "12x" reads as 12 but stops at the x, and a number too large for long
    // long stops at the end with an error in ec.
    return ec == std::errc() && p == s.data() + s.size();
}

// The stream reaches its end only when the number takes up the whole word: "2.5" does, while
// "2.5;" stops at the semicolon and is refused.
bool parse_number(const std::string& s, double& out) {
    std::istringstream in(s);
    in >> out;
    return !in.fail() && in.eof();
}

// The settings a script may start a run with, and where each is kept.
struct SettingLine {
    const char* name;
    bool yes_no;  // else a volume, 0 to 10
    // Each row sets one of the two member pointers and leaves the other null. parse_script goes by
    // yes_no, with_settings and settings_events by number, so yes_no must be true just where
    // number is null.
    int engine::Settings::*number;
    bool engine::Settings::*flag;
};
// The order of the rows is the order in which settings_events lists the settings. The names are
// the script's words, not the fields': volume is the effects volume.
constexpr SettingLine kSettings[] = {
    {"volume", false, &engine::Settings::effects_volume, nullptr},
    {"music", false, &engine::Settings::music_volume, nullptr},
    {"muted", true, nullptr, &engine::Settings::muted},
    {"pause-on-focus-loss", true, nullptr, &engine::Settings::pause_on_focus_loss},
    {"hints-seen", true, nullptr, &engine::Settings::hints_seen},
};

// The mouse's buttons in down and up lines: the left, the right and the middle one.
struct ButtonWord {
    const char* down;
    const char* up;
    int button;  // engine::MouseButton's value
};
// Read both ways, so a word and a number may each stand in one row only: "rup" is found in the row
// of 3 and gives an Up event with button 3, and format_event finds that row by the 3 and writes
// "rup" again.
constexpr ButtonWord kButtons[] = {{"down", "up", 1}, {"rdown", "rup", 3}, {"mdown", "mup", 2}};

std::string number(double v) {
    // The longest result has 24 characters, as -1.7976931348623157e+308 has, so there is room for
    // it and for snprintf's closing zero.
    char buf[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
#else
    // A standard library without to_chars for doubles (the browser's): the fewest digits that
    // read back as the same number.
    for (int digits = 1;; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        // 17 significant digits give any finite double back, so the loop ends there at the latest,
        // also for a NaN, which equals nothing. For 0.25 one digit gives 0.2, which differs, and
        // two digits give 0.25.
        if (digits == 17 || std::strtod(buf, nullptr) == v) return buf;
    }
#endif
}

}  // namespace

// Works in two passes: each line by itself becomes an event that remembers its line number, then
// the sorted events are searched for repeats. Text with nothing but comments and blank lines gives
// an empty list.
std::vector<Event> parse_script(const std::string& text, const std::string& file) {
    std::vector<Event> out;
    // A byte-order mark, as some editors put at the start of a UTF-8 file, is no part of the first line.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    std::istringstream lines(text.starts_with(bom) ? text.substr(bom.size()) : text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines and comments are dropped, so the number in an error is the
        // one an editor shows.
        ++n;
        // The cut is made at the first '#' wherever it stands, even inside a word, so a button
        // name cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting at white space also drops the carriage return of a file with Windows line
        // ends.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // Makes the error but leaves the throw to the caller, so each refusal is visible where it
        // happens. It holds n by reference and so names the line being read.
        auto fail = [&](const std::string& what) -> ScriptError {
            return ScriptError(clip(file, kEchoPath) + ":" + std::to_string(n) + ": " + what);
        };
        Event e;
        e.line = n;
        // Without a frame number the event keeps Event's default frame, 1.
        if (w.size() == 1 && w[0] == "auto-next") {
            e.type = Event::Type::AutoNext;
            out.push_back(e);
            continue;
        }
        if (w[0] == "set") {
            e.type = Event::Type::Set;
            // Other events have a frame of at least 1, so the sort puts settings first wherever
            // they stand in the file.
            e.frame = 0;
            // A wrong number of words counts as no setting found. That keeps the search from
            // reading w[1] of a bare "set", and lets the code below rely on w[2].
            const auto* s = w.size() == 3 ? std::find_if(std::begin(kSettings), std::end(kSettings),
                                                         [&](const SettingLine& k) { return w[1] == k.name; })
                                          : std::end(kSettings);
            if (s == std::end(kSettings)) {
                throw fail("set takes a setting and its value: volume N, music N, muted, pause-on-focus-loss or hints-seen yes|no");
            }
            e.name = s->name;
            long long v = 0;
            // Either kind of value is kept in x: "muted yes" gives 1 and "volume 7" gives 7, while
            // "muted 1" and "volume yes" are refused.
            if (s->yes_no && (w[2] == "yes" || w[2] == "no")) e.x = w[2] == "yes";
            else if (!s->yes_no && parse_whole(w[2], v) && v >= 0 && v <= engine::Settings::VOLUME_MAX) e.x = static_cast<double>(v);
            else throw fail(std::string("set ") + s->name + (s->yes_no ? " takes yes or no" : " takes a whole number from 0 to 10"));
            out.push_back(e);
            continue;
        }
        // Frame 0 belongs to the settings, so it is refused here like a negative number or a word.
        if (!parse_whole(w[0], e.frame) || e.frame < 1) throw fail("a line starts with a frame number of at least 1, or is 'auto-next'");
        if (w.size() < 2) throw fail("an event name follows the frame: click, rclick, press, key, move, focus, down, up, steps or auto-next");
        const std::string& verb = w[1];
        if (verb == "click" || verb == "rclick") {
            e.type = verb == "click" ? Event::Type::Click : Event::Type::RClick;
            if (w.size() != 4 || !parse_number(w[2], e.x) || !parse_number(w[3], e.y)) throw fail(verb + " needs two numbers: X Y");
        } else if (verb == "press") {
            e.type = Event::Type::Press;
            // Three words are a name alone, as in "8 press build", and five add a point. Four
            // would be half a point.
            if (w.size() != 3 && w.size() != 5) throw fail("press needs a button name, and may add a point X Y");
            e.name = w[2];
            // No button has a longer name; and what a failed press says stays short.
            if (e.name.size() > kEcho) throw fail("no button is named '" + clip(e.name) + "'");
            if (w.size() == 5) {
                // Tells the player and format_event that x and y hold a point; without it they are
                // zeros that mean nothing.
                e.nearest = true;
                if (!parse_number(w[3], e.x) || !parse_number(w[4], e.y)) throw fail("press NAME X Y needs two numbers: X Y");
            }
        } else if (verb == "key") {
            e.type = Event::Type::Key;
            static const char* const keys[] = {"space", "escape", "n", "f", "m", "p"};
            if (w.size() != 3 || std::find(std::begin(keys), std::end(keys), w[2]) == std::end(keys)) {
                throw fail("key takes one of: space, escape, n, f, m, p");
            }
            e.name = w[2];
        } else if (verb == "move") {
            e.type = Event::Type::Move;
            if (w.size() != 4 || !parse_number(w[2], e.x) || !parse_number(w[3], e.y)) throw fail("move needs two numbers: X Y");
        } else if (verb == "focus") {
            e.type = Event::Type::Focus;
            if (w.size() != 3 || (w[2] != "in" && w[2] != "out")) throw fail("focus takes in or out");
            e.focus_in = w[2] == "in";
        } else if (verb == "auto-next") {
            e.type = Event::Type::AutoNext;
            if (w.size() != 2) throw fail("auto-next takes nothing more");
        } else if (const auto* b = std::find_if(std::begin(kButtons), std::end(kButtons),
                                                [&](const ButtonWord& k) { return verb == k.down || verb == k.up; });
                   b != std::end(kButtons)) {
            e.type = verb == b->down ? Event::Type::Down : Event::Type::Up;
            e.button = b->button;
            if (w.size() != 4 || !parse_number(w[2], e.x) || !parse_number(w[3], e.y)) throw fail(verb + " needs two numbers: X Y");
        } else if (verb == "steps") {
            e.type = Event::Type::Steps;
            // This n hides the line counter within the branch, but fail captured the outer one and
            // still reports the right line.
            long long n = -1;
            // The range is checked while the value is a long long, so the cast to int below cannot
            // cut it.
            if (w.size() != 3 || !parse_whole(w[2], n) || n < 0 || n > kMaxFrameSteps) {
                throw fail("steps takes a whole number from 0 to " + std::to_string(kMaxFrameSteps));
            }
            e.steps = static_cast<int>(n);
        } else if (verb == "set") {
            // A known word in the wrong place gets its own message instead of being called an
            // unknown event.
            throw fail("set comes before the first frame: no frame number");
        } else {
            throw fail("unknown event '" + clip(verb) + "' (click, rclick, press, key, move, focus, down, up, steps, auto-next)");
        }
        out.push_back(e);
    }
    // The sort must be stable: events of one frame are delivered in the order of the file, and a
    // down and an up in frame 12 would mean something else the other way round.
    std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // A frame's steps, and a setting, are said once; sorted, the lines of one frame are together.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].type != Event::Type::Steps && out[i].type != Event::Type::Set) continue;
        // j is compared with 0 before it is lowered, so at i = 0 the loop ends without reading in
        // front of the list. The walk back stops at the first event of another frame.
        for (std::size_t j = i; j-- > 0 && out[j].frame == out[i].frame;) {
            const Event &a = out[j], &b = out[i];
            // Steps events have empty names, so for them the type decides; for settings the name
            // does, since "set music" and "set muted" may both stand in frame 0.
            if (a.type != b.type || a.name != b.name) continue;
            const std::string what = b.type == Event::Type::Steps ? "frame " + std::to_string(b.frame) + "'s steps" : "the setting " + b.name;
            throw ScriptError(clip(file, kEchoPath) + ":" + std::to_string(std::max(a.line, b.line)) + ": " + what +
                              " given twice (also on line " + std::to_string(std::min(a.line, b.line)) + ")");
        }
    }
    return out;
}

// Writes the frame number in front of everything but a setting, because parse_script refuses set
// after a number. An auto-next that was read without a frame is therefore written as "1
// auto-next".
std::string format_event(const Event& e) {
    const std::string f = std::to_string(e.frame) + ' ';
    const std::string at = number(e.x) + ' ' + number(e.y);
    switch (e.type) {
        case Event::Type::Click: return f + "click " + at;
        case Event::Type::RClick: return f + "rclick " + at;
        case Event::Type::Press: return f + "press " + e.name + (e.nearest ? ' ' + at : std::string());
        case Event::Type::AutoNext: return f + "auto-next";
        case Event::Type::Key: return f + "key " + e.name;
        case Event::Type::Move: return f + "move " + at;
        case Event::Type::Focus: return f + (e.focus_in ? "focus in" : "focus out");
        case Event::Type::Down:
        case Event::Type::Up:
            for (const auto& b : kButtons) {
                if (b.button == e.button) return f + (e.type == Event::Type::Down ? b.down : b.up) + ' ' + at;
            }
            break;
        case Event::Type::Steps: return f + "steps " + std::to_string(e.steps);
        case Event::Type::Set:
            for (const auto& s : kSettings) {
                if (e.name == s.name) return std::string("set ") + s.name + ' ' + (s.yes_no ? (e.x != 0 ? "yes" : "no") : number(e.x));
            }
            break;
    }
    // Reached when the button or setting is in neither table. The text is a comment to
    // parse_script, so such a line is skipped when read back.
    return "# ?";
}

// Works on its own copy of s, so the caller's settings stay as they were, and a field that no set
// line names keeps its value.
engine::Settings with_settings(const std::vector<Event>& script, engine::Settings s) {
    for (const Event& e : script) {
        if (e.type != Event::Type::Set) continue;
        for (const auto& k : kSettings) {
            if (e.name != k.name) continue;
            if (k.number) s.*k.number = static_cast<int>(e.x);
            else s.*k.flag = e.x != 0;
        }
    }
    return s;
}

// Gives one event for each row of kSettings, whatever the value, so a replay does not depend on
// the defaults where it is played.
std::vector<Event> settings_events(const engine::Settings& s) {
    std::vector<Event> out;
    for (const auto& k : kSettings) {
        Event e;
        e.type = Event::Type::Set;
        e.frame = 0;
        e.name = k.name;
        // number is tested first because following a null member pointer is undefined.
        e.x = k.number ? s.*k.number : (s.*k.flag ? 1 : 0);
        out.push_back(e);
    }
    return out;
}

// The kind and size of the file are checked before a byte is read, and the line lengths before
// anything is parsed.
std::vector<Event> read_script(const std::string& file) {
    const bool from_stdin = file == "-";
    const std::string name = from_stdin ? std::string("standard input") : clip(file, kEchoPath);
    auto fail = [&](const std::string& what) { return ScriptError(name + ": " + what); };
    const int fd = from_stdin ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fail(std::string("cannot read the script (") + std::strerror(errno) + ")");
    // Closes the file on each way out, the throws included. Standard input belongs to the process
    // and is left open.
    struct Closer {
        int fd;
        bool own;
        ~Closer() {
            if (own) ::close(fd);
        }
    } closer{fd, !from_stdin};
    // A file, or standard input; a device such as /dev/zero would never end.
    struct stat st {};
    // Asks about the open descriptor and not the path, so the answer is about the very file that
    // is read below.
    if (::fstat(fd, &st) != 0) throw fail(std::string("cannot read the script (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) throw fail("a folder, not a script");
    // Standard input may be a pipe, so only a named file has to be regular.
    if (!from_stdin && !S_ISREG(st.st_mode)) throw fail("not a regular file (a device or a fifo); give a file, or '-' for standard input");
    const std::string too_big = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB, more than a script can be";
    // Refuses a large file at once. The check in the loop is still needed, for a pipe has no size
    // to ask for and a file may grow while it is read.
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxScriptBytes) throw fail(too_big);
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before it brought any bytes, which is no failure, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(std::string("cannot read the script (") + std::strerror(errno) + ")");
        if (n == 0) break;
        // Checked before the append, so text does not grow past the limit.
        if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) throw fail(too_big);
        text.append(buf, static_cast<std::size_t>(n));
    }
    int line = 1;
    // Counts lines as parse_script does. For "ab\ncd" the lines start at 0 and 3; the last has no
    // newline, so its end is the text's size, 5, and at becomes 6, which ends the loop.
    for (std::size_t at = 0; at < text.size(); ++line) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end - at > kMaxScriptLine) {
            throw ScriptError(name + ":" + std::to_string(line) + ": a line longer than " + std::to_string(kMaxScriptLine) + " bytes");
        }
        at = end + 1;
    }
    // parse_script shortens the name for its messages itself, so it is given the whole one.
    return parse_script(text, from_stdin ? name : file);
}

// Needs the order parse_script leaves. With 100 frames and events in frames 90, 120 and 150 it
// counts 2 and names frame 120, with the script line of that event. Settings are in frame 0 and so
// are not counted.
std::string late_events_warning(const std::vector<Event>& script, long long frames, const std::string& file) {
    // The script is sorted by frame: the late ones are at its end.
    const auto first = std::find_if(script.begin(), script.end(), [&](const Event& e) { return e.frame > frames; });
    const auto n = script.end() - first;
    if (n == 0) return {};
    return clip(file, kEchoPath) + ":" + std::to_string(first->line) + ": " + std::to_string(n) +
           (n == 1 ? " event after the last frame " + std::to_string(frames) + " is not played (it is in frame "
                   : " events after the last frame " + std::to_string(frames) + " are not played (the first in frame ") +
           std::to_string(first->frame) + ")";
}

}  // namespace app
