// The timed-task scheduler: starting, resuming in start order, waits, sub-tasks and stopping.
#include "host/task.h"

#include <algorithm>
#include <exception>

#include "host/entity.h"
#include "host/log.h"
#include "host/world.h"
#include "host/world_impl.h"

namespace host {

namespace {
// Ids are unique across worlds, so a handle kept past its world can never match a new task.
uint64_t g_next_task_id = 1;
constexpr double kTimeSlack = 1e-6;  // float frame times summed in double
}  // namespace

// ---------------------------------------------------------------- awaitables

TaskAwait Task::promise_type::await_transform(NextFrame) {
  wait = {TaskWait::Kind::NextFrame, 0.0, 0, world->time().frame_count()};
  return {};
}

TaskAwait Task::promise_type::await_transform(WaitSeconds w) {
  double s = w.seconds > 0.0f ? w.seconds : 0.0;
  wait = {TaskWait::Kind::GameTime, world->time().game_time() + s, 0,
          world->time().frame_count()};
  return {};
}

TaskAwait Task::promise_type::await_transform(WaitRealSeconds w) {
  double s = w.seconds > 0.0f ? w.seconds : 0.0;
  wait = {TaskWait::Kind::RealTime, world->time().real_time() + s, 0,
          world->time().frame_count()};
  return {};
}

TaskAwait Task::promise_type::await_transform(Task&& sub) {
  World::Impl& m = *world->impl_;
  TaskHandle h = m.start_task(*owner, std::move(sub));
  World::Impl::TaskRec* self = m.find_task(id);
  bool stopped = !self || self->finished;
  if (!m.find_task(h.id()) || m.find_task(h.id())->finished) return {!stopped};
  if (stopped) return {};  // suspend so the scheduler can drop this frame
  wait = {TaskWait::Kind::SubTask, 0.0, h.id(), world->time().frame_count()};
  self->child = h.id();
  m.find_task(h.id())->waiter = id;
  return {};
}

TaskAwait Task::promise_type::await_transform(const TaskHandle& other) {
  World::Impl& m = *world->impl_;
  World::Impl::TaskRec* self = m.find_task(id);
  bool stopped = !self || self->finished;
  World::Impl::TaskRec* rec = m.find_task(other.id());
  if (other.id() == id || !World::is_live(world) || !rec || rec->finished) return {!stopped};
  if (stopped) return {};
  wait = {TaskWait::Kind::SubTask, 0.0, other.id(), world->time().frame_count()};
  if (rec->waiter == 0) rec->waiter = id;
  return {};
}

// ---------------------------------------------------------------- handles

bool TaskHandle::running() const {
  return id_ != 0 && World::is_live(world_) && world_->task_running(id_);
}

void TaskHandle::stop() {
  if (id_ != 0 && World::is_live(world_)) world_->stop_task(id_);
}

TaskHandle World::start_task(Component& owner, Task task) {
  return impl_->start_task(owner, std::move(task));
}

bool World::task_running(uint64_t id) const {
  const Impl::TaskRec* rec = impl_->find_task(id);
  return rec && !rec->finished;
}

void World::stop_task(uint64_t id) { impl_->stop_task(id); }
void World::stop_tasks_of(const Component& owner) { impl_->stop_tasks_of(owner); }

// ---------------------------------------------------------------- scheduler

TaskHandle World::Impl::start_task(Component& owner, Task task) {
  Task::Handle h = task.release();
  if (!h) return {};
  Entity& e = owner.entity();
  if (e.dead_ || !e.active()) {
    h.destroy();
    if (!e.dead_) log::warning("Task not started: \"" + e.name() + "\" is inactive");
    return {};
  }
  auto rec = std::make_unique<TaskRec>();
  rec->id = g_next_task_id++;
  rec->handle = h;
  rec->owner = &owner;
  auto& promise = h.promise();
  promise.world = &world;
  promise.owner = &owner;
  promise.id = rec->id;
  TaskRec* r = rec.get();
  tasks.push_back(std::move(rec));
  ++owner.task_count_;
  uint64_t id = r->id;
  resume(*r);
  return TaskHandle(&world, id);
}

World::Impl::TaskRec* World::Impl::find_task(uint64_t id) const {
  auto it = std::lower_bound(tasks.begin(), tasks.end(), id,
                             [](const std::unique_ptr<TaskRec>& r, uint64_t v) { return r->id < v; });
  return it != tasks.end() && (*it)->id == id ? it->get() : nullptr;
}

void World::Impl::resume(TaskRec& rec) {
  rec.running = true;
  rec.handle.resume();
  rec.running = false;
  if (rec.finished) {
    // Stopped from inside its own step: the frame could only go now.
    rec.handle.destroy();
    rec.handle = {};
    return;
  }
  if (!rec.handle.done()) return;
  if (std::exception_ptr err = rec.handle.promise().error) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    log::error("Exception in a task on \"" + rec.owner->entity().name() + "\": " + what);
  }
  finish(rec, true);
}

void World::Impl::finish(TaskRec& rec, bool resume_waiter) {
  if (rec.finished) return;
  rec.finished = true;
  --rec.owner->task_count_;
  if (!rec.running) {
    rec.handle.destroy();
    rec.handle = {};
  }
  if (!resume_waiter || rec.waiter == 0) return;
  // The awaiting task goes on at once, as if the sub-task's steps were its own.
  TaskRec* w = find_task(rec.waiter);
  if (!w || w->finished || w->running) return;
  const TaskWait& wait = w->handle.promise().wait;
  if (wait.kind != TaskWait::Kind::SubTask || wait.sub_task != rec.id) return;
  if (w->owner->entity().destroying_) return;
  w->child = 0;
  resume(*w);
}

void World::Impl::stop_task(uint64_t id) {
  TaskRec* rec = find_task(id);
  if (!rec || rec->finished) return;
  uint64_t child = rec->child;
  finish(*rec, false);
  if (child) stop_task(child);
}

void World::Impl::stop_tasks_of(const Component& owner) {
  if (owner.task_count_ == 0) return;
  for (size_t i = 0; i < tasks.size() && owner.task_count_ > 0; ++i)
    if (!tasks[i]->finished && tasks[i]->owner == &owner) stop_task(tasks[i]->id);
}

bool World::Impl::wait_over(const TaskRec& rec) const {
  const TaskWait& w = rec.handle.promise().wait;
  const Time& t = world.time();
  switch (w.kind) {
    case TaskWait::Kind::None:
      return true;
    case TaskWait::Kind::NextFrame:
      return t.frame_count() > w.since_frame;
    case TaskWait::Kind::GameTime:
      return t.frame_count() > w.since_frame && t.game_time() + kTimeSlack >= w.until;
    case TaskWait::Kind::RealTime:
      return t.frame_count() > w.since_frame && t.real_time() + kTimeSlack >= w.until;
    case TaskWait::Kind::SubTask: {
      const TaskRec* sub = find_task(w.sub_task);
      return !sub || sub->finished;
    }
  }
  return true;
}

void World::Impl::task_phase() {
  // Tasks started during this phase wait for a later frame.
  const size_t n = tasks.size();
  for (size_t i = 0; i < n; ++i) {
    TaskRec& rec = *tasks[i];
    if (rec.finished || rec.running) continue;
    if (rec.owner->entity().destroying_) continue;
    if (wait_over(rec)) {
      rec.child = 0;
      resume(rec);
    }
  }
  compact_tasks();
}

void World::Impl::compact_tasks() {
  std::erase_if(tasks, [](const std::unique_ptr<TaskRec>& r) { return r->finished && !r->running; });
}

}  // namespace host
