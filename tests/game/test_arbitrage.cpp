// The arbitrage board and the best run: refusals, caps, the two modes of the
// board, the best run's candidates, fallback and supply ratio, and - on a
// generated world with reports in the signal memory - the same rows as the
// plain scan of every known market and element would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/consumables.h"
#include "game/game.h"
#include "game/routecost.h"
#include "hull_world.h"
#include "world/drive.h"
#include "world/element.h"
#include "world/ship.h"

using namespace hullworld;

namespace {

// ---- the plain scan, written straight from the rules --------------------------

struct Plain {
  std::vector<double> A, h;
  double w = 0.0;
  int n = 0;
};

bool plainOrigin(const Game& g, int s, Plain& o) {
  if (!g.validStar(s) || !g.validAgent(g.playerAgent)) return false;
  const Agent& hull = g.agents[g.playerAgent];
  const double free = std::max(hull.ship.cargoCapacity - shipCargoMass(hull.ship), 0.0);
  if (free <= 0.0 || hull.credits <= 0.0) return false;
  const Market& m = g.markets[s];
  o.w = g.licence().tariffRate;
  o.n = static_cast<int>(std::min(elementCount(), m.prices.size()));
  o.A.assign(o.n, 0.0);
  o.h.assign(o.n, 0.0);
  for (int e = 0; e < o.n; ++e) {
    o.h[e] = m.prices[e];
    const double unit = resourceUnitMassByIndex(e);
    if (!(m.prices[e] > 0.001) || !(m.stock[e].amount >= 1.0) || !(unit > 0.0)) continue;
    double a = std::min(m.stock[e].amount, free / unit);
    for (int r = 0; r < 2 && a > 0.0; ++r) a = std::min(hull.credits / std::max(m.executionPrice(e, a, false), 1e-9), a);
    if (a > 0.01) o.A[e] = a;
  }
  return true;
}

double plainG(const Game& g, const Plain& o, int s, int d, int e, double q, double p) {
  return marketExecutionFactor(q, g.markets[d].depthOf(e), true) * p * q * (1.0 - o.w) -
         q * g.markets[s].executionPrice(e, q, false);
}

struct PlainTrip {
  bool possible = false;
  RouteCost r;
  double time = 0.0, burn = 0.0;
};

PlainTrip plainTrip(const Game& g, int s, int d, int e, double q) {
  const Ship lv = shipAsItWillLeave(g.agents[g.playerAgent].ship, false);
  Ship c = lv;
  shipCarrying(lv, e, resourceUnitMassByIndex(e) * q, c);
  PlainTrip t;
  t.r = plannedRouteCost(g, c, s, d);
  t.possible = t.r.feasible && t.r.propellantMass <= shipPropellantMix(lv).mass + 1e-6 &&
               t.r.fuelMass <= shipFuelMix(lv).mass + 1e-6;
  if (t.possible) {
    t.time = plannedRouteTravelTime(g, c, s, d);
    t.burn = burnCost(g, c, s, t.r);
  }
  return t;
}

std::vector<ArbitrageDeal> plainBoard(const Game& g, int s, int maxRows, int element) {
  Plain o;
  if (!plainOrigin(g, s, o)) return {};
  const bool every = element < 0;
  const size_t c = maxRows < 1 ? (every ? 200 : 2000) : static_cast<size_t>(maxRows);
  if (!every && element >= o.n) return {};
  double T = 0.0;
  std::vector<ArbitrageDeal> list;
  const auto byProfit = [](const ArbitrageDeal& a, const ArbitrageDeal& b) { return a.profit > b.profit; };
  for (int d = 0; d < g.starCount(); ++d) {
    if (d == s || !g.playerKnowsMarket(d)) continue;
    const double dist = distanceBetween(g, s, d);
    const double age = g.playerKnownMarketAge(d);
    for (int i = every ? 0 : element; i < (every ? o.n : element + 1); ++i) {
      if (!(o.A[i] > 0.01)) continue;
      const double p = g.playerKnownPrice(d, i);
      if (!(p > 0.0)) continue;
      if (every && !(p > 1.05 * o.h[i] && ((1.0 - o.w) * p - o.h[i]) * o.A[i] > T)) continue;
      double K = 0.0, Q = 0.0, M = 0.0;
      for (int k = 1; k <= 10; ++k) {
        const double q = k * o.A[i] / 10.0;
        const double net = plainG(g, o, s, d, i, q, p);
        if (k == 1 || net > K) {
          K = net;
          Q = q;
          M = q * g.markets[s].executionPrice(i, q, false);
        }
      }
      if (Q <= 0.01 || (every && K <= T)) continue;
      const PlainTrip t = plainTrip(g, s, d, i, Q);
      ArbitrageDeal row{i, d, M / Q, p, g.playerKnownPrice(d, i), Q, K, dist, age, g.playerKnownMarketConfidence(d, i),
                        0.0, 0.0, 0.0};
      if (t.possible) {
        row.profit = K - t.burn;
        row.burnCost = t.burn;
        row.travelTime = t.time;
        row.profitPerYear = t.time > 0.0 ? row.profit / t.time : 0.0;
      } else if (every) {
        continue;
      }
      list.push_back(row);
      if (every && list.size() >= 2 * c) {
        std::stable_sort(list.begin(), list.end(), byProfit);
        list.resize(c);
        T = list.back().profit;
      }
    }
  }
  std::stable_sort(list.begin(), list.end(), byProfit);
  if (list.size() > c) list.resize(c);
  return list;
}

BestRun plainBestRun(const Game& g, int s, int candidates, bool knownOnly) {
  Plain o;
  if (!plainOrigin(g, s, o)) return {};
  std::vector<std::pair<double, int>> near;
  for (int d = 0; d < g.starCount(); ++d) {
    if (d != s && (!knownOnly || g.playerKnowsMarket(d))) near.emplace_back(distanceBetween(g, s, d), d);
  }
  std::sort(near.begin(), near.end());
  near.resize(std::min(near.size(), static_cast<size_t>(std::max(candidates, 1))));
  const Ship lv = shipAsItWillLeave(g.agents[g.playerAgent].ship, false);
  BestRun best, fallback;
  for (const auto& [dist, d] : near) {
    if (!plannedRouteCost(g, lv, s, d).feasible || !(plannedRouteTravelTime(g, lv, s, d) > 0.0)) continue;
    for (int j = 0; j < o.n; ++j) {
      if (!(o.A[j] > 0.01)) continue;
      const double p = knownOnly ? g.playerKnownPrice(d, j) : g.markets[d].prices[j];
      if (!(p > 0.0)) continue;
      for (int k = 1; k <= 10; ++k) {
        const double q = k * o.A[j] / 10.0;
        if (q <= 0.01) continue;
        const PlainTrip t = plainTrip(g, s, d, j, q);
        if (!t.possible || t.time <= 0.0) continue;
        const double refill = refillCost(g, g.agents[g.playerAgent].ship, s, t.r);
        const double G = plainG(g, o, s, d, j, q, p);
        const BestRun run{j, d, q, g.markets[s].executionPrice(j, q, false), p, 0.0, t.time, 0.0, dist, 0.0, true};
        if (G - t.burn > 0.0 && (G - t.burn) / t.time > best.profitPerYear) {
          best = run;
          best.profit = G - t.burn;
          best.profitPerYear = best.profit / t.time;
        } else if (!best.found && G - refill > 0.0 && (G - refill) / t.time > fallback.profitPerYear) {
          fallback = run;
          fallback.profit = G - refill;
          fallback.profitPerYear = fallback.profit / t.time;
        }
      }
    }
  }
  BestRun r = best.found ? best : fallback;
  if (!r.found) return {};
  const double demand = g.markets[s].demandRate[r.element];
  r.supplyRatio = demand > 1e-6 ? g.markets[s].production[r.element] / demand : -1.0;
  return r;
}

void expectSameRows(const std::vector<ArbitrageDeal>& got, const std::vector<ArbitrageDeal>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t r = 0; r < got.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(got[r].element, want[r].element);
    EXPECT_EQ(got[r].destStar, want[r].destStar);
    EXPECT_EQ(got[r].unitCost, want[r].unitCost);
    EXPECT_EQ(got[r].modelPrice, want[r].modelPrice);
    EXPECT_EQ(got[r].knownPrice, want[r].knownPrice);
    EXPECT_EQ(got[r].amount, want[r].amount);
    EXPECT_EQ(got[r].profit, want[r].profit);
    EXPECT_EQ(got[r].distance, want[r].distance);
    EXPECT_EQ(got[r].marketAge, want[r].marketAge);
    EXPECT_EQ(got[r].confidence, want[r].confidence);
    EXPECT_EQ(got[r].burnCost, want[r].burnCost);
    EXPECT_EQ(got[r].travelTime, want[r].travelTime);
    EXPECT_EQ(got[r].profitPerYear, want[r].profitPerYear);
  }
}

