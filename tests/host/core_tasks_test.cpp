// Timed tasks: first step at once, waits on game and real time, sub-tasks, and every way a
// task ends (its handle, its entity's destruction or deactivation, an exception).
#include <gtest/gtest.h>

#include "host/world.h"
#include "support/harness.h"
#include "support/probe.h"

namespace {

using testkit::Journal;
using testkit::Probe;
using testkit::TestGame;

testkit::GameOptions bare() {
  testkit::GameOptions o;
  o.register_scenes = false;
  return o;
}

// Records "step N" with the frame it ran in.
host::Task counting(Journal* j, int steps) {
  // The body suspends once per round, so N steps take N frames after the start and write N + 1
  // entries: counting(&j, 2) logs step 0 at the start, step 1 a frame later and "end" a frame
  // after that.
  for (int i = 0; i < steps; ++i) {
    j->push_back("step " + std::to_string(i) + " @" + std::to_string(host::time().frame_count()));
    co_await host::NextFrame{};
  }
  j->push_back("end @" + std::to_string(host::time().frame_count()));
}

// Members are built in declaration order and destroyed in reverse. The journal therefore comes
// before the game, and the game before the two references, whose initialisers call into its world.
// The probe gets a null journal, so j holds only what the tasks write.
struct TaskFixture : ::testing::Test {
  Journal j;  // outlives the game
  TestGame game{bare()};
  host::Entity& entity = game.world().create("owner");
  Probe& owner = entity.add<Probe>(nullptr, "owner");
};

TEST_F(TaskFixture, FirstStepRunsInsideStartThenOneStepAFrame) {
  host::TaskHandle h = owner.start_task(counting(&j, 2));
  // No frame has run yet: start_task itself carries the body to its first co_await, hence frame 0.
  EXPECT_EQ(j, (Journal{"step 0 @0"}));
  EXPECT_TRUE(h.running());
  game.step(2);
  EXPECT_EQ(j, (Journal{"step 0 @0", "step 1 @1", "end @2"}));
  EXPECT_FALSE(h.running());
  h.stop();  // stopping an ended task is harmless
}

TEST_F(TaskFixture, WaitsCountGameTimeOrRealTime) {
  // One table row per wait: which clock, how long, time scale while waiting, frames expected.
  struct Case {
    const char* name;
    bool real;
    float seconds;
    float scale;
    int frames;
  } cases[] = {
      {"game 1 s at scale 1", false, 1.0f, 1.0f, 60},
      {"game 1 s at scale 2", false, 1.0f, 2.0f, 30},
      {"real 1 s at scale 0", true, 1.0f, 0.0f, 60},
      {"real 0.5 s at scale 2", true, 0.5f, 2.0f, 30},
      {"game 0 s still waits a frame", false, 0.0f, 1.0f, 1},
  };
  // The rows share one game, so each sets its own time scale, and each wait must end within its
  // row because the task writes to that row's local flag.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.time().set_time_scale(c.scale);
    bool done = false;
    // The values go in as parameters, not captures. A coroutine keeps copies of its parameters,
    // but captures live in the lambda object, which is gone after this statement while the task
    // still waits.
    owner.start_task([](bool real, float s, bool* flag) -> host::Task {
      if (real)
        co_await host::WaitRealSeconds{s};
      else
        co_await host::WaitSeconds{s};
      *flag = true;
    }(c.real, c.seconds, &done));
    // Stopping one frame short pins the exact length. At scale 2 a frame adds 2/60 s, so 1 s takes
    // 30 frames and the flag must still be false after 29. The 0 s row steps zero frames here,
    // which shows that the wait did not finish inside start_task.
    game.step(c.frames - 1);
    EXPECT_FALSE(done);
    game.step();
    EXPECT_TRUE(done);
  }
}

