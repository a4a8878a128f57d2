// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.hpp"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace app {

// Written by hand, apart from the tables the parser uses: a new row in kLong or kScenes needs its
// words here too.
const char* const kUsage =
    "Usage: atalaya [OPTION]...\n"
    "Atalaya, a tower-defence game: hold the village gate against 19 waves.\n"
    "It plays in a window; with --headless it runs without one, for tests and tools.\n"
    "\n"
    "  -h, --help            print this help and stop\n"
    "  -V, --version         print the game's version and stop\n"
    "      --catalogue       print the kinds, slots, lanes and waves (JSON) and stop\n"
    "      --scene=NAME      the first screen: intro (the default), title or battle\n"
    "\n"
    "In a window, for this run only (the saved settings stay as they are):\n"
    "      --fullscreen      start in fullscreen\n"
    "      --windowed        start in a window, not fullscreen\n"
    "      --mute            start with the sound off\n"
    "\n"
    "      --record=FILE     write the game played as a script, to play it again\n"
    "      --unpaced         draw each frame as soon as the last one is done\n"
    "\n"
    "In a window or headless:\n"
    "      --lang=LANG       texts in es (Spanish) or en (English); headless, in the\n"
    "                        screenshots only\n"
    "      --frames=N        run N frames, N >= 1 (needed headless)\n"
    "      --script=FILE     timed input, one event a line ('-': standard input);\n"
    "                        a window then plays it, one fixed step a frame\n"
    "      --report=FILE     write a JSON report at the end ('-': standard output)\n"
    "      --trace=FILE      write one line per game event ('-': standard output)\n"
    "\n"
    "Headless:\n"
    "      --headless        run without a window or sound, one fixed step a frame\n"
    "      --screenshot=F:FILE  save the screen after frame F as a 1920x1080 PNG;\n"
    "                        repeatable\n"
    "\n"
    "Each option but --screenshot is given at most once. --scene also takes the\n"
    "screens' own names: eltejon, splash and principal.\n"
    "\n"
    "Exit status: 0 done; 2 a wrong option, script or asset, or no display (nothing\n"
    "is written); 1 an output could not be written (the old one is kept).\n"
    "Controls and the script's events: man 6 atalaya\n";

const char* const kVersion = ATALAYA_VERSION;

// Cuts s to max characters, counted by their first UTF-8 bytes, and marks the cut with an ellipsis
// that comes on top of max. The cut falls where the first character too many begins, so none is
// split: with max 3, 'abcd' reaches a count of 4 at index 3 and gives 'abc' and the ellipsis,
// while 'abc' comes back whole.
std::string clip(std::string_view s, std::size_t max) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (++chars > max) return std::string(s.substr(0, i)) + "\u2026";
    }
    return std::string(s);
}

namespace {

// The whole string must be a decimal number that fits a long long and is at least 1: '007' gives
// 7, while '1.5', ' 3' and a number too large are refused. '0' is stored in out before the lower
// bound refuses it, so out means nothing after false.
bool to_count(const std::string& s, long long& out) {
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 1;
}

// The head of the messages about a path, clipped so that a very long one does not bury the reason
// that follows it.
std::string option_prefix(const char* option, const std::string& path) {
    return std::string(option) + " '" + clip(path, kEchoPath) + "': ";
}

// The options' codes past any character's, but for the two with a short form.
enum : int { kHelp = 'h', kVersionOption = 'V', kCatalogue = 256, kScene, kFullscreen, kWindowed, kMute, kLang,
             kHeadless, kFrames, kScript, kReport, kTrace, kScreenshot, kRecord, kUnpaced };

// The flag column is null, so getopt_long returns the code in the last column. The row of nulls
// ends the table both for getopt_long and for the loops below, which stop at a null name.
constexpr option kLong[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersionOption},
    {"catalogue", no_argument, nullptr, kCatalogue},
    {"scene", required_argument, nullptr, kScene},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"windowed", no_argument, nullptr, kWindowed},
    {"mute", no_argument, nullptr, kMute},
    {"lang", required_argument, nullptr, kLang},
    {"headless", no_argument, nullptr, kHeadless},
    {"frames", required_argument, nullptr, kFrames},
    {"script", required_argument, nullptr, kScript},
    {"report", required_argument, nullptr, kReport},
    {"trace", required_argument, nullptr, kTrace},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"record", required_argument, nullptr, kRecord},
    {"unpaced", no_argument, nullptr, kUnpaced},
    {nullptr, 0, nullptr, 0},
};