void expectSameRun(const BestRun& got, const BestRun& want) {
  EXPECT_EQ(got.found, want.found);
  EXPECT_EQ(got.element, want.element);
  EXPECT_EQ(got.destStar, want.destStar);
  EXPECT_EQ(got.amount, want.amount);
  EXPECT_EQ(got.unitCost, want.unitCost);
  EXPECT_EQ(got.sellPrice, want.sellPrice);
  EXPECT_EQ(got.profit, want.profit);
  EXPECT_EQ(got.travelTime, want.travelTime);
  EXPECT_EQ(got.profitPerYear, want.profitPerYear);
  EXPECT_EQ(got.distance, want.distance);
  EXPECT_EQ(got.supplyRatio, want.supplyRatio);
}

void expectEmptyRun(const BestRun& r) {
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.element, -1);
  EXPECT_EQ(r.destStar, -1);
  EXPECT_EQ(r.profit, 0.0);
  EXPECT_EQ(r.supplyRatio, 0.0);
}

// ---- a small hand-made world ---------------------------------------------------

// Five stars 2 ly apart, every price the same as at star 0; the player's
// "Hauler" docked at star 0 with money. A trip's burn costs a few thousand
// credits here, so only wide margins on dear elements pay for it.
struct LineBoard : ::testing::Test {
  Game g = lineWorld(5, 2.0);
  int player = -1;

