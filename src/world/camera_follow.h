// Follows the pickaxe down after all frame ticks (never up, never sideways) and shakes the
// view on explosions, one shake at a time.
#pragma once

#include "host/entity.h"
#include "host/math.h"
#include "host/task.h"

class CameraFollow : public host::Component {
 public:
  host::EntityRef objetivo;
  float offsetY = 3.0f;
  float posicionYMinima = 0.0f;
  host::TaskHandle shakeCoroutine;
  host::Vec2 shakeOffset;
  float posicionXInicial = 0.0f;

  void OnStartup() override;
  void OnLateFrame() override;

  void Sacudir(float duracion, float magnitud);
  host::Task Shake(float duracion, float magnitud);
};
