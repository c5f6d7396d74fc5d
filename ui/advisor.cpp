// The advisor overlay and the brokerage board's refresh. The overlay's state
// and script and the brokerage's board are not built yet: these calls keep
// the main loop's frame complete and do nothing.
#include "ui/ui.h"

namespace UI {

void updateVisualNovel(WindowState& /*state*/, Game& /*game*/, double /*dt*/, int /*w*/, int /*h*/) {}

void toggleVisualNovel(WindowState& /*state*/, Game& /*game*/) {}

// The overlay is never shown yet, so the key stays free for the main loop.
bool advanceVisualNovel(WindowState& /*state*/, Game& /*game*/, int /*w*/, int /*h*/) { return false; }

void drawVisualNovel(SDL_Renderer* /*renderer*/, const WindowState& /*state*/, int /*w*/, int /*h*/,
                     SDL_Texture* /*portrait*/) {}

}  // namespace UI
