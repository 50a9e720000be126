// Saving the block field into the store and restoring it, re-based on the pickaxe.
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "economy/keys.h"
#include "host/app.h"
#include "host/json.h"
#include "host/log.h"
#include "host/render.h"
#include "world/map_generator.h"

using host::Json;
using host::Vec2;

namespace {

std::string NombreDePrefab(std::string nombre) {
  const std::string sufijo = "(Clone)";
  for (size_t p; (p = nombre.find(sufijo)) != std::string::npos;) nombre.erase(p, sufijo.size());
  const char* blancos = " \t\r\n\f\v";
  const size_t a = nombre.find_first_not_of(blancos);
  if (a == std::string::npos) return "";
  const size_t b = nombre.find_last_not_of(blancos);
  return nombre.substr(a, b - a + 1);
}

float CamaraY() {
  host::Camera* cam = host::Camera::main();
  return cam ? cam->entity().position().y : 0.0f;
}

}  // namespace

std::string MapGenerator::Escribir(const DatosMapa& datos) {
  // Written by hand: a document of a thousand small objects costs several times more to build
  // and print, and this runs while the player waits on pause. Same text as json_dump of it.
  std::string out;
  out.reserve(48 + datos.bloques.size() * 56);
  out += "{\"bloques\":[";
  for (size_t i = 0; i < datos.bloques.size(); ++i) {
    const BloqueGuardado& b = datos.bloques[i];
    out += i ? ",{\"nombrePrefab\":" : "{\"nombrePrefab\":";
    host::append_json_string(out, b.nombrePrefab);
    out += ",\"x\":";
    host::append_json_number(out, b.x);
    out += ",\"y\":";
    host::append_json_number(out, b.y);
    out += '}';
  }
  out += "],\"indiceBioma\":";
  out += std::to_string(datos.indiceBioma);
  out += ",\"offsetY\":";
  host::append_json_number(out, datos.offsetY);
  out += '}';
  return out;
}

std::optional<MapGenerator::DatosMapa> MapGenerator::Leer(const std::string& texto,
                                                          std::string* error) {
  auto fallo = [&](std::string why) -> std::optional<DatosMapa> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string parse_error;
  std::optional<Json> j = host::json_parse(texto, &parse_error);
  if (!j) return fallo("no es JSON válido (" + parse_error + ")");
  if (!j->is_object()) return fallo("no es un objeto");
  auto it = j->find("bloques");
  if (it == j->end() || !it->is_array()) return fallo("falta la lista \"bloques\"");
  if (it->empty()) return fallo("la lista \"bloques\" está vacía");
  auto ib = j->find("indiceBioma");
  if (ib == j->end() || !ib->is_number_integer()) return fallo("\"indiceBioma\" no es entero");
  const long long indice = ib->get<long long>();
  if (indice < 0 || indice > std::numeric_limits<int>::max())
    return fallo("\"indiceBioma\" fuera de rango");

  DatosMapa datos;
  datos.indiceBioma = int(indice);
  if (j->contains("offsetY")) {
    std::optional<float> off = host::json_float(*j, "offsetY");
    if (!off) return fallo("\"offsetY\" no es un número finito");
    datos.offsetY = *off;
  }
  datos.bloques.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& b = (*it)[i];
    const std::string donde = "bloque " + std::to_string(i);
    if (!b.is_object()) return fallo(donde + " no es un objeto");
    auto nombre = b.find("nombrePrefab");
    if (nombre == b.end() || !nombre->is_string()) return fallo(donde + " sin \"nombrePrefab\"");
    std::optional<float> x = host::json_float(b, "x");
    std::optional<float> y = host::json_float(b, "y");
    if (!x || !y) return fallo(donde + " con posición no finita o ausente");
    datos.bloques.push_back({nombre->get<std::string>(), *x, *y});
  }
  return datos;
}

std::optional<size_t> MapGenerator::BloqueFueraDelCampo(const DatosMapa& datos) {
  // A save puts the pickaxe at 0.08 and keeps the field within a few screens of it. Rows are
  // generated from the lowest block on, a dozen units a frame, so a block thousands of units
  // away would leave the shaft under the pickaxe empty for minutes (or for good, where the
  // floats are too coarse to step down at all).
  constexpr float kCampo = 1000.0f;
  for (size_t i = 0; i < datos.bloques.size(); ++i) {
    const BloqueGuardado& b = datos.bloques[i];
    if (std::fabs(b.x) > kCampo || std::fabs(b.y) > kCampo) return i;
  }
  return std::nullopt;
}

