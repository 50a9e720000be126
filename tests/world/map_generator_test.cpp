// Map generator: the opening, rows, the weighted draw, biome cycling, culling and the idle
// state after a bad configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "host/render.h"
#include "support/harness.h"
#include "world/map_generator.h"

namespace {

using host::log::Level;

// Grid cell of a position, in tenths, so float rounding does not split equal places.
std::pair<int, int> Cell(host::Vec2 p) {
  // Rounds to the nearest tenth rather than truncating: a wall at 10.799999 gives 108, where a
  // plain cast would give 107 and split it from its equals.
  return {int(std::lround(p.x * 10.0f)), int(std::lround(p.y * 10.0f))};
}

// A bare generator with templates that build empty entities, so a block is told only by its name.
// The generator is handed raw pointers to these templates, so they live in the fixture beside it.
struct Field {
  testkit::TestGame game{{.register_scenes = false}};
  host::Template pasto{"Pasto", [](host::Entity&) {}};
  host::Template bedrock{"Bedrock", [](host::Entity&) {}};
  host::Template a{"A", [](host::Entity&) {}};
  host::Template b{"B", [](host::Entity&) {}};
  host::Template c{"C", [](host::Entity&) {}};
  MapGenerator* gen = nullptr;

  // Start-up waits for the first step, so a test can still change the generator's fields after
  // construction and have them count.
  explicit Field(std::vector<MapGenerator::Bioma> biomas = {}) {
    // An empty list is replaced by three valid biomes, so a test that wants none has to clear them
    // afterwards.
    if (biomas.empty()) biomas = {{{&a, &b}, {1.0f, 1.0f}}, {{&c}, {1.0f}}, {{&a}, {1.0f}}};
    auto& e = game.world().create("MapGenerator");
    gen = &e.add<MapGenerator>();
    gen->biomas = std::move(biomas);
    gen->bloquePasto = &pasto;
    gen->bloqueBedrock = &bedrock;
  }
  // Tagging the entity is not enough here: the generator is given the pickaxe through jugador. The
  // x of 4.8 is the middle of nine columns, 4 * 1.2.
  host::Entity& Pico(float y) {
    auto& p = game.world().create("Pico");
    p.set_tag("Player");
    p.set_position({4.8f, y});
    gen->jugador = p.ref();
    return p;
  }
  host::Camera& Camara(float size) {
    auto& cam = game.world().create("Main Camera").add<host::Camera>();
    cam.ortho_size = size;
    return cam;
  }
  // A multimap, because the two ends of the grass row hold two bedrock blocks in one cell and a
  // plain map would hide the second.
  std::multimap<std::pair<int, int>, std::string> Celdas() const {
    std::multimap<std::pair<int, int>, std::string> out;
    for (host::Entity* h : gen->entity().children())
      if (!h->destroying()) out.emplace(Cell(h->position()), h->name());
    return out;
  }
};

// Builds the expected layout in cells of 12 tenths, one per 1.2 units, and compares it as a whole,
// so an extra block fails as well as a lacking one.
TEST(MapGenerator, FreshOpeningHasTheExactLayout) {
  Field f;
  f.game.step();  // start-up; no pickaxe, so no generation ahead and no culling

  std::multimap<std::pair<int, int>, std::string> esperado;
  for (int i = 0; i < 9; ++i) esperado.emplace(std::pair{i * 12, 0}, "Pasto(Clone)");
  esperado.emplace(std::pair{-12, 0}, "Bedrock(Clone)");  // the grass row's own wall ends
  esperado.emplace(std::pair{108, 0}, "Bedrock(Clone)");
  // Starts at 0, not 1, so the walls put a second bedrock block on each end of the grass row.
  for (int i = 0; i <= 20; ++i) {
    esperado.emplace(std::pair{-12, i * 12}, "Bedrock(Clone)");
    esperado.emplace(std::pair{108, i * 12}, "Bedrock(Clone)");
  }
  // The ceiling spans only the nine inner columns; its corners at -12 and 108 come from the last
  // turn of the wall loop.
  for (int i = 0; i < 9; ++i) esperado.emplace(std::pair{i * 12, 240}, "Bedrock(Clone)");
  for (int r = 1; r <= 20; ++r) {
    esperado.emplace(std::pair{-12, -12 * r}, "Bedrock(Clone)");
    esperado.emplace(std::pair{108, -12 * r}, "Bedrock(Clone)");
  }

  auto celdas = f.Celdas();
  // Drawn cells hold A or B; fold them to one name so the layout compares exactly.
  std::multimap<std::pair<int, int>, std::string> sinSorteo;
  // The draw is random, so a cell under the grass is checked for either name and left out of the
  // exact comparison.
  for (auto& [cell, name] : celdas) {
    if (cell.second < 0 && cell.first >= 0 && cell.first <= 96) {
      EXPECT_TRUE(name == "A(Clone)" || name == "B(Clone)") << name;
      continue;
    }
    sinSorteo.emplace(cell, name);
  }
  EXPECT_EQ(sinSorteo, esperado);
  // 9 grass, 2 row ends, 42 upper walls, 9 ceiling and 40 lower walls make 102; the 20 drawn rows
  // of 9 add 180.
  EXPECT_EQ(celdas.size(), 282u);
  EXPECT_NEAR(f.gen->ultimaYGenerada, -24.0f, 1e-4f);
}

TEST(MapGenerator, EveryGeneratedRowHoldsAnchoPlusTwoBlocks) {
  Field f;
  f.gen->ancho = 5;
  f.Pico(-30.0f);  // deep enough that the frame tick adds a chunk
  f.game.step();
  // The opening ends at row 20 and this one frame adds ten more rows: 30 * 1.2 = 36.
  ASSERT_NEAR(f.gen->ultimaYGenerada, -1.2f * 30, 1e-3f);

  std::map<int, std::vector<std::pair<int, std::string>>> filas;
  for (auto& [cell, name] : f.Celdas())
    if (cell.second < 0) filas[cell.second].push_back({cell.first, name});
  ASSERT_EQ(filas.size(), 30u);
  for (auto& [y, fila] : filas) {
    ASSERT_EQ(fila.size(), 7u) << "row at " << y / 10.0;
    int paredes = 0;
    for (auto& [x, name] : fila)
      if (name == "Bedrock(Clone)") {
        // With five columns at 0 to 4.8, the walls stand one column outside them, at -1.2 and 5 *
        // 1.2 = 6.0.
        EXPECT_TRUE(x == -12 || x == 60) << x;
        ++paredes;
      }
    EXPECT_EQ(paredes, 2);
  }
}

TEST(MapGenerator, WeightedDrawAtTheEdges) {
  struct Caso {
    std::vector<float> pesos;
    float r;
    const char* esperado;
  };
  const Caso casos[] = {
      {{0.0f, 1.0f}, 0.0f, "A"},        // exactly 0 takes the first even with weight 0
      {{0.0f, 1.0f}, 1e-6f, "B"},
      {{0.0f, 1.0f}, 0.5f, "B"},
      {{0.0f, 1.0f}, 1.0f, "B"},
      {{0.0f, 0.0f}, 0.0f, "A"},        // all weights 0: always the first
      {{1.0f, 3.0f}, 1.0f, "A"},        // "less than or equal" on the running sum
      {{1.0f, 3.0f}, 1.001f, "B"},
      {{1.0f, 3.0f}, 4.5f, "B"},        // above the total through rounding: the last
  };
  for (const Caso& c : casos) {
    Field f;
    f.gen->biomas = {{{&f.a, &f.b}, c.pesos}};
    // No real total is negative, so a draw that was never asked for shows up in the last check.
    float visto = -1.0f;
    // Stands in for the random source: it is handed the sum of the weights and returns the fixed
    // r. With weights 1 and 3 the running sums are 1 and 4, so 1.001 passes the first and stops at
    // B.
    f.gen->sorteo = [&](float total) {
      visto = total;
      return c.r;
    };
    const host::Template* t = f.gen->ElegirBloquePorProbabilidad();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, c.esperado) << "r=" << c.r;
    EXPECT_FLOAT_EQ(visto, c.pesos[0] + c.pesos[1]);
  }
}

