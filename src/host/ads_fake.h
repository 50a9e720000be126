// A scripted ad network for tests: records every call and holds every answer until the test
// gives it, so a test decides what loads, fails, shows and rewards, and when.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/ads.h"

namespace host {

// Plays the part of an ad network with no timing of its own. An initialize or load call on the
// network logs its name in `calls` and parks its callback; nothing comes back until the matching
// answer method runs it on the caller's stack. Interstitial and rewarded loads wait in separate
// queues, so answering one kind never disturbs the order of the other. The ads and banners handed
// out keep plain counters and flags that a test reads or sets directly. Banners are the exception
// to the waiting: they are created at once, and their events are fired by the test or by the
// failing variant.
class ScriptedInterstitial : public InterstitialAd {
 public:
  bool ready = true;
  bool destroyed = false;
  int shows = 0;
  bool can_show() const override { return ready && !destroyed; }
  void show() override { ++shows; }
  void destroy() override { destroyed = true; }
  std::string response_info() const override { return "scripted"; }
};

class ScriptedRewarded : public RewardedAd {
 public:
  bool ready = true;
  bool destroyed = false;
  int shows = 0;
  std::function<void(const AdReward&)> on_reward;
  bool can_show() const override { return ready && !destroyed; }
  // Showing only counts and stores the callback; no reward is given until earn() runs. A second
  // show replaces the stored callback.
  void show(std::function<void(const AdReward&)> cb) override {
    ++shows;
    on_reward = std::move(cb);
  }
  // Does nothing before show() has supplied a callback. The callback is kept afterwards, so
  // calling this twice rewards twice.
  void earn(AdReward r = {"Reward", 1.0}) {
    if (on_reward) on_reward(r);
  }
  void destroy() override { destroyed = true; }
  std::string response_info() const override { return "scripted"; }
};

class ScriptedBanner : public BannerView {
 public:
  int loads = 0;
  bool destroyed = false;
  void load(const AdRequest&) override { ++loads; }
  void destroy() override { destroyed = true; }
  std::string response_info() const override { return "scripted"; }
};

class ScriptedAds : public AdNetwork {
 public:
  // When set, every banner load fails at once (a network with no fill and no delay).
  bool banner_fails_at_once = false;

  std::vector<std::string> calls;  // "initialize", "load_interstitial", "load_rewarded",
                                   // "create_banner"
  std::function<void()> pending_init;
  std::vector<AdLoaded<InterstitialAd>> pending_interstitials;
  std::vector<AdLoaded<RewardedAd>> pending_rewarded;
  std::vector<std::shared_ptr<ScriptedBanner>> banners;

  void initialize(std::function<void()> done) override {
    calls.push_back("initialize");
    pending_init = std::move(done);
  }
  void load_interstitial(const std::string&, const AdRequest&,
                         AdLoaded<InterstitialAd> done) override {
    calls.push_back("load_interstitial");
    pending_interstitials.push_back(std::move(done));
  }
  void load_rewarded(const std::string&, const AdRequest&, AdLoaded<RewardedAd> done) override {
    calls.push_back("load_rewarded");
    pending_rewarded.push_back(std::move(done));
  }
  std::shared_ptr<BannerView> create_banner(const std::string&) override {
    calls.push_back("create_banner");
    // The flag is read here, at creation, so changing it later does not affect banners that
    // already exist.
    auto b = banner_fails_at_once ? std::make_shared<FailingBanner>() : std::make_shared<ScriptedBanner>();
    banners.push_back(b);
    return b;
  }

  // ---- answers ----
  void finish_init() {
    // The slot is emptied before the callback runs, so a second call does nothing and the callback
    // may itself call initialize again.
    if (auto f = std::exchange(pending_init, nullptr)) f();
  }
  // Answers the oldest pending load: an ad (returned) or, with `fill` false, an error.
  std::shared_ptr<ScriptedInterstitial> answer_interstitial(bool fill = true) {
    return Answer<ScriptedInterstitial>(pending_interstitials, fill);
  }
  std::shared_ptr<ScriptedRewarded> answer_rewarded(bool fill = true) {
    return Answer<ScriptedRewarded>(pending_rewarded, fill);
  }
  // The newest banner, or null before the first. `banners` shares ownership, so the pointer stays
  // valid after the code under test lets go.
  ScriptedBanner* banner() { return banners.empty() ? nullptr : banners.back().get(); }

 private:
  class FailingBanner : public ScriptedBanner {
   public:
    void load(const AdRequest& r) override {
      // Counts the load first, then fails inside the call, so the caller hears of the failure
      // before load() returns.
      ScriptedBanner::load(r);
      if (events.load_failed) events.load_failed(AdError{"No fill."});
    }
  };

  template <class Ad, class Base>
  std::shared_ptr<Ad> Answer(std::vector<AdLoaded<Base>>& pending, bool fill) {
    if (pending.empty()) return nullptr;
    // Taken out of the queue before it is called: the callback may request another load, which
    // would push onto this same vector.
    AdLoaded<Base> done = std::move(pending.front());
    pending.erase(pending.begin());
    if (!fill) {
      AdError e{"No fill."};
      // The error lives on this stack frame, so the callback may use the pointer only during the
      // call.
      done(nullptr, &e);
      return nullptr;
    }
    auto ad = std::make_shared<Ad>();
    done(ad, nullptr);
    return ad;
  }
};

}  // namespace host
