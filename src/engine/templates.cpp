#include "engine/templates.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/nodes.hpp"

namespace engine {

using nlohmann::json;

// One node of a parsed template, with every property it may set.
struct TemplateRecord {
    int parent = -1;
    int owner = 0;  // index of the record that roots this node's template instance
    NodeType type = NodeType::Node;
    std::string name;
    std::string logic;
    std::function<std::unique_ptr<Node>()> factory;  // the logic's class, if any
    std::string where;  // "file: node 'a/b'" for messages

    bool has_position = false, has_scale = false, has_rotation = false, has_opacity = false, has_tint = false;
    Vec2 position{}, scale{1, 1};
    double rotation = 0.0, opacity = 1.0;
    Color tint{};
    bool visible = true;
    bool y_sort = false;
    int z = 0;
    std::vector<std::string> groups;
    PauseMode pause = PauseMode::Inherit;

    std::vector<const Picture*> pictures;
    int frame = 0;
    bool centered = true;
    Vec2 offset{};

    std::string text;
    TextStyle style;
    Color color{1, 1, 1, 1};

    Vec2 size{100, 100};
    bool has_size = false;
    double radius = 0.0;
    CallTarget call, call2;  // press / enter / timeout, and exit

    Body::Kind body_kind = Body::Kind::Moving;
    unsigned layer = 0, mask = ~0u;  // bodies are on no layer unless they say so
    bool monitoring = true;
    Shape::Kind shape_kind = Shape::Kind::Circle;

    double wait = 1.0;
    bool one_shot = false, autostart = false;

    std::shared_ptr<const std::map<std::string, Animation>> animations;
    std::string autoplay;
    std::vector<std::pair<std::string, std::string>> samples;
};

SceneTemplate::~SceneTemplate() = default;

const LogicRegistry::Entry* LogicRegistry::find(const std::string& kind) const {
    auto it = entries_.find(kind);
    return it == entries_.end() ? nullptr : &it->second;
}

namespace {

const std::map<std::string, NodeType>& type_names() {
    static const std::map<std::string, NodeType> m{
        {"node", NodeType::Node},       {"sprite", NodeType::Sprite},       {"label", NodeType::Label},
        {"rect", NodeType::Rect},       {"button", NodeType::Button},       {"clickzone", NodeType::ClickZone},
        {"body", NodeType::Body},       {"area", NodeType::Area},           {"shape", NodeType::Shape},
        {"timer", NodeType::Timer},     {"animations", NodeType::Animations}, {"sounds", NodeType::Sounds}};
    return m;
}

std::unique_ptr<Node> make_plain(NodeType t) {
    switch (t) {
        case NodeType::Node: return std::make_unique<Node>();
        case NodeType::Sprite: return std::make_unique<Sprite>();
        case NodeType::Label: return std::make_unique<Label>();
        case NodeType::Rect: return std::make_unique<ColorRect>();
        case NodeType::Button: return std::make_unique<Button>();
        case NodeType::ClickZone: return std::make_unique<ClickZone>();
        case NodeType::Body: return std::make_unique<Body>();
        case NodeType::Area: return std::make_unique<Area>();
        case NodeType::Shape: return std::make_unique<Shape>();
        case NodeType::Timer: return std::make_unique<Timer>();
        case NodeType::Animations: return std::make_unique<AnimationPlayer>();
        case NodeType::Sounds: return std::make_unique<SoundBank>();
    }
    return std::make_unique<Node>();
}

// The keys each kind of template node may carry; anything else is a mistake ("positon") and
// refused, so that a misspelt key never passes silently.
const std::vector<std::string>& common_keys() {
    static const std::vector<std::string> k{"name", "type", "logic", "position", "scale", "rotation", "opacity", "tint",
                                            "visible", "z", "y_sort", "groups", "pause", "children"};
    return k;
}

const std::vector<std::string>& keys_of(NodeType t) {
    static const std::map<NodeType, std::vector<std::string>> k{
        {NodeType::Node, {}},
        {NodeType::Sprite, {"picture", "pictures", "frame", "centered", "offset", "raster"}},
        {NodeType::Label, {"text", "font", "size", "bold", "outline", "outline_color", "align", "color"}},
        {NodeType::Rect, {"size", "color", "centered"}},
        {NodeType::Button, {"size", "radius", "on_press"}},
        {NodeType::ClickZone, {"size", "radius"}},
        {NodeType::Body, {"kind", "layer"}},
        {NodeType::Area, {"mask", "monitoring", "on_enter", "on_exit"}},
        {NodeType::Shape, {"radius", "size"}},
        {NodeType::Timer, {"wait", "one_shot", "autostart", "on_timeout"}},
        {NodeType::Animations, {"animations", "autoplay"}},
        {NodeType::Sounds, {"samples"}}};
    return k.at(t);
}

void refuse_unknown_keys(const json& j, const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& where) {
    for (const auto& [key, value] : j.items()) {
        if (std::find(a.begin(), a.end(), key) == a.end() && std::find(b.begin(), b.end(), key) == b.end()) {
            throw AssetError(where + ": unknown key '" + key + "'");
        }
    }
}

// Reads fields of one JSON node, with messages that name the file, the node and the field.
class Reader {
public:
    Reader(const json& j, const std::string& where) : j_(j), where_(where) {}
    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw AssetError(where_ + ": field '" + field + "' " + what);
    }
    bool has(const char* k) const { return j_.contains(k); }
    double number(const char* k, double def) const {
        if (!has(k)) return def;
        if (!j_[k].is_number()) fail(k, "must be a number");
        return j_[k].get<double>();
    }
    int integer(const char* k, int def, long long lo = -1000000000, long long hi = 1000000000) const {
        if (!has(k)) return def;
        if (!j_[k].is_number_integer()) fail(k, "must be a whole number");
        const auto v = j_[k].is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(j_[k].get<std::uint64_t>(), 1ull << 62))
                                                  : j_[k].get<long long>();
        if (v < lo || v > hi) fail(k, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
        return static_cast<int>(v);
    }
    bool boolean(const char* k, bool def) const {
        if (!has(k)) return def;
        if (!j_[k].is_boolean()) fail(k, "must be true or false");
        return j_[k].get<bool>();
    }
    std::string string(const char* k, const std::string& def = {}) const {
        if (!has(k)) return def;
        if (!j_[k].is_string()) fail(k, "must be a string");
        return j_[k].get<std::string>();
    }
    Vec2 vec(const char* k, Vec2 def) const {
        if (!has(k)) return def;
        return to_vec(j_[k], k, false);
    }
    Vec2 to_vec(const json& v, const char* k, bool number_is_uniform) const {
        if (number_is_uniform && v.is_number()) return {v.get<double>(), v.get<double>()};
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) fail(k, "must be [x, y]");
        return {v[0].get<double>(), v[1].get<double>()};
    }
    Color color(const char* k, Color def) const {
        if (!has(k)) return def;
        return to_color(j_[k], k);
    }
    Color to_color(const json& v, const char* k) const {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                auto byte = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
                return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0};
            }
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                   std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
            return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v.size() == 4 ? v[3].get<double>() : 1.0};
        }
        fail(k, "must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1");
    }
    // "method", ["method", "text"] or {"node": path, "call": method, "arg": text}, the node
    // and the text being optional in the last.
    CallTarget call(const char* k) const {
        if (!has(k)) return {};
        const json& v = j_[k];
        if (v.is_string()) return {"", v.get<std::string>(), ""};
        if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string()) {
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
    const json& raw(const char* k) const { return j_[k]; }

private:
    const json& j_;
    const std::string& where_;
};

