// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/interfaz/interfaz.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/buildings/botonera_espacio.hpp"
#include "game/interfaz/figuras.hpp"

namespace atalaya {

using engine::Button;
using engine::Label;
using engine::Node;
using engine::Vec2;

const interfaz::Methods& interfaz::methods() {
    static const Methods m{};
    return m;
}

// Parts that `ready()` and the panel methods look up by name and then use unchecked, so a part
// renamed here has to be renamed there too. "avance/titulo" is left out because `avance()` tests
// for it before use.
engine::Requirements interfaz::requisitos(const Nombre&) {
    using engine::NodeType;
    engine::Requirements r;
    r.parts = {{"alcance", NodeType::Node},         {"globo", NodeType::Node},         {"globo/titulo", NodeType::Label},
               {"globo/precio", NodeType::Label},   {"globo/fondo", NodeType::Sprite}, {"globo/moneda", NodeType::Sprite},
               {"globo/falta", NodeType::Label},
               {"avance", NodeType::Node},          {"estadisticas", NodeType::Node},  {"estadisticas/titulo", NodeType::Label}};
    for (int i = 1; i <= ICONOS; ++i) {
        r.parts.push_back({"avance/icono" + std::to_string(i), NodeType::Sprite});
        r.parts.push_back({"avance/cuenta" + std::to_string(i), NodeType::Label});
    }
    for (int i = 1; i <= LINEAS; ++i) r.parts.push_back({"globo/linea" + std::to_string(i), NodeType::Label});
    for (int i = 1; i <= 4; ++i) r.parts.push_back({"estadisticas/linea" + std::to_string(i), NodeType::Label});
    // `efectos_` gets its bank in `ready()`, so that template is declared along with this node's
    // own parts.
    r.templates = {efectos::BANCO};
    return r;
}

// Keeps plain pointers to the four panels and hides them, so nothing shows before the first
// `frame_update()` decides what should. Without a battlefield it throws, since every later step
// reads `esc_` unchecked.
void interfaz::ready() {
    esc_ = busca_escenario(*this);
    if (!esc_) throw engine::AssetError("interfaz: it belongs to the battlefield at principal/escenario");
    alcance_ = find("alcance");
    globo_ = find("globo");
    avance_ = find("avance");
    estadisticas_ = find("estadisticas");
    // Index 0 is the title and 1 to 4 the lines, which lets `estadisticas()` number them as the
    // parts are numbered.
    lineas_[0] = estadisticas_->find_as<Label>("titulo");
    for (int i = 1; i <= 4; ++i) lineas_[i] = estadisticas_->find_as<Label>("linea" + std::to_string(i));
    alcance_->hide();
    globo_->hide();
    avance_->hide();
    estadisticas_->hide();
    efectos_.pon_banco(*this);
    set_frame_update_enabled(true);
}

// `vigila()` goes first: both calls that take `nuevos` walk the list it may have just rebuilt, and
// the flag makes them work even when neither purse nor pointer has changed.
void interfaz::frame_update(double) {
    const bool nuevos = vigila();
    precios(nuevos);
    alcance_y_ayuda(nuevos);
    avance();
    estadisticas();
    efectos_.escucha(esc_);
}

// --- what the templates say: ranges, posts and pictures, read once per kind ---

const interfaz::Torre& interfaz::torre_de(std::string_view kind) const {
    // The map never moves its entries, so the reference returned stays good while other kinds are
    // added.
    auto it = torres_.find(kind);
    if (it != torres_.end()) return it->second;
    Torre t;
    // A throwaway instance, built only to read where its first marksman stands. The position is
    // copied out before the instance goes; without a "puesto1" it stays at its default.
    auto probe = tree()->templates()->get(std::string(kind)).instantiate();
    if (Node* p = probe->find("puesto1")) t.puesto = p->position();
    // Its range is its marksman's, the one its kind places.
    if (es_torre(kind)) t.alcance = figuras_de(*tree()->templates(), kind).alcance;
    return torres_.emplace(std::string(kind), t).first->second;
}

// The picture of the first sprite found, "cuerpo" before "tronco". A kind with neither is
// remembered as null, so it is not instantiated again. The pointer is kept after the probe is
// gone, so the picture must belong to something that outlives it.
const engine::Picture* interfaz::icono_de(std::string_view kind) const {
    auto it = iconos_.find(kind);
    if (it != iconos_.end()) return it->second;
    const engine::Picture* pic = nullptr;
    auto probe = tree()->templates()->get(std::string(kind)).instantiate();
    for (const char* cuerpo : {"cuerpo", "tronco"}) {
        if (auto* s = probe->find_as<engine::Sprite>(cuerpo)) {
            pic = s->picture();
            break;
        }
    }
    return iconos_.emplace(std::string(kind), pic).first->second;
}

// --- greyed purchases ---

namespace {

// The full white tint gives a button back its own colours once the purse covers it.
void gris(Node& boton, bool si) { boton.set_tint(si ? interfaz::GRIS : engine::Color{1, 1, 1, 1}); }

}  // namespace

bool interfaz::vigila() {
    // No node went or was queued to go and the battlefield holds as many as before: the same
    // buildings, whose buttons are all still there.
    const engine::ChildrenMark marca = engine::children_mark(*esc_);
    if (marca == marca_ && hijos_vistos_ == marca.count) return false;
    marca_ = marca;
    // The mark differs, but the list may still hold: it does if the count is the same and each
    // watched owner is alive and not queued to go. Otherwise everything is gathered again.
    bool vigente = esc_->children().size() == hijos_vistos_;
    for (const Vigilado& v : vigilados_) vigente = vigente && v.dueno && !v.dueno->is_queued_for_deletion();
    if (vigente) return false;
    hijos_vistos_ = esc_->children().size();
    vigilados_.clear();
    for (const auto& c : esc_->children()) {
        if (c->is_queued_for_deletion()) {
            // Gone at the end of the frame: count again then, or a new building that takes
            // its place in the count would go unseen.
            hijos_vistos_ = static_cast<std::size_t>(-1);
            continue;
        }
        // A cast across to the offering side of the same object. It stays usable only while
        // `dueno` resolves, which is why the other methods test `dueno` before `ofertante`.
        const auto* o = dynamic_cast<const Ofertante*>(c.get());
        if (!o) continue;
        for (Button* b : o->botones()) {
            // A button with no offer at this moment is not watched.
            if (auto oferta = o->oferta(*b)) vigilados_.push_back({c.get(), o, b, *oferta});
        }
    }
    return true;
}

void interfaz::precios(bool nuevos) {
    const int monedas = esc_->monedas;
    // A new button arrives untinted, so a rebuilt list is gone through even with the same coins.
    if (!nuevos && monedas == monedas_vistas_) return;
    monedas_vistas_ = monedas;
    for (const Vigilado& v : vigilados_) {
        Button* b = v.boton.get();
        if (!b || !v.dueno) continue;
        switch (v.oferta.que) {
            case Oferta::Que::Compra:
            // Exactly the price is enough: with a price of 100, 99 coins grey the button and 100
            // do not.
            case Oferta::Que::Recluta: gris(*b, monedas < v.oferta.precio); break;
            case Oferta::Que::Mejora: {
                // Asked anew because an upgrade's price and whether it is for sale can differ from
                // when the button was found. With no offer, or nothing for sale, the button keeps
                // its own colours.
                const auto o = v.ofertante->oferta(*b);
                gris(*b, o && o->vende && monedas < o->precio);
                break;
            }
            case Oferta::Que::Abre: break;
        }
    }
}

// --- tooltips and ranges ---

void interfaz::alcance_y_ayuda(bool nuevos) {
    const Vec2 p = tree()->pointer();
    // What the range and the tooltip show follows from the pointer, the purse, the language
    // the box is measured in and which of the watched buttons show (which can change only
    // when some node is shown, hidden or goes): while none of them changes, neither do they,
    // and no button is hover-tested.
    const Vista vista{p, esc_->monedas, engine::language::generation(), Node::visibility_changes(), engine::slot_table().releases()};
    // `vista_` is empty on the first call, so that one always goes through.
    if (!nuevos && vista_ && vista == *vista_) return;
    vista_ = vista;
    auto bajo = [&](const Node* n) {
        const auto* b = static_cast<const Button*>(n);
        return b && b->is_visible_in_tree() && b->contains(p);
    };
    const Button* ayuda = nullptr;
    bool hay_alcance = false;
    Vec2 centro;
    double radio = 0;
    // The whole list is walked without stopping, so if several buttons qualify the last one
    // decides the tooltip, and likewise the range.
    for (const Vigilado& v : vigilados_) {
        const Button* b = v.boton.get();
        const Node* dueno = v.dueno.get();
        if (!b || !dueno) continue;
        const bool encima = bajo(b);
        switch (v.oferta.que) {
            case Oferta::Que::Compra:
                if (!encima) break;
                ayuda = b;
                // A purchase that is no tower still gets its tooltip, but no range.
                if (es_torre(v.oferta.clase)) {
                    const Torre& t = torre_de(v.oferta.clase);
                    hay_alcance = true;
                    // The tower does not stand yet: its place is worked out from the menu's
                    // position, raised by `ALTURA`, and the marksman's post is added to that.
                    centro = dueno->position() - Vec2{0, botonera_espacio::ALTURA} + t.puesto;
                    radio = t.alcance;
                }
                break;
            case Oferta::Que::Recluta:
                if (encima) ayuda = b;
                break;
            case Oferta::Que::Mejora:
            case Oferta::Que::Abre:
                if (encima && v.oferta.que == Oferta::Que::Mejora) ayuda = b;
                // A shown upgrade button means its tower's menu is open, so the range stays while
                // the pointer is elsewhere. The other kind of button needs the pointer on it.
                if (encima || (v.oferta.que == Oferta::Que::Mejora && b->visible())) {
                    const Torre& tt = torre_de(v.oferta.clase);
                    hay_alcance = true;
                    centro = dueno->position() + tt.puesto;
                    radio = tt.alcance;
                }
                break;
        }
    }
    alcance_->set_visible(hay_alcance);
    if (hay_alcance) {
        alcance_->set_position(centro);
        // The picture is drawn for a radius of 100, so a range of 250 scales it by 2.5.
        alcance_->set_scale({radio / RADIO_ALCANCE, radio / RADIO_ALCANCE});
    }
    globo_->set_visible(false);
    if (!ayuda) return;
    const Ayuda a = ayuda_de(*ayuda);
    globo_->set_visible(!a.titulo.empty());
    if (a.titulo.empty()) return;
    muestra_globo(a, *ayuda);
}

// --- the next wave ---

void interfaz::avance() {
    const bool boton = esc_->siguiente()->visible() && esc_->laola < kUltimaOla;
    avance_->set_visible(boton);
    // The wave is noted only while the preview shows, so one that changes while it is hidden is
    // written when it next appears.
    if (!boton || ola_mostrada_ == esc_->laola) return;
    ola_mostrada_ = esc_->laola;
    // Kinds of the next wave in the order they first come, with how many of each, under the
    // next wave's number.
    const auto clases = clases_de(esc_->laola + 1);
    if (auto* titulo = avance_->find_as<Label>("titulo")) titulo->set_text(engine::_("Próxima: oleada {}", esc_->laola + 1));
    for (int i = 1; i <= ICONOS; ++i) {
        auto* icono = avance_->find_as<engine::Sprite>("icono" + std::to_string(i));
        auto* cuenta = avance_->find_as<Label>("cuenta" + std::to_string(i));
        const std::size_t k = static_cast<std::size_t>(i - 1);
        // Slots past the last kind are hidden, and kinds past the sixth are not shown.
        const bool hay = k < clases.size();
        icono->set_visible(hay);
        cuenta->set_visible(hay);
        if (!hay) continue;
        const engine::Picture* pic = icono_de(clases[k].first);
        icono->set_picture(pic);
        // The longer side is fitted to `ICONO`: a 92 by 60 picture is scaled by 0.5 to 46 by 30.
        // Without a picture the scale is 1, which avoids a null read.
        const double alto = pic ? std::max(pic->width, pic->height) : ICONO;
        icono->set_scale({ICONO / alto, ICONO / alto});
        cuenta->set_text("x" + std::to_string(clases[k].second));
    }
}

// --- the battle's statistics, in the pause screen and under the game-over or victory banner ---

void interfaz::estadisticas() {
    const bool mostrar = tree()->paused() || esc_->terminada();
    estadisticas_->set_visible(mostrar);
    if (!mostrar) return;
    const auto& e = esc_->estadisticas;
    // Whole seconds, so the running clock alone rewrites the lines at most once a second.
    const auto segundos = static_cast<long long>(e.segundos);
    // Every number the five labels print has to be in this array, or a change in it alone would
    // not be written.
    const std::array<long long, 10> cifras{esc_->laola, segundos,   e.abatidos,  e.escapados, e.ganadas,
                                           e.gastadas,  e.reclutas, e.caidos,    esc_->vidas, esc_->monedas};
    // `escritas_` covers the first time, when figures that are all zero would equal the empty
    // array and leave the labels unwritten.
    if (escritas_ && cifras == cifras_) return;  // the same lines as last frame
    escritas_ = true;
    cifras_ = cifras;
    char tiempo[32];
    // Minutes are not split into hours: 125 seconds read "2:05" and 3725 read "62:05".
    std::snprintf(tiempo, sizeof tiempo, "%lld:%02lld", segundos / 60, segundos % 60);
    lineas_[0]->set_text(engine::_("Oleada {} · {}", esc_->laola, std::string(tiempo)));
    const engine::Message lineas[4] = {
        engine::_("Abatidos {} · Escapados {}", e.abatidos, e.escapados),
        engine::_("Monedas ganadas {} · gastadas {}", e.ganadas, e.gastadas),
        engine::_("Reclutas {} · caídos {}", e.reclutas, e.caidos),
        engine::_("Vidas {} · Monedas {}", esc_->vidas, esc_->monedas),
    };
    for (int i = 1; i <= 4; ++i) lineas_[i]->set_text(lineas[i - 1]);
}

}  // namespace atalaya
