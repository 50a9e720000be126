// A background whose repeating texture scrolls at a fixed speed, in game time.
#pragma once

#include "host/entity.h"
#include "host/render.h"

class BackGround : public host::Component {
 public:
  host::Vec2 velocidadMovimiento;  // texture units per second
  host::Vec2 offset;               // this frame's scroll step
  host::Sprite* material = nullptr;  // the entity's own sprite, taken at start-up

  void OnStartup() override;
  void OnFrame() override;
};
