// The arbitrage board and the best run: the player's two trade advisers.
//
// Both buy at the origin's execution price and sell at the destination's
// price times the execution factor of its depth, less the licence fee. The
// margin of q units is
//   G(q) = factor(q, depth there) x p x q x (1 - fee) - q x purchase price(q)
// and a trip is costed with the player's ship as it would leave (both tanks
// topped up) carrying only that cargo: it must reach the destination on the
// tanks it leaves with.
//
// Neither adviser changes the game. The exchange window asks for the board
// every frame it is open, so both are built for speed: the destinations'
// known prices are resolved once per star, each trial ship has its exhaust
// speed chosen once, and pairs and trips that cannot beat what is already
// found are never costed. None of that changes an answer.
#include "game/arbitrage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/consumables.h"
#include "game/game.h"
#include "game/knowledge.h"
#include "game/routecost.h"
#include "game/routes.h"
#include "game/signals.h"
#include "world/element.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

constexpr int TENTHS = 10;

// ---- the player's knowledge of many markets at once -------------------------

// What the player knows of the markets, as Game::playerKnowsMarket,
// playerKnownPrice, playerKnownMarketAge and playerKnownMarketConfidence
// answer, but with the newest market report of every subject star in the
// docked star's memory found in one sweep instead of one search per question.
class PlayerMarketView {
 public:
  explicit PlayerMarketView(const Game& g) : g_(g) {
    faction_ = g.validFaction(g.playerFaction) ? g.playerFaction : -1;
    docked_ = g.validAgent(g.playerAgent) && !g.agents[g.playerAgent].ship.inTransit;
    at_ = docked_ ? g.agents[g.playerAgent].star : -1;
    if (faction_ < 0 || !docked_ || !g.validStar(at_)) return;
    newest_.assign(static_cast<size_t>(g.starCount()), nullptr);
    if (static_cast<size_t>(at_) >= g.signalMemory.size()) return;
    // The first record of the greatest send time wins, as in a single search.
    for (const SignalMemoryRecord& r : g.signalMemory[at_]) {
      if (r.type != SignalType::MarketReport || r.addresseeFaction != faction_ || !g.validStar(r.subjectStar)) continue;
      if (!(r.sentTime >= 0.0)) continue;
      const SignalMemoryRecord*& best = newest_[static_cast<size_t>(r.subjectStar)];
      if (best == nullptr || r.sentTime > best->sentTime) best = &r;
    }
  }

  // Chooses the star the following questions are about (a valid star).
  void select(int star) {
    star_ = star;
    live_ = nullptr;
    report_ = nullptr;
    layers_ = 0;
    if (faction_ < 0 || (docked_ && !g_.validStar(at_))) return;
    if (docked_ && at_ == star && static_cast<size_t>(star) < g_.markets.size()) {
      live_ = &g_.markets[static_cast<size_t>(star)].prices;
      addLayer(live_->data(), live_->size());
    }
    if (!newest_.empty()) report_ = newest_[static_cast<size_t>(star)];
    if (report_ != nullptr) addLayer(report_->prices.values().data(), report_->prices.size());
    const size_t pair = static_cast<size_t>(faction_) * static_cast<size_t>(g_.starCount()) + static_cast<size_t>(star);
    if (g_.factionKnowsMarket(faction_, star) && pair < g_.knownPrices.size()) {
      const SharedDoubles& row = g_.knownPrices[pair];
      addLayer(row.values().data(), row.size());
    }
  }

  bool knows() const {
    if (faction_ < 0) return false;
    if (!docked_) return g_.factionKnowsMarket(faction_, star_);
    if (!g_.validStar(at_)) return false;
    if (live_ != nullptr || (report_ != nullptr && !report_->prices.empty())) return true;
    return g_.factionKnowsMarket(faction_, star_);
  }

  // Price of an element below elementCount(): live at the docked star, else
  // from the newest report there, else from the tables; 0 when none has it.
  double price(int e) const {
    const size_t i = static_cast<size_t>(e);
    for (int l = 0; l < layers_; ++l) {
      if (i < layerSize_[l]) return layerData_[l][i];
    }
    return 0.0;
  }

  double age() const {
    if (faction_ < 0) return -1.0;
    if (!docked_) return g_.factionKnownMarketAge(faction_, star_);
    if (!g_.validStar(at_)) return -1.0;
    if (live_ != nullptr) return 0.0;
    if (report_ != nullptr) return std::max(0.0, g_.time - report_->sentTime);
    return g_.factionKnownMarketAge(faction_, star_);
  }

