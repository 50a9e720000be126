// Direction keys and the stick as a dragged pointer.
#include "host/key_pointer.h"

#include <algorithm>
#include <cmath>

#include "host/input.h"

namespace host {

namespace {

// Turns held direction keys or the stick into a pointer drag on Input. Each update works out a
// push vector, then presses at the start point, moves the held pointer or releases it. The
// holding_ flag marks a press as made here, so one made elsewhere is neither moved nor released.
struct Direction {
  const char* keys[3];
  Vec2 step;
};

constexpr Direction kDirections[] = {
    {{"Up", "W", "PadUp"}, {0.0f, -1.0f}},
    {{"Down", "S", "PadDown"}, {0.0f, 1.0f}},
    {{"Left", "A", "PadLeft"}, {-1.0f, 0.0f}},
    {{"Right", "D", "PadRight"}, {1.0f, 0.0f}},
};

// The inner max keeps the upper bound from falling below 0, as std::clamp requires; a width of
// 1080 allows 0 to 1079.
Vec2 clamp_to(Vec2 p, Vec2 size) {
  return {std::clamp(p.x, 0.0f, std::max(0.0f, size.x - 1.0f)),
          std::clamp(p.y, 0.0f, std::max(0.0f, size.y - 1.0f))};
}

}  // namespace

Vec2 KeyPointer::push(const Input& in) {
  Vec2 keys;
  for (const Direction& d : kDirections)
    for (const char* k : d.keys)
      if (in.key_held(k)) {
        keys = keys + d.step;
        // Up and W held together count as one step.
        break;
      }
  // Opposite keys cancel to zero, which leaves the push to the stick.
  const float kl = std::sqrt(keys.x * keys.x + keys.y * keys.y);
  if (kl > 0.0f) return keys / kl;  // a diagonal is no faster than a straight push
  Vec2 s = in.stick();
  const float sl = std::sqrt(s.x * s.x + s.y * s.y);
  return sl > 1.0f ? s / sl : s;
}

void KeyPointer::update(Input& in, float real_dt, std::optional<Vec2> start, Vec2 screen_size,
                        float canvas_scale) {
  // Something else let go of the pointer, or took it over with a press of its own.
  if (holding_ && (!in.pointer_held() || (in.pointer_pressed() && !in.pointer_from_keys())))
    holding_ = false;
  if (!start) {
    if (holding_) in.release();
    holding_ = false;
    return;
  }
  const Vec2 p = push(in);
  const bool pushed = p.x != 0.0f || p.y != 0.0f;
  if (!holding_) {
    if (!pushed || in.pointer_held()) return;
    position_ = clamp_to(*start, screen_size);
    held_for_ = 0.0f;
    holding_ = true;
    in.press(position_, true);
    return;
  }
  if (!pushed) {
    holding_ = false;
    in.release();
    return;
  }
  // After 0.2 s the share is 0.35 + 0.65 * 0.5 = 0.675.
  held_for_ += real_dt;
  const float share =
      kStartShare + (1.0f - kStartShare) * std::min(1.0f, held_for_ / kRampSeconds);
  position_ = clamp_to(position_ + p * (kSpeed * canvas_scale * share * real_dt), screen_size);
  in.move(position_);
}

}  // namespace host
