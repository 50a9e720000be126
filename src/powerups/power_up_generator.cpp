// Power-up spawning and the distance watch (see power_up_generator.h).
#include "powerups/power_up_generator.h"

#include <cmath>

#include "economy/ui_script.h"
#include "host/app.h"
#include "host/log.h"
#include "powerups/power_ups.h"

void PowerUpGenerator::OnFrame() {
  const float ahora = float(host::time().game_time());
  if (ahora - tiempoUltimaGeneracion < tiempoMinimo) return;
  if (UIScript::powerUp) return;
  if (!(host::random().value() < probabilidadPorFrame)) return;
  GenerarPowerUp();
  tiempoUltimaGeneracion = ahora;  // an empty list restarts the interval all the same
}

void PowerUpGenerator::GenerarPowerUp() {
  if (powerUps.empty()) return;
  const int i = host::random().range_int(0, int(powerUps.size()));
  const host::Template* t = powerUps[size_t(i)];
  if (!t) return;
  host::Entity& p = world().instantiate(*t, entity().position(), 0.0f);
  start_task(VerificarDistanciaY(p.ref()));
}

host::Task PowerUpGenerator::VerificarDistanciaY(host::EntityRef powerUp) {
  while (true) {
    host::Entity* p = powerUp.get();
    if (!p || p->destroying()) co_return;
    // A collected pickup hosts its effect, whose last steps restore the shared values and
    // remove it; removing it here would leave them changed for good.
    if (PowerUps* pu = p->get<PowerUps>(); pu && pu->alreadyCollected) co_return;
    if (std::fabs(p->position().y - entity().position().y) > kDistanciaMaxima) {
      p->destroy();
      host::log::info("PowerDesuido");
      co_return;
    }
    co_await host::WaitSeconds{kIntervaloVigilancia};
  }
}
