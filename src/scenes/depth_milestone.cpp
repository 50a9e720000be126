#include "scenes/depth_milestone.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/app.h"
#include "host/comfort.h"
#include "scenes/hud_widgets.h"
#include "scenes/style.h"

namespace scenes {

namespace {

constexpr int kSparks = 28;
constexpr float kFlashSeconds = 0.6f;
constexpr float kRise = 46.0f;  // canvas pixels the message rises while it shows

}  // namespace

int DepthMilestone::Reached(int before, int now) {
  // The caption's milestones and every full bar (each whole hundred): a jump past several
  // shows the deepest one only.
  int deepest = 0;
  for (int u : UpgradeBar::kUmbrales)
    if (u > before && u <= now) deepest = u;
  const int hundreds = now / 100 * 100;
  if (hundreds >= 100 && hundreds > before) deepest = std::max(deepest, hundreds);
  return deepest;
}

void DepthMilestone::OnStartup() {
  primed_ = false;
  age_ = -1.0f;
  if (flash) flash->color.a = 0.0f;
  if (message) {
    message_y_ = message->entity().local_position().y;
    message->entity().set_active(false);
  }
}

void DepthMilestone::OnFrame() {
  if (UpgradeBar* b = bar.get()) {
    // The bar has worked the score out once (a restored dive starts deep): from there on.
    if (!primed_ && b->ultimaPuntuacionEnviada != -1) {
      primed_ = true;
      last_ = b->porcentaje;
    } else if (primed_ && b->porcentaje != last_) {
      if (int m = Reached(last_, b->porcentaje)) celebrate(m);
      last_ = b->porcentaje;
    }
  }
  if (age_ < 0.0f) return;
  // Real time, as the purchase burst: a panel opened at once would otherwise freeze it.
  const float dt = host::time().unscaled_frame_time();
  age_ += dt;
  const float t = std::min(age_ / kSeconds, 1.0f);
  // Reduced motion: the sparks drift out slowly and the message barely rises (the flash
  // itself is one the drawing leaves out).
  const bool reduced = host::comfort().reduced_motion;
  const float motion = reduced ? intensity * host::kGentle : intensity;
  if (flash) flash->color.a = 0.85f * intensity * std::max(0.0f, 1.0f - age_ / kFlashSeconds);
  for (auto& [spark, v] : sparks_)
    if (host::Entity* e = spark.get()) {
      const host::Vec2 step = v * dt * (1.0f - t);
      e->set_local_position(e->local_position() + (reduced ? step * host::kGentle : step));
      if (auto* img = e->get<host::Image>()) img->color.a = std::max(0.0f, 1.0f - 1.6f * t);
    }
  if (message) {
    message->entity().set_local_position(
        host::Vec2{0.0f, message_y_ - kRise * motion * std::sqrt(t)});
    message->color.a = t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f;
  }
  if (age_ >= kSeconds) {
    age_ = -1.0f;
    for (auto& s : sparks_)
      if (host::Entity* e = s.first.get()) e->destroy();
    sparks_.clear();
    if (message) message->entity().set_active(false);
    if (flash) flash->color.a = 0.0f;
  }
}

void DepthMilestone::celebrate(int milestone) {
  for (auto& s : sparks_)
    if (host::Entity* e = s.first.get()) e->destroy();
  sparks_.clear();
  age_ = 0.0f;
  if (audio && chime) audio->play_one_shot(chime);
  if (message) {
    message->text = std::to_string(milestone) + "% deep!";
    message->color.a = 1.0f;
    message->entity().set_active(true);
    host::WidgetFeedback::Pulse(message->entity(), host::Color::clear());
  }
  const int n = int(std::lround(kSparks * std::clamp(intensity, 0.0f, 1.0f)));
  for (int k = 0; k < n; ++k) {
    // Out of the bar's two ends and down over the shaft, never up off the screen.
    const float a = 3.14159265f * (float(k) + 0.5f) / float(n);
    const float speed = 520.0f + 160.0f * float(k % 4);
    host::Image& spark = hud::Panel(world(), "HitoChispa", &entity(), {0.0f, 0.0f},
                                    {20.0f, 20.0f}, k % 3 ? style::kButton : style::kText, 10.0f);
    spark.catches_input = false;
    sparks_.push_back({host::EntityRef(&spark.entity()),
                       host::Vec2{std::cos(a) * speed * 1.4f, std::sin(a) * speed * 0.5f}});
  }
}

}  // namespace scenes
