// kill -9 at random moments of a bot run, over and over on one data directory. The bot pauses
// every third of a second of play, so the field is saved very often and many kills land inside
// a save. After every kill the store must open as it is, pass SQLite's integrity check, hold
// at least what was committed just before the kill, and keep one whole saved field.
//
// PICKFALL_KILL_RUNS sets the number of kills (default 200, 50 in the sanitized build); the
// figures go to stdout and, with PICKFALL_KILL_REPORT=FILE, into FILE as JSON.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "economy/keys.h"
#include "host/log.h"
#include "host/prefs.h"
#include "support/harness.h"
#include "support/store_check.h"
#include "world/map_generator.h"

namespace fs = std::filesystem;

namespace {

// What only grows during play: every block broken and every mineral gathered, ever.
const std::vector<std::string>& ProgressKeys() {
  static const std::vector<std::string> k = [] {
    std::vector<std::string> v;
    for (int i = 0; i < keys::kBlockKinds; ++i) v.push_back(keys::Bloque(i));
    for (const char* m : {keys::kCobre2, keys::kRubi2, keys::kOro2, keys::kDiamante2,
                          keys::kEsmeralda2})
      v.push_back(m);
    return v;
  }();
  return k;
}

struct Committed {
  bool seen = false;  // a store with our table existed
  int64_t progress = 0;
  std::string map;
};

// The last committed state, read the way another process sees it while the game runs.
Committed ReadCommitted(const std::string& path) {
  Committed c;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return c;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
    c.seen = true;
    std::set<std::string> progress(ProgressKeys().begin(), ProgressKeys().end());
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (progress.count(key)) c.progress += sqlite3_column_int64(st, 1);
      if (key == keys::kMapaGuardado)
        c.map = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                            size_t(sqlite3_column_bytes(st, 1)));
    }
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return c;
}

// The last information line of the game's log: "Offset ..." means the field was built and
// its commit had begun but not returned ("Mapa guardado." follows it).
std::string LastInfoLine(const std::string& log_path) {
  std::ifstream in(log_path, std::ios::binary | std::ios::ate);
  if (!in) return "";
  const std::streamoff size = in.tellg();
  const std::streamoff from = size > 8192 ? size - 8192 : 0;
  in.seekg(from);
  std::string tail(size_t(size - from), '\0');
  in.read(tail.data(), std::streamsize(tail.size()));
  const std::string mark = "] [info] ";
  size_t at = tail.rfind(mark);
  if (at == std::string::npos) return "";
  size_t end = tail.find('\n', at);
  return tail.substr(at + mark.size(), end == std::string::npos ? end : end - at - mark.size());
}

pid_t StartBot(const std::string& dir, const std::string& script, int seed) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null = ::open("/dev/null", O_WRONLY);
  dup2(null, 1);
  dup2(null, 2);
  const std::string s = std::to_string(seed);
  execl(PICKFALL_BINARY, PICKFALL_BINARY, "sim", "--scene", "game", "--bot", "--seconds",
        "100000", "--seed", s.c_str(), "--data-dir", dir.c_str(), "--input", script.c_str(),
        static_cast<char*>(nullptr));
  _exit(127);
}

#ifdef __SANITIZE_ADDRESS__
// The sanitized game runs several times slower: fewer kills over a longer window, so the bot
// still gets to play between them.
constexpr int kDefaultRuns = 50;
constexpr int kKillWindowUs = 1200000;
#else
constexpr int kDefaultRuns = 200;
constexpr int kKillWindowUs = 300000;
#endif

int Runs() {
  const char* v = std::getenv("PICKFALL_KILL_RUNS");
  int n = v ? std::atoi(v) : kDefaultRuns;
  return n > 0 ? n : kDefaultRuns;
}

TEST(KillNine, EveryRestartFindsAWholeStoreAtLeastAsNewAsTheLastCommit) {
  testkit::TempDir dir;
  const std::string db = dir.file("prefs.sqlite3");
  const std::string script = dir.file("pauses.txt");
  {
    // Pause and resume every 20 frames for longer than any run lasts: a field save each time.
    std::ofstream out(script);
    for (long f = 30; f < 200000; f += 20) out << f << " pause\n" << f + 1 << " resume\n";
  }
  std::mt19937 rng(20261230);
  std::uniform_int_distribution<int> delay_us(0, kKillWindowUs);

  const int runs = Runs();
  int in_save = 0, before_first_commit = 0, maps_changed = 0;
  int64_t last_progress = 0;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("kill " + std::to_string(run + 1));
    pid_t pid = StartBot(dir.path(), script, run + 1);
    ASSERT_GT(pid, 0);
    usleep(useconds_t(delay_us(rng)));
    const Committed before = ReadCommitted(db);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the run ended by itself, status " << status;
    if (LastInfoLine(dir.file("pickfall.log")).rfind("Offset ", 0) == 0) ++in_save;
    if (!before.seen) ++before_first_commit;

    if (fs::exists(db)) {
      ASSERT_EQ(testkit::store_integrity(db), "ok") << "as the kill left it";
    }
    host::log::start_capture();
    host::log::clear_captured();
    host::Prefs store;
    std::string error;
    ASSERT_TRUE(store.open(db, &error)) << error;
    for (const auto& line : host::log::captured())
      ASSERT_NE(line.level, host::log::Level::Error) << line.text;
    for (const auto& e : fs::directory_iterator(dir.path()))
      ASSERT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos)
          << "a kill made the store look damaged: " << e.path();

    ASSERT_EQ(testkit::store_integrity(db), "ok");
    int64_t progress = 0;
    for (const auto& k : ProgressKeys()) progress += store.get_int(k);
    EXPECT_GE(progress, before.progress) << "a commit made before the kill was lost";
    EXPECT_GE(progress, last_progress) << "progress went back";
    last_progress = progress;

    const std::string map = store.get_string(keys::kMapaGuardado);
    EXPECT_FALSE(store.has(std::string(keys::kMapaGuardado) + ".corrupto"));
    if (!before.map.empty()) {
      ASSERT_FALSE(map.empty()) << "the saved field went missing";
    }
    if (!map.empty()) {
      std::string why;
      auto field = MapGenerator::Leer(map, &why);
      ASSERT_TRUE(field.has_value()) << "the saved field is not whole: " << why;
      EXPECT_FALSE(field->bloques.empty());
      // Written in the same commit as the field: the pickaxe re-based to 0.08.
      EXPECT_NEAR(store.get_float(keys::kPicoPosY, NAN), 0.08f, 1e-3f);
      EXPECT_TRUE(std::isfinite(store.get_float(keys::kBar)));
      if (map != before.map) ++maps_changed;
    }
    store.close();
    host::log::stop_capture();
    if (HasFatalFailure()) return;
  }

  std::cout << "kill -9 runs: " << runs << ", restarts checked: " << runs
            << ", inside a field save's commit: " << in_save
            << ", before the store's first commit: " << before_first_commit
            << ", restarts finding a newer field than seen before the kill: " << maps_changed
            << ", progress reached: " << last_progress << "\n";
  if (const char* report = std::getenv("PICKFALL_KILL_REPORT")) {
    std::ofstream out(report);
    out << "{\"kills\":" << runs << ",\"passed\":" << (HasFailure() ? "false" : "true")
        << ",\"inside_save\":" << in_save
        << ",\"before_first_commit\":" << before_first_commit
        << ",\"progress\":" << last_progress << "}\n";
  }
  EXPECT_GT(last_progress, 0) << "the bot never got to play between kills";
}

}  // namespace
