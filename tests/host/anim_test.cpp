// Animation controllers: state lengths, playback in scaled and unscaled time, the properties
// tracks write, and swapping controllers.
#include "host/anim.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/app.h"
#include "host/ui.h"
#include "host/world.h"

namespace host {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A settings window: "Appear" slides it from y 2400 to 960 in 0.5 s and fades its dimmer
// child in; "Hidden" slides it back in 0.25 s.
AnimControllerPtr window_controller() {
  auto c = std::make_shared<AnimController>();
  c->name = "Window";
  AnimClip appear{"Appear", 0.5f, false, {}, {}};
  appear.tracks.push_back({AnimProperty::PositionY, {{0.0f, 2400.0f}, {0.5f, 960.0f}}, ""});
  appear.tracks.push_back({AnimProperty::Alpha, {{0.0f, 0.0f}, {0.25f, 1.0f}}, "Dim"});
  AnimClip hidden{"Hidden", 0.25f, false, {}, {}};
  hidden.tracks.push_back({AnimProperty::PositionY, {{0.0f, 960.0f}, {0.25f, 2400.0f}}, ""});
  c->states = {appear, hidden};
  return c;
}

class AnimTest : public ::testing::Test {
 protected:
  AnimTest() : app_(AppOptions{}), world_(app_.world()) {}

  Animator& window(const std::string& name) {
    Entity& e = world_.create(name);
    e.add<Image>();
    Entity& dim = world_.create("Dim", &e);
    dim.add<Image>();
    Animator& a = e.add<Animator>();
    a.set_controller(window_controller());
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app_.frame(kDt);
  }

