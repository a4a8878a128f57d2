// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game world for tests: the real templates (plus the fixtures under tests/assets), the
// scene tree, silent sound and a record of every traced game event.

#include <map>
#include <string>
#include <vector>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"
#include "game/attackers/atacante.hpp"
#include "game/battlefield/camino.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/unidad.hpp"
#include "game/buildings/menus.hpp"
#include "game/defenders/defensor.hpp"
#include "game/interfaz/efectos.hpp"
#include "platform/sdl_audio.hpp"

namespace prueba {

// A walker of the test fixtures: walks the lane it is given at `speed` and escapes at its
// end, as every attacker does; records the blows it takes.
class caminante_prueba : public engine::Logic<caminante_prueba, atalaya::unidad> {
public:
    caminante_prueba() : Logic("caminante_prueba", 0, 0, {}) {}
    static const Methods& methods() {
        static const Methods m{};
        return m;
    }
    double speed = 60.0;
    int bounty = 5;
    std::vector<int> golpes;
    int finales = 0;

    void ready() override;
    void fixed_step(double dt) override;
    void quita_vida(int puntos) override { golpes.push_back(puntos); }
    void muereya() override {}
    int pasta() const override { return bounty; }
};

// A defender of the test fixtures: a body in "buenos" that stands where it is put and
// records the blows it takes.
class defensor_prueba : public engine::Logic<defensor_prueba, atalaya::unidad> {
public:
    defensor_prueba() : Logic("defensor_prueba", 0, 0, {}) {}
    static const Methods& methods() {
        static const Methods m{};
        return m;
    }
    bool pelear = false;
    std::vector<int> golpes;
    void ready() override { add_to_group("buenos"); }
    void quita_vida(int puntos) override { golpes.push_back(puntos); }
    void muereya() override {}
    bool pelea() const override { return pelear; }
};

// A menu that records being closed by the battlefield.
class menu_prueba : public engine::Logic<menu_prueba, engine::Node>, public atalaya::MenuCerrable {
public:
    static const Methods& methods() {
        static const Methods m{};
        return m;
    }
    int cerrado = 0;
    void cierra_b() override { ++cerrado; }
    bool abierto() const override { return false; }
};

struct Mundo {
    Mundo();
    engine::LogicRegistry registry;
    engine::TemplateLibrary library;
    engine::SceneTree tree;
    platform::SilentAudio audio;
    std::vector<std::string> trace;  // "event args"
    std::vector<std::int64_t> trace_frames;  // the frame of each trace line
    std::map<std::string, int> sonidos;  // the rules' sounds played (the interface's own are not counted)

    void escena(const std::string& name) { tree.set_scene_now(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.run_frame(1);
    }
    atalaya::escenario& esc() const;
    // A test walker on lane `carril`, already in "fulanos".
    caminante_prueba& caminante(int carril, double speed = 60.0);
    int cuenta(const std::string& evento) const;
    // Stretches the wave clock so that the timetable brings nobody out during a test.
    void sin_oleadas() { esc().multi = 1'000'000; }
    // Frees every unit on the battlefield.
    void despeja() {
        for (const auto& c : esc().fulanos()->children()) c->queue_free();
        frames(1);
    }
    // A test defender standing at `donde` in "fulanos".
    defensor_prueba& defensor(engine::Vec2 donde);
    // A test walker standing still at `donde`: an attacker that never moves, a flyer if asked.
    caminante_prueba& quieto(engine::Vec2 donde, bool volador = false);
    // A real defender of kind `clase` put at `donde` in "fulanos" without a hut: it holds the spot.
    template <class T = atalaya::defensor>
    T& pon(const std::string& clase, engine::Vec2 donde) {
        auto n = library.get(clase).instantiate_as<T>();
        n->set_position(donde);
        return *esc().fulanos()->add(std::move(n));
    }
    // Presses the button at `ruta` under the battlefield, as a click on it would.
    void pulsa(const std::string& ruta);
    // A press and a release of mouse button `b` at screen point `p`, then one frame.
    void clic(engine::Vec2 p, engine::MouseButton b = engine::MouseButton::Left);
    // Presses slot `slot` and then `boton` in the menu it opens; the building bought, or nullptr.
    engine::Node* construye(const std::string& slot, const std::string& boton);
    // An attacker of kind `clase` brought out by the spawner on lane `carril`.
    atalaya::atacante& atacante(const std::string& clase, int carril = 1);
    // Runs frames until `cond` holds (at most `max`); answers whether it came true.
    template <class F>
    bool hasta(F cond, int max = 2000) {
        for (int i = 0; i < max; ++i) {
            if (cond()) return true;
            frames(1);
        }
        return cond();
    }
};

// The folder of the game's real assets.
const char* assets();

// The animation a unit plays now, from its player "animaciones".
inline std::string animacion(const engine::Node& n) { return n.find_as<engine::AnimationPlayer>("animaciones")->current(); }
// Presses the button at `boton` below `n`, as a click on it does.
inline void pulsa(engine::Node& n, const std::string& boton) { n.find_as<engine::Button>(boton)->press(); }

}  // namespace prueba
