// One drifting cloud: moves sideways at a speed drawn anew every frame and parks at the far
// side until the cloud cycle places it again. Positions are local to the cloud's parent.
#pragma once

#include "host/entity.h"

class MovClouds : public host::Component {
 public:
  static constexpr float kLimite = 1.25f;
  bool moverADerecha = true;

  void OnFrame() override;
};
