// The dive with keys and a pad: the direction keys and the stick drag the collector, 1-4 and
// the face buttons fire the abilities, Esc and Start open the panel, whose focus goes with it.
#include "economy/collector_coins.h"
#include "economy_fixture.h"
#include "host/render.h"

namespace economy_test {
namespace {

class KeyboardPlay : public GameSceneTest {
 protected:
  CollectorCoins& cc() { return *named("Collector")->get<CollectorCoins>(); }
  bool shown() { return cc().isAvailable && cc().spriteRenderer->color.a > 0.99f; }
  host::Vec2 OnScreen() { return host::Camera::main()->world_to_screen(cc().position()); }
  std::string focus() {
    host::Entity* f = game.app().ui().focused();
    return f ? f->name() : "";
  }
  void Tap(const std::string& k) {
    game.key(k);
    game.key_release(k);
    ASSERT_TRUE(game.step(1));
  }
};

TEST_F(KeyboardPlay, AnArrowDragsTheCollectorFromWhereItLastWasAndLettingGoFadesIt) {
  // Never shown yet: the first push starts it in the middle of the view.
  game.key("Right");
  ASSERT_TRUE(game.step(1));
  ASSERT_TRUE(shown());
  EXPECT_NEAR(OnScreen().x, 270.0f, 1.0f);
  EXPECT_NEAR(OnScreen().y, 480.0f, 1.0f);
  ASSERT_TRUE(game.step(30));
  const host::Vec2 moved = OnScreen();
  EXPECT_GT(moved.x, 300.0f);
  EXPECT_NEAR(moved.y, 480.0f, 12.0f) << "a frame of the camera's follow at most";
  game.key_release("Right");
  ASSERT_TRUE(game.step_seconds(0.5));
  EXPECT_FALSE(cc().isAvailable) << "faded as after a finger lifts";

  // The next push starts where it faded, not under any old finger.
  const host::Vec2 last = cc().position();
  game.stick({0.0f, 1.0f});
  ASSERT_TRUE(game.step(1));
  EXPECT_TRUE(shown());
  EXPECT_NEAR(cc().position().x, last.x, 0.01f);
  EXPECT_NEAR(cc().position().y, last.y, 0.01f);
  ASSERT_TRUE(game.step(20));
  EXPECT_LT(cc().position().y, last.y) << "the stick pushed it down the shaft";
  game.stick({0.0f, 0.0f});  // let go
  ASSERT_TRUE(game.step(1));
  EXPECT_TRUE(cc().fading());
}

TEST_F(KeyboardPlay, OneToFourAndTheFaceButtonsFireTheAbilitiesLeftToRight) {
  struct Case {
    const char* key;
    int ability;  // TNT, Grow, Fast, Duplicate
  };
  for (const Case& c : {Case{"1", 0}, Case{"2", 1}, Case{"3", 2}, Case{"4", 3},
                        Case{"PadA", 0}, Case{"PadB", 1}, Case{"PadX", 2}, Case{"PadY", 3}}) {
    SCOPED_TRACE(c.key);
    host::Ref<host::Image>* bars[4] = {&ui().TNTFill, &ui().BigFill, &ui().FastFill,
                                       &ui().SplitterFill};
    for (auto* b : bars) (*b)->set_fill_amount(1.0f);
    Tap(c.key);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ((*bars[i])->fill_amount() < 0.1f, i == c.ability) << "bar " << i;
    EXPECT_FALSE(UIScript::mainMenu) << "the pad's B fires an ability in the dive";
  }
}

TEST_F(KeyboardPlay, ThePanelTakesTheKeysAndItsFocusGoesWithIt) {
  for (const char* open : {"Escape", "PadStart"}) {
    SCOPED_TRACE(open);
    Tap(open);
    ASSERT_TRUE(UIScript::mainMenu);
    ASSERT_TRUE(game.step(1));
    EXPECT_NE(focus(), "") << "opened with a key: the focus shows at once";
    // In the panel the arrows move the focus; the collector stays hidden.
    game.key("Down");
    ASSERT_TRUE(game.step(20));
    EXPECT_FALSE(shown());
    game.key_release("Down");
    // Tab reaches Continue; Return presses it.
    for (int i = 0; i < 40 && focus() != "HiddenPanel"; ++i) Tap("Tab");
    ASSERT_EQ(focus(), "HiddenPanel");
    Tap("Return");
    EXPECT_FALSE(UIScript::mainMenu);
    ASSERT_TRUE(game.step_seconds(0.3));
    EXPECT_EQ(focus(), "") << "no focus is left in the dive";
    EXPECT_EQ(game.app().ui().selected(), nullptr);
    game.key("Left");
    ASSERT_TRUE(game.step(1));
    EXPECT_TRUE(shown()) << "nothing holds the collector up";
    game.key_release("Left");
    ASSERT_TRUE(game.step_seconds(0.5));
  }
}

TEST_F(KeyboardPlay, AClickedControlLeftSelectedDoesNotHoldTheKeysUp) {
  // A finger closes the panel: its Continue stays the selection, as in a touch game.
  ASSERT_TRUE(game.click("AppearPanel"));
  ASSERT_TRUE(game.step_seconds(0.3));
  ASSERT_TRUE(game.click("HiddenPanel"));
  ASSERT_TRUE(game.step_seconds(0.3));
  ASSERT_NE(game.app().ui().selected(), nullptr);
  game.key("Up");
  ASSERT_TRUE(game.step(1));
  EXPECT_TRUE(shown());
}

TEST_F(KeyboardPlay, OpeningThePanelMidDragLetsGoOfTheCollector) {
  game.key("Right");
  ASSERT_TRUE(game.step(10));
  ASSERT_TRUE(cc().isDragging);
  Tap("Escape");
  ASSERT_TRUE(game.step(1));
  EXPECT_FALSE(cc().isDragging);
  Tap("Escape");  // Continue
  ASSERT_FALSE(UIScript::mainMenu);
  ASSERT_TRUE(game.step(1));
  EXPECT_TRUE(cc().isDragging) << "still held: it drags again";
}

}  // namespace
}  // namespace economy_test
