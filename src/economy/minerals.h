// One mineral pickup: pops to size, bobs, flies along a curve to its HUD counter and is
// counted into the wallet, then goes back to its pool.
#pragma once

#include <string>

#include "host/audio.h"
#include "host/entity.h"
#include "host/math.h"
#include "host/render.h"
#include "host/task.h"

class Minerals : public host::Component {
 public:
  float idleAmplitude = 0.1f;  // world units
  float idleSpeed = 2.0f;      // radians per second of game time
  host::Vec2 finalScale{0.5f, 0.5f};
  host::Vec2 startPosition;
  bool isDisappearing = false;
  bool cobre = false, rubi = false, gold = false, diamond = false, emerald = false;
  host::Ref<host::Camera> mainCam;
  host::Ref<host::AudioSource> audioSource;
  host::EntityRef limiteSuperior;  // the upper band limit riding above the view
  host::ClipPtr sonidoRecoleccion;
  std::string Mineral;  // lifetime key last counted

  void OnCreate() override;
  void OnStartup() override;
  void OnActivate() override;
  void OnFrame() override;
  void OnTrigger(host::Entity& other) override;

  void SetStartPosition(host::Vec2 position);
  void StartFlight();

  host::Task PopEffect();
  host::Task FlyToUIAndDisappear();

  // 0..4 by the first set flag (copper, ruby, gold, diamond, emerald); -1 with none.
  int KindIndex() const;
};
