// Pixel-art balls: one look per ball kind and the mini magma ball.
#pragma once

#include <string>

#include "host/render.h"

namespace art {

// kind: "SnowBall", "DirtBall", "StoneBall", "MagmaBall", "TNTBall", or "MiniMagma"; texels:
// how many across (4 to 64), so a ball in the shaft has the blocks' pixel size.
host::TexturePtr ball_texture(const std::string& kind, int texels);

}  // namespace art
