// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's game as a script (app/script.hpp): the settings it started with, every input the
// scene tree was given, each in its frame, and the fixed steps of every frame that ran other
// than one. The headless runner plays it back frame for frame to the same battle, report and
// hash included. The window keeps one for the whole run: for --record, and for the replay a
// player saves from the pause screen to send with a bug report.

#include <string>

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

private:
    std::string scene_;
    // The lines, as they are to be written (some 15 bytes each): the settings first, then the
    // events in frame order.
    std::string lines_;
    std::size_t last_ = 0;   // where the last line starts
    bool last_move_ = false;  // and whether it is a move
    long long last_frame_ = 0;
};

}  // namespace app
