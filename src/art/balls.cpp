// Ball textures: a shaded sphere as many texels across as the ball is drawn at, with a highlight
// and a kind-specific pattern on top.
#include "art/balls.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "art/pixel.h"

namespace art {

namespace {

struct BallLook {
  uint32_t base;
  uint32_t accent;
  int pattern;  // 0 plain speckles, 1 cracks, 2 band
  uint32_t seed;
};

const std::map<std::string, BallLook>& looks() {
  static const std::map<std::string, BallLook> m = {
      {"SnowBall", {rgb(0xe8f4ff), rgb(0xa8cbe8), 0, 11}},
      {"DirtBall", {rgb(0x8a5a32), rgb(0x5e3b1f), 0, 12}},
      {"StoneBall", {rgb(0x8d8f96), rgb(0x5d5f66), 0, 13}},
      {"MagmaBall", {rgb(0x3a1e1a), rgb(0xff7a1a), 1, 14}},
      {"TNTBall", {rgb(0xd8362c), rgb(0xf3e6c8), 2, 15}},
      {"MiniMagma", {rgb(0xff8a24), rgb(0xffd04a), 0, 16}},
  };
  return m;
}

host::TexturePtr make(const std::string& kind, const BallLook& l, int n) {
  auto t = host::Texture::make(n, n, 0);
  t->name = "ball_" + kind + "_" + std::to_string(n);
  const float c = n / 2.0f - 0.5f, r = n / 2.0f - 0.5f;
  const float k = n / 16.0f;  // the patterns were laid out on 16 texels
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = x - c, dy = y - c;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > r + 0.3f) continue;
      // Light from the top left: brighter there, a dark rim at the edge.
      const float light = 1.15f - 0.35f * ((dx + dy) / (2 * r) + 0.5f);
      uint32_t col = shade(l.base, light);
      const float noise = hash_noise(x, y, l.seed);
      if (l.pattern == 0 && noise > 0.82f) col = shade(l.accent, light);
      if (l.pattern == 1 && (std::abs(int((dx * 1.3f + dy * 0.4f) / k + noise * 2)) % 5 == 0)) col = l.accent;
      if (l.pattern == 2 && std::abs(dy) < std::max(0.6f, 1.6f * k)) col = l.accent;
      if (d > r - 1.0f) col = shade(col, 0.55f);
      t->at(x, y) = col;
    }
  // Highlight, up and left of the centre.
  const int hx = int(std::lround(c - r * 0.45f)), hy = int(std::lround(c - r * 0.55f));
  t->at(hx, hy) = rgb(0xffffff);
  if (n >= 10) {
    t->at(hx - 1, hy + 1) = mix(t->at(hx - 1, hy + 1), rgb(0xffffff), 0.6f);
    t->at(hx + 1, hy) = mix(t->at(hx + 1, hy), rgb(0xffffff), 0.6f);
  }
  return t;
}

}  // namespace

host::TexturePtr ball_texture(const std::string& kind, int texels) {
  static std::map<std::pair<std::string, int>, host::TexturePtr> cache;
  texels = std::clamp(texels, 4, 64);
  auto it = cache.find({kind, texels});
  if (it != cache.end()) return it->second;
  auto l = looks().find(kind);
  host::TexturePtr t = make(kind, l != looks().end() ? l->second : looks().at("StoneBall"), texels);
  cache[{kind, texels}] = t;
  return t;
}

}  // namespace art
