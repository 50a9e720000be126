// The game's look in one place: the UI colours on the palette (art/palette.h), text sizes and
// widget styles shared by every screen.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "art/palette.h"
#include "host/math.h"

namespace style {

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
