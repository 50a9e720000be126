// RigidBody and the colliders: thin components that hand their life to the physics service.
#include <box2d/box2d.h>

#include "host/app.h"
#include "host/physics.h"
#include "host/physics_internal.h"

namespace host {

namespace {

// Null when there is no App and no newest Physics; OnCreate then leaves the component
// unregistered, and the calls that need a core do nothing.
Physics* physics_to_bind() {
  if (App::exists()) return &App::current().physics();
  return newest_physics();
}

}  // namespace

// ---- RigidBody ----

RigidBody::RigidBody() : impl_(std::make_unique<Impl>()) { impl_->state.rigid = this; }

// Covers a component destroyed without OnDestroy. After OnDestroy it does nothing, since
// remove_body clears `registered`.
RigidBody::~RigidBody() {
  if (impl_->registered && impl_->bound()) impl_->core->remove_body(impl_.get());
}

void RigidBody::OnCreate() {
  if (impl_->registered) return;
  Physics* p = physics_to_bind();
  if (!p) return;
  impl_->core = PhysicsAccess::of(*p);
  impl_->alive = impl_->core->alive;
  impl_->state.entity = &entity();
  impl_->core->add_body(impl_.get());
}

void RigidBody::OnActivate() {
  if (impl_->registered && impl_->bound()) impl_->core->set_body_enabled(impl_.get(), true);
}

// The Box2D body is only disabled, so its colliders stay attached, whereas Collider::OnDeactivate
// destroys the fixture.
void RigidBody::OnDeactivate() {
  if (impl_->registered && impl_->bound()) impl_->core->set_body_enabled(impl_.get(), false);
}

void RigidBody::OnDestroy() {
  if (impl_->registered && impl_->bound()) impl_->core->remove_body(impl_.get());
}

bool RigidBody::built() const { return impl_->bound() && impl_->state.body != nullptr; }

Vec2 RigidBody::velocity() const {
  if (built()) return from_b2(impl_->state.body->GetLinearVelocity());
  return impl_->pending.velocity;
}

void RigidBody::set_velocity(Vec2 v) {
  if (built()) {
    impl_->state.body->SetLinearVelocity(to_b2(v));
    return;
  }
  impl_->pending.has_velocity = true;
  impl_->pending.velocity = v;
}

float RigidBody::angular_velocity() const {
  if (built()) return impl_->state.body->GetAngularVelocity() * kDegrees;
  return impl_->pending.angular;
}

void RigidBody::set_angular_velocity(float degrees_per_second) {
  if (built()) {
    impl_->state.body->SetAngularVelocity(degrees_per_second / kDegrees);
    return;
  }
  // Kept in degrees; build_body converts it, so 90 becomes about 1.57 radians per second.
  impl_->pending.has_angular = true;
  impl_->pending.angular = degrees_per_second;
}

void RigidBody::add_force(Vec2 f) {
  if (built()) {
    // Must go through push_force: the world does not clear forces itself, and step() takes off
    // only what `force` has recorded. A force applied straight to the body would act again on
    // every later step.
    impl_->push_force(to_b2(f));
    return;
  }
  // Pushes add up until the body is built, while a pending velocity is replaced by the last one
  // set.
  impl_->pending.force += f;
}

void RigidBody::add_impulse(Vec2 j) {
  if (built()) {
    impl_->state.body->ApplyLinearImpulseToCenter(to_b2(j), true);
    return;
  }
  impl_->pending.impulse += j;
}

void RigidBody::move_to(Vec2 p) {
  // `kind` may have changed since the body was built, so the built kind must agree: step() drops
  // the target of a body not built as Moved. For a target 0.5 units away and a dt of 0.02, step()
  // sets a velocity of 25 for that step, then restores the old one.
  if (built() && kind == BodyKind::Moved && impl_->state.kind == BodyKind::Moved) {
    impl_->has_target = true;
    impl_->target = p;
    return;
  }
  entity().set_position(p);  // the next sync teleports the body
}

// ---- Collider ----

Collider::Collider() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

Collider::~Collider() {
  if (impl_->registered && impl_->bound()) impl_->core->remove_collider(impl_.get());
}

void Collider::OnCreate() {
  if (impl_->registered) return;
  Physics* p = physics_to_bind();
  if (!p) return;
  impl_->core = PhysicsAccess::of(*p);
  impl_->alive = impl_->core->alive;
  impl_->core->add_collider(impl_.get());
}

void Collider::OnActivate() {
  // Only queued: build_collider checks that it is still switched on when its turn comes.
  if (impl_->registered && impl_->bound()) impl_->core->queue(impl_.get());
}

void Collider::OnDeactivate() {
  if (impl_->registered && impl_->bound()) impl_->core->unbuild_collider(impl_.get());
}

void Collider::OnDestroy() {
  if (impl_->registered && impl_->bound()) impl_->core->remove_collider(impl_.get());
}

RigidBody* Collider::body() const {
  // Null for a static collider, whose attached state has no RigidBody.
  if (impl_->attached) return impl_->attached->rigid;
  for (Entity* e = &entity(); e; e = e->parent())
    if (auto* rb = e->get<RigidBody>()) return rb;
  return nullptr;
}

void Collider::apply_changes() {
  // Without a fixture this does nothing, as building reads the fields anyway. A changed trigger
  // flag or layer rebuilds the fixture; a new size reshapes it in place, keeping its contacts.
  if (impl_->registered && impl_->bound()) impl_->core->update_collider(impl_.get());
}

bool Collider::built() const { return impl_->bound() && impl_->fixture != nullptr; }

}  // namespace host
