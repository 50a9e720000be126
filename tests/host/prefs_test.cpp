// The preference store: types and defaults, deletes, durability across processes and kills,
// and what happens to a store file that is not a store.
#include "host/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "host/log.h"

namespace fs = std::filesystem;
using host::Prefs;

namespace {

// Each test gets a directory of its own, so the store at path_ and the files moved aside next to
// it come from that test alone. Log capture is process-wide, so SetUp also drops lines an earlier
// test left behind.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters in place, so this has to be a
    // writable array, not a pointer to a literal.
    char tmpl[] = "/tmp/pickfall-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/prefs.sqlite3";
    host::log::start_capture();
    host::log::clear_captured();
  }
  void TearDown() override {
    host::log::stop_capture();
    fs::remove_all(dir_);
  }

  // rfind with position 0 can match only at the start, so this is a prefix test. Directory order
  // is unspecified, so callers check the size before they index the result.
  std::vector<fs::path> aside_files() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0)
        out.push_back(e.path());
    return out;
  }

  // Binary mode returns the bytes unchanged. A file that is missing reads as an empty string, so
  // callers that need the file must check for that.
  static std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static bool logged_error_mentioning(const std::string& word) {
    for (const auto& l : host::log::captured())
      if (l.level == host::log::Level::Error && l.text.find(word) != std::string::npos) return true;
    return false;
  }

  std::string dir_, path_;
};

// Comparing bits tells apart what == does not: -0.0f equals 0.0f, and a NaN does not even equal
// itself.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(PrefsTest, TypedValuesDefaultsAndTypes) {
  Prefs p;
  ASSERT_TRUE(p.open(path_));
  // Absent keys read the caller's default.
  EXPECT_EQ(p.get_int("cobre"), 0);
  EXPECT_EQ(p.get_int("Distancia", 50), 50);
  EXPECT_EQ(p.get_float("MusicVolume", 1.0f), 1.0f);
  EXPECT_EQ(p.get_string("MapaGuardado"), "");
  EXPECT_FALSE(p.has("cobre"));
  EXPECT_FALSE(p.type_of("cobre").has_value());

  p.set_int("cobre", -7);
  p.set_float("SizeCoin", 0.1f);
  p.set_string("doubleD_Time", "2024-01-02 03:04:05");
  // The default differs from the stored value, so a read that wrongly fell back would return 99
  // and fail.
  EXPECT_EQ(p.get_int("cobre", 99), -7);
  EXPECT_EQ(p.get_float("SizeCoin"), 0.1f);
  EXPECT_EQ(p.get_string("doubleD_Time"), "2024-01-02 03:04:05");
  EXPECT_EQ(p.type_of("cobre"), Prefs::Type::Int);
  EXPECT_EQ(p.type_of("SizeCoin"), Prefs::Type::Float);
  EXPECT_EQ(p.type_of("doubleD_Time"), Prefs::Type::String);

  // Keys are case-sensitive.
  EXPECT_FALSE(p.has("Cobre"));
  // Asked with a type, a key of another type is absent, as the typed reads say.
  EXPECT_TRUE(p.has("cobre", Prefs::Type::Int));
  EXPECT_FALSE(p.has("cobre", Prefs::Type::Float));
  EXPECT_FALSE(p.has("SizeCoin", Prefs::Type::String));
  EXPECT_TRUE(p.has("doubleD_Time", Prefs::Type::String));

  // A key read as another type reads the default, and stays what it was.
  EXPECT_EQ(p.get_float("cobre", 2.5f), 2.5f);
  EXPECT_EQ(p.get_string("cobre", "x"), "x");
  EXPECT_EQ(p.get_int("SizeCoin", 3), 3);
  EXPECT_EQ(p.get_int("doubleD_Time", 4), 4);
  EXPECT_EQ(p.get_int("cobre"), -7);

  // Writing another type replaces the value and its type.
  p.set_string("cobre", "seven");
  // Once "cobre" is a string, the int read below gets its default 1, neither the old -7 nor a
  // number parsed from the text.
  EXPECT_EQ(p.type_of("cobre"), Prefs::Type::String);
  EXPECT_EQ(p.get_int("cobre", 1), 1);

  // Bytewise, 'S' (0x53) comes before 'c' (0x63) and 'd' (0x64), so SizeCoin leads. An order that
  // ignored case would put cobre first.
  auto list = p.entries();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].key, "SizeCoin");  // sorted by key, bytewise
  EXPECT_EQ(list[1].key, "cobre");
  EXPECT_EQ(list[2].key, "doubleD_Time");
}