  void SetUp() override {
    player = addHull(g, "player", "Hauler", PLAYER, 0, true);
    g.playerAgent = player;
    g.agents[player].credits = 1e5;
    g.licenceOf(PLAYER).tariffRate = 0.05;
    for (int d = 1; d < g.starCount(); ++d) g.markets[d].prices = g.markets[0].prices;
  }
  void knowAll() {
    for (int d = 0; d < g.starCount(); ++d) g.observeMarketForFaction(PLAYER, d);
  }
  // Sets the price of element e at star d to `factor` times its price at 0.
  void priceAt(int d, int e, double factor) { g.markets[d].prices[e] = factor * g.markets[0].prices[e]; }
  // Tanks too small for any trip.
  void shrinkTanks() {
    Ship& s = g.agents[player].ship;
    s.propellantVolume *= 0.02;
    s.fuelVolume *= 0.02;
    shipTrimTanks(s);
  }
};

int element(const char* symbol) { return elementIndex(symbol); }

TEST_F(LineBoard, RefusalsGiveTheEmptyBoardAndRun) {
  knowAll();
  struct Case {
    const char* what;
    void (*spoil)(Game&, int);
    int star;
    int elementArg;
  };
  const Case cases[] = {
      {"bad star", [](Game&, int) {}, 99, -1},
      {"negative star", [](Game&, int) {}, -1, -1},
      {"element beyond the catalogue", [](Game&, int) {}, 0, 5000},
      {"no player hull", [](Game& w, int) { w.playerAgent = -1; }, 0, -1},
      {"empty wallet", [](Game& w, int a) { w.agents[a].credits = 0.0; }, 0, -1},
      {"negative wallet", [](Game& w, int a) { w.agents[a].credits = -5.0; }, 0, -1},
      {"full hold",
       [](Game& w, int a) {
         Ship& s = w.agents[a].ship;
         s.cargo.assign(1, Resource("Fe", s.cargoCapacity / resourceUnitMass("Fe")));
       },
       0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game w = g;
    c.spoil(w, player);
    EXPECT_TRUE(w.playerArbitrageBoard(c.star, 0, c.elementArg).empty());
    if (c.elementArg < 0) expectEmptyRun(w.playerBestRun(c.star, 4, false));
  }
}

TEST_F(LineBoard, EveryElementModeListsOnlyPricesMoreThanFivePercentUp) {
  const int pt = element("Pt"), au = element("Au"), cu = element("Cu"), ni = element("Ni");
  priceAt(2, pt, 20.0);
  priceAt(1, au, 20.0);
  priceAt(3, cu, 1.05);  // exactly 5 % up: never listed
  priceAt(4, ni, 1.0499);
  priceAt(4, cu, 1.3);   // listed, but its margin does not pay the burn
  knowAll();
  const std::vector<ArbitrageDeal> board = g.playerArbitrageBoard(0, 0, -1);
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0].element, pt);
  EXPECT_EQ(board[0].destStar, 2);
  EXPECT_EQ(board[1].element, au);
  EXPECT_EQ(board[1].destStar, 1);
  EXPECT_EQ(board[2].element, cu);
  EXPECT_EQ(board[2].destStar, 4);
  EXPECT_GT(board[1].profit, 0.0);
  EXPECT_LT(board[2].profit, 0.0);
  for (const ArbitrageDeal& r : board) {
    EXPECT_GT(r.travelTime, 0.0);
    EXPECT_GT(r.burnCost, 0.0);
    EXPECT_DOUBLE_EQ(r.profitPerYear, r.profit / r.travelTime);
    EXPECT_EQ(r.knownPrice, r.modelPrice);
    EXPECT_DOUBLE_EQ(r.distance, r.destStar * 2.0);
    EXPECT_EQ(r.marketAge, 0.0);
    EXPECT_GT(r.confidence, 0.99);
    EXPECT_GE(r.unitCost, g.markets[0].prices[r.element]);
  }
  expectSameRows(board, plainBoard(g, 0, 0, -1));
  // A cap keeps the best rows.
  const std::vector<ArbitrageDeal> one = g.playerArbitrageBoard(0, 1, -1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].profit, board[0].profit);
  // Tanks that reach nowhere list nothing.
  shrinkTanks();
  EXPECT_TRUE(g.playerArbitrageBoard(0, 0, -1).empty());
}

