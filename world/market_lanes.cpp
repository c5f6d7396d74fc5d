// The fast forms of the market update's passes (see market_passes.h): the
// same arithmetic as their plain twins in market.cpp, worked on two or four
// lanes of doubles at once, every lane exactly as the one-at-a-time form,
// and the lookahead that asks for the next market's lists while one market
// is updated.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "text/wide_build.h"
#include "world/economy.h"
#include "world/lanes.h"
#include "world/limits.h"
#include "world/market_passes.h"

namespace marketpasses {

namespace {

// The busiest passes are built twice (see wide_build.h): AVX2's
// three-operand instructions spare most of the register copies of the
// two-lane code.
#define WIDE WIDE_BUILD

// Two lanes of doubles (see lanes.h): the element-by-element arithmetic
// runs on two elements (or two functions) at once, each lane exactly as the
// one-at-a-time form.
typedef lanes::Two Pair;
typedef lanes::Four Quad;
using lanes::allOf;
using lanes::laneMask;
using lanes::lessThan;
using lanes::minOf;
using lanes::notLessThan;
using lanes::splat;

// Four lanes of list[e], ..., list[e + count - 1] (count 1 to 4), the lanes
// past count holding list[e] again, and the first count lanes back; the
// amounts of Resources the same way. A catalogue not divisible by four
// ends in a step of fewer lanes.
__attribute__((always_inline)) inline void loadPadded(Quad& v, const double* list, size_t e, size_t count) {
  if (count >= 4) {
    lanes::loadInto(v, list + e);
  } else {
    v = Quad{list[e], list[count > 1 ? e + 1 : e], list[count > 2 ? e + 2 : e], list[e]};
  }
}
__attribute__((always_inline)) inline void amountsPadded(Quad& v, const Resource* r, size_t e, size_t count) {
  if (count >= 4) {
    v = Quad{r[e].amount, r[e + 1].amount, r[e + 2].amount, r[e + 3].amount};
  } else {
    v = Quad{r[e].amount, r[count > 1 ? e + 1 : e].amount, r[count > 2 ? e + 2 : e].amount, r[e].amount};
  }
}
__attribute__((always_inline)) inline void storePadded(double* list, size_t e, size_t count, const Quad& v) {
  if (count >= 4) {
    lanes::store(list + e, v);
  } else {
    for (size_t lane = 0; lane < count; ++lane) list[e + lane] = v[lane];
  }
}

// The lanes of v whose share is above 0 and whose part is not below 0, +0
// in the others.
Pair keptWhere(Pair v, Pair share, Pair part) {
  const Pair zero = splat<Pair>(0.0);
  return allOf(allOf(lessThan(zero, share), notLessThan(part, zero)), v);
}

// The same in four lanes, in place.
void keepWherePositive(Quad& v, const Quad& share, const Quad& part) {
  const Quad zero{0.0, 0.0, 0.0, 0.0};
  lanes::keepWhere(v, reinterpret_cast<Quad>((zero < share) & ~(part < zero)));
}

// Four lanes are worked on with GCC's vector operations, where a plain
// number stands for every lane and a comparison gives a mask that chooses
// lane by lane. Four lanes come back through a reference, never as a value
// (see lanes.h).

// v held to lo..hi as std::min(std::max(v, lo), hi).
__attribute__((always_inline)) inline void holdTo(Quad& v, double lo, double hi) {
  v = v < lo ? lo : v;
  v = hi < v ? hi : v;
}

// priceWeight in four lanes.
__attribute__((always_inline)) inline void priceWeightOf(Quad& weight, const Quad& price) {
  const Quad p = price < 0.02 ? 0.02 : price;
  Quad root = p;
  lanes::rootIn(root);
  weight = 1.0 / (p * p * p * root);
}

// ---- the paired walk ---------------------------------------------------------

// The functions' server lists walked two at a time: lane 0 of a pair runs
// down one function's list and lane 1 down another's, the shorter padded
// to the longer's length with entries that change nothing (a slot past the
// last element with weight 0, a price of 1 and a quality inverse of
// infinity, met -1). The functions' sums are chains of additions in a fixed
// order; two chains side by side take the time of one.
struct ServerPair {
  int function[2];
  size_t count[2];  // real entries of each lane
  size_t first;     // index of its first step in the step lists
  size_t steps;     // entries of the longer list
};

constexpr size_t FUNCTION_PAIRS = FUNCTION_COUNT / 2;

struct PairedSteps {
  std::array<ServerPair, FUNCTION_PAIRS> pairs;
  std::array<int, FUNCTION_COUNT> pairOf{};  // the pair and lane that walk each function
  std::array<int, FUNCTION_COUNT> laneOf{};
  // The elements grouped by how many functions they serve, so that the
  // demand sums run loops of a fixed length: each group's elements, and for
  // each of them where its entries stand in the step lists (a lane of a
  // step), in function order.
  struct DemandGroup {
    int servers = 0;
    std::vector<int> element;
    std::vector<int> slot;  // `servers` entries per element
  };
  std::vector<DemandGroup> demandGroups;
  std::vector<int> stepElement;  // two lanes per step
  std::vector<double> stepQualityPow;
  std::vector<double> stepQualityInv;
  size_t steps = 0;
};

const PairedSteps& pairedSteps() {
  static const PairedSteps paired = [] {
    const ServerLists& servers = serverLists();
    PairedSteps l;
    const int n = static_cast<int>(servers.servesAny.size());
    // Longest with next longest, and so on down.
    std::array<int, FUNCTION_COUNT> order{};
    for (int f = 0; f < FUNCTION_COUNT; ++f) order[f] = f;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return servers.byFunction[a].element.size() > servers.byFunction[b].element.size();
    });
    for (size_t q = 0; q < FUNCTION_PAIRS; ++q) {
      ServerPair& pair = l.pairs[q];
      pair.first = l.steps;
      pair.steps = 0;
      for (int lane = 0; lane < 2; ++lane) {
        pair.function[lane] = order[2 * q + lane];
        l.pairOf[pair.function[lane]] = static_cast<int>(q);
        l.laneOf[pair.function[lane]] = lane;
        pair.count[lane] = servers.byFunction[pair.function[lane]].element.size();
        pair.steps = std::max(pair.steps, pair.count[lane]);
      }
      for (size_t k = 0; k < pair.steps; ++k) {
        for (int lane = 0; lane < 2; ++lane) {
          const ServerList& list = servers.byFunction[pair.function[lane]];
          const bool real = k < list.element.size();
          l.stepElement.push_back(real ? list.element[k] : n);
          l.stepQualityPow.push_back(real ? list.qualityPow[k] : 0.0);
          l.stepQualityInv.push_back(real ? list.qualityInv[k] : std::numeric_limits<double>::infinity());
        }
      }
      l.steps += pair.steps;
    }
    l.demandGroups.resize(FUNCTION_COUNT + 1);
    for (int k = 0; k <= FUNCTION_COUNT; ++k) l.demandGroups[k].servers = k;
    for (int e = 0; e < n; ++e) {
      std::vector<int> slots;
      for (int f = 0; f < FUNCTION_COUNT; ++f) {
        const ServerList& list = servers.byFunction[f];
        const auto at = std::find(list.element.begin(), list.element.end(), e);
        if (at == list.element.end()) continue;
        const ServerPair& pair = l.pairs[l.pairOf[f]];
        slots.push_back(static_cast<int>(2 * (pair.first + (at - list.element.begin())) + l.laneOf[f]));
      }
      PairedSteps::DemandGroup& group = l.demandGroups[slots.size()];
      group.element.push_back(e);
      group.slot.insert(group.slot.end(), slots.begin(), slots.end());
    }
    std::erase_if(l.demandGroups, [](const PairedSteps::DemandGroup& g) { return g.element.empty(); });
    return l;
  }();
  return paired;
}

