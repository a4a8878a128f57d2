// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/interfaz/avisos.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene_tree.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/buildings/casucha.hpp"
#include "game/defenders/defensor.hpp"
#include "game/interfaz/figuras.hpp"
#include "game/interfaz/interfaz.hpp"

namespace atalaya {

using engine::Label;
using engine::Node;
using engine::Vec2;

const avisos::Methods& avisos::methods() {
    static const Methods m{};
    return m;
}

engine::Requirements avisos::requisitos(const Nombre&) {
    using engine::NodeType;
    engine::Requirements r;
    for (int i = 1; i <= MONEDAS; ++i) r.parts.push_back({"moneda" + std::to_string(i), NodeType::Label});
    for (int i = 1; i <= CORAZONES; ++i) r.parts.push_back({"corazon" + std::to_string(i), NodeType::Node});
    for (int i = 1; i <= ALCANCES; ++i) r.parts.push_back({"alcance" + std::to_string(i), NodeType::Node});
    r.parts.push_back({"pista", NodeType::Node});
    r.parts.push_back({"pista/texto", NodeType::Label});
    r.parts.push_back({"pista/flecha", NodeType::Label});
    return r;
}

void avisos::ready() {
    esc_ = busca_escenario(*this);
    if (!esc_) throw engine::AssetError("avisos: it belongs to the battlefield at principal/escenario");
    for (int i = 1; i <= MONEDAS; ++i) monedas_.push_back({&require<Node>("moneda" + std::to_string(i)), {}, DURA});
    for (int i = 1; i <= CORAZONES; ++i) corazones_.push_back({&require<Node>("corazon" + std::to_string(i)), {}, DURA});
    for (int i = 0; i < ALCANCES; ++i) alcances_[i] = &require<Node>("alcance" + std::to_string(i + 1));
    pista_ = &require<Node>("pista");
    texto_ = &require<Label>("pista/texto");
    flecha_ = &require<Label>("pista/flecha");
    for (auto* v : {&monedas_, &corazones_}) {
        for (Aviso& a : *v) a.nodo->hide();
    }
    for (Node* n : alcances_) n->hide();
    pista_->hide();
    set_frame_update_enabled(true);
}

void avisos::frame_update(double dt) {
    edificios();
    nuevos();
    flotan(monedas_, dt);
    flotan(corazones_, dt);
    alcances();
    detras();
    pistas(dt);
}

// The huts and the slot the first hint points at (the named one while it stands, else any),
// found again only when the battlefield's buildings change.
void avisos::edificios() {
    bool vigente = esc_->children().size() == hijos_vistos_;
    for (const auto& [c, b] : casas_) vigente = vigente && c;
    if (vigente) return;
    hijos_vistos_ = esc_->children().size();
    casas_.clear();
    solar_ = nullptr;
    const Node* solar = nullptr;
    for (const auto& c : esc_->children()) {
        if (c->is_queued_for_deletion()) {
            hijos_vistos_ = static_cast<std::size_t>(-1);  // gone at the end of the frame: look again then
            continue;
        }
        if (dynamic_cast<const casucha*>(c.get())) casas_.emplace_back(c.get(), c->find_as<engine::Button>("casucha_boton"));
        if (c->name().rfind("espacio", 0) == 0 && c->find(c->name()) && (!solar || c->name() == SOLAR)) solar = c.get();
    }
    solar_ = solar;
}

// --- coins and hearts ---

// The attackers that went this frame: a finish or an escape queues them for the end of the
// frame, always in the fixed step, and counts them in the statistics, so the frame update
// sees each of them once. The same walk finds the defenders for the reach and the draw order.
// It walks the units only when their number or those counts change: a crowd costs nothing.
void avisos::nuevos() {
    const auto& hijos = esc_->fulanos()->children();
    const auto& e = esc_->estadisticas;
    const int idos = e.abatidos + e.escapados;
    if (hijos.size() == unidades_vistas_ && e.reclutas == reclutas_vistos_ && idos == idos_vistos_) return;
    const bool nuevos_idos = idos != idos_vistos_;
    unidades_vistas_ = hijos.size();
    reclutas_vistos_ = e.reclutas;
    idos_vistos_ = idos;
    defensores_.clear();
    for (const auto& c : hijos) {
        const unidad* u = unidad_de(c.get());
        if (!u) continue;
        if (!c->is_queued_for_deletion()) {
            if (c->in_group("buenos") && dynamic_cast<const defensor*>(c.get())) defensores_.emplace_back(c.get());
            continue;
        }
        if (!nuevos_idos || !c->in_group("malos")) continue;
        const Vec2 p = c->position();
        if (u->morreuou()) {
            suelta(monedas_, p, "+" + std::to_string(u->pasta()));
        } else {
            const Vec2 pantalla = tree()->screen_size();
            suelta(corazones_, {std::clamp(p.x, BORDE, pantalla.x - BORDE), std::clamp(p.y, BORDE, pantalla.y - BORDE)}, "");
        }
    }
}

void avisos::suelta(std::vector<Aviso>& de, Vec2 donde, const std::string& texto) {
    // The oldest one makes way when all are floating.
    auto it = std::max_element(de.begin(), de.end(), [](const Aviso& a, const Aviso& b) { return a.edad < b.edad; });
    it->desde = donde;
    it->edad = 0;
    if (auto* l = dynamic_cast<Label*>(it->nodo)) l->set_text(texto);
    it->nodo->set_position(donde);
    it->nodo->set_opacity(1);
    it->nodo->show();
}

void avisos::flotan(std::vector<Aviso>& de, double dt) {
    for (Aviso& a : de) {
        if (a.edad >= DURA) continue;
        a.edad += dt;
        const double t = std::min(a.edad / DURA, 1.0);
        a.nodo->set_position(a.desde - Vec2{0, SUBE * t});
        a.nodo->set_opacity(t < 0.5 ? 1.0 : 2.0 * (1.0 - t));  // fades over its second half
        if (a.edad >= DURA) a.nodo->hide();
    }
}

// --- defenders' reach ---

double avisos::alcance_de(const std::string& kind) {
    auto it = alcance_.find(kind);
    if (it == alcance_.end()) it = alcance_.emplace(kind, figuras_de(*tree()->templates(), kind).alcance).first;
    return it->second;
}

void avisos::alcances() {
    const Vec2 p = tree()->pointer();
    // A hut under the pointer shows its recruits' reach; else the defender under it.
    const Node* casa = nullptr;
    for (const auto& [c, b] : casas_) {
        if (c && b && b->is_visible_in_tree() && b->contains(p)) casa = c.get();
    }
    int n = 0;
    for (const auto& ref : defensores_) {
        const auto* d = static_cast<const defensor*>(ref.get());
        if (!d || d->morreuou() || d->is_queued_for_deletion() || n == ALCANCES) continue;
        bool encima = casa && d->sucasucha.get() == casa;
        if (!casa) {
            const auto* forma = d->find_as<engine::Shape>("forma");
            const double r = forma ? forma->radius() * std::abs(d->scale().x) + TOQUE : TOQUE * 3;
            encima = ((forma ? forma->global_position() : d->global_position()) - p).length() <= r;
        }
        if (!encima) continue;
        const Node* contacto = d->find("areamacheta");
        if (!contacto) contacto = d->find("contacto");
        const double radio = alcance_de(std::string(d->clase())) / interfaz::RADIO_ALCANCE;
        alcances_[n]->set_position((contacto ? contacto->global_position() : d->global_position()) - global_position());
        alcances_[n]->set_scale({radio, radio});
        alcances_[n]->show();
        ++n;
    }
    for (int i = n; i < ALCANCES; ++i) alcances_[i]->hide();
}

// A recruit whose feet stand on its hut's picture, above the hut's base, is behind the hut.
void avisos::detras() {
    for (const auto& ref : defensores_) {
        auto* d = static_cast<defensor*>(ref.get());
        const Node* casa = d ? d->sucasucha.get() : nullptr;
        if (!casa) continue;
        bool oculto = false;
        if (const auto* dibujo = casa->find_as<engine::Sprite>("dibujo"); dibujo && dibujo->picture()) {
            const Vec2 centro = dibujo->global_position();
            const Vec2 medio = Vec2{dibujo->picture()->width * dibujo->scale().x, dibujo->picture()->height * dibujo->scale().y} * 0.5;
            const Vec2 pie = d->global_position();
            oculto = std::abs(pie.x - centro.x) < medio.x && pie.y > centro.y - medio.y && pie.y < centro.y + medio.y * 0.8;
        }
        d->set_draw_order(oculto ? DETRAS : casucha::ORDEN_RECLUTAS);
    }
}

// --- first steps ---

void avisos::pista(const engine::Message& texto, Vec2 punta, bool debajo) {
    // The arrow's tip at `punta`, the text beyond the arrow. Texts are written only when they
    // change: this runs every frame.
    if (texto_->message() != texto) texto_->set_text(texto);
    // Slid sideways as far as it must to stay on the screen; the arrow stays at its tip.
    // Measured again only when its text or style changes.
    if (medida_.texto != texto_->shown() || !(medida_.estilo == texto_->style)) {
        medida_ = {texto_->shown(), texto_->style, engine::estimate_text_size(texto_->shown(), texto_->style).x};
    }
    const double medio = medida_.ancho / 2;
    const double ancho = tree()->screen_size().x;
    const double corre = std::max(BORDE / 4 - (punta.x - medio), 0.0) + std::min(ancho - BORDE / 4 - (punta.x + medio), 0.0);
    texto_->set_position({corre, debajo ? FLECHA : -FLECHA});
    const std::string_view flecha = debajo ? "▲" : "▼";
    if (flecha_->text() != flecha) flecha_->set_text(std::string(flecha));
    const double bote = 6 * engine::trig::sin(reloj_ * 5);
    pista_->set_position(punta + Vec2{0, (debajo ? 1 : -1) * (FLECHA / 2 + bote)} - global_position());
    pista_->show();
}

void avisos::pistas(double dt) {
    reloj_ += dt;
    pista_->hide();
    // Hints seen once, in this game or an earlier one, are not shown again.
    if (tree()->settings().hints_seen) return;
    if (esc_->pongameover == 1 || esc_->botonera_abierta.get()) return;  // a purchase under way
    if (esc_->estadisticas.gastadas == 0) {
        // Until the first purchase: a slot beside the road.
        if (const Node* solar = solar_.get()) pista(engine::_("Haz clic en un solar para construir"), solar->global_position() - Vec2{0, 20});
        return;
    }
    if (esc_->estadisticas.reclutas > 0) {
        engine::Settings visto = tree()->settings();
        visto.hints_seen = true;
        tree()->change_settings(visto);
        return;
    }
    // Until the first recruit: the first hut's menu, or the hut while its menu is shut.
    for (const auto& [ref, boton] : casas_) {
        const Node* c = ref.get();
        if (!c || c->is_queued_for_deletion()) continue;
        const Node* menu = c->find("botonera");
        const Node* posiciones = c->find("posiciones");
        if (posiciones && posiciones->visible()) return;  // a recruit is being placed: its own hint
        if (menu && menu->visible()) {
            // Above its top row of buttons, or below the menu where the top has no room.
            double arriba = 1e9, abajo = -1e9;
            for (const auto& b : menu->children()) {
                if (const auto* boton = dynamic_cast<const engine::Button*>(b.get()); boton && boton->radius > 0) {
                    arriba = std::min(arriba, boton->global_position().y - boton->radius);
                    abajo = std::max(abajo, boton->global_position().y + boton->radius);
                }
            }
            const Vec2 centro = menu->global_position();
            const bool cabe = arriba - 2 * FLECHA > 0;
            pista(engine::_("Elige un defensor"), {centro.x, cabe ? arriba : abajo}, !cabe);
        } else {
            pista(engine::_("Haz clic en la casucha para reclutar"), c->global_position() - Vec2{0, 110});
        }
        return;
    }
}

}  // namespace atalaya
