// Keys for the widgets: shortcuts, the back keys, and the focus the keys and the pad move.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/input.h"
#include "host/ui.h"
#include "host/world.h"

namespace host {
namespace {

class UiKeysTest : public ::testing::Test {
 protected:
  UiKeysTest() : app_(AppOptions{}), world_(app_.world()), canvas_(world_.create("Canvas")) {}

  Button& button(const std::string& name, Vec2 centre, Entity* parent = nullptr) {
    Entity& e = world_.create(name, parent ? parent : &canvas_);
    e.set_local_position(centre);
    e.add<Image>().size = {200, 100};
    Button& b = e.add<Button>();
    b.add_listener([this, name] { ++clicks_[name]; });
    return b;
  }
  // A window over the whole canvas that swallows presses, holding its own buttons.
  Entity& window(const std::string& name) {
    Entity& e = world_.create(name, &canvas_);
    e.set_local_position({540, 960});
    e.add<Image>().size = {1080, 1920};
    return e;
  }

  // One frame: `keys` go down (and are let go at once), then the UI reads them.
  void keys(std::vector<std::string> names, bool navigate = true) {
    input_.begin_frame();
    for (const auto& k : names) input_.key(k);
    app_.ui().process_input(world_, input_);
    app_.ui().process_keys(world_, input_, navigate);
    for (const auto& k : names) input_.key_release(k);
  }
  std::string focus() {
    Entity* f = app_.ui().focused();
    return f ? f->name() : "";
  }

