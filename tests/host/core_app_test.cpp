// The App around the world: scripted input and clicks, notifications and store flushes, the
// simulated clocks, the data-directory lock, the log, and the seeded generator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/prefs.h"
#include "host/ui.h"
#include "host/world.h"
#include "support/harness.h"
#include "support/probe.h"

namespace {

using testkit::Journal;
using testkit::Probe;
using testkit::TempDir;
using testkit::TestGame;

using testkit::bare;

// A path that cannot be opened gives an empty string instead of an error, so callers notice a
// missing file only because the text they search for is not there.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The world owns the button; the reference handed back is only good while its entity lives. The
// listener keeps the raw `clicks` pointer, so the counter has to outlive the last click. `b` is
// filled in by the lambda, which must therefore have run by the time `build` returns.
host::Button& make_button(host::World& w, const std::string& name, int* clicks) {
  host::Button* b = nullptr;
  w.build([&] {
    auto& e = w.create(name);
    e.set_local_position({540.0f, 960.0f});
    e.add<host::Image>().size = {300.0f, 120.0f};
    b = &e.add<host::Button>();
    b->add_listener([clicks] { ++*clicks; });
  });
  return *b;
}

TEST(CoreApp, ClickPressesAShownWidgetAndReleasesItNextFrame) {
  TestGame game(bare());
  int clicks = 0;
  make_button(game.world(), "PlayButton", &clicks);
  game.step();
  EXPECT_TRUE(game.click("PlayButton"));
  // No further step is called between the click and this check, so the listener has to have run
  // before `click` returns.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(game.app().script_error().empty());
}

TEST(CoreApp, ClickingAHiddenOrMissingWidgetIsAScriptErrorThatStopsTheRun) {
  // The button exists in both cases. In the first the script asks for a name nobody has, in the
  // second for the right name on an entity that was switched off, so a click count above zero
  // would mean the wrong widget was hit.
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "hidden");
    TestGame game(bare());
    int clicks = 0;
    auto& b = make_button(game.world(), "SureDelete", &clicks);
    if (!missing) b.entity().set_active(false);
    std::string name = missing ? "NoSuchWidget" : "SureDelete";
    EXPECT_FALSE(game.click(name));
    EXPECT_EQ(clicks, 0);
    // The error has to quote the name that was asked for, since that is what tells a script's
    // author which line failed; the same text must reach the log as an error.
    EXPECT_NE(game.app().script_error().find("\"" + name + "\""), std::string::npos);
    EXPECT_TRUE(game.has_log(host::log::Level::Error, game.app().script_error()));
    EXPECT_FALSE(game.step()) << "the app stays stopped";
  }
}

TEST(CoreApp, ScriptEventsApplyAtTheirFrames) {
  Journal j;  // outlives the game
  std::vector<std::string> seen;
  TestGame game(bare());
  auto& p = game.world().create("watcher").add<Probe>(&j, "w");
  p.action = [&](Probe&, const std::string& hook) {
    if (hook != "OnFrame") return;
    const host::Input& in = host::input();
    // The frame counter has already moved on when OnFrame runs, so one is taken off to get the
    // zero-based frame numbers the script uses.
    std::string s = std::to_string(host::time().frame_count() - 1) + ":";
    if (in.pointer_pressed()) s += "pressed ";
    if (in.pointer_held()) s += "held ";
    if (in.pointer_released()) s += "released ";
    if (in.key_went_down("O")) s += "O ";
    seen.push_back(s);
  };
  std::vector<host::ScriptEvent> script;
  std::string error;
  ASSERT_TRUE(host::parse_input_script("1 press 540 960\n2 move 600 900\n3 release\n"
                                       "3 key O\n5 pause\n6 resume\n7 quit\n",
                                       &script, &error))
      << error;
  game.app().set_script(script);
  // Ten frames are asked for, but the quit at frame 7 cuts the run short and `step` reports it by
  // returning false.
  EXPECT_FALSE(game.step(10)) << "the scripted quit ends the run";
  // Pressed, released and key-down last one frame, while held spans the press: it is set at 1,
  // still set at 2 and already clear at 3, where the release lands. Frames 5 and 6 show that
  // OnFrame goes on through the scripted pause, and no "7:" appears because the quit comes before
  // that frame's OnFrame.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:", "1:pressed held ", "2:held ",
                                            "3:released O ", "4:", "5:", "6:"}));
  auto pauses = testkit::only(j, "OnPause(true)");
  EXPECT_EQ(pauses.size(), 1u);
  EXPECT_EQ(testkit::only(j, "OnQuit").size(), 1u);
}

