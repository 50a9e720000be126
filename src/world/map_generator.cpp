// Map generator: the opening, row generation by weighted draw, biome cycling and culling.
#include "world/map_generator.h"

#include <algorithm>
#include <limits>
#include <string>

#include "economy/keys.h"
#include "host/app.h"
#include "host/log.h"
#include "host/render.h"

using host::Vec2;

bool MapGenerator::ConfiguracionValida() {
  if (biomas.empty()) {
    host::log::error("No se han asignado biomas.");
    return false;
  }
  for (const Bioma& b : biomas) {
    if (b.bloques.size() != b.probabilidades.size()) {
      host::log::error("Un bioma tiene diferente cantidad de bloques y probabilidades.");
      return false;
    }
  }
  return true;
}

void MapGenerator::OnStartup() {
  // A failed check leaves the generator idle: the frame tick would otherwise draw from a
  // biome that does not exist, every frame.
  configurado_ = ConfiguracionValida();
  if (!configurado_) return;

  if (!host::prefs().get_string(keys::kMapaGuardado).empty() && CargarMapa()) return;

  GenerarCapaPasto();
  GenerarParedesSuperiores(20);
  ultimaYGenerada = puntoInicial.y;
  GenerarFilas(20);
}

void MapGenerator::OnFrame() {
  if (!configurado_) return;
  // A crash or a power cut costs at most this much of the dive. Game time: while the panel
  // stands the game still, nothing changes that a save would keep.
  tiempoSinGuardar_ += host::time().frame_time();
  if (tiempoSinGuardar_ >= kGuardarCada) GuardarMapa();
  if (host::Entity* j = jugador.get()) {
    if (j->position().y - kFactorAlcance * distanciaGeneracion < ultimaYGenerada)
      GenerarFilas(filasPorChunk);
  }
  if (host::input().key_went_down("O")) CambiarBioma();
  DestruirBloquesFueraDeVista();
}

host::Entity& MapGenerator::CrearBloque(const host::Template& t, Vec2 pos) {
  return world().instantiate(t, pos, 0.0f, &entity());
}

void MapGenerator::GenerarCapaPasto() {
  const float x0 = puntoInicial.x, y0 = puntoInicial.y, s = separacion;
  if (bloquePasto)
    for (int i = 0; i < ancho; ++i) CrearBloque(*bloquePasto, {x0 + s * i, y0});
  if (bloqueBedrock) {
    CrearBloque(*bloqueBedrock, {x0 - s, y0});
    CrearBloque(*bloqueBedrock, {x0 + s * ancho, y0});
  }
}

void MapGenerator::GenerarParedesSuperiores(int alt) {
  if (!bloqueBedrock) return;
  const float x0 = puntoInicial.x, y0 = puntoInicial.y, s = separacion;
  for (int i = 0; i <= alt; ++i) {
    CrearBloque(*bloqueBedrock, {x0 - s, y0 + s * i});
    CrearBloque(*bloqueBedrock, {x0 + s * ancho, y0 + s * i});
  }
  for (int i = 0; i < ancho; ++i) CrearBloque(*bloqueBedrock, {x0 + s * i, y0 + s * alt});
}

void MapGenerator::GenerarFilas(int cantidad) {
  if (cantidad <= 0) return;
  const float x0 = puntoInicial.x, s = separacion;
  for (int fila = 0; fila < cantidad; ++fila) {
    const float y = ultimaYGenerada - s;
    if (bloqueBedrock) CrearBloque(*bloqueBedrock, {x0 - s, y});
    for (int i = 0; i < ancho; ++i)
      if (const host::Template* t = ElegirBloquePorProbabilidad()) CrearBloque(*t, {x0 + s * i, y});
    if (bloqueBedrock) CrearBloque(*bloqueBedrock, {x0 + s * ancho, y});
    ultimaYGenerada = y;
  }
}

const host::Template* MapGenerator::ElegirBloquePorProbabilidad() {
  // The index is shared with the menu and the restore; one out of range draws nothing.
  if (indiceBioma < 0 || indiceBioma >= int(biomas.size())) return nullptr;
  const Bioma& bioma = biomas[indiceBioma];
  if (bioma.bloques.empty()) return nullptr;
  float total = 0.0f;
  for (float p : bioma.probabilidades) total += p;
  const float r = sorteo ? sorteo(total) : host::random().range(0.0f, total);
  float acumulado = 0.0f;
  for (size_t i = 0; i < bioma.bloques.size() && i < bioma.probabilidades.size(); ++i) {
    acumulado += bioma.probabilidades[i];
    if (r <= acumulado) return bioma.bloques[i];
  }
  return bioma.bloques.back();
}

void MapGenerator::CambiarBioma() {
  ++indiceBioma;
  if (indiceBioma >= int(biomas.size())) indiceBioma = 0;
  host::log::info("Bioma actual: " + std::to_string(indiceBioma));
}

void MapGenerator::DestruirBloquesFueraDeVista() {
  host::Entity* j = jugador.get();
  host::Camera* cam = CamaraPrincipal();
  if (!j || !cam) return;
  const float limite = j->position().y + 2.5f * cam->ortho_size;
  // Blocks sit still: while no block came or moved since the last look and the limit stays
  // above the highest one left then, none is past it, and the scan of every block can wait.
  const uint64_t version = entity().children_version();
  if (version == versionVista_ && limite >= yMasAltaVista_) return;
  float mas_alta = -std::numeric_limits<float>::infinity();
  const auto& hijos = entity().children();
  for (size_t i = hijos.size(); i-- > 0;) {
    host::Entity* hijo = hijos[i];
    if (hijo->destroying()) continue;
    const float y = hijo->position().y;
    if (y > limite) hijo->destroy();
    else mas_alta = std::max(mas_alta, y);
  }
  versionVista_ = version;
  yMasAltaVista_ = mas_alta;
}

host::Camera* MapGenerator::CamaraPrincipal() {
  if (!camara_) camara_ = host::Camera::main();
  return camara_.get();
}

void MapGenerator::OnPause(bool paused) {
  if (paused) GuardarMapa();
}

void MapGenerator::OnFocus(bool focused) {
  if (!focused) GuardarMapa();
}

void MapGenerator::OnQuit() { GuardarMapa(); }

bool MapGenerator::DevolverAlPozo(host::Entity& cuerpo, host::RigidBody* rb) const {
  const host::Vec2 p = cuerpo.position();
  const float primera = puntoInicial.x, ultima = puntoInicial.x + separacion * float(ancho - 1);
  const float mitad = separacion * 0.5f;
  if (!(p.x < primera - mitad || p.x > ultima + mitad)) return false;  // NaN stays where it is
  cuerpo.set_position({p.x < primera ? primera : ultima, p.y});
  if (rb) rb->set_velocity({0.0f, rb->velocity().y});
  return true;
}
