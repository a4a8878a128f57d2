#pragma once
// A true flyer (dragonfly, bat, big bird): member of "voladores", flies its whole lane without
// ever stopping, fighting or listening to its contact area, and plays no animation of its own
// before "morir": its template keeps its wings beating. A blow that finds its body already
// faded finishes it at once.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class volador : public atacante {
public:
    volador(std::string_view clase, int speed, int armadura, int pasta)
        : atacante(clase, {speed, 0, armadura, pasta},
                   {.sonido = Rasgos::Sonido::Nunca, .golpe = nullptr, .cuerpo = "cuerpo", .barra_al_contacto = false,
                    .temporizador = false, .voladores = true, .vuela = true}) {}
};

}  // namespace atalaya
