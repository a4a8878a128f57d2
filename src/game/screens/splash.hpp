// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The title screen: waits for its start button, shows the loading picture and caption, and
// one second after the last press switches to the battle.

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/interfaz/efectos.hpp"

namespace atalaya {

class splash : public engine::Logic<splash, engine::Node> {
public:
    static constexpr Nombre CLASE{"splash"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static engine::Requirements requisitos(const Nombre&);
    static constexpr double ESPERA = 1.0;  // seconds from the press to the battle

    static const Methods& methods();
    void ready() override;
    void empezar();
    engine::Timer* temporizador() const { return timer_; }

private:
    engine::Node* loading_ = nullptr;
    engine::Node* caption_ = nullptr;
    engine::Timer* timer_ = nullptr;
    efectos efectos_;  // the start button's click
};

}  // namespace atalaya
