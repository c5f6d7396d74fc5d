#pragma once
// The main loop: one frame after another measures the real time step, pumps
// the music, reads the events, advances the simulation and draws, until the
// player quits or a smoke run has presented its twelve frames.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "app/frameclock.h"
#include "local/camera.h"
#include "local/localscene.h"
#include "ui/ui.h"

struct Game;
struct Ship;
struct Media;


// The application state the loop owns besides the Game, passed by reference
// to whatever needs it.
struct AppState {
  View3D mapView;
  UI::WindowState windows;
  LocalScene local;  // the local-flight scene; active decides the mode of each frame
  View3D localView{0.0, 0.0, 0.0, 0.0, 0.0, 4.2, false, 800.0, 0.5};
  int selectedStar = -1;
  int selectedAgent = -1;
  int selectedElement = 0;
  bool followSelected = false;
  bool paused = true;
  double simSpeed = 1.0;  // game years per real second: 1, 2, 5 or 10
  bool showControls = false;
  bool localMapOverlay = false;
  double localMapZoom = 0.8;
  double localViewScale = 0.6;
  bool pendingMining = false, pendingDock = false, pendingLock = false, pendingFire = false;
  bool mouseFireHeld = false;
  bool relativeMouse = false;
  double escConfirmTimer = 0.0;  // seconds
  double robConfirmTimer = 0.0;  // seconds
  int robTarget = -1;
  std::string robTargetTag;  // who robTarget was when the prompt was shown
  int titleCounter = 0;
  int smokeFrames = 0;
  bool quitRequested = false;
  int windowWidth = 1200, windowHeight = 900;
  bool smokeMode = false;
  bool localSmokeMode = false;
  std::string saveFile;  // where F5, F9 and ESC save and load; empty: savePath()
};

// A smoke run ends after presenting this many frames.
inline constexpr int SMOKE_FRAMES = 12;

// The state a loop starts with on a built (or loaded) world.
AppState initialAppState(const Game& game, bool smokeMode, bool localSmokeMode, int windowWidth, int windowHeight);
// The advisor's tutorial greets a world built new: every smoke run, and a
// normal start unless the title shell loaded a save (it returned 2); a
// loaded game starts as startLoadedAdvisor leaves it.
void setUpAdvisorAtStart(UI::WindowState& windows, const Game& game, bool smokeMode, int shellResult);
// A game that was loaded keeps its advisor: the tutorial counts as done and
// the overlay starts hidden, so arrival reports, the high-tech introduction
// and the deep model (V) work at once; the star the player is at counts as
// seen.
void startLoadedAdvisor(UI::WindowState& windows, const Game& game);

// SDL's keyboard state, indexed by scancode.
const uint8_t* gameKeyboardState();
double clampDouble(double v, double lo, double hi);
// Length of the ship's velocity, a fraction of light speed.
double shipSpeed(const Ship& ship);
// Runs Game::update in steps of at most 0.01 years, at most 32 a call;
// what is left over is dropped. Returns the steps run.
int advanceGame(Game& game, double years);
// Re-seats the selection and the map camera on the player's ship (or the
// first agent, or star 0) after a load.
void resetSelectionAfterLoad(Game& game, View3D& mapView, UI::WindowState& windows, int w, int h, int& star,
                             int& agent, bool& follow);

// The real time step of a frame from two performance-counter readings, in
// seconds, never above 0.25.
double frameSeconds(uint64_t start, uint64_t previous, uint64_t frequency);
// The frame's work between input and drawing: confirmation timers, the time
// step, the one-frame requests and the camera follow.
void stepFrame(Game& game, AppState& app, double dt);
// Clears the frame and draws the map, the HUD, the windows and the cards.
void drawFrame(SDL_Renderer* renderer, const Game& game, const AppState& app, SDL_Texture* portrait = nullptr);
// The selection record the interface calls get this frame.
UI::HudSelection hudSelection(const AppState& app);
// Runs frames until the player quits or a smoke run is done.
void runMainLoop(Game& game, AppState& app, Media& media, FrameClock& clock = sdlClock());
