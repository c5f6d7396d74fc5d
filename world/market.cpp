#include "world/market.h"

#include "text/wide_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "world/economy.h"
#include "world/lanes.h"

namespace {

constexpr int FUNCTION_COUNT = 10;
constexpr double TARGET = ECON_TARGET_COVERAGE;  // years of demand a market aims to hold
constexpr double MAX_COVER = 9.0 * TARGET;       // coverage is counted up to 54 years

// The cluster price level and the drive every price move takes from it. They
// belong to whichever thread runs the world; nothing else writes them.
struct ClusterLevelState {
  double level = 1.0;
  double drive = 0.0;
};
ClusterLevelState& clusterLevelState() {
  static ClusterLevelState state;
  return state;
}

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
using lanes::anyOf;
using lanes::clampOf;
using lanes::laneMask;
using lanes::lessEqual;
using lanes::lessThan;
using lanes::maxOf;
using lanes::minOf;
using lanes::notLessThan;
using lanes::pick;
using lanes::rootOf;
using lanes::splat;

// The amounts of four Resources in a row.
void amountsInto(Quad& v, const Resource* r) { v = Quad{r[0].amount, r[1].amount, r[2].amount, r[3].amount}; }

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

double clampd(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// Four lanes are worked on with GCC's vector operations, where a plain
// number stands for every lane and a comparison gives a mask that chooses
// lane by lane; written with operators alone, one template serves a double
// and four lanes. Four lanes come back through a reference, never as a
// value (see lanes.h).

// v held to lo..hi as std::min(std::max(v, lo), hi).
template <class T>
__attribute__((always_inline)) inline void holdTo(T& v, double lo, double hi) {
  v = v < lo ? lo : v;
  v = hi < v ? hi : v;
}

// max(price, 0.02)^-3.5, the substitution weight of a price.
template <class T>
__attribute__((always_inline)) inline void priceWeightOf(T& weight, const T& price) {
  const T p = price < 0.02 ? 0.02 : price;
  T root = p;
  lanes::rootIn(root);
  weight = 1.0 / (p * p * p * root);
}
double priceWeight(double price) {
  double weight;
  priceWeightOf(weight, price);
  return weight;
}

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

// Scratch lists of a substitution pass: the weight of every element, and the
// share of each element in each function, kept in the order of that
// function's server list; then what the update and the price move keep per
// element. Each thread has its own, and building the reference table uses
// lists of its own, so no market's pass can disturb another's.
struct SubstitutionScratch {
  std::vector<double> weights;
  std::array<std::vector<double>, 10> shares;  // the general pass, for lists shorter than the catalogue
  std::vector<double> pairShares;              // the paired pass: two lanes per step
  std::vector<double> pairDemand;              // what each step's servers add to their elements' demand
  bool paired = false;                         // which of the two share lists the last pass filled
  std::array<bool, 10> served{};
  std::vector<double> prices;     // the market's prices and the padding slot's 1
  std::vector<double> met;        // share of each element's wanted amount that consumption met
};
thread_local SubstitutionScratch tScratch;

// True on the thread that is building the reference table: its model
// markets move without the reference band and with a level drive of 0.
thread_local bool tBuildingReference = false;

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
class Lookahead {
 public:
  Lookahead() = default;
  explicit Lookahead(const Market* next) : on_(next != nullptr) {
    if (next == nullptr) return;
    prices_ = address(next->prices);
    availability_ = address(next->availability);
    stock_ = address(next->stock);
    reserve_ = address(next->reserve);
    production_ = address(next->production);
    shocks_ = address(next->shocks);
    demand_ = address(next->demandRate);
  }

  bool on() const { return on_; }
  // The lists the substitution pass reads first.
  void substitution(size_t pair) const {
    fetch(prices_ + 16 * pair);
    fetch(availability_ + 16 * pair);
  }
  // The lists of Resource, read and written by consumption.
  void consumption(size_t pair) const {
    fetch(stock_ + 80 * pair);
    fetch(reserve_ + 80 * pair);
  }
  // The rest, read by the price move.
  void move(size_t pair) const {
    fetch(production_ + 16 * pair);
    fetch(shocks_ + 16 * pair);
    fetch(demand_ + 16 * pair);
  }

 private:
  template <class T>
  static std::uintptr_t address(const std::vector<T>& list) {
    return reinterpret_cast<std::uintptr_t>(list.data());
  }
  static void fetch(std::uintptr_t at) { __builtin_prefetch(reinterpret_cast<const void*>(at), 1, 3); }

  bool on_ = false;
  std::uintptr_t prices_ = 0, availability_ = 0, stock_ = 0, reserve_ = 0, production_ = 0, shocks_ = 0, demand_ = 0;
};

// The elements that serve each function (quality power above 0), in element
// order, with their table entries side by side so the passes walk only those.
struct ServerList {
  std::vector<int> element;
  std::vector<double> qualityPow;
  std::vector<double> qualityInv;

  // How many entries lie below element n (the lists run in element order).
  size_t reach(size_t n) const {
    if (element.empty() || static_cast<size_t>(element.back()) < n) return element.size();
    return static_cast<size_t>(std::lower_bound(element.begin(), element.end(), static_cast<int>(n)) - element.begin());
  }
};
struct ServerLists {
  std::array<ServerList, FUNCTION_COUNT> byFunction;
  std::vector<unsigned char> servesAny;
  // The paired walk over the whole catalogue.
  std::array<ServerPair, FUNCTION_COUNT / 2> pairs;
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
const ServerLists& serverLists() {
  static const ServerLists lists = [] {
    ServerLists l;
    const int n = static_cast<int>(elementCount());
    l.servesAny.assign(static_cast<size_t>(n), 0);
    for (int f = 0; f < FUNCTION_COUNT; ++f) {
      for (int e = 0; e < n; ++e) {
        const double qp = econQualityPow(e, f);
        if (qp > 0.0) {
          ServerList& list = l.byFunction[f];
          list.element.push_back(e);
          list.qualityPow.push_back(qp);
          list.qualityInv.push_back(econQualityInv(e, f));
          l.servesAny[e] = 1;
        }
      }
    }
    // Longest with next longest, and so on down.
    std::array<int, FUNCTION_COUNT> order{};
    for (int f = 0; f < FUNCTION_COUNT; ++f) order[f] = f;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return l.byFunction[a].element.size() > l.byFunction[b].element.size();
    });
    for (int q = 0; q < FUNCTION_COUNT / 2; ++q) {
      ServerPair& pair = l.pairs[q];
      pair.first = l.steps;
      pair.steps = 0;
      for (int lane = 0; lane < 2; ++lane) {
        pair.function[lane] = order[2 * q + lane];
        l.pairOf[pair.function[lane]] = q;
        l.laneOf[pair.function[lane]] = lane;
        pair.count[lane] = l.byFunction[pair.function[lane]].element.size();
        pair.steps = std::max(pair.steps, pair.count[lane]);
      }
      for (size_t k = 0; k < pair.steps; ++k) {
        for (int lane = 0; lane < 2; ++lane) {
          const ServerList& list = l.byFunction[pair.function[lane]];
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
        const ServerList& list = l.byFunction[f];
        const auto at = std::find(list.element.begin(), list.element.end(), e);
        if (at == list.element.end()) continue;
        const ServerPair& pair = l.pairs[l.pairOf[f]];
        slots.push_back(static_cast<int>(2 * (pair.first + (at - list.element.begin())) + l.laneOf[f]));
      }
      ServerLists::DemandGroup& group = l.demandGroups[slots.size()];
      group.element.push_back(e);
      group.slot.insert(group.slot.end(), slots.begin(), slots.end());
    }
    std::erase_if(l.demandGroups, [](const ServerLists::DemandGroup& g) { return g.element.empty(); });
    return l;
  }();
  return lists;
}

// Floor and cap of every element's price, and its reference price once the
// reference table stands.
struct PriceBounds {
  std::vector<double> floor;
  std::vector<double> cap;
};
const PriceBounds& priceBounds() {
  static const PriceBounds bounds = [] {
    PriceBounds b;
    const int n = static_cast<int>(elementCount());
    for (int e = 0; e < n; ++e) {
      const double a = econAnchorPrice(e);
      b.floor.push_back(a > 0.0 ? std::max(0.02, 0.02 * a) : 0.02);
      b.cap.push_back(a > 0.0 ? 400.0 * a : 20.0);
    }
    return b;
  }();
  return bounds;
}

double valueAt(const std::vector<double>& list, int e, double missing) {
  return e >= 0 && static_cast<size_t>(e) < list.size() ? list[e] : missing;
}

void bringToLength(Market& m) {
  if (m.needs.size() != FUNCTION_COUNT) m.needs.assign(FUNCTION_COUNT, 0.0);
  if (m.availability.size() != m.prices.size()) m.availability.assign(m.prices.size(), 1.0);
}

constexpr size_t FUNCTION_PAIRS = FUNCTION_COUNT / 2;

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
__attribute__((always_inline)) inline void walkPairsSideBySide(const ServerLists& servers, const Wide& wideStart,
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

// The substitution pass over the whole catalogue, two functions at a time.
WIDE void computePairedSubstitution(Market& m, SubstitutionScratch& s, const ServerLists& servers, const Lookahead& ahead) {
  const size_t n = m.prices.size();
  s.paired = true;
  s.weights.resize(n + 1);
  s.prices.resize(n + 1);
  double* weights = s.weights.data();
  double* prices = s.prices.data();
  const double* marketPrices = m.prices.data();
  const double* avail = m.availability.data();
  const double* wave = m.demandWave.data();
  size_t e = 0;
  for (; e + 4 <= n; e += 4) {
    if (ahead.on()) ahead.substitution(e / 2);
    Quad p, a, w, weight;
    lanes::loadInto(p, marketPrices + e);
    lanes::loadInto(a, avail + e);
    lanes::loadInto(w, wave + e);
    lanes::store(prices + e, p);
    priceWeightOf(weight, p);
    lanes::store(weights + e, weight * a * (1.0 + 0.01 * w));
  }
  for (; e < n; ++e) {
    prices[e] = marketPrices[e];
    weights[e] = priceWeight(marketPrices[e]) * avail[e] * (1.0 + 0.01 * wave[e]);
  }
  weights[n] = 0.0;
  prices[n] = 1.0;

  m.functionResponse.assign(FUNCTION_COUNT, 0.0);
  const double* needs = m.needs.data();
  s.pairShares.resize(2 * servers.steps);
  s.pairDemand.resize(2 * servers.steps);
  std::array<double, FUNCTION_COUNT> cheapestOf{};
  // Each pair's cheapest cost and weight sum, and the same for two pairs.
  struct Walk {
    Pair cheapest, sum;
  };
  struct WideWalk {
    Quad cheapest, sum;
  };
  std::array<Walk, FUNCTION_PAIRS> walked{};
  const int* stepElement = servers.stepElement.data();
  const double* stepQualityPow = servers.stepQualityPow.data();
  const double* stepQualityInv = servers.stepQualityInv.data();
  double* stepShares = s.pairShares.data();
  constexpr double inf = std::numeric_limits<double>::infinity();
  walkPairsSideBySide(
      servers, WideWalk{Quad{inf, inf, inf, inf}, Quad{0.0, 0.0, 0.0, 0.0}}, Walk{splat<Pair>(inf), splat<Pair>(0.0)},
      [&](size_t, size_t atA, size_t atB, WideWalk& w) __attribute__((always_inline)) {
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
      [](const WideWalk& w, Walk& a, Walk& b) __attribute__((always_inline)) {
        lanes::splitHalves(w.cheapest, a.cheapest, b.cheapest);
        lanes::splitHalves(w.sum, a.sum, b.sum);
      },
      [&](size_t, size_t at, Walk& w) __attribute__((always_inline)) {
        const int e0 = stepElement[at];
        const int e1 = stepElement[at + 1];
        w.cheapest = minOf(w.cheapest, lanes::load<Pair>(stepQualityInv + at) * Pair{prices[e0], prices[e1]});
        const Pair weighted = lanes::load<Pair>(stepQualityPow + at) * Pair{weights[e0], weights[e1]};
        lanes::store(stepShares + at, weighted);
        w.sum = w.sum + weighted;
      },
      [&](size_t q, const Walk& w) { walked[q] = w; });
  for (size_t q = 0; q < FUNCTION_PAIRS; ++q) {
    const ServerPair& pair = servers.pairs[q];
    const size_t steps = pair.steps;  // read once, as in the walk
    const double* qualityInv = stepQualityInv + 2 * pair.first;
    double* shares = stepShares + 2 * pair.first;
    double* adds = s.pairDemand.data() + 2 * pair.first;
    const Pair cheapest = walked[q].cheapest;
    const Pair sum = walked[q].sum;
    Pair response = splat<Pair>(0.0);
    Pair need = splat<Pair>(0.0);
    for (int lane = 0; lane < 2; ++lane) {
      const int f = pair.function[lane];
      s.served[f] = false;
      need[lane] = needs[f];
      cheapestOf[f] = cheapest[lane];
      if (!(needs[f] > 1e-9) || sum[lane] <= 1e-9 || cheapest[lane] <= 0.0) continue;
      const double ratio = ECON_CREDITS_PER_SERVICE / cheapest[lane];
      response[lane] = clampd(ratio * ratio, 0.02, 1.0);
      m.functionResponse[f] = response[lane];
      s.served[f] = true;
    }
    // What each server adds to its element's demand; +0 in a lane whose
    // function is not served, which leaves the demand sums as they were.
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
  // Each element's demand sums in function order from 0, four elements of a
  // group side by side, then two, then one.
  m.demandRate.resize(n);
  double* demand = m.demandRate.data();
  const double* adds = s.pairDemand.data();
  for (const ServerLists::DemandGroup& group : servers.demandGroups) {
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
  // The cost of service sums in function order.
  double costSum = 0.0;
  double needSum = 0.0;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    if (!s.served[f]) continue;
    costSum += cheapestOf[f] * needs[f];
    needSum += needs[f];
  }
  m.meanServiceCost = needSum > 1e-9 ? costSum / needSum : 0.0;
}

// Turns the market's needs into a demand rate for each element, weighing
// every element by the cost of the service it gives.
void computeSubstitution(Market& m, SubstitutionScratch& s, const Lookahead& ahead) {
  const size_t n = m.prices.size();
  const ServerLists& servers = serverLists();
  if (n == servers.servesAny.size() && n > 0 && m.needs.size() >= FUNCTION_COUNT && m.availability.size() >= n &&
      m.demandWave.size() >= n) {
    computePairedSubstitution(m, s, servers, ahead);
    return;
  }
  s.paired = false;
  s.weights.assign(n, 0.0);
  m.demandRate.assign(n, 0.0);
  const size_t known = std::min(n, servers.servesAny.size());
  for (size_t e = 0; e < known; ++e) {
    if (!servers.servesAny[e]) continue;  // its weight is never used
    const double avail = e < m.availability.size() ? m.availability[e] : 1.0;
    const double wave = e < m.demandWave.size() ? 1.0 + 0.01 * m.demandWave[e] : 1.0;
    s.weights[e] = priceWeight(m.prices[e]) * avail * wave;
  }
  m.functionResponse.assign(FUNCTION_COUNT, 0.0);
  double costSum = 0.0;
  double needSum = 0.0;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    s.served[f] = false;
    if (static_cast<size_t>(f) >= m.needs.size() || n == 0) continue;
    const double need = m.needs[f];
    if (!(need > 1e-9)) continue;
    const ServerList& list = servers.byFunction[f];
    const size_t count = list.reach(n);
    double cheapest = std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (size_t k = 0; k < count; ++k) {
      const int e = list.element[k];
      cheapest = std::min(cheapest, list.qualityInv[k] * m.prices[e]);
      sum += list.qualityPow[k] * s.weights[e];
    }
    if (sum <= 1e-9 || cheapest <= 0.0) continue;
    const double ratio = ECON_CREDITS_PER_SERVICE / cheapest;
    const double response = clampd(ratio * ratio, 0.02, 1.0);
    m.functionResponse[f] = response;
    s.served[f] = true;
    std::vector<double>& shares = s.shares[f];
    shares.resize(list.element.size());
    for (size_t k = 0; k < count; ++k) {
      const int e = list.element[k];
      const double share = s.weights[e] * list.qualityPow[k] / sum;
      shares[k] = share;
      m.demandRate[e] += share * response * need * list.qualityInv[k];
    }
    costSum += cheapest * need;
    needSum += need;
  }
  m.meanServiceCost = needSum > 1e-9 ? costSum / needSum : 0.0;
}

// The share of each function's need that the last consumption met, summed
// per function over its servers in element order; met[e] < 0: nothing was
// wanted of e. met has a slot past the last element, set to -1.
WIDE std::array<double, FUNCTION_COUNT> satisfiedNeeds(const Market& m, const SubstitutionScratch& s, const double* met) {
  std::array<double, FUNCTION_COUNT> satisfied{};
  const ServerLists& servers = serverLists();
  const double* needs = m.needs.data();
  const double* response = m.functionResponse.data();
  if (s.paired) {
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
  const size_t n = m.prices.size();
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    if (!s.served[f]) continue;
    const ServerList& list = servers.byFunction[f];
    const size_t count = list.reach(n);
    const std::vector<double>& shares = s.shares[f];
    for (size_t k = 0; k < count; ++k) {
      const double part = met[list.element[k]];
      if (part < 0.0 || !(shares[k] > 0.0)) continue;
      satisfied[f] += shares[k] * needs[f] * response[f] * part;
    }
  }
  return satisfied;
}

// An update's consumption of dt years, element by element: what the demand
// wants is taken from the stock as far as it goes, met[e] gets the share
// taken (-1: nothing wanted), then the production is added.
WIDE void consumeAndProduce(Market& m, double dt, double* met, const Lookahead& ahead) {
  const size_t n = m.prices.size();
  const double* demand = m.demandRate.data();
  const double* made = m.production.data();
  Resource* held = m.stock.data();
  size_t e = 0;
  for (; e + 4 <= n; e += 4) {
    if (ahead.on()) {
      ahead.consumption(e / 2);
      ahead.consumption(e / 2 + 1);
    }
    Quad want, production;
    lanes::loadInto(want, demand + e);
    lanes::loadInto(production, made + e);
    want = want * dt;
    Quad amount;
    amountsInto(amount, held + e);
    const auto wanted = 1e-9 < want;
    Quad taken = amount < 0.0 ? 0.0 : amount;
    taken = want < taken ? want : taken;
    Quad left = amount - taken;
    left = left < 0.0 ? 0.0 : left;
    Quad share = taken / want;
    holdTo(share, 0.0, 1.0);
    lanes::store(met + e, wanted ? share : -1.0);
    const Quad after = (wanted ? left : amount) + production * dt;
    // A stock that would stop being a number, or pass the limit, keeps the
    // one it had.
    const Quad kept = after <= MARKET_STOCK_LIMIT ? after : amount;
    for (int lane = 0; lane < 4; ++lane) held[e + lane].amount = kept[lane];
  }
  for (; e < n; ++e) {
    const double want = demand[e] * dt;
    double amount = held[e].amount;
    met[e] = -1.0;
    if (want > 1e-9) {
      const double taken = std::min(std::max(amount, 0.0), want);
      amount = std::max(amount - taken, 0.0);
      met[e] = clampd(taken / want, 0.0, 1.0);
    }
    const double after = amount + made[e] * dt;
    if (after <= MARKET_STOCK_LIMIT) held[e].amount = after;
  }
}

const std::vector<double>& referenceTable();

// What every price move of one pass shares: the price bands, the reference
// table (none while it is being built) and the level drive.
struct MoveContext {
  const PriceBounds* bounds;
  const std::vector<double>* reference;  // null while the table is being built
  double levelDrive;
};

MoveContext moveContext() {
  if (tBuildingReference) return MoveContext{&priceBounds(), nullptr, 0.0};
  return MoveContext{&priceBounds(), &referenceTable(), clusterLevelState().drive};
}

// Puts a price back inside its element's band.
void clampToBand(const PriceBounds& b, double& price, int e) {
  if (e >= 0 && static_cast<size_t>(e) < b.floor.size()) {
    price = std::max(std::min(price, b.cap[e]), b.floor[e]);
  } else {
    price = std::max(std::min(price, 20.0), 0.02);
  }
}

// The price move's arithmetic is written with operators alone, so that
// one template serves a double and four lanes (see holdTo).

// The part of an element's price move that needs no library call: demand
// a, production b, stock held, shock factor.
template <class T>
__attribute__((always_inline)) inline void moveDrive(T& drive, const T& a, const T& b, const T& held, const T& shock,
                                                     double levelTerm) {
  const T balance = (a - b) / (a + b + 1e-9);
  const T years = held / a;
  T coverage = (TARGET - (1e-9 < a && years <= MAX_COVER ? years : MAX_COVER)) / TARGET;
  holdTo(coverage, -1.0, 1.0);
  T shockTerm = shock - 1.0;
  holdTo(shockTerm, -0.85, 3.0);
  drive = 0.55 * balance + 0.45 * coverage + 0.5 * shockTerm + levelTerm;
}

// The bound of the reference band that a price lies beyond (the upper one
// above it, the lower one below it), -1 inside the band. A bound is never
// below 0.
template <class T>
__attribute__((always_inline)) inline void bandBound(T& bound, const T& p, const T& ref, double band) {
  const T above = band * ref;
  const T below = ref / band;
  const auto isAbove = above < p;
  bound = 0.0 < ref && 0.0 < p && (isAbove || p < below) ? (isAbove ? above : below) : -1.0;
}

// The reference band's term of a price p lying beyond the band's bound:
// above the band the bound over the price is at most 1, below it at least 1.
__attribute__((always_inline)) inline double bandLogTerm(double bound, double p) {
  const double x = bound / p;
  return x < 1.0 ? clampd(std::log(x), -2.5, 0.0) : clampd(std::log(x), 0.0, 2.5);
}

// Moves the price of every element. updateDt > 0: the move of an update over
// that many years; updateDt <= 0: the gentler move of a price pass. Every
// list is read only as far as it reaches (a missing entry counts as 0, a
// missing shock as none).
WIDE void movePrices(const MoveContext& ctx, Market& m, double updateDt, const Lookahead& ahead) {
  const size_t n = m.prices.size();
  double* prices = m.prices.data();
  const double* demand = m.demandRate.data();
  const size_t demandN = m.demandRate.size();
  const double* production = m.production.data();
  const size_t productionN = m.production.size();
  const Resource* stock = m.stock.data();
  const size_t stockN = m.stock.size();
  const double* shocks = m.shocks.data();
  const size_t shocksN = m.shocks.size();
  const double* reference = ctx.reference != nullptr ? ctx.reference->data() : nullptr;
  const size_t referenceN = ctx.reference != nullptr ? ctx.reference->size() : 0;
  const PriceBounds& bounds = *ctx.bounds;
  const size_t boundsN = bounds.floor.size();
  const double* floors = bounds.floor.data();
  const double* caps = bounds.cap.data();
  const double band = 1.0 + 1.15 / std::max(m.sizeWeight, 0.08);
  const double levelTerm = 0.6 * ctx.levelDrive;
  const bool update = updateDt > 0.0;
  const double rate = update ? 0.34 * clampd(updateDt, 0.1, 6.0) : 0.34;
  const double low = update ? 0.5 : 0.55;
  const double high = update ? 2.2 : 1.9;

  if (demandN >= n && productionN >= n && stockN >= n && shocksN >= n && boundsN >= n &&
      (reference == nullptr || referenceN >= n)) {
    // Every list reaches: four elements at a time, then the rest one by
    // one. A price at (or below) its floor that would move down, by a
    // factor of at most 1, ends at the floor whatever the factor: a factor
    // of 1 leaves it there without the exponential (a third of the elements
    // of a settled cluster).
    size_t e = 0;
    for (; e + 4 <= n; e += 4) {
      if (ahead.on()) ahead.move(e / 2);
      Quad price, a, b, shock, floor, cap;
      lanes::loadInto(price, prices + e);
      lanes::loadInto(a, demand + e);
      lanes::loadInto(b, production + e);
      lanes::loadInto(shock, shocks + e);
      lanes::loadInto(floor, floors + e);
      lanes::loadInto(cap, caps + e);
      Quad held;
      amountsInto(held, stock + e);
      Quad drive;
      moveDrive(drive, a, b, held, shock, levelTerm);
      Quad bandTerm{0.0, 0.0, 0.0, 0.0};
      if (reference != nullptr) {
        Quad ref, bound;
        lanes::loadInto(ref, reference + e);
        bandBound(bound, price, ref, band);
        const int beyond = lanes::laneBits(0.0 <= bound);
        for (int lane = 0; beyond != 0 && lane < 4; ++lane) {
          if ((beyond >> lane) & 1) bandTerm[lane] = bandLogTerm(bound[lane], price[lane]);
        }
      }
      const Quad exponent = rate * (drive + 1.1 * bandTerm);
      const int kept = lanes::laneBits(exponent <= 0.0 && price <= floor);
      Quad factor{1.0, 1.0, 1.0, 1.0};
      for (int lane = 0; lane < 4; ++lane) {
        if (!((kept >> lane) & 1)) factor[lane] = std::exp(exponent[lane]);
      }
      holdTo(factor, low, high);
      Quad moved = price * factor;
      moved = cap < moved ? cap : moved;
      lanes::store(prices + e, moved < floor ? floor : moved);
    }
    for (; e < n; ++e) {
      const double p = prices[e];
      double drive, bound = -1.0;
      moveDrive(drive, demand[e], production[e], stock[e].amount, shocks[e], levelTerm);
      if (reference != nullptr) bandBound(bound, p, reference[e], band);
      const double bandTerm = bound >= 0.0 ? bandLogTerm(bound, p) : 0.0;
      const double exponent = rate * (drive + 1.1 * bandTerm);
      const double factor = exponent <= 0.0 && p <= floors[e] ? 1.0 : std::exp(exponent);
      prices[e] = std::max(std::min(p * clampd(factor, low, high), caps[e]), floors[e]);
    }
    return;
  }

  for (size_t e = 0; e < n; ++e) {
    const double a = e < demandN ? demand[e] : 0.0;
    const double b = e < productionN ? production[e] : 0.0;
    const double s = e < stockN ? stock[e].amount : 0.0;
    const double balance = (a - b) / (a + b + 1e-9);
    double cover = MAX_COVER;
    if (a > 1e-9) {
      const double years = s / a;
      if (years <= MAX_COVER) cover = years;
    }
    const double coverage = clampd((TARGET - cover) / TARGET, -1.0, 1.0);
    const double shock = e < shocksN ? clampd(shocks[e] - 1.0, -0.85, 3.0) : 0.0;
    const double p = prices[e];
    // The reference band: 0 inside it and while the table is being built.
    double bandTerm = 0.0;
    const double ref = e < referenceN ? reference[e] : 0.0;
    if (ref > 0.0 && p > 0.0) {
      if (p > band * ref) {
        bandTerm = clampd(std::log(band * ref / p), -2.5, 0.0);
      } else if (p < ref / band) {
        bandTerm = clampd(std::log(ref / band / p), 0.0, 2.5);
      }
    }
    const double z = 0.55 * balance + 0.45 * coverage + 0.5 * shock + levelTerm + 1.1 * bandTerm;
    const double factor = clampd(std::exp(rate * z), low, high);
    const double moved = p * factor;
    prices[e] = e < boundsN ? std::max(std::min(moved, caps[e]), floors[e]) : std::max(std::min(moved, 20.0), 0.02);
  }
}

std::vector<double> buildReferencePrices() {
  static const char* const ROLES[] = {"habitat", "refinery", "shipyard", "research", "military", "frontier"};
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  const size_t n = defs.size();
  std::vector<std::vector<double>> samples(n);
  // The model markets get scratch lists of their own, so a market whose price
  // move first asked for the table finds its own lists as it left them.
  SubstitutionScratch saved = std::move(tScratch);
  tScratch = SubstitutionScratch{};
  const bool wasBuilding = tBuildingReference;
  tBuildingReference = true;
  const std::vector<double> weights(n, 1.0);
  for (const char* role : ROLES) {
    for (int h = 0; h < 3; ++h) {
      const double v = 0.28 + 0.3 * h;
      std::vector<Resource> deposits;
      deposits.reserve(n);
      for (size_t e = 0; e < n; ++e) {
        const ElementDefinition& d = defs[e];
        const double metal = 0.5 * d.metalFraction + 0.35 * d.structuralFitness + 0.25 * d.conductorFitness;
        const double base = (d.reactivity + 0.7 + d.chemicalActivity + d.fusionFitness) / std::sqrt(std::max(d.massNumber, 1.0));
        const double amount = ((std::min(metal, 1.0) * v + 0.35) + std::min(base, 1.0) * (1.0 - v)) * d.abundance * (0.55 + 0.75 * h);
        deposits.emplace_back(d.symbol, std::max(amount, 0.001));
      }
      Market model;
      model.seed(deposits, weights, role, (0.5 * h + 0.5) * 1e8, 0.7 + h);
      for (int i = 0; i < 25; ++i) model.update(1.0);
      for (size_t e = 0; e < n && e < model.prices.size(); ++e) samples[e].push_back(model.prices[e]);
    }
  }
  tBuildingReference = wasBuilding;
  tScratch = std::move(saved);
  std::vector<double> table(n, 0.0);
  for (size_t e = 0; e < n; ++e) {
    std::vector<double>& s = samples[e];
    if (s.empty()) continue;
    std::sort(s.begin(), s.end());
    table[e] = s[s.size() / 2];
  }
  return table;
}

const std::vector<double>& referenceTable() {
  static const std::vector<double> table = buildReferencePrices();
  return table;
}

}  // namespace

double marketReferencePrice(int element) {
  const std::vector<double>& table = referenceTable();
  if (element < 0 || static_cast<size_t>(element) >= table.size()) return 0.0;
  return table[element];
}

double marketPriceFloor(int element) {
  const PriceBounds& b = priceBounds();
  return element >= 0 && static_cast<size_t>(element) < b.floor.size() ? b.floor[element] : 0.02;
}

double marketPriceCap(int element) {
  const PriceBounds& b = priceBounds();
  return element >= 0 && static_cast<size_t>(element) < b.cap.size() ? b.cap[element] : 20.0;
}

void marketSetClusterLevel(double level) {
  ClusterLevelState& s = clusterLevelState();
  s.level = level > 0.0 ? level : 1.0;
  s.drive = clampd(-std::log(s.level), -1.2, 1.2);
}

double marketClusterLevel() { return clusterLevelState().level; }
double marketLevelDrive() { return clusterLevelState().drive; }

double marketExecutionFactor(double quantityMagnitude, double depth, bool selling) {
  if (!(quantityMagnitude > 0.0) || !(depth > 0.0)) return 1.0;
  if (!std::isfinite(quantityMagnitude) || !std::isfinite(depth)) return 1.0;
  const double x = 0.35 * quantityMagnitude / depth;
  if (x < 0.000001) return 1.0;
  if (selling) return (1.0 - std::exp(-x)) / x;
  const double xb = std::min(x, 40.0);
  return (std::exp(xb) - 1.0) / xb;
}

void Market::seed(const std::vector<Resource>& deposits, const std::vector<double>& elementWeights,
                  const std::string& roleText, double population, double industry) {
  role = roleText;
  stock.clear();
  reserve.clear();
  prices.clear();
  production.clear();
  demandRate.clear();
  demandWave.clear();
  shocks.clear();
  availability.clear();
  strain = 0.0;

  // Seeding reads values that may come from a save file: a value that is not
  // finite counts as 0.
  const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  const size_t n = defs.size();
  scale = std::clamp(finite((0.0024 * finite(industry) + 0.0015) * finite(population)), 0.5, MARKET_SCALE_LIMIT);
  sizeWeight = std::min(1.0, 0.9 * std::min(scale / 500000.0, 1.0) + 0.1);

  const auto profile = econRoleNeedProfile(role);
  needs.assign(FUNCTION_COUNT, 0.0);
  for (int f = 0; f < FUNCTION_COUNT; ++f) needs[f] = profile[f] * scale;

  const size_t depositCount = std::min(n, deposits.size());
  double total = 0.0;
  for (size_t i = 0; i < depositCount; ++i) total += finite(deposits[i].amount);
  const double h = total > 0.0 && std::isfinite(total) ? total : 1.0;

  stock.reserve(n);
  reserve.reserve(n);
  prices.reserve(n);
  production.reserve(n);
  demandRate.reserve(n);
  availability.reserve(n);
  for (size_t e = 0; e < n; ++e) {
    stock.emplace_back(defs[e].symbol, 0.0);
    reserve.emplace_back(defs[e].symbol, 0.0);
    production.push_back(0.0);
    demandRate.push_back(0.0);
    const double w = e < elementWeights.size() ? finite(elementWeights[e]) : 1.0;
    availability.push_back(e < elementWeights.size() ? clampd(0.72 + 0.28 * w, 0.72, 2.4) : 1.0);
    prices.push_back(std::max(econAnchorPrice(static_cast<int>(e)), 0.02));
  }
  shocks.assign(n, 1.0);
  demandWave.assign(n, 0.0);

  const Lookahead none;
  computeSubstitution(*this, tScratch, none);

  if (n > 0) {
    double demandSum = 0.0;
    for (double d : demandRate) demandSum += d;
    const double g = std::max(1.1 * demandSum, 0.01);
    for (size_t e = 0; e < n; ++e) {
      const double made = e < depositCount ? finite(finite(deposits[e].amount) * g / h) : 0.0;
      production[e] = std::max(made, 0.00001);
      stock[e].amount = production[e] * ECON_TARGET_COVERAGE;
    }
  }
  for (int i = 0; i < 12; ++i) updatePrices();
  for (size_t e = 0; e < n; ++e) reserve[e].amount = 8.0 * demandRate[e];
}

void Market::update(double dt) { update(dt, nullptr); }

void Market::update(double dt, const Market* next) {
  if (prices.empty() || !std::isfinite(dt) || dt <= 0.0) return;
  bringToLength(*this);
  const size_t n = prices.size();
  if (stock.size() != n || production.size() != n) return;
  dt = std::min(dt, 40.0);

  const Lookahead ahead(next);
  SubstitutionScratch& s = tScratch;
  computeSubstitution(*this, s, ahead);
  const MoveContext ctx = moveContext();

  // Consumption, and how much of each function's need it met, then this
  // update's production. met[e] = -1: nothing wanted.
  s.met.resize(n + 1);
  double* met = s.met.data();
  met[n] = -1.0;
  consumeAndProduce(*this, dt, met, ahead);

  const std::array<double, FUNCTION_COUNT> satisfied = satisfiedNeeds(*this, s, met);
  double needTotal = 0.0;
  double satisfiedTotal = 0.0;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    needTotal += needs[f];
    satisfiedTotal += satisfied[f];
  }
  strain = needTotal > 1e-9 ? clampd(1.0 - satisfiedTotal / needTotal, 0.0, 1.0) : 0.0;

  movePrices(ctx, *this, dt, ahead);
  const size_t reserveCount = std::min(reserve.size(), n);
  Resource* asked = reserve.data();
  const double* demand = demandRate.data();
  for (size_t e = 0; e < reserveCount; ++e) asked[e].amount = 8.0 * demand[e];
}

void Market::updatePrices() {
  if (prices.empty()) return;
  bringToLength(*this);
  const Lookahead none;
  computeSubstitution(*this, tScratch, none);
  movePrices(moveContext(), *this, 0.0, none);
}

double Market::pricePressure() const {
  const size_t n = std::min(prices.size(), elementCount());
  double sum = 0.0;
  int count = 0;
  for (size_t e = 0; e < n; ++e) {
    const double ref = marketReferencePrice(static_cast<int>(e));
    if (ref > 0.0) {
      sum += prices[e] / ref;
      ++count;
    }
  }
  return count > 0 ? sum / count : 1.0;
}

bool Market::rescale(double population, double industry) {
  if (prices.empty() || needs.size() != FUNCTION_COUNT) return false;
  // A value that is not finite, or a product too large, changes nothing.
  const double wanted = population * (0.0024 * industry + 0.0015);
  if (!(std::fabs(wanted) <= MARKET_SCALE_LIMIT)) return false;
  const double fresh = std::max(0.5, wanted);
  if (scale <= 0.0) {
    scale = fresh;
    return false;
  }
  const double ratio = fresh / scale;
  if (ratio > 0.95 && ratio < 1.05) return false;
  const auto profile = econRoleNeedProfile(role);
  for (int f = 0; f < FUNCTION_COUNT; ++f) needs[f] = profile[f] * fresh;
  sizeWeight = std::min(1.0, 0.9 * std::min(fresh / 500000.0, 1.0) + 0.1);
  const size_t count = std::min(production.size(), prices.size());
  for (size_t e = 0; e < count; ++e) production[e] *= ratio;
  scale = fresh;
  return true;
}

void Market::restoreScale(double x) {
  if (!(x > 0.0) || !std::isfinite(x) || needs.size() != FUNCTION_COUNT) return;
  const auto profile = econRoleNeedProfile(role);
  for (int f = 0; f < FUNCTION_COUNT; ++f) needs[f] = profile[f] * x;
  scale = x;
  sizeWeight = std::max(0.1, std::min(1.0, 0.9 * std::min(x / 500000.0, 1.0) + 0.1));
}

double Market::depthOf(int e) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size()) return 0.000001;
  return ECON_TARGET_COVERAGE * std::max(valueAt(production, e, 0.0) + valueAt(demandRate, e, 0.0), 0.000001);
}

