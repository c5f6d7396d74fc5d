#pragma once

#include <algorithm>

// A fraction held to [0, 1]; a value that is not a number stays one.
inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
