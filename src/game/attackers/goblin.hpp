#pragma once
// The goblin: a small axe-wielder.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class goblin : public atacante {
public:
    static constexpr int SPEED = 70;
    static constexpr int QUITAVIDA = 11;
    static constexpr int ARMADURA = 3;
    static constexpr int PASTA = 8;

    goblin() : atacante("goblin", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Objetivo, .golpe = "hacha_goblin", .cuerpo = "cuerpo"}) {}
};

}  // namespace atalaya