// Walks the steps of every pair, each pair's steps in their order, with one
// accumulator per pair that starts as `start` and goes to done(q, acc) at
// the end. A pair's sums are chains that wait on every step, so two pairs
// are walked side by side in the four lanes of one step, both(q, atA, atB,
// wide) with pair q in lanes 0 and 1 (its step at atA, the first lane of
// the step) and pair q + 1 in lanes 2 and 3 (at atB), for as many steps as
// both have, starting from `wideStart`; split(wide, accA, accB) then hands
// each pair its two lanes, and step(q, at, acc) walks the rest of the longer
// one, and the pair left over, two lanes at a time.
template <class Wide, class Acc, class Both, class Split, class Step, class Done>
__attribute__((always_inline)) inline void walkPairsSideBySide(const PairedSteps& servers, const Wide& wideStart,
                                                               const Acc& start, Both both, Split split, Step step,
                                                               Done done) {
  // The pairs' extents are read once: the steps' stores could otherwise
  // be taken to change them.
  for (size_t q = 0; q < FUNCTION_PAIRS; q += 2) {
    const size_t firstA = servers.pairs[q].first;
    const size_t stepsA = servers.pairs[q].steps;
    Acc accA = start;
    size_t k = 0;
    if (q + 1 < FUNCTION_PAIRS) {
      const size_t firstB = servers.pairs[q + 1].first;
      const size_t stepsB = servers.pairs[q + 1].steps;
      const size_t common = std::min(stepsA, stepsB);
      Wide wide = wideStart;
      for (; k < common; ++k) both(q, 2 * (firstA + k), 2 * (firstB + k), wide);
      Acc accB = start;
      split(wide, accA, accB);
      for (size_t j = k; j < stepsB; ++j) step(q + 1, 2 * (firstB + j), accB);
      done(q + 1, accB);
    }
    for (; k < stepsA; ++k) step(q, 2 * (firstA + k), accA);
    done(q, accA);
  }
}

