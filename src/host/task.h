// Timed tasks: C++20 coroutines owned by a component and resumed by the world each frame.
//
//   host::Task Bloques::AnimarDesaparicion() {
//     while (...) { ...; co_await host::NextFrame{}; }
//     co_await host::WaitSeconds{2.5f};      // game time: stands still at time scale 0
//     co_await host::WaitRealSeconds{1.0f};  // real time: runs on
//     co_await OtherTask();                  // runs a sub-task to its end (same owner)
//     co_await some_handle;                  // waits until an already started task ends
//   }
//   handle = start_task(AnimarDesaparicion());  // first step runs at once
//
// A task's frame outlives the call that made it: pass what it needs as parameters (they are
// copied into the frame); a coroutine lambda must not capture by reference.
//
// Every wait but a sub-task's end lasts at least until the next frame. Tasks resume in
// phase 5 of the frame, in the order they were started; one started during phase 5 runs its
// first step at once and its next step in a later frame. An exception escaping a task is
// logged as an error and ends that task only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace host {

class World;
class Component;
class TaskHandle;

struct NextFrame {};
struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};

// What a suspended task is waiting for; read by the world's scheduler.
struct TaskWait {
  enum class Kind { None, NextFrame, GameTime, RealTime, SubTask } kind = Kind::None;
  double until = 0.0;       // game or real time at which to resume
  uint64_t sub_task = 0;    // id of the task being awaited
  uint64_t since_frame = 0; // frame count when the task suspended
};

// The awaiter every co_await in a task turns into: resumes at once only when `ready`.
struct TaskAwait {
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

class Task {
 public:
  struct promise_type {
    TaskWait wait;
    std::exception_ptr error;
    World* world = nullptr;  // set when started
    Component* owner = nullptr;
    uint64_t id = 0;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    TaskAwait await_transform(NextFrame);
    TaskAwait await_transform(WaitSeconds w);
    TaskAwait await_transform(WaitRealSeconds w);
    TaskAwait await_transform(Task&& sub);  // starts `sub` and waits for its end
    TaskAwait await_transform(const TaskHandle& other);  // waits for a started task's end
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return bool(h_); }

 private:
  Handle h_;
};

// Identifies a started task; stopping through it is safe after the task has ended, and after
// its world is gone (task ids are never reused).
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(World* w, uint64_t id) : world_(w), id_(id) {}
  bool running() const;
  void stop();
  uint64_t id() const { return id_; }
  explicit operator bool() const { return running(); }

 private:
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace host