TEST_F(LineBoard, SingleElementModeListsEveryKnownMarketEvenAtALossOrOutOfReach) {
  const int pt = element("Pt");
  for (int d = 1; d < g.starCount(); ++d) priceAt(d, pt, d == 1 ? 0.5 : 20.0);
  knowAll();
  g.factionMarketKnowledge[static_cast<size_t>(PLAYER) * g.starCount() + 3].known = false;  // star 3 unknown
  std::vector<ArbitrageDeal> board = g.playerArbitrageBoard(0, 0, pt);
  std::vector<int> stars;
  for (const ArbitrageDeal& r : board) stars.push_back(r.destStar);
  EXPECT_EQ(stars, (std::vector<int>{2, 4, 1}));  // by profit; 1 at a loss
  EXPECT_LT(board.back().profit, 0.0);
  for (const ArbitrageDeal& r : board) {
    EXPECT_EQ(r.element, pt);
    EXPECT_GT(r.travelTime, 0.0);
  }
  expectSameRows(board, plainBoard(g, 0, 0, pt));
  EXPECT_EQ(g.playerArbitrageBoard(0, 2, pt).size(), 2u);

  // Out of reach of full tanks: listed all the same, uncosted.
  shrinkTanks();
  board = g.playerArbitrageBoard(0, 0, pt);
  ASSERT_EQ(board.size(), 3u);
  for (const ArbitrageDeal& r : board) {
    EXPECT_EQ(r.travelTime, 0.0);
    EXPECT_EQ(r.burnCost, 0.0);
    EXPECT_EQ(r.profitPerYear, 0.0);
  }
  expectSameRows(board, plainBoard(g, 0, 0, pt));
}

TEST_F(LineBoard, BestRunTriesTheNearestStarsAndMayChooseAnUnknownMarket) {
  const int pt = element("Pt"), au = element("Au");
  priceAt(1, au, 20.0);
  priceAt(2, pt, 30.0);
  knowAll();
  // Candidates below 1 mean the nearest star alone.
  const BestRun nearest = g.playerBestRun(0, 0, true);
  ASSERT_TRUE(nearest.found);
  EXPECT_EQ(nearest.destStar, 1);
  EXPECT_EQ(nearest.element, au);
  EXPECT_DOUBLE_EQ(nearest.distance, 2.0);
  EXPECT_DOUBLE_EQ(nearest.profitPerYear, nearest.profit / nearest.travelTime);
  expectSameRun(nearest, plainBestRun(g, 0, 0, true));
  const BestRun two = g.playerBestRun(0, 2, true);
  EXPECT_EQ(two.destStar, 2);
  EXPECT_EQ(two.element, pt);
  expectSameRun(two, plainBestRun(g, 0, 2, true));
  expectSameRun(g.playerBestRun(0, 1000, true), plainBestRun(g, 0, 1000, true));

  // Star 2 forgotten: the known-only run cannot go there, the live one can.
  g.factionMarketKnowledge[static_cast<size_t>(PLAYER) * g.starCount() + 2].known = false;
  EXPECT_EQ(g.playerBestRun(0, 10, true).destStar, 1);
  EXPECT_EQ(g.playerBestRun(0, 10, false).destStar, 2);
  expectSameRun(g.playerBestRun(0, 10, false), plainBestRun(g, 0, 10, false));
}

