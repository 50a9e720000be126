// Gamepads through SDL's game controller layer (its built-in mapping database, or the mappings
// in SDL_GAMECONTROLLERCONFIG), plugged in and out while the game runs. A pad's buttons reach
// the game as keys named as kPadButtons, its left stick as Input::stick().
#pragma once

#include <map>
#include <memory>

#include "host/math.h"

union SDL_Event;
struct _SDL_GameController;

namespace host {

class Input;

class Pads {
 public:
  // The stick's dead zone, as a share of its throw: a resting stick drifts a little.
  static constexpr float kDeadZone = 0.25f;

  Pads() = default;
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Starts SDL's controller layer; the pads already plugged in arrive as added events. False
  // (logged) when it cannot start: the game plays on without pads.
  bool start();
  // Reads one SDL event into `in`; false when it is not a pad's.
  bool handle(const SDL_Event& ev, Input& in);
  size_t open_count() const { return open_.size(); }

  // A raw stick (each axis -1..1) without its dead zone, the rest scaled back to 0..1 so a
  // push just past it is a small one.
  static Vec2 shape_stick(Vec2 raw);

 private:
  struct Close {
    void operator()(_SDL_GameController* c) const;
  };
  std::map<int, std::unique_ptr<_SDL_GameController, Close>> open_;  // by joystick instance
  Vec2 raw_;
  int stick_owner_ = -1;  // the pad whose stick moved last
  bool started_ = false;
};

}  // namespace host