  double confidence(int e) const {
    if (faction_ < 0) return 0.0;
    if (!docked_) return g_.factionKnownMarketConfidence(faction_, star_, e);
    if (!g_.validStar(at_)) return 0.0;
    if (live_ == nullptr && (report_ == nullptr || report_->prices.empty()) &&
        !g_.factionKnowsMarket(faction_, star_)) {
      return 0.0;
    }
    if (at_ == star_) return 1.0;
    const double a = age();
    if (a < 0.0) return 0.0;
    return std::clamp(std::exp(-a / elementTrustTime(e)), 0.0, 1.0);
  }

 private:
  const Game& g_;
  int faction_ = -1;
  bool docked_ = false;
  int at_ = -1;
  std::vector<const SignalMemoryRecord*> newest_;  // per subject star, while docked
  void addLayer(const double* data, size_t size) {
    if (size == 0) return;
    layerData_[layers_] = data;
    layerSize_[layers_] = size;
    ++layers_;
  }

  int star_ = -1;
  const std::vector<double>* live_ = nullptr;  // the docked star's own prices
  const SignalMemoryRecord* report_ = nullptr;
  // Where the selected star's prices come from, first come first served: the
  // live list, the newest report, the faction's row.
  const double* layerData_[3] = {nullptr, nullptr, nullptr};
  size_t layerSize_[3] = {0, 0, 0};
  int layers_ = 0;
};

// ---- the origin: what the player can buy there ------------------------------

struct Origin {
  int star = -1;
  const Market* market = nullptr;
  const Agent* hull = nullptr;
  double fee = 0.0;                // licence fee rate w
  int elements = 0;                // n
  std::vector<double> affordable;  // A per element, 0 when not affordable
  std::vector<int> buyable;        // the elements with an affordable amount
  std::vector<double> listPrice;   // h per element
  // Purchase price and amount of each tenth k = 1..10 of A (index e x 10 + k - 1).
  std::vector<double> tenthAmount;
  std::vector<double> tenthPrice;

  double amount(int e, int k) const { return tenthAmount[static_cast<size_t>(e) * TENTHS + static_cast<size_t>(k - 1)]; }
  double buyPrice(int e, int k) const { return tenthPrice[static_cast<size_t>(e) * TENTHS + static_cast<size_t>(k - 1)]; }
};

// The refusals both advisers share; true with the origin filled in.
bool readOrigin(const Game& g, int star, Origin& o) {
  if (!g.validStar(star) || static_cast<size_t>(star) >= g.markets.size() || !g.validAgent(g.playerAgent)) return false;
  const Agent& hull = g.agents[g.playerAgent];
  const double free = std::max(hull.ship.cargoCapacity - shipCargoMass(hull.ship), 0.0);
  if (!(free > 0.0) || !(hull.credits > 0.0)) return false;
  const Market& m = g.markets[static_cast<size_t>(star)];
  o.star = star;
  o.market = &m;
  o.hull = &hull;
  o.fee = g.licence().tariffRate;
  o.elements = static_cast<int>(std::min(elementCount(), m.prices.size()));
  const size_t n = static_cast<size_t>(o.elements);
  o.affordable.assign(n, 0.0);
  o.listPrice.assign(n, 0.0);
  o.tenthAmount.assign(n * TENTHS, 0.0);
  o.tenthPrice.assign(n * TENTHS, 0.0);
  for (int e = 0; e < o.elements; ++e) {
    const size_t i = static_cast<size_t>(e);
    o.listPrice[i] = m.prices[i];
    const double stock = i < m.stock.size() ? m.stock[i].amount : 0.0;
    const double unit = resourceUnitMassByIndex(e);
    if (!(m.prices[i] > 0.001) || !(stock >= 1.0) || !(unit > 0.0)) continue;
    double a = std::min(stock, free / unit);
    for (int refine = 0; refine < 2 && a > 0.0; ++refine) {
      a = std::min(hull.credits / std::max(m.executionPrice(e, a, false), 1e-9), a);
    }
    if (!(a > 0.01)) continue;
    o.affordable[i] = a;
    o.buyable.push_back(e);
    for (int k = 1; k <= TENTHS; ++k) {
      const double q = static_cast<double>(k) * a / static_cast<double>(TENTHS);
      o.tenthAmount[i * TENTHS + static_cast<size_t>(k - 1)] = q;
      o.tenthPrice[i * TENTHS + static_cast<size_t>(k - 1)] = m.executionPrice(e, q, false);
    }
  }
  return true;
}

