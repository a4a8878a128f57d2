// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarda.hpp"

#include <vector>

#include "engine/buttons.hpp"
#include "game/buildings/botonera_espacio.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/espacio.hpp"
#include "game/buildings/suelo.hpp"
#include "game/buildings/torre.hpp"

namespace fuzz {

namespace {

// Finds where every button that takes input stands on the screen and what a click at its centre
// would hit, and returns the first disagreement as text. A mouse target gets its layer from its
// own type or its owner's, or from its draw order when neither tells, and tapa_bien compares two
// layers to decide whether one target may cover the other. The check is skipped while a hash of
// the buttons and their rectangles matches the last one.
constexpr engine::Rect kPantalla{0, 0, 1920, 1080};
constexpr int kPanel = 60;  // from this draw order up, panels that hold the battle's clicks

// From the bottom up: what may cover what.
enum class Capa { Mapa, Hud, Menu, Encima };

// Draw orders add up along the parents: a button of order 5 in a panel of order 60 counts as 65,
// which reaches kPanel.
int orden(const engine::Node& n) {
    int z = 0;
    for (const engine::Node* p = &n; p; p = p->parent()) z += p->draw_order();
    return z;
}

Capa capa(const engine::MouseTarget& t) {
    const engine::Node* o = t.owner();
    if (dynamic_cast<const atalaya::suelo*>(&t) || dynamic_cast<const atalaya::espacio*>(o)) return Capa::Mapa;
    if (dynamic_cast<const atalaya::botonera_espacio*>(o)) return Capa::Menu;
    if (dynamic_cast<const atalaya::casucha*>(o)) {
        if (t.name() == "casucha_boton") return Capa::Mapa;
        return t.name() == "zona" ? Capa::Encima : Capa::Menu;
    }
    if (dynamic_cast<const atalaya::torre*>(o)) return t.name() == "abreupgrade" ? Capa::Mapa : Capa::Menu;
    return orden(t) >= kPanel ? Capa::Encima : Capa::Hud;
}

bool tapa_bien(const engine::MouseTarget& encima, const engine::Button& b) {
    const Capa a = capa(encima), c = capa(b);
    if (a == Capa::Encima && c == Capa::Encima) return orden(encima) > orden(b);  // panels stack in their draw order
    // Two menus may overlap only when their owners differ, so a menu button hidden by a part of
    // its own menu is reported, as is one map target over another.
    return a > c || (a == Capa::Menu && c == Capa::Menu && encima.owner() != b.owner());
}

std::string rect(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
}

}  // namespace

std::string Guarda::comprueba(engine::SceneTree& tree) {
    const std::vector<const engine::Button*> bs = engine::buttons_taking_input(tree.root());
    std::vector<engine::Rect> rs;
    std::uint64_t firma = 1469598103934665603ull;
    auto mezcla = [&](std::uint64_t v) { firma = (firma ^ v) * 1099511628211ull; };
    for (const engine::Button* b : bs) {
        rs.push_back(engine::screen_rect(*b));
        mezcla(reinterpret_cast<std::uintptr_t>(b));
        for (double v : {rs.back().x, rs.back().y, rs.back().w, rs.back().h}) mezcla(static_cast<std::uint64_t>(v * 64));
    }
    if (firma == ultima_) return {};  // nothing moved, showed or hid since the last look
    // Stored before the checks, so a failing layout is reported once and then returns empty while
    // it stays unchanged.
    ultima_ = firma;
    for (std::size_t i = 0; i < bs.size(); ++i) {
        const engine::Button& b = *bs[i];
        if (!rs[i].within(kPantalla)) return "buttons: " + b.path() + " at " + rect(rs[i]) + " leaves the screen";
        const engine::MouseTarget* t = tree.target_at(rs[i].centre());
        // A click that reaches no target at all is a failure too.
        if (t != &b && !(t && tapa_bien(*t, b))) {
            return "buttons: a click at the centre of " + b.path() + " at " + rect(rs[i]) + " reaches " + (t ? t->path() : "nothing");
        }
    }
    return {};
}

}  // namespace fuzz