// ---- the price move in four lanes --------------------------------------------

// The part of four elements' price move that needs no library call: demand
// a, production b, stock held, shock factor (movePricesPlain's drive).
__attribute__((always_inline)) inline void moveDrive(Quad& drive, const Quad& a, const Quad& b, const Quad& held,
                                                     const Quad& shock, double levelTerm) {
  const Quad balance = (a - b) / (a + b + 1e-9);
  const Quad years = held / a;
  Quad coverage = (COVER_TARGET - (1e-9 < a && years <= COVER_MOST ? years : COVER_MOST)) / COVER_TARGET;
  holdTo(coverage, -1.0, 1.0);
  Quad shockTerm = shock - 1.0;
  holdTo(shockTerm, -0.85, 3.0);
  drive = 0.55 * balance + 0.45 * coverage + 0.5 * shockTerm + levelTerm;
}

// The bound of the reference band that a price lies beyond (the upper one
// above it, the lower one below it), -1 inside the band. A bound is never
// below 0.
__attribute__((always_inline)) inline void bandBound(Quad& bound, const Quad& p, const Quad& ref, double band) {
  const Quad above = band * ref;
  const Quad below = ref / band;
  const auto isAbove = above < p;
  bound = 0.0 < ref && 0.0 < p && (isAbove || p < below) ? (isAbove ? above : below) : -1.0;
}

// The reference band's term of a price p lying beyond the band's bound:
// above the band the bound over the price is at most 1, below it at least 1.
__attribute__((always_inline)) inline double bandLogTerm(double bound, double p) {
  const double x = bound / p;
  return x < 1.0 ? std::min(std::max(std::log(x), -2.5), 0.0) : std::min(std::max(std::log(x), 0.0), 2.5);
}

}  // namespace

