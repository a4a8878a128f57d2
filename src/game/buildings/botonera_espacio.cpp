#include "game/buildings/botonera_espacio.hpp"

#include <string>

#include "game/battlefield/escenario.hpp"
#include "game/buildings/espacio.hpp"

namespace atalaya {

const botonera_espacio::Methods& botonera_espacio::methods() {
    static const Methods m{{"compra_casucha", &botonera_espacio::compra_casucha},
                           {"compra_arqueros", &botonera_espacio::compra_arqueros},
                           {"compra_magia", &botonera_espacio::compra_magia},
                           {"compra_trogloditas", &botonera_espacio::compra_trogloditas},
                           {"cierra", &botonera_espacio::cierra}};
    return m;
}

int botonera_espacio::precio(const char* plantilla) {
    const Ficha* f = ficha(plantilla);
    return f ? f->precio : 0;
}

engine::Requirements botonera_espacio::requisitos(const Nombre&) {
    auto r = sin_capa();
    r.parts.push_back({"cerrar_botonera", engine::NodeType::Button});
    for (const Compra& c : COMPRAS) {
        r.parts.push_back({c.boton, engine::NodeType::Button});
        r.parts.push_back({std::string(c.boton) + "/precio", engine::NodeType::Label});
        r.templates.push_back(c.plantilla);
    }
    r.sounds = {escenario::ERROR};
    return r;
}

void botonera_espacio::ready() {
    escenario* esc = busca_escenario(*this);
    esc->cierrabotoneras(this);
    esc->ponbotonera(this);
    // The prices shown are the kinds' own.
    for (const Compra& c : COMPRAS) parte<engine::Label>((std::string(c.boton) + "/precio").c_str()).set_text(std::to_string(precio(c.plantilla)));
}

void botonera_espacio::compra(const Compra& c) {
    // A menu closed or used already sells nothing more, even in the frame it goes (a second
    // click in one frame would put a second building on the plot).
    if (is_queued_for_deletion()) return;
    escenario* esc = busca_escenario(*this);
    if (!esc->quita_monedas(precio(c.plantilla))) {
        esc->audio(escenario::ERROR);
        return;
    }
    auto edificio = tree()->templates()->instantiate(c.plantilla);
    const engine::Vec2 donde = position() - engine::Vec2{0, ALTURA};
    edificio->set_position(donde);
    tree()->trace("build", std::string(c.plantilla) + " " + numero(donde.x) + " " + numero(donde.y));
    esc->add_child(std::move(edificio));
    queue_free();
    if (auto* slot = dynamic_cast<atalaya::espacio*>(espacio.get())) slot->quitaespacio();
}

}  // namespace atalaya
