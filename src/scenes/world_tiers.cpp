// The seven TNT charges of the TNT ability and the pickaxe template, both from the tier tables.
#include <deque>
#include <string>

#include "art/pickaxe.h"
#include "art/sounds.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"
#include "scenes/style.h"
#include "scenes/tiers.h"
#include "scenes/world_content.h"
#include "world/bloques.h"

namespace scenes {

// Appends seven charge templates and the pickaxe template to the caller's store and records their
// addresses in `wt`. The store is a deque because adding at its end leaves earlier elements in
// place, so pointers taken from `store.back()` stay good while more templates follow. Each
// template carries a builder that adds components to an entity and wires them to each other. The
// charge builder reads the shared effects through `world_templates()` when it runs, so it does not
// depend on what `wt` held at registration.
void AgregarCargasTNT(WorldTemplates& wt, std::deque<host::Template>& store) {
  for (int tier = 0; tier < 7; ++tier) {
    // Tier 0 uses entry 40 and tier 6 entry 46. The builder keeps a reference to this entry, so
    // the list must not move its elements afterwards.
    const BlockKind& k = block_kinds()[size_t(40 + tier)];
    store.push_back({std::string("CargaTNT") + std::to_string(tier), [&k, tier](host::Entity& e) {
                       const WorldTemplates& t = world_templates();
                       // `Bloques::Explota` compares this tag to pick the player's own explosion
                       // effect over the common one.
                       e.set_tag("JugadorTNT");
                       auto& rb = e.add<host::RigidBody>();
                       rb.mass = 0.5f;
                       auto& s = e.add<host::Sprite>();
                       s.texture = art::tnt_charge_texture(tier);
                       // Texels divided by texels per unit give world units. This sizes the
                       // picture alone; the collider has its own 0.75 square.
                       s.size = host::Vec2{1.0f, 1.0f} * (art::kTntChargeTexels / style::kTexelsPerUnit);
                       s.order = 8;
                       auto& box = e.add<host::BoxCollider>();
                       box.size = {0.75f, 0.75f};
                       auto& b = e.add<Bloques>();
                       b.vida = 1;
                       // The break is counted under this number when the charge is destroyed.
                       b.bloque = k.numero;
                       b.esTNT = true;
                       // The charge waits for its fuse: contacts do not set it off.
                       b.explotarSoloConTimer = true;
                       // Reach of the overlap circle that finds the blocks to break, so a tier's
                       // strength lies here and not in its life.
                       b.radioExplosion = kTntTiers[size_t(tier)].blastRadius;
                       b.bx2d = &box;
                       b.explosionSound = art::sound("explosion_player_tnt");
                       b.explosionEffectPrefab = t.explosion;
                       b.explosionEffectJugadorPrefab = t.explosionJugador;
                       b.efectoRotura = t.efectoRotura;
                       b.colorRotura = host::Color::hex(style::pal::kDynamite);
                     }});
    // Must follow the `push_back` directly: `back()` is this tier's template only until the next
    // one is added.
    wt.tnt[size_t(tier)] = &store.back();
  }
}

void AgregarPico(WorldTemplates& wt, std::deque<host::Template>& store) {
  store.push_back({"Pico", [](host::Entity& e) {
                     // The block hit rules and the camera's search for its target both go by this
                     // tag.
                     e.set_tag("Player");
                     auto& rb = e.add<host::RigidBody>();
                     rb.mass = 1.0f;
                     rb.fast = true;
                     rb.angular_damping = 0.3f;
                     auto& s = e.add<host::Sprite>();
                     s.texture = art::pickaxe_texture(0);
                     s.size = host::Vec2{1.0f, 1.0f} * (art::kPickaxeTexels / style::kTexelsPerUnit);
                     s.order = 10;
                     // A box nearly as wide as the gap catches the neighbouring corners; its
                     // picture spins on each bounce, the box keeps the bounce it is given.
                     auto& box = e.add<host::BoxCollider>();
                     box.size = {0.9f, 0.9f};
                     box.material.friction = 0.25f;
                     box.material.bounciness = 0.0f;
                     auto& audio = e.add<host::AudioSource>();
                     auto& p = e.add<Player>();
                     // Points at the component added just above on the same entity, so the source
                     // has to be added before this line.
                     p.audioSource = &audio;
                     p.clipUpgrade = art::sound("upgrade");
                     p.clipWrong = art::sound("wrong");
                     p.spritesPickaxe = pickaxe_sprites();
                     p.upgrades = pickaxe_upgrades();
                     p.danoPorTipo = pickaxe_damage();
                     p.tntUpgrades = tnt_upgrades();
                     p.colores = background_colors();
                     p.giroRebote = 240.0f;
                   }});
  wt.pico = &store.back();
}

}  // namespace scenes