Property property_named(const std::string& s, const Reader& r) {
    static const std::map<std::string, Property> m{
        {"position", Property::Position}, {"x", Property::PositionX},   {"y", Property::PositionY},
        {"scale", Property::Scale},       {"scale_x", Property::ScaleX}, {"scale_y", Property::ScaleY},
        {"rotation", Property::Rotation}, {"opacity", Property::Opacity}, {"visible", Property::Visible},
        {"frame", Property::Frame}};
    auto it = m.find(s);
    if (it == m.end()) r.fail("property", "names no animatable property: '" + s + "'");
    return it->second;
}

PropertyValue key_value(Property p, const json& v, const Reader& r) {
    switch (p) {
        case Property::Position:
            return r.to_vec(v, "keys", false);
        case Property::Scale:
            return r.to_vec(v, "keys", true);
        case Property::Visible:
            if (!v.is_boolean()) r.fail("keys", "of 'visible' must be true or false");
            return v.get<bool>();
        default:
            if (!v.is_number()) r.fail("keys", "must hold numbers for this property");
            return p == Property::Rotation ? deg_to_rad(v.get<double>()) : v.get<double>();
    }
}

std::shared_ptr<const std::map<std::string, Animation>> parse_animations(const json& j, const std::string& where) {
    auto lib = std::make_shared<std::map<std::string, Animation>>();
    if (!j.is_object()) throw AssetError(where + ": field 'animations' must be an object of named animations");
    for (const auto& [name, a] : j.items()) {
        const std::string w = where + ": animation '" + name + "'";
        if (!a.is_object()) throw AssetError(w + " must be an object");
        refuse_unknown_keys(a, {"length", "loop", "tracks", "calls"}, {}, w);
        Reader r(a, w);
        Animation anim;
        anim.name = name;
        anim.length = r.number("length", 1.0);
        anim.loop = r.boolean("loop", false);
        if (anim.length <= 0.0) r.fail("length", "must be above 0");
        if (r.has("tracks")) {
            if (!r.raw("tracks").is_array()) r.fail("tracks", "must be a list");
            for (const auto& t : r.raw("tracks")) {
                if (!t.is_object()) r.fail("tracks", "must hold objects");
                refuse_unknown_keys(t, {"node", "property", "interp", "keys"}, {}, w + ": a track");
                Reader tr(t, w);
                Animation::Track track;
                track.node = tr.string("node");
                track.property = property_named(tr.string("property"), tr);
                const std::string interp = tr.string("interp", "linear");
                if (interp != "linear" && interp != "discrete") tr.fail("interp", "must be \"linear\" or \"discrete\"");
                track.discrete = interp == "discrete" || track.property == Property::Visible;
                if (!tr.has("keys") || !tr.raw("keys").is_array() || tr.raw("keys").empty()) tr.fail("keys", "must be a list of [time, value]");
                for (const auto& k : tr.raw("keys")) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) tr.fail("keys", "must be a list of [time, value]");
                    track.keys.emplace_back(k[0].get<double>(), key_value(track.property, k[1], tr));
                }
                std::stable_sort(track.keys.begin(), track.keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                anim.tracks.push_back(std::move(track));
            }
        }
        if (r.has("calls")) {
            if (!r.raw("calls").is_array()) r.fail("calls", "must be a list of [time, method]");
            for (const auto& k : r.raw("calls")) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string()) r.fail("calls", "must be a list of [time, method]");
                anim.calls.push_back({k[0].get<double>(), k[1].get<std::string>()});
            }
            std::stable_sort(anim.calls.begin(), anim.calls.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
        }
        (*lib)[name] = std::move(anim);
    }
    return lib;
}

