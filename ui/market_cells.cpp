// Periodic-table placement and the market colour of a cell.
#include "ui/market_cells.h"

#include <algorithm>
#include <cmath>

#include "world/economy.h"
#include "world/market.h"

namespace UI {

bool periodicCell(int z, int& column, int& row) {
  // One row of the placement table: atomic numbers first..last sit on row,
  // at column z + shift.
  struct Band {
    int first, last, row, shift;
  };
  static constexpr Band kBands[] = {
      {1, 1, 0, -1},     {2, 2, 0, 15},     {3, 4, 1, -3},     {5, 10, 1, 7},     {11, 12, 2, -11},
      {13, 18, 2, -1},   {19, 36, 3, -19},  {37, 54, 4, -37},  {55, 56, 5, -55},  {57, 71, 7, -54},
      {72, 86, 5, -69},  {87, 88, 6, -87},  {89, 103, 8, -86}, {104, 118, 6, -101},
  };
  for (const Band& b : kBands) {
    if (z >= b.first && z <= b.last) {
      column = z + b.shift;
      row = b.row;
      return true;
    }
  }
  return false;
}

namespace {

constexpr SDL_Color kNoUse{30, 34, 42, 200};
constexpr SDL_Color kNeutral{56, 72, 96, 218};

// A colour channel from a base and a slope at t in 0..1, truncated toward zero.
Uint8 channel(double base, double slope, double t) {
  return static_cast<Uint8>(std::clamp(base + slope * t, 0.0, 255.0));
}

}  // namespace

SDL_Color marketCellColor(const Market& market, int e) {
  if (econPrimaryFunction(e) < 0) return kNoUse;
  double ratio = 0.0;
  if (e >= 0 && static_cast<std::size_t>(e) < market.prices.size()) {
    const double reference = marketReferencePrice(e);
    if (!(reference > 0.0)) return kNeutral;
    ratio = market.prices[static_cast<std::size_t>(e)] / reference;
  } else {
    ratio = market.pricePressure();
  }
  if (std::isnan(ratio)) return kNeutral;
  if (ratio > 1.15) {
    const double t = std::min(1.0, std::log(ratio) / std::log(4.0));
    return SDL_Color{channel(96, 150, t), channel(62, -26, t), channel(66, -26, t), 230};
  }
  if (ratio < 0.87) {
    // Free or below: the cheapest look.
    const double t = ratio > 0.0 ? std::min(1.0, std::log(1.0 / ratio) / std::log(5.0)) : 1.0;
    return SDL_Color{channel(38, 30, t), channel(96, 150, t), channel(104, 40, t), 230};
  }
  return kNeutral;
}

}  // namespace UI
