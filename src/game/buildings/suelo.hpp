// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open ground of the battlefield: a click zone under everything else, so that it hears the
// clicks that reach no button. A left click there closes the open build menu, or the hut's
// recruiting menu, as their close buttons do. A recruit paid for and waiting for its spot is
// left waiting: only a click inside its area posts it.

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class suelo : public engine::Logic<suelo, engine::ClickZone> {
public:
    static constexpr Nombre CLASE{"suelo"};
    static constexpr engine::NodeType TIPO = engine::NodeType::ClickZone;
    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&) { return {}; }

    void ready() override;
    void pisa(const engine::MouseEvent& e);  // a click on the ground
};

}  // namespace atalaya
