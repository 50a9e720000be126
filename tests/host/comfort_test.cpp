// Comfort options: the text steps, and what reduced motion does to particles, animated sizes
// and turns and a widget's answer to a press; plus the size text is fitted to under a step.
#include "host/comfort.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/anim.h"
#include "host/app.h"
#include "host/render.h"
#include "host/text.h"
#include "host/ui.h"
#include "host/ui_feedback.h"
#include "host/world.h"

namespace host {
namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(Comfort, TextStepsCycleAndAnythingElseIsRefused) {
  ScopedComfort keep({});
  EXPECT_EQ(next_text_percent(100), 125);
  EXPECT_EQ(next_text_percent(125), 150);
  EXPECT_EQ(next_text_percent(150), 100);
  EXPECT_EQ(next_text_percent(7), 100);
  EXPECT_EQ(text_percent_label(125), "125 %");
  ASSERT_TRUE(set_comfort({.reduced_motion = true, .text_percent = 150}));
  for (int bad : {0, 99, 101, 200, -125}) {
    EXPECT_FALSE(set_comfort({.reduced_motion = false, .text_percent = bad})) << bad;
    EXPECT_EQ(comfort(), (Comfort{.reduced_motion = true, .text_percent = 150})) << bad;
  }
}

TEST(Comfort, ReducedMotionSendsOutFewerSlowerParticles) {
  App app(AppOptions{});
  Entity& e = app.world().create("Sparks");
  ParticleEmitter& em = e.add<ParticleEmitter>();
  em.settings.play_on_start = false;
  em.settings.gravity = 0;
  em.settings.lifetime = 10;
  em.settings.speed_min = em.settings.speed_max = 2;
  struct Case {
    bool reduced;
    int burst;
    size_t alive;
    float speed;
  };
  const Case cases[] = {
      {false, 12, 12, 2.0f},
      {true, 12, 4, 2.0f * kGentle},
      {true, 2, 1, 2.0f * kGentle},  // a small burst still shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reduced) + " " + std::to_string(c.burst));
    ScopedComfort comfort({.reduced_motion = c.reduced});
    em.clear();
    em.settings.loop = false;
    em.settings.burst = c.burst;
    em.play();
    ASSERT_EQ(em.alive(), c.alive);
    for (const auto& p : em.particles()) EXPECT_NEAR(p.vel.length(), c.speed, 1e-4f);
  }

  // A trickle of 20 a second thins to its share over a second, not to nothing.
  ScopedComfort comfort({.reduced_motion = true});
  em.clear();
  em.settings.loop = true;
  em.settings.rate = 20;
  em.settings.burst = 0;
  em.play();
  for (int i = 0; i < 60; ++i) em.advance(kDt);
  EXPECT_GE(em.alive(), 6u);
  EXPECT_LE(em.alive(), 8u);
}

// A window popping in and an idle wobble: sizes and turns swing less, positions and fades play
// as keyed, and the resting pose is the same.
TEST(Comfort, ReducedMotionGentlesAnimatedSizesAndTurnsOnly) {
  auto c = std::make_shared<AnimController>();
  AnimClip pop{"Pop", 1.0f, false, {}, {}};
  pop.tracks.push_back({AnimProperty::Scale, {{0.0f, 0.8f}, {0.5f, 1.2f}, {1.0f, 1.0f}}, ""});
  pop.tracks.push_back({AnimProperty::Rotation, {{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}}, ""});
  pop.tracks.push_back({AnimProperty::PositionY, {{0.0f, 2000.0f}, {0.5f, 960.0f}}, ""});
  pop.tracks.push_back({AnimProperty::Alpha, {{0.0f, 0.0f}, {0.5f, 0.6f}}, ""});
  c->states = {pop};
  struct Case {
    bool reduced;
    float scale_at_start, scale_at_peak, turn_at_peak;
  };
  for (Case k : {Case{false, 0.8f, 1.2f, 10.0f},
                 Case{true, 1.0f - 0.2f * kGentle, 1.0f + 0.2f * kGentle, 10.0f * kGentle}}) {
    SCOPED_TRACE(k.reduced);
    ScopedComfort comfort({.reduced_motion = k.reduced});
    App app(AppOptions{});
    Entity& e = app.world().create("Window");
    Image& img = e.add<Image>();
    Animator& a = e.add<Animator>();
    a.set_controller(c);
    a.play("Pop");
    EXPECT_NEAR(e.local_scale().x, k.scale_at_start, 1e-5f);
    for (int i = 0; i < 30; ++i) app.frame(kDt);
    EXPECT_NEAR(e.local_scale().x, k.scale_at_peak, 1e-3f);
    EXPECT_NEAR(e.local_rotation(), k.turn_at_peak, 1e-2f);
    EXPECT_NEAR(e.local_position().y, 960.0f, 1e-2f);
    EXPECT_NEAR(img.alpha, 0.6f, 1e-4f);
    for (int i = 0; i < 40; ++i) app.frame(kDt);
    EXPECT_FLOAT_EQ(e.local_scale().x, 1.0f);
    EXPECT_FLOAT_EQ(e.local_rotation(), 0.0f);
  }
}

// A pulse and a refusal shake: the swing keeps its share, the flash over the widget is one the
// drawing leaves out, and the widget ends exactly where and as large as it was.
TEST(Comfort, ReducedMotionGentlesAWidgetsAnswerAndItStillSettles) {
  struct Case {
    bool reduced;
    float max_scale, max_shift;
  };
  for (Case k : {Case{false, WidgetFeedback::kPulseScale, WidgetFeedback::kShakePixels},
                 Case{true, 1.0f + (WidgetFeedback::kPulseScale - 1.0f) * kGentle,
                      WidgetFeedback::kShakePixels * kGentle}}) {
    SCOPED_TRACE(k.reduced);
    ScopedComfort comfort({.reduced_motion = k.reduced});
    App app(AppOptions{});
    Entity& e = app.world().create("Buy");
    e.set_local_position({300, 400});
    e.add<Image>().size = {200, 100};
    float scale = 0, shift = 0;
    WidgetFeedback::Pulse(e, Color::white());
    for (int i = 0; i < 30; ++i) {
      app.frame(kDt);
      scale = std::max(scale, e.local_scale().x);
    }
    WidgetFeedback::Shake(e, Color::hex(0xff0000));
    for (int i = 0; i < 30; ++i) {
      app.frame(kDt);
      shift = std::max(shift, std::fabs(e.local_position().x - 300.0f));
    }
    EXPECT_LE(scale, k.max_scale + 1e-4f);
    EXPECT_GE(scale, 1.0f + (k.max_scale - 1.0f) * 0.8f);
    EXPECT_LE(shift, k.max_shift + 1e-3f);
    EXPECT_GE(shift, k.max_shift * 0.6f);
    EXPECT_EQ(e.local_position(), (Vec2{300, 400}));
    EXPECT_EQ(e.local_scale(), (Vec2{1, 1}));
    Entity* overlay = e.find_child("BuyDestello");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->get<Image>()->flash);
  }
}

