// Physics through the components: contacts and their normals, triggers between bodies moved
// by code, switching colliders, the circle query, shapes following the scale, and hooks that
// change the world while contacts are being handed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/physics.h"
#include "host/world.h"
#include "support/physics_scene.h"

namespace {

using host::BodyKind;
using host::BoxCollider;
using host::CircleCollider;
using host::Collider;
using host::Entity;
using host::RigidBody;
using host::Vec2;

using testkit::ContactProbe;
using testkit::probe;

class PhysicsTest : public testkit::PhysicsScene {};

TEST_F(PhysicsTest, DynamicBoxLandsOnStaticBoxAndEachSideIsPushedAwayFromTheOther) {
  Entity& ground = make("ground", {0, 0}, {4, 1});
  Entity& box = make("box", {0, 2}, {1, 1}, BodyKind::Dynamic);
  steps(100);

  ASSERT_EQ(probe(box).hits.size(), 1u);
  ASSERT_EQ(probe(ground).hits.size(), 1u);
  const auto& falling = probe(box).hits[0];
  const auto& below = probe(ground).hits[0];
  EXPECT_EQ(falling.other, "ground");
  EXPECT_EQ(below.other, "box");
  EXPECT_NEAR(falling.normal.x, 0.0f, 1e-4f);
  EXPECT_NEAR(falling.normal.y, 1.0f, 1e-4f);  // the box is pushed up
  EXPECT_NEAR(below.normal.y, -1.0f, 1e-4f);   // the ground is pushed down
  ASSERT_EQ(falling.points.size(), 2u);
  for (Vec2 p : falling.points) EXPECT_NEAR(p.y, 0.5f, 0.02f);
  EXPECT_LT(falling.relative_velocity.y, -1.0f);  // it was falling onto the ground
  EXPECT_NEAR(below.relative_velocity.y, -falling.relative_velocity.y, 1e-4f);

  // The step wrote the body back into the entity: resting on the ground's top.
  EXPECT_NEAR(box.position().y, 1.0f, 0.02f);
  EXPECT_NEAR(ground.position().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, SmallHopThatFallsBackLandsAgainButRestingDoesNot) {
  make("ground", {0, 0}, {4, 1});
  Entity& box = make("box", {0, 2}, {1, 1}, BodyKind::Dynamic);
  steps(100);
  ASSERT_EQ(probe(box).hits.size(), 1u);
  steps(100);  // resting: no new contacts
  EXPECT_EQ(probe(box).hits.size(), 1u);

  // A hop of under a hundredth never parts the shapes past the contact margin, yet it lands
  // again.
  box.get<RigidBody>()->set_velocity({0.0f, 0.4f});
  steps(30);
  ASSERT_EQ(probe(box).hits.size(), 2u);
  EXPECT_NEAR(probe(box).hits[1].normal.y, 1.0f, 1e-4f);
  EXPECT_LE(probe(box).hits[1].relative_velocity.y, 0.05f);
  steps(100);
  EXPECT_EQ(probe(box).hits.size(), 2u);
}

TEST_F(PhysicsTest, MovedBodyGoesWhereCodeSaysAndPushesWithoutBeingPushed) {
  EXPECT_EQ(physics.gravity(), (Vec2{0.0f, -9.81f}));
  Entity& pusher = make("pusher", {0, 0}, {1, 1}, BodyKind::Moved);
  Entity& crate = make("crate", {1.2f, 0}, {1, 1}, BodyKind::Dynamic);
  crate.get<RigidBody>()->gravity_scale = 0.0f;
  auto& rb = *pusher.get<RigidBody>();
  steps(1);

  for (int i = 1; i <= 10; ++i) {
    rb.move_to({0.1f * i, 0});
    steps(1);
    EXPECT_NEAR(pusher.position().x, 0.1f * i, 1e-4f);
    EXPECT_NEAR(pusher.position().y, 0.0f, 1e-6f);  // neither gravity nor the crate moves it
  }
  EXPECT_EQ(rb.velocity(), (Vec2{}));  // the step toward the target leaves no speed behind
  EXPECT_GT(crate.position().x, 1.95f);  // pushed ahead
  EXPECT_NEAR(crate.position().y, 0.0f, 1e-3f);
  ASSERT_FALSE(probe(crate).hits.empty());
  EXPECT_GT(probe(crate).hits[0].normal.x, 0.9f);  // pushed away from the pusher: +x
}

TEST_F(PhysicsTest, SwitchedOffColliderIsNeitherHitNorFoundUntilSwitchedOn) {
  struct Case {
    const char* how;
    std::function<void(Entity&, bool)> set;
  };
  const Case cases[] = {
      {"component", [](Entity& e, bool on) { e.get<BoxCollider>()->switch_on(on); }},
      {"entity", [](Entity& e, bool on) { e.set_active(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Entity& ground = make(std::string("ground-") + c.how, {0, 0}, {4, 1});
    Entity& box = make(std::string("box-") + c.how, {0, 2}, {1, 1}, BodyKind::Dynamic);
    steps(1);  // built while on, then switched off
    c.set(ground, false);
    EXPECT_TRUE(physics.overlap_circle({0, 0}, 0.1f).empty());
    steps(60);
    EXPECT_TRUE(probe(box).hits.empty());
    EXPECT_LT(box.position().y, -1.0f);  // fell through

    c.set(ground, true);
    EXPECT_EQ(names(physics.overlap_circle({0, 0}, 0.1f)), std::vector<std::string>{ground.name()});
    ground.destroy();
    box.destroy();
    frames(1);
  }
}

TEST_F(PhysicsTest, TriggerFiresOnceOnEntryAndAgainAfterLeaving) {
  struct Case {
    const char* name;
    std::optional<BodyKind> mover, target;
  };
  const Case cases[] = {
      {"moved-moved", BodyKind::Moved, BodyKind::Moved},
      {"moved-static", BodyKind::Moved, std::nullopt},
      {"static-static", std::nullopt, std::nullopt},
      {"dynamic-static", BodyKind::Dynamic, std::nullopt},  // Box2D's own path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity& pickup = make("pickup", {0, 0}, {0.5f, 0.5f}, c.target, /*trigger=*/true);
    Entity& collector = make("collector", {-3, 0}, {}, c.mover, false, 0.4f);
    if (auto* rb = collector.get<RigidBody>()) rb->gravity_scale = 0.0f;

    auto sweep = [&](float from, float to) {
      for (int i = 0; i <= 20; ++i) {
        collector.set_position({from + (to - from) * i / 20.0f, 0});
        steps(1);
      }
    };
    sweep(-3, 0);  // enters and stays inside for several steps
    EXPECT_EQ(probe(pickup).entries, std::vector<std::string>{"collector"});
    EXPECT_EQ(probe(collector).entries, std::vector<std::string>{"pickup"});
    EXPECT_TRUE(probe(pickup).hits.empty());  // a trigger makes no solid contact

    sweep(0, 3);   // leaves
    sweep(3, 0);   // and comes back
    EXPECT_EQ(probe(pickup).entries.size(), 2u);
    EXPECT_EQ(probe(collector).entries.size(), 2u);

    pickup.destroy();
    collector.destroy();
    frames(1);
  }
}

TEST_F(PhysicsTest, CollidersTouchOnlyWhenEachIsOnALayerTheOtherMeets) {
  struct Case {
    const char* name;
    std::optional<BodyKind> mover, target;
    bool trigger;         // the target is a trigger
    uint16_t mover_meets;  // the target is on layer 2 only
    bool touch;
  };
  const Case cases[] = {
      {"solid, met", BodyKind::Dynamic, std::nullopt, false, 0xFFFF, true},
      {"solid, not met", BodyKind::Dynamic, std::nullopt, false, 0xFFFD, false},
      {"dynamic into a trigger, not met", BodyKind::Dynamic, std::nullopt, true, 1, false},
      {"moved into a static trigger, met", BodyKind::Moved, std::nullopt, true, 2, true},
      {"moved into a static trigger, not met", BodyKind::Moved, std::nullopt, true, 4, false},
      {"moved into a moved trigger, not met", BodyKind::Moved, BodyKind::Moved, true, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity& target = make("target", {0, 0}, {1, 1}, c.target, c.trigger);
    target.get<Collider>()->layer = 2;
    Entity& mover = make("mover", {-3, 0}, {}, c.mover, false, 0.4f);
    mover.get<RigidBody>()->gravity_scale = 0.0f;
    auto& reach = *mover.get<Collider>();
    reach.meets = c.mover_meets;
    auto touches = [&] { return probe(mover).hits.size() + probe(mover).entries.size(); };
    auto sweep = [&](float from, float to) {
      for (int i = 0; i <= 20; ++i) {
        mover.set_position({from + (to - from) * i / 20.0f, 0});
        mover.get<RigidBody>()->set_velocity({0, 0});
        steps(1);
      }
    };
    sweep(-3, 0);
    EXPECT_EQ(touches() > 0, c.touch);
    EXPECT_EQ(probe(target).hits.size() + probe(target).entries.size(), touches());

    // Changed while built, the layers count from the next step.
    reach.meets = c.touch ? 0 : 0xFFFF;
    reach.apply_changes();
    const size_t before = touches();
    sweep(0, 3);
    sweep(3, 0);
    EXPECT_EQ(touches() > before, !c.touch);

    target.destroy();
    mover.destroy();
    frames(1);
  }
}

// A gem-like trigger on a Moved body that no dynamic collider can meet is the host's alone;
// it is still found, moved and met as any other, and a dynamic collider on a layer it meets
// brings it back among Box2D's contacts.
TEST_F(PhysicsTest, TriggerOnlyTheHostCanMeetIsFoundMovedAndMetAsAnyOther) {
  Entity& ball = make("ball", {-20, 0}, {}, BodyKind::Dynamic, false, 0.25f);  // layer 1
  ball.get<RigidBody>()->gravity_scale = 0.0f;
  Entity& gem = make("gem", {0, 0}, {}, BodyKind::Moved, true, 0.3f);
  auto& gem_col = *gem.get<Collider>();
  gem_col.layer = 2;
  gem_col.meets = 4;
  Entity& hand = make("hand", {4.7f, 0}, {}, BodyKind::Moved, true, 0.3f);
  hand.get<Collider>()->layer = 4;
  steps(1);
  EXPECT_EQ(names(physics.overlap_circle({0, 0}, 0.1f)), std::vector<std::string>{"gem"});

  // Taken by its velocity, then to a target: it arrives where Box2D would have put it.
  gem.get<RigidBody>()->set_velocity({50, 0});  // a unit a step
  steps(2);
  EXPECT_NEAR(gem.position().x, 2.0f, 1e-4f);
  gem.get<RigidBody>()->set_velocity({0, 0});
  gem.get<RigidBody>()->move_to({4.5f, 0});
  steps(1);
  EXPECT_EQ(gem.position().x, 4.5f);
  EXPECT_EQ(probe(hand).entries, std::vector<std::string>{"gem"});
  EXPECT_EQ(names(physics.overlap_circle({4.5f, 0}, 0.1f)),
            (std::vector<std::string>{"gem", "hand"}));

  // Switched off it is neither found nor met.
  gem.get<RigidBody>()->set_enabled(false);
  steps(1);
  EXPECT_EQ(names(physics.overlap_circle({4.5f, 0}, 0.1f)), std::vector<std::string>{"hand"});

  // A dynamic collider on a layer the gem meets: Box2D tells them apart again.
  gem.get<RigidBody>()->set_enabled(true);
  Entity& stone = make("stone", {-20, 5}, {}, BodyKind::Dynamic, false, 0.25f);
  stone.get<Collider>()->layer = 4;
  stone.get<RigidBody>()->gravity_scale = 0.0f;
  steps(1);
  stone.set_position({4.5f, 0});
  steps(2);
  EXPECT_EQ(probe(gem).entries, (std::vector<std::string>{"hand", "hand", "stone"}));
  EXPECT_TRUE(probe(ball).entries.empty());
}

TEST_F(PhysicsTest, TriggerSwitchedOnInsideBlocksTouchesEachOnce) {
  // The TNT ball's blast: a trigger switched on for a few steps over static blocks.
  Entity& ball = make("ball", {0, 0}, {}, BodyKind::Dynamic, false, 0.25f);
  ball.get<RigidBody>()->gravity_scale = 0.0f;
  auto& blast = ball.add<CircleCollider>();
  blast.radius = 1.2f;
  blast.is_trigger = true;
  blast.switch_on(false);
  Entity& left = make("left", {-1, 0}, {1, 1});
  Entity& right = make("right", {1, 0}, {1, 1});
  Entity& far = make("far", {3, 0}, {1, 1});
  steps(1);

  for (int round = 1; round <= 2; ++round) {
    blast.switch_on(true);
    steps(3);
    blast.switch_on(false);
    steps(3);
    EXPECT_EQ(probe(left).entries.size(), size_t(round));
    EXPECT_EQ(probe(right).entries.size(), size_t(round));
    EXPECT_TRUE(probe(far).entries.empty());
  }
  EXPECT_EQ(probe(left).entries[0], "ball");
}

TEST_F(PhysicsTest, CircleQueryFindsExactlyTheOverlappingCollidersInCreationOrder) {
  // A 5x5 grid of unit blocks around the origin, plus shapes whose bounds reach into the
  // circle while the shapes themselves stay out.
  std::vector<std::string> expected;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x) {
      std::string n = "c" + std::to_string(x) + "," + std::to_string(y);
      make(n, {float(x), float(y)}, {1, 1});
      // Closest point of the block to the origin within 1.2.
      float dx = std::max(0.0f, std::abs(float(x)) - 0.5f);
      float dy = std::max(0.0f, std::abs(float(y)) - 0.5f);
      if (dx * dx + dy * dy < 1.2f * 1.2f) expected.push_back(n);
    }
  ASSERT_EQ(expected.size(), 9u);
  make("small-circle-out", {1.0f, 1.0f}, {}, {}, false, 0.15f);  // 1.264 from the origin
  make("small-circle-in", {-1.0f, 1.0f}, {}, {}, false, 0.3f);   // 1.114 from the origin
  expected.push_back("small-circle-in");
  Entity& diamond = make("diamond-out", {1.1f, -1.1f}, {0.2f, 0.2f});
  diamond.set_rotation(45.0f);  // nearest corner 1.414 away, bounds reach 0.96
  make("moving-in", {0.0f, 1.0f}, {0.2f, 0.2f}, BodyKind::Dynamic, true);
  expected.push_back("moving-in");

  EXPECT_EQ(names(physics.overlap_circle({0, 0}, 1.2f)), expected);
  EXPECT_TRUE(physics.overlap_circle({0, 10}, 1.0f).empty());
}

TEST_F(PhysicsTest, ShapesFollowTheEntityScale) {
  Entity& ground = make("ground", {0, 0}, {10, 1});
  Entity& box = make("box", {0, 1.0f}, {1, 1}, BodyKind::Dynamic);
  box.get<RigidBody>()->mass = 2.0f;
  steps(30);
  ASSERT_NEAR(box.position().y, 1.0f, 0.02f);
  const size_t landed = probe(box).hits.size();

  // Growing while resting: the box stands taller, and that is no new touch.
  box.set_local_scale(2.0f);
  steps(30);
  EXPECT_NEAR(box.position().y, 1.5f, 0.02f);
  EXPECT_EQ(probe(box).hits.size(), landed);

  // The mass stays the given one whatever the size: an impulse of 2 gives 1 unit/s.
  physics.set_gravity({0, 0});
  box.get<RigidBody>()->set_velocity({0, 0});
  box.get<RigidBody>()->add_impulse({2, 0});
  EXPECT_NEAR(box.get<RigidBody>()->velocity().x, 1.0f, 1e-4f);

  // A static block shrinking as it breaks: queries near its old edge miss it.
  EXPECT_EQ(names(physics.overlap_circle({4.8f, 0}, 0.1f)), std::vector<std::string>{"ground"});
  ground.set_local_scale(Vec2{0.5f, 1.0f});
  EXPECT_TRUE(physics.overlap_circle({4.8f, 0}, 0.1f).empty());
  EXPECT_EQ(names(physics.overlap_circle({2.4f, 0}, 0.1f)), std::vector<std::string>{"ground"});

  // A collider on a child entity follows its parent's scale and position.
  Entity& holder = world.create("holder");
  Entity& child = world.create("child", &holder);
  child.set_local_position({1, 0});
  child.add<BoxCollider>();
  holder.set_position({20, 0});
  holder.set_local_scale(3.0f);  // child now at (23, 0), 3 units wide
  EXPECT_EQ(names(physics.overlap_circle({24.4f, 0}, 0.05f)), std::vector<std::string>{"child"});
  EXPECT_TRUE(physics.overlap_circle({21.0f, 0}, 0.05f).empty());
}

// Built colliders hear of moves through their entity; each way a move can be set, or be
// missed, is checked by finding the collider at its new place and not at its old one.
TEST_F(PhysicsTest, BuiltCollidersFollowEveryMoveSetByCode) {
  struct Case {
    const char* name;
    // Moves the collider's entity (or a parent) from x = 0 to x = 10, after it was built.
    std::function<void(Entity& holder, Entity& shape)> move;
  };
  const Case cases[] = {
      {"own position", [](Entity&, Entity& shape) { shape.set_position({10, 0}); }},
      {"parent's position", [](Entity& holder, Entity&) { holder.set_position({5, 0}); }},
      {"parent turned", [](Entity& holder, Entity&) {
         holder.set_position({15, 0});
         holder.set_rotation(180.0f);  // the child, 5 units to the right, swings to x = 10
       }},
      {"re-parented", [](Entity&, Entity& shape) {
         Entity& other = shape.world().create("other");
         other.set_position({10, 0});
         shape.set_parent(&other, false);
         shape.set_local_position({0, 0});
       }},
      {"moved while switched off", [](Entity&, Entity& shape) {
         shape.get<BoxCollider>()->switch_on(false);
         shape.set_position({10, 0});
         shape.get<BoxCollider>()->switch_on(true);
       }},
      {"moved, then off and on before the step", [](Entity&, Entity& shape) {
         shape.set_position({10, 0});
         shape.get<BoxCollider>()->switch_on(false);
         shape.get<BoxCollider>()->switch_on(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity& holder = world.create("holder");
    holder.set_position({-5, 0});
    Entity& shape = world.create("shape", &holder);
    shape.set_local_position({5, 0});
    shape.add<BoxCollider>();
    ASSERT_EQ(names(physics.overlap_circle({0, 0}, 0.1f)), std::vector<std::string>{"shape"});
    c.move(holder, shape);
    steps(1);
    EXPECT_TRUE(physics.overlap_circle({0, 0}, 0.1f).empty());
    EXPECT_EQ(names(physics.overlap_circle({10, 0}, 0.1f)), std::vector<std::string>{"shape"});
    holder.destroy();
    shape.destroy();
    frames(1);
  }
}

// A field of plain static boxes shares a few Box2D bodies, one per patch of world, yet each box
// is hit where its entity is, also after code moves it near or far.
TEST_F(PhysicsTest, StaticBoxesShareBodiesByPatchAndEachIsMetWhereItsEntityIs) {
  std::vector<Entity*> blocks;
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 20; ++col)
      blocks.push_back(&make("block", {float(col), -float(row)}, {1, 1}));
  steps(1);
  EXPECT_LE(physics.body_count(), 4u);  // 200 boxes over at most four patches

  struct Case {
    const char* name;
    Vec2 to;  // where the last box but one of the top row goes before a ball drops on it
  };
  const Case cases[] = {
      {"left in place", {18, 0}},
      {"moved a little", {20.5f, 3}},
      {"moved to another patch", {40, 20}},
      {"moved thousands of units", {3, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity& target = *blocks[18];
    target.set_position(c.to);
    Entity& ball = make("ball", {c.to.x, c.to.y + 2}, {}, BodyKind::Dynamic, false, 0.25f);
    steps(60);
    ASSERT_FALSE(probe(ball).hits.empty());
    EXPECT_EQ(probe(ball).hits[0].other_entity, &target);
    EXPECT_NEAR(ball.position().y, c.to.y + 0.75f, 0.02f);  // resting on the box's top
    EXPECT_NEAR(ball.position().x, c.to.x, 0.01f);
    ball.destroy();
    frames(1);
  }
  for (Entity* b : blocks) b->destroy();
  frames(1);
  EXPECT_EQ(physics.body_count(), 0u);
}

TEST_F(PhysicsTest, TwoCollidersOnOneEntityBothFollowItUntilOneGoes) {
  Entity& e = world.create("two");
  auto& near = e.add<BoxCollider>();
  auto& wide = e.add<BoxCollider>();
  wide.size = {5, 1};
  wide.is_trigger = true;
  steps(1);
  e.set_position({0, 10});
  EXPECT_EQ(physics.overlap_circle({2, 10}, 0.1f), std::vector<Collider*>{&wide});
  EXPECT_EQ(physics.overlap_circle({0, 10}, 0.1f), (std::vector<Collider*>{&near, &wide}));

  // The first one built goes; the other still hears the entity's moves.
  near.switch_on(false);
  e.set_position({0, 20});
  EXPECT_EQ(physics.overlap_circle({0, 20}, 0.1f), std::vector<Collider*>{&wide});
  near.switch_on(true);
  e.set_position({0, 30});
  EXPECT_EQ(physics.overlap_circle({0, 30}, 0.1f), (std::vector<Collider*>{&near, &wide}));
}

// Entities outlive a cleared or destroyed physics and keep moving without it.
TEST(PhysicsLifetime, EntitiesMoveFreelyAfterTheirPhysicsIsClearedOrGone) {
  auto physics = std::make_unique<host::Physics>();
  host::World world;
  Entity& e = world.create("block");
  e.add<BoxCollider>();
  physics->step(host::Time::kPhysicsStep);
  physics->clear();
  e.set_position({3, 0});
  EXPECT_EQ(physics->overlap_circle({3, 0}, 0.1f).size(), 1u);  // rebuilt where it is now
  e.set_position({6, 0});
  physics->step(host::Time::kPhysicsStep);
  EXPECT_EQ(physics->overlap_circle({6, 0}, 0.1f).size(), 1u);
  physics.reset();
  e.set_position({9, 0});
  e.destroy();
  world.frame();
}

TEST_F(PhysicsTest, ColliderOnAChildRidesTheParentsBodyAndBothHear) {
  make("ground", {0, 0}, {10, 1});
  Entity& pickaxe = world.create("pickaxe");
  pickaxe.set_position({0, 3});
  auto& rb = pickaxe.add<RigidBody>();
  pickaxe.add<ContactProbe>();
  Entity& head = world.create("head", &pickaxe);
  head.set_local_position({0.5f, -1.0f});
  auto& box = head.add<BoxCollider>();
  head.add<ContactProbe>();
  steps(100);

  EXPECT_EQ(box.body(), &rb);
  EXPECT_EQ(physics.body_count(), 2u);  // the ground's and the pickaxe's
  // The child's box (bottom at local y -1.5) rests on the ground's top.
  EXPECT_NEAR(head.position().y, 1.0f, 0.03f);
  EXPECT_NEAR(pickaxe.position().y, 2.0f, 0.03f);
  ASSERT_EQ(probe(head).hits.size(), 1u);
  ASSERT_EQ(probe(pickaxe).hits.size(), 1u);
  EXPECT_EQ(probe(pickaxe).hits[0].other, "ground");
  EXPECT_GT(probe(pickaxe).hits[0].normal.y, 0.9f);
}

TEST_F(PhysicsTest, HooksMayDestroyOrSwitchOffEntitiesWhileContactsAreHandedOut) {
  struct Case {
    const char* name;
    std::function<void(Entity&)> act;
    size_t ground_hears, each_box_hears;
  };
  const Case cases[] = {
      // A destroyed entity lives to the end of the frame, so its queued contacts still arrive.
      {"destroy", [](Entity& e) { e.destroy(); }, 2, 1},
      // A switched-off entity is out of contacts at once: the second landing is dropped, and
      // the boxes, switched off before their turn, hear nothing.
      {"deactivate", [](Entity& e) { e.set_active(false); }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t bodies_before = physics.body_count();
    Entity& ground = make("ground", {0, 0}, {6, 1});
    Entity& a = make("a", {-1, 1.05f}, {1, 1}, BodyKind::Dynamic);
    Entity& b = make("b", {1, 1.05f}, {1, 1}, BodyKind::Dynamic);
    host::EntityRef ground_ref = &ground, ra = &a, rb = &b;
    size_t box_hits[2] = {0, 0};
    probe(a).on_contact = [&](const host::Contact&) { ++box_hits[0]; };
    probe(b).on_contact = [&](const host::Contact&) { ++box_hits[1]; };
    size_t ground_hits = 0;
    // Both boxes land in the same step; the ground acts on both and on itself at each touch.
    probe(ground).on_contact = [&](const host::Contact&) {
      ++ground_hits;
      for (host::EntityRef r : {ra, rb, ground_ref})
        if (r) c.act(*r);
    };
    frames(30);

    EXPECT_EQ(ground_hits, c.ground_hears);
    EXPECT_EQ(box_hits[0], c.each_box_hears);
    EXPECT_EQ(box_hits[1], c.each_box_hears);
    for (host::EntityRef r : {ra, rb, ground_ref})
      if (r) r->destroy();
    frames(1);
    EXPECT_FALSE(ra || rb || ground_ref);
    EXPECT_EQ(physics.body_count(), bodies_before);  // their bodies went with them
    frames(5);  // and the world goes on
  }
}

// Triggers among bodies that are not dynamic, against a plain overlap check: shapes sit on a
// quarter-unit grid with sizes that never leave two of them within 0.02 of touching, and a seeded
// run moves them by code and by velocity, switches colliders and bodies off and on, and
// checks every step that exactly the pairs that began to overlap are told, in creation order.
// With no dynamic body about, bodies of triggers alone stay out of Box2D and the host moves
// them; a dynamic body far off brings them all in.
TEST(PhysicsTriggers, NonDynamicPairsEnterExactlyWhenTheyBeginToOverlap) {
  for (const bool dynamic_far_off : {false, true}) {
  SCOPED_TRACE(dynamic_far_off ? "a dynamic body far off" : "no dynamic body");
  host::Physics physics;
  host::World world;
  if (dynamic_far_off) {
    Entity& far = world.create("far");
    far.set_position({100, 100});
    far.add<RigidBody>().gravity_scale = 0.0f;
    far.add<CircleCollider>();
  }
  struct Thing {
    Entity* e;
    Collider* col;
    RigidBody* rb;  // null: static
    bool circle;
  };
  std::vector<Thing> things;
  std::vector<std::string> trace;
  struct Tracer : host::Component {
    std::vector<std::string>* trace = nullptr;
    void OnTrigger(Entity& other) override { trace->push_back(entity().name() + ">" + other.name()); }
  };
  std::mt19937 rng(7);
  auto grid = [&](int n) { return float(int(rng() % unsigned(2 * n + 1)) - n) * 0.25f; };
  for (int i = 0; i < 14; ++i) {
    Entity& e = world.create("t" + std::to_string(i));
    e.set_position({grid(8), grid(8)});
    RigidBody* rb = nullptr;
    if (i % 3 != 2) {
      rb = &e.add<RigidBody>();
      rb->kind = BodyKind::Moved;
      rb->gravity_scale = 0.0f;
    }
    const bool circle = i % 2 == 0;
    Collider* col = nullptr;
    if (circle) {
      auto& c = e.add<CircleCollider>();
      c.radius = 0.33f;
      col = &c;
    } else {
      auto& b = e.add<BoxCollider>();
      b.size = {0.9f, 0.9f};
      col = &b;
    }
    col->is_trigger = i % 4 != 3;
    e.add<Tracer>().trace = &trace;
    things.push_back({&e, col, rb, circle});
  }
  auto overlap = [](const Thing& a, const Thing& b) {
    const Vec2 pa = a.e->position(), pb = b.e->position();
    if (a.circle && b.circle) {
      const Vec2 d = pa - pb;
      return d.x * d.x + d.y * d.y < 0.66f * 0.66f;
    }
    if (!a.circle && !b.circle)
      return std::fabs(pa.x - pb.x) < 0.9f && std::fabs(pa.y - pb.y) < 0.9f;
    const Vec2 c = a.circle ? pa : pb, box = a.circle ? pb : pa;
    const float dx = std::max(0.0f, std::fabs(c.x - box.x) - 0.45f);
    const float dy = std::max(0.0f, std::fabs(c.y - box.y) - 0.45f);
    return dx * dx + dy * dy < 0.33f * 0.33f;
  };
  auto on = [](const Thing& t) {
    return t.col->enabled() && (!t.rb || t.rb->enabled());
  };
  std::vector<std::vector<bool>> was(things.size(), std::vector<bool>(things.size(), false));
  int told = 0;
  for (int step = 0; step < 600; ++step) {
    for (Thing& t : things) {
      const unsigned roll = rng() % 20;
      if (roll == 0) {
        t.e->set_position({grid(8), grid(8)});
      } else if (roll == 1) {
        t.e->set_position(t.e->position() + Vec2{grid(1), grid(1)});
      } else if (roll == 2 && t.rb) {
        t.rb->set_velocity({grid(1) * 50.0f, grid(1) * 50.0f});  // a grid cell a step
      } else if (roll == 3) {
        t.col->switch_on(!t.col->enabled());
      } else if (roll == 4 && t.rb) {
        t.rb->set_enabled(!t.rb->enabled());
      }
      // Keep the field small, so pairs keep meeting.
      const Vec2 p = t.e->position();
      if (std::fabs(p.x) > 3.0f || std::fabs(p.y) > 3.0f) {
        t.e->set_position({grid(4), grid(4)});
        if (t.rb) t.rb->set_velocity({0, 0});
      }
    }
    trace.clear();
    physics.step(host::Time::kPhysicsStep);
    physics.dispatch_contacts();
    // Velocities move whole grid cells, but in floats: far less than the 0.02 kept clear.
    std::vector<std::string> expected;
    for (size_t i = 0; i < things.size(); ++i)
      for (size_t j = i + 1; j < things.size(); ++j) {
        const bool now = on(things[i]) && on(things[j]) &&
                         (things[i].col->is_trigger || things[j].col->is_trigger) &&
                         overlap(things[i], things[j]);
        if (now && !was[i][j]) {
          expected.push_back(things[i].e->name() + ">" + things[j].e->name());
          expected.push_back(things[j].e->name() + ">" + things[i].e->name());
        }
        was[i][j] = now;
      }
    ASSERT_EQ(trace, expected) << "step " << step;
    told += int(expected.size());
  }
  EXPECT_GT(told, 200);
  }
}

// A swept trigger jumping along a diagonal enters what lies within reach of its path, and not
// what lies just beside it (though inside the box around both ends).
TEST_F(PhysicsTest, SweptTriggerEntersOnlyWhatItsDiagonalPathReaches) {
  struct Case {
    const char* name;
    bool circle;      // the mover: a unit box, or a circle of radius 0.5
    float off_path;   // how far the small circle's centre lies outside the path's edge
    size_t entries;
  };
  // Reach: the target's radius 0.1, plus Box2D's 0.01 skin on boxes.
  const Case cases[] = {
      {"box, just inside", false, 0.06f, 1},
      {"box, just beside", false, 0.16f, 0},
      {"circle, just inside", true, 0.05f, 1},
      {"circle, just beside", true, 0.15f, 0},
  };
  const float r2 = std::sqrt(2.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity& mover = make("mover", {0, 0}, {1, 1}, BodyKind::Moved, true, c.circle ? 0.5f : 0.0f);
    mover.get<Collider>()->swept = true;
    // The box's lower-right edge runs from (0.5, -0.5) to (4.5, 3.5); the circle's edge is 0.5
    // off the centre line y = x. The target sits off the middle of that edge, outwards.
    const Vec2 edge = c.circle ? Vec2{2.0f + 0.5f / r2, 2.0f - 0.5f / r2} : Vec2{2.5f, 1.5f};
    const Vec2 outwards{1.0f / r2, -1.0f / r2};
    Entity& target = make("target", edge + c.off_path * outwards, {}, std::nullopt, false, 0.1f);
    steps(1);
    mover.set_position({4, 4});
    steps(1);
    EXPECT_EQ(probe(target).entries.size(), c.entries);
    EXPECT_EQ(probe(mover).entries.size(), c.entries);
    mover.destroy();
    target.destroy();
    frames(1);
  }
}

// Two identical scenes, each with its own physics, hear the same hooks in the same order.
TEST(PhysicsOrder, IdenticalScenesHearTheSameHooksInTheSameOrder) {
  struct Scene {
    host::Physics physics;  // made first: the scene's components bind to it
    host::World world;
    std::vector<std::string> trace;
    std::vector<Entity*> sweepers, balls;

    struct Tracer : host::Component {
      std::vector<std::string>* trace = nullptr;
      void OnContact(const host::Contact& c) override {
        trace->push_back(entity().name() + " touches " + c.other->name());
      }
      void OnTrigger(Entity& other) override {
        trace->push_back(entity().name() + " enters " + other.name());
      }
    };

    Scene() {
      auto add = [&](const std::string& name, Vec2 pos, std::optional<BodyKind> kind, float r,
                     bool trigger) -> Entity& {
        Entity& e = world.create(name);
        e.set_position(pos);
        if (kind) e.add<RigidBody>().kind = *kind;
        Collider* c = nullptr;
        if (r > 0) {
          auto& circle = e.add<CircleCollider>();
          circle.radius = r;
          c = &circle;
        } else {
          c = &e.add<BoxCollider>();
        }
        c->is_trigger = trigger;
        c->material.bounciness = 0.5f;
        e.add<Tracer>().trace = &trace;
        return e;
      };
      for (int x = -6; x <= 6; ++x) add("block" + std::to_string(x), {float(x), 0}, {}, 0, false);
      for (int i = 0; i < 5; ++i)
        balls.push_back(&add("ball" + std::to_string(i), {-2.0f + i, 2.0f + 0.3f * i},
                             BodyKind::Dynamic, 0.3f, false));
      // Triggers moved by code across blocks and balls; the last one has no body.
      for (int i = 0; i < 3; ++i)
        sweepers.push_back(&add("sweeper" + std::to_string(i), {-8.0f, 0.7f + i * 0.5f},
                                i == 2 ? std::nullopt : std::optional(BodyKind::Moved), 0.4f, true));
    }
    void step(int n) {
      const float t = float(n) * host::Time::kPhysicsStep;
      for (size_t i = 0; i < sweepers.size(); ++i)
        sweepers[i]->set_position({-8.0f + 4.0f * t * float(i + 1), sweepers[i]->position().y});
      physics.step(host::Time::kPhysicsStep);
      physics.dispatch_contacts();
    }
  };
  auto first = std::make_unique<Scene>();
  auto second = std::make_unique<Scene>();
  for (int n = 0; n < 200; ++n) {
    first->step(n);
    second->step(n);
  }
  EXPECT_GT(first->trace.size(), 20u);
  EXPECT_EQ(first->trace, second->trace);
  for (size_t i = 0; i < first->balls.size(); ++i) {
    EXPECT_EQ(first->balls[i]->position(), second->balls[i]->position());
  }
}

TEST_F(PhysicsTest, ForceActsForTheNextStepOnlyAndOnlyOnDynamicBodies) {
  // 10 units on a mass of 2 for one 0.02 s step: 0.1 units per second, then no more.
  constexpr float kDv = 10.0f / 2.0f * host::Time::kPhysicsStep;
  struct Case {
    const char* name;
    BodyKind kind;
    bool before_build;  // pushed before the body exists
    float speed;        // expected after the push, and ten steps later
  };
  const Case cases[] = {
      {"dynamic", BodyKind::Dynamic, false, kDv},
      {"dynamic, before it is built", BodyKind::Dynamic, true, kDv},
      {"moved by code", BodyKind::Moved, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity& e = make(c.name, {0, 0}, {1, 1}, c.kind);
    auto& rb = *e.get<RigidBody>();
    rb.gravity_scale = 0.0f;
    rb.mass = 2.0f;
    if (!c.before_build) steps(1);
    rb.add_force({10.0f, 0.0f});
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.speed, 1e-6f);
    steps(10);
    EXPECT_NEAR(rb.velocity().x, c.speed, 1e-6f);

    // Pushed every step, it keeps gaining; switched to moved by code and back, nothing is left.
    for (int i = 0; i < 5; ++i) {
      rb.add_force({10.0f, 0.0f});
      steps(1);
    }
    EXPECT_NEAR(rb.velocity().x, c.speed == 0.0f ? 0.0f : 6.0f * kDv, 1e-5f);
    rb.add_force({10.0f, 0.0f});
    const BodyKind was = rb.kind;
    rb.kind = was == BodyKind::Dynamic ? BodyKind::Moved : BodyKind::Dynamic;
    steps(1);
    rb.kind = was;
    rb.set_velocity({0.0f, 0.0f});
    steps(5);
    EXPECT_EQ(rb.velocity(), (Vec2{0.0f, 0.0f}));
    e.destroy();
    frames(1);
  }
}

}  // namespace
