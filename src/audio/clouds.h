// The cloud cycle: places four clouds in turn, one every 1 to 9 seconds of game time, on a
// random side and at a random height around the camera.
#pragma once

#include "host/entity.h"
#include "host/task.h"

class Clouds : public host::Component {
 public:
  host::EntityRef Cloud1, Cloud2, Cloud3, Cloud4;
  host::EntityRef Camera;

  void OnStartup() override;

  host::Task CloudGenerator();
  host::Task CrearNube(host::EntityRef nube);
  // Steps 3 to 5 of a placement, given the two draws: v picks the side (below 0.5: left,
  // drifting right), dy the height around the camera.
  void ColocarNube(host::Entity& nube, float v, float dy) const;

 private:
  float camera_height_for(const host::Entity& nube) const;
};
