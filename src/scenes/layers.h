// The game scene's collision layers: which colliders ever need to meet. Gems and power-ups
// float among the blocks, so without layers every block near them would be tested each step.
#pragma once

#include <cstdint>

namespace scenes::layers {

constexpr uint16_t kSolid = 1;      // blocks, walls, balls and the pickaxe: the default
constexpr uint16_t kPickup = 2;     // gems dropped by blocks
constexpr uint16_t kPowerUp = 4;    // power-ups floating down the shaft
constexpr uint16_t kCollector = 8;  // the finger's collector
constexpr uint16_t kLimit = 16;     // the upper band limit

}  // namespace scenes::layers
