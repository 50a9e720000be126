// The window's pacing on a simulated clock: it sleeps to 1/60 s marks without vsync, trusts a
// vsync that holds frames back, caps when a granted vsync does not, and never rushes to make
// up for a stall.
#include "host/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

// A clock that moves only when told: by each frame's work, and by the pacer's sleeps.
struct FakeClock {
  Clock::time_point now{};
  std::vector<Clock::time_point> sleeps;
  FramePacer make(bool vsync, int hz = 60) {
    return FramePacer(
        vsync, hz, [this] { return now; },
        [this](Clock::time_point t) {
          sleeps.push_back(t);
          if (t > now) now = t;
        });
  }
};

TEST(FramePacerTest, PacesToSixtyOnlyWhenNothingElseDoes) {
  struct Case {
    const char* what;
    bool vsync;
    long work_us;        // each frame's run, draw and present
    bool capped_at_end;  // after 100 frames
    bool sleeps;
  };
  const Case cases[] = {
      {"no vsync, light frames: sleeps to each 1/60 s mark", false, 4000, true, true},
      {"vsync that waits for the display: left alone", true, 16667, false, false},
      {"vsync granted but presents return at once: the cap takes over", true, 1000, true, true},
      {"no vsync, frames slower than 1/60 s: never sleeps", false, 20000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    FramePacer pacer = clock.make(c.vsync);
    for (int k = 0; k < 100; ++k) {
      clock.now += microseconds(c.work_us);
      pacer.frame_done(false, c.work_us / 1000.0);
    }
    EXPECT_EQ(pacer.capping(), c.capped_at_end);
    EXPECT_EQ(!clock.sleeps.empty(), c.sleeps);
    if (c.capped_at_end && c.work_us < 16667) {
      // Once capping, every frame lasts one beat: 1/60 s give or take a microsecond.
      const auto& ms = pacer.frame_ms();
      for (size_t k = ms.size() - 10; k < ms.size(); ++k) EXPECT_NEAR(ms[k], 1000.0 / 60.0, 0.01);
    }
  }
}

TEST(FramePacerTest, AStallStartsAFreshBeatInsteadOfABurst) {
  FakeClock clock;
  FramePacer pacer = clock.make(false);
  for (int k = 0; k < 40; ++k) {
    clock.now += microseconds(2000);
    pacer.frame_done();
  }
  clock.now += microseconds(500000);  // a half-second stall
  pacer.frame_done();
  for (int k = 0; k < 5; ++k) {
    const Clock::time_point before = clock.now;
    clock.now += microseconds(2000);
    pacer.frame_done();
    const double ms = std::chrono::duration<double, std::milli>(clock.now - before).count();
    EXPECT_NEAR(ms, 1000.0 / 60.0, 0.01)
        << "frame " << k << " after the stall still waits its beat";
  }
}

TEST(FramePacerTest, SummaryNamesTheFiguresAndTheMode) {
  FakeClock clock;
  FramePacer pacer = clock.make(false);
  for (int k = 0; k < 100; ++k) {
    clock.now += microseconds(k == 80 ? 40000 : 3000);
    pacer.frame_done(false, 3.0);
  }
  const std::string s = pacer.summary();
  EXPECT_EQ(s.rfind("Frame pacing: 70 frames, ", 0), 0u) << s;
  EXPECT_NE(s.find("frame time median 16.67 ms"), std::string::npos) << s;
  EXPECT_NE(s.find("1 over 25 ms"), std::string::npos) << s;
  EXPECT_NE(s.find("work median 3.00 ms"), std::string::npos) << s;
  EXPECT_NE(s.find("no vsync, capped at 60"), std::string::npos) << s;
}

// The frames right after the first are kept apart from the steady ones, and the longest of
// them is named: a stall on the second frame shows there, not in the run's figure.
TEST(FramePacerTest, TheLongestStartUpFrameIsNamed) {
  FakeClock clock;
  FramePacer pacer = clock.make(true, 60);
  for (int k = 1; k <= 40; ++k) {
    clock.now += microseconds(k == 1 ? 90000 : k == 2 ? 37500 : k == 35 ? 50000 : 16667);
    pacer.frame_done(false);
  }
  ASSERT_EQ(pacer.startup_ms().size(), 29u) << "frames 2 to 30";
  EXPECT_EQ(pacer.startup_summary(),
            "Start-up frames 2 to 30: longest 37.50 ms (frame 2), median 16.67 ms");
  EXPECT_EQ(pacer.frame_ms().size(), 10u);
  EXPECT_DOUBLE_EQ(*std::max_element(pacer.frame_ms().begin(), pacer.frame_ms().end()), 50.0);
}

}  // namespace
}  // namespace host
