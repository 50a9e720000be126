// The volume sliders of the main menu's settings window, pressed as a player would, and
// remembered by the next run on the same data.
#include <gtest/gtest.h>

#include "host/ui.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace {

// The settings window starts hidden, so look among inactive entities too.
host::Slider* slider(host::World& world, const std::string& name) {
  for (host::Entity* e : world.entities())
    if (e->name() == name) return e->get<host::Slider>();
  return nullptr;
}

TEST(SettingsMenu, DraggingTheEffectsSliderToZeroSilencesEffectsAndIsRemembered) {
  testkit::TempDir dir;
  testkit::GameOptions o;
  o.data_dir = dir.path();
  {
    testkit::TestGame game(o);
    game.load_scene(scenes::kMainMenuScene);
    game.step();
    ASSERT_TRUE(game.click("SettingsAbrir"));
    game.step_seconds(1.0);  // the window's opening animation
    host::Entity* e = game.app().ui().find_shown(game.world(), "sfxSlider");
    ASSERT_NE(e, nullptr);
    host::Rect r = e->get<host::Slider>()->canvas_rect();
    game.press({r.x + 2.0f, r.y + r.h / 2});
    game.step();
    game.move({r.x - 40.0f, r.y + r.h / 2});  // past the left end
    game.step();
    game.release();
    game.step();
    EXPECT_EQ(e->get<host::Slider>()->value(), 0.0f);
    EXPECT_NEAR(game.app().mixer().parameter("SFXVolume"), -80.0f, 1e-3f);
    EXPECT_EQ(game.app().audio().group_gain("SFX"), 0.0f);
    EXPECT_EQ(game.app().audio().group_gain("Music"), 1.0f);
    EXPECT_EQ(game.app().prefs().get_float("SFXVolume", -1.0f), 0.0f);
  }
  testkit::TestGame again(o);
  again.load_scene(scenes::kMainMenuScene);
  again.step();
  EXPECT_EQ(again.app().audio().group_gain("SFX"), 0.0f);
  ASSERT_NE(slider(again.world(), "sfxSlider"), nullptr);
  EXPECT_EQ(slider(again.world(), "sfxSlider")->value(), 0.0f);
  EXPECT_EQ(slider(again.world(), "musicSlider")->value(), 1.0f);
}

}  // namespace
