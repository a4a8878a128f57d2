#pragma once
// The game's catalogues: every sample name played through the battlefield's sound bank,
// and every attacker kind.

#include <array>

namespace atalaya {

inline constexpr std::array<const char*, 15> kSonidos{
    "error",         "espadas1",      "espadas2", "espada_suave", "espada_pirata",
    "espada_saharaui", "hacha_goblin", "cuchillo", "maza",         "maza_orco",
    "martillo",      "tirar_flecha",  "clava_flecha", "tirar_bola", "pilla_bola",
};

// Every attacker kind, by the name of its template and class.
inline constexpr std::array<const char*, 19> kClasesAtacantes{
    "avestruz", "demonio", "duende",  "enano",   "esqueleto", "goblin",  "hechicero",
    "libelula", "lobo",    "minotauro", "murcielago", "ogro", "orco",    "pajarraco",
    "pirata1",  "pirata2", "raso1",   "raso2",   "rinoceronte",
};

}  // namespace atalaya
