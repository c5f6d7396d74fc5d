#include "app/input.h"

#include <algorithm>
#include <vector>

#include "app/appstate.h"
#include "app/buttons.h"
#include "app/commands.h"
#include "app/localflight.h"
#include "app/mapview.h"
#include "app/media.h"
#include "app/paths.h"
#include "game/game.h"
#include "text/i18n.h"
#include "world/element.h"

namespace {

// After a command succeeded: select (and maybe follow) the player's ship.
void selectPlayerShip(Game& game, AppState& app, bool follow) {
  app.selectedAgent = game.playerAgent;
  if (follow) app.followSelected = true;
}

void mouseDown(Game& game, AppState& app, const SDL_MouseButtonEvent& b) {
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  app.lastHeld = HeldWork::None;  // a click comes between a save or load and an F5 or F9 after it
  if (showingWreck(app)) {
    // The wreck takes no controls: only its L EXIT button acts.
    std::vector<ActionButton> row;
    buildActionButtons(game, app, row);
    const ActionButton* button = b.button == SDL_BUTTON_LEFT ? buttonAt(row, b.x, b.y) : nullptr;
    if (button && button->enabled) runButtonAction(game, app, button->action);
    return;
  }
  if (app.local.active && !app.localMapOverlay && b.button == SDL_BUTTON_LEFT) {
    app.mouseFireHeld = true;
    return;
  }
  const int w = app.windowWidth, h = app.windowHeight;
  if (!app.local.active) {
    UI::HudSelection sel = hudSelection(app);
    const bool taken = UI::handleMouseDown(app.windows, game, sel, UI::MousePress{b.x, b.y, b.button, w, h});
    app.selectedStar = sel.star;
    app.selectedAgent = sel.agent;
    app.selectedElement = sel.element;
    app.followSelected = sel.follow;
    if (taken) return;
  }
  if (b.button == SDL_BUTTON_LEFT) {
    std::vector<ActionButton> row;
    buildActionButtons(game, app, row);
    if (const ActionButton* button = buttonAt(row, b.x, b.y)) {
      if (button->enabled && button->action != 0) runButtonAction(game, app, button->action);
      return;
    }
    const int a = nearestAgent(game, b.x, b.y, w, h, app.mapView);
    if (a >= 0) {
      app.selectedAgent = a;
      app.followSelected = false;
      return;
    }
    const int s = nearestStar(game, b.x, b.y, w, h, app.mapView);
    if (s >= 0) {
      app.selectedStar = s;
      app.followSelected = false;
      UI::openSystemWindow(app.windows, s, w, h);
    }
    return;
  }
  if (app.local.active && !app.localMapOverlay) return;
  const int s = nearestStar(game, b.x, b.y, w, h, app.mapView);
  if (s < 0) return;
  app.selectedStar = s;
  UI::openSystemWindow(app.windows, s, w, h);
  sendShipToSelectedStar(game, app);
}

std::string saveFileOf(const AppState& app) { return app.saveFile.empty() ? savePath() : app.saveFile; }

// F5: the game to the save file in the preference folder. A failed save
// keeps the reason the save gave ("save failed: " and the part it refused).
void saveKey(Game& game, AppState& app) {
  if (holdLoopFor(game, app, HeldWork::Save, "saving...", [&] { return game.saveToFile(saveFileOf(app)); }))
    game.statusText = "saved " + I18N::dataText(SAVE_FILE_NAME);
  refreshTitle(app);
}

// What ESC closes, topmost first: local flight (or a lost ship's wreck), the
// key card, a text field, the topmost window, the advisor. False when
// nothing was open.
bool closeTopmost(Game& game, AppState& app) {
  if (app.local.active) {
    exitLocalFlight(game, app);
    return true;
  }
  if (app.showControls) {
    app.showControls = false;
    return true;
  }
  if (UI::textFieldActive(app.windows)) return UI::handleKeyDown(app.windows, game, SDLK_ESCAPE);
  if (!app.windows.windows.empty()) {
    UI::closeWindow(app.windows, app.windows.windows.back().id);
    return true;
  }
  return UI::dismissVisualNovel(app.windows);
}

// ESC, pressed at the key event's time t (milliseconds). It closes what is
// open; with nothing open, a first press offers to save and quit and a
// second that answers the prompt (answersPrompt) does it. A press within
// ESC_RUN_MS of the last press of a run (started by an ESC that closed
// something, the end of a save or a load, local flight ending by itself)
// belongs to that run and lengthens it: it neither offers nor quits, so the
// presses that tidy the screen never run on into a quit. A press made while
// a save or a load held the loop belongs to the run its end started.
void escapeKey(Game& game, AppState& app, uint32_t t) {
  if (closeTopmost(game, app)) {
    startEscRun(game, app, t);
    refreshTitle(app);
    return;
  }
  if (app.escRunAt && withinMs(*app.escRunAt, t, ESC_RUN_MS)) {
    app.escRunAt = t;
    return;
  }
  if (pressedWhileHeld(app, t)) return;
  if (answersPrompt(game, app, app.quitPrompt, t)) {
    // Save and quit; a save that failed keeps the game running, with
    // "save failed" on the status line, so that nothing is lost.
    app.quitPrompt.reset();
    if (holdLoopFor(game, app, HeldWork::Save, "saving...", [&] { return game.saveToFile(saveFileOf(app)); }))
      app.quitRequested = true;
  } else {
    showPrompt(game, app.quitPrompt, QUIT_PROMPT, t, QUIT_WINDOW_MS);
  }
  refreshTitle(app);
}

// Space pauses and resumes the clock; 1 to 4 set its speed.
bool clockKey(AppState& app, int key) {
  switch (key) {
    case SDLK_SPACE: app.paused = !app.paused; break;
    case SDLK_1: app.simSpeed = 1.0; break;
    case SDLK_2: app.simSpeed = 2.0; break;
    case SDLK_3: app.simSpeed = 5.0; break;
    case SDLK_4: app.simSpeed = 10.0; break;
    default: return false;
  }
  return true;
}

// What is selected and followed: TAB, F, P, Enter (the advisor first, then
// the player's star) and the element keys [ and ].
bool selectionKey(Game& game, AppState& app, int key) {
  const int p = game.playerAgent;
  switch (key) {
    case SDLK_TAB: selectNextShip(game, app); break;
    case SDLK_f: app.followSelected = app.selectedAgent >= 0; break;
    case SDLK_p:
      if (p >= 0) {
        app.selectedAgent = p;
        app.followSelected = true;
      }
      break;
    case SDLK_RETURN:
      if (UI::advanceVisualNovel(app.windows, game, app.windowWidth, app.windowHeight)) break;
      if (game.validAgent(p)) {
        app.selectedStar = game.agents[static_cast<std::size_t>(p)].star;
        if (app.selectedStar >= 0) {
          app.followSelected = false;
          UI::openSystemWindow(app.windows, app.selectedStar, app.windowWidth, app.windowHeight);
        }
      }
      break;
    case SDLK_LEFTBRACKET:
    case SDLK_RIGHTBRACKET:
      if (app.selectedElement >= 0) {
        const int count = static_cast<int>(elementCount());
        app.selectedElement = (app.selectedElement + (key == SDLK_LEFTBRACKET ? count - 1 : 1)) % count;
      }
      break;
    default: return false;
  }
  return true;
}

// The player's commands: fly, buy, sell, auto-trade, stop, answer a distress
// call, rob, switch hulls, mine, repair, scan. A command that succeeds
// selects the player's ship (and follows it where it leaves). t: the key's
// stamp, for R's two presses.
bool orderKey(Game& game, AppState& app, int key, uint32_t t) {
  const int p = game.playerAgent;
  switch (key) {
    case SDLK_g: sendShipToSelectedStar(game, app); break;
    case SDLK_b:
      if (game.agentBuyElementAmount(p, app.selectedElement, UI::requestedAmount(app.windows)))
        selectPlayerShip(game, app, false);
      break;
    case SDLK_q:
      if (game.agentSellCargo(p)) selectPlayerShip(game, app, false);
      break;
    case SDLK_t:
      if (game.agentAutoTrade(p)) selectPlayerShip(game, app, true);
      break;
    case SDLK_x:
      if (p >= 0) game.abortAgentRoute(p);
      break;
    case SDLK_h: answerDistress(game, app); break;
    case SDLK_r: robSelectedAgent(game, app, t); break;
    case SDLK_n: switchToNextHull(game, app); break;
    case SDLK_m: toggleMining(game, app); break;
    case SDLK_j: runLoggedOrder(game, app, &Game::playerRepairHull); break;
    case SDLK_k: runLoggedOrder(game, app, &Game::playerScanAnomaly); break;
    default: return false;
  }
  return true;
}

// The windows of the action star (cargo, exotics, colony, shipyard) and the
// transaction log.
bool windowKey(Game& game, AppState& app, int key) {
  const int w = app.windowWidth, h = app.windowHeight;
  switch (key) {
    case SDLK_o: UI::openCargoWindow(app.windows, actionStar(game, app.selectedStar), w, h); break;
    case SDLK_y: {
      const int star = actionStar(game, app.selectedStar);
      if (star < 0) break;
      if (!game.exoticMarketAt(star))
        game.statusText = "no exotics market in this system";
      else
        UI::openExoticsWindow(app.windows, star, w, h);
      refreshTitle(app);
      break;
    }
    case SDLK_c: openAtActionStar(game, app, UI::openColonyWindow); break;
    case SDLK_u: openAtActionStar(game, app, UI::openShipyardWindow); break;
    case SDLK_i: UI::openTransactionsWindow(app.windows, w, h); break;
    default: return false;
  }
  return true;
}

// The map camera: the arrows pan (and stop following), + and - zoom, 0
// resets the view.
bool cameraKey(AppState& app, int key) {
  switch (key) {
    case SDLK_LEFT: app.followSelected = false, panView(app.mapView, -18.0, 0.0); break;
    case SDLK_RIGHT: app.followSelected = false, panView(app.mapView, 18.0, 0.0); break;
    case SDLK_DOWN: app.followSelected = false, panView(app.mapView, 0.0, -18.0); break;
    case SDLK_UP: app.followSelected = false, panView(app.mapView, 0.0, 18.0); break;
    case SDLK_EQUALS:
    case SDLK_PLUS: app.mapView.zoom = clampDouble(app.mapView.zoom * 1.2, 1.4, 42.0); break;
    case SDLK_MINUS: app.mapView.zoom = clampDouble(app.mapView.zoom / 1.2, 1.4, 42.0); break;
    case SDLK_0:
      app.mapView = View3D{};
      app.followSelected = false;
      break;
    default: return false;
  }
  return true;
}

// A key on the map: every key belongs to one group of bindings, and a key
// bound in none does nothing.
void mapKey(Game& game, AppState& app, int key, uint32_t t) {
  if (clockKey(app, key) || selectionKey(game, app, key) || orderKey(game, app, key, t) ||
      windowKey(game, app, key)) {
    return;
  }
  cameraKey(app, key);
}

void localKey(AppState& app, int key) {
  switch (key) {
    case SDLK_m: app.pendingMining = true; break;
    case SDLK_k: app.pendingDock = true; break;
    case SDLK_TAB: app.pendingLock = true; break;
    case SDLK_c: app.localMapOverlay = !app.localMapOverlay; break;
    case SDLK_EQUALS:
    case SDLK_PLUS: zoomLocalView(app, true); break;
    case SDLK_MINUS: zoomLocalView(app, false); break;
    default: break;
  }
}

// A key in local flight. Only the local-flight keys act, with L and the
// loop's own F2, F5 and F9; the map's windows, text fields, advisor and key
// card are neither opened, closed nor typed into from here. A lost ship's
// wreck takes only L (and ESC, as escapeKey), which end its scene at once.
void localFlightKey(Game& game, AppState& app, int key) {
  if (app.local.destroyed) {
    if (key == SDLK_l) exitLocalFlight(game, app);
    return;
  }
  switch (key) {
    case SDLK_F2:
      game.playerBuybackLicence();
      refreshTitle(app);
      break;
    case SDLK_F5: saveKey(game, app); break;
    case SDLK_F9: loadSavedGame(game, app); break;
    case SDLK_l: toggleLocalFlight(game, app); break;
    default: localKey(app, key); break;
  }
}

// The keys that step the view or the element looked at a little at each
// press: the arrows pan, + and - zoom, [ and ] change the element.
bool stepKey(int key) {
  switch (key) {
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_MINUS:
    case SDLK_LEFTBRACKET:
    case SDLK_RIGHTBRACKET:
      return true;
    default:
      return false;
  }
}

// Whether a press of the key may change the world a save holds, and so
// comes between a save or a load and an F5 or F9 pressed after it: an order,
// F2, L, local flight's drilling and docking, whatever a text field takes,
// and any key without a binding of its own here. The keys that only close
// or open things, move the view, select or set the clock do not: ESC
// pressed through a save, however often, never makes another.
bool keyMayChangeWorld(const AppState& app, int key) {
  if (UI::textFieldActive(app.windows)) return key != SDLK_ESCAPE;
  if (stepKey(key)) return false;
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_F1:
    case SDLK_RETURN:
    case SDLK_v:
    case SDLK_SPACE:
    case SDLK_1:
    case SDLK_2:
    case SDLK_3:
    case SDLK_4:
    case SDLK_TAB:
    case SDLK_f:
    case SDLK_p:
    case SDLK_0:
    case SDLK_o:
    case SDLK_y:
    case SDLK_c:
    case SDLK_u:
    case SDLK_i:
    case SDLK_e:
      return false;
    default:
      return true;
  }
}

}  // namespace

