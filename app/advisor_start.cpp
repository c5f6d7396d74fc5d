// Whether the advisor's tutorial greets the player when the main loop starts.
#include "app/mainloop.h"

#include "game/game.h"

bool advisorVisibleAtStart(bool smokeMode, int shellResult) { return smokeMode || shellResult != 2; }

void startLoadedAdvisor(UI::WindowState& windows, const Game& game) {
  UI::VisualNovelState& advisor = windows.visualNovel;
  advisor.visible = false;
  advisor.tutorialDone = true;
  if (game.validAgent(game.playerAgent)) {
    const int star = game.agents[static_cast<std::size_t>(game.playerAgent)].star;
    if (game.validStar(star)) advisor.seenStars.insert(star);
  }
}
