// Book-keeping shared by the physics service and its components: one state per rigid body and
// per collider, bound to the Physics instance that was current when the component was created.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "host/physics.h"

namespace host {

inline b2Vec2 to_b2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 from_b2(b2Vec2 v) { return {v.x, v.y}; }

// A Box2D body: the one of a RigidBody, or the implicit static body of a collider that has no
// RigidBody above it.
struct BodyState {
  RigidBody* rigid = nullptr;  // null for an implicit static body
  Entity* entity = nullptr;
  b2Body* body = nullptr;
  uint64_t seen = 0;           // transform version of the entity at the last sync
  b2Vec2 synced_position{0.0f, 0.0f};  // world position last exchanged with the entity
  b2Vec2 synced_box2d{0.0f, 0.0f};    // Box2D's position then, so a shift moves no entity
  float synced_angle = 0.0f;
  std::vector<Collider::Impl*> colliders;
  // A plain static collider's fixture sits on the shared ground body of its patch of world;
  // `anchor` is that body's place in world coordinates, the frame the shape is given in.
  bool on_ground = false;
  b2Vec2 anchor{0.0f, 0.0f};

  // Switched off by its component (Box2D's body is disabled too).
  bool off = false;
  // A Moved body whose colliders are all triggers meeting no layer a dynamic collider is on:
  // only the host's own trigger pass can ever meet it, so Box2D keeps its body disabled (out
  // of the broad phase, which otherwise re-files it at every move) and the host moves it.
  bool hidden = false;

  // Values last handed to Box2D, so changed public fields are applied on the next step.
  BodyKind kind = BodyKind::Static;
  float gravity_scale = 1.0f, mass = 1.0f, linear_damping = 0.0f, angular_damping = 0.0f;
  bool fixed_rotation = false, fast = false;

  b2BodyType box2d_type() const;
};

// What a body asked for before it was built.
struct PendingMotion {
  bool has_velocity = false;
  Vec2 velocity;
  bool has_angular = false;
  float angular = 0.0f;  // degrees per second
  Vec2 force, impulse;
};

struct RigidBody::Impl {
  Physics::Impl* core = nullptr;
  std::weak_ptr<int> alive;  // expires with the physics service
  BodyState state;
  PendingMotion pending;
  bool registered = false;
  bool queued = false;       // in the build queue
  uint64_t order = 0;        // registration order: bodies are walked in it
  bool has_target = false;   // Moved bodies: reach `target` during the next step
  Vec2 target;
  b2Vec2 kept_velocity{0.0f, 0.0f};  // a Moved body's own velocity while it heads for target
  bool push_pending = false;  // pending force or impulse waits for the colliders' mass
  b2Vec2 force{0.0f, 0.0f};   // forces Box2D holds for the next step, summed as it sums them

  // Box2D's only way in for a force; kept here so the step can take it off again.
  void push_force(b2Vec2 f) {
    if (state.body->GetType() != b2_dynamicBody) return;  // Box2D ignores it too
    state.body->ApplyForceToCenter(f, true);
    force += f;
  }

  bool bound() const { return core && !alive.expired(); }
};

// Also the entity's transform listener while built: a move queues it for the next sync.
struct Collider::Impl : TransformListener {
  void transform_changed(Entity& e) override;

  Physics::Impl* core = nullptr;
  std::weak_ptr<int> alive;
  Collider* owner = nullptr;
  uint64_t order = 0;        // creation order: decides every ordering physics reports
  bool registered = false;
  int registry = -1;         // index in the physics' list of colliders
  bool queued = false;
  bool circle = false;
  uint16_t layer = 1, meets = 0xFFFF;  // the fixture's filter, kept here for the trigger pass

