// The running scene: entity table, activation, the phases of one frame, deferred destruction,
// delayed operations and scene loading. Timed tasks live in task.cpp.
#include "host/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "host/log.h"
#include "host/world_impl.h"

namespace host {

namespace {

// The address alone does not identify a world, because a new one may be allocated where an old one
// was freed. The serial, taken from a rising counter, tells the two apart.
struct LiveWorld {
  const World* world;
  uint64_t serial;
};

// Worlds alive right now. Handles kept in statics can outlive their world; they check here.
std::vector<LiveWorld>& live_worlds() {
  // Built on first use, so a world constructed during static initialisation already finds the list
  // ready.
  static std::vector<LiveWorld> list;
  return list;
}

uint64_t g_next_world_serial = 1;
// The world last found live: handles ask on every read, and nearly always of the one world.
const World* g_hot_world = nullptr;
// Compared together with g_hot_world, so a new world at the same address does not match the cached
// pair by mistake.
uint64_t g_hot_serial = 0;

// Compares the pointer without following it, so it can be asked about a world that has already
// been freed. A hit in the list becomes the cached pair for the next call.
bool live(const World* w, uint64_t serial) {
  if (w == g_hot_world && serial == g_hot_serial) return true;
  for (const LiveWorld& l : live_worlds())
    if (l.world == w && l.serial == serial) {
      g_hot_world = w;
      g_hot_serial = serial;
      return true;
    }
  return false;
}

// The demangler returns a malloc'd buffer, hence std::free, which also accepts the null left by a
// failure; the raw name is used then.
std::string type_name(const Component& c) {
  const char* raw = typeid(c).name();
  int status = 0;
  char* nice = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string out = status == 0 && nice ? nice : raw;
  std::free(nice);
  return out;
}

// Runs one hook; an exception is logged and the frame goes on.
template <class F>
void guarded(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    log::error("Exception in " + type_name(c) + "." + what + " on \"" + c.entity().name() +
               "\": " + ex.what());
  } catch (...) {
    log::error("Exception in " + type_name(c) + "." + what + " on \"" + c.entity().name() +
               "\"");
  }
}

// Limit on catch-up steps in one frame; without it, slow steps would put the next frame further
// behind, which would ask for still more steps.
constexpr int kMaxPhysicsStepsPerFrame = 16;

// Takes `gone` out of `list`, both sorted by `key` (unique per item); items of `gone` that are
// not in `list` are skipped. Only the part after the first removal moves.
template <class T, class Key>
void erase_sorted(std::vector<T*>& list, const std::vector<T*>& gone, Key key) {
  auto out = list.end();  // the first hole, once there is one
  auto read = list.begin();
  // Each pass closes the gap up to the next removal. Taking 2 and 4 out of 1 2 3 4 5: the hole
  // opens at 2, finding 4 moves 3 into it, and the final move brings 5 down behind 3, leaving 1 3
  // 5.
  for (T* g : gone) {
    const auto k = key(g);
    // `gone` is sorted too, so its next item cannot lie before `read` and the search never goes
    // back.
    auto at = std::lower_bound(read, list.end(), k,
                               [&](const T* x, decltype(k) v) { return key(x) < v; });
    if (at == list.end() || *at != g) continue;
    out = out == list.end() ? at : std::move(read, at, out);
    read = at + 1;
  }
  if (out == list.end()) return;
  list.erase(std::move(read, list.end(), out), list.end());
}

}  // namespace

// ---------------------------------------------------------------- handles

EntityRef::EntityRef(const Entity* e) {
  if (!e) return;
  world_ = e->world_;
  world_serial_ = world_->serial_;
  index_ = e->index_;
  generation_ = e->generation_;
}

