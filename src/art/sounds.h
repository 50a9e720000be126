// The game's sound effects, synthesised by code the first time they play (a headless run never
// makes them) and cached for the process.
//
//   if (AudioManager::instancia) AudioManager::instancia->PlaySFX(art::sound("break_stone"), p);
//
// Names (an unknown name logs an error once and returns nullptr):
//   blocks, per material family: hit_<f> (a hit that does not break), break_<f> (the break)
//     for f in dirt, grass, sand, stone, metal (ores and metal), crystal (gems), ice, magma,
//     bedrock (hit only: the unbreakable wall)
//   explosions: explosion_tnt (a TNT block), explosion_player_tnt (the TNT ability charge),
//     explosion_ball (the TNT ball's blast)
//   balls: ball_bounce, magma_split (mini magma balls thrown)
//   pickups: pickup_pop (a mineral pickup appears), collect_cobre, collect_rubi, collect_oro,
//     collect_diamante, collect_esmeralda (its arrival at the counter)
//   purchases: upgrade (purchase made), wrong (purchase or action refused)
//   abilities: ability_tnt, ability_grow, ability_fast, ability_splitter (fired),
//     ability_ready (a bar just filled)
//   power-ups: powerup_pickup (collected), powerup_double, powerup_balls, powerup_destroy,
//     powerup_tntball (effect starts), powerup_end (effect ends)
//   UI: click, panel_open, panel_close, ad_reward, transition, achievement
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/audio.h"

namespace art {

host::ClipPtr sound(std::string_view name);
// Every name above, in a fixed order.
const std::vector<std::string>& sound_names();
// Renders a clip without caching it (tools and tests).
host::ClipPtr render_sound(std::string_view name);

}  // namespace art