// G(q) for the k-th tenth of the affordable amount of e sold at a price p into
// a market of that depth.
double margin(const Origin& o, int e, int k, double depth, double p) {
  const double q = o.amount(e, k);
  return marketExecutionFactor(q, depth, true) * p * q * (1.0 - o.fee) - q * o.buyPrice(e, k);
}

// ---- trips ------------------------------------------------------------------

// One trial ship with all its trips need worked out once: whether it flies a
// distance in one burn (as plannedRouteCost and plannedRouteTravelTime ask),
// its estimates at the origin's consumable prices, its drive figures and
// what its fuel and propellant cost at the origin.
struct TrialShip {
  TrialShip(const Game& g, const Ship& ship, int origin, const ConsumableWeights& weights)
      : direct(ship),
        planned(ship, weights.propellant, weights.fuel),
        drive(shipDriveFigures(ship)),
        burnWeights(shipConsumableWeights(g, ship, origin)),
        separate(!shipIsTorch(ship)),
        mass(shipTotalMass(ship)) {}
  DirectFlight direct;
  RouteEstimator planned;
  DriveFigures drive;
  ConsumableWeights burnWeights;
  bool separate;
  double mass;

  // What a route of these fuel and propellant masses burns, bought at the origin.
  double burn(const RouteCost& r) const {
    double sum = r.fuelMass * burnWeights.fuel;
    if (separate) sum += r.propellantMass * burnWeights.propellant;
    return CONSUMABLE_MARKUP * sum;
  }
};

struct Trip {
  RouteCost route;
  double time = 0.0;
  double burn = 0.0;
};

// The trips from the origin with the player's ship as it will leave: the
// tank limits, the consumable prices there and the trial ships made so far.
// Each figure is the one plannedRouteCost, plannedRouteTravelTime and
// burnCost give for the trial ship.
class TripPlanner {
 public:
  TripPlanner(const Game& g, const Origin& o)
      : g_(g), o_(o), leaving_(shipAsItWillLeave(o.hull->ship, false)), scratch_(leaving_) {
    propellantLimit_ = shipPropellantMix(leaving_).mass;
    fuelLimit_ = shipFuelMix(leaving_).mass;
    weights_ = shipConsumableWeights(g, leaving_, o.star);
    slots_.assign(static_cast<size_t>(o.elements) * TENTHS, -1);
  }

  const Ship& leaving() const { return leaving_; }

  // The leaving ship with its own hold.
  const TrialShip& asLeaving() {
    if (!own_) own_ = std::make_unique<TrialShip>(g_, leaving_, o_.star, weights_);
    return *own_;
  }

  // The leaving ship carrying the k-th tenth of the affordable amount of e.
  const TrialShip& carrying(int e, int k) {
    int& slot = slots_[static_cast<size_t>(e) * TENTHS + static_cast<size_t>(k - 1)];
    if (slot < 0) {
      slot = static_cast<int>(trials_.size());
      shipCarrying(leaving_, e, resourceUnitMassByIndex(e) * o_.amount(e, k), scratch_);
      trials_.push_back(std::make_unique<TrialShip>(g_, scratch_, o_.star, weights_));
    }
    return *trials_[static_cast<size_t>(slot)];
  }

  double distanceTo(int d) const { return distanceBetween(g_.cluster.stars[o_.star], g_.cluster.stars[d]); }

  // plannedRouteCost of the trial ship to d.
  RouteCost routeCost(const TrialShip& t, int d) const { return routeCost(t, d, t.direct.canFly(distanceTo(d))); }

  // plannedRouteTravelTime of the trial ship to d.
  double travelTime(const TrialShip& t, int d) const {
    const double dist = distanceTo(d);
    return travelTime(t, d, dist, t.direct.canFly(dist));
  }

  // The trip test: true when the trip is possible on the tanks it leaves with.
  bool trip(const TrialShip& t, int d, Trip& out) const {
    const double dist = distanceTo(d);
    const bool straight = t.direct.canFly(dist);
    out.route = routeCost(t, d, straight);
    const RouteCost& r = out.route;
    if (!r.feasible || !(r.propellantMass <= propellantLimit_ + 1e-6) || !(r.fuelMass <= fuelLimit_ + 1e-6)) {
      return false;
    }
    out.time = travelTime(t, d, dist, straight);
    out.burn = t.burn(r);
    return true;
  }

