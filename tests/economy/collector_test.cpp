// The collector under the finger: placement, drag, fade, and the presses it must ignore.
#include "economy/collector_coins.h"
#include "economy_fixture.h"
#include "host/physics.h"
#include "host/render.h"

namespace economy_test {
namespace {

class Collector : public GameSceneTest {
 protected:
  CollectorCoins& cc() { return *named("Collector")->get<CollectorCoins>(); }
  float alpha() { return cc().spriteRenderer->color.a; }
  bool collider_on() { return cc().col->collider_enabled(); }
  host::Vec2 WorldAt(host::Vec2 canvas) {
    return host::Camera::main()->screen_to_world(game.app().ui().canvas_to_screen(canvas));
  }
  // The camera follows the pickaxe after the collector has moved, so allow a frame of it.
  void ExpectAt(host::Vec2 world) {
    EXPECT_NEAR(cc().position().x, world.x, 0.05f);
    EXPECT_NEAR(cc().position().y, world.y, 0.05f);
  }
  // Open ground in the middle of the screen, clear of the HUD's widgets.
  static constexpr host::Vec2 kA{400.0f, 1000.0f};
  static constexpr host::Vec2 kB{700.0f, 1200.0f};
};

TEST_F(Collector, HiddenUntilPressedThenPlacedUnderTheFinger) {
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FALSE(collider_on());
  game.press(kA);
  game.step(1);
  ExpectAt(WorldAt(kA));
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  EXPECT_TRUE(collider_on());
  EXPECT_EQ(cc().offset, (host::Vec2{}));
}

// The picture reaches well past what the collector gathers, so a ring shows around the finger
// on it; each light ring has a dark edge, so it shows on pale and dark ground alike. The reach
// itself is the collector's size and stays 0.8 units across at "SizeCoin" 0.1.
TEST_F(Collector, ItsRingsShowAroundTheFingerWhileItsReachStays) {
  auto* circle = named("Collector")->get<host::CircleCollider>();
  ASSERT_TRUE(circle);
  const float scale = named("Collector")->local_scale().x;
  EXPECT_NEAR(circle->radius * scale, 0.4f, 1e-4f);
  const host::Sprite& s = *cc().spriteRenderer;
  EXPECT_GE(s.size.x * 0.5f, circle->radius * 1.8f);

  // Walk a radius of the texture, outside the reach: a light ring and a dark edge both show.
  const host::Texture& t = *s.texture;
  const float reach = circle->radius / (s.size.x * 0.5f);
  bool light = false, dark = false;
  for (int x = t.width / 2; x < t.width; ++x) {
    const float r = (x + 0.5f - t.width / 2.0f) / (t.width / 2.0f);
    if (r < reach * 1.2f) continue;
    const uint32_t px = t.pixels[size_t(t.height / 2) * size_t(t.width) + size_t(x)];
    const float a = float(px & 0xff) / 255.0f;
    const float lum =
        (float(px >> 24) + float((px >> 16) & 0xff) + float((px >> 8) & 0xff)) / 765.0f;
    if (a > 0.8f && lum > 0.85f) light = true;
    if (a > 0.6f && lum < 0.2f) dark = true;
  }
  EXPECT_TRUE(light && dark);
}

TEST_F(Collector, FollowsTheDragAndFadesAfterRelease) {
  game.press(kA);
  game.step(1);
  game.move(kB);
  game.step(1);
  ExpectAt(WorldAt(kB));
  game.release();
  game.step(1);
  game.step_seconds(0.15);
  EXPECT_GT(alpha(), 0.2f);
  EXPECT_LT(alpha(), 0.8f);
  EXPECT_TRUE(collider_on()) << "it keeps gathering while it fades";
  // A press during the fade brings it back whole at the new point.
  game.press(kA);
  game.step(1);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  ExpectAt(WorldAt(kA));
  game.step_seconds(0.5);
  EXPECT_FLOAT_EQ(alpha(), 1.0f) << "no hide before the next release";
  game.release();
  game.step_seconds(0.4);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FALSE(collider_on());
  EXPECT_FALSE(cc().isAvailable);
}

TEST_F(Collector, IgnoresPressesWhileThePanelIsOpen) {
  ASSERT_TRUE(game.click("AppearPanel"));
  game.press(kA);
  game.step(2);
  game.release();
  game.step(1);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FALSE(cc().isAvailable);
}

TEST_F(Collector, IgnoresEverythingWhileAControlHoldsTheSelection) {
  game.time().set_time_scale(0.0f);  // holds the camera still, so points compare exactly
  game.press(kA);
  game.step(1);
  // A control takes the selection: the release is missed, the collector stays shown.
  game.app().ui().set_selected(named("AppearPanel"));
  game.release();
  game.step_seconds(0.5);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  // Selection gone: the next press drags it from where it is, keeping the offset.
  game.app().ui().set_selected(nullptr);
  host::Vec2 before = cc().position();
  game.press(kB);
  game.step(1);
  EXPECT_NEAR(cc().position().x, before.x, 1e-3f);
  EXPECT_NEAR(cc().position().y, before.y, 1e-3f);
  host::Vec2 keep = cc().offset;
  EXPECT_GT(keep.length(), 1.0f);
  game.move(kB + host::Vec2{50.0f, 0.0f});
  game.step(1);
  ExpectAt(WorldAt(kB + host::Vec2{50.0f, 0.0f}) + keep);
}

TEST_F(Collector, FadeStandsStillAtTimeScaleZero) {
  game.press(kA);
  game.step(1);
  game.release();
  game.step(3);
  game.time().set_time_scale(0.0f);
  game.step(1);  // the step already under way lands
  float a = alpha();
  game.step_seconds(1.0);
  EXPECT_FLOAT_EQ(alpha(), a);
  game.time().set_time_scale(1.0f);
  game.step_seconds(0.4);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
}

}  // namespace
}  // namespace economy_test
