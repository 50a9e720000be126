/*
 * Bounces a sprite's alpha between alphaMin and alphaMax: each frame moves it by velocidad times
 * frame time, and reaching a bound clamps it and flips bajando.
 */
#include "audio/glow_oscillator.h"

#include "host/app.h"

void GlowOscillator::OnStartup() {
  sr = entity().get<host::Sprite>();
  velocidad = host::random().range(0.005f, 0.7f);
  alpha = alphaMax;
}

void GlowOscillator::OnFrame() {
  float step = velocidad * host::time().frame_time();
  if (bajando) {
    alpha -= step;
    if (alpha <= alphaMin) {
      alpha = alphaMin;
      bajando = false;
    }
  } else {
    alpha += step;
    if (alpha >= alphaMax) {
      alpha = alphaMax;
      bajando = true;
    }
  }
  if (sr) sr->color.a = alpha;
}
