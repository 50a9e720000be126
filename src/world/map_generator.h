// The block field: lays the shaft out row by row below the pickaxe, culls what scrolled far
// above it, and saves / restores the whole field through the preference store.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/task.h"
#include "host/world.h"

class MapGenerator : public host::Component {
 public:
  struct Bioma {
    std::vector<const host::Template*> bloques;
    std::vector<float> probabilidades;  // relative weights, same index as bloques
  };
  struct BloqueGuardado {
    std::string nombrePrefab;
    float x = 0.0f;
    float y = 0.0f;
  };
  struct DatosMapa {
    std::vector<BloqueGuardado> bloques;
    int indiceBioma = 0;
    float offsetY = 0.0f;
  };

  // ---- scene data ----
  std::vector<Bioma> biomas;
  const host::Template* bloqueBedrock = nullptr;
  int ancho = 9;
  static constexpr float kSeparacion = 1.2f;
  float separacion = kSeparacion;
  int filasPorChunk = 10;
  host::Vec2 puntoInicial{0.0f, 0.0f};
  host::EntityRef jugador;
  float distanciaGeneracion = 15.0f;
  // Rows are kept generated this many times distanciaGeneracion below the pickaxe.
  static constexpr float kFactorAlcance = 2.5f;
  const host::Template* bloquePasto = nullptr;
  // Ball templates for the restore; nullptr until the balls exist (the restore skips them).
  const host::Template* SnowBall = nullptr;
  const host::Template* DirtBall = nullptr;
  const host::Template* StoneBall = nullptr;
  const host::Template* MagmaBall = nullptr;
  const host::Template* TntBall = nullptr;

  // ---- state ----
  float ultimaYGenerada = 0.0f;
  static inline int indiceBioma = 0;  // kept across scene loads

  // The weighted draw's random value in [0, total]; unset uses the game's random source.
  std::function<float(float total)> sorteo;

  // Hooks.
  void OnStartup() override;
  void OnFrame() override;
  void OnPause(bool paused) override;
  void OnFocus(bool focused) override;
  void OnQuit() override;

  // Generation.
  void GenerarCapaPasto();
  void GenerarParedesSuperiores(int alt);
  void GenerarFilas(int cantidad);
  const host::Template* ElegirBloquePorProbabilidad();
  void CambiarBioma();
  void DestruirBloquesFueraDeVista();
  // A body whose centre has gone past the inner face of a bedrock wall (the grown pickaxe,
  // squeezed against the wall, can be pushed through it and fall beside the shaft for good)
  // goes back over the nearest column, its sideways speed stopped. True when it was moved.
  bool DevolverAlPozo(host::Entity& cuerpo, host::RigidBody* rb) const;
  // False after a failed configuration check: the generator then stays idle.
  bool configurado() const { return configurado_; }

  // Save and restore.
  void GuardarMapa();
  // True when a saved field was restored; false when there was none or it was unusable
  // (then it is kept aside and the caller builds the opening).
  bool CargarMapa();
  void BorrarMapa();
  const host::Template* EncontrarPrefabPorNombre(const std::string& nombre) const;
  static float EncontrarYMasBaja(const std::vector<BloqueGuardado>& bloques);
  host::Task InstanciarSnowballsLuego(host::EntityRef pico, int cantidad,
                                      const host::Template* ball);

  // JSON form of a saved map; Leer returns nullopt (with `error`) for a map that does not
  // parse or cannot be used (no blocks, non-finite numbers, wrong shape).
  static std::string Escribir(const DatosMapa& datos);
  static std::optional<DatosMapa> Leer(const std::string& json, std::string* error);
  // The index of the first block too far from the saved pickaxe to be part of its field, if
  // any: such a map is not used either.
  static std::optional<size_t> BloqueFueraDelCampo(const DatosMapa& datos);
  // Why a map that reads is still not used, if it is not: a block out of the field, more
  // blocks than a field in play ever holds, or more than two on one cell.
  static std::optional<std::string> CampoInutilizable(const DatosMapa& datos);
  // Where an unusable saved map is kept aside (the first free of these keys).
  static std::string ClaveMapaCorrupto();

 private:
  host::Entity& CrearBloque(const host::Template& t, host::Vec2 pos);
  bool ConfiguracionValida();
  host::Camera* CamaraPrincipal();
  bool configurado_ = false;
  // Game seconds since the field was last saved (by a pause, a focus loss, a quit or this).
  static constexpr float kGuardarCada = 30.0f;
  float tiempoSinGuardar_ = 0.0f;
  host::Ref<host::Camera> camara_;  // looked up once: the search walks every entity
  // What the last culling scan saw: the children's version and the highest block it left.
  uint64_t versionVista_ = ~uint64_t(0);
  float yMasAltaVista_ = 0.0f;
};