// A RIFF WAVE file whose format chunk comes before a data chunk holding at least one whole
// sample frame; an empty string, or what is wrong.
std::string wav_problem(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    char h[12] = {};
    f.read(h, 12);
    if (f.gcount() != 12 || std::string(h, 4) != "RIFF" || std::string(h + 8, 4) != "WAVE") return "not a WAV file";
    auto le32 = [](const unsigned char* b) { return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24; };
    std::uint32_t bloque = 0;  // bytes of one sample frame, from the format chunk
    for (;;) {
        unsigned char c[8];
        f.read(reinterpret_cast<char*>(c), 8);
        if (f.gcount() != 8) return "a WAV file without sound data";
        const std::uint32_t size = le32(c + 4);
        if (std::memcmp(c, "fmt ", 4) == 0) {
            unsigned char fmt[16] = {};
            f.read(reinterpret_cast<char*>(fmt), 16);
            if (f.gcount() != 16 || size < 16) return "a WAV file with a broken format chunk";
            bloque = std::uint32_t(fmt[12]) | std::uint32_t(fmt[13]) << 8;
            f.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (bloque == 0) return "a WAV file whose sound data comes without a format";
            const auto start = f.tellg();
            f.seekg(0, std::ios::end);
            const auto have = static_cast<std::uint64_t>(f.tellg() - start);
            if (std::min<std::uint64_t>(size, have) < bloque) return "a WAV file with no sound in it";
            return {};
        } else {
            f.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!f) return "a WAV file without sound data";
    }
}

int line_of(const std::string& text, std::size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

}  // namespace

Vec2 svg_size(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw AssetError(file.string() + ": missing or unreadable picture");
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string s = ss.str();
    const auto open = s.find("<svg");
    const auto close = open == std::string::npos ? open : s.find('>', open);
    if (close == std::string::npos) throw AssetError(file.string() + ": not an SVG picture (no <svg> element)");
    const std::string tag = s.substr(open, close - open);
    auto attr = [&](const std::string& name) -> std::string {
        for (std::size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
            if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            const std::size_t q = at + name.size() + 1;
            if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
            const auto end = tag.find(tag[q], q + 1);
            if (end != std::string::npos) return tag.substr(q + 1, end - q - 1);
        }
        return {};
    };
    if (s.find("</svg>", close) == std::string::npos && s.compare(close - 1, 2, "/>") != 0) {
        throw AssetError(file.string() + ": the <svg> element is never closed");
    }
    double w = std::atof(attr("width").c_str()), h = std::atof(attr("height").c_str());
    if (w <= 0 || h <= 0) {
        std::istringstream vb(attr("viewBox"));
        double x = 0, y = 0;
        vb >> x >> y >> w >> h;
    }
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        throw AssetError(file.string() + ": the <svg> element gives no finite width and height");
    }
    return {w, h};
}

