/*
 * Turns the text of a script into events in frame order, and words the warning for those a run is
 * too short to reach. Reading a file loads it whole and passes its text to the parser, which goes
 * line by line and throws ScriptError at the first bad one, so a caller gets the complete list or
 * none. The warning relies on the order the parser's final sort gives.
 */
#include "app/guion.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "app/opciones.hpp"

namespace app {

namespace {

// The whole word must be used up: "12x" is refused, though `out` already holds 12 by then. An
// overflowing number, an empty word or a leading plus sign fails too.
bool entero(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Reaching the end of the stream shows that nothing follows the number: "3.5" passes, "3.5px" does
// not.
bool numero(const std::string& s, double& out) {
    std::istringstream in(s);
    in >> out;
    return !in.fail() && in.eof();
}

}  // namespace

std::vector<Evento> parse_guion(const std::string& text, const std::string& file) {
    std::vector<Evento> out;
    // A byte-order mark, as some editors put at the start of a UTF-8 file, is no part of the first line.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    std::istringstream lines(text.starts_with(bom) ? text.substr(bom.size()) : text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        // The cut falls at the first # even inside a word, so no button name in a script can
        // contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on white space also drops the carriage return of a Windows line ending, which
        // the binary read leaves in.
        for (std::string s; words >> s;) w.push_back(s);
        // Blank and comment lines make no event but have been counted, so the numbers in messages
        // match the file.
        if (w.empty()) continue;
        // Builds the error and leaves the throw to the caller, with the file name clipped to keep
        // the message short.
        auto fail = [&](const std::string& what) -> ScriptError {
            return ScriptError(recorta(file, kEcoRuta) + ":" + std::to_string(n) + ": " + what);
        };
        Evento e;
        e.linea = n;
        // Without a frame number the event keeps the default frame of Evento, and the sort places
        // it by that.
        if (w.size() == 1 && w[0] == "auto-next") {
            e.tipo = Evento::Tipo::AutoNext;
            out.push_back(e);
            continue;
        }
        if (!entero(w[0], e.frame) || e.frame < 1) throw fail("a line starts with a frame number of at least 1, or is 'auto-next'");
        if (w.size() < 2) throw fail("an event name follows the frame: click, rclick, press, key, move, focus or auto-next");
        const std::string& verb = w[1];
        if (verb == "click" || verb == "rclick") {
            e.tipo = verb == "click" ? Evento::Tipo::Click : Evento::Tipo::RClick;
            if (w.size() != 4 || !numero(w[2], e.x) || !numero(w[3], e.y)) throw fail(verb + " needs two numbers: X Y");
        } else if (verb == "press") {
            e.tipo = Evento::Tipo::Press;
            // The count includes the frame and the verb: 3 words are a name alone, 5 a name with a
            // point. Four would be an X without its Y.
            if (w.size() != 3 && w.size() != 5) throw fail("press needs a button name, and may add a point X Y");
            e.nombre = w[2];
            // No button has a longer name; and what a failed press says stays short.
            if (e.nombre.size() > kEco) throw fail("no button is named '" + recorta(e.nombre) + "'");
            if (w.size() == 5) {
                e.cerca = true;
                if (!numero(w[3], e.x) || !numero(w[4], e.y)) throw fail("press NAME X Y needs two numbers: X Y");
            }
        } else if (verb == "key") {
            e.tipo = Evento::Tipo::Key;
            static const char* const teclas[] = {"space", "escape", "n", "f", "m", "p"};
            if (w.size() != 3 || std::find(std::begin(teclas), std::end(teclas), w[2]) == std::end(teclas)) {
                throw fail("key takes one of: space, escape, n, f, m, p");
            }
            e.nombre = w[2];
        } else if (verb == "move") {
            e.tipo = Evento::Tipo::Move;
            if (w.size() != 4 || !numero(w[2], e.x) || !numero(w[3], e.y)) throw fail("move needs two numbers: X Y");
        } else if (verb == "focus") {
            e.tipo = Evento::Tipo::Focus;
            if (w.size() != 3 || (w[2] != "in" && w[2] != "out")) throw fail("focus takes in or out");
            e.dentro = w[2] == "in";
        } else if (verb == "auto-next") {
            e.tipo = Evento::Tipo::AutoNext;
            if (w.size() != 2) throw fail("auto-next takes nothing more");
        } else {
            throw fail("unknown event '" + recorta(verb) + "' (click, rclick, press, key, move, focus, auto-next)");
        }
        out.push_back(e);
    }
    // The sort must be stable: events of one frame keep their order in the file. Lines for frames
    // 10, 5 and 10 come out as 5, then the two tens as written.
    std::stable_sort(out.begin(), out.end(), [](const Evento& a, const Evento& b) { return a.frame < b.frame; });
    return out;
}

std::vector<Evento> lee_guion(const std::string& file) {
    const std::string nombre = recorta(file, kEcoRuta);
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux, so it is ruled out by name first. With
    // the error code, a failed query does not throw and the open below decides.
    if (std::filesystem::is_directory(file, ec)) throw ScriptError(nombre + ": a folder, not a script");
    std::ifstream f(file, std::ios::binary);
    if (!f) throw ScriptError(nombre + ": cannot read the script");
    std::stringstream ss;
    ss << f.rdbuf();
    if (f.bad()) throw ScriptError(nombre + ": cannot read the script");
    return parse_guion(ss.str(), file);
}

// An event in frame `frames` itself still counts as played. With 100 frames and events at 40, 100,
// 120 and 130, two are late and the message cites the line of the one at 120. The result is empty
// when none is late, which is settled before `first` is read, as it would then be the end
// iterator.
std::string aviso_tardios(const std::vector<Evento>& guion, long long frames, const std::string& file) {
    // The script is sorted by frame: the late ones are at its end.
    const auto first = std::find_if(guion.begin(), guion.end(), [&](const Evento& e) { return e.frame > frames; });
    const auto n = guion.end() - first;
    if (n == 0) return {};
    return recorta(file, kEcoRuta) + ":" + std::to_string(first->linea) + ": " + std::to_string(n) +
           (n == 1 ? " event after the last frame " + std::to_string(frames) + " is not played (it is in frame "
                   : " events after the last frame " + std::to_string(frames) + " are not played (the first in frame ") +
           std::to_string(first->frame) + ")";
}

}  // namespace app
