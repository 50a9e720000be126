// A mineral pickup's life: appear, bob, fly to its counter, count, back to the pool.
#include "economy/minerals.h"

#include <cmath>
#include <numbers>

#include "economy/keys.h"
#include "economy/ui_manager.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "host/log.h"
#include "host/ui_feedback.h"
#include "menus/logros_leader.h"

void Minerals::OnCreate() {
  mainCam = host::Camera::main();
  if (auto* a = entity().get<host::AudioSource>()) audioSource = a;
}

void Minerals::OnStartup() {
  if (host::Entity* e = world().find_with_tag("LimiteSuperior")) limiteSuperior = e->ref();
}

int Minerals::KindIndex() const {
  if (cobre) return 0;
  if (rubi) return 1;
  if (gold) return 2;
  if (diamond) return 3;
  if (emerald) return 4;
  return -1;
}

void Minerals::OnActivate() {
  entity().set_local_scale(host::Vec2{0.0f, 0.0f});
  isDisappearing = false;
  start_task(PopEffect());
}

void Minerals::SetStartPosition(host::Vec2 position) {
  startPosition = position;
  entity().set_position(position);
}

void Minerals::OnFrame() {
  if (isDisappearing) return;
  float bob = std::sin(float(host::time().game_time()) * idleSpeed) * idleAmplitude;
  entity().set_position(host::Vec2{startPosition.x, startPosition.y + bob});
  // Dropped above the upper limit (a block broken above the view): the limit only moves down
  // and away, so it would never touch it. Clear of it by a unit, past any overlap, it goes
  // back to its pool as if touched; with the auto-collector on, it flies home once it has
  // appeared, as every pickup then does.
  constexpr float kClearOfLimit = 1.0f;
  if (host::Entity* limite = limiteSuperior.get();
      limite && startPosition.y > limite->position().y + kClearOfLimit &&
      host::prefs().get_int(keys::kAutoCollector, 0) != 1)
    entity().set_active(false);
}

void Minerals::OnTrigger(host::Entity& other) {
  if (isDisappearing) return;
  if (other.tag() == "Collector")
    StartFlight();
  else if (other.tag() == "LimiteSuperior")
    entity().set_active(false);
}

void Minerals::StartFlight() { start_task(FlyToUIAndDisappear()); }

host::Task Minerals::PopEffect() {
  const float d = 0.2f;
  float t = 0.0f;
  while (t < d) {
    float a = std::sin(t / d * std::numbers::pi_v<float> / 2.0f);
    entity().set_local_scale(finalScale * 1.2f * a);
    t += host::time().frame_time();
    co_await host::NextFrame{};
  }
  entity().set_local_scale(finalScale);
  if (host::prefs().get_int(keys::kAutoCollector, 0) == 1) StartFlight();
}

host::Task Minerals::FlyToUIAndDisappear() {
  isDisappearing = true;
  if (audioSource && sonidoRecoleccion) audioSource->play_one_shot(sonidoRecoleccion);

  int kind = KindIndex();
  host::Widget* target = UIManager::instancia && kind >= 0 ? UIManager::instancia->Target(kind)
                                                           : nullptr;
  if (!target) {
    host::log::warning("No se encontró el UI objetivo.");
    entity().set_active(false);
    co_return;
  }
  host::Ref<host::Widget> targetRef(target);

  const host::Vec2 start = entity().position();
  const float T = 1.0f;
  float elapsed = 0.0f;
  const host::Vec2 s0 = entity().local_scale();
  // The camera moves while the pickup flies, so the target is re-read every frame.
  auto targetPoint = [&]() -> host::Vec2 {
    host::Camera* cam = mainCam ? mainCam.get() : host::Camera::main();
    if (!targetRef || !cam) return start;
    return cam->screen_to_world(targetRef->screen_position());
  };
  while (elapsed < T) {
    host::Vec2 target_w = targetPoint();
    float u = elapsed / T;
    float c = host::clamp01(u);
    host::Vec2 p1 = start + (target_w - start) * 0.5f + host::Vec2{0.0f, 1.0f};
    entity().set_position(
        host::Vec2::lerp(host::Vec2::lerp(start, p1, c), host::Vec2::lerp(p1, target_w, c), c));
    if (u > 0.8f)
      entity().set_local_scale(
          host::Vec2::lerp(s0, host::Vec2{}, host::clamp01((u - 0.8f) / 0.2f)));
    elapsed += host::time().frame_time();
    co_await host::NextFrame{};
  }
  entity().set_position(targetPoint());
  entity().set_local_scale(host::Vec2{0.0f, 0.0f});

  int32_t lifetime = wallet::Collect(keys::kWallet[kind]);
  // The counter's icon pops as the mineral lands in it.
  if (targetRef) host::WidgetFeedback::Pulse(targetRef->entity(), host::Color::clear());
  Mineral = keys::kLifetime[kind];
  if (lifetime > 1000) {
    auto& p = host::prefs();
    const char* flag = keys::kAchievementFlag[kind];
    // The flag is written only once the report has gone out, so a missing client
    // leaves the report for a later collection instead of losing it.
    if (p.get_int(flag, 0) == 0 && LogrosLeader::instanceLeader) {
      LogrosLeader::instanceLeader->Minerals1000(kind);
      p.set_int(flag, 1);
    }
  }
  if (UIScript::instancia) UIScript::instancia->UpdateUI();
  entity().set_active(false);
}
