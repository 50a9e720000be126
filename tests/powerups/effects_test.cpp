// Falling power-ups and their effects: spawning, the distance watch, collection and the four
// timed effects on the shared statics and the countdown label.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/render.h"
#include "powerups_fixture.h"
#include "scenes/powerup_templates.h"
#include "scenes/world_balls.h"

namespace powerups_test {
namespace {

// Runs the real game scene in simulated frames and checks what a pickup does to the shared
// UIScript statics, the ball counts, the sounds and the countdown label. A test spawns a pickup,
// steps a frame so it is live, collects it by a press or by calling its trigger, then steps past
// the effect's end to see what is restored. The statics belong to no single pickup, so a test with
// several rounds waits out each effect before the next. The enumerators index
// scenes::powerup_templates() and must keep that list's order.
enum Kind { kDouble = 0, kBalls = 1, kTap = 2, kTnt = 3 };

class EffectsTest : public PowerUpsScene {
 protected:
  // A pickup of one kind in the middle of the view.
  PowerUps& Spawn(Kind kind) {
    host::Vec2 at = host::Camera::main()->entity().position();
    host::Entity& e = world().instantiate(scenes::powerup_templates()[kind], at);
    return *e.get<PowerUps>();
  }
  // The collector's trigger entry (it may be switched off between touches).
  void Collect(PowerUps& p) {
    // A failed assertion here returns only from this helper, so callers that depend on the
    // collection check its results themselves.
    host::Entity* c = named("Collector");
    ASSERT_TRUE(c);
    p.OnTrigger(*c);
  }
  // Balls made from a ball template (mini magma balls share a tag but not the template).
  int Balls(const char* tag) {
    int n = 0;
    for (host::Entity* e : world().find_all_with_tag(tag))
      if (e->origin() == scenes::ball_template(tag)) ++n;
    return n;
  }
  // Tests compare this total with one taken earlier, so balls the scene already holds don't
  // matter.
  int AllBalls() {
    int n = 0;
    for (const char* t : {"SnowBall", "DirtBall", "StoneBall", "MagmaBall", "TNTBall"})
      n += Balls(t);
    return n;
  }
  double Now() { return game->time().game_time(); }
};

TEST_F(EffectsTest, DoubleDamagePickupTouchedByTheFingerLasts40AndAHalfSecondsCountingDown) {
  PowerUps& p = Spawn(kDouble);
  host::EntityRef ref = &p.entity();
  ASSERT_TRUE(game->step(1));
  // Touch it: the collector appears under the finger and meets the pickup's trigger.
  host::Vec2 screen = host::Camera::main()->world_to_screen(p.entity().position());
  // The world position was turned into screen pixels; press() takes canvas units, hence the second
  // conversion.
  game->press(game->app().ui().screen_to_canvas(screen));
  // Stops on the frame that collects the pickup, so the start time below is that frame's time.
  for (int i = 0; i < 10 && !p.alreadyCollected; ++i) ASSERT_TRUE(game->step(1));
  ASSERT_TRUE(p.alreadyCollected);
  const double start = Now();
  EXPECT_EQ(UIScript::BallMultiplier, 2);
  EXPECT_TRUE(UIScript::powerUp);
  game->release();

  std::vector<std::string> shown;
  double ended = -1;
  while (Now() - start < 42.0) {
    ASSERT_TRUE(game->step(1));
    const std::string& t = timer().text;
    // Keeps a text only when it differs from the last one kept, so the many frames that show "ENDS
    // IN 40" give one entry and a skipped or repeated number breaks the comparison.
    if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
    // Records only the first frame with the multiplier back at 1. If that never happens, ended
    // stays -1 and the duration check fails.
    if (ended < 0 && UIScript::BallMultiplier == 1) ended = Now();
  }
  std::vector<std::string> expected;
  for (int s = 40; s >= 1; --s) expected.push_back("ENDS IN " + std::to_string(s));
  EXPECT_EQ(shown, expected);
  // The tolerance is two and a half frames at 60 a second, about 0.04 s.
  EXPECT_NEAR(ended - start, 40.5, 2.5 / 60.0);
  EXPECT_FLOAT_EQ(timer().color.a, 0.0f);
  EXPECT_FALSE(UIScript::powerUp);
  EXPECT_FALSE(ref) << "a pickup goes with the end of its effect";
}

TEST_F(EffectsTest, OnlyTheFirstFlagInTheFixedOrderRuns) {
  struct Case {
    const char* name;
    bool doubleDamage, x2, tap, tnt;
    int multiplier;
    bool destroy;
    int balls;
  };
  // The x2 flag means extra balls, not damage: its row keeps the multiplier at 1 and expects five
  // balls, one per template, while TNT alone adds one. In each row with several flags, only the
  // first one's result may show.
  const Case cases[] = {
      {"double+tap", true, false, true, false, 2, false, 0},
      {"x2+tap+tnt", false, true, true, true, 1, false, 5},
      {"tap+tnt", false, false, true, true, 1, true, 0},
      {"tnt", false, false, false, true, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = AllBalls();
    // The template's own flag is irrelevant, because all four are overwritten before the pickup is
    // collected.
    PowerUps& p = Spawn(kDouble);
    p.DoubleDamage = c.doubleDamage;
    p.x2 = c.x2;
    p.Tap = c.tap;
    p.TNT = c.tnt;
    ASSERT_TRUE(game->step(1));
    Collect(p);
    ASSERT_TRUE(game->step(40));  // past the fade-in, when balls appear
    EXPECT_EQ(UIScript::BallMultiplier, c.multiplier);
    EXPECT_EQ(UIScript::DestroyBlocks, c.destroy);
    EXPECT_EQ(AllBalls() - before, c.balls);
    // Outlasts the longest effect, 40.5 s, so the next row starts from restored statics and an
    // unchanged ball count.
    ASSERT_TRUE(game->step_seconds(41.5));  // every effect is over
    EXPECT_EQ(UIScript::BallMultiplier, 1);
    EXPECT_FALSE(UIScript::DestroyBlocks);
    EXPECT_EQ(AllBalls(), before);
  }
  // A second touch of a collected pickup starts nothing new.
  PowerUps& p = Spawn(kTap);
  ASSERT_TRUE(game->step(1));
  Collect(p);
  ASSERT_TRUE(game->step_seconds(29.0));
  // Comes 29 s into the effect. Had it restarted the effect, DestroyBlocks would still be set 2 s
  // later; the first run alone is over by 31 s.
  Collect(p);
  ASSERT_TRUE(game->step_seconds(2.0));
  EXPECT_FALSE(UIScript::DestroyBlocks);
}

TEST_F(EffectsTest, EachEffectSoundsItsCueAtTheStartAndTheEndCueOnce) {
  struct Case {
    Kind kind;
    const char* cue;
  };
  const Case cases[] = {{kDouble, "powerup_double"},
                        {kBalls, "powerup_balls"},
                        {kTap, "powerup_destroy"},
                        {kTnt, "powerup_tntball"}};
  // Keeps only clips that begin with "powerup_", in the order played, so other game sounds can't
  // disturb the exact comparisons.
  auto effect_sounds = [&] {
    std::vector<std::string> out;
    for (const auto& p : game->app().audio().history())
      if (p.clip.rfind("powerup_", 0) == 0) out.push_back(p.clip);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cue);
    game->app().audio().clear_history();
    PowerUps& p = Spawn(c.kind);
    ASSERT_TRUE(game->step(1));
    Collect(p);
    // No frame is stepped after the collection, so both cues must be played within the trigger
    // call itself.
    EXPECT_EQ(effect_sounds(), (std::vector<std::string>{"powerup_pickup", c.cue}));
    ASSERT_TRUE(game->step_seconds(41.5));
    EXPECT_EQ(effect_sounds(),
              (std::vector<std::string>{"powerup_pickup", c.cue, "powerup_end"}));
  }
}

TEST_F(EffectsTest, ExtraBallsWithoutMagmaSpawnFourAndTheSurvivorsShrinkAway) {
  PowerUps& p = Spawn(kBalls);
  // A missing template drops just that ball; the other four still appear.
  p.magma = nullptr;
  ASSERT_TRUE(game->step(1));
  Collect(p);
  ASSERT_TRUE(game->step(35));
  EXPECT_EQ(Balls("SnowBall"), 1);
  EXPECT_EQ(Balls("DirtBall"), 1);
  EXPECT_EQ(Balls("StoneBall"), 1);
  EXPECT_EQ(Balls("MagmaBall"), 0);
  EXPECT_EQ(Balls("TNTBall"), 1);
  world().find_with_tag("DirtBall")->destroy();  // gone before the end: skipped then
  // With the 35 frames above, about 20.4 s have passed since the collection. The balls appeared
  // only after the fade-in, so the three left are still within their 20 s; the next 0.8 s takes
  // them past it and through the shrinking.
  ASSERT_TRUE(game->step_seconds(19.8));
  EXPECT_EQ(AllBalls(), 3) << "spawned balls live the whole 20 s";
  ASSERT_TRUE(game->step_seconds(0.8));
  EXPECT_EQ(AllBalls(), 0);
  EXPECT_TRUE(game->logs(host::log::Level::Error).empty());
}

TEST_F(EffectsTest, OverlappingEffectsShareTheFlagAndTheFirstToEndRestoresItsOwnValue) {
  PowerUps& reward = panel();
  // Starts the effect directly on the panel, with no ad and no cooldown involved.
  reward.start_task(reward.ActivateMultiplier());
  ASSERT_TRUE(game->step_seconds(20.0));
  PowerUps& tapPickup = Spawn(kTap);  // already falling when the other effect runs
  ASSERT_TRUE(game->step(1));
  Collect(tapPickup);
  EXPECT_EQ(UIScript::BallMultiplier, 2);
  EXPECT_TRUE(UIScript::DestroyBlocks);
  // The double damage is now 41.5 s old and past its 40.5 s, while the tap is only 21.5 s old. Ten
  // seconds later the tap is over too.
  ASSERT_TRUE(game->step_seconds(21.5));  // the double damage is over, the tap is not
  EXPECT_EQ(UIScript::BallMultiplier, 1);
  EXPECT_FALSE(UIScript::powerUp) << "the first effect to end lowers the shared flag";
  EXPECT_TRUE(UIScript::DestroyBlocks);
  // The buttons come back with the first effect to end, even though the tap is still running.
  EXPECT_TRUE(reward.doubleD->enabled());
  ASSERT_TRUE(game->step_seconds(10.0));
  EXPECT_FALSE(UIScript::DestroyBlocks);
  EXPECT_FLOAT_EQ(timer().color.a, 0.0f);
  EXPECT_TRUE(named("RewardPanel")) << "the panel's host stays";
}

TEST_F(EffectsTest, ButtonsAreSwitchedOffAndGreyWhileAnEffectRuns) {
  PowerUps& reward = panel();
  PowerUps& p = Spawn(kTnt);
  ASSERT_TRUE(game->step(1));
  Collect(p);
  for (auto* b : {&reward.doubleD, &reward.por2, &reward.tap, &reward.tnt}) {
    EXPECT_FALSE((*b)->enabled());
    EXPECT_EQ((*b)->image()->color, (host::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  }
  ASSERT_TRUE(game->step_seconds(21.5));
  for (auto* b : {&reward.doubleD, &reward.por2, &reward.tap, &reward.tnt}) {
    EXPECT_TRUE((*b)->enabled());
    EXPECT_TRUE((*b)->interactable);
    EXPECT_EQ((*b)->image()->color, host::Color::white());
  }
  // Collecting a TNT pickup stores no use time, so the panel's TNT reward stays free.
  EXPECT_EQ(label("tntText"), "Free with ad");
}

// ---------------------------------------------------------------- generator

class GeneratorTest : public EffectsTest {
 protected:
  // A generator of its own, away from the moving camera, dropping a probe template.
  PowerUpGenerator& MakeGenerator(const host::Template* t) {
    host::Entity& e = world().create("TestGenerator");
    e.set_position({50.0f, 100.0f});
    auto& g = e.add<PowerUpGenerator>();
    if (t) g.powerUps.push_back(t);
    return g;
  }
};

TEST_F(GeneratorTest, SpawnsAtLeastTwentySecondsApartAndNeverWhileAnEffectRuns) {
  std::vector<double> spawns;
  // The builder runs once per instance, which makes it a log of spawn times.
  host::Template probe{"Probe", [&](host::Entity&) { spawns.push_back(Now()); }};
  UIScript::powerUp = true;
  MakeGenerator(&probe);
  // Longer than the 20 s interval, so an empty list shows that the raised flag blocks spawning,
  // not the interval.
  ASSERT_TRUE(game->step_seconds(25.0));
  EXPECT_TRUE(spawns.empty());
  UIScript::powerUp = false;
  const double lowered = Now();
  ASSERT_TRUE(game->step_seconds(70.0));
  // Gaps of 20 to 20.5 s put spawns near 0, 20, 40 and 60 s, so three is a cautious minimum for 70
  // s.
  ASSERT_GE(spawns.size(), 3u);
  EXPECT_LT(spawns[0] - lowered, 0.2) << "nothing holds the first spawn back";
  for (size_t i = 1; i < spawns.size(); ++i) EXPECT_GE(spawns[i] - spawns[i - 1], 20.0 - 1e-4);
  // Half a second is about 30 frames; at 0.6 a frame, missing them all has a chance of 0.4 to the
  // 30th power, practically nil.
  EXPECT_LT(spawns[1] - spawns[0], 20.5) << "with a chance of 0.6 a frame, one follows soon";
}

TEST_F(GeneratorTest, AnEmptyListSpawnsNothingButRestartsTheInterval) {
  PowerUpGenerator& g = MakeGenerator(nullptr);
  ASSERT_TRUE(game->step(3));
  // The interval counts from this time, so it must move even when there was nothing to spawn.
  EXPECT_GT(g.tiempoUltimaGeneracion, -1.0f);
}

TEST_F(GeneratorTest, ThePickupIsRemovedOnlyPastSixUnitsFromTheGenerator) {
  host::Template bare{"Bare", [](host::Entity&) {}};
  struct Case {
    float dy;
    bool kept;
  };
  // Exactly 6 units is still kept, and the distance counts both above and below the generator.
  for (Case c : {Case{6.0f, true}, Case{-6.0f, true}, Case{6.05f, false}, Case{-7.0f, false}}) {
    SCOPED_TRACE(c.dy);
    game->clear_logs();
    PowerUpGenerator& g = MakeGenerator(&bare);
    g.tiempoMinimo = 1e9f;  // one spawn only, at the first frame
    g.probabilidadPorFrame = 1.0f;
    ASSERT_TRUE(game->step(1));
    // An instance is named after its template with "(Clone)" added.
    host::Entity* p = world().find_by_name("Bare(Clone)");
    ASSERT_TRUE(p);
    host::EntityRef ref = p;
    p->set_position(g.entity().position() + host::Vec2{0.0f, c.dy});
    ASSERT_TRUE(game->step(13));  // one watch period and a frame
    EXPECT_EQ(bool(ref), c.kept);
    // The log line must appear exactly when the pickup is removed.
    EXPECT_EQ(game->has_log(host::log::Level::Info, "PowerDesuido"), !c.kept);
    // A kept clone would otherwise be found by name in the next round.
    if (ref) ref->destroy();
    g.entity().destroy();
    ASSERT_TRUE(game->step(1));
  }
}

TEST_F(GeneratorTest, ACollectedPickupFarFromTheGeneratorStillEndsItsEffect) {
  PowerUpGenerator& g = MakeGenerator(&scenes::powerup_templates()[kDouble]);
  g.tiempoMinimo = 1e9f;
  g.probabilidadPorFrame = 1.0f;
  ASSERT_TRUE(game->step(2));
  // The reward panel carries a PowerUps too, so the result may be the panel; the loop and the
  // assertion after it make sure of the pickup.
  PowerUps* p = world().find<PowerUps>();
  for (PowerUps* c : world().find_all<PowerUps>())
    if (c->EsPickup()) p = c;
  ASSERT_TRUE(p && p->EsPickup());
  Collect(*p);
  ASSERT_TRUE(p->alreadyCollected);
  ASSERT_FALSE(game->has_log(host::log::Level::Info, "PowerDesuido"));
  // Far past the 6-unit limit. If the watch still acted on a collected pickup, it would destroy it
  // before its effect could restore the statics.
  p->entity().set_position(g.entity().position() + host::Vec2{0.0f, -20.0f});
  ASSERT_TRUE(game->step_seconds(42.0));
  EXPECT_FALSE(game->has_log(host::log::Level::Info, "PowerDesuido"));
  EXPECT_EQ(UIScript::BallMultiplier, 1);
  EXPECT_FALSE(UIScript::powerUp);
  EXPECT_TRUE(world().find_all_with_tag("PowerUp").empty());
}

TEST_F(GeneratorTest, APausedGameFreezesFallSwayAndFades) {
  PowerUps& p = Spawn(kDouble);
  ASSERT_TRUE(game->step(30));
  const host::Vec2 at = p.entity().position();
  game->time().set_time_scale(0.0f);
  ASSERT_TRUE(game->step(60));
  // Exact equality: neither the fall nor the sway may move it while the time scale is zero.
  EXPECT_EQ(p.entity().position(), at);
  game->time().set_time_scale(1.0f);
  ASSERT_TRUE(game->step(2));
  EXPECT_LT(p.entity().position().y, at.y);
}

}  // namespace
}  // namespace powerups_test
