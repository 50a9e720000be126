// One look across the game: every mineral wears the same palette shades wherever it shows, the
// HUD's pixel icons use only palette colours, and world sprites share the blocks' pixel size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "art/balls.h"
#include "art/blocks.h"
#include "art/icons.h"
#include "art/pickaxe.h"
#include "art/powerups.h"
#include "host/render.h"
#include "scenes/scenes.h"
#include "scenes/shop_glance.h"
#include "scenes/style.h"
#include "scenes/world_balls.h"
#include "scenes/world_content.h"
#include "support/harness.h"

namespace {

namespace pal = style::pal;

// Pixels hold the colour in the upper 24 bits and alpha in the low byte, while hex is a bare
// 24-bit colour. Only a fully opaque pixel counts, so a shade that appears merely in a translucent
// edge is not found.
bool Contains(const host::Texture& t, uint32_t hex) {
  for (uint32_t px : t.pixels)
    if ((px & 0xff) == 0xff && (px >> 8) == hex) return true;
  return false;
}

TEST(Look, EachMineralWearsItsPaletteShadesInRockPickupAndPickaxe) {
  const auto& kinds = scenes::block_kinds();
  for (int m = 0; m < 5; ++m) {
    const pal::Shades& s = pal::kMineral[size_t(m)];
    SCOPED_TRACE("mineral " + std::to_string(m));
    const host::TexturePtr gem = art::mineral_icon(m);
    const host::TexturePtr pick = art::pickaxe_texture(m + 1);  // the tier it buys
    for (uint32_t shade : {s.dark, s.mid, s.light}) {
      EXPECT_TRUE(Contains(*gem, shade));
      EXPECT_TRUE(Contains(*pick, shade));
    }
    int ores = 0;
    for (const scenes::BlockKind& k : kinds) {
      // A block kind belongs to this mineral when its ore colour, cut to 24 bits, equals the
      // mineral's middle shade. Kinds with another ore colour, or with none, are passed over.
      if ((k.look.ore & 0xffffff) != s.mid) continue;
      ++ores;
      const host::TexturePtr block = art::block_texture(k.look, std::string("look_") + k.nombre);
      EXPECT_TRUE(Contains(*block, s.mid) && Contains(*block, s.light)) << k.nombre;
    }
    // Without this count, a mineral whose colour matches no block kind would skip the checks in
    // the loop and pass unnoticed.
    EXPECT_GT(ores, 0) << "a mineral with no ore of its colour";
  }
  EXPECT_EQ(art::pickaxe_icon(3), art::pickaxe_texture(3)) << "the HUD shows the falling sprite";
}

TEST(Look, HudIconsUseOnlyPaletteColours) {
  // Entries are 24-bit colours without alpha, which is why pixels are shifted right by 8 before
  // the lookup. A palette colour used by an icon but not listed here fails the test.
  std::set<uint32_t> palette{pal::kInk,  pal::kPanel,     pal::kPanelEdge, pal::kTab,
                             pal::kGold, pal::kSky,       pal::kRed,       pal::kGreen,
                             pal::kCream, pal::kBrown,    pal::kLilac,     pal::kWhite,
                             pal::kWood, pal::kWoodDark,  pal::kIron,      pal::kIronLight,
                             pal::kIronDark, pal::kFuse,  pal::kSpark,     pal::kSparkHot,
                             pal::kDynamite, pal::kDynamiteLight, pal::kDynamiteDark};
  for (uint32_t c : pal::kTntBand) palette.insert(c);
  for (const auto& m : pal::kMineral) palette.insert({m.dark, m.mid, m.light});
  std::vector<host::TexturePtr> icons;
  for (int i = 0; i < 5; ++i) icons.push_back(art::mineral_icon(i));
  for (int t = 0; t < 6; ++t) icons.push_back(art::pickaxe_icon(t));
  for (int t = 0; t < 7; ++t) icons.push_back(art::tnt_icon(t));
  for (int t = 0; t < 7; ++t) icons.push_back(art::tnt_charge_texture(t));
  for (auto a : {art::Ability::Tnt, art::Ability::Grow, art::Ability::Fast, art::Ability::Splitter})
    icons.push_back(art::ability_icon(a));
  for (auto p : {art::PowerUpLook::DoubleDamage, art::PowerUpLook::Balls, art::PowerUpLook::Tap,
                 art::PowerUpLook::TntBall})
    icons.push_back(art::powerup_icon(p));
  icons.push_back(art::pause_icon());
  for (const host::TexturePtr& t : icons) {
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->smooth) << t->name << ": pixel icons stay crisp when scaled";
    for (uint32_t px : t->pixels) {
      // The colour stored under a fully transparent pixel is never seen, so it may be anything.
      // Partly transparent pixels are still held to the palette.
      if ((px & 0xff) == 0) continue;
      EXPECT_TRUE(palette.count(px >> 8)) << t->name << " has a colour off the palette: " << std::hex
                                          << (px >> 8);
      // One stray colour is enough to report for a texture; stopping here avoids a failure for
      // every further pixel, and the remaining icons are still checked.
      if (!palette.count(px >> 8)) break;
    }
  }
}

