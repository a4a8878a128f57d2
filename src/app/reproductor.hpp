#pragma once
// Plays a script into a running game: before each frame's fixed step, the events of that
// frame, and, once auto-next is on, a press of the next-wave button in the first frame
// after it shows. The headless runner and the benchmarks feed their scripts through it.

#include <cstddef>
#include <string>
#include <vector>

#include "app/guion.hpp"
#include "engine/scene_tree.hpp"

namespace app {

class Reproductor {
public:
    // `fuente` names the script in error messages.
    Reproductor(std::vector<Evento> guion, std::string fuente);

    // Opens frame `frame` of the tree (the first is 1) and delivers what is due in it; the
    // caller then runs the frame. A press that finds no single button raises ScriptError.
    void entrega(engine::SceneTree& tree, long long frame);

private:
    void entrega(engine::SceneTree& tree, const Evento& e) const;

    std::vector<Evento> guion_;
    std::string fuente_;
    std::size_t next_ = 0;
    bool auto_next_ = false;
    // The battlefield that the next-wave button is pressed on, found again once it has gone.
    engine::NodeRef<engine::Node> escenario_;
};

}  // namespace app
