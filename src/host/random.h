// The one seeded random source of the game: with a fixed seed a run repeats frame for frame.
#pragma once

#include <cstdint>
#include <random>

#include "host/math.h"

namespace host {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  float value();                      // uniform in [0, 1], both ends included
  float range(float lo, float hi);    // uniform in [lo, hi], both ends included
  int range_int(int lo, int hi_excl); // uniform in [lo, hi_excl); lo when hi_excl <= lo
  Vec2 inside_unit_circle();          // uniform point with length <= 1

 private:
  uint64_t seed_ = 0;
  std::mt19937_64 engine_;
};

}  // namespace host
