// Flash of an explosion: scale up, alpha down, in game time.
#include "world/destello.h"

#include <algorithm>

#include "host/app.h"
#include "host/render.h"

void Destello::OnStartup() { entity().set_local_scale(escalaInicial); }

void Destello::OnFrame() {
  auto* s = entity().get<host::Sprite>();
  if (!s || !s->visible) return;
  transcurrido_ += host::time().frame_time();
  const float t = std::clamp(transcurrido_ / duracion, 0.0f, 1.0f);
  entity().set_local_scale(escalaInicial + (escalaFinal - escalaInicial) * t);
  s->color.a = 1.0f - t * t;  // stays bright most of the way, then goes
  if (t >= 1.0f) s->visible = false;
}
