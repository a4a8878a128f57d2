#pragma once
// The second private soldier: shows no health bar when it engages, only once it is hit.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class raso2 : public atacante {
public:
    static constexpr int SPEED = 72;
    static constexpr int QUITAVIDA = 10;
    static constexpr int ARMADURA = 1;
    static constexpr int PASTA = 5;

    raso2() : atacante("raso2", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Objetivo, .golpe = "espadas1", .barra_al_contacto = false}) {}
};

}  // namespace atalaya
