// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/script_player.hpp"

#include "engine/nodes.hpp"
#include "game/battlefield/escenario.hpp"

namespace app {

namespace {

// Plays a sorted script into a scene tree as if a player were at the controls. The public deliver
// opens a frame, takes the events due in it, tells the listener and passes each to the private
// deliver, which turns it into a mouse, key or focus call or a button press; an auto-next press
// comes last. next_ only moves forward, so frames must be asked for in rising order. Buttons are
// looked up by walking the tree, where a hidden node hides all below it.
void collect_buttons(engine::Node& n, const std::string& name, std::vector<engine::Button*>& out) {
    if (!n.visible()) return;
    if (auto* b = dynamic_cast<engine::Button*>(&n); b && b->name() == name && b->can_process()) out.push_back(b);
    for (const auto& c : n.children()) collect_buttons(*c, name, out);
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<Event> script, std::string name) : script_(std::move(script)), name_(std::move(name)) {}

void ScriptPlayer::deliver(engine::SceneTree& tree, long long frame) {
    tree.begin_frame();  // so that what the input does is traced in this frame
    // Set anew each frame, so a steps line holds for its own frame only.
    steps_ = 1;
    for (; next_ < script_.size() && script_[next_].frame <= frame; ++next_) {
        const Event& e = script_[next_];
        if (e.type == Event::Type::Set) continue;  // taken before the first frame
        if (e.type == Event::Type::AutoNext) {
            // The listener hears auto-next once, when it turns on; a second auto-next line changes
            // nothing and is not passed on.
            if (!auto_next_ && listener_) {
                Event on = e;
                // Auto-next counts even when its frame has gone by, so the copy carries the frame
                // in which it really took hold.
                on.frame = frame;
                listener_(on);
            }
            auto_next_ = true;
        } else if (e.frame != frame) {
            // Any other event whose frame has passed is dropped, not played late: if the first
            // frame delivered is 10, a click of frame 8 is skipped.
            continue;
        } else if (e.type == Event::Type::Steps) {
            steps_ = e.steps;
        } else {
            // Told before the delivery, so the listener has heard even a press that then throws.
            if (listener_) listener_(e);
            deliver(tree, e);
        }
    }
    // Comes after the frame's events, so an auto-next line works in its own frame. The listener is
    // not told of these presses, as the auto-next event stands for them.
    if (auto_next_) {
        engine::Node* n = battlefield_.get();
        // The node is remembered to spare a search in each frame, and looked up again when it has
        // gone or belongs to another tree.
        if (!n || n->tree() != &tree) {
            n = tree.find(atalaya::kRutaEscenario);
            battlefield_ = n;
        }
        // The cast of a null pointer gives null, so a frame without a battlefield presses nothing
        // and raises no error.
        if (auto* battlefield = dynamic_cast<atalaya::escenario*>(n);
            battlefield && battlefield->siguiente()->is_visible_in_tree() && battlefield->siguiente()->can_process()) {
            battlefield->siguiente()->press();
        }
    }
}

void ScriptPlayer::deliver(engine::SceneTree& tree, const Event& e) const {
    switch (e.type) {
        case Event::Type::Click:
        case Event::Type::RClick: {
            engine::MouseEvent m;
            m.button = e.type == Event::Type::Click ? engine::MouseButton::Left : engine::MouseButton::Right;
            m.position = {e.x, e.y};
            // Press and release both reach the tree within the one frame, unlike down and up,
            // which are events of their own.
            m.pressed = true;
            tree.mouse_button(m);
            m.pressed = false;
            tree.mouse_button(m);
            break;
        }
        case Event::Type::Down:
        case Event::Type::Up: {
            engine::MouseEvent m;
            // Relies on the numbers in kButtons being the values of engine::MouseButton.
            m.button = static_cast<engine::MouseButton>(e.button);
            m.position = {e.x, e.y};
            m.pressed = e.type == Event::Type::Down;
            tree.mouse_button(m);
            break;
        }
        case Event::Type::Press: {
            std::vector<engine::Button*> found;
            collect_buttons(tree.root(), e.name, found);
            if (e.nearest && found.size() > 1) {
                // The nearest one to the point; the first found of equally near ones.
                const engine::Vec2 p{e.x, e.y};
                engine::Button* best = found.front();
                for (auto* b : found) {
                    if (b->global_position().distance_to(p) < best->global_position().distance_to(p)) best = b;
                }
                found = {best};
            }
            // A press must mean exactly one button. Without a point, several of one name are an
            // error, and the message lists their paths so that the script's writer can tell them
            // apart.
            if (found.size() != 1) {
                std::string msg = name_ + ":" + std::to_string(e.line) + ": frame " + std::to_string(e.frame) + ": press " +
                                  e.name + ": ";
                if (found.empty()) {
                    msg += "no visible button of that name takes input now";
                } else {
                    msg += "several visible buttons of that name:";
                    for (auto* b : found) msg += " " + b->path();
                }
                throw ScriptError(msg);
            }
            found.front()->press();
            break;
        }
        case Event::Type::Key:
            tree.key_pressed(e.name);
            break;
        case Event::Type::Move:
            tree.mouse_motion({e.x, e.y});
            break;
        case Event::Type::Focus:
            tree.focus(e.focus_in);
            break;
        // The public deliver deals with these itself and does not pass them on.
        case Event::Type::AutoNext:
        case Event::Type::Steps:
        case Event::Type::Set:
            break;
    }
}

}  // namespace app
