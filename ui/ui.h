#pragma once
// The strategic interface as the main loop sees it: the window state it owns,
// the selection it hands to every call, the drawing calls of a map frame, the
// input handlers it offers events to first, and the window openers its keys
// and buttons call. Everything here runs on the main thread.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/arbitrage.h"
#include "ui/advisor_state.h"

struct Game;

namespace UI {

// The ten kinds of floating window. A value outside 0..9 is drawn as a Trade
// window and has no click handler.
enum class WindowKind : int {
  System = 0,
  Trade = 1,
  Contracts = 2,
  Shipyard = 3,
  Cargo = 4,
  ShipFit = 5,
  Transactions = 6,
  Exchange = 7,
  Colony = 8,
  Exotics = 9,
};

// One floating window (a plain value; the list holds copies).
struct Window {
  int id = 0;                            // unique within its WindowState, never reused
  WindowKind kind = WindowKind::System;
  int star = -1;                         // the star it shows; -1 for Transactions
  SDL_Rect rect{0, 0, 0, 0};             // screen pixels; changed by dragging and by a resize
  bool dragging = false;                 // the title bar is held
  int grabDx = 0;                        // mouse minus corner when the drag began
  int grabDy = 0;
  int scroll = 0;                        // first list row shown, never below 0
  int cascade = 0;                       // the cascade step it opened with (placeWindowsOnScreen)
};

// Everything the floating windows keep between frames. Default construction
// gives no open window and both text fields idle.
struct WindowState {
  std::vector<Window> windows;       // bottom to top: the last is drawn last, hit first
  std::vector<ArbitrageDeal> exchangeBoard;  // the brokerage's cached deals, as the game ranked them
  int exchangeBoardStar = -1;        // star the brokerage board was computed for
  double exchangeBoardTime = -1e18;  // game time of that computation
  int exchangeFilter = -1;           // element picked on the brokerage, -1 all
  int exchangeBoardFilter = -1;      // filter the cached board was computed with
  bool exchangePickerOpen = false;
  bool exchangeSharesPage = false;
  int nextWindowId = 1;
  int focusedWindowId = -1;
  int draggedWindowId = -1;
  std::string amountText;            // digits and at most one point, at most 12 characters
  bool amountEditing = false;
  int renameStar = -1;               // star being renamed, -1 none
  std::string renameText;            // at most 12 code points, no byte of 32 or below
  int shipyardConfirmClass = -1;     // hull class awaiting the shipyard's second click
  VisualNovelState visualNovel;      // the advisor overlay
};

// The mouse as the main loop read it once for the frame: where it is and
// whether the left button is held. Drawing takes it as a value for the
// buttons' hover and pressed looks and the close boxes; nothing in the
// interface reads the platform's mouse itself.
struct MouseState {
  int x = 0;
  int y = 0;
  bool leftHeld = false;
};

// One mouse press offered to the windows: where it fell, the SDL button
// (1 left, 3 right), and the size of the screen the windows stand on (a
// window the press opens is placed for it). The window manager and every
// kind's press handler take the press in this one form.
struct MousePress {
  int x = 0;
  int y = 0;
  int button = 0;
  int screenW = 0;
  int screenH = 0;
};

// The map selection and clock that the main loop packs before every call.
// After handleMouseDown it copies back star, agent, element and follow.
struct HudSelection {
  int star = -1;
  int agent = -1;
  int element = 0;
  bool paused = false;
  bool follow = false;
  bool showControls = false;
  double speed = 1.0;
  double rate = 1.0;  // game years per real second, as the HUD shows it
};

// ---- a map frame, in the order the main loop calls them ---------------------

void updateVisualNovel(WindowState& state, Game& game, double dt, int w, int h);
void updateExchangeBoard(WindowState& state, const Game& game);
void drawHud(SDL_Renderer* renderer, const Game& game, int w, int h, const HudSelection& selection);
void drawWindows(SDL_Renderer* renderer, const Game& game, int w, int h, const HudSelection& selection,
                 const WindowState& state, const MouseState& mouse);
// The advisor overlay at the frame's clock (milliseconds: the prompt and the
// target tag blink by it), with the overlay's own glitches. `rowTop` is the
// top of the button row along the bottom (h without one): the portrait
// stands above it, clear of its buttons.
void drawVisualNovel(SDL_Renderer* renderer, const WindowState& state, int w, int h, int rowTop,
                     SDL_Texture* portrait, std::uint32_t ticks);
// The key card over the whole screen, dimming what lies beneath.
void drawControlsCard(SDL_Renderer* renderer, int w, int h);

// Makes the HUD's faction panel rebuild its rows on the next draw: after a
// load, whose world may have the same counts at the same address.
void resetFactionSummaryCache();

// ---- input ----------------------------------------------------------------

// The advisor overlay's keys: V, and Return (false when the overlay is not
// shown and the key is free for the main loop).
void toggleVisualNovel(WindowState& state, Game& game);
bool advanceVisualNovel(WindowState& state, Game& game, int w, int h);
// ESC: hides the overlay where it stands, as V does (V shows a tutorial
// slide again; a report is over). False when it was not shown.
bool dismissVisualNovel(WindowState& state);

// True while the amount field or a rename has the keyboard. The main loop
// acts on its letter keys (E among them) only while this is false, so that a
// letter typed into a field reaches the field.
bool textFieldActive(const WindowState& state);
// The editing keys of the active text field (an SDL key code); true when a
// field is active (it then takes every key).
bool handleKeyDown(WindowState& state, Game& game, int key);
// Typed text (a UTF-8 fragment of any length) for the active field; a null
// pointer is ignored.
void handleTextInput(WindowState& state, const char* utf8);

// A press offered to the windows top-down; true when a window took it. A
// press outside every window ends amount editing (not a rename) and gives false.
bool handleMouseDown(WindowState& state, Game& game, HudSelection& selection, const MousePress& press);
// Moves a dragged window, kept inside the screen.
void handleMouseMove(WindowState& state, int w, int h, int x, int y);
// Ends a window drag (left button released).
void handleMouseUp(WindowState& state);
// True when the mouse is over a window (the map must not zoom); scrolls a
// Shipyard, Ship-fit, Transactions or Exchange window.
bool handleMouseWheel(WindowState& state, int x, int y, int wheelY);

// ---- windows ----------------------------------------------------------------

// Closes the window with that id and focuses the new top window; an unknown
// id changes nothing.
void closeWindow(WindowState& state, int id);

// Open a window of the kind for the star, or bring the open one to the front
// (the single kinds: ShipFit keeps its star, Exchange and Exotics are
// retargeted), placed for a screen of w by h pixels.
void openSystemWindow(WindowState& state, int star, int w, int h);
void openTradeWindow(WindowState& state, int star, int w, int h);
void openContractsWindow(WindowState& state, int star, int w, int h);
void openCargoWindow(WindowState& state, int star, int w, int h);
void openColonyWindow(WindowState& state, int star, int w, int h);
void openShipFitWindow(WindowState& state, int star, int w, int h);
void openExchangeWindow(WindowState& state, int star, int w, int h);
void openExoticsWindow(WindowState& state, int star, int w, int h);
void openShipyardWindow(WindowState& state, int star, int w, int h);
void openTransactionsWindow(WindowState& state, int w, int h);

// After the screen became w by h pixels: every open window takes the
// rectangle that opening it gives on that screen (its kind's size and place,
// with the cascade step it opened with), so none is left outside the view
// or cut by its edge.
void placeWindowsOnScreen(WindowState& state, int w, int h);

// ---- the amount field ---------------------------------------------------------

// The amount typed into the shared amount field: 1e12 when it is empty, 0 when
// it is not a positive finite number, else the number capped at 1e12.
double requestedAmount(const WindowState& state);

}  // namespace UI
