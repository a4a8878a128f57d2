// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/registro.hpp"

#include <algorithm>

#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/escenario.hpp"

// Every header of the game that holds a kind, and ATALAYA_CLASES(X) naming each kind's class.
// The build writes this list from the headers themselves.
#include "clases.inc"

namespace atalaya {

namespace {

// Builds the catalogue of kinds and registers them with the template loader, both from the one
// list ATALAYA_CLASES. ficha_de copies a class's constants into a Ficha, and its requires tests
// let a kind leave out a constant, which then keeps the Ficha's default. The catalogue is built
// once and kept, so ficha and reclutas can hand out pointers into it.
template <class T>
Ficha ficha_de() {
    Ficha f;
    f.nombre = T::CLASE.nombre;
    if constexpr (requires { T::LADO; }) f.lado = T::LADO;
    if constexpr (requires { T::CLASE.carril; }) f.carril = T::CLASE.carril;
    if constexpr (requires { T::CLASE.precio; }) f.precio = T::CLASE.precio;
    if constexpr (requires { T::CLASE.pasta; }) f.pasta = T::CLASE.pasta;
    if constexpr (requires { T::CLASE.boton; }) f.boton = T::CLASE.boton;
    if constexpr (requires { T::CLASE.tirador; }) f.tirador = T::CLASE.tirador;
    if constexpr (requires { T::CLASE.mejoras; }) f.mejoras.assign(T::CLASE.mejoras.begin(), T::CLASE.mejoras.end());
    if constexpr (requires { T::CLASE.titulo; }) f.titulo = T::CLASE.titulo ? T::CLASE.titulo : "";
    // Keeps a function rather than the data, so the list is made anew whenever it is asked for.
    if constexpr (requires { T::datos(T::CLASE); }) f.datos = [] { return T::datos(T::CLASE); };
    return f;
}

template <class T>
void registra(engine::LogicRegistry& r) {
    r.add<T>(T::CLASE.nombre, T::TIPO, T::requisitos(T::CLASE));
}

}  // namespace

const std::vector<Ficha>& catalogo() {
#define ATALAYA_FICHA(T) ficha_de<T>(),
    static const std::vector<Ficha> todas{ATALAYA_CLASES(ATALAYA_FICHA)};
#undef ATALAYA_FICHA
    return todas;
}

const Ficha* ficha(std::string_view nombre) {
    for (const Ficha& f : catalogo()) {
        if (f.nombre == nombre) return &f;
    }
    return nullptr;
}

// The result points into `fichas`, which must outlive it. Kinds without a positive boton are not
// in the menu.
std::vector<const Ficha*> menu_de_reclutas(const std::vector<Ficha>& fichas) {
    std::vector<const Ficha*> r;
    for (const Ficha& f : fichas) {
        if (f.boton > 0) r.push_back(&f);
    }
    std::stable_sort(r.begin(), r.end(), [](const Ficha* a, const Ficha* b) { return a->boton < b->boton; });
    // Places must run 1, 2, 3 without gaps or repeats. Places 1 and 3 fail at the second entry, 3
    // > 2, as "place 2 is empty"; 1 and 1 fail there as taken twice. The first entry can't be
    // below 1, so r[i - 1] always exists when it is read.
    for (std::size_t i = 0; i < r.size(); ++i) {
        const int lugar = static_cast<int>(i) + 1;
        if (r[i]->boton == lugar) continue;
        throw engine::AssetError("the hut's menu: " + r[i]->nombre + " takes place " + std::to_string(r[i]->boton) + ", " +
                                 (r[i]->boton > lugar ? "but place " + std::to_string(lugar) + " is empty"
                                                      : "which " + r[i - 1]->nombre + " takes too"));
    }
    return r;
}

const std::vector<const Ficha*>& reclutas() {
    static const std::vector<const Ficha*> todas = menu_de_reclutas(catalogo());
    return todas;
}

void registra_clases(engine::LogicRegistry& r) {
    // Layers and sounds go in before the kinds, whose requirements name them.
    registra_capas(r);
    r.set_sound_bank(escenario::SONIDOS);
#define ATALAYA_REGISTRA(T) registra<T>(r);
    ATALAYA_CLASES(ATALAYA_REGISTRA)
#undef ATALAYA_REGISTRA
}

}  // namespace atalaya
