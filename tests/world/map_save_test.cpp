// Saved field: round trip relative to the pickaxe, blocks coming back whole, the depth
// offset bookkeeping, balls re-created a frame later, and unusable saves kept aside.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "economy/keys.h"
#include "host/json.h"
#include "host/physics.h"
#include "host/render.h"
#include "support/harness.h"
#include "world/bloques.h"
#include "world/map_generator.h"

namespace {

using host::log::Level;

// Makes a block template whose life is also its kind: 0 marks it unbreakable. The life is captured
// by value because the template runs its builder long after this function returned.
host::Template BloqueTpl(const std::string& nombre, int vida) {
  return {nombre, [vida](host::Entity& e) {
            e.set_tag("Bloque");
            auto& box = e.add<host::BoxCollider>();
            // As wide as the grid pitch of 1.2, so neighbouring blocks touch without overlapping.
            box.size = {1.2f, 1.2f};
            auto& b = e.add<Bloques>();
            b.vida = vida;
            b.bx2d = &box;
            b.esIrrompible = vida == 0;
          }};
}

// A field with real block components and a camera that outlives the restarts. The store and the
// static biome index also carry over, so a test sees what a restart takes from the save and what
// was merely left in memory.
struct Partida {
  testkit::TestGame game{{.register_scenes = false}};
  host::Template pasto = BloqueTpl("Pasto", 3);
  host::Template bedrock = BloqueTpl("Bedrock", 0);
  host::Template a = BloqueTpl("Roca", 10);
  host::Template b = BloqueTpl("Tierra", 6);
  host::Template nieve{"BolaNieve", [](host::Entity& e) { e.set_tag("SnowBall"); }};
  host::Template magma{"BolaMagma", [](host::Entity& e) { e.set_tag("MagmaBall"); }};
  host::Entity* camara = nullptr;
  MapGenerator* gen = nullptr;
  host::Entity* pico = nullptr;

