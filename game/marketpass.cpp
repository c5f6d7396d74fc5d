// The market pass.
//
// A cluster holds far too many markets to update every tick, so each tick
// updates a share of them in turn, proportional to the tick's length: the
// whole cluster is swept once per game year, and each market is advanced by
// the time that has really passed since its own last update.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game.h"
#include "game/workpool.h"
#include "text/wide_build.h"
#include "world/lanes.h"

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
typedef lanes::Four WaveLanes;
constexpr int WAVE_LANES = lanes::width<WaveLanes>;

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
    const WaveLanes boost = w > WaveLanes{} ? 25.0 * w : WaveLanes{};
    if (count == WAVE_LANES && j < shortest) {
      wave[0][j] = boost[0];
      wave[1][j] = boost[1];
      wave[2][j] = boost[2];
      wave[3][j] = boost[3];
    } else {
      // Past a shorter wave's end its lane runs on unwritten.
      for (int lane = 0; lane < count; ++lane) {
        if (j < size[lane]) wave[lane][j] = boost[lane];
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

struct DueMarket {
  Market* market;
  int index;
  double elapsed;
};

// Scratch of the market pass: the markets due this tick. Reused from tick
// to tick (one for each thread that runs a world), so a pass allocates
// nothing; never state: every pass fills the list before it reads it.
struct MarketPassScratch {
  std::vector<DueMarket> due;
};
std::vector<DueMarket>& marketDueScratch() {
  thread_local MarketPassScratch scratch;
  return scratch.due;
}

// A piece of the pass: up to four due markets, their waves first, then their
// updates in turn. Each update asks for the lists of the next market of its
// own piece while it runs (never another piece's, which another thread may
// be writing).
constexpr int PIECE_MARKETS = WAVE_LANES;

// Fewer due markets than this are not worth waking the helpers for.
constexpr int PARALLEL_FROM = 24;

struct MarketPiecesJob {
  DueMarket* due;
  int count;
  double time;
};

void updatePiece(void* context, int piece) {
  const MarketPiecesJob& job = *static_cast<const MarketPiecesJob*>(context);
  const int first = piece * PIECE_MARKETS;
  const int end = std::min(job.count, first + PIECE_MARKETS);
  Market* group[WAVE_LANES] = {};
  int groupIndex[WAVE_LANES] = {};
  for (int k = first; k < end; ++k) {
    group[k - first] = job.due[k].market;
    groupIndex[k - first] = job.due[k].index;
  }
  setDemandWaves(group, groupIndex, end - first, job.time);
  for (int k = first; k < end; ++k) {
    job.due[k].market->update(job.due[k].elapsed, k + 1 < end ? job.due[k + 1].market : nullptr);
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

  // Which markets are due, in the cursor's order, and by how much.
  std::vector<DueMarket>& dueList = marketDueScratch();
  dueList.clear();
  int d = marketCursor;
  for (int i = 0; i < n; ++i) {
    const double elapsed = std::max(0.0, time - marketClock[d]);
    if (elapsed > 0.0) {
      dueList.push_back(DueMarket{&markets[d], d, elapsed});
      marketClock[d] = time;
    }
    d = (d + 1) % count;
  }
  marketCursor = d;
  if (dueList.empty()) return;

  // Each market's update reads and writes that market alone (its scratch is
  // the thread's own), so the pieces run side by side on the work pool and
  // the results do not depend on how many threads share them.
  MarketPiecesJob job{dueList.data(), static_cast<int>(dueList.size()), time};
  const int pieces = (job.count + PIECE_MARKETS - 1) / PIECE_MARKETS;
  if (job.count < PARALLEL_FROM) {
    for (int p = 0; p < pieces; ++p) updatePiece(&job, p);
  } else {
    workpool::run(pieces, updatePiece, &job);
  }
}
