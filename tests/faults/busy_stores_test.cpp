// Busy is not broken: a store another process holds locked is waited for and, past the wait,
// reported and left alone; only a damaged store is moved aside, under a name no earlier aside
// file has. The `prefs` tool's reads change nothing on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/aside.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/services_local.h"
#include "support/harness.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using host::log::Level;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

std::vector<std::string> Aside(const std::string& dir) {
  std::vector<std::string> out;
  for (const std::string& n : Names(dir))
    if (n.find(".corrupt-") != std::string::npos) out.push_back(dir + "/" + n);
  return out;
}

bool Logged(Level level, const std::string& word) {
  for (const auto& l : host::log::captured())
    if (l.level == level && l.text.find(word) != std::string::npos) return true;
  return false;
}

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Another process holding `path` under an exclusive lock for `ms`: readers of a store with a
// rollback journal get "database is locked" until it lets go.
class Holder {
 public:
  Holder(const std::string& path, int ms) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      sqlite3* db = nullptr;
      if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        _exit(3);
      if (write(fds[1], "x", 1) != 1) _exit(3);
      usleep(useconds_t(ms) * 1000);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(fds[1]);
    char c = 0;
    held_ = read(fds[0], &c, 1) == 1;
    close(fds[0]);
  }
  ~Holder() { wait(); }
  bool held() const { return held_; }
  void wait() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// A store with one value, kept with a rollback journal so that a lock shuts readers out.
void PrefsWithCobre(const std::string& path) {
  {
    host::Prefs p;
    ASSERT_TRUE(p.open(path));
    p.set_int("cobre", 41);
  }
  Sql(path, "PRAGMA journal_mode=DELETE");
}

void ProfileWithScore(const std::string& path) {
  {
    host::LocalGameServices s(path);
    s.authenticate(nullptr);
    s.report_score(1234, "board", nullptr);
  }
}

int64_t MyScore(host::LocalGameServices& s) {
  for (const auto& r : s.leaderboard("board"))
    if (r.local) return r.score;
  return -1;
}

enum class Store { Prefs, Services };
struct Busy {
  const char* name;
  Store store;
  int hold_ms;  // the wait is kStoreBusyWaitMs
};
void PrintTo(const Busy& b, std::ostream* os) { *os << b.name; }

class BusyStoreTest : public ::testing::TestWithParam<Busy> {
 protected:
  void SetUp() override {
    host::log::start_capture();
    host::log::clear_captured();
  }
  void TearDown() override { host::log::stop_capture(); }
  testkit::TempDir dir;
};

