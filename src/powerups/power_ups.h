// One class, two roles: with a kind flag set, a falling power-up pickup that the collector
// picks up; with none, the reward panel with its four buttons and cooldowns. Both run the four
// timed effects.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/entity.h"
#include "host/render.h"
#include "host/task.h"
#include "host/ui.h"
#include "host/world.h"
#include "powerups/tipo_recompensa.h"

class UIScript;

class PowerUps : public host::Component {
 public:
  // ---- pickup ----
  float fallSpeed = 0.0f;
  float blinkSpeed = 5.0f;
  bool DoubleDamage = false;
  bool TNT = false;
  bool Tap = false;
  bool x2 = false;
  host::Ref<host::Label> timerText;
  host::Ref<host::Sprite> spriteRenderer;
  float blinkTimer = 0.0f;
  bool alreadyCollected = false;
  host::Ref<UIScript> uIScript;
  float waveAmplitude = 0.2f;
  float waveFrequency = 2.0f;
  float initialX = 0.0f;
  float timeElapsed = 0.0f;
  host::ClipPtr clipRecogida;  // played where the collector picks it up

  // ---- effects ----
  const host::Template* tntPrefab = nullptr;
  const host::Template* snow = nullptr;
  const host::Template* dirt = nullptr;
  const host::Template* stone = nullptr;
  const host::Template* magma = nullptr;
  const host::Template* tntball = nullptr;

  // ---- reward panel ----
  host::Ref<host::Button> doubleD, por2, tap, tnt;
  host::Ref<host::Label> doubleText, Por2Text, TapText, tntText;
  float horasCooldown = 1.0f;

  static host::TaskHandle currentFadeCoroutine;  // the one timer-label fade
  // The effect whose countdown the timer label shows (the last one started), for its badge.
  static inline std::optional<tipoRecompensaEnum> efectoEnCurso;

  bool EsPickup() const { return DoubleDamage || TNT || Tap || x2; }

  // ---- hooks ----
  void OnStartup() override;
  void OnFrame() override;
  void OnTrigger(host::Entity& other) override;

  // ---- small tasks ----
  host::Task FadeOutSprite();
  host::Task ShrinkAndDestroy(host::EntityRef obj, float duration);
  host::Task FadeTextAlpha(host::Ref<host::Label> text, float from, float to, float duration);
  host::Task StartSafeFade(float from, float to, float duration);

  // ---- effects ----
  host::Task ActivateMultiplier();
  host::Task DuplicateBallsTemporarily();
  host::Task ActivateTapPowerUp();
  host::Task ActivateTNTPowerUp();
  void DesactivarTodosLosBotones();
  void ReactivarBotonesSiNoEstanEnCooldown();

  // ---- reward buttons ----
  void RewardDoubleBut();
  void x2But();
  void TapBut();
  void TNTTBut();
  void DoubleDamageButton();
  void x2Button();
  void TapButton();
  void TnTButton();
  bool PuedeUsarse(const std::string& clave);
  void GuardarUso(const std::string& clave);
  void RevisarBoton(const std::string& clave, const host::Ref<host::Button>& boton,
                    const host::Ref<host::Label>& texto);
  host::Task ActualizarCooldowns();

  static constexpr const char* kLibre = "Free with ad";

 private:
  struct Efecto {
    tipoRecompensaEnum tipo;
    const char* mensaje;
    const char* sonido;  // the cue at the start
    float duracion;
    std::function<void()> inicio;                           // the change at the start
    std::function<std::vector<host::EntityRef>()> generar;  // spawned after the fade-in
    std::function<void()> deshacer;                         // the undo at the end
  };
  host::Task RunEffect(Efecto efecto);
  void Grant(const char* clave, host::Task (PowerUps::*efecto)());
  // Milliseconds since the stored use of `clave`; nullopt when none is stored or it cannot be
  // read (free either way; an unreadable one is logged once).
  std::optional<int64_t> MsDesdeUso(const std::string& clave);
  int64_t CooldownMs() const;
  std::set<std::string> unreadable_;  // stored texts already reported
};