  App app_;
  World& world_;
};

TEST_F(AnimTest, PlayingAStateReportsItsLengthAndHoldsTheLastKey) {
  Animator& a = window("Settings");
  EXPECT_EQ(a.current_length(), 0.0f) << "nothing plays before play()";
  a.play("Appear");
  EXPECT_EQ(a.current_state(), "Appear");
  EXPECT_FLOAT_EQ(a.current_length(), 0.5f);
  EXPECT_FLOAT_EQ(a.entity().local_position().y, 2400.0f) << "play() poses the first key";

  frames(15);  // 0.25 s: halfway
  EXPECT_NEAR(a.entity().local_position().y, 1680.0f, 1.0f);
  EXPECT_NEAR(a.entity().find_child("Dim")->get<Image>()->alpha, 1.0f, 1e-4f);
  EXPECT_FALSE(a.finished());

  frames(30);  // past the end: held
  EXPECT_FLOAT_EQ(a.entity().local_position().y, 960.0f);
  EXPECT_TRUE(a.finished());

  a.play("Hidden");
  EXPECT_FLOAT_EQ(a.current_length(), 0.25f);
  a.play("Missing");
  EXPECT_EQ(a.current_state(), "");
  EXPECT_EQ(a.current_length(), 0.0f);
}

TEST_F(AnimTest, UnscaledAnimatorsRunAtTimeScaleZeroAndScaledOnesFreeze) {
  Animator& scaled = window("Scaled");
  Animator& unscaled = window("Unscaled");
  unscaled.unscaled_time = true;
  frames(1);  // start-up
  app_.time().set_time_scale(0.0f);
  scaled.play("Appear");
  unscaled.play("Appear");
  frames(40);
  EXPECT_FLOAT_EQ(scaled.entity().local_position().y, 2400.0f);
  EXPECT_FLOAT_EQ(scaled.state_time(), 0.0f);
  EXPECT_FLOAT_EQ(unscaled.entity().local_position().y, 960.0f);
  EXPECT_TRUE(unscaled.finished());

  app_.time().set_time_scale(1.0f);
  frames(15);
  EXPECT_NEAR(scaled.entity().local_position().y, 1680.0f, 1.0f);
}

TEST_F(AnimTest, SpeedLoopAndRestart) {
  Animator& a = window("Fast");
  a.speed = 2.0f;
  a.play("Appear");
  frames(15);  // 0.25 s at double speed: done
  EXPECT_FLOAT_EQ(a.entity().local_position().y, 960.0f);
  a.play("Appear");  // restarts
  EXPECT_FLOAT_EQ(a.state_time(), 0.0f);
  EXPECT_FLOAT_EQ(a.entity().local_position().y, 2400.0f);

  auto blink = std::make_shared<AnimController>();
  blink->default_state = "Blink";
  blink->states.push_back(
      {"Blink", 1.0f, true, {{AnimProperty::Scale, {{0, 1}, {0.5f, 2}, {1, 1}}, ""}}, {}});
  a.speed = 1.0f;
  a.set_controller(blink);  // swapping plays the new default state
  EXPECT_EQ(a.current_state(), "Blink");
  frames(75);  // 1.25 s: a quarter into the second loop
  EXPECT_NEAR(a.entity().local_scale().x, 1.5f, 0.02f);
  EXPECT_FALSE(a.finished());
}

TEST_F(AnimTest, TracksWriteAlphaFramesAndActivation) {
  auto red = Texture::make(1, 1, 0xff0000ff), green = Texture::make(1, 1, 0x00ff00ff);
  auto c = std::make_shared<AnimController>();
  AnimClip clip{"Show", 1.0f, false, {}, {red, green}};
  clip.tracks.push_back({AnimProperty::Alpha, {{0, 0.25f}}, "Glow"});
  clip.tracks.push_back({AnimProperty::FrameIndex, {{0, 0}, {0.5f, 1}}, "Icon"});
  clip.tracks.push_back({AnimProperty::Active, {{0, 1}, {0.49f, 1}, {0.5f, 0}}, "Icon"});
  c->states.push_back(clip);

  Entity& root = world_.create("Root");
  Entity& glow = world_.create("Glow", &root);
  Sprite& glow_sprite = glow.add<Sprite>();  // no widget: the sprite colour takes the alpha
  Entity& icon = world_.create("Icon", &root);
  Image& icon_image = icon.add<Image>();
  icon_image.alpha = 0.7f;
  Animator& a = root.add<Animator>();
  a.set_controller(c);
  a.play("Show");
  EXPECT_FLOAT_EQ(glow_sprite.color.a, 0.25f);
  EXPECT_EQ(icon_image.texture, red);
  EXPECT_FLOAT_EQ(icon_image.alpha, 0.7f) << "no alpha track on the icon";
  frames(20);
  EXPECT_EQ(icon_image.texture, red);
  EXPECT_TRUE(icon.active_self());
  frames(15);
  EXPECT_EQ(icon_image.texture, green);
  EXPECT_FALSE(icon.active_self());
}

// Eased tracks keep their keys exactly and bend only what lies between them: in-out is slow at
// both ends and level at the midpoint, out is fast first and settles on the end key.
TEST_F(AnimTest, EasedTracksHitTheirKeysAndBendBetweenThem) {
  struct Case {
    Ease ease;
    float at_quarter;  // value at a quarter of the way from 0 to 100
    float at_half;
  };
  const Case cases[] = {{Ease::Linear, 25.0f, 50.0f},
                        {Ease::InOut, 15.625f, 50.0f},
                        {Ease::Out, 57.8125f, 87.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.ease));
    auto ctl = std::make_shared<AnimController>();
    AnimClip clip{"Go", 1.2f, false, {}, {}};
    clip.tracks.push_back({AnimProperty::PositionX, {{0.0f, 0.0f}, {1.2f, 100.0f}}, "", c.ease});
    ctl->states = {clip};
    Entity& e = world_.create("Eased");
    Animator& a = e.add<Animator>();
    a.set_controller(ctl);
    a.play("Go");
    EXPECT_FLOAT_EQ(e.local_position().x, 0.0f);
    frames(18);  // 0.3 s
    EXPECT_NEAR(e.local_position().x, c.at_quarter, 0.05f);
    frames(18);
    EXPECT_NEAR(e.local_position().x, c.at_half, 0.05f);
    frames(60);
    EXPECT_FLOAT_EQ(e.local_position().x, 100.0f);
  }
}

}  // namespace
}  // namespace host
