// Pixel patterns for the HUD icons; colours follow each mineral's block look.
#include "art/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "art/palette.h"
#include "art/pickaxe.h"
#include "art/pixel.h"

namespace art {

namespace {

namespace pal = style::pal;

// Draws the HUD's icons as small textures, from character patterns or by computing each texel.
// Each icon is made on its first request and kept in a static cache, so later calls hand back the
// same object. A gem index selects its colours, its pattern and its cache slot alike, which is why
// the tables must share one order. The animated gem builds on the still one, and the TNT ability
// borrows a TNT tier's icon.
struct Gem {
  uint32_t dark, mid, light;
  const char* name;
};
// The index must exist in the palette's mineral table, as nothing clamps it here. The name ends up
// in texture and controller names, so it should stay unique per gem.
constexpr Gem MakeGem(int i, const char* name) {
  return {rgb(pal::kMineral[size_t(i)].dark), rgb(pal::kMineral[size_t(i)].mid),
          rgb(pal::kMineral[size_t(i)].light), name};
}
// Entry i is paired with pattern i of kGemRows; reordering one table without the other would give
// a gem another's colours.
constexpr std::array<Gem, 5> kGems{{MakeGem(0, "cobre"), MakeGem(1, "rubi"), MakeGem(2, "oro"),
                                    MakeGem(3, "diamante"), MakeGem(4, "esmeralda")}};
constexpr uint32_t kOutline = rgb(pal::kInk);

// The five gems, 16 x 16, in wallet order: d dark, m mid, l light, o outline. Each has its own
// outline and marking, so they tell apart without their colours (dimmed, or to a colour-blind
// eye): a pitted nugget, a trillion with an inner triangle, a stamped ingot, a brilliant with
// its girdle and keel, a tall step-cut with a nested frame.
const std::array<std::vector<std::string>, 5> kGemRows{{
    {
        "................",
        "................",
        ".....oooo.......",
        "....ollllooo....",
        "...ollmmmllmo...",
        "..olmmdmmmmmdo..",
        "..olmmmmmmdmdo..",
        "..olmmmmmmmmdo..",
        "..olmdmmmmmddo..",
        "..ommmmmdmmmdo..",
        "..ommmmmmmmddo..",
        "...oddmmmmddo...",
        "....oodddddo....",
        "......oooo......",
        "................",
        "................",
    },
    {
        "................",
        ".......oo.......",
        "......olmo......",
        "......olmo......",
        ".....ollmdo.....",
        ".....olmmdo.....",
        "....ollmmmdo....",
        "....olmmmmdo....",
        "...ollmddmmdo...",
        "...olmdlldmdo...",
        "..olmdlllldmdo..",
        "..olmddddddmdo..",
        ".ollmmmmmmmmmdo.",
        ".oddddddddddddo.",
        ".oooooooooooooo.",
        "................",
    },
    {
        "................",
        "................",
        "................",
        "................",
        "....oooooooo....",
        "...ollllllllo...",
        "..ollllllllllo..",
        ".oooooooooooooo.",
        "olmmmmddddmmmmdo",
        "olmmmmdlldmmmddo",
        "olmmmmmmmmmmmddo",
        "oddddddddddddddo",
        "oooooooooooooooo",
        "................",
        "................",
        "................",
    },
    {
        "................",
        ".....oooooo.....",
        "....olllmmmo....",
        "...ollmmmmmdo...",
        "..olmmmmmmmmdo..",
        ".oooooooooooooo.",
        ".olllmmdmmmmddo.",
        "..ollmmdmmmddo..",
        "...olmmdmmmdo...",
        "....olmdmmdo....",
        ".....oldmdo.....",
        "......olddo.....",
        ".......odo......",
        "........o.......",
        "................",
        "................",
    },
    {
        "................",
        ".....oooooo.....",
        "....ollllllo....",
        "...olddddddmo...",
        "...oldlllldmo...",
        "...oldlmmmdmo...",
        "...oldlmmmdmo...",
        "...oldlmmmdmo...",
        "...oldlmmmdmo...",
        "...oldlmmmdmo...",
        "...oldmmmmdmo...",
        "...olddddddmo...",
        "...olmmmmmmdo...",
        "....odddddddo...",
        ".....oooooo.....",
        "................",
    },
}};

// A glint of zero or more whitens the two neighbouring diagonals where x + y equals glint or glint
// + 1; with 7, those are sums 7 and 8. Only mid and light texels change, so the outline and dark
// markings stay readable during the sweep. A negative glint gives the plain gem.
host::TexturePtr GemFrame(int mineral, int glint) {
  const Gem& g = kGems[size_t(std::clamp(mineral, 0, 4))];
  // No pattern contains 'w'; it appears only where the glint writes it.
  std::map<char, uint32_t> colours{{'o', kOutline}, {'d', g.dark}, {'m', g.mid},
                                   {'l', g.light}, {'w', rgb(pal::kWhite)}};
  // A copy, because the glint edits the rows and the table is shared by all frames.
  auto rows = kGemRows[size_t(std::clamp(mineral, 0, 4))];
  // The glint: a white diagonal that sweeps across the gem.
  if (glint >= 0)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (rows[y][x] == 'm' || rows[y][x] == 'l')
          if (x + y == glint || x + y == glint + 1) rows[y][x] = 'w';
  // The glint is part of the name, so frames of one gem differ: "gem_oro_7", or "gem_oro_-1" for
  // the plain one.
  return from_pattern(rows, colours, std::string("gem_") + g.name + "_" + std::to_string(glint));
}

}  // namespace

host::TexturePtr mineral_icon(int mineral) {
  static std::array<host::TexturePtr, 5> cache;
  // Out-of-range indices fall to the nearest gem, so 9 shows the last one and the cache is never
  // indexed outside its five slots.
  int i = std::clamp(mineral, 0, 4);
  if (!cache[i]) cache[i] = GemFrame(i, -1);
  return cache[i];
}

// Builds a looping clip whose single track steps through the gem's frames, then wraps it in a
// controller with one state. The controller is cached per gem, so everything showing that gem
// shares it and a change to it reaches them all.
host::AnimControllerPtr mineral_icon_animation(int mineral) {
  static std::array<host::AnimControllerPtr, 5> cache;
  int i = std::clamp(mineral, 0, 4);
  if (cache[i]) return cache[i];
  host::AnimClip clip;
  clip.name = "Brillo";
  clip.loop = true;
  clip.length = 1.6f;
  // The resting gem must be frame 0, since the track's keys refer to frames by position.
  clip.frames.push_back(mineral_icon(i));
  // Seven glint frames, at 4, 7, 10, 13, 16, 19 and 22, moving from the top left to the bottom
  // right; with the resting gem that makes eight.
  for (int g = 4; g <= 22; g += 3) clip.frames.push_back(GemFrame(i, g));
  host::AnimTrack track{host::AnimProperty::FrameIndex, {}, ""};
  // Rest most of the loop, then sweep the glint quickly.
  int n = int(clip.frames.size());
  track.keys.push_back({0.0f, 0.0f});
  // A second key at frame 0 holds the plain gem until the sweep begins.
  track.keys.push_back({0.99f, 0.0f});
  // Frame 1 comes at 1.08 s and frame 7 at 1.56 s, 0.08 s apart.
  for (int f = 1; f < n; ++f) track.keys.push_back({1.0f + 0.08f * f, float(f)});
  track.keys.push_back({1.0f + 0.08f * n, 0.0f});
  // The track is copied into the clip, and the clip into the controller below, so keys added to
  // the local track after this would be lost.
  clip.tracks.push_back(track);
  auto c = std::make_shared<host::AnimController>();
  c->name = std::string("mineral_") + kGems[size_t(i)].name;
  c->states.push_back(clip);
  // Must equal the clip's name, which is how the state is found.
  c->default_state = "Brillo";
  cache[i] = c;
  return c;
}

host::TexturePtr tnt_icon(int tier) {
  static std::array<host::TexturePtr, 7> cache;
  int t = std::clamp(tier, 0, 6);
  if (cache[t]) return cache[t];
  // Sticks of dynamite: more sticks by tier, and the band of the charge that tier drops.
  int sticks = 1 + (t + 1) / 2;  // 1..4
  auto tex = host::Texture::make(16, 16, 0);
  tex->name = "tnt_" + std::to_string(t);
  uint32_t outline = kOutline, band = rgb(pal::kTntBand[size_t(t)]), fuse = rgb(pal::kFuse),
           spark = t >= 4 ? rgb(pal::kSparkHot) : rgb(pal::kSpark);
  // Sticks are four texels wide but set three apart, so neighbours share an outline column. Four
  // sticks take 13 texels and start at column 1, which still fits in 16.
  int width = sticks * 3 + 1;
  int x0 = (16 - width) / 2;
  for (int s = 0; s < sticks; ++s)
    for (int y = 5; y < 15; ++y)
      for (int x = 0; x < 4; ++x) {
        int px = x0 + s * 3 + x;
        bool edge = x == 0 || x == 3 || y == 5 || y == 14;
        // The edge is tested first, so the band's two rows never break the outline. Inside, column
        // 1 is the lit side and column 2 the plain one.
        tex->at(px, y) = edge ? outline
                         : (y == 8 || y == 11) ? band
                         : rgb(x == 1 ? pal::kDynamiteLight : pal::kDynamite);
      }
  // Column 8 falls inside a stick, not on an outline, for each count from one to four, so the fuse
  // needs no shift when the bundle widens.
  for (int y = 2; y < 5; ++y) tex->at(8, y) = fuse;
  tex->at(8, 1) = spark;
  tex->at(7, 1) = rgb(pal::kGold);
  tex->at(9, 0) = spark;
  cache[t] = tex;
  return tex;
}

// The HUD shows the very sprite that falls in the shaft.
host::TexturePtr pickaxe_icon(int tier) { return pickaxe_texture(std::clamp(tier, 0, 5)); }

// The enum value serves as cache slot and name suffix without a clamp, so the abilities must keep
// values 0 to 3.
host::TexturePtr ability_icon(Ability a) {
  static std::array<host::TexturePtr, 4> cache;
  int i = int(a);
  if (cache[i]) return cache[i];
  // One key for all the patterns below; each uses just some of the letters.
  std::map<char, uint32_t> colours{{'o', kOutline},        {'w', rgb(pal::kCream)},
                                   {'y', rgb(pal::kGold)}, {'r', rgb(pal::kRed)},
                                   {'b', rgb(pal::kSky)},  {'g', rgb(pal::kGreen)}};
  std::vector<std::string> rows;
  switch (a) {
    case Ability::Tnt:
      // Returns here because rows is still empty in this case; the slot then holds the same
      // texture as TNT tier 2.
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
  cache[i] = from_pattern(rows, colours, "ability_" + std::to_string(i));
  return cache[i];
}

// A 12 x 12 pattern, smaller than the 16 x 16 of the other patterned icons.
host::TexturePtr pause_icon() {
  static host::TexturePtr t;
  if (t) return t;
  std::map<char, uint32_t> colours{{'o', kOutline}, {'w', rgb(pal::kCream)}};
  t = from_pattern({"............", "..ooo..ooo..", "..owo..owo..", "..owo..owo..", "..owo..owo..",
                    "..owo..owo..", "..owo..owo..", "..owo..owo..", "..owo..owo..", "..ooo..ooo..",
                    "............", "............"},
                   colours, "pause");
  return t;
}

host::TexturePtr collector_glow() {
  static host::TexturePtr t;
  if (t) return t;
  // Drawn 16 across over a reach of 8: a soft light over what it gathers, a bright ring at
  // the reach, and a wider halo ring that a fingertip cannot hide. Each light ring is edged
  // in ink, so it stands out on pale snow and dark rock alike.
  const int n = 112;
  auto tex = host::Texture::make(n, n, 0);
  tex->name = "collector";
  tex->smooth = true;
  // In units of the texture's half width, so the ring lies 28 texels from the centre. It depends
  // on the size the glow is drawn at: change that and this ratio must follow, or the ring no
  // longer marks the reach.
  const float reach = 8.0f / 16.0f;
  // Strength 1 at radius `at`, falling linearly to 0 at `half` to either side; band(0.535, 0.5,
  // 0.07) is 0.5.
  auto band = [](float r, float at, float half) {
    return std::clamp(1.0f - std::fabs(r - at) / half, 0.0f, 1.0f);
  };
  const host::Color ink = to_color(rgb(style::pal::kInk));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.0f) continue;
      const float light = std::max(band(r, reach, 0.07f), band(r, 0.86f, 0.065f));
      // Two ink bands flank each light ring, at 0.4 and 0.6 around the reach and at 0.765 and
      // 0.955 around the halo. The outermost ends at 0.99, just inside the circle.
      const float dark = std::max({band(r, reach + 0.1f, 0.035f), band(r, reach - 0.1f, 0.035f),
                                   band(r, 0.955f, 0.035f), band(r, 0.765f, 0.035f)});
      // The fill fades from 0.32 at the centre to 0.1 at the reach, then stops.
      const float inside = r < reach ? 0.22f * (1.0f - r / reach) + 0.1f : 0.0f;
      // The strongest layer takes the texel outright, without blending. At radius 0.4 ink is 1,
      // light 0 and fill about 0.14, so the texel is ink with alpha 216.
      if (dark > light && dark > inside) {
        tex->at(x, y) = rgba(uint8_t(ink.r * 255), uint8_t(ink.g * 255), uint8_t(ink.b * 255),
                             uint8_t(dark * 0.85f * 255));
      } else {
        // Between the rings, around radius 0.68, all layers are zero and the texel stays
        // transparent.
        const float a = std::clamp(std::max(light, inside), 0.0f, 1.0f);
        if (a > 0.0f) tex->at(x, y) = rgba(255, 240, 184, uint8_t(a * 255));
      }
    }
  t = tex;
  return t;
}

}  // namespace art
