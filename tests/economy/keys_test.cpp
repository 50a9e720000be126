// The key table and the wallet rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "economy/keys.h"
#include "host/app.h"

namespace {

// The key tests check that table names do not repeat, that a lookup matches names exactly, and
// that absent keys read their defaults. The wallet tests charge and collect against a bare App
// with no scene loaded. That App must be constructed first, because the keys and wallet functions
// take no store argument and work on the prefs of the running app.
TEST(KeyTable, NamesAreUniqueAndPatternFamiliesResolve) {
  std::set<std::string> seen;
  for (const keys::KeySpec& k : keys::Table()) EXPECT_TRUE(seen.insert(k.name).second) << k.name;

  struct Case {
    const char* key;
    bool known;
    keys::Type type;
  };
  // The numbered family runs from 0 to 50 without leading zeros, so "Bloque50" resolves while
  // "Bloque51", "Bloque07" and a bare "Bloque" do not. Case matters too: "cobre" is a key and
  // "Cobre" is not. The type is compared just for known names.
  const Case cases[] = {
      {"Bloque0", true, keys::Type::Int},      {"Bloque50", true, keys::Type::Int},
      {"Bloque51", false, keys::Type::Int},    {"Bloque07", false, keys::Type::Int},
      {"Bloque", false, keys::Type::Int},      {"doubleD_Time", true, keys::Type::String},
      {"tnt_Time", true, keys::Type::String},  {"x_Time", false, keys::Type::String},
      {"SplitFill", true, keys::Type::Float},  {"SplitterFill", false, keys::Type::Float},
      {"cobre", true, keys::Type::Int},        {"Cobre", false, keys::Type::Int},
      {"MapaGuardado", true, keys::Type::String},
  };
  for (const Case& c : cases) {
    auto row = keys::Find(c.key);
    EXPECT_EQ(row.has_value(), c.known) << c.key;
    if (row && c.known) {
      EXPECT_EQ(row->type, c.type) << c.key;
    }
  }
  EXPECT_EQ(keys::Bloque(7), "Bloque7");
  EXPECT_EQ(keys::RewardTime(keys::kRewardPor2), "por2_Time");
}

TEST(KeyTable, AbsentKeysReadTheirTableDefaults) {
  host::App app(host::AppOptions{});
  EXPECT_EQ(keys::GetInt(keys::kDistancia), 50);
  EXPECT_FLOAT_EQ(keys::GetFloat(keys::kMusicVolume), 1.0f);
  EXPECT_FLOAT_EQ(keys::GetFloat(keys::kSFXVolume), 1.0f);
  EXPECT_EQ(keys::GetInt(keys::kBig), 0);
  EXPECT_FLOAT_EQ(keys::GetFloat(keys::kSizeCoin), 0.0f);
  // A stored value takes precedence over the default of 50.
  app.prefs().set_int(keys::kDistancia, 150);
  EXPECT_EQ(keys::GetInt(keys::kDistancia), 150);
}

TEST(Wallet, ChargeNeverGoesBelowZeroAndCollectWritesBothCounters) {
  host::App app(host::AppOptions{});
  auto& p = app.prefs();
  p.set_int(keys::kOro, 40);
  EXPECT_FALSE(wallet::Charge(keys::kOro, 41));
  EXPECT_EQ(p.get_int(keys::kOro), 40);
  EXPECT_TRUE(wallet::Charge(keys::kOro, 40));
  EXPECT_EQ(p.get_int(keys::kOro), 0);
  // A cost of 0 would fit any balance, so the refusal comes from the name, and no key may be
  // created for it.
  EXPECT_FALSE(wallet::Charge("plata", 0)) << "not a mineral";
  EXPECT_FALSE(p.has("plata"));
  EXPECT_EQ(wallet::Collect(keys::kOro), 1);
  EXPECT_EQ(wallet::Collect(keys::kOro), 2);
  EXPECT_EQ(p.get_int(keys::kOro), 2);
  EXPECT_EQ(p.get_int(keys::kOro2), 2);
}

TEST(Wallet, CollectAtTheTopOfTheRangeKeepsTheCountsInsteadOfWrapping) {
  host::App app(host::AppOptions{});
  auto& p = app.prefs();
  // Adding one to 2147483647 would overflow a signed 32-bit integer. Collect must return the same
  // count and leave both counters there, still able to pay 1000.
  const int32_t top = std::numeric_limits<int32_t>::max();
  p.set_int(keys::kRubi, top);
  p.set_int(keys::kRubi2, top);
  EXPECT_EQ(wallet::Collect(keys::kRubi), top);
  EXPECT_EQ(p.get_int(keys::kRubi), top);
  EXPECT_EQ(p.get_int(keys::kRubi2), top);
  EXPECT_TRUE(wallet::CanAfford(keys::kRubi, 1000));
}

}  // namespace
