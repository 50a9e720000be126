// Effect entities: particle bursts plus a flash that swells and fades.
#include "art/effects.h"

#include "art/pixel.h"
#include "host/render.h"
#include "host/world.h"

namespace art {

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
  const uint32_t hot = player_charge ? 0xbfe6ff : 0xffe08a;
  const uint32_t warm = player_charge ? 0x6a8cff : 0xff6a1a;

  auto& fire = e.add<host::ParticleEmitter>();
  fire.settings.burst = player_charge ? 40 : 28;
  fire.settings.lifetime = 0.55f;
  fire.settings.speed_min = 2.0f;
  fire.settings.speed_max = player_charge ? 8.0f : 6.0f;
  fire.settings.size_start = 0.35f;
  fire.settings.size_end = 0.0f;
  fire.settings.color_start = to_color(rgb(hot));
  fire.settings.color_end = to_color(rgb(warm)).with_alpha(0.0f);
  fire.settings.gravity = -3.0f;
  fire.settings.order = 60;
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
  smoke.settings.gravity = 1.5f;
  smoke.settings.order = 55;
  smoke.settings.texture = soft_circle(16, rgb(0xffffff), "explosion_dot");

  auto& flash_e = e.world().create("Destello", &e);
  auto& s = flash_e.add<host::Sprite>();
  s.texture = soft_circle(32, rgb(0xffffff), "flash_dot");
  s.color = to_color(rgb(hot));
  s.size = {1.0f, 1.0f};
  s.order = 65;
  return flash_e;
}

}  // namespace art
