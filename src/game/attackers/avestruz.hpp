#pragma once
// The ostrich: fast, light-armoured, strikes without a sound.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class avestruz : public atacante {
public:
    static constexpr int SPEED = 90;
    static constexpr int QUITAVIDA = 15;
    static constexpr int ARMADURA = 1;
    static constexpr int PASTA = 10;

    avestruz() : atacante("avestruz", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Nunca}) {}
};

}  // namespace atalaya
