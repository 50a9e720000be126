// The direction keys and the stick as a dragged pointer.
#include "host/key_pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "host/input.h"

namespace host {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The keys' pointer on a screen of `size` (the canvas fits its width, 1080 wide).
class KeyPointerTest : public ::testing::Test {
 protected:
  void frame(std::optional<Vec2> start = Vec2{270, 480}) {
    in.begin_frame();
    for (const auto& k : down) in.key(k);
    for (const auto& k : up) in.key_release(k);
    down.clear();
    up.clear();
    kp.update(in, kDt, start, size, size.x / 1080.0f);
  }
  float travelled(Vec2 from) const {
    Vec2 d = in.pointer_position() - from;
    return std::sqrt(d.x * d.x + d.y * d.y);
  }

  Input in;
  KeyPointer kp;
  Vec2 size{540, 960};
  std::vector<std::string> down, up;
};

TEST_F(KeyPointerTest, AFirstPushPressesAtTheStartHoldingMovesLettingGoReleases) {
  frame();
  EXPECT_FALSE(in.pointer_held()) << "nothing pushed";
  down = {"Right"};
  frame();
  EXPECT_TRUE(in.pointer_pressed());
  EXPECT_TRUE(in.pointer_from_keys());
  EXPECT_EQ(in.pointer_position(), (Vec2{270, 480}));
  frame(Vec2{10, 10});  // the start matters only for the press
  EXPECT_FALSE(in.pointer_pressed());
  EXPECT_GT(in.pointer_position().x, 270.0f);
  EXPECT_EQ(in.pointer_position().y, 480.0f);
  // A second key joins; letting go of one keeps the drag, of both ends it.
  down = {"S"};
  frame();
  up = {"Right"};
  frame();
  EXPECT_TRUE(in.pointer_held());
  up = {"S"};
  frame();
  EXPECT_TRUE(in.pointer_released());
  EXPECT_FALSE(kp.holding());
}

TEST_F(KeyPointerTest, SpeedRampsUpAndScalesWithTheView) {
  // Full speed after the ramp, in screen pixels a second, on two screen sizes.
  for (float width : {540.0f, 1080.0f}) {
    SCOPED_TRACE(width);
    size = {width, width * 16.0f / 9.0f};
    in = Input();
    kp = KeyPointer();
    down = {"Down"};
    frame(size * 0.5f);
    Vec2 at = in.pointer_position();
    frame(size * 0.5f);
    const float first = travelled(at);
    for (int i = 0; i < 40; ++i) frame(size * 0.5f);
    at = in.pointer_position();
    frame(size * 0.5f);
    const float full = KeyPointer::kSpeed * (width / 1080.0f) * kDt;
    EXPECT_NEAR(travelled(at), full, full * 1e-3f);
    EXPECT_LT(first, full * 0.5f) << "a tap nudges";
  }
}

TEST_F(KeyPointerTest, ADiagonalIsNoFasterAndTheStickGivesItsOwnLength) {
  struct Case {
    std::vector<std::string> keys;
    Vec2 stick;
    Vec2 push;
  };
  const float h = std::sqrt(0.5f);
  for (const Case& c : {Case{{"Up"}, {}, {0, -1}}, Case{{"W", "D"}, {}, {h, -h}},
                        Case{{"Left", "Right"}, {}, {0, 0}}, Case{{"PadDown"}, {}, {0, 1}},
                        Case{{}, {0.5f, 0}, {0.5f, 0}}, Case{{}, {1, 1}, {h, h}},
                        Case{{"A"}, {0, 1}, {-1, 0}}}) {
    Input i;
    for (const auto& k : c.keys) i.key(k);
    i.set_stick(c.stick);
    Vec2 p = KeyPointer::push(i);
    EXPECT_NEAR(p.x, c.push.x, 1e-5f);
    EXPECT_NEAR(p.y, c.push.y, 1e-5f);
  }
}

TEST_F(KeyPointerTest, ItStaysOnTheScreen) {
  down = {"Up", "Left"};
  frame(Vec2{-50, 2000});
  EXPECT_EQ(in.pointer_position(), (Vec2{0, 959}));
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_EQ(in.pointer_position(), (Vec2{0, 0}));
}

TEST_F(KeyPointerTest, NoStartLetsGoOfItsPressAndPushesWait) {
  down = {"Down"};
  frame();
  ASSERT_TRUE(in.pointer_held());
  frame(std::nullopt);  // a window opened
  EXPECT_TRUE(in.pointer_released());
  frame(std::nullopt);
  EXPECT_FALSE(in.pointer_held());
  frame();  // back in the game with the key still down: a new press
  EXPECT_TRUE(in.pointer_pressed());
}

TEST_F(KeyPointerTest, AFingerOrTheMouseKeepsThePointer) {
  in.begin_frame();
  in.press({100, 100});
  down = {"Right"};
  frame();
  EXPECT_FALSE(kp.holding()) << "the mouse holds it: the keys wait";
  EXPECT_EQ(in.pointer_position(), (Vec2{100, 100}));
  in.release();
  frame();
  EXPECT_TRUE(kp.holding());
  EXPECT_TRUE(in.pointer_pressed());
  // The mouse presses while the keys hold: it takes over, and the keys leave it alone.
  in.begin_frame();
  in.press({400, 400});
  kp.update(in, kDt, Vec2{270, 480}, size, 0.5f);
  EXPECT_FALSE(kp.holding());
  EXPECT_EQ(in.pointer_position(), (Vec2{400, 400}));
  EXPECT_TRUE(in.pointer_held());
}

}  // namespace
}  // namespace host
