// Pickaxe: the biome threshold ladder (also across a restart), the background colour, both
// stuck detectors, extra gravity, the top-only bounce, the start-up tier and the purchases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <limits>
#include <optional>

#include "economy/keys.h"
#include "economy/ui_script.h"
#include "host/physics.h"
#include "scenes/tiers.h"
#include "support/harness.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace {

// A generator that only supplies biomes for the index to move through. It is given no pickaxe, so
// it lays no rows below the opening.
struct Pozo {
  testkit::TestGame game{{.register_scenes = false}};
  host::Template vacio{"Vacio", [](host::Entity&) {}};
  MapGenerator* gen = nullptr;

  Pozo() {
    auto& g = game.world().create("MapGenerator");
    gen = &g.add<MapGenerator>();
    // Thirty are more than the ladder climbs here, so the index never wraps: the longest walk,
    // down to -560, makes twelve changes.
    for (int i = 0; i < 30; ++i) gen->biomas.push_back({{&vacio}, {1.0f}});
  }
  // A pickaxe without a body: the tests move it by hand.
  Player& Pico(float y) {
    auto& e = game.world().create("Pico");
    e.set_tag("Player");
    e.set_position({4.8f, y});
    auto& p = e.add<Player>();
    p.PicoOriginal = true;
    return p;
  }
  // Walks the pickaxe down one unit a frame; returns the heights at which "Bioma" rose.
  std::vector<int> Bajar(Player& p, int desde, int hasta) {
    // The height is noted when the count differs after the frame. Whole units are enough, since
    // the thresholds are multiples of ten.
    std::vector<int> cambios;
    for (int y = desde; y >= hasta; --y) {
      const int antes = host::prefs().get_int(keys::kBioma);
      p.entity().set_position({4.8f, float(y)});
      game.step();
      if (host::prefs().get_int(keys::kBioma) != antes) cambios.push_back(y);
    }
    return cambios;
  }
};

TEST(Player, BiomeLadderStepsTenThenAlternatesFiftyAndHundred) {
  Pozo f;
  Player& p = f.Pico(0.0f);
  f.game.step();
  // With nothing stored the first threshold is -10. It has to be passed, not just reached, which
  // is why the first change comes at -11.
  EXPECT_FLOAT_EQ(p.siguienteCambioBioma, -10.0f);

  EXPECT_EQ(f.Bajar(p, 0, -51), (std::vector<int>{-11, -21, -31, -41, -51}));
  EXPECT_EQ(host::prefs().get_int(keys::kBioma), 5);
  EXPECT_EQ(MapGenerator::indiceBioma, 5);
  // The fifth change ends the steps of ten and adds 50: from -50 to -100. The alternator is now 1,
  // so the next step will be 100.
  EXPECT_FLOAT_EQ(p.siguienteCambioBioma, -100.0f);
  EXPECT_EQ(host::prefs().get_int(keys::kDistancia), 100);
  EXPECT_EQ(host::prefs().get_int(keys::kAlternador), 1);
  EXPECT_TRUE(f.game.has_log_containing(host::log::Level::Warning, "Cambio a bioma: 5"));

  EXPECT_EQ(f.Bajar(p, -52, -101), (std::vector<int>{-101}));
  EXPECT_FLOAT_EQ(p.siguienteCambioBioma, -200.0f);
  EXPECT_EQ(host::prefs().get_int(keys::kDistancia), 200);
  EXPECT_EQ(host::prefs().get_int(keys::kAlternador), 0);

  // From -200 the steps go 50, 100, 50 and so on: -250, -350, -400, -500, -550, each noticed one
  // unit below.
  EXPECT_EQ(f.Bajar(p, -102, -560), (std::vector<int>{-201, -251, -351, -401, -501, -551}));
}

