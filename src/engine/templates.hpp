// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scene templates: node trees stored as JSON under assets/scenes/<name>.json, parsed once
// into flat, immutable records and instantiated as many times as needed. A registry maps
// the "logic" kind of a template node to the C++ class that runs it.
//
// A malformed template, or a picture or sound that is missing or unreadable, raises
// AssetError naming the file and what is wrong.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/asset_error.hpp"
#include "engine/backend.hpp"
#include "engine/node.hpp"

namespace engine {

// The limits of what a template may ask for; beyond them it is refused at start.
inline constexpr int kMaxTemplateDepth = 64;     // nodes nested in one another, instances included
inline constexpr int kMaxDrawOrder = 1000;       // |z| of one node, so that no sum of them overflows
inline constexpr double kMaxPictureSide = 4096;  // px, once rasterised
inline constexpr int kMaxTextSize = 400;         // px
inline constexpr int kMaxTemplateNodes = 100000;  // in one template, instances included
inline constexpr double kMaxScale = 64;          // |scale| of one node on either axis
inline constexpr double kMaxDistance = 1000000;  // px, of a position, size or radius
inline constexpr double kMaxSeconds = 86400;     // of a timer's wait, an animation or a key's time

// The node types a template can hold.
enum class NodeType { Node, Sprite, Label, Rect, Button, ClickZone, Body, Area, Shape, Timer, Animations, Sounds };

// What a logic kind needs of the template it runs in, checked when the template loads, so
// that a template missing a part, an animation or a sound stops the game at start rather than
// when the kind first appears.
struct Requirements {
    struct Part {
        std::string path;             // from the node that carries the logic
        NodeType type = NodeType::Node;  // Node: any type will do
        // The part's own fields (field::) that the kind's code reads or writes, when it
        // touches only a few of them and nothing of its frame on the screen: a picture that
        // the code only fades or turns to face a side. An animation track that sets none of
        // them may then still be only for the eye (see mark_looks). All of them by default.
        unsigned fields = field::kAll;
    };
    std::vector<Part> parts;
    std::string player;                   // path of the animation player holding `animations`
    std::vector<std::string> animations;
    std::vector<std::string> sounds;      // samples the kind plays from the sound bank
    std::vector<std::string> templates;   // other templates it instantiates
    std::optional<unsigned> layer;        // the collision layer the kind sets itself
    // For a method that takes a bound text, the texts a template may bind to it; a method not
    // listed takes any.
    std::map<std::string, std::vector<std::string>, std::less<>> texts;
};

// Maps logic kinds to factories. A kind names the node type it builds on, so that a
// template cannot put, say, a battlefield's logic on a button. Collision layers have names
// here, so that templates say "malos" rather than a bit.
class LogicRegistry {
public:
    struct Entry {
        NodeType base;
        std::function<std::unique_ptr<Node>()> make;
        std::vector<std::string> methods;       // callable by name from templates
        Requirements needs;
        std::vector<std::string> text_methods;  // those of them that take a bound text
    };
    template <class T>
    void add(const std::string& kind, NodeType base, Requirements needs = {}) {
        entries_[kind] = Entry{base, [] { return std::unique_ptr<Node>(new T()); }, T::method_names(), std::move(needs),
                               T::text_method_names()};
    }
    const Entry* find(const std::string& kind) const;
    const std::map<std::string, Entry>& entries() const { return entries_; }

    void add_layer(const std::string& name, unsigned bit) { layers_[name] = bit; }
    const std::map<std::string, unsigned>& layers() const { return layers_; }
    // The template of the sound bank whose samples the kinds' sounds are checked against.
    void set_sound_bank(std::string name) { sound_bank_ = std::move(name); }
    const std::string& sound_bank() const { return sound_bank_; }

private:
    std::map<std::string, Entry> entries_;
    std::map<std::string, unsigned> layers_;
    std::string sound_bank_;
};

struct TemplateRecord;

class SceneTemplate {
public:
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    std::unique_ptr<Node> instantiate() const;
    template <class T>
    std::unique_ptr<T> instantiate_as() const {
        auto n = instantiate();
        if (auto* t = dynamic_cast<T*>(n.get())) {
            n.release();
            return std::unique_ptr<T>(t);
        }
        throw AssetError(file_ + ": the root's logic is not the kind the game expects here");
    }
    ~SceneTemplate();

private:
    friend class TemplateLibrary;
    std::string name_;
    std::string file_;
    std::vector<TemplateRecord> records_;
};

class TemplateLibrary {
public:
    TemplateLibrary(std::filesystem::path assets_root, const LogicRegistry& registry);
    ~TemplateLibrary();
    const std::filesystem::path& root() const { return roots_.front(); }
    // Another assets folder, searched after the ones before it (tests add their fixtures).
    void add_root(std::filesystem::path p) { roots_.push_back(std::move(p)); }
    // Parses assets/scenes/<name>.json on first use.
    const SceneTemplate& get(const std::string& name);
    std::unique_ptr<Node> instantiate(const std::string& name) { return get(name).instantiate(); }
    // Parses every template under assets/scenes and checks what every kind needs (its
    // templates and the sound bank's samples), so that a broken one stops the game at start.
    void load_all();
    const Picture& picture(const std::string& file, double raster_scale = 1.0);
    // Every picture the library knows, in the order the game first needs them from the screen
    // `first` on: its own, then those of the templates its kinds hand over to or bring out,
    // breadth first; pictures no template reached from it uses come last. Call after load_all.
    // With `screens`, the pictures of the screen `first` alone: the other screens it hands over
    // to are not entered, and nothing comes last.
    std::vector<const Picture*> pictures_from(const std::string& first, const std::set<std::string>& screens = {});
    std::string sound_path(const std::string& file, const std::string& from_template);

private:
    class Builder;  // reads one template's nodes into its records
    void parse(SceneTemplate& t, const std::string& text);
    // Where `file` lies under `folder` in the first assets folder that has it, checked there;
    // throws AssetError beginning with `where` and naming the file when it is not one the game
    // may read.
    std::filesystem::path locate(const std::string& folder, const std::string& file, const std::string& where) const;
    // The same file found by fewer looks, when it is a regular file no larger than an asset
    // may be, in the first assets folder, whose real path is known, and no folder it lies in
    // below that one is a link: nothing else, whose messages locate gives, is taken here.
    std::optional<std::filesystem::path> plain_file(const std::string& folder, const std::string& file) const;
    std::vector<std::filesystem::path> roots_;
    // Each assets folder's real path (links followed), found once: every file of it is
    // checked against it.
    mutable std::map<std::string, std::filesystem::path, std::less<>> real_folders_;  // by the folder's path as written
    // Whether each folder below an assets folder is a folder and no link, by its path.
    mutable std::map<std::string, bool, std::less<>> plain_folders_;
    const LogicRegistry& registry_;
    std::map<std::string, std::unique_ptr<SceneTemplate>> templates_;
    std::map<std::string, std::unique_ptr<Picture>> pictures_;  // by file and "@" raster scale
    std::map<std::uint64_t, std::string> raster_names_;          // "@" and each scale, as keys end, by its bits
    std::vector<std::string> loading_;  // guards against templates that include themselves
};

}  // namespace engine
