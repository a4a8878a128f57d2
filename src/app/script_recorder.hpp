#pragma once
// A window's game as a script (app/script.hpp): the settings it started with, every input the
// scene tree was given, each in its frame, and the fixed steps of every frame that ran other
// than one. The headless runner plays it back frame for frame to the same battle, report and
// hash included. The window keeps one for the whole run: for --record, and for the replay a
// player saves from the pause screen to send with a bug report.

#include <string>
#include <vector>

#include "app/script.hpp"
#include "engine/settings.hpp"

namespace app {

class ScriptRecorder {
public:
    // `scene` is the screen the run starts on (its own name).
    ScriptRecorder(std::string scene, const engine::Settings& start);

    // An input delivered in its frame. The pointer's moves within a frame, with nothing else
    // between them, are kept as the last one: the tree keeps only where the pointer is.
    void input(const Event& e);
    // Frame `frame` ran `steps` fixed steps.
    void steps(long long frame, int steps);

    // The script of the run's first `frames` frames, with a header that says how to play it.
    std::string text(long long frames) const;
    std::size_t events() const { return events_.size(); }

private:
    std::string scene_;
    std::vector<Event> events_;  // the settings first, then in frame order
};

}  // namespace app
