#pragma once
// What the battlefield asks of the units it relays blows, heals and escapes for: every
// attacker and every defender is one of these (and a moving body of the scene tree).

#include <string_view>

namespace atalaya {

class Unidad {
public:
    virtual ~Unidad() = default;
    // Takes a blow of `puntos` damage points through the unit's armour.
    virtual void quita_vida(int puntos) = 0;
    // True once the unit is dying; never cleared.
    virtual bool morreuou() const = 0;
    // Heals; only defenders heal, so the default refuses.
    virtual void curar(double /*puntos*/) {}
    // The bounty paid for killing it (twice this when it escapes); defenders pay none.
    virtual int pasta() const { return 0; }
    // Defenders: whether it is fighting now (the wolf and the imp pass fighters by).
    virtual bool pelea() const { return false; }
    // The kind's name, as its template is named ("raso1").
    virtual std::string_view clase() const = 0;
};

// A menu that the battlefield may close when another one opens (the hut's recruiting menu).
class MenuCerrable {
public:
    virtual ~MenuCerrable() = default;
    virtual void cierra_b() = 0;
};

}  // namespace atalaya
