// The main loop's state, time step, selection after a load and frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/input.h"
#include "app/mainloop.h"
#include "app/media.h"
#include "game/game.h"
#include "sdl_window.h"
#include "simulated_clock.h"
#include "tests/built_world.h"
#include "world/element.h"

namespace {

// A small generated world, built once.
const Game& loopWorld() { return builtWorld<7, 300>(); }

TEST(AdvanceGame, StepsOfAHundredthAtMostThirtyTwo) {
  struct Case {
    double years;
    int steps;
    double advanced;
  };
  const std::vector<Case> cases = {
      {10.0 / 60.0, 17, 10.0 / 60.0},  // speed 10 at 60 frames a second
      {2.5, 32, 0.32},                 // a clamped 0.25 s frame at speed 10
      {0.005, 1, 0.005},
      {0.0, 0, 0.0},
      {-1.0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.years);
    Game g = loopWorld();
    const double before = g.time;
    EXPECT_EQ(advanceGame(g, c.years), c.steps);
    EXPECT_NEAR(g.time - before, c.advanced, 1e-9);
  }
}

TEST(AdvanceGame, FrameTimeIsClampedToAQuarterSecond) {
  EXPECT_DOUBLE_EQ(frameSeconds(1300, 1000, 1000), 0.25);  // a 0.3 s stall
  EXPECT_DOUBLE_EQ(frameSeconds(1100, 1000, 1000), 0.1);
  EXPECT_DOUBLE_EQ(frameSeconds(5, 5, 1000), 0.0);
}

TEST(AppState, StartValues) {
  const Game& g = loopWorld();
  const AppState normal = initialAppState(g, false, false, 1200, 900);
  EXPECT_TRUE(normal.paused);
  EXPECT_EQ(normal.selectedAgent, g.playerAgent);
  EXPECT_EQ(normal.selectedStar, g.agents[g.playerAgent].star);
  EXPECT_EQ(normal.selectedElement, elementIndex("Fe"));
  EXPECT_TRUE(normal.followSelected);
  EXPECT_DOUBLE_EQ(normal.simSpeed, 1.0);
  EXPECT_DOUBLE_EQ(normal.mapView.yaw, 0.62);
  EXPECT_DOUBLE_EQ(normal.mapView.pitch, 0.52);
  EXPECT_DOUBLE_EQ(normal.localView.yaw, 0.0);
  EXPECT_DOUBLE_EQ(normal.localView.zoom, 4.2);
  EXPECT_DOUBLE_EQ(normal.localView.focal, 800.0);
  EXPECT_FALSE(initialAppState(g, true, false, 1200, 900).paused);

  const Game empty;
  const AppState none = initialAppState(empty, false, false, 640, 480);
  EXPECT_EQ(none.selectedStar, -1);
  EXPECT_EQ(none.selectedAgent, -1);
  EXPECT_FALSE(none.followSelected);
  EXPECT_EQ(none.windowWidth, 640);
}

// A three-star world with hand-placed agents for the selection cases.
Game selectionWorld(int playerAgent, std::vector<std::pair<int, int>> agentStarAndTarget) {
  Game g;
  g.cluster.stars = {ClusterStar(1, 2, 3, "A-1"), ClusterStar(4, 5, 6, "B-2"), ClusterStar(7, 8, 9, "C-3")};
  for (const auto& [star, target] : agentStarAndTarget) {
    Agent a("trader", Ship("Hauler", 10.0 + star, 20.0, 30.0, 0.1, 0));
    a.star = star;
    a.journeyTarget = target;
    g.agents.push_back(a);
  }
  g.playerAgent = playerAgent;
  return g;
}

TEST(ResetSelectionAfterLoad, Cases) {
  struct Case {
    const char* what;
    Game game;
    int star, agent;
    bool follow;
    double lookX;
  };
  std::vector<Case> cases;
  cases.push_back({"player at a star", selectionWorld(1, {{0, 1}, {2, 0}}), 2, 1, true, 12.0});
  cases.push_back({"player's star out of range: its journey target", selectionWorld(0, {{-1, 1}}), 1, 0, true, 9.0});
  cases.push_back({"neither star valid", selectionWorld(0, {{-1, 5}}), -1, 0, true, 9.0});
  cases.push_back({"no player: the first agent", selectionWorld(-1, {{2, 2}, {1, 1}}), 2, 0, true, 12.0});
  cases.push_back({"player index out of range: the first agent", selectionWorld(9, {{1, 1}}), 1, 0, true, 11.0});
  cases.push_back({"no agent at all: star 0, nothing followed", selectionWorld(-1, {}), 0, -1, false, 1.0});
  Game bare;
  cases.push_back({"nothing at all", bare, -1, -1, false, 55.0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    View3D view;
    view.x = 55.0;
    view.zoom = 17.0;
    int star = 99, agent = 99;
    bool follow = !c.follow;
    UI::WindowState windows;
    UI::openTradeWindow(windows, 0, 1200, 900);
    resetSelectionAfterLoad(c.game, view, windows, 1200, 900, star, agent, follow);
    EXPECT_EQ(star, c.star);
    EXPECT_EQ(agent, c.agent);
    EXPECT_EQ(follow, c.follow);
    EXPECT_DOUBLE_EQ(view.x, c.lookX);
    EXPECT_DOUBLE_EQ(view.zoom, 17.0);  // the camera's zoom and angles stay
    // Every window closes; the selected star's system window opens.
    ASSERT_EQ(windows.windows.size(), star >= 0 ? 1u : 0u);
    if (star >= 0) {
      EXPECT_EQ(windows.windows[0].kind, UI::WindowKind::System);
      EXPECT_EQ(windows.windows[0].star, star);
    }
  }
}

TEST(MainLoop, HelpersAndEvents) {
  EXPECT_DOUBLE_EQ(clampDouble(5.0, 0.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(clampDouble(-5.0, 0.0, 1.0), 0.0);
  EXPECT_DOUBLE_EQ(clampDouble(0.5, 0.0, 1.0), 0.5);
  Ship ship("Hauler", 0, 0, 0, 0.1, 0);
  ship.vx = 0.3;
  ship.vy = 0.4;
  EXPECT_DOUBLE_EQ(shipSpeed(ship), 0.5);

  AppState app;
  Game g;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F24;  // an unbound key
  handleEvent(g, app, e, UI::MouseState{});
  EXPECT_FALSE(app.quitRequested);
  EXPECT_TRUE(app.paused);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MOVED;
  e.window.data1 = 5;
  e.window.data2 = 6;
  handleEvent(g, app, e, UI::MouseState{});
  EXPECT_EQ(app.windowWidth, 1200);
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 800;
  e.window.data2 = 600;
  handleEvent(g, app, e, UI::MouseState{});
  EXPECT_EQ(app.windowWidth, 800);
  EXPECT_EQ(app.windowHeight, 600);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  handleEvent(g, app, e, UI::MouseState{});
  EXPECT_TRUE(app.quitRequested);
}

TEST(MainLoop, FrameStepClockTimersAndFollow) {
  Game g = loopWorld();
  AppState app = initialAppState(g, false, false, 1200, 900);
  // A prompt's span is the clock's milliseconds from the press that put it
  // up, however the frames' times add up (a frame's time is clamped, and a
  // save that held the loop stretched it): the quit's 3 seconds, the
  // robbery's 4.
  showPrompt(g, app.quitPrompt, QUIT_PROMPT, 1000, QUIT_WINDOW_MS);
  app.pendingDock = app.pendingFire = true;
  const double t0 = g.time;
  stepFrame(g, app, 0.1, 3999);
  EXPECT_DOUBLE_EQ(g.time, t0);  // paused: the clock stands
  EXPECT_TRUE(app.quitPrompt.has_value());
  EXPECT_EQ(g.statusText, QUIT_PROMPT);
  stepFrame(g, app, 0.0, 4000);
  EXPECT_FALSE(app.quitPrompt.has_value());
  EXPECT_EQ(g.statusText, "");
  EXPECT_FALSE(app.pendingDock || app.pendingFire);
  showPrompt(g, app.robPrompt, "rob: 50% odds, press R again to attack", 4000, ROB_WINDOW_MS);
  stepFrame(g, app, 0.25, 7999);  // one clamped frame for a stall of almost 4 s
  EXPECT_TRUE(app.robPrompt.has_value());
  stepFrame(g, app, 0.25, 8000);
  EXPECT_FALSE(app.robPrompt.has_value());
  EXPECT_EQ(g.statusText, "");

  app.paused = false;
  app.simSpeed = 10.0;
  stepFrame(g, app, 0.25, 4250);
  EXPECT_NEAR(g.time - t0, 0.32, 1e-9);

  // A selected agent the player cannot see falls back to the player's ship,
  // and the camera follows it.
  int hidden = -1;
  for (int i = 0; i < static_cast<int>(g.agents.size()); ++i) {
    if (!g.playerCanSeeAgent(i)) {
      hidden = i;
      break;
    }
  }
  ASSERT_GE(hidden, 0);
  app.selectedAgent = hidden;
  app.paused = true;
  stepFrame(g, app, 0.01, 4260);
  EXPECT_EQ(app.selectedAgent, g.playerAgent);
  EXPECT_DOUBLE_EQ(app.mapView.x, g.agents[g.playerAgent].ship.x);
  EXPECT_DOUBLE_EQ(app.mapView.z, g.agents[g.playerAgent].ship.z);
}

SDL_Event sizeChanged(int w, int h, uint32_t t) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = w;
  e.window.data2 = h;
  e.window.timestamp = t;
  return e;
}

// A window system may make the window smaller than the game's minimum: the
// game then lays out at the minimum on each short side and asks for that
// size back, every time it is reported, however soon after the last time
// (a resize storm: small, large and small again 0.1 s apart). Of the reports
// of one frame the last decides whether the window is set back.
TEST(MainLoop, AWindowMadeTooSmallIsLaidOutAtTheMinimumAndSetBack) {
  struct Case {
    int w, h;
    uint32_t t;
    int layW, layH;
    bool restore;
  };
  const Case cases[] = {
      {320, 240, 100, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, true},
      {1200, 900, 200, 1200, 900, false},
      {320, 240, 300, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, true},  // the same small size again
      {320, 240, 310, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, true},  // insisted on: asked again
      {700, 480, 1200, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, true},
      {MIN_WINDOW_WIDTH - 1, 900, 1300, MIN_WINDOW_WIDTH, 900, true},
      {1024, MIN_WINDOW_HEIGHT - 1, 1400, 1024, MIN_WINDOW_HEIGHT, true},
      {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, 1500, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, false},
      {-5, 1 << 30, 1550, MIN_WINDOW_WIDTH, WINDOW_SIDE_LIMIT, true},
      {1920, 1080, 1600, 1920, 1080, false},
  };
  Game g;
  AppState app;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.t));
    app.restoreWindowSize = false;  // as the loop leaves it after each frame
    handleEvent(g, app, sizeChanged(c.w, c.h, c.t), UI::MouseState{});
    EXPECT_EQ(app.windowWidth, c.layW);
    EXPECT_EQ(app.windowHeight, c.layH);
    EXPECT_EQ(app.restoreWindowSize, c.restore);
  }
  handleEvent(g, app, sizeChanged(320, 240, 1700), UI::MouseState{});
  handleEvent(g, app, sizeChanged(1200, 900, 1701), UI::MouseState{});
  EXPECT_FALSE(app.restoreWindowSize);
  EXPECT_EQ(app.windowWidth, 1200);
}

