/*
 * Counts game events and, on request, sets the counts beside the scene tree's present state in one
 * JSON object. evento keys its counters by the event's arguments and empties them when the scene
 * principal is entered, so construye reports what happened since the latest entry.
 */
#include "app/informe.hpp"

#include "game/battlefield/escenario.hpp"

namespace app {

void Informe::evento(std::int64_t, std::string_view event, std::string_view args) {
    // With no space in args, find gives npos and the whole of it is the key.
    auto first_word = [&] { return std::string(args.substr(0, args.find(' '))); };
    if (event == "scene" && args == "principal") {
        spawned_.clear();
        finished_.clear();
        escaped_.clear();
        sounds_.clear();
    } else if (event == "spawn") {
        ++spawned_[first_word()];
    } else if (event == "finish") {
        ++finished_[first_word()];
    } else if (event == "escape") {
        ++escaped_[first_word()];
    } else if (event == "sound") {
        ++sounds_[std::string(args)];
    }
}

nlohmann::json Informe::construye(const engine::SceneTree& tree) const {
    nlohmann::json j;
    j["frames"] = tree.frame();
    j["scene"] = tree.current_scene_name();
    // Without an escenario in the tree, only frames, scene and hash are written.
    if (const auto* e = tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario)) {
        j["laola"] = e->laola;
        j["waktu"] = e->waktu;
        j["vidas"] = e->vidas;
        j["monedas"] = e->monedas;
        j["game_over"] = e->pongameover == 1;
        long long alive = 0;
        // A child queued for deletion is still listed, but no longer counts as alive.
        for (const auto& c : e->fulanos()->children()) alive += c->is_queued_for_deletion() ? 0 : 1;
        j["alive"] = alive;
        j["spawned"] = nlohmann::json(spawned_);
        j["finished"] = nlohmann::json(finished_);
        j["escaped"] = nlohmann::json(escaped_);
        j["sounds"] = nlohmann::json(sounds_);
        j["paused"] = tree.paused();
    }
    // Sixteen hex digits and the closing null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tree.state_hash()));
    j["hash"] = hex;
    return j;
}

}  // namespace app
