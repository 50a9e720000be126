// Procedural textures of the ambience: the scrolling cave background, clouds and glows.
#pragma once

#include "host/render.h"

namespace art {

// Light grey rock that tiles seamlessly (repeat on), so a tint gives the biome colour.
host::TexturePtr cave_background();
// A soft white puff, twice as wide as tall.
host::TexturePtr cloud();
// A warm round glow that fades to nothing at its rim.
host::TexturePtr glow();

}  // namespace art
