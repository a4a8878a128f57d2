// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monk: heals. While an attacker is in its contact area it plays "curar" and at each
// healing frame shares its healing pool among the living defenders around it. It never
// fights, so it always regenerates, and it has no re-examination timer: the call at the end
// of its "morir" removes it, so nothing may replay another animation over its fall, and a
// dying monk heals nobody.

#include "game/defenders/defensor.hpp"

namespace atalaya {

class monje : public engine::Logic<monje, defensor> {
public:
    static constexpr Clase CLASE{.nombre = "monje", .speed = 60, .quitavida = 2, .armadura = 7, .regenera = 0.1,
                                 .precio = 30, .sonido = Sonido::Nunca, .temporizador = false, .ataque = "curar",
                                 .titulo = engine::N_("Monje"), .boton = 6};
    static constexpr int CURACION = 14;  // the healing pool, shared at each healing frame

    int curacion = CURACION;

    monje() : Logic(CLASE) { cae_entera = true; }
    static std::vector<Dato> datos(const Clase& c) {
        auto d = defensor::datos(c);
        d.push_back({engine::N_("Curación"), CURACION});
        return d;
    }
    static const Methods& methods();
    void empezarapegar() override;
    void alcurar();

protected:
    bool con_objetivo() const override;  // a dying target stays its target
    void comprueba_objetivo() override;
    void contacto_entra(engine::Body* b) override;
    void contacto_sale(engine::Body* b) override;
    bool carrera() const override { return false; }
    void represalia() override;
};

}  // namespace atalaya
