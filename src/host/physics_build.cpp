// Building Box2D's bodies and fixtures for the components, and the ground patches that hold
// the plain static ones.
#include <algorithm>
#include <cmath>

#include "host/physics_internal.h"

namespace host {

namespace {

constexpr float kMinHalfExtent = 0.0005f;  // keeps Box2D's mass and hull maths away from zero
constexpr float kShapeTolerance = 1e-5f;   // float noise of composed transforms

// The corner of the patch of world a point lies in; the patches' ground bodies sit there. A
// power of two, as the origin's grid is: corner minus origin stays exact, and shapes stay within
// a patch of their body, where floats are fine.
b2Vec2 patch_of(b2Vec2 world_point) {
  constexpr float kPatch = 16.0f;
  auto corner = [](float v) { return std::isfinite(v) ? std::floor(v / kPatch) * kPatch : 0.0f; };
  return {corner(world_point.x), corner(world_point.y)};
}

// The RigidBody a collider on `e` rides: the nearest one on the entity or a parent that belongs
// to this physics service.
RigidBody::Impl* nearest_body(Entity* e, const Physics::Impl* core) {
  for (; e; e = e->parent())
    if (auto* rb = e->get<RigidBody>())
      if (RigidBody::Impl* b = PhysicsAccess::of(*rb); b->registered && b->core == core) return b;
  return nullptr;
}

struct Geometry {
  b2Vec2 center{0.0f, 0.0f};
  float angle = 0.0f;
  b2Vec2 half{0.0f, 0.0f};
};

Geometry geometry_of(const Collider::Impl& c, const BodyState& body) {
  const Entity& e = c.owner->entity();
  const Vec2 s = e.world_scale();
  const Vec2 off = c.owner->offset * s;
  Geometry g;
  if (c.circle) {
    float r = static_cast<const CircleCollider*>(c.owner)->radius *
              std::max(std::fabs(s.x), std::fabs(s.y));
    r = std::max(std::fabs(r), kMinHalfExtent);
    g.half = {r, r};
  } else {
    const Vec2 size = static_cast<const BoxCollider*>(c.owner)->size;
    g.half = {std::max(std::fabs(size.x * s.x) * 0.5f, kMinHalfExtent),
              std::max(std::fabs(size.y * s.y) * 0.5f, kMinHalfExtent)};
  }
  if (body.on_ground) {
    // In the frame of the ground body's anchor, which never turns.
    const float own = e.rotation() / kDegrees;
    g.center = (to_b2(e.position()) - body.anchor) + b2Mul(b2Rot(own), to_b2(off));
    g.angle = own;
  } else if (&e == body.entity) {
    g.center = to_b2(off);
  } else {
    // A collider on a child entity: place it in the body's frame.
    const float own = e.rotation() / kDegrees;
    const b2Vec2 world_center = to_b2(e.position()) + b2Mul(b2Rot(own), to_b2(off));
    const float body_angle = body.entity->rotation() / kDegrees;
    const b2Transform xf(to_b2(body.entity->position()), b2Rot(body_angle));
    g.center = b2MulT(xf, world_center);
    g.angle = own - body_angle;
  }
  return g;
}

bool near(float a, float b) { return std::fabs(a - b) <= kShapeTolerance * (1.0f + std::fabs(a)); }

bool same_geometry(const Collider::Impl& c, const Geometry& g) {
  return near(c.center.x, g.center.x) && near(c.center.y, g.center.y) && near(c.angle, g.angle) &&
         near(c.half.x, g.half.x) && near(c.half.y, g.half.y);
}

void store_geometry(Collider::Impl& c, const Geometry& g) {
  c.center = g.center;
  c.angle = g.angle;
  c.half = g.half;
  c.area = c.circle ? b2_pi * g.half.x * g.half.x : 4.0f * g.half.x * g.half.y;
}

void shape_into(const Collider::Impl& c, b2PolygonShape& poly, b2CircleShape& circle) {
  if (c.circle) {
    circle.m_radius = c.half.x;
    circle.m_p = c.center;
  } else {
    poly.SetAsBox(c.half.x, c.half.y, c.center, c.angle);
  }
}

}  // namespace

void Physics::Impl::build_body(RigidBody::Impl* b) {
  BodyState& s = b->state;
  if (s.body || !b->registered) return;
  RigidBody& rb = *s.rigid;
  if (!rb.active_and_enabled()) return;  // built when switched on
  Entity& e = rb.entity();
  s.entity = &e;
  s.off = s.hidden = false;
  s.kind = rb.kind;
  s.gravity_scale = rb.gravity_scale;
  s.mass = rb.mass;
  s.linear_damping = rb.linear_damping;
  s.angular_damping = rb.angular_damping;
  s.fixed_rotation = rb.fixed_rotation;
  s.fast = rb.fast;

  b2BodyDef def;
  def.type = s.box2d_type();
  def.position = to_box2d(e.position());
  def.angle = e.rotation() / kDegrees;
  def.gravityScale = s.gravity_scale;
  def.linearDamping = s.linear_damping;
  def.angularDamping = s.angular_damping;
  def.fixedRotation = s.fixed_rotation;
  def.bullet = s.fast;
  if (b->pending.has_velocity) def.linearVelocity = to_b2(b->pending.velocity);
  if (b->pending.has_angular) def.angularVelocity = b->pending.angular / kDegrees;
  b->pending.has_velocity = b->pending.has_angular = false;
  b->push_pending = b->pending.force.x != 0.0f || b->pending.force.y != 0.0f ||
                    b->pending.impulse.x != 0.0f || b->pending.impulse.y != 0.0f;
  s.body = world.CreateBody(&def);
  ++body_count;
  built.insert(std::upper_bound(built.begin(), built.end(), b, by_order), b);
  s.seen = chain_version(&e);
  s.synced_position = to_b2(e.position());
  s.synced_box2d = def.position;
  s.synced_angle = def.angle;

  // Colliders already built elsewhere (as static, say) move onto this body.
  std::vector<Entity*> stack{&e};
  while (!stack.empty()) {
    Entity* cur = stack.back();
    stack.pop_back();
    for (auto& comp : cur->components())
      if (auto* col = dynamic_cast<Collider*>(comp.get()))
        if (Collider::Impl* ci = PhysicsAccess::of(*col);
            ci->registered && ci->core == this && nearest_body(cur, this) == b) {
          if (ci->fixture) unbuild_collider(ci);
          queue(ci);
        }
    for (Entity* child : cur->children()) stack.push_back(child);
  }
}

void Physics::Impl::unbuild_body(RigidBody::Impl* b) {
  BodyState& s = b->state;
  if (!s.body) return;
  // The colliders go with the body; those still switched on find a new home on the next sync.
  while (!s.colliders.empty()) {
    Collider::Impl* c = s.colliders.back();
    unbuild_collider(c);
    queue(c);
  }
  world.DestroyBody(s.body);
  --body_count;
  s.body = nullptr;
  b->force.SetZero();
  b->has_target = false;
  built.erase(std::find(built.begin(), built.end(), b));
}

void Physics::Impl::set_body_enabled(RigidBody::Impl* b, bool on) {
  if (!b->state.body) {
    if (on) queue(b);
    return;
  }
  b->state.off = !on;
  b->state.body->SetEnabled(on && !b->state.hidden);
  if (on && b->state.body->GetType() != b2_dynamicBody) triggers.touch_all(b->state);
}

void Physics::Impl::update_hidden(BodyState& s) {
  if (!s.rigid || !s.body) return;
  bool hide = s.kind == BodyKind::Moved && !s.colliders.empty();
  for (Collider::Impl* c : s.colliders)
    hide = hide && c->fixture->IsSensor() && (c->meets & dynamic_layers) == 0;
  if (hide == s.hidden) return;
  s.hidden = hide;
  s.body->SetEnabled(!s.off && !hide);
  if (!hide)
    for (Collider::Impl* c : s.colliders) tree_layers |= c->layer;
}

void Physics::Impl::build_collider(Collider::Impl* c) {
  if (c->fixture || !c->registered) return;
  Collider& col = *c->owner;
  if (!col.collider_enabled()) return;  // built when switched on
  const bool box = dynamic_cast<BoxCollider*>(&col) != nullptr;
  c->circle = dynamic_cast<CircleCollider*>(&col) != nullptr;
  if (!box && !c->circle) return;  // a bare Collider has no shape
  Entity& e = col.entity();

  BodyState* bs = nullptr;
  if (RigidBody::Impl* rb = nearest_body(&e, this)) {
    build_body(rb);
    if (!rb->state.body) return;  // waits for its body to be switched on
    bs = &rb->state;
  } else {
    if (!c->own_static) c->own_static = std::make_unique<BodyState>();
    bs = c->own_static.get();
    bs->entity = &e;
    // A trigger keeps a body of its own: a swept one follows its body's transform.
    bs->on_ground = !col.is_trigger;
    if (bs->on_ground) {
      bs->body = grounds.take(*this, to_b2(e.position()), &bs->anchor);
    } else {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = to_box2d(e.position());
      def.angle = e.rotation() / kDegrees;
      bs->body = world.CreateBody(&def);
      ++body_count;
    }
    bs->synced_position = to_b2(e.position());
    bs->synced_angle = e.rotation() / kDegrees;
    bs->seen = chain_version(&e);
  }

  store_geometry(*c, geometry_of(*c, *bs));
  b2PolygonShape poly;
  b2CircleShape circle;
  shape_into(*c, poly, circle);
  b2FixtureDef def;
  def.shape = c->circle ? static_cast<const b2Shape*>(&circle) : &poly;
  def.friction = col.material.friction;
  def.restitution = col.material.bounciness;
  def.isSensor = col.is_trigger;
  def.filter.categoryBits = c->layer = col.layer;
  def.filter.maskBits = c->meets = col.meets;
  def.density = 0.0f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  c->fixture = bs->body->CreateFixture(&def);
  c->attached = bs;
  bs->colliders.push_back(c);
  c->watch = static_cast<int>(queues.watch.size());
  queues.watch.push_back({&e, chain_version(&e), c});
  listen(c);
  c->swept_from = bs->body->GetTransform();
  if (col.is_trigger && bs->box2d_type() != b2_dynamicBody) triggers.add_trigger(c);
  if (bs->body->GetType() != b2_dynamicBody) triggers.touch(c);
  refresh_mass(*bs);
  if (bs->box2d_type() == b2_dynamicBody && (col.layer & ~dynamic_layers) != 0) {
    dynamic_layers |= col.layer;  // hidden bodies meeting that layer come back into Box2D
    for (RigidBody::Impl* b : built) update_hidden(b->state);
  }
  update_hidden(*bs);
  if (!bs->hidden) tree_layers |= col.layer;
}

void Physics::Impl::unbuild_collider(Collider::Impl* c) {
  if (!c->fixture) return;
  if (c->watch >= 0) {
    queues.watch[c->watch] = queues.watch.back();
    queues.watch[c->watch].c->watch = c->watch;
    queues.watch.pop_back();
    c->watch = -1;
    stop_listening(c);
  }
  triggers.forget(c);
  BodyState* bs = c->attached;
  bs->body->DestroyFixture(c->fixture);
  bs->colliders.erase(std::find(bs->colliders.begin(), bs->colliders.end(), c));
  c->fixture = nullptr;
  c->attached = nullptr;
  if (bs == c->own_static.get()) {
    if (bs->on_ground) {
      grounds.release(*this, bs->body);
    } else {
      world.DestroyBody(bs->body);
      --body_count;
    }
    bs->body = nullptr;
  } else {
    refresh_mass(*bs);
    update_hidden(*bs);
  }
}

void Physics::Impl::refresh_mass(BodyState& s) {
  if (!s.rigid || s.kind != BodyKind::Dynamic || !s.body) return;
  float area = 0.0f;
  for (Collider::Impl* c : s.colliders)
    if (!c->fixture->IsSensor()) area += c->area;
  const float density = area > 0.0f ? s.mass / area : 0.0f;
  for (Collider::Impl* c : s.colliders)
    c->fixture->SetDensity(c->fixture->IsSensor() ? 0.0f : density);
  s.body->ResetMassData();
}

void Physics::Impl::update_collider(Collider::Impl* c) {
  if (!c->fixture) return;
  Collider& col = *c->owner;
  BodyState* bs = c->attached;
  // A collider on its own body's entity keeps that body: it is the entity's first RigidBody
  // (that is how it was found), and components are never taken off an entity.
  RigidBody::Impl* rider = bs->rigid && bs->entity == &col.entity()
                               ? PhysicsAccess::of(*bs->rigid)
                               : nearest_body(&col.entity(), this);
  if (rider ? bs != &rider->state : bs != c->own_static.get()) {
    unbuild_collider(c);  // re-parented onto or off a body
    build_collider(c);
    return;
  }
  const b2Filter& filter = c->fixture->GetFilterData();
  if (col.is_trigger != c->fixture->IsSensor() || col.layer != filter.categoryBits ||
      col.meets != filter.maskBits) {
    unbuild_collider(c);  // the trigger lists, pairs and mass change with it
    build_collider(c);
    return;
  }
  bool moved_on_ground = false;
  if (bs == c->own_static.get()) {
    const b2Vec2 p = to_b2(bs->entity->position());
    const float a = bs->entity->rotation() / kDegrees;
    if (p != bs->synced_position || a != bs->synced_angle) {
      if (bs->on_ground) {
        // Moved by code, it keeps its ground body, so its contacts and trigger pairs stay, until
        // it is so far from the anchor that floats lose Box2D's tolerances; then it starts
        // over on the ground where it is.
        if (std::fabs(p.x - bs->anchor.x) > GroundPatches::kReach ||
            std::fabs(p.y - bs->anchor.y) > GroundPatches::kReach) {
          unbuild_collider(c);
          build_collider(c);
          return;
        }
        moved_on_ground = true;  // the shape moves on the shared body
      } else {
        bs->body->SetTransform(to_box2d(p), a);
      }
      bs->synced_position = p;
      bs->synced_angle = a;
      triggers.touch(c);
    }
  }
  c->fixture->SetFriction(col.material.friction);
  c->fixture->SetRestitution(col.material.bounciness);
  const Geometry g = geometry_of(*c, *bs);
  if (!moved_on_ground && same_geometry(*c, g)) return;
  // Reshape in place: the fixture keeps its contacts, so a growing body does not touch anew.
  store_geometry(*c, g);
  if (c->circle) {
    auto* shape = static_cast<b2CircleShape*>(c->fixture->GetShape());
    shape->m_radius = c->half.x;
    shape->m_p = c->center;
  } else {
    static_cast<b2PolygonShape*>(c->fixture->GetShape())
        ->SetAsBox(c->half.x, c->half.y, c->center, c->angle);
  }
  // Refits the proxies (on a ground body, all of its fixtures' proxies, which stay put).
  bs->body->SetTransform(bs->body->GetPosition(), bs->body->GetAngle());
  if (bs->body->GetType() != b2_dynamicBody) triggers.touch(c);
  refresh_mass(*bs);
}

b2Body* GroundPatches::take(Physics::Impl& core, b2Vec2 world_point, b2Vec2* anchor) {
  const b2Vec2 at = patch_of(world_point);
  *anchor = at;
  for (Patch& g : patches_)
    if (g.anchor == at) {
      ++g.fixtures;
      return g.body;
    }
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = core.to_box2d(at);
  b2Body* body = core.world.CreateBody(&def);
  ++core.body_count;
  patches_.push_back({at, body, 1});
  return body;
}

void GroundPatches::release(Physics::Impl& core, b2Body* body) {
  for (size_t i = 0; i < patches_.size(); ++i) {
    if (patches_[i].body != body) continue;
    if (--patches_[i].fixtures > 0) return;
    core.world.DestroyBody(body);
    --core.body_count;
    patches_[i] = patches_.back();
    patches_.pop_back();
    return;
  }
}

}  // namespace host
