// A scripted game-services platform for tests: records every call, signs in as told, and
// either answers sign-in at once or holds the answer until the test releases it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/services.h"

namespace host {

class ScriptedGameServices : public GameServices {
 public:
  // Script.
  bool signed_in = false;
  bool signin_succeeds = true;
  bool answer_signin_at_once = true;  // false: held until finish_signin()
  bool initialize_throws = false;

  // Record.
  std::vector<std::string> calls;  // "build_config", "initialize", "debug_logging", "activate",
                                   // "authenticate", "show_achievements", "show_leaderboard"
  std::vector<std::pair<int64_t, std::string>> scores;
  std::vector<std::pair<std::string, double>> progress;
  std::vector<std::string> screens;  // "achievements" or "leaderboard:<id>"
  ServicesConfig last_config;

  ServicesConfig build_config(bool enable_saved_games) override {
    calls.push_back("build_config");
    ServicesConfig c;
    c.saved_games = enable_saved_games;
    return c;
  }
  void initialize(const ServicesConfig& config) override {
    calls.push_back("initialize");
    last_config = config;
    if (initialize_throws) throw std::runtime_error("platform not configured");
  }
  void set_debug_logging(bool) override { calls.push_back("debug_logging"); }
  void activate() override {
    calls.push_back("activate");
    set_active_social_platform(this);
  }
  void authenticate(ServicesDone done) override {
    calls.push_back("authenticate");
    pending_.push_back(std::move(done));
    if (answer_signin_at_once) finish_signin();
  }
  bool authenticated() const override { return signed_in; }
  void report_score(int64_t score, const std::string& id, ServicesDone done) override {
    scores.emplace_back(score, id);
    if (done) done(true);
  }
  void report_progress(const std::string& id, double p, ServicesDone done) override {
    progress.emplace_back(id, p);
    if (done) done(true);
  }
  void show_achievements() override {
    calls.push_back("show_achievements");
    screens.push_back("achievements");
  }
  void show_leaderboard(const std::string& id) override {
    calls.push_back("show_leaderboard");
    screens.push_back("leaderboard:" + id);
  }

  // Answers every held sign-in with the scripted outcome.
  void finish_signin() {
    auto waiting = std::move(pending_);
    pending_.clear();
    for (auto& done : waiting) {
      if (signin_succeeds) signed_in = true;
      if (done) done(signin_succeeds);
    }
  }
  size_t signins_waiting() const { return pending_.size(); }

  ~ScriptedGameServices() override {
    if (active_social_platform() == this) set_active_social_platform(nullptr);
  }

 private:
  std::vector<ServicesDone> pending_;
};

}  // namespace host
