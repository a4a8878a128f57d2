// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the battlefield and the recruits see the buildings that hold menus and recruits, without
// knowing their kinds.

namespace atalaya {

// A hut as its recruits see it: it counts them out, and each lowers the count once when it
// leaves the field.
class Cuartel {
public:
    virtual ~Cuartel() = default;
    virtual void baja_uno() = 0;
};

// A menu that the battlefield may close when another one opens (the hut's recruiting menu).
class MenuCerrable {
public:
    virtual ~MenuCerrable() = default;
    virtual void cierra_b() = 0;
    virtual bool abierto() const = 0;  // its menu or its deployment area shows
    virtual bool colocando() const { return false; }  // its deployment area shows: a paid recruit waits
};

}  // namespace atalaya