// The market pass takes its markets in turn from far more than any cache
// holds, so every list of a market comes from memory when its update
// begins. An update that knows which market comes next asks for that
// market's lists while its own loops run over the elements, so that they
// have arrived by the time the next update starts. Element pair k asks for
// the line holding pair k of a list (lines of the lists of Resource hold two
// pairs each, the others four), so every line is asked for at least once
// (a loop that takes four elements at a time asks for the lists of doubles
// once for each four, for those of Resource twice).
// A prefetch never faults, whatever the address; the addresses are worked
// out as plain numbers.
Lookahead::Lookahead(const Market* next) : on_(next != nullptr) {
  if (next == nullptr) return;
  const auto address = [](const auto& list) { return reinterpret_cast<std::uintptr_t>(list.data()); };
  prices_ = address(next->prices);
  availability_ = address(next->availability);
  stock_ = address(next->stock);
  reserve_ = address(next->reserve);
  production_ = address(next->production);
  shocks_ = address(next->shocks);
  demand_ = address(next->demandRate);
}

// ---- the substitution --------------------------------------------------------

bool pairedSubstitutionCovers(const Market& m) {
  const size_t n = m.prices.size();
  return n == serverLists().servesAny.size() && n > 0 && m.needs.size() >= FUNCTION_COUNT &&
         m.availability.size() >= n && m.demandWave.size() >= n;
}

