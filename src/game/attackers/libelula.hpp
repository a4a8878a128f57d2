#pragma once
// The dragonfly: a true flyer that passes over everything and never strikes.

#include "game/attackers/volador.hpp"

namespace atalaya {

class libelula : public volador {
public:
    static constexpr int SPEED = 60;
    static constexpr int ARMADURA = 0;
    static constexpr int PASTA = 4;

    libelula() : volador("libelula", SPEED, ARMADURA, PASTA) {}
};

}  // namespace atalaya
