// Power-up pickups, the four timed effects and the reward panel (see power_ups.h).
#include "powerups/power_ups.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "art/sounds.h"
#include "audio/audio_manager.h"
#include "economy/keys.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "host/log.h"
#include "powerups/ads_script.h"
#include "powerups/power_up_time.h"
#include "world/player.h"

// Static because pickups and the panel look up the timer label by the same tag: a fade begun by
// one instance must be stoppable by another.
host::TaskHandle PowerUps::currentFadeCoroutine;

namespace {

constexpr host::Color kGris{0.5f, 0.5f, 0.5f, 1.0f};
constexpr host::Color kBlanco{1.0f, 1.0f, 1.0f, 1.0f};

void Sonar(const char* nombre, host::Vec2 donde) {
  if (AudioManager::instancia) AudioManager::instancia->PlaySFX(art::sound(nombre), donde);
}

// Clamping f keeps a last frame that overshoots the duration from going past b.
float Lerp(float a, float b, float f) { return a + (b - a) * std::clamp(f, 0.0f, 1.0f); }

void Pintar(const host::Ref<host::Button>& b, host::Color c) {
  if (!b) return;
  if (host::Image* img = b->image()) img->color = c;
}

}  // namespace

// ---------------------------------------------------------------- both roles

void PowerUps::OnStartup() {
  if (host::Entity* t = world().find_with_tag("TextTimer")) timerText = t->get<host::Label>();
  fallSpeed = 1.3f;
  uIScript = world().find<UIScript>();
  // The role is read here, so the kind flags must be set before startup; without one, the
  // component starts the endless cooldown loop instead of looking up its sprite.
  if (EsPickup())
    spriteRenderer = entity().get<host::Sprite>();
  else
    start_task(ActualizarCooldowns());
  initialX = entity().position().x;
  // This hides the label for all instances. PowerUpGenerator spawns nothing while
  // UIScript::powerUp is set, which keeps a new pickup from blanking a running countdown.
  if (timerText) timerText->color.a = 0.0f;
}

// ---------------------------------------------------------------- pickup

void PowerUps::OnFrame() {
  // Once collected, the pickup stands still and stops blinking, leaving the sprite's alpha to
  // FadeOutSprite.
  if (!EsPickup() || alreadyCollected) return;
  const float dt = host::time().frame_time();
  timeElapsed += dt;
  // The sway is computed from initialX rather than added to the current x, so it cannot drift:
  // with the defaults it stays within 0.2 of the start and repeats about every 3.14 s.
  const float x = initialX + std::sin(timeElapsed * waveFrequency) * waveAmplitude;
  const float y = entity().position().y - fallSpeed * dt;
  entity().set_position({x, y});
  blinkTimer += dt * blinkSpeed;
  if (spriteRenderer) spriteRenderer->color.a = std::fabs(std::sin(blinkTimer));
}

void PowerUps::OnTrigger(host::Entity& other) {
  if (other.tag() != "Collector" || alreadyCollected) return;
  // Set before any task starts, so a second contact cannot start the effect again. It also makes
  // VerificarDistanciaY let go of this entity.
  alreadyCollected = true;
  if (AudioManager::instancia && clipRecogida)
    AudioManager::instancia->PlaySFX(clipRecogida, entity().position());
  if (DoubleDamage)
    start_task(ActivateMultiplier());
  else if (x2)
    start_task(DuplicateBallsTemporarily());
  else if (Tap)
    start_task(ActivateTapPowerUp());
  else if (TNT)
    start_task(ActivateTNTPowerUp());
}

// ---------------------------------------------------------------- small tasks

host::Task PowerUps::FadeOutSprite() {
  // RunEffect starts this for both roles, and the panel has no pickup sprite to fade.
  if (!EsPickup()) co_return;
  const host::Color inicial = spriteRenderer ? spriteRenderer->color : kBlanco;
  // The entity outlives its sprite because it hosts the effect, so its collider is switched off by
  // hand.
  if (auto* col = entity().get<host::Collider>()) col->switch_on(false);
  float t = 0.0f;
  while (t < 0.5f) {
    t += host::time().frame_time();
    if (spriteRenderer) spriteRenderer->color = inicial.with_alpha(Lerp(inicial.a, 0.0f, t / 0.5f));
    co_await host::NextFrame{};
  }
  if (spriteRenderer) spriteRenderer->visible = false;
}

