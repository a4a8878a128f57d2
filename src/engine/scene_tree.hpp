// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scene tree: owns the root node, runs frames, frees nodes at the end of a frame,
// pauses, switches scenes, detects overlaps and routes mouse input.
//
// One frame, always in this order:
//   1. input events (delivered by the caller before run_frame),
//   2. the fixed steps due, each: overlap reports, the nodes' fixed steps, then timers and
//      animations advanced by 1/60 s (frees are carried out between two fixed steps),
//   3. the frame update,
//   4. the end-of-frame frees (and a pending scene switch),
//   5. drawing (by the caller, through draw()).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.hpp"
#include "engine/overlaps.hpp"
#include "engine/settings.hpp"

namespace engine {

class Area;
class Body;
class Timer;
class AnimationPlayer;
class TemplateLibrary;
class AudioSink;
class Renderer;
class MouseTarget;

inline constexpr double kFixedStep = 1.0 / 60.0;
inline constexpr int kFixedStepsPerSecond = 60;

enum class MouseButton { Left = 1, Middle = 2, Right = 3 };

struct MouseEvent {
    MouseButton button = MouseButton::Left;
    bool pressed = true;
    Vec2 position;       // logical screen position
    bool inside = true;  // for a button's release: the pointer is still over it
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    Node* find(std::string_view path) const { return root_->find(path); }
    template <class T>
    T* find_as(std::string_view path) const { return dynamic_cast<T*>(find(path)); }

    // Members of a group, in tree order.
    std::vector<Node*> group_members(std::string_view group) const;

    // --- frames ---
    // Opens the next frame before its input is delivered (run_frame opens it otherwise).
    void begin_frame();
    void run_frame(int fixed_steps, double frame_dt = kFixedStep);
    void fixed_step();     // one fixed step (overlaps, nodes, timers, animations)
    void frame_update(double dt);
    void flush_frees();    // end-of-frame frees, and a pending scene switch
    std::int64_t frame() const { return frame_; }
    std::int64_t fixed_steps_run() const { return steps_; }
    // Pairs of shapes that met in the last fixed step's overlap pass (an area's and a body's).
    std::int64_t overlap_pairs() const { return overlaps_.pairs(); }
    // How many whole frames a displayed frame runs where real time is kept (fast-forward),
    // as the showing scene asks; at least 1, and 1 again whenever the scene changes.
    void set_frames_per_display(int n) { frames_per_display_ = n < 1 ? 1 : n; }
    int frames_per_display() const { return frames_per_display_; }

    // --- pause ---
    bool paused() const { return paused_; }
    void set_paused(bool p) { paused_ = p; }

    // --- scenes ---
    // The current scene is the root's one child that came from change_scene/set_scene.
    void set_templates(TemplateLibrary* lib) { templates_ = lib; }
    TemplateLibrary* templates() const { return templates_; }
    // Instantiate and show at once. Careful: this frees the old scene on the spot, so a call
    // from anything inside the showing scene (a button press, a timer, an animation call)
    // destroys its own caller. For start-up and tests only; game code uses change_scene.
    void set_scene_now(const std::string& name);
    void change_scene(const std::string& name);           // at the end of this frame
    Node* current_scene() const;
    const std::string& current_scene_name() const { return scene_name_; }

    // --- input ---
    void mouse_button(const MouseEvent& e);
    // The target a click at `p` would reach: the topmost (last drawn) visible one there that
    // takes input now, faded or not; none on the letterbox bars. The window's cursor asks it.
    MouseTarget* target_at(Vec2 p);
    void mouse_motion(Vec2 p) { pointer_ = p; }
    void key_pressed(std::string_view key);  // to every node of the showing scene
    void focus(bool focused);
    Vec2 pointer() const { return pointer_; }
    Node* pressed_node() const { return resolve_node(pressed_); }
    // Presses of any button so far, clicked or keyed: what the interface's click sound follows.
    long long button_presses() const { return button_presses_; }
    void count_press() { ++button_presses_; }
    Vec2 screen_size() const { return {1920.0, 1080.0}; }

    // --- services ---
    void set_audio(AudioSink* a) { audio_ = a; }
    AudioSink* audio() const { return audio_; }
    // The player's settings: the defaults until the front-end gives the kept ones. A change
    // made in the game goes to the listener (the window saves it; headless there is none).
    const Settings& settings() const { return settings_; }
    void set_settings(const Settings& s) { settings_ = s; }
    void change_settings(const Settings& s) {
        if (s == settings_) return;
        settings_ = s;
        if (settings_listener_) settings_listener_(settings_);
    }
    void set_settings_listener(SettingsListener l) { settings_listener_ = std::move(l); }
    // Game events for tools and tests ("spawn raso1 3"); nothing happens without a sink.
    using TraceSink = std::function<void(std::int64_t frame, std::string_view event, std::string_view args)>;
    void set_trace(TraceSink s) { trace_ = std::move(s); }
    void trace(std::string_view event, std::string_view args) const {
        if (trace_) trace_(frame_, event, args);
    }

    // --- drawing ---
    void draw(Renderer& r);
    // Sets the animation tracks only for the eye to where their animations stand (drawing,
    // picking and the digest do it first); for whatever reads a picture's placement.
    void update_looks() const;

    // Digest of every node below `from` (default: the current scene).
    std::uint64_t state_hash(const Node* from = nullptr) const;

private:
    friend class Node;
    void node_entered(Node* n);
    void node_leaving(Node* n);
    void queue_free(Node* n);
    void free_now(Node* n);
    void free_queued();
    void drop_freed();  // forgets freed nodes in the processing lists, then destroys them
    void body_leaving(Body* b, const Node* freeing_root);
    // The one walk that orders drawing and mouse picking alike: visible nodes in tree order,
    // y-sorted containers from the top of the screen down, then stably by draw order.
    void build_draw_list();
    // The topmost target under `p` that takes input now, from the last draw list built.
    MouseTarget* drawn_target_at(Vec2 p) const;  // in the draw list as it was last built

    std::unique_ptr<Node> root_;
    std::vector<Node*> fixed_nodes_;
    std::vector<Node*> frame_nodes_;
    std::vector<Timer*> timers_;
    std::vector<AnimationPlayer*> players_;
    std::vector<Area*> areas_;
    std::uint64_t areas_compacted_ = 0;  // times areas_ lost entries (those after moved up)
    std::uint64_t bodies_compacted_ = 0;  // and bodies_
    std::vector<Body*> bodies_;
    std::vector<NodeId> free_queue_;
    bool lists_dirty_ = false;
    OverlapPass overlaps_;

    std::int64_t frame_ = 0;
    bool frame_begun_ = false;
    std::int64_t steps_ = 0;
    bool paused_ = false;
    int frames_per_display_ = 1;
    TemplateLibrary* templates_ = nullptr;
    std::string scene_name_;
    std::string pending_scene_;
    NodeId scene_id_;

    Vec2 pointer_{-1.0, -1.0};
    NodeId pressed_;
    long long button_presses_ = 0;
    AudioSink* audio_ = nullptr;
    Settings settings_;
    SettingsListener settings_listener_;
    TraceSink trace_;

    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine
