// The local stand-in for the game-services platform: a player profile in services.sqlite3 in
// the data directory (kept apart from the game's own store, so the game's data reset leaves it
// alone), a local leaderboard, achievement unlocks with their time, and the two platform
// screens drawn as overlays over whatever scene is running.
//
// Sign-in fails when the environment has PICKFALL_SIGNIN=fail (or the profile's "signin"
// setting is "fail"), so the game's failure path can be exercised by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/services.h"

namespace host {

class Entity;

// What the platform's console knows about the game: leaderboard and achievements by id.
struct ServicesCatalogue {
  struct Achievement {
    std::string id;
    std::string title;
    std::string description;
  };
  std::string leaderboard_id;
  std::string leaderboard_title;
  std::vector<Achievement> achievements;  // shown in this order
};

class LocalGameServices : public GameServices {
 public:
  struct ScoreRow {
    std::string player;
    int64_t score = 0;
    bool local = false;  // the signed-in player's own row
  };
  struct Unlock {
    std::string id;
    int64_t unlocked_at_ms = 0;  // UTC, milliseconds since the epoch; 0 while locked
  };

  // `db_path` empty or ":memory:": a profile that lives as long as the object.
  explicit LocalGameServices(std::string db_path);
  ~LocalGameServices() override;

  // Told the title of every achievement the moment it first unlocks, after the platform's
  // own toast shows (the game plays its fanfare here).
  static inline std::function<void(const std::string& title)> on_unlock;

  // The catalogue may be set at any time (the game sets it once, before the first screen).
  static void set_catalogue(ServicesCatalogue catalogue);
  static const ServicesCatalogue& catalogue();

  ServicesConfig build_config(bool enable_saved_games) override;
  void initialize(const ServicesConfig& config) override;
  void set_debug_logging(bool on) override;
  void activate() override;
  void authenticate(ServicesDone done) override;
  bool authenticated() const override;
  void report_score(int64_t score, const std::string& leaderboard_id,
                    ServicesDone done) override;
  void report_progress(const std::string& achievement_id, double progress,
                       ServicesDone done) override;
  void show_achievements() override;
  void show_leaderboard(const std::string& leaderboard_id) override;

  // Read side, for the screens and for tests.
  std::vector<ScoreRow> leaderboard(const std::string& leaderboard_id) const;
  std::optional<int64_t> unlocked_at(const std::string& achievement_id) const;
  std::string player_name() const;
  // Forces the next sign-ins to fail or succeed (overrides the environment).
  void set_signin_fails(std::optional<bool> fails);
  // The overlay currently shown, or nullptr.
  Entity* overlay() const;
  void close_overlay();

  struct Impl;

 private:
  void announce_unlock(const std::string& achievement_id);
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