TEST_F(PrefsTest, ValuesSurviveReopenBitForBit) {
  const std::vector<float> floats = {0.1f,
                                     -0.0f,
                                     0.0f,
                                     1.0f / 3.0f,
                                     FLT_MIN,
                                     FLT_MAX,
                                     FLT_TRUE_MIN,
                                     -FLT_MAX,
                                     std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  // The quote and bracket would end a literal in pasted SQL, so this key survives only if it
  // reaches SQLite as plain data.
  const std::string awkward_key = "k'); DROP TABLE prefs; --";
  // The explicit length 8 keeps the NUL byte and what follows it; without a length the string
  // would stop after "a". The last two bytes are one UTF-8 character.
  const std::string awkward_value = std::string("a\0b\"'\n\xc3\xb1", 8);
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    for (size_t i = 0; i < floats.size(); ++i) p.set_float("f" + std::to_string(i), floats[i]);
    p.set_int("min", std::numeric_limits<int32_t>::min());
    p.set_int("max", std::numeric_limits<int32_t>::max());
    p.set_string(awkward_key, awkward_value);
    p.set_string("empty", "");
    p.close();  // close commits
  }
  Prefs p;
  ASSERT_TRUE(p.open(path_));
  // 7.0f is not in the list, so a key that was lost cannot pass by returning the default.
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(bits(p.get_float("f" + std::to_string(i), 7.0f)), bits(floats[i])) << i;
  EXPECT_EQ(p.get_int("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(p.get_int("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(p.get_string(awkward_key), awkward_value);
  // An empty string and an absent key both read as "", so only the type shows that the key was
  // really stored.
  EXPECT_EQ(p.type_of("empty"), Prefs::Type::String);
  EXPECT_TRUE(aside_files().empty());
}

TEST_F(PrefsTest, DeleteOneAndDeleteAllReachTheDisk) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    p.set_int("cobre", 5);
    p.set_int("rubi", 6);
    p.set_string("MapaGuardado", "{}");
    // This puts rubi into the file first. Without it, the removal could be satisfied in memory and
    // would prove nothing about deleting a stored row.
    ASSERT_TRUE(p.flush());
    p.remove("rubi");
    p.remove("never-there");  // harmless
    EXPECT_FALSE(p.has("rubi"));
    EXPECT_EQ(p.get_int("rubi", 9), 9);
    ASSERT_TRUE(p.flush());
  }
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    EXPECT_FALSE(p.has("rubi"));
    EXPECT_EQ(p.get_int("cobre"), 5);
    // Nothing flushes or closes in this block, so the destructor has to commit. The delete-all
    // must reach the file before the write of "Big", or the new row would be wiped with the old
    // ones.
    p.remove_all();
    EXPECT_TRUE(p.entries().empty());
    EXPECT_EQ(p.get_int("cobre"), 0);
    // Writes after the delete-all in the same commit survive it.
    p.set_int("Big", 5);
  }
  Prefs p;
  ASSERT_TRUE(p.open(path_));
  ASSERT_EQ(p.entries().size(), 1u);
  EXPECT_EQ(p.get_int("Big"), 5);
}

TEST_F(PrefsTest, TickCommitsWithinASecond) {
  Prefs p;
  ASSERT_TRUE(p.open(path_));
  // The reader opens the file while p still has it open, so this also needs two stores to share
  // one file. -1 stands for a key that is not on disk yet.
  auto on_disk = [&](const char* key) {
    Prefs reader;  // a second connection sees only what was committed
    EXPECT_TRUE(reader.open(path_));
    return reader.get_int(key, -1);
  };
  p.set_int("cobre", 1);
  p.tick(0.0);  // first write after a quiet time: committed at once
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(on_disk("cobre"), 1);

  // The previous write has just been committed, so this one has to wait: still pending after
  // tick(0.5), on disk after tick(1.0). The boundary itself counts as due.
  p.set_int("cobre", 2);
  p.tick(0.5);
  EXPECT_TRUE(p.dirty());
  EXPECT_EQ(on_disk("cobre"), 1);
  p.tick(1.0);
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(on_disk("cobre"), 2);

  p.set_int("cobre", 3);
  ASSERT_TRUE(p.flush());  // an explicit flush does not wait
  EXPECT_EQ(on_disk("cobre"), 3);
}

