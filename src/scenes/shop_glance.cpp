#include "scenes/shop_glance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "art/icons.h"
#include "economy/keys.h"
#include "host/app.h"
#include "host/comfort.h"
#include "host/ui_feedback.h"
#include "menus/menui.h"
#include "scenes/hud_widgets.h"
#include "scenes/style.h"
#include "scenes/tiers.h"

namespace scenes {

namespace {

constexpr const char* kBalls[5] = {keys::kSnowBall, keys::kDirtBall, keys::kStoneBall,
                                   keys::kMagmaBall, keys::kTNTBall};
constexpr float kCheckEvery = 0.5f;  // real seconds between badge checks while the panel is shut
constexpr float kSparkRise = 0.3f;  // of a spark's speed that goes up or down

std::string OneDecimal(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", double(v));
  return buf;
}

std::string Arrow(const std::string& a, const std::string& b) { return a + " \u2192 " + b; }

int Mineral(const char* key) { return std::max(0, keys::MineralIndex(key)); }

template <size_t N>
int DurationIndex(const std::array<DurationTier, N>& t, int value) {
  for (size_t i = 0; i < N; ++i)
    if (t[i].value == value) return int(i);
  return -1;
}

template <size_t N>
void Duration(const std::array<DurationTier, N>& t, const char* key, ShopGlance::State& s) {
  int v = host::prefs().get_int(key, 0);
  if (v == 0) v = t[0].value;  // the HUD stores the first tier over an absent key
  const int i = DurationIndex(t, v);
  s.levels = int(N) - 1;
  s.level = std::max(i, 0);
  s.maxed = i + 1 >= int(N);
  const std::string now = "Lasts " + std::to_string(v) + " s";
  if (i < 0 || s.maxed) {
    s.gives = now;
    if (i < 0) s.maxed = true;  // a value off the table sells nothing
    return;
  }
  s.mineral = Mineral(t[size_t(i) + 1].price.requiredMaterial);
  s.cost = t[size_t(i) + 1].price.cost;
  s.gives = Arrow(now, std::to_string(t[size_t(i) + 1].value) + " s");
}

}  // namespace

ShopGlance::State ShopGlance::state(Offer offer, int ball) {
  auto& p = host::prefs();
  State s;
  switch (offer) {
    case Offer::Pickaxe: {
      const int t = std::clamp(p.get_int(keys::kTipoPico, 0), 0, 5);
      s.level = t;
      s.levels = 5;
      s.maxed = t >= 5;
      const std::string now = "Damage " + std::to_string(kPickaxeTiers[size_t(t)].damage);
      if (s.maxed) {
        s.gives = now;
        break;
      }
      const PickaxeTier& next = kPickaxeTiers[size_t(t) + 1];
      s.mineral = Mineral(next.price.requiredMaterial);
      s.cost = next.price.cost;
      s.gives = Arrow(now, std::to_string(next.damage));
      break;
    }
    case Offer::Tnt: {
      const int t = std::clamp(p.get_int(keys::kTipoTNT, 0), 0, 6);
      s.level = t;
      s.levels = 6;
      s.maxed = t >= 6;
      const std::string now = "Blast " + OneDecimal(kTntTiers[size_t(t)].blastRadius);
      if (s.maxed) {
        s.gives = now;
        break;
      }
      const TntTier& next = kTntTiers[size_t(t) + 1];
      s.mineral = Mineral(next.price.requiredMaterial);
      s.cost = next.price.cost;
      s.gives = Arrow(now, OneDecimal(next.blastRadius));
      break;
    }
    case Offer::Grow: Duration(kBigTiers, keys::kBig, s); break;
    case Offer::Fast: Duration(kFastTiers, keys::kFast, s); break;
    case Offer::Splitter: Duration(kSplitterTiers, keys::kSplitter, s); break;
    case Offer::Collector: {
      const int t = std::clamp(p.get_int(keys::kCoinCollector, 0), 0, 5);
      s.level = t;
      s.levels = 5;
      s.maxed = t >= 5;
      if (s.maxed) {
        s.gives = "Gathers by itself";
        break;
      }
      const DurationTier& next = kCoinTiers[size_t(t) + 1];
      s.mineral = Mineral(next.price.requiredMaterial);
      s.cost = next.price.cost;
      // Tiers 1 to 4 widen the ring a tenth each; the last one gathers every gem by itself.
      s.gives = t + 1 == 5 ? "Next: gathers by itself"
                           : Arrow("Ring x" + std::to_string(t + 1), "x" + std::to_string(t + 2));
      break;
    }
    case Offer::Ball: {
      const int b = std::clamp(ball, 0, 4);
      const int l = std::clamp(keys::GetInt(kBalls[b]), 0, Menui::kNivelMaximo);
      s.level = l;
      s.levels = Menui::kNivelMaximo;
      s.maxed = l >= Menui::kNivelMaximo;
      s.mineral = b;
      // The row's own line says what the ball does; the level says how many are owned.
      if (!s.maxed) s.cost = Menui::PrecioBola(l);
      break;
    }
  }
  s.payable = !s.maxed && wallet::Count(keys::kWallet[size_t(s.mineral)]) >= s.cost;
  // The collector takes no tier while its ring is already at full size.
  if (offer == Offer::Collector && !(p.get_float(keys::kSizeCoin, 0.0f) < 0.6f)) s.payable = false;
  return s;
}

void ShopGlance::add(Offer offer, int ball, host::Entity& row, host::Image& button) {
  using namespace style;
  host::World& w = world();
  const std::string name = button.entity().name();
  Row r{offer, ball, host::EntityRef(&row), host::EntityRef(&button.entity()), {}, {}, detail, {}};
  // Level on the title's line, right of it; what it can do now on the line under the detail.
  host::Label& level = hud::Text(w, name + "Level", &row, {55.0f, -40.0f}, {190.0f, 50.0f}, "",
                                 kSmall * 0.8f, kButton, host::Align::Right);
  level.outline = false;
  r.level = &level;
  host::Label& pay = hud::Text(w, name + "Pay", &row, {-95.0f, 50.0f}, {420.0f, 40.0f}, "",
                               kSmall * 0.72f, kText, host::Align::Left);
  pay.outline = false;
  r.pay = &pay;
  // Dims the button while the wallet cannot pay; presses go through to the button.
  host::Image& shade = hud::Panel(w, name + "Shade", &button.entity(), {0.0f, 0.0f}, button.size,
                                  kUnpayableShade, button.corner_radius);
  shade.catches_input = false;
  shade.entity().set_active(false);
  r.shade = &shade;
  detail = {};
  rows_.push_back(r);
}

void ShopGlance::OnStartup() {
  for (Row& r : rows_) {
    r.shown_level = -1;
    r.payable_at_close = false;
  }
  was_open_ = window && window->active();
  next_check_ = 0.0f;
}

void ShopGlance::refresh(Row& r, bool open) {
  const State s = state(r.offer, r.ball);
  if (open) {
    auto set = [](const host::Ref<host::Label>& l, const std::string& t) {
      if (l && l->text != t) l->text = t;
    };
    set(r.level, "Lv " + std::to_string(s.level) + "/" + std::to_string(s.levels));
    if (!s.gives.empty()) set(r.gives, s.gives);
    set(r.pay, s.maxed     ? std::string("All bought")
               : s.payable ? std::string("Can buy now")
                           // 64-bit: a tampered wallet can hold any int.
                           : "Need " +
                                 std::to_string(int64_t(s.cost) -
                                                wallet::Count(keys::kWallet[size_t(s.mineral)])) +
                                 " more");
    if (r.pay)
      r.pay->color = s.payable ? style::kGood : style::kText.with_alpha(s.maxed ? 0.6f : 0.75f);
    if (r.shade) r.shade->entity().set_active(!s.payable && !s.maxed);
    if (r.shown_level >= 0 && s.level > r.shown_level) celebrate(r, s);
    r.shown_level = s.level;
  } else {
    r.shown_level = -1;
  }
  if (!open && s.payable && !r.payable_at_close && badge) badge->set_active(true);
}

void ShopGlance::OnFrame() {
  const bool open = window && window->active();
  if (open && !was_open_ && opened) opened();
  if (open) {
    for (int i = 0; i < 5; ++i)
      if (wallet[size_t(i)]) {
        const std::string t = std::to_string(wallet::Count(keys::kWallet[size_t(i)]));
        if (wallet[size_t(i)]->text != t) wallet[size_t(i)]->text = t;
      }
    if (badge) badge->set_active(false);
    for (Row& r : rows_) refresh(r, true);
  } else if (was_open_) {
    // Shut: what the wallet could pay now is known to the player; only a new one counts.
    for (Row& r : rows_) {
      r.payable_at_close = state(r.offer, r.ball).payable;
      r.shown_level = -1;
    }
  } else {
    next_check_ -= host::time().unscaled_frame_time();
    if (next_check_ <= 0.0f) {
      next_check_ = kCheckEvery;
      for (Row& r : rows_) refresh(r, false);
    }
  }
  was_open_ = open;
}

void ShopGlance::celebrate(Row& r, const State& s) {
  host::Entity* button = r.button.get();
  host::Entity* over = window.get();
  if (!button || !over) return;
  host::World& w = world();
  // On the window, so the rows below do not cover it.
  host::Entity& burst = hud::Node(w, "Burst", over, {0.0f, 0.0f});
  burst.set_position(button->position());
  auto& b = burst.add<PurchaseBurst>();
  b.row = host::EntityRef(button);
  constexpr int kSparks = 12;
  for (int k = 0; k < kSparks; ++k) {
    const float a = 6.2831853f * float(k) / float(kSparks) + 0.3f;
    const float speed = 420.0f + 120.0f * float(k % 3);
    // Flat: they fan out sideways along the row instead of over the rows above and below.
    host::Image& spark = hud::Panel(w, "Chispa", &burst, {0.0f, 0.0f}, {18.0f, 18.0f},
                                    k % 2 ? style::kButton : style::kText, 9.0f);
    spark.catches_input = false;
    b.sparks.push_back({host::EntityRef(&spark.entity()),
                        host::Vec2{std::cos(a) * speed, std::sin(a) * speed * kSparkRise}});
  }
  // Over the price button, in cream: the gold of the button would swallow gold text.
  host::Label& text = hud::Text(w, "BurstText", &burst, {0.0f, PurchaseBurst::kTextFrom},
                                {300.0f, 60.0f},
                                s.maxed ? "MAX!" : "Level " + std::to_string(s.level) + "!",
                                style::kBody, style::kText);
  b.text = &text;
  if (r.level) host::WidgetFeedback::Pulse(r.level->entity(), style::kFlashDone);
}

void PurchaseBurst::OnFrame() {
  // Drawn on the window, over every page: it must not outlive the page its offer is on.
  if (host::Entity* r = row.get(); !r || !r->active()) {
    entity().destroy();
    return;
  }
  const float dt = host::time().unscaled_frame_time();
  age += dt;
  const float t = std::min(age / kSeconds, 1.0f);
  // Reduced motion: the sparks drift a gentle share of the way and the level barely rises.
  const bool reduced = host::comfort().reduced_motion;
  for (auto& [spark, v] : sparks)
    if (host::Entity* e = spark.get()) {
      const host::Vec2 step = v * dt * (1.0f - t);
      e->set_local_position(e->local_position() + (reduced ? step * host::kGentle : step));
      if (auto* img = e->get<host::Image>()) img->color.a = 1.0f - t;
    }
  if (text) {
    const float rise = reduced ? (kTextTo - kTextFrom) * host::kGentle : kTextTo - kTextFrom;
    text->entity().set_local_position(host::Vec2{0.0f, kTextFrom + rise * t});
    text->color.a = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
  }
  if (age >= kSeconds) entity().destroy();
}

}  // namespace scenes
