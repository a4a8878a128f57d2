// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The defenders that fight from a distance, the archer, the mage and the troglodyte: they never
// run at an attacker but stop where they are and shoot or throw their kind's shot at it, and
// they take flying attackers too. An engagement only pauses their walk to the post.

#include "game/defenders/defensor.hpp"

namespace atalaya {

class distancia : public engine::Logic<distancia, defensor> {
public:
    using Logic::Logic;
    static const Methods& methods();

    void empezarapegar() override;
    void altirar();  // at the release moment of "tirar"

protected:
    void comprueba_objetivo() override;  // drops a lost target but keeps fighting
    void contacto_entra(engine::Body* b) override;
    void contacto_sale(engine::Body* b) override;
    bool califica(const engine::Body* b) const override;
    void represalia() override;          // takes what is inside, standing where it is
    bool carrera() const override { return false; }
    void engancha_sin_carrera(engine::Body* b);
    // Just before the shot leaves, with the target alive and not dying.
    virtual void al_disparar(bool /*izquierda*/) {}
};

}  // namespace atalaya
