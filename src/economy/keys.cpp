// The key table and the wallet helpers.
#include "economy/keys.h"

#include <unordered_map>

#include <charconv>

#include "host/app.h"

namespace keys {

// Bloque(7) gives "Bloque7". The kind is not range-checked here; Find recognises only 0 to 50.
std::string Bloque(int kind) { return std::string(kBloquePrefix) + std::to_string(kind); }

std::string RewardTime(std::string_view kind) { return std::string(kind) + kTimeSuffix; }

namespace {

// The three row makers fill the fields their type does not use with zero or an empty string, and
// leave the pattern at None.
KeySpec Int(const char* name, int32_t def, const char* holds) {
  return {name, Type::Int, def, 0.0f, "", holds};
}
KeySpec Float(const char* name, float def, const char* holds) {
  return {name, Type::Float, 0, def, "", holds};
}
KeySpec Str(const char* name, const char* holds) { return {name, Type::String, 0, 0.0f, "", holds}; }

// Rows keep bare pointers to their names and descriptions, so those texts must outlive the table,
// as string literals do.
std::vector<KeySpec> MakeTable() {
  std::vector<KeySpec> t;
  // Runs parallel to kWallet: entry i describes key i, so the two orders must change together.
  const char* wallet_holds[kMineralCount] = {"wallet: copper", "wallet: ruby", "wallet: gold",
                                             "wallet: diamond", "wallet: emerald"};
  for (int i = 0; i < kMineralCount; ++i) t.push_back(Int(kWallet[i], 0, wallet_holds[i]));
  for (int i = 0; i < kMineralCount; ++i)
    t.push_back(Int(kLifetime[i], 0, "lifetime count of a mineral, never decreased"));
  for (int i = 0; i < kMineralCount; ++i)
    t.push_back(Int(kAchievementFlag[i], 0, "1 once the 1000-minerals achievement is reported"));

  // Durations read 0 when absent; the HUD's start-up stores 5 over a 0.
  t.push_back(Int(kBig, 0, "Grow duration, seconds (5..25)"));
  t.push_back(Int(kFast, 0, "Fast duration, seconds (5..25)"));
  t.push_back(Int(kSplitter, 0, "pickaxe copy lifetime, seconds (5..25)"));
  t.push_back(Int(kCoinCollector, 0, "collector tier 0..5"));
  t.push_back(Float(kSizeCoin, 0.0f, "collector scale; the HUD stores 0.1 over a 0"));
  t.push_back(Int(kAutoCollector, 0, "1 once the collector tier reached 5"));
  t.push_back(Int(kTipoPico, 0, "pickaxe tier 0..5"));
  t.push_back(Int(kTipoTNT, 0, "TNT tier 0..6"));
  t.push_back(Float(kTNTFill, 0.0f, "TNT bar fill 0..1"));
  t.push_back(Float(kFastFill, 0.0f, "Fast bar fill 0..1"));
  t.push_back(Float(kBigFill, 0.0f, "Grow bar fill 0..1"));
  t.push_back(Float(kSplitFill, 0.0f, "Splitter bar fill 0..1"));

  t.push_back(Int(kBioma, 0, "biome the pickaxe has reached"));
  // The one Int row whose absent value is not 0: GetInt yields 50 until something is stored.
  t.push_back(Int(kDistancia, 50, "depth distance of the next biome change past biome 4"));
  t.push_back(Int(kAlternador, 0, "0 or 1: the next step of Distancia"));
  t.push_back(Str(kMapaGuardado, "saved block field, JSON"));
  t.push_back(Float(kPicoPosX, 0.0f, "pickaxe x in the saved map"));
  t.push_back(Float(kPicoPosY, 0.0f, "pickaxe y in the saved map"));
  t.push_back(Float(kLastOffset, 0.0f, "camera height at the last map load or save"));
  t.push_back(Float(kBar, 0.0f, "camera travel between saves"));
  t.push_back(Float(kOffsetBarrin, 0.0f, "copy of Bar taken when the depth bar starts"));
  t.push_back(Int(kCiclosCompletos, 0, "completed depth-bar cycles"));
  t.push_back(Float(kProfundidadAcumulada, 0.0f, "depth used up by completed cycles"));
  t.push_back(Int(kBarra, 0, "0 in the first depth-bar cycle, 1 after"));
  t.push_back(Int(kPercent, 0, "depth achievements reported so far"));
  t.push_back(Int(kLeaderPuntaje, 0, "current depth score, percent"));
  t.push_back(Int(kUltimoPuntajeEnviado, 0, "last score sent to the leaderboard"));

  for (const char* ball : {kSnowBall, kDirtBall, kStoneBall, kMagmaBall, kTNTBall})
    t.push_back(Int(ball, 0, "balls of that kind bought (level 0..6)"));
  KeySpec bloque = Int(kBloquePrefix, 0, "blocks of kind k broken; key Bloque + k, k 0..50");
  // The pattern makes one row stand for 51 keys. Row leaves such rows out, so GetInt on "Bloque7"
  // falls back to 0, which is also this row's default.
  bloque.pattern = KeySpec::Pattern::BlockKind;
  t.push_back(bloque);
  KeySpec reward = Str(kTimeSuffix, "UTC time of the last reward grant; key kind + _Time");
  reward.pattern = KeySpec::Pattern::RewardTime;
  t.push_back(reward);
  t.push_back(Int(kIntersticial, 0, "games started since the last interstitial"));
  // AudioSettings reads both volume keys straight from the store with its own 1.0 fallback, so a
  // changed default must be changed there too.
  t.push_back(Float(kMusicVolume, 1.0f, "music volume 0..1"));
  t.push_back(Float(kSFXVolume, 1.0f, "effects volume 0..1"));
  t.push_back(Int(kHints, 0, "first-dive hints learned, bits: 1 drag, 2 panel, 4 abilities"));
  return t;
}

}  // namespace

const std::vector<KeySpec>& Table() {
  // Built on the first call and kept for the whole run. Row holds pointers into this vector, so it
  // must stay unmodified.
  static const std::vector<KeySpec> table = MakeTable();
  return table;
}

// Scans the rows in order and returns a copy of the match. For a family member the copy's name is
// still only the literal part, such as "Bloque" for "Bloque7".
std::optional<KeySpec> Find(std::string_view key) {
  for (const KeySpec& k : Table()) {
    switch (k.pattern) {
      case KeySpec::Pattern::None:
        if (key == k.name) return k;
        break;
      case KeySpec::Pattern::BlockKind: {
        std::string_view prefix = kBloquePrefix;
        // The bare prefix is no key, so at least one more character is required. The break leaves
        // only the switch, and the scan goes on with the next row.
        if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) break;
        std::string_view digits = key.substr(prefix.size());
        // Decimal, no leading zeros.
        if (digits.size() > 1 && digits[0] == '0') break;
        int n = -1;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The number must use up the whole rest of the key and lie in range: "Bloque50" matches,
        // while "Bloque51" fails the bound and "Bloque7x" stops before its end. A number too large
        // for int sets ec and is refused.
        if (ec == std::errc() && p == digits.data() + digits.size() && n >= 0 && n < kBlockKinds)
          return k;
        break;
      }
      case KeySpec::Pattern::RewardTime:
        // Compares the whole key with each name RewardTime builds, so the suffix after an unlisted
        // kind does not match.
        for (const char* kind : {kRewardDoubleD, kRewardPor2, kRewardTap, kRewardTnt})
          if (key == RewardTime(kind)) return k;
        break;
    }
  }
  return std::nullopt;
}

