// The market pass.
//
// A cluster holds far too many markets to update every tick, so each tick
// updates a share of them in turn, proportional to the tick's length: the
// whole cluster is swept once per game year, and each market is advanced by
// the time that has really passed since its own last update.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "world/wide_build.h"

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
//
// Each rotation step waits for the one before, so the waves of up to four
// markets are carried side by side, one market per lane; every lane performs
// exactly the operations of a market carried alone.
constexpr int WAVE_LANES = 4;

typedef double WaveLanes __attribute__((vector_size(8 * WAVE_LANES)));

// Built for AVX2 as well (four lanes in one register there; see
// wide_build.h); the lanes run the same operations either way.
WIDE_BUILD
void setDemandWaves(Market* const* markets, const int* marketIndex, int count, double time) {
  const WaveSteps& step = waveSteps();
  WaveLanes s{}, c{}, sf{}, cf{};
  double* wave[WAVE_LANES] = {};
  std::size_t size[WAVE_LANES] = {};
  std::size_t shortest = 0, longest = 0;
  for (int lane = 0; lane < count; ++lane) {
    Market& market = *markets[lane];
    if (market.demandWave.empty()) market.demandWave.assign(market.prices.size(), 0.0);
    const double base = 0.03 * time + 73.0 * static_cast<double>(marketIndex[lane]);
    s[lane] = std::sin(base);
    c[lane] = std::cos(base);
    sf[lane] = std::sin(1.83 * base);
    cf[lane] = std::cos(1.83 * base);
    wave[lane] = market.demandWave.data();
    size[lane] = market.demandWave.size();
    shortest = lane == 0 ? size[lane] : std::min(shortest, size[lane]);
    longest = std::max(longest, size[lane]);
  }
  const WaveLanes cosStep = WaveLanes{} + step.cosStep;
  const WaveLanes sinStep = WaveLanes{} + step.sinStep;
  const WaveLanes cosFastStep = WaveLanes{} + step.cosFastStep;
  const WaveLanes sinFastStep = WaveLanes{} + step.sinFastStep;
  for (std::size_t j = 0; j < longest; ++j) {
    const WaveLanes w = s * sf;
    if (count == WAVE_LANES && j < shortest) {
      wave[0][j] = w[0] > 0.0 ? 25.0 * w[0] : 0.0;
      wave[1][j] = w[1] > 0.0 ? 25.0 * w[1] : 0.0;
      wave[2][j] = w[2] > 0.0 ? 25.0 * w[2] : 0.0;
      wave[3][j] = w[3] > 0.0 ? 25.0 * w[3] : 0.0;
    } else {
      // Past a shorter wave's end its lane runs on unwritten.
      for (int lane = 0; lane < count; ++lane) {
        if (j < size[lane]) wave[lane][j] = w[lane] > 0.0 ? 25.0 * w[lane] : 0.0;
      }
    }
    const WaveLanes sNext = s * cosStep + c * sinStep;
    c = c * cosStep - s * sinStep;
    s = sNext;
    const WaveLanes sfNext = sf * cosFastStep + cf * sinFastStep;
    cf = cf * cosFastStep - sf * sinFastStep;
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

  // The markets go in groups of up to four: the waves of the group's due
  // markets first, then their updates in turn.
  int d = marketCursor;
  for (int i = 0; i < n;) {
    Market* group[WAVE_LANES];
    int groupIndex[WAVE_LANES];
    double groupElapsed[WAVE_LANES];
    int groupSize = 0;
    int taken = 0;
    for (int e = d; taken < n - i && groupSize < WAVE_LANES; ++taken, e = (e + 1) % count) {
      const double elapsed = std::max(0.0, time - marketClock[e]);
      if (elapsed > 0.0) {
        group[groupSize] = &markets[e];
        groupIndex[groupSize] = e;
        groupElapsed[groupSize] = elapsed;
        ++groupSize;
      }
    }
    if (groupSize > 0) setDemandWaves(group, groupIndex, groupSize, time);
    int next = 0;
    for (int k = 0; k < taken; ++k) {
      marketCursor = (d + 1) % count;
      if (next < groupSize && groupIndex[next] == d) {
        group[next]->update(groupElapsed[next], &markets[(d + 1) % count]);
        marketClock[d] = time;
        ++next;
      }
      d = marketCursor;
    }
    i += taken;
  }
}