// Lets a message use the full name however the option was typed: both '-h' and '--he' are reported
// by the name in the table.
std::string long_name(int code) {
    for (const option* o = kLong; o->name; ++o) {
        if (o->val == code) return std::string("--") + o->name;
    }
    return "?";
}

// The first screens by the names a player would say, and the screens' own names.
struct SceneName {
    const char* player;
    const char* screen;
};
constexpr SceneName kScenes[] = {{"intro", "eltejon"}, {"title", "splash"}, {"battle", "principal"}};

// Takes either column and answers with the screen's own name, or null when neither has it. The
// result points into kScenes, not into name.
const char* screen_of(const std::string& name) {
    for (const auto& s : kScenes) {
        if (name == s.player || name == s.screen) return s.screen;
    }
    return nullptr;
}

// The long options whose names start with `start`.
std::vector<std::string> starting(std::string_view start) {
    std::vector<std::string> out;
    for (const option* o = kLong; o->name; ++o) {
        // An empty start would fit every option; it is made to fit none.
        if (!start.empty() && std::string_view(o->name).substr(0, start.size()) == start) out.push_back(std::string("--") + o->name);
    }
    return out;
}

// What getopt_long refused, in one line: `result` is what it returned, `code` its optopt and
// `arg` the argument it was reading.
std::string refused(int result, int code, const std::string& arg) {
    // The order of these tests matters: a missing value also carries a known option's code, and
    // would otherwise be told as a value too many.
    if (result == ':') return "option " + long_name(code) + " needs a value";
    // A known code refused for any other reason had a value attached that it does not take, as in
    // '--mute=1'.
    if (code >= 256 || code == kHelp || code == kVersionOption) return "option " + long_name(code) + " takes no value";
    if (code != 0) {  // a short option: one letter, or a long one written with one dash
        // '-frames' is read as a row of letters and refused at 'f'. Since just one long option
        // starts with 'frames', the message can point to the missing dash.
        if (arg.size() > 2 && starting(std::string_view(arg).substr(1)).size() == 1) {
            return "unknown option '" + clip(arg) + "' (long options start with '--')";
        }
        // Only printable ASCII is shown as a single letter. A byte from the middle of a longer
        // character would not be readable text, so the whole argument is shown instead.
        const bool letter = code > ' ' && code < 127;
        return "unknown option '" + (letter ? std::string{'-', static_cast<char>(code)} : clip(arg)) + "'";
    }
    // Code 0 means a long name that fits no option, or several. '--s=x' is cut to '--s', which
    // fits three, and the list reads '--scene, --script or --screenshot'.
    const std::string name = arg.substr(0, arg.find('='));
    const std::vector<std::string> could = starting(std::string_view(name).substr(2));
    if (could.size() < 2) return "unknown option '" + clip(name) + "'";
    std::string list;
    for (std::size_t i = 0; i < could.size(); ++i) list += (i == 0 ? "" : i + 1 == could.size() ? " or " : ", ") + could[i];
    return "option '" + clip(name) + "' is ambiguous: " + list;
}

}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    // getopt_long reads a C argv (and may move its elements): a copy of its own.
    std::vector<std::string> copy = args;
    // These point into program and copy's strings, so neither may change while argv is in use.
    // Element 0 is the program's name, which the scan skips, and argc leaves out the closing null:
    // two arguments make four elements and an argc of 3.
    std::vector<char*> argv;
    std::string program = "atalaya";
    argv.push_back(program.data());
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;
    opterr = 0;  // every message is the game's own
    optind = 0;  // a fresh scan (glibc), whatever was parsed before

    Options o;
    bool have_frames = false;
    std::set<int> given;
    for (;;) {
        // Short or long, the argument being read is the one at optind before the call.
        const int at = std::max(optind, 1);
        // Taken before the call, which moves optind on. optind is still 0 the first time, and max
        // turns that into element 1; past the last argument arg is empty.
        const std::string arg = at < argc ? argv[at] : "";
        // "+": the options end at the first argument that is none; ":": a missing value is told apart.
        const int c = getopt_long(argc, argv.data(), "+:hV", kLong, nullptr);
        // The end of the options: no argument left, a '--', or a first argument that is no option.
        // What remains is judged after the loop.
        if (c == -1) break;
        if (c == '?' || c == ':') {
            error = refused(c, optopt, arg);
            return std::nullopt;
        }
        const std::string name = long_name(c);
        // The code is the same for the short, long and shortened spellings, so '-h --help' counts
        // as given twice.
        if (c != kScreenshot && !given.insert(c).second) {
            error = name + " is given twice";
            return std::nullopt;
        }
        // optarg is null for an option without a value, and a std::string cannot be made from
        // null.
        const std::string v = optarg ? optarg : "";
        // A path given as "" would read as "none"; it is a mistake, not a way to say it.
        auto path = [&](std::string& out) {
            if (v.empty()) {
                error = name + " needs a file, not an empty path";
                return false;
            }
            out = v;
            return true;
        };
        switch (c) {
            case kHelp: o.help = true; break;
            case kVersionOption: o.version = true; break;
            case kCatalogue: o.catalogue = true; break;
            case kHeadless: o.headless = true; break;
            case kFrames:
                if (!to_count(v, o.frames)) {
                    error = "--frames needs a whole number of at least 1, not '" + clip(v) + "'";
                    return std::nullopt;
                }
                have_frames = true;
                break;
            case kScene:
                // Only the screen's own name is stored, so '--scene=battle' and
                // '--scene=principal' are the same from here on.
                if (const char* screen = screen_of(v)) {
                    o.scene = screen;
                } else {
                    error = "--scene must be intro, title or battle, not '" + clip(v) + "'";
                    return std::nullopt;
                }
                break;
            case kFullscreen:
            case kWindowed:
                // o.fullscreen has no value until one of the two is given. A repeat of the same
                // option was refused above, so a value here comes from the other one.
                if (o.fullscreen) {
                    error = "--fullscreen and --windowed cannot both be given";
                    return std::nullopt;
                }
                // --windowed stores false, which is a choice and not the same as no value:
                // RunSettings lets it override the saved setting.
                o.fullscreen = c == kFullscreen;
                break;
            case kMute: o.mute = true; break;
            case kLang:
                if (v != "es" && v != "en") {
                    error = "--lang must be es or en, not '" + clip(v) + "'";
                    return std::nullopt;
                }
                o.language = v;
                break;
            case kScript:
                if (!path(o.script)) return std::nullopt;
                break;
            case kReport:
                if (!path(o.report)) return std::nullopt;
                break;
            case kTrace:
                if (!path(o.trace)) return std::nullopt;
                break;
            case kRecord:
                if (!path(o.record)) return std::nullopt;
                break;
            case kUnpaced: o.unpaced = true; break;
            case kScreenshot: {
                const auto colon = v.find(':');
                Screenshot shot;
                // The first colon ends the frame number and any later one belongs to the file:
                // '5:a:b.png' is frame 5 and file 'a:b.png'. No colon, a bad number or nothing
                // after the colon is refused.
                if (colon == std::string::npos || !to_count(v.substr(0, colon), shot.frame) || colon + 1 >= v.size()) {
                    error = "--screenshot needs F:FILE.png with a frame F >= 1, not '" + clip(v) + "'";
                    return std::nullopt;
                }
                shot.file = v.substr(colon + 1);
                o.screenshots.push_back(shot);
                break;
            }
            // Each code in kLong has its case above; this catches a row added there without one.
            default: error = "unknown option '" + clip(arg) + "'"; return std::nullopt;
        }
    }
    // optind stands at the first argument the scan did not take, and the game has no use for
    // operands.
    if (optind < argc) {
        error = "extra operand '" + clip(argv[optind]) + "'";
        return std::nullopt;
    }
    // These three print something and stop, so the rules on which options go together do not
    // apply: '--headless --version' passes without --frames.
    if (o.help || o.version || o.catalogue) return o;
    if (o.headless && !have_frames) {
        error = "--headless needs --frames N";
        return std::nullopt;
    }
    if (!o.headless && !o.screenshots.empty()) {
        error = "--screenshot works only with --headless";
        return std::nullopt;
    }
    // The headless runner has no window, no sound and no settings for them to change, and
    // nothing but a script to record.
    if (o.headless && (o.fullscreen || o.mute || !o.record.empty() || o.unpaced)) {
        // The test asks whether o.fullscreen has a value, not which, so --windowed is refused here
        // although it stores false.
        error = "--fullscreen, --windowed, --mute, --record and --unpaced work only in a window, not with --headless";
        return std::nullopt;
    }
    // Checked only now because --frames may come after --screenshot. The last frame itself is
    // allowed: with --frames=100, a screenshot of frame 100 passes and one of 101 does not.
    for (const auto& c : o.screenshots) {
        if (c.frame > o.frames) {
            error = "--screenshot frame " + std::to_string(c.frame) + " is after the last frame " + std::to_string(o.frames);
            return std::nullopt;
        }
    }
    return o;
}