// The world is checked before its slots are touched. A slot's generation rises when its entity is
// deleted, so a handle made at generation 1 yields null once the slot holds a newer entity at
// generation 2. An entity merely marked for destruction is still returned until it is deleted.
Entity* EntityRef::get() const {
  if (!world_ || !live(world_, world_serial_)) return nullptr;
  const auto& slots = world_->impl_->slots;
  if (index_ >= slots.size()) return nullptr;
  const auto& slot = slots[index_];
  return slot.generation == generation_ ? slot.entity.get() : nullptr;
}

// ---------------------------------------------------------------- world

World::World() : impl_(std::make_unique<Impl>(*this)) {
  serial_ = g_next_world_serial++;
  live_worlds().push_back({this, serial_});
}

// Entities go first, while the world is still registered, so handles used by their OnDestroy hooks
// still resolve. Tasks that remain are destroyed next, and only then does the world leave the
// list.
World::~World() {
  clear();
  for (auto& rec : impl_->tasks)
    if (rec->handle) rec->handle.destroy();
  impl_->tasks.clear();
  std::erase_if(live_worlds(), [this](const LiveWorld& l) { return l.world == this; });
  // live() trusts the cached pair without looking at the list, so a dead world must not stay in
  // it.
  if (g_hot_world == this) g_hot_world = nullptr;
}

bool World::is_live(const World* w) {
  for (const LiveWorld& l : live_worlds())
    if (l.world == w) return true;
  return false;
}

// Null returns the world to its own clock. The world keeps only the pointer, so a clock passed in
// must outlive its use here.
void World::set_time(Time* t) { time_ = t ? t : &own_time_; }

// Reuses a freed slot before growing the table, keeping the slot's current generation. New
// entities take a rising serial and go to the end of `entities`, which keeps that list sorted for
// the binary search in delete_doomed.
Entity& World::create(const std::string& name, Entity* parent) {
  Impl& m = *impl_;
  uint32_t index;
  if (!m.free_slots.empty()) {
    index = m.free_slots.back();
    m.free_slots.pop_back();
  } else {
    index = uint32_t(m.slots.size());
    m.slots.emplace_back();
  }
  auto owned = std::make_unique<Entity>(*this, name);
  Entity* e = owned.get();
  e->index_ = index;
  e->generation_ = m.slots[index].generation;
  e->serial_ = m.next_entity_serial++;
  m.slots[index].entity = std::move(owned);
  m.entities.push_back(e);
  if (parent) {
    e->parent_ = parent;
    e->active_in_tree_ = parent->active_in_tree_;
    parent->children_.push_back(e);
    ++parent->children_version_;
  }
  // Comes after the parent link, because active_in_tree_ decides whether the entity also enters
  // the index of active names.
  m.index_name(*e);
  // A child made under a dying parent is queued as well, so it does not outlive it. The returned
  // reference stays valid until the queue is flushed.
  if (parent && parent->destroying_) m.request_destroy(*e);
  return *e;
}

namespace {
// Ends a build even when its builder throws.
struct BuildScope {
  World::Impl& m;
  explicit BuildScope(World::Impl& impl) : m(impl) { ++m.build_depth; }
  // Builds nest, as when a scene builder calls instantiate. Only the outermost scope releases the
  // waiting components, so their hooks see the whole finished tree and not a half-built one.
  ~BuildScope() {
    if (--m.build_depth == 0) m.end_build();
  }
};
}  // namespace

void World::build(const std::function<void()>& fn) {
  BuildScope scope(*impl_);
  fn();
}

Entity& World::instantiate(const Template& t, Vec2 position, float rotation, Entity* parent) {
  Entity* e = nullptr;
  build([&] {
    e = &create(t.name + "(Clone)", parent);
    // Only the address is kept, and instantiate_copy follows it later, so a template must outlive
    // the instances that may be copied.
    e->origin_ = &t;
    // Placed before the builder runs as well, so that a builder reading the root's position gets
    // the real one.
    e->set_position(position);
    e->set_rotation(rotation);
    if (t.build) t.build(*e);
    // The instantiation's place wins over whatever the builder gave the root.
    e->set_position(position);
    e->set_rotation(rotation);
  });
  return *e;
}

