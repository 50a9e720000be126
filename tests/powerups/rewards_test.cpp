// The reward panel: captions and cooldowns in UTC through the clock seam, grants through the
// rewarded ad, the stored use time, and effects that outlive the hidden tab page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "economy/keys.h"
#include "powerups/power_up_time.h"
#include "powerups_fixture.h"

namespace powerups_test {
namespace {

using std::chrono::milliseconds;
using testkit::utc;

// Checks the reward panel against a controlled UTC clock, scripted ads and the stored "_Time"
// preferences that decide whether a button is free. A grant arrives through a click and an earned
// ad, or by calling the button's method directly; if the cooldown is over, it stores the time,
// closes the panel and starts the effect. Captions change only on a refresh, so after altering the
// clock or a preference a test must call Refresh or step enough frames.
class RewardsTest : public PowerUpsScene {
 protected:
  host::Prefs& prefs() { return game->app().prefs(); }
  void Refresh() { panel().RevisarBoton("doubleD", panel().doubleD, panel().doubleText); }
};

TEST_F(RewardsTest, OnAFirstRunEveryButtonIsFree) {
  for (const char* name : {"doubleText", "Por2Text", "TapText", "tntText"})
    EXPECT_EQ(label(name), "Free with ad") << name;
  for (auto* b : {&panel().doubleD, &panel().por2, &panel().tap, &panel().tnt})
    EXPECT_TRUE((*b)->interactable);
}

TEST_F(RewardsTest, CaptionsShowTheTimeLeftTruncatedAndWithoutWholeDays) {
  // The key is the name passed to RevisarBoton and PuedeUsarse, followed by "_Time".
  prefs().set_string("doubleD_Time", "2024-05-01T12:00:00Z");
  struct Case {
    const char* name;
    host::UtcTime now;
    const char* caption;
  };
  const auto noon = utc(2024, 5, 1, 12);
  // The caption is the stored time plus one hour, minus now. At 12:00:00.7 that leaves 59 min 59.3
  // s, cut to 00:59:59; at 11:50 the day before it leaves 25 h 10 min, and the whole day is
  // dropped. With half a second left the caption reads 00:00:00, yet the button is still locked.
  const Case cases[] = {
      {"just used", noon + milliseconds(700), "00:59:59"},
      {"half way", utc(2024, 5, 1, 12, 30), "00:30:00"},
      {"under a second left", utc(2024, 5, 1, 12, 59, 59) + milliseconds(500), "00:00:00"},
      {"exactly the cooldown", utc(2024, 5, 1, 13), "Free with ad"},
      {"clock set back an hour", utc(2024, 5, 1, 11), "02:00:00"},
      {"25 h 10 min left", utc(2024, 4, 30, 11, 50), "01:10:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->app().clock().set_fixed(c.now);
    Refresh();
    EXPECT_EQ(label("doubleText"), c.caption);
    // The caption, button state, tint and PuedeUsarse must all agree on whether the reward is
    // free.
    const bool free = std::string(c.caption) == "Free with ad";
    EXPECT_EQ(panel().doubleD->interactable, free);
    EXPECT_EQ(panel().doubleD->image()->color,
              (free ? host::Color::white() : host::Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(panel().PuedeUsarse("doubleD"), free);
  }
}

TEST_F(RewardsTest, AWatchedAdGrantsStoresTheWholeSecondAndClosesThePanel) {
  LoadAds();
  game->set_utc(utc(2024, 5, 1, 12) + milliseconds(700));
  OpenRewardTab();
  ASSERT_TRUE(game->click("doubleD"));
  ASSERT_EQ(rewarded->shows, 1);
  // Showing the ad grants nothing by itself; the reward comes with this callback.
  rewarded->earn();
  EXPECT_TRUE(game->has_log(host::log::Level::Info,
                            "Rewarded ad rewarded the user. Type: Reward, amount: 1"));
  EXPECT_EQ(prefs().get_string("doubleD_Time"), "2024-05-01T12:00:00Z");
  EXPECT_FALSE(prefs().dirty()) << "the use time is flushed at once";
  EXPECT_FALSE(UIScript::mainMenu);
  // The open menu holds the time scale at zero, so closing it must let the game run again.
  EXPECT_FLOAT_EQ(game->time().time_scale(), 1.0f);
  EXPECT_EQ(UIScript::BallMultiplier, 2);

  // The effect runs on the panel's own host, so it ends although its page is hidden.
  ASSERT_TRUE(game->step_seconds(41.5));
  EXPECT_EQ(UIScript::BallMultiplier, 1);
  EXPECT_FALSE(UIScript::powerUp);
  EXPECT_FALSE(panel().doubleD->interactable);
  // Each reward has its own cooldown; using one leaves the others free.
  EXPECT_EQ(label("TapText"), "Free with ad");

  // Paused with the menu open, the caption still counts down once per real second.
  UIScript::instancia->AppearPanel();
  // The first 61 frames let a refresh happen after the menu opens; the next 60 span one more
  // second, enough for the caption to change.
  ASSERT_TRUE(game->step(61));
  const std::string before = label("doubleText");
  ASSERT_TRUE(game->step(60));
  EXPECT_NE(label("doubleText"), before);
  EXPECT_FLOAT_EQ(game->time().time_scale(), 0.0f);
}

TEST_F(RewardsTest, AGrantDuringTheCooldownClosesThePanelAndGrantsNothing) {
  // Half an hour before the fixture's noon, so half of the cooldown remains.
  prefs().set_string("tap_Time", "2024-05-01T11:30:00Z");
  OpenRewardTab();
  panel().TapButton();
  EXPECT_FALSE(UIScript::mainMenu);
  EXPECT_FALSE(UIScript::DestroyBlocks);
  EXPECT_FALSE(UIScript::powerUp);
  // A refused grant must not move the stored time, or it would lengthen the cooldown.
  EXPECT_EQ(prefs().get_string("tap_Time"), "2024-05-01T11:30:00Z");
  for (const auto& p : game->app().audio().history()) {
    EXPECT_NE(p.clip, "ad_reward");
    EXPECT_NE(p.clip, "powerup_destroy");
  }
}

TEST_F(RewardsTest, AGrantedRewardSoundsTheRewardAndTheEffectCue) {
  game->app().audio().clear_history();
  panel().TapButton();
  std::vector<std::string> played;
  for (const auto& p : game->app().audio().history()) played.push_back(p.clip);
  // Comparing the whole history also rules out any further sound and fixes the order.
  EXPECT_EQ(played, (std::vector<std::string>{"ad_reward", "powerup_destroy"}));
}

TEST_F(RewardsTest, AnUnreadableStoredTimeIsLoggedOnceTreatedAsFreeAndKept) {
  prefs().set_string("por2_Time", "1/5/2024 12:00:00 PM");
  ASSERT_TRUE(game->step(130));  // a few refreshes
  EXPECT_EQ(label("Por2Text"), "Free with ad");
  EXPECT_TRUE(panel().por2->interactable);
  // Several refreshes read the bad value, but only the first may warn.
  EXPECT_EQ(game->logs(host::log::Level::Warning).size(), 1u);
  EXPECT_TRUE(game->has_log_containing(host::log::Level::Warning, "por2_Time"));
  EXPECT_EQ(prefs().get_string("por2_Time"), "1/5/2024 12:00:00 PM");
  panel().x2Button();  // the next use overwrites it with a readable time
  // The fixture's one frame plus these 130 make about 2.18 s after noon, cut to the whole second.
  EXPECT_EQ(prefs().get_string("por2_Time"), "2024-05-01T12:00:02Z");
}

TEST(RewardTimeText, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  // The 999 ms check that Format cuts the fraction off and doesn't round up to the next second.
  const host::UtcTime t = utc(2026, 12, 29, 12) + milliseconds(999);
  EXPECT_EQ(power_up_time::Format(t), "2026-12-29T12:00:00Z");
  EXPECT_EQ(power_up_time::Parse("2026-12-29T12:00:00Z"), utc(2026, 12, 29, 12));
  // Parse accepts a fraction although Format never writes one.
  EXPECT_EQ(power_up_time::Parse("2026-12-29T12:00:00.250Z"),
            utc(2026, 12, 29, 12) + milliseconds(250));
  // Near misses count as unreadable too: a missing Z, a space for the T, 30 February, hour 24 and
  // a trailing space.
  for (const char* bad : {"", "garbage", "2026-12-29 12:00:00", "2026-12-29T12:00:00",
                          "2026-02-30T12:00:00Z", "2026-12-29T24:00:00Z", "2026-12-29T12:00:00Z ",
                          "12/29/2026 12:00:00 PM"})
    EXPECT_FALSE(power_up_time::Parse(bad)) << bad;
}

TEST(RewardCooldownRestart, ACooldownSurvivesARestart) {
  testkit::TempDir dir;
  auto ads = std::make_shared<host::ScriptedAds>();
  host::install_ads(ads);
  {
    // Both games use the same directory, and this one is destroyed at the end of its block, so the
    // stored time is all that links them.
    testkit::TestGame game({.data_dir = dir.path()});
    game.set_utc(utc(2024, 5, 1, 12));
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(2));
    for (PowerUps* p : game.world().find_all<PowerUps>())
      if (!p->EsPickup()) p->TnTButton();
    ASSERT_TRUE(game.step(2));
  }
  {
    testkit::TestGame game({.data_dir = dir.path()});
    game.app().clock().set_fixed(utc(2024, 5, 1, 12, 20));
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(2));
    host::Entity* caption = nullptr;
    for (host::Entity* e : game.world().entities())
      if (e->name() == "tntText") caption = e;
    ASSERT_TRUE(caption);
    // The use was stored as 12:00:00, the few frames before it being cut off, so at 12:20 exactly
    // 40 minutes remain.
    EXPECT_EQ(caption->get<host::Label>()->text, "00:40:00");
  }
  host::install_ads(nullptr);
}

}  // namespace
}  // namespace powerups_test
