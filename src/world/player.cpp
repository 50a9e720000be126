// The pickaxe: physics tick, stuck detectors, top-contact bounce, biome progression by depth
// with the background colour, and the two tier purchases.
#include "world/player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "economy/keys.h"
#include "economy/purchase.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "host/log.h"
#include "menus/logros_leader.h"
#include "world/atasco.h"
#include "world/map_generator.h"

using host::Vec2;

// Covers whole bands, so a scene loaded in the middle of one still gets its colour: index 5 gives
// group 1 here, but -1 in GrupoDeMarcador.
int Player::GrupoColor(int i) {
  if (i < 0) return -1;
  if (i <= 3) return 0;
  if (i <= 7) return 1;
  if (i <= 11) return 2;
  if (i <= 13) return 3;
  if (i <= 15) return 4;
  return 5;
}

// These cases must stay the first index of each band in GrupoColor, or the colour faded to in play
// would differ from the one set at start-up.
int Player::GrupoDeMarcador(int i) {
  switch (i) {
    case 0: return 0;
    case 4: return 1;
    case 8: return 2;
    case 12: return 3;
    case 14: return 4;
    case 16: return 5;
    default: return -1;
  }
}

float Player::Profundidad() const {
  return position().y + host::prefs().get_float(keys::kOffsetBarrin);
}

void Player::OnStartup() {
  if (PicoOriginal && onBannerRequest) onBannerRequest();

  if (host::Sprite* bg = BG.get()) {
    const int g = GrupoColor(MapGenerator::indiceBioma);
    if (g >= 0) bg->color = colores[size_t(g)];
  }

  auto& prefs = host::prefs();
  const int b = prefs.get_int(keys::kBioma);
  biomaActual = b;
  // Biome 2 gives -30, the same value ChangeBioma reaches by stepping down 10 at a time. Its later
  // steps are 50 or 100, which this formula does not give, so from 4 on the stored distance is
  // used.
  siguienteCambioBioma = -10.0f * float(b) - 10.0f;
  if (b >= 4) siguienteCambioBioma = -float(keys::GetInt(keys::kDistancia));

  if (UIScript* ui = world().find<UIScript>()) uIScript = ui;
  if (!audioSource) audioSource = entity().get<host::AudioSource>();
  rb = entity().get<host::RigidBody>();
  if (!sp) sp = entity().get<host::Sprite>();
  ultimaPosicion = position();
  tiempoSinMoverse = 0.0f;

  if (FirstPickaxe == 0) {
    if (MapGenerator* m = world().find<MapGenerator>()) mapa = m;
  }

  const int tipo = prefs.get_int(keys::kTipoPico);
  if (tipo >= 0 && tipo < int(danoPorTipo.size())) {
    UIScript::PicoDamage = danoPorTipo[size_t(tipo)];
    if (sp && size_t(tipo) < spritesPickaxe.size()) sp->texture = spritesPickaxe[size_t(tipo)];
  }
}

void Player::OnPhysics() {
  if (!rb) return;
  // Runs before the stuck detector, which then reads the position and speed left by any return to
  // the shaft.
  if (mapa) mapa->DevolverAlPozo(entity(), rb);
  const float dt = host::time().physics_step();
  if (gravedadExtra != 0.0f) rb->set_velocity(rb->velocity() + Vec2{0.0f, -1.0f} * gravedadExtra * dt);

  DetectorAtasco::Paso(*rb, position(), ultimaPosicion, tiempoSinMoverse, tiempoParaImpulsar,
                       impulsoAtasco, dt);
}

