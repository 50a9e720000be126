// The panel read at a glance: the wallet strip, each offer's level, pay-now state and next
// tier, the celebration of a purchase, the badge that says an upgrade became affordable, and
// the note on reward buttons switched off by a running effect.
#include <gmock/gmock.h>

#include "economy_fixture.h"
#include "host/comfort.h"
#include "menus/menui.h"
#include "powerups/power_ups.h"
#include "scenes/shop_glance.h"
#include "scenes/tiers.h"

namespace {

using economy_test::GameSceneTest;
using Offer = scenes::ShopGlance::Offer;

class ShopGlanceTest : public GameSceneTest {
 protected:
  // The amounts are chosen around the prices: 60 ruby falls 40 short of the pickaxe's 100, while
  // 120 copper is enough for the TNT offer.
  void Seed(host::Prefs& p) override {
    p.set_int(keys::kTipoPico, 1);
    p.set_int(keys::kCobre, 120);
    p.set_int(keys::kRubi, 60);
  }
  // A missing entity and an inactive one both give false, so a negative check on a misspelt name
  // would pass unnoticed.
  bool shown(const std::string& name) {
    host::Entity* e = named(name);
    return e && e->active();
  }
};

TEST_F(ShopGlanceTest, OffersShowLevelPayNowAndWhatTheNextTierGives) {
  ASSERT_TRUE(game.click("AppearPanel"));
  EXPECT_EQ(label("PanelCobre"), "120");
  EXPECT_EQ(label("PanelRubi"), "60");
  // The pickaxe's tier 2 costs 100 ruby: dimmed, the shortfall said, the gain named.
  EXPECT_EQ(label("picoButtonLevel"), "Lv 1/5");
  EXPECT_EQ(label("picoButtonPay"), "Need 40 more");
  EXPECT_EQ(label("DetallePickaxe"), "Damage 9 \u2192 15");
  EXPECT_TRUE(shown("picoButtonShade"));
  EXPECT_EQ(label("tntButtonPay"), "Can buy now");
  EXPECT_FALSE(shown("tntButtonShade"));

  // Dimmed is still pressable: the refusal answers and nothing changes.
  ASSERT_TRUE(game.click("picoButton"));
  EXPECT_THAT(played(), testing::ElementsAre("wrong"));
  EXPECT_EQ(prefs().get_int(keys::kTipoPico), 1);

  // The store is changed behind the open panel's back; one step is enough for the pay line and the
  // shade to follow.
  prefs().set_int(keys::kRubi, 100);
  game.step();
  EXPECT_EQ(label("picoButtonPay"), "Can buy now");
  EXPECT_FALSE(shown("picoButtonShade"));
  ASSERT_TRUE(game.click("picoButton"));
  EXPECT_EQ(prefs().get_int(keys::kTipoPico), 2);
  EXPECT_EQ(label("picoButtonLevel"), "Lv 2/5");
  EXPECT_EQ(label("PanelRubi"), "0");
  EXPECT_EQ(label("BurstText"), "Level 2!");
  // The new level rises over its own price button and never over the rows around it.
  for (int f = 0; f < 50 && named("BurstText"); ++f) {
    // Both rectangles are read again on each pass because the text moves between steps. The loop
    // also ends early if the text is gone.
    const host::Rect row = named("FilaPickaxe")->get<host::Widget>()->canvas_rect();
    const host::Rect t = named("BurstText")->get<host::Widget>()->canvas_rect();
    ASSERT_TRUE(t.y >= row.y && t.y + t.h <= row.y + row.h && t.x >= row.x &&
                t.x + t.w <= row.x + row.w)
        << "frame " << f << ": the level text leaves its row ";
    game.step(1);
  }
  game.step_seconds(1.5);
  EXPECT_EQ(named("BurstText"), nullptr) << "the celebration clears itself, panel still open";
}

// Reduced motion: a purchase still bursts and names the new level, its sparks and the rising
// level travel their gentle share of the way.
TEST_F(ShopGlanceTest, UnderReducedMotionAPurchaseBurstsGently) {
  // The two purchases draw on different wallets: the pickaxe takes this ruby, and the seeded
  // copper is left for the TNT in the second pass.
  prefs().set_int(keys::kRubi, 100);
  ASSERT_TRUE(game.click("AppearPanel"));
  struct Travel {
    float spark = 0, text = 0;
  };
  Travel travel[2];
  const char* buttons[2] = {"picoButton", "tntButton"};
  // The flag doubles as the index: false is pass 0, full motion with the pickaxe, and true is pass
  // 1, reduced motion with the TNT.
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    host::ScopedComfort comfort({.reduced_motion = reduced});
    ASSERT_TRUE(game.click(buttons[reduced]));
    ASSERT_TRUE(named("BurstText"));
    // Both passes are measured at the same age, 20 frames after the purchase, and while the burst
    // is still alive; otherwise the distances could not be compared.
    game.step(20);
    // The farthest living spark stands for the spread of the whole burst. Sparks already being
    // destroyed are skipped.
    for (host::Entity* e : game.world().entities())
      if (e->name() == "Chispa" && !e->destroying())
        travel[reduced].spark = std::max(travel[reduced].spark, e->local_position().length());
    // The local y shrinks as the text rises, so start minus current gives a positive distance.
    travel[reduced].text =
        scenes::PurchaseBurst::kTextFrom - named("BurstText")->local_position().y;
    // The first burst must be gone before the second pass, or its sparks would be measured along
    // with the gentle ones.
    game.step_seconds(1.5);
    EXPECT_EQ(named("BurstText"), nullptr);
  }
  // The lower bounds keep the ratio checks meaningful: with no movement at all, 0 would match 0
  // times the gentle share.
  EXPECT_GT(travel[0].spark, 50.0f);
  EXPECT_NEAR(travel[1].spark, travel[0].spark * host::kGentle, travel[0].spark * 0.05f);
  EXPECT_GT(travel[0].text, 10.0f);
  EXPECT_NEAR(travel[1].text, travel[0].text * host::kGentle, 0.5f);
}

