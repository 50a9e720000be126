// Physics far from the world's zero: Box2D's origin follows the focus, and every position the
// host hands over (entities, contact points, queries, move targets) stays in world
// coordinates. Also the swept trigger, which enters what it passed over in one step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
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

class PhysicsOriginTest : public testkit::PhysicsScene {};

TEST_F(PhysicsOriginTest, OriginJumpsToTheFocusOnlyWhenItDriftsFarOnAnAxis) {
  struct Case {
    Vec2 focus, origin;
  };
  const Case sequence[] = {
      {{0, -1000}, {0, 0}},            // the first thousand units never shift
      {{-1024, 1024}, {0, 0}},         // exactly at the reach: still not
      {{0, -1025}, {0, -1024}},        // past it: to the focus, on a 256 grid
      {{0, -2000}, {0, -1024}},        // within reach of the new origin
      {{0, -12022}, {0, -12032}},
      {{-3000, -12022}, {-3072, -12032}},  // each axis on its own
      {{0, 0}, {0, 0}},                // and back
  };
  for (const Case& c : sequence) {
    SCOPED_TRACE(std::to_string(c.focus.x) + ", " + std::to_string(c.focus.y));
    physics.set_focus(c.focus);
    steps(1);
    EXPECT_EQ(physics.origin(), c.origin);
  }
  physics.set_focus({0, -std::numeric_limits<float>::infinity()});  // an infinite focus is ignored
  steps(1);
  EXPECT_EQ(physics.origin(), (Vec2{0, 0}));
}

