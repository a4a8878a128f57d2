/*
 * Turns script events into the input a player would give, frame by frame. The public entrega opens
 * the frame, walks the script from next_ and hands what is due to the private overload, which
 * calls the tree or presses a button. next_ only moves forward, so events must be sorted by frame
 * and frames asked for in rising order.
 */
#include "app/reproductor.hpp"

#include "engine/nodes.hpp"
#include "game/battlefield/escenario.hpp"

namespace app {

namespace {

// A hidden node hides its whole branch, while one that cannot process is only left out itself and
// its children are still searched.
void collect_buttons(engine::Node& n, const std::string& name, std::vector<engine::Button*>& out) {
    if (!n.visible()) return;
    if (auto* b = dynamic_cast<engine::Button*>(&n); b && b->name() == name && b->can_process()) out.push_back(b);
    for (const auto& c : n.children()) collect_buttons(*c, name, out);
}

}  // namespace

Reproductor::Reproductor(std::vector<Evento> guion, std::string fuente) : guion_(std::move(guion)), fuente_(std::move(fuente)) {}

void Reproductor::entrega(engine::SceneTree& tree, long long frame) {
    tree.begin_frame();  // so that what the input does is traced in this frame
    for (; next_ < guion_.size() && guion_[next_].frame <= frame; ++next_) {
        const Evento& e = guion_[next_];
        // Auto-next counts even when its frame has gone by, while other late events are dropped:
        // starting at frame 5, a click of frame 3 is skipped but an auto-next of frame 3 still
        // turns on.
        if (e.tipo == Evento::Tipo::AutoNext) auto_next_ = true;
        else if (e.frame == frame) entrega(tree, e);
    }
    if (auto_next_) {
        engine::Node* n = escenario_.get();
        // The kept node serves while it is alive and in this same tree; otherwise it is looked up
        // by path.
        if (!n || n->tree() != &tree) {
            n = tree.find(atalaya::kRutaEscenario);
            escenario_ = n;
        }
        // With no battlefield `n` is null, the cast gives null and nothing is pressed.
        if (auto* esc = dynamic_cast<atalaya::escenario*>(n);
            esc && esc->siguiente()->is_visible_in_tree() && esc->siguiente()->can_process()) {
            esc->siguiente()->press();
        }
    }
}

void Reproductor::entrega(engine::SceneTree& tree, const Evento& e) const {
    switch (e.tipo) {
        case Evento::Tipo::Click:
        case Evento::Tipo::RClick: {
            engine::MouseEvent m;
            m.button = e.tipo == Evento::Tipo::Click ? engine::MouseButton::Left : engine::MouseButton::Right;
            m.position = {e.x, e.y};
            m.pressed = true;
            // Press and release go in the same frame at the same point, making one whole click.
            tree.mouse_button(m);
            m.pressed = false;
            tree.mouse_button(m);
            break;
        }
        case Evento::Tipo::Press: {
            std::vector<engine::Button*> found;
            collect_buttons(tree.root(), e.nombre, found);
            if (e.cerca && found.size() > 1) {
                // The nearest one to the point; the first found of equally near ones.
                const engine::Vec2 p{e.x, e.y};
                engine::Button* best = found.front();
                for (auto* b : found) {
                    if (b->global_position().distance_to(p) < best->global_position().distance_to(p)) best = b;
                }
                found = {best};
            }
            // None found, or several with no point to choose by: the run stops here rather than
            // press a wrong button.
            if (found.size() != 1) {
                std::string msg = fuente_ + ":" + std::to_string(e.linea) + ": frame " + std::to_string(e.frame) + ": press " +
                                  e.nombre + ": ";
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
        case Evento::Tipo::Key:
            tree.key_pressed(e.nombre);
            break;
        case Evento::Tipo::Move:
            tree.mouse_motion({e.x, e.y});
            break;
        case Evento::Tipo::Focus:
            tree.focus(e.dentro);
            break;
        // Already handled by the public entrega, which does not pass it on.
        case Evento::Tipo::AutoNext:
            break;
    }
}

}  // namespace app
