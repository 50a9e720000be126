// Entities, components and the weak handles that everything outside the world holds.
//
// The World owns every entity. Code keeps EntityRef / Ref<T> handles, which read as missing
// once the entity is destroyed, so "if it still exists" is a single check.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/math.h"
#include "host/task.h"

namespace host {

class World;
class Entity;
class Component;
struct Contact;
struct Template;
struct WorldState;  // the world's private bookkeeping (world_impl.h)

// Told when an entity's world transform may have changed: its own was set, or a parent's.
class TransformListener {
 public:
  virtual void transform_changed(Entity& e) = 0;

 protected:
  ~TransformListener() = default;
};

// Slot index + generation into the world's entity table.
class EntityRef {
 public:
  EntityRef() = default;
  EntityRef(const Entity* e);  // NOLINT: a handle from a live entity reads naturally
  Entity* get() const;          // nullptr once destroyed (or never set)
  Entity* operator->() const { return get(); }
  Entity& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const EntityRef& o) const = default;

 private:
  friend struct WorldState;
  World* world_ = nullptr;
  uint64_t world_serial_ = 0;  // tells a later world at the same address apart
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Handle to a component; valid while its entity lives.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* c);  // NOLINT
  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  EntityRef entity_;
  T* ptr_ = nullptr;
};

// Base class of all game behaviour. Hooks are called by the world at fixed moments of the
// frame (see World::frame) and only while the entity is active and the component enabled,
// except OnCreate/OnDestroy.
//
// Life of a component:
//  - OnCreate once, when the build that made it ends (at once when added outside a build), if
//    its entity is active in the hierarchy; otherwise when the entity first becomes active.
//  - OnActivate right after OnCreate when enabled, and whenever it becomes active-and-enabled
//    again; OnDeactivate on the way back. Entity deactivation also stops its tasks.
//  - OnStartup once, in the start-up phase of the frame after it became active-and-enabled,
//    before its first OnFrame.
//  - OnFrame / OnPhysics / OnLateFrame in creation order, only once started, while
//    active-and-enabled and not being destroyed. Created during a frame tick: ticks next frame.
//  - On destruction (end of frame): OnDeactivate if active, tasks stopped, then OnDestroy if it
//    was ever created.
// An exception escaping a hook is logged as an error; the frame goes on.
class Component {
 public:
  virtual ~Component();

  Entity& entity() const { return *entity_; }
  World& world() const;
  // Convenience pass-throughs to the entity.
  const std::string& tag() const;
  Vec2 position() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool active_and_enabled() const;

  // Hooks.
  virtual void OnCreate() {}                  // inside instantiation, fields already set
  virtual void OnStartup() {}                 // before the first frame tick
  virtual void OnFrame() {}                   // every frame
  virtual void OnPhysics() {}                 // before every fixed physics step
  virtual void OnLateFrame() {}               // after all frame ticks and tasks
  virtual void OnContact(const Contact&) {}   // a solid contact began
  virtual void OnTrigger(Entity& /*other*/) {}  // a trigger overlap began
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnQuit() {}
  virtual void OnDestroy() {}

  // Timed tasks owned by this component: the first step runs inside start_task; the task ends
  // with the entity and stops when the entity is deactivated.
  TaskHandle start_task(Task task);
  void stop_task(TaskHandle& handle);
  void stop_all_tasks();

  // Named operations: "run Explota on that entity in 2.5 s" looks the name up here.
  void register_operation(const std::string& name, std::function<void()> op);
  bool run_operation(const std::string& name);  // false when this component has no such op
  // Runs the named operation of this entity after `delay` seconds of game time.
  void run_later(const std::string& name, float delay);
  void cancel_run_later(const std::string& name);

  // True for UI widgets: the UI walks every entity for them, and this saves it a type check
  // on each of the many components that are not.
  bool is_widget() const { return is_widget_; }

 protected:
  void mark_widget() { is_widget_ = true; }

 private:
  friend class World;
  friend class Entity;
  friend struct WorldState;
  Entity* entity_ = nullptr;
  bool is_widget_ = false;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activated_ = false;  // OnActivate delivered and not yet undone
  bool pending_ = false;    // waiting for its build to end
  bool queued_ = false;     // in the start-up queue
  uint32_t task_count_ = 0; // running tasks owned (skips task scans when zero)
  uint8_t ticks_ = 0xff;    // frame hooks it overrides (TickHook bits); the world skips the rest
  uint64_t order_ = 0;  // creation order across the world: frame ticks run in this order
  std::map<std::string, std::function<void()>> operations_;
};

class Entity {
 public:
  Entity(World& world, std::string name);
  ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  World& world() const { return *world_; }
  EntityRef ref() const { return EntityRef(this); }
  uint64_t serial() const { return serial_; }  // creation order within the world

