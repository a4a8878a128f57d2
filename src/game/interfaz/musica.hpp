// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The music the showing screen asks for: the title theme on the intro and the title, the
// battle theme in battle (its tense layer while TENSOS or more attackers are on the field, or
// in the last three waves), and the victory or defeat cue once the battle is decided. The
// screens only ask; the sound sink fades from one track to the next, plays a cue once and
// ignores a track asked for again.

#include <string>

namespace engine {
class SceneTree;
}

namespace atalaya {

class escenario;

struct Musica {
    std::string pista;  // "" for none
    int capa = 0;       // 0 calm, 1 tense
    bool operator==(const Musica&) const = default;
};

inline constexpr int TENSOS = 10;        // attackers on the field that make the battle tense
inline constexpr int OLAS_TENSAS = 3;    // the last waves, tense whatever the field holds

// The battle's music as the battlefield stands.
Musica musica_de(const escenario& e);
// The showing screen's music.
Musica musica_de(const engine::SceneTree& t);
// Asks the tree's sound sink, if it has one, for the showing screen's music.
void sigue_musica(engine::SceneTree& t);

// A track's file in the assets folder, in a layer, and whether it loops (the cues do not);
// no file for no track.
struct ArchivoMusica {
    std::string ruta;
    bool repite = true;
};
ArchivoMusica archivo_de_musica(const std::string& pista, int capa);

}  // namespace atalaya
