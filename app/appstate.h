#pragma once
// The application state the main loop owns besides the Game, and what the
// loop's parts (input, buttons, local flight, the window title) read off it.
// The loop itself is in mainloop.h; its parts include this header only.
#include <functional>
#include <string>

#include "local/camera.h"
#include "local/localscene.h"
#include "ui/ui.h"

struct Ship;

// The application state the loop owns besides the Game, passed by reference
// to whatever needs it.
struct AppState {
  View3D mapView;
  UI::WindowState windows;
  LocalScene local;  // the local-flight scene; active decides the mode of each frame
  // Where local flight last docked: the star and the body. Entering local
  // flight at that star again starts beside that body; -1 for none.
  int localDockStar = -1, localDockBody = -1;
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
  // Frames since the window title's status line was last written; it is
  // written every TITLE_FRAMES frames (refreshWindowTitle).
  static constexpr int TITLE_FRAMES = 12;
  int titleCounter = 0;
  int smokeFrames = 0;
  bool quitRequested = false;
  int windowWidth = 1200, windowHeight = 900;
  bool smokeMode = false;
  bool localSmokeMode = false;
  std::string saveFile;  // where F5, F9 and ESC save and load; empty: savePath()
  // Draws and presents one frame with a line of text before work that holds
  // the loop for a while (a save or a load); empty where nothing is drawn.
  std::function<void(const char* text)> showBusy;
};

// Has the next frame write the window title, after a command that changed
// what it shows.
inline void refreshTitle(AppState& app) { app.titleCounter = AppState::TITLE_FRAMES - 1; }

// The selection record the interface calls get this frame.
UI::HudSelection hudSelection(const AppState& app);
double clampDouble(double v, double lo, double hi);
// Length of the ship's velocity, a fraction of light speed.
double shipSpeed(const Ship& ship);
