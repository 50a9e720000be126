// The menus part of the game scene.
#include "scenes/scenes.h"

namespace scenes {

void build_game_menus(host::World& /*world*/, GameScene& /*scene*/) {}

}  // namespace scenes
