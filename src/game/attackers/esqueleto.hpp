#pragma once
// The skeleton: a soft-sounding sword at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class esqueleto : public atacante {
public:
    static constexpr int SPEED = 65;
    static constexpr int QUITAVIDA = 17;
    static constexpr int ARMADURA = 3;
    static constexpr int PASTA = 10;

    esqueleto() : atacante("esqueleto", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Siempre, .golpe = "espada_suave"}) {}
};

}  // namespace atalaya