using WindowedLoop = SoftwareWindow;

TEST_F(WindowedLoop, FrameIsClearedToTheNightColour) {
  // With the camera looking far away from the cluster, the night shows
  // (right of the faction panel, which ends at x = 308 on this screen).
  const Game& g = loopWorld();
  AppState app = initialAppState(g, false, false, 320, 200);
  app.mapView.x = 1e5;
  drawFrame(media.renderer, g, app, UI::MouseState{}, 0);
  expectRgb(pixelAt(316, 100), 3, 5, 14);
  expectRgb(pixelAt(319, 199), 3, 5, 14);
}

// On a simulated clock each frame's pause is its time step: the first
// frame steps nothing, the eleven after it 10 ms each.
TEST_F(WindowedLoop, SmokeRunPresentsTwelveFramesWithTheClockRunning) {
  Game g = loopWorld();
  AppState app = initialAppState(g, true, false, 320, 200);
  SimulatedClock clock;
  runMainLoop(g, app, media, clock);
  EXPECT_EQ(app.smokeFrames, SMOKE_FRAMES);
  EXPECT_EQ(clock.ticks(), 10u * (SMOKE_FRAMES - 1));
  Game expected = loopWorld();
  for (int f = 1; f < SMOKE_FRAMES; ++f) advanceGame(expected, app.simSpeed * 0.01);
  EXPECT_GT(g.time, loopWorld().time);
  EXPECT_EQ(g.time, expected.time);
}