TEST_F(LineBoard, BestRunFallsBackToTheRefillWhenNoRunPaysItsBurn) {
  const int pt = element("Pt"), fe = element("Fe");
  knowAll();
  expectEmptyRun(g.playerBestRun(0, 4, true));  // nothing is dearer anywhere
  Plain o;
  ASSERT_TRUE(plainOrigin(g, 0, o));

  // A wide margin pays for the burn: Best, its profit the margin less the burn.
  priceAt(1, pt, 20.0);
  knowAll();
  const BestRun paid = g.playerBestRun(0, 4, true);
  ASSERT_TRUE(paid.found);
  EXPECT_EQ(paid.element, pt);
  EXPECT_LT(paid.profit, plainG(g, o, 0, 1, pt, paid.amount, paid.sellPrice) - 100.0);
  expectSameRun(paid, plainBestRun(g, 0, 4, true));

  // A narrow one does not: the fallback ranks by the refill, which costs
  // nothing while the hull's own tanks are full.
  priceAt(1, pt, 1.0);
  priceAt(1, fe, 1.5);
  knowAll();
  shipEmergencyPrime(g.agents[player].ship, 1.0);
  const BestRun fallback = g.playerBestRun(0, 4, true);
  ASSERT_TRUE(fallback.found);
  EXPECT_EQ(fallback.destStar, 1);
  EXPECT_EQ(fallback.element, fe);
  EXPECT_DOUBLE_EQ(fallback.profit, plainG(g, o, 0, 1, fe, fallback.amount, fallback.sellPrice));
  expectSameRun(fallback, plainBestRun(g, 0, 4, true));
  // With the tanks nearly dry the refill eats the whole margin.
  for (Resource& r : g.agents[player].ship.fuel) r.amount *= 0.01;
  for (Resource& r : g.agents[player].ship.propellant) r.amount *= 0.01;
  expectEmptyRun(g.playerBestRun(0, 4, true));
  expectEmptyRun(plainBestRun(g, 0, 4, true));
}

TEST_F(LineBoard, SupplyRatioIsProductionOverDemandOrMinusOne) {
  const int pt = element("Pt");
  priceAt(1, pt, 20.0);
  g.markets[0].production[pt] = 30.0;
  g.markets[0].demandRate[pt] = 12.0;
  BestRun run = g.playerBestRun(0, 1, false);
  ASSERT_EQ(run.element, pt);
  EXPECT_DOUBLE_EQ(run.supplyRatio, 2.5);
  g.markets[0].demandRate[pt] = 0.0;
  run = g.playerBestRun(0, 1, false);
  ASSERT_EQ(run.element, pt);
  EXPECT_EQ(run.supplyRatio, -1.0);
}

TEST(ShipCarrying, HoldsOnlyTheCargoAsked) {
  Ship ship = hullOfClass("Hauler", PLAYER);
  ship.cargo = {Resource("Cu", 3.0), Resource("Au", 1.0)};
  Ship out = ship;
  const int fe = elementIndex("Fe");
  Ship& same = shipCarrying(ship, fe, 2.0 * resourceUnitMassByIndex(fe), out);
  EXPECT_EQ(&same, &out);
  ASSERT_EQ(out.cargo.size(), 1u);
  EXPECT_EQ(out.cargo[0].name, "Fe");
  EXPECT_DOUBLE_EQ(out.cargo[0].amount, 2.0);
  EXPECT_EQ(out.fuel.size(), ship.fuel.size());
  EXPECT_EQ(out.dryMass, ship.dryMass);
  for (double mass : {0.0, 1e-9, -4.0}) {
    shipCarrying(ship, fe, mass, out);
    EXPECT_TRUE(out.cargo.empty());
  }
  shipCarrying(ship, -3, 10.0, out);
  EXPECT_TRUE(out.cargo.empty());
}

// ---- a generated world: the same rows as the plain scan --------------------------