// The object can be destroyed elsewhere during any wait, so the reference is tested again after
// each one. A duration of zero skips the loop, and with it the division, and destroys the object
// at once.
host::Task PowerUps::ShrinkAndDestroy(host::EntityRef obj, float duration) {
  if (!obj) co_return;
  const host::Vec2 escala = obj->local_scale();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    if (!obj) co_return;
    obj->set_local_scale(escala * (1.0f - std::clamp(elapsed / duration, 0.0f, 1.0f)));
    elapsed += host::time().frame_time();
    co_await host::NextFrame{};
  }
  if (!obj) co_return;
  obj->set_local_scale(host::Vec2{0.0f, 0.0f});
  obj->destroy();
}

host::Task PowerUps::FadeTextAlpha(host::Ref<host::Label> text, float from, float to,
                                   float duration) {
  if (!text) co_return;
  float t = 0.0f;
  // The colour is taken once and written back whole on each frame, so a colour set by other code
  // during the fade is overwritten.
  const host::Color color = text->color;
  while (t < duration) {
    t += host::time().frame_time();
    if (text) text->color = color.with_alpha(Lerp(from, to, t / duration));
    co_await host::NextFrame{};
  }
  if (text) text->color.a = to;
}

host::Task PowerUps::StartSafeFade(float from, float to, float duration) {
  // Stopping comes first, or two fades would write the label's alpha in turn.
  currentFadeCoroutine.stop();
  currentFadeCoroutine = start_task(FadeTextAlpha(timerText, from, to, duration));
  // A newer fade cutting this one off ends the wait too; the effect then goes on.
  co_await currentFadeCoroutine;
}

// ---------------------------------------------------------------- effects

host::Task PowerUps::RunEffect(Efecto e) {
  // The buttons and the powerUp flag change before the first wait, so the generator already holds
  // back while the label fades in.
  DesactivarTodosLosBotones();
  UIScript::powerUp = true;
  float remaining = e.duracion;
  efectoEnCurso = e.tipo;
  // The change applies before the half-second fade-in, which the countdown leaves out: a 40 s
  // effect normally acts for about 40.5 s.
  if (e.inicio) e.inicio();
  Sonar(e.sonido, entity().position());
  if (uIScript) uIScript->MostrarTextoPowerUp(e.mensaje);
  // Not awaited, so the sprite fades out while the label fades in.
  start_task(FadeOutSprite());
  co_await StartSafeFade(0.0f, 1.0f, 0.5f);
  std::vector<host::EntityRef> generados;
  if (e.generar) generados = e.generar();
  while (remaining > 0.0f) {
    // Rounding up shows 20 for 19.2 left and keeps the last second at 1; 0 never appears.
    if (timerText) timerText->text = "ENDS IN " + std::to_string(int(std::ceil(remaining)));
    remaining -= host::time().frame_time();
    co_await host::NextFrame{};
  }
  // The undo precedes the fade-out, so the effect does not go on under a vanishing label.
  if (e.deshacer) e.deshacer();
  Sonar("powerup_end", entity().position());
  for (host::EntityRef& g : generados)
    if (g) start_task(ShrinkAndDestroy(g, 0.5f));
  co_await StartSafeFade(1.0f, 0.0f, 0.5f);
  UIScript::powerUp = false;
  // Another effect may have started meanwhile and taken the badge; if its kind differs, it keeps
  // it.
  if (efectoEnCurso == e.tipo) efectoEnCurso.reset();
  ReactivarBotonesSiNoEstanEnCooldown();
  if (EsPickup()) {
    // The shrinking balls are tasks of this pickup: finish them with it.
    for (host::EntityRef& g : generados)
      if (g) g->destroy();
    // This comes last because the running task belongs to this entity. The panel skips it and
    // stays for its next reward.
    entity().destroy();
  }
}

