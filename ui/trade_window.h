#pragma once
// The trade window's geometry: one
// layout places every cell, box and button for drawing and presses alike.
#include <SDL.h>

#include "ui/windows.h"

struct Game;

namespace UI {

// Where everything of a trade window lies, from its rectangle; screen pixels.
struct TradeLayout {
  SDL_Rect window{0, 0, 0, 0};
  int tableX = 0;   // the periodic table's top-left corner
  int tableY = 0;
  int cellW = 24;   // cell pitch across and down
  int cellH = 24;
  SDL_Rect amountBox{0, 0, 0, 0};
  SDL_Rect buyButton{0, 0, 0, 0};
  SDL_Rect sellButton{0, 0, 0, 0};
  SDL_Rect sellAllButton{0, 0, 0, 0};
  SDL_Rect fuelButton{0, 0, 0, 0};
  SDL_Rect holdButton{0, 0, 0, 0};
};

// The cells come in three sizes by the window's width; the side panel to the
// right of the table is never narrower than 136, even past the window's edge.
TradeLayout tradeLayoutForWindow(const Window& window);
// The drawn and clickable rectangle of the table cell (column, row).
SDL_Rect tradeCellRect(const TradeLayout& layout, int column, int row);

}  // namespace UI
