// Every preference-store key the game keeps, in one table: name, type and the value a read
// yields when the key is absent. Use these constants instead of writing a key's text again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/prefs.h"

namespace keys {

// ---- wallet, lifetime counters, achievement flags ----
inline constexpr const char* kCobre = "cobre";
inline constexpr const char* kRubi = "rubi";
inline constexpr const char* kOro = "oro";
inline constexpr const char* kDiamante = "diamante";
inline constexpr const char* kEsmeralda = "esmeralda";
inline constexpr const char* kCobre2 = "cobre2";
inline constexpr const char* kRubi2 = "rubi2";
inline constexpr const char* kOro2 = "oro2";
inline constexpr const char* kDiamante2 = "diamante2";
inline constexpr const char* kEsmeralda2 = "esmeralda2";
inline constexpr const char* kMineralLogro = "MineralLogro";
inline constexpr const char* kMineralLogro2 = "MineralLogro2";
inline constexpr const char* kMineralLogro3 = "MineralLogro3";
inline constexpr const char* kMineralLogro4 = "MineralLogro4";
inline constexpr const char* kMineralLogro5 = "MineralLogro5";

// ---- upgrades and abilities ----
inline constexpr const char* kBig = "Big";
inline constexpr const char* kFast = "Fast";
inline constexpr const char* kSplitter = "Splitter";
inline constexpr const char* kCoinCollector = "CoinCollector";
inline constexpr const char* kSizeCoin = "SizeCoin";
inline constexpr const char* kAutoCollector = "AutoCollector";
inline constexpr const char* kTipoPico = "TipoPico";
inline constexpr const char* kTipoTNT = "TipoTNT";
inline constexpr const char* kTNTFill = "TNTFill";
inline constexpr const char* kFastFill = "FastFill";
inline constexpr const char* kBigFill = "BigFill";
inline constexpr const char* kSplitFill = "SplitFill";

// ---- world, map and depth ----
inline constexpr const char* kBioma = "Bioma";
inline constexpr const char* kDistancia = "Distancia";
inline constexpr const char* kAlternador = "Alternador";
inline constexpr const char* kMapaGuardado = "MapaGuardado";
inline constexpr const char* kPicoPosX = "PicoPosX";
inline constexpr const char* kPicoPosY = "PicoPosY";
inline constexpr const char* kLastOffset = "LastOffset";
inline constexpr const char* kBar = "Bar";
inline constexpr const char* kOffsetBarrin = "OffsetBarrin";
inline constexpr const char* kCiclosCompletos = "CiclosCompletos";
inline constexpr const char* kProfundidadAcumulada = "ProfundidadAcumulada";
inline constexpr const char* kBarra = "Barra";
inline constexpr const char* kPercent = "Percent";
inline constexpr const char* kLeaderPuntaje = "LeaderPuntaje";
inline constexpr const char* kUltimoPuntajeEnviado = "UltimoPuntajeEnviado";

// ---- balls, statistics, rewards, advertising, settings ----
inline constexpr const char* kSnowBall = "SnowBall";
inline constexpr const char* kDirtBall = "DirtBall";
inline constexpr const char* kStoneBall = "StoneBall";
inline constexpr const char* kMagmaBall = "MagmaBall";
inline constexpr const char* kTNTBall = "TNTBall";
inline constexpr const char* kBloquePrefix = "Bloque";  // + block kind 0..50
inline constexpr int kBlockKinds = 51;
inline constexpr const char* kTimeSuffix = "_Time";  // reward kind + suffix
inline constexpr const char* kRewardDoubleD = "doubleD";
inline constexpr const char* kRewardPor2 = "por2";
inline constexpr const char* kRewardTap = "tap";
inline constexpr const char* kRewardTnt = "tnt";
inline constexpr const char* kIntersticial = "Intersticial";
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kSFXVolume = "SFXVolume";
inline constexpr const char* kHints = "Hints";  // first-dive hints already learned

// Pattern keys.
std::string Bloque(int kind);                   // "Bloque" + kind, kind 0..50
std::string RewardTime(std::string_view kind);  // "doubleD_Time", "por2_Time", ...

// ---- the table ----
using Type = host::Prefs::Type;

struct KeySpec {
  const char* name;            // for a pattern row, the literal part
  Type type;
  int32_t int_default;         // Int keys
  float float_default;         // Float keys
  const char* string_default;  // String keys
  const char* holds;           // what the key holds
  enum class Pattern { None, BlockKind, RewardTime } pattern = Pattern::None;
};

// Every key of the game, in the order of the key list (pattern rows stand for their family).
const std::vector<KeySpec>& Table();
// The row of a concrete stored key (pattern families included); nullopt for a foreign key.
std::optional<KeySpec> Find(std::string_view key);

// Typed reads with the table's absent value (the table is the one place defaults live).
int32_t GetInt(const char* key);
float GetFloat(const char* key);
// Whether the store holds `key` as the table's type for it: a value of another type is
// absent, as the typed reads above say. A key outside the table counts under any type.
bool Has(std::string_view key);

// ---- minerals ----
inline constexpr int kMineralCount = 5;
// Wallet keys in the fixed mineral order (copper 0, ruby 1, gold 2, diamond 3, emerald 4);
// each is also the name of its pickup pool.
inline constexpr std::array<const char*, kMineralCount> kWallet{kCobre, kRubi, kOro, kDiamante,
                                                                kEsmeralda};
inline constexpr std::array<const char*, kMineralCount> kLifetime{kCobre2, kRubi2, kOro2,
                                                                  kDiamante2, kEsmeralda2};
inline constexpr std::array<const char*, kMineralCount> kAchievementFlag{
    kMineralLogro, kMineralLogro2, kMineralLogro3, kMineralLogro4, kMineralLogro5};
// Index of a wallet key or lifetime key, -1 for anything else.
int MineralIndex(std::string_view key);

}  // namespace keys

// The mineral wallet: reads and writes go straight to the store, no copy is kept.
namespace wallet {

int32_t Count(std::string_view mineral);        // 0 for an unknown mineral name
bool CanAfford(std::string_view mineral, int cost);
// Re-reads the wallet and writes it minus cost; false (nothing written) when it would go
// below zero or the mineral is unknown. Call after writing the purchase's own key.
bool Charge(std::string_view mineral, int cost);
// One collected pickup: the wallet first, then the lifetime counter. Returns the new
// lifetime count (0 for an unknown mineral, nothing written).
int32_t Collect(std::string_view mineral);

}  // namespace wallet
