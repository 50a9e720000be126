// The advertising client lives on its own entity that survives scene loads.
#include "scenes/powerup_ads.h"

#include "powerups/ads_script.h"

namespace scenes {

void ensure_ads_client(host::World& world) {
  if (AdsScript::instance) return;
  world.build([&] { world.create("AdsScript").add<AdsScript>(); });
}

}  // namespace scenes
