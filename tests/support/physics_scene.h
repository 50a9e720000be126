// Physics tests' common ground: a probe that records what the hooks saw, an entity maker for
// a body with a box or circle collider, and a fixture owning a world and its physics.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/physics.h"
#include "host/time.h"
#include "host/world.h"

namespace testkit {

// Records what the hooks saw; optional reactions run inside the hook.
struct ContactProbe : host::Component {
  struct Hit {
    std::string other;
    const host::Entity* other_entity = nullptr;  // valid while that entity lives
    host::Vec2 normal;
    std::vector<host::Vec2> points;
    host::Vec2 relative_velocity;
  };
  std::vector<Hit> hits;
  std::vector<std::string> entries;
  std::function<void(const host::Contact&)> on_contact;
  std::function<void(host::Entity&)> on_trigger;

  void OnContact(const host::Contact& c) override {
    hits.push_back({c.other->name(), c.other, c.normal, c.points, c.relative_velocity});
    if (on_contact) on_contact(c);
  }
  void OnTrigger(host::Entity& other) override {
    entries.push_back(other.name());
    if (on_trigger) on_trigger(other);
  }
};

inline ContactProbe& probe(host::Entity& e) { return *e.get<ContactProbe>(); }

// An entity with an optional body and a box (or circle, when radius > 0) collider, probed.
inline host::Entity& make_collider(host::World& world, const std::string& name, host::Vec2 pos,
                                   host::Vec2 size, std::optional<host::BodyKind> kind = {},
                                   bool trigger = false, float radius = 0.0f) {
  host::Entity& e = world.create(name);
  e.set_position(pos);
  if (kind) e.add<host::RigidBody>().kind = *kind;
  host::Collider* c = nullptr;
  if (radius > 0.0f) {
    auto& circle = e.add<host::CircleCollider>();
    circle.radius = radius;
    c = &circle;
  } else {
    auto& box = e.add<host::BoxCollider>();
    box.size = size;
    c = &box;
  }
  c->is_trigger = trigger;
  e.add<ContactProbe>();
  return e;
}

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() {
    world.on_physics_step([this](float dt) { physics.step(dt); });
    world.on_after_physics_step([this] { physics.dispatch_contacts(); });
  }

  host::Entity& make(const std::string& name, host::Vec2 pos, host::Vec2 size,
                     std::optional<host::BodyKind> kind = {}, bool trigger = false,
                     float radius = 0.0f) {
    return make_collider(world, name, pos, size, kind, trigger, radius);
  }

  // Physics steps alone, each with its contacts handed out.
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      physics.step(host::Time::kPhysicsStep);
      physics.dispatch_contacts();
    }
  }
  // Whole frames, so deferred destroys happen too.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.time().begin_frame(1.0f / 60.0f);
      world.frame();
    }
  }

  static std::vector<std::string> names(const std::vector<host::Collider*>& found) {
    std::vector<std::string> out;
    for (host::Collider* c : found) out.push_back(c->entity().name());
    return out;
  }

  host::Physics physics;
  host::World world;
};

}  // namespace testkit
