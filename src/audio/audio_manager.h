// The effects player: one-shot sound effects through the effects group, reachable from
// anywhere through `AudioManager::instancia` (null until its start-up, and after its entity
// goes; callers check it).
#pragma once

#include "host/audio.h"
#include "host/entity.h"

class AudioManager : public host::Component {
 public:
  static AudioManager* instancia;

  const host::MixerGroup* sfxMixerGroup = &host::Mixer::sfx();
  host::AudioSource* sfxSource = nullptr;  // made at start-up on this entity

  void OnStartup() override;
  void OnDestroy() override;

  // Plays `clip` once; overlaps with effects still sounding. The source is non-positional,
  // so `position` only moves this entity.
  void PlaySFX(host::ClipPtr clip, host::Vec2 position);

};