  Partida() {
    camara = &game.world().create("Main Camera");
    // Puts the culling limit at 2.5 * 12 = 30, above the opening's ceiling at 24, so tests can
    // count on all 282 blocks.
    camara->add<host::Camera>().ortho_size = 12.0f;
    Escena();
  }
  // A fresh start of the game scene's world part: generator and pickaxe.
  void Escena() {
    pico = &game.world().create("Pico");
    pico->set_tag("Player");
    // Differs from the 0.08 a restore gives, so the height alone tells whether a stored position
    // was used.
    pico->set_position({4.8f, 4.0f});
    gen = &game.world().create("MapGenerator").add<MapGenerator>();
    gen->biomas = {{{&a, &b}, {1.0f, 1.0f}}, {{&b}, {1.0f}}, {{&a}, {1.0f}}};
    gen->bloquePasto = &pasto;
    gen->bloqueBedrock = &bedrock;
    gen->SnowBall = &nieve;
    gen->MagmaBall = &magma;
    gen->jugador = pico->ref();
    gen->distanciaGeneracion = 0.0f;  // no rows ahead unless the pickaxe passes the last one
  }
  // Restarts the scene inside one running game. The first step clears out the old generator and
  // pickaxe before Escena makes new ones with the same names and tag; the last one runs the new
  // start-up.
  void Reiniciar() {
    gen->entity().destroy();
    pico->destroy();
    game.step();
    Escena();
    game.step();  // start-up: the restore
  }
  // Every block as (name, x, y relative to the pickaxe), in hundredths.
  std::multiset<std::tuple<std::string, int, int>> Relativo() const {
    std::multiset<std::tuple<std::string, int, int>> out;
    // A restore shifts the whole field so that the pickaxe stands at 0.08. Only distances from the
    // pickaxe can be compared across it.
    const host::Vec2 p = pico->position();
    for (host::Entity* h : gen->entity().children())
      if (!h->destroying())
        out.emplace(h->name(), int(std::lround(h->position().x * 100)),
                    int(std::lround((h->position().y - p.y) * 100)));
    return out;
  }
  // Finds the block at an offset from the pickaxe, or null if none is within 0.01. It does not
  // skip blocks on their way out, and the first match wins where two share a cell.
  Bloques* En(host::Vec2 relativo) const {
    const host::Vec2 p = pico->position();
    for (host::Entity* h : gen->entity().children())
      if (host::Vec2::distance(h->position() - p, relativo) < 0.01f) return h->get<Bloques>();
    return nullptr;
  }
  size_t Con(const std::string& tag) { return game.world().find_all_with_tag(tag).size(); }
};

TEST(MapaGuardado, RoundTripRestoresTheFieldAroundThePickaxe) {
  Partida f;
  // Overrides the fixture's 0, so rows are generated ahead of the pickaxe as it is moved down.
  f.gen->distanciaGeneracion = 15.0f;
  f.game.step();
  // Fall a while: the field grows below, the opening is culled above.
  f.pico->set_position({3.1f, -37.3f});
  f.game.step(3);
  // Set by hand so the restored index differs from the 0 of a fresh start; it is put back to 0
  // before the restart, since the static would otherwise survive and prove nothing.
  MapGenerator::indiceBioma = 2;

  // The row at -38.4 is the 32nd, 32 * 1.2, and lies 1.1 below the pickaxe. This is its first
  // column; the block broken below is in the second, at x 1.2.
  Bloques* danado = f.En({0.0f - 3.1f, -38.4f + 37.3f});
  ASSERT_NE(danado, nullptr);
  danado->vida = 1;
  Bloques* roto = f.En({1.2f - 3.1f, -38.4f + 37.3f});
  ASSERT_NE(roto, nullptr);
  roto->DestruirBloque();  // still shrinking when the save runs
  // Taken after the hit and the break, so the comparison at the end demands that the breaking
  // block is saved in its place too.
  const auto antes = f.Relativo();
  ASSERT_GT(antes.size(), 200u);

  // Going to the background is what triggers the save here; the test never calls GuardarMapa
  // itself.
  f.game.app().pause(true);
  EXPECT_TRUE(f.game.has_log(Level::Info, "Mapa guardado."));
  // The stored height is the one the restored pickaxe will have, not the real -37.3; the field
  // moves up by 0.08 + 37.3 = 37.38 to match. The x is stored as it is.
  EXPECT_NEAR(host::prefs().get_float(keys::kPicoPosY), 0.08f, 1e-5f);
  EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kPicoPosX), 3.1f);

  MapGenerator::indiceBioma = 0;
  f.Reiniciar();
  EXPECT_TRUE(f.game.has_log(Level::Info, "Mapa cargado."));
  EXPECT_EQ(MapGenerator::indiceBioma, 2);
  EXPECT_NEAR(f.pico->position().y, 0.08f, 1e-5f);
  EXPECT_FLOAT_EQ(f.pico->position().x, 3.1f);
  EXPECT_EQ(f.Relativo(), antes);  // and nothing of an opening on top

  // The same offset still finds the cell: the block went from -38.4 to -1.02 and the pickaxe from
  // -37.3 to 0.08.
  const host::Vec2 celda{0.0f - 3.1f, -38.4f + 37.3f};
  ASSERT_NE(f.En(celda), nullptr);
  // The draw decides which rock fills a cell, so full life is looked up by name, 10 or 6 as the
  // templates set it.
  auto vidaPlena = [](Bloques* b) { return b->entity().name() == "Roca(Clone)" ? 10 : 6; };
  EXPECT_EQ(f.En(celda)->vida, vidaPlena(f.En(celda)));  // damaged: back with full life
  Bloques* vuelto = f.En({1.2f - 3.1f, -38.4f + 37.3f});
  ASSERT_NE(vuelto, nullptr);
  EXPECT_EQ(vuelto->vida, vidaPlena(vuelto));
  EXPECT_TRUE(vuelto->bx2d->enabled());
  // The save ran in the middle of the shrinking; the block must come back from its template at
  // full size, with its collider on.
  EXPECT_FLOAT_EQ(vuelto->entity().local_scale().x, 1.0f);

  // New rows continue from ultimaYGenerada, so after a restore it must be the lowest block's
  // height. A higher value would lay rows over the restored ones.
  float menor = 1e9f;
  for (host::Entity* h : f.gen->entity().children()) menor = std::min(menor, h->position().y);
  EXPECT_FLOAT_EQ(f.gen->ultimaYGenerada, menor);
}