std::optional<std::string> MapGenerator::CampoInutilizable(const DatosMapa& datos) {
  if (std::optional<size_t> lejos = BloqueFueraDelCampo(datos))
    return "bloque " + std::to_string(*lejos) + " fuera del campo";
  // A field in play holds a few hundred blocks; tens of thousands stacked up take gigabytes
  // and crash the physics on every Play.
  constexpr size_t kMaximoBloques = 5000;
  if (datos.bloques.size() > kMaximoBloques)
    return std::to_string(datos.bloques.size()) + " bloques (más de " +
           std::to_string(kMaximoBloques) + ")";
  // Cells counted from the first block: every block the game places sits a whole number of
  // spacings from it. The opening itself puts two blocks on each end of its grass row.
  constexpr int kMaximoPorCelda = 2;
  if (datos.bloques.empty()) return std::nullopt;
  const BloqueGuardado& origen = datos.bloques.front();
  std::unordered_map<uint64_t, int> por_celda;
  por_celda.reserve(datos.bloques.size());
  for (size_t i = 0; i < datos.bloques.size(); ++i) {
    const BloqueGuardado& b = datos.bloques[i];
    // Within the field (checked above) these fit in 32 bits with room to spare.
    const auto cx = uint32_t(int32_t(std::lround((b.x - origen.x) / kSeparacion)));
    const auto cy = uint32_t(int32_t(std::lround((b.y - origen.y) / kSeparacion)));
    if (++por_celda[uint64_t(cx) << 32 | cy] > kMaximoPorCelda)
      return "bloque " + std::to_string(i) + " en una celda que ya tiene " +
             std::to_string(kMaximoPorCelda);
  }
  return std::nullopt;
}

std::string MapGenerator::ClaveMapaCorrupto() {
  // Never overwrite an earlier map kept aside: take the first free key.
  std::string clave = std::string(keys::kMapaGuardado) + ".corrupto";
  for (int n = 2; host::prefs().has(clave); ++n)
    clave = std::string(keys::kMapaGuardado) + ".corrupto." + std::to_string(n);
  return clave;
}

void MapGenerator::GuardarMapa() {
  tiempoSinGuardar_ = 0.0f;  // a save that cannot be made is not tried again every frame
  if (world().scene_index() == 0) {
    host::log::info("El mapa no se guarda en esta escena");
    return;
  }
  // Before start-up (or after a failed check) the field is not the player's: saving it would
  // replace the stored map with an empty one.
  if (!configurado_) {
    host::log::warning("El mapa no se guarda: el generador no está listo.");
    return;
  }
  host::Entity* pico = world().find_with_tag("Player");
  if (!pico) {
    host::log::warning("No se encontró el jugador (pico).");
    return;
  }
  const Vec2 p = pico->position();
  DatosMapa datos;
  datos.offsetY = 0.08f - p.y;
  datos.indiceBioma = indiceBioma;
  datos.bloques.reserve(entity().children().size());
  for (const host::Entity* hijo : entity().children()) {
    const Vec2 h = hijo->position();
    datos.bloques.push_back({NombreDePrefab(hijo->name()), h.x, h.y + datos.offsetY});
  }
  auto& prefs = host::prefs();
  prefs.set_string(keys::kMapaGuardado, Escribir(datos));
  prefs.set_float(keys::kPicoPosX, p.x);
  prefs.set_float(keys::kPicoPosY, p.y + datos.offsetY);

  const float b = CamaraY();
  float c = prefs.get_float(keys::kLastOffset);
  float bar = prefs.get_float(keys::kBar);
  // A tampered, non-finite offset would poison the depth for good: start those over.
  if (!std::isfinite(c)) {
    host::log::warning("Valor guardado de \"LastOffset\" no valido; se toma la camara actual");
    c = b;
    prefs.set_float(keys::kLastOffset, b);
  }
  if (!std::isfinite(bar)) {
    host::log::warning("Valor guardado de \"Bar\" no valido; la profundidad vuelve a 0");
    bar = 0.0f;
    prefs.set_float(keys::kBar, bar);
  }
  if (std::fabs(b - c) > 0.01f) {
    prefs.set_float(keys::kBar, bar + (b - c));
    prefs.set_float(keys::kLastOffset, b);
    host::log::info("Offset actualizado: +" + host::format_float(b - c));
  } else {
    host::log::info("Offset no cambió, no se actualiza.");
  }
  prefs.flush();
  host::log::info("Mapa guardado.");
}

