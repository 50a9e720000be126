// The world part of the game scene: camera with the screen fit, follow and band limits, the
// background, the map generator and the main pickaxe.
#include <algorithm>
#include <optional>
#include <string>

#include "art/pixel.h"
#include "economy/keys.h"
#include "host/app.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/summary_fields.h"
#include "scenes/layers.h"
#include "scenes/scenes.h"
#include "scenes/world_balls.h"
#include "scenes/world_content.h"
#include "world/aspect_ratio.h"
#include "world/camera_follow.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace scenes {

namespace {

// The column centre of the default field (9 columns from x = 0, 1.2 apart).
constexpr float kCentroX = 4.8f;

// A faint rock wall behind the shaft; white-ish so the group colour tints it.
host::TexturePtr FondoTextura() {
  static host::TexturePtr tex = [] {
    auto t = host::Texture::make(32, 32, 0);
    t->name = "fondo_roca";
    t->repeat = true;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const float n = art::hash_noise(x / 4, y / 4, 91) * 0.6f + art::hash_noise(x, y, 92) * 0.4f;
        t->at(x, y) = art::shade(art::rgb(0xb4b4b4), 0.75f + 0.3f * n);
      }
    return host::TexturePtr(t);
  }();
  return tex;
}

// A field about to be restored puts the pickaxe at its saved height; the camera starts where
// the follow would hold it, so the restore's "LastOffset" matches the first frame's camera and
// a restart adds no travel to "Bar".
std::optional<float> CamaraRestaurada(float offsetY) {
  auto& prefs = host::prefs();
  if (!keys::Has(keys::kPicoPosX) || !keys::Has(keys::kPicoPosY)) return std::nullopt;
  const std::string json = prefs.get_string(keys::kMapaGuardado);
  if (json.empty()) return std::nullopt;
  const std::optional<MapGenerator::DatosMapa> datos = MapGenerator::Leer(json, nullptr);
  if (!datos || MapGenerator::CampoInutilizable(*datos)) return std::nullopt;
  return std::min(0.0f, prefs.get_float(keys::kPicoPosY) - offsetY);
}

void RegistrarResumen() {
  host::add_summary_field("pickaxe", [](host::Json& v) {
    if (host::Entity* p = host::world().find_with_tag("Player"))
      v = {{"x", host::json_number(p->position().x)}, {"y", host::json_number(p->position().y)}};
  });
  host::add_summary_field("depth", [](host::Json& v) {
    if (auto* p = host::world().find<Player>()) v = host::json_number(p->Profundidad());
  });
  host::add_summary_field("biome", [](host::Json& v) { v = MapGenerator::indiceBioma; });
  host::add_summary_field("blocks", [](host::Json& v) {
    if (auto* g = host::world().find<MapGenerator>()) v = g->entity().children().size();
  });
}

}  // namespace

float distancia_generacion(float mitadAlto, float offsetY) {
  // Half a block below the last row's centre, then room for a fall of a few units a frame.
  constexpr float kHolgura = 4.5f;
  // At least 20 units: past the bottom of a 9:16 view (about 15.3) with a quarter fewer live
  // blocks than the generator's default.
  constexpr float kMinima = 8.0f;
  return std::max(kMinima, (offsetY + mitadAlto + kHolgura) / MapGenerator::kFactorAlcance);
}

void build_game_world(host::World& world, GameScene& scene) {
  const WorldTemplates& wt = world_templates();

  // Camera: starts over the grass row, so the opening box shows above it (a restored field
  // starts it lower, see CamaraRestaurada).
  host::Entity& cam = world.create("Main Camera");
  cam.set_position({kCentroX, 0.0f});
  auto& camera = cam.add<host::Camera>();
  camera.background = host::Color::hex(0x120d18);
  auto& fit = cam.add<AspectRatio>();
  auto& follow = cam.add<CameraFollow>();
  if (auto y = CamaraRestaurada(follow.offsetY)) cam.set_position({kCentroX, *y});
  // The band limits ride with the camera, so balls stay inside the moving view.
  host::Entity& arriba = world.create("LimiteSuperior", &cam);
  arriba.set_tag("LimiteSuperior");
  // A wide trigger: pickups left behind above the view touch it and go back to their pool.
  arriba.add<host::RigidBody>().kind = host::BodyKind::Moved;
  auto& borde = arriba.add<host::BoxCollider>();
  borde.size = {40.0f, 0.5f};
  borde.is_trigger = true;
  borde.swept = true;  // the camera can outrun its height in one step
  borde.layer = layers::kLimit;
  borde.meets = layers::kPickup;
  host::Entity& abajo = world.create("LimiteInferior", &cam);
  abajo.set_tag("LimiteInferior");
  fit.limiteSuperior = arriba.ref();
  fit.limiteInferior = abajo.ref();
  scene.camera = &cam;

  // Background: covers the tallest phone aspects; tinted by the biome's colour group.
  host::Entity& fondo = world.create("Fondo", &cam);
  auto& bg = fondo.add<host::Sprite>();
  bg.texture = FondoTextura();
  bg.size = {16.0f, 44.0f};
  bg.texture_tiling = {4.0f, 11.0f};
  bg.order = -100;
  bg.color = background_colors()[0];
  scene.background = &fondo;

  // Generator before the pickaxe: its restore sets the biome the pickaxe colours by.
  host::Entity& gen = world.create("MapGenerator");
  auto& mapa = gen.add<MapGenerator>();
  mapa.biomas = wt.biomas;
  mapa.bloquePasto = wt.pasto;
  mapa.bloqueBedrock = wt.bedrock;
  // The view's real height: the fit's size for this screen (none yet: as on 9:16).
  const int sw = host::screen_width(), sh = host::screen_height();
  const float aspecto = sw > 0 && sh > 0 ? float(sw) / float(sh) : 9.0f / 16.0f;
  mapa.distanciaGeneracion = distancia_generacion(
      AspectRatio::TamanoOrtografico(aspecto, fit.anchoBloques, fit.separacion, fit.margenExtra),
      follow.offsetY);
  GiveBallTemplates(mapa);
  scene.generator = &gen;

  // The pickaxe drops into the opening box a little off the column centre, tilted.
  host::Entity& pico = world.instantiate(*wt.pico, {kCentroX - 0.3f, 4.0f}, 25.0f);
  auto& player = *pico.get<Player>();
  player.PicoOriginal = true;
  player.BG = &bg;
  scene.player = &pico;
  mapa.jugador = pico.ref();

  RegistrarResumen();
}

}  // namespace scenes
