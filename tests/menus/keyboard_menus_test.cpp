// The menus with keys alone: the arrows reach every control of each window, Return presses,
// Esc goes back, and a window that opens takes the focus with it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "economy/ui_script.h"
#include "menus_fixture.h"

namespace menus_test {
namespace {

class KeyboardMenus : public MenusTest {
 protected:
  host::Ui& ui() { return game.app().ui(); }
  std::string focus() {
    host::Entity* f = ui().focused();
    return f ? f->name() : "";
  }
  void Tap(const std::string& k, double then = 0.0) {
    game.key(k);
    game.key_release(k);
    ASSERT_TRUE(game.step(1));
    if (then > 0) ASSERT_TRUE(game.step_seconds(then));
  }
  void FocusOn(const std::string& name) {
    for (int i = 0; i < 60 && focus() != name; ++i) Tap("Tab");
    ASSERT_EQ(focus(), name);
  }
  // The controls the arrows lead to from the first one, against every control a press could
  // reach now (the arrows are tried from each in turn; the frame loop is not run meanwhile).
  void ExpectArrowsReachEverything(const std::string& where) {
    SCOPED_TRACE(where);
    std::vector<host::Entity*> all = ui().focusable(game.world());
    ASSERT_FALSE(all.empty());
    std::set<host::Entity*> seen{all.front()};
    std::vector<host::Entity*> todo{all.front()};
    host::Input& in = game.app().input();
    while (!todo.empty()) {
      host::Entity* from = todo.back();
      todo.pop_back();
      for (const char* k : {"Up", "Down", "Left", "Right"}) {
        ui().set_focused(from);
        in.begin_frame();
        in.key(k);
        // A slider takes left and right itself; its value goes back as it was.
        host::Slider* s = from->get<host::Slider>();
        const float v = s ? s->value() : 0.0f;
        ui().process_keys(game.world(), in, true);
        in.key_release(k);
        if (s) s->set_value_silently(v);
        host::Entity* to = ui().focused();
        if (to && seen.insert(to).second) todo.push_back(to);
      }
    }
    std::vector<std::string> missed;
    for (host::Entity* e : all)
      if (!seen.count(e)) missed.push_back(e->name());
    EXPECT_TRUE(missed.empty()) << "not reached: " << testing::PrintToString(missed);
    ui().set_focused(all.front());
  }
};

TEST_F(KeyboardMenus, TheMainMenuAndItsSettingsWithKeysAlone) {
  game.load_scene(scenes::kMainMenuScene);
  ASSERT_TRUE(game.step(2));
  Tap("Down");
  EXPECT_NE(focus(), "") << "the first key shows the focus";
  ExpectArrowsReachEverything("main menu");

  FocusOn("SettingsAbrir");
  Tap("Return", 0.8);
  ASSERT_TRUE(named("SettingsWindow")->active());
  // The focus moved into the window, which covers the menu.
  host::Entity* f = ui().focused();
  ASSERT_TRUE(f);
  bool inside = false;
  for (host::Entity* e = f; e; e = e->parent()) inside = inside || e->name() == "SettingsWindow";
  EXPECT_TRUE(inside) << focus();
  ExpectArrowsReachEverything("settings");
  Tap("Escape", 0.8);
  EXPECT_FALSE(named("SettingsWindow")->active());

  FocusOn("PlayButton");
  Tap("Return");
  ASSERT_TRUE(step_until([&] { return game.world().scene_index() == scenes::kGameScene; }));
}

TEST_F(KeyboardMenus, EveryPageOfTheInGamePanelWithKeysAlone) {
  game.load_scene(scenes::kGameScene);
  ASSERT_TRUE(game.step_seconds(0.5));
  Tap("Escape", 0.5);
  ASSERT_TRUE(UIScript::mainMenu);
  ExpectArrowsReachEverything("upgrades");
  for (const char* tab : {"ButtonShop", "ButtonPowerUps"}) {
    FocusOn(tab);
    Tap("PadA", 0.5);
    ExpectArrowsReachEverything(tab);
  }
  Tap("PadB", 0.5);  // back: Continue
  EXPECT_FALSE(UIScript::mainMenu);
  EXPECT_EQ(focus(), "");
}

}  // namespace
}  // namespace menus_test
