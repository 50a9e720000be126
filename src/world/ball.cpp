// Ball behaviour: band limits and the stuck kick in the physics tick, kind actions and the
// bounce on block contacts.
#include "world/ball.h"

#include <cmath>

#include "host/app.h"
#include "host/log.h"
#include "world/atasco.h"
#include "world/map_generator.h"
#include "world/mini_magma_ball.h"

using host::Vec2;

// Moves a ball by rules applied in the physics tick and on block contacts. Startup finds the body,
// the two band limits and the generator; each physics step then returns the ball to the field
// sideways, holds it within the band and feeds the stuck detector, in that order. A contact with a
// block runs the magma or TNT action first and the bounce last. The bounce is a free function that
// needs just a contact and a body.
bool RebotarSobreBloque(const host::Contact& contact, host::RigidBody* rb, float factor) {
  // One normal serves every point of a contact; it points away from the block.
  if (!rb || contact.points.empty() || contact.normal.y <= 0.9f) return false;
  // The old velocity is dropped, not reflected. Only the upward part is scaled: a draw of 1.2 with
  // factor 1.5 rises at 1.8.
  const float h = host::random().range(-0.4f, 0.4f);
  const float v = host::random().range(0.6f, 1.6f);
  rb->set_velocity({h, v * factor});
  return true;
}

void Ball::OnStartup() {
  rb = entity().get<host::RigidBody>();
  if (host::Entity* e = world().find_with_tag("LimiteSuperior"))
    limiteSuperior = e->ref();
  else
    host::log::warning("No se encontró el objeto con tag 'LimiteSuperior'");
  if (host::Entity* e = world().find_with_tag("LimiteInferior"))
    limiteInferior = e->ref();
  else
    host::log::warning("No se encontró el objeto con tag 'LimiteInferior'");
  if (MapGenerator* m = world().find<MapGenerator>()) mapa = m;
  ultimaPosicion = position();
}

void Ball::OnPhysics() {
  if (!rb) return;
  // Comes first because it can change position and velocity, which the band check below reads
  // afresh.
  if (MapGenerator* m = mapa.get()) m->DevolverAlPozo(entity(), rb);
  host::Entity* arriba = limiteSuperior.get();
  host::Entity* abajo = limiteInferior.get();
  if (arriba && abajo) {
    Vec2 p = position();
    Vec2 v = rb->velocity();
    if (p.y > arriba->position().y) {
      // Above the band while rising: back inside, sent down at half speed.
      if (v.y >= 0.0f) {
        // Rising at 4 becomes falling at 2. A ball above the limit that already falls is left to
        // come back by itself.
        rb->set_velocity({v.x, -0.5f * std::fabs(v.y)});
        entity().set_position({p.x, arriba->position().y - 0.01f});
      }
    } else if (p.y < abajo->position().y) {
      // Keeps the full speed but always upward, so falling at 5 becomes rising at 5.
      rb->set_velocity({v.x, std::fabs(v.y)});
      entity().set_position({p.x, abajo->position().y + 0.01f});
    }
  }

  // Asks for the position again, since the steps above may have moved the ball.
  DetectorAtasco::Paso(*rb, position(), ultimaPosicion, tiempoSinMoverse, tiempoParaImpulsar,
                       impulsoAtasco, host::time().physics_step());
}

void Ball::OnContact(const host::Contact& contact) {
  if (!contact.other || contact.other->tag() != "Bloque") return;
  if (Magma) {
    // The pair is made on the first block contact and then reused; the flag is not cleared here,
    // so later contacts only throw.
    if (!miniInstanciadas && miniMagmaPrefab) {
      mini1 = world().instantiate(*miniMagmaPrefab, {}).get<MiniMagmaBall>();
      mini2 = world().instantiate(*miniMagmaPrefab, {}).get<MiniMagmaBall>();
      miniInstanciadas = true;
    }
    const Vec2 p = position();
    if (MiniMagmaBall* m = mini1.get(); m && m->PuedeLanzarse()) m->Lanzar({-0.7f, 1.0f}, p);
    if (MiniMagmaBall* m = mini2.get(); m && m->PuedeLanzarse()) m->Lanzar({0.7f, 1.0f}, p);
  } else if (Tnt) {
    if (ps) ps->play();
    if (clip) clip->play();
    // Runs as a task, so the contact goes on to the bounce without waiting for the pulse to end.
    start_task(ActivarColliderTntTemporalmente());
  }
  // Reached by all ball kinds. A side hit fails the normal test and keeps its velocity, though the
  // kind action has already run.
  RebotarSobreBloque(contact, rb, multiplicadorRebote);
}

host::Task Ball::ActivarColliderTntTemporalmente() {
  if (!tntcolider) co_return;
  tntcolider->switch_on(true);
  // The wait leaves the collider on for a moment; switching it on and off in one go would give
  // physics no step to notice it.
  co_await host::WaitSeconds{0.05f};
  tntcolider->switch_on(false);
}
