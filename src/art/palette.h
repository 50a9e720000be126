// The game's palette, kept with the art that draws from it; scenes/style.h builds the UI
// colours on it.
#pragma once

#include <array>
#include <cstdint>

namespace style {

// The palette, as 0xRRGGBB: warm mine-lamp golds over deep violet rock. Every screen colour in
// scenes/style.h and every pattern in src/art/ takes its colours from this table (world
// textures shade them for depth and noise).
namespace pal {
constexpr uint32_t kInk = 0x1b1424;        // darkest: outlines, shadows
constexpr uint32_t kPanel = 0x2e2340;      // window backgrounds
constexpr uint32_t kPanelEdge = 0x6b4f8c;  // window rims, unlit tabs' neighbours
constexpr uint32_t kTab = 0x3d2f55;        // unlit tabs
constexpr uint32_t kGold = 0xf2b134;       // primary action, lit tab, spark of a fuse
constexpr uint32_t kSky = 0x4fa3c7;        // secondary action, the depth bar
constexpr uint32_t kRed = 0xd9534f;        // danger, refusals, empty bars
constexpr uint32_t kGreen = 0x5cb85c;      // good, full bars
constexpr uint32_t kCream = 0xfff4e0;      // text and light rims
constexpr uint32_t kBrown = 0x2a1d12;      // text on gold
constexpr uint32_t kLilac = 0xb9a3d9;      // quiet text on panels
constexpr uint32_t kWhite = 0xffffff;      // glints
constexpr uint32_t kWood = 0x8a5a33, kWoodDark = 0x5e3d24;  // handles
constexpr uint32_t kIron = 0x9a9aa4, kIronLight = 0xd4d4dc, kIronDark = 0x5d5f66;
constexpr uint32_t kFuse = 0x6b4f3a, kSpark = 0xffd166, kSparkHot = 0x8ff7ff;
// TNT sticks, and the band round them that heats with the charge's tier (cream to white).
constexpr uint32_t kDynamite = 0xc8302a, kDynamiteLight = 0xf0604a, kDynamiteDark = 0x8a2020;
constexpr std::array<uint32_t, 7> kTntBand{0xf2e8d0, 0xf2d26a, 0xf29a3a, 0xe85a5a,
                                           0xc070f0, 0x70c0f0, 0xffffff};

// Minerals in wallet order (copper, ruby, gold, diamond, emerald): the same three shades on
// the ore flecks in the rock, the pickups, the HUD counters, the price tags and the pickaxe
// head of the tier each one buys. Besides their hues the mids keep their lightness apart
// (ruby darkest, then copper, emerald, gold, diamond palest), and ruby leans to crimson, away
// from copper's orange, so no two merge to a red-green or blue-yellow colour-blind eye
// (docs/accessibility.md); the gems' shapes tell them apart too.
struct Shades {
  uint32_t dark, mid, light;
};
constexpr std::array<Shades, 5> kMineral{{
    {0x6e3212, 0xc86a30, 0xf4b07a},
    {0x6a0a2e, 0xc41c5c, 0xff86ad},
    {0x8a5a00, 0xf5c842, 0xfff089},
    {0x2e7ea6, 0xb4f2fc, 0xf2feff},
    {0x0e6b36, 0x3ccf7a, 0xa6f5c2},
}};
}  // namespace pal

}  // namespace style