TEST(CoreApp, AppliedEventsAreDroppedSoAnEndlessFeedStaysBoundedAndInOrder) {
  Journal j;  // outlives the game
  std::vector<uint64_t> keyed;  // frames that saw the key go down
  TestGame game(bare());
  auto& p = game.world().create("watcher").add<Probe>(&j, "w");
  p.action = [&](Probe&, const std::string& hook) {
    if (hook == "OnFrame" && host::input().key_went_down("O"))
      keyed.push_back(host::time().frame_count() - 1);
  };
  // A script set ahead for the first 6000 frames, and one more event fed every frame after,
  // as the bot does.
  std::vector<host::ScriptEvent> script;
  // Every second frame up to 5998 gets a key, which makes 3000 events queued before the first
  // step.
  for (long f = 0; f < 6000; f += 2) script.push_back({f, host::ScriptEvent::Kind::Key, {}, "O"});
  game.app().set_script(script);
  size_t most = 0;
  for (long f = 0; f < 20000; ++f) {
    // The key is fed just before the step that should see it, so an event for the current frame
    // must still be accepted.
    if (f >= 6000) game.key("O");
    ASSERT_TRUE(game.step(1));
    most = std::max(most, game.app().script_events_held());
  }
  // 17000 events pass through in total, so the bound holds only if applied ones are let go along
  // the way; the opening 3000 fit under it by themselves.
  EXPECT_LE(most, 8192u);
  ASSERT_EQ(keyed.size(), 3000u + 14000u);
  // Strictly rising frames rule out an event applied twice or out of order after the queue has
  // been trimmed, which the count alone would not show.
  for (size_t i = 1; i < keyed.size(); ++i) ASSERT_LT(keyed[i - 1], keyed[i]) << i;
  EXPECT_EQ(keyed.back(), 19999u);
}

// Each case makes its own game on one shared directory and ends it before the next begins, because
// a directory admits one game at a time.
TEST(CoreApp, PauseFocusLossAndQuitMakeTheStoreDurable) {
  TempDir dir;
  enum class How { Pause, FocusLost, Quit };
  for (How how : {How::Pause, How::FocusLost, How::Quit}) {
    SCOPED_TRACE(int(how));
    {
      TestGame game(bare(dir.path()));
      // The value differs per case, 7, 8 and 9, so what an earlier case left in the shared file
      // cannot make a later one pass.
      game.app().prefs().set_int("cobre", 7 + int(how));
      game.step();
      switch (how) {
        case How::Pause: game.app().pause(true); break;
        case How::FocusLost: game.app().focus(false); break;
        case How::Quit: game.app().quit(); break;
      }
      // Read the file beside the running game, as a crash right now would leave it.
      host::Prefs other;
      ASSERT_TRUE(other.open(dir.file("prefs.sqlite3")));
      EXPECT_EQ(other.get_int("cobre"), 7 + int(how));
    }
  }
}

TEST(CoreApp, ASecondGameOnTheSameDataDirectoryIsRefused) {
  TempDir dir;
  std::string error;
  // The lock lasts as long as this descriptor stays open; closing it below is what frees the
  // directory for the last game.
  int fd = host::lock_data_dir(dir.path(), &error);  // as another process would hold it
  ASSERT_GE(fd, 0) << error;
  host::AppOptions o;
  o.data_dir = dir.path();
  o.log_to_stderr = false;
  EXPECT_THROW(host::App app(o), std::runtime_error);
  // A constructor that throws must not leave itself registered as the running app, or the game
  // made further down could not start.
  EXPECT_FALSE(host::App::exists());
  ::close(fd);
  TestGame game(bare(dir.path()));  // free again
  EXPECT_TRUE(game.step());
}

