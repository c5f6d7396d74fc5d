#pragma once
// Sine and exponential over arrays of lanes, for the software shaders. They
// are written as straight lines over the lanes so that the compiler turns
// them into vector code in a function built for several processors (see
// the shaders' source); every copy runs the same operations in the same
// order, so a texel comes out the same on every processor.
#include <cstdint>
#include <cstring>

// x = k c + r with k the integer nearest x / c, c given as an exact product
// part cA and the rest cB (k cA exact for the k the callers meet). Returns
// r; the low bits of kBits hold k in two's complement.
__attribute__((always_inline)) inline double reduceBy(double x, double perC, double cA, double cB,
                                                      std::uint64_t& kBits) {
  constexpr double magic = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
  const double kr = x * perC + magic;
  std::memcpy(&kBits, &kr, sizeof kBits);
  const double k = kr - magic;
  const double r = x - k * cA;
  return r - k * cB;
}

// sin(x) for every lane, in place: x = k pi + r with |r| <= pi/2 (pi in
// two parts, each product exact for |k| below 2^28), an odd polynomial for
// sin(r) fitted over that half turn, and the sign of the half turn. Within
// 2e-11 + 1.3e-16 |x| of the true sine: far below what moves a colour
// channel by one step.
__attribute__((always_inline)) inline void sinLanes(double* v, int n) {
  constexpr double invPi = 0.318309886183790671537767526745;
  constexpr double piA = 3.1415926218032836914, piB = 3.1786509424591713469e-08;
  for (int i = 0; i < n; ++i) {
    std::uint64_t kbits;
    const double r = reduceBy(v[i], invPi, piA, piB, kbits);
    const double s = r * r;
    double u = -2.38467100475489e-08;
    u = u * s + 2.7522619857316975e-06;
    u = u * s + -0.00019840804061015734;
    u = u * s + 0.008333330495860316;
    u = u * s + -0.166666666064721;
    double out = r + r * s * u;
    std::uint64_t obits;
    std::memcpy(&obits, &out, sizeof obits);
    obits ^= kbits << 63;  // an odd half turn flips the sign
    std::memcpy(&out, &obits, sizeof out);
    v[i] = out;
  }
}

// exp(x) for every lane, in place, for x in [-700, 0] (the shaders' fading
// terms): x = k ln 2 + r with |r| <= ln 2 / 2, a polynomial for exp(r) and
// the power of two put into the exponent. Within a few units in the last
// place of the C library's exp.
__attribute__((always_inline)) inline void expLanes(double* v, int n) {
  constexpr double log2e = 1.44269504088896338700;
  constexpr double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
  for (int i = 0; i < n; ++i) {
    std::uint64_t kbits;
    const double r = reduceBy(v[i], log2e, ln2Hi, ln2Lo, kbits);
    // Taylor's series to r^12: below 2e-16 of exp(r) for |r| <= 0.347.
    double p = 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // 2^k: k sits in the low bits of kr, two's complement.
    const std::uint64_t scaleBits = (kbits + 1023u) << 52;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    v[i] = p * scale;
  }
}
