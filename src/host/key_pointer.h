// The pointer for players without a finger or a mouse: the direction keys (arrows, WASD, the
// pad's d-pad) and the pad's left stick press it, move it and let it go, as a drag would.
#pragma once

#include <optional>

#include "host/math.h"

namespace host {

class Input;

class KeyPointer {
 public:
  // Full speed in canvas pixels a second (the canvas is 1080 wide), so it crosses the view in
  // the same time on every screen. A push starts at kStartShare of it and reaches full speed
  // over kRampSeconds: a tap nudges, a hold travels.
  static constexpr float kSpeed = 1300.0f;
  static constexpr float kStartShare = 0.35f;
  static constexpr float kRampSeconds = 0.4f;

  // Runs once a frame after the frame's events are in `in`. `start` is where a first push
  // presses the pointer (screen pixels); nullopt while the keys do not drive the pointer (a
  // window is open), which lets go of a press they hold. A press they did not make (the mouse,
  // a finger) is left alone, and keys pushed meanwhile wait until it ends.
  void update(Input& in, float real_dt, std::optional<Vec2> start, Vec2 screen_size,
              float canvas_scale);
  bool holding() const { return holding_; }

  // The push of this frame's keys and stick: each axis -1..1, y down; keys give a unit
  // vector, the stick its own length.
  static Vec2 push(const Input& in);

 private:
  bool holding_ = false;
  Vec2 position_;
  float held_for_ = 0.0f;
};

}  // namespace host
