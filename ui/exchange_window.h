#pragma once
// The brokerage's geometry and the two money windows' lines: one layout
// places the list, the buttons and the element picker for drawing and
// presses alike.
#include <SDL.h>

#include <string>

#include "ui/windows.h"

struct Game;
struct Transaction;

namespace UI {

// Where everything of a brokerage window lies, from its rectangle; screen
// pixels, computed afresh for every draw and press.
struct ExchangeLayout {
  SDL_Rect list{0, 0, 0, 0};
  SDL_Rect buyLicence{0, 0, 0, 0};
  SDL_Rect settleQuota{0, 0, 0, 0};
  SDL_Rect scrollUp{0, 0, 0, 0};
  SDL_Rect scrollDown{0, 0, 0, 0};
  SDL_Rect filter{0, 0, 0, 0};
  SDL_Rect sharesToggle{0, 0, 0, 0};
  SDL_Rect buyShares[8]{};
  SDL_Rect sellShares[8]{};
  SDL_Rect deposit{0, 0, 0, 0};
  SDL_Rect withdraw{0, 0, 0, 0};
  int rowHeight = 14;
  int visibleRows = 0;  // deal rows the list holds
  int pickerX = 0;      // the element picker's top-left corner
  int pickerY = 0;
  int cellW = 34;       // picker cell pitch across and down
  int cellH = 28;
};
ExchangeLayout exchangeLayout(const Window& window);

// The picker cell of the element (drawn and clickable, (cellW - 2) x
// (cellH - 2)); false for an element the table does not place.
bool exchangePickerCell(const ExchangeLayout& layout, int element, SDL_Rect& cell);

// The star the player's flown ship is docked at: a valid player agent whose
// ship is not in transit, at a star index of 0 or more; -1 otherwise.
int exchangeDockedStar(const Game& game);

// The brokerage's first header line (the licence) and its colour; large or
// non-finite sums are cut into the int range before "%d".
struct ExchangeLine {
  std::string text;
  SDL_Color colour;
};
ExchangeLine exchangeLicenceLine(const Game& game);

// A text cut to n code points and padded with blanks to n code points, the
// column form of "%-ns" that never splits a character.
std::string padCodePoints(const std::string& text, int n);

// The journal line as the history shows it: its text (cut at 256 bytes on a
// character start) and colour.
ExchangeLine transactionLine(const Game& game, const Transaction& line);

}  // namespace UI
