// Pulse and shake of a widget, with a flash that fades over it.
#include "host/ui_feedback.h"

#include <cmath>
#include <numbers>

#include "host/app.h"
#include "host/comfort.h"
#include "host/ui.h"
#include "host/world.h"

namespace host {

WidgetFeedback& WidgetFeedback::Play(Entity& e, Kind kind, Color flash) {
  WidgetFeedback* f = e.get<WidgetFeedback>();
  if (!f) f = &e.add<WidgetFeedback>();
  f->play(kind, flash);
  return *f;
}

void WidgetFeedback::play(Kind kind, Color flash) {
  if (!playing_) {
    rest_position_ = entity().local_position();
    rest_scale_ = entity().local_scale();
  }
  kind_ = kind;
  flash_ = flash;
  time_ = 0.0f;
  playing_ = true;
  if (!overlay_ && flash.a > 0.0f) {
    // Same size and corners as the widget's own image; drawn over its face, under its icon
    // and caption (children draw after their parent, lower layers first).
    Entity& o = world().create(entity().name() + "Destello", &entity());
    Image& img = o.add<Image>();
    img.catches_input = false;
    img.flash = true;
    img.layer = -1;
    if (const Image* own = entity().get<Image>()) {
      img.size = own->size;
      img.corner_radius = own->corner_radius;
    } else if (const Widget* w = entity().get<Widget>()) {
      img.size = w->size;
    }
    overlay_ = EntityRef(&o);
  }
  if (Entity* o = overlay_.get()) o->set_active(flash.a > 0.0f);
  pose(0.0f);
}

void WidgetFeedback::OnFrame() {
  if (!playing_) return;
  time_ += time().unscaled_frame_time();
  const float length = kind_ == Kind::Pulse ? kPulseSeconds : kShakeSeconds;
  if (time_ >= length) return finish();
  pose(time_ / length);
}

void WidgetFeedback::pose(float t) {
  if (kind_ == Kind::Pulse) {
    // Up quickly, back down gently.
    const float up = 0.3f;
    const float peak = gentle(kPulseScale, 1.0f);
    const float s = t < up ? lerp(1.0f, peak, ease_out(t / up))
                           : lerp(peak, 1.0f, ease_in_out((t - up) / (1.0f - up)));
    entity().set_local_scale(rest_scale_ * s);
  } else {
    // Three swings that die away.
    const float swing = std::sin(t * 3.0f * 2.0f * std::numbers::pi_v<float>) * (1.0f - t);
    entity().set_local_position(rest_position_ + Vec2{swing * gentle(kShakePixels, 0.0f), 0.0f});
  }
  if (Entity* o = overlay_.get())
    if (auto* img = o->get<Image>()) img->color = flash_.with_alpha(flash_.a * (1.0f - ease_out(t)));
}

void WidgetFeedback::finish() {
  if (!playing_) return;
  playing_ = false;
  entity().set_local_position(rest_position_);
  entity().set_local_scale(rest_scale_);
  if (Entity* o = overlay_.get()) o->set_active(false);
}

}  // namespace host
