// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/template_schema.hpp"

#include <algorithm>
#include <type_traits>

#include "engine/template_json.hpp"

namespace engine {

namespace {

// A track without "property" arrives here as an empty string, which is not in the map, so the
// field is in effect required.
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

// The track's property decides the type of the value: a Vec2 for position and scale, a bool for
// visible, a double for the others. The property must therefore be known before any key of the
// track is read.
PropertyValue key_value(Property p, const json& v, const Reader& r) {
    switch (p) {
        case Property::Position:
            return r.to_vec(v, "keys", false);
        case Property::Scale: {
            // Scale also takes a single number for both axes, so 2 becomes {2, 2}; position
            // insists on a pair. Negative factors pass, down to -kMaxScale.
            const Vec2 s = r.to_vec(v, "keys", true);
            r.within("keys", s.x, -kMaxScale, kMaxScale);
            r.within("keys", s.y, -kMaxScale, kMaxScale);
            return s;
        }
        case Property::Visible:
            if (!v.is_boolean()) r.fail("keys", "of 'visible' must be true or false");
            return v.get<bool>();
        default:
            if (!v.is_number()) r.fail("keys", "must hold numbers for this property");
            if (p == Property::Opacity) r.within("keys", v.get<double>(), 0, 1);
            // Templates give angles in degrees while the engine gets radians, so a key of 180 is
            // stored as pi. read_common converts a node's own rotation in the same way.
            return p == Property::Rotation ? deg_to_rad(v.get<double>()) : v.get<double>();
    }
}

// The time of a key, which comes no earlier than the key before it (`after`).
double key_time(const json& t, double after, const Reader& r, const char* k) {
    // The callers have checked that `t` is a number, so get() cannot throw here.
    const double time = t.get<double>();
    r.within(k, time, 0, kMaxSeconds);
    // Equal times are allowed: 0, 1, 1 passes, while 0, 1, 0.5 is refused at its third key.
    if (time < after) r.fail(k, "must be in the order of their times");
    return time;
}

// Builds the whole library before handing it out as const. The record and the players made from it
// then share one copy through the pointer, so nothing may change it afterwards. An empty object
// gives an empty library, not null.
std::shared_ptr<const std::map<std::string, Animation>> parse_animations(const json& j, const std::string& where) {
    auto lib = std::make_shared<std::map<std::string, Animation>>();
    if (!j.is_object()) throw AssetError(where + ": field 'animations' must be an object of named animations");
    for (const auto& [name, a] : j.items()) {
        const std::string w = where + ": animation '" + name + "'";
        if (!a.is_object()) throw AssetError(w + " must be an object");
        static const std::vector<std::string> animation_keys{"length", "loop", "tracks", "calls"};
        refuse_unknown_keys(a, animation_keys, {}, w);
        // The Reader keeps references to both arguments, so `a` and `w` must outlive it. The
        // reader of each track below also borrows `w`, which is why its messages name the
        // animation.
        Reader r(a, w);
        Animation anim;
        anim.name = name;
        anim.length = r.number_in("length", 1.0, 0, kMaxSeconds, true);
        anim.loop = r.boolean("loop", false);
        if (const json* tracks = r.at("tracks")) {
            if (!tracks->is_array()) r.fail("tracks", "must be a list");
            static const std::vector<std::string> track_keys{"node", "property", "interp", "keys"};
            const std::string wt = w + ": a track";
            anim.tracks.reserve(tracks->size());
            for (const auto& t : *tracks) {
                if (!t.is_object()) r.fail("tracks", "must hold objects");
                refuse_unknown_keys(t, track_keys, {}, wt);
                Reader tr(t, w);
                Animation::Track track;
                track.node = tr.string("node");
                track.property = property_named(tr.string("property"), tr);
                const std::string interp = tr.string("interp", "linear");
                if (interp != "linear" && interp != "discrete") tr.fail("interp", "must be \"linear\" or \"discrete\"");
                // A boolean has no values in between, so a track of "visible" is discrete even
                // when its "interp" is absent or says "linear".
                track.discrete = interp == "discrete" || track.property == Property::Visible;
                const json* keys = tr.at("keys");
                // A missing list is refused like an empty one, so every track that gets into the
                // library has at least one key.
                if (!keys || !keys->is_array() || keys->empty()) tr.fail("keys", "must be a list of [time, value]");
                track.keys.reserve(keys->size());
                for (const auto& k : *keys) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) tr.fail("keys", "must be a list of [time, value]");
                    // Each key is compared with the one stored just before it, and the first with
                    // 0. The new key is appended only after its time and value have passed their
                    // checks.
                    const double time = key_time(k[0], track.keys.empty() ? 0.0 : track.keys.back().first, tr, "keys");
                    track.keys.emplace_back(time, key_value(track.property, k[1], tr));
                }
                anim.tracks.push_back(std::move(track));
            }
        }
        // The calls keep a time order of their own, apart from the tracks. Both lists are
        // optional, so an animation may have only a length.
        if (const json* calls = r.at("calls")) {
            if (!calls->is_array()) r.fail("calls", "must be a list of [time, method]");
            for (const auto& k : *calls) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string()) r.fail("calls", "must be a list of [time, method]");
                anim.calls.push_back({key_time(k[0], anim.calls.empty() ? 0.0 : anim.calls.back().time, r, "calls"), k[1].get<std::string>()});
            }
        }
        lib->insert_or_assign(name, std::move(anim));
    }
    return lib;
}

