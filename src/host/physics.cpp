// The physics service: a Box2D world kept in step with the entities, contact begins recorded
// during the step and handed to the components after it.
#include "host/physics.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "host/log.h"
#include "host/physics_internal.h"

namespace host {

namespace {

constexpr float kMinHalfExtent = 0.0005f;  // keeps Box2D's mass and hull maths away from zero
constexpr float kShapeTolerance = 1e-5f;  // float noise of composed transforms
// How far around a non-dynamic trigger its neighbourhood reaches: it is asked again from the
// tree once the trigger moves this far (the band limit rides the camera, pickups bob).
constexpr float kReachMargin = 0.5f;
// How far a static collider moved by code may stray from its ground body's anchor: a float
// there is still some forty times finer than Box2D's slop.
constexpr float kGroundReach = 1024.0f;

Physics* g_newest = nullptr;

// A shape's core as a rectangle square to the world axes (a circle's is its centre), plus its
// skin radius; false for shapes that are not (a turned box, a polygon with more sides).
struct SquareCore {
  b2Vec2 lo, hi;
  float radius;
};

bool square_core(const b2Shape* shape, const b2Transform& xf, SquareCore* out) {
  if (xf.q.s != 0.0f || xf.q.c != 1.0f) return false;
  if (shape->GetType() == b2Shape::e_circle) {
    const auto* c = static_cast<const b2CircleShape*>(shape);
    out->lo = out->hi = xf.p + c->m_p;
    out->radius = c->m_radius;
    return true;
  }
  if (shape->GetType() != b2Shape::e_polygon) return false;
  const auto* poly = static_cast<const b2PolygonShape*>(shape);
  if (poly->m_count != 4) return false;
  const b2Vec2* v = poly->m_vertices;
  if (v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x &&
      v[0].x < v[1].x && v[1].y < v[2].y) {
    // A box as Box2D lays it out: corners counter-clockwise from the bottom left.
    out->lo = xf.p + v[0];
    out->hi = xf.p + v[2];
    out->radius = poly->m_radius;
    return true;
  }
  b2Vec2 lo = xf.p + poly->m_vertices[0], hi = lo;
  for (int i = 1; i < 4; ++i) {
    lo = b2Min(lo, xf.p + poly->m_vertices[i]);
    hi = b2Max(hi, xf.p + poly->m_vertices[i]);
  }
  for (int i = 0; i < 4; ++i) {
    const b2Vec2 v = xf.p + poly->m_vertices[i];
    if ((v.x != lo.x && v.x != hi.x) || (v.y != lo.y && v.y != hi.y)) return false;
  }
  out->lo = lo;
  out->hi = hi;
  out->radius = poly->m_radius;
  return true;
}

// b2TestOverlap's answer. Square cores (every block, limit, pickup and circle here) have an
// exact distance, so pairs clearly apart or clearly touching skip GJK; pairs within float
// noise of the edge still ask it, so the answer never differs.
bool shapes_overlap(const b2Shape* a, const b2Transform& xa, const b2Shape* b,
                    const b2Transform& xb) {
  SquareCore ca, cb;
  if (square_core(a, xa, &ca) && square_core(b, xb, &cb)) {
    const float gx = std::max(0.0f, std::max(ca.lo.x - cb.hi.x, cb.lo.x - ca.hi.x));
    const float gy = std::max(0.0f, std::max(ca.lo.y - cb.hi.y, cb.lo.y - ca.hi.y));
    const float d = std::sqrt(gx * gx + gy * gy);
    const float reach = ca.radius + cb.radius;
    const float far = std::max({std::abs(ca.lo.x), std::abs(ca.lo.y), std::abs(ca.hi.x),
                                std::abs(ca.hi.y), std::abs(cb.lo.x), std::abs(cb.lo.y),
                                std::abs(cb.hi.x), std::abs(cb.hi.y)});
    const float noise = 1e-3f + 1e-5f * far;  // GJK's float error is a few ulps of this
    if (d > reach + noise) return false;
    if (d < reach - noise) return true;
  }
  return b2TestOverlap(a, 0, b, 0, xa, xb);
}

// Distance from the segment p0-p1 to the rectangle [lo, hi]; zero where they meet.
float segment_box_distance(b2Vec2 p0, b2Vec2 p1, b2Vec2 lo, b2Vec2 hi) {
  const b2Vec2 d = p1 - p0;
  float t0 = 0.0f, t1 = 1.0f;  // the part of the segment inside both slabs
  bool meets = true;
  for (int k = 0; k < 2 && meets; ++k) {
    const float p = k ? p0.y : p0.x, dk = k ? d.y : d.x, l = k ? lo.y : lo.x, h = k ? hi.y : hi.x;
    if (dk == 0.0f) {
      meets = p >= l && p <= h;
      continue;
    }
    float enter = (l - p) / dk, leave = (h - p) / dk;
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    meets = t0 <= t1;
  }
  if (meets) return 0.0f;
  // Apart: the nearest points include an end of the segment or a corner of the box.
  auto to_box = [&](b2Vec2 q) {
    const float gx = std::max({0.0f, lo.x - q.x, q.x - hi.x});
    const float gy = std::max({0.0f, lo.y - q.y, q.y - hi.y});
    return std::sqrt(gx * gx + gy * gy);
  };
  const float dd = b2Dot(d, d);
  auto to_segment = [&](b2Vec2 q) {
    const float t = dd > 0.0f ? std::clamp(b2Dot(q - p0, d) / dd, 0.0f, 1.0f) : 0.0f;
    return b2Distance(q, p0 + t * d);
  };
  return std::min({to_box(p0), to_box(p1), to_segment(lo), to_segment(hi),
                   to_segment({lo.x, hi.y}), to_segment({hi.x, lo.y})});
}

// Whether `b`, where it is now, overlaps the hull of shape `a` at both transforms: the path
// of `a` moving straight from one to the other.
bool swept_overlap(const b2Shape* a, const b2Transform& from, const b2Transform& to,
                   const b2Shape* b, const b2Transform& xb) {
  // Square cores (the band limit sliding over blocks and pickups) have an exact distance:
  // a's core rectangle slides with its lower corner along a segment, and it comes as near b's
  // core as that segment comes to b's core grown by a's size. Within float noise of touching,
  // GJK decides, so the answer never differs from it.
  SquareCore c0, c1, cb;
  if (square_core(a, from, &c0) && square_core(a, to, &c1) && square_core(b, xb, &cb)) {
    const float d = segment_box_distance(c0.lo, c1.lo, cb.lo - (c0.hi - c0.lo), cb.hi);
    const float reach = c0.radius + cb.radius;
    const float far = std::max({std::abs(c0.lo.x), std::abs(c0.lo.y), std::abs(c0.hi.x),
                                std::abs(c0.hi.y), std::abs(c1.lo.x), std::abs(c1.lo.y),
                                std::abs(c1.hi.x), std::abs(c1.hi.y), std::abs(cb.lo.x),
                                std::abs(cb.lo.y), std::abs(cb.hi.x), std::abs(cb.hi.y)});
    const float noise = 1e-3f + 1e-5f * far;
    if (d > reach + noise) return false;
    if (d < reach - noise) return true;
  }
  b2Vec2 hull[2 * b2_maxPolygonVertices];
  int count = 0;
  if (a->GetType() == b2Shape::e_circle) {
    const b2Vec2 c = static_cast<const b2CircleShape*>(a)->m_p;
    hull[count++] = b2Mul(from, c);
    hull[count++] = b2Mul(to, c);
  } else if (a->GetType() == b2Shape::e_polygon) {
    const auto* poly = static_cast<const b2PolygonShape*>(a);
    for (int i = 0; i < poly->m_count; ++i) {
      hull[count++] = b2Mul(from, poly->m_vertices[i]);
      hull[count++] = b2Mul(to, poly->m_vertices[i]);
    }
  } else {
    return b2TestOverlap(a, 0, b, 0, to, xb);
  }
  // GJK takes the point set's convex hull as the shape, as b2TestOverlap does.
  b2DistanceInput in;
  in.proxyA.Set(hull, count, a->m_radius);
  in.proxyB.Set(b, 0);
  in.transformA.SetIdentity();
  in.transformB = xb;
  in.useRadii = true;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return out.distance < 10.0f * b2_epsilon;
}

// The corner of the patch of world a point lies in; the patches' ground bodies sit there. A
// power of two, as the origin's grid is: corner minus origin stays exact, and shapes stay within
// a patch of their body, where floats are fine.
b2Vec2 patch_of(b2Vec2 world_point) {
  constexpr float kPatch = 16.0f;
  auto corner = [](float v) { return std::isfinite(v) ? std::floor(v / kPatch) * kPatch : 0.0f; };
  return {corner(world_point.x), corner(world_point.y)};
}

// Box2D's own rule, also kept for the pairs the host tests itself.
bool layers_meet(const Collider::Impl* a, const Collider::Impl* b) {
  return (a->meets & b->layer) != 0 && (a->layer & b->meets) != 0;
}

Collider::Impl* collider_of(b2Fixture* f) {
  return reinterpret_cast<Collider::Impl*>(f->GetUserData().pointer);
}

// The RigidBody a collider on `e` rides: the nearest one on the entity or a parent that belongs
// to this physics service.
RigidBody::Impl* nearest_body(Entity* e, const Physics::Impl* core) {
  for (; e; e = e->parent())
    if (auto* rb = e->get<RigidBody>())
      if (rb->impl() && rb->impl()->registered && rb->impl()->core == core) return rb->impl();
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

struct FixtureList : b2QueryCallback {
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    out->push_back(f);
    return true;
  }
};

template <class Fn>
void deliver(EntityRef target, Fn&& hook) {
  for (size_t i = 0;; ++i) {
    Entity* e = target.get();
    if (!e || i >= e->components().size()) return;
    Component* c = e->components()[i].get();
    if (!c->active_and_enabled()) continue;
    try {
      hook(*c);
    } catch (const std::exception& ex) {
      log::error(std::string("contact hook failed: ") + ex.what());
    } catch (...) {
      log::error("contact hook failed");
    }
  }
}

}  // namespace

b2BodyType BodyState::box2d_type() const {
  if (!rigid) return b2_staticBody;
  switch (kind) {
    case BodyKind::Dynamic: return b2_dynamicBody;
    case BodyKind::Moved: return b2_kinematicBody;
    case BodyKind::Static: break;
  }
  return b2_staticBody;
}

// ---- registration ----

Physics::Impl::Impl() {
  world.SetContactListener(this);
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
  body_queue.erase(std::remove(body_queue.begin(), body_queue.end(), b), body_queue.end());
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
    collider_queue.erase(std::remove(collider_queue.begin(), collider_queue.end(), c),
                         collider_queue.end());
  if (c->registry >= 0) {
    colliders[c->registry] = colliders.back();
    colliders[c->registry]->registry = c->registry;
    colliders.pop_back();
  }
  for (auto* list : {&events, &dispatching})
    for (ContactEvent& ev : *list)
      if (ev.a == c || ev.b == c) ev.a = ev.b = nullptr;
  c->registry = -1;
  c->registered = false;
  c->queued = false;
}

void Physics::Impl::queue(RigidBody::Impl* b) {
  if (b->queued) return;
  b->queued = true;
  body_queue.push_back(b);
}

void Physics::Impl::queue(Collider::Impl* c) {
  if (c->queued) return;
  c->queued = true;
  collider_queue.push_back(c);
}

// ---- building ----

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
  built.insert(std::upper_bound(built.begin(), built.end(), b,
                                [](auto* x, auto* y) { return x->order < y->order; }),
               b);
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
        if (Collider::Impl* ci = col->impl(); ci && ci->registered && ci->core == this &&
                                              nearest_body(cur, this) == b) {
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
  if (on && b->state.body->GetType() != b2_dynamicBody) touch_all(b->state);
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
      bs->body = ground_for(to_b2(e.position()), &bs->anchor);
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
  c->watch = static_cast<int>(watch.size());
  watch.push_back({&e, chain_version(&e), c});
  listen(c);
  c->swept_from = bs->body->GetTransform();
  if (col.is_trigger && bs->box2d_type() != b2_dynamicBody) {
    c->manual_trigger = true;
    c->reach_valid = false;
    manual_triggers.insert(
        std::upper_bound(manual_triggers.begin(), manual_triggers.end(), c,
                         [](auto* x, auto* y) { return x->order < y->order; }),
        c);
  }
  if (bs->body->GetType() != b2_dynamicBody) touch(c);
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
    watch[c->watch] = watch.back();
    watch[c->watch].c->watch = c->watch;
    watch.pop_back();
    c->watch = -1;
    stop_listening(c);
  }
  if (c->manual_trigger) {
    manual_triggers.erase(std::find(manual_triggers.begin(), manual_triggers.end(), c));
    c->manual_trigger = false;
    c->reach_valid = false;
    c->nearby.clear();
  }
  for (Collider::Impl* t : manual_triggers)
    for (size_t i = 0; i < t->nearby.size(); ++i)
      if (t->nearby[i].c == c) {
        t->nearby[i] = t->nearby.back();
        t->nearby.pop_back();
        break;
      }
  if (c->touched) {
    touched.erase(std::find(touched.begin(), touched.end(), c));
    c->touched = false;
  }
  // Forget its overlaps, so switching it on again is a fresh entry.
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                             [c](auto& p) { return p.first == c || p.second == c; }),
              pairs.end());
  found_valid = false;
  BodyState* bs = c->attached;
  bs->body->DestroyFixture(c->fixture);
  bs->colliders.erase(std::find(bs->colliders.begin(), bs->colliders.end(), c));
  c->fixture = nullptr;
  c->attached = nullptr;
  if (bs == c->own_static.get()) {
    if (bs->on_ground) {
      release_ground(bs->body);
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

b2Body* Physics::Impl::ground_for(b2Vec2 world_point, b2Vec2* anchor) {
  const b2Vec2 at = patch_of(world_point);
  *anchor = at;
  for (Ground& g : grounds)
    if (g.anchor == at) {
      ++g.fixtures;
      return g.body;
    }
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = to_box2d(at);
  b2Body* body = world.CreateBody(&def);
  ++body_count;
  grounds.push_back({at, body, 1});
  return body;
}

void Physics::Impl::release_ground(b2Body* body) {
  for (size_t i = 0; i < grounds.size(); ++i) {
    if (grounds[i].body != body) continue;
    if (--grounds[i].fixtures > 0) return;
    world.DestroyBody(body);
    --body_count;
    grounds[i] = grounds.back();
    grounds.pop_back();
    return;
  }
}

void Physics::Impl::refresh_mass(BodyState& s) {
  if (!s.rigid || s.kind != BodyKind::Dynamic || !s.body) return;
  float area = 0.0f;
  for (Collider::Impl* c : s.colliders)
    if (!c->fixture->IsSensor()) area += c->area;
  const float density = area > 0.0f ? s.mass / area : 0.0f;
  for (Collider::Impl* c : s.colliders) c->fixture->SetDensity(c->fixture->IsSensor() ? 0.0f : density);
  s.body->ResetMassData();
}

// ---- keeping Box2D in step with the entities ----

void Collider::Impl::transform_changed(Entity&) {
  for (Collider::Impl* c = this; c; c = c->next_listening)
    if (!c->moved) {
      c->moved = true;
      c->core->moved.push_back(c);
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
    std::vector<Collider::Impl*>& list = c->core->moved;
    list.erase(std::find(list.begin(), list.end(), c));
    c->moved = false;
  }
}

void Physics::Impl::sync() {
  if (!body_queue.empty()) {
    std::vector<RigidBody::Impl*> todo;
    todo.swap(body_queue);
    for (RigidBody::Impl* b : todo) b->queued = false;
    for (RigidBody::Impl* b : todo) build_body(b);
  }
  while (!collider_queue.empty()) {
    std::vector<Collider::Impl*> todo;
    todo.swap(collider_queue);
    std::sort(todo.begin(), todo.end(), [](auto* x, auto* y) { return x->order < y->order; });
    for (Collider::Impl* c : todo) c->queued = false;
    for (Collider::Impl* c : todo) build_collider(c);
  }

  // Settings changed through the public fields, and transforms set by code. By index: a
  // rebuild below may build another body (walking one twice changes nothing).
  for (size_t i = 0; i < built.size(); ++i) {
    RigidBody::Impl* b = built[i];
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
    if (rb.gravity_scale != s.gravity_scale) s.body->SetGravityScale(s.gravity_scale = rb.gravity_scale);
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
      const b2Vec2 p = to_b2(s.entity->position());
      const float a = s.entity->rotation() / kDegrees;
      if (p != s.synced_position || a != s.synced_angle) {
        // An unchanged position keeps Box2D's own, finer than the world's floats out here.
        if (p != s.synced_position) s.synced_box2d = to_box2d(p);
        s.body->SetTransform(s.synced_box2d, a);
        s.synced_position = p;
        s.synced_angle = a;
        if (s.body->GetType() != b2_dynamicBody) touch_all(s);
      }
    }
    if (b->push_pending) {
      b->push_pending = false;
      b->push_force(to_b2(b->pending.force));
      s.body->ApplyLinearImpulseToCenter(to_b2(b->pending.impulse), true);
      b->pending.force = b->pending.impulse = Vec2{};
    }
  }

  // Colliders whose entity moved or rescaled: static bodies teleport, shapes follow the scale.
  // Only those whose entity was touched can have changed; they go in watch-list order.
  reshape.clear();
  for (Collider::Impl* c : moved) {
    c->moved = false;
    Watch& w = watch[c->watch];
    const uint64_t v = chain_version(w.entity);
    if (v != w.seen) {
      w.seen = v;
      reshape.push_back(c);
    }
  }
  moved.clear();
  std::sort(reshape.begin(), reshape.end(), [](auto* x, auto* y) { return x->watch < y->watch; });
  for (Collider::Impl* c : reshape) update_collider(c);
}

void Physics::Impl::update_collider(Collider::Impl* c) {
  if (!c->fixture) return;
  Collider& col = *c->owner;
  BodyState* bs = c->attached;
  // A collider on its own body's entity keeps that body: it is the entity's first RigidBody
  // (that is how it was found), and components are never taken off an entity.
  RigidBody::Impl* rider = bs->rigid && bs->entity == &col.entity()
                               ? bs->rigid->impl()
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
        if (std::fabs(p.x - bs->anchor.x) > kGroundReach ||
            std::fabs(p.y - bs->anchor.y) > kGroundReach) {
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
      touch(c);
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
  if (bs->body->GetType() != b2_dynamicBody) touch(c);
  refresh_mass(*bs);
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
  for (Collider::Impl* t : manual_triggers) {
    t->swept_from.p -= shift;
    t->reach_valid = false;  // its neighbourhood was in the old coordinates
  }
  origin = next;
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
  find_manual_triggers();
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
    if (s.body->GetType() != b2_dynamicBody) touch_all(s);
    s.seen = chain_version(s.entity);
    for (Collider::Impl* c : s.colliders)
      if (&c->owner->entity() == s.entity) watch[c->watch].seen = s.seen;
  }
}

namespace {
// Which of two non-dynamic triggers tests their pair: a swept one, so its path counts, else
// the older.
bool tested_by(const Collider::Impl* a, const Collider::Impl* b) {
  if (a->owner->swept != b->owner->swept) return a->owner->swept;
  return a->order < b->order;
}
}  // namespace

void Physics::Impl::touch(Collider::Impl* c) {
  if (c->touched) return;
  c->touched = true;
  touched.push_back(c);
}

void Physics::Impl::touch_all(BodyState& s) {
  for (Collider::Impl* c : s.colliders) touch(c);
}

// Box2D makes no contacts between two non-dynamic bodies; a trigger on one of them still has
// to notice the other, so those pairs are tested here after every step. Each trigger keeps the
// non-dynamic colliders near it; only those are tested, and the tree is asked again only when
// the trigger leaves its neighbourhood.
void Physics::Impl::find_manual_triggers() {
  const uint64_t pass = ++trigger_pass;
  // Colliders that moved, reshaped or appeared join every neighbourhood they now reach into
  // (one that moved away stays listed; its shape test fails).
  for (Collider::Impl* c : touched) {
    c->touched = false;
    c->changed_pass = pass;
    const b2Body* body = c->fixture->GetBody();
    if (body->GetType() == b2_dynamicBody) continue;
    b2AABB box;
    c->fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    for (Collider::Impl* t : manual_triggers) {
      if (t == c || !layers_meet(t, c) || !t->reach_valid || !b2TestOverlap(t->reach, box))
        continue;
      bool listed = false;
      for (const auto& n : t->nearby) listed = listed || n.c == c;
      if (!listed) t->nearby.push_back({c, -1});
    }
  }
  touched.clear();

  next_pairs.clear();
  std::vector<b2Fixture*>& found = scratch;
  FixtureList query;
  query.out = &found;
  for (Collider::Impl* t : manual_triggers) {
    const b2Body* tb = t->fixture->GetBody();
    const b2Transform& now = tb->GetTransform();
    const b2Transform from = t->swept_from;
    t->swept_from = now;
    if (t->attached->off) {
      for (auto& n : t->nearby) n.overlap = -1;
      continue;
    }
    const b2Shape* shape = t->fixture->GetShape();
    b2AABB box;
    shape->ComputeAABB(&box, now, 0);
    const bool sweep = t->owner->swept && (from.p != now.p || from.q.s != now.q.s ||
                                           from.q.c != now.q.c);
    if (sweep) {
      b2AABB before;
      shape->ComputeAABB(&before, from, 0);
      box.Combine(before);
    }
    // Box2D calls shapes overlapping within float noise of touching: keep that much inside.
    const float far = std::max({std::abs(box.lowerBound.x), std::abs(box.lowerBound.y),
                                std::abs(box.upperBound.x), std::abs(box.upperBound.y)});
    const float noise = 1e-3f + 1e-5f * far;
    b2AABB padded;
    padded.lowerBound = box.lowerBound - b2Vec2(noise, noise);
    padded.upperBound = box.upperBound + b2Vec2(noise, noise);
    if (!t->reach_valid || !t->reach.Contains(padded)) {
      t->reach.lowerBound = box.lowerBound - b2Vec2(kReachMargin, kReachMargin);
      t->reach.upperBound = box.upperBound + b2Vec2(kReachMargin, kReachMargin);
      t->reach_valid = true;
      t->nearby.clear();
      found.clear();
      // Nothing in the tree it could meet (the band limit meets only gems, all hidden): skip.
      if ((t->meets & tree_layers) != 0) world.QueryAABB(&query, t->reach);
      for (b2Fixture* f : found) {
        Collider::Impl* o = collider_of(f);
        if (o && o != t && f->GetBody()->GetType() != b2_dynamicBody &&
            layers_meet(t, o))
          t->nearby.push_back({o, -1});
      }
      for (Collider::Impl* o : manual_triggers) {  // hidden ones are not in Box2D's tree
        if (o == t || !o->attached->hidden || !layers_meet(t, o)) continue;
        b2AABB ob;
        o->fixture->GetShape()->ComputeAABB(&ob, o->fixture->GetBody()->GetTransform(), 0);
        if (b2TestOverlap(t->reach, ob)) t->nearby.push_back({o, -1});
      }
    }
    // A swept answer holds for that step's path only.
    const bool t_changed = sweep || t->changed_pass == pass;
    for (auto& n : t->nearby) {
      Collider::Impl* o = n.c;
      const b2Fixture* f = o->fixture;
      const b2Body* ob = f->GetBody();
      if (ob == tb || o->attached->off || ob->GetType() == b2_dynamicBody ||
          (o->manual_trigger && tested_by(o, t)) ||  // found from o's side
          &o->owner->entity() == &t->owner->entity()) {
        n.overlap = -1;
        continue;
      }
      bool hit;
      if (n.overlap < 0 || t_changed || o->changed_pass == pass) {
        hit = sweep ? swept_overlap(shape, from, now, f->GetShape(), ob->GetTransform())
                    : shapes_overlap(shape, now, f->GetShape(), ob->GetTransform());
        n.overlap = sweep ? -1 : hit;
      } else {
        hit = n.overlap;
      }
      if (!hit) continue;
      if (o->order < t->order)
        next_pairs.emplace_back(o, t);
      else
        next_pairs.emplace_back(t, o);
    }
  }
  // The same pairs found the same way as last time: none is new.
  if (found_valid && next_pairs == found_pairs) return;
  found_pairs = next_pairs;
  found_valid = true;
  auto by_order = [](const auto& x, const auto& y) {
    return x.first->order != y.first->order ? x.first->order < y.first->order
                                            : x.second->order < y.second->order;
  };
  std::sort(next_pairs.begin(), next_pairs.end(), by_order);
  auto old = pairs.begin();
  for (const auto& p : next_pairs) {
    while (old != pairs.end() && by_order(*old, p)) ++old;
    if (old != pairs.end() && old->first == p.first && old->second == p.second) continue;
    ContactEvent ev;
    ev.a = p.first;
    ev.b = p.second;
    ev.entity_a = &p.first->owner->entity();
    ev.entity_b = &p.second->owner->entity();
    ev.trigger = true;
    events.push_back(ev);
  }
  pairs.swap(next_pairs);
}

void Physics::Impl::BeginContact(b2Contact* contact) {
  parting.erase(contact);
  record_solid(contact);
}

void Physics::Impl::EndContact(b2Contact* contact) { parting.erase(contact); }

namespace {
// Normal speeds (world units per second). Box2D keeps shapes "touching" within a small
// margin, and its solver cancels every approach while they touch, so a body that hops less
// than the margin never shows a new contact nor an approach: it lands when it stops moving
// apart. A resting body never counts as parting, so it never lands again.
constexpr float kPartingSpeed = 0.2f;
constexpr float kSettledSpeed = 0.05f;
}  // namespace

void Physics::Impl::PreSolve(b2Contact* contact, const b2Manifold* /*old_manifold*/) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor() || contact->GetManifold()->pointCount == 0) return;
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  const b2Vec2 rel = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
  const float vn = b2Dot(rel, wm.normal);  // > 0: B moves away from A
  if (vn > kPartingSpeed) {
    parting.insert(contact);
  } else if (vn <= kSettledSpeed && parting.erase(contact) > 0) {
    record_solid(contact);
  }
}