TEST(Player, StartupRebuildsTheNextThresholdFromTheStore) {
  struct Caso {
    int bioma;
    // Optional, because an absent distance is a case of its own: the threshold then follows from
    // the biome count alone.
    std::optional<int> distancia;
    float siguiente;
  };
  // Without a distance it is ten times the next biome: count 3 gives -(3 + 1) * 10 = -40. With one
  // stored, it is that distance made negative, whatever the count.
  const Caso casos[] = {{0, {}, -10.0f}, {3, {}, -40.0f}, {4, {}, -50.0f}, {6, 200, -200.0f},
                                        {8, 350, -350.0f}};
  for (const Caso& c : casos) {
    Pozo h;
    host::prefs().set_int(keys::kBioma, c.bioma);
    if (c.distancia) host::prefs().set_int(keys::kDistancia, *c.distancia);
    Player& p = h.Pico(0.0f);
    h.game.step();
    EXPECT_FLOAT_EQ(p.siguienteCambioBioma, c.siguiente) << "Bioma " << c.bioma;
  }
}

TEST(Player, TamperedBiomeCountAtTheTopDoesNotWrap) {
  Pozo f;
  // Adding one to the largest int is undefined in C++ and usually gives a negative number, so the
  // count has to stay where it is.
  host::prefs().set_int(keys::kBioma, std::numeric_limits<int>::max());
  Player& p = f.Pico(0.0f);
  f.game.step();
  f.Bajar(p, 0, -60);  // past the next threshold (50 below, from "Distancia")
  EXPECT_EQ(host::prefs().get_int(keys::kBioma), std::numeric_limits<int>::max());
  EXPECT_GE(host::prefs().get_int(keys::kDistancia), 0);
}

TEST(Player, RestartMidLadderKeepsTheSameThresholds) {
  testkit::TempDir dir;
  // The first game must run to its end before the second, which reads the biome count and distance
  // it left on disk.
  std::vector<int> primera, segunda;
  // Two games on one data directory: the second starts where the first stopped.
  auto Juego = [&](int desde, int hasta) {
    testkit::GameOptions o;
    o.register_scenes = false;
    o.data_dir = dir.path();
    testkit::TestGame game(o);
    host::Template vacio{"Vacio", [](host::Entity&) {}};
    auto& g = game.world().create("MapGenerator").add<MapGenerator>();
    for (int i = 0; i < 30; ++i) g.biomas.push_back({{&vacio}, {1.0f}});
    auto& e = game.world().create("Pico");
    e.set_tag("Player");
    auto& p = e.add<Player>();
    p.PicoOriginal = true;
    // The depth offset carries the travel of the first game, as the depth bar would.
    host::prefs().set_float(keys::kOffsetBarrin, float(desde));
    e.set_position({4.8f, 0.0f});
    game.step();
    std::vector<int> cambios;
    // Walks only this game's share: the second goes from 0 to -560 + 230 = -330. A change is
    // recorded with desde added, so both lists use absolute depths.
    for (int y = 0; y >= hasta - desde; --y) {
      const int antes = host::prefs().get_int(keys::kBioma);
      e.set_position({4.8f, float(y)});
      game.step();
      if (host::prefs().get_int(keys::kBioma) != antes) cambios.push_back(desde + y);
    }
    // Writes the store to the directory before the game goes out of scope, so the next one finds
    // it.
    host::prefs().flush();
    return cambios;
  };
  primera = Juego(0, -230);
  segunda = Juego(-230, -560);
  EXPECT_EQ(primera, (std::vector<int>{-11, -21, -31, -41, -51, -101, -201}));
  // The first game's last change, at -201, left the next threshold at -250. The second picks up
  // there instead of starting the ladder over.
  EXPECT_EQ(segunda, (std::vector<int>{-251, -351, -401, -501, -551}));
}

TEST(Player, BackgroundTakesTheGroupColourAndFadesAtMarkers) {
  Pozo f;
  auto& bgEntity = f.game.world().create("Fondo");
  auto& bg = bgEntity.add<host::Sprite>();
  bg.color = host::Color::white();
  MapGenerator::indiceBioma = 13;  // group 3, not a marker
  Player& p = f.Pico(0.0f);
  // Only red varies, by 0.1 a group: 0.3 for group 3 and 0.4 for group 4, so how far a fade has
  // come can be read from one channel.
  for (int i = 0; i < 6; ++i) p.colores[size_t(i)] = host::Color(0.1f * float(i), 0.0f, 0.0f, 1.0f);
  p.BG = &bg;
  f.game.step(90);
  EXPECT_EQ(bg.color, p.colores[3]);  // set at once at start-up, no fade off a marker

  MapGenerator::indiceBioma = 14;  // marker of group 4
  // Half a second, less than one fade takes, so the colour must lie strictly between the two
  // groups.
  f.game.step(30);
  EXPECT_GT(bg.color.r, p.colores[3].r);
  EXPECT_LT(bg.color.r, p.colores[4].r);
  f.game.step(70);
  // A fresh fade starts every frame on a marker, all heading for the same colour.
  EXPECT_NEAR(bg.color.r, p.colores[4].r, 0.05f);

  MapGenerator::indiceBioma = 15;  // off the marker the last fades end on the colour
  f.game.step(70);
  EXPECT_NEAR(bg.color.r, p.colores[4].r, 1e-4f);
}

