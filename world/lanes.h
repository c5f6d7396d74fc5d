#pragma once
// Lanes of doubles for the busiest loops of the economy: two lanes (one SSE2
// register) or four (one AVX register, or two SSE2 ones). Every lane performs
// exactly the operations of the one-at-a-time form, in the same order, so the
// results are the same to the bit as the plain code's. The helpers come in a
// one-lane form too, the plain operation, so that one template serves a
// single value and a pair of values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lanes {

typedef double Two __attribute__((vector_size(16)));
typedef long long TwoMask __attribute__((vector_size(16)));
typedef double Four __attribute__((vector_size(32)));
typedef long long FourMask __attribute__((vector_size(32)));

// The number of lanes of V.
template <class V>
inline constexpr int width = sizeof(V) / sizeof(double);

// The lanes of V from p[0], p[1], ..., and back. Four lanes are passed by
// reference: by value they would travel in one register or in memory
// depending on whether the caller was built for AVX.
template <class V>
inline void loadInto(V& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}
template <class V>
inline void store(double* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// The same as a value, for two lanes.
template <class V>
inline V load(const double* p) {
  static_assert(width<V> == 2);
  V v;
  loadInto(v, p);
  return v;
}

// x in every lane; a plain double is x itself.
template <class V>
inline V splat(double x) {
  if constexpr (std::is_same_v<V, double>) {
    return x;
  } else {
    static_assert(width<V> == 2);
    return V{x, x};
  }
}

// Lane by lane: std::max and std::min (NaN and equal operands included),
// the comparisons as masks (a lane all ones where true), and a choice by
// mask. The one-lane forms are the plain operations. laneBits gives the
// lanes of a mask as the bits of a number, bit i for lane i.
inline double maxOf(double a, double b) { return std::max(a, b); }
inline double minOf(double a, double b) { return std::min(a, b); }
inline bool lessThan(double a, double b) { return a < b; }
inline bool lessEqual(double a, double b) { return a <= b; }
inline bool allOf(bool a, bool b) { return a && b; }
inline bool anyOf(bool a, bool b) { return a || b; }
inline double pick(bool m, double x, double y) { return m ? x : y; }
inline double rootOf(double v) { return std::sqrt(v); }
#if defined(__SSE2__)
// maxpd and minpd return their second operand unless the first is greater
// (less), exactly as std::max and std::min return their first.
inline Two maxOf(Two a, Two b) { return _mm_max_pd(b, a); }
inline Two minOf(Two a, Two b) { return _mm_min_pd(b, a); }
inline Two lessThan(Two a, Two b) { return _mm_cmplt_pd(a, b); }
inline Two lessEqual(Two a, Two b) { return _mm_cmple_pd(a, b); }
inline Two notLessThan(Two a, Two b) { return _mm_cmpnlt_pd(a, b); }
inline Two laneMask(bool lane0, bool lane1) {
  return _mm_castsi128_pd(_mm_set_epi64x(lane1 ? -1 : 0, lane0 ? -1 : 0));
}
inline Two allOf(Two a, Two b) { return _mm_and_pd(a, b); }
inline Two anyOf(Two a, Two b) { return _mm_or_pd(a, b); }
inline Two pick(Two m, Two x, Two y) { return _mm_or_pd(_mm_and_pd(m, x), _mm_andnot_pd(m, y)); }
inline Two rootOf(Two v) { return _mm_sqrt_pd(v); }
inline int laneBits(Two m) { return _mm_movemask_pd(m); }
#else
inline TwoMask bitsOf(Two v) { return reinterpret_cast<TwoMask>(v); }
inline Two maxOf(Two a, Two b) { return Two{std::max(a[0], b[0]), std::max(a[1], b[1])}; }
inline Two minOf(Two a, Two b) { return Two{std::min(a[0], b[0]), std::min(a[1], b[1])}; }
inline Two lessThan(Two a, Two b) { return reinterpret_cast<Two>(a < b); }
inline Two lessEqual(Two a, Two b) { return reinterpret_cast<Two>(a <= b); }
inline Two notLessThan(Two a, Two b) { return reinterpret_cast<Two>(~(a < b)); }
inline Two laneMask(bool lane0, bool lane1) {
  return reinterpret_cast<Two>(TwoMask{lane0 ? -1LL : 0LL, lane1 ? -1LL : 0LL});
}
inline Two allOf(Two a, Two b) { return reinterpret_cast<Two>(bitsOf(a) & bitsOf(b)); }
inline Two anyOf(Two a, Two b) { return reinterpret_cast<Two>(bitsOf(a) | bitsOf(b)); }
inline Two pick(Two m, Two x, Two y) { return reinterpret_cast<Two>((bitsOf(m) & bitsOf(x)) | (~bitsOf(m) & bitsOf(y))); }
inline Two rootOf(Two v) { return Two{std::sqrt(v[0]), std::sqrt(v[1])}; }
inline int laneBits(Two m) { return (bitsOf(m)[0] < 0 ? 1 : 0) | (bitsOf(m)[1] < 0 ? 2 : 0); }
#endif

// Four lanes from two pairs and back: lanes 0 and 1 are the low pair,
// lanes 2 and 3 the high one. Like loadInto, these take four lanes by
// reference only.
inline void loadHalves(Four& v, const double* lo, const double* hi) {
  Two low, high;
  std::memcpy(&low, lo, sizeof low);
  std::memcpy(&high, hi, sizeof high);
  v = __builtin_shufflevector(low, high, 0, 1, 2, 3);
}
inline void storeHalves(double* lo, double* hi, const Four& v) {
  std::memcpy(lo, &v, sizeof(Two));
  std::memcpy(hi, reinterpret_cast<const char*>(&v) + sizeof(Two), sizeof(Two));
}
inline void joinHalves(Four& v, const Two& lo, const Two& hi) { v = __builtin_shufflevector(lo, hi, 0, 1, 2, 3); }
inline void splitHalves(const Four& v, Two& lo, Two& hi) {
  std::memcpy(&lo, &v, sizeof lo);
  std::memcpy(&hi, reinterpret_cast<const char*>(&v) + sizeof lo, sizeof hi);
}
// In place, lane by lane: the square root.
inline void rootIn(double& v) { v = std::sqrt(v); }
inline void rootIn(Four& v) {
  Two lo, hi;
  splitHalves(v, lo, hi);
  joinHalves(v, rootOf(lo), rootOf(hi));
}
inline int laneBits(const FourMask& m) {
  Two lo, hi;
  splitHalves(reinterpret_cast<const Four&>(m), lo, hi);
  return laneBits(lo) | (laneBits(hi) << 2);
}

// In place, lane by lane: a = std::min(a, b), NaN and equal operands
// included; and v kept where the mask m is all ones, +0 where it is zero.
inline void lowerTo(Four& a, const Four& b) { a = b < a ? b : a; }
inline void keepWhere(Four& v, const Four& m) {
  v = reinterpret_cast<Four>(reinterpret_cast<FourMask>(m) & reinterpret_cast<FourMask>(v));
}

// v held to lo..hi as std::min(std::max(v, lo), hi), lane by lane.
template <class T>
inline T clampOf(T v, double lo, double hi) {
  return minOf(maxOf(v, splat<T>(lo)), splat<T>(hi));
}

}  // namespace lanes
