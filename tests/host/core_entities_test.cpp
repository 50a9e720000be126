// Entities: weak handles, templates and clones, look-ups, hierarchy and transforms, deferred
// and delayed destruction, named operations, and scenes with persistent entities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "host/world.h"
#include "support/harness.h"
#include "support/probe.h"

namespace {

using host::Vec2;
using testkit::Journal;
using testkit::only;
using testkit::Probe;
using testkit::TestGame;
using testkit::without;

// With no scenes registered by the harness, the worlds start without the game's own, and the scene
// tests can use indices 0 and 1 for theirs.
testkit::GameOptions bare() {
  testkit::GameOptions o;
  o.register_scenes = false;
  return o;
}

// Rotated positions go through sines and cosines, so they are compared with a small tolerance, not
// for equality.
void expect_near(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// A handle has to tell the entity it was made for from a later one in the same slot. If it knew
// only the slot, `ref` would come back to life pointing at the newcomer.
TEST(CoreEntities, HandlesReadMissingOnceTheEntityIsGoneEvenWhenItsSlotIsReused) {
  TestGame game(bare());
  auto& w = game.world();
  auto& e = w.create("doomed");
  auto& c = e.add<Probe>(nullptr, "p");
  host::EntityRef ref = e.ref();
  host::Ref<Probe> cref(&c);
  e.destroy();
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  EXPECT_TRUE(e.destroying());
  game.step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(cref);
  auto& newcomer = w.create("newcomer");  // takes the freed slot
  EXPECT_FALSE(ref);
  EXPECT_EQ(newcomer.ref().get(), &newcomer);
  // A handle that was never given an entity reads as missing, just like one whose entity is gone.
  EXPECT_FALSE(host::EntityRef());
}

// `Derived` can answer a look-up for `Base`, while `Other` shares nothing with them but
// `Component`.
struct Base : host::Component {};
struct Derived : Base {};
struct Other : host::Component {};

TEST(CoreEntities, ComponentLookUpsFindTheFirstOfTheTypeOrDerivedFromIt) {
  TestGame game(bare());
  auto& derived_first = game.world().create("derived first");
  Derived* d1 = &derived_first.add<Derived>();
  Base* b1 = &derived_first.add<Base>();
  auto& base_first = game.world().create("base first");
  base_first.add<Other>();
  Base* b2 = &base_first.add<Base>();
  Derived* d2 = &base_first.add<Derived>();
  // The order of adding decides, not the closest type: `d1` wins although an exact `Base` sits
  // right behind it.
  EXPECT_EQ(derived_first.get<Base>(), d1);
  EXPECT_EQ(derived_first.get<Derived>(), d1);
  EXPECT_EQ(derived_first.get<Other>(), nullptr);
  EXPECT_EQ(derived_first.get_all<Base>(), (std::vector<Base*>{d1, b1}));
  // `Other` was added first but is no `Base`, so the search passes over it.
  EXPECT_EQ(base_first.get<Base>(), b2);
  EXPECT_EQ(base_first.get<Derived>(), d2);
  EXPECT_EQ(base_first.get_all<Derived>(), (std::vector<Derived*>{d2}));
  EXPECT_EQ(base_first.get_all<host::Component>().size(), 3u);
}

TEST(CoreEntities, TemplatesMakeNamedClonesThatRememberTheirOrigin) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  // The template's function furnishes an entity that already exists: it gets the tag, the probe
  // and a child made with that entity as parent.
  host::Template block{"Dirt", [&](host::Entity& e) {
                         e.set_tag("Bloque");
                         e.add<Probe>(&j, "block");
                         w.create("crack", &e).set_local_position({0.0f, 0.25f});
                       }};
  auto& a = w.instantiate(block, {2.0f, -3.0f}, 90.0f);
  EXPECT_EQ(a.name(), "Dirt(Clone)");
  EXPECT_EQ(a.origin(), &block);
  EXPECT_EQ(a.tag(), "Bloque");
  expect_near(a.position(), {2.0f, -3.0f});
  // The crack sits at (0, 0.25) in the block. A quarter turn takes that to (-0.25, 0), and adding
  // the block's (2, -3) gives (1.75, -3).
  expect_near(a.find_child("crack")->position(), {1.75f, -3.0f});  // rotated with its parent
  // No frame has run yet, so both hooks fire inside `instantiate`, once each and in this order.
  EXPECT_EQ(j, (Journal{"block:OnCreate", "block:OnActivate"}));

  // The name grows from the copied entity's own, which is why the suffix appears twice, but the
  // origin stays the template itself. The single child shows that the crack was not added a second
  // time.
  auto& copy = w.instantiate_copy(a, {0.0f, 1.0f}, 0.0f);
  EXPECT_EQ(copy.name(), "Dirt(Clone)(Clone)");
  EXPECT_EQ(copy.origin(), &block);
  EXPECT_EQ(copy.children().size(), 1u);

  auto& plain = w.create("hand made");
  // Copying an entity without a template still returns a usable entity with the usual suffix; the
  // error goes to the log and not to the caller.
  auto& odd = w.instantiate_copy(plain, {}, 0.0f);
  EXPECT_EQ(odd.name(), "hand made(Clone)");
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Error, "not made from a template"));
}

