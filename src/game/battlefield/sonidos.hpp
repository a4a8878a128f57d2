#pragma once
// Every sample name that the game plays through the battlefield's sound bank.

#include <array>

namespace atalaya {

inline constexpr std::array<const char*, 15> kSonidos{
    "error",         "espadas1",      "espadas2", "espada_suave", "espada_pirata",
    "espada_saharaui", "hacha_goblin", "cuchillo", "maza",         "maza_orco",
    "martillo",      "tirar_flecha",  "clava_flecha", "tirar_bola", "pilla_bola",
};

}  // namespace atalaya
