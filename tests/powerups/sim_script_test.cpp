// End to end: a scripted sim run opens the power-ups tab, watches a rewarded ad to the end and
// closes it; the reward is logged and its use time stored, readable with `pickfall prefs`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/json.h"
#include "support/harness.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the game binary with a clean environment for its data; returns the exit code.
int RunGame(const testkit::TempDir& dir, const std::string& args, const std::string& out) {
  const std::string cmd = "env -u PICKFALL_DATA_DIR -u XDG_DATA_HOME HOME=" + dir.path() +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PICKFALL_AD_FILL=1 " +
                          PICKFALL_BINARY + " " + args + " > " + out + " 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PowerUpsSimScript, WatchingARewardedAdToTheEndGrantsAndStoresTheUseTime) {
  testkit::TempDir dir;
  const std::string data = dir.file("data");
  std::ofstream(dir.file("script.txt")) << "# open the panel on the power-ups tab\n"
                                           "90 click AppearPanel\n"
                                           "110 click ButtonPowerUps\n"
                                           "130 click doubleD\n"
                                           "# the ad runs 5 s of real time, then closes\n"
                                           "480 click AdClose\n";
  ASSERT_EQ(RunGame(dir,
                "sim --scene game --frames 540 --verbose --input " + dir.file("script.txt") +
                    " --data-dir " + data,
                dir.file("sim.txt")),
            0)
      << Slurp(dir.file("sim.txt"));
  const std::string log = Slurp(dir.file("sim.txt"));
  EXPECT_NE(log.find("Rewarded ad rewarded the user. Type: Reward, amount: 1"), std::string::npos)
      << log;
  EXPECT_LT(log.find("Rewarded ad rewarded the user."),
            log.find("Rewarded ad full screen content closed."));

  ASSERT_EQ(RunGame(dir, "prefs get doubleD_Time --data-dir " + data, dir.file("get.txt")), 0);
  const std::string stored = Slurp(dir.file("get.txt"));
  EXPECT_TRUE(stored.size() == 21 && stored[10] == 'T' && stored[19] == 'Z') << stored;
}

// A full-screen ad stops the game's frames: two runs that end at different frames while the
// ad is still up end with the same game time and the pickaxe in the same place; a run that
// closes it goes on. The interstitial is the one the menu's fourth Play shows: the game scene
// it leads to waits until the ad has closed.
TEST(PowerUpsSimScript, AFullScreenAdHoldsThePickaxeAndGameTimeUntilItCloses) {
  struct Case {
    const char* what;
    const char* scene;
    const char* script;
    long during[2];  // two run lengths that end while the ad shows
    long closed_at;  // the frame of the close click
  };
  const Case cases[] = {
      {"rewarded", "game", "90 click AppearPanel\n110 click ButtonPowerUps\n130 click doubleD\n",
       {200, 470}, 480},
      {"interstitial", "menu", "90 click PlayButton\n", {150, 260}, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempDir dir;
    auto run = [&](long frames, bool close) -> host::Json {
      const std::string data = dir.file("data" + std::to_string(frames));
      if (std::string(c.what) == "interstitial")  // the fourth game of a streak
        EXPECT_EQ(RunGame(dir, "prefs set Intersticial int 3 --data-dir " + data,
                          dir.file("set.txt")),
                  0);
      std::ofstream(dir.file("script.txt"))
          << c.script << (close ? std::to_string(c.closed_at) + " click AdClose\n" : "");
      const std::string out = dir.file("out.json");
      EXPECT_EQ(RunGame(dir,
                        std::string("sim --json --scene ") + c.scene + " --frames " +
                            std::to_string(frames) + " --input " + dir.file("script.txt") +
                            " --data-dir " + data + " 2>/dev/null",
                        out),
                0);
      auto j = host::json_parse(Slurp(out));
      EXPECT_TRUE(j) << Slurp(out);
      return j ? *j : host::Json();
    };
    const host::Json early = run(c.during[0], false);
    const host::Json late = run(c.during[1], false);
    ASSERT_TRUE(late["labels"].contains("AdCountdown")) << "the ad still shows";
    EXPECT_EQ(late["game_time"], early["game_time"]);
    EXPECT_EQ(late["pickaxe"], early["pickaxe"]);
    EXPECT_EQ(late["scene"], early["scene"]);

    const host::Json after = run(c.closed_at + 120, true);
    EXPECT_FALSE(after["labels"].contains("AdCountdown"));
    EXPECT_GT(after["game_time"].get<double>(), early["game_time"].get<double>() + 1.5);
    EXPECT_EQ(after["scene"], 1) << "the dive, after the ad";
  }
}

}  // namespace
