// A small magma ball that its magma ball throws: flies for 3 to 9 s, shrinks away, then rests
// for a cooldown before it can be thrown again.
#pragma once

#include <limits>

#include "host/entity.h"
#include "host/math.h"
#include "host/physics.h"

class MiniMagmaBall : public host::Component {
 public:
  float fuerza = 1.2f;
  host::RigidBody* rb = nullptr;
  float tiempoDeVida = 0.0f;
  float tiempoEscala = 1.0f;
  float contador = 0.0f;
  bool encogiendo = false;
  host::Vec2 escalaOriginal{1.0f, 1.0f};
  float multiplicadorRebote = 1.0f;
  float tiempoCooldown = 8.0f;
  double tiempoUltimaDesactivacion = -std::numeric_limits<double>::infinity();

  void OnCreate() override;
  void OnFrame() override;
  void OnContact(const host::Contact& contact) override;

  bool PuedeLanzarse() const;
  void Lanzar(host::Vec2 direccion, host::Vec2 origen);
};