TEST(CoreEntities, LookUpsFindTheFirstActiveEntityInCreationOrder) {
  TestGame game(bare());
  auto& w = game.world();
  // The oldest match is the inactive one, so a look-up that stopped at the first entity made would
  // return it.
  auto& hidden = w.create("Pico");
  hidden.set_tag("Player");
  hidden.add<Probe>(nullptr, "hidden");
  hidden.set_active(false);
  auto& first = w.create("Pico");
  first.set_tag("Player");
  auto& first_probe = first.add<Probe>(nullptr, "first");
  auto& second = w.create("Pico");
  second.set_tag("Player");
  second.add<Probe>(nullptr, "second");

  EXPECT_EQ(w.find_by_name("Pico"), &first);
  EXPECT_EQ(w.find_with_tag("Player"), &first);
  EXPECT_EQ(w.find<Probe>(), &first_probe);
  EXPECT_EQ(w.find_all_with_tag("Player"), (std::vector<host::Entity*>{&first, &second}));
  EXPECT_EQ(w.find_all<Probe>().size(), 2u);
  EXPECT_EQ(w.find_by_name("nobody"), nullptr);

  first.destroy();  // being destroyed counts as gone for look-ups
  // The next in line takes over at once, without waiting for the frame to end.
  EXPECT_EQ(w.find_with_tag("Player"), &second);
  // The list of entities leaves nobody out yet: it holds the inactive one, the dying one and
  // `second`.
  EXPECT_EQ(w.entities().size(), 3u);  // still there until the frame ends
}

TEST(CoreEntities, NameLookUpsFollowRenamesAndDestructionInCreationOrder) {
  TestGame game(bare());
  auto& w = game.world();
  auto& old = w.create("Old");
  auto& gem1 = w.create("MineralCobre(Clone)");
  auto& power = w.create("PowerUpFast(Clone)");
  auto& pooled = w.create("MineralRubi(Clone)");
  // Two ways of being hidden are set up: this one is inactive itself, while the child of "Pool" is
  // active but has an inactive parent.
  pooled.set_active(false);
  auto& gem2 = w.create("MineralCobre(Clone)");
  auto& hidden_parent = w.create("Pool");
  auto& child = w.create("MineralOro(Clone)", &hidden_parent);
  hidden_parent.set_active(false);

  EXPECT_EQ(w.named("MineralCobre(Clone)"), (std::vector<host::Entity*>{&gem1, &gem2}));
  EXPECT_TRUE(w.named("Mineral").empty()) << "exact names only";
  // An older entity renamed into a name goes before the younger ones that had it.
  old.set_name("MineralCobre(Clone)");
  // Place in the list follows when an entity was created, not when it got the name; appending on
  // rename would put `old` last.
  EXPECT_EQ(w.named("MineralCobre(Clone)"), (std::vector<host::Entity*>{&old, &gem1, &gem2}));
  EXPECT_TRUE(w.named("Old").empty());
  EXPECT_EQ(w.find_by_name("MineralCobre(Clone)"), &old);

  std::vector<host::Entity*> found;
  // The prefixes overlap on purpose: "MineralCobre(Clone)" matches both "Mineral" and "MineralCo"
  // and must still be listed once. `found` is used again below, and each call replaces what it
  // held.
  w.active_named_with_prefix({"PowerUp", "Mineral", "MineralCo"}, found);
  EXPECT_EQ(found, (std::vector<host::Entity*>{&old, &gem1, &power, &gem2}))
      << "active ones, creation order across names, each once";
  // Switching the parent on brings the child into the list although nothing was done to the child,
  // while `gem1` drops out as soon as it is marked for destruction.
  hidden_parent.set_active(true);
  gem1.destroy();
  w.active_named_with_prefix({"Mineral"}, found);
  EXPECT_EQ(found, (std::vector<host::Entity*>{&old, &gem2, &child}));
  pooled.set_active(true);  // out of its pool: back in its place
  power.set_active(false);
  w.active_named_with_prefix({"PowerUp", "Mineral"}, found);
  // `pooled` returns to its place by creation, between `old` and `gem2`, and not to the end.
  EXPECT_EQ(found, (std::vector<host::Entity*>{&old, &pooled, &gem2, &child}));
  // Both renames cross a prefix: `pooled` leaves the listed names while active, and `power` gains
  // one while inactive, which has to be remembered until it is switched on.
  pooled.set_name("Spent");
  power.set_name("MineralLate(Clone)");  // renamed while inactive: still not listed
  w.active_named_with_prefix({"PowerUp", "Mineral"}, found);
  EXPECT_EQ(found, (std::vector<host::Entity*>{&old, &gem2, &child}));
  power.set_active(true);
  w.active_named_with_prefix({"Mineral"}, found);
  // `power` is now found through its new name but keeps the place its creation gave it, ahead of
  // `gem2`.
  EXPECT_EQ(found, (std::vector<host::Entity*>{&old, &power, &gem2, &child}));
  // The exact-name list and the prefix list treat a dying entity differently: `gem1` still counts
  // here although the prefix list has already dropped it.
  EXPECT_EQ(w.named("MineralCobre(Clone)").size(), 3u) << "dying ones stay until the frame ends";
  game.step();
  EXPECT_EQ(w.named("MineralCobre(Clone)"), (std::vector<host::Entity*>{&old, &gem2}));
  hidden_parent.destroy();
  game.step();
  EXPECT_TRUE(w.named("MineralOro(Clone)").empty()) << "children leave the index with the parent";
}

