#pragma once
// The action-button row along the bottom edge: rebuilt from the game and the
// loop's state for every draw and every click test, never kept.
#include <SDL.h>

#include <string>
#include <vector>

#include "ui/ui.h"

struct Game;
struct AppState;

namespace ButtonAction {
enum : int {
  EnterLocal = 1, GoTo = 2, Stop = 3, Trade = 4, Fit = 5, Switch = 6, Repair = 7, Colony = 8, Cargo = 9,
  Pause = 10, Speed = 11, Log = 12, Fire = 13, Mine = 14, Dock = 15, Lock = 16, ZoomIn = 17, ZoomOut = 18,
  MapView = 19, ExitLocal = 20,
};
}

struct ActionButton {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 24;
  std::string label;
  SDL_Color color{0, 0, 0, 255};
  bool enabled = false;
  bool highlighted = false;
  int action = 0;
};

// One button before layout.
struct ButtonEntry {
  int action = 0;
  std::string label;
  SDL_Color color{0, 0, 0, 255};
  bool enabled = false;
  bool highlighted = false;
};

// The star the player acts on: where the player's ship is docked, else the
// selected star (maybe -1).
int actionStar(const Game& game, int selectedStar);

// Empties the row and fills it for the current mode (local flight while the
// scene is active, else the map), laid out for the loop's window size.
void buildActionButtons(const Game& game, const AppState& app, std::vector<ActionButton>& row);
// Carries out one action; numbers outside 1..20 do nothing.
void runButtonAction(Game& game, AppState& app, int action);
// The top of the row, its highest button's (a row may take more than one
// line), or `bottom` for an empty row.
int actionRowTop(const std::vector<ActionButton>& row, int bottom);
// The first button holding the point (half-open rectangles), or null.
const ActionButton* buttonAt(const std::vector<ActionButton>& row, int x, int y);
// Draws the row with the frame's mouse.
void drawActionButtons(SDL_Renderer* renderer, const std::vector<ActionButton>& row, const UI::MouseState& mouse);
// Opens a window of the kind at the action star and selects that star;
// nothing without one.
void openAtActionStar(Game& game, AppState& app, void (*open)(UI::WindowState&, int star, int w, int h));
// The next own hull: makes it the player's ship and selects and follows it;
// the status line names it, or says there is no other.
void switchToNextHull(Game& game, AppState& app);
