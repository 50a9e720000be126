// The disk fills up or turns read-only under a running game: play goes on, the player is told
// once, and what was saved before stays exactly as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "economy/keys.h"
#include "host/prefs.h"
#include "scenes/scenes.h"
#include "support/fault_vfs.h"
#include "support/harness.h"
#include "support/spawn.h"
#include "support/store_check.h"

namespace {

using host::log::Level;
using testkit::DiskFault;

struct Saved {
  std::string key;
  std::string text;  // type and value, comparable
};

std::vector<Saved> as_saved(const std::vector<host::Prefs::Entry>& entries) {
  std::vector<Saved> out;
  for (const auto& e : entries) {
    std::string v = host::to_string(e.type) + ":";
    if (auto* i = std::get_if<int32_t>(&e.value)) v += std::to_string(*i);
    if (auto* f = std::get_if<float>(&e.value)) v += host::format_float(*f);
    if (auto* s = std::get_if<std::string>(&e.value)) v += *s;
    out.push_back({e.key, v});
  }
  return out;
}

void ExpectSame(const std::vector<Saved>& want, const std::vector<Saved>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].key, got[i].key);
    EXPECT_EQ(want[i].text, got[i].text) << want[i].key;
  }
}

size_t StoreErrors() {
  size_t n = 0;
  for (const auto& l : host::log::captured())
    if (l.level == Level::Error && l.text.find("preference store") != std::string::npos) ++n;
  return n;
}

// A stretch of play that writes the wallet every frame and saves the field on pause and on
// focus loss, as a player leaving and coming back would.
bool Play(testkit::TestGame& game, int frames) {
  for (int f = 0; f < frames; ++f) {
    wallet::Collect(keys::kCobre);
    if (f == frames / 3) {
      game.app().pause(true);
      game.app().pause(false);
    }
    if (f == 2 * frames / 3) {
      game.app().focus(false);
      game.app().focus(true);
    }
    if (!game.step(1)) return false;
  }
  return true;
}

class DiskFaultTest : public ::testing::TestWithParam<DiskFault> {};

TEST_P(DiskFaultTest, PlayGoesOnSaysSoOnceAndTheSaveStaysAsItWas) {
  testkit::FaultyDisk disk;
  testkit::TempDir dir;
  std::vector<Saved> before;
  int32_t cobre_before = 0;
  {
    testkit::GameOptions o;
    o.data_dir = dir.path();
    testkit::TestGame game(o);
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(Play(game, 120));
    ASSERT_TRUE(game.app().prefs().flush());
    before = as_saved(game.app().prefs().entries());
    cobre_before = wallet::Count(keys::kCobre);
    ASSERT_TRUE(game.has_log(Level::Info, "Mapa guardado."));

    disk.set(GetParam());
    game.clear_logs();
    EXPECT_TRUE(Play(game, 300)) << "the game stopped on a failing disk";
    EXPECT_GT(disk.refused_writes(), 0);
    EXPECT_EQ(wallet::Count(keys::kCobre), cobre_before + 300) << "play must go on in memory";
    EXPECT_EQ(StoreErrors(), 1u) << "the failing disk is reported once, not every second";
  }  // quits with the disk still failing: its flush fails too, silently this time
  EXPECT_EQ(StoreErrors(), 1u);

  disk.set(DiskFault::None);
  const std::string file = dir.file("prefs.sqlite3");
  EXPECT_EQ(testkit::store_integrity(file), "ok");
  host::Prefs reopened;
  ASSERT_TRUE(reopened.open(file));
  ExpectSame(before, as_saved(reopened.entries()));
}

// The settings' delete-all on a disk that refuses it: the message window says it failed, and
// the save on disk is whole, as before the reset.
TEST_P(DiskFaultTest, ADataResetTheDiskRefusesIsShownAsFailedAndLosesNothing) {
  testkit::FaultyDisk disk;
  testkit::TempDir dir;
  testkit::GameOptions o;
  o.data_dir = dir.path();
  std::vector<Saved> before;
  {
    testkit::TestGame game(o);
    game.app().prefs().set_int(keys::kCobre, 900);
    game.load_scene(scenes::kMainMenuScene);
    ASSERT_TRUE(game.step(2));
    ASSERT_TRUE(game.app().prefs().flush());
    before = as_saved(game.app().prefs().entries());
    ASSERT_TRUE(game.click("SettingsAbrir"));
    ASSERT_TRUE(game.step(30));
    ASSERT_TRUE(game.click("SureDelete"));
    ASSERT_TRUE(game.step(30));
    disk.set(GetParam());
    ASSERT_TRUE(game.click("YesDelete"));
    ASSERT_TRUE(game.step_seconds(1.0));
    EXPECT_EQ(game.label("textMessage"),
              "Data not deleted: the save cannot be written (disk full or read-only)");
  }
  disk.set(DiskFault::None);
  host::Prefs reopened;
  ASSERT_TRUE(reopened.open(dir.file("prefs.sqlite3")));
  ExpectSame(before, as_saved(reopened.entries()));
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFaultTest,
                         ::testing::Values(DiskFault::Full, DiskFault::ReadOnly),
                         [](const auto& info) {
                           return info.param == DiskFault::Full ? "Full" : "ReadOnly";
                         });