// active() is kept, not computed: after every change it must match a walk of the chain.
TEST(CoreEntities, ActiveFollowsEveryAncestorThroughActivationAndReparenting) {
  TestGame game(bare());
  auto& w = game.world();
  auto& root = w.create("root");
  auto& mid = w.create("mid", &root);
  auto& leaf = w.create("leaf", &mid);
  auto& other = w.create("other");
  auto& stray = w.create("stray");
  std::vector<host::Entity*> all{&root, &mid, &leaf, &other, &stray};
  // The reference answer, worked out the slow way: an entity is active if it and each of its
  // ancestors are switched on themselves.
  auto walked = [](const host::Entity* e) {
    for (; e; e = e->parent())
      if (!e->active_self()) return false;
    return true;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on one another, each starting from the tree the one before left, so their
  // order is part of the test.
  const Step steps[] = {
      {"root off", [&] { root.set_active(false); }},
      {"leaf off under an inactive root", [&] { leaf.set_active(false); }},
      {"root on, leaf still off", [&] { root.set_active(true); }},
      {"leaf on", [&] { leaf.set_active(true); }},
      {"other off", [&] { other.set_active(false); }},
      {"mid moves under inactive other", [&] { mid.set_parent(&other); }},
      {"mid moves back to the root", [&] { mid.set_parent(&root, false); }},
      {"mid moves to the top", [&] { mid.set_parent(nullptr); }},
      {"stray under leaf", [&] { stray.set_parent(&leaf); }},
      {"made under inactive other", [&] { all.push_back(&w.create("late", &other)); }},
      {"other on", [&] { other.set_active(true); }},
      {"mid off, then root under leaf", [&] {
         // By now `stray` hangs under `leaf`, `leaf` under `mid`, and `mid` is at the top. Putting
         // `root` under `stray` places it three levels below an inactive ancestor, and it must
         // read inactive though it is switched on itself.
         mid.set_active(false);
         root.set_parent(&stray);
       }},
  };
  for (const Step& s : steps) {
    s.change();
    // The whole set is checked after each step, so a change that reaches too far shows up as well
    // as one that stops short.
    for (const host::Entity* e : all) EXPECT_EQ(e->active(), walked(e)) << s.what << ": " << e->name();
  }
}

TEST(CoreEntities, WorldTransformComposesPositionRotationAndScale) {
  TestGame game(bare());
  auto& w = game.world();
  auto& root = w.create("root");
  root.set_local_position({10.0f, 0.0f});
  root.set_local_rotation(90.0f);
  root.set_local_scale(2.0f);
  auto& child = w.create("child", &root);
  child.set_local_position({1.0f, 0.0f});
  child.set_local_rotation(45.0f);
  child.set_local_scale({0.5f, 3.0f});
  // Scale comes first, then rotation, then the offset: (1, 0) doubles to (2, 0), turns by 90
  // degrees to (0, 2) and moves by (10, 0) to (10, 2).
  expect_near(child.position(), {10.0f, 2.0f});
  EXPECT_NEAR(child.rotation(), 135.0f, 1e-4f);
  // Scales multiply axis by axis, 2 x 0.5 and 2 x 3; the child's rotation does not mix them.
  expect_near(child.world_scale(), {1.0f, 6.0f});

  // The same steps undone in reverse: (8, 0) less (10, 0) is (-2, 0), turned back by 90 degrees it
  // is (0, 2), and halved it is (0, 1).
  child.set_position({8.0f, 0.0f});  // world to local through the parent
  expect_near(child.local_position(), {0.0f, 1.0f});
  expect_near(child.position(), {8.0f, 0.0f});

  // The version has to rise on the child although only the parent is touched, so whoever remembers
  // a version can tell that a world place is out of date.
  uint64_t v = child.transform_version();
  root.set_local_position({0.0f, 0.0f});
  EXPECT_GT(child.transform_version(), v) << "moving a parent moves its children";
}

TEST(CoreEntities, SetParentKeepsTheWorldPlaceAndChildOrder) {
  TestGame game(bare());
  auto& w = game.world();
  auto& a = w.create("a");
  a.set_local_position({5.0f, 5.0f});
  a.set_local_rotation(30.0f);
  a.set_local_scale(2.0f);
  auto& b = w.create("b");
  b.set_local_position({1.0f, 2.0f});
  auto& c = w.create("c");
  // Without a second argument the world place is kept, so the local values must absorb the
  // parent's: `b` ends up with a local scale of 0.5 and a turn of -30 degrees, which cancel those
  // of `a`.
  b.set_parent(&a);
  c.set_parent(&a, false);
  expect_near(b.position(), {1.0f, 2.0f});
  expect_near(b.world_scale(), {1.0f, 1.0f});
  EXPECT_NEAR(b.rotation(), 0.0f, 1e-4f);
  expect_near(c.local_position(), {0.0f, 0.0f});  // not kept: the local values stay
  EXPECT_EQ(a.children(), (std::vector<host::Entity*>{&b, &c}));
  // Leaving the parent keeps the world place too, and the remaining children close the gap.
  b.set_parent(nullptr);
  expect_near(b.position(), {1.0f, 2.0f});
  EXPECT_EQ(a.children(), (std::vector<host::Entity*>{&c}));

  // `c` is a child of `a`, so accepting this would leave both without a root and a walk up the
  // parents would never end. The refusal changes nothing and is reported in the log.
  a.set_parent(&c);  // would make a cycle: refused
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(game.has_log_containing(host::log::Level::Error, "own descendant"));
}

// The version speaks of where direct children are, not of how they look or what hangs below them.
TEST(CoreEntities, ChildrenVersionChangesWithEveryChildAddedOrMoved) {
  TestGame game(bare());
  auto& w = game.world();
  auto& field = w.create("field");
  auto& block = w.create("block", &field);
  auto& crack = w.create("crack", &block);
  auto& other = w.create("other");
  uint64_t seen = field.children_version();
  // Each call compares with the value the previous call saw and then stores the new one, so a
  // check covers only what happened since the last check. Leaving one out would carry its change
  // into the next.
  auto changed = [&] {
    const uint64_t now = field.children_version();
    const bool c = now != seen;
    seen = now;
    return c;
  };
  game.step();
  EXPECT_FALSE(changed()) << "a frame where nothing happens";
  crack.set_local_position({0.0f, 1.0f});
  crack.set_local_scale(2.0f);
  EXPECT_FALSE(changed()) << "a grandchild moving leaves the child where it is";
  block.set_local_position({1.0f, 0.0f});
  EXPECT_TRUE(changed());
  block.set_local_rotation(90.0f);
  block.set_local_scale(0.5f);
  EXPECT_FALSE(changed()) << "turning or shrinking in place leaves the block where it is";
  block.set_position({2.0f, 0.0f});
  EXPECT_TRUE(changed());
  // The children's local positions do not change here, only their world places, and that is
  // enough.
  field.set_local_position({0.0f, -3.0f});
  EXPECT_TRUE(changed()) << "the children move with the parent";
  field.set_local_rotation(30.0f);
  EXPECT_TRUE(changed());
  other.set_parent(&field, false);
  EXPECT_TRUE(changed()) << "a child given without a move";
  // A departure does not raise the version, so an unchanged value does not promise the same set of
  // children.
  other.set_parent(nullptr);
  EXPECT_FALSE(changed());
  other.set_parent(&field);
  EXPECT_TRUE(changed());
  w.create("late", &field);
  EXPECT_TRUE(changed());
  other.set_parent(nullptr);
  block.destroy();
  game.step();
  EXPECT_FALSE(changed()) << "children leaving move none of those that stay";
  // `other` was taken out and `block` destroyed, which leaves "late".
  EXPECT_EQ(field.children().size(), 1u);
}

TEST(CoreEntities, ChildrenAreDestroyedWithTheirParentDepthFirst) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  auto& root = w.create("root");
  root.add<Probe>(&j, "root");
  auto& a = w.create("a", &root);
  a.add<Probe>(&j, "a");
  w.create("a1", &a).add<Probe>(&j, "a1");
  w.create("b", &root).add<Probe>(&j, "b");
  w.create("bystander").add<Probe>(&j, "bystander");
  host::EntityRef a_ref = a.ref();
  game.step();
  // The journal is emptied after the first frame so that only what the destruction writes is
  // compared.
  j.clear();
  root.destroy();
  game.step();
  // An entity goes after its children, and siblings go in child order: `a1` before `a`, then `b`,
  // and `root` last. A hook on a child can therefore still count on its parent being there.
  EXPECT_EQ(only(j, "OnDestroy"),
            (Journal{"a1:OnDestroy", "a:OnDestroy", "b:OnDestroy", "root:OnDestroy"}));
  EXPECT_FALSE(a_ref);
  EXPECT_EQ(w.entity_count(), 1u);
}

