// A sprite whose alpha pulses between two bounds at a speed drawn at start-up, so glows in
// one scene pulse out of step.
#pragma once

#include "host/entity.h"
#include "host/render.h"

class GlowOscillator : public host::Component {
 public:
  host::Sprite* sr = nullptr;
  float velocidad = 0.0f;  // alpha per second
  float alpha = 0.0f;
  bool bajando = true;
  float alphaMin = 20.0f / 255.0f;
  float alphaMax = 80.0f / 255.0f;

  void OnStartup() override;
  void OnFrame() override;
};
