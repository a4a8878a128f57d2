// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The studio intro: two spirals grow one after the other, then turn with four pictures while
// the studio's letterings rise and the logo fades; it hands over to the title screen in the
// 440th frame of the turning phase, or at once when its skip button is pressed.

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/interfaz/efectos.hpp"

namespace atalaya {

class eltejon : public engine::Logic<eltejon, engine::Node> {
public:
    static constexpr Nombre CLASE{"eltejon"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static engine::Requirements requisitos(const Nombre&);
    int paso = 0;      // 0: first spiral grows; 1: second grows; 2: both grown
    double acc = 0.0;  // grows by 0.5 a frame of the turning phase

    static const Methods& methods();
    void ready() override;
    void frame_update(double dt) override;
    void hash_state(engine::Hasher& h) const override;
    void saltar();

private:
    engine::Node* espiral1_ = nullptr;
    engine::Node* espiral2_ = nullptr;
    engine::Node* f_[4] = {};
    engine::Node* tejon_ = nullptr;
    engine::Node* eltejonsube_ = nullptr;
    engine::Node* sello_ = nullptr;
    efectos efectos_;  // the skip button's click
};

}  // namespace atalaya
