// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arrow: flies straight at where its target stood, sticks in the ground when it misses
// or hits (its splash growing on a hit), and lies there for 101 steps.

#include "game/projectiles/proyectil.hpp"

namespace atalaya {

class flecha : public proyectil {
public:
    static constexpr double SPEED = 2800;
    static constexpr double FIRE_RANGE = 1200;
    static constexpr int QUITAVIDA = 10;
    static constexpr double EFECTO_CRECE = 0.1;  // scale a step of the hit splash
    static constexpr double EFECTO_FIN = 1.3;
    static constexpr int CLAVADA = 100;          // steps in the ground before it goes

    static constexpr Clase CLASE{.nombre = "flecha", .speed = SPEED, .fire_range = FIRE_RANGE, .quitavida = QUITAVIDA, .sonido = "clava_flecha"};
    flecha() : proyectil(CLASE) {}

protected:
    void vuela(double dt) override;
    void impacto(engine::Body* b) override { golpea_malo(b); }
};

}  // namespace atalaya