TEST_F(PrefsTest, KillRightAfterFlushLosesNothingFlushed) {
  // The fork comes before any store is opened, because an SQLite connection must not be carried
  // across a fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit so that it does not run the parent's exit handlers or write out
  // copied stdio buffers. Its exit codes name the step that failed, since a test assertion in the
  // child would not reach the parent.
  if (child == 0) {
    Prefs p;
    if (!p.open(path_)) _exit(3);
    // 200 writes land on 51 keys, so most are overwritten before the commit. Bloque0 takes 0, 51,
    // 102 and 153 and must end at 153; Bloque47 ends at 149, as 200 is past the loop.
    for (int i = 0; i < 200; ++i) p.set_int("Bloque" + std::to_string(i % 51), i);
    p.set_float("Bar", -123.25f);
    p.set_string("MapaGuardado", std::string(50000, 'x'));
    if (!p.flush()) _exit(4);
    // SIGKILL cannot be caught, so the destructor of p never runs and only what flush committed
    // can be in the file. The _exit below is reached only if raise fails.
    raise(SIGKILL);
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that ended normally failed before the kill, and the message then shows which exit code
  // it gave.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);

  Prefs p;
  ASSERT_TRUE(p.open(path_));
  EXPECT_TRUE(aside_files().empty());
  for (int k = 0; k < 51; ++k) {
    // Replays the child's loop to find the last value written to this key, so the expectation
    // follows the same i % 51 rule.
    int last = 0;
    for (int i = 0; i < 200; ++i)
      if (i % 51 == k) last = i;
    EXPECT_EQ(p.get_int("Bloque" + std::to_string(k), -1), last) << k;
  }
  EXPECT_EQ(p.get_float("Bar"), -123.25f);
  EXPECT_EQ(p.get_string("MapaGuardado").size(), 50000u);
}

TEST_F(PrefsTest, KillDuringCommitsNeverCorrupts) {
  // The child commits a growing counter as fast as it can and reports each commit; it is
  // killed at an arbitrary moment, most likely inside a commit.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    Prefs p;
    if (!p.open(path_)) _exit(3);
    for (int32_t n = 1;; ++n) {
      p.set_int("n", n);
      // The length is tied to n, so the two keys check each other: n = 40 goes with 5 * 4000 =
      // 20000 characters. A commit that landed by half would leave a pair that does not match. The
      // changing size also makes the file's content grow and shrink.
      p.set_string("pad", std::string(size_t(n % 7) * 4000, 'p'));
      if (!p.flush()) _exit(4);
      // The number is sent only after flush has succeeded, so whatever arrives in the pipe stands
      // for a finished commit. A write this small to a pipe is atomic, so the parent never sees
      // half a number.
      if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
    }
  }
  // The parent must give up its own write end. Otherwise the pipe would never report end of file
  // after the child dies, and the second read loop would block forever.
  close(fds[1]);
  int32_t reported = 0, n = 0;
  while (reported < 40 && read(fds[0], &n, sizeof n) == sizeof n) reported = n;
  // By now at least 40 commits have been reported, unless the child stopped early, which the check
  // on reported catches.
  kill(child, SIGKILL);
  while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;  // commits made before the kill
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_GE(reported, 40);

  Prefs p;
  ASSERT_TRUE(p.open(path_));
  EXPECT_TRUE(aside_files().empty());
  int32_t stored = p.get_int("n");
  EXPECT_GE(stored, reported);      // nothing acknowledged is lost
  // The child can be killed between a successful flush and its report. If 57 was the last number
  // received, the file may hold 57 or 58.
  EXPECT_LE(stored, reported + 1);  // at most the commit in flight also landed
  EXPECT_EQ(p.get_string("pad").size(), size_t(stored % 7) * 4000);
}

// One way to spoil a store file: make leaves the file at the given path, and name becomes the
// suffix of the test's name.
struct BadFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadFile's namespace.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

