// One cell of the field: life, kind flags, the hit rules by the other body's tag, the break
// (statistics, mineral drop, shrink) and the TNT blast that chains through its neighbours.
#pragma once

#include <string>

#include "host/audio.h"
#include "host/entity.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/task.h"
#include "host/world.h"

class Bloques : public host::Component {
 public:
  bool esIrrompible = false;
  bool esTNT = false;
  float radioExplosion = 1.3f;
  host::ClipPtr explosionSound;
  host::ClipPtr normalSound;
  const host::Template* explosionEffectPrefab = nullptr;
  const host::Template* explosionEffectJugadorPrefab = nullptr;
  bool yaExploto = false;
  bool explotarSoloConTimer = false;
  int vida = 0;
  bool cobre = false, rubi = false, oro = false, diamante = false, esmeralda = false;
  int bloque = 0;
  host::BoxCollider* bx2d = nullptr;  // own collider; taken at creation when unset

  // Crumbs thrown when the block breaks (nullptr: none), tinted with colorRotura.
  const host::Template* efectoRotura = nullptr;
  host::Color colorRotura = host::Color::white();
  // Heard on a hit that does not break the block (nullptr: silent).
  host::ClipPtr golpeSound;

  void OnCreate() override;
  void OnContact(const host::Contact& contact) override;
  void OnTrigger(host::Entity& other) override;

  void RecibirGolpe();
  void RecibirGolpeBall(int damage);
  void Explota();
  void DestruirBloque();
  void SaveBlockStatistics(int bloque);
  host::Task AnimarDesaparicion();

  // Base damage of a ball tag; 0 for anything that is not a ball.
  static int DanoBaseBola(const std::string& tag);
  // The mineral this block drops, by the first flag set; empty for none.
  std::string NombreMineral() const;

 private:
  void Romper();  // break after a hit: DestruirBloque, then the break sound
  void Sonar(const host::ClipPtr& clip);
  void Golpeado();  // feedback of a hit that leaves the block standing
  host::Task Sacudida(float tono);  // the sprite's squash and flash on a hit
  int vidaInicial_ = 0;
  host::Vec2 tamanoSprite_;  // the sprite's resting size (the collider never changes)
  host::TaskHandle sacudida_;
};
