// The HUD: what a fresh install shows, and the six upgrade buttons' purchases.
#include <gmock/gmock.h>

#include <limits>

#include "economy/keys.h"
#include "economy/ui_script.h"
#include "economy_fixture.h"
#include "scenes/tiers.h"
#include "world/player.h"

namespace economy_test {
namespace {

using ::testing::ElementsAre;

// These tests compare three views of the same upgrade state: the labels and icons on the HUD, the
// values in the store, and the effects on the scene, such as the collector's scale. The fixtures
// differ in Seed, which fills the store before the scene loads, so start-up itself has to
// interpret the values. The tests then click buttons or call the UIScript upgrade methods, and
// check the sound, the stored tier and the wallet. This fixture seeds nothing, which leaves
// start-up to supply the starting values.
class FreshInstall : public GameSceneTest {};

TEST_F(FreshInstall, ShowsStartingPricesDurationsAndCollectorSize) {
  for (const char* m : keys::kWallet) EXPECT_EQ(label(m), "0") << m;
  EXPECT_EQ(label("TimeBig"), "5 s");
  EXPECT_EQ(label("TimeFast"), "5 s");
  EXPECT_EQ(label("TimeSplitter"), "5 s");
  // Read from the store rather than from the labels: start-up wrote the 5 seconds back, although
  // nothing was seeded.
  EXPECT_EQ(prefs().get_int(keys::kBig), 5);
  EXPECT_EQ(prefs().get_int(keys::kFast), 5);
  EXPECT_EQ(prefs().get_int(keys::kSplitter), 5);
  EXPECT_EQ(label("textPico"), "10");
  EXPECT_EQ(label("texttnt"), "5");
  EXPECT_EQ(label("textCoin"), "200");
  // Grow, Fast and Splitter show list entry 1's price with icon 0.
  EXPECT_EQ(label("TextBig"), std::to_string(ui().bigUpgrades[1].cost));
  EXPECT_EQ(label("textFast"), std::to_string(ui().fastUpgrades[1].cost));
  EXPECT_EQ(label("textSplitter"), std::to_string(ui().splitterUpgrades[1].cost));
  // The first price of all six upgrades is in the first mineral, so the six icons share controller
  // 0.
  for (auto* icon : {&ui().BigMineral, &ui().FastMineral, &ui().SplitterMineral,
                     &ui().picoMineral, &ui().tntmineral, &ui().coinMineral}) {
    ASSERT_TRUE(*icon);
    EXPECT_TRUE((*icon)->entity().active_self());
    EXPECT_EQ((*icon)->controller(), ui().minerals[0]);
  }
  // The stored size and the collector's scale must agree, as the purchase tests below rely on one
  // following the other.
  EXPECT_FLOAT_EQ(prefs().get_float(keys::kSizeCoin), 0.1f);
  host::Entity* collector = named("Collector");
  ASSERT_NE(collector, nullptr);
  EXPECT_FLOAT_EQ(collector->local_scale().x, 0.1f);
  EXPECT_FLOAT_EQ(collector->local_scale().y, 0.1f);
  EXPECT_FALSE(UIScript::mainMenu);
  EXPECT_EQ(UIScript::BallMultiplier, 1);
}

// The fixed labels promise a price in a mineral; the tier lists must charge exactly that.
TEST_F(FreshInstall, EveryFixedPriceLabelMatchesWhatIsCharged) {
  auto& p = prefs();
  struct Case {
    const char* key;
    const char* label;
    // A pointer to member, bound to the live HUD with ui().*c.icon, so that one loop can check
    // three different icons.
    host::Ref<host::Animator> UIScript::*icon;
    // How many stored tiers still have a price to show. With 5, tiers 0 to 4 are tried; at 5 the
    // label reads "Max", as LastTiers checks.
    int tiers;
  };
  const Case cases[] = {{keys::kTipoPico, "textPico", &UIScript::picoMineral, 5},
                        {keys::kTipoTNT, "texttnt", &UIScript::tntmineral, 6},
                        {keys::kCoinCollector, "textCoin", &UIScript::coinMineral, 5}};
  Player* pl = ui().playerScript.get();
  ASSERT_NE(pl, nullptr);
  for (const Case& c : cases) {
    for (int tier = 0; tier < c.tiers; ++tier) {
      p.set_int(c.key, tier);
      ui().UpdateUI();
      int cost = 0;
      std::string mineral;
      // Compares addresses, not text, which works because the table's key fields were filled from
      // these same constants.
      if (c.key == keys::kTipoPico) {
        cost = pl->upgrades.at(size_t(tier)).cost;
        mineral = pl->upgrades.at(size_t(tier)).requiredMaterial;
      } else if (c.key == keys::kTipoTNT) {
        cost = pl->tntUpgrades.at(size_t(tier)).cost;
        mineral = pl->tntUpgrades.at(size_t(tier)).requiredMaterial;
      } else {
        // The collector list is read one entry further on than the pickaxe and TNT lists: stored
        // tier 0 is charged entry 1, the 200 shown on a fresh install.
        cost = ui().coinUpgrades.at(size_t(tier) + 1).cost;
        mineral = ui().coinUpgrades.at(size_t(tier) + 1).requiredMaterial;
      }
      SCOPED_TRACE(std::string(c.key) + " tier " + std::to_string(tier));
      EXPECT_EQ(label(c.label), std::to_string(cost));
      // Stays at -1 when the icon matches none of the five controllers, so an unknown icon does
      // not pass for mineral 0.
      int shown = -1;
      for (int m = 0; m < 5; ++m)
        if ((ui().*c.icon)->controller() == ui().minerals[size_t(m)]) shown = m;
      EXPECT_EQ(shown, keys::MineralIndex(mineral));
    }
    // Returns this upgrade to its first tier before the next row refreshes the HUD.
    p.set_int(c.key, 0);
  }
  // Duration lists: entry k is shown with icon k - 1, so it must be paid in mineral k - 1.
  for (const auto* list : {&ui().bigUpgrades}) {
    // Starts at 1 because entry 0 has no icon to match. Entry 2, for example, must be paid in
    // mineral 1, which is ruby.
    for (size_t k = 1; k < list->size(); ++k)
      EXPECT_EQ(keys::MineralIndex((*list)[k].requiredMaterial), int(k) - 1);
  }
  for (size_t k = 1; k < ui().fastUpgrades.size(); ++k)
    EXPECT_EQ(keys::MineralIndex(ui().fastUpgrades[k].requiredMaterial), int(k) - 1);
  for (size_t k = 1; k < ui().splitterUpgrades.size(); ++k)
    EXPECT_EQ(keys::MineralIndex(ui().splitterUpgrades[k].requiredMaterial), int(k) - 1);
}

// One table over the six buttons: a purchase at exactly the wallet, a refused one, and a
// silent one at the last tier.
struct Purchase {
  const char* button;
  const char* key;       // the upgrade's own key
  // For the pickaxe, TNT and collector this is a tier number; for kBig, kFast and kSplitter it is
  // a duration in seconds, which a purchase raises by 5.
  int from;              // stored before the click
  int to;                // stored after a successful click
  const char* mineral;   // what it is paid with
  int cost;
};

class Purchases : public GameSceneTest {
 protected:
  void Seed(host::Prefs& p) override {
    // Mid-ladder for every upgrade, so each purchase shown here is a real step.
    p.set_int(keys::kTipoPico, 2);
    p.set_int(keys::kTipoTNT, 3);
    p.set_int(keys::kBig, 10);
    p.set_int(keys::kFast, 15);
    p.set_int(keys::kSplitter, 20);
    p.set_int(keys::kCoinCollector, 1);
    // The size has to fit the stored tier: tier 1 goes with 0.2, and buying tier 2 brings it to
    // 0.3.
    p.set_float(keys::kSizeCoin, 0.2f);
  }
};

// The from column must repeat what Seed stores. Costs come from the tier tables at the entry being
// bought: pickaxe tier 2 to 3 pays entry 3, while a duration going from 10 to 15 pays entry 2.
const Purchase kPurchases[] = {
    {"picoButton", keys::kTipoPico, 2, 3, keys::kOro, scenes::kPickaxeTiers[3].price.cost},
    {"tntButton", keys::kTipoTNT, 3, 4, keys::kOro, scenes::kTntTiers[4].price.cost},
    {"Bigbutton", keys::kBig, 10, 15, keys::kRubi, scenes::kBigTiers[2].price.cost},
    {"Fastbutton", keys::kFast, 15, 20, keys::kOro, scenes::kFastTiers[3].price.cost},
    {"Splittebutton", keys::kSplitter, 20, 25, keys::kDiamante, scenes::kSplitterTiers[4].price.cost},
    {"coinButton", keys::kCoinCollector, 1, 2, keys::kRubi, scenes::kCoinTiers[2].price.cost},
};

TEST_F(Purchases, ExactWalletBuysRefusedWritesNothing) {
  ASSERT_TRUE(game.click("AppearPanel"));
  for (const Purchase& c : kPurchases) {
    SCOPED_TRACE(c.button);
    // One short: refused with the refusal sound, nothing written.
    prefs().set_int(c.mineral, c.cost - 1);
    // Clearing before each click leaves just that click's sounds in played(), so ElementsAre can
    // demand exactly one.
    game.app().audio().clear_history();
    ASSERT_TRUE(game.click(c.button));
    EXPECT_THAT(played(), ElementsAre("wrong"));
    EXPECT_EQ(prefs().get_int(c.key), c.from);
    EXPECT_EQ(prefs().get_int(c.mineral), c.cost - 1);

    // Exactly the price: bought, wallet left at 0.
    prefs().set_int(c.mineral, c.cost);
    game.app().audio().clear_history();
    ASSERT_TRUE(game.click(c.button));
    EXPECT_THAT(played(), ElementsAre("upgrade"));
    EXPECT_EQ(prefs().get_int(c.key), c.to);
    EXPECT_EQ(prefs().get_int(c.mineral), 0);
    // UpdateUI is not called by the test, so a label of 0 means the purchase refreshed the HUD
    // itself.
    EXPECT_EQ(label(c.mineral), "0");
  }
  EXPECT_EQ(label("TimeBig"), "15 s");
  EXPECT_EQ(label("TimeFast"), "20 s");
  EXPECT_EQ(label("TimeSplitter"), "25 s");
  EXPECT_FLOAT_EQ(prefs().get_float(keys::kSizeCoin), 0.3f);
  // The damage in use follows the purchase at once, without reloading the scene.
  EXPECT_EQ(UIScript::PicoDamage, scenes::kPickaxeTiers[3].damage);
}

// Puts all six upgrades at their last value with every wallet full, so that a missing purchase can
// only be due to the tier and not to the price.
class LastTiers : public GameSceneTest {
 protected:
  void Seed(host::Prefs& p) override {
    p.set_int(keys::kTipoPico, 5);
    p.set_int(keys::kTipoTNT, 6);
    p.set_int(keys::kBig, 25);
    p.set_int(keys::kFast, 25);
    p.set_int(keys::kSplitter, 25);
    p.set_int(keys::kCoinCollector, 5);
    p.set_float(keys::kSizeCoin, 0.1f);
    for (const char* m : keys::kWallet) p.set_int(m, 100000);
  }
};

TEST_F(LastTiers, ShowMaxAndStaySilent) {
  const char* buttons[] = {"picoButton", "tntButton", "Bigbutton",
                           "Fastbutton", "Splittebutton", "coinButton"};
  const char* prices[] = {"textPico", "texttnt", "TextBig", "textFast", "textSplitter", "textCoin"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(buttons[i]);
    EXPECT_EQ(label(prices[i]), "Max");
    host::Entity* b = named(buttons[i]);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->get<host::Button>()->enabled());
    EXPECT_EQ(b->get<host::Image>()->color, (host::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  }
  // Seed leaves this key alone: start-up turned the auto collector on because the stored collector
  // tier is 5.
  EXPECT_EQ(prefs().get_int(keys::kAutoCollector), 1);
  // Even called directly (the button no longer responds), a last-tier purchase does nothing.
  ui().UpgradePickaxe();
  ui().UpgradeTNT();
  ui().UpgradeBig();
  ui().UpgradeFast();
  ui().UpgradeSplitter();
  ui().UpgradeCoin();
  // An empty list rules out the refusal sound as well as the purchase sound.
  EXPECT_THAT(played(), ElementsAre());
  for (const char* m : keys::kWallet) EXPECT_EQ(prefs().get_int(m), 100000);
}

// One step below the last collector tier, with exactly the emeralds that step costs.
class CollectorTier4 : public GameSceneTest {
 protected:
  void Seed(host::Prefs& p) override {
    p.set_int(keys::kCoinCollector, 4);
    p.set_float(keys::kSizeCoin, 0.5f);
    p.set_int(keys::kEsmeralda, scenes::kCoinTiers[5].price.cost);
  }
};

// Earlier tiers add 0.1 to the size, but this one takes it from 0.5 back to 0.1 and switches the
// auto collector from 0 to 1. The new scale must reach the collector in the scene within the same
// call.
TEST_F(CollectorTier4, TierFiveTurnsOnTheAutoCollectorAndShrinks) {
  EXPECT_FLOAT_EQ(named("Collector")->local_scale().x, 0.5f);
  EXPECT_EQ(prefs().get_int(keys::kAutoCollector), 0);
  ui().UpgradeCoin();
  EXPECT_EQ(prefs().get_int(keys::kCoinCollector), 5);
  EXPECT_FLOAT_EQ(prefs().get_float(keys::kSizeCoin), 0.1f);
  EXPECT_FLOAT_EQ(named("Collector")->local_scale().x, 0.1f);
  EXPECT_EQ(prefs().get_int(keys::kAutoCollector), 1);
  EXPECT_EQ(label("textCoin"), "Max");
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 0);
}

TEST_F(CollectorTier4, RefusedWhileTheCollectorIsAlreadyLarge) {
  // Written after start-up, so the upgrade itself meets the odd size. The wallet still holds the
  // full price, which means the refusal comes from 0.6 being too large for tier 4.
  prefs().set_float(keys::kSizeCoin, 0.6f);
  ui().UpgradeCoin();
  EXPECT_THAT(played(), ElementsAre("wrong"));
  EXPECT_EQ(prefs().get_int(keys::kCoinCollector), 4);
}

// Ordered comparisons with NaN are false, so a size limit cannot judge such a value; start-up has
// to replace it before the upgrade can use it.
class CollectorSizeNotANumber : public GameSceneTest {
 protected:
  void Seed(host::Prefs& p) override {
    p.set_int(keys::kCoinCollector, 2);
    p.set_float(keys::kSizeCoin, std::numeric_limits<float>::quiet_NaN());
    p.set_int(scenes::kCoinTiers[3].price.requiredMaterial, scenes::kCoinTiers[3].price.cost);
  }
};

TEST_F(CollectorSizeNotANumber, IsReportedAndTakesItsTiersSizeSoTheUpgradeStillWorks) {
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Warning, "\"SizeCoin\" no valido"));
  // Tier 2 stands for 0.3, and the purchase below then adds the usual 0.1 to reach 0.4 at tier 3.
  EXPECT_FLOAT_EQ(prefs().get_float(keys::kSizeCoin), 0.3f);
  EXPECT_FLOAT_EQ(named("Collector")->local_scale().x, 0.3f);
  ui().UpgradeCoin();
  EXPECT_THAT(played(), ElementsAre("upgrade"));
  EXPECT_EQ(prefs().get_int(keys::kCoinCollector), 3);
  EXPECT_FLOAT_EQ(prefs().get_float(keys::kSizeCoin), 0.4f);
}

TEST_F(FreshInstall, PausePanelFreezesTimeAndEscOpensIt) {
  host::Entity* panel = named("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->active());
  game.key("Escape");
  game.step(2);
  EXPECT_TRUE(UIScript::mainMenu);
  EXPECT_EQ(game.time().time_scale(), 0.0f);
  game.step(30);  // the panel's animation runs on unscaled time
  EXPECT_TRUE(named("Panel") && named("Panel")->active());
  EXPECT_TRUE(named("UUpgrades")->active());
  ASSERT_TRUE(game.click("HiddenPanel"));
  // Gives the closing animation time to finish; the panel is expected to be inactive after it.
  game.step(30);
  EXPECT_FALSE(UIScript::mainMenu);
  EXPECT_EQ(game.time().time_scale(), 1.0f);
  EXPECT_FALSE(panel->active());
}

}  // namespace
}  // namespace economy_test
