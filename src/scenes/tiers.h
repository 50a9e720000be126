// Every upgrade's tier table: what each tier gives, its picture, and the price of reaching it.
// Entry k is tier k; entry 0 is the starting tier and is never charged. The HUD shows fixed
// price texts with the icon of mineral k for the k-th purchase, so every price here charges
// exactly what its button shows, in that mineral.
#pragma once

#include <array>
#include <vector>

#include "economy/keys.h"
#include "economy/ui_script.h"
#include "host/render.h"
#include "world/player.h"

namespace scenes {

struct TierPrice {
  int cost;
  const char* requiredMaterial;  // a wallet key
};

// Pickaxe tiers 0..5: damage of a hit; bought for "10", "100", "500", "800", "1000" with icons
// 0..4. `nextPriceText` is the label after reaching the tier. A start-up reads the damage of
// the stored tier and a purchase sets the damage of the tier bought, both from this table.
struct PickaxeTier {
  int damage;
  TierPrice price;
  const char* nextPriceText;
};
inline constexpr std::array<PickaxeTier, 6> kPickaxeTiers{{
    {3, {0, keys::kCobre}, ""},
    {9, {10, keys::kCobre}, "100"},
    {15, {100, keys::kRubi}, "500"},
    {21, {500, keys::kOro}, "800"},
    {27, {800, keys::kDiamante}, "1000"},
    {33, {1000, keys::kEsmeralda}, "Max"},
}};

// TNT tiers 0..6: the charge's blast radius, each tier about a quarter block further; bought
// for "5", "50", "100", "400", "500", "800" with icons 0, 0, 1, 2, 3, 4.
struct TntTier {
  float blastRadius;
  TierPrice price;
  const char* nextPriceText;
};
inline constexpr std::array<TntTier, 7> kTntTiers{{
    {1.3f, {0, keys::kCobre}, ""},
    {1.6f, {5, keys::kCobre}, "50"},
    {1.9f, {50, keys::kCobre}, "100"},
    {2.2f, {100, keys::kRubi}, "400"},
    {2.6f, {400, keys::kOro}, "500"},
    {3.0f, {500, keys::kDiamante}, "800"},
    {3.5f, {800, keys::kEsmeralda}, "Max"},
}};

// Grow, Fast and Splitter: durations 5..25 s; entry k (k >= 1) is shown with icon k - 1 and
// its own cost as the label, so it is paid in mineral k - 1. These are the only prices the
// labels leave free, so they pace the hour: the first two steps of each are a new player's
// first buys, and the gold and diamond steps come one after another from the first quarter
// hour to the last, between the fixed prices of 400 and more.
struct DurationTier {
  int value;
  TierPrice price;
};
inline constexpr std::array<DurationTier, 5> kBigTiers{{
    {5, {0, keys::kCobre}},
    {10, {15, keys::kCobre}},
    {15, {30, keys::kRubi}},
    {20, {150, keys::kOro}},
    {25, {300, keys::kDiamante}},
}};
inline constexpr std::array<DurationTier, 5> kFastTiers{{
    {5, {0, keys::kCobre}},
    {10, {10, keys::kCobre}},
    {15, {25, keys::kRubi}},
    {20, {200, keys::kOro}},
    {25, {450, keys::kDiamante}},
}};
inline constexpr std::array<DurationTier, 5> kSplitterTiers{{
    {5, {0, keys::kCobre}},
    {10, {20, keys::kCobre}},
    {15, {40, keys::kRubi}},
    {20, {300, keys::kOro}},
    {25, {600, keys::kDiamante}},
}};
// Collector tiers 0..5; bought for "200", "400", "600", "800", "1000" with icons 0..4.
inline constexpr std::array<DurationTier, 6> kCoinTiers{{
    {0, {0, keys::kCobre}},
    {1, {200, keys::kCobre}},
    {2, {400, keys::kRubi}},
    {3, {600, keys::kOro}},
    {4, {800, keys::kDiamante}},
    {5, {1000, keys::kEsmeralda}},
}};

// The tables as the pickaxe and the HUD hold them.
std::vector<Player::PickaxeUpgrade> pickaxe_upgrades();  // tiers 1 to 5
std::vector<Player::TNTUpgrade> tnt_upgrades();          // tiers 1 to 6
std::vector<int> pickaxe_damage();                       // tiers 0 to 5
std::vector<host::TexturePtr> pickaxe_sprites();         // tiers 0 to 5
std::vector<host::TexturePtr> tnt_sprites();             // tiers 0 to 6
std::vector<UIScript::UpgradeLevel> big_upgrades();
std::vector<UIScript::FastUpgrade> fast_upgrades();
std::vector<UIScript::SplitterUpgrade> splitter_upgrades();
std::vector<UIScript::CoinUpgrade> coin_upgrades();

}  // namespace scenes
