// The advertising client against the scripted network: load, show and reload order, the
// banner on menu open and close with its paced retry, rewards, duplicates; and the local
// stand-in network's failure and early-close paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/ads_local.h"
#include "powerups_fixture.h"
#include "scenes/powerup_templates.h"

namespace powerups_test {
namespace {

// Tests AdsScript against two networks. With the scripted one the test itself answers each load
// and fires each ad event; with the local one ads load after a delay, cover the screen and count
// down by themselves. Much of the evidence is the captured log: a test notes its length, triggers
// an event and compares the positions of the lines that follow. LocalNetworkTest swaps the network
// after the base set-up and has to replace the client too, and EmptyNetworkTest reruns that set-up
// with a fill rate of zero.
class AdsScriptTest : public PowerUpsScene {
 protected:
  // Every captured line from `from` on, all levels in order.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& l : host::log::captured()) out.push_back(l.text);
    return out;
  }
  // Position of the first line equal to `text` at or after `from`; -1 if none.
  int Find(const std::string& text, int from = 0) {
    auto lines = Lines();
    for (int i = from; i < int(lines.size()); ++i)
      if (lines[size_t(i)] == text) return i;
    return -1;
  }
  // Looks the client up on each call, so it must be alive at that moment.
  AdsScript& ads_script() { return *AdsScript::instance; }
  // Lines a player could see (per-frame diagnostics of other parts left out).
  std::vector<std::string> Visible() {
    std::vector<std::string> out;
    for (const auto& l : host::log::captured())
      if (l.level != host::log::Level::Debug) out.push_back(l.text);
    return out;
  }
};

TEST_F(AdsScriptTest, CloseAndShowFailureReloadInTheOrderOfEachUnit) {
  LoadAds();
  ASSERT_TRUE(interstitial && rewarded);
  game->clear_logs();
  // The number of lines so far is the index of the next one, so a search from here skips
  // everything logged earlier.
  const int start = int(Lines().size());

  ads_script().ShowInterstitialAd();
  ASSERT_EQ(interstitial->shows, 1);
  interstitial->events.closed();
  // The interstitial reloads first, then logs its close.
  const int loading = Find("Loading the interstitial ad.", start);
  const int closed = Find("Interstitial ad full screen content closed.", start);
  // Find gives -1 for a missing line, which would count as earlier than any other, so the line's
  // presence is checked before the order.
  ASSERT_GE(loading, 0);
  EXPECT_LT(loading, closed);
  EXPECT_TRUE(interstitial->destroyed);
  // Closing the first ad asked for a new one. The scripted network holds that request until it is
  // answered, and without this there would be nothing to show next.
  auto second = ads->answer_interstitial();
  ads_script().ShowInterstitialAd();
  // Taken after the show call, so only what the failure logs is compared. The earlier reload wrote
  // the same "Loading" line.
  const int mark = int(Lines().size());
  second->events.failed_to_open(host::AdError{"busy"});
  EXPECT_LT(Find("Loading the interstitial ad.", mark),
            Find("Interstitial ad failed to open full screen content with error : busy", mark));

  // The rewarded ad logs first, then reloads.
  const int r = int(Lines().size());
  rewarded->events.closed();
  EXPECT_LT(Find("Rewarded ad full screen content closed.", r), Find("Loading the rewarded ad.", r));
  auto next = ads->answer_rewarded();
  const int f = int(Lines().size());
  // An error without a text leaves the log line ending right after the colon and the space.
  next->events.failed_to_open(host::AdError{});
  EXPECT_LT(Find("Rewarded ad failed to open full screen content with error : ", f),
            Find("Loading the rewarded ad.", f));

  // The banner too, after its full-screen page closes.
  host::ScriptedBanner* banner = ads->banner();
  ASSERT_TRUE(banner);
  const int b = int(Lines().size());
  banner->events.closed();
  EXPECT_LT(Find("Banner view full screen content closed.", b), Find("Loading banner ad.", b));

  // Event texts as the network reports them.
  rewarded = ads->answer_rewarded();
  rewarded->events.paid(host::AdValue{1234, "EUR"});
  EXPECT_TRUE(game->has_log(host::log::Level::Info, "Rewarded ad paid 1234 EUR."));
}

TEST_F(AdsScriptTest, APressBeforeTheFirstRewardedAdHasLoadedDoesNothingAndLogsNothing) {
  OpenRewardTab();
  game->clear_logs();
  ASSERT_TRUE(game->click("doubleD"));
  EXPECT_EQ(Visible(), std::vector<std::string>{});
  EXPECT_TRUE(UIScript::mainMenu) << "the panel stays open";
  // The time key of the effect is written once the effect is granted, so its absence shows that
  // the press gave nothing.
  EXPECT_FALSE(game->app().prefs().has("doubleD_Time"));
  // A failed load leaves the unit unavailable the same way.
  ads->finish_init();
  ads->answer_interstitial(false);
  ads->answer_rewarded(false);
  EXPECT_TRUE(game->has_log(host::log::Level::Error,
                            "Rewarded ad failed to load an ad with error : No fill."));
  game->clear_logs();
  ASSERT_TRUE(game->click("doubleD"));
  EXPECT_EQ(Visible(), std::vector<std::string>{});
  // Unlike the rewarded ad, which ignores the press in silence, the interstitial reports that it
  // is not ready.
  ads_script().ShowInterstitialAd();
  EXPECT_TRUE(game->has_log(host::log::Level::Error, "Interstitial ad is not ready yet."));
}

TEST_F(AdsScriptTest, OpeningTheMenuDestroysTheBannerAndClosingItMakesANewOne) {
  ASSERT_TRUE(ads->banner()) << "the pickaxe asked for the banner at start-up";
  // Kept so that the old banner's flag can be read after the menu opens and the new banner told
  // apart from it.
  host::ScriptedBanner* first = ads->banner();
  EXPECT_EQ(first->loads, 1);
  game->clear_logs();
  ASSERT_TRUE(game->click("AppearPanel"));
  EXPECT_TRUE(game->has_log(host::log::Level::Info, "Destroying banner view."));
  EXPECT_TRUE(first->destroyed);
  ASSERT_TRUE(game->click("HiddenPanel"));
  EXPECT_NE(ads->banner(), first);
  EXPECT_EQ(ads->banner()->loads, 1);
  EXPECT_LT(Find("Creating banner view"), Find("Loading banner ad."));
}

TEST_F(AdsScriptTest, AFailedBannerLoadIsRetriedAfterAGrowingCappedDelay) {
  // Set before the menu is opened and closed, so the banner created by the closing fails on its
  // very first load.
  ads->banner_fails_at_once = true;
  UIScript::instancia->AppearPanel();
  UIScript::instancia->HiddenPanel();
  // The same banner object is followed to the end, since a retry loads it again and does not
  // create another.
  host::ScriptedBanner* banner = ads->banner();
  ASSERT_EQ(banner->loads, 1);
  // Retries at 2, 6, 14, 30, 62, 122, 182 s: doubling from 2 s, then every 60 s.
  struct Point {
    double at;
    int loads;
  };
  double t = 0;
  // The points sit just before and just after the expected retries. The waits are 2, 4, 8, 16 and
  // 32 s, then 60 s where doubling would give 64, so the sixth retry comes at 62 + 60 = 122 s and
  // the seventh at 182 s.
  for (Point p : {Point{1.9, 1}, Point{2.1, 2}, Point{5.9, 2}, Point{6.1, 3}, Point{14.1, 4},
                  Point{30.1, 5}, Point{62.1, 6}, Point{122.1, 7}, Point{181.9, 7},
                  Point{182.1, 8}}) {
    // The points are times since the start, so each pass steps just the difference from the one
    // before.
    ASSERT_TRUE(game->step_seconds(p.at - t));
    t = p.at;
    EXPECT_EQ(banner->loads, p.loads) << "at " << p.at << " s";
  }
  // Opening the menu drops the pending retry.
  UIScript::instancia->AppearPanel();
  // Longer than the 60 s cap, so a retry still pending would have fired within it.
  ASSERT_TRUE(game->step_seconds(70));
  EXPECT_EQ(banner->loads, 8);
  EXPECT_FALSE(ads_script().banner_retry_pending());
}

TEST_F(AdsScriptTest, ARewardGoesToTheReportedKindOnThePanelEvenWithAPickupFalling) {
  LoadAds();
  // The pickup carries a PowerUps component like the panel's own, which makes it a second possible
  // receiver of the reward. It starts at the camera's position.
  host::Entity& pickup =
      world().instantiate(scenes::powerup_templates()[0], host::Camera::main()->entity().position());
  ASSERT_TRUE(game->step(1));
  OpenRewardTab();
  ASSERT_TRUE(game->click("tap"));
  // Reports the reward by hand while the pickup is in the scene. The effect must start through the
  // panel and leave the pickup uncollected.
  rewarded->earn();
  EXPECT_TRUE(UIScript::DestroyBlocks);
  EXPECT_TRUE(game->app().prefs().has("tap_Time"));
  EXPECT_FALSE(pickup.get<PowerUps>()->alreadyCollected) << "the pickup keeps falling";
  ASSERT_TRUE(game->step(5));
  EXPECT_TRUE(pickup.get<PowerUps>()->spriteRenderer->visible);
}

TEST_F(AdsScriptTest, ASecondClientRemovesItselfAndTheFirstStays) {
  AdsScript* first = AdsScript::instance.get();
  host::Entity& dup = world().create("AdsScript2");
  dup.add<AdsScript>();
  // This reference turns empty once the entity is destroyed, whereas a plain pointer could not be
  // tested after that.
  host::EntityRef ref = &dup;
  ASSERT_TRUE(game->step(2));
  EXPECT_FALSE(ref);
  EXPECT_EQ(AdsScript::instance.get(), first);
  // The duplicate has to withdraw before it touches the network, or a second "initialize" would be
  // recorded.
  EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "initialize"), 1);
  // And it survives a scene load.
  game->world().load_scene(scenes::kMainMenuScene);
  ASSERT_TRUE(game->step(2));
  EXPECT_EQ(AdsScript::instance.get(), first);
}

