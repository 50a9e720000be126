// The saved map as a start-up reads it: the input is the text under "MapaGuardado"; a small
// game world (camera, pickaxe with its body, the generator with three biomes) starts up,
// restores the field or builds the opening, runs a few frames and saves again on quit.
//
// Besides crashes and undefined behaviour, it stops on:
// - a map the reader refuses that is not kept whole under "MapaGuardado.corrupto";
// - a map the reader accepts that is not restored with its biome;
// - a start-up that leaves the generation cursor out of the pickaxe's reach (the shaft below
//   would stay empty for minutes, or for good);
// - a save at quit that the next start-up could not read back, or that lost blocks.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "economy/keys.h"
#include "host/app.h"
#include "host/physics.h"
#include "host/render.h"
#include "world/map_generator.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "map_save_fuzz: %s\n", what);
  std::abort();
}

// Block templates named as the game's are, with the collider the game's blocks have.
struct Plantillas {
  std::deque<host::Template> store;
  const host::Template* Bloque(const std::string& nombre) {
    store.push_back({nombre, [](host::Entity& e) {
                       e.set_tag("Bloque");
                       e.add<host::BoxCollider>().size = {1.2f, 1.2f};
                     }});
    return &store.back();
  }
  const host::Template* Bola(const std::string& nombre) {
    store.push_back({nombre, [](host::Entity& e) {
                       e.set_tag("SnowBall");
                       e.add<host::RigidBody>();
                       e.add<host::CircleCollider>().radius = 0.3f;
                     }});
    return &store.back();
  }
};

Plantillas& plantillas() {
  static Plantillas p;
  return p;
}

struct Mundo {
  const host::Template* pasto;
  const host::Template* bedrock;
  std::vector<MapGenerator::Bioma> biomas;
  const host::Template* bola;
};

const Mundo& mundo() {
  static const Mundo m = [] {
    Plantillas& p = plantillas();
    Mundo w;
    w.pasto = p.Bloque("Pasto");
    w.bedrock = p.Bloque("Bedrock");
    const char* tipos[] = {"Tierra", "TierraOscura", "Raices", "Arcilla", "CobreTierra", "TNT",
                           "Grava", "Piedra"};
    for (int b = 0; b < 3; ++b) {
      MapGenerator::Bioma bioma;
      for (const char* t : tipos) {
        bioma.bloques.push_back(p.Bloque(std::string(t) + "_" + std::to_string(b)));
        bioma.probabilidades.push_back(1.0f);
      }
      w.biomas.push_back(std::move(bioma));
    }
    w.bola = p.Bola("SnowBall");
    return w;
  }();
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  const Mundo& m = mundo();
  MapGenerator::indiceBioma = 0;  // each input restores into a fresh game

  host::AppOptions ao;
  ao.log_to_stderr = false;
  host::App app(ao);
  auto& prefs = app.prefs();
  prefs.set_string(keys::kMapaGuardado, texto);
  prefs.set_float(keys::kPicoPosX, 4.8f);
  prefs.set_float(keys::kPicoPosY, 0.08f);
  prefs.set_int(keys::kSnowBall, 2);

  auto& world = app.world();
  world.create("Main Camera").add<host::Camera>().ortho_size = 8.0f;
  host::Entity& pico = world.create("Pico");
  pico.set_tag("Player");
  pico.set_position({4.5f, 4.0f});
  pico.add<host::RigidBody>();
  pico.add<host::CircleCollider>().radius = 0.4f;
  auto& gen = world.create("MapGenerator").add<MapGenerator>();
  gen.biomas = m.biomas;
  gen.bloquePasto = m.pasto;
  gen.bloqueBedrock = m.bedrock;
  gen.SnowBall = m.bola;
  gen.jugador = pico.ref();
  gen.distanciaGeneracion = 8.0f;

  std::string why;
  std::optional<MapGenerator::DatosMapa> datos = MapGenerator::Leer(texto, &why);
  const bool usable = datos && datos->indiceBioma < int(m.biomas.size());

  app.frame(1.0f / 60.0f);  // start-up: the restore, or the opening
  if (!texto.empty() && !usable) {
    Check(prefs.get_string("MapaGuardado.corrupto") == texto, "refused map not kept whole");
    Check(!prefs.has(keys::kMapaGuardado), "refused map left in place");
  }
  if (usable) Check(MapGenerator::indiceBioma == datos->indiceBioma, "biome not restored");
  Check(std::fabs(gen.ultimaYGenerada - pico.position().y) < 2000.0f,
        "rows would be generated far from the pickaxe");

  for (int i = 0; i < 3; ++i) app.frame(1.0f / 60.0f);
  app.quit();

  const std::string guardado = prefs.get_string(keys::kMapaGuardado);
  if (!gen.entity().children().empty()) {
    std::optional<MapGenerator::DatosMapa> otra = MapGenerator::Leer(guardado, &why);
    Check(otra.has_value(), "the save at quit does not read back");
    Check(otra->bloques.size() == gen.entity().children().size(), "the save lost blocks");
  }
  return 0;
}
