#pragma once
// The window manager's own pieces, shared by the window kinds and the tests:
// placement, stacking, the common frame, titles, and each kind's draw
// function and press handler.
#include <SDL.h>

#include <string>

#include "ui/ui.h"

struct Game;

namespace UI {

// True when (x, y) lies in the rectangle, left and top edges included,
// right and bottom edges excluded. No sum overflows.
bool inRect(const SDL_Rect& r, int x, int y);

// A window opens with at least this many pixels of the screen below it: the
// map draws its row of action buttons there, over the windows, and a
// window's controls (at least 6 pixels above its bottom edge) stay above
// that row.
inline constexpr int WINDOW_FOOT_ROOM = 28;

// Where a new window of the kind opens on a screen of w by h pixels, the
// cascade index n counting the windows it steps away from. It keeps 8
// pixels from the top and the sides and WINDOW_FOOT_ROOM from the bottom,
// growing shorter where the screen is too low for it.
SDL_Rect defaultWindowRect(WindowKind kind, int w, int h, int cascade);
// The shipyard's own placement (no cascade), within the same margins.
SDL_Rect shipyardWindowRect(int w, int h);

// Moves the window with that id to the top (unless it is there already) and
// focuses the id, even when no window has it.
void bringWindowToFront(WindowState& state, int id);
// The common opening rule of the per-star kinds: the open window of the same
// kind and star comes to the front, else a new one opens with the cascade
// index of the number of open windows.
void openWindow(WindowState& state, WindowKind kind, int star, int w, int h);

// The window of the list with that id, where a press handler (which gets a
// copy) changes what the window keeps, such as its scroll; null when none.
Window* storedWindow(WindowState& state, int id);
// Index into state.windows of the topmost window containing (x, y); -1 none.
int windowAt(const WindowState& state, int x, int y);
// The close box of a window, and whether a point lies in it.
SDL_Rect closeBoxRect(const Window& window);
bool inCloseBox(const Window& window, int x, int y);

// The common frame: shadow, body, title bar, border, title and close box.
// The close box lights up under the mouse.
void drawWindowFrame(SDL_Renderer* renderer, const Window& window, const std::string& title, bool active,
                     const MouseState& mouse);

// The title a window of the kind shows for the star, with the kind's
// fallback when the star is not valid. A kind outside 0..9 is titled as Trade.
std::string windowTitle(const Game& game, WindowKind kind, int star);

// ---- the kinds' own draw functions and press handlers -----------------------
// Every kind draws and takes presses through one signature each, so that the
// window manager finds both in one row per kind. Each draw function draws
// the frame through drawWindowFrame and then its contents; each press
// handler gets a copy of the window (it may open or close windows and so
// move the list) and the press, and takes it. What a handler returns is for
// its own callers: the window manager takes a press that reached a window
// whatever the handler made of it.

// What a window is drawn with besides the game and the window itself: the
// map selection, the window state (text fields, brokerage board, shipyard
// question), whether the window has the focus, and the frame's mouse.
struct WindowDrawInput {
  const HudSelection& selection;
  const WindowState& state;
  bool active = false;
  MouseState mouse;
};

void drawSystemWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleSystemWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                 const MousePress& press);

void drawTradeWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleTradeWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                const MousePress& press);

void drawContractsWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleContractsWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                    const MousePress& press);

// Shipyard list rows shown at once for the window's height, never below 1.
int shipyardMaxRows(const Window& window);
void drawShipyardWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleShipyardWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                   const MousePress& press);

void drawCargoWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleCargoWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                const MousePress& press);

void drawShipFitWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleShipFitWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                  const MousePress& press);

void drawTransactionsWindow(SDL_Renderer* renderer, const Game& game, const Window& window,
                            const WindowDrawInput& in);

void drawExchangeWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleExchangeWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                   const MousePress& press);

// One line of the system price breakdown: the label in muted at (x, y), the
// note at x + 96, and "X%.2F" of the factor ending at x + w, green from 1.6,
// muted up to 1.08.
void drawPriceFactor(SDL_Renderer* renderer, int x, int y, int w, const char* label, const std::string& note,
                     double factor);
void drawColonyWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleColonyWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                 const MousePress& press);

// Where every control of the high-tech exchange lies for the window's
// rectangle; drawing and presses both use it.
struct ExoticsLayout {
  SDL_Rect buy[3];     // per exotic kind
  SDL_Rect sell[3];
  SDL_Rect amount;     // the amount box
  SDL_Rect containment;
  SDL_Rect plating;
  SDL_Rect forge[7];   // per chromocore stat
  int rowTop = 0;      // first market row's name line
  int rowHeight = 58;  // pitch of the market rows
};
ExoticsLayout exoticsLayout(const Window& window);
void drawExoticsWindow(SDL_Renderer* renderer, const Game& game, const Window& window, const WindowDrawInput& in);
bool handleExoticsWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                  const MousePress& press);

}  // namespace UI
