// UTC "now" behind a seam: the wall clock in play, simulated time in sim, set by hand in tests.
#pragma once

#include <chrono>
#include <functional>

namespace host {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

class Clock {
 public:
  UtcTime now() const;
  // Replaces the source of "now" (nullptr restores the wall clock).
  void set_source(std::function<UtcTime()> source) { source_ = std::move(source); }
  void set_fixed(UtcTime t) {
    source_ = [t] { return t; };
  }

 private:
  std::function<UtcTime()> source_;
};

}  // namespace host
