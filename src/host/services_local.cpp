// The local game-services stand-in: profile, leaderboard and unlocks in services.sqlite3.
// Every statement binds its values; nothing from outside is ever spliced into SQL text.
#include "host/services_local.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "host/app.h"
#include "host/aside.h"
#include "host/log.h"
#include "host/services_screens.h"

namespace host {
namespace {

ServicesCatalogue& catalogue_storage() {
  static ServicesCatalogue c;
  return c;
}

int64_t now_ms() {
  if (App::exists())
    return App::current().clock().now().time_since_epoch().count();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A prepared statement that finalises itself.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  Stmt& bind(int i, const std::string& v) {
    if (s_) sqlite3_bind_text(s_, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& bind(int i, int64_t v) {
    if (s_) sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& bind(int i, double v) {
    if (s_) sqlite3_bind_double(s_, i, v);
    return *this;
  }
  bool row() { return s_ && sqlite3_step(s_) == SQLITE_ROW; }
  bool run() {
    if (!s_) return false;
    int rc = sqlite3_step(s_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  int64_t int64(int col) { return sqlite3_column_int64(s_, col); }
  double real(int col) { return sqlite3_column_double(s_, col); }
  std::string text(int col) {
    auto* t = sqlite3_column_text(s_, col);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  int type(int col) { return sqlite3_column_type(s_, col); }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profile (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, reported_at INTEGER NOT NULL, PRIMARY KEY (leaderboard, player));"
    "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY, progress REAL NOT NULL,"
    " unlocked_at INTEGER);";

// Other players on the local board, so the local player has someone to climb past.
struct Rival {
  const char* name;
  int64_t score;
};
constexpr Rival kRivals[] = {{"DeepDigger", 1250}, {"Magmaster", 640}, {"PickQueen", 420},
                             {"Rubyhand", 230},    {"Molehill", 95},   {"Pebble", 20}};

}  // namespace

struct LocalGameServices::Impl {
  std::string path;
  sqlite3* db = nullptr;
  bool initialized = false;
  bool schema_ready = false;  // the profile's tables exist
  bool debug = false;
  bool signed_in = false;
  std::optional<bool> signin_fails;
  EntityRef overlay;

  void debug_line(const std::string& text) const {
    if (debug) log::debug("[services] " + text);
  }

  // How opening a profile went. Only a file whose contents are unreadable is damaged; a busy
  // one, or a disk that fails, is left alone.
  enum class Opened { Ok, Damaged, Failed };

  Opened open_at(const std::string& where, std::string* why = nullptr) {
    auto give_up = [&](int rc, std::string what) {
      if (why) *why = what.empty() ? (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) : what;
      sqlite3_close(db);
      db = nullptr;
      const int primary = rc & 0xff;
      // A plain error from these fixed statements comes from the file's contents.
      const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
                           primary == SQLITE_ERROR || primary == SQLITE_FORMAT;
      return damaged ? Opened::Damaged : Opened::Failed;
    };
    int rc = sqlite3_open_v2(where.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) return give_up(rc, "");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kStoreBusyWaitMs);
    // A new profile gets its tables with its first write, in the same transaction: creating
    // them here would cost synced commits of their own before the first frame.
    int64_t tables = 0;
    {
      sqlite3_stmt* st = nullptr;
      rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr);
      if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        tables = sqlite3_column_int64(st, 0);
        rc = SQLITE_OK;
      }
      sqlite3_finalize(st);
      if (rc != SQLITE_OK) return give_up(rc, "");
    }
    schema_ready = tables > 0;
    if (schema_ready && (rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
      return give_up(rc, "");
    std::string verdict;
    {
      sqlite3_stmt* st = nullptr;
      rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
      if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto* t = sqlite3_column_text(st, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
      }
      sqlite3_finalize(st);
      if (rc != SQLITE_OK) return give_up(rc, "");
    }
    if (verdict != "ok") return give_up(SQLITE_CORRUPT, "failed its check: " + verdict);
    return Opened::Ok;
  }

  // Runs `writes` in one transaction, creating the tables first when the profile is new.
  template <class F>
  bool write(F&& writes) {
    if (!db || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
    bool ok = schema_ready || sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && writes();
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
      schema_ready = true;
      return true;
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  void open() {
    if (path.empty() || path == ":memory:") {
      open_at(":memory:");
      return;
    }
    std::string why;
    const Opened first = open_at(path, &why);
    if (first == Opened::Ok) return;
    if (first == Opened::Failed) {
      log::error("Game services profile " + path + " cannot be opened (" + why +
                 "); running on a temporary profile, and the file is left as it is");
      open_at(":memory:");
      return;
    }
    // Not a usable profile: keep the file aside untouched and start a new one.
    std::string move_error;
    std::optional<std::string> aside = move_aside(path, &move_error);
    if (!aside) {
      log::error("Game services profile " + path + " is unreadable (" + why +
                 ") and cannot be moved aside (" + move_error + "); running on a temporary profile");
      open_at(":memory:");
      return;
    }
    log::error("Game services profile " + path + " was unreadable (" + why + "); kept as " +
               *aside + " and a new profile started");
    if (open_at(path) != Opened::Ok) {
      log::error("Game services profile " + path + " cannot be created; running on a temporary profile");
      open_at(":memory:");
    }
  }

  std::string setting(const std::string& key) const {
    if (!db) return "";
    Stmt s(db, "SELECT value FROM profile WHERE key = ?1");
    s.bind(1, key);
    return s.row() ? s.text(0) : "";
  }
  // Inside a write().
  bool set_setting(const std::string& key, const std::string& value) {
    Stmt s(db, "INSERT INTO profile (key, value) VALUES (?1, ?2)"
               " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    return s.bind(1, key).bind(2, value).run();
  }

  bool signin_refused() const {
    if (signin_fails) return *signin_fails;
    if (const char* env = std::getenv("PICKFALL_SIGNIN"); env && std::string(env) == "fail")
      return true;
    return setting("signin") == "fail";
  }
};

LocalGameServices::LocalGameServices(std::string db_path) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(db_path);
  impl_->open();
}

LocalGameServices::~LocalGameServices() {
  if (impl_->db) sqlite3_close(impl_->db);
}

void LocalGameServices::set_catalogue(ServicesCatalogue c) { catalogue_storage() = std::move(c); }
const ServicesCatalogue& LocalGameServices::catalogue() { return catalogue_storage(); }

ServicesConfig LocalGameServices::build_config(bool enable_saved_games) {
  ServicesConfig c;
  c.saved_games = enable_saved_games;
  return c;
}

void LocalGameServices::initialize(const ServicesConfig& config) {
  if (!impl_->db) throw std::runtime_error("game services profile is not available");
  impl_->initialized = true;
  impl_->debug_line(std::string("initialised, saved games ") + (config.saved_games ? "on" : "off"));
}

void LocalGameServices::set_debug_logging(bool on) { impl_->debug = on; }

void LocalGameServices::activate() {
  set_active_social_platform(this);
  impl_->debug_line("active social platform");
}

void LocalGameServices::authenticate(ServicesDone done) {
  bool ok = impl_->db && !impl_->signin_refused();
  if (ok) {
    if (impl_->setting("player").empty()) {
      const std::string created = std::to_string(now_ms());
      impl_->write([&] {
        return impl_->set_setting("player", "Miner") && impl_->set_setting("created_at", created);
      });
    }
    impl_->signed_in = true;
  }
  impl_->debug_line(ok ? "sign-in succeeded" : "sign-in refused");
  if (done) done(ok);
}

bool LocalGameServices::authenticated() const { return impl_->signed_in; }

void LocalGameServices::report_score(int64_t score, const std::string& leaderboard_id,
                                     ServicesDone done) {
  bool ok = false;
  if (impl_->signed_in && impl_->db) {
    // A board keeps each player's best.
    ok = impl_->write([&] {
      Stmt s(impl_->db,
             "INSERT INTO scores (leaderboard, player, score, reported_at) VALUES (?1, ?2, ?3, ?4)"
             " ON CONFLICT(leaderboard, player) DO UPDATE SET"
             " score = max(score, excluded.score), reported_at = excluded.reported_at");
      return s.bind(1, leaderboard_id).bind(2, player_name()).bind(3, score).bind(4, now_ms()).run();
    });
  }
  impl_->debug_line("score " + std::to_string(score) + " to " + leaderboard_id +
                    (ok ? " kept" : " refused"));
  if (done) done(ok);
}

void LocalGameServices::report_progress(const std::string& achievement_id, double progress,
                                        ServicesDone done) {
  bool ok = false;
  bool fresh_unlock = false;
  if (impl_->signed_in && impl_->db) {
    const bool was_unlocked = unlocked_at(achievement_id).has_value();
    // Progress only grows; the unlock time is the first report that reached 100.
    ok = impl_->write([&] {
      Stmt s(impl_->db,
             "INSERT INTO achievements (id, progress, unlocked_at) VALUES (?1, ?2,"
             " CASE WHEN ?2 >= 100.0 THEN ?3 END)"
             " ON CONFLICT(id) DO UPDATE SET progress = max(progress, excluded.progress),"
             " unlocked_at = coalesce(unlocked_at, excluded.unlocked_at)");
      return s.bind(1, achievement_id).bind(2, progress).bind(3, now_ms()).run();
    });
    fresh_unlock = ok && !was_unlocked && unlocked_at(achievement_id).has_value();
  }
  if (fresh_unlock) announce_unlock(achievement_id);
  impl_->debug_line("progress " + std::to_string(progress) + " on " + achievement_id +
                    (ok ? " kept" : " refused"));
  if (done) done(ok);
}

std::vector<LocalGameServices::ScoreRow> LocalGameServices::leaderboard(
    const std::string& leaderboard_id) const {
  std::vector<ScoreRow> rows;
  for (const Rival& r : kRivals) rows.push_back({r.name, r.score, false});
  if (impl_->db) {
    Stmt s(impl_->db, "SELECT player, score FROM scores WHERE leaderboard = ?1");
    s.bind(1, leaderboard_id);
    std::string me = player_name();
    while (s.row()) rows.push_back({s.text(0), s.int64(1), s.text(0) == me});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ScoreRow& a, const ScoreRow& b) { return a.score > b.score; });
  return rows;
}

std::optional<int64_t> LocalGameServices::unlocked_at(const std::string& achievement_id) const {
  if (!impl_->db) return std::nullopt;
  Stmt s(impl_->db, "SELECT unlocked_at FROM achievements WHERE id = ?1");
  s.bind(1, achievement_id);
  if (!s.row() || s.type(0) == SQLITE_NULL) return std::nullopt;
  return s.int64(0);
}

std::string LocalGameServices::player_name() const {
  std::string n = impl_->setting("player");
  return n.empty() ? "Miner" : n;
}

void LocalGameServices::set_signin_fails(std::optional<bool> fails) { impl_->signin_fails = fails; }

Entity* LocalGameServices::overlay() const { return impl_->overlay.get(); }

void LocalGameServices::close_overlay() {
  if (Entity* e = impl_->overlay.get()) e->destroy();
  impl_->overlay = EntityRef();
}

}  // namespace host

namespace host {

void LocalGameServices::show_leaderboard(const std::string& leaderboard_id) {
  if (!App::exists()) return;
  close_overlay();
  const auto& cat = catalogue();
  std::string title = leaderboard_id == cat.leaderboard_id && !cat.leaderboard_title.empty()
                          ? cat.leaderboard_title
                          : std::string("Leaderboard");
  std::vector<services_screens::BoardRow> rows;
  for (const auto& r : leaderboard(leaderboard_id)) rows.push_back({r.player, r.score, r.local});
  impl_->overlay = EntityRef(&services_screens::leaderboard(App::current().world(), title, rows));
  impl_->debug_line("leaderboard screen " + leaderboard_id);
}

void LocalGameServices::announce_unlock(const std::string& achievement_id) {
  std::string title = achievement_id;
  for (const auto& a : catalogue().achievements)
    if (a.id == achievement_id) title = a.title;
  if (App::exists()) services_screens::unlock_toast(App::current().world(), title);
  if (on_unlock) on_unlock(title);
}

void LocalGameServices::show_achievements() {
  if (!App::exists()) return;
  close_overlay();
  std::vector<services_screens::AchievementRow> rows;
  for (const auto& a : catalogue().achievements)
    rows.push_back({a.title, a.description, unlocked_at(a.id)});
  impl_->overlay = EntityRef(&services_screens::achievements(App::current().world(), rows));
  impl_->debug_line("achievements screen");
}

}  // namespace host
