// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notices where the player looks, all of them display only and out of the battle's digest:
// a floating "+N" of coins where an attacker falls and a heart where one escapes, the reach
// of the defenders under the pointer (or of the recruits of the hut under it), and the first
// steps' hints: a slot to build on until the first purchase, then the hut's menu until the
// first recruit. None of them takes a click. It also draws a recruit walking out behind its
// hut's roof behind the hut, as a unit higher on the screen is farther away.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class escenario;
class casucha;
class defensor;

class avisos : public engine::Logic<avisos, engine::Node> {
public:
    static constexpr Nombre CLASE{"avisos"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static constexpr int MONEDAS = 8;          // "+N" notices at once
    static constexpr int CORAZONES = 4;        // lost hearts at once
    static constexpr int ALCANCES = 3;         // reach circles at once: a hut's recruits
    static constexpr double DURA = 1.2;        // seconds a notice floats
    static constexpr double SUBE = 70;         // px it rises meanwhile
    static constexpr double BORDE = 60;        // an escape's heart stays this far inside the screen
    static constexpr double TOQUE = 12;        // px around a defender's body that count as over it
    static constexpr const char* SOLAR = "espacio5";  // the slot the first hint points at, while it is there
    static constexpr int DETRAS = -8;          // a recruit's draw order while its hut hides it: its parts, -1 to +2, fall between the battlefield and the hut
    static constexpr double FLECHA = 44;       // a hint's arrow: from its tip to the text, px

    static const Methods& methods();
    static engine::Requirements requisitos(const Nombre&);

    void ready() override;
    void frame_update(double dt) override;
    bool in_digest() const override { return false; }

private:
    struct Aviso {
        engine::Node* nodo = nullptr;
        engine::Vec2 desde;
        double edad = DURA;  // DURA and more: free for the next one
    };
    void edificios();
    void nuevos();
    void suelta(std::vector<Aviso>& de, engine::Vec2 donde, const std::string& texto);
    void flotan(std::vector<Aviso>& de, double dt);
    void alcances();
    void detras();
    void pistas(double dt);
    double alcance_de(const std::string& kind);
    void pista(const engine::Message& texto, engine::Vec2 punta, bool debajo = false);

    escenario* esc_ = nullptr;
    std::vector<Aviso> monedas_, corazones_;
    engine::Node* alcances_[ALCANCES] = {};
    engine::Node* pista_ = nullptr;
    engine::Label* texto_ = nullptr;
    engine::Label* flecha_ = nullptr;
    double reloj_ = 0;  // the hint's bobbing
    // The hint's text as last measured, in its style, and its width.
    struct Medida {
        std::string texto;
        engine::TextStyle estilo;
        double ancho = 0;
    };
    Medida medida_;
    std::map<std::string, double> alcance_;  // per defender kind, px
    std::vector<engine::NodeRef<engine::Node>> defensores_;  // on the field when the units were last walked
    std::size_t unidades_vistas_ = static_cast<std::size_t>(-1);
    int reclutas_vistos_ = -1, idos_vistos_ = 0;
    std::vector<std::pair<engine::NodeRef<engine::Node>, engine::NodeRef<engine::Button>>> casas_;  // huts, their buttons
    engine::NodeRef<engine::Node> solar_;    // the slot the first hint points at
    std::size_t hijos_vistos_ = static_cast<std::size_t>(-1);
};

}  // namespace atalaya
