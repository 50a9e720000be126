// Hostile values under every key the game keeps — the extremes of each type, non-finite
// floats, very long and malformed strings, the wrong type and rows SQLite holds in another
// form — then a restart, a stretch of bot play through the menu and the game, a save and one
// more restart. Nothing may crash or stop, nothing shown may be non-finite, and the game's own
// save must read back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/bot.h"
#include "economy/keys.h"
#include "host/prefs.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace {

using host::log::Level;

// Every concrete key of the table (pattern families expanded).
std::vector<std::pair<std::string, keys::Type>> AllKeys() {
  std::vector<std::pair<std::string, keys::Type>> out;
  for (const keys::KeySpec& k : keys::Table()) {
    switch (k.pattern) {
      case keys::KeySpec::Pattern::None:
        out.emplace_back(k.name, k.type);
        break;
      case keys::KeySpec::Pattern::BlockKind:
        for (int i = 0; i < keys::kBlockKinds; ++i) out.emplace_back(keys::Bloque(i), k.type);
        break;
      case keys::KeySpec::Pattern::RewardTime:
        for (const char* r :
             {keys::kRewardDoubleD, keys::kRewardPor2, keys::kRewardTap, keys::kRewardTnt})
          out.emplace_back(keys::RewardTime(r), k.type);
        break;
    }
  }
  return out;
}

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One kind of bad save: the value every key gets, in the key's own type, or a raw row.
struct BadSave {
  const char* name;
  int32_t i;
  float f;
  std::string s;
  enum class How { OwnType, WrongType, RawRow } how = How::OwnType;
  const char* raw = nullptr;  // RawRow: the SQL value stored with the key's own type name
};

void PrintTo(const BadSave& b, std::ostream* os) { *os << b.name; }

const std::vector<BadSave>& Cases() {
  static const std::vector<BadSave> c = {
      {"MinusOne", -1, -1.0f, "-1"},
      {"Lowest", INT32_MIN, -FLT_MAX, ""},
      {"Highest", INT32_MAX, FLT_MAX, std::string(1 << 20, '9')},
      {"Large", 1000000, 1e30f, Nested(200000)},
      {"NotANumber", 7, NAN, "\xff\xfe\x80 not text"},
      {"Infinite", 3, INFINITY, "9999-99-99 99:99:99"},
      {"MinusInfinite", -7, -INFINITY, "{\"bloques\":[{\"nombrePrefab\":1}],\"indiceBioma\":-5}"},
      {"Tiny", 1, FLT_MIN / 4, std::string("\0\0\0", 3)},
      {"WrongType", 5, 1.5f, "5", BadSave::How::WrongType},
      {"TextInANumberRow", 0, 0, "", BadSave::How::RawRow, "'junk'"},
      {"RealInAFloatRow", 0, 0, "", BadSave::How::RawRow, "2.5"},
      {"HugeInAnIntRow", 0, 0, "", BadSave::How::RawRow, "9223372036854775807"},
      {"BlobRow", 0, 0, "", BadSave::How::RawRow, "x'00ff00ff'"},
      {"NullRow", 0, 0, "", BadSave::How::RawRow, "NULL"},
  };
  return c;
}

