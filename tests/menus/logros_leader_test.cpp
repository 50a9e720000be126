// The game-services client: start-up, sign-in on the screens, achievement reports, duplicates.
#include <gtest/gtest.h>

#include "host/log.h"
#include "menus/game_services_ids.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "menus_fixture.h"

namespace menus_test {
namespace {

using host::log::Level;
using Ids = GameServicesIds;

// Tests set the fake services' switches first and then call client(), because the start-up sign-in
// runs inside that call.
class LogrosLeaderTest : public MenusTest {
 protected:
  LogrosLeader& client() {
    // A loaded scene may already have brought a client; a second one would remove itself, so one
    // is created only when there is none.
    if (!LogrosLeader::instanceLeader) {
      game.world().build([&] { game.world().create("LogrosLeader").add<LogrosLeader>(); });
      // The step lets the new component start. EXPECT is used because ASSERT returns without a
      // value and cannot stand in a function that returns a reference.
      EXPECT_TRUE(game.step(1));
    }
    return *LogrosLeader::instanceLeader;
  }
};

TEST_F(LogrosLeaderTest, StartupConfiguresActivatesAndSignsIn) {
  client();
  // The whole list is compared, so the order counts and an extra call, such as a second sign-in,
  // fails too.
  EXPECT_EQ(services->calls, (std::vector<std::string>{"build_config", "initialize",
                                                       "debug_logging", "activate",
                                                       "authenticate"}));
  EXPECT_TRUE(services->last_config.saved_games);
  EXPECT_EQ(host::active_social_platform(), services);
}

TEST_F(LogrosLeaderTest, StartupErrorIsLoggedAndTheGameGoesOn) {
  // Must be set before client(), which is where initialize is called.
  services->initialize_throws = true;
  client();
  EXPECT_TRUE(game.has_log(Level::Error, "platform not configured"));
  EXPECT_TRUE(game.step(5));
  // Reports still go through the client without a crash.
  LogrosLeader::instanceLeader->GodPickaxe();
}

TEST_F(LogrosLeaderTest, EveryReportUnlocksItsAchievementWithItsLogLine) {
  struct Case {
    std::function<void(LogrosLeader&)> report;
    std::string log;
    const char* id;
  };
  // Percentages are matched by exact value, minerals and balls by index from 0 to 4. The log line
  // carries the raw argument, so mineral index 3 logs "Logro de 3 mineral 1000" and unlocks the
  // diamond achievement.
  const Case cases[] = {
      {[](LogrosLeader& l) { l.PorcentajeLogro(10); }, "Logro de 10%", Ids::achievement_just_getting_started},
      {[](LogrosLeader& l) { l.PorcentajeLogro(25); }, "Logro de 25%", Ids::achievement_quarter_way_down},
      {[](LogrosLeader& l) { l.PorcentajeLogro(50); }, "Logro de 50%", Ids::achievement_halfway_hammered},
      {[](LogrosLeader& l) { l.PorcentajeLogro(75); }, "Logro de 75%", Ids::achievement_deep_delver},
      {[](LogrosLeader& l) { l.PorcentajeLogro(100); }, "Logro de 100%", Ids::achievement_full_descent},
      {[](LogrosLeader& l) { l.PorcentajeLogro(200); }, "Logro de 200%", Ids::achievement_double_trouble},
      {[](LogrosLeader& l) { l.PorcentajeLogro(500); }, "Logro de 500%", Ids::achievement_quintuple_digger},
      {[](LogrosLeader& l) { l.PorcentajeLogro(1000); }, "Logro de 1000%", Ids::achievement_thousand_percent_club},
      {[](LogrosLeader& l) { l.Minerals1000(0); }, "Logro de 0 mineral 1000", Ids::achievement_copper_collector},
      {[](LogrosLeader& l) { l.Minerals1000(1); }, "Logro de 1 mineral 1000", Ids::achievement_ruby_royalty},
      {[](LogrosLeader& l) { l.Minerals1000(2); }, "Logro de 2 mineral 1000", Ids::achievement_golden_hoarder},
      {[](LogrosLeader& l) { l.Minerals1000(3); }, "Logro de 3 mineral 1000", Ids::achievement_diamond_dominator},
      {[](LogrosLeader& l) { l.Minerals1000(4); }, "Logro de 4 mineral 1000", Ids::achievement_emerald_emperor},
      {[](LogrosLeader& l) { l.GodPickaxe(); }, "Logro de GodPickaxe", Ids::achievement_god_pickaxe},
      {[](LogrosLeader& l) { l.BoomMaster(); }, "Logro de BoomMaster", Ids::achievement_boom_master},
      {[](LogrosLeader& l) { l.MaximizeBalls(0); }, "Logro de 0 Maximize ball", Ids::achievement_snowball_warlock},
      {[](LogrosLeader& l) { l.MaximizeBalls(1); }, "Logro de 1 Maximize ball", Ids::achievement_dirt_overload},
      {[](LogrosLeader& l) { l.MaximizeBalls(2); }, "Logro de 2 Maximize ball", Ids::achievement_stone_crusher},
      {[](LogrosLeader& l) { l.MaximizeBalls(3); }, "Logro de 3 Maximize ball", Ids::achievement_magma_overlord},
      {[](LogrosLeader& l) { l.MaximizeBalls(4); }, "Logro de 4 Maximize ball", Ids::achievement_king_of_tntball},
  };
  LogrosLeader& l = client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // All rows share one client, so progress and logs are emptied for each; otherwise an earlier
    // row's report could satisfy a later one.
    services->progress.clear();
    game.clear_logs();
    c.report(l);
    EXPECT_TRUE(game.has_log(Level::Info, c.log));
    // An ASSERT, because the element is indexed right after. The size of 1 also rules out a report
    // that unlocks a second achievement along with its own.
    ASSERT_EQ(services->progress.size(), 1u);
    EXPECT_EQ(services->progress[0].first, c.id);
    EXPECT_EQ(services->progress[0].second, 100.0);
  }
}

// The arguments sit just outside what is known: 30 lies between the 25 and 50 marks, 5 is one past
// the last mineral, and -1 is one before the first ball. The log line is written even so, and only
// the report is held back.
TEST_F(LogrosLeaderTest, UnknownArgumentsLogButReportNothing) {
  LogrosLeader& l = client();
  l.PorcentajeLogro(30);
  l.Minerals1000(5);
  l.MaximizeBalls(-1);
  EXPECT_TRUE(game.has_log(Level::Info, "Logro de 30%"));
  EXPECT_TRUE(game.has_log(Level::Info, "Logro de 5 mineral 1000"));
  EXPECT_TRUE(game.has_log(Level::Info, "Logro de -1 Maximize ball"));
  EXPECT_TRUE(services->progress.empty());
}

TEST_F(LogrosLeaderTest, SignedOutReportsAreDroppedQuietly) {
  // Both switches are needed: with signed_in alone cleared, the sign-in at start-up would succeed
  // and the reports below would go out.
  services->signin_succeeds = false;
  services->signed_in = false;
  LogrosLeader& l = client();
  l.PorcentajeLogro(10);
  l.GodPickaxe();
  l.MaximizeBalls(2);
  // The false result tells the caller that the score was not sent, so it can be offered again
  // later.
  EXPECT_FALSE(l.enviarPuntuacion(120));
  EXPECT_TRUE(game.has_log(Level::Info, "Logro de GodPickaxe"));  // the line is still written
  EXPECT_TRUE(services->progress.empty());
  EXPECT_TRUE(services->scores.empty());
  // Nothing was queued: signing in later reports nothing.
  services->signed_in = true;
  game.step(3);
  EXPECT_TRUE(services->progress.empty());
}

TEST_F(LogrosLeaderTest, ScoreGoesToTheLeaderboardWhenSignedIn) {
  EXPECT_TRUE(client().enviarPuntuacion(245));
  ASSERT_EQ(services->scores.size(), 1u);
  EXPECT_EQ(services->scores[0], std::make_pair(int64_t(245), std::string(Ids::leaderboard_master_of_depths)));
}

TEST_F(LogrosLeaderTest, ScreensOpenAtOnceWhenSignedInAndAfterASignInOtherwise) {
  LogrosLeader& l = client();
  l.mostrarRanking();
  l.mostrarLogros();
  EXPECT_EQ(services->screens, (std::vector<std::string>{
                                   std::string("leaderboard:") + Ids::leaderboard_master_of_depths,
                                   "achievements"}));

  // Changed only now, after the client has started, so the start-up sign-in was answered at once
  // and is not among those waiting below.
  services->signed_in = false;
  services->screens.clear();
  services->answer_signin_at_once = false;
  l.mostrarRanking();
  EXPECT_TRUE(services->screens.empty()) << "nothing opens before the sign-in answers";
  // Exactly one sign-in is pending, the one the ranking screen asked for. finish_signin then
  // answers it, and the screen opens from that answer.
  EXPECT_EQ(services->signins_waiting(), 1u);
  services->finish_signin();
  EXPECT_TRUE(game.has_log(Level::Info, "Usuario autenticado correctamente."));
  EXPECT_EQ(services->screens,
            (std::vector<std::string>{std::string("leaderboard:") + Ids::leaderboard_master_of_depths}));
}

TEST_F(LogrosLeaderTest, FailedSignInOnAScreenShowsTheMenuMessage) {
  // Set before the scene loads, since the client signs in as it starts and must fail there as well
  // as on the button.
  services->signed_in = false;
  services->signin_succeeds = false;
  game.load_scene(scenes::kMainMenuScene);
  ASSERT_TRUE(game.step(2));
  // Both buttons share one message window. Each pass closes it with OK and checks that it is gone,
  // so the second pass cannot pass on the window left by the first.
  for (bool ranking : {true, false}) {
    SCOPED_TRACE(ranking ? "ranking" : "achievements");
    ASSERT_TRUE(game.click(ranking ? "Leader" : "Logros"));
    ASSERT_TRUE(game.step(30));
    EXPECT_EQ(label("textMessage"), "User authentication failed, try again later");
    host::Entity* window = named("MessageUI");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->active());
    EXPECT_TRUE(services->screens.empty());
    ASSERT_TRUE(game.click("OkButtonMessage"));
    ASSERT_TRUE(game.step(30));
    EXPECT_FALSE(window->active());
  }
}

TEST_F(LogrosLeaderTest, ASecondClientRemovesItselfAndTheFirstSurvivesSceneLoads) {
  game.load_scene(scenes::kMainMenuScene);
  ASSERT_TRUE(game.step(1));
  LogrosLeader* first = LogrosLeader::instanceLeader;
  ASSERT_TRUE(first);
  // A reference that turns false once its entity is destroyed; a plain pointer would dangle and
  // could not be tested.
  host::EntityRef second;
  game.world().build([&] { second = game.world().create("OtroLeader").add<LogrosLeader>().entity().ref(); });
  ASSERT_TRUE(game.step(1));
  EXPECT_FALSE(second) << "the duplicate's entity is gone";
  EXPECT_EQ(LogrosLeader::instanceLeader, first);

  game.world().load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step(2));
  EXPECT_EQ(game.world().scene_index(), scenes::kGameScene);
  EXPECT_EQ(LogrosLeader::instanceLeader, first);
  // The pointer check alone would miss another client living beside the first, so they are counted
  // too.
  EXPECT_EQ(game.world().find_all<LogrosLeader>().size(), 1u);
}

}  // namespace
}  // namespace menus_test
