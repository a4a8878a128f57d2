// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thrown machete: spins towards where its target stood (clockwise thrown to the right,
// mirrored and counter-clockwise to the left) and sticks in the ground at a slant; on a hit
// its blade vanishes in a spinning flash. It flies straight, with nothing to pull it down, so
// it aims at its target itself: aimed above it, as a lob would be, it would fly over every
// head.

#include "game/projectiles/proyectil.hpp"

namespace atalaya {

class macheta : public proyectil {
public:
    static constexpr double SPEED = 900;
    static constexpr double FIRE_RANGE = 3000;
    static constexpr int QUITAVIDA = 18;
    static constexpr double GIRO = 20;           // degrees a step in flight
    static constexpr double HOJA = 0.18;         // scale of the blade picture
    static constexpr double EFECTO_CRECE = 0.03;
    static constexpr double EFECTO_GIRO = 9;     // radians a step
    static constexpr double EFECTO_FIN = 0.35;
    static constexpr int CLAVADA = 100;
    static constexpr double CLAVADA_DERECHA = 220;   // resting angle, thrown to the right
    static constexpr double CLAVADA_IZQUIERDA = 133; // thrown to the left

    static constexpr Clase CLASE{.nombre = "macheta", .speed = SPEED, .fire_range = FIRE_RANGE, .quitavida = QUITAVIDA, .sonido = "espadas2", .hoja = true};
    macheta() : proyectil(CLASE) {}

protected:
    void vuela(double dt) override;
    void impacto(engine::Body* b) override { golpea_malo(b); }
};

}  // namespace atalaya
