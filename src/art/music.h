// The game's songs, made by a small sequencer (bass, chords, lead, drums). Each song renders
// on a worker thread the first time a backend needs its samples; its length is known at once.
#pragma once

#include <vector>

#include "host/audio.h"

namespace art {

// The playlist, in a fixed order: "song_mina" (steady, hopeful), "song_cueva" (slow, dark),
// "song_fiebre" (fast, bright). The same clips on every call.
const std::vector<host::ClipPtr>& songs();
// Renders one song synchronously into a fresh clip (tools and tests); index into songs().
host::ClipPtr render_song(int index);

}  // namespace art
