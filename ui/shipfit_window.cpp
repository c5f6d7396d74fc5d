// The ship upgrades window. Until its contents are built it shows its frame and title, and
// it takes every press inside it so that none falls through to the map.
#include "ui/windows.h"

namespace UI {

void drawShipFitWindow(SDL_Renderer* renderer, const Game& game, const Window& window, bool active) {
  drawWindowFrame(renderer, window, windowTitle(game, window.kind, window.star), active);
}

int handleShipFitWindowMouseDown(WindowState& /*state*/, Game& /*game*/, const Window& /*window*/, int /*mx*/,
                                 int /*my*/) {
  return 1;
}

}  // namespace UI
