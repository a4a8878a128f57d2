// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Leaving a battle through the back button. While the battle is in progress the button asks
// first, on a panel of its own with "Sí, salir" and "No, seguir"; Esc answers no. The panel
// holds the battlefield's clicks while it shows, and the battle goes on under it as it goes on
// under every panel. Once the battle is over (won or lost) the button leaves at once, and a
// question still showing closes.

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/buildings/menus.hpp"

namespace atalaya {

class escenario;

// Whether the battle is won: lives left, the last wave has brought out all it brings and no
// attacker is left on the field (a dying one may still walk out through the gate). The victory
// panel and the back button both ask it here.
bool batalla_ganada(const escenario& e);
// Whether the battle is over: lost (no lives left) or won.
bool batalla_acabada(const escenario& e);

class salida : public engine::Logic<salida, engine::Node>, public MenuCerrable {
public:
    static constexpr Nombre CLASE{"salida"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void pregunta();  // the back button
    void dejar();     // yes: to the title
    void quedarse();  // no: back to the battle
    // Once the battle is over under the question, the question no longer stands: it closes as
    // no would, so that the end's own panel and its buttons are there to be pressed.
    void frame_update(double dt) override;
    void cierra_b() override { quedarse(); }
    bool abierto() const override { return visible(); }
};

}  // namespace atalaya
