// The trade planner and the automatic traders. The planner works only from
// what the trader's faction knows at the star where it is docked: it samples
// up to 96 destinations, prices a run of every element it can afford to each
// and ranks the runs by expected profit per year of travel, discounted for
// threats, stale reports and doubtful prices. The auto-trade command and the
// autopilot of the player's other hulls plan with generators of their own,
// so the same situation gives the same plan.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define PLANNER_LANES 1
#endif

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/knowledge.h"
#include "game/relations.h"
#include "game/routecost.h"
#include "game/threats.h"
#include "world/element.h"
#include "world/lanes.h"
#include "world/ship.h"
#include "world/ship_elements.h"

namespace {

constexpr int PLAN_CANDIDATES = 96;
constexpr double INF = std::numeric_limits<double>::infinity();

// What the planner resolves once per destination, not per element.
struct Candidate {
  int star = -1;
  FactionMarketView market;  // the newest report or table row, looked up once
  KnownPriceRow prices;      // its prices as arrays
  double threat = 0.0;  // H: the route's known threat risk
  double owned = 1.0;   // J: 1.08 when the faction knows the star as its own
  double ownerAge = 0.0;   // Ow: the weight of the owner report's age
  double marketAge = 0.0;  // Ma: the weight of the market report's age
  double minTime = 0.0;    // no route there takes less (years)
};

// An element and a destination whose known price beats the price here, with
// an upper bound of its score: first a quick one, then, once the pair comes
// up, a tight one (confidence, pressures and losses worked out); the route is
// costed only when the pair comes up again with its tight bound.
// Sixteen bytes, for the heap's moves: an element of the catalogue fits in
// 16 bits, one of at most 96 candidates in 8, and their order in 32.
struct Pair {
  double bound = 0.0;  // no score of this pair exceeds it
  uint32_t order = 0;  // position in element order, then candidate order
  int16_t element = -1;
  uint8_t candidate = 0;
  bool tight = false;
};
static_assert(sizeof(Pair) == 16 && PLAN_CANDIDATES <= 255);

// The pair of an element and a candidate among `candidates`, not yet tight.
Pair pairOf(double bound, size_t element, size_t candidate, size_t candidates) {
  return Pair{bound, static_cast<uint32_t>(element * candidates + candidate), static_cast<int16_t>(element),
              static_cast<uint8_t>(candidate), false};
}

// Heap order: the highest bound first, the earliest pair among equals. A
// type of its own, so that the heap's steps compare inline rather than
// through a pointer to a function.
struct ComesLater {
  bool operator()(const Pair& a, const Pair& b) const {
    return a.bound < b.bound || (a.bound == b.bound && a.order > b.order);
  }
};
constexpr ComesLater comesLater{};

// The quick bound of one element at one destination: factor (full (w - t))
// where the known price w there beats the threshold t, the price here (+inf
// where that product is not a number, as with an infinite factor); -1 where
// it does not. An element bought from nowhere has the threshold +inf, which
// no price beats.
double quickBound(double price, double threshold, double full, double factor) {
  const double r = factor * (full * (price - threshold));
  const double bounded = r >= 0.0 ? r : INF;
  return price > threshold ? bounded : -1.0;
}

#if defined(PLANNER_LANES)
// The highest quick bound of elements from..to-1 (a whole number of steps),
// several lanes at a time, -1 when no price beats its threshold. Where a
// price beats, w - t > 0, the threshold is finite, so the element is bought
// and its full load is above 0.01, and the factor is 0 or more (or +inf):
// r is +0 or more, or a NaN. So r < +inf ? r : +inf is quickBound's value
// there, and -1 where the price does not beat. The lanes hold no NaN, so
// their maximum does not depend on the order of the lanes. The two-lane
// form runs on any x86-64, the four-lane one where the processor has AVX.
template <class Values, class Mask>
__attribute__((always_inline)) inline double highestLanes(const double* prices, const double* threshold,
                                                          const double* full, size_t from, size_t to, double factor) {
  constexpr int Lanes = lanes::width<Values>;
  const Values f = Values{} + factor;
  const Values inf = Values{} + INF;
  const Values none = Values{} - 1.0;
  Values highest = none;
  for (size_t e = from; e < to; e += Lanes) {
    Values w, t, load;
    lanes::loadInto(w, prices + e);
    lanes::loadInto(t, threshold + e);
    lanes::loadInto(load, full + e);
    const Values r = f * (load * (w - t));
    const Mask beats = w > t;
    const Values bound = beats ? (r < inf ? r : inf) : none;
    highest = highest > bound ? highest : bound;
  }
  double h = highest[0];
  for (int lane = 1; lane < Lanes; ++lane) h = h > highest[lane] ? h : highest[lane];
  return h;
}

double highestTwoAtATime(const double* prices, const double* threshold, const double* full, size_t from, size_t to,
                         double factor) {
  return highestLanes<lanes::Two, lanes::TwoMask>(prices, threshold, full, from, to, factor);
}

__attribute__((target("avx"))) double highestFourAtATime(const double* prices, const double* threshold,
                                                          const double* full, size_t from, size_t to, double factor) {
  return highestLanes<lanes::Four, lanes::FourMask>(prices, threshold, full, from, to, factor);
}

// The widest form the processor runs, asked once, and the one in use.
const int widestLanes = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0 ? 4 : 2;
}();
int plannerLanes = widestLanes;
#else
constexpr int widestLanes = 1;
int plannerLanes = 1;
#endif

