/*
 * Measures the time from frame to frame and, when nothing else holds the loop back, sleeps to a
 * beat of 60 a second. Each frame_done call works in a fixed order: wait if capping or idle, read
 * the clock, file the time under start-up or steady frames, then judge vsync. Capping can be
 * turned on by that judgement and is not turned off again. The summaries are worked out from the
 * stored times when asked for.
 */
#include "host/frame_pacer.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "host/log.h"

namespace host {

namespace {
constexpr long kStartupFrames = 30;  // first uploads and font loads: not the steady pace
constexpr long kProbeFrames = 30;    // vsync is judged on this many steady frames
constexpr double kLateMs = 25.0;     // a frame this long shows as a stutter

const FramePacer::Clock::duration kPeriod =
    std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double>(1.0 / FramePacer::kCapFps));

// Picks the nearest rank, with `p` from 0 to 1: for 30 values the median is index 0.5 * 29 + 0.5 =
// 15. The vector is taken by value because nth_element reorders it, and the callers' lists must
// stay in frame order.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  size_t k = size_t(p * double(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + long(k), v.end());
  return v[k];
}
}  // namespace

FramePacer::FramePacer(bool vsync, int refresh_hz, std::function<Clock::time_point()> now,
                       std::function<void(Clock::time_point)> sleep_until)
    : vsync_(vsync),
      capping_(!vsync),
      refresh_hz_(refresh_hz > 0 ? refresh_hz : kCapFps),
      now_(std::move(now)),
      sleep_until_(std::move(sleep_until)) {
  if (!sleep_until_) sleep_until_ = [](Clock::time_point t) { std::this_thread::sleep_until(t); };
  last_ = next_ = now_();
}

void FramePacer::frame_done(bool idle, double work_ms) {
  if (capping_ || idle) {
    // Counted from the last mark, not from now, so waking 1 ms late shortens the next wait instead
    // of shifting the whole beat.
    next_ += kPeriod;
    Clock::time_point t = now_();
    if (t > next_ + kPeriod)
      next_ = t;  // far behind (a stall): start a fresh beat rather than rush to catch up
    else if (t < next_)
      sleep_until_(next_);
  }
  // Read again after the sleep, so the frame time includes the wait.
  Clock::time_point t = now_();
  double ms = std::chrono::duration<double, std::milli>(t - last_).count();
  last_ = t;
  // Keeps the mark at the latest frame while vsync paces, so that an idle frame waits one period
  // from there.
  if (!capping_) next_ = t;
  // Frame 1 goes in neither list, frames 2 to 30 are start-up and frame 31 is the first steady
  // one.
  if (++frames_ > kStartupFrames) {
    ms_.push_back(ms);
    // The default of -1 means no figure was given, so this list can be shorter than ms_.
    if (work_ms >= 0) work_ms_.push_back(work_ms);
  } else if (frames_ > 1) {
    startup_ms_.push_back(ms);
    if (frames_ == kStartupFrames) log::info(startup_summary());
  }

  // Vsync granted but presents come back much faster than the display refreshes: it is not
  // holding frames back, so the cap takes over.
  if (!capping_ && ms_.size() == size_t(kProbeFrames) &&
      percentile(ms_, 0.5) < 1000.0 / (refresh_hz_ * 1.5)) {
    // At 60 Hz the bar is 1000 / 90 = 11.1 ms: a median of 2 ms brings the cap in, one of 16.7 ms
    // leaves vsync in charge. The size test matches on one frame only, so the verdict is reached
    // once.
    capping_ = true;
    next_ = t;
    log::info("Vsync does not hold frames back here; capping at 60 frames a second");
  }
}

std::string FramePacer::summary() const {
  double total = 0.0, longest = 0.0;
  long late = 0;
  for (double m : ms_) {
    total += m;
    longest = std::max(longest, m);
    late += m > kLateMs;
  }
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "Frame pacing: %zu frames, %.1f a second; frame time median %.2f ms, 99th "
                "percentile %.2f ms, longest %.2f ms; %ld over %.0f ms; work median %.2f ms, "
                "99th percentile %.2f ms (run, draw and present); %s",
                ms_.size(), total > 0 ? 1000.0 * double(ms_.size()) / total : 0.0,
                percentile(ms_, 0.5), percentile(ms_, 0.99), longest, late, kLateMs,
                percentile(work_ms_, 0.5), percentile(work_ms_, 0.99),
                capping_ ? (vsync_ ? "vsync granted but not waiting, capped at 60"
                                   : "no vsync, capped at 60")
                         : "vsync");
  return buf;
}

std::string FramePacer::startup_summary() const {
  if (startup_ms_.empty()) return "Start-up frames: none after the first";
  // Index 0 holds frame 2, hence the 2 added to the position below.
  const auto longest = std::max_element(startup_ms_.begin(), startup_ms_.end());
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "Start-up frames 2 to %zu: longest %.2f ms (frame %ld), median %.2f ms",
                startup_ms_.size() + 1, *longest, long(longest - startup_ms_.begin()) + 2,
                percentile(startup_ms_, 0.5));
  return buf;
}

}  // namespace host
