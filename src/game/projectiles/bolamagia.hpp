// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The magic ball: homes in on its target every step, swells where it hits and keeps riding
// on the target while it does; past its range it stops, whitens and fades.

#include "game/projectiles/proyectil.hpp"

namespace atalaya {

class bolamagia : public proyectil {
public:
    static constexpr double SPEED = 900;
    static constexpr double FIRE_RANGE = 2000;
    static constexpr int QUITAVIDA = 10;
    static constexpr double EFECTO_CRECE = 0.05;
    static constexpr double EFECTO_FIN = 0.5;    // after a hit
    static constexpr double DESVANECE_FIN = 0.2; // while fading

    static constexpr Clase CLASE{.nombre = "bolamagia", .speed = SPEED, .fire_range = FIRE_RANGE, .quitavida = QUITAVIDA, .sonido = "pilla_bola"};
    bolamagia() : proyectil(CLASE) {}

protected:
    engine::Vec2 apunta(engine::Vec2 objetivo) const override { return objetivo + engine::Vec2{0, 50}; }
    void vuela(double dt) override;
    void impacto(engine::Body* b) override { golpea_malo(b); }
};

}  // namespace atalaya