double Market::executionPrice(int e, double quantityMagnitude, bool selling) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size()) return 0.0;
  const double p = prices[e];
  if (!(quantityMagnitude > 0.0) || p <= 0.0) return p;
  const double x = 0.35 * quantityMagnitude / depthOf(e);
  if (x < 0.000001) return p;
  double result;
  if (selling) {
    result = p * (1.0 - std::exp(-x)) / x;
  } else {
    const double xb = std::min(x, 40.0);
    result = p * (std::exp(xb) - 1.0) / xb;
  }
  return std::max(result, marketPriceFloor(e));
}

void Market::applyTrade(int e, double q) {
  if (e < 0 || static_cast<size_t>(e) >= prices.size() || q == 0.0 || !std::isfinite(q)) return;
  if (static_cast<size_t>(e) < stock.size()) {
    const double after = std::max(stock[e].amount + q, 0.0);
    if (after <= MARKET_STOCK_LIMIT) stock[e].amount = after;  // else the stock it had
  }
  const double x = clampd(-q / depthOf(e), -3.0, 3.0);
  const double factor = clampd(std::exp(0.35 * x), 0.5, 2.2);
  prices[e] *= factor;
  clampToBand(priceBounds(), prices[e], e);
}

double Market::serviceCost(int f) const {
  if (f < 0 || f >= FUNCTION_COUNT || prices.empty()) return 0.0;
  bool found = false;
  double best = 0.0;
  for (size_t e = 0; e < prices.size(); ++e) {
    const double q = econQuality(static_cast<int>(e), f);
    if (q > 0.008) {
      const double c = prices[e] / q;
      if (!found || c < best) best = c;
      found = true;
    }
  }
  return found ? best : 0.0;
}

