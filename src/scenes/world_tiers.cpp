// Pickaxe and TNT tiers, the seven TNT charges of the TNT ability, and the pickaxe template.
#include <deque>
#include <string>

#include "art/pickaxe.h"
#include "art/sounds.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"
#include "scenes/hud_tiers.h"
#include "scenes/style.h"
#include "scenes/world_content.h"
#include "world/bloques.h"

namespace scenes {

namespace {
// Blast radius per TNT tier: each tier reaches about a quarter block further.
constexpr std::array<float, 7> kRadioCarga{1.3f, 1.6f, 1.9f, 2.2f, 2.6f, 3.0f, 3.5f};
}  // namespace

void AgregarCargasTNT(WorldTemplates& wt, std::deque<host::Template>& store) {
  for (int tier = 0; tier < 7; ++tier) {
    const BlockKind& k = block_kinds()[size_t(40 + tier)];
    store.push_back({std::string("CargaTNT") + std::to_string(tier), [&k, tier](host::Entity& e) {
                       const WorldTemplates& t = world_templates();
                       e.set_tag("JugadorTNT");
                       auto& rb = e.add<host::RigidBody>();
                       rb.mass = 0.5f;
                       auto& s = e.add<host::Sprite>();
                       s.texture = art::tnt_charge_texture(tier);
                       s.size = host::Vec2{1.0f, 1.0f} * (art::kTntChargeTexels / style::kTexelsPerUnit);
                       s.order = 8;
                       auto& box = e.add<host::BoxCollider>();
                       box.size = {0.75f, 0.75f};
                       auto& b = e.add<Bloques>();
                       b.vida = 1;
                       b.bloque = k.numero;
                       b.esTNT = true;
                       // The charge waits for its fuse: contacts do not set it off.
                       b.explotarSoloConTimer = true;
                       b.radioExplosion = kRadioCarga[size_t(tier)];
                       b.bx2d = &box;
                       b.explosionSound = art::sound("explosion_player_tnt");
                       b.explosionEffectPrefab = t.explosion;
                       b.explosionEffectJugadorPrefab = t.explosionJugador;
                       b.efectoRotura = t.efectoRotura;
                       b.colorRotura = host::Color::hex(style::pal::kDynamite);
                     }});
    wt.tnt[size_t(tier)] = &store.back();
  }
}

void AgregarPico(WorldTemplates& wt, std::deque<host::Template>& store) {
  store.push_back({"Pico", [](host::Entity& e) {
                     e.set_tag("Player");
                     auto& rb = e.add<host::RigidBody>();
                     rb.mass = 1.0f;
                     rb.fast = true;
                     rb.angular_damping = 0.3f;
                     auto& s = e.add<host::Sprite>();
                     s.texture = art::pickaxe_texture(0);
                     s.size = host::Vec2{1.0f, 1.0f} * (art::kPickaxeTexels / style::kTexelsPerUnit);
                     s.order = 10;
                     // A box nearly as wide as the gap, spun on each bounce, catches the neighbouring
                     // corners, so the pickaxe tumbles across columns instead of drilling one.
                     auto& box = e.add<host::BoxCollider>();
                     box.size = {0.9f, 0.9f};
                     box.material.friction = 0.25f;
                     box.material.bounciness = 0.0f;
                     auto& audio = e.add<host::AudioSource>();
                     auto& p = e.add<Player>();
                     p.audioSource = &audio;
                     p.clipUpgrade = art::sound("upgrade");
                     p.clipWrong = art::sound("wrong");
                     p.spritesPickaxe = pickaxe_sprites();
                     p.upgrades = pickaxe_upgrades();
                     p.tntUpgrades = tnt_upgrades();
                     p.colores = background_colors();
                     p.giroRebote = 240.0f;
                   }});
  wt.pico = &store.back();
}

std::vector<Player::PickaxeUpgrade> pickaxe_upgrades() {
  std::vector<Player::PickaxeUpgrade> out;
  for (size_t k = 0; k < kPickaxeTiers.size(); ++k) {
    const PickaxeTier& t = kPickaxeTiers[k];
    out.push_back({t.damage, art::pickaxe_texture(int(k) + 1), t.price.requiredMaterial,
                   t.price.cost, t.price.nextPriceText});
  }
  return out;
}

std::vector<Player::TNTUpgrade> tnt_upgrades() {
  std::vector<Player::TNTUpgrade> out;
  for (size_t k = 0; k < kTntTiers.size(); ++k) {
    const TierPrice& t = kTntTiers[k];
    out.push_back({t.cost, t.requiredMaterial, t.nextPriceText, art::tnt_charge_texture(int(k) + 1)});
  }
  return out;
}

std::vector<host::TexturePtr> pickaxe_sprites() {
  std::vector<host::TexturePtr> out;
  for (int i = 0; i < art::kPickaxeTiers; ++i) out.push_back(art::pickaxe_texture(i));
  return out;
}

std::vector<host::TexturePtr> tnt_sprites() {
  std::vector<host::TexturePtr> out;
  for (int i = 0; i < art::kTntTiers; ++i) out.push_back(art::tnt_charge_texture(i));
  return out;
}

}  // namespace scenes
