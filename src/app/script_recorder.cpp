// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/script_recorder.hpp"

#include "app/options.hpp"

namespace app {

// Builds a game's script line by line while it runs. The constructor writes the settings, input
// adds one line for each event, steps goes through input, and text puts a header before the lines
// up to a given frame. Calls must come in frame order, because text drops late lines from the end.
ScriptRecorder::ScriptRecorder(std::string scene, const engine::Settings& start) : scene_(std::move(scene)) {
    for (const Event& e : settings_events(start)) lines_ += format_event(e) + '\n';
}

void ScriptRecorder::input(const Event& e) {
    const bool move = e.type == Event::Type::Move;
    if (move && last_move_ && last_frame_ == e.frame) lines_.resize(last_);
    last_ = lines_.size();
    last_move_ = move;
    last_frame_ = e.frame;
    lines_ += format_event(e);
    lines_ += '\n';
}

void ScriptRecorder::steps(long long frame, int steps) {
    // One step is what a player assumes without a steps line.
    if (steps == 1) return;
    Event e;
    e.type = Event::Type::Steps;
    e.frame = frame;
    e.steps = steps;
    input(e);
}

std::string ScriptRecorder::text(long long frames) const {
    const std::string n = std::to_string(frames);
    std::string out = std::string("# Atalaya ") + kVersion + ": a game recorded in the window, " + n + " frames from the screen " +
                      scene_ + ".\n# Played again: atalaya --headless --scene " + scene_ + " --frames " + n +
                      " --script FILE --report -\n";
    // The lines are in frame order: those after the last frame are at the end.
    std::size_t end = lines_.size();
    while (end > 0) {
        const std::size_t start = lines_.rfind('\n', end - 2) == std::string::npos ? 0 : lines_.rfind('\n', end - 2) + 1;
        // Set lines carry no frame number, so they must be caught before stoll; they come first,
        // so the search can end there.
        if (lines_.compare(start, 4, "set ") == 0 || std::stoll(lines_.substr(start, 20)) <= frames) break;
        end = start;
    }
    return out.append(lines_, 0, end);
}

}  // namespace app