namespace {

// Spawned at the pickaxe, with no rotation and no parent.
host::EntityRef Generar(host::World& w, const host::Template* t) {
  if (!t) return {};
  Player* p = w.find<Player>();
  const host::Vec2 pos = p ? p->entity().position() : host::Vec2{};
  return w.instantiate(*t, pos, 0.0f).ref();
}

}  // namespace

host::Task PowerUps::ActivateMultiplier() {
  // The values follow Efecto's field order: kind, message, cue, duration, start, spawn, undo.
  // RunEffect takes them by value, so its coroutine keeps its own copy after this temporary is
  // gone.
  return RunEffect({tipoRecompensaEnum::DoubleDamage, "Multiply the damage!", "powerup_double",
                    40.0f, [] { UIScript::BallMultiplier = 2; }, nullptr,
                    [] { UIScript::BallMultiplier = 1; }});
}

host::Task PowerUps::DuplicateBallsTemporarily() {
  return RunEffect({tipoRecompensaEnum::DuplicateBalls, "Generate Balls!", "powerup_balls", 20.0f,
                    nullptr,
                    [this] {
                      std::vector<host::EntityRef> out;
                      // Unset templates are skipped, so between none and five balls appear, all at
                      // the same point.
                      for (const host::Template* t : {snow, dirt, stone, magma, tntball})
                        if (t) out.push_back(Generar(world(), t));
                      return out;
                    },
                    nullptr});
}

host::Task PowerUps::ActivateTapPowerUp() {
  return RunEffect({tipoRecompensaEnum::TapMinerals, "Tap destroy!", "powerup_destroy", 30.0f,
                    [] { UIScript::DestroyBlocks = true; }, nullptr,
                    [] { UIScript::DestroyBlocks = false; }});
}

host::Task PowerUps::ActivateTNTPowerUp() {
  return RunEffect({tipoRecompensaEnum::TnTBall, "Super Ball!", "powerup_tntball", 20.0f, nullptr,
                    [this] {
                      std::vector<host::EntityRef> out;
                      if (tntPrefab) out.push_back(Generar(world(), tntPrefab));
                      return out;
                    },
                    nullptr});
}

void PowerUps::DesactivarTodosLosBotones() {
  for (const host::Ref<host::Button>* b : {&doubleD, &por2, &tap, &tnt}) {
    // Effects use the enabled switch and cooldowns use interactable. The panel's one-second
    // refresh therefore cannot enable a button that an effect has disabled.
    if (!*b) continue;
    (*b)->set_enabled(false);
    Pintar(*b, kGris);
  }
}

void PowerUps::ReactivarBotonesSiNoEstanEnCooldown() {
  for (const host::Ref<host::Button>* b : {&doubleD, &por2, &tap, &tnt}) {
    if (!*b) continue;
    (*b)->set_enabled(true);
    Pintar(*b, kBlanco);
  }
  // These checks must follow the loop, which paints every button white; they grey and block again
  // those still cooling down.
  RevisarBoton(keys::kRewardDoubleD, doubleD, doubleText);
  RevisarBoton(keys::kRewardPor2, por2, Por2Text);
  RevisarBoton(keys::kRewardTap, tap, TapText);
  RevisarBoton(keys::kRewardTnt, tnt, tntText);
}

// ---------------------------------------------------------------- reward panel

void PowerUps::RewardDoubleBut() {
  // This only asks for the ad; DoubleDamageButton starts the effect and records the use. Without
  // an AdsScript the press does nothing.
  if (AdsScript* a = AdsScript::instance.get()) a->MostrarAnuncio(tipoRecompensaEnum::DoubleDamage);
}
void PowerUps::x2But() {
  if (AdsScript* a = AdsScript::instance.get())
    a->MostrarAnuncio(tipoRecompensaEnum::DuplicateBalls);
}
void PowerUps::TapBut() {
  if (AdsScript* a = AdsScript::instance.get()) a->MostrarAnuncio(tipoRecompensaEnum::TapMinerals);
}
void PowerUps::TNTTBut() {
  if (AdsScript* a = AdsScript::instance.get()) a->MostrarAnuncio(tipoRecompensaEnum::TnTBall);
}