TEST(CoreApp, FixedStepClocksFollowSimulatedTimeOnly) {
  TestGame game(bare());
  host::UtcTime start = game.app().clock().now();
  game.time().set_time_scale(0.0f);  // real time runs on regardless
  game.step(3600);                   // one minute of frames
  auto elapsed = game.app().clock().now() - start;
  // The comparison is exact on purpose. A frame is 16.67 ms, so rounding each one to whole
  // milliseconds would drift: 3600 frames of 17 ms would give 61200 instead of 60000.
  EXPECT_EQ(elapsed, std::chrono::milliseconds(60000));
  EXPECT_NEAR(game.time().real_time(), 60.0, 1e-3);
  EXPECT_EQ(game.time().game_time(), 0.0);

  // Setting the clock moves its start but not its pace: 60 more frames add exactly one second,
  // with the time scale still at zero.
  game.set_utc(testkit::utc(2024, 3, 1, 12));
  game.step(60);
  EXPECT_EQ(game.app().clock().now(), testkit::utc(2024, 3, 1, 12, 0, 1));
}

TEST(CoreApp, LogLinesKeepTheirTextInCaptureAndFileWithCounts) {
  TempDir dir;
  {
    // The game lives in an inner scope so that it has shut down before the log file is read.
    TestGame game(bare(dir.path()));
    // Counts are compared with this starting value, since warnings logged earlier may already be
    // included.
    size_t warnings = host::log::count(host::log::Level::Warning);
    host::log::info("Mapa guardado");
    host::log::warning("PowerDesuido");
    host::log::debug("pico y=-3.5");
    EXPECT_TRUE(game.has_log(host::log::Level::Info, "Mapa guardado"));
    EXPECT_TRUE(game.has_log(host::log::Level::Warning, "PowerDesuido"));
    EXPECT_TRUE(game.has_log(host::log::Level::Debug, "pico y=-3.5"));
    EXPECT_EQ(host::log::count(host::log::Level::Warning), warnings + 1);
  }
  std::string file = read_file(dir.file("pickfall.log"));
  // In the file a line is a prefix ending in "] ", then the text and a newline; matching both ends
  // shows the text was neither cut nor extended.
  EXPECT_NE(file.find("] Mapa guardado\n"), std::string::npos);
  EXPECT_NE(file.find("] PowerDesuido\n"), std::string::npos);
  EXPECT_NE(file.find("] pico y=-3.5\n"), std::string::npos);
}

// A stored value may carry terminal escape sequences into a line (a tampered key): on stderr,
// in the file and in the capture every control character is written as \xNN instead.
TEST(CoreApp, ControlCharactersInALogLineAreEscapedEverywhere) {
  TempDir dir;
  const std::string err_path = dir.file("stderr.txt");
  // Standard error is swapped at descriptor level, which also catches output that does not go
  // through C++ streams. The duplicate is the only way back to the real one.
  const int saved = dup(2);
  const int to = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(to, 0);
  dup2(to, 2);
  // `to_stderr` keeps its default here, because the copy on standard error is one of the three
  // being checked.
  host::log::Options o;
  o.file_path = dir.file("pickfall.log");
  host::log::configure(o);
  host::log::start_capture();
  // The literal is split after \x9b because a hex escape takes as many digits as follow and would
  // swallow the "31". The bytes c2 9b are U+009B in UTF-8, a control character outside ASCII,
  // while c3 a9 is a printable letter and has to come through unchanged.
  host::log::error("key \x1b]0;owned\x07\x1b[2J\r\n\tend \xc2\x9b" "31m caf\xc3\xa9");
  host::log::configure({});
  host::log::stop_capture();
  // Standard error is restored before the first check that can leave the test early; otherwise the
  // tests that follow would write into the temporary file.
  dup2(saved, 2);
  close(saved);
  close(to);
  const std::string shown =
      "key \\x1b]0;owned\\x07\\x1b[2J\\x0d\\x0a\\x09end \\xc2\\x9b31m caf\xc3\xa9";
  ASSERT_FALSE(host::log::captured().empty());
  EXPECT_EQ(host::log::captured().back().text, shown);
  const std::string err = read_file(err_path), file = read_file(dir.file("pickfall.log"));
  EXPECT_NE(err.find("error: " + shown + "\n"), std::string::npos) << err;
  EXPECT_NE(file.find("] " + shown + "\n"), std::string::npos) << file;
  for (const std::string* text : {&err, &file})
    EXPECT_EQ(text->find('\x1b'), std::string::npos) << "a raw escape got through";
  host::log::clear_captured();
}

