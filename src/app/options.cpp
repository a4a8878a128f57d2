#include "app/options.hpp"

#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace app {

const char* const kUsage =
    "usage: atalaya [--scene NAME]\n"
    "       atalaya --headless --frames N [--scene NAME] [--script FILE] [--report FILE]\n"
    "               [--trace FILE] [--screenshot F:FILE.png]...\n"
    "       atalaya --help | --version\n"
    "  --scene NAME        first screen: eltejon (default), splash or principal\n"
    "  --headless          run without a window or sound, one fixed step per frame\n"
    "  --frames N          headless: number of frames to run (N >= 1)\n"
    "  --script FILE       headless: timed input, one event a line (see README)\n"
    "  --report FILE       headless: write a JSON report at the end ('-' for standard output)\n"
    "  --trace FILE        headless: write one line per game event ('-' for standard output)\n"
    "  --screenshot F:FILE save the screen after frame F as a 1920x1080 PNG (repeatable)\n"
    "  --help, -h          print this and stop\n"
    "  --version           print the game's version and stop\n"
    "Each option but --screenshot is given at most once. Exit codes: 0 done; 2 a wrong option,\n"
    "script or asset, nothing written; 1 an output could not be written, the old one kept.\n";

const char* const kVersion = ATALAYA_VERSION;

std::string clip(std::string_view s, std::size_t max) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (++chars > max) return std::string(s.substr(0, i)) + "\u2026";
    }
    return std::string(s);
}

namespace {

bool to_count(const std::string& s, long long& out) {
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 1;
}

std::string option_prefix(const char* option, const std::string& path) {
    return std::string(option) + " '" + clip(path, kEchoPath) + "': ";
}

}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options o;
    bool have_frames = false;
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A path given as "" would read as "none"; it is a mistake, not a way to say it.
        auto path = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = a + " needs a file, not an empty path";
                return false;
            }
            return true;
        };
        const std::string name = a == "-h" ? "--help" : a;
        if (name != "--screenshot" && name.rfind("--", 0) == 0 && !given.insert(name).second) {
            error = name + " is given twice";
            return std::nullopt;
        }
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!to_count(v, o.frames)) {
                error = "--frames needs a whole number of at least 1, not '" + clip(v) + "'";
                return std::nullopt;
            }
            have_frames = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            if (o.scene != "eltejon" && o.scene != "splash" && o.scene != "principal") {
                error = "--scene must be eltejon, splash or principal, not '" + clip(o.scene) + "'";
                return std::nullopt;
            }
        } else if (a == "--script") {
            if (!path(o.script)) return std::nullopt;
        } else if (a == "--report") {
            if (!path(o.report)) return std::nullopt;
        } else if (a == "--trace") {
            if (!path(o.trace)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            const auto colon = v.find(':');
            Screenshot c;
            if (colon == std::string::npos || !to_count(v.substr(0, colon), c.frame) || colon + 1 >= v.size()) {
                error = "--screenshot needs F:FILE.png with a frame F >= 1, not '" + clip(v) + "'";
                return std::nullopt;
            }
            c.file = v.substr(colon + 1);
            o.screenshots.push_back(c);
        } else {
            error = "unknown option '" + clip(a) + "'";
            return std::nullopt;
        }
    }
    if (o.help || o.version) return o;
    if (o.headless && !have_frames) {
        error = "--headless needs --frames N";
        return std::nullopt;
    }
    if (!o.headless && (have_frames || !o.script.empty() || !o.report.empty() || !o.trace.empty() || !o.screenshots.empty())) {
        error = "--frames, --script, --report, --trace and --screenshot work only with --headless";
        return std::nullopt;
    }
    for (const auto& c : o.screenshots) {
        if (c.frame > o.frames) {
            error = "--screenshot frame " + std::to_string(c.frame) + " is after the last frame " + std::to_string(o.frames);
            return std::nullopt;
        }
    }
    return o;
}

bool check_files(const Options& o, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.script.empty()) {
        const fs::file_status st = fs::status(o.script, ec);
        if (fs::is_directory(st)) {
            error = option_prefix("--script", o.script) + "a folder, not a script";
            return false;
        }
        if (!fs::exists(st)) {
            error = option_prefix("--script", o.script) + "cannot read the script (" + (ec ? ec.message() : "not there") + ")";
            return false;
        }
    }
    for (const auto& [option, file] : {std::pair{"--report", &o.report}, std::pair{"--trace", &o.trace}}) {
        if (file->empty() || *file == "-") continue;
        const fs::file_status st = fs::status(*file, ec);
        if (fs::is_directory(st)) {
            error = option_prefix(option, *file) + "a folder, not a file";
            return false;
        }
        if (!fs::exists(st)) {
            fs::path folder = fs::path(*file).parent_path();
            if (folder.empty()) folder = ".";
            if (!fs::is_directory(folder, ec)) {
                error = option_prefix(option, *file) + "no folder '" + clip(folder.string(), kEchoPath) + "' to write it in";
                return false;
            }
        }
    }
    if (!o.report.empty() && !o.trace.empty() && o.report != "-" && o.trace != "-") {
        // The same file under two names: a link, "./", "..", or just the same name twice.
        std::error_code e1, e2;
        const bool same = fs::exists(o.report, e1) && fs::exists(o.trace, e2)
                              ? fs::equivalent(o.report, o.trace, e1)
                              : fs::weakly_canonical(o.report, e1) == fs::weakly_canonical(o.trace, e2);
        if (same) {
            error = "--report and --trace name the same file '" + clip(o.report, kEchoPath) + "'; each needs its own";
            return false;
        }
    }
    return true;
}

}  // namespace app