void PowerUps::Grant(const char* clave, host::Task (PowerUps::*efecto)()) {
  if (PuedeUsarse(clave)) {
    Sonar("ad_reward", entity().position());
    start_task((this->*efecto)());
    // The use is stored as the effect starts, so the cooldown includes the effect's own running
    // time.
    GuardarUso(clave);
  }
  // Reached even when the cooldown refuses the reward.
  if (UIScript* ui = world().find<UIScript>()) ui->HiddenPanel();
}

void PowerUps::DoubleDamageButton() { Grant(keys::kRewardDoubleD, &PowerUps::ActivateMultiplier); }
void PowerUps::x2Button() { Grant(keys::kRewardPor2, &PowerUps::DuplicateBallsTemporarily); }
void PowerUps::TapButton() { Grant(keys::kRewardTap, &PowerUps::ActivateTapPowerUp); }
void PowerUps::TnTButton() { Grant(keys::kRewardTnt, &PowerUps::ActivateTNTPowerUp); }

std::optional<int64_t> PowerUps::MsDesdeUso(const std::string& clave) {
  const std::string key = keys::RewardTime(clave);
  if (!keys::Has(key)) return std::nullopt;
  const std::string texto = host::prefs().get_string(key, "");
  std::optional<host::UtcTime> uso = power_up_time::Parse(texto);
  // The panel asks every second, so the set keeps one bad text from filling the log. The text is
  // part of the entry, so a different bad value is reported too.
  if (!uso) {
    // Kept as it is (nothing stored is lost); the button is free until its next use.
    if (unreadable_.insert(key + "=" + texto).second)
      host::log::warning("Unreadable use time in \"" + key + "\": \"" + texto +
                         "\"; the reward is free");
    return std::nullopt;
  }
  // Negative when the stored time lies ahead of the clock; callers then treat the reward as still
  // cooling down.
  return int64_t((host::clock().now() - *uso).count());
}

bool PowerUps::PuedeUsarse(const std::string& clave) {
  std::optional<int64_t> ms = MsDesdeUso(clave);
  return !ms || *ms >= CooldownMs();
}

// Rounding absorbs float error: 0.7f hours comes to 2519999.96 ms, which truncation would turn
// into 2519999 instead of 2520000.
int64_t PowerUps::CooldownMs() const { return std::llround(double(horasCooldown) * 3600000.0); }

void PowerUps::GuardarUso(const std::string& clave) {
  host::prefs().set_string(keys::RewardTime(clave), power_up_time::Format(host::clock().now()));
  // Flushed at once rather than leaving the new use time to a later save.
  host::prefs().flush();
}

void PowerUps::RevisarBoton(const std::string& clave, const host::Ref<host::Button>& boton,
                            const host::Ref<host::Label>& texto) {
  const bool guardado = keys::Has(keys::RewardTime(clave));
  std::optional<int64_t> ms = MsDesdeUso(clave);
  if (!ms || *ms >= CooldownMs()) {
    if (boton) boton->interactable = true;
    if (guardado) Pintar(boton, kBlanco);  // a first run leaves the colour as it was
    if (texto) texto->text = kLibre;
    return;
  }
  if (boton) boton->interactable = false;
  Pintar(boton, kGris);
  // Here *ms is below the cooldown, so queda is never negative. With one hour and 754000 ms
  // elapsed, 2846 s remain, shown as 00:47:26. During the last second the text is 00:00:00 while
  // the button is still blocked.
  const int64_t queda = (CooldownMs() - *ms) / 1000;  // whole seconds, truncated
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(queda / 3600 % 24), int(queda / 60 % 60),
                int(queda % 60));
  if (texto) texto->text = buf;
}

host::Task PowerUps::ActualizarCooldowns() {
  while (true) {
    // The first pass runs before any wait, so the buttons and texts are right from the start.
    RevisarBoton(keys::kRewardDoubleD, doubleD, doubleText);
    RevisarBoton(keys::kRewardPor2, por2, Por2Text);
    RevisarBoton(keys::kRewardTap, tap, TapText);
    RevisarBoton(keys::kRewardTnt, tnt, tntText);
    co_await host::WaitRealSeconds{1.0f};
  }
}
