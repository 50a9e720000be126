// Every text of the menu and game screens fits its label and every label sits inside the box it
// is drawn on, measured with the game's own font at the canvas's reference size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "economy/keys.h"
#include "economy/ui_script.h"
#include "host/render.h"
#include "host/services_screens.h"
#include "host/text.h"
#include "menus/menui.h"
#include "menus_fixture.h"
#include "powerups/power_ups.h"

namespace menus_test {
namespace {

class ScreenLayoutTest : public MenusTest {
 protected:
  static bool Under(host::Entity* e, const std::string& name) {
    for (; e; e = e->parent())
      if (e->name() == name) return true;
    return false;
  }
  // Walks every label of the scene, shown or not, so closed windows are measured too; labels
  // under `skip` are left to their page's own test.
  std::vector<std::string> Misfits(host::TextCache& text, const std::string& skip = "") {
    std::vector<std::string> out;
    for (host::Entity* e : game.world().entities()) {
      if (e->destroying() || (!skip.empty() && Under(e, skip))) continue;
      auto* l = e->get<host::Label>();
      if (!l || l->text.empty()) continue;
      const host::Rect r = l->canvas_rect();
      const int px = int(std::lround(l->font_size));
      auto lines = host::layout_lines(text, l->text, px, l->bold, l->wrap, int(l->size.x));
      const std::string who = e->name() + " \"" + l->text + "\"";
      for (const std::string& line : lines)
        if (float(text.text_width(line, px, l->bold)) > l->size.x + 0.5f)
          out.push_back(who + ": wider than its label");
      if (float(text.line_skip(px, l->bold) * int(lines.size())) > l->size.y * 1.25f)
        out.push_back(who + ": taller than its label");
      // The nearest picture or panel above the label is the box it is drawn on.
      for (host::Entity* p = e->parent(); p; p = p->parent()) {
        auto* box = p->get<host::Image>();
        if (!box) continue;
        const host::Rect b = box->canvas_rect();
        if (r.x < b.x - 0.5f || r.y < b.y - 0.5f || r.x + r.w > b.x + b.w + 0.5f ||
            r.y + r.h > b.y + b.h + 0.5f)
          out.push_back(who + ": outside " + p->name());
        break;
      }
    }
    return out;
  }
};

TEST_F(ScreenLayoutTest, MenuWindowsAndMessagesFitTheirBoxes) {
  host::TextCache text(nullptr);
  ASSERT_TRUE(text.available()) << "DejaVu Sans is needed to measure text";
  game.load_scene(scenes::kMainMenuScene);
  game.step(5);
  // The longest message the menu shows, and full counters on the statistics page.
  // Counts as long as a stored int can be, in decimal, beside everyday ones.
  for (int k = 0; k <= 50; ++k) prefs().set_int(keys::Bloque(k), 999999);
  prefs().set_int(keys::Bloque(2), std::numeric_limits<int32_t>::max());
  prefs().set_int(keys::Bloque(35), std::numeric_limits<int32_t>::min());
  ASSERT_TRUE(game.click("SettingsAbrir"));
  Menui* menu = game.world().find<Menui>();
  ASSERT_NE(menu, nullptr);
  menu->StadisticsFor();
  menu->Message("User authentication failed, try again later");
  game.step_seconds(1.0);
  EXPECT_EQ(label("Bloque2"), "2147483647");
  EXPECT_EQ(label("Bloque35"), "-2147483648");
  EXPECT_EQ(label("KindName35"), "Deep diamond");
  for (const std::string& m : Misfits(text)) ADD_FAILURE() << m;
}

TEST_F(ScreenLayoutTest, GameHudAndPanelFitTheirBoxesWithFullWallets) {
  host::TextCache text(nullptr);
  ASSERT_TRUE(text.available()) << "DejaVu Sans is needed to measure text";
  // Five-digit wallets and the widest prices of every row.
  for (const char* k : {keys::kCobre, keys::kRubi, keys::kOro, keys::kDiamante, keys::kEsmeralda})
    prefs().set_int(k, 99999);
  prefs().set_int(keys::kTipoPico, 4);
  prefs().set_int(keys::kTipoTNT, 5);
  prefs().set_int(keys::kCoinCollector, 4);
  prefs().set_int(keys::kSnowBall, 5);
  prefs().set_int(keys::kBig, 25);
  prefs().set_int(keys::kFast, 20);
  prefs().set_int(keys::kSplitter, 25);
  game.load_scene(scenes::kGameScene);
  game.step(5);
  ASSERT_TRUE(game.click("AppearPanel"));
  game.step_seconds(0.5);
  for (const std::string& m : Misfits(text, "PPowerUps")) ADD_FAILURE() << m;
  ASSERT_TRUE(game.click("ButtonShop"));
  game.step(3);
  for (const std::string& m : Misfits(text, "PPowerUps")) ADD_FAILURE() << m;
}

bool Overlap(const host::Rect& a, const host::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The centre message, a first-dive hint, the effect's countdown row and an achievement toast
// are all up during a dive: none of them may cover the counters or one another, and neither
// the message nor the hint the pickaxe, wherever its bounces take it.
TEST_F(ScreenLayoutTest, MessagesKeepOffThePickaxeAndTheCounters) {
  host::TextCache text(nullptr);
  ASSERT_TRUE(text.available()) << "DejaVu Sans is needed to measure text";
  game.load_scene(scenes::kGameScene);
  game.step(5);
  ASSERT_TRUE(UIScript::instancia);
  UIScript::instancia->MostrarTextoPowerUp("Multiply the damage!");
  host::services_screens::unlock_toast(game.world(), "Reach a depth of 1000");
  PowerUps* panel = nullptr;
  for (PowerUps* p : game.world().find_all<PowerUps>())
    if (!p->EsPickup()) panel = p;
  ASSERT_TRUE(panel);
  panel->start_task(panel->ActivateMultiplier());
  game.step_seconds(1.0);
  EXPECT_EQ(label("EfectoActivoNombre"), "Double damage");

  auto rect = [&](const char* name) {
    host::Entity* e = named(name);
    EXPECT_TRUE(e) << name;
    auto* w = e ? e->get<host::Widget>() : nullptr;
    return w ? w->canvas_rect() : host::Rect{};
  };
  const host::Rect counters = rect("Monedero"), pause = rect("AppearPanel");
  for (const char* over :
       {"textCenter", "HintLine", "DepthMilestone", "EfectoActivo", "TextTimer", "PlatformToast"}) {
    EXPECT_FALSE(Overlap(rect(over), counters)) << over << " covers the counters";
    EXPECT_FALSE(Overlap(rect(over), pause)) << over << " covers the pause button";
  }
  EXPECT_FALSE(Overlap(rect("PlatformToast"), rect("textCenter")));
  EXPECT_FALSE(Overlap(rect("PlatformToast"), rect("HintLine")));
  EXPECT_FALSE(Overlap(rect("HintLine"), rect("textCenter")));
  for (const std::string& m : Misfits(text, "Panel")) ADD_FAILURE() << m;

  // The pickaxe's sprite, on the canvas, over ten seconds of falling and bouncing.
  host::Entity* pico = game.world().find_with_tag("Player");
  ASSERT_TRUE(pico);
  const host::Rect message = rect("textCenter"), hint = rect("HintLine");
  for (int f = 0; f < 600; ++f) {
    game.step(1);
    host::Camera* cam = host::Camera::main();
    auto* sprite = pico->get<host::Sprite>();
    ASSERT_TRUE(cam && sprite);
    const host::Vec2 half = sprite->size * 0.5f;
    const host::Vec2 a = game.app().ui().screen_to_canvas(
        cam->world_to_screen(pico->position() + host::Vec2{-half.x, half.y}));
    const host::Vec2 b = game.app().ui().screen_to_canvas(
        cam->world_to_screen(pico->position() + host::Vec2{half.x, -half.y}));
    const host::Rect at{a.x, a.y, b.x - a.x, b.y - a.y};
    ASSERT_FALSE(Overlap(at, message)) << "frame " << f << ": the message covers the pickaxe";
    ASSERT_FALSE(Overlap(at, hint)) << "frame " << f << ": the hint covers the pickaxe";
  }
}

}  // namespace
}  // namespace menus_test