  App app_;
  World& world_;
  Entity& canvas_;
  Input input_;
  std::map<std::string, int> clicks_;
};

// A 2x2 grid and a wide button under it, a little left:  A B / C D / Wide.
class UiGridTest : public UiKeysTest {
 protected:
  UiGridTest() {
    button("A", {300, 500});
    button("B", {700, 500});
    button("C", {300, 800});
    button("D", {700, 800});
    button("Wide", {450, 1100});
  }
};

TEST_F(UiGridTest, TheFirstKeyShowsTheFocusOnTheFirstControlInReadingOrder) {
  EXPECT_EQ(focus(), "");
  keys({"Down"});
  EXPECT_EQ(focus(), "A");
  EXPECT_EQ(clicks_["A"], 0);
}

TEST_F(UiGridTest, ArrowsWasdAndThePadStepToTheNearestControlThatWay) {
  keys({"Tab"});  // shows the focus on A
  struct Case {
    const char* key;
    const char* lands_on;
  };
  const Case path[] = {
      {"Right", "B"}, {"Right", "B"},  // nothing further right: it stays
      {"S", "D"},     {"Down", "Wide"}, {"PadUp", "C"},  // C is less far off the line than D
      {"PadRight", "D"}, {"W", "B"},   {"A", "A"},       {"Up", "A"},
  };
  for (const Case& c : path) {
    keys({c.key});
    EXPECT_EQ(focus(), c.lands_on) << c.key;
  }
}

TEST_F(UiGridTest, TabVisitsEveryControlInReadingOrderAndWraps) {
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    keys({"Tab"});
    seen.push_back(focus());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D", "Wide", "A"}));
  // With Shift held it goes back, wrapping the other way.
  input_.key("Left Shift");
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    keys({"Tab"});
    seen.push_back(focus());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Wide", "D", "C"}));
}

TEST_F(UiGridTest, ReturnSpaceAndPadAPressTheFocusedButtonWithTheClickSound) {
  int sounds = 0;
  app_.ui().on_button_click = [&](Button&) { ++sounds; };
  keys({"Return"});  // shows the focus first
  EXPECT_EQ(clicks_["A"], 0);
  for (const char* k : {"Return", "Space", "PadA"}) keys({k});
  EXPECT_EQ(clicks_["A"], 3);
  EXPECT_EQ(sounds, 3);
  EXPECT_EQ(app_.ui().selected(), nullptr) << "the focus is not the selection";
}

TEST_F(UiGridTest, TheStickStepsOncePerPush) {
  keys({"Tab"});
  auto stick = [&](Vec2 v) {
    input_.begin_frame();
    input_.set_stick(v);
    app_.ui().process_keys(world_, input_, true);
  };
  stick({0.9f, 0.0f});
  stick({1.0f, 0.1f});  // still the same push
  EXPECT_EQ(focus(), "B");
  stick({0.5f, 0.0f});  // eased off, not back to the middle
  stick({0.9f, 0.0f});
  EXPECT_EQ(focus(), "B");
  stick({0.0f, 0.0f});
  stick({0.0f, 0.8f});
  EXPECT_EQ(focus(), "D");
}

TEST_F(UiKeysTest, AFocusNobodyCanReachMovesToTheFirstControlOrGoes) {
  button("Under", {540, 500});
  keys({"Tab"});
  ASSERT_EQ(focus(), "Under");
  // A window opens over it: the focus moves into the window.
  Entity& win = window("Window");
  button("Inside", {0, 300}, &win);
  keys({});
  EXPECT_EQ(focus(), "Inside");
  // It closes: the focus goes back to what can be reached.
  win.set_active(false);
  keys({});
  EXPECT_EQ(focus(), "Under");
  // Nothing left to press: no focus.
  world_.find_by_name("Under")->set_active(false);
  keys({});
  EXPECT_EQ(focus(), "");
}

TEST_F(UiKeysTest, TheFocusGoesWhenTheKeysDriveTheGameOrAFingerPresses) {
  button("Only", {540, 500});
  keys({"Tab"});
  ASSERT_EQ(focus(), "Only");
  keys({}, /*navigate=*/false);
  EXPECT_EQ(focus(), "");
  keys({}, true);
  EXPECT_EQ(focus(), "Only") << "keys were in use: the focus comes back with the window";

  input_.begin_frame();
  input_.press(app_.ui().canvas_to_screen({100, 1800}));
  app_.ui().process_input(world_, input_);
  app_.ui().process_keys(world_, input_, true);
  EXPECT_EQ(focus(), "");
  keys({});
  EXPECT_EQ(focus(), "") << "a finger in use: no focus until a key";
}

TEST_F(UiKeysTest, LeftAndRightMoveAFocusedSlider) {
  Entity& e = world_.create("Volume", &canvas_);
  e.set_local_position({540, 900});
  Slider& s = e.add<Slider>();
  s.size = {600, 80};
  s.set_value_silently(0.5f);
  std::vector<float> seen;
  s.on_value_changed.push_back([&](float v) { seen.push_back(v); });
  button("Below", {540, 1200});
  keys({"Tab"});
  ASSERT_EQ(focus(), "Volume");
  keys({"Right"});
  keys({"PadLeft"});
  keys({"A"});
  EXPECT_EQ(focus(), "Volume");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 0.6f, 1e-5f);
  EXPECT_NEAR(seen[2], 0.4f, 1e-5f);
  keys({"Down"});
  EXPECT_EQ(focus(), "Below");
}

TEST_F(UiKeysTest, ShortcutsPressOnlyAButtonAFingerCouldReach) {
  Button& fire = button("Fire", {540, 1500});
  fire.shortcuts = {"1", "PadA"};
  keys({"1"}, false);
  keys({"PadA"}, false);
  EXPECT_EQ(clicks_["Fire"], 2);
  // Used keys are consumed: nothing else sees them this frame.
  input_.begin_frame();
  input_.key("1");
  app_.ui().process_keys(world_, input_, false);
  EXPECT_FALSE(input_.key_went_down("1"));

  Entity& win = window("Window");
  keys({"1"}, false);
  EXPECT_EQ(clicks_["Fire"], 3) << "covered by a window";
  win.set_active(false);
  fire.interactable = false;
  keys({"1"}, false);
  EXPECT_EQ(clicks_["Fire"], 3);
}

TEST_F(UiKeysTest, EscapeStartAndPadBGoBack) {
  Entity& win = window("Window");
  Button& close = button("Close", {0, 600}, &win);
  close.back = true;
  close.add_listener([&] { win.set_active(false); });
  for (const char* k : {"Escape", "PadStart", "PadB"}) {
    win.set_active(true);
    input_.begin_frame();
    input_.key(k);
    app_.ui().process_keys(world_, input_, true);
    EXPECT_FALSE(win.active_self()) << k;
    EXPECT_FALSE(input_.key_went_down(k)) << k << " was used";
  }
  // With no back button the game sees the key.
  input_.begin_frame();
  input_.key("PadStart");
  app_.ui().process_keys(world_, input_, false);
  EXPECT_TRUE(input_.key_went_down("PadStart"));
}

TEST_F(UiKeysTest, APressTheKeysMakeGoesToTheGameNotToTheWidgetUnderIt) {
  Button& b = button("Under", {540, 960});
  app_.ui().set_selected(&b.entity());
  input_.begin_frame();
  input_.press(app_.ui().canvas_to_screen({540, 960}), /*from_keys=*/true);
  app_.ui().process_input(world_, input_);
  EXPECT_FALSE(b.pressed());
  EXPECT_FALSE(app_.ui().pointer_over_ui());
  EXPECT_EQ(app_.ui().selected(), nullptr) << "as a press on empty space";
  input_.begin_frame();
  input_.release();
  app_.ui().process_input(world_, input_);
  EXPECT_EQ(clicks_["Under"], 0);
}

}  // namespace
}  // namespace host
