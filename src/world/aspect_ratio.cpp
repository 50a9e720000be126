// Screen fit: the field width, walls and margin fill the screen width on any aspect.
#include "world/aspect_ratio.h"

#include "host/app.h"

float AspectRatio::TamanoOrtografico(float aspecto, int anchoBloques, float separacion,
                                     float margenExtra) {
  return (margenExtra + separacion * float(anchoBloques + 2)) / aspecto * 0.5f;
}

void AspectRatio::OnStartup() {
  cam = entity().get<host::Camera>();
  AjustarCamara();
}

void AspectRatio::AjustarCamara() {
  if (!cam) return;
  const int w = host::screen_width(), h = host::screen_height();
  if (w <= 0 || h <= 0) return;  // no screen to fit yet
  const float size = TamanoOrtografico(float(w) / float(h), anchoBloques, separacion, margenExtra);
  cam->ortho_size = size;
  const float y = entity().position().y;
  if (host::Entity* s = limiteSuperior.get()) s->set_position({s->position().x, y + size + 0.5f});
  if (host::Entity* i = limiteInferior.get()) i->set_position({i->position().x, y - size - 0.5f});
}
