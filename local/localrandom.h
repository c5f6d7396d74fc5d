#pragma once
// The draws of local flight. Every local scene, and every private random
// choice the flight step makes, uses a 32-bit Mersenne twister of its own;
// these are the only ways it is drawn from, so the number and order of raw
// outputs of each draw is fixed and a scene repeats from its seed.
#include <cmath>
#include <cstdint>
#include <random>

class LocalRandom {
 public:
  explicit LocalRandom(std::uint32_t seed) : engine_(seed) {}

  // R: one raw 32-bit output.
  std::uint32_t raw() { return static_cast<std::uint32_t>(engine_()); }

  // U: uniform in [0, 1) from two consecutive outputs r1 then r2, as
  // (r1 + r2 x 2^32) x 2^-64; both are drawn again when that rounds to 1.
  double unit() {
    for (;;) {
      const std::uint64_t r1 = raw();
      const std::uint64_t r2 = raw();
      const double u = static_cast<double>(r1 | (r2 << 32)) * 0x1p-64;
      if (u < 1.0) return u;
    }
  }

  // UI(a, b): uniform integer in [a, b] by multiply and reject. Always draws
  // at least once, even when a == b; b < a gives a after that one draw.
  int between(int a, int b) {
    const std::uint64_t span = b >= a ? static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1u : 1u;
    if (span > 0xFFFFFFFFu) return static_cast<int>(static_cast<std::int64_t>(a) + raw());
    const std::uint32_t d = static_cast<std::uint32_t>(span);
    std::uint64_t p = static_cast<std::uint64_t>(raw()) * d;
    if (static_cast<std::uint32_t>(p) < d) {
      const std::uint32_t t = static_cast<std::uint32_t>(0u - d) % d;
      while (static_cast<std::uint32_t>(p) < t) p = static_cast<std::uint64_t>(raw()) * d;
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(p >> 32));
  }

 private:
  std::mt19937 engine_;
};

// x - floor(x): the fractional part, in [0, 1) for finite x.
inline double fract(double x) { return x - std::floor(x); }

// fract(sin(x) x 43758.5453): the fixed per-index hash the scene uses where
// a choice must not take a draw.
inline double localHash(double x) { return fract(std::sin(x) * 43758.5453); }
