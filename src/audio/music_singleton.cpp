// The music player.
#include "audio/music_singleton.h"

#include "art/music.h"
#include "host/app.h"
#include "host/log.h"

MusicSingleton* MusicSingleton::instance = nullptr;

void MusicSingleton::OnCreate() {
  // A duplicate leaves before taking the pointer, so the instance checks in OnStartup and OnFrame
  // keep it from starting a song of its own.
  if (instance && instance != this) {
    entity().destroy();  // the player from an earlier scene keeps playing
    return;
  }
  instance = this;
  entity().keep_across_loads();
}

void MusicSingleton::OnStartup() {
  if (instance != this) return;
  audioSource = entity().get<host::AudioSource>();
  PlayNextSong();
}

void MusicSingleton::OnFrame() {
  if (instance != this) return;
  // The end of a song is found by polling: once the source is no longer playing, the next one is
  // chosen here.
  if (!audioSource || !audioSource->is_playing()) PlayNextSong();
}

void MusicSingleton::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MusicSingleton::PlayNextSong() {
  if (songs.empty()) {
    host::log::warning("No hay canciones asignadas.");
    return;
  }
  int n = int(songs.size());
  int index = host::random().range_int(0, n);
  // Redraws until the song differs from the last one. A single song skips this, since the loop
  // could never end; on the first call lastIndex is -1, so the first draw stands.
  if (n > 1)
    while (index == lastIndex) index = host::random().range_int(0, n);
  lastIndex = index;
  if (!audioSource) return;
  audioSource->clip = songs[size_t(index)];
  audioSource->play();
}

void ensure_music(host::World& world) {
  if (MusicSingleton::instance) return;
  auto& e = world.create("Music");
  // The source is added to the same entity as the player, whose start-up looks it up there.
  auto& source = e.add<host::AudioSource>();
  source.group = &host::Mixer::music();
  source.volume = 0.55f;  // sits under the effects at equal slider positions
  auto& m = e.add<MusicSingleton>();
  m.songs = art::songs();
}
