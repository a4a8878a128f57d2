// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a script into a running game: before each frame's fixed step, the events of that
// frame, and, once auto-next is on, a press of the next-wave button in the first frame
// after it shows; and it tells how many fixed steps each frame runs. The headless runner,
// a scripted window and the benchmarks feed their scripts through it.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/script.hpp"
#include "engine/scene_tree.hpp"

namespace app {

class ScriptPlayer {
public:
    // `name` is what error messages call the script.
    ScriptPlayer(std::vector<Event> script, std::string name);

    // Opens frame `frame` of the tree (the first is 1) and delivers what is due in it; the
    // caller then runs the frame. A press that finds no single button raises ScriptError.
    void deliver(engine::SceneTree& tree, long long frame);
    // The fixed steps the frame last delivered runs: 1, or what its steps line says.
    int steps() const { return steps_; }
    // Hears each event as it is delivered (auto-next when it turns on), for a recording.
    void set_listener(std::function<void(const Event&)> l) { listener_ = std::move(l); }

private:
    void deliver(engine::SceneTree& tree, const Event& e) const;

    std::vector<Event> script_;
    std::string name_;
    std::size_t next_ = 0;
    bool auto_next_ = false;
    int steps_ = 1;
    std::function<void(const Event&)> listener_;
    // The battlefield that the next-wave button is pressed on, found again once it has gone.
    engine::NodeRef<engine::Node> battlefield_;
};

}  // namespace app