using C = PropertyReading;

// A row whose `read` gives the value of the property and whose `apply` sets it on a node of
// class N: a function of (N&, value), or the member of N that takes the value.
template <class N, class Read, class Apply>
PropertyRow row(std::vector<std::string> keys, Read read, Apply apply) {
    // Ties the two halves of a property together. `read` runs once, when the template is read, and
    // its result is stored inside a closure in the record's `sets`; that closure later puts the
    // same value on each node made from the record. The template's JSON is not needed again by
    // then. The cast to N is unchecked, so a closure may only be given a node that is an N or
    // derives from it.
    return {std::move(keys), [read, apply](PropertyReading& c) {
                c.rec.sets.push_back([v = read(c), apply](Node& n) {
                    // Decided at compile time: a member pointer is assigned through, and anything
                    // else is called with the node and the value. Only the branch that fits
                    // `apply` has to compile.
                    if constexpr (std::is_member_object_pointer_v<Apply>) static_cast<N&>(n).*apply = v;
                    else apply(static_cast<N&>(n), v);
                });
            }};
}

// A layer, or a list of layers, by name.
unsigned layer_bits(const PropertyReading& c, const char* k) {
    // raw() throws when the key is absent, so the callers ask has() first and choose their own
    // default.
    const json& v = c.r.raw(k);
    std::vector<std::string> names;
    if (v.is_string()) names.push_back(v.get<std::string>());
    else if (v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); })) {
        for (const auto& e : v) names.push_back(e.get<std::string>());
    } else {
        c.r.fail(k, "must name collision layers, e.g. [\"malos\"]");
    }
    // The layers are joined with OR: names that stand for 1 and 4 give 5, and a repeated name
    // changes nothing. An empty list passes the check above and gives 0, no layer at all.
    unsigned bits = 0;
    for (const auto& n : names) {
        auto it = c.registry.layers().find(n);
        if (it == c.registry.layers().end()) c.r.fail(k, "names no collision layer: '" + n + "'");
        bits |= it->second;
    }
    return bits;
}

