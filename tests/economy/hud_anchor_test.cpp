// The top HUD strip follows the screen's top edge on phones taller than 9:16.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/ui.h"
#include "scenes/hud_anchor.h"
#include "scenes/scenes.h"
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

// The effect's countdown row stays under the wallet strip, at the same distance, on a 9:16
// phone and on tall ones, instead of drifting down with the canvas's middle.
TEST(ScreenEdgeAnchor, TheCountdownRowKeepsUnderTheWalletOnTallScreens) {
  float gap916 = 0.0f;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{360, 1000}, std::pair{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    testkit::TestGame game({.screen_width = w, .screen_height = h});
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(2));
    auto rect = [&](const char* name) {
      host::Entity* e = game.named(name);
      return e ? e->get<host::Widget>()->canvas_rect() : host::Rect{};
    };
    const host::Rect wallet = rect("Monedero"), row = rect("EfectoActivo");
    const float gap = row.y - (wallet.y + wallet.h);
    EXPECT_GT(gap, 0.0f) << "the row covers the counters";
    if (w * 16 == h * 9) gap916 = gap;
    EXPECT_NEAR(gap, gap916, 1.0f);
  }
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
