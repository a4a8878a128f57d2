// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzzer's restless player. From a seed it decides, frame by frame and looking at what the
// screen offers at that moment, what to do next, and writes it as a script line of the
// headless runner ("120 press espacio4", "121 click 640 812"): clicks and right clicks at
// random points and on the buttons that show, presses by name, keys, pointer moves, focus
// out and in, pauses and continues, restarts and backs to the title (and "empezar" to come
// back), auto-next, and purchases, upgrades and recruits posted around their huts.
//
// Each seed draws a temper: most build and recruit steadily and let the waves come with
// auto-next, so that the battle gets far; some are busier, and a few leave battles often.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/scene_tree.hpp"
#include "game/buildings/botonera_espacio.hpp"

namespace fuzz {

class Guionista {
public:
    explicit Guionista(std::uint64_t semilla);

    // The next event of frame `frame` as a script line without its frame number, for the
    // tree as it stands now (after the events already given for this frame), or nothing when
    // the frame has no more.
    std::optional<std::string> siguiente(const engine::SceneTree& tree, long long frame);

    // What the temper of the seed is, for the summary.
    const std::string& caracter() const { return caracter_; }

private:
    // One step of a purchase, an upgrade or a recruit: a press by name (near `donde` when
    // `cerca`), or a click in the deployment area of the hut at `donde`.
    struct Paso {
        long long cuando = 0;
        int intento = 0;
        enum class Tipo { Press, Despliegue } tipo = Tipo::Press;
        std::string nombre;
        bool cerca = false;
        engine::Vec2 donde;
        bool con_clic = false;  // a click on the button rather than a press by name
        std::string eco;        // a button pressed again at once, in the same frame (impatience)
        engine::Vec2 eco_donde;
    };

    std::optional<std::string> en_batalla(const engine::SceneTree& tree, long long frame);
    std::optional<std::string> en_pausa(const engine::SceneTree& tree);
    std::optional<std::string> en_titulo(const engine::SceneTree& tree);
    std::optional<std::string> paso(const engine::SceneTree& tree, const Paso& p);
    std::optional<std::string> ruido(const engine::SceneTree& tree);
    void planea(const engine::SceneTree& tree, long long frame);

    // A press of the button `b` by its name, with its position when the name is shared.
    std::string pulsa(const engine::SceneTree& tree, const engine::Node& b, bool clic = false);
    std::optional<std::string> pulsa_nombre(const engine::SceneTree& tree, const std::string& nombre);

    double uniforme() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
    bool moneda(double p) { return uniforme() < p; }
    long long entre(long long a, long long b) { return std::uniform_int_distribution<long long>(a, b)(rng_); }
    std::size_t elige(const std::vector<double>& pesos);
    engine::Vec2 punto();  // anywhere on the screen, a little past its edges too

    std::mt19937_64 rng_;
    std::string caracter_;
    double actividad_ = 0.0;     // chance of an odd event in a frame of battle
    double caos_ = 0.0;          // weight of leaving the battle among the odd events
    double plan_min_ = 0, plan_max_ = 0;  // frames between two purchases, upgrades or recruits
    long long auto_next_ = -1;   // the frame of the auto-next line, or never
    bool avaro_ = true;          // waits for the coins rather than being refused
    bool casucha_primero_ = false;  // builds a hut before anything else
    std::vector<atalaya::botonera_espacio::Compra> compras_;  // what the build menu sells, read once
    int seguidos_ = 3;           // most events in one frame

    long long frame_ = 0;
    int en_frame_ = 0;
    long long plan_ = 0;         // the frame of the next plan
    long long foco_ = -1;        // the frame to give the focus back
    int intentos_ = 0;
    int meta_ = -1;              // what the player is saving for (build, upgrade, recruit)
    int meta_k_ = 0;             // and which kind
    int paciencia_ = 0;          // plans left to wait for it
    std::deque<Paso> pasos_;
    std::optional<Paso> eco_;    // for this frame
};

// A number as the script writes it: the shortest text that reads back as the same double.
std::string numero(double v);

}  // namespace fuzz
