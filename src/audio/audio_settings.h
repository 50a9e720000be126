// Volume settings: the music and effects sliders drive the mixer's "MusicVolume" and
// "SFXVolume" parameters in decibels and are remembered in the preference store.
#pragma once

#include "host/audio.h"
#include "host/entity.h"
#include "host/ui.h"

class AudioSettings : public host::Component {
 public:
  static constexpr const char* MusicKey = "MusicVolume";
  static constexpr const char* SFXKey = "SFXVolume";

  host::Mixer* audioMixer = nullptr;  // null: the app's mixer
  host::Ref<host::Slider> musicSlider;
  host::Ref<host::Slider> sfxSlider;

  void OnStartup() override;

  void SetMusicVolume(float volume);
  void SetSFXVolume(float volume);

  // Slider position 0..1 -> decibels: 20 log10 of the position clamped to 0.0001..1.
  static float ToDecibels(float volume);
  // Applies the stored positions to the mixer without any slider (scene start, so the
  // volumes hold even before the settings window has ever been opened).
  static void ApplyStoredVolumes(host::Mixer& mixer);

 private:
  host::Mixer& mixer() const;
};

// Puts AudioSettings on `owner` (keep it on an entity that is active from the scene's start,
// not inside a hidden window) with the two sliders of the settings window.
AudioSettings& attach_audio_settings(host::Entity& owner, host::Slider* musicSlider,
                                     host::Slider* sfxSlider);
