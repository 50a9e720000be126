// Esc as the back key: it closes the topmost window of the main menu and of the game, opens
// the in-game panel when nothing is open, and cannot skip an ad's countdown. Losing focus
// pauses the dive.
#include <gtest/gtest.h>

#include <memory>

#include "economy/ui_script.h"
#include "host/ads_local.h"
#include "host/services_screens.h"
#include "menus/menui.h"
#include "menus_fixture.h"
#include "powerups/ads_script.h"

namespace menus_test {
namespace {

class BackKeyTest : public MenusTest {
 protected:
  bool Shown(const std::string& name) {
    host::Entity* e = named(name);
    return e && e->active();
  }
  // Esc, then long enough for any window animation to end.
  void Esc() {
    game.key("Escape");
    ASSERT_TRUE(game.step_seconds(0.8));
  }
  void Click(const std::string& name) {
    ASSERT_TRUE(game.click(name)) << name;
    ASSERT_TRUE(game.step_seconds(0.8));
  }
};

TEST_F(BackKeyTest, InTheMainMenuEscClosesTheTopmostWindowAndOtherwiseDoesNothing) {
  game.load_scene(scenes::kMainMenuScene);
  ASSERT_TRUE(game.step(2));
  Menui* menu = game.world().find<Menui>();
  ASSERT_TRUE(menu);

  Esc();  // nothing open: the menu stays as it is, and the game keeps running
  EXPECT_FALSE(Shown("SettingsWindow"));
  EXPECT_FALSE(game.app().quitting());
  EXPECT_EQ(game.world().scene_index(), scenes::kMainMenuScene);

  Click("SettingsAbrir");
  Esc();
  EXPECT_FALSE(Shown("SettingsWindow"));
  EXPECT_FALSE(named("Panel")->get<host::Image>()->catches_input) << "the menu is usable again";

  // From the statistics page, back goes to the controls first.
  Click("SettingsAbrir");
  Click("EstadisticasAbrir");
  ASSERT_EQ(menu->i, 1);
  Esc();
  EXPECT_EQ(menu->i, 0);
  EXPECT_TRUE(Shown("SettingsWindow"));
  EXPECT_TRUE(Shown("UI"));

  // The confirmation closes before the settings under it.
  Click("SureDelete");
  Esc();
  EXPECT_FALSE(Shown("DeleteUI"));
  EXPECT_TRUE(Shown("SettingsWindow"));

  // A platform screen over the settings closes alone.
  host::services_screens::leaderboard(game.world(), "Master of depths", {});
  ASSERT_TRUE(game.step(1));
  Esc();
  EXPECT_FALSE(named("PlatformOverlay"));
  EXPECT_TRUE(Shown("SettingsWindow"));

  // Between a confirmed reset and its message, the shade covers the settings: Esc leaves
  // them alone; then it closes the message, then the settings.
  prefs().set_int(keys::kWallet[0], 40);
  Click("SureDelete");
  ASSERT_TRUE(game.click("YesDelete"));
  ASSERT_TRUE(game.step_seconds(0.2));
  game.key("Escape");
  ASSERT_TRUE(game.step_seconds(0.8));
  EXPECT_TRUE(Shown("SettingsWindow"));
  EXPECT_TRUE(Shown("MessageUI"));
  Esc();
  EXPECT_FALSE(Shown("MessageUI"));
  EXPECT_TRUE(Shown("SettingsWindow"));
  EXPECT_FALSE(prefs().has(keys::kWallet[0])) << "Esc never undoes a confirmed reset";
  Esc();
  EXPECT_FALSE(Shown("SettingsWindow"));
}

class GameBackKeyTest : public BackKeyTest {
 protected:
  void SetUp() override {
    host::LocalAdSettings s;
    s.load_delay = 0.1f;
    ads = std::make_shared<host::LocalAdNetwork>(s);
    host::install_ads(ads);
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step_seconds(1.0));
    ASSERT_TRUE(UIScript::instancia);
    ASSERT_TRUE(AdsScript::instance);
  }
  void TearDown() override { host::install_ads(nullptr); }
  bool Paused() { return UIScript::mainMenu && game.time().time_scale() == 0.0f; }
  std::shared_ptr<host::LocalAdNetwork> ads;
};

TEST_F(GameBackKeyTest, EscTogglesThePanelAndFocusLossPausesTheDive) {
  Esc();
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Shown("Panel"));
  Esc();
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(Shown("Panel"));
  EXPECT_EQ(game.time().time_scale(), 1.0f);

  game.app().focus(false);
  ASSERT_TRUE(game.step_seconds(0.5));
  EXPECT_TRUE(Paused()) << "switching away pauses";
  game.app().focus(true);
  game.app().focus(false);  // a second loss leaves the panel open, it does not toggle
  ASSERT_TRUE(game.step_seconds(0.5));
  EXPECT_TRUE(Paused()) << "coming back stays paused until the player resumes";
  Esc();
  EXPECT_FALSE(Paused());
}

TEST_F(GameBackKeyTest, EscClosesARewardedAdButCannotSkipAnInterstitialsCountdown) {
  ASSERT_TRUE(AdsScript::instance->_interstitialAd);
  AdsScript::instance->ShowInterstitialAd();
  ASSERT_TRUE(game.step(5));
  ASSERT_TRUE(named("AdOverlay"));
  Esc();
  EXPECT_TRUE(named("AdOverlay")) << "the countdown runs on";
  EXPECT_FALSE(UIScript::mainMenu) << "nor does the panel open beneath the ad";
  ASSERT_TRUE(game.step_seconds(3.0));
  Esc();  // the close control is up now
  EXPECT_FALSE(named("AdOverlay"));
  EXPECT_FALSE(UIScript::mainMenu);

  // A rewarded ad closed with Esc before its end grants nothing; the panel is back.
  ASSERT_TRUE(game.step_seconds(1.0));  // the next ads load
  Click("AppearPanel");
  Click("ButtonPowerUps");
  ASSERT_TRUE(game.click("doubleD"));
  ASSERT_TRUE(game.step(30));
  ASSERT_TRUE(named("AdOverlay"));
  Esc();
  EXPECT_FALSE(named("AdOverlay"));
  EXPECT_FALSE(prefs().has("doubleD_Time"));
  EXPECT_TRUE(Paused()) << "back on the panel the ad was opened from";
}

}  // namespace
}  // namespace menus_test