namespace {

// The steps of substitutionPaired, in order.

// Each element's weight and price, with a slot past the last element
// (weight 0, price 1) that the padding entries of the step lists point to.
__attribute__((always_inline)) inline void weighElements(const Market& m, MarketUpdateScratch& s,
                                                         const Lookahead& ahead) {
  const size_t n = m.prices.size();
  s.weights.resize(n + 1);
  s.prices.resize(n + 1);
  double* weights = s.weights.data();
  double* prices = s.prices.data();
  const double* marketPrices = m.prices.data();
  const double* avail = m.availability.data();
  const double* wave = m.demandWave.data();
  const auto weighFrom = [&](size_t e, size_t count) __attribute__((always_inline)) {
    Quad p, a, w, weight;
    loadPadded(p, marketPrices, e, count);
    loadPadded(a, avail, e, count);
    loadPadded(w, wave, e, count);
    storePadded(prices, e, count, p);
    priceWeightOf(weight, p);
    storePadded(weights, e, count, weight * a * (1.0 + 0.01 * w));
  };
  size_t e = 0;
  for (; e + 4 <= n; e += 4) {
    if (ahead.on()) ahead.substitution(e / 2);
    weighFrom(e, 4);
  }
  if (e < n) weighFrom(e, n - e);
  weights[n] = 0.0;
  prices[n] = 1.0;
}

// A pair's cheapest cost and weight sum, and the same for two pairs.
struct PairWalk {
  Pair cheapest, sum;
};
struct WidePairWalk {
  Quad cheapest, sum;
};

// Each pair's cheapest cost and weight sum; every server's weight times its
// quality power goes to its step's share, not yet divided by the sum.
__attribute__((always_inline)) inline void walkServers(const PairedSteps& servers, MarketUpdateScratch& s,
                                                       std::array<PairWalk, FUNCTION_PAIRS>& walked) {
  const double* weights = s.weights.data();
  const double* prices = s.prices.data();
  const int* stepElement = servers.stepElement.data();
  const double* stepQualityPow = servers.stepQualityPow.data();
  const double* stepQualityInv = servers.stepQualityInv.data();
  s.pairShares.resize(2 * servers.steps);
  double* stepShares = s.pairShares.data();
  constexpr double inf = std::numeric_limits<double>::infinity();
  walkPairsSideBySide(
      servers, WidePairWalk{Quad{inf, inf, inf, inf}, Quad{0.0, 0.0, 0.0, 0.0}},
      PairWalk{splat<Pair>(inf), splat<Pair>(0.0)},
      [&](size_t, size_t atA, size_t atB, WidePairWalk& w) __attribute__((always_inline)) {
        const int* ea = stepElement + atA;
        const int* eb = stepElement + atB;
        Quad qualityInv, qualityPow;
        lanes::loadHalves(qualityInv, stepQualityInv + atA, stepQualityInv + atB);
        lanes::lowerTo(w.cheapest, qualityInv * Quad{prices[ea[0]], prices[ea[1]], prices[eb[0]], prices[eb[1]]});
        lanes::loadHalves(qualityPow, stepQualityPow + atA, stepQualityPow + atB);
        const Quad weighted = qualityPow * Quad{weights[ea[0]], weights[ea[1]], weights[eb[0]], weights[eb[1]]};
        lanes::storeHalves(stepShares + atA, stepShares + atB, weighted);
        w.sum = w.sum + weighted;
      },
      [](const WidePairWalk& w, PairWalk& a, PairWalk& b) __attribute__((always_inline)) {
        lanes::splitHalves(w.cheapest, a.cheapest, b.cheapest);
        lanes::splitHalves(w.sum, a.sum, b.sum);
      },
      [&](size_t, size_t at, PairWalk& w) __attribute__((always_inline)) {
        const int e0 = stepElement[at];
        const int e1 = stepElement[at + 1];
        w.cheapest = minOf(w.cheapest, lanes::load<Pair>(stepQualityInv + at) * Pair{prices[e0], prices[e1]});
        const Pair weighted = lanes::load<Pair>(stepQualityPow + at) * Pair{weights[e0], weights[e1]};
        lanes::store(stepShares + at, weighted);
        w.sum = w.sum + weighted;
      },
      [&](size_t q, const PairWalk& w) { walked[q] = w; });
}

// Each function's response (those served), each server's share divided by
// its function's sum, and what each server adds to its element's demand
// (+0 where its function is not served, which leaves the sums as they were).
__attribute__((always_inline)) inline void shareOut(Market& m, MarketUpdateScratch& s, const PairedSteps& servers,
                                                    const std::array<PairWalk, FUNCTION_PAIRS>& walked) {
  m.functionResponse.assign(FUNCTION_COUNT, 0.0);
  const double* needs = m.needs.data();
  s.pairDemand.resize(2 * servers.steps);
  for (size_t q = 0; q < FUNCTION_PAIRS; ++q) {
    const ServerPair& pair = servers.pairs[q];
    const size_t steps = pair.steps;  // read once, as in the walk
    const double* qualityInv = servers.stepQualityInv.data() + 2 * pair.first;
    double* shares = s.pairShares.data() + 2 * pair.first;
    double* adds = s.pairDemand.data() + 2 * pair.first;
    const Pair cheapest = walked[q].cheapest;
    const Pair sum = walked[q].sum;
    Pair response = splat<Pair>(0.0);
    Pair need = splat<Pair>(0.0);
    for (int lane = 0; lane < 2; ++lane) {
      const int f = pair.function[lane];
      s.served[f] = false;
      need[lane] = needs[f];
      if (!(needs[f] > 1e-9) || sum[lane] <= 1e-9 || cheapest[lane] <= 0.0) continue;
      response[lane] = functionResponseAt(cheapest[lane]);
      m.functionResponse[f] = response[lane];
      s.served[f] = true;
    }
    const Pair served = laneMask(s.served[pair.function[0]], s.served[pair.function[1]]);
    // Two steps at a time (four lanes, each pair's two lanes twice), then
    // the last step of an odd count alone.
    size_t k = 0;
    {
      Quad sum4, response4, need4, served4;
      lanes::joinHalves(sum4, sum, sum);
      lanes::joinHalves(response4, response, response);
      lanes::joinHalves(need4, need, need);
      lanes::joinHalves(served4, served, served);
      for (; k + 2 <= steps; k += 2) {
        Quad share, qualityInv4;
        lanes::loadInto(share, shares + 2 * k);
        lanes::loadInto(qualityInv4, qualityInv + 2 * k);
        share = share / sum4;
        lanes::store(shares + 2 * k, share);
        Quad add = share * response4 * need4 * qualityInv4;
        lanes::keepWhere(add, served4);
        lanes::store(adds + 2 * k, add);
      }
    }
    for (; k < steps; ++k) {
      const Pair share = lanes::load<Pair>(shares + 2 * k) / sum;
      lanes::store(shares + 2 * k, share);
      lanes::store(adds + 2 * k, allOf(served, share * response * need * lanes::load<Pair>(qualityInv + 2 * k)));
    }
  }
}

// Each element's demand sums in function order from 0, four elements of a
// group side by side, then two, then one.
__attribute__((always_inline)) inline void sumDemand(Market& m, const MarketUpdateScratch& s,
                                                     const PairedSteps& servers) {
  m.demandRate.resize(m.prices.size());
  double* demand = m.demandRate.data();
  const double* adds = s.pairDemand.data();
  for (const PairedSteps::DemandGroup& group : servers.demandGroups) {
    const int k = group.servers;
    const int* slot = group.slot.data();
    const int* element = group.element.data();
    const size_t count = group.element.size();
    size_t i = 0;
    for (; i + 4 <= count; i += 4, slot += 4 * k) {
      Quad sum{0.0, 0.0, 0.0, 0.0};
      for (int j = 0; j < k; ++j)
        sum = sum + Quad{adds[slot[j]], adds[slot[k + j]], adds[slot[2 * k + j]], adds[slot[3 * k + j]]};
      for (int lane = 0; lane < 4; ++lane) demand[element[i + lane]] = sum[lane];
    }
    for (; i + 2 <= count; i += 2, slot += 2 * k) {
      Pair sum = splat<Pair>(0.0);
      for (int j = 0; j < k; ++j) sum = sum + Pair{adds[slot[j]], adds[slot[k + j]]};
      demand[element[i]] = sum[0];
      demand[element[i + 1]] = sum[1];
    }
    if (i < count) {
      double sum = 0.0;
      for (int j = 0; j < k; ++j) sum += adds[slot[j]];
      demand[element[i]] = sum;
    }
  }
}

}  // namespace

