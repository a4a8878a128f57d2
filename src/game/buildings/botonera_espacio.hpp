// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The build menu over a slot. Each of its purchase buttons is bound in the template to the
// building kind it sells (`"on_press": ["compra", "casucha"]`), at the price that kind states;
// and a close button. Buying puts the building 50 px above the slot and removes the menu and
// the slot. Near an edge its buttons slide to stay on the screen; the menu itself stays on the slot.

#include <string>
#include <string_view>
#include <vector>

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class botonera_espacio : public edificio<botonera_espacio>, public Ofertante {
public:
    static constexpr Nombre CLASE{"botonera_espacio"};
    static constexpr double ALTURA = 50;  // a building stands this far above its slot
    static constexpr const char* COMPRA = "compra";  // the operation its purchase buttons are bound to

    // A purchase button and the kind it sells.
    struct Compra {
        std::string boton;
        std::string clase;
    };
    // The purchases of a build menu as its template lays them out, in its order.
    static std::vector<Compra> compras(engine::TemplateLibrary& plantillas);
    static int precio(std::string_view clase);  // what building a kind costs

    engine::NodeRef<engine::Node> espacio;  // the slot that opened it

    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void quespacio(engine::Node* slot) { espacio = slot; }
    void ready() override;
    void compra(std::string_view clase);
    void cierra() { queue_free(); }

    std::optional<Oferta> oferta(const engine::Button& boton) const override;
    std::vector<engine::Button*> botones() const override;
};

}  // namespace atalaya