 private:
  RouteCost routeCost(const TrialShip& t, int d, bool straight) const {
    if (straight) return withPlanningMargin(t.planned.estimate(distanceTo(d)));
    return cachedRouteCost(g_, t.planned, o_.star, d);
  }
  double travelTime(const TrialShip& t, int d, double dist, bool straight) const {
    return straight ? travelTimeWith(dist, t.drive) : hopTravelTime(g_, t.drive, o_.star, d, dist);
  }

  const Game& g_;
  const Origin& o_;
  Ship leaving_;
  double propellantLimit_ = 0.0;
  double fuelLimit_ = 0.0;
  ConsumableWeights weights_;
  std::vector<int> slots_;
  std::vector<std::unique_ptr<TrialShip>> trials_;
  std::unique_ptr<TrialShip> own_;
  Ship scratch_;  // the one ship every trial is loaded in first
};

// The least a trial ship's trip to each of many destinations can burn, in
// order of distance (nearest first). A trip flown in one burn burns more the
// farther it goes, so a trip burns at least what the same ship burns on a
// straight trip to a nearer star, provided it too is flown straight: the
// ship is tried on straight trips to a few of the destinations (the probes:
// the 1st, 2nd, 3rd, 5th, 9th, 17th ... and the last) and tested for one
// burn a hair beyond each, so that rounding cannot change that answer for
// any nearer destination.
class BurnFloors {
 public:
  explicit BurnFloors(const std::vector<double>& distances) : distances_(distances) {
    const size_t n = distances.size();
    for (size_t i = 0; i < n; i = i == 0 ? 1 : 2 * i) probes_.push_back(i);
    if (n > 0 && probes_.back() != n - 1) probes_.push_back(n - 1);
    below_.resize(n);
    above_.resize(n);
    for (size_t j = 0, c = 0; c < n; ++c) {
      while (j + 1 < probes_.size() && probes_[j + 1] <= c) ++j;
      below_[c] = j;
      above_[c] = probes_[j] == c ? j : j + 1;
    }
  }

  // The least the ship (in slot `slot`) burns on a trip to destination c.
  double floor(const TrialShip& t, size_t slot, size_t c) {
    if (slot >= ships_.size()) ships_.resize(slot + 1);
    std::vector<double>& burns = ships_[slot];
    if (burns.empty()) probe(t, burns);
    const double lowest = burns[below_[c]];
    if (!(lowest > 0.0) || burns[above_[c]] < 0.0) return 0.0;
    // Rounding in the burn's arithmetic is far below both slacks.
    const double slack = 1e-9 * CONSUMABLE_MARKUP * ROUTE_PLANNING_MARGIN *
                         (t.burnWeights.fuel + t.burnWeights.propellant) * t.mass;
    return std::max(0.0, lowest * (1.0 - 1e-9) - slack);
  }

 private:
  // Per probe: the straight trip's burn (0 when it cannot be flown), or -1
  // when the ship may not fly that far in one burn.
  void probe(const TrialShip& t, std::vector<double>& burns) const {
    burns.resize(probes_.size());
    for (size_t j = 0; j < probes_.size(); ++j) {
      const double dist = distances_[probes_[j]];
      if (!t.direct.canFly(dist * (1.0 + 1e-9))) {
        burns[j] = -1.0;
        continue;
      }
      const RouteCost r = withPlanningMargin(t.planned.estimate(dist));
      burns[j] = r.feasible ? t.burn(r) : 0.0;
    }
  }

  const std::vector<double>& distances_;
  std::vector<size_t> probes_;
  std::vector<size_t> below_, above_;  // per destination: the probes at or before and at or after it
  std::vector<std::vector<double>> ships_;
};

// ---- the board --------------------------------------------------------------

// A board row with its place in the scan (destination, then element), which
// orders rows of equal profit.
struct Row {
  ArbitrageDeal deal;
  long long place = 0;
};

bool rowBefore(const Row& a, const Row& b) {
  if (a.deal.profit != b.deal.profit) return a.deal.profit > b.deal.profit;
  return a.place < b.place;
}

// The best tenth of a pair: its tenth k, net K, amount Q and purchase cost
// M (the first k, or a later one with a strictly larger net).
struct Tenth {
  int k = 1;
  double net = 0.0;
  double amount = 0.0;
  double cost = 0.0;
};

