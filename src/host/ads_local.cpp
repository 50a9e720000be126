// The local stand-in ad network (see ads_local.h).
#include "host/ads_local.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "host/app.h"
#include "host/log.h"
#include "host/render.h"
#include "host/ui.h"
#include "host/ui_build.h"
#include "host/world.h"

namespace host {
namespace {

// Over everything the game draws, the banner just under the full-screen ads.
constexpr int kFullScreenLayer = 1000;
constexpr int kBannerLayer = 900;
constexpr float kBannerHeight = 170.0f;  // the strip the game keeps free at the bottom

// The canvas keeps 9:16 and is centred; a banner sits against the screen's own bottom edge
// and spans its whole width, as a real one does on a taller or wider screen.
class PinToScreenBottom : public Component {
 public:
  void OnStartup() override { Place(); }
  void OnFrame() override { Place(); }

 private:
  // Works in canvas units: dividing the fit's offset by its scale turns the screen margin into
  // them. With an offset of 60 down and a scale of 0.5 the margin is 120, so the strip's centre
  // lands at kCanvasHeight + 120 - 85, which is 35 below the canvas edge.
  void Place() {
    const CanvasFit fit = canvas_fit(screen_width(), screen_height());
    // Without a positive scale the division below has no meaning, so the strip stays where it was.
    if (fit.scale <= 0.0f) return;
    const Vec2 margin = fit.offset / fit.scale;
    const Vec2 p{kCanvasWidth / 2, kCanvasHeight + margin.y - kBannerHeight / 2};
    // Runs every frame, so the position is written only when it has changed.
    if (!(entity().local_position() == p)) entity().set_local_position(p);
    if (auto* img = entity().get<Image>()) img->size.x = kCanvasWidth + 2 * margin.x;
  }
};

constexpr Color kShade = Color::hex(0x05040a, 0.97f);
constexpr Color kCard = Color::hex(0x1f6f8b);
constexpr Color kCardAlt = Color::hex(0x8b3a62);
constexpr Color kAccent = Color::hex(0xffd166);
constexpr Color kInk = Color::hex(0x101018);

// Made-up products, so the stand-in looks like an ad without being one.
struct Pitch {
  const char* product;
  const char* line;
};
constexpr Pitch kPitches[] = {
    {"Crystal Caverns", "Build the deepest crystal city!"},
    {"Tiny Tanker", "Drive a tanker across the tiny sea."},
    {"Garden Bloom", "Grow a garden in five minutes a day."},
    {"Rocket Chef", "Cook in orbit. Serve the stars."},
};

// Hosts the network's timed tasks; lives across scene loads.
class AdDriver : public Component {};

// A coroutine, so `fn` is taken by value: the frame must own it while suspended. Zero or negative
// seconds still wait for the next frame, so the callback never runs inside the call that scheduled
// it.
Task Later(float seconds, std::function<void()> fn) {
  if (seconds > 0.0f)
    co_await WaitRealSeconds{seconds};
  else
    co_await NextFrame{};
  fn();
}

// Ad copy wraps within its card.
Label& Text(World& w, const std::string& name, Entity* parent, Vec2 pos, Vec2 size,
            const std::string& text, float font, Color color = Color::white()) {
  Label& l = build::Text(w, name, parent, pos, size, text, font, color);
  l.wrap = true;
  return l;
}

float Env01(const char* name, float fallback) {
  const char* v = std::getenv(name);
  // Unset and empty both mean the default, with no warning.
  if (!v || !*v) return fallback;
  char* end = nullptr;
  float f = std::strtof(v, &end);
  // Rejects text with no number, trailing characters such as "0.5x", and values out of range such
  // as "1.5". The range test is negated so that NaN, which fails both comparisons, is rejected
  // too.
  if (end == v || *end != '\0' || !(f >= 0.0f && f <= 1.0f)) {
    log::warning(std::string(name) + " must be a number from 0 to 1, not \"" + v +
                 "\"; using " + std::to_string(fallback));
    return fallback;
  }
  return f;
}

// A full-screen overlay: shade, ad card, countdown line and the close control.
struct Overlay {
  // References rather than pointers, since the overlay can be destroyed while a clock or callback
  // still holds them.
  EntityRef root, countdown, close;
};

// Builds the widgets only. The caller still has to register the root with set_overlay and cover
// the app; both callbacks are stored in the overlay and run on presses.
Overlay BuildOverlay(World& w, const Pitch& pitch, Color card, const std::string& kind,
                     std::function<void()> on_click, std::function<void()> on_close) {
  Overlay o;
  w.build([&] {
    Image& shade = build::Panel(w, "AdOverlay", nullptr, {kCanvasWidth / 2, kCanvasHeight / 2},
                       {kCanvasWidth, kCanvasHeight}, kShade);
    shade.layer = kFullScreenLayer;
    shade.catches_input = true;  // the game beneath cannot be pressed
    Entity* root = &shade.entity();
    root->keep_across_loads();  // a real ad sits above the app, whatever scene loads
    Text(w, "AdKind", root, {0, -800}, {1000, 60}, kind, 36, kAccent);
    Image& body = build::Panel(w, "AdClick", root, {0, -40}, {900, 1200}, card, 48);
    build::Clickable(body, std::move(on_click));
    Text(w, "AdProduct", &body.entity(), {0, -380}, {820, 140}, pitch.product, 96);
    Text(w, "AdLine", &body.entity(), {0, -180}, {820, 200}, pitch.line, 54);
    // Decorations on the card take no input, so a press on them counts as a press on the card
    // beneath.
    build::Panel(w, "AdArt", &body.entity(), {0, 120}, {420, 300}, kAccent.with_alpha(0.85f), 150)
        .catches_input = false;
    Image& cta = build::Panel(w, "AdInstall", &body.entity(), {0, 450}, {560, 130}, kAccent, 65);
    cta.catches_input = false;
    Text(w, "AdInstallText", &cta.entity(), {0, 0}, {540, 120}, "Learn more", 54, kInk);
    // Left blank here; Countdown fills it in, and an overlay without a clock keeps it blank.
    o.countdown = &Text(w, "AdCountdown", root, {-220, 720}, {560, 90}, "", 48).entity();
    Image& close = build::Panel(w, "AdClose", root, {330, 720}, {300, 120}, Color::white(), 60);
    build::Clickable(close, std::move(on_close)).back = true;
    Text(w, "AdCloseText", &close.entity(), {0, 0}, {280, 110}, "Close", 52, kInk);
    o.root = root;
    o.close = &close.entity();
  });
  return o;
}

// The ad's own clock: it counts on real time while the game beneath gets no frames.
struct Countdown {
  EntityRef label, close;
  std::string caption;
  float left = 0.0f;
  std::function<void()> at_end;

