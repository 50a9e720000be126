// Volume settings: slider positions to mixer decibels, stored positions, slider events.
#include <gtest/gtest.h>

#include "audio/audio_settings.h"
#include "support/harness.h"

namespace {

// Sets up a bare game with two sliders and the settings component, then steps once so that
// start-up has run. The optional callback writes preferences before the component exists, which
// lets a test play the part of a returning player. Tests change a volume by method or by slider
// and read it back in three places: mixer parameter, stored value and group gain.
struct Settings {
  testkit::TestGame game;
  host::Slider* music = nullptr;
  host::Slider* sfx = nullptr;
  AudioSettings* settings = nullptr;

  explicit Settings(std::function<void(host::Prefs&)> stored = {}) : game(testkit::bare()) {
    if (stored) stored(game.app().prefs());
    music = &game.world().create("musicSlider").add<host::Slider>();
    sfx = &game.world().create("sfxSlider").add<host::Slider>();
    settings = &attach_audio_settings(game.world().create("Settings"), music, sfx);
    game.step();
  }
  float param(const char* name) { return game.app().mixer().parameter(name); }
  // Slider positions run from 0 to 1, so -1 can only mean that nothing was stored.
  float stored(const char* key) { return game.app().prefs().get_float(key, -1.0f); }
};

TEST(AudioSettings, SliderPositionsMapToDecibelsAndAreStoredUnclamped) {
  const struct {
    // Decibels are 20 x log10(position), so 0.1 gives -20. Zero has no logarithm and lands on the
    // floor of -80, the value 0.0001 would give.
    float slider, db;
  } table[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.01f, -40.0f}, {0.0f, -80.0f}};
  Settings s;
  for (auto c : table) {
    s.settings->SetMusicVolume(c.slider);
    s.settings->SetSFXVolume(c.slider);
    EXPECT_NEAR(s.param("MusicVolume"), c.db, 1e-3f) << c.slider;
    EXPECT_NEAR(s.param("SFXVolume"), c.db, 1e-3f) << c.slider;
    EXPECT_EQ(s.stored("MusicVolume"), c.slider);
    EXPECT_EQ(s.stored("SFXVolume"), c.slider);
  }
  // At 0 the group is silent, not merely quiet.
  EXPECT_EQ(s.game.app().audio().group_gain("Music"), 0.0f);
  EXPECT_EQ(s.game.app().audio().group_gain("SFX"), 0.0f);
}

TEST(AudioSettings, WithNothingStoredBothSlidersStartAtFullAndZeroDecibels) {
  Settings s;
  EXPECT_EQ(s.music->value(), 1.0f);
  EXPECT_EQ(s.sfx->value(), 1.0f);
  EXPECT_EQ(s.param("MusicVolume"), 0.0f);
  EXPECT_EQ(s.param("SFXVolume"), 0.0f);
}

TEST(AudioSettings, StoredPositionsComeBackOnSlidersAndMixer) {
  Settings s([](host::Prefs& p) {
    p.set_float("MusicVolume", 0.25f);
    p.set_float("SFXVolume", 0.0f);
  });
  EXPECT_EQ(s.music->value(), 0.25f);
  EXPECT_EQ(s.sfx->value(), 0.0f);
  EXPECT_NEAR(s.param("MusicVolume"), -12.041f, 1e-3f);
  EXPECT_NEAR(s.param("SFXVolume"), -80.0f, 1e-3f);
}

TEST(AudioSettings, MovingASliderChangesOnlyItsChannelAtOnce) {
  Settings s;
  // Setting the value fires the slider's own event, so mixer and storage are checked without a
  // step between.
  s.sfx->set_value(0.0f);
  EXPECT_NEAR(s.param("SFXVolume"), -80.0f, 1e-3f);
  EXPECT_EQ(s.stored("SFXVolume"), 0.0f);
  EXPECT_EQ(s.param("MusicVolume"), 0.0f);
  // Nothing was stored beforehand, so this 1 was written during start-up.
  EXPECT_EQ(s.stored("MusicVolume"), 1.0f);
  s.music->set_value(0.1f);
  EXPECT_NEAR(s.param("MusicVolume"), -20.0f, 1e-3f);
  // The gain undoes the decibel mapping: 10^(-20 / 20) = 0.1.
  EXPECT_NEAR(s.game.app().audio().group_gain("Music"), 0.1f, 1e-5f);
}

TEST(AudioSettings, StoredVolumesApplyBeforeTheSettingsWindowExists) {
  testkit::GameOptions o;
  o.register_scenes = false;
  testkit::TestGame game(o);
  game.app().prefs().set_float("SFXVolume", 0.0f);
  // Static, so it needs neither sliders nor a component. Music has no stored value here and stays
  // at full gain.
  AudioSettings::ApplyStoredVolumes(game.app().mixer());
  EXPECT_EQ(game.app().audio().group_gain("SFX"), 0.0f);
  EXPECT_EQ(game.app().audio().group_gain("Music"), 1.0f);
}

}  // namespace