// A sprite's frames, rasterised at its "raster" scale, also kept in the record for the
// library's list of pictures.
std::vector<const Picture*> read_pictures(PropertyReading& c) {
    const Reader& r = c.r;
    const double raster = r.number("raster", 1.0);
    // Written as a negation so that NaN is refused together with zero and negative scales.
    if (!(raster > 0) || raster > 16) r.fail("raster", "must be above 0 and at most 16");
    auto pic = [&](const std::string& file) -> const Picture* {
        const Picture* p = nullptr;
        try {
            // The record keeps only the address of what the library returns and does not own it,
            // so the picture must stay in place for as long as the record or its sprites use it.
            p = &c.library.picture(file, raster);
        } catch (const AssetError& e) {
            // The library's message is thrown again with the node put in front, so that the error
            // says which node asked for the file.
            throw AssetError(c.where + ": " + e.what());
        }
        // The limit applies to the size after scaling: a picture 300 wide at raster 4 counts as
        // 1200.
        if (p->width * raster > kMaxPictureSide || p->height * raster > kMaxPictureSide) {
            r.fail("raster", "makes " + file + " larger than " + std::to_string(static_cast<int>(kMaxPictureSide)) + " px a side");
        }
        return p;
    };
    // "pictures" is looked at first, and "picture" is read only without it. One of them is
    // required, so a sprite never gets an empty list of frames.
    if (r.has("pictures")) {
        const json& ps = r.raw("pictures");
        if (!ps.is_array() || ps.empty()) r.fail("pictures", "must be a list of picture files");
        for (const auto& p : ps) {
            if (!p.is_string()) r.fail("pictures", "must be a list of picture files");
            c.rec.pictures.push_back(pic(p.get<std::string>()));
        }
    } else if (r.has("picture")) {
        c.rec.pictures.push_back(pic(r.string("picture")));
    } else {
        r.fail("picture", "is missing");
    }
    // Returns a copy: the record keeps its own list, and the row's closure carries another for
    // set_frames.
    return c.rec.pictures;
}

// One of the words a string field may hold, as the value it stands for.
template <class T>
T word(const Reader& r, const char* k, const char* def, std::initializer_list<std::pair<const char*, T>> words, const char* message) {
    // An absent field is looked up as `def`, so `def` must itself be one of the words; otherwise
    // leaving the field out would fail with `message`. Case counts.
    const std::string s = r.string(k, def);
    for (const auto& [w, v] : words) {
        if (s == w) return v;
    }
    r.fail(k, message);
}

// The size and radius of what the pointer can hit.
std::vector<PropertyRow> mouse_rows() {
    // Shared by buttons and click zones. The rows cast to MouseTarget, so they fit any node type
    // that derives from it. A size or radius of 0 is accepted here, unlike in read_extent.
    return {
        row<MouseTarget>({"size"}, [](C& c) { return c.r.vec_in("size", {100, 100}, 0, kMaxDistance); }, &MouseTarget::size),
        row<MouseTarget>({"radius"}, [](C& c) { return c.r.number_in("radius", 0.0, 0, kMaxDistance); }, &MouseTarget::radius),
        row<MouseTarget>({"backdrop"}, [](C& c) { return c.r.boolean("backdrop", false); }, &MouseTarget::backdrop),
    };
}

// A shape is a circle ("radius") or a rectangle ("size"), one of them.
struct Extent {
    // Says which of the two measures the template gave; the other one holds its default.
    Shape::Kind kind;
    double radius;
    Vec2 size;
};

Extent read_extent(PropertyReading& c) {
    const Reader& r = c.r;
    // The two answers are equal when both keys are there or neither is, so this one comparison
    // refuses both mistakes.
    if (r.has("radius") == r.has("size")) r.fail("radius", "or 'size' (one of them) makes the shape a circle or a rectangle");
    // {"radius": 8} gives a circle of radius 8 with the default size {20, 20}. Both measures must
    // be above 0.
    return {r.has("radius") ? Shape::Kind::Circle : Shape::Kind::Rect, r.number_in("radius", 10, 0, kMaxDistance, true),
            r.vec_in("size", {20, 20}, 0, kMaxDistance, true)};
}

