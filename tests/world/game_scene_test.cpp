// The world part of the real game scene: a seeded fall through the opening into the biomes,
// and a quit and restart on the same data that continues the same field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "economy/keys.h"
#include "host/render.h"
#include "scenes/scenes.h"
#include "scenes/tiers.h"
#include "scenes/world_balls.h"
#include "scenes/world_content.h"
#include "support/harness.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace {

TEST(GameSceneWorld, ContentIsCompleteAndNamedUniquely) {
  const scenes::WorldTemplates& wt = scenes::world_templates();
  ASSERT_EQ(wt.biomas.size(), 17u);
  std::set<std::string> nombres{wt.pasto->name, wt.bedrock->name};
  std::set<std::string> minerales;
  size_t plantillas = 2;
  for (const MapGenerator::Bioma& b : wt.biomas) {
    ASSERT_EQ(b.bloques.size(), b.probabilidades.size());
    for (const host::Template* t : b.bloques) {
      nombres.insert(t->name);
      ++plantillas;
    }
  }
  EXPECT_EQ(nombres.size(), plantillas);  // the restore finds templates by name
  const auto& kinds = scenes::block_kinds();
  ASSERT_EQ(kinds.size(), 51u);
  for (size_t k = 0; k < kinds.size(); ++k) {
    EXPECT_EQ(kinds[k].numero, int(k));
    if (kinds[k].mineral) minerales.insert(kinds[k].mineral);
  }
  EXPECT_EQ(minerales.size(), 5u);
  for (const host::Template* t : wt.tnt) EXPECT_NE(t, nullptr);
  // Deeper biomes take longer to dig: a kind's life grows with the biome index.
  EXPECT_LT(scenes::vida_en_bioma(kinds[8], 3), scenes::vida_en_bioma(kinds[8], 10));
  // A start-up at tier k and the purchase of tier k give the same damage: 3 at tier 0, then 9
  // up to 33 in steps of 6.
  const auto picos = scenes::pickaxe_upgrades();
  const auto danos = scenes::pickaxe_damage();
  ASSERT_EQ(picos.size(), 5u);
  ASSERT_EQ(danos.size(), 6u);
  EXPECT_EQ(danos[0], 3);
  for (size_t i = 0; i < picos.size(); ++i) {
    EXPECT_EQ(picos[i].damage, 9 + 6 * int(i));
    EXPECT_EQ(danos[i + 1], picos[i].damage);
  }
  EXPECT_EQ(scenes::tnt_upgrades().size(), 6u);
}

TEST(GameSceneWorld, PickaxeFallsThroughTheGrassIntoTheBiomes) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  game.step();
  host::Entity* pico = game.world().find_with_tag("Player");
  ASSERT_NE(pico, nullptr);
  const float camaraInicial = host::Camera::main()->entity().position().y;
  game.step_seconds(40);
  EXPECT_LT(pico->position().y, -12.0f);
  EXPECT_GE(MapGenerator::indiceBioma, 1);
  EXPECT_GE(host::prefs().get_int(keys::Bloque(0)), 1);  // the grass broke
  EXPECT_LT(host::Camera::main()->entity().position().y, camaraInicial);
  // The field stays bounded: about the view plus the look-ahead.
  auto* gen = game.world().find<MapGenerator>();
  EXPECT_LT(gen->entity().children().size(), 1200u);
}

// From a folding phone's cover screen (9:25) to a tablet (3:4), the generated rows always
// reach below the bottom of the view while the pickaxe digs down.
TEST(GameSceneWorld, TheFieldReachesBelowTheViewOnNarrowAndWideScreens) {
  struct Pantalla {
    const char* name;
    int w, h;
  };
  const Pantalla pantallas[] = {
      {"9:25", 360, 1000}, {"9:20", 1080, 2400}, {"9:16", 540, 960}, {"3:4", 1536, 2048}};
  for (const Pantalla& p : pantallas) {
    SCOPED_TRACE(p.name);
    testkit::TestGame game({.screen_width = p.w, .screen_height = p.h});
    game.load_scene(scenes::kGameScene);
    game.step();
    auto* gen = game.world().find<MapGenerator>();
    host::Camera* cam = host::Camera::main();
    ASSERT_TRUE(gen && cam);
    if (p.w * 16 == p.h * 9) EXPECT_EQ(gen->distanciaGeneracion, 8.0f);  // the default field
    const float inicio = cam->entity().position().y;
    float peor = 1e9f;  // the least room seen between the last row's bottom and the view's
    // Down past a couple of the generator's chunks (12 units each), however long it takes.
    for (int f = 0; f < 60 * 180 && cam->entity().position().y > inicio - 30.0f; ++f) {
      game.step();
      const float fondoVista = cam->entity().position().y - cam->ortho_size;
      const float fondoCampo = gen->ultimaYGenerada - gen->separacion * 0.5f;
      peor = std::min(peor, fondoVista - fondoCampo);
    }
    EXPECT_GT(peor, 0.0f);
    EXPECT_LE(cam->entity().position().y, inicio - 30.0f);  // it did dig down
  }
}

