// The depth bar: cycles, the rounded percentage, the score key and the achievement ladder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "host/ui.h"
#include "menus/game_services_ids.h"
#include "menus/logros_leader.h"
#include "menus/upgrade_bar.h"
#include "menus_fixture.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace menus_test {
namespace {

// Checks UpgradeBar on a hand-built entity whose height stands for the depth, and at the end in
// the real game scene with odd stored offsets. A fixture test seeds the prefs, calls Start, places
// the entity with AtDepth, steps some frames and reads the label, the fill and the stored keys.
// The number of frames matters, because the bar completes at most one cycle, and the ladder takes
// at most one step, per frame. The LogrosLeader client is optional in Start, since the achievement
// ladder waits until there is one.
class UpgradeBarTest : public MenusTest {
 protected:
  // The bar on a bare "pickaxe" entity at height 0; fields seeded first by the test.
  void Start(bool with_client = true) {
    host::World& w = game.world();
    w.build([&] {
      if (with_client) w.create("LogrosLeader").add<LogrosLeader>();
      pico = &w.create("Pico");
      bar = &pico->add<UpgradeBar>();
      fill = &w.create("progressBar").add<host::Image>();
      text = &w.create("percent").add<host::Label>();
      bar->progressBar = fill;
      bar->percent = text;
    });
  }
  // Depth counts downwards, so the sign is turned: 985 puts the entity at y = -985, and a negative
  // depth puts it above the start. Start must have run first, as pico is null until then.
  void AtDepth(float depth) { pico->set_position({0.0f, -depth}); }