TEST_F(PhysicsOriginTest, BodyLandsFarDownReportingWorldPointsBeforeOrAfterAShift) {
  struct Case {
    const char* name;
    int shift_after;  // steps before the focus moves there; -1 never
    Vec2 origin;
  };
  const Case cases[] = {
      {"origin there from the start", 0, {0, -19968}},
      {"shift in mid-fall", 10, {0, -19968}},
      {"no shift", -1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Physics fresh;  // each case starts at the world's zero
    host::World w;
    auto make_in = [&](const char* name, Vec2 pos, Vec2 size, std::optional<BodyKind> kind) {
      return &testkit::make_collider(w, name, pos, size, kind);
    };
    Entity& ground = *make_in("ground", {2.5f, -20000.0f}, {4, 1}, std::nullopt);
    Entity& box = *make_in("box", {2.5f, -19997.0f}, {1, 1}, BodyKind::Dynamic);
    for (int i = 0; i < 100; ++i) {
      if (i == c.shift_after) fresh.set_focus({0.0f, -20000.0f});
      fresh.step(host::Time::kPhysicsStep);
      fresh.dispatch_contacts();
    }
    EXPECT_EQ(fresh.origin(), c.origin);

    ASSERT_EQ(probe(box).hits.size(), 1u);
    const ContactProbe::Hit& hit = probe(box).hits[0];
    EXPECT_EQ(hit.other_entity, &ground);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_EQ(hit.points.size(), 2u);
    for (Vec2 p : hit.points) {
      EXPECT_NEAR(p.y, -19999.5f, 0.02f);  // the ground's top, in world units
      EXPECT_NEAR(std::abs(p.x - 2.5f), 0.5f, 0.02f);  // under the box's corners
    }
    EXPECT_NEAR(box.position().x, 2.5f, 0.01f);
    EXPECT_NEAR(box.position().y, -19999.0f, 0.02f);  // resting on it
    EXPECT_EQ(ground.position(), (Vec2{2.5f, -20000.0f}));

    std::vector<std::string> found;
    for (Collider* col : fresh.overlap_circle({2.5f, -19998.8f}, 0.1f))
      found.push_back(col->entity().name());
    EXPECT_EQ(found, std::vector<std::string>{"box"});
  }
}

TEST_F(PhysicsOriginTest, ShiftMovesNoEntityAndTargetsStayInWorldUnits) {
  // Near the new origin and far from it: resting bodies of every kind, and a child collider.
  Entity& block = make("block", {1.3f, -1500.7f}, {1.2f, 1.2f});
  Entity& floating = make("floating", {-0.7f, 0.3f}, {1, 1}, BodyKind::Dynamic);
  floating.get<RigidBody>()->gravity_scale = 0.0f;
  Entity& mover = make("mover", {0.9f, -1400.1f}, {1, 1}, BodyKind::Moved);
  Entity& child = world.create("child", &mover);
  child.set_position({1.9f, -1400.1f});
  child.add<BoxCollider>().size = {0.5f, 0.5f};
  steps(2);
  const Vec2 before[] = {block.position(), floating.position(), mover.position(),
                         child.position()};

  physics.set_focus({0.0f, -1500.0f});
  steps(3);
  ASSERT_EQ(physics.origin(), (Vec2{0.0f, -1536.0f}));
  const Vec2 after[] = {block.position(), floating.position(), mover.position(),
                        child.position()};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;

  // A move target is a world point (within the two units Box2D moves a body in one step); the
  // child rides along, and queries find both there.
  mover.get<RigidBody>()->move_to({2.0f, -1401.25f});
  steps(1);
  EXPECT_NEAR(mover.position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(mover.position().y, -1401.25f, 1e-3f);
  EXPECT_EQ(names(physics.overlap_circle({2.0f, -1401.25f}, 0.1f)),
            std::vector<std::string>{"mover"});
  EXPECT_EQ(names(physics.overlap_circle({3.0f, -1401.25f}, 0.1f)),
            std::vector<std::string>{"child"});
  EXPECT_EQ(names(physics.overlap_circle({1.3f, -1500.7f}, 0.1f)),
            std::vector<std::string>{"block"});
}

TEST_F(PhysicsOriginTest, SweptTriggerEntersWhatItPassedOverInOneStep) {
  // The band riding above the view, moved by code three units a step over a pickup (itself a
  // trigger moved by code), five times its own height.
  struct Case {
    const char* name;
    bool swept;
    Vec2 pickup;
    bool pickup_first;  // which of the two triggers is older
    Vec2 focus;         // the origin moves in the middle of the pass
    size_t entries;
  };
  const Case cases[] = {
      {"swept", true, {0.0f, -1005.5f}, false, {0, 0}, 1},
      {"swept, pickup older", true, {0.0f, -1005.5f}, true, {0, 0}, 1},
      {"swept across a shift", true, {0.0f, -1005.5f}, false, {0, -2000}, 1},
      {"not swept jumps over", false, {0.0f, -1005.5f}, false, {0, 0}, 0},
      {"swept beside it", true, {25.0f, -1005.5f}, false, {0, 0}, 0},
      {"swept across a shift, far below", true, {0.0f, -1500.0f}, false, {0, -2000}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity* pickup = nullptr;
    if (c.pickup_first)
      pickup = &make("pickup", c.pickup, {}, BodyKind::Moved, true, 0.6f);
    Entity& band = make("band", {0, -995.0f}, {40.0f, 0.5f}, BodyKind::Moved, true);
    band.get<BoxCollider>()->swept = c.swept;
    if (!c.pickup_first)
      pickup = &make("pickup", c.pickup, {}, BodyKind::Moved, true, 0.6f);
    steps(1);
    for (int i = 1; i <= 6; ++i) {
      if (i == 4) physics.set_focus(c.focus);  // the step that passes over it
      band.set_position({0, -995.0f - 3.0f * i});
      steps(1);
    }
    EXPECT_EQ(probe(*pickup).entries.size(), c.entries);
    EXPECT_EQ(probe(band).entries.size(), c.entries);
    if (c.entries) {
      EXPECT_EQ(probe(*pickup).entries[0], "band");
    }

    physics.set_focus({0, 0});
    pickup->destroy();
    band.destroy();
    world.time().begin_frame(1.0f / 60.0f);
    world.frame();
  }
}

}  // namespace
