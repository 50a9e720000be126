// The world's private state, shared by world.cpp, entity.cpp and task.cpp only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/world.h"

namespace host {

struct WorldState {
  explicit WorldState(World& w) : world(w) {}
  World& world;

  // ---- entities ----
  struct Slot {
    std::unique_ptr<Entity> entity;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots;
  std::vector<uint32_t> free_slots;
  std::vector<Entity*> entities;       // live, creation order
  uint64_t next_entity_serial = 1;
  // Live entities by name, each list in creation order: look-ups by name (scripted clicks,
  // the bot, find_by_name) would otherwise compare the name of every entity.
  std::map<std::string, std::vector<Entity*>, std::less<>> by_name;
  // The same for the entities active in the hierarchy only (pools keep most pickups inactive).
  std::map<std::string, std::vector<Entity*>, std::less<>> active_by_name;
  std::vector<Component*> components;  // live, creation order
  std::vector<Component*> widgets;     // the live ones that are UI widgets, creation order
  // The live components that override each frame hook, creation order.
  std::vector<Component*> frame_ticks, physics_ticks, late_ticks;
  uint64_t next_order = 1;

  int build_depth = 0;
  std::vector<Component*> pending;        // added inside a build, OnCreate at its end
  std::vector<Component*> startup;        // active-and-enabled, not yet started
  std::vector<Component*> startup_batch;  // reused by the start-up phase
  std::vector<EntityRef> destroy_queue;
  std::vector<Entity*> doomed;  // reused by the flush
  std::vector<Entity*> doomed_sorted;         // scratch of delete_doomed
  std::vector<Component*> doomed_components;  // scratch of delete_doomed
  uint64_t next_seq = 1;

  struct DelayedDestroy {
    double due;
    uint64_t seq;
    EntityRef entity;
  };
  std::vector<DelayedDestroy> delayed_destroys;

  struct DelayedOp {
    double due;
    uint64_t seq;
    EntityRef entity;
    Component* target;  // nullptr: every component of the entity
    std::string name;
    bool done = false;  // ran or cancelled; swept after the phase
  };
  std::vector<size_t> due_ops;  // reused by the delayed-operations phase
  std::vector<DelayedOp> delayed_ops;

  // ---- tasks ----
  struct TaskRec {
    uint64_t id = 0;
    Task::Handle handle;
    Component* owner = nullptr;
    bool running = false;   // inside a resume right now
    bool finished = false;  // ended or stopped; the frame is gone (or goes after the resume)
    uint64_t waiter = 0;    // a task waiting for this one's end (resumed as it ends)
    uint64_t child = 0;     // the sub-task this one runs (stopped with it)
  };
  std::vector<std::unique_ptr<TaskRec>> tasks;  // start order == id order

  // ---- scenes and callbacks ----
  std::map<int, SceneInfo> scenes;
  bool scene_pending = false;
  int pending_scene = -1;
  std::vector<World::FrameCallback> after_step;
  std::vector<std::function<void(float)>> step;

  // Entities and activation (world.cpp).
  void attach(Component& c);
  void index_name(Entity& e);
  void unindex_name(Entity& e, const std::string& name);
  void renamed(Entity& e, const std::string& old_name);
  void activity_changed(Entity& e);  // e.active_in_tree_ flipped
  void sync(Component& c);
  void sync_tree(Entity& e);
  void end_build();
  void request_destroy(Entity& e);
  void mark_destroying(Entity& e);
  void collect(Entity& e);
  void flush_destroys();
  void delete_doomed();
  void run_due_destroys();
  void load_pending_scene();
  void replace_scene(int index);

  // Hooks, with exceptions logged (world.cpp).
  void call(Component& c, void (Component::*hook)(), const char* what);
  void tick_all(const std::vector<Component*>& list, void (Component::*hook)(),
                const char* what);
  void startup_phase();
  void physics_phase();
  void delayed_ops_phase();
  void notify(const char* what, const std::function<void(Component&)>& f);

  // Tasks (task.cpp).
  TaskHandle start_task(Component& owner, Task task);
  TaskRec* find_task(uint64_t id) const;
  void resume(TaskRec& rec);
  void finish(TaskRec& rec, bool resume_waiter);
  void stop_task(uint64_t id);
  void stop_tasks_of(const Component& owner);
  void task_phase();
  void compact_tasks();
  bool wait_over(const TaskRec& rec) const;
};

}  // namespace host