TemplateLibrary::TemplateLibrary(std::filesystem::path assets_root, const LogicRegistry& registry)
    : roots_{std::move(assets_root)}, registry_(registry) {}

std::filesystem::path TemplateLibrary::locate(const std::string& folder, const std::string& file) const {
    for (const auto& r : roots_) {
        if (std::filesystem::exists(r / folder / file)) return r / folder / file;
    }
    return roots_.front() / folder / file;
}

TemplateLibrary::~TemplateLibrary() = default;

const Picture& TemplateLibrary::picture(const std::string& file, double raster_scale) {
    const std::string key = file + "@" + std::to_string(raster_scale);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return *it->second;
    const auto path = locate("pictures", file);
    const Vec2 size = svg_size(path);
    auto p = std::make_unique<Picture>(Picture{path.string(), size.x, size.y, raster_scale});
    return *pictures_.emplace(key, std::move(p)).first->second;
}

std::vector<const Picture*> TemplateLibrary::pictures_from(const std::string& first) {
    std::vector<const Picture*> order;
    std::set<const Picture*> seen;
    std::set<std::string> visited{first};
    std::deque<std::string> queue{first};
    while (!queue.empty()) {
        const SceneTemplate& t = get(queue.front());
        queue.pop_front();
        for (const TemplateRecord& r : t.records_) {
            for (const Picture* p : r.pictures) {
                if (seen.insert(p).second) order.push_back(p);
            }
            const auto* e = r.logic.empty() ? nullptr : registry_.find(r.logic);
            if (!e) continue;
            for (const auto& next : e->needs.templates) {
                if (visited.insert(next).second) queue.push_back(next);
            }
        }
    }
    for (const auto& [key, p] : pictures_) {
        if (seen.insert(p.get()).second) order.push_back(p.get());
    }
    return order;
}

std::string TemplateLibrary::sound_path(const std::string& file, const std::string& where) {
    const auto path = locate("sounds", file);
    if (!std::filesystem::exists(path)) throw AssetError(where + ": sound file " + path.string() + " is missing");
    if (const std::string e = wav_problem(path); !e.empty()) throw AssetError(where + ": " + path.string() + ": " + e);
    return path.string();
}

const SceneTemplate& TemplateLibrary::get(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return *it->second;
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        throw AssetError("template " + name + " includes itself");
    }
    const auto file = locate("scenes", name + ".json");
    std::ifstream f(file, std::ios::binary);
    if (!f) throw AssetError(file.string() + ": missing scene template '" + name + "'");
    std::stringstream ss;
    ss << f.rdbuf();
    auto t = std::make_unique<SceneTemplate>();
    t->name_ = name;
    t->file_ = file.string();
    loading_.push_back(name);
    try {
        parse(*t, ss.str());
    } catch (...) {
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    return *templates_.emplace(name, std::move(t)).first->second;
}

void TemplateLibrary::load_all() {
    std::vector<std::string> names;
    for (const auto& r : roots_) {
        const auto dir = r / "scenes";
        if (!std::filesystem::is_directory(dir)) throw AssetError(dir.string() + ": the scene templates folder is missing");
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names) get(n);

    // The templates each kind instantiates, and the samples it plays.
    std::vector<std::pair<std::string, std::string>> bank;
    if (!registry_.sound_bank().empty()) {
        const SceneTemplate& b = get(registry_.sound_bank());
        if (b.records_.empty() || b.records_.front().type != NodeType::Sounds) {
            throw AssetError(b.file() + ": the sound bank's root must be of type 'sounds'");
        }
        bank = b.records_.front().samples;
    }
    for (const auto& [kind, e] : registry_.entries()) {
        for (const auto& t : e.needs.templates) {
            try {
                get(t);
            } catch (const AssetError& err) {
                throw AssetError("kind '" + kind + "' needs the template '" + t + "': " + err.what());
            }
        }
        for (const auto& sn : e.needs.sounds) {
            const bool found = std::any_of(bank.begin(), bank.end(), [&](const auto& s) { return s.first == sn; });
            if (!found) throw AssetError(get(registry_.sound_bank()).file() + ": the sound bank lacks the sample '" + sn + "' that kind '" + kind + "' plays");
        }
    }
}

