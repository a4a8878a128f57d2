/*
 * Reads the command line in one pass into an Opciones, checking each value as it is met. Rules
 * that join several options wait until the pass is over, so the options can come in any order. The
 * first mistake ends the parse with its message in error and an empty result.
 */
#include "app/opciones.hpp"

#include <charconv>

namespace app {

const char* const kUso =
    "usage: atalaya [--scene NAME]\n"
    "       atalaya --headless --frames N [--scene NAME] [--script FILE] [--report FILE]\n"
    "               [--trace FILE] [--screenshot F:FILE.png]...\n"
    "  --scene NAME        first screen: eltejon (default), splash or principal\n"
    "  --headless          run without a window or sound, one fixed step per frame\n"
    "  --frames N          headless: number of frames to run (N >= 1)\n"
    "  --script FILE       headless: timed input, one event a line (see README)\n"
    "  --report FILE       headless: write a JSON report at the end ('-' for standard output)\n"
    "  --trace FILE        headless: write one line per game event ('-' for standard output)\n"
    "  --screenshot F:FILE save the screen after frame F as a 1920x1080 PNG (repeatable)\n";

namespace {

// from_chars takes no leading space or plus sign, and p == end refuses anything left after the
// digits: '12' gives 12, while '12x', '+5' and '0' are refused. out may have changed even when the
// answer is false.
bool to_count(const std::string& s, long long& out) {
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 1;
}

}  // namespace

std::optional<Opciones> parse_opciones(const std::vector<std::string>& args, std::string& error) {
    Opciones o;
    bool have_frames = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves i onto it, so the loop does not
        // read it again as an option. a was bound before the move and still names the option in
        // the message.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!to_count(v, o.frames)) {
                error = "--frames needs a whole number of at least 1, not '" + v + "'";
                return std::nullopt;
            }
            have_frames = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            if (o.scene != "eltejon" && o.scene != "splash" && o.scene != "principal") {
                error = "--scene must be eltejon, splash or principal, not '" + o.scene + "'";
                return std::nullopt;
            }
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--report") {
            if (!value(o.report)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            const auto colon = v.find(':');
            Captura c;
            // The first colon ends the frame number, so '60:a:b.png' is frame 60 and file
            // 'a:b.png'. The last test refuses '60:', which names no file.
            if (colon == std::string::npos || !to_count(v.substr(0, colon), c.frame) || colon + 1 >= v.size()) {
                error = "--screenshot needs F:FILE.png with a frame F >= 1, not '" + v + "'";
                return std::nullopt;
            }
            c.file = v.substr(colon + 1);
            o.screenshots.push_back(c);
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Help passes over the rules below: '--headless --help' needs no --frames.
    if (o.help) return o;
    if (o.headless && !have_frames) {
        error = "--headless needs --frames N";
        return std::nullopt;
    }
    if (!o.headless && (have_frames || !o.script.empty() || !o.report.empty() || !o.trace.empty() || !o.screenshots.empty())) {
        error = "--frames, --script, --report, --trace and --screenshot work only with --headless";
        return std::nullopt;
    }
    for (const auto& c : o.screenshots) {
        // A screenshot that gets this far came with --headless and --frames, so o.frames is at
        // least 1.
        if (c.frame > o.frames) {
            error = "--screenshot frame " + std::to_string(c.frame) + " is after the last frame " + std::to_string(o.frames);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
