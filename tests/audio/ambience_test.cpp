// Ambient motion: cloud placement and drift, the glow pulse, the background scroll, and
// everything standing still at time scale 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/back_ground.h"
#include "audio/clouds.h"
#include "audio/glow_oscillator.h"
#include "audio/mov_clouds.h"
#include "host/render.h"
#include "scenes/ambience.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace {

using testkit::bare;

// Runs the cloud, glow and ambience components in a stepped test game and reads their public state
// back. The early tests call ColocarNube directly with chosen arguments; the later ones let time
// run, so random speeds and waits can only be checked against bounds. Positions compare against
// the camera entity the Clouds component points to, which must be set before the component is
// used. The last two tests use whole builds, one with the ambience layout alone and one with the
// full game scene.
TEST(Clouds, PlacementSideFollowsTheDrawAndHeightFollowsTheCamera) {
  testkit::TestGame game(bare());
  auto& camera = game.world().create("Camera");
  camera.set_position({0.0f, -30.0f});
  auto& sky = game.world().create("Sky");
  auto& clouds = sky.add<Clouds>();
  clouds.Camera = &camera;
  auto& nube = game.world().create("Cloud");
  auto& mov = nube.add<MovClouds>();
  const struct {
    float v;
    float x;
    bool right;
  } cases[] = {{0.0f, -1.25f, true}, {0.4999f, -1.25f, true}, {0.5f, 1.25f, false},
               {1.0f, 1.25f, false}};
  // The draw splits at one half: 0.4999 still goes to the left edge and drifts right, while 0.5
  // itself already goes to the right edge. The height is the camera's plus the last argument, -30
  // + 1.5 = -28.5.
  for (auto c : cases) {
    clouds.ColocarNube(nube, c.v, 1.5f);
    EXPECT_EQ(nube.position().x, c.x) << c.v;
    EXPECT_FLOAT_EQ(nube.position().y, -28.5f);
    EXPECT_EQ(mov.moverADerecha, c.right) << c.v;
  }
}

TEST(Clouds, InAScaledSkyTheCameraHeightIsTakenInTheSkysUnits) {
  testkit::TestGame game(bare());
  auto& camera = game.world().create("Camera");
  camera.set_position({0.0f, -40.0f});
  auto& sky = game.world().create("Sky");
  sky.set_local_scale(4.0f);
  auto& clouds = sky.add<Clouds>();
  clouds.Camera = &camera;
  // The cloud is a child of the scaled sky here, so its local position is in sky units and its
  // world position is four times that.
  auto& nube = game.world().create("Cloud", &sky);
  clouds.ColocarNube(nube, 0.2f, 1.0f);
  // The camera's -40 becomes -40 / 4 = -10 in the sky, and the height of 1 brings it to -9. Adding
  // the height before dividing would give -9.75 instead.
  EXPECT_FLOAT_EQ(nube.local_position().y, -9.0f);
  EXPECT_FLOAT_EQ(nube.position().y, -36.0f);  // 1 sky unit = 4 world units above the camera
}

TEST(MovClouds, DriftsAtTwoTenthsToSixTenthsAndParksPastTheLimit) {
  testkit::TestGame game(bare());
  auto& left = game.world().create("Left");
  left.add<MovClouds>().moverADerecha = false;
  auto& parked = game.world().create("Parked");
  // 1.3 is already past the 1.25 limit on the side this cloud heads for, so it must not move even
  // once.
  parked.set_position({1.3f, 2.0f});
  parked.add<MovClouds>().moverADerecha = true;
  game.step_seconds(2.0);
  // Left means falling x, so the sign is turned to compare a distance. The speed is drawn at
  // random, which leaves a range of 0.4 to 1.2 units after 2 s.
  float moved = -left.position().x;
  EXPECT_GE(moved, 0.2f * 2.0f - 1e-3f);
  EXPECT_LE(moved, 0.6f * 2.0f + 1e-3f);
  EXPECT_EQ(left.position().y, 0.0f);
  EXPECT_EQ(parked.position(), (host::Vec2{1.3f, 2.0f}));
  // Even the slowest cloud, at 0.2 units a second, needs only 1.25 / 0.2 = 6.25 s to reach the
  // limit, well within the 12 s total.
  game.step_seconds(10.0);
  EXPECT_LE(left.position().x, -1.25f);
  EXPECT_GT(left.position().x, -1.25f - 0.6f / 60.0f - 1e-4f);  // stops within one step
}

