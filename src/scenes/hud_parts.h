// The HUD builder's parts, in the order build_game_hud calls them.
#pragma once

#include <array>

#include "host/world.h"
#include "scenes/scenes.h"

class UIScript;

namespace scenes {

// The in-game panel: window, close row, three page containers, the six upgrade rows.
void build_hud_panel(host::World& world, GameScene& scene, UIScript& ui);
// The pickup pools, the HUD targets' pickups, the collector and the vanishing particles.
void build_hud_pickups(host::World& world, GameScene& scene, UIScript& ui);

// The five pickup templates, in mineral order (copper 0 .. emerald 4).
const std::array<host::Template, 5>& pickup_templates();
// Particles where a Splitter copy vanishes.
const host::Template& vanish_particles_template();

}  // namespace scenes
