// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report.hpp"

#include "engine/buttons.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/espacio.hpp"
#include "game/buildings/tirador.hpp"
#include "game/buildings/torre.hpp"
#include "game/defenders/defensor.hpp"

namespace app {

// Counts events by the first word of `args`: "a 10 20" adds one under "a", and without a space the
// whole text is the key. Events not named here are ignored.
void Report::record(std::int64_t, std::string_view event, std::string_view args) {
    auto first_word = [&] { return std::string(args.substr(0, args.find(' '))); };
    // Clearing all six maps together makes the counts those of the latest battle alone.
    if (event == "scene" && args == "principal") {
        spawned_.clear();
        finished_.clear();
        escaped_.clear();
        sounds_.clear();
        recruited_.clear();
        fallen_.clear();
    } else if (event == "recruit") {
        ++recruited_[first_word()];
    } else if (event == "fall") {
        ++fallen_[first_word()];
    } else if (event == "spawn") {
        ++spawned_[first_word()];
    } else if (event == "finish") {
        ++finished_[first_word()];
    } else if (event == "escape") {
        ++escaped_[first_word()];
    } else if (event == "sound") {
        // The whole of `args` is the key here, spaces included.
        ++sounds_[std::string(args)];
    }
}

// The battle's keys are there only when the battlefield is found in the tree; elsewhere they are
// absent, not null. Frames, scene, buttons and hash are written in every case.
nlohmann::json Report::build(const engine::SceneTree& tree) const {
    nlohmann::json j;
    j["frames"] = tree.frame();
    j["scene"] = tree.current_scene_name();
    if (const auto* e = tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario)) {
        j["laola"] = e->laola;
        j["waktu"] = e->waktu;
        j["vidas"] = e->vidas;
        j["monedas"] = e->monedas;
        j["game_over"] = e->pongameover == 1;
        // Null until victoria is above 0, so a reader can tell no victory from a number.
        j["victory"] = e->victoria > 0 ? nlohmann::json(e->victoria) : nlohmann::json(nullptr);
        long long alive = 0;
        // A node queued for deletion is still among the children, so it is left out by hand.
        // Defenders live under the same parent and count as alive too.
        for (const auto& c : e->fulanos()->children()) alive += c->is_queued_for_deletion() ? 0 : 1;
        j["alive"] = alive;
        j["spawned"] = nlohmann::json(spawned_);
        j["finished"] = nlohmann::json(finished_);
        j["escaped"] = nlohmann::json(escaped_);
        j["sounds"] = nlohmann::json(sounds_);
        // The player's side: slots left, buildings in the order built, marksmen and defenders.
        nlohmann::json slots = nlohmann::json::array(), buildings = nlohmann::json::array();
        std::map<std::string, long long> marksmen, defenders;
        // One pass sorts the battlefield's children by type, and the first cast that fits decides.
        // Children of other types are passed over.
        for (const auto& c : e->children()) {
            if (c->is_queued_for_deletion()) continue;
            const engine::Vec2 p = c->position();
            if (dynamic_cast<const atalaya::espacio*>(c.get())) {
                slots.push_back({{"name", c->name()}, {"x", p.x}, {"y", p.y}});
            } else if (const auto* t = dynamic_cast<const atalaya::torre*>(c.get())) {
                buildings.push_back({{"kind", c->name()}, {"x", p.x}, {"y", p.y}, {"cuantosvan", t->cuantosvan}});
            } else if (const auto* h = dynamic_cast<const atalaya::casucha*>(c.get())) {
                buildings.push_back({{"kind", c->name()}, {"x", p.x}, {"y", p.y}, {"cuantosvan", h->cuantosvan}});
            } else if (dynamic_cast<const atalaya::tirador*>(c.get())) {
                // Grouped by node name: two marksmen of one name give a count of 2.
                ++marksmen[c->name()];
            }
        }
        for (const auto& c : e->fulanos()->children()) {
            if (!c->is_queued_for_deletion() && dynamic_cast<const atalaya::defensor*>(c.get())) ++defenders[c->name()];
        }
        j["slots"] = slots;
        j["buildings"] = buildings;
        j["marksmen"] = nlohmann::json(marksmen);
        j["defenders"] = nlohmann::json(defenders);
        j["recruited"] = nlohmann::json(recruited_);
        j["fallen"] = nlohmann::json(fallen_);
        j["paused"] = tree.paused();
        j["speed"] = e->velocidad;
        // These totals are the battlefield's own, while "recruited" and "fallen" above are counted
        // from the trace events, by name.
        const auto& s = e->estadisticas;
        j["statistics"] = {{"finished", s.abatidos}, {"escaped", s.escapados}, {"coins_earned", s.ganadas}, {"coins_spent", s.gastadas},
                           {"recruited", s.reclutas}, {"fallen", s.caidos},     {"seconds", s.frames / 60}};
    }
    // Every button a click can reach now, where it lies on the screen.
    nlohmann::json buttons = nlohmann::json::array();
    // Outside the battle's block, so that screens without a battlefield list their buttons too. A
    // button with no owner gets an empty string.
    for (const engine::Button* b : engine::buttons_taking_input(tree.root())) {
        const engine::Rect r = engine::screen_rect(*b);
        buttons.push_back({{"name", b->name()}, {"owner", b->owner() ? b->owner()->name() : std::string()},
                           {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}});
    }
    j["buttons"] = buttons;
    // With no audio sink, "muted" and "volume" are left out.
    if (const engine::AudioSink* a = tree.audio()) {
        j["muted"] = a->muted();
        j["volume"] = a->level();
    }
    // Sixteen hex digits and the closing zero. The digest goes out as text because many JSON
    // readers hold numbers as doubles, which are exact only up to 2^53; the padding keeps its
    // width fixed, 255 giving 00000000000000ff.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tree.state_hash()));
    j["hash"] = hex;
    return j;
}

}  // namespace app
