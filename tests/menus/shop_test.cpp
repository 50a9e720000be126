// The ball shop in the game scene, and the ability bars that Menui fills.
#include <gtest/gtest.h>

#include <limits>

#include "host/world.h"
#include "menus/game_services_ids.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "menus_fixture.h"

namespace menus_test {
namespace {

// Exercises the ball shop through Menui in the loaded game scene, then the ability bars on a bare
// Menui wired to four images. For the shop, SetUp calls Seed before it loads the scene, so the
// menu starts on the stored values, and then clears the recorded progress and sounds so that
// checks see just what the test caused. The tests buy by direct call or by click and read the
// result back from the prefs, the labels, the sound history and the scripted services. The bar
// tests write their prefs before Start, because the menu reads the stored fills as it starts.
class ShopTest : public MenusTest {
 protected:
  // Runs before the scene loads, so an override can put levels and wallets in the store that the
  // menu will find at start-up. The base version leaves the store as it is.
  virtual void Seed() {}
  void SetUp() override {
    Seed();
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(2));
    menu = game.world().find<Menui>();
    ASSERT_TRUE(menu);
    // A stand-in ball, so the purchase's spawn shows whatever the real templates do.
    menu->SnowBall = &snow;
    // Progress reported while the scene was starting would upset the exact counts, such as the
    // single achievement expected at the end of the price ladder.
    services->progress.clear();
    game.app().audio().clear_history();
  }
  // What the game played, leaving out the click every pressed button makes.
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const auto& p : game.app().audio().history())
      if (p.clip != "click") out.push_back(p.clip);
    return out;
  }
  size_t snowballs() { return game.world().find_all_with_tag("SnowBall").size(); }

  // The tag is what snowballs() counts by. The menu holds a plain pointer to this template, so it
  // lives in the fixture and not in SetUp.
  host::Template snow{"SnowBall", [](host::Entity& e) { e.set_tag("SnowBall"); }};
  Menui* menu = nullptr;
};

TEST_F(ShopTest, FreshStoreShowsTheFirstPriceEverywhere) {
  for (const char* l : {"priceSnow", "priceDirt", "priceStone", "priceMagma", "priceTNT"})
    EXPECT_EQ(label(l), "100") << l;
}

TEST_F(ShopTest, PriceLadderWithAWalletExactlyAtThePrice) {
  const struct {
    int level, price;
    const char* next;
  } ladder[] = {{0, 100, "250"}, {1, 250, "500"},   {2, 500, "750"},
                {3, 750, "1000"}, {4, 1000, "1250"}, {5, 1250, "MAX"}};
  // The wallet holds exactly the price, so each purchase must succeed and leave zero: at level 2
  // with 500 the level becomes 3, the wallet 0 and the label "750". The last row buys level 6,
  // where the label turns to "MAX".
  for (const auto& c : ladder) {
    SCOPED_TRACE(c.level);
    prefs().set_int(keys::kSnowBall, c.level);
    prefs().set_int(keys::kCobre, c.price);
    // Balls from earlier rounds are still in the scene, so the spawn is checked as a difference of
    // one.
    const size_t before = snowballs();
    game.app().audio().clear_history();
    menu->Snow();
    EXPECT_EQ(prefs().get_int(keys::kSnowBall), c.level + 1);
    EXPECT_EQ(prefs().get_int(keys::kCobre), 0);
    EXPECT_EQ(label("priceSnow"), c.next);
    EXPECT_EQ(played(), std::vector<std::string>{"upgrade"});
    // The prefs, the price label and the sound are checked before this frame because the purchase
    // changes them at once. The ball and the HUD counter are read after it.
    ASSERT_TRUE(game.step(1));
    EXPECT_EQ(snowballs(), before + 1);
    EXPECT_EQ(label("cobre"), "0") << "the HUD counter was refreshed";
  }
  // The last purchase finished the row and reported its achievement once.
  host::Entity* btn = named("SnowBtn");
  EXPECT_EQ(btn->get<host::Image>()->color, (host::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_FALSE(btn->get<host::Button>()->enabled());
  EXPECT_FALSE(named("MineralSnow")->active());
  // Six purchases leave one entry, so the five below the maximum report nothing.
  ASSERT_EQ(services->progress.size(), 1u);
  EXPECT_EQ(services->progress[0].first, GameServicesIds::achievement_snowball_warlock);
  EXPECT_TRUE(game.has_log(host::log::Level::Info, "Logro de 0 Maximize ball"));
}

TEST_F(ShopTest, NotEnoughMineralIsRefusedAndChangesNothing) {
  prefs().set_int(keys::kSnowBall, 2);
  // One short of the 500 that level 2 costs, the nearest wallet that must be refused.
  prefs().set_int(keys::kCobre, 499);
  // The level was written after the scene had started, so the row is redrawn by hand to show the
  // price of level 2 before the press.
  menu->UpdateUIxD(keys::kSnowBall, menu->priceSnow.get(), menu->SnowBtn.get(),
                   menu->MineralSnow.get());
  menu->Snow();
  ASSERT_TRUE(game.step(1));
  EXPECT_EQ(prefs().get_int(keys::kSnowBall), 2);
  EXPECT_EQ(prefs().get_int(keys::kCobre), 499);
  EXPECT_EQ(label("priceSnow"), "500");
  EXPECT_EQ(snowballs(), 0u);
  EXPECT_EQ(played(), std::vector<std::string>{"wrong"});
}

TEST_F(ShopTest, EachKindIsPaidInItsOwnMineral) {
  const struct {
    void (Menui::*buy)();
    const char* ball;
    const char* mineral;
    const char* price;
  } rows[] = {{&Menui::Snow, keys::kSnowBall, keys::kCobre, "priceSnow"},
              {&Menui::Dirt, keys::kDirtBall, keys::kRubi, "priceDirt"},
              {&Menui::Stone, keys::kStoneBall, keys::kOro, "priceStone"},
              {&Menui::Magma, keys::kMagmaBall, keys::kDiamante, "priceMagma"},
              {&Menui::TNT, keys::kTNTBall, keys::kEsmeralda, "priceTNT"}};
  // All five wallets are filled before the first purchase. A kind that charged another's mineral
  // would leave its own wallet at 150 instead of 50.
  for (const auto& r : rows) prefs().set_int(r.mineral, 150);
  // Through a local: g++ 12 with the sanitizers misreads `this` in this loop.
  Menui* m = menu;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.ball);
    (m->*r.buy)();
    EXPECT_EQ(prefs().get_int(r.ball), 1);
    EXPECT_EQ(prefs().get_int(r.mineral), 50);
    EXPECT_EQ(label(r.price), "250");
  }
}