// The fades as first written: a timed task per start, so one per frame on a marker.
struct FundidoPorTarea : host::Component {
  host::Ref<host::Sprite> BG;
  std::array<host::Color, 6> colores{};
  float duracionCambio = 1.0f;
  // Used as a witness: it runs beside the real player and colours a second sprite. On a marker a
  // new fade starts each frame while earlier ones still run; off a marker the group is negative
  // and none starts.
  void OnFrame() override {
    const int g = Player::GrupoDeMarcador(MapGenerator::indiceBioma);
    if (g >= 0) start_task(Cambiar(colores[size_t(g)]));
  }
  host::Task Cambiar(host::Color nuevoColor) {
    // The task keeps its own reference and tests it again after each wait, because the sprite may
    // be destroyed while the fade is suspended.
    host::Ref<host::Sprite> bg = BG;
    if (!bg) co_return;
    // Each fade sets out from the colour at its own start, which earlier fades may already have
    // changed. That makes the curve differ from a single fade's.
    const host::Color inicio = bg->color;
    float transcurrido = 0.0f;
    while (transcurrido < duracionCambio) {
      if (!bg) co_return;
      // Time is added before the colour is set, so a fade moves in its very first frame, and a
      // frame time of 0 leaves it where it began.
      transcurrido += host::time().frame_time();
      // Capped at 1, since the last frame usually overshoots the duration and would go beyond the
      // target colour.
      bg->color = host::Color::lerp(inicio, nuevoColor, std::min(transcurrido / duracionCambio, 1.0f));
      co_await host::NextFrame{};
    }
    if (bg) bg->color = nuevoColor;
  }
};

TEST(Player, BackgroundFadesGiveTheColoursOfATaskPerFade) {
  Pozo f;
  auto& fondo = f.game.world().create("Fondo").add<host::Sprite>();
  auto& testigo = f.game.world().create("Testigo").add<host::Sprite>();
  MapGenerator::indiceBioma = 13;
  Player& p = f.Pico(0.0f);
  // On the same entity as the player, so switching that entity off stops both in the same frame.
  auto& viejo = p.entity().add<FundidoPorTarea>();
  for (int i = 0; i < 6; ++i)
    p.colores[size_t(i)] = host::Color(0.13f * float(i), 0.9f - 0.11f * float(i), 0.3f, 1.0f);
  p.BG = &fondo;
  viejo.BG = &testigo;
  viejo.colores = p.colores;
  f.game.step(2);
  // The witness has no start-up colour of its own. Biome 13 is no marker, so no fade is running
  // yet and both sprites can be made equal here.
  testigo.color = fondo.color;

  struct Tramo {
    int indice;       // biome index: 0, 4, 8, 12, 14 and 16 are markers
    float escala;     // time scale: the frame time the fades add
    int frames;
    bool activo = true;
  };
  // Run one after another without a reset, so fades left over from one stretch are still going in
  // the next, at another speed or towards another colour.
  const Tramo tramos[] = {
      {14, 1.0f, 25},   {16, 0.37f, 40},  {16, 0.0f, 200},  // time stands still: the panel
      {16, 1.0f, 10},   {15, 2.5f, 30},   {0, 1.0f, 20},
      {0, 1.0f, 3, false}, {0, 1.0f, 15}, {5, 1.0f, 90},   // off a marker: fades run out
      {4, 1.0f, 1},     {5, 1.0f, 70},
  };
  for (const Tramo& t : tramos) {
    MapGenerator::indiceBioma = t.indice;
    f.game.time().set_time_scale(t.escala);
    p.entity().set_active(t.activo);
    for (int i = 0; i < t.frames; ++i) {
      f.game.step();
      // Compared exactly and after every frame; the first difference ends the test, as all later
      // frames would differ too.
      ASSERT_EQ(fondo.color, testigo.color) << "biome " << t.indice << ", frame " << i;
    }
  }
  // The single frame on biome 4 started one fade towards group 1, and the 70 frames after it are
  // enough to finish it.
  EXPECT_EQ(fondo.color, p.colores[1]);
}

