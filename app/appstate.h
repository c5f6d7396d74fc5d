#pragma once
// The application state the main loop owns besides the Game, and what the
// loop's parts (input, buttons, local flight, the window title) read off it.
// The loop itself is in mainloop.h; its parts include this header only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/window_size.h"
#include "local/camera.h"
#include "local/localscene.h"
#include "ui/ui.h"

struct Ship;

// Spans of time on the key events' own clock (SDL's milliseconds), each
// counted from a key's stamp by withinMs. ESC twice within this long saves
// and quits:
inline constexpr std::uint32_t QUIT_WINDOW_MS = 3000;
// R twice on the same hull within this long attacks it:
inline constexpr std::uint32_t ROB_WINDOW_MS = 4000;
// An ESC within this long of the last press of a run of ESC that closed or
// hid something belongs to that run: it never offers to quit.
inline constexpr std::uint32_t ESC_RUN_MS = 1000;

// Milliseconds from `from` to `to` on the key events' clock, across its
// wrap; negative when `to` is the earlier.
inline std::int64_t msFrom(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }
// Whether `to` is less than `span` milliseconds after `from` (and not before
// it): the one rule of every span above.
inline bool withinMs(std::uint32_t from, std::uint32_t to, std::uint32_t span) {
  const std::int64_t d = msFrom(from, to);
  return d >= 0 && d < static_cast<std::int64_t>(span);
}

// A prompt that a second press of its key answers (ESC's save and quit, R's
// attack): the status line it put up, the stamp of the press that put it up
// and its span. It is up while that line is still the status line: a
// message that replaced it took the prompt down with it.
struct KeyPrompt {
  std::string text;
  std::uint32_t shownAt = 0;
  std::uint32_t spanMs = 0;
};

// The work that held the loop last: a save (F5, ESC's save and quit) or a
// load (F9).
enum class HeldWork { None, Save, Load };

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
  // The prompts of ESC's save and quit and of R's attack; empty: none up.
  std::optional<KeyPrompt> quitPrompt, robPrompt;
  int robTarget = -1;
  std::string robTargetTag;  // who robTarget was when the prompt was shown
  // The last press of the run of ESC going on, on the key events' clock: a
  // run is started by an ESC that closed or hid something, by the end of a
  // save or a load that held the loop and by local flight ending by itself
  // (the ship lost, docked). Empty: no run.
  std::optional<std::uint32_t> escRunAt;
  // When the last save or load that held the loop ended, on that clock: keys
  // stamped up to then were pressed while it ran.
  std::optional<std::uint32_t> heldUntil;
  // What that work was, until a press that may change the world (a command,
  // a mouse button) is dispatched: an F5 or F9 pressed during it is merged
  // into it only when it is of the same kind and nothing came between them.
  HeldWork lastHeld = HeldWork::None;
  // Frames since the window title's status line was last written; it is
  // written every TITLE_FRAMES frames (refreshWindowTitle).
  static constexpr int TITLE_FRAMES = 12;
  int titleCounter = 0;
  int smokeFrames = 0;
  bool quitRequested = false;
  int windowWidth = 1200, windowHeight = 900;  // the size laid out for, never below the minimum once reported
  bool restoreWindowSize = false;  // the loop sets the window back to windowWidth x windowHeight
  bool smokeMode = false;
  bool localSmokeMode = false;
  std::string saveFile;  // where F5, F9 and ESC save and load; empty: savePath()
  // Draws and presents one frame with a line of text before work that holds
  // the loop for a while (a save or a load); empty where nothing is drawn.
  std::function<void(const char* text)> showBusy;
  // Called once that work is done: takes in the events that came meanwhile
  // and returns the clock's milliseconds then. Empty where the hold is not
  // measured (keys are then never taken for ones pressed during it).
  std::function<std::uint32_t()> endBusy;
};

// Whether a key stamped at this time was pressed while a save or a load held
// the loop.
bool pressedWhileHeld(const AppState& app, std::uint32_t timestamp);

// Has the next frame write the window title, after a command that changed
// what it shows.
inline void refreshTitle(AppState& app) { app.titleCounter = AppState::TITLE_FRAMES - 1; }

// The selection record the interface calls get this frame.
UI::HudSelection hudSelection(const AppState& app);
double clampDouble(double v, double lo, double hi);
// Length of the ship's velocity, a fraction of light speed.
double shipSpeed(const Ship& ship);