// What the shaft is made of, as the scene builds it: every solid thing is crisp and within a
// fifth of the blocks' texels per world unit.
TEST(Look, WorldSpritesShareTheBlocksPixelSize) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step(1));
  std::vector<const host::Template*> templates;
  const auto& wt = scenes::world_templates();
  templates.push_back(wt.pasto);
  for (const host::Template* t : scenes::tnt_templates()) templates.push_back(t);
  for (const char* k : {"SnowBall", "DirtBall", "StoneBall", "MagmaBall", "TNTBall"})
    templates.push_back(scenes::ball_template(k));
  templates.push_back(scenes::mini_magma_template());
  std::vector<host::Sprite*> sprites;
  for (const host::Template* t : templates) {
    ASSERT_NE(t, nullptr);
    // Nothing steps the world after this, so the instances can share one position: only their
    // sprites are read.
    host::Entity& e = game.world().instantiate(*t, {0.0f, 500.0f});
    sprites.push_back(e.get<host::Sprite>());
  }
  for (const char* name : {"Pico(Clone)", "Pico"})
    if (host::Entity* p = game.named(name)) sprites.push_back(p->get<host::Sprite>());
  // The cap of 40 bounds the whole list, templates and pickaxe included, so blocks only fill the
  // places that are left.
  for (host::Entity* e : game.world().find_all_with_tag("Bloque"))
    if (sprites.size() < 40) sprites.push_back(e->get<host::Sprite>());
  ASSERT_GT(sprites.size(), 20u);
  for (host::Sprite* s : sprites) {
    ASSERT_TRUE(s && s->texture);
    SCOPED_TRACE(s->entity().name() + " " + s->texture->name);
    EXPECT_FALSE(s->texture->smooth);
    // Texels across the texture divided by the sprite's width in world units. A 32-texel texture
    // drawn 2 units wide has 16 texels per unit, which passes while the style's figure lies
    // between about 13.3 and 20.
    const float density = float(s->texture->width) / s->size.x;
    EXPECT_NEAR(density / style::kTexelsPerUnit, 1.0f, 0.2f);
  }
}

// A TNT blast reads as one: a white flare and a flash at once, a shock ring that races past
// the blast's 1.3-unit reach, and rock thrown out that falls back.
TEST(Look, ATntBlastFlashesSendsARingPastItsReachAndThrowsDebris) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step(1));
  host::Entity& blast = game.world().instantiate(*scenes::world_templates().explosion, {0, 500});
  ASSERT_TRUE(game.step(2));
  host::Entity* ring = nullptr;
  int flashes = 0;
  std::vector<host::ParticleEmitter*> debris;
  for (host::Entity* c : blast.children()) {
    if (c->name() == "OndaExpansiva") ring = c;
    // rfind with a start position of 0 can match only at the front, so this is a prefix test that
    // accepts any suffix after the name.
    if (c->name().rfind("Destello", 0) == 0) ++flashes;
    if (c->name().rfind("Escombros", 0) == 0) debris.push_back(c->get<host::ParticleEmitter>());
  }
  EXPECT_EQ(flashes, 2);
  ASSERT_TRUE(ring);
  ASSERT_FALSE(debris.empty());
  // Fastest upward speed over all the debris, taken two frames after the blast appears, as the
  // baseline for the later fall.
  float highest = -1e9f;
  for (auto* d : debris)
    for (const auto& p : d->particles()) highest = std::max(highest, p.vel.y);
  ASSERT_TRUE(game.step_seconds(0.3));
  // The drawn width is the sprite's own size times its world scale, so growth through either one
  // counts. It is a diameter, hence the comparison with twice the reach, 2.6 units.
  const float across = ring->get<host::Sprite>()->size.x * ring->world_scale().x;
  EXPECT_GT(across, 2.0f * 1.3f) << "the ring passes the blast's reach";
  float now = -1e9f;
  for (auto* d : debris)
    for (const auto& p : d->particles()) now = std::max(now, p.vel.y);
  // Velocity, not position, is compared: the top upward speed must drop by more than 3 units per
  // second within 0.3 seconds.
  EXPECT_LT(now, highest - 3.0f) << "the rock falls back";
}

