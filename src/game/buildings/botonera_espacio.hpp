#pragma once
// The build menu over a slot: a hut or one of the three towers, each at the price its kind
// states, and a close button. Buying puts the building 50 px above the slot and removes the
// menu and the slot.

#include <array>

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class botonera_espacio : public edificio<botonera_espacio> {
public:
    static constexpr Nombre CLASE{"botonera_espacio"};
    static constexpr double ALTURA = 50;  // a building stands this far above its slot

    // Each purchase button and what it builds; the price is the building kind's own.
    struct Compra {
        const char* boton;
        const char* plantilla;
    };
    static constexpr std::array<Compra, 4> COMPRAS{{{"comprar_casucha", "casucha"},
                                                    {"comprar_arqueros", "torre_arqueros"},
                                                    {"comprar_magia", "torre_magia1"},
                                                    {"comprar_trogloditas", "torre_trogloditas"}}};
    static int precio(const char* plantilla);

    engine::NodeRef<engine::Node> espacio;  // the slot that opened it

    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void quespacio(engine::Node* slot) { espacio = slot; }
    void ready() override;
    void compra_casucha() { compra(COMPRAS[0]); }
    void compra_arqueros() { compra(COMPRAS[1]); }
    void compra_magia() { compra(COMPRAS[2]); }
    void compra_trogloditas() { compra(COMPRAS[3]); }
    void cierra() { queue_free(); }

private:
    void compra(const Compra& c);
};

}  // namespace atalaya
