// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/templates.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "engine/nodes.hpp"
#include "engine/template_assets.hpp"
#include "engine/template_json.hpp"
#include "engine/template_schema.hpp"

namespace engine {

SceneTemplate::~SceneTemplate() = default;

const LogicRegistry::Entry* LogicRegistry::find(const std::string& kind) const {
    auto it = entries_.find(kind);
    return it == entries_.end() ? nullptr : &it->second;
}

namespace {

// The record a path leads to from record `from` ("a/b", ".." steps up), or -1.
int record_at(const std::vector<TemplateRecord>& recs, int from, std::string_view path) {
    int cur = from;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") { cur = recs[static_cast<std::size_t>(cur)].parent; if (cur < 0) return -1; continue; }
        int found = -1;
        // Records lie depth first: a node's subtree follows it, and ends at the first record
        // whose parent comes before it.
        for (int i = cur + 1; i < static_cast<int>(recs.size()) && recs[static_cast<std::size_t>(i)].parent >= cur; ++i) {
            if (recs[static_cast<std::size_t>(i)].parent == cur && recs[static_cast<std::size_t>(i)].name == part) { found = i; break; }
        }
        if (found < 0) return -1;
        cur = found;
    }
    return cur;
}

// A template-wired call of `rec`, from the record `base`, against the methods of the kind it
// reaches: the method is there, and takes a text if and only if the call binds one.
void check_call(const std::vector<TemplateRecord>& recs, const LogicRegistry& registry, const TemplateRecord& rec, int base,
                const CallTarget& call, const std::string& field) {
    const std::string& method = call.method;
    if (method.empty()) return;
    const int target = call.node.empty() ? base : record_at(recs, base, call.node);
    if (target < 0) throw AssetError(rec.where + ": field '" + field + "' names no node '" + call.node + "'");
    const TemplateRecord& tr = recs[static_cast<std::size_t>(target)];
    const auto* e = tr.logic.empty() ? nullptr : registry.find(tr.logic);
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
    if (auto allowed = e->needs.texts.find(method); takes_text && allowed != e->needs.texts.end()) {
        if (std::find(allowed->second.begin(), allowed->second.end(), call.arg) == allowed->second.end()) {
            std::string list;
            for (const auto& t : allowed->second) list += (list.empty() ? "" : ", ") + t;
            throw AssetError(rec.where + ": field '" + field + "' binds '" + call.arg + "' to '" + method + "' of kind '" +
                             tr.logic + "', which takes one of: " + list);
        }
    }
}

// Every template-wired call: presses, area reports, timeouts and animation call keys.
void check_calls(const std::vector<TemplateRecord>& recs, const LogicRegistry& registry) {
    for (const TemplateRecord& rec : recs) {
        const char* f1 = rec.type == NodeType::Button ? "on_press" : rec.type == NodeType::Area ? "on_enter" : "on_timeout";
        check_call(recs, registry, rec, rec.owner, rec.call, f1);
        check_call(recs, registry, rec, rec.owner, rec.call2, "on_exit");
        if (rec.type == NodeType::Animations) {
            for (const auto& [an, a] : *rec.animations) {
                for (const auto& k : a.calls) check_call(recs, registry, rec, rec.parent, CallTarget{"", k.method, ""}, "calls of '" + an + "'");
            }
        }
    }
}

// Every animation track moves a node that is there.
void check_tracks(const std::vector<TemplateRecord>& recs) {
    for (const TemplateRecord& rec : recs) {
        if (rec.type != NodeType::Animations) continue;
        for (const auto& [an, a] : *rec.animations) {
            for (const auto& track : a.tracks) {
                if (record_at(recs, rec.parent, track.node) < 0) {
                    throw AssetError(rec.where + ": animation '" + an + "' has a track for node '" + track.node + "', which is missing");
                }
            }
        }
    }
}

// What each kind says it needs of its template: parts of the right type and animations.
void check_needs(const std::vector<TemplateRecord>& recs, const LogicRegistry& registry) {
    for (int i = 0; i < static_cast<int>(recs.size()); ++i) {
        const TemplateRecord& rec = recs[static_cast<std::size_t>(i)];
        const auto* e = rec.logic.empty() ? nullptr : registry.find(rec.logic);
        if (!e) continue;
        for (const auto& part : e->needs.parts) {
            const int at = record_at(recs, i, part.path);
            if (at < 0) throw AssetError(rec.where + ": kind '" + rec.logic + "' needs the part '" + part.path + "', which is missing");
            const TemplateRecord& pr = recs[static_cast<std::size_t>(at)];
            if (part.type != NodeType::Node && pr.type != part.type) {
                throw AssetError(rec.where + ": kind '" + rec.logic + "' needs the part '" + part.path + "' to be of another type");
            }
        }
        if (e->needs.animations.empty()) continue;
        const int at = record_at(recs, i, e->needs.player);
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

// Every picture, drawn at the scale of its node and of the nodes it sits in, stays within the
// side a picture may take; what animations do to the scale the template cannot foresee.
void check_drawn_sizes(const std::vector<TemplateRecord>& recs) {
    for (const TemplateRecord& rec : recs) {
        double k = 1;
        for (const TemplateRecord* r = &rec;; r = &recs[static_cast<std::size_t>(r->parent)]) {
            k *= std::max(std::abs(r->scale.x), std::abs(r->scale.y));
            if (r->parent < 0) break;
        }
        for (const Picture* p : rec.pictures) {
            if (std::max(p->width, p->height) * k > kMaxPictureSide) {
                throw AssetError(rec.where + ": field 'scale' draws " + p->path + " larger than " +
                                 std::to_string(static_cast<int>(kMaxPictureSide)) + " px a side");
            }
        }
    }
}

// Marks the animation tracks only for the eye, and puts them after the others in each
// animation. A track is only for the eye when it moves, below its player's parent (its path
// never climbs out with ".."), a picture that nothing of the battle can read: a picture
// without logic, with only such pictures below it (no shape, area, body or pointer target
// moves with it), which no kind of the template names among the parts it needs (the parts
// its code reads and writes) unless the kinds touch only some of its own fields (fading it,
// turning it to face a side) and the track sets none of them, and which no other player of
// the template moves.
void mark_looks(std::vector<TemplateRecord>& recs, const LogicRegistry& registry) {
    const int n = static_cast<int>(recs.size());
    auto at = [&](int i) -> TemplateRecord& { return recs[static_cast<std::size_t>(i)]; };
    // What the battle may read, and then every node above it (records come after their
    // parents); and the fields that kinds touch of the parts they touch only in part, which
    // reads nothing of the nodes above.
    std::vector<char> read(recs.size(), 0);
    std::vector<unsigned> touched(recs.size(), 0);
    for (int i = 0; i < n; ++i) {
        if (at(i).type != NodeType::Sprite || !at(i).logic.empty()) read[static_cast<std::size_t>(i)] = 1;
        const auto* e = at(i).logic.empty() ? nullptr : registry.find(at(i).logic);
        if (!e) continue;
        for (const auto& part : e->needs.parts) {
            const int p = record_at(recs, i, part.path);
            if (p < 0) continue;
            if (part.fields == field::kAll) read[static_cast<std::size_t>(p)] = 1;
            else touched[static_cast<std::size_t>(p)] |= part.fields;
        }
    }
    for (int i = n - 1; i > 0; --i) {
        if (read[static_cast<std::size_t>(i)] && at(i).parent >= 0) read[static_cast<std::size_t>(at(i).parent)] = 1;
    }
    auto climbs = [](const std::string& path) {
        std::size_t from = 0;
        while (true) {
            const std::size_t slash = path.find('/', from);
            if (path.compare(from, slash == std::string::npos ? std::string::npos : slash - from, "..") == 0) return true;
            if (slash == std::string::npos) return false;
            from = slash + 1;
        }
    };
    // The node each track of a player moves, and how many players move each node.
    std::vector<std::vector<std::vector<int>>> targets(recs.size());
    std::vector<int> movers(recs.size(), 0);
    for (int k = 0; k < n; ++k) {
        if (at(k).type != NodeType::Animations || !at(k).animations) continue;
        std::vector<int> moved;
        for (const auto& [name, a] : *at(k).animations) {
            std::vector<int>& ts = targets[static_cast<std::size_t>(k)].emplace_back();
            for (const auto& track : a.tracks) {
                const int t = climbs(track.node) ? -1 : record_at(recs, at(k).parent, track.node);
                ts.push_back(t);
                if (t >= 0 && std::find(moved.begin(), moved.end(), t) == moved.end()) moved.push_back(t);
            }
        }
        for (int t : moved) ++movers[static_cast<std::size_t>(t)];
    }
    for (int k = 0; k < n; ++k) {
        if (targets[static_cast<std::size_t>(k)].empty()) continue;
        auto look = [&](const Animation::Track& track, int t) {
            return !track.node.empty() && t >= 0 && !read[static_cast<std::size_t>(t)] &&
                   !(touched[static_cast<std::size_t>(t)] & fields_of(track.property)) && movers[static_cast<std::size_t>(t)] == 1;
        };
        // Nothing to do when the library says so already (an instance's, marked in its own
        // template).
        bool same = true;
        std::size_t ai = 0;
        for (const auto& [name, a] : *at(k).animations) {
            const auto& ts = targets[static_cast<std::size_t>(k)][ai++];
            for (std::size_t i = 0; i < a.tracks.size(); ++i) same = same && a.tracks[i].look_only == look(a.tracks[i], ts[i]);
            same = same && std::is_partitioned(a.tracks.begin(), a.tracks.end(), [](const auto& tr) { return !tr.look_only; });
        }
        if (same) continue;
        auto lib = std::make_shared<std::map<std::string, Animation>>(*at(k).animations);
        ai = 0;
        for (auto& [name, a] : *lib) {
            const auto& ts = targets[static_cast<std::size_t>(k)][ai++];
            for (std::size_t i = 0; i < a.tracks.size(); ++i) a.tracks[i].look_only = look(a.tracks[i], ts[i]);
            // In their order among themselves: two tracks of one node set it in turn.
            const auto split = std::stable_partition(a.tracks.begin(), a.tracks.end(), [](const auto& tr) { return !tr.look_only; });
            a.looks_from = static_cast<std::size_t>(split - a.tracks.begin());
        }
        at(k).animations = lib;
        at(k).sets.push_back([lib = std::shared_ptr<const std::map<std::string, Animation>>(lib)](Node& node) {
            static_cast<AnimationPlayer&>(node).set_library(lib);
        });
    }
}

}  // namespace

// Reads the nodes of one template into its records, depth-first, parents before children;
// instances of other templates are copied in.
class TemplateLibrary::Builder {
public:
    Builder(TemplateLibrary& lib, SceneTemplate& t) : lib_(lib), file_(t.file_), recs_(t.records_) {}
    void add(const json& j, int parent, const std::string& up, int owner);

private:
    void add_instance(const json& j, const Reader& r, int parent, const std::string& name, const std::string& where);
    // How deep a record lies, counting the records it sits in (instances' included).
    int depth_of(int i) const {
        int d = 0;
        for (; i >= 0; i = recs_[static_cast<std::size_t>(i)].parent) ++d;
        return d;
    }
    TemplateLibrary& lib_;
    const std::string& file_;
    std::vector<TemplateRecord>& recs_;
};

void TemplateLibrary::Builder::add(const json& j, int parent, const std::string& up, int owner) {
    if (!j.is_object()) throw AssetError(file_ + ": node under '" + up + "' must be an object");
    if (recs_.size() >= static_cast<std::size_t>(kMaxTemplateNodes)) {
        throw AssetError(file_ + ": node under '" + up + "': the template holds more than " + std::to_string(kMaxTemplateNodes) + " nodes");
    }
    if (depth_of(parent) >= kMaxTemplateDepth) {
        throw AssetError(file_ + ": node under '" + up + "' lies more than " + std::to_string(kMaxTemplateDepth) + " levels deep");
    }
    const auto name_at = j.find("name");
    const std::string nm = name_at != j.end() && name_at->is_string() ? name_at->get<std::string>() : "";
    const std::string path = up.empty() ? nm : up + "/" + nm;
    const std::string where = file_ + ": node '" + path + "'";
    Reader r(j, where);
    if (nm.empty() || nm.find('/') != std::string::npos) r.fail("name", "must be a non-empty name without '/'");
    const std::string type = r.string("type", "node");
    const int index = static_cast<int>(recs_.size());
    if (type == "instance") {
        add_instance(j, r, parent, nm, where);
        return;
    }
    const NodeSchema* schema = schema_named(type);
    if (!schema) r.fail("type", "names no node type: '" + type + "'");
    refuse_unknown_keys(j, common_keys(), schema->keys, where);

    // Built where it stays: nothing is added to the records before its children.
    TemplateRecord& rec = recs_.emplace_back();
    rec.parent = parent;
    rec.owner = parent < 0 ? index : owner;
    rec.type = schema->type;
    rec.make = schema->make;
    rec.name = nm;
    rec.where = where;
    rec.logic = r.string("logic");
    const LogicRegistry::Entry* kind = nullptr;
    if (!rec.logic.empty()) {
        kind = lib_.registry_.find(rec.logic);
        if (!kind) r.fail("logic", "names no kind the game knows: '" + rec.logic + "'");
        if (kind->base != rec.type) r.fail("logic", "'" + rec.logic + "' does not run on a node of type '" + type + "'");
        rec.factory = kind->make;
    }
    read_common(r, rec);
    PropertyReading reading{r, rec, kind, lib_.registry_, lib_, where};
    read_properties(*schema, reading);
    if (const json* children = r.at("children")) {
        if (!children->is_array()) r.fail("children", "must be a list of nodes");
        for (const auto& c : *children) add(c, index, path, parent < 0 ? index : owner);
    }
}

// Another template's records, its root taking this node's name and the keys every node takes,
// which override what that root says.
void TemplateLibrary::Builder::add_instance(const json& j, const Reader& r, int parent, const std::string& name, const std::string& where) {
    static const std::vector<std::string> instance_keys{"name", "type", "template", "position", "scale", "rotation", "opacity",
                                                        "tint", "visible", "z", "y_sort", "groups", "pause"};
    refuse_unknown_keys(j, instance_keys, {}, where);
    const SceneTemplate& other = lib_.get(r.string("template"));
    const int base = static_cast<int>(recs_.size());
    if (recs_.size() + other.records_.size() > static_cast<std::size_t>(kMaxTemplateNodes)) {
        throw AssetError(where + ": instancing it makes the template hold more than " + std::to_string(kMaxTemplateNodes) + " nodes");
    }
    if (recs_.capacity() < recs_.size() + other.records_.size()) recs_.reserve(std::max(recs_.size() + other.records_.size(), 2 * recs_.capacity()));
    for (const TemplateRecord& o : other.records_) {
        TemplateRecord c = o;
        c.parent = o.parent < 0 ? parent : o.parent + base;
        c.owner = o.owner + base;
        recs_.push_back(std::move(c));
    }
    for (int i = base; i < static_cast<int>(recs_.size()); ++i) {
        if (depth_of(i) > kMaxTemplateDepth) throw AssetError(where + ": instancing it lies more than " + std::to_string(kMaxTemplateDepth) + " levels deep");
    }
    TemplateRecord& top = recs_[static_cast<std::size_t>(base)];
    top.name = name;
    top.where = where;
    read_common(r, top);
}

void TemplateLibrary::parse(SceneTemplate& t, const std::string& text) {
    const json doc = parse_template_json(t.file_, text);
    Builder(*this, t).add(doc["root"], -1, "", 0);
    check_calls(t.records_, registry_);
    check_tracks(t.records_);
    check_drawn_sizes(t.records_);
    check_needs(t.records_, registry_);
    mark_looks(t.records_, registry_);
}

std::unique_ptr<Node> SceneTemplate::instantiate() const {
    std::vector<Node*> made(records_.size(), nullptr);
    std::unique_ptr<Node> root;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const TemplateRecord& r = records_[i];
        std::unique_ptr<Node> n = r.factory ? r.factory() : r.make();
        n->set_name(r.name);
        apply_common(r, *n);
        for (const auto& set : r.sets) set(*n);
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

TemplateLibrary::TemplateLibrary(std::filesystem::path assets_root, const LogicRegistry& registry)
    : roots_{std::move(assets_root)}, registry_(registry) {}

std::filesystem::path TemplateLibrary::locate(const std::string& folder, const std::string& file, const std::string& where) const {
    if (!stays_inside(file)) {
        throw AssetError(where + " must be a path inside the " + folder + " folder, without '..'");
    }
    if (auto plain = plain_file(folder, file)) return std::move(*plain);
    const std::filesystem::path* root = &roots_.front();
    for (const auto& r : roots_) {
        std::error_code ec;
        if (std::filesystem::symlink_status(r / folder / file, ec).type() != std::filesystem::file_type::not_found && !ec) {
            root = &r;
            break;
        }
    }
    const auto path = *root / folder / file;
    const auto dir = *root / folder;
    auto real = real_folders_.find(dir.native());
    if (real == real_folders_.end()) {
        std::error_code ec;
        std::filesystem::path r = std::filesystem::canonical(dir, ec);
        if (!ec) real = real_folders_.emplace(dir.native(), std::move(r)).first;
    }
    const std::string e = real != real_folders_.end() ? asset_file_problem_in(real->second, path, file) : asset_file_problem(dir, path);
    if (!e.empty()) throw AssetError(where + ": " + path.string() + ": " + e);
    return path;
}

std::optional<std::filesystem::path> TemplateLibrary::plain_file(const std::string& folder, const std::string& file) const {
    // Only a file written plainly: parts between single slashes, none of them "." (nor "..",
    // which stays_inside refused).
    std::size_t from = 0;
    while (true) {
        const std::size_t slash = file.find('/', from);
        const std::size_t len = (slash == std::string::npos ? file.size() : slash) - from;
        if (len == 0 || (len == 1 && file[from] == '.')) return std::nullopt;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    // The folder as `root / folder` writes it: a separator between them unless the root is
    // empty or ends in one.
    std::string name = roots_.front().native();
    if (!name.empty() && name.back() != '/') name += '/';
    name += folder;
    auto dir = real_folders_.find(name);
    if (dir == real_folders_.end()) return std::nullopt;  // not followed yet, or it cannot be
    name += '/';
    name += file;
    std::filesystem::path path(std::move(name));
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kMaxAssetBytes) {
        return std::nullopt;
    }
    // Each folder below the assets folder that holds it, looked at once for a link.
    for (std::size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        std::string sub = dir->first;
        sub += '/';
        sub.append(file, 0, slash);
        auto known = plain_folders_.find(sub);
        if (known == plain_folders_.end()) {
            struct stat ds {};
            const bool plain = ::lstat(sub.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode);
            known = plain_folders_.emplace(std::move(sub), plain).first;
        }
        if (!known->second) return std::nullopt;
    }
    return path;
}

TemplateLibrary::~TemplateLibrary() = default;

const Picture& TemplateLibrary::picture(const std::string& file, double raster_scale) {
    // The few scales the templates use are written once each.
    std::uint64_t bits;  // each double as it is, -0 and NaN too (the page's C++ library has no bit_cast)
    std::memcpy(&bits, &raster_scale, sizeof bits);
    auto scale = raster_names_.find(bits);
    if (scale == raster_names_.end()) scale = raster_names_.emplace(bits, "@" + std::to_string(raster_scale)).first;
    const std::string key = file + scale->second;
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return *it->second;
    const auto path = locate("pictures", file, "picture '" + file + "'");
    const Vec2 size = svg_size(path);
    auto p = std::make_unique<Picture>(Picture{path.string(), size.x, size.y, raster_scale});
    return *pictures_.emplace(key, std::move(p)).first->second;
}

std::vector<const Picture*> TemplateLibrary::pictures_from(const std::string& first, const std::set<std::string>& screens) {
    std::vector<const Picture*> order;
    std::set<const Picture*> seen;
    std::set<std::string> visited{first};
    visited.insert(screens.begin(), screens.end());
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
    if (!screens.empty()) return order;
    for (const auto& [key, p] : pictures_) {
        if (seen.insert(p.get()).second) order.push_back(p.get());
    }
    return order;
}

std::string TemplateLibrary::sound_path(const std::string& file, const std::string& where) {
    const auto path = locate("sounds", file, where + ": sound file '" + file + "'");
    if (const std::string e = wav_problem(path); !e.empty()) throw AssetError(where + ": " + path.string() + ": " + e);
    return path.string();
}

const SceneTemplate& TemplateLibrary::get(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return *it->second;
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        throw AssetError("template " + name + " includes itself");
    }
    const auto file = locate("scenes", name + ".json", "scene template '" + name + "'");
    std::string text;
    if (!read_whole(file, text)) throw AssetError(file.string() + ": unreadable scene template '" + name + "'");
    auto t = std::make_unique<SceneTemplate>();
    t->name_ = name;
    t->file_ = file.string();
    loading_.push_back(name);
    try {
        parse(*t, text);
    } catch (const json::exception& e) {
        loading_.pop_back();
        throw AssetError(t->file_ + ": " + plain_json_error(e));
    } catch (const std::filesystem::filesystem_error& e) {
        loading_.pop_back();
        throw AssetError(t->file_ + ": " + e.code().message() + ": " + e.path1().string());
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
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) throw AssetError(dir.string() + ": the scene templates folder is missing");
        for (std::filesystem::directory_iterator e(dir, ec), end; !ec && e != end; e.increment(ec)) {
            if (e->path().extension() == ".json") names.push_back(e->path().stem().string());
        }
        if (ec) throw AssetError(dir.string() + ": the scene templates folder cannot be read: " + ec.message());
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

}  // namespace engine
