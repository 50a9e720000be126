// Blocks: hits by tag, breaks with statistics and mineral drop, and chained TNT blasts.
#include "world/bloques.h"

#include <algorithm>
#include <cstdint>

#include "audio/audio_manager.h"
#include "economy/keys.h"
#include "economy/mineral_pooler.h"
#include "economy/minerals.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "host/comfort.h"
#include "host/render.h"
#include "world/camera_follow.h"

namespace {
// Turns contacts and triggers into damage, breaks and blasts. The other body's tag selects the
// route: pickaxe and ball hits lower `vida`, a hit on TNT may call `Explota`, and the collector
// breaks a block whatever its life. The routes that break a block meet in `DestruirBloque`, which
// records the break, drops the mineral, throws crumbs and starts the shrink that finally destroys
// the entity. `vida` and `yaExploto` hold the state that stops repeated hits and endless blast
// chains.
constexpr float kDuracionDesaparicion = 0.1f;
// Delay before a spawned blast effect is destroyed. The effect is an entity of its own, so it can
// outlast the block's 0.1 s shrink.
constexpr float kVidaEfecto = 2.0f;
constexpr float kVidaRotura = 0.6f;
// A hit squashes the sprite a little and flashes it light, then it settles in 0.12 s.
constexpr float kDuracionGolpe = 0.12f;
constexpr float kEscalaGolpe = 0.86f;
}  // namespace

// Zero also serves as the "not a ball" answer in both contact handlers, so a new ball tag does no
// damage until it is listed here.
int Bloques::DanoBaseBola(const std::string& tag) {
  if (tag == "SnowBall") return 3;
  if (tag == "DirtBall") return 6;
  if (tag == "StoneBall") return 9;
  if (tag == "MagmaBall") return 12;
  if (tag == "TNTBall") return 7;
  return 0;
}

// The order of the tests decides when several flags are set: copper and gold together give copper.
std::string Bloques::NombreMineral() const {
  if (cobre) return keys::kCobre;
  if (rubi) return keys::kRubi;
  if (oro) return keys::kOro;
  if (diamante) return keys::kDiamante;
  if (esmeralda) return keys::kEsmeralda;
  return "";
}

void Bloques::OnCreate() {
  if (!bx2d) bx2d = entity().get<host::BoxCollider>();
  // Full life, the divisor for the shade in `Golpeado`; with zero here that method plays its sound
  // and skips the rest.
  vidaInicial_ = vida;
  // The jolt scales from this stored size, so a jolt cut short cannot leave the next one starting
  // from a shrunken sprite.
  if (auto* s = entity().get<host::Sprite>()) tamanoSprite_ = s->size;
  register_operation("Explota", [this] { Explota(); });
}

void Bloques::OnContact(const host::Contact& contact) {
  if (!contact.other) return;
  const std::string& t = contact.other->tag();
  const int base = DanoBaseBola(t);
  if ((t == "Player" || base > 0) && !esIrrompible) {
    // TNT that has not gone off loses no life on contact: it explodes, or ignores the hit when
    // only its timer may set it off.
    if (esTNT && !yaExploto) {
      if (!explotarSoloConTimer) Explota();
    } else if (t == "Player") {
      RecibirGolpe();
    } else {
      RecibirGolpeBall(base * UIScript::BallMultiplier);
    }
  }
  // Tested apart from the hits above, because the collector neither deals damage nor waits for
  // life to run out.
  if (t == "Collector" && UIScript::DestroyBlocks) {
    DestruirBloque();
    Sonar(normalSound);
  }
}

void Bloques::OnTrigger(host::Entity& other) {
  const std::string& t = other.tag();
  const int base = DanoBaseBola(t);
  // Unlike a solid contact, a trigger touch never sets off TNT.
  if (!esIrrompible && !esTNT) {
    if (t == "Player")
      RecibirGolpe();
    else if (base > 0)
      RecibirGolpeBall(base * UIScript::BallMultiplier);
  }
  // By trigger, the collector takes only blocks that carry a mineral; by contact it has no such
  // condition.
  if (t == "Collector" && UIScript::DestroyBlocks && !NombreMineral().empty()) {
    DestruirBloque();
    Sonar(normalSound);
  }
}

void Bloques::RecibirGolpe() {
  // A block whose life has run out is already breaking, so further hits during the shrink must not
  // break and count it again.
  if (vida <= 0) return;
  // The multiplier applies to the pickaxe too: damage 3 with multiplier 2 takes 6 life.
  vida -= UIScript::PicoDamage * UIScript::BallMultiplier;
  if (vida > 0) return Golpeado();
  Romper();
}

void Bloques::RecibirGolpeBall(int damage) {
  if (vida <= 0) return;
  // The callers have already applied the multiplier to this damage.
  vida -= damage;
  if (vida > 0) return Golpeado();
  Romper();
}

void Bloques::Golpeado() {
  Sonar(golpeSound);
  // The block darkens as it loses life, so every hit shows, and jolts as it is struck.
  if (auto* s = entity().get<host::Sprite>(); s && vidaInicial_ > 0) {
    const float resto = std::clamp(float(vida) / float(vidaInicial_), 0.0f, 1.0f);
    // Shade runs from 1.0 down towards 0.6: 5 life left of 10 gives 0.6 + 0.4 x 0.5 = 0.8.
    const float f = 0.6f + 0.4f * resto;
    s->color = {f, f, f, s->color.a};
    // Two jolts at once would both write the sprite's size and colour, so the running one ends
    // first.
    stop_task(sacudida_);
    sacudida_ = start_task(Sacudida(f));
  }
}

