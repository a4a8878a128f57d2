// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The languages the game speaks: their codes, as gettext names its catalogues, and their own
// names, which read the same in every language. The first is the game's own: its templates
// and its code are written in it, and it needs no catalogue.

namespace atalaya {

struct Idioma {
    const char* codigo;
    const char* nombre;
};

inline constexpr Idioma IDIOMAS[] = {{"es", "Español"}, {"en", "English"}};

}  // namespace atalaya
