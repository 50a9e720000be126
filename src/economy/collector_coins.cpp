// The collector follows the pointer in world space; it ignores presses the UI takes.
#include "economy/collector_coins.h"

#include "economy/ui_script.h"
#include "host/app.h"

void CollectorCoins::OnCreate() {
  if (auto* s = entity().get<host::Sprite>()) spriteRenderer = s;
  if (auto* c = entity().get<host::Collider>()) col = c;
  isAvailable = false;
}

void CollectorCoins::OnStartup() {
  SetAlpha(0.0f);
  if (col) col->switch_on(false);
  // In the dive the direction keys and the stick drag the collector as a finger would, from
  // where it last was; with the panel open they move the focus instead.
  host::App::current().set_key_pointer(
      [self = host::Ref<CollectorCoins>(this)]() -> std::optional<host::Vec2> {
        CollectorCoins* c = self.get();
        host::Camera* cam = host::Camera::main();
        if (!c || !cam || UIScript::mainMenu || !c->entity().active()) return std::nullopt;
        if (!c->placed_)  // never shown yet: the middle of the view
          return host::Vec2{float(host::screen_width()), float(host::screen_height())} * 0.5f;
        return cam->world_to_screen(c->position());
      });
}

float CollectorCoins::Alpha() const { return spriteRenderer ? spriteRenderer->color.a : 0.0f; }

void CollectorCoins::SetAlpha(float a) {
  if (spriteRenderer) spriteRenderer->color.a = a;
}

void CollectorCoins::OnFrame() {
  if (host::ui().selected()) return;
  host::Input& in = host::input();
  host::Camera* cam = host::Camera::main();
  if (!cam) return;
  // A press that landed on a widget belongs to the UI.
  if (in.pointer_pressed() && !UIScript::mainMenu && !host::ui().pointer_over_ui()) {
    host::Vec2 w = cam->screen_to_world(in.pointer_position());
    if (!isAvailable || fade_.running()) {
      CancelFade();
      Reactivate(w);
      isDragging = true;
      offset = host::Vec2{};
    } else {
      offset = position() - w;
      isDragging = true;
    }
  }
  if (isDragging && isAvailable) {
    if (in.pointer_held()) {
      entity().set_position(cam->screen_to_world(in.pointer_position()) + offset);
    }
    if (in.pointer_released()) {
      isDragging = false;
      fade_ = start_task(FadeAndDisable());
    }
  }
}

void CollectorCoins::Reactivate(host::Vec2 p) {
  entity().set_position(p);
  placed_ = true;
  SetAlpha(1.0f);
  if (col) col->switch_on(true);
  isAvailable = true;
}

void CollectorCoins::CancelFade() {
  fade_.stop();
  fade_ = {};
}

host::Task CollectorCoins::FadeAndDisable() {
  float a0 = Alpha();
  float elapsed = 0.0f;
  while (elapsed < fadeDuration) {
    SetAlpha(host::lerp(a0, 0.0f, elapsed / fadeDuration));
    elapsed += host::time().frame_time();
    co_await host::NextFrame{};
  }
  SetAlpha(0.0f);
  if (col) col->switch_on(false);
  fade_ = {};
  isAvailable = false;
}