// The quick bounds of every element at a destination, by element: the
// thresholds and the full loads (0 where none is bought) of `elements`
// elements. An element beyond a price row's values has the price 0 there,
// below every threshold.
struct QuickBounds {
  const double* threshold = nullptr;
  const double* full = nullptr;
  size_t elements = 0;

  double at(const KnownPriceRow& row, double factor, size_t e) const {
    return quickBound(row.at(e), threshold[e], full[e], factor);
  }

  // The highest bound of the row, -1 when no element has a pair.
  double highest(const KnownPriceRow& row, double factor) const {
    const size_t fromReport = std::min(row.reportCount, elements);
    const size_t fromTable = std::max(std::min(row.tableCount, elements), fromReport);
    return std::max(highestOver(row.report, 0, fromReport, factor),
                    highestOver(row.table, fromReport, fromTable, factor));
  }

  // The first element whose bound is `bound`, -1 for none.
  int firstReaching(const KnownPriceRow& row, double factor, double bound) const {
    for (size_t e = 0; e < elements; ++e) {
      if (at(row, factor, e) == bound) return static_cast<int>(e);
    }
    return -1;
  }

  // The highest bound of elements from..to-1 with their prices at
  // prices[from..to-1]: the bulk several elements at a time where the
  // processor can, the rest one by one.
  double highestOver(const double* prices, size_t from, size_t to, double factor) const {
    double h = -1.0;
    size_t e = from;
#if defined(PLANNER_LANES)
    if (plannerLanes > 1 && to - from >= 4) {
      const size_t step = static_cast<size_t>(plannerLanes);
      e = from + (to - from) / step * step;
      h = (step == 4 ? highestFourAtATime : highestTwoAtATime)(prices, threshold, full, from, e, factor);
    }
#endif
    for (; e < to; ++e) h = std::max(h, quickBound(prices[e], threshold[e], full[e], factor));
    return h;
  }
};

// A run to one destination of q units of an element, costed with the loaded
// ship; false when the route is too short, infeasible or unaffordable.
struct RunCost {
  double time = 0.0;
  double refill = 0.0;  // R, tariff included
};

bool costRun(const Game& game, const Ship& loaded, int from, int to, double V, const ConsumableWeights& weights,
             RunCost& run) {
  const PlannedTrip trip = plannedTrip(game, loaded, from, to, weights);
  if (!(trip.distance > 0.0) || !trip.cost.feasible) return false;
  run.time = trip.time;
  run.refill = (1.0 + V) * refillCostWith(loaded, weights, trip.cost);
  return true;
}

void loadOnly(Ship& ship, const std::string& symbol, double units) {
  ship.cargo.resize(1);
  ship.cargo[0].name = symbol;
  ship.cargo[0].amount = units;
}

uint32_t planSeed(const Game& game, int agent, uint32_t salt) {
  const double t = std::isfinite(game.time) ? std::trunc(game.time) : 0.0;
  const double bounded = std::max(std::min(t, 9.0e18), -9.0e18);
  const uint32_t years = static_cast<uint32_t>(static_cast<int64_t>(bounded));
  return years * 97u + game.seed * 2654435761u + static_cast<uint32_t>(agent) * 40503u + salt;
}

// Dust of 0.01 units or less does not count as cargo.
bool holdEmpty(const Ship& ship) {
  for (const Resource& r : ship.cargo) {
    if (r.amount > 0.01) return false;
  }
  return true;
}

