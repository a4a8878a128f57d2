#pragma once
// The hut: where the player recruits defenders. Its button opens the recruiting menu of
// eight kinds, each at the price its kind states; a paid kind waits while the deployment area
// "posiciones" shows, and the next left click inside it brings the recruit out, walking from
// the hut's door to the clicked spot. At most three of its recruits are out at once.

#include <array>
#include <vector>

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class casucha : public edificio<casucha>, public MenuCerrable, public Cuartel {
public:
    static constexpr ConPrecio CLASE{.nombre = "casucha", .precio = 300, .titulo = "Casucha"};
    static std::vector<Dato> datos(const ConPrecio&) { return {{"Reclutas a la vez", LIMITE}}; }
    static constexpr int LIMITE = 3;  // recruits out at once
    static constexpr int ORDEN_RECLUTAS = 7;  // draw order of recruits in "fulanos"
    // The recruit of each button, boton1 to boton8.
    static constexpr std::array<const char*, 8> RECLUTAS{"plebello1", "arquero", "caballero2", "caballero1",
                                                         "mago",      "monje",   "troglodita", "saharaui"};
    static constexpr std::array<const char*, 4> MENU{"botonera", "cerrar", "boton_cerrar", "precios"};

    int seleccionado = 0;  // the kind paid for last, 1 to 8
    engine::Vec2 poseleccionada;
    engine::Vec2 posicionfinal;
    int cuantosvan = 0;    // its recruits on the field
    int quecasucha = 0;    // its hut number
    std::vector<engine::Node*> lospaocultar;

    static const Methods& methods();
    static engine::Requirements requisitos(const ConPrecio&);
    static int precio(int boton);  // 1 to 8

    void ready() override;
    void abre();              // the hut's button
    void cierra() { cierra_b(); }
    void cierra_b() override;
    void baja_uno() override { --cuantosvan; }
    void recluta(int boton);
    void recluta1() { recluta(1); }
    void recluta2() { recluta(2); }
    void recluta3() { recluta(3); }
    void recluta4() { recluta(4); }
    void recluta5() { recluta(5); }
    void recluta6() { recluta(6); }
    void recluta7() { recluta(7); }
    void recluta8() { recluta(8); }
    void despliega(const engine::MouseEvent& e);  // a click in the deployment area
    void sacar_fulano();
    void hash_state(engine::Hasher& h) const override;

private:
    void muestra_menu(bool si);
    engine::Node* posiciones_ = nullptr;
};

}  // namespace atalaya
