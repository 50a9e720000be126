// Sizes the orthographic view once so the whole field width fits the screen, and places the
// two band limits just outside the top and bottom of the view.
#pragma once

#include "host/entity.h"
#include "host/render.h"

class AspectRatio : public host::Component {
 public:
  int anchoBloques = 9;
  float separacion = 1.2f;
  float margenExtra = 0.6f;
  host::EntityRef limiteSuperior;
  host::EntityRef limiteInferior;
  host::Camera* cam = nullptr;

  void OnStartup() override;
  void AjustarCamara();

  // Orthographic size that shows the field width on a screen of this aspect (w / h).
  static float TamanoOrtografico(float aspecto, int anchoBloques, float separacion,
                                 float margenExtra);
};