TEST(MapaGuardado, CameraTravelGoesIntoBarOnce) {
  Partida f;
  f.game.step();
  f.camara->set_position({4.8f, -40.0f});
  // Travel is the camera's height less the last one recorded: -40 - 0 = -40, which is added to an
  // empty Bar.
  host::prefs().set_float(keys::kLastOffset, 0.0f);

  f.gen->GuardarMapa();
  EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kBar), -40.0f);
  EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kLastOffset), -40.0f);
  EXPECT_TRUE(f.game.has_log_containing(Level::Info, "Offset actualizado: +"));

  // Losing focus saves as well. The travel is now -40 - (-40) = 0, so Bar keeps its value;
  // counting from 0 again would make it -80.
  f.game.app().focus(false);  // a second save without camera motion
  EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kBar), -40.0f);
  EXPECT_TRUE(f.game.has_log(Level::Info, "Offset no cambió, no se actualiza."));

  // The restore records where the camera stands at start-up.
  f.camara->set_position({4.8f, 0.0f});
  f.Reiniciar();
  // Had -40 stayed recorded, the next save with the camera at 0 would add 40 and wipe out the
  // depth in Bar.
  EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kLastOffset), 0.0f);
  EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kBar), -40.0f);
}

TEST(MapaGuardado, NonFiniteStoredOffsetsStartOverInsteadOfPoisoningTheDepth) {
  struct Caso {
    const char* nombre;
    float bar, lastOffset;
    float expect_bar;
  };
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const Caso casos[] = {
      {"bar nan", nan, 0.0f, -40.0f},
      {"bar inf", -inf, 0.0f, -40.0f},
      {"last offset nan", -5.0f, nan, -5.0f},  // no travel can be told: nothing added
  };
  // A bad Bar counts as 0 and takes the full travel of -40. With a bad last offset Bar keeps its
  // -5, but the camera's height is still recorded, so the next save can measure from it.
  for (const Caso& c : casos) {
    Partida f;
    f.game.step();
    f.camara->set_position({4.8f, -40.0f});
    host::prefs().set_float(keys::kBar, c.bar);
    host::prefs().set_float(keys::kLastOffset, c.lastOffset);
    f.gen->GuardarMapa();
    EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kBar), c.expect_bar) << c.nombre;
    EXPECT_FLOAT_EQ(host::prefs().get_float(keys::kLastOffset), -40.0f) << c.nombre;
    EXPECT_FALSE(f.game.logs(Level::Warning).empty()) << c.nombre;
  }
}

TEST(MapaGuardado, BoughtBallsComeBackOneFrameLater) {
  Partida f;
  f.game.step();
  // The number of balls to re-create comes from these stored counts; the save text of the field
  // lists only blocks.
  host::prefs().set_int(keys::kSnowBall, 3);
  host::prefs().set_int(keys::kMagmaBall, 1);
  host::prefs().set_int(keys::kTNTBall, 2);  // its template is not there yet: skipped
  f.gen->GuardarMapa();

  f.gen->entity().destroy();
  f.pico->destroy();
  f.game.step();
  f.Escena();
  f.game.step();  // start-up restores
  // The start-up frame restores the field without its balls; they appear during the next one.
  EXPECT_EQ(f.Con("SnowBall"), 0u);
  f.game.step();
  EXPECT_EQ(f.Con("SnowBall"), 3u);
  EXPECT_EQ(f.Con("MagmaBall"), 1u);
  EXPECT_EQ(f.Con("TNTBall"), 0u);
  for (host::Entity* b : f.game.world().find_all_with_tag("SnowBall")) {
    EXPECT_NEAR(b->position().y, 0.08f, 1e-5f);
    // The balls must not be children of the generator: its children are what counts as the field,
    // and they are culled above the view.
    EXPECT_EQ(b->parent(), nullptr);
  }
}