// ---------------------------------------------------------------- local network

class LocalNetworkTest : public PowerUpsScene {
 protected:
  void SetUp() override {
    PowerUpsScene::SetUp();
    host::LocalAdSettings s;
    s.load_delay = 0.5f;
    // Asked for here and not in a constructor, so the override of a derived fixture is the one
    // that answers.
    s.fill_rate = Fill();
    local = std::make_shared<host::LocalAdNetwork>(s);
    host::install_ads(local);
    // A fresh client on the local network.
    AdsScript::instance->entity().destroy();
    ASSERT_TRUE(game->step(1));
    world().build([&] { world().create("AdsScript").add<AdsScript>(); });
    // Sixty frames are one second, twice the load delay, so the first loads have been answered,
    // filled or not, when a test begins.
    ASSERT_TRUE(game->step(60));
  }
  virtual float Fill() { return 1.0f; }
  std::shared_ptr<host::LocalAdNetwork> local;
};

TEST_F(LocalNetworkTest, ARewardedAdGrantsOnlyWhenWatchedToTheEnd) {
  ASSERT_TRUE(AdsScript::instance->_rewardedAd);
  OpenRewardTab();
  ASSERT_TRUE(game->click("doubleD"));
  // Half a second, long enough for the ad to open and far too short for it to be watched to the
  // end.
  ASSERT_TRUE(game->step(30));
  EXPECT_TRUE(game->has_log(host::log::Level::Info, "Rewarded ad full screen content opened."));
  ASSERT_TRUE(game->click("AdClose"));  // closed early
  ASSERT_TRUE(game->step(5));
  EXPECT_FALSE(game->app().prefs().has("doubleD_Time"));
  EXPECT_FALSE(game->has_log_containing(host::log::Level::Info, "rewarded the user"));
  ASSERT_TRUE(game->step_seconds(1.0));  // the next ad loads

  game->clear_logs();
  ASSERT_TRUE(game->click("doubleD"));
  // Runs past the end of the countdown, so the reward is earned while the ad still covers the
  // game.
  ASSERT_TRUE(game->step_seconds(5.5));
  EXPECT_EQ(label("AdCountdown"), "Reward earned");
  // Earned, but the game hears of it only once the ad is gone.
  EXPECT_FALSE(game->has_log_containing(host::log::Level::Info, "rewarded the user"));
  EXPECT_FALSE(game->app().prefs().has("doubleD_Time"));
  EXPECT_FALSE(game->has_log(host::log::Level::Info, "Rewarded ad recorded an impression."));
  // Clears the lines from the opening, so the list below holds just what is handed over at the
  // close.
  game->clear_logs();
  ASSERT_TRUE(game->click("AdClose"));
  ASSERT_TRUE(game->step(2));
  // Handed over in the order they happened.
  std::vector<std::string> heard;
  // Compares beginnings only, since the rest of each line carries details such as the amount, and
  // stores the matched beginning so that the order can be compared as a plain list.
  for (const auto& l : host::log::captured())
    for (const char* start : {"Rewarded ad recorded", "Rewarded ad paid", "Rewarded ad rewarded",
                              "Rewarded ad full screen content closed"})
      if (l.text.rfind(start, 0) == 0) heard.push_back(start);
  EXPECT_EQ(heard, (std::vector<std::string>{"Rewarded ad recorded", "Rewarded ad paid",
                                             "Rewarded ad rewarded",
                                             "Rewarded ad full screen content closed"}));
  EXPECT_TRUE(game->app().prefs().has("doubleD_Time"));
  EXPECT_FALSE(named("AdOverlay"));
}