  // These point at objects the world owns and are set by Start. A second Start, as in DepthTable,
  // points them at the new set.
  host::Entity* pico = nullptr;
  UpgradeBar* bar = nullptr;
  host::Image* fill = nullptr;
  host::Label* text = nullptr;
};

TEST_F(UpgradeBarTest, DepthTable) {
  struct Case {
    const char* name;
    int seed_ciclos;  // a returning player's completed cycles (first cycle used up)
    float depth;
    int frames;
    const char* label;
    float fill;
    int barra, ciclos, puntaje;
  };
  // The first cycle is 1000 long and the later ones 1350. So 1675 is 1000 plus 675, half of 1350,
  // which gives 150%, and 3700 is 1000 + 1350 + 1350, three whole cycles. In the last row 900 lies
  // 100 above the used-up 1000: 100% less 7.4% rounds to 93%, while the fill is held at 0.
  const Case cases[] = {
      {"fresh at the start", 0, 0, 1, "0%", 0.0f, 0, 0, 0},
      {"98.5 rounds down to even", 0, 985, 1, "98%", 0.985f, 0, 0, 98},
      {"99.5 rounds up to even", 0, 995, 1, "100%", 0.995f, 0, 0, 100},
      {"first cycle complete", 0, 1000, 1, "100%", 0.0f, 1, 1, 100},
      {"second cycle is 1350 long", 0, 2350, 2, "200%", 0.0f, 1, 2, 200},
      {"halfway through the second cycle", 0, 1675, 2, "150%", 0.5f, 1, 1, 150},
      {"a jump takes one cycle per frame (1 of 3)", 0, 3700, 1, "100%", 0.0f, 1, 1, 100},
      {"a jump takes one cycle per frame (3 of 3)", 0, 3700, 3, "300%", 0.0f, 1, 3, 300},
      {"above the start the bar stays empty", 0, -50, 1, "-5%", 0.0f, 0, 0, -5},
      {"above the used-up depth the score drops", 1, 900, 1, "93%", 0.0f, 1, 1, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one game and one store, so the keys written by the previous case must go
    // before the next bar starts.
    prefs().remove_all();
    if (c.seed_ciclos > 0) {
      prefs().set_int(keys::kBarra, 1);
      prefs().set_int(keys::kCiclosCompletos, c.seed_ciclos);
      // The length of the first cycle, which fits a seed of one completed cycle, the only one the
      // table uses.
      prefs().set_float(keys::kProfundidadAcumulada, 1000.0f);
    }
    Start(false);
    AtDepth(c.depth);
    ASSERT_TRUE(game.step(c.frames));
    EXPECT_EQ(text->text, c.label);
    EXPECT_NEAR(fill->fill_amount(), c.fill, 1e-4f);
    EXPECT_EQ(prefs().get_int(keys::kBarra), c.barra);
    EXPECT_EQ(prefs().get_int(keys::kCiclosCompletos), c.ciclos);
    EXPECT_EQ(prefs().get_int(keys::kLeaderPuntaje), c.puntaje);
    // The old bar must be gone before the next case, or two bars would write the same keys. The
    // step lets the removal take effect.
    pico->destroy();
    ASSERT_TRUE(game.step(1));
  }
}

// The caption beside the score names the next milestone: the next depth achievement, then
// each whole cycle past the last one; a score at the int's end never wraps.
TEST_F(UpgradeBarTest, CaptionNamesTheNextMilestone) {
  // The next milestone lies strictly above the score, so 10 gives 25 and 100 gives 200. Past 1000
  // it is the next full hundred, as 1250 gives 1300. At the largest int there is no higher hundred
  // to name, so the value itself comes back.
  const std::pair<int, int> metas[] = {{-5, 10},   {0, 10},      {9, 10},       {10, 25},
                                       {99, 100},  {100, 200},   {999, 1000},   {1000, 1100},
                                       {1250, 1300}, {INT32_MAX, INT32_MAX}};
  for (const auto& [porcentaje, meta] : metas)
    EXPECT_EQ(UpgradeBar::SiguienteMeta(porcentaje), meta) << porcentaje;
  Start(false);
  host::Label& caption = game.world().create("DepthNext").add<host::Label>();
  // Start does not set this field, so the other fixture tests run the bar without a caption.
  bar->siguienteMeta = &caption;
  AtDepth(260);  // 26%: past the 25% milestone
  ASSERT_TRUE(game.step(1));
  EXPECT_EQ(text->text, "26%");
  EXPECT_EQ(caption.text, "next 50%");
}

TEST_F(UpgradeBarTest, CarriedOffsetIsCopiedAtStartupAndAddedToTheHeight) {
  prefs().set_float(keys::kBar, -400.0f);
  prefs().set_float(keys::kOffsetBarrin, 7.0f);  // a stale copy from an earlier run
  Start(false);
  AtDepth(100);
  // The height of -100 and the carried -400 make -500, half of the first 1000. Had the stale 7
  // been used, the label would read 9%.
  ASSERT_TRUE(game.step(1));
  EXPECT_EQ(prefs().get_float(keys::kOffsetBarrin), -400.0f);
  EXPECT_EQ(text->text, "50%");  // 100 below the entity's start plus 400 carried
}

TEST_F(UpgradeBarTest, LadderStepsOncePerFrameAndStopsAtEight) {
  Start(true);
  AtDepth(600);  // 60%: the 10, 25 and 50 steps are due
  ASSERT_TRUE(game.step(1));  // the client signs in; the first step is taken
  auto ids = [&] {
    std::vector<std::string> out;
    for (auto& p : services->progress) out.push_back(p.first);
    return out;
  };
  EXPECT_EQ(prefs().get_int(keys::kPercent), 1);
  ASSERT_TRUE(game.step(1));
  EXPECT_EQ(prefs().get_int(keys::kPercent), 2);
  // Five frames for the one step still due. The next milestone is 100%, so at 60% the count must
  // rest at 3.
  ASSERT_TRUE(game.step(5));
  EXPECT_EQ(prefs().get_int(keys::kPercent), 3);
  EXPECT_EQ(ids(), (std::vector<std::string>{GameServicesIds::achievement_just_getting_started,
                                             GameServicesIds::achievement_quarter_way_down,
                                             GameServicesIds::achievement_halfway_hammered}));

  // Far down, the ladder climbs to its end and goes no further.
  prefs().set_int(keys::kBarra, 1);
  prefs().set_float(keys::kProfundidadAcumulada, 0.0f);
  // Twenty whole cycles are worth 2000%, beyond the last milestone, so the five remaining steps
  // are all due at once.
  bar->ciclosCompletos = 20;
  // Far more frames than the five steps need, so a ninth step would show up here.
  ASSERT_TRUE(game.step(20));
  EXPECT_EQ(prefs().get_int(keys::kPercent), 8);
  EXPECT_EQ(services->progress.size(), 8u);
  EXPECT_EQ(services->progress.back().first, GameServicesIds::achievement_thousand_percent_club);
}

TEST_F(UpgradeBarTest, LadderWaitsForTheClientAndAdvancesEvenWhenSignedOut) {
  Start(false);
  // At 20% only the 10% step is due, so the count can be 0 or 1 and nothing else.
  AtDepth(200);
  ASSERT_TRUE(game.step(3));
  EXPECT_EQ(prefs().get_int(keys::kPercent), 0) << "no client: the step waits";

  services->signed_in = false;
  // With this off as well, the client cannot sign in when it starts, so it stays signed out for
  // the whole test.
  services->signin_succeeds = false;
  game.world().build([&] { game.world().create("LogrosLeader").add<LogrosLeader>(); });
  ASSERT_TRUE(game.step(3));
  // The count moves on although no progress reached the services, so this step is not offered
  // again later.
  EXPECT_EQ(prefs().get_int(keys::kPercent), 1) << "offered once, whatever the outcome";
  EXPECT_TRUE(services->progress.empty());
  EXPECT_TRUE(game.has_log(host::log::Level::Info, "Logro de 10%"));
}

TEST_F(UpgradeBarTest, StoredDepthsThatAreNotNumbersAreReportedAndRebuiltFromTheCycles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  prefs().set_float(keys::kBar, nan);
  prefs().set_float(keys::kProfundidadAcumulada, nan);
  prefs().set_int(keys::kBarra, 1);
  prefs().set_int(keys::kCiclosCompletos, 2);  // 1000 + 1350 used up
  Start(false);
  // Two cycles use up 2350, and 675 more is half of the third, hence 250% and a fill of 0.5. The
  // unreadable offset counts as 0.
  AtDepth(2350.0f + 675.0f);
  ASSERT_TRUE(game.step(1));
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Warning, "\"Bar\" no valido"));
  EXPECT_TRUE(
      game.has_log_containing(host::log::Level::Warning, "\"ProfundidadAcumulada\" no valido"));
  EXPECT_EQ(prefs().get_float(keys::kOffsetBarrin), 0.0f);
  EXPECT_EQ(text->text, "250%");
  EXPECT_NEAR(fill->fill_amount(), 0.5f, 1e-4f);
  EXPECT_EQ(prefs().get_int(keys::kLeaderPuntaje), 250);
  // If the unreadable used-up depth had been taken as 0, the bar would have seen 3025 to fill,
  // more than a cycle, and the count would have gone to 3.
  EXPECT_EQ(prefs().get_int(keys::kCiclosCompletos), 2);
}

