#pragma once
// The sizes of the game's window: the size it opens at, the smallest the
// game lays out for, the largest it draws for, and the one path by which a
// reported size is laid out and a window made smaller is set back.
#include <SDL.h>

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

// Every size the window system reports goes through here, in the title
// shell and in the main loop alike, for a window system may ignore the
// minimum the game asks for. One event: when it reports a new size of the
// window (SDL_WINDOWEVENT_SIZE_CHANGED), width and height become the size to
// lay out for, each side at least the minimum, and setBack tells whether the
// window is to be set back to that size: every report below the minimum asks
// for it, and the frame's last report decides. Returns whether the event was
// such a report; any other event changes nothing.
bool takeWindowSize(const SDL_Event& event, int& width, int& height, bool& setBack);
// Once a frame, after its events: sets the window back to width x height
// when a report asked for it, and clears the request.
void setWindowBack(SDL_Window* window, int width, int height, bool& setBack);
