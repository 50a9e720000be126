// The audio part of the game scene.
#include "scenes/scenes.h"

namespace scenes {

void build_game_audio(host::World& /*world*/, GameScene& /*scene*/) {}

}  // namespace scenes