// The fast twin of substitutionPlain: the functions' server lists walked
// two functions at a time (two pairs of functions side by side in four
// lanes), the demand sums of elements serving as many functions four at a
// time. The market pass runs it for every market of the cluster.
WIDE void substitutionPaired(Market& m, MarketUpdateScratch& s, const Lookahead& ahead) {
  const PairedSteps& servers = pairedSteps();
  s.paired = true;
  weighElements(m, s, ahead);
  std::array<PairWalk, FUNCTION_PAIRS> walked{};
  walkServers(servers, s, walked);
  shareOut(m, s, servers, walked);
  sumDemand(m, s, servers);
  // The cost of service sums in function order.
  const double* needs = m.needs.data();
  double costSum = 0.0;
  double needSum = 0.0;
  std::array<double, FUNCTION_COUNT> cheapestOf{};
  for (size_t q = 0; q < FUNCTION_PAIRS; ++q) {
    for (int lane = 0; lane < 2; ++lane) cheapestOf[servers.pairs[q].function[lane]] = walked[q].cheapest[lane];
  }
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    if (!s.served[f]) continue;
    costSum += cheapestOf[f] * needs[f];
    needSum += needs[f];
  }
  m.meanServiceCost = needSum > 1e-9 ? costSum / needSum : 0.0;
}

// ---- the needs met -----------------------------------------------------------

