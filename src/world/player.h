// The pickaxe: a falling body that bounces on block tops, two stuck detectors, the biome
// progression by depth with the background colour, and the pickaxe and TNT tier purchases.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/entity.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/task.h"
#include "host/ui.h"

class MapGenerator;
class UIScript;

class Player : public host::Component {
 public:
  struct PickaxeUpgrade {
    int damage = 0;
    host::TexturePtr sprite;
    std::string requiredMaterial;
    int cost = 0;
    std::string nextPriceText;
  };
  struct TNTUpgrade {
    int cost = 0;
    std::string requiredMaterial;
    std::string nextPriceText;
    host::TexturePtr sprite;
  };

  float gravedadExtra = 0.0f;
  float multiplicadorRebote = 1.0f;
  float impulsoAtasco = 2.0f;
  float tiempoParaImpulsar = 3.0f;
  host::RigidBody* rb = nullptr;
  host::Vec2 ultimaPosicion;
  float tiempoSinMoverse = 0.0f;
  std::vector<host::TexturePtr> spritesPickaxe;  // tier 0 to 5
  std::vector<int> danoPorTipo;                  // damage at each stored tier, 0 to 5
  host::Sprite* sp = nullptr;
  host::Ref<MapGenerator> mapa;
  int FirstPickaxe = 0;
  host::AudioSource* audioSource = nullptr;
  host::ClipPtr clipUpgrade;
  host::ClipPtr clipWrong;
  host::Ref<UIScript> uIScript;
  host::Vec2 positionOld;
  float timerOld = 0.0f;
  host::Ref<host::Label> textTNT;
  host::Ref<host::Label> textPickaxe;
  std::vector<PickaxeUpgrade> upgrades;
  std::vector<TNTUpgrade> tntUpgrades;
  int biomaActual = 0;
  float siguienteCambioBioma = -10.0f;
  std::array<host::Color, 6> colores{};
  host::Ref<host::Sprite> BG;
  float duracionCambio = 1.0f;
  bool PicoOriginal = false;
  // Spin shown on each top bounce, up to this many degrees per second either way, slowing by
  // half about every giroMitad seconds. Only the sprite turns: the body keeps its bounce.
  float giroRebote = 0.0f;
  float giroMitad = 0.35f;

  // Seams to clients that land later; unset ones do nothing.
  static inline std::function<void()> onBannerRequest;  // the main pickaxe asks for the banner
  // The bounce speed before multiplicadorRebote, in [0.6, 1.6]; unset uses the random source.
  std::function<float()> sorteoRebote;

  void OnStartup() override;
  void OnFrame() override;
  void OnPhysics() override;
  void OnContact(const host::Contact& contact) override;

  void ChangeBioma();
  void changeBG();
  // Starts a fade of BG to nuevoColor over duracionCambio; its later steps run in the task
  // phase of the following frames, as a timed task per fade would.
  void CambiarColorGradualmente(host::Color nuevoColor);
  void UpdatePickaxe();
  void UpdateTNT();

  // Background colour group of a biome index: 0 to 5, or -1 for a negative index.
  static int GrupoColor(int indiceBioma);
  // Marker index (first of its group) -> group, else -1.
  static int GrupoDeMarcador(int indiceBioma);
  // Depth coordinate: own height plus the carried offset; more negative is deeper.
  float Profundidad() const;

 private:
  float giro_ = 0.0f;  // the sprite's spin now, degrees per second
  // Buys the tier stored under `key` and moves the key to the next; `show` puts the bought tier
  // on screen before the price text moves on. False when not bought.
  template <class Tier>
  bool BuyNextTier(const char* key, const std::vector<Tier>& tiers,
                   const host::Ref<host::Label>& priceText,
                   const std::function<void(const Tier&)>& show);

  // A fade in progress, as its own task would hold it.
  struct Fundido {
    host::Ref<host::Sprite> bg;
    host::Color inicio, destino;
    float transcurrido = 0.0f;
    uint64_t desde = 0;  // frame it started in
  };
  // A fade starts every frame on a marker, and all of them would step in the task phase, in
  // start order: only the youngest one's write would stay, since every fade is as long and
  // the younger finish later. So one task steps just that fade (the youngest started before
  // this frame), and the fades started this frame wait their turn in nuevo_: the same colours
  // each frame, without a task per frame (they piled up while time stood still).
  host::Task PasosDeFundidos();
  void PromoverFundido();
  std::optional<Fundido> visible_, nuevo_;
  host::TaskHandle fundidos_;

};
