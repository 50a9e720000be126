// Camera: follows down only with a fixed x, one shake at a time, and the screen fit.
#include <gtest/gtest.h>

#include "host/comfort.h"
#include "host/render.h"
#include "support/harness.h"
#include "world/aspect_ratio.h"
#include "world/camera_follow.h"

namespace {

struct Vista {
  testkit::TestGame game{{.register_scenes = false}};
  host::Entity* cam = nullptr;
  host::Entity* pico = nullptr;
  CameraFollow* follow = nullptr;
  Vista() {
    pico = &game.world().create("Pico");
    pico->set_tag("Player");
    pico->set_position({4.8f, 4.0f});
    cam = &game.world().create("Main Camera");
    cam->set_position({4.8f, 0.0f});
    cam->add<host::Camera>();
    follow = &cam->add<CameraFollow>();
    game.step();
  }
  float Y(float picoY, float picoX = 4.8f) {
    pico->set_position({picoX, picoY});
    game.step();
    EXPECT_FLOAT_EQ(cam->position().x, 4.8f);
    return cam->position().y;
  }
};

TEST(CameraFollow, FollowsDownNeverUpNorSideways) {
  Vista v;
  struct Paso {
    float picoY, picoX, camaraY;
  };
  const Paso pasos[] = {
      {20.0f, 4.8f, 0.0f},     // above the start height: the camera keeps it
      {3.0f, 4.8f, 0.0f},      // exactly offset above the start: target equals it
      {-10.0f, 1.0f, -13.0f},  // down, and sideways does not move the camera
      {-5.0f, 8.0f, -13.0f},   // a bounce up leaves it at the lowest height
      {-30.5f, 4.8f, -33.5f},
  };
  for (const Paso& p : pasos) EXPECT_FLOAT_EQ(v.Y(p.picoY, p.picoX), p.camaraY) << p.picoY;
}

TEST(CameraFollow, ASecondShakeReplacesTheFirst) {
  Vista v;
  v.pico->set_position({4.8f, -10.0f});
  v.game.step();
  const float base = v.cam->position().y;

  v.follow->Sacudir(0.5f, 0.1f);
  v.game.step_seconds(0.4);
  v.follow->Sacudir(0.5f, 0.1f);  // fresh duration from here
  float mayor = 0.0f;
  for (int i = 0; i < 27; ++i) {  // 0.45 s: the first one would have ended long ago
    v.game.step();
    const host::Vec2 d = v.cam->position() - host::Vec2{4.8f, base};
    mayor = std::max(mayor, d.length());
  }
  EXPECT_GT(mayor, 0.0f);
  EXPECT_LE(mayor, 0.1f + 1e-5f);  // two shakes never add up
  EXPECT_TRUE(v.follow->shakeCoroutine.running());
  v.game.step_seconds(0.1);
  EXPECT_FALSE(v.follow->shakeCoroutine.running());
  EXPECT_EQ(v.follow->shakeOffset, host::Vec2{});
  EXPECT_FLOAT_EQ(v.cam->position().y, base);
  EXPECT_FLOAT_EQ(v.cam->position().x, 4.8f);
}

// The shake is told to the camera as its own part of the position; reduced motion leaves it
// out of the drawn view only, so the camera's path (physics and the depth follow it) is the
// same with it on.
TEST(CameraFollow, TheShakeIsToldToTheCameraAndReducedMotionKeepsItsPath) {
  std::vector<host::Vec2> paths[2];
  for (bool reduced : {false, true}) {
    Vista v;
    host::ScopedComfort comfort({.reduced_motion = reduced});  // after the start, which reads the device's
    v.pico->set_position({4.8f, -10.0f});
    v.game.step();
    const host::Vec2 base = v.cam->position();
    auto* cam = v.cam->get<host::Camera>();
    v.follow->Sacudir(0.3f, 0.1f);
    for (int i = 0; i < 24; ++i) {
      v.game.step();
      paths[reduced].push_back(v.cam->position());
      EXPECT_EQ(cam->shake, v.follow->shakeOffset);
      EXPECT_NEAR((v.cam->position() - cam->shake - base).length(), 0.0f, 1e-5f);
    }
    EXPECT_EQ(cam->shake, host::Vec2{});  // over: nothing left to leave out
  }
  EXPECT_EQ(paths[0], paths[1]);
  EXPECT_NE(paths[0].front(), paths[0].back());
}

TEST(AspectRatio, FitsTheFieldWidthAndPlacesTheLimits) {
  testkit::TestGame game{{.register_scenes = false}};
  auto& cam = game.world().create("Main Camera");
  cam.set_position({4.8f, -2.0f});
  auto& camera = cam.add<host::Camera>();
  auto& fit = cam.add<AspectRatio>();
  auto& arriba = game.world().create("LimiteSuperior");
  auto& abajo = game.world().create("LimiteInferior");
  arriba.set_position({7.0f, 0.0f});
  fit.limiteSuperior = arriba.ref();
  fit.limiteInferior = abajo.ref();
  game.step();

  ASSERT_EQ(host::screen_width() * 16, host::screen_height() * 9);  // the headless 9:16 screen
  const float size = 6.9f * 16.0f / 9.0f;
  EXPECT_NEAR(camera.ortho_size, size, 1e-4f);
  EXPECT_NEAR(arriba.position().y, -2.0f + size + 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(arriba.position().x, 7.0f);
  EXPECT_NEAR(abajo.position().y, -2.0f - size - 0.5f, 1e-4f);
  // The visible width is the field, both walls and the margin.
  EXPECT_NEAR(camera.ortho_size * 2.0f * camera.aspect(), 13.8f, 1e-4f);
}

TEST(AspectRatio, OrthographicSizeByAspect) {
  struct Caso {
    float aspecto, size;
  };
  const Caso casos[] = {{1.0f, 6.9f}, {9.0f / 16.0f, 6.9f * 16.0f / 9.0f}, {0.5f, 13.8f}};
  for (const Caso& c : casos)
    EXPECT_NEAR(AspectRatio::TamanoOrtografico(c.aspecto, 9, 1.2f, 0.6f), c.size, 1e-4f);
}

}  // namespace
