// The music player: random order without immediate repeats, the empty-playlist warning,
// one surviving instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "art/music.h"
#include "audio/music_singleton.h"
#include "support/harness.h"

namespace {

using testkit::bare;

// Plays short silent clips through a MusicSingleton and reads the order of songs from the audio
// history, where clip names tell them apart. Clip length decides when a song ends, so the number
// of stepped seconds fixes roughly how many are played. Each test builds its player, steps the
// game and then looks at the whole history since the start.
host::ClipPtr silent(const std::string& name, float seconds) {
  return host::AudioClip::make(name, std::vector<int16_t>(size_t(seconds * host::kAudioRate)));
}

// The songs are set before the first step, so start-up finds them. The player's audioSource is not
// set here; it is filled in once the game steps.
MusicSingleton& make_player(testkit::TestGame& game, std::vector<host::ClipPtr> songs) {
  auto& e = game.world().create("Music");
  auto& source = e.add<host::AudioSource>();
  source.group = &host::Mixer::music();
  auto& m = e.add<MusicSingleton>();
  m.songs = std::move(songs);
  return m;
}

std::vector<std::string> played(testkit::TestGame& game) {
  std::vector<std::string> out;
  for (auto& p : game.app().audio().history()) {
    EXPECT_EQ(p.group, "Music");
    out.push_back(p.clip);
  }
  return out;
}

TEST(MusicSingleton, OneSongRepeatsAndTwoAlternateStrictly) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    testkit::TestGame game(bare(seed));
    make_player(game, {silent("a", 0.5f)});
    game.step_seconds(5.2);
    auto one = played(game);
    ASSERT_GE(one.size(), 10u);
    for (auto& n : one) EXPECT_EQ(n, "a");
  }
  for (uint64_t seed : {1u, 2u, 3u}) {
    testkit::TestGame game(bare(seed));
    make_player(game, {silent("a", 0.5f), silent("b", 0.5f)});
    game.step_seconds(10.2);
    auto two = played(game);
    // Twenty plays need nineteen endings, 9.5 s, plus up to a frame lost at each, about 9.8 s of
    // the 10.2 stepped.
    ASSERT_GE(two.size(), 20u);
    for (size_t i = 1; i < two.size(); ++i) EXPECT_NE(two[i], two[i - 1]) << i;
  }
}

TEST(MusicSingleton, ThreeSongsNeverRepeatBackToBackAndAllGetPlayed) {
  testkit::TestGame game(bare(7));
  make_player(game, {silent("a", 0.25f), silent("b", 0.25f), silent("c", 0.25f)});
  game.step_seconds(30.0);
  auto seq = played(game);
  // 30 s holds 120 songs of 0.25 s; a frame lost between songs still leaves about 112.
  ASSERT_GE(seq.size(), 100u);
  std::map<std::string, int> count;
  for (size_t i = 0; i < seq.size(); ++i) {
    ++count[seq[i]];
    if (i) {
      EXPECT_NE(seq[i], seq[i - 1]);
    }
  }
  EXPECT_EQ(count.size(), 3u);
  for (auto& [name, n] : count) EXPECT_GT(n, 20) << name;
}

TEST(MusicSingleton, NextSongStartsWithinOneFrameOfTheEnd) {
  testkit::TestGame game(bare());
  auto& m = make_player(game, {silent("a", 1.0f), silent("b", 1.0f)});
  game.step();
  ASSERT_EQ(played(game).size(), 1u);
  game.step_seconds(0.98);
  EXPECT_EQ(played(game).size(), 1u);
  game.step(2);
  EXPECT_EQ(played(game).size(), 2u);
  m.audioSource->stop();  // any stop leads on too
  game.step();
  EXPECT_EQ(played(game).size(), 3u);
}

TEST(MusicSingleton, AnEmptyPlaylistWarnsEveryFrame) {
  testkit::TestGame game(bare());
  make_player(game, {});
  auto warnings = [&] {
    auto w = game.logs(host::log::Level::Warning);
    return std::count(w.begin(), w.end(), "No hay canciones asignadas.");
  };
  game.step();
  // The first frame may warn more than once, so its count is only a baseline; after it the rate is
  // exactly one a frame.
  const auto first = warnings();
  EXPECT_GE(first, 1);
  game.step(3);
  EXPECT_EQ(warnings(), first + 3);
  EXPECT_TRUE(game.app().audio().history().empty());
}

TEST(MusicSingleton, ASecondPlayerRemovesItselfAndTheFirstSurvivesSceneLoads) {
  testkit::TestGame game(bare());
  game.world().register_scene({5, "Empty", [](host::World&) {}});
  ensure_music(game.world());
  ensure_music(game.world());
  game.step();
  MusicSingleton* first = MusicSingleton::instance;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->audioSource, nullptr);
  EXPECT_EQ(first->audioSource->group->name, "Music");
  EXPECT_GE(first->songs.size(), 3u);
  EXPECT_TRUE(first->audioSource->is_playing());

  // The intruder gets a clip name of its own, so the history can show at the end that it never
  // played a note.
  make_player(game, {silent("x", 1.0f)});
  game.step();
  EXPECT_EQ(MusicSingleton::instance, first);
  EXPECT_EQ(game.world().find_all<MusicSingleton>().size(), 1u);

  // Loading a scene clears ordinary entities, so the player found afterwards must have been kept
  // across the load.
  game.world().load_scene(5);
  game.step(2);
  EXPECT_EQ(MusicSingleton::instance, first);
  EXPECT_EQ(game.world().find_all<MusicSingleton>().size(), 1u);
  for (auto& p : game.app().audio().history()) EXPECT_NE(p.clip, "x");
}

}  // namespace
