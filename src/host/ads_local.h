// The local stand-in ad network: ads load after a short delay and sometimes fail, show as
// full-screen overlays with a countdown and a close control, and the banner is a strip at the
// bottom of the screen. Every answer arrives on the game thread, from timed tasks in real time.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "host/ads.h"
#include "host/entity.h"
#include "host/task.h"

namespace host {

struct LocalAdSettings {
  float fill_rate = 1.0f;           // chance that a load delivers an ad (0..1)
  float show_failure_rate = 0.0f;   // chance that a shown ad fails to open (0..1)
  float load_delay = 1.0f;          // real seconds before a load answers
  float interstitial_seconds = 3.0f;  // before its close control appears
  float rewarded_seconds = 5.0f;      // to watch before the reward is earned
  uint64_t seed = 0xad5;

  // Defaults, with PICKFALL_AD_FILL and PICKFALL_AD_SHOW_FAIL (numbers 0..1) applied; a bad
  // value is reported and ignored.
  static LocalAdSettings from_environment();
};

class LocalAdNetwork : public AdNetwork, public std::enable_shared_from_this<LocalAdNetwork> {
 public:
  explicit LocalAdNetwork(LocalAdSettings settings = LocalAdSettings::from_environment());

  LocalAdSettings& settings() { return settings_; }

  void initialize(std::function<void()> on_complete) override;
  void load_interstitial(const std::string& unit, const AdRequest& request,
                         AdLoaded<InterstitialAd> done) override;
  void load_rewarded(const std::string& unit, const AdRequest& request,
                     AdLoaded<RewardedAd> done) override;
  std::shared_ptr<BannerView> create_banner(const std::string& unit) override;

  // Runs `fn` on the game thread after `seconds` of real time (at least one frame later).
  void after(float seconds, std::function<void()> fn);
  void run_task(Task task);  // on the network's own entity, which survives scene loads
  bool fills();        // one draw against the fill rate
  bool show_fails();   // one draw against the show failure rate
  int64_t next_value();  // what the next impression pays, in micros
  bool full_screen_showing() const;
  void set_overlay(EntityRef overlay) { overlay_ = overlay; }

 private:
  // Answers a load after the network's delay: an ad of type Made, or "No fill.".
  template <class Made, class Ad>
  void load_later(const std::string& unit, AdLoaded<Ad> done);
  LocalAdSettings settings_;
  std::mt19937_64 rng_;  // its own stream, so ads never shift the game's draws
  EntityRef driver_;
  EntityRef overlay_;
  uint64_t serial_ = 0;
};

}  // namespace host
