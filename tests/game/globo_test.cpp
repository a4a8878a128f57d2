// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltip of every button that sells something, on every slot: its texts lie inside its
// box as SDL_ttf measures them, none over another or over the coin, the box on the screen and
// clear of the buttons of the menu it serves; in every language the game speaks.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/language.hpp"
#include "game/buildings/casucha.hpp"
#include "platform/offscreen.hpp"
#include "support/mundo.hpp"

using engine::Button;
using engine::Label;
using engine::Node;
using engine::Vec2;
using prueba::Mundo;

namespace {

// Hovers each purchase button and compares rectangles in screen coordinates, held in Caja as left,
// top, right and bottom. Edges that merely touch count as inside and not as overlapping. The
// shared step is mide, which moves the pointer, runs a frame and checks the tooltip that appears;
// the two tests call it for twelve slots, with a fuller and an emptier purse. Each tooltip found
// visible adds to vistos, and the closing total fails if one never appeared.
struct Caja {
    double x0, y0, x1, y1;
    bool dentro_de(const Caja& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool corta(const Caja& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

std::ostream& operator<<(std::ostream& os, const Caja& c) {
    return os << "(" << c.x0 << ", " << c.y0 << ")-(" << c.x1 << ", " << c.y1 << ")";
}

Caja caja_de_boton(const Button& b) {
    const Vec2 c = b.global_position();
    // A button's position is its centre. A round one is treated as the square around its circle:
    // radius 30 at (100, 100) gives (70, 70)-(130, 130). With radius 0, half the size is used.
    const Vec2 m = b.radius > 0 ? Vec2{b.radius, b.radius} : b.size * 0.5;
    return {c.x - m.x, c.y - m.y, c.x + m.x, c.y + m.y};
}

void botones(const Node& n, std::vector<const Button*>& out) {
    for (const auto& c : n.children()) {
        // Skipping a hidden node also skips everything below it, so buttons inside a closed
        // submenu are not collected. The root n itself is neither tested nor added.
        if (!c->visible()) continue;
        if (const auto* b = dynamic_cast<const Button*>(c.get())) out.push_back(b);
        botones(*c, out);
    }
}

class Globo : public ::testing::TestWithParam<std::string> {
protected:
    platform::Offscreen pantalla{ATALAYA_ASSETS};
    int vistos = 0;

    // Runs before the test body creates its Mundo, so the scenes are loaded with the language
    // already chosen. A failure here keeps the body from running.
    void SetUp() override { ASSERT_TRUE(app::speak(GetParam(), std::string(ATALAYA_BUILD_DIR) + "/locale")); }
    // The language is held outside the Mundo and would otherwise outlast this test.
    void TearDown() override { engine::language::set("", {}); }

    // The pointer over `b`, one frame, and the tooltip it shows measured.
    void mide(Mundo& m, const Button& b, const Node& menu, const std::string& que) {
        SCOPED_TRACE(que + " " + b.name());
        m.tree.mouse_motion(b.global_position());
        m.frames(1);
        const Node* globo = m.esc().find("interfaz/globo");
        ASSERT_TRUE(globo->is_visible_in_tree());
        // Counted only past the assertion above, which leaves just this function and lets the
        // caller's loop go on.
        ++vistos;
        const auto* fondo = globo->find_as<engine::Sprite>("fondo");
        const Vec2 e = globo->global_position();
        const Caja caja{e.x, e.y, e.x + fondo->picture()->width * fondo->scale().x, e.y + fondo->picture()->height * fondo->scale().y};
        EXPECT_TRUE(caja.dentro_de({0, 0, 1920, 1080})) << caja;
        std::vector<std::pair<std::string, Caja>> textos;
        for (const auto& c : globo->children()) {
            const auto* l = dynamic_cast<const Label*>(c.get());
            // An empty label draws nothing, such as the missing-coins line when the purse
            // suffices.
            if (!l || l->text().empty()) continue;
            const Vec2 t = pantalla.renderer().text_size(l->shown(), l->style);
            const Vec2 p = l->global_position();
            // The position marks the left edge, the right edge or the middle, by alignment: a text
            // 80 wide at x 200 starts at 200, 120 or 160. Vertically it is centred in every case.
            const double izq = l->style.align == engine::TextAlign::Left ? p.x : l->style.align == engine::TextAlign::Right ? p.x - t.x : p.x - t.x / 2;
            textos.push_back({l->name() + " '" + l->shown() + "'", {izq, p.y - t.y / 2, izq + t.x, p.y + t.y / 2}});
        }
        const auto* moneda = globo->find_as<engine::Sprite>("moneda");
        const Vec2 mc = moneda->global_position(), mm = Vec2{moneda->picture()->width, moneda->picture()->height} * (moneda->scale().x / 2);
        // Added last, so the pair loop below also compares the coin with each text.
        textos.push_back({"moneda", {mc.x - mm.x, mc.y - mm.y, mc.x + mm.x, mc.y + mm.y}});
        for (std::size_t i = 0; i < textos.size(); ++i) {
            EXPECT_TRUE(textos[i].second.dentro_de(caja)) << textos[i].first << " " << textos[i].second << " leaves " << caja;
            for (std::size_t k = i + 1; k < textos.size(); ++k) {
                EXPECT_FALSE(textos[i].second.corta(textos[k].second)) << textos[i].first << " over " << textos[k].first;
            }
        }
        std::vector<const Button*> suyos;
        botones(menu, suyos);
        // The hovered button is among these when it belongs to the menu, so the tooltip may not
        // cover the button it describes either.
        for (const Button* o : suyos) EXPECT_FALSE(caja_de_boton(*o).corta(caja)) << "hides " << o->name() << " " << caja_de_boton(*o);
    }
};

const char* const kCompras[] = {"comprar_casucha", "comprar_arqueros", "comprar_magia", "comprar_trogloditas"};
const char* const kTorres[] = {"comprar_arqueros", "comprar_magia", "comprar_trogloditas"};

}  // namespace

TEST_P(Globo, TheBuildMenusTooltipsFitTheirBoxesOnEverySlot) {
    Mundo m;
    m.escena("principal");
    m.sin_oleadas();
    for (int s = 1; s <= 12; ++s) {
        const std::string slot = "espacio" + std::to_string(s);
        m.pulsa(slot + "/" + slot);
        m.frames(1);
        const Node* menu = m.esc().botonera_abierta.get();
        ASSERT_NE(menu, nullptr) << slot;
        for (int monedas : {1000, 0}) {  // with nothing short, and with the price short
            m.esc().monedas = monedas;
            for (const char* c : kCompras) mide(m, *menu->find_as<Button>(c), *menu, slot);
        }
        // The last tooltip measured was comprar_trogloditas with an empty purse, so its whole
        // price of 165 is missing. The Spanish wording is expected in the English run too, because
        // text() keeps it while mide measures shown().
        EXPECT_NE(m.esc().find_as<Label>("interfaz/globo/falta")->text().find("Faltan 165 monedas"), std::string::npos);
        menu->find_as<Button>("cerrar_botonera")->press();
        m.frames(1);
    }
    // Twelve slots, each with four buttons under two purses.
    EXPECT_EQ(vistos, 12 * 8);
}

TEST_P(Globo, TheHutsAndTheUpgradesTooltipsFitTheirBoxesOnEverySlot) {
    // Two battles, because every slot is built on twice: with a hut in one and with a tower in the
    // other.
    Mundo huts, torres;
    for (Mundo* m : {&huts, &torres}) {
        m->escena("principal");
        m->sin_oleadas();
        m->esc().monedas = 100000;
    }
    for (int s = 1; s <= 12; ++s) {
        const std::string slot = "espacio" + std::to_string(s);
        // The previous slot left this purse at 10, too little for the next hut; the towers' purse
        // is refilled below for the same reason.
        huts.esc().monedas = 100000;
        auto* casa = dynamic_cast<atalaya::casucha*>(huts.construye(slot, "comprar_casucha"));
        ASSERT_NE(casa, nullptr) << slot;
        huts.frames(1);
        casa->abre();
        for (int monedas : {1000, 10}) {
            huts.esc().monedas = monedas;
            for (int b = 1; b <= 8; ++b) mide(huts, *casa->find_as<Button>("botonera/boton" + std::to_string(b)), *casa, slot);
        }
        casa->find_as<Button>("cerrar")->press();
        huts.frames(1);

        torres.esc().monedas = 100000;
        // Takes the towers in turn: slot 1 gets comprar_magia, slot 2 comprar_trogloditas, slot 3
        // comprar_arqueros, so each kind stands on four of the twelve slots.
        Node* torre = torres.construye(slot, kTorres[s % 3]);
        ASSERT_NE(torre, nullptr) << slot;
        torres.frames(1);
        prueba::pulsa(*torre, "abreupgrade");
        torres.frames(1);
        for (int monedas : {1000, 0}) {
            torres.esc().monedas = monedas;
            mide(torres, *torre->find_as<Button>("upgradear"), *torre, slot);
        }
        prueba::pulsa(*torre, "upgradear/cerrarupgrade");
    }
    // Per slot, eight hut buttons and one upgrade button, each under two purses: 12 * 18 = 216.
    EXPECT_EQ(vistos, 12 * (16 + 2));
}

// The language code becomes the suffix of the test's name, so a new value must be unique and use
// only characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Idiomas, Globo, ::testing::Values("es", "en"), [](const auto& i) { return i.param; });
