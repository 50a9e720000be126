// The preference store: an in-memory map in front of one SQLite table. Writes queue up and are
// committed together, so a frame never waits for the disk except on an explicit flush.
#include "host/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "host/aside.h"
#include "host/log.h"

namespace host {

namespace {

// Marks the file as ours, so another program's database is never mistaken for a store.
constexpr int32_t kApplicationId = 0x50464b31;  // "PFK1"
constexpr int kSchemaVersion = 1;

const char* type_name(Prefs::Type t) {
  switch (t) {
    case Prefs::Type::Int:
      return "int";
    case Prefs::Type::Float:
      return "float";
    case Prefs::Type::String:
      return "string";
  }
  return "int";
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool file_has_bytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Failure of one attempt to open the file; `corrupt` means the file itself is unusable.
struct OpenFailure {
  std::string message;
  bool corrupt = false;
};

// A file we may read but not change: the file or its folder (where the journals go) refuses
// writes, as on a read-only mount.
bool read_only_file(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return false;
  std::string dir = path.substr(0, path.find_last_of('/') + 1);
  if (dir.empty()) dir = ".";
  return ::access(path.c_str(), W_OK) != 0 || ::access(dir.c_str(), W_OK) != 0;
}

// A copy of a store and its -wal file in a fresh folder under the temporary one, removed
// with the folder.
struct LogCopy {
  std::string dir, file;
  LogCopy() = default;
  LogCopy(const LogCopy&) = delete;
  LogCopy& operator=(const LogCopy&) = delete;
  ~LogCopy() { remove(); }

  bool make(const std::string& path) {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "pickfall-store-XXXXXX").string();
    if (ec || !::mkdtemp(tmpl.data())) return false;
    dir = tmpl;
    file = dir + "/prefs.sqlite3";
    namespace fs = std::filesystem;
    return fs::copy_file(path, file, ec) && fs::copy_file(path + "-wal", file + "-wal", ec);
  }
  void remove() {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    dir.clear();
    file.clear();
  }
};

// A file name as an SQLite URI path.
std::string uri_path(const std::string& path) {
  // An absolute path gets an empty authority: "file://tmp/x" would name the host "tmp".
  std::string out = path.rfind('/', 0) == 0 ? "file://" : "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", unsigned(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

bool is_corruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A plain error from our fixed reads of an opened file can only come from its contents (a
// header naming a format SQLite does not know, a schema it cannot parse), never from the
// disk or another process.
bool is_unreadable(int rc) {
  int primary = rc & 0xff;
  return is_corruption(rc) || primary == SQLITE_ERROR || primary == SQLITE_FORMAT;
}

}  // namespace

std::string to_string(Prefs::Type t) { return type_name(t); }

std::string format_float(float v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);  // shortest form that reads back
  return std::string(buf, res.ptr);
}

namespace {
// Keys are looked up several times a frame: hashed, and by string_view without a copy.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

struct Prefs::Impl {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values;
  // Writes not yet committed: a value to store, or nullopt to delete the key.
  std::unordered_map<std::string, std::optional<Entry>, KeyHash, std::equal_to<>> pending;
  std::vector<const std::pair<const std::string, std::optional<Entry>>*> in_order;  // reused
  std::vector<std::string> kept_now;  // keys whose old row this commit kept aside
  bool pending_clear = false;  // delete every row before applying `pending`
  bool backed = false;         // false: memory only, nothing is ever written
  double last_attempt = -1e300;
  bool failing = false;  // the last commit failed (logged once until it works again)
  bool wal = false;      // WAL journal: a commit without its sync still survives a kill
  bool synced = true;    // the connection's synchronous setting is FULL right now
  bool read_only = false;  // opened from a file that refuses writes: every commit fails
  bool only_reading = false;  // opened by a tool that changes nothing on disk
  std::string read_only_why;

  // Keys whose row in the file may not read back as what is written now: rows load could
  // not read, and keys written as another type than they held. Before such a row is
  // replaced, the commit copies it to the side table "prefs_aside", so a tampered value that
  // may still be someone's progress is never overwritten.
  std::unordered_set<std::string, KeyHash, std::equal_to<>> unreadable;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> keep_aside;

  // The commit's two writes, prepared once per connection: preparing them cost more than
  // the once-a-second commit itself.
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* aside = nullptr;

  ~Impl() { close_db(); }

  void close_db() {
    for (sqlite3_stmt** st : {&upsert, &del, &aside}) {
      if (*st) sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  bool prepared(sqlite3_stmt** st, const char* sql) {
    if (!*st && sqlite3_prepare_v2(db, sql, -1, st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    return *st != nullptr;
  }

  std::string db_error() const { return db ? sqlite3_errmsg(db) : "no database"; }

  // Runs SQL without results; returns the SQLite result code.
  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Reads one integer from a PRAGMA or query. Returns the SQLite result code.
  int query_int(const char* sql, int64_t* out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      *out = sqlite3_column_int64(st, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      *out = 0;
      rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
  }

  std::optional<OpenFailure> fail(int rc, const std::string& what, bool reading = false) {
    OpenFailure f{what + ": " + db_error(), reading ? is_unreadable(rc) : is_corruption(rc)};
    close_db();
    return f;
  }

  // Opening takes one of three paths: read-write (the usual one); read-only, for a file that
  // refuses writes; and, when a read-only file's last session left commits in its -wal file,
  // a copy in the temporary folder. Whichever path opened it, the file is then checked and
  // read the same way, before anything is written to it.
  std::optional<OpenFailure> try_open(const std::string& path) {
    read_only = read_only_file(path);
    int64_t app_id = 0;
    if (!read_only) {
      if (auto f = open_read_write(path, &app_id)) return f;
    } else {
      read_only_why = "read-only";
    }
    LogCopy copy;
    if (read_only) {
      if (auto f = open_read_only(path, copy, &app_id)) return f;
    }
    bool fresh = false;
    if (auto f = check(path, app_id, &fresh)) return f;
    // Read everything before the first write (the journal mode is one), so a file that turns
    // out unusable is moved aside exactly as it was found.
    if (!fresh) {
      if (auto f = load(path)) return f;
    }
    if (read_only) return settle_read_only(path, copy);
    if (auto f = set_up_journal(path)) return f;
    if (fresh) return create(path);
    return std::nullopt;
  }

  // For tools that only look: the read-only path whatever the folder allows, and nothing
  // said about saving.
  std::optional<OpenFailure> try_open_to_read(const std::string& path) {
    read_only = true;
    only_reading = true;
    read_only_why = "opened only to read";
    int64_t app_id = 0;
    LogCopy copy;
    if (auto f = open_read_only(path, copy, &app_id)) return f;
    bool fresh = false;
    if (auto f = check(path, app_id, &fresh)) return f;
    if (!fresh) {
      if (auto f = load(path)) return f;
    }
    return settle_read_only(path, copy, false);
  }

  std::optional<OpenFailure> open_read_write(const std::string& path, int64_t* app_id) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open " + path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kStoreBusyWaitMs);
    // The first read of the header is where a file that is not a database shows itself.
    rc = query_int("PRAGMA application_id", app_id);
    // A WAL store's first read makes its shared-memory file; on a full disk that fails,
    // and the store is read as it stands instead.
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && (primary == SQLITE_IOERR || primary == SQLITE_FULL) &&
        ::access(path.c_str(), F_OK) == 0) {
      read_only = true;
      read_only_why = sqlite3_errmsg(db);
    } else if (rc != SQLITE_OK) {
      return fail(rc, "cannot read " + path, true);
    }
    return std::nullopt;
  }

  // Opens `path` read-only through a URI with `mode` and reads its header.
  int open_uri(const std::string& path, const char* mode, int64_t* app_id) {
    int rc = sqlite3_open_v2((uri_path(path) + mode).c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, kStoreBusyWaitMs);
      rc = query_int("PRAGMA application_id", app_id);
    }
    return rc;
  }

  // Read what is there and change nothing. A store in WAL mode needs its shared-memory file,
  // which a read-only folder cannot hold once the game closed cleanly; then the file is read
  // as it stands (it holds every commit after a clean close).
  std::optional<OpenFailure> open_read_only(const std::string& path, LogCopy& copy,
                                            int64_t* app_id) {
    int rc = SQLITE_OK;
    bool shared_memory_refused = false;
    static const char* const kModes[] = {"?mode=ro", "?immutable=1"};
    // A tool looking at a store that no session has open reads the file alone: through
    // SQLite's locks it would leave an empty -wal and a -shm behind.
    const bool alone = only_reading && !path_exists(path + "-wal") && !path_exists(path + "-shm");
    for (const char* mode : std::span(kModes).subspan(alone ? 1 : 0)) {
      close_db();
      rc = open_uri(path, mode, app_id);
      const int primary = rc & 0xff;
      if (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY && primary != SQLITE_IOERR)
        break;
      shared_memory_refused = true;
    }
    // Not moved aside: a read-only or full disk is no proof that the file is damaged.
    if (rc != SQLITE_OK) return fail(rc, "cannot read " + path);
    if (shared_memory_refused && file_has_bytes(path + "-wal")) return open_copy(path, copy, app_id);
    return std::nullopt;
  }

  // A session that crashed left commits in the -wal file, which the file alone does not hold.
  // Without a -shm they can only be read from a copy the game may write: the store is read
  // from one in the temporary folder, and the file stays as it is.
  std::optional<OpenFailure> open_copy(const std::string& path, LogCopy& copy, int64_t* app_id) {
    close_db();
    if (copy.make(path) &&
        sqlite3_open_v2(copy.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        (sqlite3_extended_result_codes(db, 1), query_int("PRAGMA application_id", app_id)) ==
            SQLITE_OK) {
      read_only_why += "; what its last session left in " + path + "-wal was read from a copy";
      return std::nullopt;
    }
    close_db();
    copy.remove();
    read_only_why += "; what its last session left in " + path +
                     "-wal cannot be read, so its last changes are missing";
    if (int rc = open_uri(path, "?immutable=1", app_id); rc != SQLITE_OK)
      return fail(rc, "cannot read " + path);
    return std::nullopt;
  }

  // Read from a copy: the session keeps a handle on the file itself (never written) and
  // drops the copy.
  std::optional<OpenFailure> settle_read_only(const std::string& path, LogCopy& copy,
                                              bool tell = true) {
    if (!copy.dir.empty()) {
      close_db();
      copy.remove();
      int rc = sqlite3_open_v2((uri_path(path) + "?immutable=1").c_str(), &db,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      if (rc != SQLITE_OK) return fail(rc, "cannot read " + path);
    }
    if (tell)
      log::error("preference store " + path + " cannot be written (" + read_only_why +
                 "): the game runs on what it holds, and nothing played now is saved");
    return std::nullopt;
  }

  // Whether the opened file is a store of ours and whole; `fresh` when it holds nothing yet.
  std::optional<OpenFailure> check(const std::string& path, int64_t app_id, bool* fresh) {
    int64_t tables = 0, version = 0;
    int rc = SQLITE_OK;
    if ((rc = query_int("SELECT count(*) FROM sqlite_schema", &tables)) != SQLITE_OK)
      return fail(rc, "cannot read " + path, true);
    if ((rc = query_int("PRAGMA user_version", &version)) != SQLITE_OK)
      return fail(rc, "cannot read " + path, true);

    *fresh = tables == 0 && app_id == 0;
    if (!*fresh && app_id != kApplicationId) {
      close_db();
      return OpenFailure{path + " is a database of another program, not a preference store", true};
    }
    if (!*fresh && version > kSchemaVersion) {
      // Made by a newer game: leave it alone rather than move a good store aside.
      close_db();
      return OpenFailure{
          path + " was written by a newer version (schema " + std::to_string(version) + ")", false};
    }
    // A file that reads as an empty database but has bytes (a store cut short, a damaged
    // first page) is checked too: a store built on top of it would fail the check at the
    // next start and take everything played meanwhile aside with it.
    if (!*fresh || file_has_bytes(path)) return check_integrity(path);
    return std::nullopt;
  }

  std::optional<OpenFailure> check_integrity(const std::string& path) {
    sqlite3_stmt* st = nullptr;
    // The full check, not the quick one: a key index that misses rows passes the quick
    // check, and then a write of such a key adds a second row that a reopen may read
    // instead of the one written. The store is small, so the cost is too.
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot check " + path, true);
    std::string verdict;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      auto* t = sqlite3_column_text(st, 0);
      verdict = t ? reinterpret_cast<const char*>(t) : "";
      int more = 0;  // one line is enough for the log
      while (sqlite3_step(st) == SQLITE_ROW) ++more;
      if (more) verdict += " (and " + std::to_string(more) + " more problems)";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "cannot check " + path, true);
    if (verdict != "ok") {
      close_db();
      return OpenFailure{path + " failed its integrity check: " + verdict, true};
    }
    return std::nullopt;
  }

  // WAL with full sync: a commit is on disk when it returns, and a kill mid-commit leaves the
  // previous state intact.
  std::optional<OpenFailure> set_up_journal(const std::string& path) {
    std::string mode;
    int rc = SQLITE_OK;
    {
      sqlite3_stmt* st = nullptr;
      rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
      if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        auto* t = sqlite3_column_text(st, 0);
        mode = t ? reinterpret_cast<const char*>(t) : "";
      }
      sqlite3_finalize(st);
    }
    if (mode != "wal") {
      // Some file systems cannot share memory for WAL; a rollback journal is as safe.
      if ((rc = exec("PRAGMA journal_mode=DELETE")) != SQLITE_OK)
        return fail(rc, "cannot set up " + path);
    }
    if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK)
      return fail(rc, "cannot set up " + path);
    wal = mode == "wal";
    synced = true;
    return std::nullopt;
  }

  std::optional<OpenFailure> create(const std::string& path) {
    std::string sql =
        "BEGIN;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version=" +
        std::to_string(kSchemaVersion) +
        ";"
        "COMMIT;";
    if (int rc = exec(sql.c_str()); rc != SQLITE_OK) {
      exec("ROLLBACK");
      return fail(rc, "cannot create " + path);
    }
    return std::nullopt;
  }

  std::optional<OpenFailure> load(const std::string& path) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK && !is_unreadable(rc)) return fail(rc, "cannot read " + path);
    if (rc != SQLITE_OK) {
      // The table is missing or has other columns: not a store this game can read.
      OpenFailure f{path + " has the wrong schema: " + db_error(), true};
      close_db();
      return f;
    }
    // The side table, when there is one, must take the rows a commit keeps aside.
    int64_t side = 0;
    rc = query_int("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs_aside'", &side);
    bool side_usable = true;
    if (rc == SQLITE_OK && side > 0) {
      int64_t usable = 0;
      rc = query_int("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs_aside' AND "
                     "type = 'table'",
                     &usable);
      side_usable = rc == SQLITE_OK && usable > 0;
      int64_t columns = 0;  // fails when one of them is missing
      if (side_usable)
        rc = query_int("SELECT count(key) + count(type) + count(value) + count(replaced_at) "
                       "FROM prefs_aside WHERE 0",
                       &columns);
      side_usable = side_usable && rc == SQLITE_OK;
    }
    // Busy, or a disk that fails: no verdict on the file.
    if (rc != SQLITE_OK && !is_unreadable(rc)) {
      sqlite3_finalize(st);
      return fail(rc, "cannot read " + path);
    }
    if (!side_usable) {
      sqlite3_finalize(st);
      OpenFailure f{path + " has the wrong schema: prefs_aside is not its side table", true};
      close_db();
      return f;
    }
    values.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      auto* k = sqlite3_column_text(st, 0);
      auto* t = sqlite3_column_text(st, 1);
      std::string key =
          k ? std::string(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(st, 0)))
            : std::string();
      std::string type = t ? reinterpret_cast<const char*>(t) : "";
      int storage = sqlite3_column_type(st, 2);
      std::optional<Entry> e;
      if (type == "int" && storage == SQLITE_INTEGER) {
        int64_t v = sqlite3_column_int64(st, 2);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
          e = Entry{key, Type::Int, int32_t(v)};
      } else if (type == "float" && storage == SQLITE_INTEGER) {
        // Floats are kept as their bit pattern: SQLite's REAL would turn NaN into NULL and
        // -0.0 into 0.
        int64_t bits = sqlite3_column_int64(st, 2);
        if (bits >= 0 && bits <= int64_t(std::numeric_limits<uint32_t>::max()))
          e = Entry{key, Type::Float, std::bit_cast<float>(uint32_t(bits))};
      } else if (type == "string" && storage == SQLITE_TEXT) {
        auto* v = sqlite3_column_text(st, 2);
        e = Entry{
            key, Type::String,
            std::string(reinterpret_cast<const char*>(v), size_t(sqlite3_column_bytes(st, 2)))};
      }
      if (e) {
        values.emplace(key, std::move(*e));
      } else {
        // Left in the file; the game reads the default, and a write of the key first keeps
        // this row in "prefs_aside".
        unreadable.insert(key);
        log::warning("preference store: ignoring key \"" + key + "\" with an unreadable " +
                     "value (type \"" + type + "\")");
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
      OpenFailure f{"cannot read " + path + ": " + db_error(), is_unreadable(rc)};
      close_db();
      values.clear();
      return f;
    }
    return std::nullopt;
  }

  // A value in memory and queued for the next commit. Keys already there (some are written
  // every frame) are updated in place, without copying the key again.
  template <class V>
  void set(std::string_view key, Type type, V&& v) {
    auto it = values.find(key);
    if (it == values.end()) {
      if (backed && unreadable.count(key)) keep_aside.emplace(key);
      it = values.emplace(std::string(key), Entry{std::string(key), type, std::forward<V>(v)}).first;
    } else {
      if (backed && it->second.type != type) keep_aside.emplace(key);
      it->second.type = type;
      it->second.value = std::forward<V>(v);
    }
    if (!backed) return;
    const Entry& now = it->second;
    auto p = pending.find(key);
    if (p == pending.end()) {
      pending.emplace(std::string(key), now);
    } else if (p->second) {
      p->second->type = now.type;
      p->second->value = now.value;
    } else {
      p->second = now;
    }
  }

  void queue_remove(const std::string& key) {
    if (!backed) return;
    pending.insert_or_assign(key, std::nullopt);
  }

  // One transaction with every queued write. On failure nothing is lost from memory and the
  // queue stays for the next attempt.
  // `sync`: on disk when it returns. Without it (the once-a-second commits, WAL only) the
  // commit is in the log file but not synced: a killed process loses nothing and the store
  // stays whole, while a frame never waits for the disk.
  bool commit(std::string* error, bool sync = true) {
    kept_now.clear();
    if (!backed || !db) return true;
    if (pending.empty() && !pending_clear) return true;
    if (read_only) {
      if (error) *error = "cannot save: the store was opened read-only (" + read_only_why + ")";
      return false;
    }
    const bool want = sync || !wal;
    if (want != synced && exec(want ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") ==
                              SQLITE_OK)
      synced = want;
    int rc = exec("BEGIN IMMEDIATE");
    auto bail = [&](const char* what) {
      if (error) *error = std::string(what) + ": " + db_error();
      if (upsert) sqlite3_reset(upsert);
      if (del) sqlite3_reset(del);
      if (aside) sqlite3_reset(aside);
      kept_now.clear();
      exec("ROLLBACK");
      return false;
    };
    if (rc != SQLITE_OK) return bail("cannot begin a write");
    if (pending_clear && exec("DELETE FROM prefs") != SQLITE_OK)
      return bail("cannot delete all keys");
    if (!prepared(&upsert,
                  "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                  "value = excluded.value") ||
        !prepared(&del, "DELETE FROM prefs WHERE key = ?1"))
      return bail("cannot prepare a write");
    // In key order, as the store has always been written.
    in_order.clear();
    for (const auto& p : pending) in_order.push_back(&p);
    std::sort(in_order.begin(), in_order.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* p : in_order) {
      const std::string& key = p->first;
      const std::optional<Entry>& entry = p->second;
      if (entry && !keep_aside.empty() && keep_aside.count(key)) {
        const int kept = keep_row_aside(key, entry->type);
        if (kept < 0) return bail("cannot keep a replaced row aside");
        if (kept > 0) kept_now.push_back(key);
      }
      sqlite3_stmt* st = entry ? upsert : del;
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
      if (entry) {
        sqlite3_bind_text(st, 2, type_name(entry->type), -1, SQLITE_STATIC);
        switch (entry->type) {
          case Type::Int:
            sqlite3_bind_int64(st, 3, std::get<int32_t>(entry->value));
            break;
          case Type::Float:
            sqlite3_bind_int64(st, 3, std::bit_cast<uint32_t>(std::get<float>(entry->value)));
            break;
          case Type::String: {
            const auto& s = std::get<std::string>(entry->value);
            sqlite3_bind_text(st, 3, s.data(), int(s.size()), SQLITE_STATIC);
            break;
          }
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) return bail("cannot write a key");
    }
    sqlite3_reset(upsert);
    sqlite3_reset(del);
    sqlite3_clear_bindings(upsert);  // the bound texts are the queue's, cleared below
    sqlite3_clear_bindings(del);
    if (aside) sqlite3_reset(aside);
    if (exec("COMMIT") != SQLITE_OK) return bail("cannot commit");
    for (const std::string& key : kept_now) {
      auto it = values.find(key);
      log::warning("preference store: \"" + key + "\" held a value that does not read as " +
                   (it != values.end() ? type_name(it->second.type) : "its new type") +
                   "; the old row is kept in the table prefs_aside");
    }
    if (pending_clear) unreadable.clear();
    for (const auto* p : in_order) unreadable.erase(p->first);
    keep_aside.clear();
    pending.clear();
    pending_clear = false;
    return true;
  }

  // Inside the commit: copies the row of `key` to "prefs_aside" unless it already reads as
  // `type`. 1 when a row was kept, 0 when none needed it, -1 on an error.
  int keep_row_aside(const std::string& key, Type type) {
    if (!aside) {
      if (exec("CREATE TABLE IF NOT EXISTS prefs_aside (key TEXT NOT NULL, type, value, "
               "replaced_at TEXT NOT NULL)") != SQLITE_OK ||
          !prepared(&aside,
                    "INSERT INTO prefs_aside(key, type, value, replaced_at) "
                    "SELECT key, type, value, strftime('%Y-%m-%d %H:%M:%S', 'now') FROM prefs "
                    "WHERE key = ?1 AND NOT (type IS ?2 AND CASE ?2 "
                    "WHEN 'int' THEN typeof(value) = 'integer' AND "
                    "value BETWEEN -2147483648 AND 2147483647 "
                    "WHEN 'float' THEN typeof(value) = 'integer' AND "
                    "value BETWEEN 0 AND 4294967295 "
                    "WHEN 'string' THEN typeof(value) = 'text' ELSE 0 END)"))
        return -1;
    }
    sqlite3_reset(aside);
    sqlite3_bind_text(aside, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(aside, 2, type_name(type), -1, SQLITE_STATIC);
    const int rc = sqlite3_step(aside);
    const int kept = sqlite3_changes(db);
    sqlite3_reset(aside);
    sqlite3_clear_bindings(aside);
    return rc == SQLITE_DONE ? (kept > 0 ? 1 : 0) : -1;
  }
};

Prefs::Prefs() : impl_(std::make_unique<Impl>()) {}

Prefs::~Prefs() { close(); }

bool Prefs::open(const std::string& path, std::string* error) {
  close();
  impl_ = std::make_unique<Impl>();
  path_ = path;
  auto failure = impl_->try_open(path);
  if (failure && failure->corrupt) {
    // Never delete what may be a player's only save: move the file (and its journals) aside.
    std::string why;
    std::optional<std::string> aside = move_aside(path, &why);
    if (!aside) {
      std::string msg = "preference store " + path + " is unusable (" + failure->message +
                        ") and could not be moved aside (" + why + ")";
      log::error(msg);
      if (error) *error = msg;
      path_.clear();
      return false;
    }
    log::error("preference store " + path + " is unusable (" + failure->message +
               "); moved it to " + *aside + " and started a fresh store");
    impl_ = std::make_unique<Impl>();
    failure = impl_->try_open(path);
  }
  if (failure) {
    if (error) *error = failure->message;
    impl_ = std::make_unique<Impl>();
    path_.clear();
    return false;
  }
  impl_->backed = true;
  impl_->failing = impl_->read_only;  // said once when opened; commits fail quietly after
  return true;
}

bool Prefs::open_to_read(const std::string& path, std::string* error) {
  close();
  impl_ = std::make_unique<Impl>();
  path_.clear();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // nothing stored
  auto failure = impl_->try_open_to_read(path);
  if (failure) {
    if (error)
      *error = failure->message +
               (failure->corrupt ? " (the file is not a usable store; it is left as it is)" : "");
    impl_ = std::make_unique<Impl>();
    return false;
  }
  path_ = path;
  impl_->backed = true;
  impl_->failing = true;  // every commit fails, quietly
  return true;
}

void Prefs::open_in_memory() {
  close();
  impl_ = std::make_unique<Impl>();
  path_.clear();
}

void Prefs::close() {
  if (!impl_) return;
  if (impl_->db) {
    flush();
    impl_->close_db();
  }
  impl_->backed = false;
  impl_->pending.clear();
  impl_->pending_clear = false;
}

bool Prefs::is_open() const { return impl_ && impl_->db != nullptr; }

namespace {
template <class T, class Map>
const T* find_typed(const Map& m, std::string_view key) {
  auto it = m.find(key);
  if (it == m.end()) return nullptr;
  return std::get_if<T>(&it->second.value);
}
}  // namespace

int32_t Prefs::get_int(std::string_view key, int32_t def) const {
  const int32_t* v = find_typed<int32_t>(impl_->values, key);
  return v ? *v : def;
}

float Prefs::get_float(std::string_view key, float def) const {
  const float* v = find_typed<float>(impl_->values, key);
  return v ? *v : def;
}

std::string Prefs::get_string(std::string_view key, const std::string& def) const {
  const std::string* v = find_typed<std::string>(impl_->values, key);
  return v ? *v : def;
}

bool Prefs::has(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

bool Prefs::has(std::string_view key, Type type) const {
  auto it = impl_->values.find(key);
  return it != impl_->values.end() && it->second.type == type;
}

std::optional<Prefs::Type> Prefs::type_of(std::string_view key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  return it->second.type;
}

void Prefs::set_int(std::string_view key, int32_t v) {
  impl_->set(key, Type::Int, v);
}

void Prefs::set_float(std::string_view key, float v) {
  impl_->set(key, Type::Float, v);
}

void Prefs::set_string(std::string_view key, const std::string& v) {
  impl_->set(key, Type::String, v);
}

void Prefs::remove(const std::string& key) {
  impl_->values.erase(key);
  impl_->queue_remove(key);
}

void Prefs::remove_all() {
  impl_->values.clear();
  if (!impl_->backed) return;
  impl_->pending.clear();
  impl_->pending_clear = true;
}

bool Prefs::flush() { return commit_now(true); }

bool Prefs::commit_now(bool sync) {
  std::string error;
  if (impl_->commit(&error, sync)) {
    if (impl_->failing) log::info("preference store: saving works again");
    impl_->failing = false;
    return true;
  }
  // Logged once per run of failures; the writes stay queued and in memory.
  if (!impl_->failing)
    log::error("preference store " + path_ + ": " + error +
               " (play goes on; saving is tried again every second)");
  impl_->failing = true;
  return false;
}

void Prefs::tick(double real_time) {
  if (!dirty()) return;
  if (real_time - impl_->last_attempt < 1.0 && real_time >= impl_->last_attempt) return;
  impl_->last_attempt = real_time;
  commit_now(false);
}

bool Prefs::dirty() const { return !impl_->pending.empty() || impl_->pending_clear; }

std::vector<Prefs::Entry> Prefs::entries() const {
  std::vector<Entry> out;
  out.reserve(impl_->values.size());
  for (const auto& [k, e] : impl_->values) out.push_back(e);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

}  // namespace host