host::Task Bloques::Sacudida(float tono) {
  float t = 0.0f;
  while (t < kDuracionGolpe) {
    // Looked up again after each wait, as the sprite may have gone in between.
    auto* s = entity().get<host::Sprite>();
    if (!s) co_return;
    const float k = host::ease_out(t / kDuracionGolpe);
    s->size = tamanoSprite_ * host::gentle(host::lerp(kEscalaGolpe, 1.0f, k), 1.0f);
    // Reduced motion: no light flash, the block takes its new shade at once.
    const float c = host::comfort().reduced_motion ? tono : host::lerp(1.0f, tono, k);
    s->color = {c, c, c, s->color.a};
    t += host::time().frame_time();
    co_await host::NextFrame{};
  }
  // The loop ends once the time is reached, without drawing that last step, so the resting size
  // and shade are set exactly here.
  if (auto* s = entity().get<host::Sprite>()) {
    s->size = tamanoSprite_;
    s->color = {tono, tono, tono, s->color.a};
  }
}

void Bloques::Romper() {
  DestruirBloque();
  Sonar(normalSound);
}

void Bloques::Sonar(const host::ClipPtr& clip) {
  if (clip && AudioManager::instancia) AudioManager::instancia->PlaySFX(clip, position());
}

void Bloques::Explota() {
  if (yaExploto) return;
  // Set before any neighbour is visited; otherwise two charges within reach of each other would
  // call back and forth without end.
  yaExploto = true;
  const host::Vec2 centro = position();
  if (explosionSound) Sonar(explosionSound);
  if (explosionEffectPrefab) {
    const host::Template* efecto = explosionEffectPrefab;
    if (esTNT && tag() == "JugadorTNT" && explosionEffectJugadorPrefab)
      efecto = explosionEffectJugadorPrefab;
    world().instantiate(*efecto, centro).destroy(kVidaEfecto);
  }
  if (host::Camera* cam = host::Camera::main())
    if (auto* follow = cam->entity().get<CameraFollow>()) follow->Sacudir(0.1f, 0.1f);

  // The list is taken once; the chain runs depth-first through it.
  const std::vector<host::Collider*> tocados = host::physics().overlap_circle(centro, radioExplosion);
  // References instead of raw pointers: a nested blast may remove a block before its turn, and the
  // null test below then skips it.
  std::vector<host::Ref<Bloques>> vecinos;
  vecinos.reserve(tocados.size());
  for (host::Collider* c : tocados) {
    // This block is left out of the list because it breaks itself after the chain has run.
    if (&c->entity() == &entity()) continue;
    vecinos.emplace_back(c->entity().get<Bloques>());
  }
  for (host::Ref<Bloques>& ref : vecinos) {
    Bloques* b = ref.get();
    if (!b || b->esIrrompible) continue;
    // A neighbour's timer-only flag is not consulted, so a blast sets off even charges that ignore
    // contacts.
    if (b->esTNT && !b->yaExploto)
      b->Explota();
    else
      b->DestruirBloque();
  }
  DestruirBloque();
}

void Bloques::DestruirBloque() {
  // The blast and hit routes test this earlier, but the collector's does not, so the check is
  // needed here as well.
  if (esIrrompible) return;
  SaveBlockStatistics(bloque);
  // Off at once, so bodies can pass while the block is still shrinking.
  if (bx2d) bx2d->switch_on(false);
  const std::string mineral = NombreMineral();
  if (!mineral.empty() && MineralPooler::instancia) {
    if (host::Entity* pickup = MineralPooler::instancia->ObtenerMineral(mineral))
      if (auto* m = pickup->get<Minerals>()) m->SetStartPosition(position());
  }
  if (UIScript::instancia) UIScript::instancia->UpdateUI();
  if (efectoRotura) {
    host::Entity& crumbs = world().instantiate(*efectoRotura, position());
    if (auto* e = crumbs.get<host::ParticleEmitter>()) {
      e->settings.color_start = colorRotura;
      // Same colour with zero alpha, so the crumbs fade out without changing hue.
      e->settings.color_end = colorRotura.with_alpha(0.0f);
    }
    crumbs.destroy(kVidaRotura);
  }
  start_task(AnimarDesaparicion());
}

void Bloques::SaveBlockStatistics(int k) {
  // Matches the block kind numbers 0 to 50; anything else is left uncounted.
  if (k < 0 || k > 50) return;
  const std::string clave = keys::Bloque(k);
  // A count already at the top stays there instead of wrapping to a negative statistic.
  const int32_t rotos = host::prefs().get_int(clave);
  if (rotos < INT32_MAX) host::prefs().set_int(clave, rotos + 1);
}

host::Task Bloques::AnimarDesaparicion() {
  float transcurrido = 0.0f;
  // The starting scale is kept so each frame scales from it; using the current scale would
  // compound the factors. At 0.05 s the factor is 0.5.
  const host::Vec2 escala = entity().local_scale();
  while (transcurrido < kDuracionDesaparicion) {
    const float f = 1.0f - std::clamp(transcurrido / kDuracionDesaparicion, 0.0f, 1.0f);
    entity().set_local_scale(escala * f);
    transcurrido += host::time().frame_time();
    co_await host::NextFrame{};
  }
  entity().set_local_scale(host::Vec2{0.0f, 0.0f});
  entity().destroy();
}
