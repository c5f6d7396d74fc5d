// The pictures the game loads at run time: the advisor's portrait and the
// five panels of the opening comic. Each is drawn procedurally from a fixed
// seed, so every build makes the same pixels.
#pragma once

#include <vector>

#include "runtime/raster.h"

namespace Runtime {

inline constexpr int PORTRAIT_W = 420;
inline constexpr int PORTRAIT_H = 640;
inline constexpr int SLIDE_W = 1024;
inline constexpr int SLIDE_H = 576;
inline constexpr int SLIDE_COUNT = 5;

// Aurelind, the ship's AI core: a crystalline bust on a transparent ground,
// standing on the bottom edge.
Image portrait();

// Comic panel 0..4: the cluster, light-speed news, the map of knowledge, the
// audit, the lone hull.
Image slide(int index);

// The terminal screens of the audit panel (slide 3), and which have gone dark.
struct Terminal {
  int x, y, w, h;
  bool dark;
};
std::vector<Terminal> auditTerminals();

}  // namespace Runtime