Tenth bestTenth(const Origin& o, int e, double depth, double p) {
  Tenth best;
  for (int k = 1; k <= TENTHS; ++k) {
    const double net = margin(o, e, k, depth, p);
    if (k == 1 || net > best.net) {
      const double q = o.amount(e, k);
      best = {k, net, q, q * o.buyPrice(e, k)};
    }
  }
  return best;
}

// Builds the row of element e at d from the pair's best tenth, costed. False
// when the pair lists nothing (the every-element mode skips trips the tanks
// cannot make; the single-element mode lists them uncosted).
bool costRow(const Game& g, const Origin& o, TripPlanner& trips, const PlayerMarketView& view, int e, int d,
             double p, const Tenth& t, bool everyElement, Row& row) {
  if (!(t.amount > 0.01)) return false;
  ArbitrageDeal& deal = row.deal;
  deal = ArbitrageDeal{};
  Trip trip;
  if (trips.trip(trips.carrying(e, t.k), d, trip)) {
    deal.profit = t.net - trip.burn;
    deal.burnCost = trip.burn;
    deal.travelTime = trip.time;
    deal.profitPerYear = trip.time > 0.0 ? deal.profit / trip.time : 0.0;
  } else {
    if (everyElement) return false;
    deal.profit = t.net;
  }
  deal.element = e;
  deal.destStar = d;
  deal.unitCost = t.cost / t.amount;
  deal.modelPrice = p;
  deal.knownPrice = view.price(e);
  deal.amount = t.amount;
  deal.distance = distanceBetween(g.cluster.stars[o.star], g.cluster.stars[d]);
  deal.marketAge = view.age();
  deal.confidence = view.confidence(e);
  row.place = static_cast<long long>(d) * o.elements + e;
  return true;
}

// A pair of the every-element mode that passed the price test, with its best
// case: the whole affordable amount sold at the known price without impact.
struct DealPair {
  double bound = 0.0;
  int star = -1;
  int element = -1;
};

// Scratch of a board of the every-element mode: the pairs taken in hand at
// a time. Reused from board to board on each thread, so that a board
// allocates nothing once the list has grown; never state: every board
// fills the list before it reads it.
struct BoardScratch {
  std::vector<DealPair> pairs;
};
thread_local BoardScratch boardScratch;

// The c rows of highest profit, as the scan would keep them.
class TopRows {
 public:
  explicit TopRows(size_t cap) : cap_(cap) {}
  bool full() const { return rows_.size() >= cap_; }
  // The profit a new row must reach (meaningful once full).
  double threshold() const { return rows_.front().deal.profit; }
  void offer(const Row& r) {
    // rowBefore as a heap order keeps the worst row at the front.
    if (!full()) {
      rows_.push_back(r);
      std::push_heap(rows_.begin(), rows_.end(), rowBefore);
    } else if (rowBefore(r, rows_.front())) {
      std::pop_heap(rows_.begin(), rows_.end(), rowBefore);
      rows_.back() = r;
      std::push_heap(rows_.begin(), rows_.end(), rowBefore);
    }
  }
  std::vector<Row>& rows() { return rows_; }

 private:
  size_t cap_;
  std::vector<Row> rows_;
};

std::vector<ArbitrageDeal> finish(std::vector<Row>& rows, size_t cap) {
  std::sort(rows.begin(), rows.end(), rowBefore);
  if (rows.size() > cap) rows.resize(cap);
  std::vector<ArbitrageDeal> out;
  out.reserve(rows.size());
  for (const Row& r : rows) out.push_back(r.deal);
  return out;
}

