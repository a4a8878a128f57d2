#pragma once
// What every building shares: it stands still on the battlefield, on no collision layer and in
// no group, and reaches the battlefield's operations at principal/escenario.

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/unidad.hpp"

namespace atalaya {

class escenario;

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
    // A part the template must have (the loader has checked it).
    template <class T>
    T& parte(const char* path) const {
        auto* p = this->template find_as<T>(path);
        if (!p) throw engine::AssetError(this->name() + ": the template lacks '" + path + "' of the right type");
        return *p;
    }
};

}  // namespace atalaya
