#include "game/buildings/torre.hpp"

#include <string>

#include "game/battlefield/escenario.hpp"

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
    return t && t->datos ? t->datos() : std::vector<Dato>{};
}

void torre::ready() {
    parte<engine::Node>("upgradear").hide();
    parte<engine::Label>("upgradear/precio").set_text(std::to_string(pasta1));
    pon_tirador(1);
}

void torre::pon_tirador(int puesto) {
    escenario* esc = busca_escenario(*this);
    auto t = tree()->templates()->instantiate(clase_.tirador);
    // On the battlefield itself, not on the tower: the tower's position plus the post's.
    t->set_position(position() + parte<engine::Node>(("puesto" + std::to_string(puesto)).c_str()).position());
    esc->add_child(std::move(t));
    if (puesto > 1) parte<engine::Node>(("nivel" + std::to_string(puesto)).c_str()).show();
}

void torre::abreupgrade() { parte<engine::Node>("upgradear").show(); }

void torre::cerrarupgrade() { parte<engine::Node>("upgradear").hide(); }

void torre::upgradear() {
    escenario* esc = busca_escenario(*this);
    const int antes = cuantosvan;
    if (cuantosvan == 1) {
        if (esc->quita_monedas(pasta1)) {
            pon_tirador(2);
            cuantosvan = 2;
            parte<engine::Label>("upgradear/precio").set_text(std::to_string(pasta2));
        } else {
            esc->audio(escenario::ERROR);
        }
    } else if (cuantosvan == 2) {
        if (esc->quita_monedas(pasta2)) {
            pon_tirador(3);
            cuantosvan = 3;
            parte<engine::Node>("abreupgrade").hide();
        } else {
            esc->audio(escenario::ERROR);
        }
    }
    if (cuantosvan != antes) {
        tree()->trace("upgrade", numero(position().x) + " " + numero(position().y) + " " + std::to_string(cuantosvan));
    }
    parte<engine::Node>("upgradear").hide();
}

void torre::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(cuantosvan);
}

}  // namespace atalaya