// Builds afresh from the original's template instead of copying its components, so state changed
// since it was made is not carried over. The copy is a root, and its name grows with each
// generation: copying "Rock(Clone)" gives "Rock(Clone)(Clone)".
Entity& World::instantiate_copy(const Entity& original, Vec2 position, float rotation) {
  Entity* e = nullptr;
  build([&] {
    if (original.origin()) {
      e = &instantiate(*original.origin(), position, rotation);
      // A child's local scale is relative to its parent, which the copy does not have, so only a
      // root's scale is taken over.
      if (!original.parent()) e->set_local_scale(original.local_scale());
    } else {
      // The caller is promised a reference, so it gets an empty entity at the requested place
      // instead of a failure.
      log::error("Cannot copy \"" + original.name() + "\": it was not made from a template");
      e = &create(original.name());
      e->set_position(position);
      e->set_rotation(rotation);
    }
    e->set_name(original.name() + "(Clone)");
  });
  return *e;
}

// The delay runs in game time, and the entry holds a handle, so an entity that is gone by then is
// simply skipped. Without a delay the entity is marked at once but stays in memory until the next
// flush, so pointers held by running hooks remain usable.
void World::destroy(Entity& e, float delay) {
  if (delay > 0.0f) {
    impl_->delayed_destroys.push_back({time_->game_time() + delay, impl_->next_seq++, e.ref()});
    return;
  }
  impl_->request_destroy(e);
}

// Names need not be unique: the oldest match wins, because each list in the index is in creation
// order.
Entity* World::find_by_name(const std::string& name) const {
  for (Entity* e : named(name))
    if (!e->destroying_ && e->active()) return e;
  return nullptr;
}

// Includes inactive and dying entities. The reference points into the index, so creating, renaming
// or deleting an entity of this name changes the list under the caller, and removing the last one
// frees it.
const std::vector<Entity*>& World::named(std::string_view name) const {
  static const std::vector<Entity*> none;
  auto it = impl_->by_name.find(name);
  return it == impl_->by_name.end() ? none : it->second;
}

void World::active_named_with_prefix(std::initializer_list<std::string_view> prefixes,
                                     std::vector<Entity*>& out) const {
  out.clear();
  // The map is sorted, so names sharing a prefix are neighbours: "Rock" starts at the first name
  // not less than it, takes "Rock", "Rock2" and "Rocket", and stops at "Sand".
  const auto& index = impl_->active_by_name;
  for (std::string_view prefix : prefixes)
    for (auto it = index.lower_bound(prefix); it != index.end() && it->first.starts_with(prefix);
         ++it)
      for (Entity* e : it->second)
        if (!e->destroying_) out.push_back(e);
  // Pooled objects are mostly inactive and not in the index, so what is left to sort is short.
  std::sort(out.begin(), out.end(),
            [](const Entity* a, const Entity* b) { return a->serial_ < b->serial_; });
  out.erase(std::unique(out.begin(), out.end()), out.end());  // overlapping prefixes
}

namespace {
using NameIndex = std::map<std::string, std::vector<Entity*>, std::less<>>;

// With serials 3 and 9 in the list, an entity with serial 5 goes between them. Duplicates are not
// checked for, so an entity must not be added twice under the same name.
void add_named(NameIndex& index, const std::string& name, Entity* e, uint64_t serial) {
  auto it = index.find(name);
  if (it == index.end()) it = index.emplace(name, std::vector<Entity*>{}).first;
  auto& list = it->second;
  // Creation order: a renamed or re-activated entity may be older than the others.
  auto at = std::upper_bound(list.begin(), list.end(), serial,
                             [](uint64_t s, const Entity* x) { return s < x->serial(); });
  list.insert(at, e);
}

// Removing an entity that is not listed does nothing, which lets unindex_name try both indexes
// without asking whether the entity was active. Emptied names are dropped so that prefix scans do
// not walk over them.
void remove_named(NameIndex& index, const std::string& name, Entity* e) {
  auto it = index.find(name);
  if (it == index.end()) return;
  std::erase(it->second, e);
  if (it->second.empty()) index.erase(it);
}
}  // namespace

