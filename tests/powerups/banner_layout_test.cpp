// The banner strip sits against the screen's bottom edge and spans its width on any screen
// shape, while the ability row stays above it.
#include <gtest/gtest.h>

#include "host/ui.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace {

host::Rect ScreenRect(const host::Widget& w, int sw, int sh) {
  const host::CanvasFit fit = host::canvas_fit(sw, sh);
  const host::Rect r = w.canvas_rect();
  return {fit.offset.x + r.x * fit.scale, fit.offset.y + r.y * fit.scale, r.w * fit.scale,
          r.h * fit.scale};
}

TEST(BannerLayout, StripHugsTheScreenBottomAndTheAbilitiesStayAboveIt) {
  struct Caso {
    int w, h;
  };
  for (const Caso c : {Caso{540, 960}, Caso{540, 1170}, Caso{900, 900}, Caso{360, 640},
                       Caso{1440, 2560}, Caso{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    testkit::TestGame game({.screen_width = c.w, .screen_height = c.h});
    scenes::ensure_persistent_clients(game.world());
    game.load_scene(scenes::kGameScene);
    game.step_seconds(2.5);  // the banner is asked for at start-up and loads after a moment
    host::Entity* strip = game.world().find_by_name("AdBanner");
    ASSERT_NE(strip, nullptr);
    const host::Rect banner = ScreenRect(*strip->get<host::Widget>(), c.w, c.h);
    EXPECT_NEAR(banner.y + banner.h, float(c.h), 1.0f);
    EXPECT_NEAR(banner.x, 0.0f, 1.0f);
    EXPECT_NEAR(banner.x + banner.w, float(c.w), 1.0f);

    host::Entity* tnt = game.world().find_by_name("TNTGenerar");
    ASSERT_NE(tnt, nullptr);
    const host::Rect button = ScreenRect(*tnt->get<host::Widget>(), c.w, c.h);
    EXPECT_LE(button.y + button.h, banner.y);

    // Nothing the HUD draws reaches into the strip (full-screen covers aside).
    for (host::Widget* w : host::widgets_in_draw_order(game.world())) {
      bool in_banner = false;
      for (host::Entity* e = &w->entity(); e; e = e->parent()) in_banner |= e == strip;
      const auto* label = dynamic_cast<const host::Label*>(w);
      if (in_banner || w->effective_alpha() <= 0.0f || (label && label->text.empty())) continue;
      const host::Rect r = ScreenRect(*w, c.w, c.h);
      if (r.w >= c.w - 1.0f && r.h >= c.h - 1.0f) continue;
      EXPECT_LE(r.y + r.h, banner.y + 0.5f) << w->entity().name();
    }
  }
}

}  // namespace