  // Rounds up, so 2.3 seconds left reads as 3 and the number never shows 0 while time remains.
  void show() {
    if (Entity* l = label.get())
      l->get<Label>()->text = caption + std::to_string(int(std::ceil(left)));
  }
  void tick(float dt) {
    if (!at_end) return;  // over
    if (!label) {         // closed early
      // Dropping the callback ends the clock, so a rewarded ad closed before its time gives no
      // reward.
      at_end = nullptr;
      return;
    }
    left -= dt;
    // The small tolerance absorbs rounding left by repeated subtraction, which could otherwise
    // hold a "1" on screen for one more frame.
    if (left > 1e-4f) {
      show();
      return;
    }
    // Matters for interstitials, whose close control starts hidden; for rewarded ads it is already
    // active.
    if (Entity* c = close.get()) c->set_active(true);
    // Moved to a local and cleared before the call, so the clock already counts as over while the
    // callback runs and can end only once. The explicit clear is needed because a moved-from
    // std::function has no guaranteed state.
    auto done = std::move(at_end);
    at_end = nullptr;
    done();
  }
};

// The shade reaches the screen's edges, beyond the 9:16 canvas, so nothing beneath shows or
// takes a press.
void FitShade(Entity& shade) {
  const CanvasFit fit = canvas_fit(screen_width(), screen_height());
  if (fit.scale <= 0.0f) return;
  // The margin lies on both sides of the centred canvas, hence twice its value in each direction
  // below.
  const Vec2 margin = fit.offset / fit.scale;
  if (auto* img = shade.get<Image>())
    img->size = {kCanvasWidth + 2 * margin.x, kCanvasHeight + 2 * margin.y};
}

// Puts the overlay up over a covered app; `tick` runs on each covered frame.
void CoverWith(const Overlay& o, std::function<void(float)> tick) {
  // Fitted once now, so the shade is right before the first covered frame, and again on each
  // covered frame to follow a resized window.
  if (Entity* r = o.root.get()) FitShade(*r);
  EntityRef root = o.root;
  App::current().cover([root, tick = std::move(tick)](float dt) {
    if (Entity* r = root.get()) FitShade(*r);
    if (tick) tick(dt);
  });
}

// Takes the overlay down and gives the game its frames back.
void Uncover(const std::shared_ptr<EntityRef>& root, LocalAdNetwork& net) {
  // The reference sits behind a shared pointer because the close callback that calls this is made
  // before the overlay exists.
  if (Entity* r = root->get()) {
    // Hidden first, so its disappearance does not depend on when destroy() takes effect.
    r->set_active(false);
    r->destroy();
  }
  // Clears the network's overlay before the game resumes, so full_screen_showing() is false again
  // by the time game code can ask to show another ad.
  net.set_overlay({});
  if (App::exists()) App::current().uncover();
}

// Interstitial and rewarded ads share everything but how they end.
template <class Base>
class LocalFullScreen : public Base, public std::enable_shared_from_this<LocalFullScreen<Base>> {
 public:
  LocalFullScreen(std::shared_ptr<LocalAdNetwork> net, std::string unit, uint64_t serial)
      : net_(std::move(net)), unit_(std::move(unit)), serial_(serial) {}

