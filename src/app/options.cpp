#include "app/options.hpp"

#include <sys/stat.h>
#include <unistd.h>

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
    "       atalaya --help | --version | --catalogue\n"
    "  --scene NAME        first screen: eltejon (default), splash or principal\n"
    "  --headless          run without a window or sound, one fixed step per frame\n"
    "  --frames N          headless: number of frames to run (N >= 1)\n"
    "  --script FILE       headless: timed input, one event a line (see README)\n"
    "  --report FILE       headless: write a JSON report at the end ('-' for standard output)\n"
    "  --trace FILE        headless: write one line per game event ('-' for standard output)\n"
    "  --screenshot F:FILE save the screen after frame F as a 1920x1080 PNG (repeatable)\n"
    "  --help, -h          print this and stop\n"
    "  --version           print the game's version and stop\n"
    "  --catalogue         print the game's kinds, slots, lanes and waves as JSON and stop\n"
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
        } else if (a == "--catalogue") {
            o.catalogue = true;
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
    if (o.help || o.version || o.catalogue) return o;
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

namespace {

// Where an output can go: not a folder, and in a folder that is there; `new_file` also asks
// that the folder lets a file be made in it, where a file (not a device) is to be replaced.
bool check_output(const char* option, const std::string& file, bool new_file, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (fs::is_directory(st)) {
        error = option_prefix(option, file) + "a folder, not a file";
        return false;
    }
    if (fs::exists(st) && !fs::is_regular_file(st)) return true;  // a device or a fifo, written directly
    fs::path folder = fs::path(file).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::exists(st) && !fs::is_directory(folder, ec)) {
        error = option_prefix(option, file) + "no folder '" + clip(folder.string(), kEchoPath) + "' to write it in";
        return false;
    }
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
    bool operator==(const FileId& b) const { return there == b.there && (there ? dev == b.dev && ino == b.ino : path == b.path); }
};

FileId file_id(const std::string& file, bool dash_is_stdout) {
    FileId id;
    struct stat st {};
    if (dash_is_stdout && file == "-" ? ::fstat(STDOUT_FILENO, &st) == 0 : ::stat(file.c_str(), &st) == 0) {
        id.there = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    } else {
        std::error_code ec;
        id.path = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    }
    return id;
}

}  // namespace

bool check_files(const Options& o, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.script.empty() && o.script != "-") {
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
    struct Named {
        const char* option;
        std::string file;
        bool dash_is_stdout;
    };
    std::vector<Named> outputs;
    for (const auto& [option, file] : {std::pair{"--report", &o.report}, std::pair{"--trace", &o.trace}}) {
        if (file->empty()) continue;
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
        for (std::size_t j = 0; j < i; ++j) {
            const Named &a = outputs[j], &b = outputs[i];
            if (a.dash_is_stdout && b.dash_is_stdout && a.file == "-" && b.file == "-") continue;
            if (!(ids[i] == ids[j])) continue;
            const std::string both = a.option == std::string(b.option) ? std::string("two ") + a.option + " options"
                                                                       : std::string(a.option) + " and " + b.option;
            error = both + " name the same file '" + clip(a.file, kEchoPath) + "'; each needs its own";
            return false;
        }
    }
    return true;
}

}  // namespace app
