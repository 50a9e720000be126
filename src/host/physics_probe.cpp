/*
 * Reaches the live Box2D world through PhysicsAccess, and repeats sync_body's teleport test
 * without its writes, so the next sync still finds and applies the same moves.
 */
#include "host/physics_probe.h"

#include "host/physics_internal.h"

namespace host::probe {

b2World& box2d_world(Physics& physics) { return PhysicsAccess::of(physics)->world; }

void restore_listener(Physics& physics) {
  Physics::Impl& core = *PhysicsAccess::of(physics);
  core.world.SetContactListener(&core.contacts);
}

std::vector<Teleport> pending_teleports(const Physics& physics) {
  const Physics::Impl& core = *PhysicsAccess::of(physics);
  std::vector<Teleport> out;
  for (const RigidBody::Impl* b : core.built) {
    const BodyState& s = b->state;
    // A changed version only means the transform may differ, so this skips untouched bodies
    // cheaply and placed_by_code then compares the actual values.
    if (chain_version(s.entity) == s.seen) continue;
    b2Vec2 p;
    float a;
    if (!placed_by_code(s, &p, &a)) continue;
    // An unchanged position keeps Box2D's own, as the sync does.
    out.push_back({s.body, p != s.synced_position ? core.to_box2d(p) : s.synced_box2d, a});
  }
  return out;
}

}  // namespace host::probe