  // Asks without side effects; the random show failure is drawn only in Present(), so a true here
  // can still end in failed_to_open.
  bool can_show() const override { return !destroyed_ && !used_ && !net_->full_screen_showing(); }
  void destroy() override { destroyed_ = true; }
  std::string response_info() const override {
    return "local network, unit " + unit_ + ", ad #" + std::to_string(serial_);
  }

 protected:
  // Runs one showing from start to finish: refuse or fail with an event, else build the overlay,
  // announce it, schedule the paid impression and cover the app with a clock. Only the text,
  // colours, waiting time and end of the clock depend on `rewarded`.
  void Present(bool rewarded, std::function<void(const AdReward&)> on_reward) {
    // A destroyed ad, or one with no app to show in, returns without any event.
    if (destroyed_ || !App::exists()) return;
    // Weak, so the overlay's buttons and the timed tasks do not keep an ad alive after its owner
    // has dropped it.
    std::weak_ptr<LocalFullScreen> self = this->shared_from_this();
    // Takes a pointer to a handler in AdEvents and its arguments. Whether the ad is alive, not
    // destroyed and has a handler is checked when the event fires, not when it is scheduled, so
    // destroy() silences events already under way.
    auto fire = [self](auto member, auto... args) {
      auto s = self.lock();
      if (s && !s->destroyed_ && s->events.*member) (s->events.*member)(args...);
    };
    std::string why;
    if (used_) why = "The ad has already been shown.";
    else if (net_->full_screen_showing()) why = "Another full-screen ad is already showing.";
    else if (net_->show_fails()) why = "The ad failed to start playing.";
    used_ = true;  // a real network never shows an ad twice
    if (!why.empty()) {
      // Sent from a later frame, so the caller has returned from show() before it hears of the
      // failure.
      net_->after(0.0f, [fire, why] { fire(&AdEvents::failed_to_open, AdError{why}); });
      return;
    }
    auto net = net_;
    // Cycles through the pitches by serial number: with four of them, ad #5 takes index 1, "Tiny
    // Tanker".
    const Pitch& pitch = kPitches[serial_ % std::size(kPitches)];
    // An empty cell captured by the close callback and filled once BuildOverlay has returned the
    // root.
    auto shared_ref = std::make_shared<EntityRef>();
    // Every event from here on waits for the game's frames: while the ad covers the app
    // they stop, so the game hears of the impression, the reward and the close only once it
    // runs again, and in that order.
    Overlay o = BuildOverlay(
        App::current().world(), pitch, rewarded ? kCardAlt : kCard,
        rewarded ? "Rewarded ad" : "Advertisement",
        [net, fire] { net->after(0.0f, [fire] { fire(&AdEvents::clicked); }); },
        [net, fire, shared_ref] {
          Uncover(shared_ref, *net);
          net->after(0.0f, [fire] { fire(&AdEvents::closed); });
        });
    *shared_ref = o.root;
    // From here full_screen_showing() is true, which blocks other ads and landing pages until
    // Uncover() clears it.
    net_->set_overlay(o.root);
    if (!rewarded) o.close->set_active(false);  // an interstitial is skippable after a while
    fire(&AdEvents::opened);  // before the game stops
    // Drawn at show time and carried into the task, so the order of draws follows the order of
    // shows.
    const int64_t value = net_->next_value();
    net_->after(0.2f, [fire, value] {
      fire(&AdEvents::impression);
      fire(&AdEvents::paid, AdValue{value, "USD"});
    });
    const auto& st = net_->settings();
    // Shared because the cover callback outlives this call and has to change the clock from frame
    // to frame.
    auto clock = std::make_shared<Countdown>();
    clock->label = o.countdown;
    clock->close = o.close;
    clock->caption = rewarded ? "Reward in " : "Close in ";
    clock->left = rewarded ? st.rewarded_seconds : st.interstitial_seconds;
    EntityRef label = o.countdown;
    if (rewarded) {
      // Runs on a covered frame, so the label changes at once, while the reward goes through
      // after() and reaches the game when its frames resume. It is dropped if the ad has been
      // released or destroyed by then.
      clock->at_end = [self, net, label, on_reward = std::move(on_reward)] {
        if (Entity* l = label.get()) l->get<Label>()->text = "Reward earned";
        net->after(0.0f, [self, on_reward] {
          auto s = self.lock();
          if (s && !s->destroyed_ && on_reward) on_reward(AdReward{"Reward", 1.0});
        });
      };
    } else {
      // The clock has already activated the close control, so only the caption needs clearing.
      clock->at_end = [label] {
        if (Entity* l = label.get()) l->get<Label>()->text = "";
      };
    }
    // Writes the first caption before any tick; with the default settings it reads "Reward in 5"
    // or "Close in 3".
    clock->show();
    CoverWith(o, [clock](float dt) { clock->tick(dt); });
  }

