// Entities (transform, hierarchy, activation) and the component base: enabling, tasks and
// named operations. The bookkeeping behind them lives in the world (world.cpp).
#include "host/entity.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/log.h"
#include "host/world.h"
#include "host/world_impl.h"

namespace host {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Counter-clockwise: 90 degrees turns (1, 0) into (0, 1). Zero returns early, which skips the
// trigonometry and keeps the value exact.
Vec2 rotated(Vec2 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Undoes a scale; a zero axis (a shrunk-away parent) maps to zero rather than infinity.
float unscale(float v, float s) { return s != 0.0f ? v / s : 0.0f; }

}  // namespace

// ---------------------------------------------------------------- component

Component::~Component() = default;

// These pass-throughs dereference entity_ unchecked, so they only work once Entity::attach has set
// it, not in a component's constructor.
World& Component::world() const { return entity_->world(); }
const std::string& Component::tag() const { return entity_->tag(); }
Vec2 Component::position() const { return entity_->position(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before attachment only the flag changes; there is no world to tell yet.
  if (entity_) world().impl_->sync(*this);
}

bool Component::active_and_enabled() const {
  return entity_ && enabled_ && entity_->active();
}

TaskHandle Component::start_task(Task task) { return world().start_task(*this, std::move(task)); }

void Component::stop_task(TaskHandle& handle) {
  handle.stop();
  handle = TaskHandle();
}

void Component::stop_all_tasks() { world().stop_tasks_of(*this); }

void Component::register_operation(const std::string& name, std::function<void()> op) {
  operations_[name] = std::move(op);
}

bool Component::run_operation(const std::string& name) {
  auto it = operations_.find(name);
  if (it == operations_.end()) return false;
  auto op = it->second;  // the operation may register or replace others
  try {
    op();
  } catch (const std::exception& ex) {
    log::error("Exception in operation \"" + name + "\" on \"" + entity_->name() +
               "\": " + ex.what());
  }
  // True means the operation was found, even if it threw.
  return true;
}

// The due time is in game time and a negative delay counts as zero: at 10 s, a delay of 2.5 is due
// at 12.5 and a delay of -1 at 10. The entry holds the entity's weak handle beside the raw
// component pointer, so a destroyed entity can be noticed before the pointer is used.
void Component::run_later(const std::string& name, float delay) {
  World::Impl& m = *world().impl_;
  double due = world().time().game_time() + (delay > 0.0f ? delay : 0.0f);
  m.delayed_ops.push_back({due, m.next_seq++, entity_->ref(), this, name});
}

// Cancels every pending entry of that name on this component. Entries are marked rather than
// erased, so the list does not shift under code that is walking it.
void Component::cancel_run_later(const std::string& name) {
  for (auto& op : world().impl_->delayed_ops)
    if (!op.done && op.target == this && op.name == name) op.done = true;
}

// ---------------------------------------------------------------- entity

Entity::Entity(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Entity::~Entity() = default;

void Entity::set_name(std::string n) {
  if (n == name_) return;
  // The old name is saved first because the world is told of both.
  std::string old = std::move(name_);
  name_ = std::move(n);
  world_->impl_->renamed(*this, old);
}

void Entity::refresh_active() {
  const bool on = active_self_ && (!parent_ || parent_->active_in_tree_);
  // Every other entity already agrees with its parent, so an unchanged one ends the walk.
  if (on == active_in_tree_) return;
  // Set before the recursion, since the children compute their own state from this flag.
  active_in_tree_ = on;
  world_->impl_->activity_changed(*this);
  for (Entity* ch : children_) ch->refresh_active();
}

void Entity::set_active(bool on) {
  if (active_self_ == on) return;
  bool was = active();
  active_self_ = on;
  refresh_active();
  // Under an inactive parent the entity's own flag can flip without changing active(), and then
  // there is nothing to sync. The whole subtree's flags are already up to date when the world is
  // told.
  if (was != active()) world_->impl_->sync_tree(*this);
}

void Entity::touch_transform() {
  ++transform_version_;
  if (!children_.empty()) ++children_version_;  // they move with this entity
  if (transform_listener_) transform_listener_->transform_changed(*this);
  // A cached world transform is checked only against the entity's own version, so a parent's move
  // must bump every descendant's too.
  for (Entity* ch : children_) ch->touch_transform();
}

void Entity::set_local_position(Vec2 p) {
  local_position_ = p;
  // touch_transform only bumps versions from this entity down, so the parent's count is raised
  // here.
  if (parent_) ++parent_->children_version_;
  touch_transform();
}

void Entity::set_local_rotation(float degrees) {
  local_rotation_ = degrees;
  touch_transform();
}

void Entity::set_local_scale(Vec2 s) {
  local_scale_ = s;
  touch_transform();
}

// Same arithmetic as composing through the chain on every call; done once per change.
void Entity::refresh_world_transform() const {
  if (!parent_) {
    world_position_ = local_position_;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  } else {
    // Asking the parent refreshes its own stale cache first, and so on up the chain. With a parent
    // at (10, 0), turned 90 degrees and scaled by 2, local (1, 0) scales to (2, 0), turns to (0,
    // 2) and lands at (10, 2).
    const Vec2 pp = parent_->position();
    const float pr = parent_->rotation();
    const Vec2 ps = parent_->world_scale();
    world_position_ = pp + rotated(local_position_ * ps, pr);
    world_rotation_ = pr + local_rotation_;
    world_scale_ = ps * local_scale_;
  }
  world_version_ = transform_version_;
}

Vec2 Entity::position() const {
  if (!parent_) return local_position_;
  if (world_version_ != transform_version_) refresh_world_transform();
  return world_position_;
}

void Entity::set_position(Vec2 p) {
  if (!parent_) {
    set_local_position(p);
    return;
  }
  // Undoes the composition in reverse order: offset, rotation, then scale. With the same parent,
  // (10, 2) gives (0, 2), then (2, 0), then local (1, 0).
  Vec2 d = rotated(p - parent_->position(), -parent_->rotation());
  Vec2 s = parent_->world_scale();
  set_local_position({unscale(d.x, s.x), unscale(d.y, s.y)});
}

float Entity::rotation() const {
  if (!parent_) return local_rotation_;
  if (world_version_ != transform_version_) refresh_world_transform();
  return world_rotation_;
}

void Entity::set_rotation(float degrees) {
  set_local_rotation(parent_ ? degrees - parent_->rotation() : degrees);
}

Vec2 Entity::world_scale() const {
  if (!parent_) return local_scale_;
  if (world_version_ != transform_version_) refresh_world_transform();
  return world_scale_;
}

void Entity::set_parent(Entity* parent, bool keep_world_position) {
  if (parent == parent_) return;
  // Walks up from the new parent; a cycle would make the recursive walks over children endless. A
  // null parent skips the loop and makes this entity a root.
  for (const Entity* p = parent; p; p = p->parent_)
    if (p == this) {
      log::error("Cannot put \"" + name_ + "\" under its own descendant \"" + parent->name_ +
                 "\"");
      return;
    }
  if (parent && parent->world_ != world_) {
    log::error("Cannot put \"" + name_ + "\" under an entity of another world");
    return;
  }
  // Read before relinking, because afterwards the same calls would compose through the new parent.
  Vec2 pos = position();
  float rot = rotation();
  Vec2 scale = world_scale();
  bool was_active = active();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    ++parent_->children_version_;
  }
  refresh_active();

  if (keep_world_position) {
    set_position(pos);
    set_rotation(rot);
    // A root has no parent scale to divide out, hence (1, 1). local_scale_ is written directly
    // because the touch_transform below announces it.
    Vec2 ps = parent_ ? parent_->world_scale() : Vec2{1.0f, 1.0f};
    local_scale_ = {unscale(scale.x, ps.x), unscale(scale.y, ps.y)};
  }
  // Needed even when the local values are kept: the new parent alone makes the cached world
  // transform stale.
  touch_transform();
  // Destruction takes children along, so an entity that joins a tree already being destroyed must
  // be requested itself.
  if (parent_ && parent_->destroying_ && !destroying_) world_->impl_->request_destroy(*this);
  // Comes last, so whatever reacts to the change finds the new parent and transform in place.
  if (was_active != active()) world_->impl_->sync_tree(*this);
}

Entity* Entity::find_child(const std::string& name) const {
  for (Entity* ch : children_)
    if (ch->name_ == name) return ch;
  return nullptr;
}

bool Entity::run_operation(const std::string& name) {
  bool any = false;
  // Goes by index and rereads the size because an operation may add components, which can
  // reallocate the vector.
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->run_operation(name)) any = true;
  return any;
}

void Entity::destroy(float delay) { world_->destroy(*this, delay); }

void Entity::keep_across_loads() {
  if (parent_) set_parent(nullptr, true);
  persistent_ = true;
}

void Entity::attach(std::unique_ptr<Component> c) {
  // The raw pointer is taken before the move empties c. The owner is set and the component stored
  // before the world hears of it, so world() and entity() already work from then on.
  Component* p = c.get();
  p->entity_ = this;
  components_.push_back(std::move(c));
  world_->impl_->attach(*p);
}

}  // namespace host
