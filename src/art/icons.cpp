// Pixel patterns for the HUD icons; colours follow each mineral's block look.
#include "art/icons.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "art/pixel.h"

namespace art {

namespace {

struct Gem {
  uint32_t dark, mid, light;
  const char* name;
};
constexpr std::array<Gem, 5> kGems{{
    {rgb(0x7a3b1d), rgb(0xc8703a), rgb(0xf4b07a), "cobre"},
    {rgb(0x7d0f24), rgb(0xd3263f), rgb(0xff8a9b), "rubi"},
    {rgb(0x8a5a00), rgb(0xf0b90b), rgb(0xfff089), "oro"},
    {rgb(0x2a6f96), rgb(0x6fd3f7), rgb(0xe6fbff), "diamante"},
    {rgb(0x0e6b36), rgb(0x27c267), rgb(0xa6f5c2), "esmeralda"},
}};

// A faceted gem, 16 x 16: d dark, m mid, l light, o outline.
const std::vector<std::string> kGemRows = {
    "................",
    ".....oooooo.....",
    "....olllmmmo....",
    "...ollmmmmmdo...",
    "..olmmmmmmmmdo..",
    ".oooooooooooooo.",
    ".olllmmmmmmmddo.",
    "..ollmmmmmmddo..",
    "...olmmmmmmdo...",
    "....olmmmmdo....",
    ".....olmmdo.....",
    "......olddo.....",
    ".......odo......",
    "........o.......",
    "................",
    "................",
};

host::TexturePtr GemFrame(int mineral, int glint) {
  const Gem& g = kGems[size_t(std::clamp(mineral, 0, 4))];
  std::map<char, uint32_t> pal{{'o', rgb(0x1b1424)}, {'d', g.dark}, {'m', g.mid}, {'l', g.light},
                               {'w', rgb(0xffffff)}};
  auto rows = kGemRows;
  // The glint: a white diagonal that sweeps across the gem.
  if (glint >= 0)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (rows[y][x] == 'm' || rows[y][x] == 'l')
          if (x + y == glint || x + y == glint + 1) rows[y][x] = 'w';
  return from_pattern(rows, pal, std::string("gem_") + g.name + "_" + std::to_string(glint));
}

}  // namespace

host::TexturePtr mineral_icon(int mineral) {
  static std::array<host::TexturePtr, 5> cache;
  int i = std::clamp(mineral, 0, 4);
  if (!cache[i]) cache[i] = GemFrame(i, -1);
  return cache[i];
}

host::AnimControllerPtr mineral_icon_animation(int mineral) {
  static std::array<host::AnimControllerPtr, 5> cache;
  int i = std::clamp(mineral, 0, 4);
  if (cache[i]) return cache[i];
  host::AnimClip clip;
  clip.name = "Brillo";
  clip.loop = true;
  clip.length = 1.6f;
  clip.frames.push_back(mineral_icon(i));
  for (int g = 4; g <= 22; g += 3) clip.frames.push_back(GemFrame(i, g));
  host::AnimTrack track{host::AnimProperty::FrameIndex, {}, ""};
  // Rest most of the loop, then sweep the glint quickly.
  int n = int(clip.frames.size());
  track.keys.push_back({0.0f, 0.0f});
  track.keys.push_back({0.99f, 0.0f});
  for (int f = 1; f < n; ++f) track.keys.push_back({1.0f + 0.08f * f, float(f)});
  track.keys.push_back({1.0f + 0.08f * n, 0.0f});
  clip.tracks.push_back(track);
  auto c = std::make_shared<host::AnimController>();
  c->name = std::string("mineral_") + kGems[size_t(i)].name;
  c->states.push_back(clip);
  c->default_state = "Brillo";
  cache[i] = c;
  return c;
}

host::TexturePtr tnt_icon(int tier) {
  static std::array<host::TexturePtr, 7> cache;
  int t = std::clamp(tier, 0, 6);
  if (cache[t]) return cache[t];
  // Sticks of dynamite: more sticks and a darker wrap by tier.
  const std::array<uint32_t, 7> wrap{rgb(0xd9534f), rgb(0xc94040), rgb(0xb83232), rgb(0x9c2a6b),
                                     rgb(0x6b2a9c), rgb(0x2a4f9c), rgb(0x1b1424)};
  int sticks = 1 + (t + 1) / 2;  // 1..4
  auto tex = host::Texture::make(16, 16, 0);
  tex->name = "tnt_" + std::to_string(t);
  uint32_t outline = rgb(0x1b1424), band = rgb(0xf2b134), fuse = rgb(0x6b4f3a),
           spark = t >= 4 ? rgb(0x8ff7ff) : rgb(0xfff089);
  int width = sticks * 3 + 1;
  int x0 = (16 - width) / 2;
  for (int s = 0; s < sticks; ++s)
    for (int y = 5; y < 15; ++y)
      for (int x = 0; x < 4; ++x) {
        int px = x0 + s * 3 + x;
        bool edge = x == 0 || x == 3 || y == 5 || y == 14;
        tex->at(px, y) = edge ? outline : (y == 8 || y == 11) ? band : shade(wrap[t], x == 1 ? 1.2f : 1.0f);
      }
  for (int y = 2; y < 5; ++y) tex->at(8, y) = fuse;
  tex->at(8, 1) = spark;
  tex->at(7, 1) = shade(spark, 0.8f);
  tex->at(9, 0) = spark;
  cache[t] = tex;
  return tex;
}

host::TexturePtr pickaxe_icon(int tier) {
  static std::array<host::TexturePtr, 6> cache;
  int t = std::clamp(tier, 0, 5);
  if (cache[t]) return cache[t];
  const std::array<uint32_t, 6> head{rgb(0x9a9a9a), rgb(0xc8703a), rgb(0xd3263f),
                                     rgb(0xf0b90b), rgb(0x6fd3f7), rgb(0x27c267)};
  std::map<char, uint32_t> pal{{'o', rgb(0x1b1424)}, {'h', head[t]}, {'l', shade(head[t], 1.35f)},
                               {'w', rgb(0x8a5a2b)}, {'v', rgb(0x5e3b1a)}};
  const std::vector<std::string> rows = {
      "................",
      "...oooooooo.....",
      "..ollhhhhhhoo...",
      ".olhhooooohhho..",
      ".ohoo...owvohho.",
      ".oo....owvo.oho.",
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
  cache[t] = from_pattern(rows, pal, "pickaxe_icon_" + std::to_string(t));
  return cache[t];
}

host::TexturePtr ability_icon(Ability a) {
  static std::array<host::TexturePtr, 4> cache;
  int i = int(a);
  if (cache[i]) return cache[i];
  std::map<char, uint32_t> pal{{'o', rgb(0x1b1424)}, {'w', rgb(0xfff4e0)}, {'y', rgb(0xf2b134)},
                               {'r', rgb(0xd9534f)}, {'b', rgb(0x4fa3c7)}, {'g', rgb(0x5cb85c)}};
  std::vector<std::string> rows;
  switch (a) {
    case Ability::Tnt:
      cache[i] = tnt_icon(2);
      return cache[i];
    case Ability::Grow:  // four arrows pointing out
      rows = {"................", ".oooo......oooo.", ".ogggo....ogggo.", ".oggo......oggo.",
              ".ogo.o....o.ogo.", ".oo...o..o...oo.", "......owwo......", ".....owwwwo.....",
              ".....owwwwo.....", "......owwo......", ".oo...o..o...oo.", ".ogo.o....o.ogo.",
              ".oggo......oggo.", ".ogggo....ogggo.", ".oooo......oooo.", "................"};
      break;
    case Ability::Fast:  // a lightning bolt
      rows = {"................", ".......ooooo....", "......oyyyyo....", "......oyyyo.....",
              ".....oyyyo......", ".....oyyyoooo...", "....oyyyyyyyo...", "....ooooyyyo....",
              ".......oyyo.....", "......oyyo......", "......oyo.......", ".....oyo........",
              ".....oo.........", "....o...........", "................", "................"};
      break;
    case Ability::Splitter:  // two overlapping discs
      rows = {"................", "................", "...oooo.........", "..obbbbo........",
              ".obbwbbbo.......", ".obwbbbbooooo...", ".obbbbbobbbbbo..", ".obbbbobbwbbbbo.",
              "..obbbobwbbbbbo.", "...ooobbbbbbbbo.", ".....obbbbbbbbo.", ".....obbbbbbbbo.",
              "......obbbbbbo..", ".......oooooo...", "................", "................"};
      break;
  }
  cache[i] = from_pattern(rows, pal, "ability_" + std::to_string(i));
  return cache[i];
}

host::TexturePtr pause_icon() {
  static host::TexturePtr t;
  if (t) return t;
  std::map<char, uint32_t> pal{{'o', rgb(0x1b1424)}, {'w', rgb(0xfff4e0)}};
  t = from_pattern({"............", "..ooo..ooo..", "..owo..owo..", "..owo..owo..", "..owo..owo..",
                    "..owo..owo..", "..owo..owo..", "..owo..owo..", "..owo..owo..", "..ooo..ooo..",
                    "............", "............"},
                   pal, "pause");
  return t;
}

host::TexturePtr collector_glow() {
  static host::TexturePtr t;
  if (t) return t;
  // A ring with a soft inner glow: reads as "my finger is here" without hiding the pickups.
  // A dark rim outside the light ring keeps it visible on pale and earthy blocks alike.
  const int n = 64;
  auto tex = host::Texture::make(n, n, 0);
  tex->name = "collector";
  tex->smooth = true;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.0f) continue;
      float ring = std::clamp(1.0f - std::fabs(r - 0.82f) / 0.11f, 0.0f, 1.0f);
      float rim = std::clamp(1.0f - std::fabs(r - 0.95f) / 0.05f, 0.0f, 1.0f);
      float glow = (1.0f - r) * 0.35f;
      if (rim > ring) {
        tex->at(x, y) = rgba(27, 20, 36, uint8_t(rim * 0.8f * 255));
      } else {
        float a = std::clamp(ring + glow, 0.0f, 1.0f);
        tex->at(x, y) = rgba(255, 236, 170, uint8_t(a * 255));
      }
    }
  t = tex;
  return t;
}

}  // namespace art
