// Block textures: noise-shaded rock with a bevel, plus per-style features (grass fringe,
// strata bands, crystal facets, lava cracks, ore flecks).
#include "art/blocks.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "art/palette.h"
#include "art/pixel.h"

namespace art {

namespace {

constexpr int N = kBlockTexels;

uint32_t opaque(uint32_t hex) { return rgb(hex & 0xffffff); }

// Ore flecks, one small stamp per mineral in the shape of its gem (d dark, m mid, l light, '.'
// keeps the rock), so a vein reads as the gem it drops without its colour: copper nuggets,
// ruby triangles, gold streaks, diamond sparkles and upright emerald prisms. Rock that drops
// nothing (coal, iron) keeps plain specks, four texels, smaller than any gem's.
struct Fleck {
  int count;  // stamps per block, one per quarter of the face
  std::vector<std::string> rows;
};
const std::array<Fleck, 6>& flecks() {
  static const std::array<Fleck, 6> f{{
      {3, {".ll.", "llmm", "mmmd", ".dd."}},
      {3, {"..l..", ".lmd.", "lmmmd", "ddddd"}},
      {3, {".llm.", "lmmmd", ".ddd."}},
      {2, {"..l..", ".lmd.", "lmmmd", ".mdd.", "..d.."}},
      {3, {"lm", "lm", "md", "md", "dd"}},
      {4, {"lm", "dm"}},
  }};
  return f;
}

// A colour that matches no mineral gets the plain specks in shades made from it.
void add_ore(host::Texture& t, uint32_t ore, uint32_t seed) {
  const uint32_t c = opaque(ore);
  uint32_t dark = shade(c, 0.62f), hi = mix(c, rgb(0xffffff), 0.55f);
  size_t kind = style::pal::kMineral.size();
  for (size_t i = 0; i < style::pal::kMineral.size(); ++i)
    if (style::pal::kMineral[i].mid == (ore & 0xffffff)) {
      dark = rgb(style::pal::kMineral[i].dark);
      hi = rgb(style::pal::kMineral[i].light);
      kind = i;
    }
  const Fleck& f = flecks()[kind];
  const int h = int(f.rows.size()), w = int(f.rows[0].size());
  // The face inside the bevel splits into four 6 x 6 quarters; the seed picks which quarters
  // hold a stamp and where in its quarter. A stamp stays off its quarter's last row and
  // column, so two never run into one shape.
  const int first = int(hash_noise(3, 11, seed) * 4.0f);
  for (int k = 0; k < f.count; ++k) {
    const int q = f.count == 2 ? (k ? first ^ 3 : first) : (first + k) % 4;  // two: corners
    const int room_x = 5 - w, room_y = 5 - h;
    const int x0 = 2 + (q % 2) * 6 + int(hash_noise(k, 17, seed) * float(room_x + 1) * 0.999f);
    const int y0 = 2 + (q / 2) * 6 + int(hash_noise(k, 29, seed) * float(room_y + 1) * 0.999f);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const char p = f.rows[size_t(y)][size_t(x)];
        if (p == '.') continue;
        t.at(x0 + x, y0 + y) = p == 'd' ? dark : p == 'l' ? hi : c;
      }
  }
}

uint32_t rock(const BlockLook& l, int x, int y) {
  const uint32_t base = opaque(l.base), accent = opaque(l.accent);
  const float n = hash_noise(x, y, l.seed);
  const float m = hash_noise(x / 3, y / 3, l.seed * 7 + 3);
  switch (l.pattern) {
    case BlockPattern::Grass: {
      // Dirt body under a green fringe that drips a little.
      const int fringe = 3 + int(hash_noise(x, 0, l.seed) * 3.0f);
      if (y < fringe) return shade(accent, 0.85f + 0.35f * n);
      if (y == fringe) return shade(accent, 0.6f);
      return shade(base, 0.85f + 0.3f * n);
    }
    case BlockPattern::Dirt:
    case BlockPattern::Clay:
      if (n > 0.86f) return shade(accent, 0.9f);
      if (n < 0.08f) return shade(base, 1.25f);
      return shade(base, 0.88f + 0.24f * m);
    case BlockPattern::Gravel:
    case BlockPattern::Granite: {
      // Pebbles: blobs from coarse noise, darker seams between them.
      const float p = hash_noise((x + 1) / 2, (y + 1) / 2, l.seed);
      if (p > 0.7f) return shade(accent, 0.9f + 0.25f * n);
      if (p < 0.15f) return shade(base, 0.7f);
      if (l.pattern == BlockPattern::Granite && n > 0.9f) return rgb(0xf4e6da);
      return shade(base, 0.9f + 0.2f * n);
    }
    case BlockPattern::Sand:
    case BlockPattern::Snow:
      if (n > 0.9f) return shade(base, 1.12f);
      if (n < 0.1f) return shade(accent, 1.0f);
      return shade(base, 0.95f + 0.08f * m);
    case BlockPattern::Strata: {
      const int band = (y + int(hash_noise(x / 4, 0, l.seed) * 2.0f)) % 5;
      const uint32_t c = band < 2 ? accent : base;
      return shade(c, 0.9f + 0.18f * n);
    }
    case BlockPattern::Stone:
    case BlockPattern::Moss: {
      // Cracked stone: a few dark crack lines from coarse noise edges.
      const bool crack = std::fabs(m - hash_noise(x / 3 + 1, y / 3, l.seed * 7 + 3)) > 0.55f;
      if (crack) return shade(base, 0.62f);
      if (l.pattern == BlockPattern::Moss && (hash_noise(x / 2, y / 2, l.seed + 5) > 0.6f || y < 2))
        return shade(accent, 0.8f + 0.35f * n);
      return shade(base, 0.86f + 0.26f * n);
    }
    case BlockPattern::Basalt: {
      // Hexagonal-ish columns: vertical seams every 5 texels, offset per row group.
      const int col = (x + ((y / 6) % 2) * 2) % 5;
      if (col == 0) return shade(accent, 0.7f);
      return shade(base, 0.85f + 0.3f * n);
    }
    case BlockPattern::Ice: {
      // Clear ice: diagonal glints over a smooth gradient.
      const uint32_t body = mix(base, accent, float(N - y) / N * 0.35f);
      if ((x + y) % 7 == 0 && n > 0.3f) return shade(accent, 1.15f);
      if ((x - y + N) % 11 == 0) return mix(body, rgb(0xffffff), 0.5f);
      return shade(body, 0.94f + 0.1f * n);
    }
    case BlockPattern::Crystal: {
      // Facets: the block is split into four triangles shaded differently.
      const bool upper = y < x, left = y < N - 1 - x;
      const float f = upper ? (left ? 1.15f : 0.95f) : (left ? 0.85f : 0.7f);
      if (x == y || x == N - 1 - y) return shade(accent, 1.1f);
      return shade(mix(base, accent, 0.25f * n), f);
    }
    case BlockPattern::Obsidian: {
      if (n > 0.93f) return shade(accent, 1.2f);
      return shade(mix(base, accent, 0.2f * m), 0.85f + 0.25f * n);
    }
    case BlockPattern::Lava: {
      // Dark crust with glowing cracks.
      const float c = std::fabs(m - hash_noise(x / 3, y / 3 + 1, l.seed * 7 + 3));
      if (c > 0.5f) return mix(accent, rgb(0xffe08a), (c - 0.5f) * 1.6f);
      if (c > 0.38f) return shade(accent, 0.75f);
      return shade(base, 0.8f + 0.35f * n);
    }
    case BlockPattern::Marble: {
      // Veins: a wavy line through the block.
      const float wave = 8.0f + 4.0f * std::sin((x + l.seed % 5) * 0.7f);
      if (std::fabs(y - wave) < 0.9f || std::fabs(y - wave - 6.0f) < 0.6f) return shade(accent, 0.9f);
      return shade(base, 0.95f + 0.08f * n);
    }
    case BlockPattern::Mushroom: {
      // Mycelium with pale spots.
      const float s = hash_noise(x / 4, y / 4, l.seed + 11);
      const int sx = x % 4, sy = y % 4;
      if (s > 0.55f && sx >= 1 && sx <= 2 && sy >= 1 && sy <= 2) return shade(accent, 1.05f);
      return shade(base, 0.85f + 0.3f * n);
    }
    case BlockPattern::Roots: {
      // Tangled roots: sine threads over dark soil.
      const float r1 = 5.0f + 3.0f * std::sin(y * 0.6f + l.seed);
      const float r2 = 11.0f + 2.5f * std::sin(y * 0.45f + 2.0f);
      if (std::fabs(x - r1) < 0.8f || std::fabs(x - r2) < 0.7f) return shade(accent, 0.9f + 0.2f * n);
      return shade(base, 0.85f + 0.25f * n);
    }
    case BlockPattern::Fossil: {
      // A small spiral shell.
      const float dx = x - 7.5f, dy = y - 8.5f;
      const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
      const float spiral = std::fmod(r - a * 0.9f + 20.0f, 2.8f);
      if (r < 6.0f && spiral < 0.9f) return shade(accent, 1.0f);
      return shade(base, 0.9f + 0.16f * n);
    }
    case BlockPattern::Bedrock: {
      const float p = hash_noise(x / 2, y / 2, l.seed);
      if (p > 0.65f) return shade(accent, 0.8f + 0.3f * n);
      return shade(base, 0.7f + 0.4f * n);
    }
    case BlockPattern::Tnt: {
      // Red body, a pale band with a dark mark, fuse on top.
      if (y >= 6 && y <= 9) {
        if (y >= 7 && y <= 8 && x >= 5 && x <= 10 && (x % 2 == 1)) return rgb(0x1b1424);
        return opaque(l.accent);
      }
      if (x % 4 == 0) return shade(base, 0.7f);
      return shade(base, 0.92f + 0.16f * n);
    }
    case BlockPattern::Void: {
      if (n > 0.95f) return mix(accent, rgb(0xffffff), 0.5f);
      if (n > 0.88f) return accent;
      return shade(base, 0.8f + 0.3f * m);
    }
  }
  return base;
}

}  // namespace