// The loop sets a window made smaller than the minimum back to it, in the
// frame that heard of the change.
TEST_F(WindowedLoop, AWindowMadeTooSmallIsSetBack) {
  Game g = loopWorld();
  AppState app = initialAppState(g, false, false, 1200, 900);
  SDL_SetWindowSize(media.window, 640, 480);  // the platform reports the new size
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  SimulatedClock clock;
  runMainLoop(g, app, media, clock);
  int w = 0, h = 0;
  SDL_GetWindowSize(media.window, &w, &h);
  EXPECT_EQ(w, MIN_WINDOW_WIDTH);
  EXPECT_EQ(h, MIN_WINDOW_HEIGHT);
  EXPECT_EQ(app.windowWidth, MIN_WINDOW_WIDTH);
  EXPECT_EQ(app.windowHeight, MIN_WINDOW_HEIGHT);
  EXPECT_FALSE(app.restoreWindowSize);
}

TEST_F(WindowedLoop, ClosingTheWindowEndsAPausedLoopAfterOneFrame) {
  Game g = loopWorld();
  AppState app = initialAppState(g, false, false, 320, 200);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  SimulatedClock clock;
  runMainLoop(g, app, media, clock);
  EXPECT_TRUE(app.quitRequested);
  EXPECT_EQ(app.smokeFrames, 0);
  EXPECT_DOUBLE_EQ(g.time, loopWorld().time);
}

}  // namespace