TEST(Player, OneFadeTaskAtMostHoweverLongTimeStandsStillOnAMarker) {
  Pozo g;
  auto& solo = g.game.world().create("Fondo").add<host::Sprite>();
  MapGenerator::indiceBioma = 13;
  Player& q = g.Pico(0.0f);
  q.BG = &solo;
  g.game.step(2);
  // The number of tasks with no fade running. Other tasks may exist, so the checks are made
  // relative to it.
  const size_t sin_fundidos = g.game.world().task_count();
  MapGenerator::indiceBioma = 16;
  g.game.time().set_time_scale(0.0f);
  // At time scale 0 no fade can end. A task for each fade would leave 300 of them here.
  g.game.step(300);
  EXPECT_EQ(g.game.world().task_count(), sin_fundidos + 1);
  g.game.time().set_time_scale(1.0f);
  MapGenerator::indiceBioma = 17;
  g.game.step(70);
  EXPECT_EQ(g.game.world().task_count(), sin_fundidos) << "it ends with the last fade";
}

// A pickaxe body that only moves when kicked: no gravity, at rest away from the origin.
struct Cuerpo {
  testkit::TestGame game{{.register_scenes = false}};
  Player* p = nullptr;
  host::RigidBody* rb = nullptr;
  // The time in seconds sets the detector that runs in physics steps. A huge value such as 1e9
  // keeps it out of the way, leaving the one in the frame tick.
  explicit Cuerpo(float tiempoParaImpulsar) {
    auto& e = game.world().create("Pico");
    e.set_tag("Player");
    e.set_position({5.0f, 5.0f});
    rb = &e.add<host::RigidBody>();
    // Without gravity a kick's speed stays as it was given, so it can be read some frames later.
    rb->gravity_scale = 0.0f;
    e.add<host::BoxCollider>();
    p = &e.add<Player>();
    p->FirstPickaxe = 1;
    p->tiempoParaImpulsar = tiempoParaImpulsar;
  }
};

TEST(Player, StuckDetectorsKickTheResting) {
  struct Caso {
    const char* nombre;
    float tiempoParaImpulsar;
    double quieto, patada;  // still before this, kicked by this (seconds)
  };
  // The 3 s case ends before the other detector's 5 s are up, and 1e9 rules out the first one in
  // the second case, so each kick has one possible source.
  const Caso casos[] = {
      {"physics-step detector after 3 s", 3.0f, 2.9, 3.1},
      {"frame-tick detector every 5 s", 1e9f, 4.9, 5.1},
  };
  for (const Caso& c : casos) {
    Cuerpo f(c.tiempoParaImpulsar);
    f.game.step_seconds(c.quieto);
    EXPECT_FLOAT_EQ(f.rb->velocity().y, 0.0f) << c.nombre;
    // Only the remaining 0.2 s, which carry the game just past the moment of the kick.
    f.game.step_seconds(c.patada - c.quieto);
    EXPECT_NEAR(f.rb->velocity().y, 2.0f, 1e-4f) << c.nombre;
  }
}

TEST(Player, FrameDetectorSparesAPickaxeThatMoved) {
  Cuerpo f(1e9f);
  f.game.step_seconds(2.0);
  // Moves the body a whole unit within the five-second window without giving it a speed, so any
  // speed found later would come from a kick.
  f.rb->move_to({6.0f, 5.0f});
  // 2.0 + 3.2 = 5.2 s, just past the check at 5 s that would have kicked a resting body.
  f.game.step_seconds(3.2);
  EXPECT_FLOAT_EQ(f.rb->velocity().y, 0.0f);
}

TEST(Player, ExtraGravityPullsDownEveryPhysicsStep) {
  Cuerpo f(1e9f);
  f.p->gravedadExtra = 10.0f;
  f.game.step_seconds(1.0);
  // 50 physics steps of 0.02 s, give or take the step that falls on the frame boundary.
  EXPECT_NEAR(f.rb->velocity().y, -10.0f, 0.25f);
}

