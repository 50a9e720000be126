// UTC "now": the wall clock unless a source was set (simulated runs, tests).
#include "host/clock.h"

namespace host {

UtcTime Clock::now() const {
  if (source_) return source_();
  return std::chrono::time_point_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now());
}

}  // namespace host
