// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/mundo.hpp"

#include <gtest/gtest.h>

#include "game/registro.hpp"

namespace prueba {

const char* assets() { return ATALAYA_ASSETS; }

void caminante_prueba::ready() {
    set_fixed_step_enabled(true);
    add_to_group("malos");
}

// A true from camina counts as one finished walk: finales goes up even when no battlefield is
// found, and a battlefield that is found is told through unomenos.
void caminante_prueba::fixed_step(double dt) {
    if (caminante.camina(speed, dt, *this)) {
        ++finales;
        if (auto* e = atalaya::busca_escenario(*this)) e->unomenos(this);
    }
}

// The trace callback holds this Mundo's address, so the world has to stay where it was built. Each
// event adds one entry to both trace and trace_frames, which keeps their indices in step. An event
// without arguments is still stored with the space after its name. Sounds that efectos::suyo
// claims appear in trace but not in sonidos.
Mundo::Mundo() : library(ATALAYA_ASSETS, registry) {
    atalaya::registra_clases(registry);
    registry.add<caminante_prueba>("caminante_prueba", engine::NodeType::Body);
    registry.add<menu_prueba>("menu_prueba", engine::NodeType::Node);
    registry.add<defensor_prueba>("defensor_prueba", engine::NodeType::Body);
    library.add_root(ATALAYA_TEST_ASSETS);
    tree.set_templates(&library);
    tree.set_audio(&audio);
    tree.set_trace([this](std::int64_t frame, std::string_view ev, std::string_view args) {
        trace.push_back(std::string(ev) + " " + std::string(args));
        trace_frames.push_back(frame);
        if (ev == "sound" && !atalaya::efectos::suyo(args)) ++sonidos[std::string(args)];
    });
}

// Looked up again at each call, so it follows a change of scene; throws when there is no battle
// rather than answering null.
atalaya::escenario& Mundo::esc() const {
    auto* e = tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
    if (!e) throw std::runtime_error("no battle is showing");
    return *e;
}

// Speed and lane are set before the walker joins "fulanos", so they are in place once it is in the
// tree. The tree owns it; the reference lasts only as long as the node.
caminante_prueba& Mundo::caminante(int carril, double speed) {
    auto n = library.get("caminante_prueba").instantiate_as<caminante_prueba>();
    n->speed = speed;
    n->caminante.path = esc().caminito(carril);
    return *esc().fulanos()->add(std::move(n));
}

defensor_prueba& Mundo::defensor(engine::Vec2 donde) {
    auto n = library.get("defensor_prueba").instantiate_as<defensor_prueba>();
    n->set_position(donde);
    return *esc().fulanos()->add(std::move(n));
}

caminante_prueba& Mundo::quieto(engine::Vec2 donde, bool volador) {
    auto n = library.get("caminante_prueba").instantiate_as<caminante_prueba>();
    n->set_position(donde);
    if (volador) n->add_to_group("voladores");
    return *esc().fulanos()->add(std::move(n));
}

void Mundo::pulsa(const std::string& ruta) {
    auto* b = esc().find_as<engine::Button>(ruta);
    if (!b) throw std::runtime_error("no button at " + ruta);
    b->press();
}

// Both halves of the click are delivered after a single begin_frame, before the frame runs.
void Mundo::clic(engine::Vec2 p, engine::MouseButton b) {
    tree.begin_frame();
    tree.mouse_button({b, true, p});
    tree.mouse_button({b, false, p});
    frames(1);
}

// The children are counted after the slot is pressed, so the opened menu is already among them:
// with 12 then, a building bought is hijos[12]. Menus queued for deletion are still children,
// hence the check that passes them over.
engine::Node* Mundo::construye(const std::string& slot, const std::string& boton) {
    pulsa(slot + "/" + slot);
    const std::size_t antes = esc().children().size();
    for (const auto& c : esc().children()) {
        if (c->name() == "botonera_espacio" && !c->is_queued_for_deletion()) c->find_as<engine::Button>(boton)->press();
    }
    const auto& hijos = esc().children();
    return hijos.size() > antes ? hijos[antes].get() : nullptr;
}

atalaya::atacante& Mundo::atacante(const std::string& clase, int carril) {
    esc().saca(clase, carril);
    auto& hijos = esc().fulanos()->children();
    auto* a = dynamic_cast<atalaya::atacante*>(hijos.back().get());
    if (!a) throw std::runtime_error("the spawner made no " + clase);
    return *a;
}

// Compares whole trace lines, arguments included, so an event's name alone does not match.
int Mundo::cuenta(const std::string& evento) const {
    int n = 0;
    for (const auto& t : trace) n += t == evento;
    return n;
}

}  // namespace prueba
