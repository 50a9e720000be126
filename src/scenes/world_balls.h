// The five ball templates and the mini magma ball template.
#pragma once

#include <string>

#include "host/world.h"

namespace scenes {

// Kind is the ball's tag and level key: "SnowBall", "DirtBall", "StoneBall", "MagmaBall",
// "TNTBall". nullptr for any other name.
const host::Template* ball_template(const std::string& kind);
const host::Template* mini_magma_template();

}  // namespace scenes