void zoomLocalView(AppState& app, bool in) {
  if (app.localMapOverlay)
    app.localMapZoom = clampDouble(in ? app.localMapZoom * 1.2 : app.localMapZoom / 1.2, 0.05, 40.0);
  else
    app.localViewScale = clampDouble(in ? app.localViewScale * 1.15 : app.localViewScale / 1.15, 0.4, 1.6);
}

void zoomMapByWheel(AppState& app, int wheelY) {
  if (wheelY > 0) app.mapView.zoom *= 1.15;
  if (wheelY < 0) app.mapView.zoom /= 1.15;
  app.mapView.zoom = clampDouble(app.mapView.zoom, 1.4, 300.0);
}

void handleKey(Game& game, AppState& app, int key, uint32_t timestamp) {
  if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
  if (app.heldUntil && !pressedWhileHeld(app, timestamp)) app.heldUntil.reset();
  // An F5 pressed while a save held the loop, or an F9 while a load did, with
  // nothing between them, is merged into it: the world is as that work left
  // it, and each would hold the loop again. Anything else comes between: an
  // F5 after another command, or during a load, saves the world as it then
  // is, and an F9 after a command loads (keyMayChangeWorld).
  const bool merged = pressedWhileHeld(app, timestamp) && ((key == SDLK_F5 && app.lastHeld == HeldWork::Save) ||
                                                           (key == SDLK_F9 && app.lastHeld == HeldWork::Load));
  if (merged) return;
  if (keyMayChangeWorld(app, key)) app.lastHeld = HeldWork::None;
  if (key == SDLK_ESCAPE) {
    escapeKey(game, app, timestamp);
    return;
  }
  if (app.local.active) {
    localFlightKey(game, app, key);
    return;
  }
  if (key == SDLK_F1) {
    app.showControls = !app.showControls;
    return;
  }
  if (key == SDLK_e && !UI::textFieldActive(app.windows)) {
    const int star = actionStar(game, app.selectedStar);
    if (star >= 0) UI::openExchangeWindow(app.windows, star, app.windowWidth, app.windowHeight);
    return;
  }
  if (key == SDLK_F2) {
    game.playerBuybackLicence();
    refreshTitle(app);
    return;
  }
  if (key == SDLK_F5) {
    saveKey(game, app);
    return;
  }
  if (key == SDLK_F9) {
    loadSavedGame(game, app);
    return;
  }
  if (UI::handleKeyDown(app.windows, game, key)) return;
  if (key == SDLK_v) {
    UI::toggleVisualNovel(app.windows, game);
    return;
  }
  if (key == SDLK_l) {
    toggleLocalFlight(game, app);
    return;
  }
  mapKey(game, app, key, timestamp);
}

