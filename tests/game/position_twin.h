#pragma once
// Star positions crafted to share a 64-bit fingerprint with the positions they
// were made from: FNV-1a over the bits of every coordinate (x, y and z of
// each star in turn, begun from the offset basis mixed with the star count).
// The last star's y and z are the only coordinates changed; a hostile save can
// move its stars like this, so a fingerprint of the positions can never tell
// whether a route table was made for them.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "world/cluster.h"

namespace positiontwin {

inline constexpr uint64_t FNV_BASIS = 1469598103934665603ull;
inline constexpr uint64_t FNV_PRIME = 1099511628211ull;

inline uint64_t mixed(uint64_t h, double v) { return (h ^ std::bit_cast<uint64_t>(v)) * FNV_PRIME; }

inline uint64_t fingerprint(const std::vector<ClusterStar>& stars) {
  uint64_t h = FNV_BASIS ^ stars.size();
  for (const ClusterStar& s : stars) h = mixed(mixed(mixed(h, s.x), s.y), s.z);
  return h;
}

// Moves the last star of a non-empty list, keeping the fingerprint: y moves a
// little, and z becomes the one value that then
// gives the same fingerprint, taken only when it lies between 1 and `reach`
// from 0 (a star inside the cluster, away from where it was). False when no
// such z turned up.
inline bool moveLastStarKeepingFingerprint(std::vector<ClusterStar>& stars, double reach) {
  const uint64_t target = fingerprint(stars);
  // The inverse of the prime modulo 2^64: Newton's step doubles the bits
  // that are right, from the 3 of the prime itself.
  uint64_t inverse = FNV_PRIME;
  for (int i = 0; i < 6; ++i) inverse *= 2 - FNV_PRIME * inverse;
  uint64_t h = FNV_BASIS ^ stars.size();
  for (size_t i = 0; i + 1 < stars.size(); ++i) h = mixed(mixed(mixed(h, stars[i].x), stars[i].y), stars[i].z);
  ClusterStar& last = stars.back();
  h = mixed(h, last.x);
  // The state before z is mixed in must be this, xor the bits of z.
  const uint64_t beforeLastStep = target * inverse;
  for (uint64_t attempt = 1; attempt < (uint64_t{1} << 20); ++attempt) {
    // Middle bits of y's mantissa: y moves by less than a part in 4000, and
    // the product spreads the change up to the bits of z's exponent.
    const double y = std::bit_cast<double>(std::bit_cast<uint64_t>(last.y) ^ (attempt << 20));
    const double z = std::bit_cast<double>(mixed(h, y) ^ beforeLastStep);
    if (std::isfinite(z) && std::fabs(z) >= 1.0 && std::fabs(z) <= reach) {
      last.y = y;
      last.z = z;
      return true;
    }
  }
  return false;
}

}  // namespace positiontwin