  std::shared_ptr<LocalAdNetwork> net_;
  std::string unit_;
  uint64_t serial_;
  bool destroyed_ = false;
  bool used_ = false;
};

class LocalInterstitial : public LocalFullScreen<InterstitialAd> {
 public:
  using LocalFullScreen::LocalFullScreen;
  void show() override { Present(false, nullptr); }
};

class LocalRewarded : public LocalFullScreen<RewardedAd> {
 public:
  using LocalFullScreen::LocalFullScreen;
  void show(std::function<void(const AdReward&)> on_reward) override {
    Present(true, std::move(on_reward));
  }
};

class LocalBanner : public BannerView, public std::enable_shared_from_this<LocalBanner> {
 public:
  LocalBanner(std::shared_ptr<LocalAdNetwork> net, std::string unit)
      : net_(std::move(net)), unit_(std::move(unit)) {}
  // The strip survives scene loads, so the banner has to take it down itself when its last owner
  // lets go.
  ~LocalBanner() override { RemoveStrip(); }

  void load(const AdRequest&) override {
    if (destroyed_) return;
    // Numbers each load so that only the newest answers. After two quick calls `loads_` is 2; the
    // first task carries 1, sees the mismatch and stops.
    const uint64_t load = ++loads_;
    std::weak_ptr<LocalBanner> self = shared_from_this();
    net_->after(net_->settings().load_delay, [self, load] {
      // The lock also keeps the banner alive through Answer(), even if a handler called there
      // releases the last outside reference.
      auto s = self.lock();
      if (!s || s->destroyed_ || load != s->loads_) return;  // gone, or a newer load asked
      s->Answer();
    });
  }
  void destroy() override {
    destroyed_ = true;
    RemoveStrip();
  }
  std::string response_info() const override {
    // Empty until the first fill. A later load without fill leaves the count alone, so the text
    // still describes the strip on screen.
    if (shown_ == 0) return "";
    return "local network, unit " + unit_ + ", banner #" + std::to_string(shown_);
  }

 private:
  template <class M, class... A>
  static void Fire(const std::weak_ptr<LocalBanner>& self, M member, A... args) {
    // Static over a weak reference, so delayed callbacks can use it after the banner is gone; the
    // event is then simply dropped.
    auto s = self.lock();
    if (s && !s->destroyed_ && s->events.*member) (s->events.*member)(args...);
  }

