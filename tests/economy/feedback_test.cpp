// What a press shows: purchases and abilities pulse when they work and shake when refused,
// in real time behind the paused panel, and every widget comes back to where it was.
#include <gmock/gmock.h>

#include "economy_fixture.h"
#include "host/ui_feedback.h"
#include "menus/menui.h"
#include "scenes/tiers.h"
#include "world/bloques.h"

namespace economy_test {
namespace {

using Kind = host::WidgetFeedback::Kind;

// The tests press HUD widgets by name and read the WidgetFeedback found on the same entity: kind()
// tells a Pulse from a Shake, and playing() tells whether the answer still runs. A resting pose
// taken before a press is compared again once the answer has ended, so any leftover offset or
// scale shows up. The ability test drives the same component from a fill bar, and the last test
// applies the idea to a block, whose sprite may change size while its collider may not.
class Feedback : public GameSceneTest {
 protected:
  struct Pose {
    host::Vec2 position, scale;
  };
  // A missing entity gives a zero-argument Pose rather than a null dereference, so two poses of a
  // wrong name would compare equal; the asserted click on that name is what catches a typo.
  Pose pose(const std::string& name) {
    host::Entity* e = named(name);
    return e ? Pose{e->local_position(), e->local_scale()} : Pose{};
  }
  const host::WidgetFeedback* feedback(const std::string& name) {
    host::Entity* e = named(name);
    return e ? e->get<host::WidgetFeedback>() : nullptr;
  }
  // The flash is a separate entity named after its button, so "picoButton" is looked up as
  // "picoButtonDestello".
  host::Entity* flash(const std::string& name) { return named(name + "Destello"); }
};

TEST_F(Feedback, PanelPressesPulseWhenBoughtAndShakeWhenRefused) {
  // Entry 1 is what the Grow button sells on a fresh store; entry 0 is not offered.
  const int32_t kGrow = scenes::kBigTiers[1].price.cost;
  struct Case {
    const char* button;
    const char* mineral;
    int32_t wallet;
    Kind expected;
  };
  // All rows run in one scene, so the refused row must come before the paid one: with 9 copper
  // picoButton shakes and stays at its price of 10, then 10 copper buys it. The other way round,
  // the purchase would already have moved the price.
  const Case cases[] = {
      {"picoButton", keys::kCobre, 9, Kind::Shake},    {"picoButton", keys::kCobre, 10, Kind::Pulse},
      {"tntButton", keys::kCobre, 0, Kind::Shake},     {"tntButton", keys::kCobre, 5, Kind::Pulse},
      {"Bigbutton", keys::kCobre, kGrow - 1, Kind::Shake},
      {"Bigbutton", keys::kCobre, kGrow, Kind::Pulse},
      {"coinButton", keys::kCobre, 199, Kind::Shake},  {"coinButton", keys::kCobre, 200, Kind::Pulse},
      {"SnowBtn", keys::kCobre, 99, Kind::Shake},      {"SnowBtn", keys::kCobre, 100, Kind::Pulse},
  };
  ASSERT_TRUE(game.click("AppearPanel"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.wallet));
    // The balance is written straight to the store, so UpdateUI has to run before the press for
    // the HUD to reflect it.
    prefs().set_int(c.mineral, c.wallet);
    ui().UpdateUI();
    // SnowBtn is reached through ButtonShop and the other buttons through ButtonUpgrades, so every
    // row opens its own section first.
    if (std::string(c.button) == "SnowBtn") {
      ASSERT_TRUE(game.click("ButtonShop"));
    } else {
      ASSERT_TRUE(game.click("ButtonUpgrades"));
    }
    // Lets the opening motion and earlier answers settle; a pose caught halfway would be a wrong
    // reference for the comparison below.
    game.step_seconds(0.5);
    const Pose rest = pose(c.button);
    ASSERT_TRUE(game.click(c.button));
    const host::WidgetFeedback* f = feedback(c.button);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->playing()) << "time is stopped behind the panel, the answer still runs";
    EXPECT_EQ(f->kind(), c.expected);
    ASSERT_NE(flash(c.button), nullptr);
    EXPECT_TRUE(flash(c.button)->active_self());
    game.step_seconds(0.5);
    EXPECT_FALSE(f->playing());
    EXPECT_EQ(pose(c.button).position, rest.position);
    EXPECT_EQ(pose(c.button).scale, rest.scale);
    EXPECT_FALSE(flash(c.button)->active_self());
  }
}