TEST_F(ShopTest, TwoQuickPressesChargeTheTwoSuccessivePrices) {
  // The sum of the first two prices, 100 and 250. Charging the first price twice would leave 150
  // in the wallet.
  prefs().set_int(keys::kCobre, 350);
  ASSERT_TRUE(game.click("AppearPanel"));
  ASSERT_TRUE(game.step(30));  // the panel settles (it runs on real time)
  ASSERT_TRUE(game.click("ButtonShop"));
  EXPECT_TRUE(named("SShop")->active());
  EXPECT_FALSE(named("UUpgrades")->active());
  ASSERT_TRUE(game.click("SnowBtn"));
  // Pressed again with no step in between, so this purchase has to read the level that the first
  // press has just stored.
  ASSERT_TRUE(game.click("SnowBtn"));
  EXPECT_EQ(prefs().get_int(keys::kSnowBall), 2);
  EXPECT_EQ(prefs().get_int(keys::kCobre), 0);
  EXPECT_EQ(label("priceSnow"), "500");
  EXPECT_EQ(snowballs(), 2u);
}

TEST_F(ShopTest, TabsShowExactlyOnePage) {
  // Each row pairs a tab method with the page it opens and with the Menui field holding the header
  // texture for that page.
  const struct {
    void (Menui::*tab)();
    const char* page;
    host::TexturePtr Menui::*header;
  } tabs[] = {{&Menui::ButtonShop, "SShop", &Menui::Shop},
              {&Menui::ButtonPowerUps, "PPowerUps", &Menui::ninguno},
              {&Menui::ButtonUpgrades, "UUpgrades", &Menui::Upgrades}};
  Menui* m = menu;  // see EachKindIsPaidInItsOwnMineral
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.page);
    (m->*t.tab)();
    // All three pages are checked after each tab, so a page left open by the previous one is
    // caught. active_self reads the page's own flag, whatever the state of the panel around it.
    for (const char* page : {"UUpgrades", "SShop", "PPowerUps"})
      EXPECT_EQ(named(page)->active_self(), std::string(page) == t.page) << page;
    EXPECT_EQ(m->UIup->texture, m->*t.header);
  }
}

// The level goes in through Seed, so the row has to cope with a value above its maximum while the
// scene starts, with no purchase leading up to it.
class FinishedShopTest : public ShopTest {
  void Seed() override {
    prefs().set_int(keys::kDirtBall, 7);  // above the shop's own maximum
    prefs().set_int(keys::kRubi, 5000);
  }
};

TEST_F(FinishedShopTest, LevelAboveSixShowsMaxAndAPressDoesNothing) {
  EXPECT_EQ(label("priceDirt"), "MAX");
  EXPECT_FALSE(named("DirtBtn")->get<host::Button>()->enabled());
  EXPECT_FALSE(named("MineralDirt")->active());
  // Called directly, which goes round the disabled button and tests the method's own guard. The
  // 5000 in the wallet would pay for any step, so the level is what stops it, and not even the
  // "wrong" sound is played.
  menu->Dirt();
  EXPECT_EQ(prefs().get_int(keys::kDirtBall), 7);
  EXPECT_EQ(prefs().get_int(keys::kRubi), 5000);
  EXPECT_TRUE(played().empty());
  EXPECT_TRUE(services->progress.empty());
}

// ---- ability bars ----