void World::Impl::index_name(Entity& e) {
  add_named(by_name, e.name_, &e, e.serial_);
  if (e.active_in_tree_) add_named(active_by_name, e.name_, &e, e.serial_);
}

void World::Impl::unindex_name(Entity& e, const std::string& name) {
  remove_named(by_name, name, &e);
  remove_named(active_by_name, name, &e);
}

// By now the entity already carries its new name, so the old one has to be passed in to find the
// entries to remove.
void World::Impl::renamed(Entity& e, const std::string& old_name) {
  unindex_name(e, old_name);
  index_name(e);
}

// To be called only when active_in_tree_ has really flipped: a second call for an active entity
// would list it twice.
void World::Impl::activity_changed(Entity& e) {
  if (e.dead_) return;  // leaving the index anyway
  if (e.active_in_tree_) add_named(active_by_name, e.name_, &e, e.serial_);
  else remove_named(active_by_name, e.name_, &e);
}

// Tags have no index, so this walks the entities in creation order until one matches; a search
// that fails reads them all.
Entity* World::find_with_tag(const std::string& tag) const {
  for (Entity* e : impl_->entities)
    if (e->tag_ == tag && !e->destroying_ && e->active()) return e;
  return nullptr;
}

std::vector<Entity*> World::find_all_with_tag(const std::string& tag) const {
  std::vector<Entity*> out;
  for (Entity* e : impl_->entities)
    if (e->tag_ == tag && !e->destroying_ && e->active()) out.push_back(e);
  return out;
}

const std::vector<Component*>& World::widgets() const { return impl_->widgets; }

// Returns a copy, so the caller may create entities while walking it; entity_list() exposes the
// live list, which create() may reallocate.
std::vector<Entity*> World::entities() const { return impl_->entities; }
const std::vector<Entity*>& World::entity_list() const { return impl_->entities; }
size_t World::entity_count() const { return impl_->entities.size(); }

size_t World::task_count() const {
  size_t n = 0;
  for (const auto& rec : impl_->tasks)
    if (!rec->finished) ++n;
  return n;
}

size_t World::delayed_operation_count() const { return impl_->delayed_ops.size(); }

size_t World::delayed_destroy_count() const { return impl_->delayed_destroys.size(); }

void World::clear() {
  Impl& m = *impl_;
  // Hooks may make entities while others go; a few rounds catch those.
  for (int round = 0; round < 8 && !m.entities.empty(); ++round) {
    // Roots are enough, as their children are collected with them. Persistent entities go too,
    // unlike in a scene change.
    for (Entity* e : m.entities)
      if (!e->parent_) m.request_destroy(*e);
    m.flush_destroys();
  }
  m.delayed_destroys.clear();
  m.delayed_ops.clear();
  m.scene_pending = false;
  m.compact_tasks();
}

// ---------------------------------------------------------------- named operations

void World::run_later(Entity& e, const std::string& name, float delay) {
  // A negative delay counts as none. Even then the operation waits for the next delayed_ops_phase
  // and is not run inside this call.
  double due = time_->game_time() + (delay > 0.0f ? delay : 0.0f);
  impl_->delayed_ops.push_back({due, impl_->next_seq++, e.ref(), nullptr, name});
}

// Cancels every waiting operation of that name on the entity. They are marked and not erased,
// because delayed_ops_phase may be running and holds indices into this list.
void World::cancel_run_later(Entity& e, const std::string& name) {
  for (auto& op : impl_->delayed_ops)
    if (!op.done && op.name == name && op.entity.get() == &e) op.done = true;
}