// Keeps the saved settings beside those this run starts with. An option that was given goes into
// start_ and into an optional of its own, which to_keep compares with later settings; one that was
// not leaves its optional empty and the saved value in start_.
RunSettings::RunSettings(const engine::Settings& kept, const Options& o)
    : kept_(kept), start_(kept), fullscreen_(o.fullscreen) {
    if (o.mute) muted_ = true;
    if (!o.language.empty()) language_ = o.language;
    if (fullscreen_) start_.fullscreen = *fullscreen_;
    if (muted_) start_.muted = *muted_;
    if (language_) start_.language = *language_;
}

// What to save when the settings in force are now. With sound on in the saved settings and --mute
// given, now.muted equals the option, so the saved false is written back. Once a call sees the
// sound on, the option is dropped, and later values are saved as they stand, even muted again. A
// change made and undone between two calls goes unnoticed, so calls should follow each change.
engine::Settings RunSettings::to_keep(const engine::Settings& now) {
    engine::Settings keep = now;
    auto one = []<class T>(std::optional<T>& option, const T& now_value, const T& kept_value, T& out) {
        if (!option) return;
        if (now_value != *option) {
            option.reset();  // the player's own change, kept from now on
        } else {
            out = kept_value;
        }
    };
    one(fullscreen_, now.fullscreen, kept_.fullscreen, keep.fullscreen);
    one(muted_, now.muted, kept_.muted, keep.muted);
    one(language_, now.language, kept_.language, keep.language);
    return keep;
}

