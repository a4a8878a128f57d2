#pragma once
// What the battle shows the player beyond the battlefield itself, all of it display only: the
// tooltip of the purchase, recruit or upgrade button under the pointer (name, price and the
// kind's own figures), the range of a tower under the pointer or open, or of the tower a
// purchase button would build, greyed purchases the purse does not cover (they can still be
// pressed: the refusal sound is the rule), the kinds of the next wave beside the next-wave
// shield, and the battle's statistics in the pause screen and under the game-over banner.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/buildings/edificio.hpp"

namespace atalaya {

class escenario;

class interfaz : public engine::Logic<interfaz, engine::Node> {
public:
    static constexpr Nombre CLASE{"interfaz"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static constexpr int ICONOS = 6;        // kinds shown in the wave preview
    static constexpr double ICONO = 46;     // their height, px
    static constexpr engine::Color GRIS{0.45, 0.45, 0.45, 1.0};  // a purchase the purse does not cover
    static constexpr engine::Vec2 PANTALLA{1920, 1080};  // the logical screen the tooltip stays on
    static constexpr engine::Vec2 GLOBO{470, 180};       // the tooltip's size
    static constexpr engine::Vec2 JUNTO{28, 28};         // the tooltip's corner from the pointer
    static constexpr double RADIO_ALCANCE = 100;         // the range picture's radius, px
    static constexpr double DISTANCIA = 100;             // a recruit reaching farther is a shooter: its tooltip tells it

    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void ready() override;
    void frame_update(double dt) override;

    // What the tooltip says of a button, or an empty title for none.
    struct Ayuda {
        std::string titulo;
        int precio = 0;
        std::vector<std::string> lineas;
    };
    Ayuda ayuda_de(const engine::Button& b) const;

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
    double alcance_de(std::string_view kind) const;  // a unit template's reach, px
    const engine::Picture* icono_de(std::string_view kind) const;
    void precios();
    void alcance_y_ayuda();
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
    // The purse the greyed buttons were last set for: only a purchase, an upgrade or a new
    // button changes what they show, and each of those changes the purse or the buttons.
    int monedas_vistas_ = -1;
    mutable std::map<std::string, Torre, std::less<>> torres_;
    mutable std::map<std::string, double, std::less<>> alcances_;
    mutable std::map<std::string, const engine::Picture*, std::less<>> iconos_;
};

}  // namespace atalaya
