// Order and conditions of component hooks: creation, activation, start-up, ticks, destruction.
#include <gtest/gtest.h>

#include "host/world.h"
#include "support/harness.h"
#include "support/probe.h"

namespace {

using testkit::Journal;
using testkit::only;
using testkit::without;
using testkit::Probe;
using testkit::TestGame;

testkit::GameOptions bare() {
  testkit::GameOptions o;
  o.register_scenes = false;
  return o;
}

TEST(CoreHooks, FirstFramesRunPhasesInOrderAndComponentsInCreationOrder) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  Probe* a = nullptr;
  w.build([&] {
    a = &w.create("a").add<Probe>(&j, "A");
    w.create("b").add<Probe>(&j, "B");
    j.push_back("build body ends");
  });
  // Creation hooks wait for the build's end, then run in creation order.
  EXPECT_EQ(j, (Journal{"build body ends", "A:OnCreate", "A:OnActivate", "B:OnCreate",
                        "B:OnActivate"}));
  a->action = [&](Probe& p, const std::string& hook) {
    if (hook == "OnStartup") {
      p.start_task([](Journal* jj) -> host::Task {
        for (;;) {
          co_await host::NextFrame{};
          jj->push_back("task");
        }
      }(&j));
      p.run_later("op", 0.0f);
      p.register_operation("op", [&] { j.push_back("op"); });
    }
  };
  j.clear();
  game.step();  // 1/60 s: no physics step yet
  EXPECT_EQ(j, (Journal{"A:OnStartup", "B:OnStartup", "A:OnFrame", "B:OnFrame", "op",
                        "A:OnLateFrame", "B:OnLateFrame"}));
  j.clear();
  game.step();  // 2/60 s: one 0.02 s step is due
  EXPECT_EQ(j, (Journal{"A:OnPhysics", "B:OnPhysics", "A:OnFrame", "B:OnFrame", "task",
                        "A:OnLateFrame", "B:OnLateFrame"}));
}

TEST(CoreHooks, PhysicsTicksFollowGameTimeInFixedSteps) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  game.world().create("a").add<Probe>(&j, "A");
  game.step(60);  // one second: fifty 0.02 s steps
  EXPECT_EQ(only(j, "OnPhysics").size(), 50u);
  game.time().set_time_scale(0.0f);
  j.clear();
  game.step(60);
  EXPECT_TRUE(only(j, "OnPhysics").empty());
  EXPECT_EQ(only(j, "OnFrame").size(), 60u);  // frames still tick with time stopped
}

TEST(CoreHooks, FrameTimeIsThePhysicsStepInsidePhysicsTicks) {
  TestGame game(bare());
  std::vector<float> seen;
  auto& p = game.world().create("a").add<Probe>(nullptr, "A");
  p.action = [&](Probe&, const std::string& hook) {
    if (hook == "OnPhysics" || hook == "OnFrame") seen.push_back(host::time().frame_time());
  };
  game.step(2);
  ASSERT_EQ(seen.size(), 3u);  // frame, physics, frame
  EXPECT_FLOAT_EQ(seen[0], 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(seen[1], 0.02f);
  EXPECT_FLOAT_EQ(seen[2], 1.0f / 60.0f);
}

TEST(CoreHooks, InactiveEntitiesAreCreatedOnFirstActivation) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  host::Entity* parent = nullptr;
  host::Entity* child = nullptr;
  w.build([&] {
    parent = &w.create("parent");
    parent->set_active(false);
    child = &w.create("child", parent);
    child->add<Probe>(&j, "C");
  });
  game.step(3);
  EXPECT_TRUE(j.empty()) << "nothing runs under an inactive parent";

  parent->set_active(true);  // activation through the parent chain
  EXPECT_EQ(j, (Journal{"C:OnCreate", "C:OnActivate"}));
  j.clear();
  game.step();
  EXPECT_EQ(j, (Journal{"C:OnStartup", "C:OnFrame", "C:OnLateFrame"}));

  j.clear();
  parent->set_active(false);
  game.step();
  parent->set_active(true);
  game.step();
  // OnCreate and OnStartup happen once; activation toggles.
  EXPECT_EQ(without(j, "OnPhysics"), (Journal{"C:OnDeactivate", "C:OnActivate", "C:OnFrame", "C:OnLateFrame"}));
}

TEST(CoreHooks, DisabledComponentsDoNotTickAndNeverStartUntilEnabled) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  Probe* p = nullptr;
  w.build([&] {
    p = &w.create("a").add<Probe>(&j, "A");
    p->set_enabled(false);
  });
  EXPECT_EQ(j, (Journal{"A:OnCreate"}));  // created, but not activated while disabled
  game.step(2);
  EXPECT_EQ(j.size(), 1u);
  p->set_enabled(true);
  game.step();
  p->set_enabled(false);
  game.step();
  EXPECT_EQ(j, (Journal{"A:OnCreate", "A:OnActivate", "A:OnStartup", "A:OnFrame",
                        "A:OnLateFrame", "A:OnDeactivate"}));
}

