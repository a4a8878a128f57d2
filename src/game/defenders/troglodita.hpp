// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The troglodyte: throws machetes and never strikes hand to hand. Besides its contact area
// it has the machete area "areamacheta", through which it also takes flying attackers; it
// turns to its target only at each throw, tells the machete which side it flies to, and when
// its target walks out of either area it stops throwing, even while the target is still
// inside the other.

#include "game/defenders/distancia.hpp"

namespace atalaya {

class troglodita : public engine::Logic<troglodita, distancia> {
public:
    static constexpr Clase CLASE{.nombre = "troglodita", .speed = 100, .quitavida = 17, .armadura = 5, .regenera = 0.05,
                                 .precio = 35, .sonido = Sonido::Nunca, .ataque = "tirar",
                                 .tiro = {.disparo = {.proyectil = "macheta", .dice_lado = true, .gira = true},
                                          .voladores_reexamen = true, .encara_al_enganchar = false, .retoma = false},
                                 .titulo = engine::N_("Troglodita"), .boton = 7};
    static constexpr engine::Vec2 SOMBRE_IZQUIERDA{220, 180};  // where "sombre" goes when it throws left

    troglodita() : Logic(CLASE) {}
    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);

    void empezaratirar() { empezarapegar(); }
    // The machete area's reports, routed by the template: the contact area's rules, flyers in.
    void entra_macheta(engine::Node* n) { distancia::contacto_entra(n ? n->as_body() : nullptr); }
    void sale_macheta(engine::Node* n) { contacto_sale(n ? n->as_body() : nullptr); }

protected:
    void contacto_entra(engine::Body* b) override;
    void al_disparar(bool izquierda) override;
};

}  // namespace atalaya
