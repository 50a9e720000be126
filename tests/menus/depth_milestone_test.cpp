// Reaching a depth milestone is marked (flash, sparks, chime, message) and only drawn: the
// score stays the bar's own, and a dive restored deep does not mark what it passed before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "host/comfort.h"
#include "menus/upgrade_bar.h"
#include "menus_fixture.h"
#include "scenes/depth_milestone.h"

namespace menus_test {
namespace {

using scenes::DepthMilestone;

TEST(DepthMilestoneReached, TheDeepestMarkPassedOrNone) {
  struct Case {
    int before, now, reached;
  };
  const Case cases[] = {
      {0, 9, 0},        {9, 10, 10},   {5, 30, 25},     {10, 10, 0},    {99, 100, 100},
      {100, 150, 0},    {199, 200, 200}, {250, 300, 300}, {200, 499, 400}, {499, 500, 500},
      {950, 1230, 1200}, {-5, 0, 0},    {12, 8, 0},      {INT32_MAX - 1, INT32_MAX, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DepthMilestone::Reached(c.before, c.now), c.reached) << c.before << " -> " << c.now;
}

class DepthMilestoneTest : public MenusTest {
 protected:
  void Start() {
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(2));
    pico = game.world().find_with_tag("Player");
    ASSERT_TRUE(pico);
    bar = pico->get<UpgradeBar>();
    ASSERT_TRUE(bar);
    game.app().audio().clear_history();
  }
  bool shown() {
    host::Entity* e = named("DepthMilestone");
    return e && e->active();
  }
  int chimes() {
    const auto& h = game.app().audio().history();
    return int(std::count_if(h.begin(), h.end(), [](const auto& p) { return p.clip == "milestone"; }));
  }
  // Puts the pickaxe where the bar reads `percent` (first cycle, no carried offset).
  void AtPercent(int percent) {
    pico->set_position({pico->position().x, -10.0f * float(percent) -
                                                keys::GetFloat(keys::kOffsetBarrin)});
    ASSERT_TRUE(game.step(1));
  }

  host::Entity* pico = nullptr;
  UpgradeBar* bar = nullptr;
};

TEST_F(DepthMilestoneTest, ReachingTheNextMilestoneIsMarkedAndTheScoreIsTheBars) {
  Start();
  AtPercent(9);
  EXPECT_FALSE(shown());
  AtPercent(10);
  EXPECT_TRUE(shown());
  EXPECT_EQ(label("DepthMilestone"), "10% deep!");
  EXPECT_EQ(chimes(), 1);
  EXPECT_EQ(bar->porcentaje, 10);
  EXPECT_EQ(prefs().get_int(keys::kLeaderPuntaje), 10);
  EXPECT_GT(named("DepthBarFlash")->get<host::Image>()->color.a, 0.3f);
  game.step_seconds(DepthMilestone::kSeconds + 0.2);
  EXPECT_FALSE(shown()) << "gone by itself";
  EXPECT_EQ(named("HitoChispa"), nullptr) << "its sparks too";
  EXPECT_EQ(chimes(), 1) << "marked once";

  // A jump past 25, 50 and 75 marks the deepest, once.
  AtPercent(99);
  EXPECT_EQ(label("DepthMilestone"), "75% deep!");
  EXPECT_EQ(chimes(), 2);
  game.step_seconds(DepthMilestone::kSeconds + 0.2);

  // Past the full bar: the cycle completes and the bar starts over empty.
  AtPercent(101);
  EXPECT_EQ(prefs().get_int(keys::kBarra), 1);
  EXPECT_EQ(label("DepthMilestone"), "100% deep!");
  EXPECT_EQ(chimes(), 3);
  EXPECT_EQ(prefs().get_int(keys::kLeaderPuntaje), bar->porcentaje);
}

// Reduced motion keeps the mark (chime, message, the same sparks) but draws no flash, and the
// sparks and the message travel their gentle share of the way.
TEST_F(DepthMilestoneTest, UnderReducedMotionTheMarkHasNoFlashAndMovesGently) {
  Start();
  EXPECT_TRUE(named("DepthBarFlash")->get<host::Image>()->flash);
  struct Travel {
    size_t sparks = 0;
    float spark = 0, message = 0;
  };
  Travel travel[2];
  const float rest = named("DepthMilestone")->local_position().y;
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    host::ScopedComfort comfort({.reduced_motion = reduced});
    const int at = reduced ? 25 : 10;
    AtPercent(at - 1);
    AtPercent(at);
    ASSERT_TRUE(shown());
    game.step_seconds(0.5);
    Travel& t = travel[reduced];
    for (host::Entity* e : game.world().entities())
      if (e->name() == "HitoChispa" && !e->destroying()) {
        ++t.sparks;
        t.spark = std::max(t.spark, e->local_position().length());
      }
    t.message = rest - named("DepthMilestone")->local_position().y;
    game.step_seconds(DepthMilestone::kSeconds);
  }
  EXPECT_EQ(chimes(), 2);
  EXPECT_EQ(travel[1].sparks, travel[0].sparks);
  EXPECT_GT(travel[0].spark, 100.0f);
  EXPECT_NEAR(travel[1].spark, travel[0].spark * host::kGentle, travel[0].spark * 0.02f);
  EXPECT_GT(travel[0].message, 10.0f);
  EXPECT_NEAR(travel[1].message, travel[0].message * host::kGentle, 1.0f);
}

TEST_F(DepthMilestoneTest, ADiveRestoredDeepMarksOnlyWhatItReachesNext) {
  prefs().set_float(keys::kBar, -570.0f);  // 57% carried from the last dive
  Start();
  game.step_seconds(0.5);
  EXPECT_EQ(bar->porcentaje, 57);
  EXPECT_FALSE(shown());
  EXPECT_EQ(chimes(), 0);
  AtPercent(75);
  EXPECT_EQ(label("DepthMilestone"), "75% deep!");
}

}  // namespace
}  // namespace menus_test
