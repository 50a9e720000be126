// Ambience textures, made once and shared.
#include "art/ambience.h"

#include <algorithm>
#include <cmath>

#include "art/pixel.h"

namespace art {
namespace {

// Value noise on a lattice that wraps every `period` cells, so the texture tiles.
float tiled_noise(float x, float y, int period, uint32_t seed) {
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto at = [&](int ix, int iy) {
    return hash_noise(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  float sx = smooth(fx), sy = smooth(fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

}  // namespace

host::TexturePtr cave_background() {
  static const host::TexturePtr tex = [] {
    constexpr int kSize = 64;
    auto t = host::Texture::make(kSize, kSize);
    t->name = "cave_background";
    t->repeat = true;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float n = 0.55f * tiled_noise(x / 16.0f, y / 16.0f, 4, 3) +
                  0.30f * tiled_noise(x / 8.0f, y / 8.0f, 8, 5) +
                  0.15f * tiled_noise(x / 4.0f, y / 4.0f, 16, 7);
        // Quantised to a few bands for a pixel-art look; darker seams between stones.
        float v = 0.7f + 0.06f * std::floor(n * 4.0f);
        float seam = std::fabs(tiled_noise(x / 10.0f, y / 10.0f, 6, 11) - 0.5f);
        if (seam < 0.03f) v -= 0.08f;
        uint8_t g = uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f);
        t->at(x, y) = rgba(g, g, g);
      }
    return t;
  }();
  return tex;
}

host::TexturePtr cloud() {
  static const host::TexturePtr tex = [] {
    // Mist, not a solid: soft-edged puffs, thin at the rim and never fully opaque, so what
    // drifts behind it still shows. Light like the glows, so it is filtered smoothly.
    constexpr int kW = 96, kH = 48;
    auto t = host::Texture::make(kW, kH, 0);
    t->name = "cloud";
    t->smooth = true;
    const float puffs[][3] = {{0.30f, 0.60f, 0.20f}, {0.50f, 0.45f, 0.27f},
                              {0.70f, 0.58f, 0.20f}, {0.42f, 0.64f, 0.19f},
                              {0.60f, 0.66f, 0.19f}};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
        float density = 0.0f;
        for (auto& p : puffs) {
          const float dx = (u - p[0]) * 2.0f, dy = v - p[1];
          const float d = std::sqrt(dx * dx + dy * dy) / (p[2] * 1.4f);
          density = std::max(density, 1.0f - d);
        }
        if (density <= 0.0f) continue;
        // Wisps through the body keep it from reading as a shape cut out of card.
        const float wisp = 0.8f + 0.2f * hash_noise(x / 3, y / 3, 17);
        const float a = std::clamp(std::sqrt(density) * 0.8f * wisp, 0.0f, 0.8f);
        const uint8_t g = uint8_t(236 + 19 * std::clamp(1.0f - v, 0.0f, 1.0f));
        t->at(x, y) = rgba(g, g, 255, uint8_t(a * 255));
      }
    return t;
  }();
  return tex;
}

host::TexturePtr glow() {
  static const host::TexturePtr tex = soft_circle(64, rgba(255, 214, 140, 255), "glow");
  return tex;
}

}  // namespace art
