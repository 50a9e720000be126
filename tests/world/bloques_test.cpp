// Blocks: the hit arithmetic by tag and multiplier, TNT chains, the timer-only TNT, the
// collector's breaks, the mineral order and the statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/audio_manager.h"
#include "economy/keys.h"
#include "economy/ui_script.h"
#include "host/physics.h"
#include "support/harness.h"
#include "world/bloques.h"

namespace {

// Blocks on a bare world, hit by calling their hooks directly instead of through real collisions.
// The main thing observed is the break count per kind, kept in the preferences, because the entity
// of a broken block goes away.
struct Campo {
  testkit::TestGame game{{.register_scenes = false}};

  Bloques& Bloque(host::Vec2 pos, int vida, int kind, float lado = 0.2f) {
    auto& e = game.world().create("Bloque" + std::to_string(kind));
    e.set_tag("Bloque");
    e.set_position(pos);
    auto& box = e.add<host::BoxCollider>();
    box.size = {lado, lado};
    auto& b = e.add<Bloques>();
    b.vida = vida;
    b.bloque = kind;
    b.bx2d = &box;
    return b;
  }
  host::Entity& Otro(const std::string& tag) {
    auto& e = game.world().create(tag);
    e.set_tag(tag);
    return e;
  }
  // One hit from the other entity, whose tag decides the damage. The normal is the same for each
  // hit, so the tests cover tags and not directions.
  static void Tocar(Bloques& b, host::Entity& otro) {
    host::Contact c;
    c.other = &otro;
    c.normal = {0.0f, -1.0f};
    b.OnContact(c);
  }
  static int Rotos(int kind) { return host::prefs().get_int(keys::Bloque(kind)); }
};

TEST(Bloques, HitsTakeDamageTimesTheMultiplierUntilTheBlockBreaks) {
  struct Caso {
    const char* tag;
    int vida, picoDamage, multiplicador;
    int golpesHastaRomper;  // 0: never breaks
  };
  // Player at damage 3 against 10 life: 3, 6, 9, 12, so four hits; at x2 it is 6, 12, so two. Life
  // equal to the damage, 21 against 21, breaks at once, while 22 needs a second hit. The TNTBall
  // rows pin its damage to 7: 14 life falls to one doubled hit, 15 does not.
  const Caso casos[] = {
      {"Player", 10, 3, 1, 4},   {"Player", 10, 3, 2, 2},   {"Player", 21, 21, 1, 1},
      {"Player", 22, 21, 1, 2},  {"SnowBall", 10, 3, 1, 4}, {"SnowBall", 6, 3, 2, 1},
      {"DirtBall", 12, 3, 1, 2}, {"StoneBall", 18, 3, 2, 1}, {"MagmaBall", 25, 3, 1, 3},
      {"TNTBall", 14, 3, 2, 1},  {"TNTBall", 15, 3, 2, 2},  {"Untagged", 1, 3, 1, 0},
      {"Collector", 1, 3, 1, 0},  // tap-destroy is off
  };
  for (const Caso& c : casos) {
    Campo f;
    UIScript::PicoDamage = c.picoDamage;
    UIScript::BallMultiplier = c.multiplicador;
    Bloques& b = f.Bloque({0, 0}, c.vida, 7);
    host::Entity& otro = f.Otro(c.tag);
    int golpes = 0;
    // The cap of 10 ends the rows that never break.
    while (Campo::Rotos(7) == 0 && golpes < 10) {
      Campo::Tocar(b, otro);
      ++golpes;
    }
    const std::string caso = std::string(c.tag) + " vida " + std::to_string(c.vida) + " x" +
                             std::to_string(c.multiplicador);
    if (c.golpesHastaRomper == 0) {
      EXPECT_EQ(Campo::Rotos(7), 0) << caso;
      EXPECT_EQ(b.vida, c.vida) << caso;
      continue;
    }
    EXPECT_EQ(golpes, c.golpesHastaRomper) << caso;
    EXPECT_FALSE(b.bx2d->enabled()) << caso;
    // A broken block takes no more hits and is counted once.
    Campo::Tocar(b, otro);
    EXPECT_EQ(Campo::Rotos(7), 1) << caso;
  }
}

TEST(Bloques, BrokenBlockShrinksAwayInATenthOfASecond) {
  Campo f;
  Bloques& b = f.Bloque({0, 0}, 1, 3);
  // Steps last 1/60 s: after 3 the shrink is about half way, at 0.05 s, and after 9 it is past 0.1
  // s and the entity is gone. Only the handle can be asked then; b must not be touched.
  const host::EntityRef ref = b.entity().ref();
  f.game.step();
  Campo::Tocar(b, f.Otro("Player"));
  f.game.step(3);
  ASSERT_TRUE(ref);
  EXPECT_LT(ref->local_scale().x, 1.0f);
  EXPECT_GT(ref->local_scale().x, 0.0f);
  f.game.step(6);
  EXPECT_FALSE(ref);
}

TEST(Bloques, TntChainBreaksBlocksOnceOrTwiceByQueryOrder) {
  Campo f;
  // Creation order is the query order: TNT1, a block before TNT2, TNT2, a block after it.
  Bloques& tnt1 = f.Bloque({0.0f, 0.0f}, 1, 10);
  Bloques& antes = f.Bloque({0.6f, 0.6f}, 50, 11);
  Bloques& tnt2 = f.Bloque({1.2f, 0.0f}, 1, 12);
  Bloques& despues = f.Bloque({0.6f, -0.6f}, 50, 13);
  // Starts at 0 life, so only esIrrompible can keep it standing.
  Bloques& muro = f.Bloque({0.6f, 0.0f}, 0, 14);
  Bloques& lejos = f.Bloque({5.0f, 0.0f}, 50, 15);
  tnt1.esTNT = tnt2.esTNT = true;
  muro.esIrrompible = true;
  f.game.step();

  // The blasts nest. TNT1 breaks antes, then reaches TNT2, whose blast runs to its end first: it
  // breaks TNT1 and despues, and then TNT2 itself. Back in TNT1's older list, despues is broken a
  // second time, and last TNT1 breaks itself, its second count.
  Campo::Tocar(tnt1, f.Otro("Player"));

  EXPECT_TRUE(tnt1.yaExploto);
  EXPECT_TRUE(tnt2.yaExploto);
  EXPECT_EQ(Campo::Rotos(10), 2);  // by TNT2's blast, then at the end of its own
  EXPECT_EQ(Campo::Rotos(11), 1);  // its collider was off when TNT2 queried
  EXPECT_EQ(Campo::Rotos(12), 1);
  EXPECT_EQ(Campo::Rotos(13), 2);  // listed after TNT2 in TNT1's query
  EXPECT_EQ(Campo::Rotos(14), 0);  // bedrock stays
  EXPECT_TRUE(muro.bx2d->enabled());
  EXPECT_EQ(Campo::Rotos(15), 0);  // out of reach
  EXPECT_EQ(antes.vida, 50);       // blasts ignore life
  EXPECT_EQ(despues.vida, 50);
  EXPECT_EQ(lejos.vida, 50);
}

TEST(Bloques, TimerOnlyTntIgnoresContactsButNotBlastsOrItsFuse) {
  Campo f;
  Bloques& temporizada = f.Bloque({0.0f, 0.0f}, 1, 20);
  temporizada.esTNT = temporizada.explotarSoloConTimer = true;
  Bloques& vecina = f.Bloque({1.0f, 0.0f}, 1, 21);
  vecina.esTNT = true;
  Bloques& mecha = f.Bloque({10.0f, 0.0f}, 1, 22);
  mecha.esTNT = mecha.explotarSoloConTimer = true;
  f.game.step();

  for (const char* tag : {"Player", "SnowBall", "TNTBall"}) Campo::Tocar(temporizada, f.Otro(tag));
  temporizada.OnTrigger(f.Otro("TNTBall"));
  EXPECT_FALSE(temporizada.yaExploto);
  EXPECT_EQ(Campo::Rotos(20), 0);

  // The blast of vecina reaches temporizada 1 unit away, which hits vecina back before vecina's
  // own end adds the second count. At 10 units, mecha is not reached.
  Campo::Tocar(vecina, f.Otro("SnowBall"));  // a plain TNT: any contact sets it off
  EXPECT_TRUE(vecina.yaExploto);
  EXPECT_TRUE(temporizada.yaExploto);
  EXPECT_EQ(Campo::Rotos(20), 1);
  EXPECT_EQ(Campo::Rotos(21), 2);  // once by the timer TNT's own blast

  // The TNT ability's fuse runs the operation by name.
  // The charge destroys itself after its blast, so watch it through a handle and its count.
  host::Ref<Bloques> carga(&mecha);
  f.game.world().run_later(mecha.entity(), "Explota", 2.5f);
  // The fuse is 2.5 s: nothing has happened at 2.4 s, and 2.6 s is past it.
  f.game.step_seconds(2.4);
  ASSERT_TRUE(carga);
  EXPECT_FALSE(carga->yaExploto);
  EXPECT_EQ(Campo::Rotos(22), 0);
  f.game.step_seconds(0.2);
  EXPECT_EQ(Campo::Rotos(22), 1);
}

TEST(Bloques, CollectorDuringTapDestroy) {
  struct Caso {
    const char* nombre;
    bool solido, mineral, irrompible, destroyBlocks;
    bool rompe, suena;
  };
  // A solid contact breaks a block without a mineral, while a trigger overlap needs one. Bedrock
  // plays the sound without breaking. With tap-destroy off, neither happens.
  const Caso casos[] = {
      {"solid, no mineral", true, false, false, true, true, true},
      {"trigger, no mineral", false, false, false, true, false, false},
      {"trigger, mineral", false, true, false, true, true, true},
      {"bedrock, solid", true, false, true, true, false, true},
      {"tap-destroy off", true, true, false, false, false, false},
  };
  for (const Caso& c : casos) {
    Campo f;
    f.game.world().create("Audio").add<AudioManager>();
    Bloques& b = f.Bloque({0, 0}, 100, 30);
    b.oro = c.mineral;
    b.esIrrompible = c.irrompible;
    auto clip = std::make_shared<host::AudioClip>();
    clip->name = "rotura";
    b.normalSound = clip;
    f.game.step();
    // Drops any sounds from start-up, so that they can't be taken for the collector's.
    f.game.app().audio().clear_history();
    UIScript::DestroyBlocks = c.destroyBlocks;
    host::Entity& colector = f.Otro("Collector");
    if (c.solido)
      Campo::Tocar(b, colector);
    else
      b.OnTrigger(colector);
    EXPECT_EQ(Campo::Rotos(30), c.rompe ? 1 : 0) << c.nombre;
    const auto& h = f.game.app().audio().history();
    EXPECT_EQ(!h.empty() && h.back().clip == "rotura", c.suena) << c.nombre;
    EXPECT_EQ(b.vida, 100) << c.nombre;
  }
}

TEST(Bloques, FirstMineralFlagWinsInTheFixedOrder) {
  struct Caso {
    bool cobre, rubi, oro, diamante, esmeralda;
    const char* esperado;
  };
  // Rows two to five set later flags along with the expected one, so they pass only if the earlier
  // flag is tested first: oro beats diamante, and diamante beats esmeralda.
  const Caso casos[] = {
      {false, false, false, false, false, ""},
      {true, true, true, true, true, "cobre"},
      {false, true, true, false, true, "rubi"},
      {false, false, true, true, false, "oro"},
      {false, false, false, true, true, "diamante"},
      {false, false, false, false, true, "esmeralda"},
  };
  for (const Caso& c : casos) {
    Bloques b;
    b.cobre = c.cobre, b.rubi = c.rubi, b.oro = c.oro, b.diamante = c.diamante,
    b.esmeralda = c.esmeralda;
    EXPECT_EQ(b.NombreMineral(), c.esperado);
  }
}

TEST(Bloques, StatisticsCountKindsZeroToFiftyOnly) {
  Campo f;
  // A count already at the top of its type: one more break must not wrap it to a negative number.
  host::prefs().set_int(keys::Bloque(7), INT32_MAX);
  // Kinds 0 and 50 are the ends of the counted range, and -1 and 51 lie just outside; 50 appears
  // twice to show that counts add up.
  for (int k : {0, 50, 50, 51, -1, 7}) {
    Bloques& b = f.Bloque({float(k) * 3.0f, 0}, 1, k);
    b.DestruirBloque();
  }
  EXPECT_EQ(Campo::Rotos(0), 1);
  EXPECT_EQ(Campo::Rotos(50), 2);
  EXPECT_EQ(Campo::Rotos(7), INT32_MAX) << "a count at the top stays there";
  EXPECT_FALSE(host::prefs().has(keys::Bloque(51)));
  EXPECT_FALSE(host::prefs().has("Bloque-1"));
}

}  // namespace
