#include "app/script_recorder.hpp"

#include "app/options.hpp"

namespace app {

ScriptRecorder::ScriptRecorder(std::string scene, const engine::Settings& start)
    : scene_(std::move(scene)), events_(settings_events(start)) {}

void ScriptRecorder::input(const Event& e) {
    if (e.type == Event::Type::Move && !events_.empty() && events_.back().type == Event::Type::Move &&
        events_.back().frame == e.frame) {
        events_.back() = e;
        return;
    }
    events_.push_back(e);
}

void ScriptRecorder::steps(long long frame, int steps) {
    if (steps == 1) return;
    Event e;
    e.type = Event::Type::Steps;
    e.frame = frame;
    e.steps = steps;
    events_.push_back(e);
}

std::string ScriptRecorder::text(long long frames) const {
    const std::string n = std::to_string(frames);
    std::string out = std::string("# Atalaya ") + kVersion + ": a game recorded in the window, " + n + " frames from the screen " +
                      scene_ + ".\n# Played again: atalaya --headless --scene " + scene_ + " --frames " + n +
                      " --script FILE --report -\n";
    for (const Event& e : events_) {
        if (e.frame <= frames) out += format_event(e) + '\n';
    }
    return out;
}

}  // namespace app
