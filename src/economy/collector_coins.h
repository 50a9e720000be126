// The collector: the player's finger in the world. Shows under a press, follows the drag,
// fades after release; pickups, power-ups and (during tap-destroy) blocks react to it.
#pragma once

#include "host/entity.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/task.h"

class CollectorCoins : public host::Component {
 public:
  bool isDragging = false;
  host::Vec2 offset;
  host::Ref<host::Sprite> spriteRenderer;
  host::Ref<host::Collider> col;
  float fadeDuration = 0.3f;
  bool isAvailable = true;

  void OnCreate() override;
  void OnStartup() override;
  void OnFrame() override;

  void Reactivate(host::Vec2 position);
  void CancelFade();
  host::Task FadeAndDisable();
  bool fading() const { return fade_.running(); }

 private:
  void SetAlpha(float a);
  float Alpha() const;
  host::TaskHandle fade_;
  bool placed_ = false;  // shown at least once: keys start from where it is
};