// The fitted size on a software renderer: the step when the box has room, the text's own size
// when even that fills the box, and in between the largest size that still fits.
TEST(FitTextPx, TheLargestSizeUpToTheStepThatFitsTheBox) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(r, nullptr);
  {
    TextCache cache(r);
    ASSERT_TRUE(cache.available()) << cache.error();
    const int w20 = cache.text_width("CONTINUE", 20, true);
    const int skip20 = cache.line_skip(20, true);
    struct Case {
      const char* name;
      const char* text;
      bool wrap;
      int box_w, box_h;
      int expect;  // 0: check that it fits and one more pixel would not
    };
    const Case cases[] = {
        {"room", "CONTINUE", false, w20 * 3, skip20 * 3, 30},
        {"no room", "CONTINUE", false, w20 / 2, skip20 / 2, 20},
        {"width between", "CONTINUE", false, w20 * 5 / 4, skip20 * 3, 0},
        {"height between", "CONTINUE", false, w20 * 3, skip20 * 5 / 4, 0},
        {"wrapping", "Grow a garden in five minutes", true, w20 * 2, skip20 * 3, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const int px = fit_text_px(cache, c.text, 20, 30, true, c.wrap, c.box_w, c.box_h);
      if (c.expect) {
        EXPECT_EQ(px, c.expect);
        continue;
      }
      EXPECT_GT(px, 20);
      EXPECT_LT(px, 30);
      auto extent = [&](int size) {
        const auto lines = layout_lines(cache, c.text, size, true, c.wrap, c.box_w);
        int w = 0;
        for (const auto& l : lines) w = std::max(w, cache.text_width(l, size, true));
        return std::make_pair(w, cache.line_skip(size, true) * int(lines.size()));
      };
      const auto base = extent(20);
      const int room_w = std::max(int(c.box_w * 0.92f), base.first);
      const int room_h = std::max(c.box_h, base.second);
      EXPECT_LE(extent(px).first, room_w);
      EXPECT_LE(extent(px).second, room_h);
      EXPECT_TRUE(extent(px + 1).first > room_w || extent(px + 1).second > room_h);
    }
    EXPECT_EQ(fit_text_px(cache, "CONTINUE", 20, 20, true, false, 1, 1), 20);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace host
