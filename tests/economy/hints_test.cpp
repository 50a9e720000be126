// The first dive's hints: one at a time, each only while it applies, gone once acted on or
// up long enough, and remembered in the store so the next dive does not repeat them.
#include <gtest/gtest.h>

#include "economy/mineral_pooler.h"
#include "economy/minerals.h"
#include "economy_fixture.h"
#include "host/render.h"
#include "scenes/first_dive_hints.h"
#include "scenes/tiers.h"

namespace economy_test {
namespace {

using Hints = scenes::FirstDiveHints;

class HintsTest : public GameSceneTest {
 protected:
  // The hint on screen, "" for none.
  std::string hint() {
    host::Entity* line = named("HintLine");
    return line && line->active() ? label("Hint") : std::string();
  }
  int learned() { return prefs().get_int(keys::kHints, 0); }
  // A copper gem resting in the middle of the view, as a broken block leaves one.
  void DropGem() {
    host::Entity* gem = MineralPooler::instancia->ObtenerMineral(keys::kCobre);
    ASSERT_TRUE(gem);
    host::Camera* cam = host::Camera::main();
    ASSERT_TRUE(cam);
    gem->get<Minerals>()->SetStartPosition(cam->entity().position() + host::Vec2{-3.0f, -2.0f});
  }
  void Restart() {
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(1));
  }
};

TEST_F(HintsTest, DragShowsOnlyWithAGemOutAndGoesOnceOneIsCaught) {
  game.step_seconds(0.5);
  // The opening may already have dropped one; otherwise nothing to catch means no hint.
  if (hint().empty()) DropGem();
  game.step_seconds(0.5);
  EXPECT_EQ(hint(), Hints::kTexts[Hints::kDrag]);
  EXPECT_EQ(learned(), 0) << "not learned just by showing";

  wallet::Collect(keys::kCobre);  // a gem reaches its counter
  game.step_seconds(1.0);
  EXPECT_EQ(hint(), "");
  EXPECT_EQ(learned(), 1 << Hints::kDrag);

  Restart();
  DropGem();
  game.step_seconds(2.0);
  EXPECT_NE(hint(), Hints::kTexts[Hints::kDrag]) << "a learned hint does not come back";
}

TEST_F(HintsTest, AHintUpLongEnoughCountsAsLearned) {
  DropGem();
  game.step_seconds(1.0);
  ASSERT_EQ(hint(), Hints::kTexts[Hints::kDrag]);
  game.step_seconds(Hints::kLongEnough);
  EXPECT_EQ(hint(), "");
  EXPECT_EQ(learned(), 1 << Hints::kDrag);
}

class FullBarOnAFreshStore : public HintsTest {
 protected:
  void Seed(host::Prefs& p) override { p.set_float(keys::kTNTFill, 1.0f); }
};

TEST_F(FullBarOnAFreshStore, CatchingIsTaughtBeforeTheAbility) {
  game.step_seconds(1.0);
  EXPECT_NE(hint(), Hints::kTexts[Hints::kAbility]) << "the ability waits for the first catch";
  DropGem();
  game.step_seconds(1.0);
  EXPECT_EQ(hint(), Hints::kTexts[Hints::kDrag]);
  wallet::Collect(keys::kCobre);
  game.step_seconds(1.5);
  EXPECT_EQ(hint(), Hints::kTexts[Hints::kAbility]);
}

// The panel and ability hints, each from a store that applies it, in turn: the first one
// that applies shows, the other waits for it.
class LaterHints : public HintsTest {
 protected:
  void Seed(host::Prefs& p) override {
    p.set_int(keys::kCobre2, 1);  // a gem caught already: the drag hint is done
    p.set_int(keys::kCobre, scenes::kPickaxeTiers[1].price.cost);
    p.set_float(keys::kTNTFill, 1.0f);
  }
};

TEST_F(LaterHints, PanelThenAbilityEachGoneWhenActedOn) {
  game.step_seconds(1.5);
  EXPECT_EQ(hint(), Hints::kTexts[Hints::kPanel]);
  EXPECT_TRUE(named("UpgradeBadge")->active());
  EXPECT_EQ(learned(), 1 << Hints::kDrag) << "found out before being told";

  ASSERT_TRUE(game.click("AppearPanel"));
  EXPECT_EQ(hint(), "") << "the panel opened: nothing left over it";
  ASSERT_TRUE(game.click("HiddenPanel"));
  game.step_seconds(1.5);
  EXPECT_EQ(learned(), (1 << Hints::kDrag) | (1 << Hints::kPanel));
  EXPECT_EQ(hint(), Hints::kTexts[Hints::kAbility]) << "the full bar's turn";

  ASSERT_TRUE(game.click("TNTGenerar"));
  game.step_seconds(1.0);
  EXPECT_EQ(hint(), "");
  EXPECT_EQ(learned(), 7);

  // Everything applies again in a new dive; all of it is known.
  prefs().set_float(keys::kTNTFill, 1.0f);
  prefs().set_int(keys::kCobre, 9999);
  Restart();
  game.step_seconds(2.0);
  EXPECT_EQ(hint(), "");
}

}  // namespace
}  // namespace economy_test