// Told apart without colour: a dimmed price tag, or an eye that merges red and green or blue
// and yellow, leaves the outline and the lightness.
std::vector<bool> Covered(const host::Texture& t) {
  // One flag per texel in the texture's own pixel order. Any alpha above zero counts as covered,
  // so colour and shading play no part in the outline.
  std::vector<bool> m;
  for (uint32_t px : t.pixels) m.push_back((px & 0xff) != 0);
  return m;
}

TEST(Look, EveryPairOfGemsDiffersInOutlineAndEachKeepsItThroughItsGlint) {
  std::vector<std::vector<bool>> masks;
  for (int m = 0; m < 5; ++m) {
    masks.push_back(Covered(*art::mineral_icon(m)));
    // The price tags and counters play the glint; every frame keeps the gem's outline.
    for (const host::TexturePtr& frame : art::mineral_icon_animation(m)->states.at(0).frames)
      EXPECT_EQ(Covered(*frame), masks.back()) << frame->name;
  }
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) {
      // Here either counts texels covered by at least one of the two gems and one counts those
      // covered by exactly one. At least a fifth must differ: with 100 texels in either, 20 in one
      // pass and 19 fail. Indexing by the first mask's size relies on all five icons having the
      // same number of texels.
      int either = 0, one = 0;
      for (size_t i = 0; i < masks[0].size(); ++i) {
        either += masks[a][i] || masks[b][i];
        one += masks[a][i] != masks[b][i];
      }
      EXPECT_GE(one * 5, either) << "gems " << a << " and " << b << " share most of an outline";
    }
}

// The ore's flecks: the texels where the block differs from the same rock without ore, cut
// into 4-connected clusters, each as its own mask.
struct Cluster {
  int w = 0, h = 0;
  std::set<std::pair<int, int>> cells;  // relative to the cluster's top-left
  // Two clusters are equal when their box and their cells match, wherever they sat in the block. A
  // mirrored or rotated copy counts as a different shape unless it is symmetric.
  bool operator==(const Cluster&) const = default;
};
std::vector<Cluster> Flecks(const art::BlockLook& look, const std::string& name) {
  const host::TexturePtr t = art::block_texture(look, name);
  // The same pattern, colours and seed with the ore set to 0, so the rock underneath is drawn
  // alike and a differing texel can be put down to the ore. A different seed here would make the
  // rock's own grain look like flecks.
  const host::TexturePtr bare = art::block_texture({look.pattern, look.base, look.accent, 0, look.seed},
                                                   name + "_bare");
  auto ore = [&](int x, int y) { return t->at(x, y) != bare->at(x, y); };
  std::vector<bool> seen(size_t(t->width * t->height));
  std::vector<Cluster> out;
  for (int y = 0; y < t->height; ++y)
    for (int x = 0; x < t->width; ++x) {
      if (!ore(x, y) || seen[size_t(y * t->width + x)]) continue;
      std::vector<std::pair<int, int>> todo{{x, y}}, cells;
      // Texels are marked when they are queued, not when they are taken out. Otherwise a texel
      // reached from two neighbours would be queued and recorded twice.
      seen[size_t(y * t->width + x)] = true;
      while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        cells.push_back({cx, cy});
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = cx + dx, ny = cy + dy;
          // The fill stops at the border and does not wrap round, so ore touching opposite edges
          // of a block gives separate clusters.
          if (nx < 0 || ny < 0 || nx >= t->width || ny >= t->height) continue;
          if (seen[size_t(ny * t->width + nx)] || !ore(nx, ny)) continue;
          seen[size_t(ny * t->width + nx)] = true;
          todo.push_back({nx, ny});
        }
      }
      // The starting values lie at or beyond any coordinate from 0 to 99, so the first cell
      // replaces them; a texture more than 100 texels on a side would need a larger start.
      int x0 = 99, y0 = 99, x1 = -1, y1 = -1;
      for (auto [cx, cy] : cells) {
        x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
      }
      // Both ends are inclusive, hence the + 1: columns 3 to 5 make a width of 3. Cells are then
      // shifted to the corner, so with a corner at (3, 6) the cell (4, 7) is stored as (1, 1).
      Cluster c{x1 - x0 + 1, y1 - y0 + 1, {}};
      for (auto [cx, cy] : cells) c.cells.insert({cx - x0, cy - y0});
      out.push_back(c);
    }
  return out;
}

