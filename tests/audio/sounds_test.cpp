// The synthesised catalogue: every sound and song is audible, unclipped and of a fitting
// length; songs are long enough and have no silent stretch.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "art/music.h"
#include "art/sounds.h"
#include "support/harness.h"

namespace {

struct Level {
  float peak = 0, rms = 0;
};

Level measure(const std::vector<int16_t>& s, size_t from, size_t count) {
  Level l;
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) {
    float v = std::fabs(s[i] / 32768.0f);
    l.peak = std::max(l.peak, v);
    sum += double(v) * v;
  }
  l.rms = float(std::sqrt(sum / double(count)));
  return l;
}

TEST(Sounds, EveryEffectIsAudibleUnclippedAndShort) {
  const auto& names = art::sound_names();
  ASSERT_GE(names.size(), 45u);
  for (const auto& name : names) {
    host::ClipPtr c = art::sound(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->name, name);
    EXPECT_EQ(art::sound(name), c) << "cached";
    EXPECT_GE(c->seconds(), 0.02f) << name;
    EXPECT_LE(c->seconds(), 2.0f) << name;
    // The length is known before the samples are made, and the made samples fill it exactly.
    const auto& s = c->data();
    EXPECT_EQ(s, art::render_sound(name)->samples) << name;
    Level l = measure(s, 0, s.size());
    EXPECT_LT(l.peak, 0.99f) << name << " clips";
    EXPECT_GT(l.peak, 0.3f) << name;
    EXPECT_GT(l.rms, 0.04f) << name << " is too quiet";
  }
}

TEST(Sounds, NamesTheGameNeedsExistAndUnknownOnesAreReported) {
  testkit::TestGame game;
  for (const char* n : {"break_dirt", "break_stone", "break_metal", "break_crystal", "break_ice",
                        "explosion_tnt", "explosion_player_tnt", "explosion_ball", "pickup_pop",
                        "collect_cobre", "collect_esmeralda", "upgrade", "wrong", "click",
                        "panel_open", "panel_close", "ad_reward", "powerup_pickup"})
    EXPECT_NE(art::sound(n), nullptr) << n;
  EXPECT_EQ(art::sound("no_such_sound"), nullptr);
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Error, "no_such_sound"));
}

TEST(Songs, ThreeDistinctSongsOfOverAMinuteWithNoSilentStretch) {
  const auto& list = art::songs();
  ASSERT_GE(list.size(), 3u);
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    const host::ClipPtr& song = list[i];
    names.insert(song->name);
    EXPECT_GE(song->seconds(), 60.0f) << song->name;
    const auto& s = song->data();  // waits for the background render
    ASSERT_EQ(s.size(), song->frames());
    EXPECT_EQ(s, art::render_song(int(i))->samples) << "the render is deterministic";
    EXPECT_LT(measure(s, 0, s.size()).peak, 0.99f) << song->name;
    // Every 5 s window but the fade-out carries sound.
    const size_t window = 5 * host::kAudioRate;
    for (size_t at = 0; at + window < s.size() - 3 * host::kAudioRate; at += window)
      EXPECT_GT(measure(s, at, window).rms, 0.03f) << song->name << " at " << at / 44100 << " s";
  }
  EXPECT_EQ(names.size(), list.size());
}

// The sound device plays songs as they are made, a piece ahead of the playhead: in pieces of
// any size, from a fresh start each time, a song is exactly its whole render.
TEST(Songs, MadeAPieceAtATimeEachIsExactlyItsWholeRender) {
  const auto& list = art::songs();
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(list[i]->name);
    ASSERT_TRUE(list[i]->stream);
    const std::vector<int16_t> whole = art::render_song(int(i))->samples;
    for (size_t piece : {size_t(735), size_t(4410) + 7, size_t(44100)}) {
      auto stream = list[i]->stream();
      std::vector<int16_t> got(whole.size() + 100, 12345);
      size_t made = 0, n = 0;
      while ((n = stream->read(got.data() + made, std::min(piece, got.size() - made))) > 0)
        made += n;
      ASSERT_EQ(made, whole.size()) << "pieces of " << piece;
      got.resize(made);
      EXPECT_EQ(got, whole) << "pieces of " << piece;
    }
  }
}

}  // namespace