class BarsTest : public MenusTest {
 protected:
  // Prefs that the menu should find at start-up must be written before this call. The order of the
  // bars is TNT, Fast, Big, Splitter, and the tests refer to them by that index.
  void Start() {
    host::World& w = game.world();
    w.build([&] {
      menu = &w.create("Menu").add<Menui>();
      for (int k = 0; k < 4; ++k) bars[k] = &w.create("Bar" + std::to_string(k)).add<host::Image>();
      // Emptied first, so a bar that is full after the start can only have got there through the
      // menu.
      for (auto* b : bars) b->set_fill_amount(0);
      menu->TNTFill = bars[0];
      menu->FastFill = bars[1];
      menu->BigFill = bars[2];
      menu->SplitterFill = bars[3];
    });
  }
  Menui* menu = nullptr;
  host::Image* bars[4] = {};
};

TEST_F(BarsTest, EachBarFillsInItsDurationAndRewritesItsKeyWhileFilling) {
  Start();
  // Sorted by duration, because all bars fill at the same time and the clock only moves forward. A
  // shorter duration after a longer one would ask for a negative step.
  const struct {
    int bar;
    float seconds;
    const char* key;
  } cases[] = {{1, 120, keys::kFastFill}, {0, 150, keys::kTNTFill}, {2, 170, keys::kBigFill},
               {3, 200, keys::kSplitFill}};
  double elapsed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Stops half a second before this bar is full. For the second row that is 149.5 s less the
    // roughly 120.52 s already played, so about 29 s.
    ASSERT_TRUE(game.step_seconds(c.seconds - 0.5 - elapsed));
    elapsed = c.seconds - 0.5;
    EXPECT_LT(bars[c.bar]->fill_amount(), 1.0f);
    EXPECT_EQ(prefs().get_float(c.key), bars[c.bar]->fill_amount());
    EXPECT_EQ(bars[c.bar]->color, menu->ColorRed);
    prefs().set_float(c.key, 0.01f);  // someone else's write is overwritten on the next frame
    ASSERT_TRUE(game.step(1));
    // For the 120 s bar this is 119.5 / 120, about 0.996. The one extra frame adds about 0.00014,
    // well inside the tolerance, while a bar that took up the foreign 0.01 would be far off.
    EXPECT_NEAR(prefs().get_float(c.key), (c.seconds - 0.5f) / c.seconds, 0.002f);
    ASSERT_TRUE(game.step_seconds(1.0));
    // Counts the second just stepped and the single frame before it, which keeps the next row's
    // stop at half a second before its end.
    elapsed += 1.0 + 1.0 / 60;
    EXPECT_EQ(bars[c.bar]->fill_amount(), 1.0f);
    EXPECT_EQ(prefs().get_float(c.key), 1.0f);
    EXPECT_EQ(bars[c.bar]->color, menu->ColorGreen);
  }
}

TEST_F(BarsTest, StartupRestoresTheFillsButNotTheTimers) {
  prefs().set_float(keys::kTNTFill, 0.5f);
  prefs().set_float(keys::kFastFill, 1.0f);
  Start();
  ASSERT_TRUE(game.step(1));
  EXPECT_EQ(bars[1]->fill_amount(), 1.0f) << "a bar stored full stays full";
  EXPECT_EQ(bars[1]->color, menu->ColorGreen);
  // One frame of a 150 s fill is about 0.00011, so the stored 0.5 was not taken as a point to go
  // on from.
  EXPECT_NEAR(bars[0]->fill_amount(), (1.0f / 60) / 150, 1e-4f) << "a fresh run fills from empty";
}

TEST_F(BarsTest, BarsStandStillWhileTimeIsStopped) {
  Start();
  ASSERT_TRUE(game.step(60));
  const float before = bars[0]->fill_amount();
  // The bar has been filling for a second by now, so this checks that a moving bar stops. The
  // frames that follow still run, with no game time passing in them.
  game.time().set_time_scale(0);
  ASSERT_TRUE(game.step(120));
  EXPECT_EQ(bars[0]->fill_amount(), before);
}

TEST_F(BarsTest, AStoredFillThatIsNotANumberIsReportedAndTheBarFillsAgain) {
  prefs().set_float(keys::kTNTFill, std::numeric_limits<float>::quiet_NaN());
  prefs().set_float(keys::kFastFill, std::numeric_limits<float>::infinity());
  Start();
  ASSERT_TRUE(game.step(1));
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Warning, "\"TNTFill\" no valido"));
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Warning, "\"FastFill\" no valido"));
  EXPECT_NEAR(bars[0]->fill_amount(), (1.0f / 60) / 150, 1e-4f);
  EXPECT_EQ(prefs().get_float(keys::kTNTFill), bars[0]->fill_amount()) << "the key is rewritten";
  // Longer than both the 150 s and the 120 s fill. A NaN kept in the sum would stay NaN whatever
  // was added and never reach 1.
  ASSERT_TRUE(game.step_seconds(151));
  EXPECT_EQ(bars[0]->fill_amount(), 1.0f) << "the ability can fire again";
  EXPECT_EQ(bars[1]->fill_amount(), 1.0f);
}

}  // namespace
}  // namespace menus_test
