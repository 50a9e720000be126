// HUD and pickup art: mineral gems with a glint animation, TNT charges per tier, the
// ability and pause icons, the collector's glow.
#pragma once

#include <vector>

#include "host/anim.h"
#include "host/render.h"

namespace art {

// Mineral index: copper 0, ruby 1, gold 2, diamond 3, emerald 4.
host::TexturePtr mineral_icon(int mineral);
// The icon's looping glint, state "Brillo" (FrameIndex over a few frames).
host::AnimControllerPtr mineral_icon_animation(int mineral);
// TNT charge picture per tier 0..6 (more bands and a hotter fuse as it grows).
host::TexturePtr tnt_icon(int tier);
// Simple pickaxe picture per tier 0..5 for the HUD when the pickaxe has no sprites of its own.
host::TexturePtr pickaxe_icon(int tier);
enum class Ability { Tnt, Grow, Fast, Splitter };
host::TexturePtr ability_icon(Ability a);
host::TexturePtr pause_icon();
host::TexturePtr collector_glow();

}  // namespace art
