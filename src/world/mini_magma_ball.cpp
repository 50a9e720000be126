// Mini magma ball: launch, flight time, shrink and cooldown.
#include "world/mini_magma_ball.h"

#include <algorithm>

#include "host/app.h"
#include "world/ball.h"

using host::Vec2;

void MiniMagmaBall::OnCreate() {
  rb = entity().get<host::RigidBody>();
  // Kept before any shrink, so each throw can restore the full size that OnFrame scales away.
  escalaOriginal = entity().local_scale();
  entity().set_active(false);
}

// The initial time of minus infinity lets the first throw pass the cooldown test at once.
bool MiniMagmaBall::PuedeLanzarse() const {
  return host::time().game_time() >= tiempoUltimaDesactivacion + tiempoCooldown &&
         !entity().active_self();
}

void MiniMagmaBall::Lanzar(Vec2 direccion, Vec2 origen) {
  entity().set_position(origen);
  entity().set_local_scale(escalaOriginal);
  contador = 0.0f;
  encogiendo = false;
  tiempoDeVida = host::random().range(3.0f, 9.0f);
  entity().set_active(true);
  if (!rb) rb = entity().get<host::RigidBody>();
  if (rb) rb->set_velocity(direccion.normalized() * fuerza);
}

void MiniMagmaBall::OnFrame() {
  contador += host::time().frame_time();
  if (contador >= tiempoDeVida) encogiendo = true;
  if (!encogiendo) return;
  // Falls from 1 to 0 over tiempoEscala: with a tiempoDeVida of 5 and a 1 s shrink, a contador of
  // 5.25 gives 0.75. The clamp stops a long frame from producing a negative scale.
  const float f = std::clamp(1.0f - (contador - tiempoDeVida) / tiempoEscala, 0.0f, 1.0f);
  entity().set_local_scale(escalaOriginal * f);
  if (f <= 0.0f) {
    entity().set_active(false);
    // The cooldown counts from the end of the shrink, not from the throw.
    tiempoUltimaDesactivacion = host::time().game_time();
  }
}

void MiniMagmaBall::OnContact(const host::Contact& contact) {
  if (!contact.other || contact.other->tag() != "Bloque") return;
  RebotarSobreBloque(contact, rb, multiplicadorRebote);
}