void TemplateLibrary::parse(SceneTemplate& t, const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw AssetError(t.file_ + ":" + std::to_string(line_of(text, e.byte)) + ": malformed JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object()) {
        throw AssetError(t.file_ + ": a template is an object with a \"root\" node");
    }
    auto& recs = t.records_;

    // A layer, or a list of layers, by name.
    auto layer_bits = [&](const Reader& r, const char* k) -> unsigned {
        const json& v = r.raw(k);
        std::vector<std::string> names;
        if (v.is_string()) names.push_back(v.get<std::string>());
        else if (v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); })) {
            for (const auto& e : v) names.push_back(e.get<std::string>());
        } else {
            r.fail(k, "must name collision layers, e.g. [\"malos\"]");
        }
        unsigned bits = 0;
        for (const auto& n : names) {
            auto it = registry_.layers().find(n);
            if (it == registry_.layers().end()) r.fail(k, "names no collision layer: '" + n + "'");
            bits |= it->second;
        }
        return bits;
    };

    // Depth-first, parents before children; instances of other templates are copied in.
    // How deep a record lies, counting the records it sits in (instances' included).
    auto depth_of = [&](int i) {
        int d = 0;
        for (; i >= 0; i = recs[static_cast<std::size_t>(i)].parent) ++d;
        return d;
    };
    std::function<void(const json&, int, const std::string&, int)> add = [&](const json& j, int parent, const std::string& up, int owner) {
        if (!j.is_object()) throw AssetError(t.file_ + ": node under '" + up + "' must be an object");
        if (depth_of(parent) >= kMaxTemplateDepth) {
            throw AssetError(t.file_ + ": node under '" + up + "' lies more than " + std::to_string(kMaxTemplateDepth) + " levels deep");
        }
        const std::string nm = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        const std::string path = up.empty() ? nm : up + "/" + nm;
        const std::string where = t.file_ + ": node '" + path + "'";
        Reader r(j, where);
        if (nm.empty() || nm.find('/') != std::string::npos) r.fail("name", "must be a non-empty name without '/'");
        const std::string type = r.string("type", "node");
        const int index = static_cast<int>(recs.size());

        // Placement, look, groups and pause: the same keys on every node, instances included,
        // where they override what the instanced template's root says.
        auto read_common = [&](TemplateRecord& rec) {
            if (r.has("position")) { rec.has_position = true; rec.position = r.vec("position", {}); }
            if (r.has("scale")) { rec.has_scale = true; rec.scale = r.to_vec(r.raw("scale"), "scale", true); }
            if (r.has("rotation")) { rec.has_rotation = true; rec.rotation = deg_to_rad(r.number("rotation", 0)); }
            if (r.has("opacity")) { rec.has_opacity = true; rec.opacity = r.number("opacity", 1); }
            if (r.has("tint")) { rec.has_tint = true; rec.tint = r.color("tint", {}); }
            if (r.has("visible")) rec.visible = r.boolean("visible", true);
            if (r.has("y_sort")) rec.y_sort = r.boolean("y_sort", false);
            if (r.has("z")) rec.z = r.integer("z", 0, -kMaxDrawOrder, kMaxDrawOrder);
            if (r.has("groups")) {
                const json& g = r.raw("groups");
                if (!g.is_array() || !std::all_of(g.begin(), g.end(), [](const json& e) { return e.is_string(); })) r.fail("groups", "must be a list of names");
                for (const auto& e : g) rec.groups.push_back(e.get<std::string>());
            }
            if (r.has("pause")) {
                const std::string pause = r.string("pause", "inherit");
                if (pause == "always") rec.pause = PauseMode::Always;
                else if (pause == "stop") rec.pause = PauseMode::Stop;
                else if (pause == "inherit") rec.pause = PauseMode::Inherit;
                else r.fail("pause", "must be \"inherit\", \"stop\" or \"always\"");
            }
        };

        if (type == "instance") {
            refuse_unknown_keys(j, {"name", "type", "template", "position", "scale", "rotation", "opacity", "tint", "visible",
                                    "z", "y_sort", "groups", "pause"}, {}, where);
            const SceneTemplate& other = get(r.string("template"));
            const int base = index;
            for (const TemplateRecord& o : other.records_) {
                TemplateRecord c = o;
                c.parent = o.parent < 0 ? parent : o.parent + base;
                c.owner = o.owner + base;
                recs.push_back(std::move(c));
            }
            for (int i = base; i < static_cast<int>(recs.size()); ++i) {
                if (depth_of(i) > kMaxTemplateDepth) throw AssetError(where + ": instancing it lies more than " + std::to_string(kMaxTemplateDepth) + " levels deep");
            }
            TemplateRecord& top = recs[static_cast<std::size_t>(base)];
            top.name = nm;
            top.where = where;
            read_common(top);
            return;
        }
        auto tn = type_names().find(type);
        if (tn == type_names().end()) r.fail("type", "names no node type: '" + type + "'");
        refuse_unknown_keys(j, common_keys(), keys_of(tn->second), where);

        TemplateRecord rec;
        rec.parent = parent;
        rec.owner = parent < 0 ? index : owner;
        rec.type = tn->second;
        rec.name = nm;
        rec.where = where;
        rec.logic = r.string("logic");
        const LogicRegistry::Entry* kind = nullptr;
        if (!rec.logic.empty()) {
            kind = registry_.find(rec.logic);
            if (!kind) r.fail("logic", "names no kind the game knows: '" + rec.logic + "'");
            if (kind->base != rec.type) r.fail("logic", "'" + rec.logic + "' does not run on a node of type '" + type + "'");
            rec.factory = kind->make;
        }
        read_common(rec);

        const double raster = r.number("raster", 1.0);
        if (!(raster > 0) || raster > 16) r.fail("raster", "must be above 0 and at most 16");
        auto pic = [&](const std::string& file) -> const Picture* {
            const Picture* p = nullptr;
            try {
                p = &picture(file, raster);
            } catch (const AssetError& e) {
                throw AssetError(where + ": " + e.what());
            }
            if (p->width * raster > kMaxPictureSide || p->height * raster > kMaxPictureSide) {
                r.fail("raster", "makes " + file + " larger than " + std::to_string(static_cast<int>(kMaxPictureSide)) + " px a side");
            }
            return p;
        };
        switch (rec.type) {
            case NodeType::Sprite:
                if (r.has("pictures")) {
                    const json& ps = r.raw("pictures");
                    if (!ps.is_array() || ps.empty()) r.fail("pictures", "must be a list of picture files");
                    for (const auto& p : ps) {
                        if (!p.is_string()) r.fail("pictures", "must be a list of picture files");
                        rec.pictures.push_back(pic(p.get<std::string>()));
                    }
                } else if (r.has("picture")) {
                    rec.pictures.push_back(pic(r.string("picture")));
                } else {
                    r.fail("picture", "is missing");
                }
                rec.frame = r.integer("frame", 0);
                rec.centered = r.boolean("centered", true);
                rec.offset = r.vec("offset", {});
                break;
            case NodeType::Label: {
                rec.text = r.string("text");
                const std::string font = r.string("font", "body");
                if (font == "body") rec.style.font = TextFont::Body;
                else if (font == "display") rec.style.font = TextFont::Display;
                else r.fail("font", "must be \"body\" or \"display\"");
                rec.style.size = r.integer("size", 32, 1, kMaxTextSize);
                rec.style.bold = r.boolean("bold", true);
                rec.style.outline = r.integer("outline", 0, 0, 32);
                rec.style.outline_color = r.color("outline_color", {0, 0, 0, 1});
                const std::string align = r.string("align", "center");
                if (align == "left") rec.style.align = TextAlign::Left;
                else if (align == "right") rec.style.align = TextAlign::Right;
                else if (align == "center") rec.style.align = TextAlign::Center;
                else r.fail("align", "must be \"left\", \"center\" or \"right\"");
                rec.color = r.color("color", {1, 1, 1, 1});
                break;
            }
            case NodeType::Rect:
                rec.size = r.vec("size", {100, 100});
                rec.color = r.color("color", {1, 1, 1, 1});
                rec.centered = r.boolean("centered", false);
                break;
            case NodeType::Button:
            case NodeType::ClickZone:
                rec.has_size = r.has("size");
                rec.size = r.vec("size", {100, 100});
                rec.radius = r.number("radius", 0.0);
                if (rec.type == NodeType::Button) rec.call = r.call("on_press");
                break;
            case NodeType::Body: {
                const std::string k = r.string("kind", "moving");
                if (k == "moving") rec.body_kind = Body::Kind::Moving;
                else if (k == "static") rec.body_kind = Body::Kind::Static;
                else if (k == "projectile") rec.body_kind = Body::Kind::Projectile;
                else r.fail("kind", "must be \"moving\", \"static\" or \"projectile\"");
                if (kind && kind->needs.layer) {
                    if (r.has("layer")) r.fail("layer", "is set by the kind '" + rec.logic + "' itself");
                    rec.layer = *kind->needs.layer;
                } else if (r.has("layer")) {
                    rec.layer = layer_bits(r, "layer");
                }
                break;
            }
            case NodeType::Area:
                rec.mask = r.has("mask") ? layer_bits(r, "mask") : ~0u;
                rec.monitoring = r.boolean("monitoring", true);
                rec.call = r.call("on_enter");
                rec.call2 = r.call("on_exit");
                break;
            case NodeType::Shape:
                if (r.has("radius") == r.has("size")) r.fail("radius", "or 'size' (one of them) makes the shape a circle or a rectangle");
                rec.shape_kind = r.has("radius") ? Shape::Kind::Circle : Shape::Kind::Rect;
                rec.radius = r.number("radius", 10);
                rec.size = r.vec("size", {20, 20});
                if (rec.radius <= 0 || rec.size.x <= 0 || rec.size.y <= 0) r.fail(r.has("radius") ? "radius" : "size", "must be above 0");
                break;
            case NodeType::Timer:
                rec.wait = r.number("wait", 1.0);
                if (rec.wait <= 0) r.fail("wait", "must be above 0");
                rec.one_shot = r.boolean("one_shot", false);
                rec.autostart = r.boolean("autostart", false);
                rec.call = r.call("on_timeout");
                break;
            case NodeType::Animations:
                rec.animations = parse_animations(r.has("animations") ? r.raw("animations") : json::object(), where);
                rec.autoplay = r.string("autoplay");
                if (!rec.autoplay.empty() && !rec.animations->count(rec.autoplay)) r.fail("autoplay", "names no animation of this player");
                break;
            case NodeType::Sounds:
                if (!r.has("samples") || !r.raw("samples").is_object()) r.fail("samples", "must map sample names to WAV files");
                for (const auto& [sn, file] : r.raw("samples").items()) {
                    if (!file.is_string()) r.fail("samples", "must map sample names to WAV files");
                    rec.samples.emplace_back(sn, sound_path(file.get<std::string>(), where));
                }
                break;
            default:
                break;
        }
        recs.push_back(std::move(rec));
        if (j.contains("children")) {
            if (!j["children"].is_array()) r.fail("children", "must be a list of nodes");
            for (const auto& c : j["children"]) add(c, index, path, parent < 0 ? index : owner);
        }
    };
    add(doc["root"], -1, "", 0);

    // Check the template-wired calls against the methods of the kinds they reach.
    auto record_at = [&](int from, const std::string& path) -> int {
        int cur = from;
        std::istringstream parts(path);
        std::string part;
        while (std::getline(parts, part, '/')) {
            if (part.empty() || part == ".") continue;
            if (part == "..") { cur = recs[static_cast<std::size_t>(cur)].parent; if (cur < 0) return -1; continue; }
            int found = -1;
            for (int i = 0; i < static_cast<int>(recs.size()); ++i) {
                if (recs[static_cast<std::size_t>(i)].parent == cur && recs[static_cast<std::size_t>(i)].name == part) { found = i; break; }
            }
            if (found < 0) return -1;
            cur = found;
        }
        return cur;
    };
    auto check = [&](const TemplateRecord& rec, int base, const CallTarget& call, const std::string& field) {
        const std::string& method = call.method;
        if (method.empty()) return;
        const int target = call.node.empty() ? base : record_at(base, call.node);
        if (target < 0) throw AssetError(rec.where + ": field '" + field + "' names no node '" + call.node + "'");
        const TemplateRecord& tr = recs[static_cast<std::size_t>(target)];
        const auto* e = tr.logic.empty() ? nullptr : registry_.find(tr.logic);
        if (!e) throw AssetError(rec.where + ": field '" + field + "' calls '" + method + "' on node '" + tr.name + "', which has no logic");
        if (std::find(e->methods.begin(), e->methods.end(), method) == e->methods.end()) {
            throw AssetError(rec.where + ": field '" + field + "': kind '" + tr.logic + "' has no method '" + method + "'");
        }
        const bool takes_text = std::find(e->text_methods.begin(), e->text_methods.end(), method) != e->text_methods.end();
        if (!takes_text && !call.arg.empty()) {
            throw AssetError(rec.where + ": field '" + field + "' binds '" + call.arg + "' to '" + method + "' of kind '" + tr.logic +
                             "', which takes no argument");
        }
        if (takes_text && call.arg.empty()) {
            throw AssetError(rec.where + ": field '" + field + "' calls '" + method + "' of kind '" + tr.logic +
                             "' without the text it takes, e.g. [\"" + method + "\", \"...\"]");
        }
    };
    for (const TemplateRecord& rec : recs) {
        const char* f1 = rec.type == NodeType::Button ? "on_press" : rec.type == NodeType::Area ? "on_enter" : "on_timeout";
        check(rec, rec.owner, rec.call, f1);
        check(rec, rec.owner, rec.call2, "on_exit");
        if (rec.type == NodeType::Animations) {
            for (const auto& [an, a] : *rec.animations) {
                for (const auto& k : a.calls) check(rec, rec.parent, CallTarget{"", k.method, ""}, "calls of '" + an + "'");
            }
        }
    }

    // Every animation track moves a node that is there.
    for (const TemplateRecord& rec : recs) {
        if (rec.type != NodeType::Animations) continue;
        for (const auto& [an, a] : *rec.animations) {
            for (const auto& track : a.tracks) {
                if (record_at(rec.parent, track.node) < 0) {
                    throw AssetError(rec.where + ": animation '" + an + "' has a track for node '" + track.node + "', which is missing");
                }
            }
        }
    }

    // What each kind says it needs of its template: parts of the right type and animations.
    for (int i = 0; i < static_cast<int>(recs.size()); ++i) {
        const TemplateRecord& rec = recs[static_cast<std::size_t>(i)];
        const auto* e = rec.logic.empty() ? nullptr : registry_.find(rec.logic);
        if (!e) continue;
        for (const auto& part : e->needs.parts) {
            const int at = record_at(i, part.path);
            if (at < 0) throw AssetError(rec.where + ": kind '" + rec.logic + "' needs the part '" + part.path + "', which is missing");
            const TemplateRecord& pr = recs[static_cast<std::size_t>(at)];
            if (part.type != NodeType::Node && pr.type != part.type) {
                throw AssetError(rec.where + ": kind '" + rec.logic + "' needs the part '" + part.path + "' to be of another type");
            }
        }
        if (e->needs.animations.empty()) continue;
        const int at = record_at(i, e->needs.player);
        if (at < 0 || recs[static_cast<std::size_t>(at)].type != NodeType::Animations) {
            throw AssetError(rec.where + ": kind '" + rec.logic + "' needs the animation player '" + e->needs.player + "'");
        }
        for (const auto& an : e->needs.animations) {
            if (!recs[static_cast<std::size_t>(at)].animations->count(an)) {
                throw AssetError(rec.where + ": kind '" + rec.logic + "' needs the animation '" + an + "' in '" + e->needs.player + "'");
            }
        }
    }
}