// Scratch of the trade planner: its lists, reused from plan to plan (one
// per thread) so that a plan allocates nothing once they have grown; never
// state: every plan fills what it reads.
struct PlanScratch {
  std::vector<int> drawn;
  std::vector<const SignalMemoryRecord*> ownerReports;
  std::vector<const SignalMemoryRecord*> marketReports;
  std::vector<FactionOwnerView> owners;  // what the faction knows of each drawn star's owner
  std::vector<Candidate> candidates;
  std::vector<int> targets;
  std::vector<double> threats;
  std::vector<double> quickFactor;
  std::vector<double> fullOf;
  std::vector<double> threshold;  // by element: the price here, +inf where none is bought
  std::vector<double> highest;    // each candidate's highest quick bound
  std::vector<Pair> pairs;
  std::optional<Ship> loaded;  // the hull with the run's cargo
};

thread_local PlanScratch planScratch;

// The destinations drawn, and what the faction has heard of them at the star
// where the trader is docked: their table rows are fetched from memory all at
// once, and the star's memory is searched once for all of them. The draws
// come first and in this order, one per destination.
void drawDestinations(const Game& game, int s, int f, std::mt19937& engine, PlanScratch& w) {
  const int n = game.starCount();
  const int k = std::min(n, PLAN_CANDIDATES);
  w.drawn.clear();
  for (int i = 0; i < k; ++i) w.drawn.push_back(n <= PLAN_CANDIDATES ? i : randomer(engine, n - 1));
  const size_t row = static_cast<size_t>(f) * static_cast<size_t>(n);
  for (int g : w.drawn) {
    if (row + g >= game.factionStarKnowledge.size()) continue;
    __builtin_prefetch(&game.factionStarKnowledge[row + g]);
    if (row + g < game.factionMarketKnowledge.size()) __builtin_prefetch(&game.factionMarketKnowledge[row + g]);
    if (row + g < game.knownPrices.size()) __builtin_prefetch(&game.knownPrices[row + g]);
  }
  const NewestRecordsOf reports[] = {{SignalType::OwnerReport, &w.ownerReports},
                                     {SignalType::MarketReport, &w.marketReports}};
  latestSignalMemoryRecords(game, s, f, w.drawn, reports, std::size(reports));
  // Each table row is reached through its list's storage: that is fetched
  // for all drawn stars at once, not one at a time while the views are built.
  for (int g : w.drawn) {
    if (row + g < game.knownPrices.size()) __builtin_prefetch(game.knownPrices[row + g].payload().get());
  }
}

// The drawn destinations other than this star whose owner and market the
// faction knows, with the weights of those reports' ages.
void gatherCandidates(const Game& game, int s, int f, PlanScratch& w) {
  w.candidates.clear();
  factionOwnerViewsWith(game, f, s, w.drawn, w.ownerReports, w.owners);
  for (size_t i = 0; i < w.drawn.size(); ++i) {
    const int g = w.drawn[i];
    if (g == s || static_cast<size_t>(g) >= game.markets.size()) continue;
    const FactionOwnerView& owner = w.owners[i];
    if (!owner.known) continue;
    Candidate c;
    c.market = factionMarketViewWith(game, f, s, g, w.marketReports[i]);
    if (!c.market.known) continue;
    c.star = g;
    c.owned = owner.owner == f ? 1.08 : 1.0;
    c.ownerAge = std::min(0.04 * owner.age, 12.0);
    c.marketAge = std::min(0.08 * c.market.age, 18.0);
    w.candidates.push_back(c);
  }
}

// Each candidate's route threat, least flight time and known prices; the
// hull the runs are costed with, its hold emptied, is the scratch's.
// No route takes less than the straight flight of the hull with an empty
// hold: the travel time grows with the distance and the mass, and a route
// of several hops is at least as long and pays the acceleration on each.
Ship& placeCandidates(const Game& game, const Agent& agent, int s, int f, PlanScratch& w) {
  if (w.loaded) {
    *w.loaded = agent.ship;
  } else {
    w.loaded.emplace(agent.ship);
  }
  Ship& loaded = *w.loaded;
  loaded.cargo.clear();
  std::vector<Candidate>& candidates = w.candidates;
  w.targets.clear();
  for (const Candidate& c : candidates) w.targets.push_back(c.star);
  factionRouteThreatRisks(game, f, s, w.targets, w.threats);
  const DriveFigures drive = shipDriveFigures(loaded);
  for (size_t ci = 0; ci < candidates.size(); ++ci) {
    Candidate& c = candidates[ci];
    c.threat = w.threats[ci];
    const double d = distanceBetween(game.cluster.stars[s], game.cluster.stars[c.star]);
    c.minTime = (1.0 - 1e-9) * travelTimeWith(d, drive);
    c.prices = c.market.priceRow();
  }
  return loaded;
}