// The fast twin of satisfiedNeedsPlain, over the shares substitutionPaired
// left: the functions' sums run two pairs side by side, as the substitution
// walked them.
WIDE std::array<double, FUNCTION_COUNT> satisfiedNeedsPaired(const Market& m, const MarketUpdateScratch& s,
                                                             const double* met) {
  std::array<double, FUNCTION_COUNT> satisfied{};
  const PairedSteps& servers = pairedSteps();
  const double* needs = m.needs.data();
  const double* response = m.functionResponse.data();
  std::array<Pair, FUNCTION_PAIRS> need{}, answer{};
  for (size_t q = 0; q < FUNCTION_PAIRS; ++q) {
    const int f0 = servers.pairs[q].function[0];
    const int f1 = servers.pairs[q].function[1];
    need[q] = Pair{needs[f0], needs[f1]};
    answer[q] = Pair{response[f0], response[f1]};
  }
  // Two pairs side by side: the needs and responses of pairs q and q + 1.
  std::array<Quad, FUNCTION_PAIRS / 2> needBoth{}, answerBoth{};
  for (size_t q = 0; q + 1 < FUNCTION_PAIRS; q += 2) {
    lanes::joinHalves(needBoth[q / 2], need[q], need[q + 1]);
    lanes::joinHalves(answerBoth[q / 2], answer[q], answer[q + 1]);
  }
  const int* element = servers.stepElement.data();
  const double* shares = s.pairShares.data();
  // A skipped server adds +0, which leaves a sum that is never -0 as it
  // was. A pair whose functions are both unserved is walked for nothing.
  walkPairsSideBySide(
      servers, Quad{0.0, 0.0, 0.0, 0.0}, splat<Pair>(0.0),
      [&](size_t q, size_t atA, size_t atB, Quad& sum) __attribute__((always_inline)) {
        Quad share;
        lanes::loadHalves(share, shares + atA, shares + atB);
        const Quad part{met[element[atA]], met[element[atA + 1]], met[element[atB]], met[element[atB + 1]]};
        Quad add = share * needBoth[q / 2] * answerBoth[q / 2] * part;
        keepWherePositive(add, share, part);
        sum = sum + add;
      },
      [](const Quad& wide, Pair& a, Pair& b) __attribute__((always_inline)) { lanes::splitHalves(wide, a, b); },
      [&](size_t q, size_t at, Pair& sum) __attribute__((always_inline)) {
        const Pair share = lanes::load<Pair>(shares + at);
        const Pair part{met[element[at]], met[element[at + 1]]};
        sum = sum + keptWhere(share * need[q] * answer[q] * part, share, part);
      },
      [&](size_t q, const Pair& sum) {
        const int f0 = servers.pairs[q].function[0];
        const int f1 = servers.pairs[q].function[1];
        if (s.served[f0]) satisfied[f0] = sum[0];
        if (s.served[f1]) satisfied[f1] = sum[1];
      });
  return satisfied;
}

// ---- consumption -------------------------------------------------------------

// The fast twin of consumeAndProducePlain: four elements at a time, the
// lists of the next market asked for as it goes, the last elements of a
// catalogue not divisible by four in lanes of their own.
WIDE void consumeAndProduceLanes(Market& m, double dt, double* met, const Lookahead& ahead) {
  const size_t n = m.prices.size();
  const double* demand = m.demandRate.data();
  const double* made = m.production.data();
  Resource* held = m.stock.data();
  const auto consumeFrom = [&](size_t e, size_t count) __attribute__((always_inline)) {
    Quad want, production, amount;
    loadPadded(want, demand, e, count);
    loadPadded(production, made, e, count);
    amountsPadded(amount, held, e, count);
    want = want * dt;
    const auto wanted = 1e-9 < want;
    Quad taken = amount < 0.0 ? 0.0 : amount;
    taken = want < taken ? want : taken;
    Quad left = amount - taken;
    left = left < 0.0 ? 0.0 : left;
    Quad share = taken / want;
    holdTo(share, 0.0, 1.0);
    storePadded(met, e, count, wanted ? share : -1.0);
    const Quad after = (wanted ? left : amount) + production * dt;
    // A stock that would stop being a number, or pass the limit, keeps the
    // one it had.
    const Quad kept = after <= MARKET_STOCK_LIMIT ? after : amount;
    for (size_t lane = 0; lane < count; ++lane) held[e + lane].amount = kept[lane];
  };
  size_t e = 0;
  for (; e + 4 <= n; e += 4) {
    if (ahead.on()) {
      ahead.consumption(e / 2);
      ahead.consumption(e / 2 + 1);
    }
    consumeFrom(e, 4);
  }
  if (e < n) consumeFrom(e, n - e);
}