double Market::fairPrice(int e) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size()) return 0.0;
  bool found = false;
  double best = 0.0;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    const double q = econQuality(e, f);
    if (!(q > 0.008)) continue;
    const double value = q * serviceCost(f);
    if (!found || value > best) best = value;
    found = true;
  }
  return found ? best : 0.0;
}

double Market::marketShare(int e, int f) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size() || f < 0 || f >= FUNCTION_COUNT) return 0.0;
  if (econQualityPow(e, f) <= 0.0) return 0.0;
  double sum = 0.0;
  double own = 0.0;
  for (size_t j = 0; j < prices.size(); ++j) {
    const double qp = econQualityPow(static_cast<int>(j), f);
    if (!(qp > 0.0)) continue;
    const double avail = j < availability.size() ? availability[j] : 1.0;
    const double w = priceWeight(prices[j]) * qp * avail;
    sum += w;
    if (j == static_cast<size_t>(e)) own = w;
  }
  return sum > 1e-9 ? own / sum : 0.0;
}

double Market::coverageYears(int e) const {
  if (e < 0 || static_cast<size_t>(e) >= stock.size()) return 0.0;
  if (static_cast<size_t>(e) >= demandRate.size() || demandRate[e] <= 1e-9) return 999.0;
  return stock[e].amount / demandRate[e];
}

int Market::dominantNeedFunction() const {
  int best = -1;
  for (size_t f = 0; f < needs.size(); ++f) {
    if (needs[f] > 0.0 && (best < 0 || needs[f] > needs[best])) best = static_cast<int>(f);
  }
  return best;
}