TEST(CoreEntities, DelayedDestroyFollowsGameTime) {
  TestGame game(bare());
  auto& e = game.world().create("short lived");
  host::EntityRef ref = e.ref();
  // Half a second is 30 frames of 1/60 s, so 29 frames fall one short.
  e.destroy(0.5f);
  game.step(29);
  EXPECT_TRUE(ref);
  // While the delay runs the entity is an ordinary live one; it is not marked as being destroyed
  // from the moment of the call.
  EXPECT_FALSE(ref->destroying());
  game.time().set_time_scale(0.0f);
  // At time scale zero a hundred frames add no game time, so the delay stands still and the one
  // missing frame is still missing.
  game.step(100);
  EXPECT_TRUE(ref);
  game.time().set_time_scale(1.0f);
  game.step(1);
  EXPECT_FALSE(ref);
}

TEST(CoreEntities, NamedOperationsRunLaterUnlessCancelledOrGone) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  // Makes a probe on an entity of its own with an "Explota" operation that writes to the journal.
  // The lambda takes `name` by value because the parameter may refer to a temporary that is gone
  // by the time the operation runs.
  auto make = [&](const std::string& name) -> Probe& {
    auto& p = w.create(name).add<Probe>(nullptr, name);
    p.register_operation("Explota", [&j, name] { j.push_back(name + " explota"); });
    return p;
  };
  Probe& kept = make("kept");
  Probe& cancelled = make("cancelled");
  Probe& gone = make("gone");
  Probe& entity_wide = make("entity wide");
  kept.run_later("Explota", 2.5f);
  cancelled.run_later("Explota", 1.0f);
  gone.run_later("Explota", 1.0f);
  // This goes through the world and names an entity instead of a component; the operation
  // registered on its probe must still be found.
  w.run_later(entity_wide.entity(), "Explota", 0.5f);
  cancelled.cancel_run_later("Explota");
  // The entity goes before its second is up, and the waiting call has to go with it instead of
  // running on a dead component.
  gone.entity().destroy();
  game.step_seconds(0.5);
  EXPECT_EQ(j, (Journal{"entity wide explota"}));
  // The clock stands at 2.45 s. The cancelled and the orphaned calls were due at 1 s and would
  // show by now, while the one at 2.5 s has to hold off.
  game.step_seconds(1.95);
  EXPECT_EQ(j.size(), 1u);
  game.step_seconds(0.05);
  EXPECT_EQ(j, (Journal{"entity wide explota", "kept explota"}));

  // Running an operation directly reports by its result whether the name was found, whether asked
  // of the entity or of the component.
  EXPECT_TRUE(kept.entity().run_operation("Explota"));
  EXPECT_FALSE(kept.run_operation("Nada"));
  // An unknown name is not turned down when it is scheduled; the warning comes when the call falls
  // due, even with a delay of zero.
  kept.run_later("Nada", 0.0f);
  game.step();
  EXPECT_TRUE(game.has_log(host::log::Level::Warning, "No operation \"Nada\" on \"kept\""));
}

