// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hut: where the player recruits defenders. Its button opens the recruiting menu of
// the kinds that name a place in it (button N of "botonera" recruits the kind at place N), each
// at the price its kind states; a paid kind waits while the deployment area "posiciones" shows,
// and the next left click inside it brings the recruit out, walking from the hut's door to the
// clicked spot. At most three of its recruits are out at once. While it waits, the area takes
// every click inside it, above whatever lies under it, and a ghost of the recruit follows the
// pointer with a short hint. The menu stands above the hut, or below it near the top edge.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/buildings/colocacion.hpp"
#include "game/buildings/menus.hpp"

namespace atalaya {

class casucha : public edificio<casucha>, public MenuCerrable, public Cuartel, public Ofertante {
public:
    static constexpr ConPrecio CLASE{.nombre = "casucha", .precio = 300, .titulo = engine::N_("Casucha")};
    static std::vector<Dato> datos(const ConPrecio&) { return {{engine::N_("Reclutas a la vez"), LIMITE}}; }
    static constexpr int LIMITE = 3;  // recruits out at once
    static constexpr int ORDEN_RECLUTAS = 7;  // draw order of recruits in "fulanos"
    static constexpr double PISTA_BAJO = 70;    // the hint this far under the pointer
    static constexpr double PISTA_ANCHO = 250;  // half the hint's width, at most
    static constexpr std::array<const char*, 4> MENU{"botonera", "cerrar", "boton_cerrar", "precios"};

    int seleccionado = 0;  // the place in the menu of the kind paid for last, from 1
    engine::Vec2 poseleccionada;
    engine::Vec2 posicionfinal;
    int cuantosvan = 0;    // its recruits on the field
    int quecasucha = 0;    // its hut number
    std::vector<engine::Node*> lospaocultar;

    static const Methods& methods();
    static engine::Requirements requisitos(const ConPrecio&);
    // The button of a kind in the menu, "botonera/boton3", and the kind of a button.
    static std::string boton_de(const Ficha& f);
    static const Ficha* recluta_de(const engine::Node* boton);
    const Ficha* seleccion() const;  // the kind paid for last, if any

    void ready() override;
    void abre();              // the hut's button
    void cierra() { cierra_b(); }
    void cierra_b() override;
    bool abierto() const override;
    bool colocando() const override;  // a paid recruit waits for its spot
    void frame_update(double dt) override;  // the ghost and the hint follow the pointer
    void baja_uno() override { --cuantosvan; }
    void recluta(std::string_view clase);   // pays for a kind and shows the deployment area
    void pulsa_recluta(engine::Node* boton);  // a menu button, by its place
    void despliega(const engine::MouseEvent& e);  // a click in the deployment area
    void sacar_fulano();
    void hash_state(engine::Hasher& h) const override;
    std::optional<Oferta> oferta(const engine::Button& boton) const override;
    std::vector<engine::Button*> botones() const override;

private:
    void muestra_menu(bool si);
    engine::Node* posiciones_ = nullptr;
    engine::Sprite* fantasma_ = nullptr;
    engine::Label* pista_ = nullptr;
    engine::ClickZone* zona_ = nullptr;
};

}  // namespace atalaya
