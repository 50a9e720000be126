// The stuck kick shared by the pickaxe and the balls: a body that has neither moved nor fallen
// for a while is sent up again.
#pragma once

#include <cmath>

#include "host/math.h"
#include "host/physics.h"

struct DetectorAtasco {
  // One physics step: counts still time against `ultimaPosicion`, kicks the body up with
  // `impulsoAtasco` once it reaches `tiempoParaImpulsar`, and restarts when the body moves.
  static void Paso(host::RigidBody& rb, host::Vec2 p, host::Vec2& ultimaPosicion,
                   float& tiempoSinMoverse, float tiempoParaImpulsar, float impulsoAtasco,
                   float dt) {
    const host::Vec2 v = rb.velocity();
    if (host::Vec2::distance(p, ultimaPosicion) < 0.01f && std::fabs(v.y) < 0.01f) {
      tiempoSinMoverse += dt;
      if (tiempoSinMoverse >= tiempoParaImpulsar) {
        rb.set_velocity({v.x, impulsoAtasco});
        tiempoSinMoverse = 0.0f;
      }
    } else {
      tiempoSinMoverse = 0.0f;
      ultimaPosicion = p;
    }
  }
};