TEST(MapGenerator, KeyOCyclesTheBiomeAndWrapsAround) {
  Field f;
  f.game.step();
  std::vector<int> vistos;
  // Four presses over three biomes go 1, 2, back to 0, then 1. Each press gets its own step, since
  // the index is read after the frame that handles it.
  for (int i = 0; i < 4; ++i) {
    f.game.key("O");
    f.game.step();
    vistos.push_back(MapGenerator::indiceBioma);
  }
  EXPECT_EQ(vistos, (std::vector<int>{1, 2, 0, 1}));
}

TEST(MapGenerator, CullingKeepsABlockAtTheLimitAndRemovesOneAbove) {
  Field f;
  f.Camara(5.0f);
  f.Pico(0.0f);
  f.game.step();
  const float limite = 0.0f + 2.5f * 5.0f;
  auto& en = f.game.world().create("En", &f.gen->entity());
  en.set_position({0.0f, limite});
  auto& sobre = f.game.world().create("Sobre", &f.gen->entity());
  // The next float above 12.5, so the test tells a strict comparison from one that also removes a
  // block exactly at the limit.
  sobre.set_position({0.0f, std::nextafter(limite, 100.0f)});
  // A reference that turns false once its entity is gone; reading through en itself would not be
  // valid then.
  const host::EntityRef enRef = en.ref();
  f.game.step(2);
  EXPECT_TRUE(enRef);
  EXPECT_FALSE(f.game.world().find_by_name("Sobre"));
  // The opening's ceiling (y = 24) and upper walls went too; the grass row stayed.
  for (auto& [cell, name] : f.Celdas()) EXPECT_LE(cell.second, 125) << name;
  EXPECT_EQ(f.Celdas().count({0, 0}), 1u);
}

