#pragma once
// The rhinoceros: shows no health bar when it engages, only once it is hit.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class rinoceronte : public atacante {
public:
    static constexpr int SPEED = 63;
    static constexpr int QUITAVIDA = 25;
    static constexpr int ARMADURA = 10;
    static constexpr int PASTA = 16;

    rinoceronte() : atacante("rinoceronte", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Objetivo, .golpe = "martillo", .barra_al_contacto = false}) {}
};

}  // namespace atalaya
