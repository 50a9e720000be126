// A widget answering what a press did: a pulse (it worked) or a shake (it was refused), each
// with a colour flash over the widget. Runs in real time, so it shows while the game is
// paused behind a panel, and puts the widget back exactly where and as large as it was. Under
// reduced motion the swing is gentler and the flash is not drawn.
#pragma once

#include "host/entity.h"
#include "host/math.h"

namespace host {

class WidgetFeedback : public Component {
 public:
  enum class Kind { Pulse, Shake };

  static constexpr float kPulseSeconds = 0.28f;
  static constexpr float kShakeSeconds = 0.36f;
  static constexpr float kPulseScale = 1.12f;   // peak size over the resting size
  static constexpr float kShakePixels = 16.0f;  // peak sideways travel in canvas pixels

  // Plays on `e`, adding the component the first time. A new play restarts from the resting
  // pose, so quick repeated presses never drift the widget.
  static WidgetFeedback& Play(Entity& e, Kind kind, Color flash);
  static void Pulse(Entity& e, Color flash) { Play(e, Kind::Pulse, flash); }
  static void Shake(Entity& e, Color flash) { Play(e, Kind::Shake, flash); }

  void play(Kind kind, Color flash);
  bool playing() const { return playing_; }
  Kind kind() const { return kind_; }

  void OnFrame() override;
  void OnDeactivate() override { finish(); }
  void OnDestroy() override { finish(); }

 private:
  void pose(float t);
  void finish();

  Kind kind_ = Kind::Pulse;
  Color flash_;
  float time_ = 0.0f;
  bool playing_ = false;
  Vec2 rest_position_;
  Vec2 rest_scale_{1.0f, 1.0f};
  EntityRef overlay_;  // the flash: a child image the size and shape of the widget
};

}  // namespace host