TEST(MapGenerator, CullingSeesABlockMovedOrMadeAboveTheLimitWhileThePickaxeStandsStill) {
  Field f;
  f.Camara(5.0f);
  f.Pico(0.0f);
  f.game.step(2);  // the opening's ceiling is culled; the scans after it find nothing new
  const float limite = 2.5f * 5.0f;
  auto& sube = f.game.world().create("Sube", &f.gen->entity());
  // At 11.5 it is under the limit of 12.5 and the scans leave it. The later move to 13.5 must be
  // noticed although neither the pickaxe nor the camera moved.
  sube.set_position({0.0f, limite - 1.0f});
  f.game.step(3);
  ASSERT_TRUE(f.game.world().find_by_name("Sube"));
  sube.set_position({0.0f, limite + 1.0f});
  f.game.step();
  EXPECT_FALSE(f.game.world().find_by_name("Sube"));
  f.game.step(3);
  f.game.world().create("Nuevo", &f.gen->entity()).set_position({0.0f, limite + 0.5f});
  f.game.step();
  EXPECT_FALSE(f.game.world().find_by_name("Nuevo"));
}

TEST(MapGenerator, BadConfigurationLogsAndStaysIdle) {
  struct Caso {
    const char* nombre;
    bool vacio;
    const char* linea;
  };
  // In the second case three valid biomes precede the faulty one, so a single mismatch is enough
  // to keep the whole generator idle.
  const Caso casos[] = {
      {"no biomes", true, "No se han asignado biomas."},
      {"mismatched arrays", false, "Un bioma tiene diferente cantidad de bloques y probabilidades."},
  };
  for (const Caso& c : casos) {
    Field f;
    if (c.vacio)
      f.gen->biomas.clear();
    else
      f.gen->biomas.push_back({{&f.a, &f.b}, {1.0f}});
    f.Camara(5.0f);
    f.Pico(-100.0f);  // would ask for rows every frame
    f.game.key("O");
    f.game.step(30);
    EXPECT_TRUE(f.game.has_log(Level::Error, c.linea)) << c.nombre;
    EXPECT_FALSE(f.gen->configurado()) << c.nombre;
    EXPECT_TRUE(f.gen->entity().children().empty()) << c.nombre;
    // The O pressed before the first frame has no effect either: an idle generator does not cycle
    // its biome.
    EXPECT_EQ(MapGenerator::indiceBioma, 0) << c.nombre;
  }
}

}  // namespace
