// Every text of the menu and game screens fits its label and every label sits inside the box it
// is drawn on, measured with the game's own font at the canvas's reference size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/keys.h"
#include "host/text.h"
#include "menus/menui.h"
#include "menus_fixture.h"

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
  for (int k = 0; k <= 50; ++k) prefs().set_int(keys::Bloque(k), 999999);
  ASSERT_TRUE(game.click("SettingsAbrir"));
  Menui* menu = game.world().find<Menui>();
  ASSERT_NE(menu, nullptr);
  menu->StadisticsFor();
  menu->Message("User authentication failed, try again later");
  game.step_seconds(1.0);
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

}  // namespace
}  // namespace menus_test
