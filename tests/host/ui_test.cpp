// Pointer routing to widgets: clicks, selection, blocking panels, sliders and fills.
#include "host/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "host/app.h"
#include "host/input.h"
#include "host/world.h"

namespace host {
namespace {

// Feeds made-up pointer input to the UI and checks which widget takes each press, who ends up
// selected and whose click listener runs. The fixture owns one App and hangs its widgets under a
// single "Canvas" entity. The pointer helpers turn canvas points into screen pixels and go through
// step, where one input frame is opened, fed and processed in that order. Clicks add up in a map
// by button name, which the tests compare. The last two tests do without the fixture: one checks
// the canvas scaling figures, the other runs whole App frames from a script.
class UiTest : public ::testing::Test {
 protected:
  UiTest() : app_(AppOptions{}), world_(app_.world()), canvas_(world_.create("Canvas")) {}

  // A button whose clicks are counted in `clicks_[name]`.
  Button& button(const std::string& name, Vec2 centre, Vec2 size = {200, 100},
                 Entity* parent = nullptr) {
    // With no parent given the button hangs on the canvas, so `centre` is a canvas point. With a
    // parent it is an offset from that parent's position.
    Entity& e = world_.create(name, parent ? parent : &canvas_);
    e.set_local_position(centre);
    e.add<Image>().size = size;
    Button& b = e.add<Button>();
    // The name is captured by value because the reference may be bound to a temporary made from a
    // string literal, which is gone long before the click.
    b.add_listener([this, name] { ++clicks_[name]; });
    return b;
  }

  Image& panel(const std::string& name, Vec2 centre, Vec2 size) {
    Entity& e = world_.create(name, &canvas_);
    e.set_local_position(centre);
    Image& img = e.add<Image>();
    img.size = size;
    return img;
  }

  // One frame of pointer input at a canvas point.
  void press(Vec2 canvas) {
    step([&] { input_.press(ui().canvas_to_screen(canvas)); });
  }
  void move(Vec2 canvas) {
    step([&] { input_.move(ui().canvas_to_screen(canvas)); });
  }
  void release() {
    step([&] { input_.release(); });
  }
  void idle() {
    step([] {});
  }
  void click(Vec2 canvas) {
    press(canvas);
    release();
  }

  template <class F>
  void step(F feed) {
    // The frame must be opened before the event is fed and processed after it, so each helper call
    // is exactly one frame. A click therefore takes two: press, then release.
    input_.begin_frame();
    feed();
    ui().process_input(world_, input_);
  }

  Ui& ui() { return app_.ui(); }

