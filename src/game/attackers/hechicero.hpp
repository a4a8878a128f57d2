#pragma once
// The sorcerer: the one attacker that fights at range. It stops for a defender in its
// contact area (its casting range) when it has no live target, and at each release moment of
// its "tirar" casts a magic ball at it.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class hechicero : public engine::Logic<hechicero, atacante> {
public:
    static constexpr int SPEED = 55;
    static constexpr int QUITAVIDA = 15;  // dealt by its ball, not by itself
    static constexpr int ARMADURA = 5;
    static constexpr int PASTA = 10;
    static constexpr engine::Vec2 SALIDA{50, -300};  // where its ball starts, in its own frame

    hechicero();
    static const Methods& methods();
    void altirar();

protected:
    void contacto(engine::Body* b) override;
    const char* ataque() const override { return "tirar"; }
};

}  // namespace atalaya