TEST(MapaGuardado, UnknownTemplatesAreSkippedWithAWarning) {
  Partida f;
  // Stored before the first step, because start-up is when the save is read.
  host::prefs().set_string(
      keys::kMapaGuardado,
      R"({"bloques":[{"nombrePrefab":"Roca","x":0,"y":-1.2},{"nombrePrefab":"Perdido","x":1.2,"y":-1.2}],"indiceBioma":1,"offsetY":0})");
  f.game.step();
  EXPECT_TRUE(f.game.has_log(Level::Warning, "No se encontró el prefab: Perdido"));
  // The one known block is the whole field: a skipped name neither rejects the save nor brings in
  // the opening.
  ASSERT_EQ(f.gen->entity().children().size(), 1u);
  EXPECT_EQ(f.gen->entity().children()[0]->name(), "Roca(Clone)");
  EXPECT_EQ(MapGenerator::indiceBioma, 1);
}

// A field of `n` rocks in the shaft's nine columns, one a cell, then `encima` more on the
// first cell.
std::string Campo(int n, int encima = 0) {
  std::string out = "{\"bloques\":[";
  for (int i = 0; i < n + encima; ++i) {
    // The first n fill nine columns row by row: k = 10 gives x 1.2 and y -1.2. The extra ones all
    // use k = 0 and so pile up on the first cell.
    const int k = i < n ? i : 0;
    if (i) out += ',';
    out += "{\"nombrePrefab\":\"Roca\",\"x\":" + std::to_string(1.2 * (k % 9)) +
           ",\"y\":" + std::to_string(-1.2 * (k / 9)) + "}";
  }
  return out + "],\"indiceBioma\":0,\"offsetY\":0}";
}

TEST(MapaGuardado, UnusableSaveIsKeptAsideAndTheOpeningBuilt) {
  // From broken text through wrong types to values out of range: 1e999 fits no float, 1.5 is no
  // index, and 99 is past the fixture's three biomes. Campo(10, 2) puts three blocks on one cell,
  // one more than is accepted.
  const std::string malos[] = {
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\"",  // cut short
      "[]",
      "{\"bloques\":[],\"indiceBioma\":0,\"offsetY\":0}",
      "{\"bloques\":\"Roca\",\"indiceBioma\":0}",
      "{\"bloques\":[{\"nombrePrefab\":5,\"x\":0,\"y\":0}],\"indiceBioma\":0}",
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0}],\"indiceBioma\":0}",
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0,\"y\":1e999}],\"indiceBioma\":0}",
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0,\"y\":\"0\"}],\"indiceBioma\":0}",
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0,\"y\":0}],\"indiceBioma\":1.5}",
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0,\"y\":0}],\"indiceBioma\":99}",
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0,\"y\":0}],\"indiceBioma\":-1}",
      // Far out of the pickaxe's field: rows would start up there, leaving the shaft empty.
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0,\"y\":1e30}],\"indiceBioma\":0}",
      "{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":0,\"y\":0},"
      "{\"nombrePrefab\":\"Roca\",\"x\":-5000,\"y\":-1.2}],\"indiceBioma\":0}",
      // More than a field in play ever holds, or stacked: gigabytes and a physics crash.
      Campo(5001),
      Campo(10, 2),
      Campo(1, 24999),
  };
  // Every text gets a new game, so the side key is free and the index starts clean.
  for (const std::string& malo : malos) {
    Partida f;
    host::prefs().set_string(keys::kMapaGuardado, malo);
    f.game.step();
    EXPECT_TRUE(f.game.has_log_containing(Level::Error, "MapaGuardado.corrupto")) << malo;
    EXPECT_EQ(host::prefs().get_string("MapaGuardado.corrupto"), malo);
    // The bad text is moved, not copied; left in place it would be met again at the next start.
    EXPECT_FALSE(host::prefs().has(keys::kMapaGuardado)) << malo;
    EXPECT_EQ(f.gen->entity().children().size(), 282u) << malo;  // the opening
    EXPECT_NEAR(f.gen->ultimaYGenerada, -24.0f, 1e-4f) << malo;
  }
}

