/*
 * Scrolls the sprite's texture by adding velocity times frame time to its offset every frame.
 */
#include "audio/back_ground.h"

#include "host/app.h"

void BackGround::OnStartup() { material = entity().get<host::Sprite>(); }

void BackGround::OnFrame() {
  offset = velocidadMovimiento * host::time().frame_time();
  if (material) material->texture_offset += offset;
}