host::TexturePtr block_texture(const BlockLook& look, const std::string& name) {
  static std::map<std::string, host::TexturePtr> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto t = host::Texture::make(N, N, 0);
  t->name = name;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) t->at(x, y) = rock(look, x, y);
  if (look.ore) add_ore(*t, look.ore, look.seed);
  // Bevel: light top-left, dark bottom-right, a thin outline so blocks read as cells.
  const bool flat = look.pattern == BlockPattern::Tnt;
  for (int i = 0; i < N; ++i) {
    if (!flat) {
      t->at(i, 1) = shade(t->at(i, 1), 1.08f);
      t->at(1, i) = shade(t->at(1, i), 1.08f);
    }
    t->at(i, 0) = shade(t->at(i, 0), look.pattern == BlockPattern::Grass ? 1.0f : 1.22f);
    t->at(0, i) = shade(t->at(0, i), 1.15f);
    t->at(i, N - 1) = shade(t->at(i, N - 1), 0.55f);
    t->at(N - 1, i) = shade(t->at(N - 1, i), 0.62f);
  }
  host::TexturePtr out = t;
  cache.emplace(name, out);
  return out;
}

host::Color crumb_color(const BlockLook& look) {
  return to_color(opaque(look.ore ? look.ore : look.base));
}

}  // namespace art
