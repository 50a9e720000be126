// The advertising client (see ads_script.h). Every handler runs on the game thread: the
// network delivers its callbacks inside frames.
#include "powerups/ads_script.h"

#include <algorithm>
#include <sstream>

#include "economy/ui_script.h"
#include "host/app.h"
#include "host/log.h"
#include "menus/menui.h"
#include "powerups/power_ups.h"
#include "world/player.h"

// Loads, shows and renews the interstitial, the banner and the rewarded ad, and turns an earned
// reward into a power-up. One instance survives scene loads; the rest of the game reaches it
// through this reference or through the hooks that OnCreate fills in Player, UIScript and Menui.
// The two full-screen ads are fetched ahead once the network is initialised, and again after each
// closes or fails to open, while the banner is loaded on request and retries failed loads with a
// growing delay. A reward passes from MostrarAnuncio, which notes the choice, through the
// network's callback to the reward panel.
host::Ref<AdsScript> AdsScript::instance;

namespace {

std::string Paid(const char* who, const host::AdValue& v) {
  return std::string(who) + " paid " + std::to_string(v.amount) + " " + v.currency + ".";
}

// Stream formatting drops trailing zeros: 10.0 is written as 10, where std::to_string would give
// 10.000000.
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Runs `fn` on the live client; a handler that outlives its client does nothing.
template <class Fn>
auto On(host::Ref<AdsScript> self, Fn fn) {
  // The generic lambda takes whatever arguments a callback brings, so one wrapper serves events
  // with different signatures. The reference is resolved at each call, not when the handler is
  // made.
  return [self, fn](auto&&... args) {
    if (AdsScript* a = self.get()) fn(*a, args...);
  };
}

// The reward panel: the PowerUps with no kind flag. Rewards always go there, never to a
// falling pickup, so the grant checks the panel's cooldowns and the effect outlives pickups.
PowerUps* PanelDeRecompensas(host::World& w) {
  // The first PowerUps that is not a pickup is taken, so a scene is expected to hold one panel at
  // most.
  for (PowerUps* p : w.find_all<PowerUps>())
    if (!p->EsPickup()) return p;
  return nullptr;
}

}  // namespace

void AdsScript::OnCreate() {
  if (instance && instance.get() != this) {
    // The mark makes OnStartup and OnDestroy of the duplicate do nothing; otherwise it would
    // initialise the network a second time.
    duplicate_ = true;
    entity().destroy();
    return;
  }
  instance = this;
  entity().keep_across_loads();
  // The seams other parts call; they reach whichever client is live at the time.
  Player::onBannerRequest = [] {
    if (AdsScript* a = instance.get()) a->LoadBannerAd();
  };
  UIScript::cargarBanner = [] {
    if (AdsScript* a = instance.get()) a->LoadBannerAd();
  };
  UIScript::destruirBanner = [] {
    if (AdsScript* a = instance.get()) a->DestroyBannerAd();
  };
  // Called by Menui::PlayButton on every fourth press.
  Menui::mostrarIntersticial = [] {
    if (AdsScript* a = instance.get()) a->ShowInterstitialAd();
  };
}

void AdsScript::OnStartup() {
  if (duplicate_) return;
  // Nothing is requested until the network reports that it is initialised. The banner is not
  // loaded here; it waits for one of the hooks.
  host::ads().initialize(On(this, [](AdsScript& a) {
    a.LoadInterstitialAd();
    a.LoadRewardedAd();
  }));
}

// Each ad is told to destroy itself before its pointer is dropped, since the network may hold a
// share of it too.
void AdsScript::OnDestroy() {
  if (duplicate_) return;
  if (_interstitialAd) _interstitialAd->destroy();
  if (_rewardedAd) _rewardedAd->destroy();
  if (_bannerView) _bannerView->destroy();
  _interstitialAd.reset();
  _rewardedAd.reset();
  _bannerView.reset();
  // The shared reference is cleared only if it points here or is already empty, so another live
  // client would keep its place.
  if (instance.get() == this || !instance) instance = {};
}

// ---------------------------------------------------------------- interstitial

