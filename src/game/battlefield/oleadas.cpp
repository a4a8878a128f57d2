#include "game/battlefield/oleadas.hpp"

#include <array>

namespace atalaya {

std::optional<int> tiempo_boton(int ola) {
    // Waves 2 to 19.
    static constexpr std::array<int, 18> botones{100, 200, 250, 340, 350, 190, 390, 490, 515,
                                                 500, 480, 675, 675, 475, 275, 500, 630, 500};
    if (ola < kPrimeraOla || ola >= kUltimaOla) return std::nullopt;
    return botones[static_cast<std::size_t>(ola - kPrimeraOla)];
}

}  // namespace atalaya
