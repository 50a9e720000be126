// Pixel-pattern pickaxe sprites (one per tier 0 to 5) and the TNT charge of each TNT tier.
#pragma once

#include "host/render.h"

namespace art {

constexpr int kPickaxeTiers = 6;
constexpr int kTntTiers = 7;
constexpr int kPickaxeTexels = 16;    // square
constexpr int kTntChargeTexels = 12;  // square

host::TexturePtr pickaxe_texture(int tier);    // 0 iron .. 5 emerald, cached
host::TexturePtr tnt_charge_texture(int tier);  // 0 .. 6, more sticks and a hotter band

}  // namespace art
