#include "app/guion.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace app {

namespace {

bool entero(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool numero(const std::string& s, double& out) {
    std::istringstream in(s);
    in >> out;
    return !in.fail() && in.eof();
}

}  // namespace

std::vector<Evento> parse_guion(const std::string& text, const std::string& file) {
    std::vector<Evento> out;
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) -> ScriptError {
            return ScriptError(file + ":" + std::to_string(n) + ": " + what);
        };
        Evento e;
        e.linea = n;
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
            if (w.size() != 3 && w.size() != 5) throw fail("press needs a button name, and may add a point X Y");
            e.nombre = w[2];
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
            throw fail("unknown event '" + verb + "' (click, rclick, press, key, move, focus, auto-next)");
        }
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const Evento& a, const Evento& b) { return a.frame < b.frame; });
    return out;
}

std::vector<Evento> lee_guion(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw ScriptError(file + ": cannot read the script");
    std::stringstream ss;
    ss << f.rdbuf();
    return parse_guion(ss.str(), file);
}

}  // namespace app
