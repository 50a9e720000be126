// The game's look in one place: palette, text sizes and widget styles shared by every screen.
#pragma once

#include "host/math.h"

namespace style {

// Palette: warm mine-lamp golds over deep violet rock.
constexpr host::Color kInk = host::Color::hex(0x1b1424);         // darkest: outlines, shadows
constexpr host::Color kPanel = host::Color::hex(0x2e2340, 0.96f);  // window backgrounds
constexpr host::Color kPanelEdge = host::Color::hex(0x6b4f8c);
constexpr host::Color kDim = host::Color::hex(0x000000, 0.55f);   // dimming behind windows
constexpr host::Color kButton = host::Color::hex(0xf2b134);       // primary action
constexpr host::Color kButtonAlt = host::Color::hex(0x4fa3c7);    // secondary action
constexpr host::Color kDanger = host::Color::hex(0xd9534f);
constexpr host::Color kGood = host::Color::hex(0x5cb85c);
constexpr host::Color kText = host::Color::hex(0xfff4e0);
constexpr host::Color kTextDark = host::Color::hex(0x2a1d12);
constexpr host::Color kGrey = host::Color::hex(0x808080);
// Flashes over a widget answering a press: done (warm light) or refused (red).
constexpr host::Color kFlashDone = host::Color::hex(0xfff4e0, 0.6f);
constexpr host::Color kFlashRefused = host::Color::hex(0xd9534f, 0.7f);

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
