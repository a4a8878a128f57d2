#pragma once
// The command line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Screenshot {
    long long frame = 0;
    std::string file;
};

struct Options {
    bool headless = false;
    long long frames = 0;  // headless: how many frames to run
    std::string scene = "eltejon";
    std::string script, report, trace;  // empty: not given; report and trace "-": standard output
    std::vector<Screenshot> screenshots;
    bool help = false;
    bool version = false;
    bool catalogue = false;  // print the catalogue (app/catalogue.hpp) and stop
};

extern const char* const kUsage;
extern const char* const kVersion;  // from the project's version in CMakeLists.txt

// How much of a name or value from the command line or a script goes back into a message,
// and of a path: enough to recognise it, never a whole file pasted by mistake.
inline constexpr std::size_t kEcho = 60;
inline constexpr std::size_t kEchoPath = 240;

// `s` cut to at most `max` characters (UTF-8, never inside one), with "…" when cut.
std::string clip(std::string_view s, std::size_t max = kEcho);

// Parses argv; on a wrong option returns nothing and sets `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

// What the paths of parsed options must be before a run starts: the script a file that is
// there; the report, the trace and the screenshots not a folder, in a folder that is there
// (for a screenshot's file, one that lets a file be made), and no two of them one file.
// On a wrong one returns false and sets `error`, naming the option.
bool check_files(const Options& o, std::string& error);

}  // namespace app
