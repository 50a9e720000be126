// A scripted player for `sim --bot`: it looks at the screen (pickups and power-ups in the
// shaft, bars, buttons, price labels and their mineral icons, the wallet counters) and plays
// through the same input queue an input script uses — presses, drags and widget clicks. It
// never reads or writes the game's state behind the screen. The same seed plays the same game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/app.h"

namespace app {

class Bot {
 public:
  // Default: quick hands and a shop visit every half minute or so. Casual plays like a new
  // player: it sees things 0.6 s late, goes after at most one gem in two, drags only half of
  // the time (in spells of a few seconds), and opens the shop every 90 s of play or when a
  // hint says an upgrade is affordable.
  enum class Style { Default, Casual };
  explicit Bot(uint64_t seed = 0, Style style = Style::Default);
  // "default" or "casual"; false for anything else.
  static bool parse_style(const std::string& name, Style* out);

  // Decides this frame's input; call before each App::frame.
  void think(host::App& app);

  struct Stats {
    int clicks = 0;
    int drags = 0;
    int ability_fires = 0;
    int shop_visits = 0;
    int purchases = 0;  // buy clicks on an offer the bot could afford
    int ads_watched = 0;
    int menu_trips = 0;  // back to the main menu and into a new game
  };
  const Stats& stats() const { return stats_; }

  // One thing for sale as the panel shows it: its button, the price label's number and the
  // mineral its icon shows (0 copper .. 4 emerald).
  struct Offer {
    std::string button;
    int page = 0;  // 0 the upgrades tab, 1 the ball shop
    int price = 0;
    int mineral = 0;
  };
  // The cheapest offer the wallet covers (ties go to the first listed); -1 when none.
  static int cheapest_affordable(const std::vector<Offer>& offers, const int wallet[5]);

 private:
  enum class Visit { None, Shopping, Ads, Leaving };

  void visit_panel(host::App& app);
  void read_page(host::App& app, int page);
  bool read_wallet(host::App& app);
  bool fire_abilities(host::App& app);
  void chase_pickups(host::App& app);
  bool click(host::App& app, const std::string& widget);  // false when not shown
  void release(host::App& app);
  void press(host::App& app, host::Vec2 canvas);
  void move(host::App& app, host::Vec2 canvas);
  bool casual() const { return style_ == Style::Casual; }
  bool hint_says_affordable(host::App& app);
  // Casual: whether the hand is on the screen now (spells of dragging and of rest).
  bool hand_free(double now);
  uint64_t next_random();
  double jitter(double base);  // base, give or take a fifth

  Style style_ = Style::Default;
  uint64_t rng_;
  // Casual: when each pickup was first seen and whether it is one the player goes after.
  struct Sighting {
    const host::Entity* entity;
    double since;
    bool wanted;
  };
  std::vector<Sighting> sightings_;
  double spell_until_ = 0.0;  // end of the current drag or rest spell
  bool spell_drag_ = false;
  double play_time_ = 0.0;  // game seconds spent in the game scene
  double last_game_ = -1.0;
  double next_visit_play_ = 0.0;  // casual: play time of the next shop visit
  std::string last_hint_;
  double bar_full_since_[4] = {-1.0, -1.0, -1.0, -1.0};
  int wait_frames_ = 0;
  bool holding_ = false;
  host::Vec2 finger_;
  // Where each pickup on screen was last frame (identity only, never dereferenced).
  std::vector<std::pair<const host::Entity*, host::Vec2>> last_seen_;
  std::vector<host::Entity*> candidates_;  // reused each frame
  double next_shop_ = 12.0;
  double next_ability_check_ = 2.0;
  double next_ad_ = 40.0;
  int visits_until_trip_ = 6;
  double menu_seen_ = -1.0;     // when the main menu came up; -1 while in the game
  double play_pressed_ = -1e9;
  double ad_wait_until_ = 0.0;  // a reward button was pressed: give the ad this long to open

  Visit visit_ = Visit::None;
  int buys_this_visit_ = 0;
  int visit_steps_ = 0;
  bool seen_[2] = {false, false};  // both tabs read during this visit
  std::vector<Offer> offers_;
  std::vector<std::string> refused_;  // bought but nothing changed: not again this visit
  std::string last_buy_;
  int last_buy_mineral_ = 0;
  int last_buy_wallet_ = 0;
  int wallet_[5] = {};
  int ad_cursor_ = 0;
  Stats stats_;
};

}  // namespace app
