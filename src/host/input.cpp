// Pointer, key and pad state of one frame, and the reader of input scripts.
#include "host/input.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace host {

// Clears only what lasts a single frame; the held button, held keys, position and stick carry
// over. It has to run before the frame's events are fed in, or it would wipe them.
void Input::begin_frame() {
  pressed_ = false;
  released_ = false;
  keys_down_.clear();
}

void Input::press(Vec2 screen, bool from_keys) {
  pressed_ = true;
  held_ = true;
  from_keys_ = from_keys;
  position_ = screen;
}

void Input::move(Vec2 screen) { position_ = screen; }

void Input::release() {
  // A release without a press (focus came back with the button up) changes nothing.
  if (!held_) return;
  // pressed_ is left alone, so a press and release within one frame both show in that frame.
  released_ = true;
  held_ = false;
}

// Goes into both sets: keys_down_ lasts until the next begin_frame, keys_held_ until the key is
// released. A tap shorter than a frame is therefore still seen.
void Input::key(const std::string& name) {
  keys_down_.insert(name);
  keys_held_.insert(name);
}

void Input::key_release(const std::string& name) { keys_held_.erase(name); }

void Input::set_stick(Vec2 axes) {
  stick_ = {std::clamp(axes.x, -1.0f, 1.0f), std::clamp(axes.y, -1.0f, 1.0f)};
}

// Lets go of every key and centres the stick at once, leaving the pointer and this frame's
// keys_down_ as they are.
void Input::release_keys() {
  keys_held_.clear();
  stick_ = {};
}

bool is_key_name(const std::string& name) {
  for (const char* pad : kPadButtons)
    if (name == pad) return true;
  // A character key goes by its character, upper case for letters ("A", "1", "/").
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    // "A" passes and "a" does not. The space character is refused here, as that key goes by the
    // name "Space".
    return c > ' ' && c < 0x7f && !(c >= 'a' && c <= 'z');
  }
  // The others by SDL's scancode names. SDL reads names in any case; the game compares them
  // exactly, so only SDL's own spelling is one it would ever see. (Scancode names need no
  // SDL_Init, unlike the keymap.)
  const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
  // The name must survive the round trip: "escape" finds a scancode, but SDL spells it "Escape",
  // so it is refused.
  return sc != SDL_SCANCODE_UNKNOWN && name == SDL_GetScancodeName(sc);
}

namespace {

// from_chars stops at the first character that does not fit, so the end check is what refuses
// "12x". A number too large for a long fails through `ec`.
bool parse_long(const std::string& s, long* out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), *out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan"; isfinite keeps them out of the coordinates.
bool parse_coord(const std::string& s, float* out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), *out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(*out);
}

struct Verb {
  const char* name;
  ScriptEvent::Kind kind;
  int args;  // after the verb: 2 = X Y, 1 = NAME, 0 = none
};

bool is_key_event(ScriptEvent::Kind k) {
  return k == ScriptEvent::Kind::Key || k == ScriptEvent::Kind::KeyRelease;
}

// Drives the parser: the name is matched exactly and `args` fixes how many words must follow. A
// new event needs a row here and a mention in the "unknown event" message below.
constexpr Verb kVerbs[] = {
    {"press", ScriptEvent::Kind::Press, 2},     {"move", ScriptEvent::Kind::Move, 2},
    {"release", ScriptEvent::Kind::Release, 0}, {"click", ScriptEvent::Kind::Click, 1},
    {"key", ScriptEvent::Kind::Key, 1},         {"pause", ScriptEvent::Kind::Pause, 0},
    {"resume", ScriptEvent::Kind::Resume, 0},   {"focus-lost", ScriptEvent::Kind::FocusLost, 0},
    {"focus", ScriptEvent::Kind::Focus, 0},     {"quit", ScriptEvent::Kind::Quit, 0},
    {"key-release", ScriptEvent::Kind::KeyRelease, 1}, {"stick", ScriptEvent::Kind::Stick, 2},
};

}  // namespace

// Reads one event per line as FRAME EVENT ARGUMENTS and stops at the first error. Events collect
// in a local list, so `out` is untouched on failure.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* out,
                        std::string* error) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Captures `number` by reference, so the message names the line being read when it fails.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // A comment may follow an event on its line. Lines left blank are skipped but still counted,
    // so the numbers match the file.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;

    ScriptEvent ev;
    ev.line = number;
    // Frames may come in any order here, since the list is sorted at the end.
    if (!parse_long(w[0], &ev.frame) || ev.frame < 0)
      return fail("expected a frame number (0 or more), got \"" + w[0] + "\"");
    if (w.size() < 2) return fail("missing the event after frame " + w[0]);
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (w[1] == v.name) verb = &v;
    if (!verb)
      return fail("unknown event \"" + w[1] +
                  "\" (expected press, move, release, click, key, key-release, stick, pause, "
                  "resume, focus-lost, focus or quit)");
    // At least two words are present by now, so the difference is never negative: "10 press 5" has
    // 1 argument where 2 are due.
    if (int(w.size()) - 2 != verb->args) {
      const char* form = verb->args == 2 ? " X Y" : verb->args == 1 ? " NAME" : "";
      if (verb->kind == ScriptEvent::Kind::Stick) form = " X Y (each -1 to 1)";
      return fail("\"" + w[1] + "\" takes FRAME " + w[1] + form);
    }
    ev.kind = verb->kind;
    // Pointer positions and stick axes share `point`; `kind` tells which it holds.
    if (verb->args == 2) {
      if (!parse_coord(w[2], &ev.point.x) || !parse_coord(w[3], &ev.point.y))
        return fail("bad point \"" + w[2] + " " + w[3] + "\" (expected two numbers)");
      // Refused here, whereas Input::set_stick would quietly clamp the same value.
      if (ev.kind == ScriptEvent::Kind::Stick &&
          (std::fabs(ev.point.x) > 1.0f || std::fabs(ev.point.y) > 1.0f))
        return fail("stick \"" + w[2] + " " + w[3] + "\" is out of range (each axis -1 to 1)");
    } else if (verb->args == 1) {
      ev.name = w[2];
      // Only key names are checked; the name given to "click" is passed on as written.
      if (is_key_event(ev.kind) && !is_key_name(ev.name))
        return fail("unknown key \"" + ev.name +
                    "\" (SDL's key names, exactly: Up, W, 1, Escape, Return, Space, Tab, ...; "
                    "pad buttons: PadA, PadB, PadX, PadY, PadStart, PadBack, PadUp, PadDown, "
                    "PadLeft, PadRight)");
    }
    events.push_back(std::move(ev));
  }
  // Events of one frame keep the order they were written in.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  *out = std::move(events);
  return true;
}

}  // namespace host
