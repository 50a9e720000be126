// The primary pointer and key presses of this frame, fed from SDL events or an input script.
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

  // Key names are SDL's ("O", "Escape", "F11").
  bool key_went_down(const std::string& key) const { return keys_down_.count(key) > 0; }
  // A key something already acted on this frame (Esc that closed a window) reads as not
  // pressed for the rest of the frame.
  void consume_key(const std::string& key) { keys_down_.erase(key); }

  // Feeding side (frame loop, SDL events, scripts, tests).
  void begin_frame();  // clears the went-down / went-up flags
  void press(Vec2 screen);
  void move(Vec2 screen);
  void release();
  void key(const std::string& name);

 private:
  bool pressed_ = false, held_ = false, released_ = false;
  Vec2 position_;
  std::set<std::string> keys_down_;
};

// One line of an input script (see docs/architecture.md).
struct ScriptEvent {
  enum class Kind { Press, Move, Release, Click, Key, Pause, Resume, FocusLost, Focus, Quit };
  long frame = 0;
  Kind kind = Kind::Press;
  Vec2 point;        // canvas pixels for press / move
  std::string name;  // widget for click, key for key
  int line = 0;
};

// Parses a script; false with `error` naming the line on a bad one.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* out, std::string* error);

}  // namespace host