// While a full-screen ad covers the app the game gets no frames: nothing moves and no game
// time passes, though the ad counts down. The field is saved as it goes under.
TEST_F(LocalNetworkTest, AFullScreenAdStopsTheGameUntilItCloses) {
  struct Case {
    const char* what;
    bool rewarded;
  };
  for (const Case& c : {Case{"interstitial", false}, Case{"rewarded", true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(game->step_seconds(1.0));  // the units reload after the last case
    if (c.rewarded) {
      OpenRewardTab();
      ASSERT_TRUE(game->click("doubleD"));
    } else {
      ASSERT_TRUE(AdsScript::instance->_interstitialAd);
      AdsScript::instance->ShowInterstitialAd();
    }
    // Removed just before the ad takes the screen, so finding the key afterwards proves that this
    // pause wrote it.
    game->app().prefs().remove("MapaGuardado");
    ASSERT_TRUE(game->step(1));  // the ad takes the screen
    ASSERT_TRUE(named("AdOverlay"));
    EXPECT_TRUE(game->app().prefs().has("MapaGuardado")) << "paused: the field is saved";
    // Checked for the interstitial alone, because in the rewarded case the test itself opened the
    // panel to press the button.
    EXPECT_FALSE(UIScript::mainMenu && !c.rewarded) << "no panel opens beneath the ad";
    host::Entity* pico = world().find_with_tag("Player");
    ASSERT_TRUE(pico);
    const host::Vec2 at = pico->position();
    const double game_time = game->time().game_time();
    const std::string countdown = label("AdCountdown");
    // Past the end of the countdown, so the rewarded ad has been watched to the end before it is
    // closed below.
    ASSERT_TRUE(game->step_seconds(6.0));
    EXPECT_NE(label("AdCountdown"), countdown) << "the ad's own clock runs";
    // Exact equality is meant: not even one frame of game time may pass under the ad.
    EXPECT_EQ(game->time().game_time(), game_time);
    EXPECT_EQ(pico->position().x, at.x);
    EXPECT_EQ(pico->position().y, at.y);
    EXPECT_EQ(timer().color.a, 0.0f) << "no effect has started";
    EXPECT_FALSE(game->app().prefs().has("doubleD_Time"));

    ASSERT_TRUE(game->click("AdClose"));
    ASSERT_TRUE(game->step_seconds(1.0));
    EXPECT_FALSE(named("AdOverlay"));
    EXPECT_GT(game->time().game_time(), game_time) << "frames go on after the close";
    EXPECT_FALSE(UIScript::mainMenu) << "back to the dive, no panel in the way";
    EXPECT_EQ(game->time().time_scale(), 1.0f);
    if (c.rewarded) {
      // The same key was absent while the ad was up, so the reward arrived with the close.
      EXPECT_TRUE(game->app().prefs().has("doubleD_Time"));
      EXPECT_GT(timer().color.a, 0.0f) << "the effect runs now";
    } else {
      EXPECT_NE(pico->position().y, at.y) << "the pickaxe falls again";
    }
  }
}

TEST_F(LocalNetworkTest, TheBannerOpensTheProductItShowsAndTheGameWaitsMeanwhile) {
  for (int visit = 0; visit < 3; ++visit) {  // a few banners, a few products
    SCOPED_TRACE(visit);
    UIScript::instancia->HiddenPanel();  // asks for a fresh banner
    // Twice the load delay, so the new banner is on screen with its product.
    ASSERT_TRUE(game->step_seconds(1.0));
    // Read before the click, to be compared with the product on the page that opens.
    const std::string shown = label("AdBannerProduct");
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(game->click("AdBanner"));
    EXPECT_EQ(label("AdKind"), "Advertiser's page");
    EXPECT_EQ(label("AdProduct"), shown);
    const double game_time = game->time().game_time();
    ASSERT_TRUE(game->step(30));
    EXPECT_EQ(game->time().game_time(), game_time);
    ASSERT_TRUE(game->click("AdClose"));
    ASSERT_TRUE(game->step(2));
    EXPECT_GT(game->time().game_time(), game_time);
    EXPECT_TRUE(game->has_log(host::log::Level::Info, "Banner view full screen content closed."));
  }
}

// With a fill rate of zero every load is refused, including those of the set-up, so the tests
// start with both full-screen units already failed.
class EmptyNetworkTest : public LocalNetworkTest {
  float Fill() override { return 0.0f; }
};

TEST_F(EmptyNetworkTest, NoFillFailsEveryUnitWithoutEndlessRetries) {
  EXPECT_TRUE(game->has_log(host::log::Level::Error,
                            "interstitial ad failed to load an ad with error : No fill."));
  EXPECT_TRUE(game->has_log(host::log::Level::Error,
                            "Rewarded ad failed to load an ad with error : No fill."));
  game->clear_logs();
  UIScript::instancia->HiddenPanel();  // asks for a banner
  ASSERT_TRUE(game->step_seconds(10.0));
  const auto errors = game->logs(host::log::Level::Error);
  const auto failures = std::count(errors.begin(), errors.end(),
                                   "Banner view failed to load an ad with error : No fill.");
  // Allowing half a second for each load, the failures fall at about 0.5, 3 and 7.5 s. The next
  // wait is 8 s and ends after the 10 s stepped here, while a retry without a pause would fail
  // many more times.
  EXPECT_GE(failures, 2);
  EXPECT_LE(failures, 3) << "retries wait 2 s, then 4 s";
  EXPECT_FALSE(named("AdBanner"));
}

}  // namespace
}  // namespace powerups_test