void World::Impl::delayed_ops_phase() {
  // The small margin keeps rounding in the summed times from pushing an operation that is due now
  // into the next frame.
  const double now = world.time().game_time() + 1e-6;
  due_ops.clear();
  // The due entries are picked before the first one runs, so an operation that schedules itself
  // again with no delay runs next frame and cannot loop here. They run by due time, and by order
  // of request when the times are equal.
  for (size_t i = 0; i < delayed_ops.size(); ++i)
    if (!delayed_ops[i].done && delayed_ops[i].due <= now) due_ops.push_back(i);
  std::sort(due_ops.begin(), due_ops.end(), [this](size_t a, size_t b) {
    const DelayedOp& x = delayed_ops[a];
    const DelayedOp& y = delayed_ops[b];
    return x.due != y.due ? x.due < y.due : x.seq < y.seq;
  });
  for (size_t i : due_ops) {
    if (delayed_ops[i].done) continue;  // cancelled by an earlier one
    delayed_ops[i].done = true;
    // Copies: running may schedule more and move the list.
    EntityRef ref = delayed_ops[i].entity;
    Component* target = delayed_ops[i].target;
    std::string name = delayed_ops[i].name;
    Entity* e = ref.get();
    if (!e || e->destroying_) continue;
    bool ran = target ? target->run_operation(name) : e->run_operation(name);
    if (!ran) log::warning("No operation \"" + name + "\" on \"" + e->name() + "\"");
  }
  std::erase_if(delayed_ops, [](const DelayedOp& op) { return op.done; });
}

// ---------------------------------------------------------------- scenes

void World::register_scene(SceneInfo info) {
  int index = info.index;
  // Registering an index again replaces the earlier scene.
  impl_->scenes[index] = std::move(info);
}

void World::load_scene(int index) {
  // Only records the request. When several are made in one frame, the last one wins.
  impl_->scene_pending = true;
  impl_->pending_scene = index;
}

void World::load_scene_now(int index) {
  if (in_frame_) {
    // Inside a frame the running hooks still hold the old scene: wait for the frame's end.
    load_scene(index);
    return;
  }
  // Outside a frame the swap is done before this returns, so references to entities of the old
  // scene are dead afterwards.
  impl_->replace_scene(index);
}

const std::string& World::scene_name() const {
  static const std::string none;
  auto it = impl_->scenes.find(scene_index_);
  return it == impl_->scenes.end() ? none : it->second.name;
}

void World::Impl::load_pending_scene() {
  if (!scene_pending) return;
  // Cleared before the build, so that a builder asking for another scene leaves a new request,
  // which the end of the next frame picks up.
  scene_pending = false;
  replace_scene(pending_scene);
}

void World::Impl::replace_scene(int index) {
  auto it = scenes.find(index);
  // An unknown index is refused before anything is destroyed, so the current scene stays as it is.
  if (it == scenes.end()) {
    log::error("Scene " + std::to_string(index) + " is not registered");
    return;
  }
  SceneInfo info = it->second;  // a builder may register scenes
  for (Entity* e : entities)
    if (!e->parent_ && !e->persistent_) request_destroy(*e);
  // The old scene is gone, its OnDestroy hooks included, before the index changes and the new
  // builder runs. If the builder throws, whatever it had made so far stays.
  flush_destroys();
  world.scene_index_ = index;
  try {
    world.build([&] {
      if (info.build) info.build(world);
    });
  } catch (const std::exception& ex) {
    log::error("Scene \"" + info.name + "\" failed to build: " + ex.what());
  }
}

// ---------------------------------------------------------------- activation

void World::Impl::attach(Component& c) {
  // The rising order keeps the lists below sorted, which erase_sorted depends on. is_widget_ and
  // ticks_ are read here, so they must be set before a component is attached.
  c.order_ = next_order++;
  components.push_back(&c);
  if (c.is_widget_) widgets.push_back(&c);
  if (c.ticks_ & kTickFrame) frame_ticks.push_back(&c);
  if (c.ticks_ & kTickPhysics) physics_ticks.push_back(&c);
  if (c.ticks_ & kTickLateFrame) late_ticks.push_back(&c);
  if (build_depth > 0) {
    c.pending_ = true;
    pending.push_back(&c);
  } else {
    sync(c);
  }
}

