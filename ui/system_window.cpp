// The system window. Until its contents are built it shows its frame and title, and
// it takes every press inside it so that none falls through to the map.
#include "ui/windows.h"

namespace UI {

void drawSystemWindow(SDL_Renderer* renderer, const Game& game, const Window& window,
                      const HudSelection& /*selection*/, bool active) {
  drawWindowFrame(renderer, window, windowTitle(game, window.kind, window.star), active);
}

int handleSystemWindowMouseDown(WindowState& /*state*/, Game& /*game*/, const Window& /*window*/,
                                HudSelection& /*selection*/, int /*screenW*/, int /*screenH*/, int /*mx*/, int /*my*/) {
  return 1;
}

}  // namespace UI
