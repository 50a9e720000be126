// The powerups part of the game scene.
#include "scenes/scenes.h"

namespace scenes {

void build_game_powerups(host::World& /*world*/, GameScene& /*scene*/) {}

}  // namespace scenes
