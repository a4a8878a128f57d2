// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/catalogue.hpp"

#include "game/battlefield/camino.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/buildings/botonera_espacio.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/espacio.hpp"

namespace app {

namespace {

// Ninguno breaks out to the final return, which also catches a value outside the enumerators. With
// no default label, a compiler that checks switches can point out a side added later.
const char* lado(atalaya::Lado l) {
    switch (l) {
        case atalaya::Lado::Malos: return "attackers";
        case atalaya::Lado::Buenos: return "defenders";
        case atalaya::Lado::Tiradores: return "marksmen";
        case atalaya::Lado::Ninguno: break;
    }
    return "none";
}

nlohmann::json kinds() {
    nlohmann::json r = nlohmann::json::array();
    for (const atalaya::Ficha& f : atalaya::catalogo()) {
        nlohmann::json k{{"name", f.nombre}, {"side", lado(f.lado)}, {"price", f.precio}, {"bounty", f.pasta},
                         {"hut_button", f.boton}, {"marksman", f.tirador}, {"upgrades", f.mejoras}, {"title", f.titulo}};
        // The key is left out for a kind with no lane of its own, so a reader must test for it
        // rather than expect 0.
        if (f.carril > 0) k["lane"] = f.carril;
        r.push_back(std::move(k));
    }
    return r;
}

// Lanes are numbered from 1 but the array from 0: lane 1 is element 0. Each point is a two-number
// array, x then y.
nlohmann::json lanes() {
    nlohmann::json r = nlohmann::json::array();
    for (int l = 1; l <= atalaya::kCarriles; ++l) {
        nlohmann::json points = nlohmann::json::array();
        for (const atalaya::Punto& p : atalaya::caminito(l)) points.push_back({p.x, p.y});
        r.push_back(std::move(points));
    }
    return r;
}

nlohmann::json waves() {
    nlohmann::json r = nlohmann::json::array();
    for (int n = atalaya::kPrimeraOla; n <= atalaya::kUltimaOla; ++n) {
        const atalaya::Ola& o = atalaya::ola(n);
        // This is the time of the entry stored last, without the multiplier that turns it into
        // battle clock time. The empty test comes first because back() on an empty list is
        // undefined.
        nlohmann::json w{{"wave", n}, {"entries", o.entradas.size()}, {"last_entry", o.entradas.empty() ? 0 : o.entradas.back().tiempo}};
        // Both arms are made json so that the conditional has one type; a wave without a button
        // keeps the key, with null.
        w["button"] = o.boton ? nlohmann::json(*o.boton) : nlohmann::json(nullptr);
        r.push_back(std::move(w));
    }
    return r;
}

}  // namespace

nlohmann::json catalogue(engine::TemplateLibrary& templates, const engine::SceneTree& tree) {
    using atalaya::escenario;
    const auto* e = tree.find_as<escenario>(atalaya::kRutaEscenario);
    // Empty braces make a json null, not an empty object.
    if (!e) return {};
    nlohmann::json slots = nlohmann::json::array();
    for (const auto& c : e->children()) {
        // A node queued for deletion can still be among the children, so it is passed over; the
        // cast then picks the build slots out of the other nodes.
        if (c->is_queued_for_deletion() || !dynamic_cast<const atalaya::espacio*>(c.get())) continue;
        slots.push_back({{"name", c->name()}, {"x", c->position().x}, {"y", c->position().y}});
    }
    nlohmann::json menu = nlohmann::json::array();
    for (const auto& c : atalaya::botonera_espacio::compras(templates)) menu.push_back({{"button", c.boton}, {"kind", c.clase}});
    // Lives and coins come from the class constants, so they stay the same however far the battle
    // has gone, while the slots follow its present state.
    return {{"kinds", kinds()},
            {"build_menu", menu},
            {"slots", slots},
            {"building_height", atalaya::botonera_espacio::ALTURA},
            {"hut_limit", atalaya::casucha::LIMITE},
            {"lanes", lanes()},
            {"waves", waves()},
            {"schedule_unit", escenario::MULTI},
            {"lives", escenario::VIDAS},
            {"coins", escenario::MONEDAS},
            {"escape_pays", escenario::PAGO_ESCAPE}};
}

}  // namespace app
