#pragma once
// The bat: a true flyer that passes over everything and never strikes.

#include "game/attackers/volador.hpp"

namespace atalaya {

class murcielago : public volador {
public:
    static constexpr int SPEED = 75;
    static constexpr int ARMADURA = 3;
    static constexpr int PASTA = 8;

    murcielago() : volador("murcielago", SPEED, ARMADURA, PASTA) {}
};

}  // namespace atalaya