// What the trader's boldness makes of threats, doubt and risk, and the
// tariff it pays for buying here.
struct PlanTraits {
  double tariff = 0.0;  // V
  double threatWeight = 0.0;
  double doubtWeight = 0.0;
  double riskWeight = 0.0;
  bool boundHolds = false;  // the score bounds below hold for traits in 0..1
};

PlanTraits planTraits(const Game& game, const Agent& agent, int s, int f) {
  PlanTraits t;
  t.tariff = tariffFor(game, s, f, 0.014);
  const double b = agent.boldness;
  t.threatWeight = 1.0 + 2.5 * (1.0 - b);
  t.doubtWeight = (1.0 - b) * 0.75 + 0.45;
  t.riskWeight = 1.15 - 0.65 * b;
  t.boundHolds = b >= 0.0 && b <= 1.0;
  return t;
}

// The quick bound of a pair is 2.5 J (w - m) full / (the score's divisor
// with the least flight time): the pressure factor is at most 2.5, the
// confidence at most 1, and the losses and the refill only lower the score.
// It needs a known threat of 0 or more; a relative margin of 1e-6 covers
// the rounding of both formulas. Where it does not hold the factor is +inf.
void quickFactors(const PlanTraits& traits, PlanScratch& w) {
  const std::vector<Candidate>& candidates = w.candidates;
  w.quickFactor.assign(candidates.size(), INF);
  for (size_t ci = 0; ci < candidates.size(); ++ci) {
    const Candidate& c = candidates[ci];
    const double divisor = traits.threatWeight * c.threat + 0.25 + c.minTime + c.ownerAge + c.marketAge;
    if (traits.boundHolds && c.threat >= 0.0 && divisor > 0.0) {
      w.quickFactor[ci] = 2.5 * (1.0 + 1e-6) * c.owned / divisor;
    }
  }
}

// The full load of each of the first `elements` elements the trader can buy
// here (what the hold, the wallet and the stock allow) and its price as the
// threshold a destination's price must beat; false when nothing is buyable.
bool buyableLoads(const Market& market, const Agent& agent, size_t elements, PlanScratch& w) {
  const double free = std::max(agent.ship.cargoCapacity - shipCargoMass(agent.ship), 0.0);
  w.fullOf.assign(elements, 0.0);
  w.threshold.assign(elements, INF);
  bool anyBuyable = false;
  // The unit masses from the ships' element table, which holds each
  // element's as the catalogue gives it.
  const ShipElementTable& table = shipElementTable();
  for (size_t ei = 0; ei < elements; ++ei) {
    const double m = market.prices[ei];
    const double stock = market.stock[ei].amount;
    if (!(m > 0.0) || !(stock > 0.01)) continue;
    const double unit = static_cast<int>(ei) < table.count ? table.rows[ei].unitMass
                                                           : resourceUnitMassByIndex(static_cast<int>(ei));
    const double full = std::min({free / unit, agent.credits / m, stock});
    if (!(full > 0.01)) continue;
    w.fullOf[ei] = full;
    w.threshold[ei] = m;
    anyBuyable = true;
  }
  return anyBuyable;
}

// Each destination's highest quick bound, its row read straight through,
// and the highest of them all (-1 when no pair has a bound). The rows sit
// all over memory: the row two destinations on is fetched while this one's
// is read.
double highestBounds(const QuickBounds& quick, PlanScratch& w) {
  const std::vector<Candidate>& candidates = w.candidates;
  const size_t C = candidates.size();
  const size_t elements = quick.elements;
  w.highest.resize(C);
  auto fetch = [&](size_t ci) {
    if (ci >= C) return;
    const KnownPriceRow& row = candidates[ci].prices;
    const size_t fromTable = std::min(row.tableCount, elements);
    for (size_t e = 0; e < row.reportCount && e < elements; e += 8) __builtin_prefetch(row.report + e);
    for (size_t e = row.reportCount; e < fromTable; e += 8) __builtin_prefetch(row.table + e);
  };
  fetch(0);
  fetch(1);
  double topBound = -1.0;
  for (size_t ci = 0; ci < C; ++ci) {
    fetch(ci + 2);
    w.highest[ci] = quick.highest(candidates[ci].prices, w.quickFactor[ci]);
    topBound = std::max(topBound, w.highest[ci]);
  }
  return topBound;
}

