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

    bolamagia_h() : proyectil({SPEED, FIRE_RANGE, QUITAVIDA}) {}

protected:
    void vuela(double dt) override;
    void impacto(engine::Body* b) override;
    bool con_efecto() const override { return false; }
};

}  // namespace atalaya
