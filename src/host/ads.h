// The advertising network the game's ad client talks to: exactly the calls that client makes.
// Every callback and event must arrive on the game thread, inside a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

struct AdRequest {};  // a default request; the game adds no extras

struct AdError {
  std::string message;  // for the log only
};

struct AdValue {  // what an impression earned
  int64_t amount = 0;  // micros of the currency
  std::string currency;
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

// Handlers the client registers on an ad; unset ones are skipped.
struct AdEvents {
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;   // full-screen content opened
  std::function<void()> closed;   // full-screen content closed
  std::function<void(const AdError&)> failed_to_open;  // interstitial and rewarded
  std::function<void()> loaded;                        // banner
  std::function<void(const AdError&)> load_failed;     // banner
};

// A loaded interstitial or rewarded ad.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool can_show() const = 0;
  virtual void destroy() = 0;  // no events after this
  virtual std::string response_info() const = 0;
  AdEvents events;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `on_reward` runs once the player has earned the reward (watched to the end).
  virtual void show(std::function<void(const AdReward&)> on_reward) = 0;
};

// The standard-size banner strip anchored at the bottom of the screen.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;  // asks for a fresh ad on this view
  virtual void destroy() = 0;                       // removes it; no events after this
  virtual std::string response_info() const = 0;
  AdEvents events;
};

// Exactly one of `ad` and `error` is set.
template <class Ad>
using AdLoaded = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void initialize(std::function<void()> on_complete) = 0;
  virtual void load_interstitial(const std::string& unit, const AdRequest& request,
                                 AdLoaded<InterstitialAd> done) = 0;
  virtual void load_rewarded(const std::string& unit, const AdRequest& request,
                             AdLoaded<RewardedAd> done) = 0;
  virtual std::shared_ptr<BannerView> create_banner(const std::string& unit) = 0;
};

// The process's network: the local stand-in unless a test installed another.
AdNetwork& ads();
// Replaces it (nullptr brings back a fresh local stand-in).
void install_ads(std::shared_ptr<AdNetwork> network);

}  // namespace host