// Every element: the scan in index order keeps, of all the rows it could
// list, the c of highest profit (the earlier row of two with equal profit).
// The pairs are taken here in falling order of their best case instead, so
// that once c rows are held, every pair whose best case falls below the c-th
// profit is left unpriced; the rows kept are the same.
std::vector<ArbitrageDeal> boardEveryElement(const Game& g, const Origin& o, PlayerMarketView& view, size_t cap) {
  // A board of every element finds hundreds of thousands of pairs, and most
  // boards are settled within the first few thousand: each pass over the
  // markets keeps in hand only the pairs of highest best case below those
  // already taken (at least `wanted` of them, all of equal best case kept
  // together), so that no memory is needed for the rest. A pass that does
  // not settle the board is followed by one that takes four times as many.
  std::vector<DealPair>& pairs = boardScratch.pairs;
  const int markets = static_cast<int>(std::min(static_cast<size_t>(g.starCount()), g.markets.size()));
  const auto higher = [](const DealPair& a, const DealPair& b) { return a.bound > b.bound; };
  // Keeps the `wanted` pairs of highest best case and every pair tied with
  // the lowest of them; returns that lowest best case.
  const auto keepHighest = [&](size_t wanted) {
    std::nth_element(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(wanted - 1), pairs.end(), higher);
    const double lowest = pairs[wanted - 1].bound;
    pairs.erase(std::partition(pairs.begin(), pairs.end(), [lowest](const DealPair& q) { return q.bound >= lowest; }),
                pairs.end());
    return lowest;
  };

  TripPlanner trips(g, o);
  TopRows top(cap);
  double above = std::numeric_limits<double>::infinity();  // pairs taken so far all had a best case at least this
  for (size_t wanted = std::max<size_t>(16 * cap, 1024);; wanted *= 4) {
    pairs.clear();
    double floor = 0.0;  // the least best case worth keeping in hand
    for (int d = 0; d < markets; ++d) {
      if (d == o.star) continue;
      view.select(d);
      if (!view.knows()) continue;
      for (int e : o.buyable) {
        const double a = o.affordable[static_cast<size_t>(e)];
        const double p = view.price(e);
        if (!(p > 0.0)) continue;
        const double h = o.listPrice[static_cast<size_t>(e)];
        const double bound = ((1.0 - o.fee) * p - h) * a;
        if (!(p > 1.05 * h) || !(bound > 0.0) || !(bound < above) || bound < floor) continue;
        pairs.push_back(DealPair{bound, d, e});
        if (pairs.size() >= 2 * wanted) floor = keepHighest(wanted);
      }
    }
    const bool last = pairs.size() < wanted;  // every pair left is in hand
    if (!last) floor = keepHighest(wanted);
    std::sort(pairs.begin(), pairs.end(), higher);
    for (const DealPair& pair : pairs) {
      // Pairs come in falling best case: once one cannot reach the c-th
      // profit, none of the rest can.
      if (top.full() && pair.bound < top.threshold()) return finish(top.rows(), cap);
      const int d = pair.star;
      const int e = pair.element;
      view.select(d);
      const double p = view.price(e);
      const Tenth t = bestTenth(o, e, g.markets[static_cast<size_t>(d)].depthOf(e), p);
      if (!(t.amount > 0.01) || !(t.net > 0.0)) continue;
      if (top.full() && t.net < top.threshold()) continue;
      Row row;
      if (costRow(g, o, trips, view, e, d, p, t, true, row)) top.offer(row);
    }
    // The pairs not yet taken all have a best case below the last taken.
    if (last || (top.full() && floor <= top.threshold())) return finish(top.rows(), cap);
    above = floor;
  }
}

// One element: every known market with a price is listed.
std::vector<ArbitrageDeal> boardOneElement(const Game& g, const Origin& o, PlayerMarketView& view, int e, size_t cap) {
  std::vector<Row> rows;
  if (!(o.affordable[static_cast<size_t>(e)] > 0.01)) return {};
  TripPlanner trips(g, o);
  const int markets = static_cast<int>(std::min(static_cast<size_t>(g.starCount()), g.markets.size()));
  for (int d = 0; d < markets; ++d) {
    if (d == o.star) continue;
    view.select(d);
    if (!view.knows()) continue;
    const double p = view.price(e);
    if (!(p > 0.0)) continue;
    const Tenth t = bestTenth(o, e, g.markets[static_cast<size_t>(d)].depthOf(e), p);
    Row row;
    if (costRow(g, o, trips, view, e, d, p, t, false, row)) rows.push_back(row);
  }
  return finish(rows, cap);
}

// ---- the best run -------------------------------------------------------------

// A candidate destination of the best run and its straight distance.
struct Near {
  double distance;
  int star;
};

// The candidates: every market but the origin's (with knownOnly, only those
// the player knows), the nearest `candidates` of them (at least one) by
// (distance, index), nearest first.
std::vector<Near> nearestMarkets(const Game& g, PlayerMarketView& view, int star, int candidates, bool knownOnly) {
  std::vector<Near> near;
  const int markets = static_cast<int>(std::min(static_cast<size_t>(g.starCount()), g.markets.size()));
  const ClusterStar& from = g.cluster.stars[static_cast<size_t>(star)];
  for (int d = 0; d < markets; ++d) {
    if (d == star) continue;
    if (knownOnly) {
      view.select(d);
      if (!view.knows()) continue;
    }
    near.push_back(Near{distanceBetween(from, g.cluster.stars[static_cast<size_t>(d)]), d});
  }
  const size_t tried = std::min(near.size(), static_cast<size_t>(std::max(candidates, 1)));
  const auto closer = [](const Near& a, const Near& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.star < b.star;
  };
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(tried), near.end(), closer);
  near.resize(tried);
  return near;
}

