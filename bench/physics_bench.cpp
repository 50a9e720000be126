// One physics step of a field of 400 static blocks with 10 balls bouncing on it, through the
// host's components and in raw Box2D, so the host's share of a step shows. The balls are put
// back on top every 100 steps, so landings (and their contact hooks) keep happening.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "host/physics.h"
#include "host/world.h"

namespace {

// 20 by 20 gives the 400 blocks. At 0.02 s a step, 100 steps between resets are 2 s of simulated
// time.
constexpr int kColumns = 20, kRows = 20, kBalls = 10, kResetEvery = 100;
constexpr float kBallRadius = 0.25f, kFriction = 0.4f, kBounce = 0.3f;
constexpr float kStep = 0.02f;

// Both scenes place their bodies through these two functions, so they start from the same layout.
// Balls stand one unit apart at three heights: ball 4 starts at x = -0.5, y = 3.0 + 0.7 * 1 = 3.7.
b2Vec2 ball_start(int i) { return {-4.5f + float(i), 3.0f + 0.7f * float(i % 3)}; }
// Row 0 is centred at y = -0.5, so blocks one unit high have their top face at y = 0, and later
// rows go down from there.
b2Vec2 block_at(int column, int row) { return {-9.5f + float(column), -0.5f - float(row)}; }

// `hits` must be set before the first contact is handed out, as the hook writes through it
// unchecked. The balls of a scene share one total.
struct Counter : host::Component {
  int* hits = nullptr;
  void OnContact(const host::Contact&) override { ++*hits; }
};

struct HostScene {
  host::Physics physics;
  host::World world;
  std::vector<host::Entity*> balls;
  int hits = 0;
  int steps = 0;

  // Each block gets a collider and no RigidBody; the balls get both.
  HostScene() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        host::Entity& block = world.create("block");
        b2Vec2 p = block_at(c, r);
        block.set_position({p.x, p.y});
        auto& box = block.add<host::BoxCollider>();
        box.material = {kFriction, kBounce};
      }
    for (int i = 0; i < kBalls; ++i) {
      host::Entity& ball = world.create("ball");
      ball.add<host::RigidBody>().mass = 1.0f;
      auto& circle = ball.add<host::CircleCollider>();
      circle.radius = kBallRadius;
      circle.material = {kFriction, kBounce};
      // Points into this scene, so the count stays valid only while the scene stays where it was
      // built.
      ball.add<Counter>().hits = &hits;
      balls.push_back(&ball);
    }
    reset();
  }

  // Rotation is left as it is, which the raw scene matches by passing each body's current angle
  // back.
  void reset() {
    for (int i = 0; i < kBalls; ++i) {
      b2Vec2 p = ball_start(i);
      balls[i]->set_position({p.x, p.y});
      balls[i]->get<host::RigidBody>()->set_velocity({0, 0});
    }
  }

  // The count goes up before the test, so the first reset here comes on step 100; the constructor
  // has already placed the balls for step 1. Contacts are handed out after the step, and only then
  // does `hits` grow, so leaving that call out would drop the hooks from the measured cost.
  void step() {
    if (++steps % kResetEvery == 0) reset();
    physics.step(kStep);
    physics.dispatch_contacts();
  }
};

// The scene is its own contact listener, and the world keeps a plain pointer to it. The world is a
// member, so it is destroyed before the listener base it points to.
struct RawScene : b2ContactListener {
  b2World world{b2Vec2(0.0f, -9.81f)};
  std::vector<b2Body*> balls;
  int hits = 0;
  int steps = 0;

