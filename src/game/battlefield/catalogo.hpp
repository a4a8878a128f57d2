// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue of the game's kinds, read from the kinds themselves: every class that
// describes itself (a static CLASE with its name) is registered with the template loader and
// listed here with its side, lane and price. Nothing else lists kinds: adding one means its
// class, its template and its pictures.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/message.hpp"
#include "game/battlefield/unidad.hpp"

namespace atalaya {

// The description of a kind that is no more than its name (the screens, the battlefield).
struct Nombre {
    const char* nombre;
};

// The description of a kind that is a name and a price (the hut).
struct ConPrecio {
    const char* nombre;
    int precio;
    const char* titulo;  // as the player reads it
};

// One figure of a kind, as the player reads it in a tooltip ("Daño", 15).
struct Dato {
    std::string nombre;
    int valor;
};

struct Ficha {
    std::string nombre;
    Lado lado = Lado::Ninguno;
    int carril = 0;  // attackers with a lane of their own; 0 for the lane they are sent along
    int precio = 0;  // what the player pays for it (defenders, buildings)
    int pasta = 0;   // the bounty for killing it (attackers)
    int boton = 0;   // its place in the hut's menu (defenders), 1 on
    std::string tirador;        // the marksman it places (towers)
    std::vector<int> mejoras;   // the prices of its upgrades, in order (towers)
    std::string titulo;  // its name as the player reads it, where it has one
    std::function<std::vector<Dato>()> datos;  // its figures, from its own constants
};

const std::vector<Ficha>& catalogo();
const Ficha* ficha(std::string_view nombre);
// The kinds a hut recruits, by their place in its menu: the first is button 1.
const std::vector<const Ficha*>& reclutas();
// The same of any list of kinds; places must run 1, 2, 3... without a gap or a place taken
// twice, or it raises AssetError naming the kind.
std::vector<const Ficha*> menu_de_reclutas(const std::vector<Ficha>& fichas);

}  // namespace atalaya