// The celebration is drawn over the whole window: another page shown ends it.
TEST_F(ShopGlanceTest, APurchaseBurstEndsWithItsPage) {
  prefs().set_int(keys::kRubi, 100);
  for (const char* away : {"ButtonPowerUps", "ButtonShop"}) {
    SCOPED_TRACE(away);
    ASSERT_TRUE(game.click("AppearPanel"));
    // Copper is set again on each pass because the first one buys a tier, and the second needs
    // another successful purchase to have a burst to end.
    prefs().set_int(keys::kCobre, 120);
    ASSERT_TRUE(game.click("tntButton"));
    game.step(2);
    ASSERT_TRUE(named("BurstText"));
    ASSERT_TRUE(game.click(away));
    game.step(2);  // the burst lasts 0.9 s
    EXPECT_EQ(named("BurstText"), nullptr);
    EXPECT_EQ(named("Chispa"), nullptr);
    ASSERT_TRUE(game.click("HiddenPanel"));
    game.step_seconds(0.5);
  }
}

TEST_F(ShopGlanceTest, ThePanelOpensOnTheUpgradesWhateverTabWasLastUsed) {
  for (const char* last : {"ButtonPowerUps", "ButtonShop"}) {
    SCOPED_TRACE(last);
    ASSERT_TRUE(game.click("AppearPanel"));
    ASSERT_TRUE(game.click(last));
    // Confirms that the tab really changed; without it, reopening on the upgrades would prove
    // nothing.
    ASSERT_FALSE(shown("UUpgrades"));
    ASSERT_TRUE(game.click("HiddenPanel"));
    game.step_seconds(0.5);
    ASSERT_TRUE(game.click("AppearPanel"));
    game.step(2);
    EXPECT_TRUE(shown("UUpgrades"));
    EXPECT_FALSE(shown("SShop"));
    EXPECT_FALSE(shown("PPowerUps"));
    ASSERT_TRUE(game.click("HiddenPanel"));
    game.step_seconds(0.5);
  }
}

