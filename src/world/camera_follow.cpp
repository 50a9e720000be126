// Camera follow: down only, fixed x, one shake at a time.
#include "world/camera_follow.h"

#include "host/app.h"
#include "host/render.h"
#include "host/world.h"

void CameraFollow::OnStartup() {
  if (!objetivo) {
    if (host::Entity* p = world().find_with_tag("Player")) objetivo = p->ref();
  }
  const host::Vec2 p = entity().position();
  posicionYMinima = p.y;
  posicionXInicial = p.x;
}

void CameraFollow::OnLateFrame() {
  host::Entity* o = objetivo.get();
  if (!o) return;
  const float destino = o->position().y - offsetY;
  if (destino < posicionYMinima) posicionYMinima = destino;
  entity().set_position({posicionXInicial + shakeOffset.x, posicionYMinima + shakeOffset.y});
  // The view may be drawn without it (reduced motion); the position keeps it either way.
  if (auto* cam = entity().get<host::Camera>()) cam->shake = shakeOffset;
}

void CameraFollow::Sacudir(float duracion, float magnitud) {
  // Replaced, not added: a running shake stops before the new one starts.
  stop_task(shakeCoroutine);
  shakeCoroutine = start_task(Shake(duracion, magnitud));
}

host::Task CameraFollow::Shake(float duracion, float magnitud) {
  float transcurrido = 0.0f;
  while (transcurrido < duracion) {
    const host::Vec2 p = host::random().inside_unit_circle();
    shakeOffset = {p.x * magnitud, p.y * magnitud};
    transcurrido += host::time().frame_time();
    co_await host::NextFrame{};
  }
  shakeOffset = {};
}
