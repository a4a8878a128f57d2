// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sorcerer's magic ball: flies straight at a defender and is gone at the first one it
// touches, dying or not, or once past its range.

#include "game/projectiles/proyectil.hpp"

namespace atalaya {

class bolamagia_h : public proyectil {
public:
    static constexpr double SPEED = 1600;
    static constexpr double FIRE_RANGE = 3000;
    static constexpr int QUITAVIDA = 15;

    static constexpr Clase CLASE{.nombre = "bolamagia_h", .speed = SPEED, .fire_range = FIRE_RANGE, .quitavida = QUITAVIDA, .sonido = "pilla_bola", .efecto = false};
    bolamagia_h() : proyectil(CLASE) {}

protected:
    void vuela(double dt) override;
    void impacto(engine::Body* b) override;
};

}  // namespace atalaya
