// The hold and tanks window. Until its contents are built it shows its frame and title, and
// it takes every press inside it so that none falls through to the map.
#include "ui/windows.h"

namespace UI {

void drawCargoWindow(SDL_Renderer* renderer, const Game& game, const Window& window, bool active,
                     const WindowState& /*state*/) {
  drawWindowFrame(renderer, window, windowTitle(game, window.kind, window.star), active);
}

bool handleCargoWindowMouseDown(WindowState& /*state*/, Game& /*game*/, const Window& /*window*/, int /*mx*/,
                                int /*my*/, int /*button*/, double /*amount*/) {
  return true;
}

}  // namespace UI