  void Answer() {
    std::weak_ptr<LocalBanner> self = shared_from_this();
    // A load without fill returns before touching the strip, so an earlier ad stays up.
    if (!net_->fills()) {
      if (events.load_failed) events.load_failed(AdError{"No fill."});
      return;
    }
    ++shown_;
    // The first fill has shown_ at 1 and takes index 2, "Garden Bloom"; the third wraps round to
    // index 0.
    pitch_ = kPitches[(shown_ + 1) % std::size(kPitches)];
    // The strip is in place before `loaded` fires, so a handler that destroys the banner also
    // removes the new strip.
    ShowStrip(pitch_);
    if (events.loaded) events.loaded();
    const int64_t value = net_->next_value();
    net_->after(0.2f, [self, value] {
      // Each event checks the banner afresh, so destroying it in the impression handler stops the
      // paid event.
      Fire(self, &AdEvents::impression);
      Fire(self, &AdEvents::paid, AdValue{value, "USD"});
    });
  }

  void ShowStrip(const Pitch& pitch) {
    // Takes down the previous strip first, so a reload replaces it instead of stacking a second
    // one.
    RemoveStrip();
    if (!App::exists()) return;
    World& w = App::current().world();
    std::weak_ptr<LocalBanner> self = shared_from_this();
    auto net = net_;
    w.build([&] {
      Image& strip = build::Panel(w, "AdBanner", nullptr, {kCanvasWidth / 2, kCanvasHeight - kBannerHeight / 2},
                         {kCanvasWidth, kBannerHeight}, Color::hex(0xf4f1ea));
      strip.layer = kBannerLayer;
      strip.entity().add<PinToScreenBottom>();
      strip.entity().keep_across_loads();
      // Holds the banner weakly: a strong reference in the strip would keep its own banner alive,
      // and the destructor that removes the strip would never run.
      build::Clickable(strip, [self, net] { OpenLanding(self, net); });
      build::Panel(w, "AdBannerMark", &strip.entity(), {-470, -50}, {90, 44}, kAccent, 8).catches_input =
          false;
      Text(w, "AdBannerMarkText", &strip.entity(), {-470, -50}, {90, 40}, "Ad", 28, kInk);
      Text(w, "AdBannerProduct", &strip.entity(), {-60, -28}, {700, 70}, pitch.product, 48, kInk);
      Text(w, "AdBannerLine", &strip.entity(), {-60, 36}, {700, 60}, pitch.line, 32,
           Color::hex(0x444444));
      Image& cta = build::Panel(w, "AdBannerCta", &strip.entity(), {390, 0}, {240, 100}, kCard, 50);
      cta.catches_input = false;
      Text(w, "AdBannerCtaText", &cta.entity(), {0, 0}, {230, 90}, "Open", 40);
      strip_ = &strip.entity();
    });
  }

  // A click opens the advertiser's page full screen, as a real banner does.
  static void OpenLanding(const std::weak_ptr<LocalBanner>& self,
                          const std::shared_ptr<LocalAdNetwork>& net) {
    // The click is reported even when a full-screen ad already showing, or a missing app, keeps
    // the page from opening.
    Fire(self, &AdEvents::clicked);
    if (net->full_screen_showing() || !App::exists()) return;
    // Locked only after the click handler has run, since that handler may release the banner; the
    // page then falls back to the first pitch.
    auto s = self.lock();
    auto shared_ref = std::make_shared<EntityRef>();
    // No clock runs here, so the close control is usable from the start, and a press on the card
    // does nothing.
    Overlay o = BuildOverlay(
        App::current().world(), s ? s->pitch_ : kPitches[0], kCard, "Advertiser's page", [] {},
        [self, net, shared_ref] {
          Uncover(shared_ref, *net);
          net->after(0.0f, [self] { Fire(self, &AdEvents::closed); });
        });
    *shared_ref = o.root;
    net->set_overlay(o.root);
    // Fired directly, before the app is covered, so the game hears it while it still runs.
    Fire(self, &AdEvents::opened);
    CoverWith(o, nullptr);
  }