TEST(CoreHooks, ComponentsMadeDuringAFrameTickStartNextFrame) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  auto& spawner = w.create("spawner").add<Probe>(&j, "S");
  spawner.action = [&](Probe&, const std::string& hook) {
    if (hook == "OnFrame" && w.find_by_name("late") == nullptr)
      w.build([&] { w.create("late").add<Probe>(&j, "L"); });
  };
  game.step();
  EXPECT_EQ(j, (Journal{"S:OnCreate", "S:OnActivate",  // made outside a build: at once
                        "S:OnStartup", "S:OnFrame", "L:OnCreate", "L:OnActivate",
                        "S:OnLateFrame"}));
  j.clear();
  game.step();
  // Not started yet during this frame's physics: only S has a physics tick.
  EXPECT_EQ(j, (Journal{"S:OnPhysics", "L:OnStartup", "S:OnFrame", "L:OnFrame", "S:OnLateFrame",
                        "L:OnLateFrame"}));
}

TEST(CoreHooks, AnEntityDestroyedThisFrameStopsTickingAndGoesAtTheEnd) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  auto& a = w.create("a").add<Probe>(&j, "A");
  auto& b_entity = w.create("b");
  b_entity.add<Probe>(&j, "B");
  host::EntityRef b = b_entity.ref();
  game.step();
  a.action = [&](Probe&, const std::string& hook) {
    if (hook == "OnFrame" && b) b->destroy();
  };
  j.clear();
  game.step();
  EXPECT_EQ(without(j, "OnPhysics"),
            (Journal{"A:OnFrame", "A:OnLateFrame", "B:OnDeactivate", "B:OnDestroy"}));
  EXPECT_FALSE(b);
  EXPECT_EQ(w.entity_count(), 1u);
}

TEST(CoreHooks, EntitiesDestroyedTogetherLeaveTheOthersTickingInCreationOrder) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  std::vector<host::Entity*> e;
  for (int i = 0; i < 8; ++i) {
    e.push_back(&w.create("e" + std::to_string(i)));
    e.back()->add<Probe>(&j, std::to_string(i));
  }
  e[5]->add<Probe>(&j, "5b");  // after all the others
  w.create("child", e[1]).add<Probe>(&j, "1c");  // made last, goes with the second
  w.create("late").add<Probe>(&j, "L");
  game.step(2);
  // Destroyed out of creation order, first and last included, with a child.
  for (int i : {4, 1, 7, 0}) e[size_t(i)]->destroy();
  game.step();
  j.clear();
  game.step(3);  // 0.05 s: three frames, two or three physics steps
  for (const std::string hook : {"OnPhysics", "OnFrame", "OnLateFrame"}) {
    Journal once;
    for (const char* who : {"2", "3", "5", "6", "5b", "L"}) once.push_back(who + (":" + hook));
    const size_t rounds =
        hook == "OnFrame" || hook == "OnLateFrame" ? 3u : only(j, hook).size() / 6;
    EXPECT_GE(rounds, 2u) << hook;
    Journal all;
    for (size_t round = 0; round < rounds; ++round) all.insert(all.end(), once.begin(), once.end());
    EXPECT_EQ(only(j, hook), all) << hook;
  }
  EXPECT_EQ(w.entity_count(), 5u);
  EXPECT_EQ(w.named("e5").size(), 1u);
  EXPECT_TRUE(w.named("child").empty());
}

TEST(CoreHooks, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  auto& bad = w.create("bad").add<Probe>(&j, "X");
  w.create("good").add<Probe>(&j, "G");
  bad.action = [](Probe&, const std::string& hook) {
    if (hook == "OnFrame") throw std::runtime_error("boom");
  };
  EXPECT_TRUE(game.step());
  EXPECT_EQ(only(j, "OnFrame"), (Journal{"X:OnFrame", "G:OnFrame"}));
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Error, "boom"));
}

TEST(CoreHooks, NotificationsReachActiveComponentsOnly) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  w.create("on").add<Probe>(&j, "On");
  auto& off = w.create("off");
  off.add<Probe>(&j, "Off");
  off.set_active(false);
  j.clear();
  game.app().pause(true);
  game.app().focus(false);
  game.app().quit();
  EXPECT_EQ(j, (Journal{"On:OnPause(true)", "On:OnFocus(false)", "On:OnQuit"}));
  EXPECT_FALSE(game.step());
}

}  // namespace
