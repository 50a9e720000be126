// A narrow look into the physics service for benchmarks that weigh the host's share of a step
// against Box2D's own on the same world. Game code never uses it.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "host/physics.h"

namespace host::probe {

// The Box2D world the service steps.
b2World& box2d_world(Physics& physics);

// Gives the world the service's own contact listener back after a benchmark swapped in its own.
void restore_listener(Physics& physics);

// A body whose entity code moved since the last sync, and where the next sync will put it.
struct Teleport {
  b2Body* body;
  b2Vec2 position;  // in Box2D's coordinates
  float angle;      // radians
};
std::vector<Teleport> pending_teleports(const Physics& physics);

}  // namespace host::probe
