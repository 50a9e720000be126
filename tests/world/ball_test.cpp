// Balls: the band limits, the stuck kick, the top-contact bounce, the magma ball's minis and
// the TNT ball's blast.
#include <gtest/gtest.h>

#include "economy/ui_script.h"
#include "host/physics.h"
#include "scenes/world_balls.h"
#include "support/harness.h"
#include "world/ball.h"
#include "world/bloques.h"
#include "world/mini_magma_ball.h"

namespace {

// A world with no gravity and the band's two limits at y = 10 and y = -10. The limits exist before
// any ball does, because a ball looks them up by tag at start-up. Tests can then call a ball's
// hooks directly and read its velocity without gravity mixed in.
struct BallField {
  testkit::TestGame game{{.register_scenes = false}};
  host::Entity* arriba = nullptr;
  host::Entity* abajo = nullptr;

  BallField() {
    host::physics().set_gravity({0.0f, 0.0f});
    arriba = &game.world().create("LimiteSuperior");
    arriba->set_tag("LimiteSuperior");
    arriba->set_position({0.0f, 10.0f});
    abajo = &game.world().create("LimiteInferior");
    abajo->set_tag("LimiteInferior");
    abajo->set_position({0.0f, -10.0f});
  }
  Ball& Bola(const std::string& kind, host::Vec2 at) {
    host::Entity& e = game.world().instantiate(*scenes::ball_template(kind), at);
    game.step();  // start-up finds the limits; the body exists from here on
    return *e.get<Ball>();
  }
  host::Entity& Bloque(host::Vec2 at, int vida) {
    host::Entity& e = game.world().create("Bloque");
    e.set_tag("Bloque");
    e.set_position(at);
    auto& box = e.add<host::BoxCollider>();
    box.size = {1.2f, 1.2f};
    auto& b = e.add<Bloques>();
    b.vida = vida;
    b.bx2d = &box;
    return e;
  }
  // Builds a contact for direct OnContact calls, so no real collision is needed; the normal tells
  // a top hit, {0, 1}, from a side hit, {1, 0}.
  static host::Contact Tocar(host::Entity& bloque, host::Vec2 normal) {
    host::Contact c;
    c.other = &bloque;
    c.normal = normal;
    c.points = {bloque.position()};
    return c;
  }
};

TEST(Ball, BandLimitsPutTheBallBackInside) {
  struct Case {
    const char* name;
    float y, vy;
    float expect_y, expect_vy;
  };
  // The upper limit returns the ball at half speed, 4 up becoming 2 down, while the lower one
  // keeps the full speed, 3 down becoming 3 up. Both place it 0.01 inside the limit. A ball above
  // the band but already falling is left alone.
  const Case cases[] = {
      {"above while rising", 10.5f, 4.0f, 9.99f, -2.0f},
      {"above while still", 10.5f, 0.0f, 9.99f, 0.0f},
      {"above while falling", 10.5f, -4.0f, 10.5f, -4.0f},
      {"below while falling", -10.5f, -3.0f, -9.99f, 3.0f},
      {"inside", 0.0f, 2.0f, 0.0f, 2.0f},
  };
  for (const Case& c : cases) {
    BallField f;
    Ball& b = f.Bola("SnowBall", {1.0f, c.y});
    // Bola has already run a step, which may have moved the ball, so the start position is set
    // again before the single OnPhysics call under test.
    b.entity().set_position({1.0f, c.y});
    b.rb->set_velocity({0.5f, c.vy});
    b.OnPhysics();
    EXPECT_NEAR(b.position().y, c.expect_y, 1e-4f) << c.name;
    EXPECT_NEAR(b.rb->velocity().y, c.expect_vy, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(b.position().x, 1.0f) << c.name;
  }
}

TEST(Ball, MissingLimitsAreReportedAndTheBandSkipped) {
  testkit::TestGame game{{.register_scenes = false}};
  host::Entity& e = game.world().instantiate(*scenes::ball_template("DirtBall"), {0, 50});
  game.step();
  EXPECT_TRUE(game.has_log(host::log::Level::Warning,
                           "No se encontró el objeto con tag 'LimiteSuperior'"));
  EXPECT_TRUE(game.has_log(host::log::Level::Warning,
                           "No se encontró el objeto con tag 'LimiteInferior'"));
  Ball& b = *e.get<Ball>();
  // Rising at about y = 50 would be turned back if a limit stood at 10; without limits the
  // velocity stays 5.
  b.rb->set_velocity({0, 5});
  b.OnPhysics();
  EXPECT_FLOAT_EQ(b.rb->velocity().y, 5.0f);
}

TEST(Ball, StuckBallIsKickedUpAfterThreeSeconds) {
  BallField f;
  Ball& b = f.Bola("StoneBall", {0, 0});
  b.rb->set_velocity({0, 0});
  // 2.8 s of still steps: no kick yet; it comes at 3 s (float sums may need one more step).
  for (int i = 0; i < 140; ++i) b.OnPhysics();
  EXPECT_FLOAT_EQ(b.rb->velocity().y, 0.0f);
  // Physics steps last 0.02 s, so 3 s is step 150, and 151 allows for rounding. The cap of 200
  // ends the loop when no kick comes.
  int steps = 140;
  while (b.rb->velocity().y == 0.0f && steps < 200) {
    b.OnPhysics();
    ++steps;
  }
  EXPECT_GE(steps, 150);
  EXPECT_LE(steps, 151);
  EXPECT_FLOAT_EQ(b.rb->velocity().y, b.impulsoAtasco);
  EXPECT_FLOAT_EQ(b.tiempoSinMoverse, 0.0f);
}

TEST(Ball, BouncesOnlyOnATopContactWithABlock) {
  BallField f;
  Ball& b = f.Bola("SnowBall", {0, 3});
  host::Entity& bloque = f.Bloque({0, 0}, 1000);
  b.rb->set_velocity({0, -1});
  b.OnContact(BallField::Tocar(bloque, {1, 0}));  // a side contact
  EXPECT_FLOAT_EQ(b.rb->velocity().y, -1.0f);
  b.OnContact(BallField::Tocar(bloque, {0, 1}));
  // Only ranges are checked for the rebound: up to 0.4 to either side, and 0.6 to 1.6 times
  // multiplicadorRebote upward.
  const host::Vec2 v = b.rb->velocity();
  EXPECT_GE(v.x, -0.4f);
  EXPECT_LE(v.x, 0.4f);
  EXPECT_GE(v.y, 0.6f * b.multiplicadorRebote);
  EXPECT_LE(v.y, 1.6f * b.multiplicadorRebote);
}

TEST(MiniMagmaBall, FliesShrinksAndCoolsDown) {
  BallField f;
  host::Entity& e = f.game.world().instantiate(*scenes::mini_magma_template(), {});
  MiniMagmaBall& m = *e.get<MiniMagmaBall>();
  EXPECT_FALSE(e.active_self());  // deactivates itself at creation
  EXPECT_TRUE(m.PuedeLanzarse());  // never flown: ready at once

  const double t = f.game.time().game_time();
  m.Lanzar({0.7f, 1.0f}, {2, 3});
  m.tiempoDeVida = 5.0f;
  EXPECT_TRUE(e.active_self());
  // The direction is normalised before the speed is applied: its length is sqrt(0.49 + 1) =
  // 1.2207, so x is 0.7 / 1.2207 * 1.2, about 0.688.
  EXPECT_NEAR(m.rb->velocity().x, 0.7f / std::sqrt(1.49f) * 1.2f, 1e-4f);
  EXPECT_FALSE(m.PuedeLanzarse());

  // Steps up to a time counted from the launch, so stepping error does not pile up between the
  // checkpoints: full size at 4.9 s, shrinking at 5.5 s, inactive by 6.05 s, ready again by 14.05
  // s.
  auto run_until = [&](double at) {
    while (f.game.time().game_time() < t + at) f.game.step();
  };
  run_until(4.9);
  EXPECT_EQ(e.local_scale(), m.escalaOriginal);
  run_until(5.5);
  EXPECT_TRUE(e.active_self());
  EXPECT_LT(e.local_scale().x, m.escalaOriginal.x);
  run_until(6.05);
  EXPECT_FALSE(e.active_self());
  run_until(13.9);
  EXPECT_FALSE(m.PuedeLanzarse());
  run_until(14.05);
  EXPECT_TRUE(m.PuedeLanzarse());
}

TEST(Ball, MagmaBallLaunchesItsMinisOnceUntilTheyCoolDown) {
  BallField f;
  Ball& b = f.Bola("MagmaBall", {0, 3});
  host::Entity& bloque = f.Bloque({0, 0}, 1000);
  b.OnContact(BallField::Tocar(bloque, {0, 1}));
  ASSERT_TRUE(b.miniInstanciadas);
  ASSERT_TRUE(b.mini1 && b.mini2);
  EXPECT_TRUE(b.mini1->entity().active_self());
  EXPECT_TRUE(b.mini2->entity().active_self());
  EXPECT_LT(b.mini1->rb->velocity().x, 0.0f);
  EXPECT_GT(b.mini2->rb->velocity().x, 0.0f);

  f.game.step_seconds(0.5);
  const float vuelo = b.mini1->contador;
  b.OnContact(BallField::Tocar(bloque, {0, 1}));  // a second hit within the second
  EXPECT_FLOAT_EQ(b.mini1->contador, vuelo);       // not relaunched
  // Still the same two minis.
  MiniMagmaBall* primero = b.mini1.get();
  b.OnContact(BallField::Tocar(bloque, {0, 1}));
  EXPECT_EQ(b.mini1.get(), primero);
}

TEST(Ball, TntBlastHitsEachBlockInsideOncePerSwitchOn) {
  BallField f;
  Ball& b = f.Bola("TNTBall", {0, 0});
  b.rb->set_velocity({0, 0});
  // This box spans y from -1.5 to -0.3, close to the ball; the top of lejos is at -4.4, out of
  // reach.
  host::Entity& cerca = f.Bloque({0.0f, -0.9f}, 100);
  host::Entity& lejos = f.Bloque({0.0f, -5.0f}, 100);
  UIScript::BallMultiplier = 1;
  f.game.step(2);
  EXPECT_EQ(cerca.get<Bloques>()->vida, 100);  // switched off: no blast yet

  b.start_task(b.ActivarColliderTntTemporalmente());
  f.game.step(10);
  // Ten steps pass but the damage is taken once, 100 - 7 = 93; the doubled multiplier later takes
  // 14, 93 - 14 = 79.
  EXPECT_EQ(cerca.get<Bloques>()->vida, 93);
  EXPECT_EQ(lejos.get<Bloques>()->vida, 100);
  EXPECT_FALSE(b.tntcolider->enabled());

  UIScript::BallMultiplier = 2;
  b.start_task(b.ActivarColliderTntTemporalmente());
  f.game.step(10);
  EXPECT_EQ(cerca.get<Bloques>()->vida, 79);
}

}  // namespace
