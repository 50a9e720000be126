// The effects player.
#include "audio/audio_manager.h"

AudioManager* AudioManager::instancia = nullptr;

void AudioManager::OnStartup() {
  instancia = this;  // a later manager replaces an earlier one
  sfxSource = &entity().add<host::AudioSource>();
  sfxSource->group = sfxMixerGroup;
  sfxSource->spatial_blend = 0.0f;
  sfxSource->volume = 0.4f;
}

void AudioManager::OnDestroy() {
  // Only the registered manager clears the pointer, so an older one destroyed late leaves its
  // replacement in place.
  if (instancia == this) instancia = nullptr;
}

void AudioManager::PlaySFX(host::ClipPtr clip, host::Vec2 position) {
  // Before start-up has made the source, or with a null clip, nothing plays and the entity stays
  // where it is.
  if (!sfxSource || !clip) return;
  entity().set_position(position);
  sfxSource->play_one_shot(std::move(clip));
}