  RawScene() {
    // With sleeping off, balls that have come to rest are still simulated, so a step does not turn
    // cheap late in a reset cycle.
    world.SetAllowSleeping(false);
    world.SetContactListener(this);
    b2PolygonShape box;
    // SetAsBox takes half-extents: this is a 1 by 1 block, and neighbours one unit apart touch.
    box.SetAsBox(0.5f, 0.5f);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        b2BodyDef def;
        def.position = block_at(c, r);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.friction = kFriction;
        fd.restitution = kBounce;
        // A b2BodyDef is static unless told otherwise. CreateFixture clones the shape, so one
        // local box serves all the blocks.
        world.CreateBody(&def)->CreateFixture(&fd);
      }
    b2CircleShape circle;
    circle.m_radius = kBallRadius;
    for (int i = 0; i < kBalls; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.angularDamping = 0.05f;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.friction = kFriction;
      fd.restitution = kBounce;
      // Box2D works mass out from density times area, so dividing by the circle's area gives 1.0,
      // the mass set in HostScene: the area is about 0.196, the density about 5.09.
      fd.density = 1.0f / (b2_pi * kBallRadius * kBallRadius);
      b2Body* b = world.CreateBody(&def);
      b->CreateFixture(&fd);
      balls.push_back(b);
    }
    reset();
  }

  // Box2D calls this from inside Step, so counting is already part of the step's time.
  void BeginContact(b2Contact*) override { ++hits; }

  void reset() {
    for (int i = 0; i < kBalls; ++i) {
      balls[i]->SetTransform(ball_start(i), balls[i]->GetAngle());
      balls[i]->SetLinearVelocity({0, 0});
    }
  }

  void step() {
    if (++steps % kResetEvery == 0) reset();
    world.Step(kStep, 8, 3);
  }
};

void BM_HostStep(benchmark::State& state) {
  HostScene scene;
  for (auto _ : state) scene.step();
  // A rate over measured time, not per step: a faster scene fits in more steps and shows more
  // landings a second. Zero would mean the balls had stopped meeting anything.
  state.counters["landings"] = benchmark::Counter(scene.hits, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostStep);

void BM_RawBox2DStep(benchmark::State& state) {
  RawScene scene;
  for (auto _ : state) scene.step();
  state.counters["landings"] = benchmark::Counter(scene.hits, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawBox2DStep);

// The game's extra load: 20 pickups bobbing just above the blocks (moved by code, triggers)
// and a collector sweeping across them, all met through the host's own overlap test.
void BM_HostStepWithPickups(benchmark::State& state) {
  HostScene scene;
  std::vector<host::Entity*> pickups;
  for (int i = 0; i < 20; ++i) {
    host::Entity& p = scene.world.create("pickup");
    p.add<host::RigidBody>().kind = host::BodyKind::Moved;
    auto& c = p.add<host::CircleCollider>();
    c.radius = 0.25f;
    c.is_trigger = true;
    pickups.push_back(&p);
  }
  host::Entity& collector = scene.world.create("collector");
  collector.add<host::RigidBody>().kind = host::BodyKind::Moved;
  auto& c = collector.add<host::CircleCollider>();
  c.radius = 0.5f;
  c.is_trigger = true;
  float t = 0.0f;
  for (auto _ : state) {
    // Time advances by the step, not the wall clock, so the paths are the same on any machine.
    t += kStep;
    // One pickup over each column, between y = 0.7 and 0.9. With radius 0.25 the lowest edge is
    // 0.45, clear of the blocks' tops at 0.
    for (int i = 0; i < 20; ++i)
      pickups[i]->set_position({-9.5f + float(i), 0.8f + 0.1f * std::sin(t * 2.0f + float(i))});
    // Swings between x = -10 and 10, past the end pickups at -9.5 and 9.5, about once in 628 steps
    // (4 pi seconds).
    collector.set_position({10.0f * std::sin(t * 0.5f), 0.8f});
    scene.step();
  }
}
BENCHMARK(BM_HostStepWithPickups);

// Both scenes stepped in turn, so the ratio comes from the same stretch of machine time.
void BM_HostOverRaw(benchmark::State& state) {
  HostScene host;
  RawScene raw;
  using Clock = std::chrono::steady_clock;
  Clock::duration host_time{}, raw_time{};
  for (auto _ : state) {
    // The middle reading ends one scene's share and starts the other's, so no time falls between
    // them. The benchmark's own time covers both scenes; only the counters tell them apart.
    auto t0 = Clock::now();
    host.step();
    auto t1 = Clock::now();
    raw.step();
    auto t2 = Clock::now();
    host_time += t1 - t0;
    raw_time += t2 - t1;
  }
  const double steps = double(state.iterations());
  state.counters["host_ns"] = std::chrono::duration<double, std::nano>(host_time).count() / steps;
  state.counters["raw_ns"] = std::chrono::duration<double, std::nano>(raw_time).count() / steps;
  // Both durations use the same tick, so the raw counts divide directly: 3000 over 2000 gives 1.5,
  // the host taking half as long again.
  state.counters["ratio"] = double(host_time.count()) / double(raw_time.count());
}
BENCHMARK(BM_HostOverRaw);

}  // namespace
