// Looks of the power-up pickups and the reward panel.
#pragma once

#include "host/render.h"

namespace art {

enum class PowerUpLook { DoubleDamage, Balls, Tap, TntBall };

host::TexturePtr powerup_icon(PowerUpLook look);  // 16x16 pixel art, a badge with its sign
host::TexturePtr reward_button();                 // the panel's button face, tinted by code

}  // namespace art