TEST(DiskFault, WhenSpaceComesBackTheQueuedWritesLandAndThatIsSaidToo) {
  testkit::FaultyDisk disk;
  testkit::TempDir dir;
  int32_t cobre = 0;
  {
    testkit::GameOptions o;
    o.data_dir = dir.path();
    testkit::TestGame game(o);
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(Play(game, 60));
    disk.set(DiskFault::Full);
    ASSERT_TRUE(Play(game, 180));
    disk.set(DiskFault::None);
    ASSERT_TRUE(game.step_seconds(1.5));  // the next once-a-second commit
    EXPECT_TRUE(game.has_log(Level::Info, "preference store: saving works again"));
    cobre = wallet::Count(keys::kCobre);
  }
  host::Prefs reopened;
  ASSERT_TRUE(reopened.open(dir.file("prefs.sqlite3")));
  EXPECT_EQ(reopened.get_int(keys::kCobre), cobre);
  EXPECT_EQ(reopened.get_int(keys::kCobre2), cobre);
  EXPECT_FALSE(reopened.get_string(keys::kMapaGuardado).empty());
}

TEST(DiskFault, AFullDiskAtStartRunsOnTheSaveAsItStands) {
  testkit::FaultyDisk disk;
  testkit::TempDir dir;
  std::vector<Saved> before;
  {
    testkit::TestGame game(testkit::GameOptions{.data_dir = dir.path()});
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(Play(game, 90));
  }  // closed cleanly: the next start has to make the store's journal files again
  {
    host::Prefs p;
    ASSERT_TRUE(p.open(dir.file("prefs.sqlite3")));
    before = as_saved(p.entries());
  }
  disk.set(DiskFault::Full);
  {
    testkit::TestGame game(testkit::GameOptions{.data_dir = dir.path()});
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(1));
    EXPECT_FALSE(game.app().prefs().get_string(keys::kMapaGuardado).empty()) << "the save is read";
    EXPECT_TRUE(Play(game, 300));
    EXPECT_EQ(StoreErrors(), 1u);
  }
  disk.set(DiskFault::None);
  host::Prefs reopened;
  ASSERT_TRUE(reopened.open(dir.file("prefs.sqlite3")));
  ExpectSame(before, as_saved(reopened.entries()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Child side of the read-only tests: plays on `dir`, which this process cannot write (as root
// it first becomes nobody, for whom the folder's mode is what counts). Returns what went wrong.
std::string PlayOnReadOnly(const std::string& dir, int32_t cobre_stored) {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "cannot drop root";
  if (::access(dir.c_str(), W_OK) == 0) return "the folder is still writable";
  testkit::GameOptions o;
  o.data_dir = dir;
  try {
    testkit::TestGame game(o);
    game.load_scene(scenes::kGameScene);
    if (!game.step(1)) return "the first frame failed";
    if (wallet::Count(keys::kCobre) != cobre_stored)
      return "the wallet read " + std::to_string(wallet::Count(keys::kCobre));
    if (!Play(game, 300)) return "the game stopped";
    if (wallet::Count(keys::kCobre) != cobre_stored + 300) return "play did not go on";
    size_t told = 0;
    for (const auto& l : host::log::captured())
      if (l.level == Level::Error && l.text.find("read-only") != std::string::npos) ++told;
    if (told != 1) return "the read-only folder was reported " + std::to_string(told) + " times";
  } catch (const std::exception& e) {
    return std::string("the game did not start: ") + e.what();
  }
  return "";
}

// What the folder holds when it turns read-only.
enum class Left { Nothing, ASave, AKilledSessionsLogWithoutItsShm };

// Child side: plays on `dir`, commits, sends the wallet down `fd` and dies as a crash would,
// leaving the store's -wal (holding those commits) and -shm files behind.
[[noreturn]] void PlayCommitAndDie(const std::string& dir, int fd) {
  {
    testkit::GameOptions o;
    o.data_dir = dir;
    testkit::TestGame game(o);
    game.load_scene(scenes::kGameScene);
    if (!Play(game, 90) || !game.app().prefs().flush()) _exit(3);
    const int32_t cobre = wallet::Count(keys::kCobre);
    if (write(fd, &cobre, sizeof cobre) != sizeof cobre) _exit(3);
    kill(getpid(), SIGKILL);
  }
  _exit(3);
}

// Runs `body` in a forked child that writes to the pipe end it is given (it exits with 0 when
// it returns); hands back what it wrote and how it ended, as waitpid tells it.
struct Child {
  std::string out;
  int status = -1;
};
template <class Body>
Child RunInChild(Body&& body) {
  Child c;
  int fds[2];
  if (pipe(fds) != 0) return c;
  const pid_t pid = fork();
  if (pid < 0) return c;
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) c.out.append(buf, size_t(n));
  close(fds[0]);
  if (waitpid(pid, &c.status, 0) != pid) c.status = -1;
  return c;
}

class ReadOnlyDirTest : public ::testing::TestWithParam<Left> {};

TEST_P(ReadOnlyDirTest, TheGameRunsOnWhatIsStoredAndChangesNoFile) {
  testkit::TempDir dir;
  int32_t cobre = 0;
  if (GetParam() == Left::ASave) {
    testkit::GameOptions o;
    o.data_dir = dir.path();
    testkit::TestGame game(o);
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(Play(game, 90));
    cobre = wallet::Count(keys::kCobre);
  }
  if (GetParam() == Left::AKilledSessionsLogWithoutItsShm) {
    const Child died = RunInChild([&](int fd) { PlayCommitAndDie(dir.path(), fd); });
    ASSERT_TRUE(died.status >= 0 && WIFSIGNALED(died.status)) << died.status;
    ASSERT_EQ(died.out.size(), sizeof cobre);
    std::memcpy(&cobre, died.out.data(), sizeof cobre);
    ASSERT_GT(std::filesystem::file_size(dir.file("prefs.sqlite3-wal")), 0u);
    ASSERT_TRUE(std::filesystem::remove(dir.file("prefs.sqlite3-shm")));
    ASSERT_GT(cobre, 0);
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files.emplace_back(e.path().string(), ReadFile(e.path().string()));
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);

  const Child played = RunInChild([&](int fd) {
    const std::string why = PlayOnReadOnly(dir.path(), cobre);
    if (write(fd, why.data(), why.size()) < 0) _exit(3);
    _exit(why.empty() ? 0 : 1);
  });
  chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(played.status >= 0 && WIFEXITED(played.status) && WEXITSTATUS(played.status) == 0)
      << played.out;

  size_t now = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++now;
  }
  EXPECT_EQ(now, files.size()) << "a file was made or removed";
  for (const auto& [path, bytes] : files) EXPECT_TRUE(ReadFile(path) == bytes) << path;
}

// The same folder named with a doubled slash (as a script joining paths may write it) is the
// same folder, and starts the same way.
TEST(ReadOnlyDirSpelling, ADoubledLeadingSlashStartsTheSameWay) {
  testkit::TempDir dir;
  int32_t cobre = 0;
  {
    testkit::GameOptions o;
    o.data_dir = dir.path();
    testkit::TestGame game(o);
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(Play(game, 90));
    cobre = wallet::Count(keys::kCobre);
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const Child played = RunInChild([&](int fd) {
    const std::string why = PlayOnReadOnly("/" + dir.path(), cobre);
    if (write(fd, why.data(), why.size()) < 0) _exit(3);
    _exit(why.empty() ? 0 : 1);
  });
  chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(played.status >= 0 && WIFEXITED(played.status) && WEXITSTATUS(played.status) == 0)
      << played.out;
}

// `pickfall sim` and `pickfall play` whose final save the disk refuses say so and fail (sim
// after its summary).
TEST(ReadOnlyDirEnd, AFinalSaveThatFailsIsAFailedRun) {
  struct Case {
    std::string says;  // how the command names itself
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool summary = false;
  };
  const std::vector<Case> cases = {
      {"pickfall sim", {"sim", "--scene", "game", "--bot", "--seconds", "5", "--json"}, {}, true},
      {"pickfall",
       {"play", "--scene", "game", "--frames", "300", "--size", "300x600"},
       {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    testkit::TempDir dir, scratch;
    const std::string& data = dir.path();  // itself: nobody may not enter the folders above it
    std::vector<std::string> cmd = {PICKFALL_BINARY};
    cmd.insert(cmd.end(), c.args.begin(), c.args.end());
    cmd.insert(cmd.end(), {"--data-dir", data});
    std::map<std::string, std::string> env = c.env;
    env["PICKFALL_DATA_DIR"] = "";
    ASSERT_EQ(testkit::run_program(cmd, env, scratch.path()).code, 0);
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    for (const auto& e : std::filesystem::directory_iterator(data)) chmod(e.path().c_str(), 0444);
    // As root the folder's mode does not count: play as nobody.
    if (geteuid() == 0) cmd.insert(cmd.begin(), {"/usr/bin/setpriv", "--reuid=65534",
                                                 "--regid=65534", "--clear-groups"});
    const testkit::RunResult r = testkit::run_program(cmd, env, scratch.path());
    chmod(data.c_str(), 0700);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(c.says + ": the final save to " + data + "/prefs.sqlite3 failed"),
              std::string::npos)
        << r.err;
    if (c.summary) {
      EXPECT_EQ(r.out.rfind("{\"frames\":300,", 0), 0u) << "the summary still comes first: " << r.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadOnlyDirTest,
                         ::testing::Values(Left::ASave, Left::Nothing,
                                           Left::AKilledSessionsLogWithoutItsShm),
                         [](const auto& info) {
                           switch (info.param) {
                             case Left::ASave: return "WithASave";
                             case Left::Nothing: return "Empty";
                             case Left::AKilledSessionsLogWithoutItsShm: break;
                           }
                           return "WithTheLogOfAKilledSessionButNoShm";
                         });

}  // namespace