void Player::OnFrame() {
  // Compares two positions about 5 s apart, apart from the detector in OnPhysics. Movement in
  // between is not seen: ending within 0.01 of the last sample is enough to get the upward push.
  // Sideways speed is kept.
  if (timerOld > 0.0f) {
    timerOld -= host::time().frame_time();
  } else {
    if (Vec2::distance(position(), positionOld) < 0.01f && rb)
      rb->set_velocity({rb->velocity().x, impulsoAtasco});
    timerOld = 5.0f;
    positionOld = position();
  }
  if (PicoOriginal) ChangeBioma();
  if (giro_ != 0.0f && sp) {
    const float dt = host::time().frame_time();
    sp->rotation = std::fmod(sp->rotation + giro_ * dt, 360.0f);
    // Scaling by elapsed time makes the decay independent of the frame rate: with giroMitad at
    // 0.35, a spin of 200 is 100 after 0.35 s. Halving never reaches zero, hence the cut-off below
    // 1.
    giro_ *= std::exp2(-dt / giroMitad);
    if (std::fabs(giro_) < 1.0f) giro_ = 0.0f;
  }
}

void Player::OnContact(const host::Contact& contact) {
  if (!contact.other || contact.other->tag() != "Bloque" || !rb) return;
  // The normal points away from the block, toward the pickaxe; the host gives one normal for
  // all points of a contact, so a top landing is that normal pointing up.
  if (contact.normal.y > 0.9f) {
    const float r = sorteoRebote ? sorteoRebote() : host::random().range(0.6f, 1.6f);
    // Replaces the vertical speed instead of adding to it, so the bounce does not depend on how
    // fast the pickaxe fell.
    rb->set_velocity({rb->velocity().x, r * multiplicadorRebote});
    if (giroRebote > 0.0f) giro_ = host::random().range(-giroRebote, giroRebote);
  }
}

void Player::ChangeBioma() {
  auto& prefs = host::prefs();
  const float d = Profundidad();
  changeBG();
  // Depth grows downward, so crossing means falling below the threshold. The negated comparison
  // also returns on a NaN depth. At most one biome is passed per call.
  if (!(d < siguienteCambioBioma) || !mapa) return;
  // If the stored biome no longer matches this component's count, it stops advancing rather than
  // overwrite the other value.
  if (prefs.get_int(keys::kBioma) != biomaActual) return;

  // A tampered count at the top of the int range stays there instead of wrapping.
  if (biomaActual == std::numeric_limits<int>::max()) return;
  mapa->CambiarBioma();
  ++biomaActual;
  host::log::warning("Cambio a bioma: " + std::to_string(biomaActual) + host::format_float(d));

  // Steps now alternate between 50 and 100, starting with 50 while the alternator is not 1:
  // arriving at biome 5 from -50 sets -100, the next change -200, then -250. Distance and
  // alternator are stored so that OnStartup can resume the sequence.
  if (biomaActual >= 5) {
    // The cap keeps both the conversion and the addition of up to 100 within int range.
    const int n = int(std::min(std::fabs(siguienteCambioBioma), 2.0e9f));
    if (prefs.get_int(keys::kAlternador) == 1) {
      siguienteCambioBioma = float(-n - 100);
      prefs.set_int(keys::kDistancia, n + 100);
      prefs.set_int(keys::kAlternador, 0);
    } else {
      siguienteCambioBioma = float(-n - 50);
      prefs.set_int(keys::kDistancia, n + 50);
      prefs.set_int(keys::kAlternador, 1);
    }
  } else {
    siguienteCambioBioma -= 10.0f;
  }
  // Must follow the increment: without it the comparison with the stored biome above would block
  // every later change.
  prefs.set_int(keys::kBioma, biomaActual);
}

// Called every frame by ChangeBioma. Indices between markers start no fade, so the one under way
// finishes by itself.
void Player::changeBG() {
  const int g = GrupoDeMarcador(MapGenerator::indiceBioma);
  if (g >= 0) CambiarColorGradualmente(colores[size_t(g)]);
}

