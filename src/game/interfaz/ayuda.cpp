// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltip: what it says of a button, from the kinds and their templates, and where it
// goes. The box grows to its text, measured by the renderer's estimate (a little wider than
// the faces draw), and stands beside the open menu it serves, never over one of its buttons.

#include <algorithm>

#include "engine/scene_tree.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/interfaz/figuras.hpp"
#include "game/interfaz/interfaz.hpp"

namespace atalaya {

using engine::Button;
using engine::_;
using engine::Label;
using engine::Message;
using engine::Node;
using engine::Vec2;

namespace {

// The building that offers a button: the nearest of its ancestors that offers.
const Ofertante* ofertante_de(const Node& boton) {
    // The walk starts at the parent, so a button is not looked at as its own seller, and the
    // nearest ancestor that offers wins over those farther up. It gives null past the root.
    for (const Node* n = boton.parent(); n; n = n->parent()) {
        if (const auto* o = dynamic_cast<const Ofertante*>(n)) return o;
    }
    return nullptr;
}

// Adding a half before the cast rounds to the nearest whole number, as the cast alone would drop
// the decimals: 149.6 gives 150. This holds for values of zero or more.
std::string entero(double v) { return std::to_string(static_cast<int>(v + 0.5)); }

// A tower's or a recruit's blow or shot: damage, rate, damage a second and reach.
void golpes(const Figuras& f, std::vector<Message>& lineas) {
    if (f.dispara) lineas.push_back(_("Daño {} por tiro · {} tiros/s", f.dano, decimal(f.ritmo)));
    else lineas.push_back(_("Daño {} por golpe · {} golpes/s", f.dano, decimal(f.ritmo)));
    lineas.push_back(_("Daño por segundo {} · Alcance {} px", decimal(f.por_segundo()), entero(f.alcance)));
    // Set only where a shot flies farther than the reach it is fired at; elsewhere it is 0 and the
    // line is left out.
    if (f.sigue > 0) lineas.push_back(_("Sigue a su blanco hasta {} px", entero(f.sigue)));
}

// A healer is told by its healing, in place of its blows. With a healing of 10 at a rate of 0.5 a
// second, the line reads 10 every 2 s, 5 a second; a rate of 0 prints 0 s instead of dividing by
// it.
void recluta(const Figuras& f, std::vector<Message>& lineas) {
    lineas.push_back(_("Vida {} · Armadura {} · Velocidad {}", f.vida, f.armadura, f.velocidad));
    if (f.curacion > 0) {
        lineas.push_back(_("Curación {} cada {} s ({}/s)", f.curacion, decimal(f.ritmo > 0 ? 1 / f.ritmo : 0), decimal(f.curacion * f.ritmo)));
        lineas.push_back(_("Alcance {} px", entero(f.alcance)));
    } else {
        golpes(f, lineas);
    }
}

}  // namespace

// A button with no owner, no offer, or an offer that has nothing to tell gets the Ayuda back as it
// was built. The amounts come from the owner's offer and the kind's card, the fighting figures
// from figuras_de.
interfaz::Ayuda interfaz::ayuda_de(const Button& b) const {
    Ayuda a;
    const Ofertante* dueno = ofertante_de(b);
    const auto o = dueno ? dueno->oferta(b) : std::nullopt;
    if (!o) return a;
    auto& plantillas = *tree()->templates();
    // May be null. A purchase or a recruit then has nothing to show, while an upgrade still goes
    // on with its plain title.
    const Ficha* f = ficha(o->clase);
    switch (o->que) {
        case Oferta::Que::Compra:
        case Oferta::Que::Recluta: {
            if (!f) return a;
            a.titulo = Message::said(f->titulo);
            a.precio = f->precio;
            const Figuras fig = figuras_de(plantillas, o->clase);
            // A tower's figures are its marksman's, as figuras_de follows the card to it, so they
            // fit the same lines as a recruit's blows. A kind that is neither lists its card's
            // data, name and value, when it has some.
            if (fig.recluta) recluta(fig, a.lineas);
            else if (es_torre(o->clase)) golpes(fig, a.lineas);
            else if (f->datos) {
                for (const Dato& d : f->datos()) a.lineas.push_back(Message::said(d.nombre) + " " + std::to_string(d.valor));
            }
            break;
        }
        case Oferta::Que::Mejora: {
            if (!o->vende) return a;
            a.titulo = f ? _("Mejora: {}", Message::said(f->titulo)) : _("Mejora");
            a.precio = o->precio;
            a.lineas.push_back(_("Un tirador más ({} de {})", o->nivel, o->niveles));
            const double dps = figuras_de(plantillas, o->clase).por_segundo();
            // The offer's level is the one the upgrade leads to, so the present damage is that of
            // one level less. At 12.5 a second for each marksman and level 3, it reads 25 → 37,5.
            a.lineas.push_back(_("Daño por segundo {} → {}", decimal(dps * (o->nivel - 1)), decimal(dps * o->nivel)));
            break;
        }
        case Oferta::Que::Abre: return a;
    }
    // With a price of 100 and 70 coins, 30 are missing; with 150 coins the difference is negative
    // and counts as 0, which hides the row.
    a.falta = std::max(0, a.precio - esc_->monedas);
    // The panel has LINEAS labels for these. Cutting here keeps caja_de from making room for rows
    // that muestra_globo could not fill.
    if (a.lineas.size() > static_cast<std::size_t>(LINEAS)) a.lineas.resize(LINEAS);
    return a;
}

namespace {

Message falta(int monedas) { return monedas == 1 ? _("Falta 1 moneda") : _("Faltan {} monedas", monedas); }

// Starts inside out, so that the first point put in sets all four sides and the later ones only
// widen them.
struct Rect {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    void mete(Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    bool vacio() const { return x0 > x1; }
};

// The screen rectangle of a button's shape (its disc's square for a round one).
void mete_boton(const Button& b, Rect& r) {
    // Half the button's extent on each axis, measured from its centre: a size of 100 by 40 has its
    // corners at ±50 and ±20. All four are transformed, not just two, so that a turned button is
    // still enclosed.
    const Vec2 m = b.radius > 0 ? Vec2{b.radius, b.radius} : b.size * 0.5;
    const engine::Transform t = b.global_transform();
    for (Vec2 c : {Vec2{-m.x, -m.y}, Vec2{m.x, -m.y}, Vec2{-m.x, m.y}, Vec2{m.x, m.y}}) r.mete(t.apply(c));
}

// A hidden child is skipped with everything below it, so the buttons of a closed menu do not push
// the box away. Buttons inside other buttons count too.
void botones_de(const Node& n, Rect& r) {
    for (const auto& c : n.children()) {
        if (!c->visible()) continue;
        if (const auto* b = dynamic_cast<const Button*>(c.get())) mete_boton(*b, r);
        botones_de(*c, r);
    }
}

}  // namespace

// The width is that of the widest row and the height follows from the number of rows; then four
// places around the menu are tried in turn. It only measures: muestra_globo does the moving.
interfaz::Caja interfaz::caja_de(const Ayuda& a, const Button& b) const {
    // As the player reads it, in the player's language.
    auto ancho = [&](const char* etiqueta, const Message& texto) {
        return engine::estimate_text_size(texto.shown(), globo_->find_as<Label>(etiqueta)->style).x;
    };
    const auto* moneda = globo_->find_as<engine::Sprite>("moneda");
    const double moneda_ancho = moneda->picture() ? moneda->picture()->width * moneda->scale().x : 0;
    // The title row from left to right, with the price and its coin at the end. The 6 px between
    // them is the same gap muestra_globo leaves, so both must change together.
    double w = MARGEN + ancho("titulo", a.titulo) + HUECO * 2 + ancho("precio", std::to_string(a.precio)) + 6 + moneda_ancho + MARGEN;
    // The first line's style stands for all of them, so the line labels must share one style for
    // the width to hold.
    for (std::size_t i = 0; i < a.lineas.size(); ++i) w = std::max(w, 2 * MARGEN + ancho("linea1", a.lineas[i]));
    if (a.falta > 0) w = std::max(w, 2 * MARGEN + ancho("falta", falta(a.falta)));
    const int filas = static_cast<int>(a.lineas.size()) + (a.falta > 0 ? 1 : 0);
    const Vec2 tamano{w, FILA_TITULO + filas * FILA + MARGEN};
    // Beside the menu the button belongs to: its owner's visible buttons, all of them.
    Rect menu;
    // The button itself goes in first, so the rectangle is never empty, even when no owner is
    // found above it.
    mete_boton(b, menu);
    for (const Node* n = b.parent(); n; n = n->parent()) {
        if (dynamic_cast<const Ofertante*>(n)) {
            botones_de(*n, menu);
            break;
        }
    }
    const Vec2 p = tree()->pointer();
    const Vec2 pantalla = tree()->screen_size();
    auto cabe = [&](Vec2 e) { return e.x >= 0 && e.y >= 0 && e.x + tamano.x <= pantalla.x && e.y + tamano.y <= pantalla.y; };
    // The box is centred on the pointer and then pushed back inside: with the pointer at 20 and a
    // height of 100, -30 becomes 0. std::clamp needs its upper bound not below its lower one, so
    // the box must be no larger than the screen.
    const double y = std::clamp(p.y - tamano.y / 2, 0.0, pantalla.y - tamano.y);
    const double x = std::clamp(p.x - tamano.x / 2, 0.0, pantalla.x - tamano.x);
    // Right of the menu, left of it, below, above: the first that fits whole on the screen is
    // taken.
    for (Vec2 e : {Vec2{menu.x1 + HUECO, y}, Vec2{menu.x0 - HUECO - tamano.x, y}, Vec2{x, menu.y1 + HUECO},
                   Vec2{x, menu.y0 - HUECO - tamano.y}}) {
        if (cabe(e)) return {e, tamano};
    }
    // With no room on any side the menu no longer counts: the box hangs three gaps below the
    // pointer, held inside the screen.
    return {{x, std::clamp(p.y + HUECO * 3, 0.0, pantalla.y - tamano.y)}, tamano};
}

void interfaz::muestra_globo(const Ayuda& a, const Button& b) {
    const Caja c = caja_de(a, b);
    globo_->set_position(c.esquina);
    // Its picture stretched to the box.
    auto* fondo = globo_->find_as<engine::Sprite>("fondo");
    if (const engine::Picture* pic = fondo->picture()) fondo->set_scale({c.tamano.x / pic->width, c.tamano.y / pic->height});
    const double medio = FILA_TITULO / 2 + MARGEN / 4;
    auto pon = [&](const char* etiqueta, const Message& texto, Vec2 donde) {
        Label* l = globo_->find_as<Label>(etiqueta);
        l->set_text(texto);
        l->set_position(donde);
    };
    auto* moneda = globo_->find_as<engine::Sprite>("moneda");
    const double moneda_ancho = moneda->picture() ? moneda->picture()->width * moneda->scale().x : 0;
    // A sprite is placed by its centre, hence the half width. The price is then set back by the
    // whole coin and the gap, in the space caja_de reserved.
    moneda->set_position({c.tamano.x - MARGEN - moneda_ancho / 2, medio});
    pon("titulo", a.titulo, {MARGEN, medio});
    pon("precio", std::to_string(a.precio), {c.tamano.x - MARGEN - moneda_ancho - 6, medio});
    // Every line label is written, the spare ones with an empty message, or the text of the
    // previous tooltip would stay in them. The half puts each text in the middle of its row.
    for (int i = 1; i <= LINEAS; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        pon(("linea" + std::to_string(i)).c_str(), k < a.lineas.size() ? a.lineas[k] : Message(), {MARGEN, FILA_TITULO + FILA * (i - 0.5)});
    }
    // The row right after the last line in use: with 3 lines it sits 3.5 rows below the title. It
    // is emptied when nothing is missing.
    const double fila_falta = static_cast<double>(a.lineas.size()) + 0.5;
    pon("falta", a.falta > 0 ? falta(a.falta) : Message(), {MARGEN, FILA_TITULO + FILA * fila_falta});
}

}  // namespace atalaya