// Brings a component in line with its entity and its own enabled flag, running only the hooks for
// what has changed, so repeated calls do no harm. Each flag is set before its hook: a hook that
// leads back here does not run twice, and one that throws is not retried.
void World::Impl::sync(Component& c) {
  if (c.pending_) return;
  Entity& e = *c.entity_;
  if (e.dead_) return;
  bool on = e.active();
  if (on && !c.created_) {
    c.created_ = true;
    guarded(c, "OnCreate", [&] { c.OnCreate(); });
    // OnCreate may have switched its own entity off, in which case OnActivate must not follow.
    on = e.active();
  }
  bool want = on && c.enabled_ && c.created_;
  if (want && !c.activated_) {
    c.activated_ = true;
    // OnStartup is left to startup_phase, so it comes after the activation of everything built
    // together. A component is queued for it once, however often it is switched off and on before
    // then.
    if (!c.started_ && !c.queued_) {
      c.queued_ = true;
      startup.push_back(&c);
    }
    guarded(c, "OnActivate", [&] { c.OnActivate(); });
  } else if (!want && c.activated_) {
    c.activated_ = false;
    guarded(c, "OnDeactivate", [&] { c.OnDeactivate(); });
  }
  // Tasks depend on the entity being active and not on `want`: disabling only the component leaves
  // its tasks running.
  if (c.task_count_ > 0 && !e.active()) stop_tasks_of(c);
}

// An entity's own components are synced before those of its children, so a parent's hooks run
// first.
void World::Impl::sync_tree(Entity& e) {
  // Index loops: hooks may add components or children as we go.
  for (size_t i = 0; i < e.components_.size(); ++i) sync(*e.components_[i]);
  for (size_t i = 0; i < e.children_.size(); ++i) sync_tree(*e.children_[i]);
}

void World::Impl::end_build() {
  while (!pending.empty()) {
    std::vector<Component*> batch;
    batch.swap(pending);
    // The whole batch is released before any hook runs, because sync ignores a pending component:
    // a hook that activates another one in the batch would otherwise have no effect on it. The
    // outer loop takes up whatever the hooks leave pending.
    for (Component* c : batch) c->pending_ = false;
    for (Component* c : batch) sync(*c);
  }
}

// ---------------------------------------------------------------- destruction

void World::Impl::mark_destroying(Entity& e) {
  // From here on name and tag searches pass over the entity and its subtree and their ticks stop,
  // although they exist until the flush.
  e.destroying_ = true;
  for (Entity* ch : e.children_) mark_destroying(*ch);
}

// Asking twice before a flush is harmless, since collect skips an entity it has already taken.
void World::Impl::request_destroy(Entity& e) {
  if (e.dead_) return;
  mark_destroying(e);
  destroy_queue.push_back(e.ref());
}

void World::Impl::run_due_destroys() {
  if (delayed_destroys.empty()) return;
  const double now = world.time().game_time() + 1e-6;
  for (size_t i = 0; i < delayed_destroys.size(); ++i) {
    if (delayed_destroys[i].due > now) continue;
    if (Entity* e = delayed_destroys[i].entity.get()) request_destroy(*e);
    // A zero seq marks the entry as spent for the erase below.
    delayed_destroys[i].seq = 0;
  }
  std::erase_if(delayed_destroys, [](const DelayedDestroy& d) { return d.seq == 0; });
}

// Children before their parent, siblings in child order.
void World::Impl::collect(Entity& e) {
  if (e.dead_) return;
  // Set before going down the tree, so that an entity queued both by itself and through its parent
  // is taken once. For a root with children A and B, and C under A, the order becomes C, A, B,
  // root.
  e.dead_ = true;
  e.destroying_ = true;
  for (Entity* ch : e.children_) collect(*ch);
  doomed.push_back(&e);
}

