#pragma once
// The defenders that fight from a distance, the archer and the mage: they never run at an
// attacker but stop where they are, turn their upper body "tronco" to it and shoot, and they
// take flying attackers too. An engagement only pauses their walk to the post.

#include "game/defenders/defensor.hpp"

namespace atalaya {

class distancia : public engine::Logic<distancia, defensor> {
public:
    using Logic::Logic;
    static const Methods& methods();

    void empezarapegar() override;
    virtual void altirar();  // at the release moment of "tirar"

protected:
    void comprueba_objetivo() override;  // drops a lost target but keeps fighting
    void contacto_entra(engine::Body* b) override;
    void contacto_sale(engine::Body* b) override;
    bool califica(const engine::Body* b) const override;
    bool carrera() const override { return false; }
    void engancha_sin_carrera(engine::Body* b);
    void dispara(std::optional<int> lado = {});  // the shot: its sound and its projectile
};

}  // namespace atalaya
