// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The true flyers (dragonfly, bat, big bird): members of "voladores" that fly their whole
// lane without ever stopping, fighting or listening to their contact area, and play no
// animation of their own before "morir": their templates keep the wings beating. A blow that
// finds the body already faded finishes a flyer at once.

#include "game/attackers/atacante.hpp"

namespace atalaya {

// A flyer's Clase from its name, speed, armour and bounty.
constexpr atacante::Clase volador(atacante::Clase c) {
    c.cuerpo = "cuerpo";
    c.barra_al_contacto = false;
    c.temporizador = false;
    c.voladores = true;
    c.vuela = true;
    return c;
}

}  // namespace atalaya