// The sound bank's samples by name, each a WAV file that is there and sound.
std::vector<std::pair<std::string, std::string>> read_samples(PropertyReading& c) {
    const Reader& r = c.r;
    // The samples are required, but an empty object passes and gives a bank without sounds.
    if (!r.has("samples") || !r.raw("samples").is_object()) r.fail("samples", "must map sample names to WAV files");
    for (const auto& [sn, file] : r.raw("samples").items()) {
        if (!file.is_string()) r.fail("samples", "must map sample names to WAV files");
        // The library turns the file name into a path and gets `where` to name the node in its
        // errors. The pairs stay in the record, and the returned copy goes to the row's closure.
        c.rec.samples.emplace_back(sn, c.library.sound_path(file.get<std::string>(), c.where));
    }
    return c.rec.samples;
}

// The properties of each node type, in the order they are read and set (a sprite's frame
// after its frames, an animation player's autoplay after its animations).
std::vector<PropertyRow> sprite_rows() {
    // "raster" has no row of its own because it takes part in loading the pictures. The first row
    // runs for every sprite, so one that names no picture is refused even if it has no other
    // fault.
    return {
        row<Sprite>({"picture", "pictures", "raster"}, read_pictures, [](Sprite& s, const std::vector<const Picture*>& p) { s.set_frames(p); }),
        row<Sprite>({"frame"}, [](C& c) { return c.r.integer("frame", 0); }, [](Sprite& s, int f) { s.set_frame(f); }),
        row<Sprite>({"centered"}, [](C& c) { return c.r.boolean("centered", true); }, &Sprite::centered),
        row<Sprite>({"offset"}, [](C& c) { return c.r.vec_in("offset", {}, -kMaxDistance, kMaxDistance); }, &Sprite::offset),
    };
}

std::vector<PropertyRow> label_rows() {
    // The style fields are set through functions because a member pointer of Label cannot reach
    // into the nested `style`. Every row has a default, so a label with no keys is still fully
    // set: an empty text, size 32, bold, centered and white.
    return {
        row<Label>({"text"}, [](C& c) { return c.r.string("text"); }, [](Label& l, const std::string& s) { l.set_text(s); }),
        row<Label>({"font"}, [](C& c) { return word<TextFont>(c.r, "font", "body", {{"body", TextFont::Body}, {"display", TextFont::Display}},
                                                            "must be \"body\" or \"display\""); },
                   [](Label& l, TextFont f) { l.style.font = f; }),
        row<Label>({"size"}, [](C& c) { return c.r.integer("size", 32, 1, kMaxTextSize); }, [](Label& l, int v) { l.style.size = v; }),
        row<Label>({"bold"}, [](C& c) { return c.r.boolean("bold", true); }, [](Label& l, bool v) { l.style.bold = v; }),
        row<Label>({"outline"}, [](C& c) { return c.r.integer("outline", 0, 0, 32); }, [](Label& l, int v) { l.style.outline = v; }),
        row<Label>({"wrap"}, [](C& c) { return c.r.integer("wrap", 0, 0, 16384); }, [](Label& l, int v) { l.style.wrap = v; }),
        row<Label>({"outline_color"}, [](C& c) { return c.r.color("outline_color", {0, 0, 0, 1}); },
                   [](Label& l, Color v) { l.style.outline_color = v; }),
        row<Label>({"align"}, [](C& c) { return word<TextAlign>(c.r, "align", "center", {{"left", TextAlign::Left}, {"right", TextAlign::Right},
                                                                                        {"center", TextAlign::Center}},
                                                              "must be \"left\", \"center\" or \"right\""); },
                   [](Label& l, TextAlign a) { l.style.align = a; }),
        row<Label>({"color"}, [](C& c) { return c.r.color("color", {1, 1, 1, 1}); }, &Label::color),
    };
}

