// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the battle shows the player beyond the battlefield itself, all of it display only and
// out of the battle's digest: the tooltip of the purchase, recruit or upgrade button under the
// pointer (name, price, coins short and the kind's own figures, in a box sized to them beside
// the menu it serves), the range of a tower under the pointer or open, or of the tower a
// purchase button would build, greyed purchases the purse does not cover (they can still be
// pressed: the refusal sound is the rule), the kinds of the next wave beside the next-wave
// shield, and the battle's statistics in the pause screen and under the game-over banner.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/buildings/edificio.hpp"
#include "game/interfaz/efectos.hpp"

namespace atalaya {

class escenario;

class interfaz : public engine::Logic<interfaz, engine::Node> {
public:
    static constexpr Nombre CLASE{"interfaz"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static constexpr int ICONOS = 6;        // kinds shown in the wave preview
    static constexpr double ICONO = 46;     // their height, px
    static constexpr engine::Color GRIS{0.45, 0.45, 0.45, 1.0};  // a purchase the purse does not cover
    static constexpr double MARGEN = 24;                 // from the tooltip's edge to its text
    static constexpr double HUECO = 10;                  // between the tooltip and the menu it serves
    static constexpr int LINEAS = 4;                     // the tooltip's lines of figures
    static constexpr double FILA_TITULO = 64;            // the title's row, from the top
    static constexpr double FILA = 34;                   // each line below it
    static constexpr double RADIO_ALCANCE = 100;         // the range picture's radius, px

    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void ready() override;
    void frame_update(double dt) override;
    bool in_digest() const override { return false; }  // display only: no battle depends on it

    // What the tooltip says of a button, or an empty title for none.
    struct Ayuda {
        engine::Message titulo;
        int precio = 0;
        std::vector<engine::Message> lineas;
        int falta = 0;  // coins short of the price
    };
    Ayuda ayuda_de(const engine::Button& b) const;
    // Where the tooltip of `b` goes, and its size: beside the open menu that `b` belongs to,
    // never over one of its buttons, and on the screen.
    struct Caja {
        engine::Vec2 esquina, tamano;
    };
    Caja caja_de(const Ayuda& a, const engine::Button& b) const;

private:
    struct Torre {
        engine::Vec2 puesto;  // its first marksman, from the tower's position
        double alcance = 0;   // its marksmen's range, px
    };
    // The buttons it watches, found again only when the battlefield's buildings change.
    struct Vigilado {
        engine::NodeRef<engine::Node> dueno;  // the menu, hut or tower
        const Ofertante* ofertante = nullptr; // the same, while `dueno` resolves
        engine::NodeRef<engine::Button> boton;
        Oferta oferta;                        // as it stood when found; an upgrade's is asked anew
    };
    bool vigila();  // true when the watched buttons were found again
    const Torre& torre_de(std::string_view kind) const;
    const engine::Picture* icono_de(std::string_view kind) const;
    void precios(bool nuevos);
    void alcance_y_ayuda(bool nuevos);
    void muestra_globo(const Ayuda& a, const engine::Button& b);
    void avance();
    void estadisticas();

    escenario* esc_ = nullptr;
    engine::Node* alcance_ = nullptr;
    engine::Node* globo_ = nullptr;
    engine::Node* avance_ = nullptr;
    engine::Node* estadisticas_ = nullptr;
    engine::Label* lineas_[5] = {};  // the statistics' title and its four lines
    // The figures the statistics last wrote; the lines are written again only when one changes.
    std::array<long long, 10> cifras_{};
    bool escritas_ = false;
    int ola_mostrada_ = -1;
    std::vector<Vigilado> vigilados_;
    std::size_t hijos_vistos_ = static_cast<std::size_t>(-1);
    engine::ChildrenMark marca_;  // the battlefield's children when last counted
    // The purse the greyed buttons were last set for: only a purchase, an upgrade or a new
    // button changes what they show, and each of those changes the purse or the buttons.
    int monedas_vistas_ = -1;
    // What the range and the tooltip were last shown for.
    struct Vista {
        engine::Vec2 puntero;
        int monedas = 0;
        std::uint64_t idioma = 0;
        std::uint64_t mostrados = 0;  // nodes shown or hidden so far, anywhere
        std::uint64_t idos = 0;       // nodes gone so far
        bool operator==(const Vista&) const = default;
    };
    std::optional<Vista> vista_;
    mutable std::map<std::string, Torre, std::less<>> torres_;
    mutable std::map<std::string, const engine::Picture*, std::less<>> iconos_;
    efectos efectos_;  // the game's own sounds
};

}  // namespace atalaya