TEST(Player, BouncesOnlyOffABlockTop) {
  struct Caso {
    const char* tag;
    host::Vec2 normal;
    float multiplicador;
    bool rebota;
  };
  // The upward part of the normal decides: 0.995 still counts as a top, 0.86 does not. A bounce
  // also needs the tag Bloque, so a ball met from above gives none.
  const Caso casos[] = {
      {"Bloque", {0.0f, 1.0f}, 1.0f, true},   {"Bloque", {0.1f, 0.995f}, 1.3f, true},
      {"Bloque", {1.0f, 0.0f}, 1.0f, false},  {"Bloque", {0.5f, 0.86f}, 1.0f, false},
      {"Bloque", {0.0f, -1.0f}, 1.0f, false}, {"SnowBall", {0.0f, 1.0f}, 1.0f, false},
  };
  for (const Caso& c : casos) {
    Cuerpo f(1e9f);
    f.game.step();
    f.p->multiplicadorRebote = c.multiplicador;
    auto& otro = f.game.world().create("Otro");
    otro.set_tag(c.tag);
    // The bounce's strength is random, so it is tried twenty times, from the same falling speed
    // each time.
    for (int i = 0; i < 20; ++i) {
      f.rb->set_velocity({0.5f, -3.0f});
      host::Contact contacto;
      contacto.other = &otro;
      contacto.normal = c.normal;
      contacto.points = {{5.0f, 4.6f}};
      // Called directly with a made-up contact, so the normal is exactly the one in the table and
      // no collision response changes the speed.
      f.p->OnContact(contacto);
      const host::Vec2 v = f.rb->velocity();
      EXPECT_FLOAT_EQ(v.x, 0.5f);
      if (c.rebota) {
        // The multiplier scales both ends of the range: 1.3 gives 0.78 to 2.08. The incoming -3
        // plays no part in it.
        EXPECT_GE(v.y, 0.6f * c.multiplicador - 1e-5f);
        EXPECT_LE(v.y, 1.6f * c.multiplicador + 1e-5f);
      } else {
        EXPECT_FLOAT_EQ(v.y, -3.0f) << c.tag << " normal " << c.normal.x << "," << c.normal.y;
      }
    }
  }
}

// A top bounce spins the sprite only: the body leaves with the bounce's velocity and no spin,
// and it stays upright while its picture tumbles and slows down.
TEST(Player, ABounceSpinsTheSpriteAndLeavesTheBodyAsTheBounceGaveIt) {
  Cuerpo f(1e9f);
  auto& sprite = f.p->entity().add<host::Sprite>();
  f.p->giroRebote = 240.0f;
  f.game.step();
  // The player takes the sprite from its own entity at start-up, so the sprite has to be added
  // before the first step.
  ASSERT_EQ(f.p->sp, &sprite);
  auto& bloque = f.game.world().create("Bloque");
  bloque.set_tag("Bloque");
  f.rb->set_velocity({0.5f, -3.0f});
  host::Contact contacto;
  contacto.other = &bloque;
  contacto.normal = {0.0f, 1.0f};
  contacto.points = {{5.0f, 4.6f}};
  f.p->OnContact(contacto);
  EXPECT_EQ(f.rb->angular_velocity(), 0.0f);
  float giro = 0.0f, antes = 0.0f;
  for (int i = 0; i < 120; ++i) {
    f.game.step();
    EXPECT_EQ(f.rb->angular_velocity(), 0.0f);
    EXPECT_EQ(f.p->entity().rotation(), 0.0f);
    // The turn made in this one frame, without its sign, so a spin in either direction passes.
    const float paso = std::fabs(sprite.rotation - antes);
    if (i == 0) giro = paso;
    antes = sprite.rotation;
    // About a second after the bounce the turn per frame must be under half of the first frame's.
    if (i == 60) EXPECT_LT(paso, giro * 0.5f) << "the spin slows";
  }
  EXPECT_GT(giro, 0.0f) << "the sprite turned";
}

