// The settings window's reduced motion and text size rows: each press steps the choice, which
// is drawn from then on, kept in device.json across a restart, and left by the data reset.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/app.h"
#include "host/comfort.h"
#include "menus/menui.h"
#include "scenes/scenes.h"
#include "support/harness.h"
#include "settings_rows.h"

namespace {

using settings_rows::on_disk;
using settings_rows::open_settings;
using settings_rows::reset_data;
using settings_rows::slurp;

// Walks the two settings rows through their choices and checks each one in the caption, in the
// comfort settings in force and in device.json. The helper here builds the exact text expected of
// that file, so a change in key order, spacing or the final newline fails the comparison. Two
// games run one after the other on the same temporary directory: the first makes the choices and
// resets the data, the second must find them again.
std::string file_with(bool reduced, int percent) {
  return std::string("{\"language\":\"auto\",\"reduced_motion\":") + (reduced ? "true" : "false") +
         ",\"text_size\":" + std::to_string(percent) + "}\n";
}

TEST(ComfortRows, ChoicesStepAreDrawnAreKeptAcrossARestartAndOutliveTheDataReset) {
  host::ScopedComfort keep({});
  testkit::TempDir tmp;
  {
    testkit::TestGame game(on_disk(tmp.path()));
    open_settings(game);
    EXPECT_EQ(game.label("MotionButtonText"), "Off");
    EXPECT_EQ(game.label("TextSizeButtonText"), "100 %");

    ASSERT_TRUE(game.click("MotionButton"));
    ASSERT_TRUE(game.step(1));
    EXPECT_EQ(game.label("MotionButtonText"), "On");
    EXPECT_TRUE(host::comfort().reduced_motion);
    EXPECT_EQ(slurp(tmp.file("device.json")), file_with(true, 100));

    struct Step {
      const char* caption;
      int percent;
    };
    // Five presses go once round the cycle, 100 to 125 to 150 and back, then stop at 150, so the
    // reset and restart below are tested with a value that is not the default.
    for (Step s : {Step{"125 %", 125}, Step{"150 %", 150}, Step{"100 %", 100}, Step{"125 %", 125},
                   Step{"150 %", 150}}) {
      ASSERT_TRUE(game.click("TextSizeButton"));
      ASSERT_TRUE(game.step(1));
      EXPECT_EQ(game.label("TextSizeButtonText"), s.caption);
      EXPECT_EQ(host::comfort().text_percent, s.percent);
      EXPECT_EQ(game.app().device_settings().text_percent, s.percent);
      EXPECT_EQ(slurp(tmp.file("device.json")), file_with(true, s.percent));
    }
    for (const auto& e : game.app().prefs().entries()) {
      // The first letter is left out so that both "Motion" and "motion" would be found.
      EXPECT_EQ(e.key.find("otion"), std::string::npos) << "the store holds no device setting";
      EXPECT_EQ(e.key.find("ext_size"), std::string::npos);
    }

    reset_data(game);
    EXPECT_EQ(host::comfort(), (host::Comfort{.reduced_motion = true, .text_percent = 150}));
  }
  EXPECT_EQ(slurp(tmp.file("device.json")), file_with(true, 150));

  // A restart reads them back before anything is drawn.
  host::set_comfort({});
  {
    // The settings in force were just put back to defaults, so 150 and reduced motion can only
    // come from the file.
    testkit::TestGame game(on_disk(tmp.path()));
    EXPECT_EQ(host::comfort(), (host::Comfort{.reduced_motion = true, .text_percent = 150}));
    open_settings(game);
    EXPECT_EQ(game.label("MotionButtonText"), "On");
    EXPECT_EQ(game.label("TextSizeButtonText"), "150 %");
    ASSERT_TRUE(game.click("MotionButton"));
    ASSERT_TRUE(game.step(1));
    EXPECT_FALSE(host::comfort().reduced_motion);
  }
  // Read after the game is gone, so this also covers anything written on the way out. Switching
  // motion off must leave the text size at 150.
  EXPECT_EQ(slurp(tmp.file("device.json")), file_with(false, 150));
}

}  // namespace