std::vector<PropertyRow> rect_rows() {
    return {
        row<ColorRect>({"size"}, [](C& c) { return c.r.vec_in("size", {100, 100}, 0, kMaxDistance); }, &ColorRect::size),
        row<ColorRect>({"color"}, [](C& c) { return c.r.color("color", {1, 1, 1, 1}); }, &ColorRect::color),
        row<ColorRect>({"centered"}, [](C& c) { return c.r.boolean("centered", false); }, &ColorRect::centered),
    };
}

std::vector<PropertyRow> button_rows() {
    auto rows = mouse_rows();
    // The assignment does two things: it leaves the target in the record for the library's checks,
    // and its value becomes what the row sets on the button. Without the key the target is empty.
    rows.push_back(row<Button>({"on_press"}, [](C& c) { return c.rec.call = c.r.call("on_press"); }, &Button::press_target));
    return rows;
}

std::vector<PropertyRow> body_rows() {
    return {
        row<Body>({"kind"}, [](C& c) { return word<Body::Kind>(c.r, "kind", "moving", {{"moving", Body::Kind::Moving}, {"static", Body::Kind::Static},
                                                                                      {"projectile", Body::Kind::Projectile}},
                                                             "must be \"moving\", \"static\" or \"projectile\""); },
                  &Body::kind),
        row<Body>({"layer"}, [](C& c) {
                      // Here `c.kind` is the entry of the node's logic, not the "kind" key of the
                      // row above. When that logic demands a layer, the demanded one is used and a
                      // "layer" in the template is refused, so the two can never disagree.
                      // Otherwise the template decides, and without the key the body gets 0.
                      if (!c.kind || !c.kind->needs.layer) return c.r.has("layer") ? layer_bits(c, "layer") : 0u;  // on no layer unless it says so
                      if (c.r.has("layer")) c.r.fail("layer", "is set by the kind '" + c.rec.logic + "' itself");
                      return *c.kind->needs.layer;
                  }, [](Body& b, unsigned l) { b.set_layer(l); }),
    };
}

std::vector<PropertyRow> area_rows() {
    return {
        row<Area>({"mask"}, [](C& c) { return c.r.has("mask") ? layer_bits(c, "mask") : ~0u; }, [](Area& a, unsigned m) { a.set_mask(m); }),
        row<Area>({"monitoring"}, [](C& c) { return c.r.boolean("monitoring", true); }, [](Area& a, bool on) { a.set_monitoring(on); }),
        row<Area>({"on_enter"}, [](C& c) { return c.rec.call = c.r.call("on_enter"); }, &Area::enter_target),
        row<Area>({"on_exit"}, [](C& c) { return c.rec.call2 = c.r.call("on_exit"); }, &Area::exit_target),
    };
}

std::vector<PropertyRow> shape_rows() {
    // One row reads both keys because the kind depends on which of them is present. All three
    // values are set each time, so nothing of the shape's earlier state remains.
    return {row<Shape>({"radius", "size"}, read_extent, [](Shape& s, const Extent& e) {
        s.set_kind(e.kind);
        s.set_radius(e.radius);
        s.set_size(e.size);
    })};
}

std::vector<PropertyRow> timer_rows() {
    return {
        row<Timer>({"wait"}, [](C& c) {
                       // The wait must be above 0, so a timer that would time out without any
                       // delay is refused.
                       return c.r.number_in("wait", 1.0, 0, kMaxSeconds, true);
                   }, &Timer::wait_time),
        row<Timer>({"one_shot"}, [](C& c) { return c.r.boolean("one_shot", false); }, &Timer::one_shot),
        row<Timer>({"autostart"}, [](C& c) { return c.r.boolean("autostart", false); }, &Timer::autostart),
        row<Timer>({"on_timeout"}, [](C& c) { return c.rec.call = c.r.call("on_timeout"); }, &Timer::timeout_target),
    };
}

