#include "scenes/first_dive_hints.h"

#include <algorithm>
#include <cmath>

#include "economy/keys.h"
#include "economy/mineral_pooler.h"
#include "economy/minerals.h"
#include "host/app.h"
#include "host/render.h"

namespace scenes {

namespace {

constexpr float kFadeIn = 0.3f;
constexpr float kFadeOut = 0.4f;

bool Full(const host::Ref<host::Image>& bar) { return bar && bar->fill_amount() >= 1.0f; }

int Bit(FirstDiveHints::Hint h) { return 1 << int(h); }

}  // namespace

bool FirstDiveHints::done(Hint h) { return (keys::GetInt(keys::kHints) & Bit(h)) != 0; }

void FirstDiveHints::mark_done(Hint h) {
  const int32_t now = keys::GetInt(keys::kHints);
  if ((now & Bit(h)) == 0) host::prefs().set_int(keys::kHints, now | Bit(h));
}

void FirstDiveHints::OnStartup() {
  current_ = -1;
  shown_for_ = fade_ = 0.0f;
  fading_out_ = false;
  bar_was_full_ = any_bar_full();
  show(0.0f);
}

bool FirstDiveHints::any_bar_full() const {
  return std::any_of(bars.begin(), bars.end(), Full);
}

bool FirstDiveHints::gem_waiting() const {
  MineralPooler* pooler = MineralPooler::instancia.get();
  host::Camera* cam = host::Camera::main();
  if (!pooler || !cam) return false;
  const float half_h = cam->ortho_size, half_w = cam->ortho_size * cam->aspect();
  const host::Vec2 c = cam->entity().position();
  for (const auto& type : pooler->minerales)
    for (const host::EntityRef& ref : type.pool) {
      host::Entity* e = ref.get();
      if (!e || !e->active()) continue;
      const auto* m = e->get<Minerals>();
      const host::Vec2 p = e->position();
      if (m && !m->isDisappearing && std::abs(p.x - c.x) < half_w && std::abs(p.y - c.y) < half_h)
        return true;
    }
  return false;
}

bool FirstDiveHints::acted_on(Hint h) const {
  switch (h) {
    case kDrag:
      // A gem gathered: the player found out how.
      for (const char* k : keys::kLifetime)
        if (keys::GetInt(k) > 0) return true;
      return false;
    case kPanel:
      return panel && panel->active();
    case kAbility:
      // A bar that was full emptied: an ability went off.
      return bar_was_full_ && !any_bar_full();
    case kCount:
      break;
  }
  return false;
}

bool FirstDiveHints::applies(Hint h) const {
  if (panel && panel->active()) return false;
  switch (h) {
    case kDrag:
      return gem_waiting();
    case kPanel:
      return badge && badge->active();
    case kAbility:
      return any_bar_full();
    case kCount:
      break;
  }
  return false;
}

void FirstDiveHints::show(float alpha) {
  if (!line) return;
  line->alpha = alpha;
  if (line->entity().active() != (alpha > 0.0f)) line->entity().set_active(alpha > 0.0f);
}

void FirstDiveHints::OnFrame() {
  const float dt = host::time().frame_time();  // game time: the open panel holds it still
  if (current_ < 0) {
    for (int i = 0; i < kCount; ++i) {
      const Hint h = Hint(i);
      // Catching comes first: a full bar at the start (bars keep their fill) waits for it.
      if (h != kDrag && !done(kDrag)) break;
      if (done(h)) continue;
      if (acted_on(h)) {
        // Found out without being told (a returning player's store, or by chance).
        mark_done(h);
        continue;
      }
      if (!applies(h)) continue;
      current_ = i;
      shown_for_ = fade_ = 0.0f;
      fading_out_ = false;
      if (label) label->text = kTexts[size_t(i)];
      break;
    }
  } else {
    const Hint h = Hint(current_);
    shown_for_ += dt;
    if (!fading_out_) {
      if (acted_on(h) || shown_for_ >= kLongEnough) {
        mark_done(h);
        fading_out_ = true;
      } else if (!applies(h)) {
        fading_out_ = true;  // not learned: it may come back when it applies again
      }
    }
    if (panel && panel->active()) fade_ = 0.0f;  // the panel covers it: gone at once
    if (fading_out_) {
      fade_ -= dt / kFadeOut;
      if (fade_ <= 0.0f) {
        fade_ = 0.0f;
        current_ = -1;
      }
    } else {
      fade_ = std::min(1.0f, fade_ + dt / kFadeIn);
    }
  }
  bar_was_full_ = any_bar_full();
  show(current_ < 0 ? 0.0f : fade_);
}

}  // namespace scenes