TEST(Clouds, TheCyclePlacesEveryCloudWithinItsWindow) {
  testkit::TestGame game(bare());
  auto& camera = game.world().create("Camera");
  auto& sky = game.world().create("Sky");
  auto& clouds = sky.add<Clouds>();
  clouds.Camera = &camera;
  // Pointers to the four references, so that one loop can fill them in and keep the clouds for the
  // checks.
  host::EntityRef* slots[] = {&clouds.Cloud1, &clouds.Cloud2, &clouds.Cloud3, &clouds.Cloud4};
  std::vector<host::Entity*> nubes;
  for (auto* slot : slots) {
    auto& n = game.world().create("Cloud");
    n.set_position({9.0f, 99.0f});  // far away until placed
    *slot = &n;
    nubes.push_back(&n);
  }
  game.step_seconds(0.9);  // every wait is at least 1 s
  for (auto* n : nubes) EXPECT_EQ(n->position().y, 99.0f);
  game.step_seconds(4 * 9.0 + 0.5);  // four waits of at most 9 s each
  for (auto* n : nubes) {
    // These clouds carry no MovClouds, so they stay exactly where they were placed and x can be
    // compared without a tolerance. With the camera at the origin and the sky unscaled, y is
    // simply the drawn height.
    EXPECT_EQ(std::fabs(n->position().x), 1.25f);
    EXPECT_GE(n->position().y, -1.8f);
    EXPECT_LE(n->position().y, 1.6f);
  }
}

TEST(GlowOscillator, PulsesBetweenItsBoundsWithTheExpectedPeriod) {
  testkit::TestGame game(bare());
  auto& e = game.world().create("Glow");
  auto& sprite = e.add<host::Sprite>();
  sprite.color = host::Color(0.2f, 0.4f, 0.6f, 1.0f);
  auto& glow = e.add<GlowOscillator>();
  // The first step draws the random speed. Values set before it would be overwritten, so the known
  // speed and phase go in afterwards.
  game.step();
  EXPECT_GE(glow.velocidad, 0.005f);
  EXPECT_LE(glow.velocidad, 0.7f);
  glow.velocidad = 0.5f;
  glow.alpha = glow.alphaMax;
  glow.bajando = true;
  // One full pulse: 2 x (60/255) / 0.5 = 0.941 s. Find when it turns at the bottom and top.
  int frames_to_bottom = 0, frames_to_top = 0, frame = 0;
  // The limits start crossed over, so the first alpha read replaces both.
  float lo = 1, hi = 0;
  while (frame < 200 && !frames_to_top) {
    game.step();
    ++frame;
    lo = std::min(lo, glow.alpha);
    hi = std::max(hi, glow.alpha);
    EXPECT_FLOAT_EQ(sprite.color.a, glow.alpha);
    // The pulse starts out falling, so the top may only be looked for once the bottom is found;
    // otherwise the first frame would count as the top.
    if (!frames_to_bottom && !glow.bajando) frames_to_bottom = frame;
    if (frames_to_bottom && glow.bajando) frames_to_top = frame;
  }
  // Both ends are met exactly, which shows that alpha is held at its bound rather than running
  // past it by part of a step.
  EXPECT_FLOAT_EQ(lo, 20.0f / 255.0f);
  EXPECT_FLOAT_EQ(hi, 80.0f / 255.0f);
  const float period = 2.0f * (60.0f / 255.0f) / 0.5f;
  // A turn is seen only on a whole frame, so each half of the pulse may come up to one frame late,
  // and the full pulse two.
  EXPECT_NEAR(frames_to_top / 60.0f, period, 2.0f / 60.0f);
  EXPECT_NEAR(frames_to_bottom / 60.0f, period / 2, 1.0f / 60.0f);
  // The tint keeps its colour; only alpha pulses.
  EXPECT_EQ(sprite.color.r, 0.2f);
  EXPECT_EQ(sprite.color.g, 0.4f);
  EXPECT_EQ(sprite.color.b, 0.6f);
}

