// Effect entities: particle bursts plus a flash that swells and fades.
#include "art/effects.h"

#include <algorithm>
#include <cmath>

#include "art/pixel.h"
#include "host/render.h"
#include "host/world.h"

namespace art {

// Fills in entities the caller has made, setting only the look and leaving growth and fading of
// the sprites to the caller. An explosion puts its fire on the entity itself and hangs smoke,
// debris, sparks and flash on children; the white core and the ring are separate additions to the
// same parent. Those three sprite builders return the new child, not the parent, so the caller can
// animate it. The order numbers keep the layers of one blast apart: smoke 55, debris 58, fire 60,
// flash 65, sparks 66, ring 67, core 68.
void build_break_effect(host::Entity& e) {
  auto& p = e.add<host::ParticleEmitter>();
  p.settings.burst = 7;
  p.settings.lifetime = 0.45f;
  p.settings.speed_min = 1.5f;
  p.settings.speed_max = 3.5f;
  p.settings.size_start = 0.2f;
  p.settings.size_end = 0.05f;
  p.settings.gravity = -14.0f;
  p.settings.spread_degrees = 160.0f;
  p.settings.direction_degrees = 90.0f;
  p.settings.order = 40;
}

host::Entity& build_explosion_effect(host::Entity& e, bool player_charge) {
  const uint32_t hot = player_charge ? 0xfff6d8 : 0xffe08a;
  const uint32_t warm = player_charge ? 0xff8c2a : 0xff6a1a;

  auto& fire = e.add<host::ParticleEmitter>();
  fire.settings.burst = player_charge ? 48 : 36;
  fire.settings.lifetime = 0.5f;
  fire.settings.speed_min = 1.5f;
  fire.settings.speed_max = player_charge ? 8.0f : 6.5f;
  fire.settings.size_start = player_charge ? 0.7f : 0.6f;
  fire.settings.size_end = 0.1f;
  fire.settings.color_start = to_color(rgb(hot));
  // Alpha ends at zero, so a flame fades out while it cools instead of vanishing at the end of its
  // lifetime.
  fire.settings.color_end = to_color(rgb(warm)).with_alpha(0.0f);
  fire.settings.gravity = -2.0f;
  fire.settings.order = 60;
  // White, so the hue comes from the colour settings; smoke and sparks ask for the same dot with
  // the same size and name.
  fire.settings.texture = soft_circle(16, rgb(0xffffff), "explosion_dot");

  auto& smoke_e = e.world().create("Humo", &e);
  auto& smoke = smoke_e.add<host::ParticleEmitter>();
  smoke.settings.burst = 12;
  smoke.settings.lifetime = 1.1f;
  smoke.settings.speed_min = 0.5f;
  smoke.settings.speed_max = 1.8f;
  smoke.settings.size_start = 0.5f;
  smoke.settings.size_end = 0.9f;
  smoke.settings.color_start = host::Color::hex(0x4a4048, 0.7f);
  smoke.settings.color_end = host::Color::hex(0x2a2430, 0.0f);
  // Positive where the other emitters are negative: smoke drifts up while debris falls.
  smoke.settings.gravity = 1.5f;
  smoke.settings.order = 55;
  smoke.settings.texture = soft_circle(16, rgb(0xffffff), "explosion_dot");

  // Chunks of the broken blocks, thrown out and falling back: square, unlit rock.
  for (int k = 0; k < 2; ++k) {
    // The first pass makes the larger dark chunks, the second the smaller pale ones. The burst
    // count applies to each pass, so a player's charge throws 32 chunks and other blasts 24.
    auto& debris_e = e.world().create(k == 0 ? "Escombros" : "EscombrosClaros", &e);
    auto& debris = debris_e.add<host::ParticleEmitter>();
    debris.settings.burst = player_charge ? 16 : 12;
    debris.settings.lifetime = 0.9f;
    debris.settings.speed_min = 3.0f;
    debris.settings.speed_max = player_charge ? 9.0f : 7.0f;
    debris.settings.size_start = k == 0 ? 0.24f : 0.16f;
    debris.settings.size_end = 0.1f;
    debris.settings.color_start = host::Color::hex(k == 0 ? 0x3b2a22 : 0x8a6a4a);
    // Same hue as the start with zero alpha, so only the opacity changes.
    debris.settings.color_end = host::Color::hex(k == 0 ? 0x3b2a22 : 0x8a6a4a, 0.0f);
    debris.settings.gravity = -16.0f;
    debris.settings.spread_degrees = 300.0f;
    debris.settings.order = 58;
  }

  // Sparks: few, fast, gone at once.
  auto& sparks_e = e.world().create("Chispas", &e);
  auto& sparks = sparks_e.add<host::ParticleEmitter>();
  sparks.settings.burst = 18;
  sparks.settings.lifetime = 0.3f;
  sparks.settings.speed_min = 6.0f;
  sparks.settings.speed_max = 12.0f;
  sparks.settings.size_start = 0.12f;
  sparks.settings.size_end = 0.0f;
  sparks.settings.color_start = host::Color::white();
  sparks.settings.color_end = to_color(rgb(hot)).with_alpha(0.0f);
  sparks.settings.gravity = -4.0f;
  sparks.settings.order = 66;
  sparks.settings.texture = soft_circle(16, rgb(0xffffff), "explosion_dot");

  auto& flash_e = e.world().create("Destello", &e);
  auto& s = flash_e.add<host::Sprite>();
  s.texture = soft_circle(32, rgb(0xffffff), "flash_dot");
  s.color = to_color(rgb(hot));
  // A starting size only; the caller swells it through the returned entity.
  s.size = {1.0f, 1.0f};
  s.order = 65;
  s.flash = true;
  return flash_e;
}

host::Entity& add_flash_core(host::Entity& e) {
  auto& core_e = e.world().create("DestelloBlanco", &e);
  auto& s = core_e.add<host::Sprite>();
  s.texture = soft_circle(32, rgb(0xffffff), "flash_dot");
  s.color = host::Color::white();
  s.size = {1.0f, 1.0f};
  s.order = 68;
  s.flash = true;
  return core_e;
}

host::Entity& add_shock_ring(host::Entity& e, bool player_charge) {
  auto& ring_e = e.world().create("OndaExpansiva", &e);
  auto& s = ring_e.add<host::Sprite>();
  s.texture = shock_ring();
  // The texture is white, so this alone colours the ring: cold blue-white for the player's charge,
  // warm cream otherwise.
  s.color = player_charge ? to_color(rgb(0xdff2ff)) : to_color(rgb(0xfff1c8));
  s.size = {1.0f, 1.0f};
  s.order = 67;
  return ring_e;
}

// Built on the first call and kept in the static, so later rings share one texture.
host::TexturePtr shock_ring() {
  static host::TexturePtr t;
  if (t) return t;
  // A thin bright band: the air pushed out by the blast.
  const int n = 64;
  auto tex = host::Texture::make(n, n, 0);
  tex->name = "shock_ring";
  tex->smooth = true;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Texel centres map to -1..1, so column 0 gives -0.984 and column 63 gives 0.984, which
      // keeps the ring centred.
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.0f) continue;
      // Full at radius 0.9 and fading linearly to nothing at 0.83 and 0.97, inside the circle, so
      // the rim is never cut; radius 0.865 gives half strength.
      const float edge = std::clamp(1.0f - std::fabs(r - 0.9f) / 0.07f, 0.0f, 1.0f);
      tex->at(x, y) = rgba(255, 255, 255, uint8_t(std::clamp(edge, 0.0f, 1.0f) * 255));
    }
  t = tex;
  return t;
}

}  // namespace art