std::vector<double> distancesOf(const std::vector<Near>& near) {
  std::vector<double> distances(near.size());
  for (size_t c = 0; c < near.size(); ++c) distances[c] = near[c].distance;
  return distances;
}

// The search of the best run over the candidates, nearest first. Best is
// the run of the highest profit per year after what its trip burns; while
// Best has found nothing, the fallback ranks the runs by what topping up
// the tanks would cost instead. A candidate, an element or a tenth that
// cannot beat what is found already is passed over before it is costed.
class BestRunSearch {
 public:
  BestRunSearch(const Game& g, const Origin& o, PlayerMarketView& view, bool knownOnly, std::vector<Near> near)
      : g_(g),
        o_(o),
        view_(view),
        knownOnly_(knownOnly),
        near_(std::move(near)),
        trips_(g, o),
        // refillCost of the player's ship as it is, at the origin.
        refills_(o.hull->ship, shipConsumableWeights(g, o.hull->ship, o.star)),
        empty_(trips_.leaving()),
        distances_(distancesOf(near_)),
        floors_(distances_),
        prices_(static_cast<size_t>(o.elements), 0.0) {
    // No trip takes less time than the empty ship's straight flight (a route
    // only adds distance, cargo only slows the ship); the margin covers
    // rounding.
    shipCarrying(trips_.leaving(), -1, 0.0, empty_);
  }

  // Every candidate in turn.
  void run() {
    for (size_t c = 0; c < near_.size(); ++c) tryDestination(c);
  }

  // Best, else the fallback, with the origin's supply ratio of its element;
  // the empty result when neither found a run.
  BestRun result() const {
    BestRun result = best_.found ? best_ : fallback_;
    if (!result.found) return BestRun{};
    const size_t e = static_cast<size_t>(result.element);
    const double demand = e < o_.market->demandRate.size() ? o_.market->demandRate[e] : 0.0;
    const double production = e < o_.market->production.size() ? o_.market->production[e] : 0.0;
    result.supplyRatio = demand > 1e-6 ? production / demand : -1.0;
    return result;
  }

 private:
  void tryDestination(size_t c) {
    const int d = near_[c].star;
    const Market& there = g_.markets[static_cast<size_t>(d)];
    const double quickest = (1.0 - 1e-9) * travelTimeEstimate(near_[c].distance, empty_);
    if (!readPrices(d, there, quickest)) return;
    const TrialShip& own = trips_.asLeaving();
    if (!trips_.routeCost(own, d).feasible || !(trips_.travelTime(own, d) > 0.0)) return;
    for (int e = 0; e < o_.elements; ++e) {
      const double p = prices_[static_cast<size_t>(e)];
      if (!(p > 0.0)) continue;
      tryElement(c, e, there.depthOf(e), p, quickest);
    }
  }

  // The destination's price of every affordable element, and whether any
  // pair could still beat Best.
  bool readPrices(int d, const Market& there, double quickest) {
    bool promising = !best_.found;
    if (knownOnly_) view_.select(d);
    for (int e = 0; e < o_.elements; ++e) {
      double& p = prices_[static_cast<size_t>(e)];
      p = 0.0;
      if (!(o_.affordable[static_cast<size_t>(e)] > 0.01)) continue;
      if (knownOnly_) {
        p = view_.price(e);
      } else if (static_cast<size_t>(e) < there.prices.size()) {
        p = there.prices[static_cast<size_t>(e)];
      }
      if (!(p > 0.0) || promising) continue;
      // G(q) <= q ((1 - fee) p - list price) for every tenth q of the
      // affordable amount (the sale factor is at most 1, the purchase price at
      // least the list price); a relative slack covers rounding.
      const double h = o_.listPrice[static_cast<size_t>(e)];
      const double a = o_.affordable[static_cast<size_t>(e)];
      const double ceiling = a * ((1.0 - o_.fee) * p - h) + 1e-9 * a * ((1.0 - o_.fee) * p + h);
      if (ceiling > 0.0 && ceiling / quickest > best_.profitPerYear) promising = true;
    }
    return promising;
  }