// Combines the per-test directory with a parameter, so each bad file is built in a fresh place.
class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsBadFileTest, MovedAsideIntactAndAFreshStoreStarts) {
  GetParam().make(path_);
  const std::string before = read_file(path_);
  // An empty result would mean that make produced no file, and the comparison with the moved file
  // would then prove nothing.
  ASSERT_FALSE(before.empty());

  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    EXPECT_TRUE(p.entries().empty());
    p.set_int("cobre", 3);
  }
  auto aside = aside_files();
  ASSERT_EQ(aside.size(), 1u);
  // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of binary bytes.
  EXPECT_TRUE(read_file(aside[0]) == before);  // the old bytes are kept as they were
  EXPECT_TRUE(logged_error_mentioning(aside[0].string()));

  Prefs p;
  ASSERT_TRUE(p.open(path_));
  EXPECT_EQ(p.get_int("cobre"), 3);
  // Still one file: the replacement store passes the checks at its second opening and is not moved
  // aside in turn.
  EXPECT_EQ(aside_files().size(), 1u);
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are in the file on return.
void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Creates the database if there is none, else changes the existing one. It returns void because
// the ASSERT macros need that, and it closes the connection so that none is open when a store
// opens the file.
void sql_file(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefsBadFileTest,
    ::testing::Values(
        BadFile{"Garbage",
                [](const std::string& p) {
                  std::string junk;
                  // 37 is odd, so the pattern runs through all 256 byte values before it repeats.
                  // It begins with byte 11, not with the text that starts an SQLite file.
                  for (int i = 0; i < 9000; ++i) junk += char((i * 37 + 11) & 0xff);
                  write_bytes(p, junk);
                }},
        BadFile{"Text", [](const std::string& p) { write_bytes(p, "cobre=7\nrubi=2\n"); }},
        BadFile{"ForeignDatabase",
                [](const std::string& p) {
                  // A sound SQLite file, but another program's: being readable as a database is
                  // not enough to be taken as a store.
                  sql_file(p, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x');");
                }},
        BadFile{"OurIdWrongSchema",
                [](const std::string& p) {
                  // The id matches here but the table has a single column, so the id alone must
                  // not be enough either.
                  sql_file(p, "CREATE TABLE prefs(k TEXT); PRAGMA application_id=1346784049;");
                }},
        BadFile{"DamagedPages",
                [](const std::string& p) {
                  {
                    // The inner scope destroys the store, which commits the rows and closes the
                    // file before its bytes are changed. 400 values of 300 characters fill far
                    // more pages than the scribble covers.
                    Prefs good;
                    ASSERT_TRUE(good.open(p));
                    for (int i = 0; i < 400; ++i)
                      good.set_string("key" + std::to_string(i), std::string(300, 'v'));
                  }
                  // Keep the header, scribble over the pages behind it.
                  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                  // Page 1 takes bytes 0 to 4095, so writing from 4196 leaves it whole. The 20000
                  // bytes end at 24196, inside the pages that the rows filled. Opening with both
                  // in and out keeps the file from being truncated.
                  f.seekp(4096 + 100);
                  for (int i = 0; i < 20000; ++i) f.put(char(i * 13));
                }},
        BadFile{"UnknownSchemaFormatInHeader",
                [](const std::string& p) {
                  {
                    Prefs good;
                    ASSERT_TRUE(good.open(p));
                    good.set_int("cobre", 7);
                  }
                  // SQLite reads this as "unsupported file format", a plain error.
                  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                  // Offset 44 of the SQLite header holds the schema format number, for which only
                  // small values are defined.
                  f.seekp(44);
                  f.write("\xfc\xfc\xfc\xfc", 4);
                }},
        BadFile{"EmptyLookingDamagedFirstPage",
                [](const std::string& p) {
                  // No tables and no id, so it reads as a new store; but page 1 claims free
                  // bytes it does not have, and a store built on it fails the next check.
                  sql_file(p, "CREATE TABLE t(x); DROP TABLE t;");
                  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                  // The database header takes the first 100 bytes of page 1 and the page's own
                  // header follows. Its byte 7 counts fragmented free bytes, and a page emptied by
                  // the DROP has none.
                  f.seekp(100 + 7);
                  f.put(char(0x20));
                }},
        BadFile{"KeyIndexMissingRows",
                [](const std::string& p) {
                  {
                    Prefs good;
                    ASSERT_TRUE(good.open(p));
                    good.set_int("cobre", 7);
                    good.set_int("rubi", 2);
                  }
                  // Every page is whole, but the key index forgets both rows: only the full
                  // check sees it.
                  sqlite3* db = nullptr;
                  // The index's root page is looked up rather than assumed, since SQLite picks it
                  // when the table is created. The connection is closed again before the file is
                  // patched.
                  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
                  sqlite3_stmt* st = nullptr;
                  sqlite3_prepare_v2(db,
                                     "SELECT rootpage FROM sqlite_schema WHERE name = "
                                     "'sqlite_autoindex_prefs_1'",
                                     -1, &st, nullptr);
                  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
                  const int root = sqlite3_column_int(st, 0);
                  sqlite3_finalize(st);
                  sqlite3_close(db);
                  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                  // SQLite counts pages from 1, so root page 3 would start at byte 8192. This
                  // relies on the store using 4096-byte pages.
                  f.seekp(std::streamoff(root - 1) * 4096);
                  const char empty_index_leaf[8] = {0x0a, 0, 0, 0, 0, 0x10, 0, 0};
                  // Only the page header is replaced. The old index cells stay behind it but are
                  // no longer counted, while the table's own rows are untouched.
                  f.write(empty_index_leaf, sizeof empty_index_leaf);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, UnopenablePathFailsWithoutTouchingAnything) {
  Prefs p;
  std::string error;
  // The parent directories do not exist and open must not create them. The error text has to name
  // the path so that the user can see what failed.
  EXPECT_FALSE(p.open(dir_ + "/missing/dir/prefs.sqlite3", &error));
  EXPECT_NE(error.find("missing/dir"), std::string::npos) << error;
  EXPECT_FALSE(p.is_open());
  // Still usable as a memory store.
  p.set_int("cobre", 1);
  EXPECT_EQ(p.get_int("cobre"), 1);
  // With no file behind the store there is nothing to commit, and that counts as success.
  EXPECT_TRUE(p.flush());
}

TEST_F(PrefsTest, OddRowReadsDefaultAndIsKeptInTheFile) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    p.set_int("cobre", 1);
  }
  // Three kinds of odd row: text under an int type, a number beyond the int32 maximum of
  // 2147483647, and a type name that the store does not know.
  sql_file(path_,
           "INSERT INTO prefs VALUES('oro', 'int', 'lots');"
           "INSERT INTO prefs VALUES('rubi', 'int', 9999999999);"
           "INSERT INTO prefs VALUES('Bar', 'double', 1.5);");
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    EXPECT_EQ(p.get_int("cobre"), 1);
    EXPECT_EQ(p.get_int("oro", 4), 4);
    // Cutting 9999999999 down to 32 bits would give 1410065407; the caller's default must come
    // back instead.
    EXPECT_EQ(p.get_int("rubi", 4), 4);
    EXPECT_FALSE(p.has("Bar"));
    // Makes this session commit something, so the row count below shows that a commit leaves the
    // odd rows in place.
    p.set_int("cobre", 2);
  }
  EXPECT_TRUE(aside_files().empty());
  // Read with plain SQLite because the store hides these rows. The four are cobre and the three
  // inserted above.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 4);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// The rows of one table, as "key|type|value" with each value's SQL storage kept visible.
std::vector<std::string> sql_rows(const std::string& path, const char* table) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return out;
  sqlite3_stmt* st = nullptr;
  // quote() turns NULL into the text NULL. Joining a raw NULL with || would make the whole result
  // NULL and lose the row's key and type.
  const std::string sql = std::string("SELECT key || '|' || type || '|' || typeof(value) || ':' || "
                                      "quote(value) FROM ") +
                          table + " ORDER BY rowid";
  // If the table does not exist, prepare fails and the result stays empty, which the caller's
  // comparison then reports.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

TEST_F(PrefsTest, WritingOverAnOddOrWronglyTypedRowKeepsTheOldRowAside) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    p.set_int("cobre", 1);
    p.set_string("diamante", "250");  // readable, but the game reads it as an int
  }
  // Beyond the odd rows of the previous test, this adds a NULL under float and a blob under
  // string.
  sql_file(path_,
           "INSERT INTO prefs VALUES('oro', 'int', 'lots');"
           "INSERT INTO prefs VALUES('rubi', 'int', 9999999999);"
           "INSERT INTO prefs VALUES('Bar', 'double', 1.5);"
           "INSERT INTO prefs VALUES('plata', 'float', NULL);"
           "INSERT INTO prefs VALUES('MapaGuardado', 'string', x'00ff');");
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    EXPECT_EQ(p.get_int("diamante", 4), 4);
    // The game writes what it read as absent; a key of its own type is rewritten plainly.
    p.set_int("oro", 1);
    p.set_int("rubi", 2);
    p.set_float("Bar", -3.0f);
    p.set_float("plata", 0.5f);
    p.set_string("MapaGuardado", "{}");
    p.set_int("diamante", 5);
    p.set_int("cobre", 6);
    // A second write before the commit keeps nothing twice.
    p.set_int("oro", 7);
    // Splits the writes into two commits, so the later ones meet rows that already have the right
    // type in the file.
    ASSERT_TRUE(p.flush());
    // Later writes of the same keys find rows of their own type: nothing more is kept.
    p.set_int("oro", 8);
    p.set_int("diamante", 9);
  }
  // Six rows, one for each replaced key, holding the value from before the first write. They come
  // in key order, not in the order of the calls. cobre is missing because an int replaced an int.
  EXPECT_EQ(sql_rows(path_, "prefs_aside"),
            (std::vector<std::string>{"Bar|double|real:1.5", "MapaGuardado|string|blob:X'00FF'",
                                      "diamante|string|text:'250'", "oro|int|text:'lots'",
                                      "plata|float|null:NULL", "rubi|int|integer:9999999999"}));
  for (const char* key : {"oro", "rubi", "Bar", "plata", "MapaGuardado", "diamante"}) {
    bool said = false;
    for (const auto& l : host::log::captured())
      said = said || (l.level == host::log::Level::Warning &&
                      l.text.find(std::string("\"") + key + "\" held a value") != std::string::npos &&
                      l.text.find("prefs_aside") != std::string::npos);
    EXPECT_TRUE(said) << key;
  }
  // The file still opens as a store, with the game's values.
  Prefs p;
  ASSERT_TRUE(p.open(path_));
  EXPECT_TRUE(aside_files().empty());
  EXPECT_EQ(p.get_int("oro"), 8);
  EXPECT_EQ(p.get_int("diamante"), 9);
  EXPECT_EQ(p.get_float("Bar"), -3.0f);
  // Seven keys: cobre, diamante and the five inserted by SQL, all readable now.
  EXPECT_EQ(p.entries().size(), 7u);
}