  const std::string& name() const { return name_; }
  void set_name(std::string n);  // the world keeps entities by name
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }

  // Activation: active_self is the entity's own flag; active() also needs every parent active.
  // Many look-ups ask every frame, so active() is kept up to date on each (de)activation and
  // re-parenting instead of walking the parent chain.
  bool active_self() const { return active_self_; }
  bool active() const { return active_in_tree_; }
  void set_active(bool on);

  // Transform. Local values are relative to the parent; world values compose scale, rotation
  // (degrees, counter-clockwise) and position through the parent chain. UI entities use the
  // same transform in reference-canvas pixels.
  Vec2 local_position() const { return local_position_; }
  void set_local_position(Vec2 p);
  float local_rotation() const { return local_rotation_; }
  void set_local_rotation(float degrees);
  Vec2 local_scale() const { return local_scale_; }
  void set_local_scale(Vec2 s);
  void set_local_scale(float s) { set_local_scale(Vec2{s, s}); }

  Vec2 position() const;
  void set_position(Vec2 p);
  float rotation() const;
  void set_rotation(float degrees);
  Vec2 world_scale() const;

  // Hierarchy with ordered children.
  Entity* parent() const { return parent_; }
  void set_parent(Entity* parent, bool keep_world_position = true);
  const std::vector<Entity*>& children() const { return children_; }
  // Bumped whenever a child is added or may have moved (its own position set, or this
  // entity's transform changed), so a scan of where the children are can tell that none moved
  // or came since the last. A child leaving, or turning or scaling in place, does not bump it.
  uint64_t children_version() const { return children_version_; }
  Entity* find_child(const std::string& name) const;  // direct children only

  // Components.
  template <class T, class... Args>
  T& add(Args&&... args);
  template <class T>
  T* get() const;  // first component of type T (or derived), else nullptr
  template <class T>
  std::vector<T*> get_all() const;
  template <class T>
  T* get_in_children() const;  // this entity first, then descendants depth-first
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Runs the named operation on every component of this entity that registered it, now.
  // False when none did.
  bool run_operation(const std::string& name);

  // The template this entity was instantiated from (nullptr for hand-built entities).
  const Template* origin() const { return origin_; }

  // Deferred to the end of the frame (or after `delay` s of game time); children go too.
  void destroy(float delay = 0.0f);
  bool destroying() const { return destroying_; }

  // Persistent entities survive scene loads, with their children. A child is moved to the root
  // first (keeping its world position), since only whole trees can survive.
  void keep_across_loads();
  bool persistent() const { return persistent_; }

  // Bumped whenever the transform changes, so physics and drawing can re-sync lazily.
  uint64_t transform_version() const { return transform_version_; }
  // One listener per entity (the physics keeps its own chain behind it), so a service that
  // follows a few entities hears of their moves instead of polling every one.
  TransformListener* transform_listener() const { return transform_listener_; }
  void set_transform_listener(TransformListener* l) { transform_listener_ = l; }

 private:
  friend class World;
  friend class EntityRef;
  friend struct WorldState;
  void attach(std::unique_ptr<Component> c);
  void touch_transform();
  void refresh_world_transform() const;
  void refresh_active();  // this subtree's active() from its own flags and the parent's


  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_tree_ = true;  // active_self_ and the parent's active_in_tree_
  bool destroying_ = false;
  bool persistent_ = false;
  bool dead_ = false;       // collected for deletion by the current flush
  Vec2 local_position_{};
  float local_rotation_ = 0.0f;
  Vec2 local_scale_{1.0f, 1.0f};
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  const Template* origin_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
  uint64_t serial_ = 0;  // creation order within the world
  uint64_t transform_version_ = 0;
  uint64_t children_version_ = 0;
  TransformListener* transform_listener_ = nullptr;
  // World transform from the parent chain, kept while transform_version_ stays the same.
  mutable uint64_t world_version_ = ~uint64_t(0);
  mutable Vec2 world_position_{};
  mutable float world_rotation_ = 0.0f;
  mutable Vec2 world_scale_{1.0f, 1.0f};
};

// Which per-frame hooks a component type overrides, known from its type at compile time, so
// ticks skip the many components that only inherit the empty ones. A hook the check cannot
// see (hidden, overloaded) counts as overridden.
enum TickHook : uint8_t { kTickFrame = 1, kTickPhysics = 2, kTickLateFrame = 4 };

template <class T>
constexpr uint8_t tick_hooks() {
  uint8_t m = 0;
  if constexpr (!requires {
                  requires std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
                })
    m |= kTickFrame;
  if constexpr (!requires {
                  requires std::is_same_v<decltype(&T::OnPhysics), void (Component::*)()>;
                })
    m |= kTickPhysics;
  if constexpr (!requires {
                  requires std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
                })
    m |= kTickLateFrame;
  return m;
}

// ---- template implementations ----

template <class T, class... Args>
T& Entity::add(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->Component::ticks_ = tick_hooks<T>();
  T& ref = *c;
  attach(std::move(c));
  return ref;
}

// Whether `c` is a T: most look-ups ask for a component's exact type, which one compare of
// its type's identity answers; only other types need the cast's walk of the class tree.
template <class T>
T* component_cast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>)
    if (&typeid(*c) == &typeid(T)) return static_cast<T*>(c);
  return dynamic_cast<T*>(c);
}

template <class T>
T* Entity::get() const {
  for (auto& c : components_)
    if (auto* t = component_cast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Entity::get_all() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = component_cast<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Entity::get_in_children() const {
  if (auto* t = get<T>()) return t;
  for (Entity* ch : children_)
    if (auto* t = ch->get_in_children<T>()) return t;
  return nullptr;
}

template <class T>
Ref<T>::Ref(T* c) : entity_(c ? &c->entity() : nullptr), ptr_(c) {}

template <class T>
T* Ref<T>::get() const {
  return entity_.get() ? ptr_ : nullptr;
}

}  // namespace host
