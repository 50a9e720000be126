// Focus loss, pause and quit arriving while something is under way — a scene transition
// either way, a purchase, a running effect, a rewarded ad on screen. The game takes the event
// in its stride, finishes what was under way once it comes back, and after a quit the next
// start finds everything as it was at the event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/keys.h"
#include "menus/menui.h"
#include "powerups/powerups_fixture.h"
#include "world/map_generator.h"

namespace powerups_test {
namespace {

using host::log::Level;

enum class Moment { ToTheGame, ToTheMenu, Purchase, Effect, RewardedAd };
enum class Event { FocusLoss, Pause, Quit };

struct Case {
  Moment moment;
  Event event;
};

std::string Name(const Case& c) {
  const char* m[] = {"ToTheGame", "ToTheMenu", "Purchase", "Effect", "RewardedAd"};
  const char* e[] = {"FocusLoss", "Pause", "Quit"};
  return std::string(e[int(c.event)]) + "During" + m[int(c.moment)];
}

// What must outlive the event and a restart.
const std::vector<std::string> kKept = {keys::kCobre,     keys::kTipoPico,  keys::kBar,
                                        "doubleD_Time",   keys::kSnowBall,  keys::kIntersticial,
                                        keys::kMapaGuardado};

class InFlightTest : public PowerUpsScene, public ::testing::WithParamInterface<Case> {
 protected:
  testkit::GameOptions Options() override {
    testkit::GameOptions o;
    o.data_dir = dir.path();
    return o;
  }
  void Seed(host::Prefs& p) override { p.set_int(keys::kCobre, 100000); }

  std::string Stored(host::Prefs& p, const std::string& key) {
    if (!p.has(key)) return "absent";
    if (key == keys::kBar) return host::format_float(p.get_float(key));
    if (key == keys::kMapaGuardado || key == "doubleD_Time") return p.get_string(key);
    return std::to_string(p.get_int(key));
  }

  testkit::TempDir dir;
};

TEST_P(InFlightTest, TheGameTakesTheEventAndLosesNothing) {
  const Case c = GetParam();
  host::App& app = game->app();
  ASSERT_TRUE(game->step(60));
  int target_scene = -1;  // a transition's destination
  switch (c.moment) {
    case Moment::ToTheGame:
      game->load_scene(scenes::kMainMenuScene);
      ASSERT_TRUE(game->step(30));
      world().find<Menui>()->PlayButton();
      target_scene = scenes::kGameScene;
      ASSERT_TRUE(game->step(5));
      break;
    case Moment::ToTheMenu:
      UIScript::instancia->AppearPanel();
      ASSERT_TRUE(game->step(5));
      world().find<Menui>()->MainMenu();
      target_scene = scenes::kMainMenuScene;
      ASSERT_TRUE(game->step(5));
      break;
    case Moment::Purchase:
      UIScript::instancia->UpgradePickaxe();
      ASSERT_EQ(keys::GetInt(keys::kTipoPico), 1);
      break;
    case Moment::Effect:
      panel().DoubleDamageButton();
      ASSERT_TRUE(game->step(120));
      ASSERT_TRUE(UIScript::powerUp);
      break;
    case Moment::RewardedAd:
      LoadAds();
      OpenRewardTab();
      ASSERT_TRUE(game->click("doubleD"));
      ASSERT_EQ(rewarded->shows, 1) << "the ad is on screen";
      break;
  }
  if (target_scene >= 0) {
    ASSERT_NE(world().scene_index(), target_scene) << "still on the way";
  }

  switch (c.event) {
    case Event::FocusLoss:
      app.focus(false);
      ASSERT_TRUE(game->step(30));
      app.focus(true);
      break;
    case Event::Pause:
      app.pause(true);
      ASSERT_TRUE(game->step(30));
      app.pause(false);
      break;
    case Event::Quit:
      app.quit();
      EXPECT_FALSE(game->step(1)) << "a quit ends the run";
      break;
  }

  if (c.event != Event::Quit) {
    // What was under way finishes.
    ASSERT_TRUE(game->step(60));
    if (c.moment == Moment::RewardedAd) {
      rewarded->earn();
      EXPECT_EQ(UIScript::BallMultiplier, 2) << "the reward still arrives, once";
      EXPECT_FALSE(app.prefs().dirty()) << "the use time is on disk at once";
    }
    if (c.moment == Moment::Effect) {
      // Losing focus opens the in-game panel, which stops game time: the player closes it.
      if (UIScript::mainMenu) UIScript::instancia->HiddenPanel();
      ASSERT_TRUE(game->step_seconds(40));
      EXPECT_FALSE(UIScript::powerUp) << "the effect ends";
      EXPECT_EQ(UIScript::BallMultiplier, 1);
    }
    if (target_scene >= 0) {
      for (int f = 0; f < 600 && world().scene_index() != target_scene; ++f)
        ASSERT_TRUE(game->step(1));
      EXPECT_EQ(world().scene_index(), target_scene);
      ASSERT_TRUE(game->step(30));
      EXPECT_EQ(game->time().time_scale(), 1.0f);
    }
    ASSERT_TRUE(game->step(30));
  }
  EXPECT_EQ(game->logs(Level::Error), std::vector<std::string>{});

  std::vector<std::string> at_the_end;
  for (const auto& k : kKept) at_the_end.push_back(Stored(app.prefs(), k));
  game.reset();

  // The next start: the same values, and the field (when one was saved) comes back.
  testkit::TestGame again(Options());
  for (size_t i = 0; i < kKept.size(); ++i)
    EXPECT_EQ(Stored(again.app().prefs(), kKept[i]), at_the_end[i]) << kKept[i];
  scenes::ensure_persistent_clients(again.world());
  again.load_scene(scenes::kGameScene);
  ASSERT_TRUE(again.step(60));
  EXPECT_EQ(again.logs(Level::Error), std::vector<std::string>{});
  if (at_the_end.back() != "absent") {
    EXPECT_TRUE(again.has_log(Level::Info, "Mapa cargado."));
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (Moment m : {Moment::ToTheGame, Moment::ToTheMenu, Moment::Purchase, Moment::Effect,
                   Moment::RewardedAd})
    for (Event e : {Event::FocusLoss, Event::Pause, Event::Quit}) out.push_back({m, e});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Faults, InFlightTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace powerups_test
