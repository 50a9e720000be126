// The host's own trigger pass: pairs where neither body is dynamic, which Box2D never meets.
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

#include "host/physics_internal.h"

namespace host {

namespace {

// How far around a non-dynamic trigger its neighbourhood reaches: it is asked again from the
// tree once the trigger moves this far (the band limit rides the camera, pickups bob).
constexpr float kReachMargin = 0.5f;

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
    const float far =
        std::max({std::abs(ca.lo.x), std::abs(ca.lo.y), std::abs(ca.hi.x), std::abs(ca.hi.y),
                  std::abs(cb.lo.x), std::abs(cb.lo.y), std::abs(cb.hi.x), std::abs(cb.hi.y)});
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
  return std::min({to_box(p0), to_box(p1), to_segment(lo), to_segment(hi), to_segment({lo.x, hi.y}),
                   to_segment({hi.x, lo.y})});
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
    const float far =
        std::max({std::abs(c0.lo.x), std::abs(c0.lo.y), std::abs(c0.hi.x), std::abs(c0.hi.y),
                  std::abs(c1.lo.x), std::abs(c1.lo.y), std::abs(c1.hi.x), std::abs(c1.hi.y),
                  std::abs(cb.lo.x), std::abs(cb.lo.y), std::abs(cb.hi.x), std::abs(cb.hi.y)});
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

// Which of two non-dynamic triggers tests their pair: a swept one, so its path counts, else
// the older.
bool tested_by(const Collider::Impl* a, const Collider::Impl* b) {
  if (a->owner->swept != b->owner->swept) return a->owner->swept;
  return a->order < b->order;
}

// Box2D calls shapes overlapping within float noise of touching: the noise for a box this far out.
float noise_at(const b2AABB& box) {
  const float far = std::max({std::abs(box.lowerBound.x), std::abs(box.lowerBound.y),
                              std::abs(box.upperBound.x), std::abs(box.upperBound.y)});
  return 1e-3f + 1e-5f * far;
}

}  // namespace

void TriggerPass::add_trigger(Collider::Impl* t) {
  t->manual_trigger = true;
  t->reach_valid = false;
  triggers_.insert(std::upper_bound(triggers_.begin(), triggers_.end(), t, by_order), t);
}

void TriggerPass::forget(Collider::Impl* c) {
  if (c->manual_trigger) {
    triggers_.erase(std::find(triggers_.begin(), triggers_.end(), c));
    c->manual_trigger = false;
    c->reach_valid = false;
    c->nearby.clear();
  }
  for (Collider::Impl* t : triggers_)
    for (size_t i = 0; i < t->nearby.size(); ++i)
      if (t->nearby[i].c == c) {
        t->nearby[i] = t->nearby.back();
        t->nearby.pop_back();
        break;
      }
  if (c->touched) {
    touched_.erase(std::find(touched_.begin(), touched_.end(), c));
    c->touched = false;
  }
  // Forget its overlaps, so switching it on again is a fresh entry.
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                              [c](auto& p) { return p.first == c || p.second == c; }),
               pairs_.end());
  found_valid_ = false;
}

void TriggerPass::shift(b2Vec2 by) {
  for (Collider::Impl* t : triggers_) {
    t->swept_from.p -= by;
    t->reach_valid = false;  // its neighbourhood was in the old coordinates
  }
}

void TriggerPass::clear() {
  pairs_.clear();
  next_pairs_.clear();
  found_valid_ = false;
  triggers_.clear();
  touched_.clear();
}

void TriggerPass::run() {
  const uint64_t pass = ++pass_;
  join_neighbourhoods(pass);
  next_pairs_.clear();
  for (Collider::Impl* t : triggers_) test_trigger(t, pass);
  report_entries();
}

// Colliders that moved, reshaped or appeared join every neighbourhood they now reach into
// (one that moved away stays listed; its shape test fails).
void TriggerPass::join_neighbourhoods(uint64_t pass) {
  // Most touched colliders are pickups bobbing in place, which only a couple of triggers meet:
  // the triggers that meet each filter are listed once a pass, not tested for every collider.
  for (Meeting& m : meeting_) m.triggers.clear();
  size_t kinds = 0;
  for (Collider::Impl* c : touched_) {
    c->touched = false;
    c->changed_pass = pass;
    const b2Body* body = c->fixture->GetBody();
    if (body->GetType() == b2_dynamicBody) continue;
    size_t k = 0;
    while (k < kinds && (meeting_[k].layer != c->layer || meeting_[k].meets != c->meets)) ++k;
    if (k == kinds) {
      if (kinds == meeting_.size()) meeting_.emplace_back();
      Meeting& m = meeting_[kinds++];
      m.layer = c->layer;
      m.meets = c->meets;
      for (Collider::Impl* t : triggers_)
        if (layers_meet(t, c)) m.triggers.push_back(t);
    }
    if (meeting_[k].triggers.empty()) continue;
    b2AABB box;
    c->fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    for (Collider::Impl* t : meeting_[k].triggers) {
      if (t == c || !t->reach_valid || !b2TestOverlap(t->reach, box)) continue;
      bool listed = false;
      for (const auto& n : t->nearby) listed = listed || n.c == c;
      if (!listed) t->nearby.push_back({c, -1});
    }
  }
  touched_.clear();
}

