// Mineral pickups: pools, the flight to the counter, counting, the upper limit, the
// 1000-minerals report and the auto-collector.
#include <gmock/gmock.h>

#include "economy/minerals.h"
#include "economy/mineral_pooler.h"
#include "economy/ui_manager.h"
#include "economy_fixture.h"
#include "host/physics.h"
#include "host/render.h"
#include "scenes/layers.h"

namespace economy_test {
namespace {

class Pickups : public GameSceneTest {
 protected:
  // An emerald pickup resting at `where` (world), as a broken block leaves it.
  Minerals& Drop(host::Vec2 where) {
    host::Entity* e = MineralPooler::instancia->ObtenerMineral(keys::kEsmeralda);
    EXPECT_NE(e, nullptr);
    Minerals& m = *e->get<Minerals>();
    m.SetStartPosition(where);
    return m;
  }
  // A point in view, away from the pickaxe's shaft column.
  host::Vec2 InView() {
    host::Camera* cam = host::Camera::main();
    return cam->screen_to_world({host::screen_width() * 0.8f, host::screen_height() * 0.55f});
  }
  host::Vec2 ToCanvas(host::Vec2 world) {
    return game.app().ui().screen_to_canvas(host::Camera::main()->world_to_screen(world));
  }
  int Reports() {
    int n = 0;
    for (const auto& l : game.logs(host::log::Level::Info))
      if (l == "Logro de 4 mineral 1000") ++n;
    return n;
  }
};

TEST_F(Pickups, CollectorTouchFliesItToItsCounterAndCountsItOnce) {
  Minerals& m = Drop(InView());
  game.step_seconds(0.3);  // popped and resting
  EXPECT_FALSE(m.isDisappearing);
  EXPECT_FLOAT_EQ(m.entity().local_scale().x, 0.5f);

  host::Vec2 at = ToCanvas(m.entity().position());
  game.press(at);
  game.step(3);
  EXPECT_TRUE(m.isDisappearing) << "the collector's touch starts the flight";
  // Touching it again while it flies changes nothing.
  game.release();
  game.step(1);
  game.press(ToCanvas(m.entity().position()));
  game.step(2);
  game.release();
  game.step_seconds(1.2);

  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 1);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda2), 1);
  EXPECT_EQ(m.Mineral, keys::kEsmeralda2);
  EXPECT_EQ(label(keys::kEsmeralda), "1");
  EXPECT_FALSE(m.entity().active_self()) << "back in its pool";
  game.step_seconds(2);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 1);
}

TEST_F(Pickups, UpperLimitReturnsAnUncollectedPickupButNotAFlyingOne) {
  // A limit strip with a trigger, where the pickups are.
  host::Vec2 where = InView();
  host::Entity& limit = game.world().create("LimiteDePrueba");
  limit.set_tag("LimiteSuperior");
  limit.set_position(where + host::Vec2{0.0f, 3.0f});
  auto& box = limit.add<host::BoxCollider>();
  box.size = {20.0f, 0.5f};
  box.is_trigger = true;
  box.layer = scenes::layers::kLimit;  // as the scene's own limit
  box.meets = scenes::layers::kPickup;
  auto& body = limit.add<host::RigidBody>();
  body.kind = host::BodyKind::Moved;
  game.step(1);

  Minerals& resting = Drop(where);
  Minerals& flying = Drop(where + host::Vec2{1.0f, 0.0f});
  game.step_seconds(0.3);
  flying.StartFlight();
  // Both meet the limit: the resting one goes home uncounted, the flying one carries on.
  resting.SetStartPosition(limit.position());
  flying.entity().set_position(limit.position());
  game.step(3);
  EXPECT_FALSE(resting.entity().active_self());
  EXPECT_TRUE(flying.entity().active_self());
  game.step_seconds(1.2);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 1);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda2), 1);
}

TEST_F(Pickups, DroppedAboveTheUpperLimitGoesBackToItsPoolUncounted) {
  // A block broken above the view leaves its pickup above the limit riding there, which
  // only moves down and away: it never touches it.
  host::Entity* limite = game.world().find_with_tag("LimiteSuperior");
  ASSERT_NE(limite, nullptr);
  const host::Vec2 band = limite->position();
  Minerals& above = Drop({band.x + 2.0f, band.y + 3.0f});
  Minerals& under = Drop(InView());
  game.step(2);
  EXPECT_FALSE(above.entity().active_self()) << "back in its pool";
  EXPECT_TRUE(under.entity().active_self());
  game.step_seconds(1.0);
  EXPECT_TRUE(under.entity().active_self()) << "a pickup in view stays until collected";
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 0);
}

