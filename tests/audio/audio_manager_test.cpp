// The effects player: one-shots on the effects group at 0.4, overlapping, from anywhere.
#include <gtest/gtest.h>

#include "art/sounds.h"
#include "audio/audio_manager.h"
#include "support/harness.h"

namespace {

using testkit::bare;

// Attaches an AudioManager to an entity and steps once, since the static instancia is filled at
// start-up and not on creation. Sounds then go through that pointer, and the audio history shows
// what was played, on which group and how loud.
TEST(AudioManager, PlaysOverlappingOneShotsThroughTheEffectsGroup) {
  testkit::TestGame game(bare());
  auto& e = game.world().create("AudioManager");
  e.add<AudioManager>();
  EXPECT_EQ(AudioManager::instancia, nullptr);  // set at start-up
  game.step();
  ASSERT_EQ(AudioManager::instancia, e.get<AudioManager>());
  auto* source = AudioManager::instancia->sfxSource;
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->spatial_blend, 0.0f);

  AudioManager::instancia->PlaySFX(art::sound("break_stone"), {3.0f, -40.0f});
  AudioManager::instancia->PlaySFX(art::sound("explosion_tnt"), {1.0f, -2.0f});
  const auto& h = game.app().audio().history();
  ASSERT_EQ(h.size(), 2u);
  for (auto& p : h) {
    EXPECT_TRUE(p.one_shot);
    EXPECT_EQ(p.group, "SFX");
    EXPECT_FLOAT_EQ(p.volume, 0.4f);
  }
  EXPECT_EQ(h[0].clip, "break_stone");
  EXPECT_EQ(h[1].clip, "explosion_tnt");
  // Playing moves the manager's own entity to the requested point, so it ends up where the last
  // sound was.
  EXPECT_EQ(e.position(), (host::Vec2{1.0f, -2.0f}));
}

TEST(AudioManager, ALaterManagerTakesOverAndAGoneOneLeavesNoInstance) {
  testkit::TestGame game(bare());
  auto& a = game.world().create("A");
  a.add<AudioManager>();
  game.step();
  auto& b = game.world().create("B");
  b.add<AudioManager>();
  game.step();
  EXPECT_EQ(AudioManager::instancia, b.get<AudioManager>());
  b.destroy();
  game.step();
  // The first manager is still alive, but the pointer is not handed back to it, so callers must
  // allow for null.
  EXPECT_EQ(AudioManager::instancia, nullptr);
}

}  // namespace