// Whether the trigger's neighbourhood still holds its shape, `box`, with float noise to spare.
bool TriggerPass::reach_holds(const Collider::Impl* t, const b2AABB& box) const {
  if (!t->reach_valid) return false;
  const float noise = noise_at(box);
  b2AABB padded;
  padded.lowerBound = box.lowerBound - b2Vec2(noise, noise);
  padded.upperBound = box.upperBound + b2Vec2(noise, noise);
  return t->reach.Contains(padded);
}

// Lists afresh the non-dynamic colliders within reach of the trigger's shape, `box`.
void TriggerPass::find_nearby(Collider::Impl* t, const b2AABB& box) {
  t->reach.lowerBound = box.lowerBound - b2Vec2(kReachMargin, kReachMargin);
  t->reach.upperBound = box.upperBound + b2Vec2(kReachMargin, kReachMargin);
  t->reach_valid = true;
  t->nearby.clear();
  found_.clear();
  FixtureList query;
  query.out = &found_;
  // Nothing in the tree it could meet (the band limit meets only gems, all hidden): skip.
  if ((t->meets & core_.tree_layers) != 0) core_.world.QueryAABB(&query, t->reach);
  for (b2Fixture* f : found_) {
    Collider::Impl* o = collider_of(f);
    if (o && o != t && f->GetBody()->GetType() != b2_dynamicBody && layers_meet(t, o))
      t->nearby.push_back({o, -1});
  }
  for (Collider::Impl* o : triggers_) {  // hidden ones are not in Box2D's tree
    if (o == t || !o->attached->hidden || !layers_meet(t, o)) continue;
    b2AABB ob;
    o->fixture->GetShape()->ComputeAABB(&ob, o->fixture->GetBody()->GetTransform(), 0);
    if (b2TestOverlap(t->reach, ob)) t->nearby.push_back({o, -1});
  }
}

// Tests one trigger against its neighbourhood and lists the pairs that overlap.
void TriggerPass::test_trigger(Collider::Impl* t, uint64_t pass) {
  const b2Body* tb = t->fixture->GetBody();
  const b2Transform& now = tb->GetTransform();
  const b2Transform from = t->swept_from;
  t->swept_from = now;
  if (t->attached->off) {
    for (auto& n : t->nearby) n.overlap = -1;
    return;
  }
  const b2Shape* shape = t->fixture->GetShape();
  b2AABB box;
  shape->ComputeAABB(&box, now, 0);
  const bool sweep =
      t->owner->swept && (from.p != now.p || from.q.s != now.q.s || from.q.c != now.q.c);
  if (sweep) {
    b2AABB before;
    shape->ComputeAABB(&before, from, 0);
    box.Combine(before);
  }
  if (!reach_holds(t, box)) find_nearby(t, box);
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
      next_pairs_.emplace_back(o, t);
    else
      next_pairs_.emplace_back(t, o);
  }
}

// Pairs found now that were not overlapping after the last pass enter: each is an event.
void TriggerPass::report_entries() {
  // The same pairs found the same way as last time: none is new.
  if (found_valid_ && next_pairs_ == found_pairs_) return;
  found_pairs_ = next_pairs_;
  found_valid_ = true;
  auto by_orders = [](const auto& x, const auto& y) {
    return x.first->order != y.first->order ? x.first->order < y.first->order
                                            : x.second->order < y.second->order;
  };
  std::sort(next_pairs_.begin(), next_pairs_.end(), by_orders);
  auto old = pairs_.begin();
  for (const auto& p : next_pairs_) {
    while (old != pairs_.end() && by_orders(*old, p)) ++old;
    if (old != pairs_.end() && old->first == p.first && old->second == p.second) continue;
    ContactEvent ev;
    ev.a = p.first;
    ev.b = p.second;
    ev.entity_a = &p.first->owner->entity();
    ev.entity_b = &p.second->owner->entity();
    ev.trigger = true;
    core_.contacts.add(ev);
  }
  pairs_.swap(next_pairs_);
}

}  // namespace host