void World::Impl::flush_destroys() {
  while (!destroy_queue.empty()) {
    doomed.clear();
    std::vector<EntityRef> queue;
    // The queue is swapped out so that hooks can request more destruction while this batch is
    // handled; the outer loop goes on until none is left.
    queue.swap(destroy_queue);
    for (const EntityRef& ref : queue)
      if (Entity* e = ref.get()) collect(*e);
    // Every hook of the batch runs while all of it still exists.
    for (Entity* e : doomed) {
      for (size_t i = 0; i < e->components_.size(); ++i) {
        Component& c = *e->components_[i];
        if (c.activated_) {
          c.activated_ = false;
          guarded(c, "OnDeactivate", [&] { c.OnDeactivate(); });
        }
        if (c.task_count_ > 0) stop_tasks_of(c);
        // A component whose entity was never active has had no OnCreate, so it gets no OnDestroy
        // either.
        if (c.created_) guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
      }
    }
    delete_doomed();
  }
}

// Unlinks the doomed from parents, name indexes and component lists while they are still
// allocated, because the sort keys and the dead_ flag are read from them. Memory is released only
// at the end.
void World::Impl::delete_doomed() {
  for (Entity* e : doomed) {
    // A child given to a doomed parent during the hooks becomes a root and goes next round.
    for (Entity* ch : e->children_)
      if (!ch->dead_) {
        ch->parent_ = nullptr;
        ch->refresh_active();
        ch->touch_transform();
        request_destroy(*ch);
      }
    if (e->parent_ && !e->parent_->dead_) std::erase(e->parent_->children_, e);
    unindex_name(*e, e->name_);
  }
  // The lists are in creation order: the doomed are found in them by binary search, so a
  // frame that destroys a block reads a few dozen of thousands of components, not all.
  doomed_components.clear();
  for (Entity* e : doomed)
    for (const auto& c : e->components_) doomed_components.push_back(c.get());
  auto by_order = [](const Component* c) { return c->order_; };
  std::sort(doomed_components.begin(), doomed_components.end(),
            [&](const Component* a, const Component* b) { return by_order(a) < by_order(b); });
  doomed_sorted.assign(doomed.begin(), doomed.end());  // `doomed` keeps its order: slots reuse it
  std::sort(doomed_sorted.begin(), doomed_sorted.end(),
            [](const Entity* a, const Entity* b) { return a->serial_ < b->serial_; });
  erase_sorted(entities, doomed_sorted, [](const Entity* e) { return e->serial_; });
  erase_sorted(components, doomed_components, by_order);
  erase_sorted(widgets, doomed_components, by_order);
  erase_sorted(frame_ticks, doomed_components, by_order);
  erase_sorted(physics_ticks, doomed_components, by_order);
  erase_sorted(late_ticks, doomed_components, by_order);
  auto gone = [](Component* c) { return c->entity_->dead_; };
  std::erase_if(startup, gone);  // short: in the order things started
  std::erase_if(pending, gone);
  std::vector<std::unique_ptr<Entity>> graveyard;
  graveyard.reserve(doomed.size());
  for (Entity* e : doomed) {
    Slot& slot = slots[e->index_];
    // The new generation turns every existing handle to this entity into null. Zero is skipped
    // when the counter wraps.
    if (++slot.generation == 0) slot.generation = 1;
    // Entities are moved out of their slots first and freed together below, so a destructor that
    // reads a handle to any of them gets null and not a half-destroyed object.
    graveyard.push_back(std::move(slot.entity));
    free_slots.push_back(e->index_);
  }
  doomed.clear();
  graveyard.clear();
}

// ---------------------------------------------------------------- the frame

void World::Impl::tick_all(const std::vector<Component*>& list, void (Component::*hook)(),
                           const char* what) {
  // Components only get appended during a phase; new ones are not started yet.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Tested for each component in turn, because a hook that ran earlier in this pass may have
    // deactivated or doomed a later one.
    if (c->activated_ && c->started_ && !c->entity_->destroying_)
      guarded(*c, what, [&] { (c->*hook)(); });
  }
}

