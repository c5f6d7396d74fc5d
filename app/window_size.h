#pragma once
// The sizes of the game's window: the size it opens at, the smallest the
// game lays out for, the largest it draws for, and the hold that keeps it
// from being made smaller than the smallest.
#include <SDL.h>

#include <cstdint>

inline constexpr int START_WINDOW_WIDTH = 1200;
inline constexpr int START_WINDOW_HEIGHT = 900;
// The smallest window the game lets the player make: every window kind, the
// HUD and both rows of action buttons are laid out to fit from this size up,
// in both languages.
inline constexpr int MIN_WINDOW_WIDTH = 800;
inline constexpr int MIN_WINDOW_HEIGHT = 600;
// The largest window side the game draws for: the largest texture side of
// the renderers SDL offers. Window sizes from SDL are brought into 0 to this
// before any arithmetic is done with them (a hostile size event of INT_MAX
// would otherwise overflow the map's and the local shading's pixel sums).
inline constexpr int WINDOW_SIDE_LIMIT = 16384;
inline int clampedWindowSide(int side) { return side < 0 ? 0 : (side > WINDOW_SIDE_LIMIT ? WINDOW_SIDE_LIMIT : side); }

// Holds the window at its minimum size whatever the window system allows: a
// window system may ignore the minimum the game asks for, so every size it
// reports goes through here. A side below the minimum is laid out at the
// minimum, and the window is asked for that size back.
class WindowMinimum {
 public:
  // The size to lay out for after the platform reported w x h at the
  // event's time (milliseconds); restore tells whether to set the window to
  // it. The same small size reported again within a second of being asked
  // back is laid out as big but not asked back again: a window system that
  // insists on a size is not argued with frame after frame.
  SDL_Point laidOut(int w, int h, std::uint32_t timestamp, bool& restore);

 private:
  SDL_Point askedFrom_{-1, -1};  // the small size last asked back from
  std::uint32_t askedAt_ = 0;
};
