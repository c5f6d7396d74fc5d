#include "app/localflight.h"

#include <algorithm>

#include "app/appstate.h"
#include "game/robbery.h"
#include "game/game.h"
#include "local/camera.h"
#include "local/localdraw.h"
#include "local/localcraft.h"
#include "local/localgen.h"
#include "local/localmining.h"
#include "local/localsim.h"

void enterLocalFlight(Game& game, AppState& app) {
  int star = app.selectedStar < 0 ? -1 : app.selectedStar;
  if (game.validAgent(game.playerAgent)) {
    const Agent& p = game.agents[static_cast<std::size_t>(game.playerAgent)];
    star = p.ship.inTransit ? -1 : p.star;
  }
  buildLocalScene(game, star, app.local);
  if (star >= 0 && star == app.localDockStar) {
    localStartBeside(app.local, app.localDockBody);
  } else {
    app.localDockStar = app.localDockBody = -1;
  }
  app.local.active = true;
  game.enteredLocalFlight = true;
  game.statusText = "entered local flight";
  refreshTitle(app);
}

void leaveLocalFlight(AppState& app) { app.local = LocalScene{}; }

void exitLocalFlight(Game& game, AppState& app) {
  if (!app.local.active) return;
  if (showingWreck(app)) {
    endLostShip(game, app);
  } else {
    leaveLocalFlight(app);
    game.statusText = "exited local flight";
  }
  refreshTitle(app);
}

void toggleLocalFlight(Game& game, AppState& app) {
  if (app.local.active)
    exitLocalFlight(game, app);
  else
    enterLocalFlight(game, app);
}

LocalInput localFrameInput(const AppState& app, const std::uint8_t* keys, int mouseRelX, int mouseRelY) {
  LocalInput in;
  const auto held = [&](int scancode) { return keys != nullptr && keys[scancode] != 0; };
  in.thrust = held(SDL_SCANCODE_W);
  in.brake = held(SDL_SCANCODE_S);
  in.yawLeft = held(SDL_SCANCODE_A);
  in.yawRight = held(SDL_SCANCODE_D);
  in.pitchUp = held(SDL_SCANCODE_R);
  in.pitchDown = held(SDL_SCANCODE_F);
  in.rollLeft = held(SDL_SCANCODE_Q);
  in.rollRight = held(SDL_SCANCODE_E);
  in.fire = held(SDL_SCANCODE_SPACE) || app.mouseFireHeld || app.pendingFire;
  in.warp = held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
  in.toggleMining = app.pendingMining;
  in.dock = app.pendingDock;
  in.lockTarget = app.pendingLock;
  if (app.relativeMouse) {
    in.mouseDx = mouseRelX * 0.0025;
    in.mouseDy = mouseRelY * -0.0025;
  }
  if (app.localSmokeMode) {
    in.fire = true;
    in.toggleMining = app.smokeFrames == 0;
    in.thrust = app.smokeFrames > 3;
    in.warp = app.smokeFrames > 5;
  }
  return in;
}

bool showingWreck(const AppState& app) { return app.local.active && app.local.destroyed; }

void endLostShip(Game& game, AppState& app) {
  leaveLocalFlight(app);
  losePlayerShipInFlight(game);
}

void stepLocalFlight(Game& game, AppState& app, const LocalInput& input, double dt) {
  // The wreck of a lost ship takes no input; its alert runs in real time
  // (warp cannot shorten it), and the scene ends when it is over.
  const int docked = updateLocalScene(game, app.local, app.local.destroyed ? LocalInput{} : input, dt);
  if (app.local.destroyed) {
    if (!(app.local.alertTimer > 0.0)) endLostShip(game, app);
    return;
  }
  if (docked >= 0) {
    app.localDockStar = docked;
    app.localDockBody = app.local.dockableBody;
    leaveLocalFlight(app);
    app.selectedStar = docked;
    UI::openTradeWindow(app.windows, docked, app.windowWidth, app.windowHeight);
    game.statusText = "docked - market open";
  } else if (input.dock) {
    // The scene's alert line shows it now; the status line keeps it.
    game.statusText = LOCAL_NOTHING_TO_DOCK;
  }
  // M with no rock in reach: the alert line says so, and the status line
  // keeps it (unless a later step of the frame spoke over it).
  if (input.toggleMining && app.local.active && app.local.alert == LOCAL_NOTHING_TO_MINE)
    game.statusText = LOCAL_NOTHING_TO_MINE;
}

void syncRelativeMouse(AppState& app) {
  const bool wanted = app.local.active && !app.localMapOverlay && !app.localSmokeMode;
  if (wanted == app.relativeMouse) return;
  SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE);  // a refusal leaves the plain mouse
  SDL_GetRelativeMouseState(nullptr, nullptr);               // drops the motion gathered so far
  app.relativeMouse = wanted;
}

void drawLocalFrame(SDL_Renderer* renderer, const Game& game, const AppState& app) {
  const LocalScene& s = app.local;
  // The 3D view draws back from a lost ship's wreck; the map overlay stays on it.
  const LocalVec eye = app.localMapOverlay ? s.position : localViewPoint(s);
  const LocalCamera cam = localFrameCamera(eye.data(), s.forward.data(), s.up.data(), app.localMapOverlay,
                                           app.localMapZoom, app.localViewScale, app.windowWidth);
  renderLocalScene(renderer, game, s, cam.view, cam.basis, app.windowWidth, app.windowHeight);
}