// The pair that reaches the top bound first in pair order (element order,
// then candidate order); its element is -1 when none does.
Pair topPair(const QuickBounds& quick, double topBound, const PlanScratch& w) {
  const std::vector<Candidate>& candidates = w.candidates;
  const size_t C = candidates.size();
  Pair top;
  for (size_t ci = 0; ci < C; ++ci) {
    if (w.highest[ci] != topBound) continue;
    const int e = quick.firstReaching(candidates[ci].prices, w.quickFactor[ci], topBound);
    if (e < 0) continue;
    const Pair p = pairOf(topBound, static_cast<size_t>(e), ci, C);
    if (top.element < 0 || p.order < top.order) top = p;
  }
  return top;
}

// What a pair's run earns before its route is costed: the confidence B in
// the price known there, the price m here and w there, the full load and
// the pressure factor P.
struct PairTerms {
  const Candidate* candidate = nullptr;
  int element = -1;
  double B = 0.0;
  double m = 0.0;
  double price = 0.0;
  double full = 0.0;
  double P = 0.0;
};

// The search over the pairs the known prices favour, taken in the order of
// their bounds until no bound can beat the best. The plan is the one the
// pairs in their own order (element order, then candidate order) would give:
// the highest score, the earliest pair among equal scores.
struct TradeSearch {
  const Game& game;
  const Agent& agent;
  int s = -1;
  const Market& market;
  const PlanTraits& traits;
  PlanScratch& w;
  Ship& loaded;  // the hull with the run's cargo
  ConsumableWeights weights;
  TradePlan best = TradePlan{};
  size_t bestOrder = std::numeric_limits<size_t>::max();

  // Works out a pair that came up: false when it cannot beat the best; with
  // `requeue`, a pair whose tight bound is below the one it came up with goes
  // back in line with it (true); else its route is costed and a better plan
  // taken.
  bool consider(Pair& p, bool requeue) {
    PairTerms t;
    if (!termsOf(p, t)) return false;
    if (!p.tight && traits.boundHolds && t.B <= 1.0) {
      double bound = 0.0;
      if (!tightBound(t, bound)) return false;  // no amount of this run can pay
      if (bound < best.score || (bound == best.score && p.order > bestOrder)) return false;
      if (requeue && bound < p.bound) {
        p.bound = bound;
        p.tight = true;
        return true;
      }
    }
    costRunOf(p, t);
    return false;
  }

  // False when the confidence in the price there is too low to trade on.
  bool termsOf(const Pair& p, PairTerms& t) const {
    const Candidate& c = w.candidates[static_cast<size_t>(p.candidate)];
    const int e = p.element;
    t.candidate = &c;
    t.element = e;
    t.B = c.market.confidence(e);
    if (!(t.B > LEAST_TRADED_CONFIDENCE)) return false;
    t.m = market.prices[static_cast<size_t>(e)];
    t.price = c.prices.at(static_cast<size_t>(e));
    t.full = w.fullOf[static_cast<size_t>(e)];
    t.P = std::clamp(std::max(c.market.demandPressure(e), 0.35) / std::max(c.market.supplyPressure(e), 0.35), 0.4,
                     2.5);
    return true;
  }

  // The tight bound of a pair: confidence, pressures and losses worked out,
  // the least flight time for the route. The run's net before the refill is
  // linear in the units bought; a relative slack of 1e-9 covers the rounding
  // of the real formula. False when no amount of the run can pay.
  bool tightBound(const PairTerms& t, double& bound) const {
    const Candidate& c = *t.candidate;
    const double B = t.B, m = t.m, price = t.price, full = t.full;
    const double doubtWeight = traits.doubtWeight, riskWeight = traits.riskWeight;
    const double gain = B * full * (price - m);
    const double net = gain - doubtWeight * (full * price) * (1.0 - B) - (full * price) * 0.11 * c.threat * riskWeight;
    const double slack = 1e-9 * (gain + doubtWeight * full * price + full * price * 0.11 * c.threat * riskWeight);
    if (net + slack <= 0.0) return false;
    bound = t.P * c.owned * (std::max(net, 0.0) + slack) /
            (traits.threatWeight * c.threat + 0.25 + c.minTime + c.ownerAge + c.marketAge);
    return true;
  }

