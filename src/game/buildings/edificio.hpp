// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every building shares: it stands still on the battlefield, on no collision layer and in
// no group, and reaches the battlefield's operations at principal/escenario.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/unidad.hpp"

namespace atalaya {

class escenario;

// What pressing one of a building's buttons offers the player, as the interface shows it: a
// building to buy, a recruit, a tower's upgrade, or the opening of its upgrade button.
struct Oferta {
    enum class Que { Compra, Recluta, Mejora, Abre } que = Que::Abre;
    // The kind it brings; for an upgrade, or its opening, the tower's own. It names a kind of
    // the catalogue or a text of the building's template, and lasts while the building does.
    std::string_view clase;
    int precio = 0;      // what pressing it costs now
    bool vende = true;   // something is left to buy (an upgrade at the last level is not)
    int nivel = 0, niveles = 0;  // an upgrade: marksmen after it, and at most
};

// A building as the interface sees it, whatever its kind: the offer behind each of its buttons.
class Ofertante {
public:
    virtual ~Ofertante() = default;
    // The offer of `boton`, one of its own; nothing for a button that sells nothing.
    virtual std::optional<Oferta> oferta(const engine::Button& boton) const = 0;
    // The buttons it offers through, in a fixed order.
    virtual std::vector<engine::Button*> botones() const = 0;
};

// A building of the battlefield; `Self` is its class, as for engine::Logic.
template <class Self>
class edificio : public engine::Logic<Self, engine::Body> {
public:
    static constexpr Lado LADO = Lado::Ninguno;
    static constexpr engine::NodeType TIPO = engine::NodeType::Body;

protected:
    static engine::Requirements sin_capa() {
        engine::Requirements r;
        r.layer = capa(LADO);
        return r;
    }
};

}  // namespace atalaya
