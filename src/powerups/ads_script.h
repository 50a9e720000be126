// The game's one advertising client: keeps an interstitial and a rewarded ad loaded, the banner
// on request, logs every network event, and turns a reward into the matching grant.
#pragma once

#include <memory>
#include <string>

#include "host/ads.h"
#include "host/entity.h"
#include "host/task.h"
#include "powerups/tipo_recompensa.h"

class AdsScript : public host::Component {
 public:
  std::string _adUnitId = PICKFALL_AD_INTERSTITIAL_UNIT;
  std::shared_ptr<host::InterstitialAd> _interstitialAd;
  std::string _adUnitBanerId = PICKFALL_AD_BANNER_UNIT;
  std::shared_ptr<host::BannerView> _bannerView;
  tipoRecompensaEnum tipoRecompensaSeleccionada = tipoRecompensaEnum::DoubleDamage;
  std::shared_ptr<host::RewardedAd> _rewardedAd;
  std::string RewardedID = PICKFALL_AD_REWARDED_UNIT;

  static host::Ref<AdsScript> instance;

  // A failed banner load is retried after a real-time delay that doubles up to a cap, so a
  // network that fails at once is not asked again every frame.
  static constexpr float kBannerRetryFirst = 2.0f;
  static constexpr float kBannerRetryMax = 60.0f;
  float bannerRetryDelay = kBannerRetryFirst;

  void OnCreate() override;
  void OnStartup() override;
  void OnDestroy() override;

  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void CreateBannerView();
  void LoadBannerAd();
  void DestroyBannerAd();
  void LoadRewardedAd();
  void ShowRewardedAd();
  void MostrarAnuncio(tipoRecompensaEnum recompensa);
  void seleccionarRecompensa(tipoRecompensaEnum tipoRecompensa);
  void RegisterEventHandlers(host::InterstitialAd& ad);
  void RegisterEventHandlers(host::RewardedAd& ad);
  void ListenToAdEvents();

  bool banner_retry_pending() const { return bannerRetry_.running(); }

 private:
  host::Task ReintentarBanner(float espera);
  bool duplicate_ = false;
  bool retrying_ = false;  // LoadBannerAd called by the retry itself
  host::TaskHandle bannerRetry_;
};
