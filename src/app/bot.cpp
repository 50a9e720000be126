// The bot: drags the collector over pickups and falling power-ups, fires full ability bars,
// opens the panel now and then to buy the cheapest thing the wallet covers and to watch a
// rewarded ad when one is free, closes ads when their close button shows, and sometimes goes
// back to the main menu and plays again. All through queued input, reading only what is shown.
#include "app/bot.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "host/render.h"
#include "host/ui.h"

namespace app {

namespace {

// Real seconds between panel visits and between rewarded ads, before jitter.
constexpr double kShopEvery = 25.0;
constexpr double kAdEvery = 150.0;
constexpr double kAbilityEvery = 1.5;
// Panel visits between two trips back to the main menu, before jitter.
constexpr int kVisitsPerTrip = 8;
constexpr int kMaxBuysPerVisit = 12;
constexpr int kMaxVisitSteps = 60;
// Real seconds on the main menu before pressing Play, and before pressing it again.
constexpr double kMenuPause = 2.5;
constexpr double kTransitionWait = 4.0;
// Canvas pixels the finger moves per frame: quick, but a visible drag rather than a jump.
constexpr float kFingerSpeed = 70.0f;
// Canvas pixels between finger and ring past which the ring is not being dragged along: a
// drag keeps them together, give or take a frame's move.
constexpr float kRingSlack = 2.0f * kFingerSpeed;
// World units a resting pickup may move in a frame (its bob); a flying one moves far more.
constexpr float kRestingStep = 0.02f;
// The casual player: seconds before it acts on what appears, play seconds between shop
// visits, and the mean length of a drag or rest spell.
constexpr double kCasualReaction = 0.6;
constexpr double kCasualShopEvery = 90.0;
constexpr double kCasualSpell = 3.0;

const char* const kAbilities[][2] = {
    {"TNTFill", "TNTGenerar"}, {"BigFill", "GrowEscala"}, {"FastFill", "Fast"},
    {"SplitterFill", "Splitter"}};
// What each tab sells: button, price label, mineral icon.
struct Row {
  const char* button;
  const char* price;
  const char* icon;
};
const Row kUpgradeRows[] = {{"picoButton", "textPico", "picoMineral"},
                            {"tntButton", "texttnt", "tntmineral"},
                            {"Bigbutton", "TextBig", "BigMineral"},
                            {"Fastbutton", "textFast", "FastMineral"},
                            {"Splittebutton", "textSplitter", "SplitterMineral"},
                            {"coinButton", "textCoin", "coinMineral"}};
const Row kBallRows[] = {{"SnowBtn", "priceSnow", "MineralSnow"},
                         {"DirtBtn", "priceDirt", "MineralDirt"},
                         {"StoneBtn", "priceStone", "MineralStone"},
                         {"MagmaBtn", "priceMagma", "MineralMagma"},
                         {"TNTBallBtn", "priceTNT", "MineralTNT"}};
const char* const kTabs[] = {"ButtonUpgrades", "ButtonShop"};
// The wallet counters on the HUD, in mineral order, and the gem names their icons carry.
const char* const kWalletLabels[] = {"cobre", "rubi", "oro", "diamante", "esmeralda"};
// The reward buttons of the power-ups tab and the caption they show when free.
const char* const kRewardButtons[] = {"doubleD", "por2", "tap", "tnt"};
const char* const kRewardCaptions[] = {"doubleText", "Por2Text", "TapText", "tntText"};
constexpr const char* kFreeCaption = "Free with ad";

host::Entity* Shown(host::App& app, const std::string& name) {
  return app.ui().find_shown(app.world(), name);
}

// The whole label text as a number; false for "Max", "MAX", empty or anything else.
bool LabelNumber(host::App& app, const char* name, int* out) {
  host::Entity* e = Shown(app, name);
  auto* label = e ? e->get<host::Label>() : nullptr;
  if (!label || label->text.empty()) return false;
  const std::string& t = label->text;
  auto res = std::from_chars(t.data(), t.data() + t.size(), *out);
  return res.ec == std::errc() && res.ptr == t.data() + t.size();
}

// The mineral an icon shows, from the gem picture it draws ("gem_<mineral>_<frame>").
int IconMineral(host::App& app, const char* name) {
  host::Entity* e = Shown(app, name);
  auto* img = e ? e->get<host::Image>() : nullptr;
  if (!img || !img->texture) return -1;
  const std::string& t = img->texture->name;
  for (int m = 0; m < 5; ++m)
    if (t.rfind(std::string("gem_") + kWalletLabels[m] + "_", 0) == 0) return m;
  return -1;
}

bool PanelOpen(host::App& app) { return Shown(app, "HiddenPanel") != nullptr; }

// Whether the collector's ring shows farther from the finger than a drag leaves it.
bool RingAwayFromFinger(host::App& app, host::Camera& cam, host::Vec2 finger) {
  host::Entity* ring = app.world().find_with_tag("Collector");
  auto* sprite = ring ? ring->get<host::Sprite>() : nullptr;
  if (!sprite || sprite->color.a <= 0.0f) return false;
  const host::Vec2 c = app.ui().screen_to_canvas(cam.world_to_screen(ring->position()));
  return host::Vec2::distance(c, finger) > kRingSlack;
}

// Which tab the open panel shows: 0 upgrades, 1 shop, 2 power-ups, -1 none.
int ShownPage(host::App& app) {
  if (Shown(app, "UUpgrades")) return 0;
  if (Shown(app, "SShop")) return 1;
  if (Shown(app, "PPowerUps")) return 2;
  return -1;
}

}  // namespace

Bot::Bot(uint64_t seed, Style style)
    : style_(style), rng_(seed * 0x9e3779b97f4a7c15ULL + 0x2545f4914f6cdd1dULL) {
  visits_until_trip_ = kVisitsPerTrip;
  next_visit_play_ = kCasualShopEvery;
}

bool Bot::parse_style(const std::string& name, Style* out) {
  if (name == "default") *out = Style::Default;
  else if (name == "casual") *out = Style::Casual;
  else return false;
  return true;
}

bool Bot::hint_says_affordable(host::App& app) {
  // The badge by the pause button, or a hint (or the centre line) that says so.
  if (Shown(app, "UpgradeReady")) return true;
  std::string text;
  for (const char* line : {"Hint", "textCenter"}) {
    host::Entity* e = Shown(app, line);
    if (auto* label = e ? e->get<host::Label>() : nullptr) text += label->text;
  }
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (text.find("afford") == std::string::npos) {
    last_hint_.clear();
    return false;
  }
  // A hint types out letter by letter: it counts once, when it first says so.
  if (!last_hint_.empty()) return false;
  last_hint_ = text;
  return true;
}

bool Bot::hand_free(double now) {
  if (now >= spell_until_) {
    spell_drag_ = !spell_drag_;
    spell_until_ = now + jitter(kCasualSpell);
  }
  return spell_drag_;
}

uint64_t Bot::next_random() {
  // splitmix64: small, and the same sequence on every platform.
  uint64_t z = (rng_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double Bot::jitter(double base) {
  const double u = double(next_random() >> 11) / double(1ULL << 53);  // [0, 1)
  return base * (0.8 + 0.4 * u);
}

int Bot::cheapest_affordable(const std::vector<Offer>& offers, const int wallet[5]) {
  int best = -1;
  for (size_t i = 0; i < offers.size(); ++i) {
    const Offer& o = offers[i];
    if (o.mineral < 0 || o.mineral > 4 || o.price > wallet[o.mineral]) continue;
    if (best < 0 || o.price < offers[size_t(best)].price) best = int(i);
  }
  return best;
}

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
  release(app);
  host::ScriptEvent ev;
  ev.frame = long(app.frame_index());
  ev.kind = host::ScriptEvent::Kind::Click;
  ev.name = widget;
  app.queue_event(ev);
  ++stats_.clicks;
  // The click presses now and releases on the next frame; panels animate for about 0.2 s.
  wait_frames_ = 15;
  return true;
}

bool Bot::read_wallet(host::App& app) {
  for (int m = 0; m < 5; ++m)
    if (!LabelNumber(app, kWalletLabels[m], &wallet_[m])) return false;
  return true;
}

void Bot::read_page(host::App& app, int page) {
  std::erase_if(offers_, [page](const Offer& o) { return o.page == page; });
  const Row* rows = page == 0 ? kUpgradeRows : kBallRows;
  const size_t n = page == 0 ? std::size(kUpgradeRows) : std::size(kBallRows);
  for (size_t i = 0; i < n; ++i) {
    Offer o;
    o.button = rows[i].button;
    o.page = page;
    o.mineral = IconMineral(app, rows[i].icon);
    // "Max" (no number) or a hidden icon: nothing more to buy there.
    if (o.mineral < 0 || !LabelNumber(app, rows[i].price, &o.price)) continue;
    if (std::find(refused_.begin(), refused_.end(), o.button) != refused_.end()) continue;
    offers_.push_back(o);
  }
  // Tabs in a fixed order, so equal prices always pick the same offer wherever the bot stands.
  std::stable_sort(offers_.begin(), offers_.end(),
                   [](const Offer& a, const Offer& b) { return a.page < b.page; });
  seen_[page] = true;
}

void Bot::think(host::App& app) {
  // Play time: game time in the game scene (it stands still while the panel is open).
  const double game_now = app.time().game_time();
  if (app.world().scene_index() != 0 && last_game_ >= 0.0 && game_now > last_game_)
    play_time_ += game_now - last_game_;
  last_game_ = game_now;
  if (wait_frames_ > 0) {
    --wait_frames_;
    return;
  }
  host::World& world = app.world();
  const double now = app.time().real_time();

  // A full-screen ad covers everything: close it once its close button shows.
  if (Shown(app, "AdOverlay")) {
    release(app);
    if (click(app, "AdClose")) wait_frames_ = 20;
    return;
  }

  if (world.scene_index() == 0) {
    // Look at the menu a moment, as a player does (the ads load meanwhile), then press Play
    // once and let the transition run.
    release(app);
    visit_ = Visit::None;
    if (menu_seen_ < 0) menu_seen_ = now;
    if (now - menu_seen_ >= kMenuPause && now >= play_pressed_ + kTransitionWait &&
        click(app, "PlayButton"))
      play_pressed_ = now;
    return;
  }
  menu_seen_ = -1.0;

  if (visit_ != Visit::None || PanelOpen(app)) {
    visit_panel(app);
    return;
  }
  const bool shop_due = casual() ? (hint_says_affordable(app) || play_time_ >= next_visit_play_)
                                 : now >= next_shop_;
  if (shop_due && Shown(app, "AppearPanel")) {
    if (casual())
      next_visit_play_ = play_time_ + kCasualShopEvery;
    else
      next_shop_ = now + jitter(kShopEvery);
    ++stats_.shop_visits;
    visit_ = Visit::Shopping;
    buys_this_visit_ = 0;
    visit_steps_ = 0;
    seen_[0] = seen_[1] = false;
    offers_.clear();
    refused_.clear();
    last_buy_.clear();
    click(app, "AppearPanel");
    return;
  }

  if (now >= next_ability_check_) {
    next_ability_check_ = now + kAbilityEvery;
    if (fire_abilities(app)) return;
  }

  chase_pickups(app);
}

void Bot::visit_panel(host::App& app) {
  const double now = app.time().real_time();
  if (!PanelOpen(app)) {
    // Closed under us (a granted reward closes it): the visit is over.
    visit_ = Visit::None;
    return;
  }
  if (visit_ == Visit::None) {
    // Open without a visit of ours (a restored scene): just close it.
    click(app, "HiddenPanel");
    return;
  }
  const int page = ShownPage(app);
  // Whatever the panel shows, a visit ends: a player does not stand in the shop forever.
  if (++visit_steps_ > kMaxVisitSteps) visit_ = Visit::Leaving;

  if (visit_ == Visit::Shopping) {
    if (page == 0 || page == 1) {
      read_page(app, page);
      if (!read_wallet(app)) {
        visit_ = Visit::Leaving;
        return;
      }
      // The last buy took nothing from the wallet: refused, skip it for this visit.
      if (!last_buy_.empty()) {
        if (wallet_[last_buy_mineral_] == last_buy_wallet_) {
          refused_.push_back(last_buy_);
          std::erase_if(offers_, [&](const Offer& o) { return o.button == last_buy_; });
        }
        last_buy_.clear();
      }
    }
    if (!seen_[0] || !seen_[1]) {
      click(app, kTabs[seen_[0] ? 1 : 0]);
      return;
    }
    const int best = buys_this_visit_ < kMaxBuysPerVisit ? cheapest_affordable(offers_, wallet_)
                                                         : -1;
    if (best >= 0) {
      const Offer o = offers_[size_t(best)];
      if (o.page != page) {
        click(app, kTabs[o.page]);
        return;
      }
      if (click(app, o.button)) {
        ++buys_this_visit_;
        ++stats_.purchases;
        last_buy_ = o.button;
        last_buy_mineral_ = o.mineral;
        last_buy_wallet_ = wallet_[o.mineral];
      }
      return;
    }
    visit_ = now >= next_ad_ ? Visit::Ads : Visit::Leaving;
    if (visit_ == Visit::Ads) {
      next_ad_ = now + jitter(kAdEvery);
      ad_wait_until_ = 0.0;
    }
    return;
  }

  if (visit_ == Visit::Ads) {
    if (ad_wait_until_ > 0.0) {
      // Pressed a reward and the panel is still open: the ad did not come. Leave.
      if (now >= ad_wait_until_) visit_ = Visit::Leaving;
      return;
    }
    if (page != 2) {
      if (!click(app, "ButtonPowerUps")) visit_ = Visit::Leaving;
      return;
    }
    for (int k = 0; k < 4; ++k) {
      const int i = (ad_cursor_ + k) % 4;
      host::Entity* cap = Shown(app, kRewardCaptions[i]);
      auto* label = cap ? cap->get<host::Label>() : nullptr;
      if (label && label->text == kFreeCaption && click(app, kRewardButtons[i])) {
        ad_cursor_ = (i + 1) % 4;
        ++stats_.ads_watched;
        ad_wait_until_ = now + 5.0;
        return;
      }
    }
    visit_ = Visit::Leaving;
    return;
  }

  // Leaving: now and then back to the main menu (and into a new game), else resume.
  if (--visits_until_trip_ <= 0 && Shown(app, "MainMenu")) {
    visits_until_trip_ = int(std::lround(jitter(kVisitsPerTrip)));
    ++stats_.menu_trips;
    click(app, "MainMenu");
    wait_frames_ = 60;
  } else {
    click(app, "HiddenPanel");
  }
  visit_ = Visit::None;
}

bool Bot::fire_abilities(host::App& app) {
  host::World& world = app.world();
  const double now = app.time().real_time();
  for (size_t i = 0; i < std::size(kAbilities); ++i) {
    const auto& a = kAbilities[i];
    host::Entity* bar = app.ui().find_shown(world, a[0]);
    auto* img = bar ? bar->get<host::Image>() : nullptr;
    const bool full = img && img->fill_amount() >= 1.0f;
    if (casual()) {
      // Noticed a moment after the bar fills.
      if (!full) {
        bar_full_since_[i] = -1.0;
        continue;
      }
      if (bar_full_since_[i] < 0.0) bar_full_since_[i] = now;
      if (now - bar_full_since_[i] < kCasualReaction) continue;
    }
    if (full && click(app, a[1])) {
      ++stats_.ability_fires;
      return true;
    }
  }
  return false;
}

void Bot::chase_pickups(host::App& app) {
  host::Camera* cam = host::Camera::main();
  if (!cam) return;
  // The nearest thing worth touching: mineral pickups in the shaft, and power-ups, which
  // fall past quickly and so come first.
  host::Vec2 best;
  float best_d = std::numeric_limits<float>::max();
  std::vector<std::pair<const host::Entity*, host::Vec2>> seen;
  // Pickups are template clones named Mineral...(Clone) or PowerUp...(Clone); the world keeps
  // entities by name, so the blocks and walls that are most of it are never looked at.
  app.world().active_named_with_prefix({"Mineral", "PowerUp"}, candidates_);
  const double now = app.time().real_time();
  std::vector<Sighting> sightings;
  const bool hand = !casual() || hand_free(now);
  for (host::Entity* e : candidates_) {
    const std::string& n = e->name();
    if (n.size() <= 7 || n.compare(n.size() - 7, 7, "(Clone)") != 0) continue;
    const bool power = n.compare(0, 7, "PowerUp") == 0;
    if (!e->active() || e->destroying()) continue;
    // Only what is drawn: a collected power-up stays alive, hidden, while its effect runs.
    auto* sprite = e->get<host::Sprite>();
    if (sprite && (!sprite->enabled() || !sprite->visible || sprite->color.a <= 0.0f)) continue;
    // A gem already collected flies off to its counter: resting ones only bob in place.
    const host::Vec2 at = e->position();
    seen.emplace_back(e, at);
    auto was = std::find_if(last_seen_.begin(), last_seen_.end(),
                            [e](const auto& p) { return p.first == e; });
    if (!power && was != last_seen_.end() && host::Vec2::distance(was->second, at) > kRestingStep)
      continue;
    if (casual()) {
      // Each thing is judged once, when it shows: acted on 0.6 s later, and only every other
      // gem on average is worth the finger.
      auto s = std::find_if(sightings_.begin(), sightings_.end(),
                            [e](const Sighting& k) { return k.entity == e; });
      Sighting k = s != sightings_.end() ? *s : Sighting{e, now, power || next_random() % 2 == 0};
      sightings.push_back(k);
      if (!k.wanted || now - k.since < kCasualReaction || !hand) continue;
    }
    host::Vec2 c = app.ui().screen_to_canvas(cam->world_to_screen(e->position()));
    // Only what is on screen and clear of the HUD strips.
    if (c.x < 60 || c.x > 1020 || c.y < 300 || c.y > 1650) continue;
    float d = host::Vec2::distance(c, holding_ ? finger_ : host::Vec2{540, 960});
    if (power) d *= 0.25f;
    if (d < best_d) {
      best_d = d;
      best = c;
    }
  }
  last_seen_ = std::move(seen);
  if (casual()) sightings_ = std::move(sightings);
  if (best_d == std::numeric_limits<float>::max()) {
    release(app);
    return;
  }
  if (holding_ && RingAwayFromFinger(app, *cam, finger_)) {
    // A release the collector missed (a button held the selection then) leaves the ring where
    // it was, and the next drag carries it at that distance, often off the screen. A player
    // sees no ring under the finger, lifts it and touches again.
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