TEST(MapaGuardado, AFieldAtTheBoundsIsRestored) {
  // The largest accepted sizes: 5000 blocks in all, and two on one cell. One more of either is
  // refused in the test above.
  for (const std::string& campo : {Campo(5000), Campo(10, 1)}) {
    Partida f;
    host::prefs().set_string(keys::kMapaGuardado, campo);
    f.game.step();
    EXPECT_FALSE(f.game.has_log_containing(Level::Error, "MapaGuardado")) << campo.size();
    // Loading does not use up or rewrite the save, so a game that ends before its next save still
    // has it.
    EXPECT_EQ(host::prefs().get_string(keys::kMapaGuardado), campo);
    // The counts are exact because no rows are asked for ahead and the pickaxe stands above the
    // last restored row.
    EXPECT_EQ(f.gen->entity().children().size(), campo == Campo(5000) ? 5000u : 11u);
  }
  // The opening, with its two blocks on each end of the grass row, saved and restored.
  Partida f;
  f.game.step();
  f.game.app().pause(true);
  ASSERT_TRUE(f.game.has_log(Level::Info, "Mapa guardado."));
  // The pause was only there to save; the restart needs a running game for its two steps.
  f.game.app().pause(false);
  f.Reiniciar();
  EXPECT_TRUE(f.game.has_log(Level::Info, "Mapa cargado."));
  EXPECT_FALSE(host::prefs().has(keys::kMapaGuardado + std::string(".corrupto")));
  EXPECT_EQ(f.gen->entity().children().size(), 282u);
}

TEST(MapaGuardado, AWrongTypedPickaxePositionReadsAsAbsent) {
  // The pickaxe stays where the scene puts it, as with no stored position, instead of
  // jumping to the typed reads' default of 0.
  using Tamper = void (*)();
  const std::pair<const char*, Tamper> casos[] = {
      {"absent", [] { host::prefs().remove(keys::kPicoPosY); }},
      {"PicoPosY int", [] { host::prefs().set_int(keys::kPicoPosY, 7); }},
      {"PicoPosY string", [] { host::prefs().set_string(keys::kPicoPosY, "7"); }},
      {"PicoPosX string", [] { host::prefs().set_string(keys::kPicoPosX, "7"); }},
  };
  for (const auto& [nombre, tamper] : casos) {
    Partida f;
    f.game.step();
    f.game.app().pause(true);
    ASSERT_TRUE(f.game.has_log(Level::Info, "Mapa guardado."));
    f.game.app().pause(false);
    // Has to come between the save, which writes both coordinates, and the restart, which reads
    // them.
    tamper();
    f.Reiniciar();
    EXPECT_TRUE(f.game.has_log(Level::Info, "Mapa cargado.")) << nombre;
    // Both coordinates are checked in every case: one bad value, such as the x alone, makes the
    // restore leave the other unused as well.
    EXPECT_NEAR(f.pico->position().x, 4.8f, 1e-4f) << nombre;
    EXPECT_NEAR(f.pico->position().y, 4.0f, 1e-4f) << nombre;
  }
}

TEST(MapaGuardado, ASecondBadSaveDoesNotOverwriteTheFirstKeptAside) {
  Partida f;
  host::prefs().set_string("MapaGuardado.corrupto", "primero");
  // Not JSON at all, so start-up has to set it aside while the first side key is already taken.
  host::prefs().set_string(keys::kMapaGuardado, "segundo");
  f.game.step();
  EXPECT_EQ(host::prefs().get_string("MapaGuardado.corrupto"), "primero");
  EXPECT_EQ(host::prefs().get_string("MapaGuardado.corrupto.2"), "segundo");
}