void Player::CambiarColorGradualmente(host::Color nuevoColor) {
  // The task that steps the fades ended, or was stopped with every fade it stood for.
  if (!fundidos_.running()) {
    visible_.reset();
    nuevo_.reset();
  }
  // Must come before nuevo_ is overwritten below, or a fade from an earlier frame would be lost
  // without ever being stepped by the task.
  PromoverFundido();
  // The first step, at once.
  Fundido f{BG, {}, nuevoColor, 0.0f, host::time().frame_count()};
  if (!f.bg) return;
  f.inicio = f.bg->color;
  // A duration of zero, below zero or NaN sets the colour at once, which also keeps the division
  // below from dividing by zero.
  if (!(f.transcurrido < duracionCambio)) {
    f.bg->color = nuevoColor;
    return;
  }
  f.transcurrido += host::time().frame_time();
  f.bg->color = host::Color::lerp(f.inicio, nuevoColor, std::min(f.transcurrido / duracionCambio, 1.0f));
  nuevo_ = f;
  if (!fundidos_.running()) fundidos_ = start_task(PasosDeFundidos());
}

void Player::PromoverFundido() {
  // A fade started in this frame has already taken its first step in CambiarColorGradualmente;
  // promoting it now would advance it twice in one frame.
  if (nuevo_ && nuevo_->desde < host::time().frame_count()) {
    visible_ = nuevo_;
    nuevo_.reset();
  }
}

host::Task Player::PasosDeFundidos() {
  while (true) {
    co_await host::NextFrame{};
    PromoverFundido();
    if (visible_) {
      Fundido& f = *visible_;
      if (f.transcurrido < duracionCambio) {
        // The sprite can disappear during the fade, so the reference is checked again on each
        // step.
        if (!f.bg) {
          visible_.reset();
        } else {
          f.transcurrido += host::time().frame_time();
          const float t = std::min(f.transcurrido / duracionCambio, 1.0f);
          f.bg->color = host::Color::lerp(f.inicio, f.destino, t);
        }
      } else {
        if (f.bg) f.bg->color = f.destino;
        visible_.reset();
      }
    }
    // Ends only when no fade is left in either slot; the next call to CambiarColorGradualmente
    // then starts a new task.
    if (!visible_ && !nuevo_) co_return;
  }
}

template <class Tier>
bool Player::BuyNextTier(const char* key, const std::vector<Tier>& tiers,
                         const host::Ref<host::Label>& priceText,
                         const std::function<void(const Tier&)>& show) {
  // The stored number is the index of the tier to buy: 2 buys tiers[2] and moves the key to 3.
  // Once it equals the list size nothing is left to buy.
  const int a = host::prefs().get_int(key);
  if (a < 0 || a >= int(tiers.size())) return false;
  const Tier& tier = tiers[size_t(a)];
  return purchase::Buy(
      {tier.requiredMaterial, tier.cost, true, [key, a] { host::prefs().set_int(key, a + 1); },
       [&] {
         show(tier);
         if (!tier.nextPriceText.empty())
           if (host::Label* l = priceText.get()) l->text = tier.nextPriceText;
       }},
      {audioSource, clipUpgrade, clipWrong, /*one_shot=*/true}, uIScript.get());
}

void Player::UpdatePickaxe() {
  const bool bought = BuyNextTier<PickaxeUpgrade>(keys::kTipoPico, upgrades, textPickaxe,
                                                  [this](const PickaxeUpgrade& tier) {
                                                    // Applies the new damage at once. The next start-up
                                                    // reads it from danoPorTipo at the increased index,
                                                    // so both tables have to agree.
                                                    UIScript::PicoDamage = tier.damage;
                                                    if (sp && tier.sprite) sp->texture = tier.sprite;
                                                  });
  // The key is read after the purchase, so this fires on the purchase that brings it to 5, not on
  // later failed attempts.
  if (bought && host::prefs().get_int(keys::kTipoPico) == 5)
    if (LogrosLeader* l = LogrosLeader::instanceLeader) l->GodPickaxe();
}

void Player::UpdateTNT() {
  const bool bought =
      BuyNextTier<TNTUpgrade>(keys::kTipoTNT, tntUpgrades, textTNT, [](const TNTUpgrade&) {});
  if (bought && host::prefs().get_int(keys::kTipoTNT) == 6)
    if (LogrosLeader* l = LogrosLeader::instanceLeader) l->BoomMaster();
}