  // Whether a run of margin g could still become Best (its margin less the
  // least its trip burns, over the least time, beats Best) or the fallback
  // (its margin over the least time beats the fallback). The burn and the
  // refill are at least 0.
  bool mayCount(double g, double burnFloor, double quickest) const {
    if (!(g > 0.0)) return false;
    const double net = g - burnFloor;
    if (net > 0.0 && net / quickest > best_.profitPerYear) return true;
    return !best_.found && g / quickest > fallback_.profitPerYear;
  }

  // Every tenth of the affordable amount of e sold at d for the price p:
  // first tested with the margin's ceiling (the sale at the list price
  // without impact), then with the margin itself, before its trip is costed.
  void tryElement(size_t c, int e, double depth, double p, double quickest) {
    const int d = near_[c].star;
    const double sale = (1.0 - o_.fee) * p;
    for (int k = 1; k <= TENTHS; ++k) {
      const double q = o_.amount(e, k);
      if (!(q > 0.01)) continue;
      const double buy = o_.buyPrice(e, k);
      const double ceiling = q * (sale - buy) + 1e-9 * q * (sale + buy);
      if (!mayCount(ceiling, 0.0, quickest)) continue;
      const TrialShip& ship = trips_.carrying(e, k);
      const double burnFloor = floors_.floor(ship, static_cast<size_t>(e) * TENTHS + static_cast<size_t>(k - 1), c);
      if (!mayCount(ceiling, burnFloor, quickest)) continue;
      const double g = margin(o_, e, k, depth, p);
      if (!mayCount(g, burnFloor, quickest)) continue;
      Trip trip;
      if (!trips_.trip(ship, d, trip) || !(trip.time > 0.0)) continue;
      const double net = g - trip.burn;
      if (net > 0.0 && net / trip.time > best_.profitPerYear) {
        record(best_, e, c, k, p, net, trip.time);
      } else if (!best_.found) {
        const double refill = refills_.cost(trip.route);
        const double paid = g - refill;
        if (paid > 0.0 && paid / trip.time > fallback_.profitPerYear) record(fallback_, e, c, k, p, paid, trip.time);
      }
    }
  }

  void record(BestRun& r, int e, size_t c, int k, double price, double profit, double time) const {
    r.element = e;
    r.destStar = near_[c].star;
    r.amount = o_.amount(e, k);
    r.unitCost = o_.buyPrice(e, k);
    r.sellPrice = price;
    r.profit = profit;
    r.travelTime = time;
    r.profitPerYear = profit / time;
    r.distance = near_[c].distance;
    r.found = true;
  }

  const Game& g_;
  const Origin& o_;
  PlayerMarketView& view_;
  bool knownOnly_;
  std::vector<Near> near_;
  TripPlanner trips_;
  RefillPricer refills_;
  Ship empty_;
  std::vector<double> distances_;  // of the candidates, for the burn floors
  BurnFloors floors_;
  std::vector<double> prices_;  // at the destination in hand, per element
  BestRun best_;
  BestRun fallback_;
};

}  // namespace

Ship& shipCarrying(const Ship& ship, int element, double mass, Ship& out) {
  out = ship;
  out.cargo.clear();
  if (mass > 1e-9 && element >= 0 && static_cast<size_t>(element) < elementCount()) {
    out.cargo.emplace_back(elementDefinitions()[static_cast<size_t>(element)].symbol,
                           mass / std::max(resourceUnitMassByIndex(element), 1e-9));
  }
  return out;
}

std::vector<ArbitrageDeal> Game::playerArbitrageBoard(int star, int maxRows, int element) const {
  Origin o;
  if (!readOrigin(*this, star, o)) return {};
  PlayerMarketView view(*this);
  if (element < 0) return boardEveryElement(*this, o, view, maxRows < 1 ? 200 : static_cast<size_t>(maxRows));
  if (element >= o.elements) return {};
  return boardOneElement(*this, o, view, element, maxRows < 1 ? 2000 : static_cast<size_t>(maxRows));
}

BestRun Game::playerBestRun(int star, int candidates, bool knownOnly) const {
  Origin o;
  if (!readOrigin(*this, star, o)) return BestRun{};
  PlayerMarketView view(*this);
  BestRunSearch search(*this, o, view, knownOnly, nearestMarkets(*this, view, star, candidates, knownOnly));
  search.run();
  return search.result();
}