namespace {

// Where an output can go: not a folder, and in a folder that is there; `new_file` also asks
// that the folder lets a file be made in it, where a file (not a device) is to be replaced.
bool check_output(const char* option, const std::string& file, bool new_file, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With ec given, a path that cannot be looked up yields a status to test and not an exception.
    const fs::file_status st = fs::status(file, ec);
    if (fs::is_directory(st)) {
        error = option_prefix(option, file) + "a folder, not a file";
        return false;
    }
    if (fs::exists(st) && !fs::is_regular_file(st)) return true;  // a device or a fifo, written directly
    fs::path folder = fs::path(file).parent_path();
    // A bare name such as 'out.json' has no parent path and belongs to the current folder.
    if (folder.empty()) folder = ".";
    // A file that is there already shows that its folder is too, so only a new one needs this
    // test.
    if (!fs::exists(st) && !fs::is_directory(folder, ec)) {
        error = option_prefix(option, file) + "no folder '" + clip(folder.string(), kEchoPath) + "' to write it in";
        return false;
    }
    // Making a file in a folder takes the right to write to it and the right to pass through it.
    if (new_file && ::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = option_prefix(option, file) + "no new file can be made in the folder '" + clip(folder.string(), kEchoPath) + "'";
        return false;
    }
    return true;
}

// What tells one output file from another: its device and inode where it is there (standard
// output for "-"), else its absolute path with ".", ".." and links resolved.
struct FileId {
    bool there = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::filesystem::path path;
    // Inode numbers repeat from one device to another, so both must agree. A file that is there
    // never equals one that is not, and two that are not there can only be told apart by path.
    bool operator==(const FileId& b) const { return there == b.there && (there ? dev == b.dev && ino == b.ino : path == b.path); }
};

FileId file_id(const std::string& file, bool dash_is_stdout) {
    FileId id;
    struct stat st {};
    // The && binds tighter than the ?:, so the whole test chooses between fstat and stat. For a
    // screenshot dash_is_stdout is false and '-' is an ordinary file name. stat follows links,
    // which gives a link the identity of its target.
    if (dash_is_stdout && file == "-" ? ::fstat(STDOUT_FILENO, &st) == 0 : ::stat(file.c_str(), &st) == 0) {
        id.there = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    } else {
        std::error_code ec;
        // Made absolute first, so that 'a.png' and its full path agree; weakly_canonical then
        // accepts a path whose last parts do not exist yet.
        id.path = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    }
    return id;
}

}  // namespace

