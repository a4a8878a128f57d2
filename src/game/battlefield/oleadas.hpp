#pragma once
// The wave timetable: waves 2 to 20, each with the time at which its next-wave button shows.
// Times are in schedule units; the battlefield's clock counts `multi` frame updates a unit.

#include <optional>

namespace atalaya {

inline constexpr int kPrimeraOla = 2;
inline constexpr int kUltimaOla = 20;

// The button time of `ola`; none for wave 20, which is the last.
std::optional<int> tiempo_boton(int ola);

}  // namespace atalaya
