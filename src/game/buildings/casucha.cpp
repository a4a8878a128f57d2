#include "game/buildings/casucha.hpp"

#include <string>

#include "game/battlefield/escenario.hpp"
#include "game/defenders/defensor.hpp"

namespace atalaya {

const casucha::Methods& casucha::methods() {
    static const Methods m{{"abre", &casucha::abre},           {"cierra", &casucha::cierra},
                           {"recluta1", &casucha::recluta1}, {"recluta2", &casucha::recluta2},
                           {"recluta3", &casucha::recluta3}, {"recluta4", &casucha::recluta4},
                           {"recluta5", &casucha::recluta5}, {"recluta6", &casucha::recluta6},
                           {"recluta7", &casucha::recluta7}, {"recluta8", &casucha::recluta8}};
    return m;
}

int casucha::precio(int boton) {
    const Ficha* f = ficha(RECLUTAS[static_cast<std::size_t>(boton - 1)]);
    return f ? f->precio : 0;
}

engine::Requirements casucha::requisitos(const ConPrecio&) {
    using engine::NodeType;
    auto r = sin_capa();
    r.parts = {{"casucha_boton", NodeType::Button}, {"posiciones", NodeType::Node}, {"posiciones/zona", NodeType::ClickZone}};
    for (const char* m : MENU) r.parts.push_back({m, NodeType::Node});
    r.parts.push_back({"cerrar", NodeType::Button});
    for (int i = 1; i <= 8; ++i) {
        r.parts.push_back({"botonera/boton" + std::to_string(i), NodeType::Button});
        r.parts.push_back({"precios/precio" + std::to_string(i), NodeType::Label});
    }
    for (const char* k : RECLUTAS) r.templates.push_back(k);
    r.sounds = {escenario::ERROR};
    return r;
}

void casucha::ready() {
    escenario* esc = busca_escenario(*this);
    quecasucha = esc->quecasucha();
    const std::string grupo = "paocultar" + std::to_string(quecasucha);
    for (const char* m : MENU) parte<engine::Node>(m).add_to_group(grupo);
    lospaocultar = tree()->group_members(grupo);
    for (engine::Node* n : lospaocultar) n->hide();
    posiciones_ = &parte<engine::Node>("posiciones");
    posiciones_->hide();
    parte<engine::ClickZone>("posiciones/zona").on_input.push_back([this](const engine::MouseEvent& e) { despliega(e); });
    for (int i = 1; i <= 8; ++i) parte<engine::Label>(("precios/precio" + std::to_string(i)).c_str()).set_text(std::to_string(precio(i)));
}

void casucha::muestra_menu(bool si) {
    for (engine::Node* n : lospaocultar) n->set_visible(si);
}

void casucha::abre() {
    escenario* esc = busca_escenario(*this);
    if (cuantosvan >= LIMITE) {
        esc->audio(escenario::ERROR);
        return;
    }
    esc->cierrabotoneras();
    esc->poncasuchabierta(this);
    muestra_menu(true);
}

void casucha::cierra_b() {
    posiciones_->hide();
    muestra_menu(false);
}

void casucha::recluta(int boton) {
    escenario* esc = busca_escenario(*this);
    if (!esc->quita_monedas(precio(boton))) {
        esc->audio(escenario::ERROR);
        return;
    }
    seleccionado = boton;
    posiciones_->show();
    muestra_menu(false);
}

void casucha::despliega(const engine::MouseEvent& e) {
    if (e.button != engine::MouseButton::Left) return;
    poseleccionada = e.position;
    sacar_fulano();
}

void casucha::sacar_fulano() {
    muestra_menu(false);
    posiciones_->hide();
    ++cuantosvan;
    ++busca_escenario(*this)->estadisticas.reclutas;
    posicionfinal = poseleccionada;
    if (seleccionado < 1 || seleccionado > 8) return;
    const char* clase = RECLUTAS[static_cast<std::size_t>(seleccionado - 1)];
    auto recluta = tree()->templates()->get(clase).instantiate_as<defensor>();
    recluta->sucasucha = this;
    recluta->posicion = posicionfinal;
    escenario* esc = busca_escenario(*this);
    tree()->trace("recruit", std::string(clase) + " " + numero(posicionfinal.x) + " " + numero(posicionfinal.y));
    defensor* d = esc->fulanos()->add(std::move(recluta));
    d->set_draw_order(ORDEN_RECLUTAS);
}

void casucha::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(seleccionado);
    h.add(cuantosvan);
    h.add(quecasucha);
}

}  // namespace atalaya
