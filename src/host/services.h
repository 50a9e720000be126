// The game-services platform as the game sees it: sign-in, one score report, achievement
// progress and the platform's two screens. Nothing more is offered, so a real platform or the
// local stand-in (services_local.h) can sit behind it. Completion callbacks always arrive on
// the game thread, from a later frame or at once, never from another thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

struct ServicesConfig {
  bool saved_games = false;  // enabled by the game, never used
};

using ServicesDone = std::function<void(bool success)>;

class GameServices {
 public:
  virtual ~GameServices() = default;

  // 1. A client configuration.
  virtual ServicesConfig build_config(bool enable_saved_games) = 0;
  // 2. Initialise with it. May throw std::exception on a broken set-up.
  virtual void initialize(const ServicesConfig& config) = 0;
  // 3. The platform's own debug logging.
  virtual void set_debug_logging(bool on) = 0;
  // 4. Becomes the host's active social platform (active_social_platform()).
  virtual void activate() = 0;
  // 5. Local player.
  virtual void authenticate(ServicesDone done) = 0;
  virtual bool authenticated() const = 0;
  // 6. Score on one leaderboard.
  virtual void report_score(int64_t score, const std::string& leaderboard_id,
                            ServicesDone done) = 0;
  // 7. Achievement progress in percent; 100 unlocks.
  virtual void report_progress(const std::string& achievement_id, double progress,
                               ServicesDone done) = 0;
  // 8. and 9. The platform's screens.
  virtual void show_achievements() = 0;
  virtual void show_leaderboard(const std::string& leaderboard_id) = 0;
};

// The platform this process talks to: the local stand-in unless one was installed (tests
// install a scripted fake). Never null.
GameServices& game_services();
// Replaces the process's platform; nullptr goes back to the local stand-in (made lazily).
void install_game_services(std::unique_ptr<GameServices> services);
// The platform that called activate(), or nullptr.
GameServices* active_social_platform();
void set_active_social_platform(GameServices* services);

}  // namespace host
