// The icon is composed at 64x64 (four by four blocks at their own 16 texels, no blur), then
// scaled: whole multiples up stay crisp pixel art, smaller sizes average the texels they cover.
#include "app/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "app/cli.h"
#include "app/commands.h"
#include "art/blocks.h"
#include "art/pickaxe.h"
#include "scenes/world_content.h"

namespace app {

namespace {

constexpr int kBase = 64;
constexpr int kTiles = kBase / art::kBlockTexels;
constexpr uint32_t kRim = 0x1b1424ffu;  // the pickaxe's outline colour

// Block kinds by number, top row first: grass over dirt with copper, then stone with gold,
// TNT and ruby, and deep rock with diamond and emerald.
constexpr std::array<std::array<int, kTiles>, kTiles> kPatch{{
    {0, 0, 0, 0},
    {2, 28, 2, 8},
    {29, 8, 38, 32},
    {34, 12, 30, 36},
}};

uint8_t channel(uint32_t c, int shift) { return uint8_t((c >> shift) & 0xff); }

uint32_t pack(float r, float g, float b, float a) {
  auto q = [](float v) { return uint32_t(std::clamp(int(std::lround(v)), 0, 255)); };
  return (q(r) << 24) | (q(g) << 16) | (q(b) << 8) | q(a);
}

// Source-over of `top` on `dst` (straight alpha).
uint32_t over(uint32_t dst, uint32_t top) {
  float ta = channel(top, 0) / 255.0f, da = channel(dst, 0) / 255.0f;
  float a = ta + da * (1 - ta);
  if (a <= 0) return 0;
  auto c = [&](int shift) {
    return (channel(top, shift) * ta + channel(dst, shift) * da * (1 - ta)) / a;
  };
  return pack(c(24), c(16), c(8), a * 255.0f);
}

std::shared_ptr<host::Texture> compose_base() {
  auto t = host::Texture::make(kBase, kBase, 0);
  const auto& kinds = scenes::block_kinds();
  for (int ty = 0; ty < kTiles; ++ty)
    for (int tx = 0; tx < kTiles; ++tx) {
      const scenes::BlockKind& k = kinds[size_t(kPatch[size_t(ty)][size_t(tx)])];
      host::TexturePtr tile = art::block_texture(k.look, k.nombre);
      for (int y = 0; y < art::kBlockTexels; ++y)
        for (int x = 0; x < art::kBlockTexels; ++x)
          t->at(tx * art::kBlockTexels + x, ty * art::kBlockTexels + y) =
              tile->at(x % tile->width, y % tile->height) | 0xffu;
    }
  // A soft shadow, then the pickaxe at twice its size, so it reads against the rock.
  host::TexturePtr pick = art::pickaxe_texture(4);
  const int scale = 2, px = (kBase - pick->width * scale) / 2 + 2,
            py = (kBase - pick->height * scale) / 2 + 2;
  for (int pass = 0; pass < 2; ++pass) {
    const int off = pass == 0 ? 2 : 0;
    for (int y = 0; y < pick->height * scale; ++y)
      for (int x = 0; x < pick->width * scale; ++x) {
        uint32_t c = pick->at(x / scale, y / scale);
        if (!(c & 0xff)) continue;
        int X = px + x + off, Y = py + y + off;
        if (X < 0 || Y < 0 || X >= kBase || Y >= kBase) continue;
        t->at(X, Y) = pass == 0 ? over(t->at(X, Y), 0x00000090u) : over(t->at(X, Y), c);
      }
  }
  // Rounded corners with a dark rim, as launcher icons are.
  const float r = 9.0f;
  for (int y = 0; y < kBase; ++y)
    for (int x = 0; x < kBase; ++x) {
      float cx = std::clamp(x + 0.5f, r, kBase - r), cy = std::clamp(y + 0.5f, r, kBase - r);
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;  // negative inside
      uint32_t c = t->at(x, y);
      if (d > -2.0f) c = kRim;
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      t->at(x, y) = (c & 0xffffff00u) | uint32_t(std::lround(channel(c, 0) * cover));
    }
  return t;
}

}  // namespace

host::TexturePtr app_icon(int size) {
  size = std::clamp(size, kIconMinSize, kIconMaxSize);
  static const host::TexturePtr base = compose_base();
  auto out = host::Texture::make(size, size, 0);
  out->name = "icon_" + std::to_string(size);
  if (size >= kBase && size % kBase == 0) {
    const int k = size / kBase;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) out->at(x, y) = base->at(x / k, y / k);
    return out;
  }
  // Area average with alpha weighting: each output pixel covers a square of the base.
  const double step = double(kBase) / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < kBase; ++sy)
        for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < kBase; ++sx) {
          double w = (std::min<double>(x1, sx + 1) - std::max<double>(x0, sx)) *
                     (std::min<double>(y1, sy + 1) - std::max<double>(y0, sy));
          if (w <= 0) continue;
          uint32_t c = base->at(sx, sy);
          double ca = channel(c, 0) * w;
          r += channel(c, 24) * ca;
          g += channel(c, 16) * ca;
          b += channel(c, 8) * ca;
          a += ca;
          area += w;
        }
      out->at(x, y) = a > 0 ? pack(float(r / a), float(g / a), float(b / a), float(a / area)) : 0;
    }
  return out;
}

int run_icon(int size, const std::string& out) {
  std::string error;
  if (!host::save_texture_png(*app_icon(size), out, &error)) {
    std::cerr << "pickfall icon: " << error << "\n";
    return kExitFailure;
  }
  return 0;
}

}  // namespace app
