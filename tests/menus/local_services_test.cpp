// The local game-services platform: its own profile store, sign-in, the board, unlocks and
// the two overlay screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/keys.h"
#include "host/services_local.h"
#include "host/ui.h"
#include "menus/game_services_ids.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "scenes/scenes.h"
#include "support/fault_vfs.h"
#include "support/harness.h"

namespace {

using host::LocalGameServices;
using Ids = GameServicesIds;

const std::string kBoard = Ids::leaderboard_master_of_depths;

// The directory belongs to the fixture, so one test can open the same profile file with several
// service objects in turn and see what really reached the disk.
class LocalServicesTest : public ::testing::Test {
 protected:
  testkit::TempDir dir;
  std::string db() const { return dir.file("services.sqlite3"); }
};

TEST_F(LocalServicesTest, ProfileKeepsBestScoresAndFirstUnlockTimeAcrossRestarts) {
  testkit::TestGame game;
  // The clock is set before the unlock so that its stored time can be compared exactly below.
  game.set_utc(testkit::utc(2024, 5, 1, 12));
  {
    LocalGameServices p(db());
    EXPECT_FALSE(p.authenticated());
    p.report_score(50, kBoard, nullptr);  // signed out: refused
    bool ok = false;
    p.authenticate([&](bool s) { ok = s; });
    ASSERT_TRUE(ok);
    p.report_score(120, kBoard, nullptr);
    p.report_score(90, kBoard, nullptr);  // lower: the best stays
    p.report_progress(Ids::achievement_god_pickaxe, 100.0, nullptr);
  }
  // A day passes before the second report: if it replaced the first unlock time, the check below
  // would read 2 May instead of 1 May.
  game.advance_utc(std::chrono::hours(24));
  LocalGameServices again(db());
  again.authenticate(nullptr);
  again.report_progress(Ids::achievement_god_pickaxe, 100.0, nullptr);  // already unlocked
  // Starts at -1, which no report here uses, so a board without a local row is told apart from a
  // real score.
  int64_t mine = -1;
  for (const auto& r : again.leaderboard(kBoard))
    if (r.local) mine = r.score;
  EXPECT_EQ(mine, 120);
  ASSERT_TRUE(again.unlocked_at(Ids::achievement_god_pickaxe));
  EXPECT_EQ(*again.unlocked_at(Ids::achievement_god_pickaxe),
            testkit::utc(2024, 5, 1, 12).time_since_epoch().count());
  EXPECT_FALSE(again.unlocked_at(Ids::achievement_boom_master));
}

TEST_F(LocalServicesTest, AFreshUnlockIsAnnouncedOnceAndGoesAwayInRealTime) {
  testkit::TestGame game;
  std::vector<std::string> announced;
  // The callback is static and holds a reference to this test's local vector, so it must not
  // outlive the test.
  LocalGameServices::on_unlock = [&](const std::string& title) { announced.push_back(title); };
  LocalGameServices p(db());
  p.authenticate(nullptr);
  p.report_progress(Ids::achievement_god_pickaxe, 50.0, nullptr);  // progress only
  EXPECT_TRUE(announced.empty());
  p.report_progress(Ids::achievement_god_pickaxe, 100.0, nullptr);
  p.report_progress(Ids::achievement_god_pickaxe, 100.0, nullptr);  // already unlocked
  // Cleared before the ASSERT below, which leaves the test at once on failure and would otherwise
  // let the callback keep a reference to a dead vector.
  LocalGameServices::on_unlock = nullptr;
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_FALSE(announced[0].empty());
  ASSERT_NE(game.world().find_by_name("PlatformToast"), nullptr);

  game.app().time().set_time_scale(0.0f);  // a paused game still sees it go
  game.step_seconds(3.2);
  EXPECT_EQ(game.world().find_by_name("PlatformToast"), nullptr);
}

TEST_F(LocalServicesTest, SignInCanBeMadeToFail) {
  LocalGameServices p(db());
  p.set_signin_fails(true);
  // Both start as the opposite of what is expected, so a callback that is never called fails the
  // test as well.
  bool answered = false, ok = true;
  p.authenticate([&](bool s) { answered = true; ok = s; });
  EXPECT_TRUE(answered);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(p.authenticated());
}

TEST_F(LocalServicesTest, ANewProfileReachesTheDiskInOneCommit) {
  // Declared first, so it outlives every service object below. Its count runs over the whole test:
  // 0 after the refused sign-in, 1 after the first good one, 2 after the score.
  testkit::FaultyDisk disk;  // counts the syncs, fails nothing
  {
    // Refused sign-ins write nothing; the profile still reads, as an empty one.
    LocalGameServices p(db());
    p.set_signin_fails(true);
    p.authenticate(nullptr);
    EXPECT_EQ(p.player_name(), "Miner");
    EXPECT_FALSE(p.unlocked_at(Ids::achievement_god_pickaxe));
    EXPECT_EQ(p.leaderboard(kBoard).size(), 6u);  // the rivals only
  }
  // Checked after the block ends, so a write made while closing the profile would be counted too.
  EXPECT_EQ(disk.database_syncs(), 0);
  {
    LocalGameServices p(db());
    p.authenticate(nullptr);
    ASSERT_TRUE(p.authenticated());
  }
  EXPECT_EQ(disk.database_syncs(), 1);  // tables and the player's first rows together
  LocalGameServices again(db());
  again.authenticate(nullptr);
  bool kept = false;
  again.report_score(77, kBoard, [&](bool ok) { kept = ok; });
  EXPECT_TRUE(kept);
  // One sync from the first sign-in and one from the score. The second sign-in finds the player
  // already stored and adds none.
  EXPECT_EQ(disk.database_syncs(), 2);  // the player is not written again
  int64_t mine = -1;
  for (const auto& r : again.leaderboard(kBoard))
    if (r.local) mine = r.score;
  EXPECT_EQ(mine, 77);
}

TEST_F(LocalServicesTest, AnUnreadableProfileIsKeptAsideAndANewOneStarts) {
  { std::ofstream(db()) << "this is not a database, but someone's data"; }
  testkit::TestGame game;
  LocalGameServices p(db());
  p.authenticate(nullptr);
  EXPECT_TRUE(p.authenticated());
  int aside = 0;
  // rfind(prefix, 0) == 0 asks whether the name starts with the prefix; whatever follows it is
  // left open. The count must end at exactly 1, so neither a lost file nor a second copy passes.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("services.sqlite3.corrupt-", 0) == 0) {
      ++aside;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      // The old content has to survive byte for byte, as it may be the only copy of somebody's
      // progress.
      EXPECT_EQ(text, "this is not a database, but someone's data");
    }
  EXPECT_EQ(aside, 1);
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Error, "services.sqlite3"));
}