// A pickaxe or ball pushed into or through a bedrock wall (the grown pickaxe squeezed against
// it can be) comes back over the nearest column instead of falling beside the shaft for good.
TEST(GameSceneWorld, BodiesPushedThroughAWallComeBackIntoTheShaft) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  game.step();
  MapGenerator* mapa = game.world().find<MapGenerator>();
  host::Entity* pico = game.world().find_with_tag("Player");
  ASSERT_TRUE(mapa && pico);
  const float primera = mapa->puntoInicial.x;
  const float ultima = primera + mapa->separacion * float(mapa->ancho - 1);
  const float pared = mapa->separacion;  // a wall's centre is a column beyond the last one
  host::Entity& bola = game.world().instantiate(*scenes::ball_template("SnowBall"), {0, 0});
  game.step();  // the ball's start-up
  struct Case {
    const char* name;
    float x, expect_x;
  };
  const Case cases[] = {
      {"inside the right wall", ultima + pared, ultima},
      {"beyond the right wall", ultima + 6.0f, ultima},
      {"inside the left wall", primera - pared, primera},
      {"far beyond the left wall", primera - 500.0f, primera},
  };
  for (host::Entity* cuerpo : {pico, &bola}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(cuerpo->name() + ", " + c.name);
      const float y = host::Camera::main()->entity().position().y + 6.0f;  // clear of blocks
      cuerpo->set_position({c.x, y});
      cuerpo->get<host::RigidBody>()->set_velocity({c.x > ultima ? 3.0f : -3.0f, 0.0f});
      game.step(3);  // frames of 1/60 s: at least one physics step
      EXPECT_NEAR(cuerpo->position().x, c.expect_x, 0.05f);
      EXPECT_LE(std::fabs(cuerpo->get<host::RigidBody>()->velocity().x), 0.5f);
    }
    // Inside the shaft, up to the walls' inner faces, nothing moves it.
    for (const float x : {primera - pared * 0.5f, (primera + ultima) * 0.5f, ultima + pared * 0.5f}) {
      cuerpo->set_position({x, 0.0f});
      EXPECT_FALSE(mapa->DevolverAlPozo(*cuerpo, cuerpo->get<host::RigidBody>()));
      EXPECT_EQ(cuerpo->position().x, x);
    }
  }
}

TEST(GameSceneWorld, QuitAndRestartContinueTheSameField) {
  testkit::TempDir dir;
  int bioma = 0;
  {
    testkit::TestGame game({.data_dir = dir.path()});
    game.load_scene(scenes::kGameScene);
    game.step_seconds(30);
    bioma = MapGenerator::indiceBioma;
    game.app().quit();
    EXPECT_TRUE(game.has_log(host::log::Level::Info, "Mapa guardado."));
  }
  testkit::TestGame game({.data_dir = dir.path()});
  auto guardado = MapGenerator::Leer(host::prefs().get_string(keys::kMapaGuardado), nullptr);
  ASSERT_TRUE(guardado);
  EXPECT_EQ(guardado->indiceBioma, bioma);
  game.load_scene(scenes::kGameScene);
  game.step();
  EXPECT_TRUE(game.has_log(host::log::Level::Info, "Mapa cargado."));
  // Restored, and the depth carried in "Bar" (the camera's travel) may already pass the next
  // threshold in the same frame.
  EXPECT_GE(MapGenerator::indiceBioma, bioma);
  EXPECT_LE(MapGenerator::indiceBioma, bioma + 1);
  EXPECT_NEAR(game.world().find_with_tag("Player")->position().y, 0.08f, 1e-4f);
  EXPECT_LT(host::prefs().get_float(keys::kBar), -10.0f);  // the camera's travel carried on
}

TEST(GameSceneWorld, RestartsWithoutDiggingAddNoDepth) {
  testkit::TempDir dir;
  {
    testkit::TestGame game({.data_dir = dir.path()});
    game.load_scene(scenes::kGameScene);
    game.step_seconds(30);
    game.app().quit();
  }
  // Each later session restores, stands still for a few frames and quits again.
  std::vector<float> profundidades, barras;
  for (int vez = 0; vez < 3; ++vez) {
    testkit::TestGame game({.data_dir = dir.path()});
    game.load_scene(scenes::kGameScene);
    game.step(3);
    profundidades.push_back(game.world().find<Player>()->Profundidad());
    game.app().quit();
    barras.push_back(host::prefs().get_float(keys::kBar));
  }
  for (size_t i = 1; i < profundidades.size(); ++i) {
    EXPECT_NEAR(profundidades[i], profundidades[0], 0.1f) << "restart " << i;
    EXPECT_NEAR(barras[i], barras[0], 0.1f) << "restart " << i;
  }
}

}  // namespace
