// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/template_json.hpp"

#include <algorithm>
#include <sstream>

namespace engine {

namespace {

int line_of(const std::string& text, std::size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

}  // namespace

std::string plain_json_error(const json::exception& e) {
    const std::string what = e.what();
    const auto end = what.find("] ");
    // The tag is cut only when the text starts with it: "[json.exception.parse_error.101] parse
    // error" becomes "parse error", and other text stays whole.
    return what.rfind("[json.exception.", 0) == 0 && end != std::string::npos ? what.substr(end + 2) : what;
}

json parse_template_json(const std::string& file, const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // This handler must precede the one for the base class, since only a parse_error carries
        // the byte that gives the line.
        throw AssetError(file + ":" + std::to_string(line_of(text, e.byte)) + ": malformed JSON: " + plain_json_error(e));
    } catch (const json::exception& e) {  // a number too large for a double
        throw AssetError(file + ": malformed JSON: " + plain_json_error(e));
    }
    // The order matters: `doc["root"]` on a non-const document would insert a missing key, so
    // contains() is asked first.
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object()) {
        throw AssetError(file + ": a template is an object with a \"root\" node");
    }
    refuse_unknown_keys(doc, {"root"}, {}, file + ": the template");
    return doc;
}

void refuse_unknown_keys(const json& j, const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& where) {
    // The callers make sure that `j` is an object first; the first unlisted key throws.
    for (const auto& [key, value] : j.items()) {
        if (std::find(a.begin(), a.end(), key) == a.end() && std::find(b.begin(), b.end(), key) == b.end()) {
            throw AssetError(where + ": unknown key '" + key + "'");
        }
    }
}

int Reader::integer(const char* k, int def, long long lo, long long hi) const {
    const json* j = at(k);
    if (!j) return def;
    // 3.0 is refused too, since the parser stores it as a floating-point number.
    if (!j->is_number_integer()) fail(k, "must be a whole number");
    // An unsigned value is capped at 2^62 before the cast. Otherwise 2^64-1 would turn into -1 and
    // pass the default range; capped, it stays above `hi` and is refused.
    const auto v = j->is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(j->get<std::uint64_t>(), 1ull << 62))
                                           : j->get<long long>();
    if (v < lo || v > hi) fail(k, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<int>(v);
}

void Reader::within(const char* k, double v, double lo, double hi, bool above) const {
    // The comparisons are negated so that NaN, which fails each of them, is refused as well.
    if (!(above ? v > lo : v >= lo) || !(v <= hi)) {
        std::ostringstream bounds;
        bounds << (above ? "must be above " : "must lie between ") << lo << (above ? " and at most " : " and ") << hi;
        fail(k, bounds.str());
    }
}

Color Reader::to_color(const json& v, const char* k) const {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // The digits are already checked, so stoi cannot throw: "#ff8000" gives 1, 128/255, 0
            // and alpha 1.
            auto byte = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
            return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0};
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
               std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
        for (const auto& e : v) within(k, e.get<double>(), 0, 1);
        return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v.size() == 4 ? v[3].get<double>() : 1.0};
    }
    fail(k, "must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1");
}

CallTarget Reader::call(const char* k) const {
    const json* found = at(k);
    if (!found) return {};
    const json& v = *found;
    if (v.is_string()) return {"", v.get<std::string>(), ""};
    if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string()) {
        // An empty `arg` is what the plain method name yields, so an empty text could not be told
        // apart from no text.
        if (v[1].get<std::string>().empty()) fail(k, "binds an empty text to '" + v[0].get<std::string>() + "'");
        return {"", v[0].get<std::string>(), v[1].get<std::string>()};
    }
    if (v.is_object() && v.contains("call") && v["call"].is_string()) {
        refuse_unknown_keys(v, {"node", "call", "arg"}, {}, where_ + ": field '" + k + "'");
        CallTarget c{"", v["call"].get<std::string>(), ""};
        if (v.contains("node")) {
            if (!v["node"].is_string()) fail(k, "'node' must be a path");
            c.node = v["node"].get<std::string>();
        }
        if (v.contains("arg")) {
            if (!v["arg"].is_string() || v["arg"].get<std::string>().empty()) fail(k, "'arg' must be a text");
            c.arg = v["arg"].get<std::string>();
        }
        return c;
    }
    fail(k, "must be a method name, [method, text] or {\"node\": path, \"call\": method(, \"arg\": text)}");
}

}  // namespace engine