  void RemoveStrip() {
    if (Entity* e = strip_.get()) e->destroy();
    // Resetting the reference makes repeated calls harmless: destroy() followed by the destructor
    // finds nothing left to remove.
    strip_ = {};
  }

  std::shared_ptr<LocalAdNetwork> net_;
  std::string unit_;
  EntityRef strip_;
  Pitch pitch_ = kPitches[0];  // what the strip shows, and so what a click opens
  uint64_t loads_ = 0;
  uint64_t shown_ = 0;
  bool destroyed_ = false;
};

}  // namespace

LocalAdSettings LocalAdSettings::from_environment() {
  LocalAdSettings s;
  // The struct's own default is passed as the fallback, so a missing or bad variable leaves the
  // field unchanged.
  s.fill_rate = Env01("PICKFALL_AD_FILL", s.fill_rate);
  s.show_failure_rate = Env01("PICKFALL_AD_SHOW_FAIL", s.show_failure_rate);
  return s;
}

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings)
    : settings_(settings), rng_(settings.seed) {}

void LocalAdNetwork::initialize(std::function<void()> on_complete) {
  // There is nothing to set up; going through after() keeps completion from arriving inside the
  // call.
  after(0.0f, std::move(on_complete));
}

template <class Made, class Ad>
void LocalAdNetwork::load_later(const std::string& unit, AdLoaded<Ad> done) {
  // A strong reference keeps the network alive until the load answers. It needs the network to be
  // owned by a shared_ptr, or shared_from_this() throws.
  auto self = shared_from_this();
  after(settings_.load_delay, [self, unit, done = std::move(done)] {
    // Drawn when the delay is over, not at the request, so a fill rate changed in between applies
    // to loads still waiting.
    if (!self->fills()) {
      AdError e{"No fill."};
      done(nullptr, &e);
      return;
    }
    // Only a delivered ad takes a serial number, starting at 1; a load without fill uses none.
    done(std::make_shared<Made>(self, unit, ++self->serial_), nullptr);
  });
}

void LocalAdNetwork::load_interstitial(const std::string& unit, const AdRequest&,
                                       AdLoaded<InterstitialAd> done) {
  load_later<LocalInterstitial>(unit, std::move(done));
}

void LocalAdNetwork::load_rewarded(const std::string& unit, const AdRequest&,
                                   AdLoaded<RewardedAd> done) {
  load_later<LocalRewarded>(unit, std::move(done));
}

std::shared_ptr<BannerView> LocalAdNetwork::create_banner(const std::string& unit) {
  return std::make_shared<LocalBanner>(shared_from_this(), unit);
}

void LocalAdNetwork::run_task(Task task) {
  // With no app there is nothing to run the task on, so it is dropped and its callback is never
  // called.
  if (!App::exists()) return;
  World& w = App::current().world();
  Entity* d = driver_.get();
  // Made on first use, and again when the old driver is gone or belongs to a different world than
  // the current app's.
  if (!d || &d->world() != &w) {
    d = &w.create("AdNetwork");
    d->add<AdDriver>();
    d->keep_across_loads();
    driver_ = d;
  }
  d->get<AdDriver>()->start_task(std::move(task));
}

void LocalAdNetwork::after(float seconds, std::function<void()> fn) {
  run_task(Later(seconds, std::move(fn)));
}

bool LocalAdNetwork::fills() {
  // The extremes are settled without a draw, so 0 and 1 are exact and leave the random stream
  // where it was. In between, at a rate of 0.3, a draw of 0.25 fills and 0.3 does not.
  if (settings_.fill_rate >= 1.0f) return true;
  if (settings_.fill_rate <= 0.0f) return false;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < settings_.fill_rate;
}

bool LocalAdNetwork::show_fails() {
  if (settings_.show_failure_rate <= 0.0f) return false;
  if (settings_.show_failure_rate >= 1.0f) return true;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < settings_.show_failure_rate;
}

int64_t LocalAdNetwork::next_value() {
  // Both ends are included: 800 to 24000 micros, or 0.0008 to 0.024 of the currency unit.
  return std::uniform_int_distribution<int64_t>(800, 24000)(rng_);
}

// Depends on the overlay reference itself, so it also turns false if the overlay's entity goes
// away by some other route than Uncover().
bool LocalAdNetwork::full_screen_showing() const { return bool(overlay_); }

}  // namespace host
