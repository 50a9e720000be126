// A bought (or power-up) ball: bounces on block tops, stays inside the camera's band, gets
// kicked when stuck; magma balls throw two mini balls, TNT balls pulse a blast collider.
#pragma once

#include "host/audio.h"
#include "host/entity.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/task.h"
#include "host/world.h"

class MiniMagmaBall;

class MapGenerator;

class Ball : public host::Component {
 public:
  float multiplicadorRebote = 1.0f;
  float impulsoAtasco = 2.0f;
  float tiempoParaImpulsar = 3.0f;
  host::EntityRef limiteSuperior;
  host::Ref<MapGenerator> mapa;
  host::EntityRef limiteInferior;
  host::RigidBody* rb = nullptr;
  host::Vec2 ultimaPosicion;
  float tiempoSinMoverse = 0.0f;

  bool Magma = false;
  bool Tnt = false;
  const host::Template* miniMagmaPrefab = nullptr;
  host::Ref<MiniMagmaBall> mini1;
  host::Ref<MiniMagmaBall> mini2;
  bool miniInstanciadas = false;
  host::CircleCollider* tntcolider = nullptr;
  host::ParticleEmitter* ps = nullptr;
  host::AudioSource* clip = nullptr;

  void OnStartup() override;
  void OnPhysics() override;
  void OnContact(const host::Contact& contact) override;

  host::Task ActivarColliderTntTemporalmente();
};

// Sets the velocity after a top landing: (h, v x factor), h in [-0.4, 0.4], v in [0.6, 1.6].
// Shared by the balls and the mini balls; false when the contact is not a top landing.
bool RebotarSobreBloque(const host::Contact& contact, host::RigidBody* rb, float factor);
