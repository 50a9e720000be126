// The game's statics keep to their lifetimes: a game scene's start again with each game scene,
// the process's carry over loads, and the process reset leaves nothing of a game behind.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/music_singleton.h"
#include "economy/mineral_pooler.h"
#include "economy/ui_manager.h"
#include "economy/ui_script.h"
#include "host/summary_fields.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "powerups/ads_script.h"
#include "scenes/scenes.h"
#include "scenes/statics.h"
#include "support/harness.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace {

// Leaving with the panel open and a power-up running leaves its flags behind; the next game
// scene starts without them, while the ability bars keep what they had filled.
TEST(Statics, AGameSceneStartsItsOwnAndKeepsTheProcessOnes) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step(2));
  UIScript::mainMenu = true;
  UIScript::BallMultiplier = 2;
  UIScript::DestroyBlocks = true;
  UIScript::powerUp = true;
  Menui::tntTimer = 42.0f;

  game.load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step(1));
  EXPECT_FALSE(UIScript::mainMenu);
  EXPECT_EQ(UIScript::BallMultiplier, 1);
  EXPECT_FALSE(UIScript::DestroyBlocks);
  EXPECT_FALSE(UIScript::powerUp);
  EXPECT_GE(Menui::tntTimer, 42.0f);
  EXPECT_TRUE(UIScript::instancia);  // the new HUD's
}

TEST(Statics, TheProcessResetLeavesNothingOfAGameBehind) {
  {
    testkit::TestGame game;
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(2));
    UIScript::PicoDamage = 40;
    MapGenerator::indiceBioma = 5;
    Menui::tntTimer = 42.0f;
    // The persistent clients and the seams they fill are there while the game runs.
    ASSERT_TRUE(AdsScript::instance);
    ASSERT_TRUE(Player::onBannerRequest);
    ASSERT_FALSE(host::summary_fields().empty());
  }
  // TestGame's end runs the reset, as a fresh process would start.
  EXPECT_EQ(UIScript::PicoDamage, 3);
  EXPECT_EQ(MapGenerator::indiceBioma, 0);
  EXPECT_EQ(Menui::tntTimer, 0.0f);
  EXPECT_EQ(Menui::tntDuration, 150.0f);
  EXPECT_FALSE(AdsScript::instance);
  EXPECT_EQ(LogrosLeader::instanceLeader, nullptr);
  EXPECT_EQ(MusicSingleton::instance, nullptr);
  EXPECT_EQ(AudioManager::instancia, nullptr);
  EXPECT_FALSE(UIScript::instancia);
  EXPECT_FALSE(UIManager::instancia);
  EXPECT_FALSE(MineralPooler::instancia);
  EXPECT_FALSE(Player::onBannerRequest);
  EXPECT_FALSE(UIScript::cargarBanner);
  EXPECT_FALSE(UIScript::destruirBanner);
  EXPECT_FALSE(Menui::mostrarIntersticial);
  EXPECT_TRUE(host::summary_fields().empty());
}

}  // namespace