// The wallet is empty on a fresh store, so all six presses are refused. If a restarted shake took
// the displaced position as its base, the offsets would add up and the final pose would differ
// from the one read before the first press.
TEST_F(Feedback, QuickRepeatedRefusalsNeverMoveTheButtonForGood) {
  ASSERT_TRUE(game.click("AppearPanel"));
  game.step_seconds(0.5);
  const Pose rest = pose("Bigbutton");
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(game.click("Bigbutton"));
    game.step(3);  // mid-shake: the next press restarts it
  }
  game.step_seconds(0.5);
  EXPECT_EQ(pose("Bigbutton").position, rest.position);
  EXPECT_EQ(pose("Bigbutton").scale, rest.scale);
}

TEST_F(Feedback, AbilityButtonsPulseWhenFiredShakeWhenNotReadyAndDimUntilReady) {
  host::Entity* icon = named("TNTGenerarIcono");
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(ui().TNTFill);
  // The bar and the timer are set to the same fraction, 0.3 and 0.3 * 90 = 27, so they agree when
  // the scene steps.
  ui().TNTFill->set_fill_amount(0.3f);
  Menui::tntTimer = 0.3f * 90.0f;
  game.step(2);
  EXPECT_LT(icon->get<host::Image>()->alpha, 1.0f);
  ASSERT_TRUE(game.click("TNTGenerar"));
  ASSERT_NE(feedback("TNTGenerar"), nullptr);
  EXPECT_EQ(feedback("TNTGenerar")->kind(), Kind::Shake);
  // The shake has to end here, or the playing() check after the bar fills could be seeing the old
  // answer.
  game.step_seconds(0.5);

  // No press happens between filling the bar and the checks, so the Pulse comes from the bar
  // reaching 1.
  ui().TNTFill->set_fill_amount(1.0f);
  game.step(1);
  EXPECT_FLOAT_EQ(icon->get<host::Image>()->alpha, 1.0f);
  EXPECT_TRUE(feedback("TNTGenerar")->playing()) << "a bar that fills announces itself";
  EXPECT_EQ(feedback("TNTGenerar")->kind(), Kind::Pulse);
  // Lets the announcement run out, so the next Pulse belongs to the press.
  game.step_seconds(0.5);
  ASSERT_TRUE(game.click("TNTGenerar"));
  EXPECT_EQ(feedback("TNTGenerar")->kind(), Kind::Pulse);
  EXPECT_TRUE(feedback("TNTGenerar")->playing());
}

TEST_F(Feedback, AHitJoltsTheBlocksSpriteButNeverItsCollider) {
  host::Entity* block = nullptr;  // one that survives a pickaxe hit
  for (host::Entity* e : game.world().find_all_with_tag("Bloque")) {
    Bloques* b = e->get<Bloques>();
    // Unbreakable and TNT blocks are passed over, and the life test is strict: a block whose vida
    // equals PicoDamage would have nothing left after the hit.
    if (b && !b->esIrrompible && !b->esTNT && b->vida > UIScript::PicoDamage) {
      block = e;
      break;
    }
  }
  ASSERT_NE(block, nullptr);
  auto* sprite = block->get<host::Sprite>();
  auto* box = block->get<host::BoxCollider>();
  ASSERT_TRUE(sprite && box);
  // Copies taken before the hit, since sprite and box keep pointing at the live components.
  const host::Vec2 size = sprite->size, boxSize = box->size;
  block->get<Bloques>()->RecibirGolpe();
  game.step(1);
  EXPECT_LT(sprite->size.x, size.x) << "the hit shows at once";
  EXPECT_EQ(box->size, boxSize);
  // Long enough for the jolt to end: the size must return while the darker red channel remains.
  game.step_seconds(0.3);
  EXPECT_EQ(sprite->size, size);
  EXPECT_LT(sprite->color.r, 1.0f) << "the damage stays shown";
}

}  // namespace
}  // namespace economy_test
