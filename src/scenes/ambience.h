// Ambient motion and sound of a scene: scrolling background, drifting clouds, pulsing glows,
// the effects player and the music.
#pragma once

#include "host/entity.h"
#include "host/math.h"
#include "host/world.h"

namespace scenes {

struct AmbienceLayout {
  host::Vec2 scroll{0.0f, 0.02f};  // background texture units per second
  host::Color tint = host::Color::hex(0x5a4a6e);  // used when the background is made here
  float cloud_alpha = 0.55f;
};

// Adds the ambience around `camera`: a scrolling background (on `background`'s sprite when
// given, else a sprite of its own behind everything, following the camera), a sky of four
// clouds, a few glows, AnimStart, the effects player, the stored volumes and the music.
void build_ambience(host::World& world, host::Entity* camera, host::Entity* background,
                    const AmbienceLayout& layout);

// The main menu's ambience. Call it from the main menu builder once the camera exists;
// pass the menu's BG entity (with its Sprite) if it has one, so it scrolls.
void build_menu_ambience(host::World& world, host::Entity* camera,
                         host::Entity* background = nullptr);

}  // namespace scenes