std::vector<PropertyRow> animations_rows() {
    return {
        row<AnimationPlayer>({"animations"}, [](C& c) {
                                 // A player without "animations" reads this empty object and gets
                                 // an empty library. The record's pointer is therefore set before
                                 // the next row looks into it. It is static so that the reference
                                 // passed on stays valid.
                                 static const json none = json::object();
                                 const json* a = c.r.at("animations");  // read in place, not copied
                                 return c.rec.animations = parse_animations(a ? *a : none, c.where);
                             }, [](AnimationPlayer& p, const std::shared_ptr<const std::map<std::string, Animation>>& lib) { p.set_library(lib); }),
        row<AnimationPlayer>({"autoplay"}, [](C& c) {
                                 std::string autoplay = c.r.string("autoplay");
                                 // Relies on the row above having filled `c.rec.animations`; with
                                 // the rows swapped this would dereference a null pointer. An
                                 // empty name means no autoplay and is not looked up.
                                 if (!autoplay.empty() && !c.rec.animations->count(autoplay)) c.r.fail("autoplay", "names no animation of this player");
                                 return autoplay;
                             }, &AnimationPlayer::autoplay),
    };
}

std::vector<PropertyRow> sounds_rows() {
    return {row<SoundBank>({"samples"}, read_samples, [](SoundBank& b, const std::vector<std::pair<std::string, std::string>>& samples) {
        // Runs for each bank made from the record, so every node gets the full list again.
        for (const auto& [name, path] : samples) b.add_sample(name, path);
    })};
}

template <class N>
std::unique_ptr<Node> make() {
    // A plain function for each type, so that the schema can hold its address; N must be
    // constructible without arguments.
    return std::make_unique<N>();
}

// Built on the first call and never changed afterwards, so the addresses that schema_named returns
// stay valid while the program runs. A new node type needs an entry here.
const std::map<std::string, NodeSchema>& schemas() {
    static const std::map<std::string, NodeSchema> m = [] {
        const std::pair<const char*, NodeSchema> types[] = {
            {"node", {NodeType::Node, make<Node>, {}, {}}},
            {"sprite", {NodeType::Sprite, make<Sprite>, sprite_rows(), {}}},
            {"label", {NodeType::Label, make<Label>, label_rows(), {}}},
            {"rect", {NodeType::Rect, make<ColorRect>, rect_rows(), {}}},
            {"button", {NodeType::Button, make<Button>, button_rows(), {}}},
            {"clickzone", {NodeType::ClickZone, make<ClickZone>, mouse_rows(), {}}},
            {"body", {NodeType::Body, make<Body>, body_rows(), {}}},
            {"area", {NodeType::Area, make<Area>, area_rows(), {}}},
            {"shape", {NodeType::Shape, make<Shape>, shape_rows(), {}}},
            {"timer", {NodeType::Timer, make<Timer>, timer_rows(), {}}},
            {"animations", {NodeType::Animations, make<AnimationPlayer>, animations_rows(), {}}},
            {"sounds", {NodeType::Sounds, make<SoundBank>, sounds_rows(), {}}},
        };
        std::map<std::string, NodeSchema> out;
        for (const auto& [name, s] : types) {
            NodeSchema& schema = out.emplace(name, s).first->second;
            // Flattens the keys of the rows into one list for the check of unknown keys: a button
            // gets "size", "radius", "backdrop" and "on_press", while "node" has no rows and gets
            // none. Taking them from the rows means a new row's keys are accepted without a second
            // list to maintain.
            for (const auto& row : schema.rows) schema.keys.insert(schema.keys.end(), row.keys.begin(), row.keys.end());
        }
        return out;
    }();
    return m;
}

}  // namespace

const NodeSchema* schema_named(const std::string& type) {
    // find() is used so that an unknown type adds no entry; the caller must check for nullptr
    // before using the result.
    auto it = schemas().find(type);
    return it == schemas().end() ? nullptr : &it->second;
}

void read_properties(const NodeSchema& schema, PropertyReading& reading) {
    // Each row runs whether or not its keys are present, which is how defaults and required fields
    // take effect. Each adds one entry to `sets`, so a body gets two, kind before layer. An error
    // leaves the record partly filled.
    for (const auto& row : schema.rows) row.read(reading);
}

