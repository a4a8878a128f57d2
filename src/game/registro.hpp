// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Registers every kind of the game with the template loader, with what each kind needs of
// its template, and the collision layers and the sound bank the templates name.

#include "engine/templates.hpp"

namespace atalaya {

void registra_clases(engine::LogicRegistry& r);

}  // namespace atalaya
