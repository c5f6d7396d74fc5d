// The main loop's side of local flight: entering and leaving, the frame's
// input, destruction and docking, the fire button and the local smoke run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>

#include "app/buttons.h"
#include "app/input.h"
#include "app/localflight.h"
#include "app/mainloop.h"
#include "game/game.h"
#include "local/localsim.h"
#include "sdl_window.h"
#include "text/render2d.h"

namespace {

const Game& world() {
  static const Game* g = [] {
    auto* w = new Game();
    w->seed = 11;
    w->init(200, 1);
    return w;
  }();
  return *g;
}

SDL_Event keyDown(int sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

void sendLocal(Game& g, AppState& app, const SDL_Event& e) {
  MouseState m;
  handleEvent(g, app, e, m);
}

Agent& player(Game& g) { return g.agents[static_cast<std::size_t>(g.playerAgent)]; }

}  // namespace

TEST(LocalFlight, EnteringChoosesTheStarOfThePlayersShip) {
  Game g = world();
  AppState app = initialAppState(g, false, false, 1200, 900);
  const int home = player(g).star;
  ASSERT_GE(home, 0);
  app.selectedStar = home == 0 ? 1 : 0;  // the selection does not count while there is a ship
  sendLocal(g, app, keyDown(SDLK_l));
  EXPECT_TRUE(app.local.active);
  EXPECT_EQ(app.local.star, home);
  EXPECT_TRUE(app.local.hasStar);
  EXPECT_TRUE(g.enteredLocalFlight);
  EXPECT_EQ(g.statusText, "entered local flight");
  EXPECT_EQ(app.titleCounter, 11);

  // In transit: deep space.
  Game t = world();
  AppState a2 = initialAppState(t, false, false, 1200, 900);
  player(t).ship.inTransit = true;
  runButtonAction(t, a2, ButtonAction::EnterLocal);
  EXPECT_TRUE(a2.local.active);
  EXPECT_EQ(a2.local.star, -1);
  EXPECT_FALSE(a2.local.hasStar);

  // Without a player ship: the selected star, or deep space.
  Game n = world();
  n.playerAgent = -1;
  AppState a3 = initialAppState(n, false, false, 1200, 900);
  a3.selectedStar = 7;
  enterLocalFlight(n, a3);
  EXPECT_EQ(a3.local.star, 7);
  leaveLocalFlight(a3);
  a3.selectedStar = -1;
  enterLocalFlight(n, a3);
  EXPECT_TRUE(a3.local.active);
  EXPECT_EQ(a3.local.star, -1);
}

TEST(LocalFlight, EveryWayOutLeavesTheDefaultScene) {
  struct Case {
    const char* name;
    void (*leave)(Game&, AppState&);
    const char* status;
    bool title;
  } cases[] = {
      {"L", [](Game& g, AppState& a) { sendLocal(g, a, keyDown(SDLK_l)); }, "exited local flight", true},
      {"L EXIT", [](Game& g, AppState& a) { runButtonAction(g, a, ButtonAction::ExitLocal); }, "exited local flight",
       false},
      {"ESC", [](Game& g, AppState& a) { sendLocal(g, a, keyDown(SDLK_ESCAPE)); }, "entered local flight", false},
  };
  for (const Case& c : cases) {
    Game g = world();
    AppState app = initialAppState(g, false, false, 1200, 900);
    enterLocalFlight(g, app);
    app.titleCounter = 0;
    c.leave(g, app);
    EXPECT_EQ(app.local, LocalScene{}) << c.name;
    EXPECT_EQ(g.statusText, c.status) << c.name;
    EXPECT_EQ(app.titleCounter == 11, c.title) << c.name;
  }
}

TEST(LocalFlight, TheGameClockStandsStillAndDockingOpensTheTradeWindow) {
  Game g = world();
  AppState app = initialAppState(g, true, false, 1200, 900);  // clock running
  enterLocalFlight(g, app);
  const double years = g.time;
  int station = -1;
  for (std::size_t i = 0; i < app.local.bodies.size(); ++i)
    if (app.local.bodies[i].kind == LocalBodyKind::Station) station = static_cast<int>(i);
  ASSERT_GE(station, 0);
  stepFrame(g, app, 0.02);
  EXPECT_EQ(g.time, years);
  EXPECT_TRUE(app.local.active);
  EXPECT_GT(app.local.realTime, 0.0);

  const LocalBody& b = app.local.bodies[static_cast<std::size_t>(station)];
  app.local.position = {b.x + b.radius + 6.0, b.y, b.z};
  app.local.velocity = {0.0, 0.0, 0.0};
  app.selectedStar = -1;
  app.pendingDock = true;
  const int star = app.local.star;
  stepFrame(g, app, 0.001);
  EXPECT_FALSE(app.local.active);
  EXPECT_EQ(app.selectedStar, star);
  EXPECT_EQ(g.statusText, "docked - market open");
  ASSERT_FALSE(app.windows.windows.empty());
  EXPECT_EQ(app.windows.windows.back().kind, UI::WindowKind::Trade);
  EXPECT_EQ(app.windows.windows.back().star, star);
  EXPECT_FALSE(app.pendingDock);
}

TEST(LocalFlight, ALostShipGoesHomeInAnEscapePodAtFullHull) {
  for (const bool withPlayer : {true, false}) {
    Game g = world();
    AppState app = initialAppState(g, false, false, 1200, 900);
    enterLocalFlight(g, app);
    ASSERT_TRUE(app.local.hasStar);
    const std::size_t news = g.news.size();
    Ship& ship = player(g).ship;
    ship.hull = 1e-6;  // one touch of the star ends it
    app.local.shield = 0.0;
    app.local.position = {0.0, 0.0, 0.0};
    if (!withPlayer) {
      // Without a player the step cannot lose the ship; the loop still acts on the flag.
      g.playerAgent = -1;
      app.local.destroyed = true;
    }
    stepFrame(g, app, 0.02);
    EXPECT_FALSE(app.local.active);
    EXPECT_EQ(app.local, LocalScene{});
    EXPECT_EQ(g.statusText, "ship destroyed - using escape pod");
    ASSERT_EQ(g.news.size(), std::min<std::size_t>(news + 1, 64));
    EXPECT_EQ(g.news.back().text, "Ship destroyed! Cargo lost, using escape pod.");
    EXPECT_EQ(g.news.back().kind, 3);
    if (withPlayer) {
      EXPECT_EQ(ship.name, "Escape Pod");
      EXPECT_TRUE(ship.cargo.empty());
      EXPECT_EQ(ship.hull, ship.maxHull);
    }
  }
}

TEST(LocalFlight, ALeftPressFiresOnlyInTheThreeDimensionalView) {
  Game g = world();
  AppState app = initialAppState(g, false, false, 1200, 900);
  enterLocalFlight(g, app);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  // On the L EXIT button: in the 3D view the press is the trigger all the same.
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  ASSERT_FALSE(row.empty());
  press.button.x = row.back().x + 2;
  press.button.y = row.back().y + 2;
  sendLocal(g, app, press);
  EXPECT_TRUE(app.mouseFireHeld);
  EXPECT_TRUE(app.local.active);
  EXPECT_TRUE(localFrameInput(app, nullptr, 0, 0).fire);
  SDL_Event release = press;
  release.type = SDL_MOUSEBUTTONUP;
  sendLocal(g, app, release);
  EXPECT_FALSE(app.mouseFireHeld);
  // On the overlay the press reaches the buttons instead.
  app.localMapOverlay = true;
  sendLocal(g, app, press);
  EXPECT_FALSE(app.mouseFireHeld);
  EXPECT_FALSE(app.local.active);
  EXPECT_EQ(g.statusText, "exited local flight");
}

TEST(LocalFlight, TheFramesInputFromKeysRequestsAndMouse) {
  AppState app;
  std::uint8_t keys[SDL_NUM_SCANCODES] = {};
  keys[SDL_SCANCODE_W] = keys[SDL_SCANCODE_D] = keys[SDL_SCANCODE_F] = keys[SDL_SCANCODE_E] = 1;
  keys[SDL_SCANCODE_RSHIFT] = 1;
  app.pendingMining = app.pendingLock = true;
  LocalInput in = localFrameInput(app, keys, 40, -20);
  EXPECT_TRUE(in.thrust && in.yawRight && in.pitchDown && in.rollRight && in.warp && in.toggleMining && in.lockTarget);
  EXPECT_FALSE(in.brake || in.yawLeft || in.pitchUp || in.rollLeft || in.fire || in.dock);
  EXPECT_EQ(in.mouseDx, 0.0);  // no relative mode: the mouse does not steer
  app.relativeMouse = true;
  app.pendingFire = true;
  in = localFrameInput(app, keys, 40, -20);
  EXPECT_DOUBLE_EQ(in.mouseDx, 0.1);
  EXPECT_DOUBLE_EQ(in.mouseDy, 0.05);
  EXPECT_TRUE(in.fire);
}

TEST(LocalFlight, TheSmokeRunStartsBesideTheFirstRockAndScriptsItsInputs) {
  const Game& g = world();
  const AppState app = initialAppState(g, true, true, 1200, 900);
  EXPECT_TRUE(app.local.active);
  EXPECT_EQ(app.local.star, std::max(app.selectedStar, 0));
  ASSERT_FALSE(app.local.rocks.empty());
  EXPECT_EQ(app.local.position[0], app.local.rocks[0].x + 4.0);
  EXPECT_EQ(app.local.position[1], app.local.rocks[0].y);
  EXPECT_EQ(app.local.position[2], app.local.rocks[0].z);
  // fire always, mining on frame 0, thrust after frame 3, warp after frame 5.
  AppState s = app;
  std::uint8_t keys[SDL_NUM_SCANCODES] = {};
  keys[SDL_SCANCODE_W] = 1;  // the script overrides held keys
  for (int frame = 0; frame < 12; ++frame) {
    s.smokeFrames = frame;
    const LocalInput in = localFrameInput(s, keys, 0, 0);
    EXPECT_TRUE(in.fire) << frame;
    EXPECT_EQ(in.toggleMining, frame == 0) << frame;
    EXPECT_EQ(in.thrust, frame > 3) << frame;
    EXPECT_EQ(in.warp, frame > 5) << frame;
  }
  // A smoke run never takes the mouse.
  s.relativeMouse = false;
  syncRelativeMouse(s);
  EXPECT_FALSE(s.relativeMouse);
}

using LocalWindow = SoftwareWindow;

TEST_F(LocalWindow, TheLocalFrameDrawsTheSceneAndItsButtonRow) {
  Game g = world();
  AppState app = initialAppState(g, false, false, 320, 200);
  enterLocalFlight(g, app);
  // Look at the star from the start position, turned so that it sits 154
  // pixels right of the centre, in the margin right of the HUD's panels.
  LocalVec& f = app.local.forward;
  f = {-app.local.position[0], -app.local.position[1], -app.local.position[2]};
  const double focal = 320 * app.localViewScale;
  rodriguesRotate(f[0], f[1], f[2], 0.0, 0.0, 1.0, std::atan(154.0 / focal));
  drawFrame(media.renderer, g, app);
  // The faint ecliptic ring crosses the star's centre row: a few rows above.
  const SDL_Color star = pixelAt(314, 97);
  expectRgb(star, app.local.starColor[0], app.local.starColor[1], app.local.starColor[2]);
  // The local row sits 58 pixels above the bottom edge, outlined in its colours.
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  ASSERT_EQ(row.size(), 8u);
  EXPECT_EQ(row[0].y, 200 - 58);
  EXPECT_EQ(row.back().label, "L EXIT");
  expectRgb(pixelAt(row[0].x + 3, row[0].y), UI::P::red.r, UI::P::red.g, UI::P::red.b);  // SPC FIRE is ready
}
