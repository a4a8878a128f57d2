#pragma once
// The minotaur: shows no health bar when it engages, only once it is hit.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class minotauro : public atacante {
public:
    static constexpr int SPEED = 68;
    static constexpr int QUITAVIDA = 20;
    static constexpr int ARMADURA = 9;
    static constexpr int PASTA = 15;

    minotauro() : atacante("minotauro", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Objetivo, .golpe = "espada_pirata", .barra_al_contacto = false}) {}
};

}  // namespace atalaya
