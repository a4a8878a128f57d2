// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common tower: it never shoots itself; it places its first marksman at once and sells its
// upgrades, each adding one more marksman on its platform. Where the marksmen stand is the
// template's ("puesto1" to "puesto3"); which marksman, the price and the upgrades' prices are
// the kind's. Each level shows its mark ("nivel2", "nivel3"). The upgrade button stands above the
// tower, or below it near the top edge.

#include <array>

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class torre : public edificio<torre>, public Ofertante {
public:
    static constexpr int PASTA1 = 200;  // first upgrade
    static constexpr int PASTA2 = 250;  // second upgrade
    static constexpr int MEJORAS = 2;   // upgrades on sale: three marksmen at most

    struct Clase {
        const char* nombre;
        int precio;          // in the build menu
        const char* tirador; // its marksman's template
        const char* titulo;  // as the player reads it
        std::array<int, MEJORAS> mejoras{PASTA1, PASTA2};  // the upgrades' prices, in order
    };

    explicit torre(const Clase& c) : clase_(c) {}

    int cuantosvan = 1;  // marksmen placed

    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);
    static std::vector<Dato> datos(const Clase& c);
    const Clase& rasgos() const { return clase_; }
    int precio_mejora() const;  // the next upgrade's price; 0 once all are sold
    std::optional<Oferta> oferta(const engine::Button& boton) const override;
    std::vector<engine::Button*> botones() const override;

    void ready() override;
    void abreupgrade();
    void cerrarupgrade();
    void upgradear();
    void hash_state(engine::Hasher& h) const override;

private:
    void pon_tirador(int puesto);
    Clase clase_;
    engine::Button* abreupgrade_ = nullptr;
    engine::Button* upgradear_ = nullptr;
};

}  // namespace atalaya
