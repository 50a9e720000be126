// Ambient motion and sound of a scene: scrolling background, drifting clouds, pulsing glows,
// the effects player and the music.
#pragma once

#include "host/entity.h"
#include "host/world.h"

namespace scenes {

// The main menu's ambience: background (behind everything), four clouds around `camera`,
// a few glows, AnimStart, the effects player and the music. Call it from the main menu
// builder after the camera exists.
void build_menu_ambience(host::World& world, host::Entity* camera);

}  // namespace scenes
