#pragma once
// The run-time generator's own small random source (xorshift32), so the
// pictures and the music never depend on a library's distributions.
#include <cstdint>

struct Xorshift {
  uint32_t s;
  explicit Xorshift(uint32_t seed) : s(seed ? seed : 1) {}
  // A uniform draw in [0, 1).
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<double>(s) / 4294967296.0;
  }
};
