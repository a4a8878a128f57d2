// SPDX-License-Identifier: GPL-3.0-or-later
// A plot takes one building for good, even when the player's clicks come faster than the
// frames: the presses of one frame all arrive before the menu and the plot are freed at its
// end. (Found by the fuzzer, seed 19: the purchase pressed twice in one frame.)

#include <gtest/gtest.h>

#include "game/buildings/botonera_espacio.hpp"
#include "game/buildings/torre.hpp"
#include "support/mundo.hpp"

using engine::Node;
using prueba::Mundo;

namespace {

std::vector<Node*> de_clase(Mundo& m, std::string_view nombre) {
    std::vector<Node*> out;
    for (const auto& c : m.esc().children()) {
        if (c->name() == nombre) out.push_back(c.get());
    }
    return out;
}

}  // namespace

TEST(Parcelas, APlotTakesOneBuildingWhateverElseIsPressedInThatFrame) {
    const struct {
        const char* caso;
        int edificios;
    } casos[] = {{"the purchase twice", 1}, {"the plot again after the purchase", 1}, {"the purchase after Escape", 0}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Mundo m;
        m.escena("principal");
        m.sin_oleadas();
        m.frames(1);
        m.tree.begin_frame();  // everything below happens in one frame
        m.pulsa("espacio1/espacio1");
        Node* menu = de_clase(m, "botonera_espacio").at(0);
        auto* comprar = menu->find_as<engine::Button>("comprar_arqueros");
        const std::string caso = k.caso;
        if (caso == "the purchase after Escape") m.tree.key_pressed("escape");
        comprar->press();
        if (caso == "the purchase twice") comprar->press();
        if (caso == "the plot again after the purchase") m.pulsa("espacio1/espacio1");
        m.frames(1);

        EXPECT_EQ(static_cast<int>(de_clase(m, "torre_arqueros").size()), k.edificios);
        EXPECT_EQ(m.esc().monedas, 400 - k.edificios * atalaya::botonera_espacio::precio("torre_arqueros"));
        EXPECT_EQ(m.esc().child_named("espacio1") == nullptr, k.edificios == 1) << "the plot goes with its building";
        EXPECT_TRUE(de_clase(m, "botonera_espacio").empty()) << "no menu is left open over it";
        EXPECT_EQ(m.cuenta("build torre_arqueros 300 650"), k.edificios);
    }
}