class GeneratedBoard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new Game;
    world_->seed = 7;
    world_->init(300);
    // Reports reach the memory of the player's star as the world runs.
    for (int i = 0; i < 12; ++i) world_->update(0.5);
    Game& g = *world_;
    Agent& hull = g.agents[g.playerAgent];
    hull.credits = 5e4;
    hull.ship.inTransit = false;
    g.seedPlayerKnowledge(hull.star, 40.0);
    // Reports to the player in the memory of the docked star: newer prices
    // for known stars, a first report of unknown ones, two of one star with
    // the same send time (the first counts) and one without prices.
    std::vector<SignalMemoryRecord>& memory = g.signalMemory[hull.star];
    memory.clear();
    for (int i = 0; i < 20; ++i) {
      SignalMemoryRecord r;
      r.type = SignalType::MarketReport;
      r.addresseeFaction = g.playerFaction;
      r.subjectStar = (hull.star + 1 + 13 * i) % g.starCount();
      r.sentTime = g.time - 0.5 * (i % 4);
      std::vector<double> prices = g.markets[r.subjectStar].prices;
      for (size_t e = 0; e < prices.size(); ++e) prices[e] *= 1.0 + 0.15 * ((e + i) % 7);
      if (i == 5) prices.resize(40);
      if (i != 9) r.prices = prices;
      memory.push_back(r);
      if (i == 3) {
        for (double& p : prices) p *= 2.0;
        r.prices = prices;
        memory.push_back(r);
      }
    }
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  static Game* world_;
};
Game* GeneratedBoard::world_ = nullptr;

TEST_F(GeneratedBoard, BoardMatchesThePlainScanInEveryModeAndCap) {
  const Game& g = *world_;
  const int s = g.agents[g.playerAgent].star;
  ASSERT_TRUE(g.validStar(s));
  size_t reports = 0;
  for (const SignalMemoryRecord& r : g.signalMemory[s]) reports += r.type == SignalType::MarketReport;
  EXPECT_GT(reports, 0u);
  for (int cap : {0, 1, 3, 7}) {
    SCOPED_TRACE(cap);
    const std::vector<ArbitrageDeal> board = g.playerArbitrageBoard(s, cap, -1);
    EXPECT_FALSE(board.empty());
    expectSameRows(board, plainBoard(g, s, cap, -1));
  }
  for (const char* symbol : {"Fe", "H", "Au"}) {
    SCOPED_TRACE(symbol);
    expectSameRows(g.playerArbitrageBoard(s, 0, elementIndex(symbol)), plainBoard(g, s, 0, elementIndex(symbol)));
  }
  // From another star than the one the player is docked at.
  const int other = (s + 17) % g.starCount();
  expectSameRows(g.playerArbitrageBoard(other, 5, -1), plainBoard(g, other, 5, -1));
}

TEST_F(GeneratedBoard, BestRunMatchesThePlainRules) {
  const Game& g = *world_;
  const int s = g.agents[g.playerAgent].star;
  for (int candidates : {1, 12}) {
    for (bool known : {true, false}) {
      SCOPED_TRACE(::testing::Message() << candidates << (known ? " known" : " live"));
      expectSameRun(g.playerBestRun(s, candidates, known), plainBestRun(g, s, candidates, known));
    }
  }
}

TEST_F(GeneratedBoard, InTransitTheBoardReadsTheTables) {
  Game g = *world_;
  Agent& hull = g.agents[g.playerAgent];
  const int s = hull.star;
  hull.ship.inTransit = true;
  hull.ship.destination = (s + 1) % g.starCount();
  expectSameRows(g.playerArbitrageBoard(s, 4, -1), plainBoard(g, s, 4, -1));
  expectSameRows(g.playerArbitrageBoard(s, 0, elementIndex("Fe")), plainBoard(g, s, 0, elementIndex("Fe")));
}

}  // namespace

