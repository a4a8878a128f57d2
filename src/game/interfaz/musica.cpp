// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/interfaz/musica.hpp"

#include "engine/backend.hpp"
#include "engine/scene_tree.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"

namespace atalaya {

// Picks the track and layer that fit the state of the game, and finds the file for a track.
// sigue_musica asks the overload for the tree, which goes by the scene's name and hands a running
// battle to the overload for the battlefield. There a win is tested before a defeat, and both
// before the crowd is counted.
Musica musica_de(const escenario& e) {
    if (e.victoria > 0) return {"victoria", 0};
    if (e.pongameover == 1 || e.vidas <= 0) return {"derrota", 0};
    bool tensa = e.laola > kUltimaOla - OLAS_TENSAS;
    int atacantes = 0;
    // Asked every frame in the window: counting stops once the field is crowded enough.
    for (const auto& c : e.fulanos()->children()) {
        if (tensa) break;
        // Children queued for deletion are still in the list, so they are left out; the tenth
        // attacker counted makes the battle tense.
        if (!c->is_queued_for_deletion() && c->in_group("malos")) tensa = ++atacantes >= TENSOS;
    }
    return {"batalla", tensa ? 1 : 0};
}

Musica musica_de(const engine::SceneTree& t) {
    const std::string& escena = t.current_scene_name();
    if (escena == "eltejon" || escena == "splash") return {"titulo", 0};
    if (escena == "principal" && t.current_scene()) {
        if (const escenario* e = busca_escenario(*t.current_scene()); e && e->fulanos()) return musica_de(*e);
    }
    return {};
}

void sigue_musica(engine::SceneTree& t) {
    engine::AudioSink* a = t.audio();
    if (!a) return;
    const Musica m = musica_de(t);
    // The layer goes first, so the track is asked for with its layer already set.
    a->set_music_layer(m.capa);
    a->play_track(m.pista);
}

ArchivoMusica archivo_de_musica(const std::string& pista, int capa) {
    if (pista.empty()) return {"", false};
    if (pista == "batalla") return {capa ? "music/batalla_tensa.ogg" : "music/batalla_calma.ogg", true};
    return {"music/" + pista + ".ogg", pista != "victoria" && pista != "derrota"};
}

}  // namespace atalaya