TEST_F(UpgradeBarTest, HeightIsLoggedWhenTheScoreMovesNotEveryFrame) {
  Start(false);
  AtDepth(123.0f);
  ASSERT_TRUE(game.step(30));  // standing still: the first frame only
  // 12.5 rounds to the even 12, so the score does not move and no line is due.
  AtDepth(125.0f);             // still 12%
  ASSERT_TRUE(game.step(30));
  AtDepth(131.0f);  // 13%
  ASSERT_TRUE(game.step(30));
  std::vector<std::string> alturas;
  // rfind with position 0 can match only at the start of the line, so this keeps the lines that
  // begin with the prefix.
  for (const std::string& l : game.logs(host::log::Level::Debug))
    if (l.rfind("la y: ", 0) == 0) alturas.push_back(l);
  EXPECT_EQ(alturas, (std::vector<std::string>{"la y: " + host::format_float(-123.0f),
                                               "la y: " + host::format_float(-131.0f)}));
}

TEST_F(UpgradeBarTest, AHugeStoredCycleCountGivesTheTopScoreNeverANegativeOne) {
  prefs().set_int(keys::kBarra, 1);
  prefs().set_int(keys::kCiclosCompletos, std::numeric_limits<int32_t>::max());
  prefs().set_float(keys::kProfundidadAcumulada, 0.0f);
  Start(false);
  // Three frames use up 3 x 1350 = 4050 of this depth, so the count is asked to rise on each of
  // them. It has to stay at the largest int, and the score, a hundred times larger, has to stop
  // there too.
  AtDepth(5000.0f);  // a cycle completes on every frame
  ASSERT_TRUE(game.step(3));
  EXPECT_EQ(prefs().get_int(keys::kCiclosCompletos), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(prefs().get_int(keys::kLeaderPuntaje), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(text->text, std::to_string(std::numeric_limits<int32_t>::max()) + "%");
}

}  // namespace
}  // namespace menus_test

// Tampered "Bar" values through the real game scene: the label and the score stay in the
// bar's own range, and the stored value is left as it was (no save happens here).
TEST(UpgradeBarStoredOffset, OddStoredBarsShowASaneScoreAndStayStored) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float bar;
    const char* label;
    int puntaje;
  };
  // 5000 above the start would be -500% by plain division, so the -100% shows the lower limit at
  // work. The huge depth is limited by time instead: three frames complete three cycles.
  const Case cases[] = {
      {"a huge height above the start", 3.4e38f, "-100%", -100},
      {"the largest float", std::numeric_limits<float>::max(), "-100%", -100},
      {"a whole cycle and more above", 5000.0f, "-100%", -100},
      {"infinitely high reads as absent", kInf, "0%", 0},
      {"infinitely deep reads as absent", -kInf, "0%", 0},
      {"not a number reads as absent", std::numeric_limits<float>::quiet_NaN(), "0%", 0},
      {"huge depth takes one cycle per frame", -3.4e38f, "300%", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TestGame game;
    // Written before the scene loads, because the bar copies the offset when it starts. Each case
    // has a game of its own.
    host::prefs().set_float(keys::kBar, c.bar);
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(3));
    EXPECT_EQ(game.label("percent"), c.label);
    EXPECT_EQ(host::prefs().get_int(keys::kLeaderPuntaje), c.puntaje);
    const float stored = host::prefs().get_float(keys::kBar);
    // NaN is not equal to itself, so an equality check would fail even with the value untouched.
    if (std::isnan(c.bar))
      EXPECT_TRUE(std::isnan(stored));
    else
      EXPECT_EQ(stored, c.bar);
  }
}