void AdsScript::LoadInterstitialAd() {
  // The old ad is released before the new one is asked for. Until the answer arrives the pointer
  // is null, and ShowInterstitialAd reports that no ad is ready.
  if (_interstitialAd) {
    _interstitialAd->destroy();
    _interstitialAd.reset();
  }
  host::log::info("Loading the interstitial ad.");
  host::ads().load_interstitial(
      _adUnitId, host::AdRequest{},
      On(this, [](AdsScript& a, std::shared_ptr<host::InterstitialAd> ad,
                  const host::AdError* error) {
        // A missing ad and a reported error both count as failure. The error can be null when only
        // the ad is missing, hence the empty message below.
        if (!ad || error) {
          host::log::error("interstitial ad failed to load an ad with error : " +
                           (error ? error->message : std::string()));
          return;
        }
        host::log::info("Interstitial ad loaded with response : " + ad->response_info());
        // Kept before the handlers are attached; this member is what holds the ad until it is
        // shown.
        a._interstitialAd = ad;
        a.RegisterEventHandlers(*ad);
      }));
}

// With no ad ready it logs and returns, so the caller goes on as if nothing had been asked.
void AdsScript::ShowInterstitialAd() {
  if (!_interstitialAd || !_interstitialAd->can_show()) {
    host::log::error("Interstitial ad is not ready yet.");
    return;
  }
  host::log::info("Showing interstitial ad.");
  _interstitialAd->show();
}

void AdsScript::RegisterEventHandlers(host::InterstitialAd& ad) {
  host::AdEvents& e = ad.events;
  e.paid = On(this, [](AdsScript&, const host::AdValue& v) {
    host::log::info(Paid("Interstitial ad", v));
  });
  e.impression = On(this, [](AdsScript&) {
    host::log::info("Interstitial ad recorded an impression.");
  });
  e.clicked = On(this, [](AdsScript&) { host::log::info("Interstitial ad was clicked."); });
  e.opened = On(this, [](AdsScript&) {
    host::log::info("Interstitial ad full screen content opened.");
  });
  // An interstitial serves for one showing, so closing it is the moment to fetch the next.
  e.closed = On(this, [](AdsScript& a) {
    a.LoadInterstitialAd();
    host::log::info("Interstitial ad full screen content closed.");
  });
  // A failed opening uses the ad up as well; without a new load the next request would find
  // nothing to show.
  e.failed_to_open = On(this, [](AdsScript& a, const host::AdError& err) {
    a.LoadInterstitialAd();
    host::log::error("Interstitial ad failed to open full screen content with error : " +
                     err.message);
  });
}

// ---------------------------------------------------------------- banner

void AdsScript::CreateBannerView() {
  host::log::info("Creating banner view");
  // At most one banner view exists: an earlier one is removed before it is replaced.
  if (_bannerView) DestroyBannerAd();
  _bannerView = host::ads().create_banner(_adUnitBanerId);
  // The handlers go on before the first load, so its result cannot be missed.
  ListenToAdEvents();
}

void AdsScript::DestroyBannerAd() {
  bannerRetry_.stop();  // no banner is wanted now, so no retry either
  if (!_bannerView) return;
  host::log::info("Destroying banner view.");
  _bannerView->destroy();
  _bannerView.reset();
}

void AdsScript::LoadBannerAd() {
  if (!retrying_) bannerRetry_.stop();  // asked now: the pending retry is not needed
  // An existing view is used again and keeps its handlers; only a new one has to be wired.
  if (!_bannerView) CreateBannerView();
  host::log::info("Loading banner ad.");
  _bannerView->load(host::AdRequest{});
}

// Waits in real time, so a paused game does not hold the retry back, then loads through the usual
// path.
host::Task AdsScript::ReintentarBanner(float espera) {
  co_await host::WaitRealSeconds{espera};
  bannerRetry_ = {};  // this retry is done waiting; a failure below may start the next
  // While this is set, LoadBannerAd leaves bannerRetry_ alone, as the call comes from the retry
  // itself and not from a new request.
  retrying_ = true;
  LoadBannerAd();
  retrying_ = false;
}

