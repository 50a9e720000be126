// Both scenes are built in code from the tables in this folder. Each subsystem adds its part
// of the game scene through one builder; GameScene carries the entities they share.
#pragma once

#include "host/world.h"

namespace scenes {

class ShopGlance;

constexpr int kMainMenuScene = 0;
constexpr int kGameScene = 1;
constexpr int kDemoScene = 2;  // host showcase: bodies, a label, a button, a bar
constexpr int kMineralSheetScene = 3;  // the five minerals in every look they wear

// Entities one builder makes and a later one needs. Builders run in the order of the fields.
struct GameScene {
  // World (generator, pickaxe, camera, background).
  host::Entity* camera = nullptr;
  host::Entity* generator = nullptr;
  host::Entity* player = nullptr;
  host::Entity* background = nullptr;
  // UI canvas root; every widget of the scene hangs below it.
  host::Entity* canvas = nullptr;
  // HUD (wallet counters, ability bars, pause button) and the in-game panel with its pages.
  host::Entity* hud = nullptr;
  host::Entity* panel = nullptr;
  host::Entity* page_upgrades = nullptr;
  host::Entity* page_shop = nullptr;
  host::Entity* page_powerups = nullptr;
  ShopGlance* glance = nullptr;  // the panel's levels, pay-now states and wallet strip
  // The four ability bar images (Image with a fill), made by the HUD; Menui fills them.
  host::Entity* bar_tnt = nullptr;
  host::Entity* bar_fast = nullptr;
  host::Entity* bar_big = nullptr;
  host::Entity* bar_splitter = nullptr;
};

void register_scenes(host::World& world);  // every scene, by build index

void build_main_menu(host::World& world);
void build_demo(host::World& world);
void build_mineral_sheet(host::World& world);
void build_game(host::World& world);

// Game scene parts, called by build_game in this order.
void build_game_world(host::World& world, GameScene& scene);     // world/
void build_game_hud(host::World& world, GameScene& scene);       // economy/
void build_game_powerups(host::World& world, GameScene& scene);  // powerups/
void build_game_menus(host::World& world, GameScene& scene);     // menus/
void build_game_audio(host::World& world, GameScene& scene);     // audio/ and ambience

// The long-lived clients the main menu makes (ads, game services, music); also made first
// when the game scene is the first scene of a run. Safe to call twice.
void ensure_persistent_clients(host::World& world);

}  // namespace scenes
