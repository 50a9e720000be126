// The menu component, one per scene: scene set-up at start-up, the scene transitions, play
// counting for interstitials, ranking and achievements, the in-game panel's tabs, the settings
// window with its statistics page, the confirmed data reset, the ball shop and the filling of
// the four ability bars.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "host/anim.h"
#include "host/audio.h"
#include "host/entity.h"
#include "host/render.h"
#include "host/task.h"
#include "host/ui.h"
#include "host/world.h"

class Player;
class UIScript;

class Menui : public host::Component {
 public:
  // ---- ability bars (filling here, firing in UIScript) ----
  // Seconds of filling since each bar last fired; kept across scene loads.
  static inline float tntTimer = 0.0f;
  static inline float fastTimer = 0.0f;
  static inline float bigTimer = 0.0f;
  static inline float SplitterTimer = 0.0f;
  // Seconds to fill each bar from empty.
  static inline float tntDuration = 150.0f;
  static inline float FastDuration = 120.0f;
  static inline float BigDuration = 170.0f;
  static inline float SplitterDuration = 200.0f;

  host::Ref<host::Image> TNTFill, FastFill, BigFill, SplitterFill;
  host::Color ColorRed{0.85f, 0.25f, 0.2f, 1.0f};
  host::Color ColorGreen{0.3f, 0.8f, 0.35f, 1.0f};

  // ---- main menu and panels ----
  host::Ref<host::Animator> Play, Leader, Logros;
  host::Ref<host::Animator> Transition;
  host::Ref<host::Animator> SettingsAnim, Panel;
  host::Ref<host::Animator> DeleteUI, PanelDelete;
  host::Ref<host::Animator> MessageUI;
  host::Ref<host::Label> textMessage;
  host::Ref<host::Label> languageText;  // the language button's caption
  host::Ref<host::Label> motionText;    // the reduced motion button's caption ("Off", "On")
  host::Ref<host::Label> textSizeText;  // the text size button's caption ("100 %", ...)
  host::EntityRef UI;          // settings controls (page 1)
  host::EntityRef Stadistics;  // statistics page (page 2)
  int i = 0;
  std::vector<host::Ref<host::Label>> stadistics;  // 51: broken blocks per kind

  // In-game panel tabs.
  host::Ref<host::Image> UIup;
  host::TexturePtr Upgrades, Shop, ninguno;
  host::EntityRef UUpgrades, SShop, PPowerUps;

  std::array<host::Color, 6> colores{};
  host::Ref<host::Sprite> BG;

  host::Ref<Player> player;
  host::Ref<UIScript> uIScript;

  // ---- ball shop ----
  const host::Template* SnowBall = nullptr;
  const host::Template* DirtBall = nullptr;
  const host::Template* StoneBall = nullptr;
  const host::Template* MagmaBall = nullptr;
  const host::Template* TntBall = nullptr;
  host::Ref<host::AudioSource> audioSource;
  host::ClipPtr clipUpgrade, clipWrong;
  host::Ref<host::Label> priceSnow, priceDirt, priceStone, priceMagma, priceTNT;
  host::Ref<host::Image> SnowBtn, DirtBtn, StoneBtn, MagmaBtn, TNTBallBtn;
  host::Ref<host::Animator> MineralSnow, MineralDirt, MineralStone, MineralMagma, MineralTNT;

  // Shows an interstitial ad; filled by the advertising client. Empty: no ad.
  static inline std::function<void()> mostrarIntersticial;

  // ---- hooks ----
  void OnCreate() override;
  void OnStartup() override;
  void OnFrame() override;

  // ---- buttons ----
  void PlayButton();
  void MainMenu();
  void AbrirRanking();
  void AbrirLogros();
  void ButtonUpgrades();
  void ButtonShop();
  void ButtonPowerUps();
  void SettingsAbrir();
  void SettingsCerrar();
  void EstadisticasAbrir();
  void SureDelete();
  void NoDelete();
  void YesDelete();
  void Message(const std::string& message);
  void OkButtonMessage();
  // Steps the language choice (Auto, English, Español), keeps it in the device settings and
  // draws in it from the next frame.
  void Idioma();
  // Turn reduced motion on or off, and step the text size (100 %, 125 %, 150 %): both kept in
  // the device settings and drawn so from the next frame.
  void Movimiento();
  void TamanoTexto();
  static const char* MotionCaption(bool reduced) { return reduced ? "On" : "Off"; }
  void StadisticsFor();

  // Delayed second steps (run by name 0.6 s of game time later).
  void Tardejaja();
  bool borradoFallido_ = false;  // the last confirmed reset did not reach the disk
  void tardaxd();
  void EstadisticasCerrar();

  host::Task TransitionAndLoad(int escena);

  // ---- shop ----
  void Snow();
  void Dirt();
  void Stone();
  void Magma();
  void TNT();
  void SpawnSnow(const std::string& ballName, const std::string& Mineral,
                 const host::Template* ball, host::Label* textPrice, host::Image* Boton,
                 host::Animator* mineral);
  void UpdatePrice(const std::string& Ball, host::Label* textPrice, host::Image* boton,
                   host::Animator* mineral);
  void UpdateUIxD(const std::string& Ball, host::Label* textPrice, host::Image* boton,
                  host::Animator* mineral);

  // Price of the next ball at `level`; -1 once the kind is finished (level 6 or more).
  static int PrecioBola(int level);
  static constexpr int kNivelMaximo = 6;
  static constexpr float kRetardoVentana = 0.6f;  // delayed second steps, game seconds


 private:
  void FillBar(host::Image* bar, float& timer, float duration, const char* key);
  void ShowPanel(host::Animator* anim, const char* state, bool catch_input);
};
