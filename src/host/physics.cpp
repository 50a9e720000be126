// The physics service: a Box2D world kept in step with the entities, contact begins recorded
// during the step and handed to the components after it. Building bodies and fixtures,
// syncing, the trigger pass and contacts each have a file of their own (physics_*.cpp).
#include "host/physics.h"

#include <algorithm>

#include "host/physics_internal.h"

#if !defined(__EMSCRIPTEN__)
// Box2D times each phase of a step, each island and each time-of-impact search for
// b2World::GetProfile, which the game never reads. Each of those clock reads costs a system
// clock call (several per island, two per impact search: up to a tenth of an hour of play
// with many balls). Box2D's shared library calls its timer through the symbol table, so these
// stand in for it: the profile reads zero, and nothing a body does depends on it. (The
// browser build links Box2D statically and keeps its own.)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif

namespace host {

namespace {

Physics* g_newest = nullptr;
// Exact test of a circle against one fixture's shape (no polygon skin).
bool circle_touches(const b2Fixture* f, b2Vec2 center, float radius) {
  const b2Transform& xf = f->GetBody()->GetTransform();
  if (f->GetType() == b2Shape::e_circle) {
    auto* c = static_cast<const b2CircleShape*>(f->GetShape());
    const float reach = radius + c->m_radius;
    return b2DistanceSquared(center, b2Mul(xf, c->m_p)) < reach * reach;
  }
  if (f->GetType() != b2Shape::e_polygon) return false;
  auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
  const b2Vec2 p = b2MulT(xf, center);
  float separation = -b2_maxFloat;
  for (int i = 0; i < poly->m_count; ++i)
    separation = std::max(separation, b2Dot(poly->m_normals[i], p - poly->m_vertices[i]));
  if (separation <= 0.0f) return true;  // centre inside
  float best = b2_maxFloat;
  for (int i = 0; i < poly->m_count; ++i) {
    const b2Vec2 a = poly->m_vertices[i];
    const b2Vec2 b = poly->m_vertices[(i + 1) % poly->m_count];
    const b2Vec2 ab = b - a;
    const float t = std::clamp(b2Dot(p - a, ab) / b2Dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, b2DistanceSquared(p, a + t * ab));
  }
  return best < radius * radius;
}

}  // namespace

b2BodyType BodyState::box2d_type() const {
  if (!rigid) return b2_staticBody;
  switch (kind) {
    case BodyKind::Dynamic:
      return b2_dynamicBody;
    case BodyKind::Moved:
      return b2_kinematicBody;
    case BodyKind::Static:
      break;
  }
  return b2_staticBody;
}

// ---- registration ----

Physics::Impl::Impl() {
  world.SetContactListener(&contacts);
  world.SetAllowSleeping(false);  // a body resting on a block that breaks must fall
  // Clearing forces walks every body, blocks included, after each step; only bodies the host
  // pushed carry one, and step() takes exactly that off them.
  world.SetAutoClearForces(false);
}

Physics::Impl::~Impl() {
  alive.reset();
  for (Collider::Impl* c : colliders) stop_listening(c);
}

void Physics::Impl::add_body(RigidBody::Impl* b) {
  b->registered = true;
  b->order = next_body_order++;
  bodies.push_back(b);
  queue(b);
}

void Physics::Impl::remove_body(RigidBody::Impl* b) {
  unbuild_body(b);
  bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
  queues.bodies.erase(std::remove(queues.bodies.begin(), queues.bodies.end(), b),
                      queues.bodies.end());
  b->registered = false;
  b->queued = false;
}

void Physics::Impl::add_collider(Collider::Impl* c) {
  c->registered = true;
  c->order = next_order++;
  c->registry = static_cast<int>(colliders.size());
  colliders.push_back(c);
  queue(c);
}

void Physics::Impl::remove_collider(Collider::Impl* c) {
  unbuild_collider(c);
  if (c->queued)
    queues.colliders.erase(std::remove(queues.colliders.begin(), queues.colliders.end(), c),
                           queues.colliders.end());
  if (c->registry >= 0) {
    colliders[c->registry] = colliders.back();
    colliders[c->registry]->registry = c->registry;
    colliders.pop_back();
  }
  contacts.forget(c);
  c->registry = -1;
  c->registered = false;
  c->queued = false;
}

void Physics::Impl::step(float dt) {
  follow_focus();
  sync();
  for (RigidBody::Impl* b : built) {
    if (!b->has_target) continue;
    if (b->state.kind != BodyKind::Moved || dt <= 0.0f) {
      b->has_target = false;
      continue;
    }
    if (b->state.hidden) continue;  // moved after the step, below
    b->kept_velocity = b->state.body->GetLinearVelocity();
    b->state.body->SetLinearVelocity((1.0f / dt) *
                                     (to_box2d(b->target) - b->state.body->GetPosition()));
  }
  world.Step(dt, 8, 3);
  for (RigidBody::Impl* b : built) {
    // Box2D does not move a disabled body: a hidden one goes to its target, or as a moved
    // body's velocity takes it, as Box2D would have moved it.
    BodyState& s = b->state;
    if (!s.hidden || s.off || dt <= 0.0f) continue;
    const b2Vec2 v = s.body->GetLinearVelocity();
    const float w = s.body->GetAngularVelocity();
    if (b->has_target) {
      b->has_target = false;
      s.body->SetTransform(to_box2d(b->target), s.body->GetAngle());
    } else if (v.x != 0.0f || v.y != 0.0f || w != 0.0f) {
      s.body->SetTransform(s.body->GetPosition() + dt * v, s.body->GetAngle() + dt * w);
    }
  }
  for (RigidBody::Impl* b : built) {  // only built bodies hold a force (unbuilding drops it)
    if (b->force.x != 0.0f || b->force.y != 0.0f) {
      // The same sum taken off: Box2D's force is exactly zero again, as its own clear leaves it.
      b->state.body->ApplyForceToCenter(-b->force, false);
      b->force.SetZero();
    }
    if (!b->has_target) continue;
    b->has_target = false;
    b->state.body->SetLinearVelocity(b->kept_velocity);
  }
  write_back();
  triggers.run();
}

// ---- queries ----

std::vector<Collider*> Physics::Impl::overlap_circle(Vec2 center, float radius) {
  sync();
  std::vector<b2Fixture*> found;
  FixtureList query;
  query.out = &found;
  b2AABB box;
  const b2Vec2 at = to_box2d(center);
  box.lowerBound = at - b2Vec2(radius, radius);
  box.upperBound = at + b2Vec2(radius, radius);
  world.QueryAABB(&query, box);
  for (Collider::Impl* t : triggers.triggers())  // hidden ones are not in Box2D's tree
    if (t->attached->hidden && !t->attached->off) found.push_back(t->fixture);
  std::vector<Collider::Impl*> hits;
  for (b2Fixture* f : found) {
    Collider::Impl* c = collider_of(f);
    if (c && c->owner->collider_enabled() && circle_touches(f, at, radius)) hits.push_back(c);
  }
  std::sort(hits.begin(), hits.end(), by_order);
  std::vector<Collider*> out;
  out.reserve(hits.size());
  for (Collider::Impl* c : hits) out.push_back(c->owner);
  return out;
}

void Physics::Impl::clear() {
  contacts.clear();
  triggers.clear();
  queues.watch.clear();
  for (Collider::Impl* c : colliders) stop_listening(c);
  for (Collider::Impl* c : colliders) {
    c->fixture = nullptr;
    c->attached = nullptr;
    c->watch = -1;
    c->manual_trigger = false;
    c->reach_valid = false;
    c->nearby.clear();
    c->touched = false;
    if (c->own_static) c->own_static->body = nullptr, c->own_static->colliders.clear();
    queue(c);
  }
  for (RigidBody::Impl* b : bodies) {
    b->state.body = nullptr;
    b->state.hidden = b->state.off = false;
    b->state.colliders.clear();
    b->has_target = false;
    b->force.SetZero();
    queue(b);
  }
  built.clear();
  grounds.clear();
  for (b2Body* body = world.GetBodyList(); body;) {
    b2Body* next = body->GetNext();
    world.DestroyBody(body);
    body = next;
  }
  body_count = 0;
  origin = focus = {0.0f, 0.0f};  // nothing is left to shift
}

// ---- the service ----

Physics::Physics() : impl_(std::make_unique<Impl>()) { g_newest = this; }

Physics::~Physics() {
  if (g_newest == this) g_newest = nullptr;
}

Physics* newest_physics() { return g_newest; }

void Physics::set_focus(Vec2 world_point) { impl_->focus = to_b2(world_point); }
Vec2 Physics::origin() const { return from_b2(impl_->origin); }

Vec2 Physics::gravity() const { return from_b2(impl_->world.GetGravity()); }
void Physics::set_gravity(Vec2 g) { impl_->world.SetGravity(to_b2(g)); }

std::vector<Collider*> Physics::overlap_circle(Vec2 center, float radius) const {
  return impl_->overlap_circle(center, radius);
}

void Physics::step(float dt) { impl_->step(dt); }
void Physics::dispatch_contacts() { impl_->contacts.dispatch(); }
void Physics::clear() { impl_->clear(); }
size_t Physics::body_count() const { return impl_->body_count; }

}  // namespace host