void WriteBadSave(const std::string& path, const BadSave& b) {
  const auto all = AllKeys();
  {
    host::Prefs p;
    ASSERT_TRUE(p.open(path));
    for (const auto& [key, type] : all) {
      keys::Type as = type;
      if (b.how == BadSave::How::WrongType)
        as = type == keys::Type::Int     ? keys::Type::String
             : type == keys::Type::Float ? keys::Type::Int
                                         : keys::Type::Float;
      switch (as) {
        case keys::Type::Int:
          p.set_int(key, b.i);
          break;
        case keys::Type::Float:
          p.set_float(key, b.f);
          break;
        case keys::Type::String:
          p.set_string(key, b.s);
          break;
      }
    }
    ASSERT_TRUE(p.flush());
  }
  if (b.how != BadSave::How::RawRow) return;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  for (const auto& [key, type] : all) {
    std::string sql = "UPDATE prefs SET value = " + std::string(b.raw) + " WHERE key = '" + key +
                      "' AND type = '" + host::to_string(type) + "'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(db);
}

// Every row of a table by key: "type|storage:value", and whether the store can read it.
struct Row {
  std::string text;
  std::string type;
  bool readable = false;
};
std::multimap<std::string, Row> Rows(const std::string& path, const char* table) {
  std::multimap<std::string, Row> out;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const std::string sql =
      std::string("SELECT key, type, type || '|' || typeof(value) || ':' || quote(value), "
                  "CASE type WHEN 'int' THEN typeof(value) = 'integer' AND "
                  "value BETWEEN -2147483648 AND 2147483647 "
                  "WHEN 'float' THEN typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295 "
                  "WHEN 'string' THEN typeof(value) = 'text' ELSE 0 END FROM ") +
      table;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
    while (sqlite3_step(st) == SQLITE_ROW)
      out.emplace(text(0), Row{text(2), text(1), sqlite3_column_int(st, 3) != 0});
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// A row the game could not read, or read as another type, and then overwrote must be kept
// in the side table; a row it could read is never kept there.
std::string LostRows(const std::string& path, const std::multimap<std::string, Row>& before) {
  const auto now = Rows(path, "prefs");
  const auto aside = Rows(path, "prefs_aside");
  std::string out;
  for (const auto& [key, was] : before) {
    auto it = now.find(key);
    if (it == now.end() || it->second.text == was.text) continue;  // removed, or untouched
    bool kept = false;
    for (auto [a, end] = aside.equal_range(key); a != end; ++a) kept = kept || a->second.text == was.text;
    const bool must = !was.readable || was.type != it->second.type;
    if (must && !kept) out += " lost " + key + " (" + was.text + ")";
    if (!must && kept) out += " needlessly kept " + key;
  }
  return out;
}

std::string BadShown(testkit::TestGame& game) {
  for (host::Entity* e : game.world().entity_list()) {
    const host::Vec2 p = e->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return e->name() + " at a non-finite place";
    if (auto* l = e->get<host::Label>()) {
      for (const char* bad : {"nan", "inf", "NaN"})
        if (l->text.find(bad) != std::string::npos)
          return "label " + e->name() + " shows \"" + l->text + "\"";
    }
  }
  return "";
}

testkit::GameOptions On(const std::string& dir) {
  testkit::GameOptions o;
  o.data_dir = dir;
  return o;
}

class BadSaveTest : public ::testing::TestWithParam<BadSave> {};

TEST_P(BadSaveTest, TheGameRestartsPlaysAndSavesSomethingItCanReadBack) {
  testkit::TempDir dir;
  const std::string file = dir.file("prefs.sqlite3");
  ASSERT_NO_FATAL_FAILURE(WriteBadSave(file, GetParam()));
  const auto written = Rows(file, "prefs");
  std::cout << "bad save \"" << GetParam().name << "\" under " << AllKeys().size() << " keys\n";

  {  // the main menu with its statistics, then a dive with the bot, then a save
    testkit::TestGame game(On(dir.path()));
    game.load_scene(scenes::kMainMenuScene);
    ASSERT_TRUE(game.step(120));
    EXPECT_EQ(BadShown(game), "");
    scenes::ensure_persistent_clients(game.world());
    game.load_scene(scenes::kGameScene);
    app::Bot bot;
    for (int f = 0; f < 60 * 45; ++f) {
      bot.think(game.app());
      ASSERT_TRUE(game.step(1)) << "stopped at frame " << f << ": " << game.app().script_error();
    }
    EXPECT_EQ(BadShown(game), "");
    EXPECT_GT(bot.stats().shop_visits, 0) << "the bot never reached the panel";
    game.app().pause(true);
    game.app().pause(false);
    ASSERT_TRUE(game.has_log(Level::Info, "Mapa guardado."));
    ASSERT_TRUE(game.step(30));
  }
  EXPECT_EQ(LostRows(file, written), "");
  {  // the field the game saved itself comes back
    testkit::TestGame game(On(dir.path()));
    scenes::ensure_persistent_clients(game.world());
    game.load_scene(scenes::kGameScene);
    ASSERT_TRUE(game.step(300));
    EXPECT_TRUE(game.has_log(Level::Info, "Mapa cargado."));
    EXPECT_LT(game.world().entity_list().size(), 5000u) << "stored counts flooded the field";
    EXPECT_FALSE(game.has_log_containing(Level::Error, "Mapa guardado inutilizable"));
    EXPECT_EQ(BadShown(game), "");
  }
  EXPECT_EQ(LostRows(file, written), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, BadSaveTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
