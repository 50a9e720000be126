// Drops a power-up pickup from time to time while no effect runs, and removes pickups that
// drift too far from it.
#pragma once

#include <limits>
#include <vector>

#include "host/entity.h"
#include "host/task.h"
#include "host/world.h"

class PowerUpGenerator : public host::Component {
 public:
  std::vector<const host::Template*> powerUps;
  float probabilidadPorFrame = 0.6f;
  float tiempoMinimo = 20.0f;
  float tiempoUltimaGeneracion = -std::numeric_limits<float>::infinity();

  static constexpr float kDistanciaMaxima = 6.0f;
  static constexpr float kIntervaloVigilancia = 0.2f;

  void OnFrame() override;
  void GenerarPowerUp();
  host::Task VerificarDistanciaY(host::EntityRef powerUp);
};