// Repeats until nothing is queued, so components activated by an OnStartup hook are started in the
// same frame, before OnFrame.
void World::Impl::startup_phase() {
  while (!startup.empty()) {
    startup_batch.swap(startup);
    std::sort(startup_batch.begin(), startup_batch.end(),
              [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    for (Component* c : startup_batch) {
      // Cleared even when the start is skipped, so a component switched off before its start is
      // queued again on its next activation.
      c->queued_ = false;
      if (c->activated_ && !c->started_ && !c->entity_->destroying_) {
        c->started_ = true;
        guarded(*c, "OnStartup", [&] { c->OnStartup(); });
      }
    }
    startup_batch.clear();
  }
}

void World::Impl::physics_phase() {
  Time& t = world.time();
  const double step_len = Time::kPhysicsStep;
  int steps = 0;
  // Runs as many fixed steps as game time has moved ahead. With a step of 0.02, physics at 1.00
  // and the game at 1.05, two steps run and the remaining 0.01 waits for a later frame. The margin
  // absorbs rounding.
  while (t.physics_time() + step_len <= t.game_time() + 1e-9) {
    if (steps++ == kMaxPhysicsStepsPerFrame) {
      // Too far behind (a stall or a huge time scale): drop the backlog instead of spiralling.
      double behind = t.game_time() - t.physics_time();
      // Skips whole steps only and keeps the fraction: 0.07 behind with a step of 0.02 jumps ahead
      // by 0.06.
      t.add_physics_time(std::floor(behind / step_len) * step_len);
      break;
    }
    t.set_in_physics(true);
    tick_all(physics_ticks, &Component::OnPhysics, "OnPhysics");
    // Forces and moves set in OnPhysics are in place before the step callbacks run, and the
    // after-step ones see the result. Physics time advances only afterwards, so during a step it
    // still reads the step's start.
    for (size_t i = 0; i < step.size(); ++i) step[i](Time::kPhysicsStep);
    for (size_t i = 0; i < after_step.size(); ++i) after_step[i]();
    t.set_in_physics(false);
    t.add_physics_time(step_len);
  }
}

void World::frame() {
  Impl& m = *impl_;
  // While this is set, load_scene_now only records its request.
  in_frame_ = true;
  m.physics_phase();                               // 2
  m.startup_phase();                               // 3
  m.tick_all(m.frame_ticks, &Component::OnFrame, "OnFrame");  // 4
  m.task_phase();                                  // 5
  m.delayed_ops_phase();
  m.tick_all(m.late_ticks, &Component::OnLateFrame, "OnLateFrame");  // 6
  // Deletion waits until all ticks are done, so the component lists walked above keep valid
  // pointers throughout.
  m.run_due_destroys();                            // 7
  m.flush_destroys();
  in_frame_ = false;
  m.load_pending_scene();
}

void World::Impl::notify(const char* what, const std::function<void(Component&)>& f) {
  // Reaches every active component, whatever it ticks for, and even one whose OnStartup has not
  // run yet.
  const size_t n = components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components[i];
    if (c->activated_ && !c->entity_->destroying_) guarded(*c, what, [&] { f(*c); });
  }
}

void World::notify_pause(bool paused) {
  impl_->notify("OnPause", [&](Component& c) { c.OnPause(paused); });
}
void World::notify_focus(bool focused) {
  impl_->notify("OnFocus", [&](Component& c) { c.OnFocus(focused); });
}
void World::notify_quit() {
  impl_->notify("OnQuit", [](Component& c) { c.OnQuit(); });
}

// Step callbacks survive clear() and scene changes, so whatever they capture must stay valid for
// as long as the world runs frames.
void World::on_physics_step(std::function<void(float dt)> cb) {
  impl_->step.push_back(std::move(cb));
}
void World::on_after_physics_step(FrameCallback cb) { impl_->after_step.push_back(std::move(cb)); }

}  // namespace host