TEST(MapaGuardado, WrittenFloatsReadBackExactly) {
  MapGenerator::DatosMapa d;
  d.indiceBioma = 7;
  d.offsetY = 0.08f - -123.456789f;
  // Includes the largest float and a very small one. Leer takes them as they are; whether a block
  // lies within reach of the shaft is judged at start-up, where a y of 1e30 is refused.
  d.bloques = {{"Roca", 1.2f, -1.2f}, {"Tierra", 9.6f, 3.4028235e38f}, {"Pasto", 1e-30f, -0.1f}};
  const std::string json = MapGenerator::Escribir(d);
  EXPECT_EQ(json.find(' '), std::string::npos);
  // A search from position 0 that must match there, so this fixes the start of the text and the
  // order of the keys.
  EXPECT_EQ(json.rfind("{\"bloques\":[{\"nombrePrefab\":\"Roca\",\"x\":", 0), 0u);
  std::string error;
  auto leido = MapGenerator::Leer(json, &error);
  ASSERT_TRUE(leido) << error;
  EXPECT_EQ(leido->indiceBioma, 7);
  // Exact equality on purpose, here and for the blocks: a value that lost digits in the text would
  // move the field a little on each save and load.
  EXPECT_EQ(leido->offsetY, d.offsetY);
  ASSERT_EQ(leido->bloques.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(leido->bloques[i].nombrePrefab, d.bloques[i].nombrePrefab);
    EXPECT_EQ(leido->bloques[i].x, d.bloques[i].x);
    EXPECT_EQ(leido->bloques[i].y, d.bloques[i].y);
  }
}

// The hand-written save text is the one the JSON library prints for the same document, odd
// names and values included (escapes, invalid UTF-8, non-finite floats, integral floats).
TEST(MapaGuardado, WrittenTextIsTheLibrarysPrintOfTheSameDocument) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<MapGenerator::DatosMapa> mapas = {
      {{{"Roca", 1.2f, -1.2f}, {"Tierra", 4.0f, -0.0f}, {"Pasto", 1e-7f, 123456792.0f}}, 3, 0.08f},
      {{{"co\"mi\\llas", 1.5f, 2.0f}, {"tab\tnl\n", -3.3f, 1e30f}}, 0, -0.0f},
      {{{"Ñandú", 0.1f, 0.2f}, {std::string("bad\xff\xfeutf8"), 7.0f, 8.0f}}, 12, 1.0f},
      {{{"", std::nanf(""), inf}, {"Roca", -inf, 3.4028235e38f}}, 1, std::nanf("")},
  };
  for (const auto& d : mapas) {
    // Builds the same document through the library and compares whole strings, so key order,
    // number format and escapes all have to agree.
    host::Json bloques = host::Json::array();
    for (const auto& b : d.bloques)
      bloques.push_back(
          {{"nombrePrefab", b.nombrePrefab}, {"x", host::json_number(b.x)}, {"y", host::json_number(b.y)}});
    host::Json doc = {{"bloques", bloques},
                      {"indiceBioma", d.indiceBioma},
                      {"offsetY", host::json_number(d.offsetY)}};
    EXPECT_EQ(MapGenerator::Escribir(d), host::json_dump(doc));
  }
}

TEST(MapaGuardado, NothingIsSavedWithoutAPickaxeOrBeforeStartUp) {
  Partida f;
  f.gen->GuardarMapa();  // start-up has not run: the field is not the player's yet
  EXPECT_FALSE(host::prefs().has(keys::kMapaGuardado));
  f.game.step();
  f.pico->destroy();
  f.game.step();
  // The reference to the destroyed pickaxe is empty by now. Without its position there is nothing
  // to measure the field against, so the save gives up with a warning and writes nothing.
  f.gen->GuardarMapa();
  EXPECT_TRUE(f.game.has_log(Level::Warning, "No se encontró el jugador (pico)."));
  EXPECT_FALSE(host::prefs().has(keys::kMapaGuardado));
  // Deleting is allowed with nothing stored and still logs its line.
  f.gen->BorrarMapa();
  EXPECT_TRUE(f.game.has_log(Level::Info, "Mapa borrado."));
}

}  // namespace
