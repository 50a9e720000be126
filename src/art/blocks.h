// Procedural 16x16 block textures: one look per block kind, built from a pattern style, two
// rock colours and an optional ore fleck colour.
#pragma once

#include <cstdint>
#include <string>

#include "host/math.h"
#include "host/render.h"

namespace art {

enum class BlockPattern {
  Grass, Dirt, Clay, Gravel, Sand, Strata, Stone, Moss, Granite, Basalt, Ice, Snow, Crystal,
  Obsidian, Lava, Marble, Mushroom, Roots, Fossil, Bedrock, Tnt, Void
};

struct BlockLook {
  BlockPattern pattern = BlockPattern::Stone;
  uint32_t base = 0x808080;    // 0xRRGGBB, the rock
  uint32_t accent = 0x606060;  // 0xRRGGBB, the pattern's second colour
  uint32_t ore = 0;            // 0xRRGGBB of mineral flecks; 0 for none
  uint32_t seed = 1;           // varies the noise between kinds
};

constexpr int kBlockTexels = 16;

// Cached per name: a scene built again reuses the same pixels.
host::TexturePtr block_texture(const BlockLook& look, const std::string& name);
// The colour of the crumbs a breaking block throws.
host::Color crumb_color(const BlockLook& look);

}  // namespace art