  BodyState* attached = nullptr;          // body holding the fixture
  std::unique_ptr<BodyState> own_static;  // used when no RigidBody is above the entity
  b2Fixture* fixture = nullptr;
  int watch = -1;            // index in the physics' watch list while built
  Impl* next_listening = nullptr;  // the next built collider on the same entity
  bool moved = false;        // in the physics' list of moved colliders
  bool manual_trigger = false;  // in the list of non-dynamic triggers
  b2Transform swept_from{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};  // swept triggers: the body's transform at the last trigger test
  // A non-dynamic trigger's neighbourhood: every non-dynamic collider that reaches into `reach`
  // (a margin around its shape) is in `nearby`, so a step tests those instead of querying the
  // whole tree. Asked again once the trigger leaves `reach`. Each keeps the last shape test's
  // answer (-1: none yet), good while neither side has changed since.
  struct Near {
    Impl* c;
    int8_t overlap;
  };
  bool reach_valid = false;
  b2AABB reach;
  std::vector<Near> nearby;
  bool touched = false;      // moved, built or switched on since the last trigger pass
  uint64_t changed_pass = 0; // the last trigger pass that found it touched

  // Geometry last built, in the body's frame.
  b2Vec2 center{0.0f, 0.0f};
  float angle = 0.0f;
  b2Vec2 half{0.0f, 0.0f};   // box half extents; x is the radius for circles
  float area = 0.0f;

  bool bound() const { return core && !alive.expired(); }
};


// A recorded contact begin, dispatched after the step.
struct ContactEvent {
  Collider::Impl* a = nullptr;
  Collider::Impl* b = nullptr;
  EntityRef entity_a, entity_b;
  bool trigger = false;
  b2Vec2 normal{0.0f, 0.0f};  // from a toward b
  b2Vec2 points[b2_maxManifoldPoints];
  int point_count = 0;
  b2Vec2 velocity_a{0.0f, 0.0f}, velocity_b{0.0f, 0.0f};
};

// Box2D's own rule, also kept for the pairs the host tests itself.
inline bool layers_meet(const Collider::Impl* a, const Collider::Impl* b) {
  return (a->meets & b->layer) != 0 && (a->layer & b->meets) != 0;
}

inline Collider::Impl* collider_of(b2Fixture* f) {
  return reinterpret_cast<Collider::Impl*>(f->GetUserData().pointer);
}

// Bodies and colliders are walked and reported in the order they were made.
inline constexpr auto by_order = [](const auto* x, const auto* y) { return x->order < y->order; };

struct FixtureList : b2QueryCallback {
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    out->push_back(f);
    return true;
  }
};

// Contact begins: recorded while Box2D steps (it is Box2D's listener), handed to the
// components' hooks after the step.
class ContactLog : public b2ContactListener {
 public:
  explicit ContactLog(const Physics::Impl& core) : core_(core) {}

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  // A body that bounced off a surface and falls back onto it without the shapes ever parting
  // by more than Box2D's contact margin lands again: reported as a new contact.
  void PreSolve(b2Contact* contact, const b2Manifold* old_manifold) override;

  void add(const ContactEvent& ev) { events_.push_back(ev); }
  void forget(const Collider::Impl* c);  // its events are dropped, even mid-dispatch
  void dispatch();
  void clear();

 private:
  void record_solid(b2Contact* contact);

  const Physics::Impl& core_;
  std::vector<ContactEvent> events_;
  std::vector<ContactEvent> dispatching_;
  // Solid contacts whose shapes have moved apart since they last began (look-up only).
  std::unordered_set<const b2Contact*> parting_;
};

// Box2D makes no contacts between two non-dynamic bodies; a trigger on one of them still has
// to notice the other, so those pairs are tested here after every step. Each trigger keeps the
// non-dynamic colliders near it; only those are tested, and the tree is asked again only when
// the trigger leaves its neighbourhood.
class TriggerPass {
 public:
  explicit TriggerPass(Physics::Impl& core) : core_(core) {}

