// The audio and ambience part of the game scene: runs last, so the camera and the world's
// background already exist.
#include "scenes/ambience.h"
#include "scenes/scenes.h"

namespace scenes {

void build_game_audio(host::World& world, GameScene& scene) {
  AmbienceLayout layout;
  layout.scroll = {0.0f, 0.03f};  // rock creeping upwards: the dive goes on
  layout.cloud_alpha = 0.5f;      // down here the clouds are drifting mist
  build_ambience(world, scene.camera, scene.background, layout);
}

}  // namespace scenes
