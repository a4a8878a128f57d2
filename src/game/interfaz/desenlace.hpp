// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the battle ends, as the player is told it. Neither end stops anything: the battle goes
// on under its panel until the player leaves it, and both panels offer a fresh battle or the
// title.
//
// - Victory: once the last wave has brought out its last attacker and none is left, with
//   lives above 0, the victory panel shows, with stars for the lives kept (3 for 9 or 10, 2
//   for 4 to 8, 1 for 1 to 3) and the battle's statistics (shown by the interface).
// - Defeat: the battlefield fades its game-over panel in; this keeps the clicks meant for the
//   battlefield under it from reaching it, so nothing is bought or built after defeat.
// - The statistics clock: the seconds the player lived, fast-forward or not, up to the end.

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class escenario;

class desenlace : public engine::Logic<desenlace, engine::Node> {
public:
    static constexpr Nombre CLASE{"desenlace"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static constexpr int ESTRELLAS = 3;
    static constexpr engine::Color APAGADA{0.25, 0.22, 0.2, 0.8};  // a star not won

    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    // The stars for the lives kept.
    static int estrellas(int vidas);
    // The last wave has brought out its last attacker, none is left on the field and lives
    // are above 0.
    static bool ganada(const escenario& e);

    void ready() override;
    void frame_update(double dt) override;

    // --- the panels' buttons ---
    void otra_vez();   // a fresh battle
    void al_titulo();  // back to the title screen

private:
    void anuncia(int estrellas);

    escenario* esc_ = nullptr;
    engine::Node* victoria_ = nullptr;
};

}  // namespace atalaya