  // Built triggers on non-dynamic bodies, by order (hidden ones are not in Box2D's tree).
  const std::vector<Collider::Impl*>& triggers() const { return triggers_; }
  void add_trigger(Collider::Impl* t);
  // A non-dynamic collider's shape or place changed: it may reach somewhere new.
  void touch(Collider::Impl* c) {
    if (c->touched) return;
    c->touched = true;
    touched_.push_back(c);
  }
  void touch_all(BodyState& s) {
    for (Collider::Impl* c : s.colliders) touch(c);
  }
  void forget(Collider::Impl* c);  // unbuilt: out of every list and pair
  void shift(b2Vec2 by);           // Box2D's origin moved by `by`
  void run();                      // after each step: records the new entries
  void clear();

 private:
  void join_neighbourhoods(uint64_t pass);
  void test_trigger(Collider::Impl* t, uint64_t pass);
  bool reach_holds(const Collider::Impl* t, const b2AABB& box) const;
  void find_nearby(Collider::Impl* t, const b2AABB& box);
  void report_entries();

  Physics::Impl& core_;
  std::vector<Collider::Impl*> triggers_;
  std::vector<Collider::Impl*> touched_;  // non-dynamic colliders that may reach somewhere new
  uint64_t pass_ = 0;
  std::vector<b2Fixture*> found_;          // scratch for queries
  // Scratch of join_neighbourhoods: for each filter of the pass, the triggers that meet it.
  struct Meeting {
    uint16_t layer = 0, meets = 0;
    std::vector<Collider::Impl*> triggers;  // in trigger order
  };
  std::vector<Meeting> meeting_;
  // Overlapping non-dynamic pairs with a trigger, by (order, order): entry fires once.
  std::vector<std::pair<Collider::Impl*, Collider::Impl*>> pairs_, next_pairs_;
  // The last pass's pairs as found, before sorting: equal next time means nothing entered.
  std::vector<std::pair<Collider::Impl*, Collider::Impl*>> found_pairs_;
  bool found_valid_ = false;  // off once `pairs_` is edited directly
};

// Plain static colliders share one body per patch of world instead of one each: Box2D walks
// its whole body list several times a step, and hundreds of block bodies scattered through
// memory made those walks the dearest part of a step deep in the shaft.
class GroundPatches {
 public:
  // How far a static collider moved by code may stray from its ground body's anchor: a float
  // there is still some forty times finer than Box2D's slop.
  static constexpr float kReach = 1024.0f;

  // The shared static body of the patch of world holding `world_point`, made on first use;
  // released once its last fixture goes.
  b2Body* take(Physics::Impl& core, b2Vec2 world_point, b2Vec2* anchor);
  void release(Physics::Impl& core, b2Body* body);
  void clear() { patches_.clear(); }

 private:
  struct Patch {
    b2Vec2 anchor;
    b2Body* body;
    int fixtures;
  };
  std::vector<Patch> patches_;
};

// What is waiting to reach Box2D: builds, and the built colliders whose entity was touched.
struct SyncQueues {
  void queue(RigidBody::Impl* b) {
    if (b->queued) return;
    b->queued = true;
    bodies.push_back(b);
  }
  void queue(Collider::Impl* c) {
    if (c->queued) return;
    c->queued = true;
    colliders.push_back(c);
  }

  std::vector<RigidBody::Impl*> bodies;
  std::vector<Collider::Impl*> colliders;
  struct Watch {
    Entity* entity;
    uint64_t seen;
    Collider::Impl* c;
  };
  std::vector<Watch> watch;               // built colliders
  std::vector<Collider::Impl*> moved;     // built colliders whose entity was touched
  std::vector<Collider::Impl*> reshape;   // scratch for sync
};

struct Physics::Impl {
  Impl();
  ~Impl();

