#pragma once
// A value held to the range 0 to 1. A NaN stays NaN (no comparison holds for
// it) and -0 stays -0, so a caller that must not see either guards first.
#include <algorithm>

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
