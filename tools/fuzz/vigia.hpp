// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzzer's watch: it reads the trace of the game's events, keeps the battle's books from
// it, and after every frame checks the battle against them. Counts start again with each
// battle (the "scene principal" event). What it holds the game to:
//
//   waves      laola is the last wave traced, 2 to 20
//   pause      the pause screen shows exactly while the battle is paused
//   lives      vidas = 10 - attackers escaped
//   coins      monedas = 400 - spent + bounties of the finished + twice those of the escaped,
//              spent being the prices of what was built, recruited and upgraded (200, then
//              250), and of the recruits paid for and lost when their area closed before the
//              click (a rule of the hut: nothing is paid back)
//   statistics the battle's own story tells the same numbers
//   units      the units in "fulanos": attackers spawned - finished - escaped, plus
//              defenders recruited - fallen
//   plots      every building stands on a plot of its own, which is gone: buildings are
//              the ones traced, and buildings and plots left make the plots of the start
//   huts       each hut's cuantosvan is the number of its recruits alive, and at most 3
//   towers     each tower has 1 to 3 marksmen, and the marksmen on the field are theirs
//   tree       every node's id resolves to itself, nothing queued for freeing outlives its
//              frame, and every weak reference the game keeps (pegandole_a, target,
//              sucasucha, espacio, botonera_abierta, casucha_abierta, the held button)
//              resolves to nothing or to a node in the tree
//   falls      no unit stays dying for more than 3 s of play (a paused frame does not count)
//   buttons    every button that takes input lies on the screen and answers a click at its
//              centre, unless a menu or a panel covers it by design (guarda.hpp)

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_tree.hpp"
#include "guarda.hpp"

namespace fuzz {

class Vigia {
public:
    explicit Vigia(engine::SceneTree& tree) : tree_(tree) {}

    // One traced event, as the trace sink hears it.
    void traza(std::string_view evento, std::string_view args);
    // After each scripted event: a paid recruit whose area closed without its click.
    void tras_evento();
    // After each frame: the first thing that does not hold, or "" when all do.
    std::string comprueba();

    // For the summary.
    int batallas() const { return batallas_; }
    int ola_maxima() const { return ola_maxima_; }
    long long total(const std::string& que) const;

private:
    struct Libro {
        long long spawned = 0, finished = 0, escaped = 0, recruited = 0, fallen = 0;
        long long built = 0, upgrades = 0, lost = 0;  // purchases; recruits paid and lost
        long long gastado = 0, perdido = 0, recompensas = 0;
    };
    struct Area {
        bool visible = false;
        std::string clase;  // the recruit paid for while it shows
    };

    std::string arbol();      // the tree's ids and weak references
    std::string batalla();    // the books against the battle
    std::string caidas();     // how long each dying unit has been dying

    engine::SceneTree& tree_;
    bool en_batalla_ = false;
    int batallas_ = 0;
    int ola_maxima_ = 0;
    int ola_ = 0;                                // the last wave traced
    Libro libro_;
    long long parcelas_ = -1;                    // the plots the battle began with
    std::map<std::string, long long> totales_;  // over every battle, for the summary
    std::map<std::uint64_t, Area> areas_;       // per hut, by its id
    std::map<std::string, std::string> edificios_;  // the kind built at each spot, "X Y"
    std::vector<std::string> reclutas_;         // recruits traced since the last look at the areas
    std::map<std::uint64_t, int> muriendo_;     // per dying unit, by its id: the frames played since
    std::string error_;                          // a traced event that makes no sense
    Guarda guarda_;
};

}  // namespace fuzz
