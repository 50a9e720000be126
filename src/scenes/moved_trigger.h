// Things that code moves and that only triggers meet: pickups, power-ups, the collector.
#pragma once

#include <cstdint>

#include "host/physics.h"
#include "host/render.h"

namespace scenes {

// A sprite of `sprite_size` on a Moved body without gravity, with a circle trigger of
// `radius` on `layer` that meets `meets`.
inline host::CircleCollider& MovedTrigger(host::Entity& e, host::TexturePtr texture,
                                          host::Vec2 sprite_size, int order, float radius,
                                          uint16_t layer, uint16_t meets) {
  auto& sprite = e.add<host::Sprite>();
  sprite.texture = std::move(texture);
  sprite.size = sprite_size;
  sprite.order = order;
  auto& body = e.add<host::RigidBody>();
  body.kind = host::BodyKind::Moved;
  body.gravity_scale = 0.0f;
  auto& col = e.add<host::CircleCollider>();
  col.is_trigger = true;
  col.radius = radius;
  col.layer = layer;
  col.meets = meets;
  return col;
}

}  // namespace scenes
