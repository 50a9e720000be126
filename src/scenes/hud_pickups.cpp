// World-side pieces of the HUD: the pickup pools and templates, the collector, and the
// particles a vanishing pickaxe copy leaves.
#include "art/icons.h"
#include "art/pixel.h"
#include "art/sounds.h"
#include "economy/collector_coins.h"
#include "economy/keys.h"
#include "economy/mineral_pooler.h"
#include "economy/minerals.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/summary_fields.h"
#include "host/ui.h"
#include "scenes/hud_parts.h"
#include "scenes/layers.h"
#include "scenes/moved_trigger.h"

namespace scenes {

namespace {

// Pickups draw above blocks and balls; the collector's glow above the pickups.
constexpr int kPickupOrder = 30;
constexpr int kCollectorOrder = 40;
// At "SizeCoin" 0.1 the collector gathers 0.8 world units across, a fingertip over a block.
constexpr float kCollectorReach = 8.0f;
// Its picture is wider than its reach: the outer ring shows around the finger pressing it.
constexpr float kCollectorSprite = 16.0f;

void BuildPickup(host::Entity& e, int mineral) {
  MovedTrigger(e, art::mineral_icon(mineral), {1.3f, 1.3f}, kPickupOrder, 0.6f, layers::kPickup,
               layers::kCollector | layers::kLimit);
  auto& audio = e.add<host::AudioSource>();
  audio.group = &host::Mixer::sfx();
  auto& m = e.add<Minerals>();
  m.cobre = mineral == 0;
  m.rubi = mineral == 1;
  m.gold = mineral == 2;
  m.diamond = mineral == 3;
  m.emerald = mineral == 4;
  m.sonidoRecoleccion = art::sound(std::string("collect_") + keys::kWallet[size_t(mineral)]);
}

// A missed gem rises with the shaft until the upper limit, at the screen's top edge, takes it
// back to its pool; on the way it passes under the counters, where it can no longer be caught
// and would line the top edge. It fades out as it nears the wallet strip. Drawn only: where a
// pickup is and when it goes are the pickup's own.
class PickupHudFade : public host::Component {
 public:
  host::Ref<host::Widget> strip;  // the wallet strip
  static constexpr float kBand = 160.0f;  // canvas pixels below the strip over which gems fade

  void OnLateFrame() override {
    auto* pooler = entity().get<MineralPooler>();
    host::Camera* cam = host::Camera::main();
    if (!pooler || !cam || !strip) return;
    const host::Rect r = strip->canvas_rect();
    const float bottom = r.y + r.h;
    const host::Ui& ui = host::ui();
    for (const auto& type : pooler->minerales)
      for (const host::EntityRef& ref : type.pool) {
        host::Entity* e = ref.get();
        if (!e || !e->active()) continue;
        auto* sprite = e->get<host::Sprite>();
        auto* m = e->get<Minerals>();
        if (!sprite || !m) continue;
        float a = 1.0f;
        if (!m->isDisappearing) {
          const float y = ui.screen_to_canvas(cam->world_to_screen(e->position())).y;
          a = host::clamp01((y - bottom) / kBand);
        }
        sprite->color.a = a;
      }
  }
};

}  // namespace

const std::array<host::Template, 5>& pickup_templates() {
  static const std::array<host::Template, 5> templates{{
      {"MineralCobre", [](host::Entity& e) { BuildPickup(e, 0); }},
      {"MineralRubi", [](host::Entity& e) { BuildPickup(e, 1); }},
      {"MineralOro", [](host::Entity& e) { BuildPickup(e, 2); }},
      {"MineralDiamante", [](host::Entity& e) { BuildPickup(e, 3); }},
      {"MineralEsmeralda", [](host::Entity& e) { BuildPickup(e, 4); }},
  }};
  return templates;
}

const host::Template& vanish_particles_template() {
  static const host::Template t{"ParticulasDesaparicion", [](host::Entity& e) {
                                  auto& p = e.add<host::ParticleEmitter>();
                                  p.settings.burst = 24;
                                  p.settings.lifetime = 0.7f;
                                  p.settings.speed_min = 0.8f;
                                  p.settings.speed_max = 2.6f;
                                  p.settings.size_start = 0.22f;
                                  p.settings.gravity = -1.5f;
                                  p.settings.color_start = host::Color::hex(0x8fd3ff);
                                  p.settings.color_end = host::Color::hex(0xfff4e0, 0.0f);
                                  e.destroy(1.0f);
                                }};
  return t;
}

void build_hud_pickups(host::World& w, GameScene& /*scene*/, UIScript& ui) {
  host::Entity& poolerEntity = w.create("MineralPooler");
  auto& pooler = poolerEntity.add<MineralPooler>();
  const auto& templates = pickup_templates();
  for (int i = 0; i < 5; ++i) {
    MineralPooler::MineralType type;
    type.nombre = keys::kWallet[size_t(i)];
    type.plantilla = &templates[size_t(i)];
    pooler.minerales.push_back(std::move(type));
  }
  if (host::Entity* strip = w.find_by_name("Monedero"))
    poolerEntity.add<PickupHudFade>().strip = strip->get<host::Widget>();
  // For long runs: a pool only grows while more pickups are out at once than it holds.
  host::add_summary_field("pools", [](host::Json& v) {
    if (MineralPooler* p = MineralPooler::instancia.get()) {
      v = host::Json::object();
      for (const auto& m : p->minerales) v[m.nombre] = m.pool.size();
    }
  });

  host::Entity& collector = w.create("Collector");
  collector.set_tag("Collector");
  MovedTrigger(collector, art::collector_glow(), {kCollectorSprite, kCollectorSprite},
               kCollectorOrder, kCollectorReach * 0.5f, layers::kCollector,
               layers::kPickup | layers::kPowerUp | layers::kSolid);  // blocks: the block breaker
  collector.add<CollectorCoins>();
  collector.set_local_scale(host::Vec2{0.1f, 0.1f});
  ui.CoinCollector = &collector;

  ui.particulasDesaparicion = &vanish_particles_template();
}

}  // namespace scenes
