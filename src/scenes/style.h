// The game's look in one place: palette, text sizes and widget styles shared by every screen.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "host/math.h"

namespace style {

// The palette, as 0xRRGGBB: warm mine-lamp golds over deep violet rock. Every screen colour
// below and every pattern in src/art/ takes its colours from this table (world textures
// shade them for depth and noise).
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
// head of the tier each one buys.
struct Shades {
  uint32_t dark, mid, light;
};
constexpr std::array<Shades, 5> kMineral{{
    {0x7a3b1d, 0xd9824a, 0xf4b07a},
    {0x7d0f24, 0xe0344c, 0xff8a9b},
    {0x8a5a00, 0xf5c842, 0xfff089},
    {0x2a6f96, 0x7fe8f5, 0xe6fbff},
    {0x0e6b36, 0x3fd67a, 0xa6f5c2},
}};
}  // namespace pal

constexpr host::Color kInk = host::Color::hex(pal::kInk);
constexpr host::Color kPanel = host::Color::hex(pal::kPanel, 0.96f);
constexpr host::Color kPanelEdge = host::Color::hex(pal::kPanelEdge);
constexpr host::Color kDim = host::Color::hex(0x000000, 0.55f);  // dimming behind windows
constexpr host::Color kButton = host::Color::hex(pal::kGold);
constexpr host::Color kButtonAlt = host::Color::hex(pal::kSky);
constexpr host::Color kDanger = host::Color::hex(pal::kRed);
constexpr host::Color kGood = host::Color::hex(pal::kGreen);
constexpr host::Color kText = host::Color::hex(pal::kCream);
constexpr host::Color kTextDark = host::Color::hex(pal::kBrown);
constexpr host::Color kTextQuiet = host::Color::hex(pal::kLilac);
constexpr host::Color kGrey = host::Color::hex(0x808080);

// World sprites share one pixel size: a block is 16 texels across its 1.2 units, and the
// pickaxe, balls, charges, pickups and power-ups are drawn at that density too, crisp. Only
// light is soft: glows, flashes, particles and the collector's ring.
constexpr float kTexelsPerUnit = 16.0f / 1.2f;
inline int Texels(float world_units) {
  return std::max(4, int(std::lround(world_units * kTexelsPerUnit)));
}

// Flashes over a widget answering a press: done (warm light) or refused (red).
constexpr host::Color kFlashDone = host::Color::hex(pal::kCream, 0.6f);
constexpr host::Color kFlashRefused = host::Color::hex(pal::kRed, 0.7f);

// Text sizes in canvas pixels (1080 x 1920 reference).
constexpr float kTitle = 96.0f;
constexpr float kHeading = 64.0f;
constexpr float kBody = 46.0f;
constexpr float kSmall = 36.0f;

// Full-screen covers (dimming, the transition) reach well past the 9:16 canvas, so a square or
// landscape window is covered edge to edge too.
constexpr host::Vec2 kCoverSize{1080.0f * 4, 1920.0f * 4};

// Room kept free at the bottom of the game screen for the banner strip.
constexpr float kBannerHeight = 170.0f;

// The in-game panel (pause panel with three tab pages), in canvas pixels. The HUD builder
// makes the window and the three page containers; the menus builder puts the three tab
// buttons in the tab strip; each page's owner fills its container.
constexpr host::Vec2 kPanelCenter{540.0f, 900.0f};
constexpr host::Vec2 kPanelSize{1000.0f, 1440.0f};
constexpr float kPanelTabStripHeight = 150.0f;  // at the top of the panel, inside it
constexpr float kPanelCloseRowHeight = 150.0f;  // at the bottom: the close (HiddenPanel) button
// Page containers are centred in what is left between the tab strip and the close row; their
// children are positioned relative to that centre.
constexpr host::Vec2 kPanelPageSize{940.0f, 1120.0f};

}  // namespace style
