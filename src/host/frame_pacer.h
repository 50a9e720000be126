// Frame pacing of the window: with vsync the present waits for the display; without it (or
// when the driver grants vsync but presents return at once, as under Xvfb) the loop sleeps
// to the next 1/60 s mark. It sleeps, never spins. It also keeps the frame times for the
// figure logged at the end of a run.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace host {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kCapFps = 60.0;

  // `now` and `sleep_until` stand in for the clock in tests.
  FramePacer(bool vsync, int refresh_hz, std::function<Clock::time_point()> now = Clock::now,
             std::function<void(Clock::time_point)> sleep_until = nullptr);

  // After each frame is presented (or skipped while `idle`, e.g. minimised: then it always
  // waits, since no present holds it back).
  // `work_ms`: the time the frame took to run and draw, before any waiting.
  void frame_done(bool idle = false, double work_ms = -1.0);

  bool capping() const { return capping_; }
  bool vsync() const { return vsync_; }
  // Frame-to-frame times in ms, start-up frames left out.
  const std::vector<double>& frame_ms() const { return ms_; }
  // "Frame pacing: N frames, F a second; frame time median ..., 99th percentile ..., longest
  // ...; K over 25 ms; work median ..., 99th percentile ...; vsync ..." -- one log line.
  std::string summary() const;
  // Frame-to-frame times of the start-up frames after the first (whose own time is the
  // start-up figure), in ms.
  const std::vector<double>& startup_ms() const { return startup_ms_; }
  // "Start-up frames 2 to N: longest ... ms (frame K), median ... ms" -- logged by the pacer
  // once they are done.
  std::string startup_summary() const;

 private:
  bool vsync_;
  bool capping_;
  double refresh_hz_;
  std::function<Clock::time_point()> now_;
  std::function<void(Clock::time_point)> sleep_until_;
  Clock::time_point last_{}, next_{};
  long frames_ = 0;
  std::vector<double> ms_;
  std::vector<double> work_ms_;
  std::vector<double> startup_ms_;
};

}  // namespace host
