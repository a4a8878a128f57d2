#pragma once
// The ogre: the slowest, with a heavy mace that sounds at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class ogro : public atacante {
public:
    static constexpr int SPEED = 45;
    static constexpr int QUITAVIDA = 30;
    static constexpr int ARMADURA = 13;
    static constexpr int PASTA = 20;

    ogro() : atacante("ogro", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Siempre, .golpe = "maza"}) {}
};

}  // namespace atalaya
