// Volume sliders -> mixer decibels, remembered as slider positions.
#include "audio/audio_settings.h"

#include <algorithm>
#include <cmath>

#include "host/app.h"

host::Mixer& AudioSettings::mixer() const {
  return audioMixer ? *audioMixer : host::App::current().mixer();
}

float AudioSettings::ToDecibels(float volume) {
  // The floor keeps log10 away from zero: position 0 becomes 0.0001 and gives -80 dB, 0.5 gives
  // about -6 dB, and 1 gives 0 dB.
  float v = std::clamp(volume, 0.0001f, 1.0f);
  return 20.0f * std::log10(v);
}

void AudioSettings::OnStartup() {
  auto& prefs = host::App::current().prefs();
  float m = prefs.get_float(MusicKey, 1.0f);
  float s = prefs.get_float(SFXKey, 1.0f);
  // The sliders take the stored positions silently, and the two setters below then bring the mixer
  // in line, which also works when a slider is missing.
  if (musicSlider) musicSlider->set_value_silently(m);
  if (sfxSlider) sfxSlider->set_value_silently(s);
  SetMusicVolume(m);
  SetSFXVolume(s);
  if (musicSlider) musicSlider->on_value_changed.push_back([this](float v) { SetMusicVolume(v); });
  if (sfxSlider) sfxSlider->on_value_changed.push_back([this](float v) { SetSFXVolume(v); });
}

void AudioSettings::SetMusicVolume(float volume) {
  mixer().set_parameter(MusicKey, ToDecibels(volume));
  // The slider position is stored unclamped and not in decibels, so the next start-up can hand it
  // straight back to the slider and convert it again.
  host::App::current().prefs().set_float(MusicKey, volume);
}

void AudioSettings::SetSFXVolume(float volume) {
  mixer().set_parameter(SFXKey, ToDecibels(volume));
  host::App::current().prefs().set_float(SFXKey, volume);
}

// Works on the mixer passed in and only reads the store; the 1.0 fallbacks match those in
// OnStartup, so both routes give the same volume.
void AudioSettings::ApplyStoredVolumes(host::Mixer& mixer) {
  auto& prefs = host::App::current().prefs();
  mixer.set_parameter(MusicKey, ToDecibels(prefs.get_float(MusicKey, 1.0f)));
  mixer.set_parameter(SFXKey, ToDecibels(prefs.get_float(SFXKey, 1.0f)));
}

AudioSettings& attach_audio_settings(host::Entity& owner, host::Slider* musicSlider,
                                     host::Slider* sfxSlider) {
  auto& a = owner.add<AudioSettings>();
  a.musicSlider = musicSlider;
  a.sfxSlider = sfxSlider;
  return a;
}
