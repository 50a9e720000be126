// The example dive played with the keyboard alone gathers gems, and a script with a key the
// game could never see is refused before anything runs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/json.h"
#include "scenes/scenes.h"
#include "support/harness.h"
#include "support/spawn.h"

namespace {

class KeysDive : public ::testing::Test {
 protected:
  testkit::RunResult sim(const std::string& script) {
    return testkit::run_program(
        {PICKFALL_BINARY, "sim", "--scene", "game", "--seconds", "40", "--json", "--input",
         script, "--data-dir", tmp_.file("data")},
        {{"HOME", tmp_.file("home")}, {"PICKFALL_DATA_DIR", ""}, {"XDG_DATA_HOME", ""},
         {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
        tmp_.file("run"));
  }
  testkit::TempDir tmp_;
};

TEST_F(KeysDive, TheExampleScriptOfKeysAloneGathersGems) {
  const testkit::RunResult r = sim(std::string(PICKFALL_SOURCE_DIR) + "/examples/keys-dive.txt");
  ASSERT_EQ(r.code, 0) << r.err;
  auto summary = host::json_parse(r.out);
  ASSERT_TRUE(summary) << r.out;
  long gems = 0;
  for (const auto& [name, count] : (*summary)["wallet"].items()) gems += count.get<long>();
  EXPECT_GT(gems, 0) << r.out;
  // It opened the panel, which held the game's time, and closed it again: the dive ran on.
  EXPECT_EQ((*summary)["scene"], scenes::kGameScene);
  const double game_time = (*summary)["game_time"].get<double>();
  EXPECT_LT(game_time, 39.5);
  EXPECT_GT(game_time, 38.0);
  EXPECT_EQ(r.err.find("input script"), std::string::npos) << r.err;
}

TEST_F(KeysDive, AKeyNameTheGameCannotSeeIsRefusedWithItsLine) {
  std::ofstream(tmp_.file("bad.txt")) << "30 key Up\n60 key-release up\n";
  const testkit::RunResult r = sim(tmp_.file("bad.txt"));
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find("line 2: unknown key \"up\""), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "nothing ran";
}

}  // namespace
