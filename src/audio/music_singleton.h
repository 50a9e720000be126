// Background music: plays the playlist in random order, never the same song twice in a row,
// on the music group. Survives scene loads; a second instance removes itself.
#pragma once

#include <vector>

#include "host/audio.h"
#include "host/entity.h"

class MusicSingleton : public host::Component {
 public:
  static MusicSingleton* instance;  // the surviving player

  std::vector<host::ClipPtr> songs;
  host::AudioSource* audioSource = nullptr;  // the entity's own source, taken at start-up
  int lastIndex = -1;

  void OnCreate() override;
  void OnStartup() override;
  void OnFrame() override;
  void OnDestroy() override;

  void PlayNextSong();

};

// Makes the music entity (persistent, with its source on the music group and the game's
// songs) unless a player already runs. Both scenes call it.
void ensure_music(host::World& world);
