// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/svg_bands.hpp"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace platform {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Skips what may come before the root: a byte-order mark, the XML declaration, comments, a
// doctype without an internal subset, white space. npos when something else stands there.
std::size_t past_prolog(std::string_view s) {
    std::size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < s.size() && space(s[i])) ++i;
        const std::string_view rest = s.substr(i);
        std::size_t close = std::string_view::npos;
        if (rest.starts_with("<?")) {
            close = s.find("?>", i);
            if (close != std::string_view::npos) close += 2;
        } else if (rest.starts_with("<!--")) {
            close = s.find("-->", i + 4);
            if (close != std::string_view::npos) close += 3;
        } else if (rest.starts_with("<!DOCTYPE")) {
            close = s.find('>', i);
            if (close != std::string_view::npos && s.substr(i, close - i).find('[') != std::string_view::npos) return std::string_view::npos;
            if (close != std::string_view::npos) close += 1;
        } else {
            return i;
        }
        if (close == std::string_view::npos) return std::string_view::npos;
        i = close;
    }
}

// A number, all of `v`, read as SVG writes it whatever the locale (the browser's libc++ has no
// from_chars for doubles).
bool plain_number(std::string_view v, double& out) {
    if (v.empty() || space(v.front()) || v.front() == '+') return false;
    std::istringstream in{std::string(v)};
    in.imbue(std::locale::classic());
    in >> out;
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

// A plain number, all of `v` but for white space around it and a "px" after it.
bool length(std::string_view v, double& out) {
    while (!v.empty() && space(v.front())) v.remove_prefix(1);
    while (!v.empty() && space(v.back())) v.remove_suffix(1);
    if (v.ends_with("px")) v.remove_suffix(2);
    return plain_number(v, out);
}

// Four numbers apart by white space or commas.
bool view_box(std::string_view v, double (&out)[4]) {
    std::size_t i = 0;
    for (double& n : out) {
        while (i < v.size() && (space(v[i]) || v[i] == ',')) ++i;
        const std::size_t from = i;
        while (i < v.size() && !space(v[i]) && v[i] != ',') ++i;
        if (!plain_number(v.substr(from, i - from), n)) return false;
    }
    while (i < v.size() && (space(v[i]) || v[i] == ',')) ++i;
    return i == v.size();
}

// Exact: read back, it is the same double.
std::string number(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(17) << v;
    return out.str();
}

}  // namespace

std::optional<SvgRoot> svg_root(std::string_view svg) {
    const std::size_t at = past_prolog(svg);
    if (at == std::string_view::npos || svg.substr(at, 4) != "<svg" || at + 4 >= svg.size()) return std::nullopt;
    if (!space(svg[at + 4]) && svg[at + 4] != '>' && svg[at + 4] != '/') return std::nullopt;
    SvgRoot r;
    r.begin = at;
    std::size_t i = at + 4;
    std::optional<double> width, height;
    double box[4];
    bool has_box = false;
    for (;;) {
        while (i < svg.size() && space(svg[i])) ++i;
        if (i >= svg.size()) return std::nullopt;
        if (svg[i] == '>') break;
        if (svg[i] == '/') return std::nullopt;  // an empty picture: nothing to cut
        const std::size_t name = i;
        while (i < svg.size() && svg[i] != '=' && !space(svg[i]) && svg[i] != '>') ++i;
        const std::string_view key = svg.substr(name, i - name);
        while (i < svg.size() && space(svg[i])) ++i;
        if (i >= svg.size() || svg[i] != '=' || key.empty()) return std::nullopt;
        ++i;
        while (i < svg.size() && space(svg[i])) ++i;
        if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) return std::nullopt;
        const char quote = svg[i];
        const std::size_t close = svg.find(quote, i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view value = svg.substr(i + 1, close - i - 1);
        i = close + 1;
        if (key == "width" || key == "height") {
            double v;
            if (!length(value, v) || !(v > 0)) return std::nullopt;
            (key == "width" ? width : height) = v;
        } else if (key == "viewBox") {
            if (!view_box(value, box) || !(box[2] > 0) || !(box[3] > 0)) return std::nullopt;
            has_box = true;
        } else if (key == "preserveAspectRatio") {
            return std::nullopt;
        } else {
            r.others += ' ';
            r.others.append(svg.substr(name, i - name));
        }
    }
    r.end = i + 1;
    if (width.has_value() != height.has_value() || (!width && !has_box)) return std::nullopt;
    if (!has_box) {
        box[0] = box[1] = 0;
        box[2] = *width;
        box[3] = *height;
    }
    r.width = width.value_or(box[2]);
    r.height = height.value_or(box[3]);
    r.view_x = box[0];
    r.view_y = box[1];
    r.view_w = box[2];
    r.view_h = box[3];
    // Of other proportions, the viewBox would sit in the middle of each band, not of the whole.
    if (std::abs(r.view_w / r.view_h - r.width / r.height) > 1e-9 * (r.width / r.height)) return std::nullopt;
    return r;
}

std::string svg_band(std::string_view svg, const SvgRoot& root, int top, int bottom, int rows) {
    const double from = static_cast<double>(top) / rows, part = static_cast<double>(bottom - top) / rows;
    std::string out;
    out.reserve(svg.size() + 96);
    out.append(svg.substr(0, root.begin));
    out += "<svg";
    out += root.others;
    out += " width=\"" + number(root.width) + "\" height=\"" + number(root.height * part) + "\" viewBox=\"" + number(root.view_x) + ' ' +
           number(root.view_y + root.view_h * from) + ' ' + number(root.view_w) + ' ' + number(root.view_h * part) + "\">";
    out.append(svg.substr(root.end));
    return out;
}

}  // namespace platform
