#pragma once
// The second pirate: no armour at all; its swords sound at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class pirata2 : public atacante {
public:
    static constexpr int SPEED = 63;
    static constexpr int QUITAVIDA = 12;
    static constexpr int ARMADURA = 0;
    static constexpr int PASTA = 8;

    pirata2() : atacante("pirata2", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Siempre, .golpe = "espadas1"}) {}
};

}  // namespace atalaya
