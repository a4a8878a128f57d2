#pragma once
// The dwarf: quick with its knife; it has no re-examination timer, so it engages only
// defenders that come into its contact area.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class enano : public atacante {
public:
    static constexpr int SPEED = 85;
    static constexpr int QUITAVIDA = 12;
    static constexpr int ARMADURA = 2;
    static constexpr int PASTA = 9;

    enano() : atacante("enano", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Siempre, .golpe = "cuchillo", .cuerpo = "cuerpo", .temporizador = false}) {}
};

}  // namespace atalaya
