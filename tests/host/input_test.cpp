// Input state of a frame, and the input script reader.
#include "host/input.h"

#include <gtest/gtest.h>

namespace {

using host::ScriptEvent;
using Kind = host::ScriptEvent::Kind;

// Pressed, released and key_went_down hold for one frame, while held lasts until the release.
// begin_frame ends the one-frame answers, so it has to come before the frame's own events.
TEST(Input, PressHoldReleaseAndKeysLastOneFrame) {
  host::Input in;
  in.begin_frame();
  in.press({10, 20});
  in.key("O");
  EXPECT_TRUE(in.pointer_pressed());
  EXPECT_TRUE(in.pointer_held());
  EXPECT_FALSE(in.pointer_released());
  EXPECT_TRUE(in.key_went_down("O"));
  EXPECT_FALSE(in.key_went_down("o"));  // SDL names, exactly

  // Moving while held must not count as a new press, and "O" is no longer newly down although
  // nobody let go of it.
  in.begin_frame();
  in.move({30, 40});
  EXPECT_FALSE(in.pointer_pressed());
  EXPECT_TRUE(in.pointer_held());
  EXPECT_FALSE(in.key_went_down("O"));
  EXPECT_EQ(in.pointer_position().x, 30);
  EXPECT_EQ(in.pointer_position().y, 40);

  in.begin_frame();
  in.release();
  // In the frame of the release, released is already true and held already false, so the two never
  // overlap here.
  EXPECT_TRUE(in.pointer_released());
  EXPECT_FALSE(in.pointer_held());
  in.begin_frame();
  EXPECT_FALSE(in.pointer_released());
  in.release();  // no press to end
  EXPECT_FALSE(in.pointer_released());
}

TEST(Input, KeysAreHeldUntilLetGoAndAFocusLossLetsGoOfAll) {
  host::Input in;
  in.begin_frame();
  in.key("Left");
  in.key("PadA");
  // Only y is out of range: -3 is brought to -1, and 0.5 is within the limits.
  in.set_stick({0.5f, -3.0f});
  EXPECT_TRUE(in.key_went_down("Left"));
  EXPECT_EQ(in.stick().y, -1.0f) << "clamped";
  // A new frame ends key_went_down but not key_held, which waits for key_release or release_keys.
  in.begin_frame();
  EXPECT_FALSE(in.key_went_down("Left"));
  EXPECT_TRUE(in.key_held("Left"));
  in.key_release("Left");
  // Letting go of a key that isn't down must not disturb the others: "PadA" is still held
  // afterwards.
  in.key_release("Right");  // never held
  EXPECT_FALSE(in.key_held("Left"));
  EXPECT_TRUE(in.key_held("PadA"));
  // "PadA" is still down and the stick still pushed at this point, so the checks below show that
  // one call clears both.
  in.release_keys();
  EXPECT_FALSE(in.any_key_held());
  EXPECT_EQ(in.stick(), host::Vec2{});
}

// Names match exactly, letter case included: "W" is known and "w" is not. SDL calls the key
// "Return", so "Enter" is refused. The Pad names are an addition to SDL's, and the prefix alone is
// not enough, as "PadZ" shows.
TEST(Input, KeyNamesAreSdlsOwnSpellingOrAPadButton) {
  struct Case {
    const char* name;
    bool known;
  };
  for (const Case& c : {Case{"Escape", true}, Case{"Up", true}, Case{"W", true},
                        Case{"1", true}, Case{"Return", true}, Case{"Space", true},
                        Case{"Tab", true}, Case{"F11", true}, Case{"PadStart", true},
                        Case{"PadRight", true}, Case{"escape", false}, Case{"w", false},
                        Case{"Enter", false}, Case{"PadZ", false}, Case{"", false}}) {
    EXPECT_EQ(host::is_key_name(c.name), c.known) << c.name;
  }
}

TEST(InputScript, ReadsEveryEventKind) {
  const char* text =
      "# opening taps\n"
      "\n"
      "0 press 540 960.5   # centre\n"
      "  1 move 100 -20\n"
      "2 release\n"
      "3 click PlayButton\n"
      "3 key Escape\n"
      "4 pause\n5 resume\n6 focus-lost\n7 focus\n"
      "1 key O\n"  // out of order: sorted by frame, ties keep their order
      "9 quit\n"
      "10 key-release Escape\n"
      "11 stick -1 0.25\n";
  std::vector<ScriptEvent> ev;
  std::string error;
  ASSERT_TRUE(host::parse_input_script(text, &ev, &error)) << error;
  struct Want {
    long frame;
    Kind kind;
    float x, y;
    const char* name;
    int line;
  };
  const Want want[] = {
      {0, Kind::Press, 540, 960.5f, "", 3},    {1, Kind::Move, 100, -20, "", 4},
      {1, Kind::Key, 0, 0, "O", 12},           {2, Kind::Release, 0, 0, "", 5},
      {3, Kind::Click, 0, 0, "PlayButton", 6}, {3, Kind::Key, 0, 0, "Escape", 7},
      {4, Kind::Pause, 0, 0, "", 8},           {5, Kind::Resume, 0, 0, "", 9},
      {6, Kind::FocusLost, 0, 0, "", 10},      {7, Kind::Focus, 0, 0, "", 11},
      {9, Kind::Quit, 0, 0, "", 13},           {10, Kind::KeyRelease, 0, 0, "Escape", 14},
      {11, Kind::Stick, -1, 0.25f, "", 15},
  };
  // The sizes must match before the loop, which uses ev's size to index want.
  ASSERT_EQ(ev.size(), std::size(want));
  for (size_t i = 0; i < ev.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ev[i].frame, want[i].frame);
    EXPECT_EQ(ev[i].kind, want[i].kind);
    EXPECT_EQ(ev[i].point.x, want[i].x);
    EXPECT_EQ(ev[i].point.y, want[i].y);
    EXPECT_EQ(ev[i].name, want[i].name);
    EXPECT_EQ(ev[i].line, want[i].line);
  }
}