  // Declaration order matters here: members are initialised in this order, world_ refers into
  // app_, and canvas_ is created in world_.
  App app_;
  World& world_;
  Entity& canvas_;
  Input input_;
  std::map<std::string, int> clicks_;
};

TEST_F(UiTest, ClickReachesTheButtonUnderThePointerAndSelectsIt) {
  Button& left = button("Left", {300, 900});
  Button& right = button("Right", {700, 900});
  // Off-centre on purpose: Right spans x 600..800 and y 850..950, so 710,880 is inside it, while
  // Left ends at x 400.
  press({710, 880});
  EXPECT_TRUE(right.pressed());
  EXPECT_FALSE(left.pressed());
  EXPECT_TRUE(ui().pointer_over_ui());
  EXPECT_EQ(clicks_["Right"], 0) << "a click fires on release, not on press";
  release();
  EXPECT_EQ(clicks_["Right"], 1);
  EXPECT_EQ(clicks_["Left"], 0);
  EXPECT_FALSE(right.pressed());
  EXPECT_EQ(ui().selected(), &right.entity());
}

TEST_F(UiTest, ClickOnACentreFoundByNameReachesThatButton) {
  // The child's centre is relative to the holder: 540 + 100 = 640 and 600 + 50 = 650 on the
  // canvas.
  button("Nested", {100, 50}, {200, 100}, &panel("Holder", {540, 600}, {600, 400}).entity());
  Entity* found = ui().find_shown(world_, "Nested");
  ASSERT_NE(found, nullptr);
  Vec2 screen = found->get<Image>()->screen_position();
  // 540x960 screen: half a canvas pixel per screen pixel; the child sits at 640,650.
  EXPECT_FLOAT_EQ(screen.x, 320.0f);
  EXPECT_FLOAT_EQ(screen.y, 325.0f);
  // click converts the canvas point to the screen again, so the press lands only if the two
  // conversions undo each other: 320 to 640 and back to 320.
  click(ui().screen_to_canvas(screen));
  EXPECT_EQ(clicks_["Nested"], 1);
}

TEST_F(UiTest, PressOnAnIconInsideAButtonPressesTheButton) {
  Button& b = button("Upgrade", {540, 960}, {400, 160});
  Entity& icon = world_.create("Icon", &b.entity());
  // Puts the icon's centre at 540 - 120 = 420, spanning x 370..470 within the button's 340..740. A
  // press at 420 meets the icon first, while 700 is bare button.
  icon.set_local_position({-120, 0});
  icon.add<Image>().size = {100, 100};  // catches input, drawn over the button
  press({420, 960});
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(ui().selected(), &b.entity());
  release();
  EXPECT_EQ(clicks_["Upgrade"], 1);
  press({420, 960});  // down on the icon, up on the button's bare part: the same button
  move({700, 960});
  release();
  EXPECT_EQ(clicks_["Upgrade"], 2);
}

TEST_F(UiTest, ButtonsThatCannotBePressedIgnoreClicks) {
  struct Case {
    const char* what;
    void (*make_unpressable)(Button&);
    bool still_selected;  // a visible button still takes the press away from the game
  };
  const Case cases[] = {
      {"component switched off", [](Button& b) { b.set_enabled(false); }, true},
      {"not interactable", [](Button& b) { b.interactable = false; }, true},
      {"entity inactive", [](Button& b) { b.entity().set_active(false); }, false},
      {"parent inactive", [](Button& b) { b.entity().parent()->set_active(false); }, false},
      {"image switched off", [](Button& b) { b.image()->set_enabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& holder = world_.create(std::string("Holder ") + c.what, &canvas_);
    Button& b = button(c.what, {540, 960}, {300, 300}, &holder);
    c.make_unpressable(b);
    EXPECT_FALSE(b.accepts_press());
    click({540, 960});
    EXPECT_EQ(clicks_[c.what], 0);
    EXPECT_FALSE(b.pressed());
    // In the hidden cases nothing else lies under the pointer, so the press counts as one on empty
    // space and selects nothing.
    EXPECT_EQ(ui().selected() == &b.entity(), c.still_selected);
    // Every case puts its button on the same spot, so the old holder has to go, and a frame has to
    // run, before the next case builds its own.
    holder.destroy();
    world_.frame();
  }
}

TEST_F(UiTest, PressOnEmptySpaceClearsTheSelection) {
  Button& b = button("Play", {540, 960});
  click({540, 960});
  ASSERT_EQ(ui().selected(), &b.entity());
  // The selection goes at the press, without waiting for the release. The count below stays at 1,
  // since this second press and release touch no button.
  press({100, 100});
  EXPECT_EQ(ui().selected(), nullptr);
  EXPECT_FALSE(ui().pointer_over_ui());
  release();
  EXPECT_EQ(clicks_["Play"], 1);
}

TEST_F(UiTest, ReleaseAwayFromTheButtonDoesNotClick) {
  Button& b = button("Play", {540, 960});
  press({540, 960});
  // The button spans y 910..1010, so 1400 is well clear of it when the release comes.
  move({540, 1400});
  EXPECT_TRUE(b.pressed()) << "stays held down while the finger slides off";
  release();
  EXPECT_EQ(clicks_["Play"], 0);
  EXPECT_FALSE(b.pressed());
  idle();
  EXPECT_FALSE(ui().pointer_over_ui());
}

TEST_F(UiTest, PanelThatCatchesInputBlocksTheButtonBeneath) {
  button("Under", {540, 960});
  Image& cover = panel("Cover", {540, 960}, {1080, 1920});  // created later: drawn on top
  click({540, 960});
  EXPECT_EQ(clicks_["Under"], 0);
  EXPECT_EQ(ui().selected(), &cover.entity());

  cover.catches_input = false;  // a panel "releases input"
  click({540, 960});
  EXPECT_EQ(clicks_["Under"], 1);

  cover.catches_input = true;
  // Layer outranks creation order: the cover is the newer of the two, yet the button gets the
  // press again. The counts in this test are running totals, so each step that reaches the button
  // adds one.
  cover.layer = -1;  // now beneath the button's tree
  click({540, 960});
  EXPECT_EQ(clicks_["Under"], 2);

  // A label over a button never blocks it.
  Entity& text = world_.create("Caption", &canvas_);
  text.set_local_position({540, 960});
  // Larger than the button and created last, so it would take the press if labels caught input.
  text.add<Label>().size = {800, 800};
  click({540, 960});
  EXPECT_EQ(clicks_["Under"], 3);
}

TEST_F(UiTest, FindShownSkipsHiddenOrMissingWidgets) {
  Button& b = button("Menu", {540, 960});
  EXPECT_EQ(ui().find_shown(world_, "Menu"), &b.entity());
  EXPECT_EQ(ui().find_shown(world_, "Nothing"), nullptr);
  // Hides the button through its ancestor while its own entity stays switched on. The later check
  // does the reverse: everything is active and only the image is off.
  canvas_.set_active(false);
  EXPECT_EQ(ui().find_shown(world_, "Menu"), nullptr);
  canvas_.set_active(true);
  b.image()->set_enabled(false);
  EXPECT_EQ(ui().find_shown(world_, "Menu"), nullptr);
}

TEST_F(UiTest, FillAmountIsClampedToZeroToOne) {
  Image& bar = panel("Bar", {540, 960}, {800, 40});
  const std::pair<float, float> cases[] = {
      {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.35f, 0.35f}, {1.0f, 1.0f}, {1.7f, 1.0f}};
  for (auto [in, out] : cases) {
    bar.set_fill_amount(in);
    EXPECT_FLOAT_EQ(bar.fill_amount(), out) << "set " << in;
  }
}

TEST_F(UiTest, SliderFollowsTheDragAndReportsChanges) {
  Entity& e = world_.create("musicSlider", &canvas_);
  e.set_local_position({540, 960});
  Slider& s = e.add<Slider>();
  s.size = {600, 60};  // spans x 240..840; the handle travels 270..810
  std::vector<float> seen;
  s.on_value_changed.push_back([&](float v) { seen.push_back(v); });

  press({100, 960});  // outside: nothing
  EXPECT_TRUE(seen.empty());
  release();

  press({270, 960});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen.back(), 0.0f);
  EXPECT_EQ(ui().selected(), &e);
  // The slider's band is y 930..990, so y 1300 is off it and only x counts: (540 - 270) / 540 =
  // 0.5. At x 2000 the same sum passes 1 and is held there.
  move({540, 1300});  // dragging keeps following off the widget
  EXPECT_NEAR(s.value(), 0.5f, 1e-4f);
  move({2000, 960});
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  release();
  move({270, 960});  // no longer held: nothing moves
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  // One event for the press and one for each of the two held moves: 0, 0.5 and 1.
  EXPECT_EQ(seen.size(), 3u);

  s.set_value(1.0f);  // unchanged: no event
  s.set_value_silently(0.25f);
  EXPECT_EQ(seen.size(), 3u);
  s.set_value(7.0f);
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

// Esc presses the topmost back button a finger could reach; a full-screen shade swallows it.
TEST_F(UiTest, BackKeyPressesTheTopmostReachableBackButton) {
  // Each case builds under its own root; the root is switched off afterwards.
  Entity* root = nullptr;
  // root is captured by reference and read when the button is built, so each case must set it
  // before calling build.
  auto back = [&](const char* name, Vec2 at, Entity* parent = nullptr) -> Button& {
    Button& b = button(name, at, {200, 100}, parent ? parent : root);
    b.back = true;
    return b;
  };
  // Has an image but no button: it can cover what lies beneath, yet offers nothing for Esc to
  // press.
  auto cover = [&](const char* name, Vec2 size) -> Entity& {
    Entity& e = world_.create(name, root);
    e.set_local_position({540, 960});
    e.add<Image>().size = size;
    return e;
  };
  struct Case {
    const char* what;
    std::function<void()> build;
    bool used;            // press_back's answer
    const char* clicked;  // the one button clicked, or nullptr
  };
  const Case cases[] = {
      {"no back button", [&] { button("Plain", {540, 960}, {200, 100}, root); }, false, nullptr},
      {"one back button", [&] { back("Close", {540, 960}); }, true, "Close"},
      {"the later of two",
       [&] {
         // The two buttons do not overlap, so it is order alone that decides, not one covering the
         // other.
         back("Under", {300, 500});
         back("Over", {700, 1500});
       },
       true, "Over"},
      {"a higher layer wins over creation order",
       [&] {
         back("High", {300, 500}).image()->layer = 5;
         back("Low", {700, 1500});
       },
       true, "High"},
      {"a dialog over the window: its own back button is used",
       [&] {
         back("Settings", {540, 960});
         // Sits at 540,1060, inside the dialog's y range of 760..1160, and as the dialog's child
         // it is not blocked by it.
         back("Cancel", {0, 100}, &cover("Dialog", {600, 400}));
       },
       true, "Cancel"},
      {"covered by a dialog without one: not used",
       [&] {
         back("Settings", {540, 960});
         cover("Dialog", {600, 400});
       },
       false, nullptr},
      {"covered by a full-screen shade: swallowed",
       [&] {
         back("PanelClose", {540, 960});
         // Fills the whole 1080x1920 canvas, unlike the 600x400 dialog above. That turns the
         // answer to true, though no button is clicked.
         cover("AdShade", {1080, 1920});
       },
       true, nullptr},
      {"a switched-off back button is passed over",
       [&] {
         back("Beneath", {300, 500});
         back("Off", {700, 1500}).interactable = false;
       },
       true, "Beneath"},
      {"a hidden window's button is passed over",
       [&] {
         back("Beneath", {300, 500});
         back("Hidden", {700, 1500}).entity().set_active(false);
       },
       true, "Beneath"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root = &world_.create("Case", &canvas_);
    clicks_.clear();
    c.build();
    EXPECT_EQ(ui().press_back(world_), c.used);
    // Comparing whole maps also catches a click on a wrong button. Reading clicks_ with [] before
    // this would insert a zero entry and make the maps differ.
    std::map<std::string, int> want;
    if (c.clicked) want[c.clicked] = 1;
    EXPECT_EQ(clicks_, want);
    // A root left active would leak into later cases: "High" on layer 5 would still beat their
    // buttons.
    root->set_active(false);
  }
}

TEST(CanvasFitTest, CanvasIsScaledUniformlyAndCentred) {
  struct Case {
    int w, h;
    float scale, off_x, off_y;
  };
  const Case cases[] = {
      {540, 960, 0.5f, 0, 0},             // the canvas's own shape
      {1080, 1080, 0.5625f, 236.25f, 0},  // wider: side bands
      {540, 1200, 0.5f, 0, 120},          // taller: bands above and below
  };
  for (const Case& c : cases) {
    // The expected scale is the smaller of w / 1080 and h / 1920, and the space left over is
    // halved. For 1080x1080 that is 0.5625: the canvas is 607.5 wide, leaving (1080 - 607.5) / 2 =
    // 236.25 on each side.
    CanvasFit fit = canvas_fit(c.w, c.h);
    EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.offset.x, c.off_x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.offset.y, c.off_y) << c.w << "x" << c.h;
  }
}

// The frame loop's own path: a script click lands on the named button.
TEST(UiScriptTest, ScriptedClickThroughTheFrameLoop) {
  App app(AppOptions{});
  World& world = app.world();
  Entity& canvas = world.create("Canvas");
  int a = 0, b = 0;
  for (auto [name, x, counter] : {std::tuple{"ButtonA", 300.0f, &a}, {"ButtonB", 800.0f, &b}}) {
    Entity& e = world.create(name, &canvas);
    e.set_local_position({x, 1500});
    e.add<Image>().size = {300, 150};
    // The pointer is copied into the lambda under a new name, because the listener outlives the
    // loop's bindings and C++ before C++20 does not let them be captured directly.
    e.add<Button>().add_listener([c = counter] { ++*c; });
  }
  ScriptEvent click;
  click.frame = 1;
  click.kind = ScriptEvent::Kind::Click;
  click.name = "ButtonB";
  app.set_script({click});
  // Runs on past frame 1, where the event is due, so the click is complete before the counters are
  // read.
  for (int i = 0; i < 4; ++i) app.frame(1.0f / 60.0f);
  EXPECT_EQ(app.script_error(), "");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  ASSERT_NE(app.ui().selected(), nullptr);
  EXPECT_EQ(app.ui().selected()->name(), "ButtonB");
}

}  // namespace
}  // namespace host
