// Pads: hot-plug, buttons as keys, the left stick.
#include "host/pads.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "host/input.h"
#include "host/log.h"

namespace host {

namespace {

// Translates SDL controller events into key presses and a stick position on Input. A successful
// start brings up the SDL subsystem once; handle then opens and closes pads as they come and go,
// kept by instance id, and returns true for the event types it deals with. Pads share one set of
// key names, while the stick follows whichever pad last moved a left-stick axis.
const char* button_name(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "PadA";
    case SDL_CONTROLLER_BUTTON_B: return "PadB";
    case SDL_CONTROLLER_BUTTON_X: return "PadX";
    case SDL_CONTROLLER_BUTTON_Y: return "PadY";
    case SDL_CONTROLLER_BUTTON_START: return "PadStart";
    case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "PadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "PadRight";
    default: return nullptr;
  }
}

void release_pad(Input& in) {
  for (const char* k : kPadButtons) in.key_release(k);
  in.set_stick({});
}

}  // namespace

void Pads::Close::operator()(_SDL_GameController* c) const {
  if (c) SDL_GameControllerClose(c);
}

Pads::~Pads() {
  // Controllers must be closed while the subsystem is still running, so this comes before the
  // quit.
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Pads::start() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log::warning(std::string("Gamepads are not available: ") + SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

Vec2 Pads::shape_stick(Vec2 raw) {
  const float len = std::sqrt(raw.x * raw.x + raw.y * raw.y);
  if (len <= kDeadZone) return {};
  // Rescaling makes the output grow from 0 at the edge of the dead zone, without a jump, and the
  // cap holds its length to 1: a raw (1, 1) becomes about (0.707, 0.707).
  const float out = std::min(1.0f, (len - kDeadZone) / (1.0f - kDeadZone));
  return raw * (out / len);
}

bool Pads::handle(const SDL_Event& ev, Input& in) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; the other events carry the instance id.
      SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
      if (!c) {
        log::warning(std::string("A gamepad could not be opened: ") + SDL_GetError());
        return true;
      }
      const int id = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
      const char* name = SDL_GameControllerName(c);
      if (open_.count(id) == 0) log::info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
      // SDL counts opens of the same device, so on a repeated add this closes the earlier
      // reference and keeps the new one.
      open_[id].reset(c);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int id = int(ev.cdevice.which);
      if (open_.erase(id)) log::info("Gamepad disconnected");
      // What it held is let go: no button-up will come from a pad that is gone.
      release_pad(in);
      raw_ = {};
      // No pad has the id -1, so the next axis motion claims the stick afresh.
      stick_owner_ = -1;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (const char* k = button_name(ev.cbutton.button)) {
        if (ev.type == SDL_CONTROLLERBUTTONDOWN)
          in.key(k);
        else
          in.key_release(k);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const Uint8 axis = ev.caxis.axis;
      if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
      const int id = int(ev.caxis.which);
      // Each event carries a single axis, so the previous pad's other axis would otherwise mix
      // into this one's position.
      if (id != stick_owner_) raw_ = {};
      stick_owner_ = id;
      // The lowest raw value, -32768, divides to just below -1; the highest gives exactly 1.
      const float v = std::max(-1.0f, float(ev.caxis.value) / 32767.0f);
      (axis == SDL_CONTROLLER_AXIS_LEFTX ? raw_.x : raw_.y) = v;
      in.set_stick(shape_stick(raw_));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace host
