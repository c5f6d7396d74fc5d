#include "app/mainloop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/buttons.h"
#include "app/commands.h"
#include "app/input.h"
#include "app/localflight.h"
#include "app/mapview.h"
#include "app/media.h"
#include "app/music.h"
#include "app/title.h"
#include "game/game.h"
#include "local/localgen.h"
#include "text/render2d.h"
#include "world/element.h"

AppState initialAppState(const Game& game, bool smokeMode, bool localSmokeMode, int windowWidth, int windowHeight) {
  AppState app;
  const bool anyStar = game.starCount() > 0;
  if (game.validAgent(game.playerAgent)) {
    const int s = game.agents[static_cast<std::size_t>(game.playerAgent)].star;
    app.selectedStar = game.validStar(s) ? s : (anyStar ? 0 : -1);
    app.selectedAgent = game.playerAgent;
  } else {
    app.selectedStar = anyStar ? 0 : -1;
    app.selectedAgent = game.agents.empty() ? -1 : 0;
  }
  app.selectedElement = std::max(0, elementIndex("Fe"));
  app.followSelected = app.selectedAgent >= 0;
  app.paused = !smokeMode;
  app.smokeMode = smokeMode;
  app.localSmokeMode = localSmokeMode;
  app.windowWidth = clampedWindowSide(windowWidth);
  app.windowHeight = clampedWindowSide(windowHeight);
  if (localSmokeMode) {
    // A local smoke run starts in flight at the start star, beside the first
    // rock and facing it.
    buildLocalScene(game, std::max(app.selectedStar, 0), app.local);
    app.local.active = true;
    if (!app.local.rocks.empty()) {
      const LocalRock& rock = app.local.rocks.front();
      app.local.position = {rock.x + 4.0, rock.y, rock.z};
      app.local.forward = {-1.0, 0.0, 0.0};
      app.local.up = {0.0, 0.0, 1.0};
    }
  }
  return app;
}

const uint8_t* gameKeyboardState() { return SDL_GetKeyboardState(nullptr); }

int advanceGame(Game& game, double years) {
  int steps = 0;
  while (years > 0.0 && steps < 32) {
    const double step = std::min(0.01, years);
    game.update(step);
    years -= step;
    ++steps;
  }
  return steps;
}

void resetSelectionAfterLoad(Game& game, View3D& mapView, UI::WindowState& windows, int w, int h, int& star,
                             int& agent, bool& follow) {
  agent = -1;
  star = -1;
  int a = game.playerAgent;
  if (!game.validAgent(a)) a = game.agents.empty() ? -1 : 0;
  if (a >= 0) {
    const Agent& ag = game.agents[static_cast<std::size_t>(a)];
    agent = a;
    if (game.validStar(ag.star)) {
      star = ag.star;
    } else if (game.validStar(ag.journeyTarget)) {
      star = ag.journeyTarget;
    }
    mapView.x = ag.ship.x;
    mapView.y = ag.ship.y;
    mapView.z = ag.ship.z;
  } else if (game.starCount() > 0) {
    star = 0;
    const ClusterStar& s0 = game.cluster.stars.front();
    mapView.x = s0.x;
    mapView.y = s0.y;
    mapView.z = s0.z;
  }
  follow = agent >= 0;
  windows = UI::WindowState{};
  startLoadedAdvisor(windows, game);
  UI::resetFactionSummaryCache();
  if (star >= 0) UI::openSystemWindow(windows, star, w, h);
}

double frameSeconds(uint64_t start, uint64_t previous, uint64_t frequency) {
  if (frequency == 0) return 0.0;
  return std::min(0.25, static_cast<double>(start - previous) / static_cast<double>(frequency));
}

void stepFrame(Game& game, AppState& app, double dt, uint32_t nowMs) {
  // The prompts' spans are real time on the key events' clock: a frame's dt
  // is clamped, and a loop held by a save would stretch it.
  dropExpiredPrompts(game, app, nowMs);
  if (app.local.active) {
    // Local flight runs on real seconds; the strategic clock stands still.
    int rx = 0, ry = 0;
    if (app.relativeMouse) SDL_GetRelativeMouseState(&rx, &ry);
    stepLocalFlight(game, app, localFrameInput(app, gameKeyboardState(), rx, ry), dt);
    // Local flight ended by itself (the ship lost, docked): the ESC presses
    // meant for it land on the map as a run, as if they had closed it.
    if (!app.local.active) startEscRun(game, app, nowMs);
  } else if (!app.paused) {
    advanceGame(game, app.simSpeed * dt);
  }
  app.pendingMining = app.pendingDock = app.pendingLock = app.pendingFire = false;

  if (game.validAgent(app.selectedAgent) && !game.playerCanSeeAgent(app.selectedAgent)) {
    app.selectedAgent = game.playerAgent;
  }
  if (app.followSelected && game.validAgent(app.selectedAgent)) {
    const Ship& ship = game.agents[static_cast<std::size_t>(app.selectedAgent)].ship;
    app.mapView.x = ship.x;
    app.mapView.y = ship.y;
    app.mapView.z = ship.z;
  }
  if (app.local.active) return;  // the advisor and the exchange board live on the map
  UI::updateVisualNovel(app.windows, game, dt, app.windowWidth, app.windowHeight);
  UI::updateExchangeBoard(app.windows, game);
}