// ---- the price move ----------------------------------------------------------

bool priceLanesCover(const MoveContext& ctx, const Market& m) {
  const size_t n = m.prices.size();
  return m.demandRate.size() >= n && m.production.size() >= n && m.stock.size() >= n && m.shocks.size() >= n &&
         ctx.bounds->floor.size() >= n && (ctx.reference == nullptr || ctx.reference->size() >= n);
}

// The fast twin of movePricesPlain: four elements at a time, the lists of
// the next market asked for as it goes, the last elements of a catalogue
// not divisible by four in lanes of their own. A price at (or below) its
// floor that would move down, by a factor of at most 1, ends at the floor
// whatever the factor: a factor of 1 leaves it there without the
// exponential (a third of the elements of a settled cluster).
WIDE void movePricesLanes(const MoveContext& ctx, Market& m, double updateDt, const Lookahead& ahead) {
  const size_t n = m.prices.size();
  double* prices = m.prices.data();
  const double* demand = m.demandRate.data();
  const double* production = m.production.data();
  const Resource* stock = m.stock.data();
  const double* shocks = m.shocks.data();
  const double* reference = ctx.reference != nullptr ? ctx.reference->data() : nullptr;
  const double* floors = ctx.bounds->floor.data();
  const double* caps = ctx.bounds->cap.data();
  const MoveTerms terms = moveTerms(ctx, m, updateDt);
  const auto moveFrom = [&](size_t e, size_t count) __attribute__((always_inline)) {
    Quad price, a, b, shock, floor, cap, held;
    loadPadded(price, prices, e, count);
    loadPadded(a, demand, e, count);
    loadPadded(b, production, e, count);
    loadPadded(shock, shocks, e, count);
    loadPadded(floor, floors, e, count);
    loadPadded(cap, caps, e, count);
    amountsPadded(held, stock, e, count);
    Quad drive;
    moveDrive(drive, a, b, held, shock, terms.levelTerm);
    Quad bandTerm{0.0, 0.0, 0.0, 0.0};
    if (reference != nullptr) {
      Quad ref, bound;
      loadPadded(ref, reference, e, count);
      bandBound(bound, price, ref, terms.band);
      const int beyond = lanes::laneBits(0.0 <= bound);
      for (size_t lane = 0; beyond != 0 && lane < count; ++lane) {
        if ((beyond >> lane) & 1) bandTerm[lane] = bandLogTerm(bound[lane], price[lane]);
      }
    }
    const Quad exponent = terms.rate * (drive + 1.1 * bandTerm);
    const int kept = lanes::laneBits(exponent <= 0.0 && price <= floor);
    Quad factor{1.0, 1.0, 1.0, 1.0};
    for (size_t lane = 0; lane < count; ++lane) {
      if (!((kept >> lane) & 1)) factor[lane] = std::exp(exponent[lane]);
    }
    holdTo(factor, terms.low, terms.high);
    Quad moved = price * factor;
    moved = cap < moved ? cap : moved;
    storePadded(prices, e, count, moved < floor ? floor : moved);
  };
  size_t e = 0;
  for (; e + 4 <= n; e += 4) {
    if (ahead.on()) ahead.move(e / 2);
    moveFrom(e, 4);
  }
  if (e < n) moveFrom(e, n - e);
}

}  // namespace marketpasses
