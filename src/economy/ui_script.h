// The game scene's HUD: wallet counters, the six upgrade buttons and their tiers, the pause
// panel, the four timed abilities and the centre message line. Also holds the game-wide
// statics that blocks, power-ups and the collector read.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "economy/purchase.h"
#include "host/anim.h"
#include "host/audio.h"
#include "host/entity.h"
#include "host/render.h"
#include "host/task.h"
#include "host/ui.h"
#include "host/world.h"

class Player;

class UIScript : public host::Component {
 public:
  // Tier records: four distinct record types with the same fields.
  struct UpgradeLevel {
    int value;
    int cost;
    std::string requiredMaterial;
  };
  struct FastUpgrade {
    int value;
    int cost;
    std::string requiredMaterial;
  };
  struct SplitterUpgrade {
    int value;
    int cost;
    std::string requiredMaterial;
  };
  struct CoinUpgrade {
    int value;
    int cost;
    std::string requiredMaterial;
  };

  // ---- game-wide statics (lifetimes and resets: scenes/statics.h) ----
  static host::Ref<UIScript> instancia;  // the HUD now running (the newest wins)
  static int PicoDamage;                 // damage of one pickaxe hit before the multiplier
  static int BallMultiplier;             // 2 while double damage runs
  static bool DestroyBlocks;             // blocks touched by the collector break
  static bool powerUp;                   // a power-up effect is running
  static bool mainMenu;                  // the pause panel is open
  // The advertising client's banner, filled by it; unset ones do nothing.
  static inline std::function<void()> destruirBanner;
  static inline std::function<void()> cargarBanner;

  // ---- wallet counters ----
  host::Ref<host::Label> cobre, rubi, oro, diamante, esmeralda;

  // ---- the pickaxe ----
  host::EntityRef player;
  host::Ref<Player> playerScript;

  // ---- sounds ----
  host::Ref<host::AudioSource> audioSource;
  host::ClipPtr clipUpgrade, clipWrong;

  // ---- current pickaxe and TNT pictures ----
  std::vector<host::TexturePtr> Pickaxes, Tnts;
  host::Ref<host::Image> Pico, Tnt;

  // ---- durations ----
  host::Ref<host::Label> TimeBig, TimeFast, TimeSplitter;

  // ---- upgrade buttons: animated mineral icon, price label, button ----
  std::array<host::AnimControllerPtr, 5> minerals{};  // icon animation per mineral index
  host::Ref<host::Animator> picoMineral, tntmineral, BigMineral, FastMineral, SplitterMineral,
      coinMineral;
  host::Ref<host::Label> textPico, texttnt, TextBig, textFast, textSplitter, textCoin;
  host::Ref<host::Button> picoButton, tntButton, Bigbutton, Fastbutton, Splittebutton,
      coinButton;

  host::EntityRef CoinCollector;  // the collector, scaled by "SizeCoin"
  host::Ref<host::Animator> Panel;  // pause panel: "PanelAppear", "PanelHidden"

  std::vector<UpgradeLevel> bigUpgrades;
  std::vector<FastUpgrade> fastUpgrades;
  std::vector<SplitterUpgrade> splitterUpgrades;
  std::vector<CoinUpgrade> coinUpgrades;

  // ---- abilities ----
  std::vector<const host::Template*> tntTemplates;  // one per "TipoTNT" value 0..6
  const host::Template* particulasDesaparicion = nullptr;
  host::Ref<host::Label> textCenter;
  host::Ref<host::Image> TNTFill, FastFill, BigFill, SplitterFill;
  host::Color colorRojo = host::Color::hex(0xd9534f);
  bool Bigbool = false, Fastbool = false;
  float timerBig = 0.0f, timerFast = 0.0f;

  // ---- hooks ----
  void OnCreate() override;
  void OnStartup() override;
  void OnFrame() override;
  void OnFocus(bool focused) override;

  // ---- HUD ----
  void UpdateUI();
  void checkMinerals();
  void UpgradePickaxe();
  void UpgradeTNT();
  void UpgradeBig();
  void UpgradeFast();
  void UpgradeSplitter();
  void UpgradeCoin();
  void AppearPanel();
  void HiddenPanel();

  // ---- abilities and the centre line ----
  void TNTGenerar();
  void GrowEscala();
  void Fast();
  void Splitter();
  void NormalEscala();
  void Normal();
  void MostrarTextoPowerUp(const std::string& mensaje);

  host::Task ExplotaDespues(host::EntityRef tnt, float tiempo);
  host::Task DestruirConParticulas(host::EntityRef copy, float delay);
  host::Task EscribirTexto(std::string mensaje);

 private:
  template <class Tier>
  void UpgradeDuration(const char* key, const std::vector<Tier>& list,
                       const host::Ref<host::Label>& durationLabel);
  template <class Tier>
  void ShowDurationButton(const char* key, const std::vector<Tier>& list,
                          const host::Ref<host::Animator>& icon,
                          const host::Ref<host::Label>& price,
                          const host::Ref<host::Button>& button);
  void ShowIcon(const host::Ref<host::Animator>& icon, int mineral);
  void ShowPrice(const host::Ref<host::Animator>& icon, const host::Ref<host::Label>& price,
                 const host::Ref<host::Button>& button, int mineral, const char* text);
  void ShowMax(const host::Ref<host::Animator>& icon, const host::Ref<host::Label>& price,
               const host::Ref<host::Button>& button);
  void PlayClip(const host::ClipPtr& clip);
  purchase::Voice BuyerVoice() const;
  // Fires the common part of an ability; false (refused) while its bar is below full.
  bool Refused(const host::Ref<host::Image>& bar);
  void AfterFiring(const host::Ref<host::Image>& bar, float& menuTimer);
  void ShowPictures();

  host::TaskHandle typewriter_;
  std::vector<std::pair<host::Image*, host::Color>> tintBeforeMax_;  // to undo a Max look
};
