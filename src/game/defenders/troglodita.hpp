#pragma once
// The troglodyte: throws machetes and never strikes hand to hand. Besides its contact area
// it has the machete area "areamacheta", through which it also takes flying attackers; it
// turns to its target at each throw and tells the machete which side it flies to.

#include "game/defenders/distancia.hpp"

namespace atalaya {

class troglodita : public engine::Logic<troglodita, distancia> {
public:
    static constexpr Clase CLASE{.nombre = "troglodita", .speed = 100, .quitavida = 17, .armadura = 5, .regenera = 0.05,
                                 .precio = 35, .sonido = Sonido::Nunca, .ataque = "tirar", .proyectil = "macheta",
                                 .voladores_reexamen = true,
                                 .titulo = "Troglodita"};
    static constexpr engine::Vec2 SOMBRE_IZQUIERDA{220, 180};  // where "sombre" goes when it throws left

    troglodita() : Logic(CLASE) {}
    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);

    void empezarapegar() override;
    void empezaratirar() { empezarapegar(); }
    void altirar() override;
    void entra_macheta(engine::Node* b);  // the machete area's reports, routed by the template
    void sale_macheta(engine::Node* b);

protected:
    void contacto_entra(engine::Body* b) override;
    void contacto_sale(engine::Body* b) override;
    void represalia() override;
};

}  // namespace atalaya
