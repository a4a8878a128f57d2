// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the JSON of a scene template: the document, and the fields of one node, with
// messages that name the file, the node and the field, so that a broken template says where
// it is broken.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset_error.hpp"
#include "engine/math.hpp"
#include "engine/nodes.hpp"

namespace engine {

using json = nlohmann::json;

// What nlohmann's exception says, without its "[json.exception...]" tag.
std::string plain_json_error(const json::exception& e);

// The document of `file`, which must be an object with a "root" node.
json parse_template_json(const std::string& file, const std::string& text);

// Refuses any key of `j` that neither `a` nor `b` lists.
void refuse_unknown_keys(const json& j, const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& where);

// Reads fields of one JSON node, with messages that name the file, the node and the field.
class Reader {
public:
    Reader(const json& j, const std::string& where) : j_(j), where_(where) {}
    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw AssetError(where_ + ": field '" + field + "' " + what);
    }
    // Each field is looked up once: the node's value at `k`, or nullptr.
    const json* at(const char* k) const {
        const auto it = j_.find(std::string_view(k));
        return it == j_.end() ? nullptr : &*it;
    }
    bool has(const char* k) const { return at(k) != nullptr; }
    double number(const char* k, double def) const {
        const json* v = at(k);
        if (!v) return def;
        if (!v->is_number()) fail(k, "must be a number");
        return v->get<double>();
    }
    int integer(const char* k, int def, long long lo = -1000000000, long long hi = 1000000000) const;
    // A number from `lo` to `hi`; above `lo` only, when `above` says so.
    double number_in(const char* k, double def, double lo, double hi, bool above = false) const {
        const double v = number(k, def);
        within(k, v, lo, hi, above);
        return v;
    }
    Vec2 vec_in(const char* k, Vec2 def, double lo, double hi, bool above = false) const {
        const Vec2 v = vec(k, def);
        within(k, v.x, lo, hi, above);
        within(k, v.y, lo, hi, above);
        return v;
    }
    // Refuses `v` outside lo..hi (or not above lo, when `above`), naming the bounds.
    void within(const char* k, double v, double lo, double hi, bool above = false) const;
    bool boolean(const char* k, bool def) const {
        const json* v = at(k);
        if (!v) return def;
        if (!v->is_boolean()) fail(k, "must be true or false");
        return v->get<bool>();
    }
    std::string string(const char* k, const std::string& def = {}) const {
        const json* v = at(k);
        if (!v) return def;
        if (!v->is_string()) fail(k, "must be a string");
        return v->get<std::string>();
    }
    Vec2 vec(const char* k, Vec2 def) const {
        const json* v = at(k);
        if (!v) return def;
        return to_vec(*v, k, false);
    }
    Vec2 to_vec(const json& v, const char* k, bool number_is_uniform) const {
        if (number_is_uniform && v.is_number()) return {v.get<double>(), v.get<double>()};
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) fail(k, "must be [x, y]");
        return {v[0].get<double>(), v[1].get<double>()};
    }
    Color color(const char* k, Color def) const {
        const json* v = at(k);
        if (!v) return def;
        return to_color(*v, k);
    }
    Color to_color(const json& v, const char* k) const;
    // "method", ["method", "text"] or {"node": path, "call": method, "arg": text}, the node
    // and the text being optional in the last.
    CallTarget call(const char* k) const;
    const json& raw(const char* k) const {
        const json* v = at(k);
        return v ? *v : j_[k];  // (an absent key throws as it always did)
    }

private:
    const json& j_;
    const std::string& where_;
};

}  // namespace engine
