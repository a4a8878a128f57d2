// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HUD beside the lives and coins, display only: the wave counter ("Oleada 7 / 20", waves
// numbered as the timetable numbers them, 2 to 20), and a card under the pointer that names
// what it points at: an attacker on the field with its health, armour and bounty, or one of
// the next wave's kinds in the preview beside the next-wave shield.

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class escenario;
class atacante;

class marcador : public engine::Logic<marcador, engine::Node> {
public:
    static constexpr Nombre CLASE{"marcador"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static constexpr engine::Vec2 PANTALLA{1920, 1080};  // the logical screen the card stays on
    static constexpr engine::Vec2 FICHA{440, 96};        // the card's size
    static constexpr engine::Vec2 JUNTO{24, 24};         // the card's corner from the pointer
    static constexpr double ICONO = 26;                  // half the side of a preview icon, px
    static constexpr double AGARRE = 1.6;                // the pointer finds a body this far out of its shape

    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void ready() override;
    void frame_update(double dt) override;

    // What the card says: a title and a line, or an empty title for no card.
    struct Ficha {
        engine::Message titulo, linea;
    };
    static Ficha ficha_de(const atacante& a);
    static Ficha ficha_de(const std::string& kind, int cuantos);  // a kind of the preview
    // The living attacker under screen point `p` (the one drawn on top), or nullptr.
    atacante* atacante_en(engine::Vec2 p) const;

private:
    void cuenta_olas();
    Ficha bajo_el_puntero() const;
    // Whether `n` is an attacker, asked once of each class the field's units come in: a cast
    // of every unit every frame would cost more than all the rest of the card.
    bool es_atacante(const engine::Node& n) const;

    escenario* esc_ = nullptr;
    engine::Label* oleada_ = nullptr;
    engine::Node* ficha_ = nullptr;
    engine::Label* titulo_ = nullptr;
    engine::Label* linea_ = nullptr;
    int ola_escrita_ = -1;
    mutable std::vector<std::pair<const std::type_info*, bool>> clases_vistas_;
    // The inverse of the field's frame on the screen and that frame's determinant, as the
    // move clock read when they were worked out (0: not yet), for the walk over the units.
    struct Marco {
        engine::NodeRef<engine::Node> campo;
        std::uint64_t at = 0;
        engine::Transform inversa;
        double det = 0.0;
    };
    mutable Marco marco_;
    // The preview, its icons and the kinds of the wave it shows.
    mutable engine::NodeRef<engine::Node> avance_;
    mutable std::vector<engine::NodeRef<engine::Node>> iconos_;
    mutable int clases_ola_ = -1;
    mutable std::vector<std::pair<std::string, int>> clases_;
};

}  // namespace atalaya