TEST(Ambience, NothingMovesAtTimeScaleZeroAndAllOfItMovesAgainAfter) {
  testkit::TestGame game(bare());
  auto& camera = game.world().create("Camera");
  camera.add<host::Camera>().ortho_size = 8.0f;
  scenes::AmbienceLayout layout;
  game.world().build([&] { scenes::build_ambience(game.world(), &camera, nullptr, layout); });
  game.step_seconds(20.0);  // clouds placed and drifting

  // The order matters to the checks below: background offsets first, then cloud positions, then
  // glow alphas. Index 1 is therefore the first background's vertical offset, and the last five
  // entries are the glows.
  auto snapshot = [&] {
    std::vector<float> s;
    for (auto* bg : game.world().find_all<BackGround>()) {
      s.push_back(bg->material->texture_offset.x);
      s.push_back(bg->material->texture_offset.y);
    }
    for (auto* m : game.world().find_all<MovClouds>()) {
      s.push_back(m->entity().local_position().x);
      s.push_back(m->entity().local_position().y);
    }
    for (auto* g : game.world().find_all<GlowOscillator>()) s.push_back(g->alpha);
    return s;
  };
  EXPECT_EQ(game.world().find_all<MovClouds>().size(), 4u);
  EXPECT_EQ(game.world().find_all<GlowOscillator>().size(), 5u);
  game.time().set_time_scale(0.0f);
  auto still = snapshot();
  game.step_seconds(30.0);  // long enough for several cloud placements, were time running
  EXPECT_EQ(snapshot(), still);

  game.time().set_time_scale(1.0f);
  game.step_seconds(2.0);
  auto moved = snapshot();
  ASSERT_EQ(moved.size(), still.size());
  EXPECT_NE(moved[1], still[1]);  // the background scrolled
  int glows_changed = 0;
  for (size_t i = moved.size() - 5; i < moved.size(); ++i) glows_changed += moved[i] != still[i];
  EXPECT_EQ(glows_changed, 5);
}

// In the dive the clouds are mist: soft, see-through at their thickest, and drawn behind the
// blocks and everything they drop, so no gem is ever under one.
TEST(Ambience, GameCloudsAreSoftTranslucentAndBehindEveryGem) {
  testkit::TestGame game;
  game.load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step_seconds(12.0));
  // Starts above the layer numbers in use, so the minimum comes from the sprites found.
  int lowest_above = 1 << 30;
  for (host::Sprite* s : game.world().find_all<host::Sprite>()) {
    const std::string tag = s->entity().tag();
    // Things spawned during play carry this suffix, which catches drops whatever their tag.
    const bool made = s->entity().name().find("(Clone)") != std::string::npos;
    if (tag == "Bloque" || tag == "Player" || made)
      lowest_above = std::min(lowest_above, s->order);
  }
  const auto clouds = game.world().find_all<MovClouds>();
  ASSERT_EQ(clouds.size(), 4u);
  for (MovClouds* c : clouds) {
    auto* s = c->entity().get<host::Sprite>();
    ASSERT_TRUE(s && s->texture);
    EXPECT_TRUE(s->texture->smooth);
    uint8_t thickest = 0;
    // The low byte of a pixel is its alpha, so this finds the most opaque point of the texture.
    for (uint32_t px : s->texture->pixels) thickest = std::max(thickest, uint8_t(px & 0xff));
    // What shows on screen is the tint's alpha times the texture's: a tint of 0.6 over a thickest
    // pixel of 200 gives about 0.47 and passes.
    EXPECT_LE(s->color.a * float(thickest) / 255.0f, 0.5f) << "see-through everywhere";
    EXPECT_LT(s->order, lowest_above);
  }
}

}  // namespace
