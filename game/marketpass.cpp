// The market pass.
//
// A cluster holds far too many markets to update every tick, so each tick
// updates a share of them in turn, proportional to the tick's length: the
// whole cluster is swept once per game year, and each market is advanced by
// the time that has really passed since its own last update.
#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace {

// Sine and cosine of the wave's phase steps from one element to the next.
struct WaveSteps {
  double sinStep, cosStep;        // 137 radians
  double sinFastStep, cosFastStep;  // 1.83 x 137 radians
};

const WaveSteps& waveSteps() {
  static const WaveSteps steps{std::sin(137.0), std::cos(137.0), std::sin(1.83 * 137.0), std::cos(1.83 * 137.0)};
  return steps;
}

// The demand wave: a slowly moving preference boost of 0..25 percent per
// element, a closed formula of time, market and element (no state, no draws):
// with phi = 0.03 t + 73 m + 137 j, w = sin(phi) sin(1.83 phi), the boost is
// 25 w where w > 0, else 0. The phases of successive elements differ by fixed
// angles, so the sines are carried from element to element by rotation: four
// trigonometric calls a market instead of two per element (the market pass
// would otherwise spend nearly a third of its time here). The rotation agrees
// with direct evaluation to within the rounding of the phase itself.
void setDemandWave(Market& market, double time, int marketIndex) {
  if (market.demandWave.empty()) market.demandWave.assign(market.prices.size(), 0.0);
  const WaveSteps& step = waveSteps();
  const double base = 0.03 * time + 73.0 * static_cast<double>(marketIndex);
  double s = std::sin(base), c = std::cos(base);
  double sf = std::sin(1.83 * base), cf = std::cos(1.83 * base);
  const std::size_t n = market.demandWave.size();
  for (std::size_t j = 0; j < n; ++j) {
    const double w = s * sf;
    market.demandWave[j] = w > 0.0 ? 25.0 * w : 0.0;
    const double sNext = s * step.cosStep + c * step.sinStep;
    c = c * step.cosStep - s * step.sinStep;
    s = sNext;
    const double sfNext = sf * step.cosFastStep + cf * step.sinFastStep;
    cf = cf * step.cosFastStep - sf * step.sinFastStep;
    sf = sfNext;
  }
}

}  // namespace

void Game::updateMarkets(double dt) {
  const int count = static_cast<int>(markets.size());
  if (count <= 0) return;
  marketSetClusterLevel(clusterLevel);

  if (marketClock.size() != markets.size()) {
    // A new or resized world: every market is a year behind.
    marketClock.assign(markets.size(), time - 1.0);
    marketCursor = 0;
    marketCarry = 0.0;
  } else if (marketCursor < 0 || marketCursor >= count) {
    marketCursor = 0;
  }

  // The carry always stays in [0, 1): when a tick makes every market due, the
  // carry keeps only the fraction, else all later ticks would sweep the whole
  // cluster. A carry that is not a valid fraction counts as 0.
  const double step = (std::isfinite(dt) && dt > 0.0) ? dt : 0.0;
  const double carry = (std::isfinite(marketCarry) && marketCarry >= 0.0 && marketCarry < 1.0) ? marketCarry : 0.0;
  const double due = step * static_cast<double>(count) + carry;
  int n = 0;
  if (!std::isfinite(due)) {
    n = count;
    marketCarry = 0.0;
  } else {
    const double whole = std::floor(due);
    n = whole >= static_cast<double>(count) ? count : static_cast<int>(whole);
    marketCarry = due - whole;
  }
  if (n <= 0) return;

  int d = marketCursor;
  for (int i = 0; i < n; ++i) {
    marketCursor = (d + 1) % count;
    const double elapsed = std::max(0.0, time - marketClock[d]);
    if (elapsed > 0.0) {
      Market& market = markets[d];
      setDemandWave(market, time, d);
      market.update(elapsed);
      marketClock[d] = time;
    }
    d = marketCursor;
  }
}