TEST_F(TaskFixture, GameTimeWaitsStandStillAtTimeScaleZero) {
  bool done = false;
  owner.start_task([](bool* flag) -> host::Task {
    co_await host::WaitSeconds{0.5f};
    *flag = true;
  }(&done));
  game.step(15);  // a quarter second goes by
  game.time().set_time_scale(0.0f);
  game.step(600);
  EXPECT_FALSE(done);
  game.time().set_time_scale(1.0f);
  // 15 frames before the freeze and 14 after it make 29/60 s, just under the half second; the next
  // frame reaches 30/60. The 600 frozen frames add nothing.
  game.step(14);
  EXPECT_FALSE(done);
  game.step(1);
  EXPECT_TRUE(done);
}

TEST_F(TaskFixture, SubTaskRunsToItsEndBeforeTheCallerGoesOn) {
  auto sub = [](Journal* jj) -> host::Task {
    jj->push_back("sub start");
    co_await host::NextFrame{};
    jj->push_back("sub end");
  };
  auto instant = [](Journal* jj) -> host::Task {
    jj->push_back("instant");
    co_return;
  };
  owner.start_task([](Journal* jj, auto sub_fn, auto instant_fn) -> host::Task {
    co_await instant_fn(jj);  // ends inside its first step: the caller does not wait a frame
    jj->push_back("after instant");
    // The sub-task's first step runs at once, and its end resumes the caller in the same frame, so
    // "sub end" and "after sub" both belong to frame 1.
    co_await sub_fn(jj);
    jj->push_back("after sub @" + std::to_string(host::time().frame_count()));
  }(&j, sub, instant));
  EXPECT_EQ(j, (Journal{"instant", "after instant", "sub start"}));
  game.step();
  EXPECT_EQ(j, (Journal{"instant", "after instant", "sub start", "sub end", "after sub @1"}));
}

TEST_F(TaskFixture, AwaitingAHandleWaitsForThatTask) {
  host::TaskHandle fade = owner.start_task(counting(&j, 3));
  owner.start_task([](Journal* jj, host::TaskHandle h) -> host::Task {
    co_await h;
    jj->push_back("waited");
  }(&j, fade));
  game.step(2);
  EXPECT_EQ(j.back(), "step 2 @2");
  // The awaited task ends in frame 3. Two frames are stepped, so the check fixes the order of
  // "end" and "waited" but not whether the waiter resumes in frame 3 or 4.
  game.step(2);
  EXPECT_EQ(j, (Journal{"step 0 @0", "step 1 @1", "step 2 @2", "end @3", "waited"}));
}

TEST_F(TaskFixture, EveryWayOfEndingATaskStopsIt) {
  enum class How { Handle, StopAll, Destroy, Deactivate, ParentDeactivate };
  for (How how : {How::Handle, How::StopAll, How::Destroy, How::Deactivate,
                  How::ParentDeactivate}) {
    SCOPED_TRACE(int(how));
    auto& root = game.world().create("root");
    auto& e = game.world().create("task host", &root);
    auto& p = e.add<Probe>(nullptr, "p");
    int steps = 0;
    bool cleaned = false;
    // The task loops forever, so the flag can only be set by the coroutine's locals being
    // destroyed from outside.
    struct Guard {
      bool* flag;
      ~Guard() { *flag = true; }
    };
    host::TaskHandle h = p.start_task([](int* n, bool* c) -> host::Task {
      Guard g{c};  // locals of a stopped task are destroyed
      for (;;) {
        ++*n;
        co_await host::NextFrame{};
      }
    }(&steps, &cleaned));
    game.step(2);
    // One step inside start_task plus one in each of the two frames.
    ASSERT_EQ(steps, 3);
    switch (how) {
      case How::Handle: p.stop_task(h); break;
      case How::StopAll: p.stop_all_tasks(); break;
      case How::Destroy: e.destroy(); break;
      case How::Deactivate: e.set_active(false); break;
      case How::ParentDeactivate: root.set_active(false); break;
    }
    game.step(3);
    EXPECT_EQ(steps, 3) << "no step after the stop";
    EXPECT_TRUE(cleaned);
    EXPECT_FALSE(h.running());
    // Only these two cases may use e again; after How::Destroy the entity is gone once the frames
    // above have run.
    if (how == How::Deactivate || how == How::ParentDeactivate) {
      // Reactivation does not bring the task back.
      e.set_active(true);
      root.set_active(true);
      game.step();
      EXPECT_EQ(steps, 3);
    }
    // Destruction completes at the end of a frame, so the extra step clears this tree before the
    // next round builds its own.
    root.destroy();
    game.step();
  }
}

