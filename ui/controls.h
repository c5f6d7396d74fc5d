#pragma once
// The controls card: a fixed table of six groups of key bindings.
#include <SDL.h>

namespace UI {

// A group: its title and up to ten lines; an empty slot ends it early.
struct ControlsGroup {
  const char* title;
  const char* lines[10];
};
inline constexpr int CONTROLS_GROUP_COUNT = 6;
// The distance between two rows of groups: a ten-line group ends, and the
// title below it stands as far under its last line as over its own first.
inline constexpr int CONTROLS_ROW_PITCH = 147;
const ControlsGroup* controlsCardGroups();

// Where the card's panel stands on a screen of w by h pixels.
struct ControlsCardLayout {
  int columns;
  int x, y, w, h;
};
ControlsCardLayout controlsCardLayout(int w, int h);

}  // namespace UI