TEST(ShopGlanceState, ReadsEachOfferFromTheStore) {
  // An offer's row gives the stored values first and then the expected reading. The ball index
  // matters to the Ball rows, and the others pass 0.
  struct Case {
    const char* name;
    Offer offer;
    int ball;
    std::vector<std::pair<const char*, int>> ints;
    float sizeCoin;
    int level, levels;
    bool maxed, payable;
    int cost;
  };
  // Taken from the tier table, so the wallet in the next row equals the price exactly even if the
  // price is changed.
  const int grow1 = scenes::kBigTiers[1].price.cost;
  // Stored values are not always levels: a kBig of 5 reads as level 0 and 25 as level 4. The full
  // collector ring has 9999 emeralds against a cost of 1000 and a level left to buy, yet is not
  // payable because its size is already 0.6. The third stone ball is one gold short, 499 against
  // 500.
  const Case cases[] = {
      {"fresh Fast", Offer::Fast, 0, {}, 0.1f, 0, 4, false, false, scenes::kFastTiers[1].price.cost},
      {"Grow paid exactly", Offer::Grow, 0, {{keys::kBig, 5}, {keys::kCobre, grow1}}, 0.1f, 0, 4,
       false, true, grow1},
      {"Grow at the top", Offer::Grow, 0, {{keys::kBig, 25}, {keys::kDiamante, 9999}}, 0.1f, 4, 4,
       true, false, 0},
      {"collector ring already full", Offer::Collector, 0,
       {{keys::kCoinCollector, 4}, {keys::kEsmeralda, 9999}}, 0.6f, 4, 5, false, false, 1000},
      {"TNT tier 5 in diamond", Offer::Tnt, 0, {{keys::kTipoTNT, 4}, {keys::kDiamante, 500}},
       0.1f, 4, 6, false, true, 500},
      {"third stone ball", Offer::Ball, 2, {{keys::kStoneBall, 2}, {keys::kOro, 499}}, 0.1f, 2, 6,
       false, false, 500},
      {"magma balls all bought", Offer::Ball, 3, {{keys::kMagmaBall, 6}, {keys::kDiamante, 9999}},
       0.1f, 6, 6, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::App app(host::AppOptions{});
    // The state call receives only the offer and the ball, so the values must be in this app's
    // store before it is made.
    for (auto [k, v] : c.ints) app.prefs().set_int(k, v);
    app.prefs().set_float(keys::kSizeCoin, c.sizeCoin);
    const auto s = scenes::ShopGlance::state(c.offer, c.ball);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.levels, c.levels);
    EXPECT_EQ(s.maxed, c.maxed);
    EXPECT_EQ(s.payable, c.payable);
    // At the top there is no next price, and the 0 in those rows is only a filler that is not
    // compared.
    if (!c.maxed) {
      EXPECT_EQ(s.cost, c.cost);
    }
  }
}

class ShopBadge : public GameSceneTest {
 protected:
  bool badge() {
    host::Entity* e = named("UpgradeBadge");
    return e && e->active();
  }
};

TEST_F(ShopBadge, ShowsWhenAnOfferBecomesAffordableUntilThePanelOpens) {
  // Time has to pass before the absence of the badge means anything, since it is not expected on
  // the very first frame.
  game.step_seconds(1.0);
  EXPECT_FALSE(badge()) << "an empty wallet affords nothing";
  // Entry 1 is the price of the first upgrade from the starting pickaxe, so this copper makes
  // exactly that step affordable.
  prefs().set_int(keys::kCobre, scenes::kPickaxeTiers[1].price.cost);
  game.step_seconds(1.0);
  EXPECT_TRUE(badge());
  EXPECT_EQ(label("UpgradeReady"), scenes::ShopGlance::kBadgeText);

  ASSERT_TRUE(game.click("UpgradeBadge"));  // a press opens the panel
  EXPECT_TRUE(UIScript::mainMenu);
  EXPECT_FALSE(badge());
  ASSERT_TRUE(game.click("HiddenPanel"));
  // Nothing was bought, so the copper still covers the pickaxe. The badge must stay away all the
  // same: it announces a change in what can be paid, not the mere fact.
  game.step_seconds(1.0);
  EXPECT_FALSE(badge()) << "what the wallet paid when the panel shut is known already";

  // Ruby opens an offer that the copper did not, which counts as news and brings the badge back.
  prefs().set_int(keys::kRubi, Menui::PrecioBola(0));  // a first dirt ball
  game.step_seconds(1.0);
  EXPECT_TRUE(badge());
}

TEST_F(ShopGlanceTest, RewardButtonsOffForARunningEffectSaySoBesideTheirCaption) {
  PowerUps* rewards = game.world().find<PowerUps>();
  ASSERT_NE(rewards, nullptr);
  ASSERT_TRUE(game.click("AppearPanel"));
  ASSERT_TRUE(game.click("ButtonPowerUps"));
  EXPECT_FALSE(shown("doubleDOcupado"));
  // Kept from before the switch-off, to show later that the note is added beside the caption and
  // does not replace it.
  const std::string caption = label("doubleText");
  // The running effect is imitated by setting the shared flag and switching the buttons off by
  // hand; no reward is actually started.
  UIScript::powerUp = true;
  rewards->DesactivarTodosLosBotones();
  game.step(2);
  for (const char* note : {"doubleDOcupado", "por2Ocupado", "tapOcupado", "tntOcupado"}) {
    EXPECT_TRUE(shown(note)) << note;
    EXPECT_EQ(label(note), "Effect running");
  }
  EXPECT_EQ(label("doubleText"), caption);
  // The flag is cleared before the buttons are asked to come back, so that call no longer sees an
  // effect running.
  UIScript::powerUp = false;
  rewards->ReactivarBotonesSiNoEstanEnCooldown();
  game.step(2);
  EXPECT_FALSE(shown("doubleDOcupado"));
}

}  // namespace
