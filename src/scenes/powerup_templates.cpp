// Power-up pickups: a blinking badge with a trigger the collector touches. The effects'
// balls and the reward panel's buttons come from the scene's reward panel when one is made.
#include "scenes/powerup_templates.h"

#include "art/powerups.h"
#include "art/sounds.h"
#include "host/physics.h"
#include "host/render.h"
#include "powerups/power_ups.h"
#include "scenes/world_balls.h"
#include "scenes/layers.h"
#include "scenes/moved_trigger.h"

namespace scenes {
namespace {

constexpr float kTamano = 1.4f;  // world units; a little over a block, to stand out
constexpr int kOrden = 45;       // over blocks and balls, under the collector's glow

void Construir(host::Entity& e, art::PowerUpLook look, bool PowerUps::*flag) {
  e.set_tag("PowerUp");
  MovedTrigger(e, art::powerup_icon(look), {kTamano, kTamano}, kOrden, kTamano * 0.5f,
               layers::kPowerUp, layers::kCollector);
  auto& pu = e.add<PowerUps>();
  pu.*flag = true;
  pu.clipRecogida = art::sound("powerup_pickup");
  GiveBallTemplates(pu);
  // The same four buttons as the panel, so a pickup's effect switches them off and on too.
  for (PowerUps* panel : e.world().find_all<PowerUps>()) {
    if (panel->EsPickup()) continue;
    pu.doubleD = panel->doubleD;
    pu.por2 = panel->por2;
    pu.tap = panel->tap;
    pu.tnt = panel->tnt;
    pu.doubleText = panel->doubleText;
    pu.Por2Text = panel->Por2Text;
    pu.TapText = panel->TapText;
    pu.tntText = panel->tntText;
    pu.horasCooldown = panel->horasCooldown;
    break;
  }
}

}  // namespace

const std::array<host::Template, 4>& powerup_templates() {
  static const std::array<host::Template, 4> t{{
      {"PowerUpDoubleDamage",
       [](host::Entity& e) { Construir(e, art::PowerUpLook::DoubleDamage, &PowerUps::DoubleDamage); }},
      {"PowerUpBalls", [](host::Entity& e) { Construir(e, art::PowerUpLook::Balls, &PowerUps::x2); }},
      {"PowerUpTap", [](host::Entity& e) { Construir(e, art::PowerUpLook::Tap, &PowerUps::Tap); }},
      {"PowerUpTNT", [](host::Entity& e) { Construir(e, art::PowerUpLook::TntBall, &PowerUps::TNT); }},
  }};
  return t;
}

}  // namespace scenes
