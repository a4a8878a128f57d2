// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/battlefield/oleadas.hpp"

#include <algorithm>
#include <array>

namespace atalaya {

namespace {

// Wave entries in firing order: time (schedule units), attacker kind, lane argument.
constexpr Entrada kOla2[] = {
    {10, "raso2", 1}, {10, "raso2", 1}, {25, "raso2", 2}, {40, "raso2", 1}, {98, "raso2", 3},
    {100, "raso1", 4}, {105, "raso2", 1}, {145, "raso2", 4},
};
// The only table that opens at time 0: its first attacker comes out in the wave's first frame,
// because the clock is compared before it advances. The last entry is at 100 and the button at
// 200, which leaves 1000 frame updates between them at 10 per unit.
constexpr Entrada kOla3[] = {
    {0, "raso2", 3}, {10, "raso2", 4}, {35, "raso2", 3}, {45, "raso2", 3}, {55, "raso2", 4},
    {90, "raso1", 3}, {100, "raso1", 4},
};
// The two entries at 5 come out in the same frame, in the order written. Equal times are allowed;
// only a step back in time is refused by en_orden.
constexpr Entrada kOla4[] = {
    {5, "raso2", 3}, {5, "raso2", 2}, {15, "raso2", 4}, {50, "raso1", 3}, {115, "raso1", 4},
    {125, "raso2", 1}, {165, "raso2", 2}, {190, "goblin", 1},
};
// Times count from the start of the wave, not from the entry before: 20 and 30 are clock values
// 200 and 300 at 10 updates per unit.
constexpr Entrada kOla5[] = {
    {20, "raso2", 4}, {30, "raso1", 1}, {40, "raso1", 2}, {65, "raso2", 1}, {150, "goblin", 3},
    {170, "goblin", 1}, {210, "goblin", 2}, {245, "raso1", 3}, {285, "raso2", 4}, {295, "goblin", 3},
};
constexpr Entrada kOla6[] = {
    {5, "raso2", 4}, {35, "raso1", 3}, {65, "pirata2", 4}, {85, "pirata2", 3}, {150, "goblin", 4},
    {200, "goblin", 3}, {225, "goblin", 4}, {260, "raso1", 3}, {275, "raso2", 4}, {310, "pirata2", 1},
};
constexpr Entrada kOla7[] = {
    {5, "raso2", 4}, {25, "raso1", 3}, {35, "pirata2", 1}, {65, "pirata2", 1}, {100, "goblin", 4},
    {120, "raso1", 3}, {135, "raso2", 4}, {165, "duende", 1},
};
constexpr Entrada kOla8[] = {
    {5, "raso2", 4}, {35, "pirata2", 1}, {75, "pirata2", 1}, {135, "raso1", 3}, {145, "raso2", 4},
    {185, "raso1", 1}, {220, "lobo", 3}, {285, "lobo", 4}, {325, "avestruz", 1}, {355, "avestruz", 2},
};
constexpr Entrada kOla9[] = {
    {5, "duende", 4}, {75, "raso2", 1}, {100, "raso1", 1}, {150, "duende", 4}, {200, "duende", 4},
    {285, "libelula", 3}, {340, "libelula", 4}, {400, "avestruz", 1}, {465, "lobo", 4},
};
// The button comes at 515, 30 units after the last entry, so a player who presses it at once still
// meets the whole wave.
constexpr Entrada kOla10[] = {
    {5, "esqueleto", 4}, {45, "esqueleto", 1}, {100, "esqueleto", 1}, {125, "esqueleto", 4},
    {195, "libelula", 3}, {250, "libelula", 4}, {300, "raso2", 1}, {325, "esqueleto", 3},
    {365, "esqueleto", 4}, {400, "avestruz", 1}, {485, "lobo", 4},
};
// The first table with pajarraco, which flies its lane without fighting. If one escapes it costs a
// life and credits 12 coins, twice its bounty of 6.
constexpr Entrada kOla11[] = {
    {5, "esqueleto", 4}, {55, "esqueleto", 1}, {75, "esqueleto", 2}, {100, "esqueleto", 4},
    {125, "goblin", 1}, {150, "goblin", 3}, {215, "pajarraco", 3}, {270, "pajarraco", 4},
    {350, "goblin", 1}, {365, "esqueleto", 3}, {375, "esqueleto", 4}, {455, "duende", 1},
    {455, "lobo", 4},
};
constexpr Entrada kOla12[] = {
    {5, "goblin", 4}, {45, "goblin", 1}, {80, "esqueleto", 2}, {105, "esqueleto", 4}, {150, "enano", 1},
    {175, "enano", 2}, {200, "enano", 1}, {250, "pajarraco", 4}, {315, "pajarraco", 1},
    {360, "esqueleto", 3}, {380, "esqueleto", 4}, {415, "duende", 1}, {450, "enano", 4},
};
constexpr Entrada kOla13[] = {
    {5, "enano", 4}, {50, "enano", 1}, {85, "enano", 2}, {105, "enano", 4}, {135, "enano", 1},
    {165, "enano", 2}, {215, "esqueleto", 1}, {250, "esqueleto", 4}, {265, "esqueleto", 1},
    {285, "esqueleto", 3}, {350, "murcielago", 4}, {390, "murcielago", 1}, {445, "enano", 4},
    {520, "murcielago", 4}, {580, "pajarraco", 3}, {635, "minotauro", 1},
};
constexpr Entrada kOla14[] = {
    {5, "enano", 4}, {15, "raso1", 1}, {35, "raso2", 2}, {95, "goblin", 4}, {105, "enano", 1},
    {125, "enano", 2}, {165, "esqueleto", 1}, {185, "esqueleto", 3}, {200, "esqueleto", 4},
    {215, "esqueleto", 4}, {225, "esqueleto", 1}, {275, "esqueleto", 3}, {325, "murcielago", 4},
    {375, "murcielago", 1}, {445, "enano", 4}, {495, "pajarraco", 4}, {535, "orco", 3}, {585, "orco", 1},
    {635, "minotauro", 1},
};
// The lane is a request that a kind's own lane overrides: rinoceronte has lane 1, so the entries
// asking for 4 and 3 both walk lane 1.
constexpr Entrada kOla15[] = {
    {5, "esqueleto", 4}, {15, "esqueleto", 3}, {25, "esqueleto", 3}, {35, "esqueleto", 4},
    {75, "raso1", 1}, {90, "raso2", 2}, {140, "goblin", 4}, {150, "enano", 1}, {165, "orco", 2},
    {180, "minotauro", 1}, {195, "minotauro", 1}, {195, "minotauro", 3}, {300, "libelula", 4},
    {350, "pajarraco", 1}, {400, "murcielago", 4}, {410, "rinoceronte", 4}, {430, "rinoceronte", 3},
};
constexpr Entrada kOla16[] = {
    {5, "orco", 3}, {15, "orco", 4}, {55, "minotauro", 1}, {65, "minotauro", 2}, {80, "hechicero", 2},
    {135, "rinoceronte", 3}, {150, "rinoceronte", 4}, {180, "ogro", 2},
};
// The closing ogro entries ask for each of the four lanes once, within 40 units.
constexpr Entrada kOla17[] = {
    {5, "esqueleto", 4}, {15, "esqueleto", 3}, {25, "esqueleto", 3}, {35, "esqueleto", 4},
    {50, "hechicero", 2}, {75, "pajarraco", 1}, {85, "hechicero", 2}, {90, "pajarraco", 2},
    {170, "murcielago", 4}, {180, "murcielago", 1}, {230, "minotauro", 1}, {245, "minotauro", 2},
    {290, "minotauro", 4}, {340, "rinoceronte", 1}, {365, "rinoceronte", 3}, {375, "rinoceronte", 4},
    {385, "ogro", 2}, {400, "ogro", 3}, {415, "ogro", 4}, {425, "ogro", 1},
};
// The two entries at 230 share a frame, and rinoceronte, though sent along lane 2, walks its own
// lane 1.
constexpr Entrada kOla18[] = {
    {5, "orco", 4}, {15, "orco", 3}, {25, "orco", 3}, {35, "orco", 4}, {75, "pajarraco", 1},
    {90, "pajarraco", 2}, {170, "murcielago", 4}, {180, "murcielago", 1}, {230, "minotauro", 1},
    {230, "rinoceronte", 2}, {250, "minotauro", 1}, {265, "rinoceronte", 2}, {315, "hechicero", 3},
    {325, "hechicero", 4}, {380, "orco", 3}, {390, "ogro", 4}, {410, "ogro", 2}, {430, "ogro", 3},
    {485, "minotauro", 1}, {500, "rinoceronte", 2}, {575, "demonio", 1},
};
// The only table that brings out pirata1, once, at 110.
constexpr Entrada kOla19[] = {
    {5, "raso2", 1}, {5, "raso1", 2}, {50, "goblin", 3}, {100, "pirata2", 3}, {110, "pirata1", 4},
    {150, "orco", 3}, {180, "duende", 2}, {200, "libelula", 1}, {205, "pajarraco", 2},
    {210, "murcielago", 1}, {250, "enano", 4}, {260, "esqueleto", 3}, {300, "avestruz", 1},
    {315, "lobo", 2}, {315, "hechicero", 3}, {350, "minotauro", 2}, {350, "rinoceronte", 1},
    {400, "ogro", 3}, {405, "ogro", 4}, {410, "ogro", 3}, {415, "demonio", 1}, {420, "demonio", 1},
};
// No button follows this table. After the entry at 650, clock value 6500 at 10 updates per unit,
// nothing more comes out, though the clock runs on.
constexpr Entrada kOla20[] = {
    {5, "orco", 1}, {5, "orco", 2}, {50, "goblin", 3}, {100, "pirata2", 3}, {110, "esqueleto", 4},
    {150, "orco", 3}, {180, "esqueleto", 2}, {200, "libelula", 1}, {205, "pajarraco", 2},
    {210, "murcielago", 1}, {250, "lobo", 4}, {260, "lobo", 3}, {300, "minotauro", 1}, {315, "lobo", 2},
    {350, "minotauro", 2}, {350, "rinoceronte", 1}, {350, "rinoceronte", 2}, {360, "libelula", 1},
    {365, "pajarraco", 2}, {375, "murcielago", 1}, {380, "hechicero", 3}, {395, "hechicero", 4},
    {400, "ogro", 3}, {410, "hechicero", 3}, {410, "ogro", 4}, {420, "ogro", 3}, {425, "hechicero", 4},
    {430, "ogro", 4}, {440, "ogro", 3}, {450, "ogro", 4}, {475, "minotauro", 1}, {480, "rinoceronte", 1},
    {490, "minotauro", 2}, {495, "rinoceronte", 2}, {500, "libelula", 1}, {515, "pajarraco", 2},
    {520, "demonio", 1}, {530, "demonio", 2}, {535, "murcielago", 1}, {540, "demonio", 1},
    {550, "demonio", 2}, {560, "demonio", 1}, {590, "demonio", 2}, {600, "demonio", 1},
    {610, "demonio", 2}, {620, "demonio", 1}, {630, "demonio", 2}, {640, "demonio", 1},
    {650, "demonio", 2},
};

// In firing order, as the battlefield reads them: it stops at the first entry still to come.
template <std::size_t N>
constexpr bool en_orden(const Entrada (&e)[N]) {
    // Starts at the second entry, since each one is compared with the one before; a table of one
    // entry passes.
    for (std::size_t i = 1; i < N; ++i) {
        if (e[i].tiempo < e[i - 1].tiempo) return false;
    }
    return true;
}
// A new table must be added to this list, or its order goes unchecked. With {15, ...} written
// before {5, ...}, the walk at clock 50 would stop at the entry due at 150, and by 150 the other's
// moment would be gone: it would never come out.
static_assert(en_orden(kOla2) && en_orden(kOla3) && en_orden(kOla4) && en_orden(kOla5) && en_orden(kOla6) && en_orden(kOla7) &&
              en_orden(kOla8) && en_orden(kOla9) && en_orden(kOla10) && en_orden(kOla11) && en_orden(kOla12) &&
              en_orden(kOla13) && en_orden(kOla14) && en_orden(kOla15) && en_orden(kOla16) && en_orden(kOla17) &&
              en_orden(kOla18) && en_orden(kOla19) && en_orden(kOla20));

}  // namespace

// The result refers to a static table, so a caller may hold it across frames or a change of wave,
// as frame_update does while it brings out entries.
const Ola& ola(int n) {
    // Each row is the time of the next-wave button and the wave's entries. Rows are found by
    // position, the first being kPrimeraOla, so they must follow the wave numbers without a gap. A
    // button time of 100 shows the button at clock 1000 with 10 updates per unit; the last row has
    // none.
    static const std::array<Ola, kUltimaOla - kPrimeraOla + 1> olas{{
    {100, kOla2},
    {200, kOla3},
    {250, kOla4},
    {340, kOla5},
    {350, kOla6},
    {190, kOla7},
    {390, kOla8},
    {490, kOla9},
    {515, kOla10},
    {500, kOla11},
    {480, kOla12},
    {675, kOla13},
    {675, kOla14},
    {475, kOla15},
    {275, kOla16},
    {500, kOla17},
    {630, kOla18},
    {500, kOla19},
    {std::nullopt, kOla20},
    }};
    // What any number outside the range gets, so callers can walk the result without a test.
    static const Ola ninguna{};
    if (n < kPrimeraOla || n > kUltimaOla) return ninguna;
    return olas[static_cast<std::size_t>(n - kPrimeraOla)];
}

// Counts a wave's attackers by kind, in order of first appearance, which a sorted map would lose.
// kOla3 gives raso2 5 and raso1 2. The counts add up to the number of entries.
std::vector<std::pair<std::string, int>> clases_de(int n) {
    std::vector<std::pair<std::string, int>> clases;
    for (const Entrada& e : ola(n).entradas) {
        // A linear search is enough for the handful of kinds in a wave; the comparison is by the
        // text of the name, since the stored key is a std::string.
        auto it = std::find_if(clases.begin(), clases.end(), [&](const auto& c) { return c.first == e.clase; });
        if (it == clases.end()) clases.emplace_back(e.clase, 1);
        else ++it->second;
    }
    return clases;
}

}  // namespace atalaya
