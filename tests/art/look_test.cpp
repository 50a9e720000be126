// One look across the game: every mineral wears the same palette shades wherever it shows, the
// HUD's pixel icons use only palette colours, and world sprites share the blocks' pixel size.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "scenes/style.h"
#include "scenes/world_balls.h"
#include "scenes/world_content.h"
#include "support/harness.h"

namespace {

namespace pal = style::pal;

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
      if ((k.look.ore & 0xffffff) != s.mid) continue;
      ++ores;
      const host::TexturePtr block = art::block_texture(k.look, std::string("look_") + k.nombre);
      EXPECT_TRUE(Contains(*block, s.mid) && Contains(*block, s.light)) << k.nombre;
    }
    EXPECT_GT(ores, 0) << "a mineral with no ore of its colour";
  }
  EXPECT_EQ(art::pickaxe_icon(3), art::pickaxe_texture(3)) << "the HUD shows the falling sprite";
}

TEST(Look, HudIconsUseOnlyPaletteColours) {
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
      if ((px & 0xff) == 0) continue;
      EXPECT_TRUE(palette.count(px >> 8)) << t->name << " has a colour off the palette: " << std::hex
                                          << (px >> 8);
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
    host::Entity& e = game.world().instantiate(*t, {0.0f, 500.0f});
    sprites.push_back(e.get<host::Sprite>());
  }
  for (const char* name : {"Pico(Clone)", "Pico"})
    if (host::Entity* p = game.named(name)) sprites.push_back(p->get<host::Sprite>());
  for (host::Entity* e : game.world().find_all_with_tag("Bloque"))
    if (sprites.size() < 40) sprites.push_back(e->get<host::Sprite>());
  ASSERT_GT(sprites.size(), 20u);
  for (host::Sprite* s : sprites) {
    ASSERT_TRUE(s && s->texture);
    SCOPED_TRACE(s->entity().name() + " " + s->texture->name);
    EXPECT_FALSE(s->texture->smooth);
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
    if (c->name().rfind("Destello", 0) == 0) ++flashes;
    if (c->name().rfind("Escombros", 0) == 0) debris.push_back(c->get<host::ParticleEmitter>());
  }
  EXPECT_EQ(flashes, 2);
  ASSERT_TRUE(ring);
  ASSERT_FALSE(debris.empty());
  float highest = -1e9f;
  for (auto* d : debris)
    for (const auto& p : d->particles()) highest = std::max(highest, p.vel.y);
  ASSERT_TRUE(game.step_seconds(0.3));
  const float across = ring->get<host::Sprite>()->size.x * ring->world_scale().x;
  EXPECT_GT(across, 2.0f * 1.3f) << "the ring passes the blast's reach";
  float now = -1e9f;
  for (auto* d : debris)
    for (const auto& p : d->particles()) now = std::max(now, p.vel.y);
  EXPECT_LT(now, highest - 3.0f) << "the rock falls back";
}

}  // namespace
