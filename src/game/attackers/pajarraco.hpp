#pragma once
// The big ugly bird: a true flyer that passes over everything and never strikes.

#include "game/attackers/volador.hpp"

namespace atalaya {

class pajarraco : public volador {
public:
    static constexpr int SPEED = 70;
    static constexpr int ARMADURA = 1;
    static constexpr int PASTA = 6;

    pajarraco() : volador("pajarraco", SPEED, ARMADURA, PASTA) {}
};

}  // namespace atalaya