TEST(CoreScenes, LoadingASceneKeepsPersistentEntitiesOnly) {
  Journal j;  // outlives the game: hooks still write to it at shutdown
  TestGame game(bare());
  auto& w = game.world();
  w.register_scene({0, "Menu", [&](host::World& world) {
                      world.create("menu thing").add<Probe>(&j, "menu");
                    }});
  w.register_scene({1, "Game", [&](host::World& world) {
                      world.create("game thing").add<Probe>(&j, "game");
                    }});
  game.load_scene(0);
  EXPECT_EQ(w.scene_index(), 0);
  EXPECT_EQ(w.scene_name(), "Menu");
  auto& keeper = w.create("ads");
  keeper.add<Probe>(&j, "ads");
  // This child never asks to be kept itself and has to survive because its parent does.
  auto& keeper_child = w.create("ads banner", &keeper);
  keeper.keep_across_loads();
  auto& nested = w.create("nested", w.find_by_name("menu thing"));
  nested.keep_across_loads();  // moves to the root to survive
  host::EntityRef menu_thing = w.find_by_name("menu thing")->ref();
  game.step();
  j.clear();

  w.load_scene(1);
  EXPECT_EQ(w.scene_index(), 0) << "the load waits for the end of the frame";
  game.step();
  EXPECT_EQ(w.scene_index(), 1);
  EXPECT_FALSE(menu_thing);
  EXPECT_EQ(w.find_by_name("ads"), &keeper);
  EXPECT_EQ(w.find_by_name("ads banner"), &keeper_child);
  EXPECT_EQ(w.find_by_name("nested"), &nested);
  ASSERT_NE(w.find_by_name("game thing"), nullptr);
  // The old scene finishes its frame, then is deactivated and destroyed, and only then is the new
  // one built. "ads" shows no deactivation, and "game" has neither started up nor had a frame yet.
  EXPECT_EQ(without(j, "OnPhysics"), (Journal{"menu:OnFrame", "ads:OnFrame", "menu:OnLateFrame", "ads:OnLateFrame",
                        "menu:OnDeactivate", "menu:OnDestroy", "game:OnCreate",
                        "game:OnActivate"}));

  // An index nobody registered leaves the current scene in place and adds an error to the log, so
  // a bad load does not end in an empty world.
  w.load_scene(7);
  game.step();
  EXPECT_EQ(w.scene_index(), 1);
  EXPECT_TRUE(game.has_log(host::log::Level::Error, "Scene 7 is not registered"));
}

}  // namespace

