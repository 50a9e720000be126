// The seeded generator. Distributions are written out here rather than taken from <random>,
// so a seed gives the same run whatever the standard library.
#include "host/random.h"

#include <algorithm>
#include <limits>

namespace host {

namespace {
constexpr uint64_t kUnitSteps = uint64_t(1) << 24;  // float resolution in [0, 1]
}

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

float Random::value() {
  // 2^24 + 1 evenly spaced values, so both 0 and 1 can come out. Rejection keeps it unbiased.
  constexpr uint64_t span = kUnitSteps + 1;
  constexpr uint64_t limit = std::numeric_limits<uint64_t>::max() -
                             std::numeric_limits<uint64_t>::max() % span;
  uint64_t x;
  do x = engine_();
  while (x >= limit);
  return float(x % span) / float(kUnitSteps);
}

float Random::range(float lo, float hi) {
  float r = lo + (hi - lo) * value();
  return std::clamp(r, std::min(lo, hi), std::max(lo, hi));  // rounding must not step outside
}

int Random::range_int(int lo, int hi_excl) {
  if (hi_excl <= lo) return lo;
  const uint64_t span = uint64_t(int64_t(hi_excl) - int64_t(lo));
  const uint64_t limit = std::numeric_limits<uint64_t>::max() -
                         std::numeric_limits<uint64_t>::max() % span;
  uint64_t x;
  do x = engine_();
  while (x >= limit);
  return int(int64_t(lo) + int64_t(x % span));
}

Vec2 Random::inside_unit_circle() {
  // Rejection from the square is exactly uniform over the disc.
  for (;;) {
    float x = float(engine_() >> 40) / float(uint64_t(1) << 24) * 2.0f - 1.0f;
    float y = float(engine_() >> 40) / float(uint64_t(1) << 24) * 2.0f - 1.0f;
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

}  // namespace host
