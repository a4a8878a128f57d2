// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/buildings/torre.hpp"

#include <string>

#include "game/battlefield/escenario.hpp"
#include "game/buildings/colocacion.hpp"

namespace atalaya {

using engine::NodeType;

const torre::Methods& torre::methods() {
    static const Methods m{{"abreupgrade", &torre::abreupgrade},
                           {"cerrarupgrade", &torre::cerrarupgrade},
                           {"upgradear", &torre::upgradear}};
    return m;
}

engine::Requirements torre::requisitos(const Clase& c) {
    auto r = sin_capa();
    // Posts and level marks are looked up by names built from a number, so every number in use
    // must be listed here. There is no "nivel1" because the first marksman shows no mark.
    r.parts = {{"abreupgrade", NodeType::Button}, {"upgradear", NodeType::Button}, {"upgradear/precio", NodeType::Label},
               {"upgradear/cerrarupgrade", NodeType::Button}, {"puesto1", NodeType::Node}, {"puesto2", NodeType::Node},
               {"puesto3", NodeType::Node}, {"nivel2", NodeType::Node}, {"nivel3", NodeType::Node}};
    r.templates = {c.tirador};
    r.sounds = {escenario::ERROR};
    return r;
}

std::vector<Dato> torre::datos(const Clase& c) {
    // What each of its marksmen launches.
    const Ficha* t = ficha(c.tirador);
    // A marksman without a catalogue entry, or whose entry has no data function, gives an empty
    // list.
    return t && t->datos ? t->datos() : std::vector<Dato>{};
}

void torre::ready() {
    abreupgrade_ = &require<engine::Button>("abreupgrade");
    upgradear_ = &require<engine::Button>("upgradear");
    upgradear_->hide();
    require<engine::Label>("upgradear/precio").set_text(std::to_string(precio_mejora()));
    const engine::Rect torre = engine::screen_rect(*abreupgrade_);
    // Moving the button alone is enough: the price label and the close button are its children and
    // go with it. It can be measured after being hidden because the box counts hidden nodes too.
    pon_en_pantalla({upgradear_}, &torre);
    pon_tirador(1);
}

int torre::precio_mejora() const {
    // The count starts at 1, so it is one ahead of the price index: with the default prices, 1
    // gives 200, 2 gives 250, and 3 gives 0 instead of reading past the array.
    return cuantosvan <= MEJORAS ? clase_.mejoras[static_cast<std::size_t>(cuantosvan - 1)] : 0;
}

void torre::pon_tirador(int puesto) {
    escenario* esc = busca_escenario(*this);
    auto t = tree()->templates()->instantiate(clase_.tirador);
    // On the battlefield itself, not on the tower: the tower's position plus the post's.
    t->set_position(position() + require<engine::Node>("puesto" + std::to_string(puesto)).position());
    // A tower at (400, 300) with a post at (10, -40) puts its marksman at (410, 260).
    esc->add_child(std::move(t));
    if (puesto > 1) require<engine::Node>("nivel" + std::to_string(puesto)).show();
}

void torre::abreupgrade() { upgradear_->show(); }

void torre::cerrarupgrade() { upgradear_->hide(); }

void torre::upgradear() {
    escenario* esc = busca_escenario(*this);
    // A price of 0 means everything is sold, so no coins are asked for and no error sounds.
    if (const int precio = precio_mejora(); precio > 0) {
        if (esc->quita_monedas(precio)) {
            // The post is the count plus one, so this comes before the increment, while the label
            // is written after it to show the following price. The first upgrade costs 200, fills
            // post 2 and shows 250; the second costs 250, fills post 3 and hides the opening
            // button.
            pon_tirador(cuantosvan + 1);
            ++cuantosvan;
            if (cuantosvan <= MEJORAS) {
                require<engine::Label>("upgradear/precio").set_text(std::to_string(precio_mejora()));
            } else {
                abreupgrade_->hide();  // for good
            }
            tree()->trace("upgrade", numero(position().x) + " " + numero(position().y) + " " + std::to_string(cuantosvan));
        } else {
            esc->audio(escenario::ERROR);
        }
    }
    // The button closes whether the upgrade was bought, refused for lack of coins or already sold
    // out.
    upgradear_->hide();
}

std::vector<engine::Button*> torre::botones() const { return {abreupgrade_, upgradear_}; }

std::optional<Oferta> torre::oferta(const engine::Button& boton) const {
    Oferta o;
    o.clase = clase_.nombre;
    // Opening costs nothing, so the defaults stand: Abre, price 0. A button that is not the
    // tower's own gets no offer.
    if (&boton == abreupgrade_) return o;
    if (&boton != upgradear_) return std::nullopt;
    o.que = Oferta::Que::Mejora;
    o.precio = precio_mejora();
    o.vende = cuantosvan <= MEJORAS;
    // The level is the one reached after buying: with two marksmen placed the offer reads level 3
    // of 3 at 250. Once three stand, the price is 0 and vende is false.
    o.nivel = cuantosvan + 1;
    o.niveles = MEJORAS + 1;
    return o;
}

void torre::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    // The next price, the next post and the marks shown all follow from this count.
    h.add(cuantosvan);
}

}  // namespace atalaya
