// Pickaxe and TNT charge sprites, drawn from shapes in a rotated frame so the pickaxe lies
// on the diagonal like a tool held in hand.
#include "art/pickaxe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "art/pixel.h"

namespace art {

namespace {

constexpr int N = 20;
constexpr uint32_t kOutline = rgb(0x1b1424);

// Head colour per tier: wood, copper, ruby, gold, diamond, emerald (the mineral that buys it).
constexpr std::array<uint32_t, kPickaxeTiers> kHead{0x9a9aa4, 0xd9824a, 0xe0344c,
                                                    0xf5c842, 0x7fe8f5, 0x3fd67a};

void outline(host::Texture& t) {
  std::vector<uint32_t> src = t.pixels;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      if (src[size_t(y) * t.width + x] & 0xff) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          if (std::abs(dx) + std::abs(dy) != 1) continue;
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < t.width && ny < t.height &&
              (src[size_t(ny) * t.width + nx] & 0xff))
            near = true;
        }
      if (near) t.at(x, y) = kOutline;
    }
}

}  // namespace

host::TexturePtr pickaxe_texture(int tier) {
  static std::array<host::TexturePtr, kPickaxeTiers> cache;
  tier = std::clamp(tier, 0, kPickaxeTiers - 1);
  if (cache[size_t(tier)]) return cache[size_t(tier)];
  auto t = host::Texture::make(N, N, 0);
  t->name = "pickaxe_" + std::to_string(tier);
  const uint32_t head = rgb(kHead[size_t(tier)]);
  const uint32_t wood = rgb(0x8a5a33), wood_dark = rgb(0x5e3d24);
  const float c = (N - 1) / 2.0f, k = std::sqrt(0.5f);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // u along the handle (towards the top-right), v across it.
      const float dx = x - c, dy = c - y;
      const float u = (dx + dy) * k, v = (dy - dx) * k;
      // Handle: a bar along u.
      if (std::fabs(v) <= 0.9f && u > -8.8f && u < 5.0f) {
        t->at(x, y) = (v > 0.0f) ? wood : wood_dark;
        if (int(u + 20) % 4 == 0 && u < -2.0f) t->at(x, y) = shade(wood, 1.2f);  // grip wraps
      }
      // Head: a crescent across the handle's top end.
      const float hu = u - 1.0f, r = std::sqrt(hu * hu + v * v);
      if (r > 5.0f && r < 7.4f && hu > 0.0f && std::fabs(v) < 8.3f - 0.0f) {
        const float edge = (r - 5.0f) / 2.4f;
        const float tip = std::fabs(v) / 8.0f;
        if (hu > 1.2f + tip * 2.5f) {
          uint32_t col = shade(head, 0.8f + 0.45f * edge);
          if (edge > 0.8f) col = mix(head, rgb(0xffffff), 0.45f);
          t->at(x, y) = col;
        }
      }
    }
  outline(*t);
  host::TexturePtr out = t;
  cache[size_t(tier)] = out;
  return out;
}

host::TexturePtr tnt_charge_texture(int tier) {
  static std::array<host::TexturePtr, kTntTiers> cache;
  tier = std::clamp(tier, 0, kTntTiers - 1);
  if (cache[size_t(tier)]) return cache[size_t(tier)];
  constexpr int M = 16;
  auto t = host::Texture::make(M, M, 0);
  t->name = "tnt_charge_" + std::to_string(tier);
  // More sticks for higher tiers (2 to 4), and a band that heats from cream to white-blue.
  const int sticks = 2 + std::min(tier, 6) / 3 + (tier >= 5 ? 1 : 0);
  const std::array<uint32_t, kTntTiers> bands{0xf2e8d0, 0xf2d26a, 0xf29a3a, 0xe85a5a,
                                             0xc070f0, 0x70c0f0, 0xffffff};
  const uint32_t band = rgb(bands[size_t(tier)]);
  const int width = std::min(M - 2, sticks * 3);
  const int x0 = (M - width) / 2;
  for (int s = 0; s < sticks; ++s)
    for (int y = 5; y < M - 1; ++y)
      for (int x = x0 + s * 3; x < x0 + s * 3 + 3 && x < M - 1; ++x) {
        uint32_t col = (x == x0 + s * 3) ? rgb(0xf0604a) : rgb(0xc8302a);
        if (x == x0 + s * 3 + 2) col = rgb(0x8a2020);
        if (y >= 8 && y <= 10) col = (x == x0 + s * 3) ? shade(band, 1.05f) : band;
        t->at(x, y) = col;
      }
  // Fuse and spark.
  const int fx = M / 2;
  for (int y = 2; y < 5; ++y) t->at(fx + (y == 2 ? 1 : 0), y) = rgb(0x3a2a20);
  t->at(fx + 1, 1) = rgb(0xffd24a);
  t->at(fx + 2, 1) = rgb(0xff8a2a);
  t->at(fx + 1, 0) = rgb(0xfff0b0);
  outline(*t);
  host::TexturePtr out = t;
  cache[size_t(tier)] = out;
  return out;
}

}  // namespace art