  // Box2D's coordinates are world coordinates minus `origin`: a float 12,000 units out is
  // as coarse as Box2D's tolerances. Every position crossing the seam goes through these.
  b2Vec2 to_box2d(b2Vec2 world_point) const { return world_point - origin; }
  b2Vec2 to_box2d(Vec2 world_point) const { return to_box2d(to_b2(world_point)); }
  b2Vec2 to_world(b2Vec2 p) const {
    // Untouched at a zero origin, so even the sign of a zero is what Box2D gave.
    return {origin.x == 0.0f ? p.x : p.x + origin.x, origin.y == 0.0f ? p.y : p.y + origin.y};
  }
  void follow_focus();  // moves the origin when the focus has drifted far from it

  // Registration (physics.cpp).
  void add_body(RigidBody::Impl* b);
  void remove_body(RigidBody::Impl* b);
  void add_collider(Collider::Impl* c);
  void remove_collider(Collider::Impl* c);
  void queue(RigidBody::Impl* b) { queues.queue(b); }
  void queue(Collider::Impl* c) { queues.queue(c); }

  // Building Box2D's bodies and fixtures (physics_build.cpp).
  void build_body(RigidBody::Impl* b);
  void unbuild_body(RigidBody::Impl* b);
  void set_body_enabled(RigidBody::Impl* b, bool on);
  void build_collider(Collider::Impl* c);
  void unbuild_collider(Collider::Impl* c);
  void refresh_mass(BodyState& s);
  void update_hidden(BodyState& s);  // hides or shows the body in Box2D as its colliders allow
  void update_collider(Collider::Impl* c);  // re-reads fields, transform and scale

  // Keeping Box2D in step with the entities (physics_sync.cpp).
  void listen(Collider::Impl* c);
  void stop_listening(Collider::Impl* c);
  // Brings Box2D up to date with the entities: pending builds, changed body settings,
  // transforms and scales set by code.
  void sync();
  void sync_body(RigidBody::Impl* b);  // its changed fields and a transform set by code
  void write_back();

  void step(float dt);
  std::vector<Collider*> overlap_circle(Vec2 center, float radius);
  void clear();

  std::shared_ptr<int> alive = std::make_shared<int>(0);
  ContactLog contacts{*this};  // outlives the world that reports to it
  b2World world{b2Vec2(0.0f, -9.81f)};
  b2Vec2 origin{0.0f, 0.0f};  // world coordinates of Box2D's zero
  b2Vec2 focus{0.0f, 0.0f};   // where play happens, in world coordinates
  uint64_t next_order = 1;
  uint64_t next_body_order = 1;
  std::vector<RigidBody::Impl*> bodies;       // registration order
  std::vector<RigidBody::Impl*> built;        // those with a Box2D body, registration order
  std::vector<Collider::Impl*> colliders;     // unordered registry
  size_t body_count = 0;
  uint16_t dynamic_layers = 0;  // every layer a collider on a dynamic body was ever built on
  uint16_t tree_layers = 0;     // every layer a collider in Box2D's tree was ever built on
  SyncQueues queues;
  TriggerPass triggers{*this};
  GroundPatches grounds;
};

// The internals behind the public classes, for the physics service's own files and the
// benchmarks' probe.
struct PhysicsAccess {
  static Physics::Impl* of(const Physics& p) { return p.impl_.get(); }
  static RigidBody::Impl* of(const RigidBody& b) { return b.impl_.get(); }
  static Collider::Impl* of(const Collider& c) { return c.impl_.get(); }
};

// The Physics that components created without an App bind to.
Physics* newest_physics();

// Changes whenever the entity's world transform may have changed: the world bumps the
// version of every descendant when an entity's transform is set.
inline uint64_t chain_version(const Entity* e) { return e->transform_version(); }

constexpr float kDegrees = 57.29577951308232f;

// Where code put a body's entity since the last sync, when that differs from what Box2D was
// last given.
inline bool placed_by_code(const BodyState& s, b2Vec2* position, float* angle) {
  *position = to_b2(s.entity->position());
  *angle = s.entity->rotation() / kDegrees;
  return *position != s.synced_position || *angle != s.synced_angle;
}

}  // namespace host