TEST_F(LocalServicesTest, NamesWithQuotesAreStoredAsData) {
  LocalGameServices p(db());
  p.authenticate(nullptr);
  // Pasted into a statement as text, the quote would end the literal and the rest would run as SQL
  // of its own. Bound as a value it is just an odd id, usable for an achievement and a board
  // alike.
  const std::string odd = "x'); DROP TABLE scores; --";
  p.report_progress(odd, 100.0, nullptr);
  p.report_score(7, odd, nullptr);
  EXPECT_TRUE(p.unlocked_at(odd));
  // A normal score afterwards shows that the scores table is still there and takes rows.
  p.report_score(33, kBoard, nullptr);
  bool found = false;
  for (const auto& r : p.leaderboard(kBoard)) found |= r.local && r.score == 33;
  EXPECT_TRUE(found);
}

// The whole road on the real platform: unlocks survive the game's own data reset and the
// achievements screen shows them.
TEST_F(LocalServicesTest, GameResetLeavesThePlatformProfileAndScreensShowIt) {
  testkit::GameOptions options;
  options.data_dir = dir.path();
  testkit::TestGame game(options);
  game.load_scene(scenes::kMainMenuScene);
  ASSERT_TRUE(game.step(2));
  ASSERT_TRUE(LogrosLeader::instanceLeader);
  // Reported before the reset, so the unlock is already in the platform's profile when the game's
  // own store is emptied.
  LogrosLeader::instanceLeader->BoomMaster();
  Menui* menu = game.world().find<Menui>();
  menu->YesDelete();
  EXPECT_TRUE(game.app().prefs().entries().empty());

  // overlay() and unlocked_at() are called on the local class, so the cast also proves that this
  // platform is the one in use.
  auto* local = dynamic_cast<LocalGameServices*>(&host::game_services());
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->unlocked_at(Ids::achievement_boom_master));

  ASSERT_TRUE(game.click("Logros"));
  host::Entity* overlay = local->overlay();
  ASSERT_TRUE(overlay);
  int rows = 0;
  // Counts the entities whether active or not: both pages are built at once, and turning a page
  // only changes which rows are active.
  for (host::Entity* e : game.world().entities())
    if (e->name().rfind("PlatformAchievement", 0) == 0) ++rows;
  EXPECT_EQ(rows, 20);
  // Ten to a page: the arrows turn them, and stop at either end.
  auto shown = [&](int k) {
    host::Entity* e = game.named("PlatformAchievement" + std::to_string(k));
    return e && e->active();
  };
  EXPECT_TRUE(shown(0) && shown(9) && !shown(10));
  EXPECT_EQ(game.label("PlatformPageText"), "1 / 2");
  // Pressed on the first page, where it must change nothing.
  ASSERT_TRUE(game.click("PlatformPrev"));
  EXPECT_TRUE(shown(0));
  ASSERT_TRUE(game.click("PlatformNext"));
  // The first press turns to page 2 and this one must stay there, with rows 10 to 19 shown.
  ASSERT_TRUE(game.click("PlatformNext"));
  EXPECT_TRUE(!shown(9) && shown(10) && shown(19));
  EXPECT_EQ(game.label("PlatformPageText"), "2 / 2");
  ASSERT_TRUE(game.click("PlatformPrev"));
  EXPECT_TRUE(shown(0) && !shown(10));
  ASSERT_TRUE(game.click("PlatformClose"));
  EXPECT_FALSE(local->overlay());

  // The reset left no score behind, so 57 differs from the last one sent, and the press on Leader
  // submits it before the board is read.
  game.app().prefs().set_int(keys::kLeaderPuntaje, 57);
  ASSERT_TRUE(game.click("Leader"));
  ASSERT_TRUE(local->overlay());
  host::Entity* row = nullptr;
  // Rows are told apart by their text, as only the local player's name carries "(you)". The child
  // is tested for null before its label is read.
  for (host::Entity* e : game.world().entities())
    if (e->name().rfind("PlatformRow", 0) == 0 && e->find_child("Player") &&
        e->find_child("Player")->get<host::Label>()->text.find("(you)") != std::string::npos)
      row = e;
  ASSERT_TRUE(row) << "the signed-in player's row is marked on the board";
  EXPECT_EQ(row->find_child("Score")->get<host::Label>()->text, "57%");
}

}  // namespace