void AdsScript::ListenToAdEvents() {
  if (!_bannerView) return;
  host::AdEvents& e = _bannerView->events;
  e.loaded = On(this, [](AdsScript& a) {
    // A success puts the delay back to its first value, so the next run of failures starts with
    // short waits again.
    a.bannerRetryDelay = kBannerRetryFirst;
    host::log::info("Banner view loaded an ad with response : " +
                    (a._bannerView ? a._bannerView->response_info() : std::string()));
  });
  e.load_failed = On(this, [](AdsScript& a, const host::AdError& err) {
    host::log::error("Banner view failed to load an ad with error : " + err.message);
    // One retry waits at a time; a further failure meanwhile neither starts another nor lengthens
    // the delay.
    if (a.bannerRetry_.running()) return;
    // The current delay is used and then doubled for next time: from a first delay d the waits run
    // d, 2d, 4d, up to kBannerRetryMax.
    const float espera = a.bannerRetryDelay;
    a.bannerRetryDelay = std::min(a.bannerRetryDelay * 2.0f, kBannerRetryMax);
    a.bannerRetry_ = a.start_task(a.ReintentarBanner(espera));
  });
  e.paid = On(this, [](AdsScript&, const host::AdValue& v) {
    host::log::info(Paid("Banner view", v));
  });
  e.impression = On(this, [](AdsScript&) {
    host::log::info("Banner view recorded an impression.");
  });
  e.clicked = On(this, [](AdsScript&) { host::log::info("Banner view was clicked."); });
  e.opened = On(this, [](AdsScript&) {
    host::log::info("Banner view full screen content opened.");
  });
  e.closed = On(this, [](AdsScript& a) {
    host::log::info("Banner view full screen content closed.");
    a.LoadBannerAd();
  });
}

// ---------------------------------------------------------------- rewarded

void AdsScript::LoadRewardedAd() {
  // Same pattern as the interstitial: release, request, and store the ad only on success.
  if (_rewardedAd) {
    _rewardedAd->destroy();
    _rewardedAd.reset();
  }
  host::log::info("Loading the rewarded ad.");
  host::ads().load_rewarded(
      RewardedID, host::AdRequest{},
      On(this, [](AdsScript& a, std::shared_ptr<host::RewardedAd> ad, const host::AdError* error) {
        if (!ad || error) {
          host::log::error("Rewarded ad failed to load an ad with error : " +
                           (error ? error->message : std::string()));
          return;
        }
        host::log::info("Rewarded ad loaded with response : " + ad->response_info());
        a._rewardedAd = ad;
        a.RegisterEventHandlers(*ad);
      }));
}

void AdsScript::MostrarAnuncio(tipoRecompensaEnum recompensa) {
  // The choice is stored before the ad opens, because the reward callback comes later and reads it
  // from this field.
  tipoRecompensaSeleccionada = recompensa;
  ShowRewardedAd();
}

void AdsScript::ShowRewardedAd() {
  // Without a ready ad the press has no effect and no reward is given.
  if (!_rewardedAd || !_rewardedAd->can_show()) return;
  // The grant hangs on this callback and not on the ad closing, so an ad left early gives nothing.
  // The type and amount sent by the network are only logged; what the player receives is the
  // stored choice.
  _rewardedAd->show(On(this, [](AdsScript& a, const host::AdReward& reward) {
    host::log::info("Rewarded ad rewarded the user. Type: " + reward.type +
                    ", amount: " + Number(reward.amount));
    a.seleccionarRecompensa(a.tipoRecompensaSeleccionada);
  }));
}

void AdsScript::RegisterEventHandlers(host::RewardedAd& ad) {
  host::AdEvents& e = ad.events;
  e.paid = On(this, [](AdsScript&, const host::AdValue& v) {
    host::log::info(Paid("Rewarded ad", v));
  });
  e.impression = On(this, [](AdsScript&) {
    host::log::info("Rewarded ad recorded an impression.");
  });
  e.clicked = On(this, [](AdsScript&) { host::log::info("Rewarded ad was clicked."); });
  e.opened = On(this, [](AdsScript&) {
    host::log::info("Rewarded ad full screen content opened.");
  });
  // Prepares the next rewarded ad; the reward itself does not depend on this event.
  e.closed = On(this, [](AdsScript& a) {
    host::log::info("Rewarded ad full screen content closed.");
    a.LoadRewardedAd();
  });
  e.failed_to_open = On(this, [](AdsScript& a, const host::AdError& err) {
    host::log::error("Rewarded ad failed to open full screen content with error : " +
                     err.message);
    a.LoadRewardedAd();
  });
}

void AdsScript::seleccionarRecompensa(tipoRecompensaEnum tipoRecompensa) {
  PowerUps* panel = PanelDeRecompensas(world());
  if (!panel) return;  // no reward panel in this scene: the reward is dropped
  // Rewards go through the panel's own button methods, so they follow the same path as a press
  // there.
  switch (tipoRecompensa) {
    case tipoRecompensaEnum::DoubleDamage: panel->DoubleDamageButton(); break;
    case tipoRecompensaEnum::DuplicateBalls: panel->x2Button(); break;
    case tipoRecompensaEnum::TapMinerals: panel->TapButton(); break;
    case tipoRecompensaEnum::TnTBall: panel->TnTButton(); break;
  }
}