TEST(Player, StartupTierSetsDamageAndSprite) {
  struct Caso {
    int tipo, dano, sprite;
  };
  // Tiers 0 to 5 exist: tier 3 gives 9 + 6 * 2 = 21. Both 6 and -1 lie outside, so the damage
  // stays at the 99 set beforehand and no texture is assigned.
  const Caso casos[] = {{0, 3, 0}, {3, 21, 3}, {5, 33, 5}, {6, 99, -1}, {-1, 99, -1}};
  for (const Caso& c : casos) {
    Pozo f;
    host::prefs().set_int(keys::kTipoPico, c.tipo);
    // The damage is static and outlives each game; a value no tier gives shows whether start-up
    // wrote it.
    UIScript::PicoDamage = 99;
    auto& e = f.game.world().create("Pico");
    auto& sp = e.add<host::Sprite>();
    auto& p = e.add<Player>();
    for (int i = 0; i < 6; ++i) p.spritesPickaxe.push_back(host::Texture::make(1, 1));
    p.danoPorTipo = scenes::pickaxe_damage();
    f.game.step();
    EXPECT_EQ(UIScript::PicoDamage, c.dano) << "TipoPico " << c.tipo;
    EXPECT_EQ(sp.texture, c.sprite < 0 ? nullptr : p.spritesPickaxe[size_t(c.sprite)]);
  }
}

TEST(Player, PurchasesChargeExactlyOrRefuse) {
  struct Caso {
    const char* nombre;
    bool tnt;
    int tier, cartera;
    bool compra, suena;
  };
  // The two last tiers differ: 5 for the pickaxe, with five purchases, and 6 for the TNT, with
  // six. There the call does nothing, not even a sound, however full the wallet.
  const Caso casos[] = {
      {"pickaxe at exactly the price", false, 0, 10, true, true},
      {"pickaxe one short", false, 0, 9, false, true},
      {"pickaxe at the last tier", false, 5, 1000, false, false},
      {"tnt at exactly the price", true, 0, 10, true, true},
      {"tnt one short", true, 0, 9, false, true},
      {"tnt at the last tier", true, 6, 1000, false, false},
  };
  for (const Caso& c : casos) {
    Pozo f;
    const char* clave = c.tnt ? keys::kTipoTNT : keys::kTipoPico;
    host::prefs().set_int(clave, c.tier);
    host::prefs().set_int(keys::kOro, c.cartera);
    auto& e = f.game.world().create("Pico");
    auto& audio = e.add<host::AudioSource>();
    e.add<host::Sprite>();
    auto& p = e.add<Player>();
    p.audioSource = &audio;
    auto bien = std::make_shared<host::AudioClip>(), mal = std::make_shared<host::AudioClip>();
    bien->name = "upgrade";
    mal->name = "wrong";
    p.clipUpgrade = bien;
    p.clipWrong = mal;
    // The damage differs for each entry, so the 40 checked at the end proves that tier 0 buys the
    // first one.
    for (int i = 0; i < 6; ++i) p.upgrades.push_back({40 + i, nullptr, keys::kOro, 10, "next"});
    for (int i = 0; i < 6; ++i) p.tntUpgrades.push_back({10, keys::kOro, "next", nullptr});
    // Tier k buys entry k, so five entries make tier 5 the last and leave nothing to buy there.
    p.upgrades.resize(5);
    f.game.step();
    // Start-up may have played something; only the purchase's own sound should be counted.
    f.game.app().audio().clear_history();
    if (c.tnt)
      p.UpdateTNT();
    else
      p.UpdatePickaxe();
    EXPECT_EQ(host::prefs().get_int(clave), c.compra ? c.tier + 1 : c.tier) << c.nombre;
    // A purchase takes exactly the price, 10 - 10 = 0. A refused one leaves both the wallet and
    // the tier as they were.
    EXPECT_EQ(host::prefs().get_int(keys::kOro), c.compra ? 0 : c.cartera) << c.nombre;
    const auto& h = f.game.app().audio().history();
    ASSERT_EQ(h.size(), c.suena ? 1u : 0u) << c.nombre;
    if (c.suena) {
      EXPECT_EQ(h.back().clip, c.compra ? "upgrade" : "wrong") << c.nombre;
    }
    if (!c.tnt && c.compra) {
      EXPECT_EQ(UIScript::PicoDamage, 40) << c.nombre;
    }
  }
}

}  // namespace