TEST_F(PrefsTest, ASideTableOfAnotherShapeIsNotAStoreOfOurs) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(path_));
    p.set_int("cobre", 1);
  }
  // A view under the side table's name, with one column. The prefs table itself is still sound,
  // yet the whole file must be refused, as rows could not be kept aside in it.
  sql_file(path_, "CREATE VIEW prefs_aside AS SELECT key FROM prefs;");
  // Taken after the view was added and before the store opens the file, so it is the exact content
  // that must turn up in the moved file.
  const std::string bytes = read_file(path_);
  Prefs p;
  ASSERT_TRUE(p.open(path_));
  EXPECT_FALSE(p.has("cobre"));
  ASSERT_EQ(aside_files().size(), 1u);
  EXPECT_EQ(read_file(aside_files()[0]), bytes);
  EXPECT_TRUE(logged_error_mentioning("prefs_aside"));
}

TEST_F(PrefsTest, MemoryStoreNeverWrites) {
  Prefs p;
  p.open_in_memory();
  p.set_float("SFXVolume", 0.5f);
  EXPECT_EQ(p.get_float("SFXVolume"), 0.5f);
  // A write to a memory store has nowhere to be committed, so it must not leave the store waiting
  // for a flush.
  EXPECT_FALSE(p.dirty());
  p.remove_all();
  EXPECT_FALSE(p.has("SFXVolume"));
  // SetUp creates the directory and nothing in it, so any file here would have come from the
  // store.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(FormatFloat, ShortestTextThatReadsBack) {
  struct Case {
    float v;
    const char* text;
  };
  for (const Case& c :
       {Case{0.1f, "0.1"}, Case{1.0f, "1"}, Case{-0.0f, "-0"}, Case{5.0f, "5"},
        Case{-123.25f, "-123.25"}, Case{1e-45f, "1e-45"}, Case{3.4028235e38f, "3.4028235e+38"}})
    EXPECT_EQ(host::format_float(c.v), c.text);
  // Checked apart from the loop below, which skips values that are not finite.
  EXPECT_EQ(host::format_float(std::numeric_limits<float>::infinity()), "inf");

  // Every finite float, sampled across the whole bit range, reads back to its own bits.
  for (uint64_t b = 0; b <= 0xffffffffu; b += 4099) {
    // The counter is 64 bits wide because a 32-bit one would wrap and never pass 0xffffffff. The
    // odd step of 4099 also varies the lowest mantissa bits, which a step of 4096 would leave at
    // zero, and gives about a million samples.
    float v = std::bit_cast<float>(uint32_t(b));
    if (!std::isfinite(v)) continue;
    std::string s = host::format_float(v);
    float back = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), back);
    ASSERT_EQ(res.ec, std::errc()) << s;
    // Compared as bits so that a lost sign on -0 would fail.
    ASSERT_EQ(bits(back), bits(v)) << s;
  }
}

}  // namespace