// Each bad line sits among good ones, and a single mistake refuses the whole script.
TEST(InputScript, BadLineIsNamedAndNothingIsKept) {
  struct Case {
    const char* line;
    const char* says;
  };
  // "nan" is refused although common number parsers accept it, and the frame of twenty nines
  // doesn't fit in 64 bits. "5 stick 1.5 0" is an error here, whereas set_stick clamps such a
  // value.
  for (const Case& c :
       {Case{"x press 1 2", "frame number"}, Case{"-1 press 1 2", "frame number"},
        Case{"5", "missing the event"}, Case{"5 jump", "unknown event \"jump\""},
        Case{"5 press 1", "press X Y"}, Case{"5 press a b", "bad point"},
        Case{"5 press nan 3", "bad point"}, Case{"5 click", "click NAME"},
        Case{"5 release now", "takes FRAME release"}, Case{"5 PRESS 1 2", "unknown event"},
        Case{"99999999999999999999 quit", "frame number"},
        Case{"5 key escape", "unknown key \"escape\""}, Case{"5 key-release", "key-release NAME"},
        Case{"5 key-release Lft", "unknown key"}, Case{"5 stick 1.5 0", "out of range"},
        Case{"5 stick 0", "stick X Y"}, Case{"5 stick up 0", "bad point"}}) {
    // The list starts with one event, so a size of 1 at the end shows it was neither cleared nor
    // added to, even though "0 press 1 1" was fine.
    std::vector<ScriptEvent> ev{ScriptEvent{}};
    std::string error;
    std::string text = std::string("0 press 1 1\n# fine\n") + c.line + "\n1 release\n";
    EXPECT_FALSE(host::parse_input_script(text, &ev, &error)) << c.line;
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(ev.size(), 1u);  // the caller's list is untouched
  }
}

}  // namespace
