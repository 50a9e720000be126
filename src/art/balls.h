// Pixel-art balls: one look per ball kind and the mini magma ball.
#pragma once

#include <string>

#include "host/render.h"

namespace art {

// kind: "SnowBall", "DirtBall", "StoneBall", "MagmaBall", "TNTBall", or "MiniMagma".
host::TexturePtr ball_texture(const std::string& kind);

}  // namespace art