// A missed gem fades as it rises under the counters, and only its picture does: it stays where
// the rules keep it until the upper limit takes it. One flying to its counter stays lit.
TEST_F(Pickups, AMissedGemFadesUnderTheCountersWhereItStillRests) {
  host::Entity* strip = named("Monedero");
  ASSERT_TRUE(strip);
  const host::Rect r = strip->get<host::Widget>()->canvas_rect();
  host::Camera* cam = host::Camera::main();
  auto world_at = [&](float canvas_y) {
    const host::Vec2 screen = game.app().ui().canvas_to_screen({900.0f, canvas_y});
    return cam->screen_to_world(screen);
  };
  Minerals& under = Drop(world_at(r.y + r.h + 10.0f));
  Minerals& below = Drop(InView());
  game.step_seconds(0.3);
  auto alpha = [](Minerals& m) { return m.entity().get<host::Sprite>()->color.a; };
  EXPECT_LT(alpha(under), 0.2f);
  EXPECT_TRUE(under.entity().active()) << "still there, as the rules keep it";
  EXPECT_NEAR(under.entity().position().y, under.startPosition.y, 0.2f) << "bobbing in place";
  EXPECT_FLOAT_EQ(alpha(below), 1.0f);

  under.StartFlight();
  game.step(2);
  EXPECT_FLOAT_EQ(alpha(under), 1.0f) << "a gem flying home is seen to arrive";
}

TEST_F(Pickups, PoolGrowsWhenAllAreOutAndReusesAfterwards) {
  auto& pools = MineralPooler::instancia->minerales;
  auto pool = [&]() -> std::vector<host::EntityRef>& {
    for (auto& t : pools)
      if (t.nombre == keys::kEsmeralda) return t.pool;
    throw std::runtime_error("no emerald pool");
  };
  ASSERT_EQ(pool().size(), 20u);
  std::vector<host::Entity*> out;
  for (int i = 0; i < 21; ++i) out.push_back(MineralPooler::instancia->ObtenerMineral(keys::kEsmeralda));
  EXPECT_EQ(pool().size(), 21u);
  for (host::Entity* e : out) EXPECT_TRUE(e->active_self());
  EXPECT_EQ(out.front()->name(), "MineralEsmeralda(Clone)");
  out[5]->set_active(false);
  EXPECT_EQ(MineralPooler::instancia->ObtenerMineral(keys::kEsmeralda), out[5]);
  EXPECT_EQ(pool().size(), 21u);
  EXPECT_EQ(MineralPooler::instancia->ObtenerMineral("Esmeralda"), nullptr) << "names are exact";
}

class NearAThousand : public Pickups {
 protected:
  void Seed(host::Prefs& p) override { p.set_int(keys::kEsmeralda2, 999); }
};

TEST_F(NearAThousand, ReportsTheAchievementOnceWhenPassingAThousand) {
  const int expected[] = {0, 1, 1};  // lifetime 1000, 1001, 1002
  for (int want : expected) {
    Minerals& m = Drop(InView());
    m.StartFlight();
    game.step_seconds(1.2);
    EXPECT_EQ(Reports(), want) << "lifetime " << prefs().get_int(keys::kEsmeralda2);
  }
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda2), 1002);
  EXPECT_EQ(prefs().get_int(keys::kMineralLogro5), 1);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 3);
}

class AutoCollector : public Pickups {
 protected:
  void Seed(host::Prefs& p) override { p.set_int(keys::kAutoCollector, 1); }
};

TEST_F(AutoCollector, EveryPickupFliesByItselfAfterItsPop) {
  Minerals& m = Drop(InView());
  game.step_seconds(0.1);
  EXPECT_FALSE(m.isDisappearing);
  game.step_seconds(0.2);
  EXPECT_TRUE(m.isDisappearing);
  game.step_seconds(1.1);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 1);
}

// A block broken far above the view, as a falling TNT chain does: with the auto-collector on
// its pickup flies home and counts like any other.
TEST_F(AutoCollector, OneDroppedFarAboveTheUpperLimitStillFliesHomeAndCounts) {
  host::Entity* limite = game.world().find_with_tag("LimiteSuperior");
  ASSERT_NE(limite, nullptr);
  const host::Vec2 band = limite->position();
  Minerals& above = Drop({band.x + 2.0f, band.y + 30.0f});
  game.step_seconds(0.3);
  EXPECT_TRUE(above.isDisappearing) << "on its way home";
  game.step_seconds(1.1);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 1);
}

TEST_F(Pickups, MissingCounterReturnsThePickupUncounted) {
  UIManager::instancia->emeraldUI = {};
  Minerals& m = Drop(InView());
  m.StartFlight();
  game.step(1);
  EXPECT_TRUE(game.has_log(host::log::Level::Warning, "No se encontró el UI objetivo."));
  EXPECT_FALSE(m.entity().active_self());
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 0);
}

TEST_F(Pickups, PausedGameFreezesAFlight) {
  Minerals& m = Drop(InView());
  m.StartFlight();
  ASSERT_TRUE(game.click("AppearPanel"));
  host::Vec2 before = m.entity().position();
  game.step_seconds(3);
  EXPECT_EQ(m.entity().position(), before);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 0);
  ASSERT_TRUE(game.click("HiddenPanel"));
  game.step_seconds(1.2);
  EXPECT_EQ(prefs().get_int(keys::kEsmeralda), 1);
}

}  // namespace
}  // namespace economy_test
