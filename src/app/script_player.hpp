#pragma once
// Plays a script into a running game: before each frame's fixed step, the events of that
// frame, and, once auto-next is on, a press of the next-wave button in the first frame
// after it shows. The headless runner and the benchmarks feed their scripts through it.

#include <cstddef>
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

private:
    void deliver(engine::SceneTree& tree, const Event& e) const;

    std::vector<Event> script_;
    std::string name_;
    std::size_t next_ = 0;
    bool auto_next_ = false;
    // The battlefield that the next-wave button is pressed on, found again once it has gone.
    engine::NodeRef<engine::Node> battlefield_;
};

}  // namespace app
