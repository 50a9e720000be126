// Menui in the main menu and on the way between scenes: interstitial pacing, ranking,
// settings pages, the data reset, the background colour and the transition.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "host/render.h"
#include "menus/game_services_ids.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "menus_fixture.h"
#include "world/map_generator.h"

namespace menus_test {
namespace {

using host::log::Level;

// Keys and static values that the menu reads when it starts have to be set before OpenMenu; what a
// press reads can be set after it.
class MainMenuTest : public MenusTest {
 protected:
  void OpenMenu() {
    game.load_scene(scenes::kMainMenuScene);
    ASSERT_TRUE(game.step(2));
    // Looked up again after each load, because the Menui of the previous scene is gone along with
    // that scene.
    menu = game.world().find<Menui>();
    ASSERT_TRUE(menu);
  }
  bool Shown(const std::string& name) {
    host::Entity* e = named(name);
    return e && e->active();
  }
  Menui* menu = nullptr;
};

TEST_F(MainMenuTest, EveryFourthPlayShowsAnInterstitialAndRestartsTheCount) {
  int ads = 0;
  for (int play = 1; play <= 5; ++play) {
    SCOPED_TRACE(play);
    OpenMenu();
    Menui::mostrarIntersticial = [&ads] { ++ads; };
    ASSERT_TRUE(game.click("PlayButton"));
    EXPECT_TRUE(step_until([&] { return game.world().scene_index() == scenes::kGameScene; }));
    // Plays 1 to 3 store 1, 2 and 3. Play 4 shows the ad and stores 0, and play 5 stores 1 (5 %
    // 4), with the ad count still at 1.
    EXPECT_EQ(ads, play >= 4 ? 1 : 0);
    EXPECT_EQ(prefs().get_int(keys::kIntersticial), play == 4 ? 0 : play % 4);
  }
}

TEST_F(MainMenuTest, AStoredPlayCountAtTheTopOfTheRangeStillShowsTheInterstitialAndRestarts) {
  // Adding one to the largest int32_t would overflow, so the count has to be handled without that
  // sum. Any stored value this high is already past the fourth play: the ad shows and the count
  // restarts at 0.
  prefs().set_int(keys::kIntersticial, std::numeric_limits<int32_t>::max());
  OpenMenu();
  int ads = 0;
  Menui::mostrarIntersticial = [&ads] { ++ads; };
  ASSERT_TRUE(game.click("PlayButton"));
  EXPECT_EQ(ads, 1);
  EXPECT_EQ(prefs().get_int(keys::kIntersticial), 0);
}

TEST_F(MainMenuTest, RankingSubmitsOnlyAChangedScoreAndOpensEveryTime) {
  OpenMenu();
  const std::string board = std::string("leaderboard:") + GameServicesIds::leaderboard_master_of_depths;
  menu->AbrirRanking();  // fresh data: 0 equals the last sent 0
  EXPECT_TRUE(game.has_log(Level::Info, "La puntuacion es la misma, no se envia"));
  EXPECT_TRUE(services->scores.empty());

  prefs().set_int(keys::kLeaderPuntaje, 57);
  game.clear_logs();
  menu->AbrirRanking();
  EXPECT_TRUE(game.has_log(Level::Info, "La puntuacion se envia"));
  // The press before stored 57 as the last score sent, so this one sends nothing and only opens
  // the board. That leaves one score against three opened screens.
  menu->AbrirRanking();
  ASSERT_EQ(services->scores.size(), 1u);
  EXPECT_EQ(services->scores[0].first, 57);
  EXPECT_EQ(prefs().get_int(keys::kUltimoPuntajeEnviado), 57);
  EXPECT_EQ(services->screens, (std::vector<std::string>{board, board, board}));
}

TEST_F(MainMenuTest, ScoreDroppedWhileSignedOutIsSentOnTheNextPress) {
  services->signed_in = false;
  services->signin_succeeds = false;
  OpenMenu();
  prefs().set_int(keys::kLeaderPuntaje, 80);
  menu->AbrirRanking();
  // The last sent score moves only when a score is really sent. It stays 0 here, so 80 still
  // counts as changed on a later press.
  EXPECT_EQ(prefs().get_int(keys::kUltimoPuntajeEnviado), 0);
  EXPECT_EQ(label("textMessage"), "User authentication failed, try again later");

  services->signin_succeeds = true;
  menu->AbrirRanking();  // signs in and opens; the score goes with the next press
  menu->AbrirRanking();
  ASSERT_EQ(services->scores.size(), 1u);
  EXPECT_EQ(services->scores[0].first, 80);
  EXPECT_EQ(prefs().get_int(keys::kUltimoPuntajeEnviado), 80);
}

TEST_F(MainMenuTest, SettingsCloseFromStatisticsGoesBackToTheControls) {
  OpenMenu();
  ASSERT_TRUE(game.click("SettingsAbrir"));
  ASSERT_TRUE(game.step(30));
  EXPECT_TRUE(Shown("SettingsWindow"));
  EXPECT_TRUE(Shown("Panel"));
  ASSERT_TRUE(game.click("EstadisticasAbrir"));
  ASSERT_TRUE(game.step_seconds(0.7));
  EXPECT_EQ(menu->i, 1);
  EXPECT_TRUE(Shown("Stadistics"));
  EXPECT_FALSE(Shown("UI"));

  ASSERT_TRUE(game.click("SettingsCerrar"));
  ASSERT_TRUE(game.step_seconds(0.4));
  // The way back takes more than 0.4 s and at most 0.8 s, and the page index changes only at its
  // end.
  EXPECT_EQ(menu->i, 1) << "still on the way back";
  ASSERT_TRUE(game.step_seconds(0.4));
  EXPECT_EQ(menu->i, 0);
  EXPECT_TRUE(Shown("SettingsWindow"));
  EXPECT_TRUE(Shown("UI"));
  EXPECT_FALSE(Shown("Stadistics"));
  EXPECT_TRUE(Shown("Panel")) << "the dimming panel stays";

  ASSERT_TRUE(game.click("SettingsCerrar"));
  ASSERT_TRUE(game.step_seconds(0.5));
  EXPECT_FALSE(Shown("SettingsWindow"));
  EXPECT_FALSE(Shown("Panel"));
  // The panel must give up input as well as hide, or it could take presses meant for the buttons
  // beneath it.
  EXPECT_FALSE(named("Panel")->get<host::Image>()->catches_input);
}

TEST_F(MainMenuTest, StatisticsShowTheBrokenBlockCounters) {
  prefs().set_int(keys::Bloque(0), 12);
  prefs().set_int(keys::Bloque(50), 3);
  OpenMenu();
  // Counters 0 to 50 make 51 labels. Both ends are checked, and Bloque1, which has no stored
  // value, reads 0.
  ASSERT_EQ(menu->stadistics.size(), 51u);
  EXPECT_EQ(label("Bloque0"), "12");
  EXPECT_EQ(label("Bloque1"), "0");
  EXPECT_EQ(label("Bloque50"), "3");
}

TEST_F(MainMenuTest, ConfirmedResetClearsEveryKeyAndShowsTheMessageLater) {
  prefs().set_int(keys::kCobre, 900);
  prefs().set_int(keys::kSnowBall, 3);
  prefs().set_int(keys::Bloque(7), 44);
  prefs().set_string(keys::kMapaGuardado, "{\"bloques\":[]}");
  prefs().set_float(keys::kMusicVolume, 0.3f);
  // A key outside the game's own list: it goes only if the whole store is emptied rather than the
  // known keys one by one.
  prefs().set_string("SomePlatformKey", "x");
  // The biome is a static value and not part of the store, so the reset has to put it back to 0
  // itself.
  MapGenerator::indiceBioma = 9;
  OpenMenu();
  EXPECT_EQ(label("Bloque7"), "44");

  ASSERT_TRUE(game.click("SettingsAbrir"));
  ASSERT_TRUE(game.step(30));
  ASSERT_TRUE(game.click("SureDelete"));
  ASSERT_TRUE(game.step(30));
  EXPECT_TRUE(Shown("DeleteUI"));
  // Called directly, with no frame run before the next checks: the data, the biome and the labels
  // must all change within the call. Only the message waits.
  menu->YesDelete();
  EXPECT_TRUE(prefs().entries().empty());
  EXPECT_EQ(MapGenerator::indiceBioma, 0);
  EXPECT_EQ(label("Bloque7"), "0") << "the labels read 0 at once";
  EXPECT_TRUE(game.has_log(Level::Info, "Mapa borrado."));

  ASSERT_TRUE(game.step_seconds(0.5));
  // The message is still hidden at 0.5 s and is up by 0.7 s, after the question window has closed.
  EXPECT_FALSE(Shown("MessageUI"));
  EXPECT_FALSE(Shown("DeleteUI"));
  ASSERT_TRUE(game.step_seconds(0.2));
  EXPECT_TRUE(Shown("MessageUI"));
  EXPECT_EQ(label("textMessage"), "Data deleted successfully");
  EXPECT_TRUE(Shown("PanelDelete"));

  ASSERT_TRUE(game.click("OkButtonMessage"));
  ASSERT_TRUE(game.step(30));
  EXPECT_FALSE(Shown("MessageUI"));
  EXPECT_FALSE(Shown("PanelDelete"));
}

TEST_F(MainMenuTest, CancelledResetKeepsEverything) {
  prefs().set_int(keys::kCobre, 900);
  OpenMenu();
  menu->SureDelete();
  ASSERT_TRUE(game.step(30));
  ASSERT_TRUE(game.click("NoDelete"));
  ASSERT_TRUE(game.step(30));
  EXPECT_FALSE(Shown("DeleteUI"));
  EXPECT_FALSE(Shown("PanelDelete"));
  EXPECT_EQ(prefs().get_int(keys::kCobre), 900);
}

TEST_F(MainMenuTest, BackgroundColourFollowsTheBiomeGroup) {
  // The pairs test the edges of the groups: biome 3 is still group 0 and 4 is already group 1, 13
  // and 14 fall on either side of another edge, and 16 and 30 share the last group.
  const struct {
    int bioma;
    int grupo;  // -1: unchanged
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {11, 2}, {13, 3}, {14, 4}, {16, 5}, {30, 5}, {-1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bioma);
    // A static value that the menu turns into a colour as it opens, so it is set before OpenMenu
    // in each pass.
    MapGenerator::indiceBioma = c.bioma;
    OpenMenu();
    host::Sprite* bg = menu->BG.get();
    ASSERT_TRUE(bg);
    if (c.grupo >= 0) {
      EXPECT_EQ(bg->color, menu->colores[size_t(c.grupo)]);
    } else {
      // The pass before ended on group 5, so this also shows that the scene is built afresh and
      // keeps no colour from the last one.
      EXPECT_EQ(bg->color, menu->colores[0]) << "the scene's own colour stays";
    }
  }
}

// The speeds are random, so only the limits can be checked, and each button has its own range.
TEST_F(MainMenuTest, ButtonAnimationsRunAtRandomSpeedsInTheirRanges) {
  OpenMenu();
  EXPECT_GE(menu->Play->speed, 1.0f);
  EXPECT_LE(menu->Play->speed, 2.0f);
  EXPECT_GE(menu->Leader->speed, 0.8f);
  EXPECT_LE(menu->Leader->speed, 2.8f);
  EXPECT_GE(menu->Logros->speed, 0.2f);
  EXPECT_LE(menu->Logros->speed, 1.0f);
}

TEST_F(MainMenuTest, BackFromAPausedGameSavesTheFieldAndStartsTheMenuAtTimeScaleOne) {
  game.load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step(5));
  ASSERT_TRUE(game.click("AppearPanel"));
  ASSERT_TRUE(game.step(20));
  ASSERT_EQ(game.time().time_scale(), 0.0f) << "the open panel stops time";
  // Removed so that a saved field found later can only come from the press on MainMenu.
  prefs().remove(keys::kMapaGuardado);
  ASSERT_TRUE(game.click("MainMenu"));
  // The press comes while the time scale is 0, so the way to the menu must not depend on scaled
  // time, or this would never finish.
  EXPECT_TRUE(step_until([&] { return game.world().scene_index() == scenes::kMainMenuScene; }));
  EXPECT_EQ(game.time().time_scale(), 1.0f);
  EXPECT_FALSE(prefs().get_string(keys::kMapaGuardado).empty()) << "the field was saved";
  ASSERT_TRUE(game.step(1));
  EXPECT_GT(game.time().frame_time(), 0.0f);
}

}  // namespace
}  // namespace menus_test