TEST_P(BusyStoreTest, IsWaitedForThenLeftAloneNeverMovedAside) {
  const Busy b = GetParam();
  const bool prefs = b.store == Store::Prefs;
  const std::string path = dir.file(prefs ? "prefs.sqlite3" : "services.sqlite3");
  if (prefs) {
    ASSERT_NO_FATAL_FAILURE(PrefsWithCobre(path));
  } else {
    ProfileWithScore(path);
  }
  const std::string before = ReadFile(path);
  const bool outlasts = b.hold_ms > host::kStoreBusyWaitMs;
  {
    Holder holder(path, b.hold_ms);
    ASSERT_TRUE(holder.held());
    if (prefs) {
      host::Prefs p;
      std::string error;
      const bool opened = p.open(path, &error);
      EXPECT_EQ(opened, !outlasts) << error;
      if (opened) {
        EXPECT_EQ(p.get_int("cobre"), 41);
      } else {
        EXPECT_NE(error.find("locked"), std::string::npos) << error;
      }
    } else {
      host::LocalGameServices s(path);
      s.authenticate(nullptr);
      EXPECT_TRUE(s.authenticated());  // on a temporary profile when the wait ran out
      EXPECT_EQ(MyScore(s), outlasts ? -1 : 1234);
      EXPECT_EQ(Logged(Level::Error, "locked"), outlasts);
    }
    holder.wait();
  }
  EXPECT_TRUE(Aside(dir.path()).empty());
  EXPECT_FALSE(Logged(Level::Error, "unusable") || Logged(Level::Error, "unreadable"));
  if (outlasts) {
    EXPECT_TRUE(ReadFile(path) == before) << "the busy file changed";
  }
  // Once it is free, everything stored is there.
  if (prefs) {
    host::Prefs p;
    ASSERT_TRUE(p.open(path));
    EXPECT_EQ(p.get_int("cobre"), 41);
  } else {
    host::LocalGameServices s(path);
    s.authenticate(nullptr);
    EXPECT_EQ(MyScore(s), 1234);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BusyStoreTest,
    ::testing::Values(Busy{"PrefsForAMoment", Store::Prefs, 600},
                      Busy{"PrefsPastTheWait", Store::Prefs, host::kStoreBusyWaitMs + 1500},
                      Busy{"ServicesForAMoment", Store::Services, 600},
                      Busy{"ServicesPastTheWait", Store::Services, host::kStoreBusyWaitMs + 1500}),
    [](const auto& info) { return std::string(info.param.name); });

// A store in a folder this process cannot write is opened read-only; a lock on it is waited
// for there too. As root the child becomes nobody first, for whom the folder's mode counts.
TEST(BusyReadOnlyStore, IsWaitedForToo) {
  testkit::TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  ASSERT_NO_FATAL_FAILURE(PrefsWithCobre(path));
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  Holder holder(path, 600);
  ASSERT_TRUE(holder.held());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    std::string what;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) what = "cannot drop root";
    host::Prefs p;
    std::string error;
    if (what.empty() && !p.open(path, &error)) what = "not opened: " + error;
    if (what.empty() && p.get_int("cobre") != 41) what = "cobre reads " + std::to_string(p.get_int("cobre"));
    if (write(fds[1], what.data(), what.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string what;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) what.append(buf, size_t(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  holder.wait();
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(what, "");
  EXPECT_TRUE(Aside(dir.path()).empty());
}

// Damaged files moved aside within the same second each keep their own name.
TEST(DamagedStore, EveryFileMovedAsideKeepsItsOwnName) {
  host::log::start_capture();
  for (Store store : {Store::Prefs, Store::Services}) {
    testkit::TempDir dir;
    const std::string path = dir.file(store == Store::Prefs ? "prefs.sqlite3" : "services.sqlite3");
    // One kept aside earlier under this very second's name.
    const std::string earlier = path + ".corrupt-" + host::utc_file_stamp();
    std::ofstream(earlier) << "kept earlier";
    std::set<std::string> wanted{"kept earlier"};
    for (const char* junk : {"first damaged file", "second damaged file"}) {
      std::ofstream(path, std::ios::trunc) << junk;
      wanted.insert(junk);
      if (store == Store::Prefs) {
        host::Prefs p;
        ASSERT_TRUE(p.open(path));
      } else {
        host::LocalGameServices s(path);
      }
    }
    std::set<std::string> kept;
    for (const std::string& a : Aside(dir.path())) kept.insert(ReadFile(a));
    EXPECT_EQ(kept, wanted) << path;
  }
  host::log::stop_capture();
}

// `prefs list` and `prefs get` only look: no store is made, nothing is moved aside, and a
// damaged store is reported with exit 1.
struct Look {
  const char* name;
  const char* contents;  // nullptr: no store file
  int list_exit, get_exit;
};
void PrintTo(const Look& l, std::ostream* os) { *os << l.name; }

class PrefsReadTest : public ::testing::TestWithParam<Look> {};

TEST_P(PrefsReadTest, ChangesNothingOnDisk) {
  const Look l = GetParam();
  testkit::TempDir dir;
  const std::string data = dir.file("data");
  fs::create_directory(data);
  const std::string path = data + "/prefs.sqlite3";
  if (l.contents && std::string(l.contents) == "store") {
    {
      host::Prefs p;
      ASSERT_TRUE(p.open(path));
      p.set_int("cobre", 7);
    }
  } else if (l.contents) {
    std::ofstream(path) << l.contents;
  }
  const auto names = Names(data);
  const std::string bytes = ReadFile(path);
  const auto list = testkit::run_program({PICKFALL_BINARY, "prefs", "list", "--data-dir", data},
                                         {}, dir.path());
  EXPECT_EQ(list.code, l.list_exit) << list.err;
  const auto get = testkit::run_program(
      {PICKFALL_BINARY, "prefs", "get", "cobre", "--data-dir", data}, {}, dir.path());
  EXPECT_EQ(get.code, l.get_exit) << get.err;
  EXPECT_EQ(Names(data), names);
  EXPECT_TRUE(ReadFile(path) == bytes);
  if (l.list_exit == 1) {
    EXPECT_NE(list.err.find("prefs.sqlite3"), std::string::npos) << list.err;
  }
  if (l.get_exit == 0) {
    EXPECT_EQ(get.out, "7\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrefsReadTest,
    ::testing::Values(Look{"NoStore", nullptr, 0, 1}, Look{"AStore", "store", 0, 0},
                      Look{"Damaged", "cobre=7, but not a database", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A `prefs list` looking in while the game starts on a fresh folder never makes it fail.
TEST(PrefsReadTest, AListRacingAFirstStartLeavesTheStartAlone) {
  for (int round = 0; round < 6; ++round) {
    testkit::TempDir dir;
    const std::string data = dir.file("data");
    fs::create_directory(data);
    std::atomic<bool> done{false};
    std::thread lister([&] {
      testkit::TempDir scratch;
      while (!done) {
        testkit::run_program({PICKFALL_BINARY, "prefs", "list", "--data-dir", data}, {},
                             scratch.path());
      }
    });
    const auto start = testkit::run_program(
        {PICKFALL_BINARY, "sim", "--scene", "game", "--seconds", "1", "--data-dir", data},
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}, dir.path());
    done = true;
    lister.join();
    EXPECT_EQ(start.code, 0) << "round " << round << ": " << start.err;
    EXPECT_TRUE(Aside(data).empty()) << "round " << round;
  }
}

}  // namespace