  // Costs the pair's route with the full load, or with what the wallet pays
  // for after the refill, and takes its plan when it scores better.
  void costRunOf(const Pair& p, const PairTerms& t) {
    const Candidate& c = *t.candidate;
    const int v = c.star;
    const int e = t.element;
    const double V = traits.tariff, m = t.m, price = t.price, B = t.B;
    const std::string& symbol = elementDefinitions()[static_cast<size_t>(e)].symbol;
    double q = t.full;
    loadOnly(loaded, symbol, q);
    RunCost run;
    if (!costRun(game, loaded, s, v, V, weights, run)) return;
    if (run.refill + (1.0 + V) * m * q > agent.credits) {
      // The wallet binds: buy what it pays for after the refill, once.
      q = (agent.credits - run.refill) / ((1.0 + V) * m);
      if (!(q > 0.01)) return;
      loadOnly(loaded, symbol, q);
      if (!costRun(game, loaded, s, v, V, weights, run) || run.refill + (1.0 + V) * m * q > agent.credits) return;
    }
    const double G = q * price;
    const double H = c.threat;
    const double net =
        B * q * (price - m) - run.refill - traits.doubtWeight * G * (1.0 - B) - G * 0.11 * H * traits.riskWeight;
    if (!(net > 0.0)) return;
    const double score = t.P * c.owned * net / (traits.threatWeight * H + 0.25 + run.time + c.ownerAge + c.marketAge);
    if (score > best.score || (score == best.score && score > 0.0 && p.order < bestOrder)) {
      best = TradePlan{v, e, q, run.refill, m, price, score};
      bestOrder = p.order;
    }
  }

  // Every pair other than `top` whose quick bound reaches the best so far,
  // in line by bound. A pair whose price is too old to trust would only be
  // turned down when it came up: it is left out, which changes nothing for
  // the others, as the line's order is their own.
  void queuePairs(const Pair& top, const QuickBounds& quick) {
    const std::vector<Candidate>& candidates = w.candidates;
    const size_t C = candidates.size();
    const std::vector<double>& doubtfulAge = elementDoubtfulAges();
    std::vector<Pair>& pairs = w.pairs;
    pairs.clear();
    for (size_t ci = 0; ci < C; ++ci) {
      if (w.highest[ci] < best.score) continue;
      const KnownPriceRow& row = candidates[ci].prices;
      const double factor = w.quickFactor[ci];
      const double age = candidates[ci].market.age;
      for (size_t e = 0; e < quick.elements; ++e) {
        if (age > doubtfulAge[e]) continue;
        const double bound = quick.at(row, factor, e);
        if (bound < best.score || bound < 0.0) continue;
        const size_t order = e * C + ci;
        if (order != top.order) pairs.push_back(pairOf(bound, e, ci, C));
      }
    }
    std::make_heap(pairs.begin(), pairs.end(), comesLater);
  }

  // The pairs in line, highest bound first, until none can beat the best.
  void workThroughPairs() {
    std::vector<Pair>& pairs = w.pairs;
    while (!pairs.empty()) {
      Pair p = pairs.front();
      if (p.bound < best.score) break;
      std::pop_heap(pairs.begin(), pairs.end(), comesLater);
      pairs.pop_back();
      if (p.bound == best.score && p.order > bestOrder) continue;
      if (consider(p, true)) {
        pairs.push_back(p);
        std::push_heap(pairs.begin(), pairs.end(), comesLater);
      }
    }
  }
};

}  // namespace

int tradePlannerLanes(int wanted) {
  if (wanted > 0) plannerLanes = wanted >= 4 ? widestLanes : std::min(wanted, std::min(widestLanes, 2));
  return plannerLanes;
}

uint32_t autoTradeSeed(const Game& game, int agent) { return planSeed(game, agent, 7717u); }
uint32_t fleetTraderSeed(const Game& game, int agent) { return planSeed(game, agent, 1013u); }

// The fast twin of findBestTradePlain. Every docked computer hull plans,
// and the plain planner costs a route for every element and destination
// whose known price beats the price here; this one bounds each pair's score
// before costing its route and costs only the pairs whose bound could still
// beat the best plan, taken highest bound first. The plan, the draws and the
// tie rules are the plain planner's.
TradePlan findBestTrade(const Game& game, const Agent& agent, std::mt19937* generator) {
  const int s = agent.star;
  const int f = agent.ship.owner;
  if (!game.validStar(s) || static_cast<size_t>(s) >= game.markets.size() || !game.validFaction(f)) return TradePlan{};
  std::mt19937& engine = generator != nullptr ? *generator : rng;
  PlanScratch& w = planScratch;

  drawDestinations(game, s, f, engine, w);
  gatherCandidates(game, s, f, w);
  if (w.candidates.empty()) return TradePlan{};
  Ship& loaded = placeCandidates(game, agent, s, f, w);

  const Market& market = game.markets[s];
  const PlanTraits traits = planTraits(game, agent, s, f);
  quickFactors(traits, w);
  const size_t elements = std::min({market.prices.size(), market.stock.size(), elementCount()});
  if (!buyableLoads(market, agent, elements, w)) return TradePlan{};
  const QuickBounds quick{w.threshold.data(), w.fullOf.data(), elements};
  const double topBound = highestBounds(quick, w);
  if (!(topBound >= 0.0)) return TradePlan{};
  Pair top = topPair(quick, topBound, w);
  if (top.element < 0) return TradePlan{};

  // The pair with the highest quick bound first, on its own: its plan, if
  // any, leaves in line only the pairs whose quick bound reaches it.
  TradeSearch search{game, agent, s, market, traits, w, loaded, shipConsumableWeights(game, loaded, s)};
  search.consider(top, false);
  search.queuePairs(top, quick);
  search.workThroughPairs();
  return search.best;
}

