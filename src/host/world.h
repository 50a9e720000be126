// The running scene: owns entities, runs the hooks of one frame in a fixed order, schedules
// timed tasks and delayed operations, and loads scenes at the end of a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/entity.h"
#include "host/math.h"
#include "host/task.h"
#include "host/time.h"

namespace host {

// A stored entity description: instantiating it runs `build` on a fresh entity named
// name + "(Clone)". Templates live in src/scenes/ and are referred to by pointer (nullptr = none).
struct Template {
  std::string name;
  std::function<void(Entity&)> build;
};

// A scene is a build index, a name and a builder that fills an empty world.
struct SceneInfo {
  int index = 0;
  std::string name;
  std::function<void(World&)> build;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- entities ----
  // Creates an empty active entity at the root. Components added while a build is running
  // (inside instantiate, build_scene or build()) get OnCreate when the build ends, in order;
  // components added outside a build get it at once.
  Entity& create(const std::string& name, Entity* parent = nullptr);
  Entity& instantiate(const Template& t, Vec2 position, float rotation = 0.0f,
                      Entity* parent = nullptr);
  // Copies an entity by instantiating the template it came from (name: original + "(Clone)").
  Entity& instantiate_copy(const Entity& original, Vec2 position, float rotation);
  // Groups creations so their OnCreate hooks run after all of them exist.
  void build(const std::function<void()>& fn);

  void destroy(Entity& e, float delay = 0.0f);  // deferred; children go too

  Entity* find_by_name(const std::string& name) const;  // first active, creation order
  // Every live entity of that name, in creation order (inactive and dying ones included).
  const std::vector<Entity*>& named(std::string_view name) const;
  // Every active entity not being destroyed whose name starts with one of the prefixes, in
  // creation order, into `out` (cleared first).
  void active_named_with_prefix(std::initializer_list<std::string_view> prefixes,
                                std::vector<Entity*>& out) const;
  Entity* find_with_tag(const std::string& tag) const;  // first active, creation order
  std::vector<Entity*> find_all_with_tag(const std::string& tag) const;
  template <class T>
  T* find() const;  // first component of type T on an active entity, creation order
  template <class T>
  std::vector<T*> find_all() const;
  // Every live entity, in creation order (inactive ones included).
  std::vector<Entity*> entities() const;
  // The same list without a copy, for hot paths; do not keep it across frames.
  const std::vector<Entity*>& entity_list() const;
  // Every live component that is a UI widget, in creation order (inactive ones included).
  const std::vector<Component*>& widgets() const;
  size_t entity_count() const;
  // What is queued for later, for leak checks: timed tasks not yet ended, delayed operations
  // and delayed destroys not yet due.
  size_t task_count() const;
  size_t delayed_operation_count() const;
  size_t delayed_destroy_count() const;
  // Destroys every entity now, persistent ones too (OnDestroy hooks run). For shutdown.
  void clear();

  // ---- named operations ----
  // Runs `name` on every component of `e` that registered it, after `delay` s of game time.
  void run_later(Entity& e, const std::string& name, float delay);
  void cancel_run_later(Entity& e, const std::string& name);

  // ---- scenes ----
  void register_scene(SceneInfo info);
  void load_scene(int index);  // takes effect at the end of the frame
  void load_scene_now(int index);  // start-up only: builds immediately
  int scene_index() const { return scene_index_; }
  const std::string& scene_name() const;

  // ---- the frame ----
  // One frame, in order: input is fed by the caller before (and Time::begin_frame called);
  // physics steps (while physics time + step <= game time: OnPhysics of every component, the
  // step callbacks, the after-step callbacks); start-up hooks; frame ticks; timed tasks, then
  // delayed operations; late ticks; due delayed destroys and all deferred destroys; the
  // pending scene load. Drawing is the caller's, after.
  void frame();
  // The App marks its input phase (UI listeners, notifications) as part of the frame too, so
  // a load_scene_now from there also waits for the frame's end.
  void set_in_frame(bool on) { in_frame_ = on; }

  // The clock the world's waits and physics steps read. A world made on its own keeps one.
  void set_time(Time* t);
  Time& time() const { return *time_; }

  // True while `w` is a live world (handles held in statics may outlive theirs).
  static bool is_live(const World* w);

  // App notifications, dispatched at once to every active component.
  void notify_pause(bool paused);
  void notify_focus(bool focused);
  void notify_quit();

  // ---- timed tasks (used by Component) ----
  TaskHandle start_task(Component& owner, Task task);
  bool task_running(uint64_t id) const;
  void stop_task(uint64_t id);
  void stop_tasks_of(const Component& owner);

  // Where the App hooks the physics service into the frame's physics phase, called in
  // registration order (UI input and audio the App runs itself, around frame()).
  using FrameCallback = std::function<void()>;
  void on_physics_step(std::function<void(float dt)> cb);  // the world step itself
  void on_after_physics_step(FrameCallback cb);            // contact dispatch

 private:
  friend class Entity;
  friend class Component;
  friend class EntityRef;
  friend struct Task::promise_type;
  friend struct WorldState;
 public:
  using Impl = WorldState;

 private:
  std::unique_ptr<Impl> impl_;
  int scene_index_ = -1;
  bool in_frame_ = false;
  Time own_time_;
  Time* time_ = &own_time_;
  uint64_t serial_ = 0;
};

template <class T>
T* World::find() const {
  for (Entity* e : entity_list())
    if (e->active() && !e->destroying())
      if (auto* t = e->get<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::find_all() const {
  std::vector<T*> out;
  for (Entity* e : entity_list())
    if (e->active() && !e->destroying())
      for (T* t : e->get_all<T>()) out.push_back(t);
  return out;
}

}  // namespace host