void Physics::Impl::record_solid(b2Contact* contact) {
  Collider::Impl* a = collider_of(contact->GetFixtureA());
  Collider::Impl* b = collider_of(contact->GetFixtureB());
  if (!a || !b) return;
  ContactEvent ev;
  ev.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  if (!ev.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    ev.normal = wm.normal;
    ev.point_count = contact->GetManifold()->pointCount;
    for (int i = 0; i < ev.point_count; ++i) ev.points[i] = to_world(wm.points[i]);
  }
  ev.velocity_a = contact->GetFixtureA()->GetBody()->GetLinearVelocity();
  ev.velocity_b = contact->GetFixtureB()->GetBody()->GetLinearVelocity();
  if (a->order > b->order) {  // the older collider always hears first
    std::swap(a, b);
    std::swap(ev.velocity_a, ev.velocity_b);
    ev.normal = -ev.normal;
  }
  ev.a = a;
  ev.b = b;
  ev.entity_a = &a->owner->entity();
  ev.entity_b = &b->owner->entity();
  events.push_back(ev);
}

// ---- dispatch ----

void Physics::Impl::dispatch() {
  dispatching.swap(events);
  events.clear();
  for (size_t i = 0; i < dispatching.size(); ++i) {
    const ContactEvent ev = dispatching[i];
    if (!ev.a || !ev.b || !ev.entity_a || !ev.entity_b) continue;
    if (!ev.a->fixture || !ev.b->fixture) continue;  // switched off since the step
    // The body's entity hears too when the collider sits on a child.
    const EntityRef body_a = ev.a->attached->entity, body_b = ev.b->attached->entity;
    Collider* col_a = ev.a->owner;
    Collider* col_b = ev.b->owner;
    auto to_side = [&](EntityRef self, EntityRef body, auto&& hook) {
      deliver(self, hook);
      if (!(body == self)) deliver(body, hook);
    };
    if (ev.trigger) {
      to_side(ev.entity_a, body_a, [&](Component& c) {
        if (Entity* other = ev.entity_b.get()) c.OnTrigger(*other);
      });
      to_side(ev.entity_b, body_b, [&](Component& c) {
        if (Entity* other = ev.entity_a.get()) c.OnTrigger(*other);
      });
      continue;
    }
    Contact contact;
    for (int k = 0; k < ev.point_count; ++k) contact.points.push_back(from_b2(ev.points[k]));
    contact.other = ev.entity_b.get();
    contact.other_collider = col_b;
    contact.own_collider = col_a;
    contact.normal = from_b2(-ev.normal);
    contact.relative_velocity = from_b2(ev.velocity_a - ev.velocity_b);
    to_side(ev.entity_a, body_a, [&](Component& c) {
      if (ev.entity_b) c.OnContact(contact);
    });
    contact.other = ev.entity_a.get();
    contact.other_collider = col_a;
    contact.own_collider = col_b;
    contact.normal = from_b2(ev.normal);
    contact.relative_velocity = from_b2(ev.velocity_b - ev.velocity_a);
    to_side(ev.entity_b, body_b, [&](Component& c) {
      if (ev.entity_a) c.OnContact(contact);
    });
  }
  dispatching.clear();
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
  for (Collider::Impl* t : manual_triggers)  // hidden ones are not in Box2D's tree
    if (t->attached->hidden && !t->attached->off) found.push_back(t->fixture);
  std::vector<Collider::Impl*> hits;
  for (b2Fixture* f : found) {
    Collider::Impl* c = collider_of(f);
    if (c && c->owner->collider_enabled() && circle_touches(f, at, radius))
      hits.push_back(c);
  }
  std::sort(hits.begin(), hits.end(), [](auto* x, auto* y) { return x->order < y->order; });
  std::vector<Collider*> out;
  out.reserve(hits.size());
  for (Collider::Impl* c : hits) out.push_back(c->owner);
  return out;
}

void Physics::Impl::clear() {
  events.clear();
  parting.clear();
  for (ContactEvent& ev : dispatching) ev.a = ev.b = nullptr;
  pairs.clear();
  next_pairs.clear();
  found_valid = false;
  manual_triggers.clear();
  touched.clear();
  watch.clear();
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
void Physics::dispatch_contacts() { impl_->dispatch(); }
void Physics::clear() { impl_->clear(); }
size_t Physics::body_count() const { return impl_->body_count; }

}  // namespace host