// The keys each kind of template node may carry; anything else is a mistake ("positon") and
// refused, so that a misspelt key never passes silently.
const std::vector<std::string>& common_keys() {
    // "name", "type", "logic" and "children" are listed so that they are accepted, though
    // read_common does not read them.
    static const std::vector<std::string> k{"name", "type", "logic", "position", "scale", "rotation", "opacity", "tint",
                                            "visible", "z", "y_sort", "groups", "pause", "children"};
    return k;
}

// The has_ flags record that the template named a value, which the value alone cannot show: a
// position of {0, 0} may be stated or just the default. apply_common leaves the node's own value
// alone where the flag is false.
void read_common(const Reader& r, TemplateRecord& rec) {
    if (r.has("position")) { rec.has_position = true; rec.position = r.vec_in("position", {}, -kMaxDistance, kMaxDistance); }
    if (r.has("scale")) {
        // 0 hides a node an animation brings out, and a negative scale mirrors it.
        rec.has_scale = true;
        // Read through to_vec rather than vec_in, because only to_vec can take one number for both
        // axes; the bounds are therefore checked by hand.
        rec.scale = r.to_vec(r.raw("scale"), "scale", true);
        r.within("scale", rec.scale.x, -kMaxScale, kMaxScale);
        r.within("scale", rec.scale.y, -kMaxScale, kMaxScale);
    }
    // The bounds hold for the degrees in the template, before the conversion: 90 is checked as 90
    // and stored as about 1.571.
    if (r.has("rotation")) { rec.has_rotation = true; rec.rotation = deg_to_rad(r.number_in("rotation", 0, -kMaxDistance, kMaxDistance)); }
    if (r.has("opacity")) { rec.has_opacity = true; rec.opacity = r.number_in("opacity", 1, 0, 1); }
    if (r.has("tint")) { rec.has_tint = true; rec.tint = r.color("tint", {}); }
    // These fields have no flag; when the key is absent the record keeps the default it was
    // created with.
    if (r.has("visible")) rec.visible = r.boolean("visible", true);
    if (r.has("y_sort")) rec.y_sort = r.boolean("y_sort", false);
    if (r.has("z")) rec.z = r.integer("z", 0, -kMaxDrawOrder, kMaxDrawOrder);
    if (r.has("groups")) {
        const json& g = r.raw("groups");
        if (!g.is_array() || !std::all_of(g.begin(), g.end(), [](const json& e) { return e.is_string(); })) r.fail("groups", "must be a list of names");
        // The names are appended in the order of the list, and an empty list adds none.
        for (const auto& e : g) rec.groups.push_back(e.get<std::string>());
    }
    if (r.has("pause")) {
        rec.pause = word<PauseMode>(r, "pause", "inherit", {{"always", PauseMode::Always}, {"stop", PauseMode::Stop}, {"inherit", PauseMode::Inherit}},
                                    "must be \"inherit\", \"stop\" or \"always\"");
    }
}

// Called for each node made from a record, apart from the closures in `sets`, which carry the
// properties of its type.
void apply_common(const TemplateRecord& r, Node& n) {
    if (r.has_position) n.set_position(r.position);
    if (r.has_scale) n.set_scale(r.scale);
    if (r.has_rotation) n.set_rotation(r.rotation);
    if (r.has_tint) n.set_tint(r.tint);
    if (r.has_opacity) n.set_opacity(r.opacity);
    // From here on the values are set on every call, stated or not, so the node takes the record's
    // defaults for what the template leaves out.
    n.set_visible(r.visible);
    n.set_y_sort(r.y_sort);
    n.set_draw_order(r.z);
    n.set_pause_mode(r.pause);
    // Groups are only added: those the node is already in stay.
    for (const auto& g : r.groups) n.add_to_group(g);
}

}  // namespace engine
