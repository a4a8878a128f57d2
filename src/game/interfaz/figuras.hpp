// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures a tooltip tells of a kind, read from the kind and its template as the battle
// uses them, so that a retuned template or constant shows at once: damage per blow or shot,
// how often it strikes (the calls its attack animation makes in one cycle, over the cycle's
// length), its reach, and for a recruit its health, armour and speed. A tower's are its
// marksman's.

#include <string>
#include <string_view>

#include "engine/message.hpp"
#include "engine/templates.hpp"

namespace atalaya {

struct Figuras {
    bool recluta = false;       // a defender: health, armour and speed are told
    int vida = 0, armadura = 0, velocidad = 0;
    int dano = 0;               // one blow or shot, before the target's armour
    bool dispara = false;       // shoots or throws rather than strikes
    double ritmo = 0;           // blows, shots or heals a second
    // Where it takes an opponent: its contact area, no farther than its shot flies, px.
    double alcance = 0;
    // A marksman that never hears its target walk out keeps shooting it as far as its shot
    // flies (the magic tower's mage): that distance, px; 0 for the others.
    double sigue = 0;
    int curacion = 0;           // the monk's pool at each healing frame
    double por_segundo() const { return dano * ritmo; }
};

// The figures of `kind` (a defender, a tower or a tower marksman); nothing for other kinds.
Figuras figuras_de(engine::TemplateLibrary& lib, std::string_view kind);

// Whether `kind` is a tower: a kind that places a marksman.
bool es_torre(std::string_view kind);

// A figure as the player reads it: at most two decimals, with the language's decimal mark
// ("1,25" in Spanish, "12").
engine::Message decimal(double v);

}  // namespace atalaya
