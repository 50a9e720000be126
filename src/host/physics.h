// 2D physics on Box2D 2.4. Bodies and colliders are components; the entity's transform is
// the body's transform. Contacts are queued during the step and dispatched after it, so hooks
// may change the world freely.
//
// - Box2D objects are built lazily, at the next step or query, so fields set right after
//   adding a component count. A transform set by code (position, rotation, scale) reaches the
//   body before the next step; after it, dynamic and moved bodies write theirs back.
// - Collider shapes follow the entity's world scale; a collider on a child entity rides the
//   nearest RigidBody above it; with none it is static.
// - OnContact: each side sees the normal pointing away from the other body (the way it is
//   pushed). OnTrigger: once on entry, both sides, including pairs where neither body is
//   dynamic (code-moved or static). Entering again needs leaving first or a switch off and on.
//   Solid contacts need a dynamic body on one side: two non-dynamic solids pass through.
// - Box2D works near an origin that follows the focus (see set_focus); entities, contact
//   points and queries stay in world coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/entity.h"
#include "host/math.h"

namespace host {

class Collider;

struct Contact {
  Entity* other = nullptr;          // the other entity (valid during the hook)
  Collider* other_collider = nullptr;
  Collider* own_collider = nullptr;
  Vec2 normal;                      // unit, pointing away from the other body, toward us
  std::vector<Vec2> points;         // world contact points
  Vec2 relative_velocity;           // our velocity minus the other's
};

enum class BodyKind {
  Dynamic,  // moved by forces and contacts
  Static,   // never moves
  Moved,    // moved by code (kinematic): sets velocity or position, not pushed by contacts
};

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  BodyKind kind = BodyKind::Dynamic;
  float gravity_scale = 1.0f;
  float mass = 1.0f;           // dynamic bodies; density is derived from collider area
  float linear_damping = 0.0f;
  float angular_damping = 0.05f;
  bool fixed_rotation = false;
  bool fast = false;           // continuous collision for fast small bodies

  Vec2 velocity() const;
  void set_velocity(Vec2 v);
  float angular_velocity() const;
  void set_angular_velocity(float degrees_per_second);
  void add_force(Vec2 f);
  void add_impulse(Vec2 j);
  void move_to(Vec2 p);  // teleports (or, for Moved bodies, sets the target of the next step)
  bool built() const;    // a Box2D body exists for it

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

  struct Impl;

 private:
  friend struct PhysicsAccess;
  std::unique_ptr<Impl> impl_;
};

struct PhysicsMaterial {
  float friction = 0.4f;
  float bounciness = 0.0f;  // restitution
};

// A collider without a RigidBody on its entity (or a parent) is static.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool is_trigger = false;
  // A trigger moved by code that also enters what it passed over since the last step (pairs
  // where neither body is dynamic), however fast it moves. Its path is taken as straight.
  bool swept = false;
  Vec2 offset;
  PhysicsMaterial material;
  // Collision layers: the bits of `layer` are the layers it is on, those of `meets` the layers
  // it touches. Two colliders touch, solid or trigger, only when each is on a layer the other
  // meets; pairs that never touch cost nothing.
  uint16_t layer = 1;
  uint16_t meets = 0xFFFF;

  // A switched-off collider neither collides nor is found by queries.
  bool collider_enabled() const { return enabled() && entity().active(); }
  void switch_on(bool on) { set_enabled(on); }

  RigidBody* body() const;  // the body this collider is attached to, if any
  // Size, offset, trigger flag, layers and material are read when the collider is built,
  // switched on or its entity's transform changes; this re-reads them now.
  void apply_changes();
  bool built() const;  // a Box2D fixture exists for it

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

  struct Impl;

 protected:
  friend struct PhysicsAccess;
  std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1.0f, 1.0f};  // before the entity's world scale
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;    // before the entity's world scale (largest axis)
};

// Components bind to the running App's physics, or without an App to the newest Physics
// (tests and benchmarks that drive a World by hand).
class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;
  Vec2 gravity() const;
  void set_gravity(Vec2 g);

  // Where play happens (the App passes the main camera's position before each step). Far
  // from zero floats grow as coarse as Box2D's tolerances, so Box2D sees positions relative
  // to an origin that jumps to the focus, in steps of 256 units, when the focus is more than
  // kOriginReach away from it on an axis. Nothing near the start of the world ever moves it.
  static constexpr float kOriginReach = 1024.0f;
  void set_focus(Vec2 world_point);
  Vec2 origin() const;  // world coordinates of Box2D's zero

  // Every switched-on collider whose shape overlaps the circle, in creation order.
  std::vector<Collider*> overlap_circle(Vec2 center, float radius) const;

  // Frame-loop side: advance one fixed step and dispatch the queued contacts.
  void step(float dt);
  void dispatch_contacts();
  void clear();  // drops every body (scene load); surviving components rebuild lazily

  size_t body_count() const;  // Box2D bodies alive

  struct Impl;

 private:
  // The components and the benchmarks' probe (physics_probe.h) reach the internals through it.
  friend struct PhysicsAccess;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
