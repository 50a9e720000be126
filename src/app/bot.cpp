// The bot: drags the collector to the nearest resting pickup, fires full ability bars, and
// every so often opens the panel to try each upgrade and ball. All through queued input.
#include "app/bot.h"

#include <cmath>
#include <limits>

#include "host/render.h"
#include "host/ui.h"

namespace app {

namespace {

// Seconds of real time between visits to the panel.
constexpr double kShopEvery = 25.0;
constexpr double kAbilityEvery = 1.5;
// Canvas pixels the finger moves per frame: quick, but a visible drag rather than a jump.
constexpr float kFingerSpeed = 70.0f;

const char* const kAbilities[][2] = {
    {"TNTFill", "TNTGenerar"}, {"BigFill", "GrowEscala"}, {"FastFill", "Fast"},
    {"SplitterFill", "Splitter"}};
const char* const kUpgrades[] = {"picoButton", "tntButton",     "Bigbutton",
                                 "Fastbutton", "Splittebutton", "coinButton"};
const char* const kBalls[] = {"SnowBtn", "DirtBtn", "StoneBtn", "MagmaBtn", "TNTBallBtn"};

bool Shown(host::App& app, const std::string& name) {
  return app.ui().find_shown(app.world(), name) != nullptr;
}

}  // namespace

void Bot::press(host::App& app, host::Vec2 canvas) {
  host::ScriptEvent ev;
  ev.frame = long(app.frame_index());
  ev.kind = host::ScriptEvent::Kind::Press;
  ev.point = canvas;
  app.queue_event(ev);
  holding_ = true;
  finger_ = canvas;
  ++stats_.drags;
}

void Bot::move(host::App& app, host::Vec2 canvas) {
  host::ScriptEvent ev;
  ev.frame = long(app.frame_index());
  ev.kind = host::ScriptEvent::Kind::Move;
  ev.point = canvas;
  app.queue_event(ev);
  finger_ = canvas;
}

void Bot::release(host::App& app) {
  if (!holding_) return;
  host::ScriptEvent ev;
  ev.frame = long(app.frame_index());
  ev.kind = host::ScriptEvent::Kind::Release;
  app.queue_event(ev);
  holding_ = false;
}

bool Bot::click(host::App& app, const std::string& widget) {
  if (!Shown(app, widget)) return false;
  host::ScriptEvent ev;
  ev.frame = long(app.frame_index());
  ev.kind = host::ScriptEvent::Kind::Click;
  ev.name = widget;
  app.queue_event(ev);
  ++stats_.clicks;
  wait_frames_ = 3;  // the click presses now and releases on the next frame
  return true;
}

void Bot::think(host::App& app) {
  if (wait_frames_ > 0) {
    --wait_frames_;
    return;
  }
  host::World& world = app.world();
  const double now = app.time().real_time();

  if (world.scene_index() == 0) {
    release(app);
    click(app, "PlayButton");
    wait_frames_ = 30;
    return;
  }

  // A planned sequence of clicks (the panel visit) runs first, one click at a time.
  if (!plan_.empty()) {
    release(app);
    std::string next = plan_.front();
    plan_.erase(plan_.begin());
    if (!click(app, next)) wait_frames_ = 1;
    return;
  }

  if (now >= next_shop_) {
    next_shop_ = now + kShopEvery;
    if (Shown(app, "AppearPanel")) {
      ++stats_.shop_visits;
      plan_.push_back("AppearPanel");
      for (const char* u : kUpgrades) plan_.push_back(u);
      plan_.push_back("ButtonShop");
      for (const char* b : kBalls) plan_.push_back(b);
      plan_.push_back("ButtonUpgrades");
      plan_.push_back("HiddenPanel");
      return;
    }
  }

  if (now >= next_ability_check_) {
    next_ability_check_ = now + kAbilityEvery;
    for (const auto& a : kAbilities) {
      host::Entity* bar = app.ui().find_shown(world, a[0]);
      auto* img = bar ? bar->get<host::Image>() : nullptr;
      if (img && img->fill_amount() >= 1.0f && Shown(app, a[1])) {
        release(app);
        click(app, a[1]);
        ++stats_.ability_fires;
        return;
      }
    }
  }

  chase_pickups(app);
}

void Bot::chase_pickups(host::App& app) {
  host::Camera* cam = host::Camera::main();
  if (!cam) return;
  // The nearest thing worth touching: mineral pickups resting in the shaft, and power-ups.
  host::Vec2 best;
  float best_d = std::numeric_limits<float>::max();
  for (host::Entity* e : app.world().entity_list()) {
    const std::string& n = e->name();
    // Pickups are template clones named Mineral...(Clone) or PowerUp...(Clone); the name test
    // is cheap, and blocks and walls are most of the world.
    const bool pickup = n.size() > 7 && n.compare(n.size() - 7, 7, "(Clone)") == 0 &&
                        (n.compare(0, 7, "Mineral") == 0 || n.compare(0, 7, "PowerUp") == 0);
    if (!pickup || !e->active() || e->destroying()) continue;
    host::Vec2 c = app.ui().screen_to_canvas(cam->world_to_screen(e->position()));
    // Only what is on screen and clear of the HUD strips.
    if (c.x < 60 || c.x > 1020 || c.y < 300 || c.y > 1650) continue;
    float d = host::Vec2::distance(c, holding_ ? finger_ : host::Vec2{540, 960});
    if (d < best_d) {
      best_d = d;
      best = c;
    }
  }
  if (best_d == std::numeric_limits<float>::max()) {
    release(app);
    return;
  }
  if (!holding_) {
    // A press that would land on a widget is a button press, not a drag: skip this frame.
    if (app.ui().hit_test(app.world(), best)) return;
    press(app, best);
    return;
  }
  host::Vec2 step = best - finger_;
  float len = step.length();
  move(app, len <= kFingerSpeed ? best : finger_ + step * (kFingerSpeed / len));
}

}  // namespace app
