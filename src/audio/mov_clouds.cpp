/*
 * Moves a cloud sideways by a random speed times frame time until its x reaches the limit on the
 * side it is heading for.
 */
#include "audio/mov_clouds.h"

#include "host/app.h"

void MovClouds::OnFrame() {
  float speed = host::random().range(0.2f, 0.6f);
  float step = speed * host::time().frame_time();
  host::Vec2 p = entity().local_position();
  if (moverADerecha) {
    if (p.x < kLimite) p.x += step;
  } else {
    if (p.x > -kLimite) p.x -= step;
  }
  entity().set_local_position(p);
}
