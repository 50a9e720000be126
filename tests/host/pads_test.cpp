// A pad's events as keys and a stick, without a pad: SDL's events are made here.
#include "host/pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/input.h"

namespace host {
namespace {

// Fields not set here stay zero. The default pad, 3, is the instance id the unplugging test puts
// in its removal event, so its presses and its removal belong to one pad.
SDL_Event button(Uint32 type, Uint8 b, int pad = 3) {
  SDL_Event ev{};
  ev.type = type;
  ev.cbutton.which = pad;
  ev.cbutton.button = b;
  return ev;
}

SDL_Event axis(Uint8 a, Sint16 value, int pad = 3) {
  SDL_Event ev{};
  ev.type = SDL_CONTROLLERAXISMOTION;
  ev.caxis.which = pad;
  ev.caxis.axis = a;
  ev.caxis.value = value;
  return ev;
}

TEST(Pads, ButtonsArriveAsTheirKeys) {
  struct Case {
    Uint8 button;
    const char* key;
  };
  Pads pads;
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, "PadA"}, Case{SDL_CONTROLLER_BUTTON_B, "PadB"},
                        Case{SDL_CONTROLLER_BUTTON_X, "PadX"}, Case{SDL_CONTROLLER_BUTTON_Y, "PadY"},
                        Case{SDL_CONTROLLER_BUTTON_START, "PadStart"},
                        Case{SDL_CONTROLLER_BUTTON_BACK, "PadBack"},
                        Case{SDL_CONTROLLER_BUTTON_DPAD_UP, "PadUp"},
                        Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "PadLeft"}}) {
    // A new Input for each case keeps one button's key from satisfying the next case, while the
    // same Pads serves them all.
    Input in;
    in.begin_frame();
    EXPECT_TRUE(pads.handle(button(SDL_CONTROLLERBUTTONDOWN, c.button), in));
    EXPECT_TRUE(in.key_went_down(c.key)) << c.key;
    EXPECT_TRUE(in.key_held(c.key));
    pads.handle(button(SDL_CONTROLLERBUTTONUP, c.button), in);
    EXPECT_FALSE(in.key_held(c.key)) << c.key;
  }
  Input in;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(pads.handle(key, in)) << "not a pad's";
}

TEST(Pads, TheStickLeavesOutItsDeadZone) {
  struct Case {
    Vec2 raw;
    float length;  // of the stick the game sees
  };
  // The expected lengths fit a round dead zone of 0.25 with the rest stretched to 0..1: (0.15,
  // -0.15) is 0.21 long and gives 0, 0.625 gives (0.625 - 0.25) / 0.75 = 0.5, and (1, 1), 1.41
  // long, is cut to 1.
  for (const Case& c : {Case{{0.2f, 0}, 0.0f}, Case{{0.15f, -0.15f}, 0.0f},
                        Case{{0.25f + 0.75f * 0.5f, 0}, 0.5f}, Case{{1, 0}, 1.0f},
                        Case{{1, 1}, 1.0f}}) {
    Vec2 s = Pads::shape_stick(c.raw);
    EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y), c.length, 1e-4f);
    // Shaping must keep the direction. A zeroed stick has none to compare: atan2(0, 0) is 0, while
    // the raw (0.15, -0.15) points at -45 degrees.
    if (c.length > 0) EXPECT_NEAR(std::atan2(s.y, s.x), std::atan2(c.raw.y, c.raw.x), 1e-4f);
  }
  Pads pads;
  Input in;
  pads.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), in);
  // Each event carries one axis, so X must be remembered when Y arrives. The full diagonal is cut
  // to length 1, about 0.707 on each axis, and Y keeps SDL's sign.
  pads.handle(axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), in);
  EXPECT_NEAR(in.stick().x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(in.stick().y, -std::sqrt(0.5f), 1e-3f);
  pads.handle(axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767), in);  // the right stick is not read
  EXPECT_NEAR(in.stick().x, std::sqrt(0.5f), 1e-3f);
}

TEST(Pads, APadUnpluggedLetsGoOfWhatItHeld) {
  Pads pads;
  Input in;
  pads.handle(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), in);
  pads.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), in);
  in.key("Up");  // the keyboard's own keys stay
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal, SDL gives the instance id here, the same id that button and axis events carry.
  gone.cdevice.which = 3;
  EXPECT_TRUE(pads.handle(gone, in));
  EXPECT_FALSE(in.key_held("PadRight"));
  EXPECT_EQ(in.stick(), Vec2{});
  EXPECT_TRUE(in.key_held("Up"));
}

// A virtual pad plugged in and out while the game runs, through SDL's own events.
TEST(Pads, APadPluggedInIsOpenedAndOneUnpluggedClosed) {
  Pads pads;
  ASSERT_TRUE(pads.start());
  Input in;
  auto drain = [&] {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) pads.handle(ev, in);
  };
  // Pads already connected are counted first, so the checks below compare against that number and
  // not against zero.
  drain();
  const size_t before = pads.open_count();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  // This returns a device index, not an instance id; detaching takes the index too.
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_JoystickUpdate();
  drain();
  EXPECT_EQ(pads.open_count(), before + 1);

  // Its A reaches the game as PadA.
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  // SDL finds a joystick by instance id only once it is opened, so this also depends on Pads
  // having opened it. The pointer is borrowed and not closed here.
  ASSERT_TRUE(j);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  // The virtual button's value becomes an event only when SDL updates.
  SDL_GameControllerUpdate();
  drain();
  EXPECT_TRUE(in.key_held("PadA"));

  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  SDL_JoystickUpdate();
  drain();
  EXPECT_EQ(pads.open_count(), before);
  // The test never sets the button back to 0, so detaching alone must end the hold.
  EXPECT_FALSE(in.key_held("PadA"));
}

}  // namespace
}  // namespace host
