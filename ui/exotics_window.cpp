// The high-tech exchange window. Until its contents are built it shows its frame and title, and
// it takes every press inside it so that none falls through to the map.
#include "ui/windows.h"

namespace UI {

void drawExoticsWindow(SDL_Renderer* renderer, const Game& game, const Window& window,
                       const WindowState& /*state*/, bool active) {
  drawWindowFrame(renderer, window, windowTitle(game, window.kind, window.star), active);
}

int handleExoticsWindowMouseDown(WindowState& /*state*/, Game& /*game*/, const Window& /*window*/,
                                 HudSelection& /*selection*/, int /*mx*/, int /*my*/, int /*button*/) {
  return 1;
}

}  // namespace UI
