// The trade window. Until its contents are built it shows its frame and title, and
// it takes every press inside it so that none falls through to the map.
#include "ui/windows.h"

namespace UI {

void drawTradeWindow(SDL_Renderer* renderer, const Game& game, const Window& window,
                     const HudSelection& /*selection*/, const WindowState& /*state*/, bool active) {
  drawWindowFrame(renderer, window, windowTitle(game, window.kind, window.star), active);
}

bool handleTradeWindowMouseDown(WindowState& /*state*/, Game& /*game*/, const Window& /*window*/,
                                HudSelection& /*selection*/, int /*mx*/, int /*my*/, int /*button*/, int /*w*/, int /*h*/) {
  return true;
}

}  // namespace UI
