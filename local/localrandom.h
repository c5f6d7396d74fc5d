#pragma once
// The draws of local flight. Every local scene, and every private random
// choice the flight step makes, uses a 32-bit Mersenne twister of its own;
// these are the only ways it is drawn from, so the number and order of raw
// outputs of each draw is fixed and a scene repeats from its seed.
#include <cmath>
#include <cstdint>

//
// The generator is the standard 32-bit Mersenne twister (MT19937 with its
// single-seed initialisation), output for output. It is computed lazily:
// the flight step seeds one for every burst of sparks and draws a few dozen
// outputs from it, so the first block fills in only the state words those
// outputs need instead of initialising and twisting all 624.
class LocalRandom {
 public:
  explicit LocalRandom(std::uint32_t seed) { state_[0] = seed; }

  // R: one raw 32-bit output.
  std::uint32_t raw() {
    if (next_ == N) {
      twistWholeBlock();
      next_ = 0;
    }
    std::uint32_t y = firstBlock_ ? twistFirstBlockWord(next_) : state_[next_];
    if (++next_ == N) firstBlock_ = false;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }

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
  static constexpr int N = 624;
  static constexpr int M = 397;

  static std::uint32_t twisted(std::uint32_t word, std::uint32_t nextWord, std::uint32_t farWord) {
    const std::uint32_t y = (word & 0x80000000u) | (nextWord & 0x7FFFFFFFu);
    return farWord ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
  }

  // Initialises the state words up to index `last`.
  void initialiseThrough(int last) {
    for (; initialised_ <= last; ++initialised_) {
      const std::uint32_t prev = state_[initialised_ - 1];
      state_[initialised_] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(initialised_);
    }
  }

  // Word k of the first twist, in place as the whole twist would do it: it
  // needs the old words k, k + 1 and k + M (the new word k + M - N once
  // k + M passes the end).
  std::uint32_t twistFirstBlockWord(int k) {
    initialiseThrough(k + M < N ? k + M : N - 1);
    const int far = k + M < N ? k + M : k + M - N;
    state_[k] = twisted(state_[k], state_[(k + 1) % N], state_[far]);
    return state_[k];
  }

  void twistWholeBlock() {
    for (int k = 0; k < N; ++k) state_[k] = twisted(state_[k], state_[(k + 1) % N], state_[(k + M) % N]);
  }

  std::uint32_t state_[N] = {};
  int initialised_ = 1;
  int next_ = 0;
  bool firstBlock_ = true;
};

// x - floor(x): the fractional part, in [0, 1) for finite x.
inline double fract(double x) { return x - std::floor(x); }

// fract(sin(x) x 43758.5453): the fixed per-index hash the scene uses where
// a choice must not take a draw.
inline double localHash(double x) { return fract(std::sin(x) * 43758.5453); }
