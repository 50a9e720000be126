// The four power-up pickup templates, one per kind flag.
#pragma once

#include <array>

#include "host/world.h"

namespace scenes {

// DoubleDamage, x2 (extra balls), Tap, TNT, in that order.
const std::array<host::Template, 4>& powerup_templates();

}  // namespace scenes
