// The UTC clock jumps back and forward across a reward cooldown while the game runs: the
// panel's once-a-second refresh and the grants follow the clock as it stands, a clock set back
// lengthens the wait, and no jump — to before 1970 or to the year 9999 — breaks anything.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "economy/keys.h"
#include "powerups/powerups_fixture.h"

namespace powerups_test {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using testkit::utc;

class ClockJumpTest : public PowerUpsScene {
 protected:
  testkit::GameOptions Options() override {
    testkit::GameOptions o;
    o.data_dir = dir.path();
    return o;
  }
  testkit::TempDir dir;
};

TEST_F(ClockJumpTest, TheCooldownFollowsTheClockWhereverItJumps) {
  const std::regex countdown("[0-9]{2}:[0-9]{2}:[0-9]{2}");
  host::Prefs& prefs = game->app().prefs();
  ASSERT_TRUE(game->step(2));
  panel().DoubleDamageButton();  // used at noon
  ASSERT_EQ(prefs.get_string("doubleD_Time"), "2024-05-01T12:00:00Z");
  ASSERT_TRUE(game->step_seconds(41.5));  // the effect ends; the buttons react again

  struct Jump {
    const char* name;
    host::UtcTime to;
    std::vector<std::string> captions;  // empty: any countdown
    bool free;
    const char* stored_after_grant;  // what a grant attempt leaves stored
  };
  // The refresh lands somewhere in the second after the jump, so a countdown may be a second
  // or two on.
  const Jump jumps[] = {
      {"back an hour", utc(2024, 5, 1, 11), {"02:00:00", "01:59:59", "01:59:58"}, false,
       "2024-05-01T12:00:00Z"},
      {"back three days: whole days are left out", utc(2024, 4, 28, 12),
       {"01:00:00", "00:59:59", "00:59:58"}, false, "2024-05-01T12:00:00Z"},
      {"back to before 1970", utc(1969, 12, 31, 23, 59, 59), {}, false, "2024-05-01T12:00:00Z"},
      {"forward to a minute short", utc(2024, 5, 1, 12, 59), {"00:01:00", "00:00:59", "00:00:58"},
       false, "2024-05-01T12:00:00Z"},
      {"forward past the cooldown", utc(2024, 5, 1, 13), {"Free with ad"}, true,
       "2024-05-01T13:00:01Z"},
      {"forward to the year 9999", utc(9999, 12, 31, 23), {"Free with ad"}, true,
       "9999-12-31T23:00:01Z"},
      {"back from there to now: the far-future use holds", utc(2024, 5, 1, 14), {}, false,
       "9999-12-31T23:00:01Z"},
  };
  for (const Jump& j : jumps) {
    SCOPED_TRACE(j.name);
    game->set_utc(j.to);
    ASSERT_TRUE(game->step(61)) << "a refresh ran after the jump";
    const std::string shown = label("doubleText");
    if (j.captions.empty())
      EXPECT_TRUE(std::regex_match(shown, countdown)) << shown;
    else
      EXPECT_NE(std::find(j.captions.begin(), j.captions.end(), shown), j.captions.end())
          << shown;
    EXPECT_EQ(panel().doubleD->interactable, j.free);
    EXPECT_EQ(panel().PuedeUsarse("doubleD"), j.free);

    panel().DoubleDamageButton();  // as a reward arriving now
    EXPECT_EQ(prefs.get_string("doubleD_Time"), j.stored_after_grant);
    EXPECT_EQ(UIScript::powerUp, j.free) << "an effect starts only out of the cooldown";
    ASSERT_TRUE(game->step_seconds(41.5));  // any effect ends before the next jump
  }
  game.reset();  // the last use time is on disk and reads back
  host::Prefs reopened;
  ASSERT_TRUE(reopened.open(dir.file("prefs.sqlite3")));
  EXPECT_EQ(reopened.get_string("doubleD_Time"), "9999-12-31T23:00:01Z");
}

}  // namespace
}  // namespace powerups_test