namespace {
// Keys are read several times a frame: index the fixed rows once.
const KeySpec* Row(const char* key) {
  // The map is filled once, on first use. Its keys view the rows' own name texts and its values
  // point into the static table, so neither can dangle while the table stands.
  static const std::unordered_map<std::string_view, const KeySpec*> rows = [] {
    std::unordered_map<std::string_view, const KeySpec*> m;
    for (const KeySpec& k : Table())
      if (k.pattern == KeySpec::Pattern::None) m.emplace(k.name, &k);
    return m;
  }();
  auto it = rows.find(key);
  return it == rows.end() ? nullptr : it->second;
}
}  // namespace

int32_t GetInt(const char* key) {
  // The row's type is not checked: asking for a Float key here uses that row's int_default, which
  // is 0.
  const KeySpec* k = Row(key);
  return host::prefs().get_int(key, k ? k->int_default : 0);
}

float GetFloat(const char* key) {
  const KeySpec* k = Row(key);
  return host::prefs().get_float(key, k ? k->float_default : 0.0f);
}

bool Has(std::string_view key) {
  // Goes through Find rather than Row so that family keys such as "tap_Time" are also checked
  // under their type; the price is a scan of the table on each call.
  if (std::optional<KeySpec> k = Find(key)) return host::prefs().has(key, k->type);
  return host::prefs().has(key);
}

// Both "cobre" and "cobre2" give 0, so a caller can't tell from the index which of the two keys it
// passed.
int MineralIndex(std::string_view key) {
  for (int i = 0; i < kMineralCount; ++i)
    if (key == kWallet[i] || key == kLifetime[i]) return i;
  return -1;
}

}  // namespace keys

namespace wallet {

namespace {
// Unlike MineralIndex, this accepts wallet keys only: "cobre2" gives -1, which keeps lifetime
// counters from being spent or collected into.
int WalletIndex(std::string_view mineral) {
  for (int i = 0; i < keys::kMineralCount; ++i)
    if (mineral == keys::kWallet[i]) return i;
  return -1;
}
}  // namespace

int32_t Count(std::string_view mineral) {
  int i = WalletIndex(mineral);
  return i < 0 ? 0 : host::prefs().get_int(keys::kWallet[i], 0);
}

bool CanAfford(std::string_view mineral, int cost) {
  // The index test is needed because Count returns 0 for an unknown mineral, which would otherwise
  // pass for a cost of 0.
  return WalletIndex(mineral) >= 0 && Count(mineral) >= cost;
}

bool Charge(std::string_view mineral, int cost) {
  int i = WalletIndex(mineral);
  // A negative cost is refused because subtracting it would add to the wallet. A cost of 0 goes
  // through and writes the same count back.
  if (i < 0 || cost < 0) return false;
  int32_t now = host::prefs().get_int(keys::kWallet[i], 0);
  if (now < cost) return false;
  // The checks above ensure 0 <= cost <= now, so the result can neither overflow nor go below
  // zero: 12 minus 5 stores 7, while a wallet of 4 has already been turned away.
  host::prefs().set_int(keys::kWallet[i], now - cost);
  return true;
}

int32_t Collect(std::string_view mineral) {
  int i = WalletIndex(mineral);
  if (i < 0) return 0;
  auto& p = host::prefs();
  // A count already at the top stays there instead of wrapping to a negative wallet.
  auto plus_one = [](int32_t v) { return v < INT32_MAX ? v + 1 : v; };
  p.set_int(keys::kWallet[i], plus_one(p.get_int(keys::kWallet[i], 0)));
  // Each counter is raised from its own stored value, since purchases lower only the wallet: with
  // 3 in the wallet and 40 over the lifetime, the store ends at 4 and 41, and 41 is returned.
  int32_t life = plus_one(p.get_int(keys::kLifetime[i], 0));
  p.set_int(keys::kLifetime[i], life);
  return life;
}

}  // namespace wallet
