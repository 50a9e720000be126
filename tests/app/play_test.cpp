// `pickfall play` end to end on SDL's display-less window driver: what a player sees when the
// display, the font or the sound device is missing, and the window kept between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/harness.h"
#include "support/spawn.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PlayTest : public ::testing::Test {
 protected:
  // The game binary with a window that needs no display and a sound driver that fails;
  // `env` entries replace (or, empty, remove) variables.
  testkit::RunResult run(std::vector<std::string> args,
                         std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), PICKFALL_BINARY);
    std::map<std::string, std::string> vars = {{"HOME", tmp_.file("home")},
                                               {"PICKFALL_DATA_DIR", ""},
                                               {"XDG_DATA_HOME", ""},
                                               {"SDL_VIDEODRIVER", "offscreen"},
                                               {"SDL_AUDIODRIVER", "bogus"}};
    for (const auto& [k, v] : env) vars[k] = v;
    return testkit::run_program(args, vars, tmp_.file("run"));
  }
  testkit::RunResult play(std::vector<std::string> args,
                          std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), {"play", "--data-dir", data()});
    return run(args, env);
  }
  std::string data() { return tmp_.file("data"); }
  std::string window_file() { return tmp_.file("data/window.json"); }
  static long lines(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

  testkit::TempDir tmp_;
};

TEST_F(PlayTest, NoDisplayOrNoFontIsOneClearLineAndAFailureThatKeepsTheSave) {
  std::ofstream(tmp_.file("notes.txt")) << "not a font\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* says;
  };
  const std::string shot_png = tmp_.file("x.png");
  const Case cases[] = {
      {"no display at all",
       {"play", "--data-dir", data(), "--frames", "5"},
       {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
       "pickfall: no display to open the game window on"},
      {"a display that does not answer",
       {"play", "--data-dir", data(), "--frames", "5"},
       {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ":9731"}, {"WAYLAND_DISPLAY", ""}},
       "pickfall: cannot reach the display :9731"},
      {"a font file that is missing",
       {"play", "--data-dir", data(), "--frames", "5"},
       {{"PICKFALL_FONT", tmp_.file("none.ttf")}},
       "pickfall: cannot load the font"},
      {"a font file that is no font, for a shot",
       {"shot", "--data-dir", data(), "--frames", "1", "--out", shot_png},
       {{"PICKFALL_FONT", tmp_.file("notes.txt")}},
       "pickfall shot: cannot draw offscreen: cannot load the font"},
  };
  ASSERT_EQ(run({"prefs", "set", "Cobre", "int", "77", "--data-dir", data()}).code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::RunResult r = run(c.args, c.env);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_EQ(run({"prefs", "get", "Cobre", "--data-dir", data()}).out, "77\n");
  }
  EXPECT_FALSE(fs::exists(shot_png));
}

TEST_F(PlayTest, WithoutASoundDevicePlayGoesOnSilentWithOneWarning) {
  const std::map<std::string, std::string> envs[] = {
      {{"SDL_AUDIODRIVER", "bogus"}},
      // ALSA with a card that is not there: its own error lines stay off the terminal.
      {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "pickfall-no-such-card"}},
  };
  for (const auto& env : envs) {
    SCOPED_TRACE(env.at("SDL_AUDIODRIVER"));
#ifdef __SANITIZE_ADDRESS__
    // After SDL's ALSA driver fails to open the card, the leak checker's tracer thread crashes
    // reading thread-local storage at exit: a fault of GCC 12's sanitizer runtime, not of the
    // game. The normal build runs this case.
    if (env.at("SDL_AUDIODRIVER") == "alsa") continue;
#endif
    testkit::RunResult r = play({"--frames", "30", "--scene", "game"}, env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.rfind("warning: no sound device (", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("); playing without sound"), std::string::npos) << r.err;
    EXPECT_EQ(lines(r.err), 1) << "nothing else from the audio libraries:\n" << r.err;
  }
}

// A sound recording that cannot be made, or not all of it, fails the run and says why.
TEST_F(PlayTest, ASoundCaptureThatFailsIsAFailedRun) {
  const std::map<std::string, std::string> disk = {{"SDL_AUDIODRIVER", "disk"},
                                                   {"SDL_DISKAUDIOFILE", "/dev/null"},
                                                   {"SDL_DISKAUDIODELAY", "0"}};
  const struct {
    std::string file;
    const char* says;
  } cases[] = {
      {"/dev/full",
       "pickfall: the sound capture failed: cannot write /dev/full: No space left on device"},
      {tmp_.file("no/dir/mix.wav"), "pickfall: cannot record the sound to "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    testkit::RunResult r = play({"--frames", "60", "--capture-audio", c.file}, disk);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  testkit::RunResult fine = play({"--frames", "30", "--capture-audio", tmp_.file("mix.wav")}, disk);
  EXPECT_EQ(fine.code, 0) << fine.err;
}

TEST_F(PlayTest, TheWindowReopensAsItWasLeftAndSurvivesTheDataReset) {
  ASSERT_EQ(play({"--frames", "3", "--size", "300x600"}).code, 0);
  EXPECT_EQ(slurp(window_file()),
            "{\"width\":300,\"height\":600,\"fullscreen\":false,\"maximized\":false}\n");

  ASSERT_EQ(run({"prefs", "reset", "--data-dir", data()}).code, 0);
  testkit::RunResult again = play({"--frames", "3", "--verbose"});
  EXPECT_NE(again.err.find("Window: 300x600"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("Frame pacing: "), std::string::npos) << again.err;

  // A file that cannot be used is named in a warning, and the next run writes a good one.
  for (const char* bad : {"{", "{\"width\":99999,\"height\":600}", "[1,2]",
                          "{\"width\":300,\"height\":600,\"fullscreen\":\"yes\"}"}) {
    SCOPED_TRACE(bad);
    std::ofstream(window_file(), std::ios::trunc) << bad;
    testkit::RunResult r = play({"--frames", "3"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("window.json: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the window opens at its usual size"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(window_file()).rfind("{\"width\":", 0), 0u);
  }
}

}  // namespace
