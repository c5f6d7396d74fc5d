// Whether the advisor's tutorial greets the player when the main loop starts.
#include "app/mainloop.h"

#include "game/game.h"

void setUpAdvisorAtStart(UI::WindowState& windows, const Game& game, bool smokeMode, int shellResult) {
  if (smokeMode || shellResult != 2) {
    windows.visualNovel.visible = true;
  } else {
    startLoadedAdvisor(windows, game);
  }
}

void startLoadedAdvisor(UI::WindowState& windows, const Game& game) {
  UI::VisualNovelState& advisor = windows.visualNovel;
  advisor.visible = false;
  advisor.tutorialDone = true;
  // The high-tech introduction counts as given too: a load at a high-tech
  // port brings neither the slides nor the exchange window they open.
  advisor.exoticsIntroShown = true;
  if (game.validAgent(game.playerAgent)) {
    const int star = game.agents[static_cast<std::size_t>(game.playerAgent)].star;
    if (game.validStar(star)) advisor.seenStars.insert(star);
  }
}
