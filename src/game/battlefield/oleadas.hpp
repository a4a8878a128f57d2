// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave timetable, waves 2 to 20, as constant data: each wave's button time and its
// entries (time, attacker kind, lane argument) in firing order. Times are in schedule units;
// the battlefield's clock counts `multi` frame updates a unit.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace atalaya {

inline constexpr int kPrimeraOla = 2;
inline constexpr int kUltimaOla = 20;

struct Entrada {
    int tiempo;
    const char* clase;  // the kind its spawn operation brings out
    int carril;         // passed unchanged; kinds with a lane of their own ignore it
};

struct Ola {
    std::optional<int> boton;  // none for wave 20, the last
    std::span<const Entrada> entradas;
};

// Wave `n`; an empty wave for numbers outside 2..20.
const Ola& ola(int n);

// The kinds wave `n` brings out, in the order they first come, with how many of each.
std::vector<std::pair<std::string, int>> clases_de(int n);

}  // namespace atalaya
