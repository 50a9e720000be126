// Pickaxe and TNT charge sprites as pixel patterns at the blocks' pixel size: a tool lying on
// the diagonal, its head in the colours of the mineral that buys the tier.
#include "art/pickaxe.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "art/palette.h"
#include "art/pixel.h"

namespace art {

namespace {

namespace pal = style::pal;
constexpr uint32_t kOutline = rgb(pal::kInk);

// o outline, l/h/d the head's light, mid and dark, w/v the handle's wood.
const std::vector<std::string> kPickaxeRows = {
    "................",
    "...oooooooo.....",
    "..ollhhhhhhoo...",
    ".olhhooooohhdo..",
    ".ohoo...owvohdo.",
    ".oo....owvo.odo.",
    "......owvo...oo.",
    ".....owvo.......",
    "....owvo........",
    "...owvo.........",
    "..owvo..........",
    ".owvo...........",
    ".ovo............",
    "..o.............",
    "................",
    "................",
};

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
  // Tier 0 is iron; each later tier is the mineral that buys it.
  const pal::Shades head = tier == 0 ? pal::Shades{pal::kIronDark, pal::kIron, pal::kIronLight}
                                     : pal::kMineral[size_t(tier - 1)];
  const std::map<char, uint32_t> colours{{'o', kOutline},        {'h', rgb(head.mid)},
                                         {'l', rgb(head.light)}, {'d', rgb(head.dark)},
                                         {'w', rgb(pal::kWood)}, {'v', rgb(pal::kWoodDark)}};
  cache[size_t(tier)] = from_pattern(kPickaxeRows, colours, "pickaxe_" + std::to_string(tier));
  return cache[size_t(tier)];
}

host::TexturePtr tnt_charge_texture(int tier) {
  static std::array<host::TexturePtr, kTntTiers> cache;
  tier = std::clamp(tier, 0, kTntTiers - 1);
  if (cache[size_t(tier)]) return cache[size_t(tier)];
  constexpr int M = kTntChargeTexels;
  auto t = host::Texture::make(M, M, 0);
  t->name = "tnt_charge_" + std::to_string(tier);
  // Two sticks, three from tier 3 on, and a band that heats from cream to white.
  const int sticks = tier >= 3 ? 3 : 2;
  const uint32_t band = rgb(pal::kTntBand[size_t(tier)]);
  const int width = sticks * 3;
  const int x0 = (M - width) / 2;
  for (int s = 0; s < sticks; ++s)
    for (int y = 4; y < M - 1; ++y)
      for (int x = x0 + s * 3; x < x0 + s * 3 + 3; ++x) {
        const int i = x - (x0 + s * 3);
        uint32_t col = rgb(i == 0 ? pal::kDynamiteLight : i == 2 ? pal::kDynamiteDark : pal::kDynamite);
        if (y >= 6 && y <= 7) col = band;
        t->at(x, y) = col;
      }
  // Fuse and spark.
  const int fx = M / 2;
  for (int y = 2; y < 4; ++y) t->at(fx, y) = rgb(pal::kFuse);
  t->at(fx + 1, 1) = rgb(pal::kGold);
  t->at(fx + 1, 0) = rgb(pal::kSpark);
  outline(*t);
  host::TexturePtr out = t;
  cache[size_t(tier)] = out;
  return out;
}

}  // namespace art
