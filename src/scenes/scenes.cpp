// Registers the scenes and assembles the game scene from each subsystem's builder.
#include "scenes/scenes.h"

namespace scenes {

// Registers each scene with a build callback, and assembles the game scene by passing one
// GameScene through its builders in turn.
void register_scenes(host::World& world) {
  world.register_scene({kMainMenuScene, "MainMenu", [](host::World& w) { build_main_menu(w); }});
  world.register_scene({kGameScene, "Game", [](host::World& w) { build_game(w); }});
  world.register_scene({kDemoScene, "Demo", [](host::World& w) { build_demo(w); }});
  world.register_scene(
      {kMineralSheetScene, "Minerals", [](host::World& w) { build_mineral_sheet(w); }});
}

void build_game(host::World& world) {
  ensure_persistent_clients(world);
  // Starts all null; builders fill pointers that later ones need, so the calls below must keep
  // their order.
  GameScene scene;
  world.build([&] {
    build_game_world(world, scene);
    build_game_hud(world, scene);
    build_game_powerups(world, scene);
    build_game_menus(world, scene);
    build_game_audio(world, scene);
  });
}

}  // namespace scenes
