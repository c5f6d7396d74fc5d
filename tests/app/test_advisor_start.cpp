// The advisor at start-up: a world built new is greeted by the tutorial, a
// loaded one starts with the overlay hidden until V.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/input.h"
#include "app/mainloop.h"
#include "game/game.h"
#include "text/render2d.h"

namespace {

const Game& builtWorld() {
  static const Game* g = [] {
    auto* w = new Game();
    w->seed = 11;
    w->init(120, 1);
    return w;
  }();
  return *g;
}

TEST(AdvisorAtStart, ANewWorldTypesSlideZeroALoadedOneWaitsForV) {
  struct Case { bool smoke; int shellResult; bool visible; };
  for (const Case c : {Case{true, 1, true}, Case{false, 1, true}, Case{false, 2, false}}) {
    SCOPED_TRACE(c.shellResult);
    Game game = builtWorld();
    AppState app = initialAppState(game, c.smoke, false, 1200, 900);
    app.paused = true;
    app.windows.visualNovel.visible = advisorVisibleAtStart(c.smoke, c.shellResult);
    EXPECT_EQ(app.windows.visualNovel.visible, c.visible);
    stepFrame(game, app, 0.25);
    if (c.visible) {
      EXPECT_EQ(app.windows.visualNovel.slide, 0);
      EXPECT_EQ(UI::textLength(app.windows.visualNovel.shownText), 12u);
    } else {
      EXPECT_TRUE(app.windows.visualNovel.shownText.empty());
      handleKey(game, app, SDLK_v);
      stepFrame(game, app, 0.25);
      EXPECT_TRUE(app.windows.visualNovel.visible);
      EXPECT_EQ(UI::textLength(app.windows.visualNovel.shownText), 12u);
    }
  }
}

TEST(AdvisorAtStart, LoadingInGameGivesAFreshHiddenOverlay) {
  Game game = builtWorld();
  AppState app = initialAppState(game, false, false, 1200, 900);
  app.windows.visualNovel.visible = true;
  app.windows.visualNovel.tutorialDone = true;
  app.windows.visualNovel.seenStars.insert(3);
  resetSelectionAfterLoad(game, app.mapView, app.windows, 1200, 900, app.selectedStar, app.selectedAgent,
                          app.followSelected);
  EXPECT_FALSE(app.windows.visualNovel.visible);
  EXPECT_FALSE(app.windows.visualNovel.tutorialDone);
  EXPECT_TRUE(app.windows.visualNovel.seenStars.empty());
}

}  // namespace