bool keyRepeats(const AppState& app, int key) {
  // A text field takes every repeat (holding Backspace or a letter).
  if (UI::textFieldActive(app.windows)) return true;
  // Every other key flips a state or gives an order once: pause, the
  // windows, the advisor, local flight, the card, mining, robbery, ...
  return stepKey(key) || key == SDLK_BACKSPACE;
}

void handleEvent(Game& game, AppState& app, const SDL_Event& event, const UI::MouseState& mouse) {
  switch (event.type) {
    case SDL_QUIT:
      app.quitRequested = true;
      break;
    case SDL_WINDOWEVENT: {
      // Never laid out below the minimum; a window made smaller is set back
      // once the frame's events are read.
      const int w = app.windowWidth, h = app.windowHeight;
      // The open windows move back into the new view as opening places them;
      // a report of the same size leaves them where the player put them.
      if (takeWindowSize(event, app.windowWidth, app.windowHeight, app.restoreWindowSize) &&
          (w != app.windowWidth || h != app.windowHeight))
        UI::placeWindowsOnScreen(app.windows, app.windowWidth, app.windowHeight);
      break;
    }
    case SDL_MOUSEMOTION:
      // The map's windows do not follow the mouse in local flight.
      if (!app.local.active)
        UI::handleMouseMove(app.windows, app.windowWidth, app.windowHeight, event.motion.x, event.motion.y);
      if (event.motion.state & SDL_BUTTON_MMASK) {
        app.followSelected = false;
        panView(app.mapView, -static_cast<double>(event.motion.xrel), static_cast<double>(event.motion.yrel));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        UI::handleMouseUp(app.windows);
        app.mouseFireHeld = false;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      mouseDown(game, app, event.button);
      break;
    case SDL_MOUSEWHEEL:
      if (!(!app.local.active && UI::handleMouseWheel(app.windows, mouse.x, mouse.y, event.wheel.y)))
        zoomMapByWheel(app, event.wheel.y);
      break;
    case SDL_TEXTINPUT:
      if (!app.local.active) UI::handleTextInput(app.windows, event.text.text);  // no field is typed into in flight
      break;
    case SDL_KEYDOWN:
      // A held key repeats only where a repeat means "more of the same".
      if (event.key.repeat != 0 && !keyRepeats(app, event.key.keysym.sym)) break;
      handleKey(game, app, event.key.keysym.sym, event.key.timestamp);
      break;
    default:
      break;
  }
}
