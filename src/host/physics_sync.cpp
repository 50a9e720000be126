// Keeping Box2D in step with the entities: transforms set by code and changed fields go in
// before a step, what Box2D moved comes back after it, and the origin follows the focus.
#include <algorithm>
#include <cmath>

#include "host/physics_internal.h"

namespace host {

void Collider::Impl::transform_changed(Entity&) {
  for (Collider::Impl* c = this; c; c = c->next_listening)
    if (!c->moved) {
      c->moved = true;
      c->core->queues.moved.push_back(c);
    }
}

void Physics::Impl::listen(Collider::Impl* c) {
  Entity& e = c->owner->entity();
  c->next_listening = static_cast<Collider::Impl*>(e.transform_listener());
  e.set_transform_listener(c);
}

void Physics::Impl::stop_listening(Collider::Impl* c) {
  Entity& e = c->owner->entity();
  if (e.transform_listener() == c) {
    e.set_transform_listener(c->next_listening);
  } else {
    for (auto* p = static_cast<Collider::Impl*>(e.transform_listener()); p; p = p->next_listening)
      if (p->next_listening == c) {
        p->next_listening = c->next_listening;
        break;
      }
  }
  c->next_listening = nullptr;
  if (c->moved) {
    std::vector<Collider::Impl*>& list = c->core->queues.moved;
    list.erase(std::find(list.begin(), list.end(), c));
    c->moved = false;
  }
}

void Physics::Impl::sync() {
  if (!queues.bodies.empty()) {
    std::vector<RigidBody::Impl*> todo;
    todo.swap(queues.bodies);
    for (RigidBody::Impl* b : todo) b->queued = false;
    for (RigidBody::Impl* b : todo) build_body(b);
  }
  while (!queues.colliders.empty()) {
    std::vector<Collider::Impl*> todo;
    todo.swap(queues.colliders);
    std::sort(todo.begin(), todo.end(), by_order);
    for (Collider::Impl* c : todo) c->queued = false;
    for (Collider::Impl* c : todo) build_collider(c);
  }

  // Settings changed through the public fields, and transforms set by code. By index: a
  // rebuild in there may build another body (walking one twice changes nothing).
  for (size_t i = 0; i < built.size(); ++i) sync_body(built[i]);

  // Colliders whose entity moved or rescaled: static bodies teleport, shapes follow the scale.
  // Only those whose entity was touched can have changed; they go in watch-list order.
  queues.reshape.clear();
  for (Collider::Impl* c : queues.moved) {
    c->moved = false;
    SyncQueues::Watch& w = queues.watch[c->watch];
    const uint64_t v = chain_version(w.entity);
    if (v != w.seen) {
      w.seen = v;
      queues.reshape.push_back(c);
    }
  }
  queues.moved.clear();
  std::sort(queues.reshape.begin(), queues.reshape.end(),
            [](auto* x, auto* y) { return x->watch < y->watch; });
  for (Collider::Impl* c : queues.reshape) update_collider(c);
}

void Physics::Impl::sync_body(RigidBody::Impl* b) {
  BodyState& s = b->state;
  const RigidBody& rb = *s.rigid;
  if (rb.kind != s.kind) {
    s.kind = rb.kind;
    s.body->SetType(s.box2d_type());
    b->force.SetZero();  // SetType drops the body's force
    // Mass and the list of non-dynamic triggers depend on the kind: rebuild the fixtures.
    std::vector<Collider::Impl*> again(s.colliders);
    for (Collider::Impl* c : again) unbuild_collider(c);
    for (Collider::Impl* c : again) build_collider(c);
  }
  if (rb.gravity_scale != s.gravity_scale)
    s.body->SetGravityScale(s.gravity_scale = rb.gravity_scale);
  if (rb.linear_damping != s.linear_damping)
    s.body->SetLinearDamping(s.linear_damping = rb.linear_damping);
  if (rb.angular_damping != s.angular_damping)
    s.body->SetAngularDamping(s.angular_damping = rb.angular_damping);
  if (rb.fixed_rotation != s.fixed_rotation)
    s.body->SetFixedRotation(s.fixed_rotation = rb.fixed_rotation);
  if (rb.fast != s.fast) s.body->SetBullet(s.fast = rb.fast);
  if (rb.mass != s.mass) {
    s.mass = rb.mass;
    refresh_mass(s);
  }
  const uint64_t v = chain_version(s.entity);
  if (v != s.seen) {
    s.seen = v;
    b2Vec2 p;
    float a;
    if (placed_by_code(s, &p, &a)) {
      // An unchanged position keeps Box2D's own, finer than the world's floats out here.
      if (p != s.synced_position) s.synced_box2d = to_box2d(p);
      s.body->SetTransform(s.synced_box2d, a);
      s.synced_position = p;
      s.synced_angle = a;
      if (s.body->GetType() != b2_dynamicBody) triggers.touch_all(s);
    }
  }
  if (b->push_pending) {
    b->push_pending = false;
    b->push_force(to_b2(b->pending.force));
    s.body->ApplyLinearImpulseToCenter(to_b2(b->pending.impulse), true);
    b->pending.force = b->pending.impulse = Vec2{};
  }
}

void Physics::Impl::write_back() {
  for (RigidBody::Impl* b : built) {
    BodyState& s = b->state;
    if (s.body->GetType() == b2_staticBody || s.off) continue;
    const b2Vec2 local = s.body->GetPosition();
    const float a = s.body->GetAngle();
    if (local == s.synced_box2d && a == s.synced_angle) continue;
    const b2Vec2 p = to_world(local);
    s.synced_box2d = local;
    if (p != s.synced_position) s.entity->set_position(from_b2(p));
    if (a != s.synced_angle) s.entity->set_rotation(a * kDegrees);
    s.synced_position = p;
    s.synced_angle = a;
    if (s.body->GetType() != b2_dynamicBody) triggers.touch_all(s);
    s.seen = chain_version(s.entity);
    for (Collider::Impl* c : s.colliders)
      if (&c->owner->entity() == s.entity) queues.watch[c->watch].seen = s.seen;
  }
}

void Physics::Impl::follow_focus() {
  constexpr float kGrid = 256.0f;  // a power of two: world minus origin stays exact
  if (!std::isfinite(focus.x) || !std::isfinite(focus.y)) return;
  b2Vec2 next = origin;
  if (std::fabs(focus.x - origin.x) > Physics::kOriginReach)
    next.x = std::round(focus.x / kGrid) * kGrid;
  if (std::fabs(focus.y - origin.y) > Physics::kOriginReach)
    next.y = std::round(focus.y / kGrid) * kGrid;
  if (next == origin) return;
  const b2Vec2 shift = next - origin;
  world.ShiftOrigin(shift);  // bodies, their sweeps and the broad phase
  for (RigidBody::Impl* b : bodies)
    if (b->state.body) b->state.synced_box2d = b->state.body->GetPosition();
  triggers.shift(shift);
  origin = next;
}

}  // namespace host
