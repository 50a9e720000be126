// The top HUD strip follows the screen's top edge on phones taller than 9:16.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "scenes/hud_anchor.h"
#include "support/harness.h"

namespace {

TEST(ScreenEdgeAnchor, MarginIsTheLetterboxAboveTheCanvasInCanvasPixels) {
  struct Case {
    int w, h;
    float margin;
  };
  const Case cases[] = {
      {540, 960, 0.0f},     // exactly 9:16
      {1080, 2340, 210.0f}, // a 9:19.5 phone: 420 canvas pixels more, half above
      {540, 1170, 210.0f},  // the same shape, smaller
      {900, 900, 0.0f},     // wider than 9:16: the canvas fills the height
      {0, 0, 0.0f},         // no screen yet
  };
  for (const Case& c : cases)
    EXPECT_NEAR(scenes::ScreenEdgeAnchor::Margin(c.w, c.h), c.margin, 0.01f) << c.w << "x" << c.h;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// On a tall screen the pause button sits above the canvas, and a press there still reaches it.
TEST(ScreenEdgeAnchor, PauseButtonMovedAboveTheCanvasStillPauses) {
  testkit::TempDir dir;
  std::ofstream(dir.file("script.txt")) << "10 click AppearPanel\n";
  const std::string cmd = "env -u PICKFALL_DATA_DIR -u XDG_DATA_HOME HOME=" + dir.path() +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + PICKFALL_BINARY +
                          " sim --size 540x1170 --scene game --frames 120 --json --input " +
                          dir.file("script.txt") + " --data-dir " + dir.file("data") + " > " +
                          dir.file("out.json") + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto summary = nlohmann::json::parse(Slurp(dir.file("out.json")));
  // Time stood still from the click on: about 11 frames of game time out of 120.
  EXPECT_LT(summary["game_time"].get<double>(), 0.3);
}

}  // namespace
