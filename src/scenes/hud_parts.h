// The HUD builder's parts, in the order build_game_hud calls them.
#pragma once

#include <array>

#include "host/world.h"
#include "scenes/scenes.h"
#include "scenes/style.h"

class UIScript;

namespace scenes {

// The panel's wallet strip sits under the tab strip; the pages take the rest.
constexpr float kPanelWalletHeight = 84.0f;
constexpr host::Vec2 panel_page_size() {
  return {style::kPanelPageSize.x, style::kPanelPageSize.y - kPanelWalletHeight};
}

// The in-game panel: window, close row, three page containers, the six upgrade rows.
void build_hud_panel(host::World& world, GameScene& scene, UIScript& ui);
// The pickup pools, the HUD targets' pickups, the collector and the vanishing particles.
void build_hud_pickups(host::World& world, GameScene& scene, UIScript& ui);

// The five pickup templates, in mineral order (copper 0 .. emerald 4).
const std::array<host::Template, 5>& pickup_templates();
// Particles where a Splitter copy vanishes.
const host::Template& vanish_particles_template();

}  // namespace scenes
