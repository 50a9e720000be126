// The primary pointer, the keys and the pad of this frame, fed from SDL events or an input
// script.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/math.h"

namespace host {

class Input {
 public:
  // Pointer, in screen pixels (origin top-left).
  bool pointer_pressed() const { return pressed_; }  // went down this frame
  bool pointer_held() const { return held_; }
  bool pointer_released() const { return released_; }  // went up this frame
  Vec2 pointer_position() const { return position_; }

  // The press came from the direction keys or the stick, not from a finger or the mouse: it
  // belongs to the game, never to a widget under it.
  bool pointer_from_keys() const { return from_keys_; }

  // Key names are SDL's ("O", "Escape", "F11"); a pad's buttons are named as kPadButtons.
  bool key_went_down(const std::string& key) const { return keys_down_.count(key) > 0; }
  bool key_held(const std::string& key) const { return keys_held_.count(key) > 0; }
  bool any_key_went_down() const { return !keys_down_.empty(); }
  bool any_key_held() const { return !keys_held_.empty(); }
  // A key something already acted on this frame (Esc that closed a window) reads as not
  // pressed for the rest of the frame.
  void consume_key(const std::string& key) { keys_down_.erase(key); }
  // The pad's left stick, each axis -1..1 (x right, y down), the dead zone taken out.
  Vec2 stick() const { return stick_; }

  // Feeding side (frame loop, SDL events, scripts, tests).
  void begin_frame();  // clears the went-down / went-up flags
  void press(Vec2 screen, bool from_keys = false);
  void move(Vec2 screen);
  void release();
  void key(const std::string& name);          // went down (and is held until key_release)
  void key_release(const std::string& name);  // let go; one that is not held changes nothing
  void set_stick(Vec2 axes);                  // clamped to -1..1
  // Lets go of every key and centres the stick (the window lost focus: no key-up will come).
  void release_keys();

 private:
  bool pressed_ = false, held_ = false, released_ = false, from_keys_ = false;
  Vec2 position_;
  Vec2 stick_;
  std::set<std::string> keys_down_;
  std::set<std::string> keys_held_;
};

// The names a pad's buttons go by, as keys: face buttons by their place on the usual layout
// (A bottom, B right, X left, Y top), then Start, Back and the four directions of the d-pad.
inline constexpr const char* kPadButtons[] = {"PadA",   "PadB",    "PadX",    "PadY",
                                              "PadStart", "PadBack", "PadUp", "PadDown",
                                              "PadLeft", "PadRight"};

// A name the game can see as a key: SDL's own name of a key, exactly as SDL writes it, or one
// of kPadButtons.
bool is_key_name(const std::string& name);

// One line of an input script (see docs/architecture.md).
struct ScriptEvent {
  enum class Kind {
    Press, Move, Release, Click, Key, Pause, Resume, FocusLost, Focus, Quit, KeyRelease, Stick
  };
  long frame = 0;
  Kind kind = Kind::Press;
  Vec2 point;        // canvas pixels for press / move; the axes (-1..1) for stick
  std::string name;  // widget for click, key for key / key-release
  int line = 0;
};

// Parses a script; false with `error` naming the line on a bad one.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* out, std::string* error);

}  // namespace host
