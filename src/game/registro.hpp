#pragma once
// Registers every logic kind of the game with the template loader.

#include "engine/templates.hpp"

namespace atalaya {

void registra_clases(engine::LogicRegistry& r);

}  // namespace atalaya
