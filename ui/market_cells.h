#pragma once
// The periodic-table cells every market view shares: where an element sits
// in the 18-column table, and the fill that tells at a glance how dear or
// cheap it is at a market against its reference price.
#include <SDL.h>

struct Market;

namespace UI {

// The table place of the element with atomic number z, columns and rows
// from 0: rows 0 to 6 are the periods, the lanthanides fill row 7 and the
// actinides row 8, both from column 3. False (outputs untouched) for z
// outside 1..118.
bool periodicCell(int z, int& column, int& row);

// The fill of an element's cell at the market: dark for an element of no
// industrial use, reddening from 1.15 times the reference price up to four
// times, greening from 0.87 times down to a fifth, neutral between, for an
// element without a reference price and for a ratio that is not a number.
// A price of 0 or below counts as the cheapest. An element outside the
// market's price list is judged by the market's mean price pressure.
SDL_Color marketCellColor(const Market& market, int element);

}  // namespace UI
