// End to end: a scripted sim run opens the power-ups tab, watches a rewarded ad to the end and
// closes it; the reward is logged and its use time stored, readable with `pickfall prefs`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