std::unique_ptr<Node> SceneTemplate::instantiate() const {
    std::vector<Node*> made(records_.size(), nullptr);
    std::unique_ptr<Node> root;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const TemplateRecord& r = records_[i];
        std::unique_ptr<Node> n;
        n = r.factory ? r.factory() : make_plain(r.type);
        n->set_name(r.name);
        if (r.has_position) n->set_position(r.position);
        if (r.has_scale) n->set_scale(r.scale);
        if (r.has_rotation) n->set_rotation(r.rotation);
        if (r.has_tint) n->set_tint(r.tint);
        if (r.has_opacity) n->set_opacity(r.opacity);
        n->set_visible(r.visible);
        n->set_y_sort(r.y_sort);
        n->set_draw_order(r.z);
        n->set_pause_mode(r.pause);
        for (const auto& g : r.groups) n->add_to_group(g);
        switch (r.type) {
            case NodeType::Sprite: {
                auto* s = static_cast<Sprite*>(n.get());
                s->set_frames(r.pictures);
                s->set_frame(r.frame);
                s->centered = r.centered;
                s->offset = r.offset;
                break;
            }
            case NodeType::Label: {
                auto* l = static_cast<Label*>(n.get());
                l->set_text(r.text);
                l->style = r.style;
                l->color = r.color;
                break;
            }
            case NodeType::Rect: {
                auto* c = static_cast<ColorRect*>(n.get());
                c->size = r.size;
                c->color = r.color;
                c->centered = r.centered;
                break;
            }
            case NodeType::Button:
            case NodeType::ClickZone: {
                auto* m = static_cast<MouseTarget*>(n.get());
                m->size = r.size;
                m->radius = r.radius;
                if (r.type == NodeType::Button) static_cast<Button*>(m)->press_target = r.call;
                break;
            }
            case NodeType::Body: {
                auto* b = static_cast<Body*>(n.get());
                b->kind = r.body_kind;
                b->layer = r.layer;
                break;
            }
            case NodeType::Area: {
                auto* a = static_cast<Area*>(n.get());
                a->mask = r.mask;
                a->monitoring = r.monitoring;
                a->enter_target = r.call;
                a->exit_target = r.call2;
                break;
            }
            case NodeType::Shape: {
                auto* s = static_cast<Shape*>(n.get());
                s->kind = r.shape_kind;
                s->radius = r.radius;
                s->size = r.size;
                break;
            }
            case NodeType::Timer: {
                auto* t = static_cast<Timer*>(n.get());
                t->wait_time = r.wait;
                t->one_shot = r.one_shot;
                t->autostart = r.autostart;
                t->timeout_target = r.call;
                break;
            }
            case NodeType::Animations: {
                auto* p = static_cast<AnimationPlayer*>(n.get());
                p->set_library(r.animations);
                p->autoplay = r.autoplay;
                break;
            }
            case NodeType::Sounds: {
                auto* s = static_cast<SoundBank*>(n.get());
                for (const auto& [name, path] : r.samples) s->add_sample(name, path);
                break;
            }
            default:
                break;
        }
        made[i] = n.get();
        n->set_owner(made[static_cast<std::size_t>(r.owner)]);
        if (r.parent < 0) {
            root = std::move(n);
        } else {
            made[static_cast<std::size_t>(r.parent)]->add_child(std::move(n));
        }
    }
    return root;
}

}  // namespace engine