TEST(CoreApp, TheLogFileStaysWithinItsSizeBound) {
  // A thousand lines come to 8890 bytes of bare text and newlines, already more than the 8392
  // allowed below, so the check cannot pass unless old output is dropped.
  TempDir dir;
  host::log::Options o;
  o.file_path = dir.file("pickfall.log");
  o.max_file_bytes = 4096;
  o.to_stderr = false;
  host::log::configure(o);
  for (int i = 0; i < 1000; ++i) host::log::debug("line " + std::to_string(i));
  host::log::configure({});
  size_t total = 0;
  // The whole directory is summed, so older output moved to another file counts too: two files of
  // 4096 bytes plus 200 of slack.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    total += entry.file_size();
  EXPECT_LE(total, 2 * 4096u + 200u);
  // The newest line must be in the file with the configured name, so it is the oldest output that
  // gives way.
  EXPECT_NE(read_file(dir.file("pickfall.log")).find("line 999"), std::string::npos);
}

TEST(CoreRandom, RangesHonourTheirEndsAndSeedsRepeat) {
  // `a` and `b` share a seed and must agree on each draw, which holds only while both are called
  // equally often; `c` merely has to differ once.
  host::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    float x = a.range(-2.0f, 3.0f);
    EXPECT_EQ(x, b.range(-2.0f, 3.0f));
    if (x != c.range(-2.0f, 3.0f)) differs = true;
    EXPECT_GE(x, -2.0f);
    EXPECT_LE(x, 3.0f);
  }
  EXPECT_TRUE(differs);

  // range_int is half-open and reaches every value; an empty range gives its low end.
  std::vector<int> hits(5, 0);
  for (int i = 0; i < 5000; ++i) {
    int v = a.range_int(10, 15);
    ASSERT_GE(v, 10);
    ASSERT_LT(v, 15);
    hits[v - 10]++;
  }
  // An even spread gives about 1000 hits per value. A shortfall of 200 is some seven standard
  // deviations, and the seed is fixed, so the result does not vary between runs.
  for (int h : hits) EXPECT_GT(h, 800);
  EXPECT_EQ(a.range_int(4, 4), 4);
  // A reversed range counts as empty too and gives its first argument, not the smaller one.
  EXPECT_EQ(a.range_int(4, 1), 4);
  EXPECT_EQ(a.range(1.5f, 1.5f), 1.5f);
}

TEST(CoreRandom, InsideUnitCircleIsUniformOverTheDisc) {
  host::Random r(9);
  const int n = 20000;
  // Picking the radius evenly would crowd the centre and put about 71 % of the points in here
  // instead of 50 %, far outside the tolerance.
  int inner = 0;  // inside radius 1/sqrt(2): half the area
  double sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    host::Vec2 p = r.inside_unit_circle();
    ASSERT_LE(p.length_squared(), 1.0f);
    if (p.length_squared() <= 0.5f) ++inner;
    sx += p.x;
    sy += p.y;
  }
  EXPECT_NEAR(double(inner) / n, 0.5, 0.02);
  // The averages catch a lopsided spread, such as points from one half of the disc only, which the
  // inner count would miss.
  EXPECT_NEAR(sx / n, 0.0, 0.02);
  EXPECT_NEAR(sy / n, 0.0, 0.02);
}

}  // namespace
