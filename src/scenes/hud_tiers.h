// Upgrade tier lists. The HUD shows fixed price texts with the icon of mineral k for tier k,
// so every list here is filled to charge exactly what its label shows, in that mineral.
#pragma once

#include <array>

#include "economy/keys.h"

namespace scenes {

struct TierPrice {
  int cost;
  const char* requiredMaterial;  // a wallet key
  const char* nextPriceText;     // the pickaxe or TNT label after buying this tier
};

// Pickaxe tiers 0->1 .. 4->5; labels "10", "100", "500", "800", "1000" with icons 0..4.
// Damage 9, 15, 21, 27, 33 matches the start-up table of the pickaxe.
struct PickaxeTier {
  int damage;
  TierPrice price;
};
inline constexpr std::array<PickaxeTier, 5> kPickaxeTiers{{
    {9, {10, keys::kCobre, "100"}},
    {15, {100, keys::kRubi, "500"}},
    {21, {500, keys::kOro, "800"}},
    {27, {800, keys::kDiamante, "1000"}},
    {33, {1000, keys::kEsmeralda, "Max"}},
}};

// TNT tiers 0->1 .. 5->6; labels "5", "50", "100", "400", "500", "800" with icons 0,0,1,2,3,4.
inline constexpr std::array<TierPrice, 6> kTntTiers{{
    {5, keys::kCobre, "50"},
    {50, keys::kCobre, "100"},
    {100, keys::kRubi, "400"},
    {400, keys::kOro, "500"},
    {500, keys::kDiamante, "800"},
    {800, keys::kEsmeralda, "Max"},
}};

// Grow, Fast and Splitter: values 5..25; entry k (k >= 1) is shown with icon k - 1, so it is
// paid in mineral k - 1. Entry 0 is the starting tier and is never charged.
struct DurationTier {
  int value;
  int cost;
  const char* requiredMaterial;
};
inline constexpr std::array<DurationTier, 5> kBigTiers{{
    {5, 0, keys::kCobre},
    {10, 50, keys::kCobre},
    {15, 60, keys::kRubi},
    {20, 80, keys::kOro},
    {25, 100, keys::kDiamante},
}};
inline constexpr std::array<DurationTier, 5> kFastTiers{{
    {5, 0, keys::kCobre},
    {10, 40, keys::kCobre},
    {15, 50, keys::kRubi},
    {20, 70, keys::kOro},
    {25, 90, keys::kDiamante},
}};
inline constexpr std::array<DurationTier, 5> kSplitterTiers{{
    {5, 0, keys::kCobre},
    {10, 80, keys::kCobre},
    {15, 80, keys::kRubi},
    {20, 100, keys::kOro},
    {25, 120, keys::kDiamante},
}};
// Collector tiers 0..5; labels "200", "400", "600", "800", "1000" with icons 0..4.
inline constexpr std::array<DurationTier, 6> kCoinTiers{{
    {0, 0, keys::kCobre},
    {1, 200, keys::kCobre},
    {2, 400, keys::kRubi},
    {3, 600, keys::kOro},
    {4, 800, keys::kDiamante},
    {5, 1000, keys::kEsmeralda},
}};

}  // namespace scenes
