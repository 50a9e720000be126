// Procedural texture helpers.
#include "art/pixel.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
// Picks one byte out of a 0xRRGGBBAA colour: shift 24 is red, 16 green, 8 blue and 0 alpha.
uint8_t ch(uint32_t c, int shift) { return uint8_t((c >> shift) & 0xff); }
}  // namespace

// Scales red, green and blue but passes alpha through, so a transparent texel stays transparent.
// The clamp comes before the narrowing to a byte: 200 at factor 1.5 gives 300, which becomes 255
// instead of wrapping to 44.
uint32_t shade(uint32_t c, float f) {
  auto s = [&](int shift) {
    return uint8_t(std::clamp(int(std::lround(ch(c, shift) * f)), 0, 255));
  };
  return rgba(s(24), s(16), s(8), ch(c, 0));
}

// Blends alpha along with the colour. The bytes promote to int before the subtraction, so a
// falling channel works: 200 towards 100 at t 0.25 gives 175.
uint32_t mix(uint32_t a, uint32_t b, float t) {
  auto m = [&](int shift) {
    return uint8_t(std::clamp(int(std::lround(ch(a, shift) + (ch(b, shift) - ch(a, shift)) * t)), 0, 255));
  };
  return rgba(m(24), m(16), m(8), m(0));
}

host::Color to_color(uint32_t c) {
  return {ch(c, 24) / 255.0f, ch(c, 16) / 255.0f, ch(c, 8) / 255.0f, ch(c, 0) / 255.0f};
}

host::TexturePtr from_pattern(const std::vector<std::string>& rows,
                              const std::map<char, uint32_t>& palette, const std::string& name) {
  int h = int(rows.size());
  // The first row sets the width; a shorter row leaves its tail transparent, and a longer one is
  // cut.
  int w = h ? int(rows[0].size()) : 0;
  auto t = host::Texture::make(w, h, 0);
  t->name = name;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w && x < int(rows[y].size()); ++x) {
      auto it = palette.find(rows[y][x]);
      t->at(x, y) = it != palette.end() ? it->second : 0u;
    }
  return t;
}

host::TexturePtr rounded_rect(int w, int h, int radius, uint32_t fill, uint32_t border,
                              int border_px, const std::string& name) {
  auto t = host::Texture::make(w, h, 0);
  t->name = name;
  t->smooth = true;
  float r = float(radius);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Signed distance to the rounded rectangle's edge (negative inside).
      float cx = std::clamp(x + 0.5f, r, w - r), cy = std::clamp(y + 0.5f, r, h - r);
      // The nearest point of the rectangle inset by the radius is the centre to measure from, so
      // one formula serves corners and straight sides. The clamp needs twice the radius to fit
      // within both w and h.
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
      if (d > 0.5f) continue;
      // Fades alpha over the one texel astride the edge: d of 0.25 leaves a quarter of the
      // colour's own alpha.
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      uint32_t c = (border_px > 0 && d > -border_px) ? border : fill;
      uint8_t a = uint8_t(std::lround(ch(c, 0) * cover));
      t->at(x, y) = (c & 0xffffff00u) | a;
    }
  return t;
}

host::TexturePtr soft_circle(int size, uint32_t color, const std::string& name) {
  auto t = host::Texture::make(size, size, 0);
  t->name = name;
  t->smooth = true;
  float c = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      if (d >= 1.0f) continue;
      // Squaring makes the glow drop quickly: halfway out, alpha is a quarter of the centre's.
      float a = (1.0f - d) * (1.0f - d);
      t->at(x, y) = (color & 0xffffff00u) | uint8_t(std::lround(ch(color, 0) * a));
    }
  return t;
}

host::TexturePtr disc(int size, uint32_t fill, uint32_t rim, const std::string& name) {
  auto t = host::Texture::make(size, size, 0);
  t->name = name;
  float c = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      if (d > c) continue;
      // The rim is a tenth of the size but at least one texel, so small discs keep theirs.
      t->at(x, y) = d > c - std::max(1.0f, size / 10.0f) ? rim : fill;
    }
  return t;
}

float hash_noise(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates work too and equal inputs
  // give equal noise. Changing a multiplier changes every texture drawn from it.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, and the result can be exactly 1, so code scaling it to an index
  // must allow for that.
  return (h & 0xffffff) / float(0xffffff);
}

}  // namespace art