UI::MouseState platformMouse() {
  UI::MouseState mouse;
  const Uint32 buttons = SDL_GetMouseState(&mouse.x, &mouse.y);
  mouse.leftHeld = (buttons & SDL_BUTTON_LMASK) != 0;
  return mouse;
}

void drawFrame(SDL_Renderer* renderer, const Game& game, const AppState& app, const UI::MouseState& mouse,
               uint32_t ticks, SDL_Texture* portrait) {
  SDL_SetRenderDrawColor(renderer, 3, 5, 14, 255);
  SDL_RenderClear(renderer);
  const int w = app.windowWidth, h = app.windowHeight;
  std::vector<ActionButton> row;
  if (app.local.active) {
    // Local flight draws its scene and the button row, nothing of the map.
    drawLocalFrame(renderer, game, app);
    buildActionButtons(game, app, row);
    drawActionButtons(renderer, row, mouse);
    return;
  }
  MapFrameInput in;
  in.view = &app.mapView;
  in.selectedStar = app.selectedStar;
  in.selectedAgent = app.selectedAgent;
  in.selectedElement = app.selectedElement;
  in.w = w;
  in.h = h;
  drawMapLayers(renderer, game, in);
  const UI::HudSelection sel = hudSelection(app);
  UI::drawHud(renderer, game, w, h, sel);
  UI::drawWindows(renderer, game, w, h, sel, app.windows, mouse);
  buildActionButtons(game, app, row);
  drawActionButtons(renderer, row, mouse);
  UI::drawVisualNovel(renderer, app.windows, w, h, actionRowTop(row, h), portrait, ticks);
  if (app.showControls) UI::drawControlsCard(renderer, w, h);
}

void drawBusyFrame(SDL_Renderer* renderer, const Game& game, const AppState& app, const UI::MouseState& mouse,
                   uint32_t ticks, const char* text, SDL_Texture* portrait) {
  drawFrame(renderer, game, app, mouse, ticks, portrait);
  constexpr int SCALE = 2;
  const int tw = UI::textWidth(text, SCALE);
  const int bw = tw + 40, bh = 7 * SCALE + 28;
  const int bx = (app.windowWidth - bw) / 2, by = (app.windowHeight - bh) / 2;
  UI::fillRect(renderer, bx, by, bw, bh, SDL_Color{8, 12, 22, 235});
  UI::strokeRect(renderer, bx, by, bw, bh, UI::P::edge);
  UI::drawText(renderer, bx + 20, by + 14, text, UI::P::accent, SCALE);
}

void runMainLoop(Game& game, AppState& app, Media& media, FrameClock& clock) {
  // A save or a load holds the loop: the window says so first.
  app.showBusy = [&game, &app, &media, &clock](const char* text) {
    drawBusyFrame(media.renderer, game, app, platformMouse(), clock.ticks(), text, media.portraitTexture);
    SDL_RenderPresent(media.renderer);
  };
  // SDL stamps an event when it takes it in from the window system, and
  // nothing takes events in while the work runs: they are taken in here, so
  // that every key pressed meanwhile is stamped no later than the time
  // returned.
  app.endBusy = [&clock] {
    SDL_PumpEvents();
    return clock.ticks();
  };
  const uint64_t frequency = clock.frequency();
  uint64_t previous = clock.counter();
  for (;;) {
    const uint64_t start = clock.counter();
    const double dt = frameSeconds(start, previous, frequency);

    Shell::pumpMusic(media.music, media.musicTracks, media.musicEnabled);

    app.quitRequested = false;
    SDL_Event event;
    // Once the player has quit, what is left in the queue is not acted on.
    while (!app.quitRequested && SDL_PollEvent(&event)) handleEvent(game, app, event, platformMouse());
    setWindowBack(media.window, app.windowWidth, app.windowHeight, app.restoreWindowSize);
    // The map turns while W, A, S, D or X is held, unless a text field is
    // taking the letters.
    syncRelativeMouse(app);
    if (!app.local.active && !UI::textFieldActive(app.windows))
      updateCameraRotation(app.mapView, gameKeyboardState(), std::min(0.05, dt));

    stepFrame(game, app, dt, clock.ticks());

    if (!app.local.active) refreshWindowTitle(media.window, game, app);
    drawFrame(media.renderer, game, app, platformMouse(), clock.ticks(), media.portraitTexture);
    SDL_RenderPresent(media.renderer);

    if (app.smokeMode && ++app.smokeFrames >= SMOKE_FRAMES) break;
    if (app.quitRequested) break;

    const double elapsed = static_cast<double>(clock.counter() - start) / static_cast<double>(frequency);
    if (elapsed < 0.010) clock.delay(static_cast<Uint32>(std::ceil((0.010 - elapsed) * 1000.0)));
    previous = start;
  }
  // The hooks use this loop's renderer and clock: they go with them.
  app.showBusy = nullptr;
  app.endBusy = nullptr;
}