TradePlan findBestTradePlain(const Game& game, const Agent& agent, std::mt19937* generator) {
  TradePlan best;
  const int s = agent.star;
  const int f = agent.ship.owner;
  if (!game.validStar(s) || static_cast<size_t>(s) >= game.markets.size() || !game.validFaction(f)) return best;
  std::mt19937& engine = generator != nullptr ? *generator : rng;
  const int n = game.starCount();
  std::vector<int> candidates;
  for (int i = 0; i < std::min(n, PLAN_CANDIDATES); ++i) {
    const int g = n <= PLAN_CANDIDATES ? i : randomer(engine, n - 1);
    if (g == s) continue;
    if (!game.factionKnowsOwnerAt(f, s, g) || !game.factionKnowsMarketAt(f, s, g)) continue;
    candidates.push_back(g);
  }
  const Market& market = game.markets[s];
  const double V = tariffFor(game, s, f, 0.014);
  const double free = std::max(agent.ship.cargoCapacity - shipCargoMass(agent.ship), 0.0);
  const double b = agent.boldness;
  Ship loaded = agent.ship;
  const size_t elements = std::min({market.prices.size(), market.stock.size(), elementCount()});
  for (size_t ei = 0; ei < elements; ++ei) {
    const int e = static_cast<int>(ei);
    const double m = market.prices[ei];
    if (!(m > 0.0) || !(market.stock[ei].amount > 0.01)) continue;
    const double full = std::min({free / resourceUnitMassByIndex(e), agent.credits / m, market.stock[ei].amount});
    if (!(full > 0.01)) continue;
    for (int v : candidates) {
      const double w = game.factionKnownPriceAt(f, s, v, e);
      if (!(w > m)) continue;
      const double B = game.factionKnownMarketConfidenceAt(f, s, v, e);
      if (!(B > 0.05)) continue;
      const double P = std::clamp(std::max(game.factionKnownDemandPressureAt(f, s, v, e), 0.35) /
                                      std::max(game.factionKnownSupplyPressureAt(f, s, v, e), 0.35),
                                  0.4, 2.5);
      double q = full;
      double time = 0.0, refill = 0.0;
      auto cost = [&]() {
        loaded.cargo.assign(1, Resource(elementDefinitions()[ei].symbol, q));
        if (!(plannedRouteDistance(game, loaded, s, v) > 0.0)) return false;
        time = plannedRouteTravelTime(game, loaded, s, v);
        const RouteCost c = plannedRouteCost(game, loaded, s, v);
        if (!c.feasible) return false;
        refill = (1.0 + V) * refillCost(game, loaded, s, c);
        return true;
      };
      if (!cost()) continue;
      if (refill + (1.0 + V) * m * q > agent.credits) {
        q = (agent.credits - refill) / ((1.0 + V) * m);
        if (!(q > 0.01) || !cost() || refill + (1.0 + V) * m * q > agent.credits) continue;
      }
      const double G = q * w;
      const double H = game.factionRouteThreatRisk(f, s, v);
      const double net = B * q * (w - m) - refill - ((1.0 - b) * 0.75 + 0.45) * G * (1.0 - B) -
                         G * 0.11 * H * (1.15 - 0.65 * b);
      if (!(net > 0.0)) continue;
      const double J = game.factionKnownOwnerAt(f, s, v) == f ? 1.08 : 1.0;
      const double score = P * J * net /
                           ((1.0 + 2.5 * (1.0 - b)) * H + 0.25 + time +
                            std::min(0.04 * game.factionKnownOwnerAgeAt(f, s, v), 12.0) +
                            std::min(0.08 * game.factionKnownMarketAgeAt(f, s, v), 18.0));
      if (score > best.score) best = TradePlan{v, e, q, refill, m, w, score};
    }
  }
  return best;
}

