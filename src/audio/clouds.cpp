#include "audio/clouds.h"

#include "audio/mov_clouds.h"
#include "host/app.h"

void Clouds::OnStartup() { start_task(CloudGenerator()); }

host::Task Clouds::CloudGenerator() {
  for (;;) {
    co_await CrearNube(Cloud1);
    co_await CrearNube(Cloud2);
    co_await CrearNube(Cloud3);
    co_await CrearNube(Cloud4);
  }
}

host::Task Clouds::CrearNube(host::EntityRef nube) {
  co_await host::WaitSeconds{host::random().range(1.0f, 9.0f)};
  float v = host::random().value();
  float dy = host::random().range(-1.8f, 1.6f);
  if (host::Entity* e = nube.get()) ColocarNube(*e, v, dy);
}

// The camera's height in the space the cloud's position is written in (its parent's), so a
// scaled sky keeps the same layout relative to the view.
float Clouds::camera_height_for(const host::Entity& nube) const {
  float y = Camera ? Camera->position().y : 0.0f;
  if (const host::Entity* p = nube.parent()) {
    float s = p->world_scale().y;
    y = (y - p->position().y) / (s != 0.0f ? s : 1.0f);
  }
  return y;
}

void Clouds::ColocarNube(host::Entity& nube, float v, float dy) const {
  bool derecha = v < 0.5f;
  float x = derecha ? -MovClouds::kLimite : MovClouds::kLimite;
  nube.set_local_position({x, camera_height_for(nube) + dy});
  if (auto* m = nube.get<MovClouds>()) m->moverADerecha = derecha;
}
