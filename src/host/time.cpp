// Advances game and real time once per frame.
#include "host/time.h"

namespace host {

void Time::begin_frame(float unscaled_dt) {
  unscaled_frame_time_ = unscaled_dt;
  frame_time_ = unscaled_dt * scale_;
  game_time_ += frame_time_;
  real_time_ += unscaled_dt;
  ++frames_;
}

void Time::begin_covered_frame(float unscaled_dt) {
  unscaled_frame_time_ = unscaled_dt;
  frame_time_ = 0.0f;
  real_time_ += unscaled_dt;
  ++frames_;
}

void Time::reset() { *this = Time{}; }

}  // namespace host
