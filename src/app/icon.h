// The game's icon, drawn from its own block and pickaxe art (installed as the desktop icon).
#pragma once

#include "host/render.h"

namespace app {

constexpr int kIconMinSize = 16;
constexpr int kIconMaxSize = 1024;

// A square RGBA icon `size` pixels wide (kIconMinSize to kIconMaxSize): a patch of the shaft
// with ore, TNT and grass, rounded corners, and the diamond pickaxe across it. The same size
// always gives the same pixels.
host::TexturePtr app_icon(int size);

}  // namespace app
