#pragma once
// Local flight's one 3-vector: a position, velocity or direction in the
// scene's world units (x, y, z at 0, 1, 2), with the few operations the
// scene and its shaders share. Each works channel by channel in the order
// x, y, z, so a result never depends on where it is computed.
//
// No SDL header is included here.
#include <array>

using LocalVec = std::array<double, 3>;

// A vector from three numbers held as an array (a camera axis).
inline LocalVec localVecOf(const double a[3]) { return {a[0], a[1], a[2]}; }

inline LocalVec operator+(const LocalVec& a, const LocalVec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline LocalVec operator-(const LocalVec& a, const LocalVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline LocalVec operator*(const LocalVec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
inline double localDot(const LocalVec& a, const LocalVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