bool agentHasJob(const Game& game, int agent) {
  for (const Contract& c : game.contracts) {
    if (c.completed || c.failed) continue;
    if (c.takerAgent == agent) return true;
    if (c.takerAgent >= 0 && std::find(c.carriers.begin(), c.carriers.end(), agent) != c.carriers.end()) return true;
  }
  return false;
}

void updateFleetTrader(Game& game, int index, Agent& agent, double dt) {
  if (agent.waitTimer > 0.0) {
    agent.waitTimer = std::max(agent.waitTimer - (std::isfinite(dt) ? std::max(dt, 0.0) : 0.0), 0.0);
    return;
  }
  if (agentHasJob(game, index)) return;
  if (game.licenceOf(agent.ship.owner).revoked) {
    agent.waitTimer = 1.0;
    return;
  }
  const int s = agent.star;
  if (!game.validStar(s)) return;
  if (agent.playerSide && game.playerOwnsStar(s)) {
    agent.waitTimer = 1.0;
    const int f = agent.ship.owner;
    int nearest = -1;
    double nearestD2 = 0.0;
    if (game.validFaction(f)) {
      const ClusterStar& here = game.cluster.stars[s];
      for (int i = 0; i < game.starCount(); ++i) {
        if (i == s || game.playerOwnsStar(i)) continue;
        if (!game.factionKnowsMarketAt(f, s, i) || !game.factionKnowsOwnerAt(f, s, i)) continue;
        const ClusterStar& there = game.cluster.stars[i];
        const double dx = there.x - here.x, dy = there.y - here.y, dz = there.z - here.z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (nearest < 0 || d2 < nearestD2) {
          nearest = i;
          nearestD2 = d2;
        }
      }
    }
    if (nearest >= 0) {
      startJourney(game, agent, nearest);
      agent.status = "auto: leaving home port";
    } else {
      agent.status = "auto: nowhere to trade";
    }
    return;
  }
  sellCargo(game, agent, s, std::numeric_limits<double>::max(), "");
  std::mt19937 engine(fleetTraderSeed(game, index));
  const TradePlan plan = findBestTrade(game, agent, &engine);
  agent.waitTimer = 0.25;
  if (plan.destStar < 0 || plan.element < 0) {
    agent.status = "auto: watching market";
    return;
  }
  buyCargo(game, agent, s, plan);
  if (!holdEmpty(agent.ship)) startJourney(game, agent, plan.destStar);
  agent.status = "auto: hauling";
}

bool Game::agentAutoTrade(int agent) {
  if (!validAgent(agent)) return false;
  Agent& a = agents[agent];
  if (a.playerSide && playerTradingBlocked()) return false;
  if (a.ship.inTransit || !validStar(a.star)) {
    sayToPlayer(*this, a, "cannot trade in transit");
    return false;
  }
  if (!holdEmpty(a.ship)) {
    sayToPlayer(*this, a, "auto trade: empty the hold first");
    return false;
  }
  std::mt19937 engine(autoTradeSeed(*this, agent));
  const TradePlan plan = findBestTrade(*this, a, &engine);
  if (plan.destStar < 0 || plan.element < 0) {
    sayToPlayer(*this, a, "auto trade: no profitable run known from here");
    return false;
  }
  buyCargo(*this, a, a.star, plan);
  if (holdEmpty(a.ship)) {
    sayToPlayer(*this, a, "auto trade: no profitable run known from here");
    return false;
  }
  if (!startJourney(*this, a, plan.destStar)) {
    sayToPlayer(*this, a, "auto trade: cargo loaded, route blocked");
    return false;
  }
  sayToPlayer(*this, a, std::string("auto trade: ") + elementDefinitions()[plan.element].symbol + " - destination " +
                            cluster.stars[plan.destStar].name);
  return true;
}

bool Game::playerSetAutoTrade(int agent, bool on) {
  if (!validAgent(agent) || !agents[agent].playerSide) return false;
  Agent& a = agents[agent];
  if (agent == playerAgent) {
    statusText = "this is the hull you are flying";
    return false;
  }
  if (a.ship.inTransit) {
    statusText = "cannot change orders in transit";
    return false;
  }
  for (const Contract& c : contracts) {
    if (c.completed || c.failed || c.takerAgent < 0) continue;
    if (std::find(c.carriers.begin(), c.carriers.end(), agent) != c.carriers.end()) {
      statusText = "this hull is carrying a job";
      return false;
    }
  }
  a.autoTrade = on;
  a.waitTimer = 0.0;
  a.status = on ? "auto: standing by" : "idle";
  statusText = on ? "hull put on autopilot" : "hull back under manual orders";
  return true;
}
