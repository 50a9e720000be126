// Contact begins recorded during Box2D's step and handed to the components after it.
#include <exception>
#include <string>

#include "host/log.h"
#include "host/physics_internal.h"

namespace host {

namespace {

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

// Normal speeds (world units per second). Box2D keeps shapes "touching" within a small
// margin, and its solver cancels every approach while they touch, so a body that hops less
// than the margin never shows a new contact nor an approach: it lands when it stops moving
// apart. A resting body never counts as parting, so it never lands again.
constexpr float kPartingSpeed = 0.2f;
constexpr float kSettledSpeed = 0.05f;

}  // namespace

void ContactLog::BeginContact(b2Contact* contact) {
  parting_.erase(contact);
  record_solid(contact);
}

void ContactLog::EndContact(b2Contact* contact) { parting_.erase(contact); }

void ContactLog::PreSolve(b2Contact* contact, const b2Manifold* /*old_manifold*/) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor() || contact->GetManifold()->pointCount == 0) return;
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  const b2Vec2 rel = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
  const float vn = b2Dot(rel, wm.normal);  // > 0: B moves away from A
  if (vn > kPartingSpeed) {
    parting_.insert(contact);
  } else if (vn <= kSettledSpeed && parting_.erase(contact) > 0) {
    record_solid(contact);
  }
}

void ContactLog::record_solid(b2Contact* contact) {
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
    for (int i = 0; i < ev.point_count; ++i) ev.points[i] = core_.to_world(wm.points[i]);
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
  events_.push_back(ev);
}

void ContactLog::forget(const Collider::Impl* c) {
  for (auto* list : {&events_, &dispatching_})
    for (ContactEvent& ev : *list)
      if (ev.a == c || ev.b == c) ev.a = ev.b = nullptr;
}

void ContactLog::clear() {
  events_.clear();
  parting_.clear();
  for (ContactEvent& ev : dispatching_) ev.a = ev.b = nullptr;
}

void ContactLog::dispatch() {
  dispatching_.swap(events_);
  events_.clear();
  for (size_t i = 0; i < dispatching_.size(); ++i) {
    const ContactEvent ev = dispatching_[i];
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
  dispatching_.clear();
}

}  // namespace host