bool MapGenerator::CargarMapa() {
  auto& prefs = host::prefs();
  const std::string json = prefs.get_string(keys::kMapaGuardado);
  if (json.empty()) {
    host::log::warning("No hay mapa guardado.");
    return false;
  }
  std::string why;
  std::optional<DatosMapa> datos = Leer(json, &why);
  if (datos && datos->indiceBioma >= int(biomas.size())) {
    datos.reset();
    why = "\"indiceBioma\" sin bioma";
  }
  if (datos) {
    if (std::optional<std::string> inutil = CampoInutilizable(*datos)) {
      why = *inutil;
      datos.reset();
    }
  }
  if (!datos) {
    // Keep the text whole under another key, so nothing the player had is lost.
    const std::string aparte = ClaveMapaCorrupto();
    prefs.set_string(aparte, json);
    prefs.remove(keys::kMapaGuardado);
    prefs.flush();
    host::log::error("Mapa guardado inutilizable (" + why + "); se guarda aparte en \"" + aparte +
                     "\" y se genera un mapa nuevo.");
    return false;
  }

  indiceBioma = datos->indiceBioma;
  for (host::Entity* hijo : entity().children()) hijo->destroy();
  for (const BloqueGuardado& b : datos->bloques) {
    if (const host::Template* t = EncontrarPrefabPorNombre(b.nombrePrefab))
      CrearBloque(*t, {b.x, b.y});
    else
      host::log::warning("No se encontró el prefab: " + b.nombrePrefab);
  }
  ultimaYGenerada = EncontrarYMasBaja(datos->bloques);
  host::log::info("Mapa cargado.");

  host::Entity* pico = world().find_with_tag("Player");
  if (pico && keys::Has(keys::kPicoPosX) && keys::Has(keys::kPicoPosY)) {
    const Vec2 pos{prefs.get_float(keys::kPicoPosX), prefs.get_float(keys::kPicoPosY)};
    if (auto* rb = pico->get<host::RigidBody>())
      rb->move_to(pos);
    else
      pico->set_position(pos);
    if (world().scene_index() != 0) {
      const std::pair<const char*, const host::Template*> bolas[] = {
          {keys::kSnowBall, SnowBall},   {keys::kDirtBall, DirtBall},
          {keys::kStoneBall, StoneBall}, {keys::kMagmaBall, MagmaBall},
          {keys::kTNTBall, TntBall}};
      for (auto [clave, plantilla] : bolas)
        start_task(InstanciarSnowballsLuego(pico->ref(), prefs.get_int(clave), plantilla));
    }
  }
  prefs.set_float(keys::kLastOffset, CamaraY());
  return true;
}

const host::Template* MapGenerator::EncontrarPrefabPorNombre(const std::string& nombre) const {
  for (const Bioma& b : biomas)
    for (const host::Template* t : b.bloques)
      if (t && t->name == nombre) return t;
  if (bloquePasto && bloquePasto->name == nombre) return bloquePasto;
  if (bloqueBedrock && bloqueBedrock->name == nombre) return bloqueBedrock;
  return nullptr;
}

float MapGenerator::EncontrarYMasBaja(const std::vector<BloqueGuardado>& bloques) {
  float menor = std::numeric_limits<float>::max();
  for (const BloqueGuardado& b : bloques)
    if (b.y < menor) menor = b.y;
  return menor;
}

host::Task MapGenerator::InstanciarSnowballsLuego(host::EntityRef pico, int cantidad,
                                                  const host::Template* ball) {
  co_await host::NextFrame{};
  // Balls land later; until their templates exist there is nothing to re-create.
  if (!ball || cantidad <= 0) co_return;
  host::Entity* p = pico.get();
  if (!p) co_return;
  // A kind can be bought six times; a larger stored count is not the player's and would
  // bury the game under balls. The stored value is left as it is.
  constexpr int kMaximo = 6;
  if (cantidad > kMaximo) {
    host::log::warning("Valor guardado de balas de \"" + ball->name + "\" no valido (" +
                       std::to_string(cantidad) + "); se crean " + std::to_string(kMaximo));
    cantidad = kMaximo;
  }
  for (int i = 0; i < cantidad; ++i) world().instantiate(*ball, p->position());
}

void MapGenerator::BorrarMapa() {
  host::prefs().remove(keys::kMapaGuardado);
  host::log::info("Mapa borrado.");
}
