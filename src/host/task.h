// Timed tasks: C++20 coroutines owned by a component and resumed by the world each frame.
//
//   host::Task Bloques::AnimarDesaparicion() {
//     while (...) { ...; co_await host::NextFrame{}; }
//     co_await host::WaitSeconds{2.5f};      // game time: stands still at time scale 0
//     co_await host::WaitRealSeconds{1.0f};  // real time: runs on
//     co_await OtherTask();                  // runs a sub-task to its end
//   }
//   handle = start_task(AnimarDesaparicion());  // first step runs at once
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace host {

class World;
class Component;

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
  double until = 0.0;     // game or real time at which to resume
  uint64_t sub_task = 0;  // id of the task being awaited
};

class Task {
 public:
  struct promise_type {
    TaskWait wait;
    std::exception_ptr error;
    World* world = nullptr;       // set when started
    Component* owner = nullptr;
    uint64_t id = 0;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(Task&& sub);  // starts `sub` and waits for its end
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

// Identifies a started task; stopping through it is safe after the task has ended.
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
