// What the settings window's device rows' tests share: a game on a data directory of its own,
// the settings window opened from the main menu, the data reset confirmed in it, and a file
// read whole.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "menus/menui.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace settings_rows {

inline std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline testkit::GameOptions on_disk(const std::string& dir) {
  testkit::GameOptions o;
  o.data_dir = dir;
  return o;
}

inline void open_settings(testkit::TestGame& game) {
  game.load_scene(scenes::kMainMenuScene);
  ASSERT_TRUE(game.step(2));
  ASSERT_TRUE(game.click("SettingsAbrir"));
  ASSERT_TRUE(game.step(30));
}

// From the open settings window: the data reset asked for, confirmed, and said done.
inline void reset_data(testkit::TestGame& game) {
  ASSERT_TRUE(game.click("SureDelete"));
  ASSERT_TRUE(game.step(30));
  Menui* menu = game.world().find<Menui>();
  ASSERT_TRUE(menu);
  menu->YesDelete();
  ASSERT_TRUE(game.step_seconds(1));
  EXPECT_EQ(game.label("textMessage"), "Data deleted successfully");
}

}  // namespace settings_rows
