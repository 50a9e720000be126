/*
 * Turns the constexpr tier tables into the vectors that the pickaxe and the HUD hold, building a
 * fresh one on each call. The pickaxe and TNT upgrade lists leave out tier 0, so their element i
 * is tier i + 1. The damage, sprite and duration lists keep tier 0, so there the index is the tier
 * itself.
 */
#include "scenes/tiers.h"

#include "art/pickaxe.h"

namespace scenes {

namespace {
// Tier is named by the caller and N comes from the table. Tier must accept value, cost and mineral
// key in that order.
template <class Tier, size_t N>
std::vector<Tier> Durations(const std::array<DurationTier, N>& t) {
  std::vector<Tier> out;
  for (const DurationTier& d : t) out.push_back(Tier{d.value, d.price.cost, d.price.requiredMaterial});
  return out;
}
}  // namespace

std::vector<Player::PickaxeUpgrade> pickaxe_upgrades() {
  std::vector<Player::PickaxeUpgrade> out;
  for (size_t k = 1; k < kPickaxeTiers.size(); ++k) {
    const PickaxeTier& t = kPickaxeTiers[k];
    // Filled by position, mineral before cost; tnt_upgrades puts the cost first. The first element
    // is tier 1: damage 9, 10 of kCobre, next label "100".
    out.push_back({t.damage, art::pickaxe_texture(int(k)), t.price.requiredMaterial, t.price.cost,
                   t.nextPriceText});
  }
  return out;
}

std::vector<Player::TNTUpgrade> tnt_upgrades() {
  std::vector<Player::TNTUpgrade> out;
  for (size_t k = 1; k < kTntTiers.size(); ++k) {
    const TntTier& t = kTntTiers[k];
    // The blast radius is not passed on here, only price, label and picture.
    out.push_back({t.price.cost, t.price.requiredMaterial, t.nextPriceText,
                   art::tnt_charge_texture(int(k))});
  }
  return out;
}

std::vector<int> pickaxe_damage() {
  std::vector<int> out;
  for (const PickaxeTier& t : kPickaxeTiers) out.push_back(t.damage);
  return out;
}

std::vector<host::TexturePtr> pickaxe_sprites() {
  std::vector<host::TexturePtr> out;
  for (size_t k = 0; k < kPickaxeTiers.size(); ++k) out.push_back(art::pickaxe_texture(int(k)));
  return out;
}

std::vector<host::TexturePtr> tnt_sprites() {
  std::vector<host::TexturePtr> out;
  for (size_t k = 0; k < kTntTiers.size(); ++k) out.push_back(art::tnt_charge_texture(int(k)));
  return out;
}

// Element 0 is the starting tier, here 5 seconds at cost 0.
std::vector<UIScript::UpgradeLevel> big_upgrades() {
  return Durations<UIScript::UpgradeLevel>(kBigTiers);
}
std::vector<UIScript::FastUpgrade> fast_upgrades() {
  return Durations<UIScript::FastUpgrade>(kFastTiers);
}
std::vector<UIScript::SplitterUpgrade> splitter_upgrades() {
  return Durations<UIScript::SplitterUpgrade>(kSplitterTiers);
}
std::vector<UIScript::CoinUpgrade> coin_upgrades() {
  return Durations<UIScript::CoinUpgrade>(kCoinTiers);
}

}  // namespace scenes