namespace {

// The index of the first drive of a family, -1 when there is none.
int arbitrageDriveOf(DriveFamily family) {
  const std::vector<DriveDef>& drives = driveDefs();
  for (size_t i = 0; i < drives.size(); ++i)
    if (drives[i].family == family) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The best run over two dozen and over a hundred candidates, at live and at
// known prices, with a purse too thin for any run to pay its burn (the
// fallback) and a full one, a half-full hold, a torch drive and dry tanks,
// on two generated worlds: always the plain rules' answer, to the bit.
TEST_F(GeneratedBoard, BestRunMatchesThePlainRulesForEveryPurseHoldAndDrive) {
  Game other;
  other.seed = 23;
  other.init(160);
  for (int i = 0; i < 6; ++i) other.update(0.5);
  other.agents[other.playerAgent].ship.inTransit = false;
  other.seedPlayerKnowledge(other.agents[other.playerAgent].star, 60.0);
  const int torch = arbitrageDriveOf(DriveFamily::Torch);
  ASSERT_GE(torch, 0);
  struct Case {
    const char* what;
    void (*shape)(Game&, int torchDrive);
  };
  const Case cases[] = {
      {"thin purse", [](Game& g, int) { g.agents[g.playerAgent].credits = 100.0; }},
      {"full purse", [](Game& g, int) { g.agents[g.playerAgent].credits = 5e5; }},
      {"half-full hold",
       [](Game& g, int) {
         Ship& s = g.agents[g.playerAgent].ship;
         s.cargo.assign(1, Resource("Fe", 0.5 * s.cargoCapacity / resourceUnitMass("Fe")));
         g.agents[g.playerAgent].credits = 3000.0;
       }},
      {"torch drive",
       [](Game& g, int drive) {
         Ship& s = g.agents[g.playerAgent].ship;
         s.driveIndex = drive;
         s.tunedExhaustVelocity = 0.0;
         shipEmergencyPrime(s, 1.0);
         g.agents[g.playerAgent].credits = 2e4;
       }},
      {"dry tanks",
       [](Game& g, int) {
         Ship& s = g.agents[g.playerAgent].ship;
         for (Resource& r : s.fuel) r.amount *= 0.02;
         for (Resource& r : s.propellant) r.amount *= 0.02;
         g.agents[g.playerAgent].credits = 800.0;
       }},
  };
  int found = 0;
  for (const Game* world : {world_, &other}) {
    for (const Case& c : cases) {
      Game g = *world;
      c.shape(g, torch);
      const int s = g.agents[g.playerAgent].star;
      // A hundred candidates for the two purses; two dozen for the rest.
      const bool purse = &c < cases + 2;
      for (auto [candidates, known] : {std::pair{24, false}, {24, true}, {purse ? 100 : 0, false}}) {
        if (candidates == 0) continue;
        SCOPED_TRACE(::testing::Message() << c.what << ", " << candidates << (known ? " known" : " live"));
        const BestRun run = g.playerBestRun(s, candidates, known);
        expectSameRun(run, plainBestRun(g, s, candidates, known));
        found += run.found ? 1 : 0;
      }
    }
  }
  EXPECT_GT(found, 12);  // most states find a run
}

// A run that pays its burn by a hair, to a star between two of the stars the
// search flies each load to first, found after a poorer run is already
// held: what a trip there must burn at least is read from the nearer of the
// two, never the farther. The stars lie a fraction of a light year apart, so
// that no trip reaches cruise speed and a farther trip burns more.
TEST(BestRunBound, ARunThatPaysItsBurnByAHairIsFoundAfterAPoorerOne) {
  Game g = lineWorld(40, 0.002);
  const int player = addHull(g, "player", "Hauler", PLAYER, 0, true);
  g.playerAgent = player;
  g.agents[player].credits = 1e5;
  g.licenceOf(PLAYER).tariffRate = 0.05;
  for (int d = 1; d < g.starCount(); ++d) g.markets[d].prices = g.markets[0].prices;
  Plain o;
  ASSERT_TRUE(plainOrigin(g, 0, o));
  // Sets the price of e at d so that the whole affordable load's margin is
  // its burn times `factor`.
  const auto paying = [&](int e, int d, double factor) {
    const double q = o.A[e];
    const PlainTrip trip = plainTrip(g, 0, d, e, q);
    ASSERT_TRUE(trip.possible);
    const double atZero = plainG(g, o, 0, d, e, q, 0.0), perCredit = plainG(g, o, 0, d, e, q, 1.0) - atZero;
    g.markets[d].prices[e] = (factor * trip.burn - atZero) / perCredit;
  };
  // Star 3 first: Au pays its burn and a thousandth. Then star 12, between
  // the tried stars 9 and 17: Pt pays its burn and 2 %.
  paying(elementIndex("Au"), 3, 1.001);
  paying(elementIndex("Pt"), 12, 1.02);
  const BestRun plain = plainBestRun(g, 0, 39, false);
  ASSERT_TRUE(plain.found);
  EXPECT_EQ(plain.destStar, 12);
  expectSameRun(g.playerBestRun(0, 39, false), plain);
}
