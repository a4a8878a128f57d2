// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An empty build slot on the map. Pressing it opens a build menu over it; once something is
// built from that menu the slot is gone for good. Its button carries the slot's own name
// ("espacio3"), so that scripts can press it.

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class espacio : public edificio<espacio> {
public:
    static constexpr Nombre CLASE{"espacio"};
    static constexpr const char* MENU = "botonera_espacio";
    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void ready() override;
    void abre();          // the slot's button
    void quitaespacio();  // built on: gone at the end of the frame
};

}  // namespace atalaya
