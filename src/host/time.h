// Game time (scaled by the global time scale) and real time, advanced by the frame loop.
#pragma once

#include <cstdint>

namespace host {

class Time {
 public:
  static constexpr float kPhysicsStep = 0.02f;

  // Scaled seconds since the last frame; inside a physics tick, the scaled physics step.
  float frame_time() const { return in_physics_ ? kPhysicsStep * scale_ : frame_time_; }
  float unscaled_frame_time() const { return unscaled_frame_time_; }
  float physics_step() const { return kPhysicsStep; }
  double game_time() const { return game_time_; }  // scaled, stands still at scale 0
  double real_time() const { return real_time_; }  // unscaled, always runs
  float time_scale() const { return scale_; }
  void set_time_scale(float s) { scale_ = s < 0.0f ? 0.0f : s; }
  uint64_t frame_count() const { return frames_; }

  // Frame loop side.
  void begin_frame(float unscaled_dt);  // advances both clocks
  // A frame the game does not get (the app is covered): real time runs, game time stands.
  void begin_covered_frame(float unscaled_dt);
  void set_in_physics(bool on) { in_physics_ = on; }
  bool in_physics() const { return in_physics_; }
  double physics_time() const { return physics_time_; }   // game time consumed by steps
  void add_physics_time(double dt) { physics_time_ += dt; }
  void reset();

 private:
  float frame_time_ = 0.0f;
  float unscaled_frame_time_ = 0.0f;
  double game_time_ = 0.0;
  double real_time_ = 0.0;
  double physics_time_ = 0.0;
  float scale_ = 1.0f;
  uint64_t frames_ = 0;
  bool in_physics_ = false;
};

}  // namespace host