// Runs before any output is opened, and only looks, so a refusal leaves the disk as it was. The
// script comes first, then each output by itself, then the outputs against one another; the first
// mistake fills error and ends the check.
bool check_files(const Options& o, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.script.empty() && o.script != "-") {
        const fs::file_status st = fs::status(o.script, ec);
        if (fs::is_directory(st)) {
            error = option_prefix("--script", o.script) + "a folder, not a script";
            return false;
        }
        // A status that could not be read counts as not there too, and ec then supplies the
        // reason.
        if (!fs::exists(st)) {
            error = option_prefix("--script", o.script) + "cannot read the script (" + (ec ? ec.message() : "not there") + ")";
            return false;
        }
    }
    struct Named {
        const char* option;
        std::string file;
        bool dash_is_stdout;
    };
    std::vector<Named> outputs;
    for (const auto& [option, file] : {std::pair{"--report", &o.report}, std::pair{"--trace", &o.trace}, std::pair{"--record", &o.record}}) {
        if (file->empty()) continue;
        // '-' is standard output here and has no folder to check, but it still joins the list,
        // since another option may name the file behind it.
        if (*file != "-" && !check_output(option, *file, false, error)) return false;
        outputs.push_back({option, *file, true});
    }
    for (const auto& c : o.screenshots) {
        if (!check_output("--screenshot", c.file, true, error)) return false;
        outputs.push_back({"--screenshot", c.file, false});
    }
    // The same file under two names: a link, "./", "..", a device's other name, standard
    // output and the file it goes to, or just the same name twice. Both on "-" is no file.
    std::vector<FileId> ids;
    for (const auto& n : outputs) ids.push_back(file_id(n.file, n.dash_is_stdout));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // With j below i each pair is compared once, and a is the one listed earlier. ids and
        // outputs share their indexes, so they must stay in step.
        for (std::size_t j = 0; j < i; ++j) {
            const Named &a = outputs[j], &b = outputs[i];
            if (a.dash_is_stdout && b.dash_is_stdout && a.file == "-" && b.file == "-") continue;
            if (!(ids[i] == ids[j])) continue;
            // One side is made a std::string because == on two char pointers would compare
            // addresses and not the names.
            const std::string both = a.option == std::string(b.option) ? std::string("two ") + a.option + " options"
                                                                       : std::string(a.option) + " and " + b.option;
            error = both + " name the same file '" + clip(a.file, kEchoPath) + "'; each needs its own";
            return false;
        }
    }
    return true;
}

}  // namespace app