namespace {

TEST(CoreScenes, LoadSceneNowInsideAFrameWaitsForTheFrameToEnd) {
  Journal j;  // outlives the game
  TestGame game(bare());
  auto& w = game.world();
  w.register_scene({0, "Menu", [&](host::World& world) {
                      auto& p = world.create("menu").add<Probe>(&j, "menu");
                      p.action = [&world](Probe&, const std::string& hook) {
                        // The call comes from a hook of an entity that the load will destroy.
                        // Switching on the spot would pull the probe away while its own code is
                        // still running.
                        if (hook == "OnFrame") world.load_scene_now(1);
                      };
                    }});
  w.register_scene({1, "Game", [](host::World& world) { world.create("game"); }});
  game.load_scene(0);
  game.step();
  // OnLateFrame after the request shows that the frame ran to its end before the teardown began.
  EXPECT_EQ(testkit::without(j, "OnPhysics"),
            (Journal{"menu:OnCreate", "menu:OnActivate", "menu:OnStartup", "menu:OnFrame",
                     "menu:OnLateFrame", "menu:OnDeactivate", "menu:OnDestroy"}));
  // One step is enough: the load happens at the end of the frame that asked for it, not a frame
  // later.
  EXPECT_EQ(w.scene_index(), 1);
  EXPECT_NE(w.find_by_name("game"), nullptr);
}

}  // namespace
