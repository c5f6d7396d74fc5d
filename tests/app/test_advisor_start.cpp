// The advisor at start-up: a world built new is greeted by the tutorial, a
// loaded one starts with the overlay hidden and the tutorial behind it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unordered_set>

#include "app/input.h"
#include "app/mainloop.h"
#include "game/game.h"
#include "tests/built_world.h"
#include "text/render2d.h"

namespace {

const Game& advisorWorld() { return builtWorld<11, 120>(); }

TEST(AdvisorAtStart, ANewWorldTypesSlideZeroALoadedOneRunsTheDeepModelOnV) {
  struct Case { bool smoke; int shellResult; bool visible; };
  for (const Case c : {Case{true, 1, true}, Case{false, 1, true}, Case{false, 2, false}}) {
    SCOPED_TRACE(c.shellResult);
    Game game = advisorWorld();
    AppState app = initialAppState(game, c.smoke, false, 1200, 900);
    app.paused = true;
    setUpAdvisorAtStart(app.windows, game, c.smoke, c.shellResult);
    EXPECT_EQ(app.windows.visualNovel.visible, c.visible);
    EXPECT_EQ(app.windows.visualNovel.tutorialDone, !c.visible);
    stepFrame(game, app, 0.25, 0);
    if (c.visible) {
      EXPECT_EQ(app.windows.visualNovel.slide, 0);
      EXPECT_EQ(UI::textLength(app.windows.visualNovel.shownText), 12u);
    } else {
      EXPECT_TRUE(app.windows.visualNovel.shownText.empty());
      handleKey(game, app, SDLK_v, 0);  // past the tutorial: the deep model, paid in fuel
      stepFrame(game, app, 0.25, 0);
      EXPECT_TRUE(app.windows.visualNovel.visible);
      EXPECT_TRUE(app.windows.visualNovel.slide == 101 || app.windows.visualNovel.slide == 102)
          << app.windows.visualNovel.slide;
      EXPECT_EQ(game.statusText.rfind("model run", 0), 0u) << game.statusText;
    }
  }
}

// A load (F9 here, LOAD GAME on the title through startLoadedAdvisor) gives
// a fresh overlay that is hidden but past the tutorial: the star the player
// is at counts as seen, and the next new star brings an arrival report.
TEST(AdvisorAtStart, ALoadedGameKeepsItsAdvisorPastTheTutorial) {
  Game game = advisorWorld();
  AppState app = initialAppState(game, false, false, 1200, 900);
  app.windows.visualNovel.visible = true;
  app.windows.visualNovel.slide = 7;
  app.windows.visualNovel.seenStars.insert(3);
  resetSelectionAfterLoad(game, app.mapView, app.windows, 1200, 900, app.selectedStar, app.selectedAgent,
                          app.followSelected);
  const UI::VisualNovelState& advisor = app.windows.visualNovel;
  EXPECT_FALSE(advisor.visible);
  EXPECT_TRUE(advisor.tutorialDone);
  const int here = game.agents[game.playerAgent].star;
  EXPECT_EQ(advisor.seenStars, (std::unordered_set<int>{here}));
  app.paused = true;
  stepFrame(game, app, 0.25, 0);
  EXPECT_FALSE(advisor.visible);  // no report for the star it was saved at
  // Docked at another star: the arrival report comes.
  int other = 0;
  while (other == here || !game.validStar(other)) ++other;
  game.agents[game.playerAgent].star = other;
  game.agents[game.playerAgent].ship.inTransit = false;
  stepFrame(game, app, 0.25, 0);
  EXPECT_TRUE(advisor.visible);
  EXPECT_EQ(advisor.slide == 100 || advisor.slide == 110, true) << advisor.slide;
}

}  // namespace

namespace {

// A loaded game counts the high-tech introduction as given: docked at a
// high-tech port after F9 or LOAD GAME, no slide comes and no exchange
// window opens over the map, however often the game is loaded.
TEST(AdvisorAtStart, ALoadedGameAtAHighTechPortDoesNotReplayItsIntroduction) {
  Game game = advisorWorld();
  int port = -1;
  for (int s = 0; s < game.starCount() && port < 0; ++s) {
    if (game.exoticMarketAt(s)) port = s;
  }
  ASSERT_GE(port, 0);
  Agent& player = game.agents[static_cast<std::size_t>(game.playerAgent)];
  player.star = port;
  player.ship.inTransit = false;
  const ClusterStar& at = game.cluster.stars[static_cast<std::size_t>(port)];
  player.ship.x = at.x, player.ship.y = at.y, player.ship.z = at.z;
  ASSERT_TRUE(game.playerAtStar(port));

  struct Case {
    const char* name;
    void (*load)(Game&, AppState&);
  };
  const Case loads[] = {
      {"F9", [](Game& g, AppState& app) {
         resetSelectionAfterLoad(g, app.mapView, app.windows, 1200, 900, app.selectedStar, app.selectedAgent,
                                 app.followSelected);
       }},
      {"LOAD GAME", [](Game& g, AppState& app) { setUpAdvisorAtStart(app.windows, g, false, 2); }},
  };
  for (const Case& c : loads) {
    SCOPED_TRACE(c.name);
    AppState app = initialAppState(game, false, false, 1200, 900);
    app.paused = true;
    for (int load = 0; load < 2; ++load) {
      c.load(game, app);
      for (int frame = 0; frame < 3; ++frame) {
        stepFrame(game, app, 0.25, 0);
        handleKey(game, app, SDLK_RETURN, 0);  // would page through the slides
      }
      EXPECT_FALSE(app.windows.visualNovel.visible);
      EXPECT_LT(app.windows.visualNovel.slide, 110);
      for (const UI::Window& w : app.windows.windows) EXPECT_NE(w.kind, UI::WindowKind::Exotics);
    }
  }
}

}  // namespace