TEST(Look, EachMineralsOreFlecksHaveAShapeOfTheirOwn) {
  // Every mineral on one rock and seed; then the kinds whose flecks drop nothing.
  std::vector<std::vector<Cluster>> flecks;
  // The look is the same for each mineral except for the ore colour, so a difference in fleck
  // shape can come only from the mineral and not from the rock or the seed.
  for (int m = 0; m < 5; ++m) {
    const art::BlockLook look{art::BlockPattern::Stone, 0x8c8c94, 0x6e6e78,
                              pal::kMineral[size_t(m)].mid, 40};
    flecks.push_back(Flecks(look, "flecks_" + std::to_string(m)));
    ASSERT_GE(flecks.back().size(), 2u) << "mineral " << m;
    for (const Cluster& c : flecks.back())
      EXPECT_GE(c.cells.size(), 5u) << "mineral " << m << ": a fleck too small to show a shape";
  }
  // These go after the five minerals, and the comparison below depends on that order: an index
  // under 5 is a mineral, anything above is a barren kind.
  for (const scenes::BlockKind& k : scenes::block_kinds())
    if (k.look.ore && !k.mineral) flecks.push_back(Flecks(k.look, std::string("flecks_") + k.nombre));
  ASSERT_GT(flecks.size(), 5u) << "no rock with flecks that drops nothing";
  // The first index stops at 5, so minerals are compared with each other and with the barren
  // kinds, but two barren kinds may share a shape.
  for (size_t a = 0; a < 5; ++a)
    for (size_t b = a + 1; b < flecks.size(); ++b)
      for (const Cluster& ca : flecks[a])
        for (const Cluster& cb : flecks[b])
          EXPECT_NE(ca, cb) << "mineral " << a << " shares a fleck shape with "
                            << (b < 5 ? "mineral " : "barren kind ") << b;
}

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
struct Filter {
  const char* name;
  // Each row gives one output channel as weights on linear red, green and blue. The rows sum to
  // about 1, so greys pass through unchanged.
  std::array<std::array<double, 3>, 3> m;
};
// The first entry is the identity, which puts normal vision through the same steps and limits as
// the other three.
constexpr Filter kFilters[] = {
    {"as drawn", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// CIE L*a*b* (D65) of a drawn colour seen through a filter, optionally under a veil blended
// over it as the renderer blends.
std::array<double, 3> Seen(uint32_t hex, const Filter& f, const host::Color* veil) {
  std::array<double, 3> c{((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0,
                          (hex & 0xff) / 255.0};
  // The veil is mixed in before the values are made linear, because the blend works on the encoded
  // channels. A channel of 0.8 under a black veil of alpha 0.5 becomes 0.4.
  if (veil) {
    const double v[3] = {veil->r, veil->g, veil->b};
    for (int i = 0; i < 3; ++i) c[size_t(i)] = c[size_t(i)] * (1 - veil->a) + v[i] * veil->a;
  }
  // Undoes the sRGB encoding; the filter matrices and the XYZ weights below expect linear light.
  for (double& v : c) v = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  std::array<double, 3> l{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) l[size_t(i)] += f.m[size_t(i)][size_t(j)] * c[size_t(j)];
  // Negative weights can push a channel out of range: pure red through the deuteranopia matrix
  // gives a blue of -0.01182, which becomes 0 here.
  for (double& v : l) v = std::clamp(v, 0.0, 1.0);
  // X and Z are divided by the D65 white point, so white comes out near 1 on all three axes,
  // giving a lightness of 100 and almost no a or b.
  const double X = (0.4124 * l[0] + 0.3576 * l[1] + 0.1805 * l[2]) / 0.95047;
  const double Y = 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  const double Z = (0.0193 * l[0] + 0.1192 * l[1] + 0.9505 * l[2]) / 1.08883;
  // The straight piece near zero replaces the cube root, whose slope grows without bound there.
  // For black it returns 16/116, which makes the lightness exactly 116 * 16/116 - 16 = 0.
  auto g = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * g(Y) - 16, 500 * (g(X) - g(Y)), 200 * (g(Y) - g(Z))};
}

TEST(Look, MineralColoursStayApartThroughColourBlindFiltersLitAndDimmed) {
  const host::Color veil = scenes::kUnpayableShade;
  for (const Filter& f : kFilters)
    for (const host::Color* over : {static_cast<const host::Color*>(nullptr), &veil}) {
      SCOPED_TRACE(std::string(f.name) + (over ? ", dimmed" : ", lit"));
      for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
          const auto la = Seen(pal::kMineral[size_t(a)].mid, f, over);
          const auto lb = Seen(pal::kMineral[size_t(b)].mid, f, over);
          const double apart = std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
          // The distance is the straight line between two L*a*b* points. The limit is lower when
          // dimmed because one veil pulls both colours towards the same shade, which shrinks the
          // gap between them.
          EXPECT_GE(apart, over ? 12.0 : 20.0) << "minerals " << a << " and " << b;
        }
    }
}

}  // namespace
