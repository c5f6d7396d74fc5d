// The transaction history window. Until its contents are built it shows its
// frame and title; it has no click handler (the router still takes presses).
#include "ui/windows.h"

namespace UI {

void drawTransactionsWindow(SDL_Renderer* renderer, const Game& game, const Window& window, bool active) {
  drawWindowFrame(renderer, window, windowTitle(game, window.kind, window.star), active);
}

}  // namespace UI