TEST_F(TaskFixture, ATaskCanStopItselfAndItsOwnEntity) {
  int after = 0;
  owner.start_task([](host::Entity* e, int* n) -> host::Task {
    co_await host::NextFrame{};
    e->set_active(false);  // stops this very task
    // The coroutine is still executing when its entity goes inactive, so it runs on to its next
    // co_await and is never resumed from there. That leaves the count at 1, not 2.
    ++*n;                  // the current step still finishes
    co_await host::NextFrame{};
    ++*n;
  }(&entity, &after));
  game.step(3);
  EXPECT_EQ(after, 1);
}

TEST_F(TaskFixture, AnExceptionEndsOnlyThatTaskAndIsLogged) {
  int other = 0;
  owner.start_task([]() -> host::Task {
    co_await host::NextFrame{};
    throw std::runtime_error("task broke");
  }());
  owner.start_task([](int* n) -> host::Task {
    for (;;) {
      ++*n;
      co_await host::NextFrame{};
    }
  }(&other));
  EXPECT_TRUE(game.step(2));
  // One step at the start and one in each of two frames: the throw in the first frame costs this
  // task nothing.
  EXPECT_EQ(other, 3);
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Error, "task broke"));
}

TEST_F(TaskFixture, TasksResumeInStartOrderAndOnesStartedMidPhaseWaitAFrame) {
  owner.start_task([](Journal* jj, Probe* p) -> host::Task {
    co_await host::NextFrame{};
    jj->push_back("first");
    // The nested task's first step runs inside this call, between "first" and "second". It then
    // queues behind the second task, so in the next frame "late step 1" follows "second".
    p->start_task([](Journal* k) -> host::Task {
      k->push_back("late step 0");
      co_await host::NextFrame{};
      k->push_back("late step 1");
    }(jj));
  }(&j, &owner));
  owner.start_task([](Journal* jj) -> host::Task {
    for (;;) {
      co_await host::NextFrame{};
      jj->push_back("second");
    }
  }(&j));
  game.step();
  EXPECT_EQ(j, (Journal{"first", "late step 0", "second"}));
  game.step();
  EXPECT_EQ(j, (Journal{"first", "late step 0", "second", "second", "late step 1"}));
}

TEST_F(TaskFixture, InactiveEntitiesCannotStartTasks) {
  entity.set_active(false);
  bool ran = false;
  // Calling the lambda only makes the task object. Its body waits for start_task to run it, so a
  // refused start leaves ran false and returns a handle that is not running.
  host::TaskHandle h = owner.start_task([](bool* r) -> host::Task {
    *r = true;
    co_return;
  }(&ran));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(game.has_log(host::log::Level::Warning, "Task not started: \"owner\" is inactive"));
}

TEST(CoreTaskHandles, AHandleOutlivingItsWorldReadsAsEnded) {
  // Declared outside the block so that the game, its world and the task are destroyed first;
  // running() and stop() are then called with none of them left.
  host::TaskHandle kept;
  {
    TestGame game(bare());
    auto& p = game.world().create("e").add<Probe>(nullptr, "p");
    kept = p.start_task([]() -> host::Task {
      for (;;) co_await host::NextFrame{};
    }());
    EXPECT_TRUE(kept.running());
  }
  EXPECT_FALSE(kept.running());
  kept.stop();
}

}  // namespace
