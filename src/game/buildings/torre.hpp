#pragma once
// The common tower: it never shoots itself; it places its first marksman at once and sells two
// upgrades, each adding one more marksman on its platform. Where the marksmen stand is the
// template's ("puesto1" to "puesto3"); which marksman and the price are the kind's. Each level
// shows its mark ("nivel2", "nivel3").

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class torre : public edificio<torre> {
public:
    static constexpr int PASTA1 = 200;  // first upgrade
    static constexpr int PASTA2 = 250;  // second upgrade

    struct Clase {
        const char* nombre;
        int precio;          // in the build menu
        const char* tirador; // its marksman's template
        const char* titulo;  // as the player reads it
    };

    explicit torre(const Clase& c) : clase_(c) {}

    int pasta1 = PASTA1;
    int pasta2 = PASTA2;
    int cuantosvan = 1;  // marksmen placed

    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);
    static std::vector<Dato> datos(const Clase& c);

    void ready() override;
    void abreupgrade();
    void cerrarupgrade();
    void upgradear();
    void hash_state(engine::Hasher& h) const override;

private:
    void pon_tirador(int puesto);
    Clase clase_;
};

}  // namespace atalaya
