// The trade planner and the automatic traders: candidate draws, the plan's
// choice and sizing, the private seeds, the autopilot's cycle and its switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/relations.h"
#include "game/routecost.h"
#include "hull_world.h"
#include "tests/plain_twin.h"
#include "world/element.h"
#include "world/market.h"

namespace {

using namespace hullworld;

const int PLAN_FE = elementIndex("Fe");

void planGiveStar(Game& g, int star, int faction) {
  g.cluster.stars[star].owner = faction;
  if (faction >= 0) g.factions[faction].controlled.push_back(star);
}

// The planner reads prices one, two or four at a time (as far as the
// processor goes); the comparisons below run every width. The width in use
// before a test comes back after it.
const int PLANNER_LANES[] = {1, 2, 4};
struct LanesRestored {
  const int lanes = tradePlannerLanes(0);
  ~LanesRestored() { tradePlannerLanes(lanes); }
};

// A hull's plan by the planner at each width, or by its plain twin once for
// each width, with the draws each left in its generator.
struct TwinPlanCase {
  std::string name;
  const Game* game;
  Agent agent;
  std::mt19937 draws;
};
struct TwinPlanRun {
  TradePlan plan;
  std::mt19937 draws;
};
std::vector<TwinPlanRun> plannedAtEveryWidth(const TwinPlanCase& c) {
  std::vector<TwinPlanRun> runs;
  for (int lanes : PLANNER_LANES) {
    tradePlannerLanes(lanes);
    TwinPlanRun run{TradePlan{}, c.draws};
    run.plan = findBestTrade(*c.game, c.agent, &run.draws);
    runs.push_back(run);
  }
  return runs;
}
std::vector<TwinPlanRun> plannedPlainly(const TwinPlanCase& c) {
  TwinPlanRun run{TradePlan{}, c.draws};
  run.plan = findBestTradePlain(*c.game, c.agent, &run.draws);
  return std::vector<TwinPlanRun>(std::size(PLANNER_LANES), run);
}
void expectSamePlans(const plaintwin::Same& same, const std::vector<TwinPlanRun>& fast, const std::vector<TwinPlanRun>& plain) {
  ASSERT_EQ(fast.size(), plain.size());
  for (size_t i = 0; i < fast.size(); ++i) {
    const std::string width = "lanes " + std::to_string(PLANNER_LANES[i]) + " ";
    same(width + "destination", fast[i].plan.destStar, plain[i].plan.destStar);
    same(width + "element", fast[i].plan.element, plain[i].plan.element);
    same(width + "amount", fast[i].plan.amount, plain[i].plan.amount);
    same(width + "refill", fast[i].plan.refillCost, plain[i].plan.refillCost);
    same(width + "buy price", fast[i].plan.buyPrice, plain[i].plan.buyPrice);
    same(width + "sell price", fast[i].plan.sellPrice, plain[i].plan.sellPrice);
    same(width + "score", fast[i].plan.score, plain[i].plan.score);
    same(width + "draws", fast[i].draws == plain[i].draws, true);
  }
}

// Three identical markets one light year apart; iron costs `here` at star 0
// and the faction learns that it fetches `there` at star 1 (star 2 it does
// not know), so iron to star 1 is the only run that can pay.
struct PlanWorld {
  Game g = lineWorld(3, 1.0);
  int trader = -1;
  PlanWorld(double here, double there, int owner = NORTH, bool playerSide = false) {
    g.markets[0].prices[PLAN_FE] = here;
    g.markets[1].prices[PLAN_FE] = there;
    for (int s : {0, 1}) {
      g.observeStarForFaction(owner, s);
      g.observeMarketForFaction(owner, s);
    }
    trader = addHull(g, playerSide ? "player" : "trader", "Hauler", owner, 0, playerSide);
  }
  Agent& a() { return g.agents[trader]; }
};

TEST(TradePlan, DrawsNothingUpTo96StarsAndExactly96PicksAbove) {
  for (int n : {96, 97}) {
    Game g = lineWorld(n, 0.5);
    const int t = addHull(g, "trader", "Hauler", NORTH, 0);
    std::mt19937 engine(1234);
    std::mt19937 replay(1234);
    const TradePlan plan = findBestTrade(g, g.agents[t], &engine);
    EXPECT_EQ(plan.destStar, -1);  // nothing known: no plan
    if (n > 96) {
      for (int i = 0; i < 96; ++i) randomer(replay, n - 1);
    }
    EXPECT_TRUE(engine == replay) << n << " stars";
    // A null generator draws from the game-wide rng the same way.
    rng.seed(1234);
    findBestTrade(g, g.agents[t], nullptr);
    EXPECT_TRUE(rng == replay) << n << " stars";
  }
}

struct PlanCase {
  const char* name;
  double here, there;
  double credits;
  int starOwner;  // owner of star 0, -1 unowned
  bool stale;     // the report on star 1 is old enough to be doubted
  bool plan;
  double amount;  // expected units; 0: whatever hold and wallet give
};

class Planner : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Planner, PicksTheProfitableRunAndSizesIt) {
  const PlanCase& c = GetParam();
  PlanWorld w(c.here, c.there);
  Game& g = w.g;
  if (c.starOwner >= 0) planGiveStar(g, 0, c.starOwner);
  if (c.stale) {
    g.time = 400.0;
    ASSERT_LE(g.factionKnownMarketConfidenceAt(NORTH, 0, 1, PLAN_FE), 0.05);
  }
  w.a().credits = c.credits;
  w.a().ship.cargoCapacity = 100.0 * resourceUnitMassByIndex(PLAN_FE);
  std::mt19937 engine(7);
  const TradePlan plan = findBestTrade(g, w.a(), &engine);
  if (!c.plan) {
    EXPECT_EQ(plan.destStar, -1);
    EXPECT_EQ(plan.element, -1);
    EXPECT_EQ(plan.score, 0.0);
    return;
  }
  EXPECT_EQ(plan.destStar, 1);
  EXPECT_EQ(plan.element, PLAN_FE);
  EXPECT_EQ(plan.buyPrice, c.here);
  EXPECT_NEAR(plan.sellPrice, c.there, 1e-9);
  EXPECT_GT(plan.score, 0.0);
  if (c.amount > 0.0) {
    EXPECT_NEAR(plan.amount, c.amount, 0.005);
  }
  // What the plan buys the wallet pays, refill and tariff included.
  const double V = c.starOwner >= 0 ? 0.014 : 0.0;
  EXPECT_LE(plan.refillCost + (1.0 + V) * c.here * plan.amount, c.credits + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(TradePlan, Planner,
                         ::testing::Values(PlanCase{"roomBinds", 50.0, 100.0, 1e6, -1, false, true, 100.0},
                                           PlanCase{"walletShrinksOnce", 50.0, 100.0, 1000.0, SOUTH, false, true,
                                                    1000.0 / (1.014 * 50.0)},
                                           PlanCase{"samePrice", 50.0, 50.0, 1e6, -1, false, false, 0.0},
                                           PlanCase{"cheaperThere", 50.0, 40.0, 1e6, -1, false, false, 0.0},
                                           PlanCase{"doubtedReport", 50.0, 100.0, 1e6, -1, true, false, 0.0},
                                           PlanCase{"tooPoor", 50.0, 100.0, 0.4, -1, false, false, 0.0}),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(TradePlan, EqualScoresGoToTheEarliestDestination) {
  // From the middle star both neighbours are one light year away with the
  // same market: the runs score alike and the first candidate wins.
  Game g = lineWorld(3, 1.0);
  for (int s : {0, 2}) g.markets[s].prices[PLAN_FE] = 100.0;
  g.markets[1].prices[PLAN_FE] = 50.0;
  for (int s : {0, 1, 2}) {
    g.observeStarForFaction(NORTH, s);
    g.observeMarketForFaction(NORTH, s);
  }
  const int t = addHull(g, "trader", "Hauler", NORTH, 1);
  std::mt19937 engine(3);
  const TradePlan plan = findBestTrade(g, g.agents[t], &engine);
  EXPECT_EQ(plan.destStar, 0);
  EXPECT_EQ(plan.element, PLAN_FE);
}

TEST(TradePlan, SeedsFollowTheWholeYearTheWorldAndTheHull) {
  Game g;
  g.seed = 42;
  g.time = 5.2;
  const uint32_t a = autoTradeSeed(g, 3);
  g.time = 5.9;
  EXPECT_EQ(autoTradeSeed(g, 3), a);
  EXPECT_EQ(a, 4112249273u);
  EXPECT_EQ(fleetTraderSeed(g, 3), 4112242569u);
  g.time = 6.0;
  EXPECT_NE(autoTradeSeed(g, 3), a);
  EXPECT_NE(autoTradeSeed(g, 4), autoTradeSeed(g, 3));
}

TEST(TradePlan, AutoTradeBuysAndDeparts) {
  PlanWorld w(50.0, 100.0);
  w.a().credits = 1e5;
  ASSERT_TRUE(w.g.agentAutoTrade(w.trader));
  EXPECT_TRUE(w.a().ship.inTransit);
  EXPECT_EQ(w.a().journeyTarget, 1);
  EXPECT_GT(w.a().ship.cargo.size(), 0u);

  // A hold with cargo, a bad index or a hull in flight: no trade.
  PlanWorld loaded(50.0, 100.0);
  loaded.a().ship.cargo = {{"Cu", 3.0}};
  EXPECT_FALSE(loaded.g.agentAutoTrade(loaded.trader));
  EXPECT_FALSE(loaded.g.agentAutoTrade(-1));
  // Dust does not count as cargo.
  loaded.a().ship.cargo = {{"He", 0.004}};
  EXPECT_TRUE(loaded.g.agentAutoTrade(loaded.trader));

  // A player hull is refused while its licence is revoked.
  PlanWorld frozen(50.0, 100.0, PLAYER, true);
  frozen.g.playerAgent = frozen.trader;
  frozen.g.licenceOf(PLAYER).revoked = true;
  EXPECT_FALSE(frozen.g.agentAutoTrade(frozen.trader));
  EXPECT_FALSE(frozen.a().ship.inTransit);
}

// ---- the autopilot ----------------------------------------------------------

struct FleetCase {
  const char* name;
  double wait;
  bool holdsJob;
  bool revoked;
  bool homePort;  // star 0 belongs to the player
  double there;   // iron at star 1
  const char* status;
  double waitAfter;
  bool departs;
};

class FleetTrader : public ::testing::TestWithParam<FleetCase> {};

TEST_P(FleetTrader, OneTickOfTheAutopilot) {
  const FleetCase& c = GetParam();
  PlanWorld w(50.0, c.there, PLAYER, true);
  Game& g = w.g;
  g.playerAgent = addHull(g, "player", "Hauler", PLAYER, 2, true);
  if (c.homePort) planGiveStar(g, 0, PLAYER);
  g.licenceOf(PLAYER).revoked = c.revoked;
  if (c.holdsJob) {
    Contract job;
    job.id = 1;
    job.takerAgent = w.trader;
    g.contracts.push_back(job);
  }
  w.a().autoTrade = true;
  w.a().waitTimer = c.wait;
  w.a().status = "auto: standing by";
  w.a().credits = 1e5;
  updateFleetTrader(g, w.trader, w.a(), 0.1);
  EXPECT_EQ(w.a().status, c.status);
  EXPECT_NEAR(w.a().waitTimer, c.waitAfter, 1e-12);
  EXPECT_EQ(w.a().ship.inTransit, c.departs);
}

INSTANTIATE_TEST_SUITE_P(
    TradePlan, FleetTrader,
    ::testing::Values(FleetCase{"waiting", 0.3, false, false, false, 100.0, "auto: standing by", 0.2, false},
                      FleetCase{"holdsJob", 0.0, true, false, false, 100.0, "auto: standing by", 0.0, false},
                      FleetCase{"revoked", 0.0, false, true, false, 100.0, "auto: standing by", 1.0, false},
                      FleetCase{"homePort", 0.0, false, false, true, 100.0, "auto: leaving home port", 1.0, true},
                      FleetCase{"hauling", 0.0, false, false, false, 100.0, "auto: hauling", 0.25, true},
                      FleetCase{"watching", 0.0, false, false, false, 50.0, "auto: watching market", 0.25, false}),
    [](const ::testing::TestParamInfo<FleetCase>& info) { return std::string(info.param.name); });

TEST(TradePlan, HomePortWithNothingKnownElsewhere) {
  Game g = lineWorld(2, 1.0);
  const int hull = addHull(g, "player", "Hauler", PLAYER, 0, true);
  planGiveStar(g, 0, PLAYER);
  updateFleetTrader(g, hull, g.agents[hull], 0.1);
  EXPECT_EQ(g.agents[hull].status, "auto: nowhere to trade");
  EXPECT_EQ(g.agents[hull].waitTimer, 1.0);
}

struct SwitchCase {
  const char* name;
  int which;  // 0 the flown hull, 1 another player hull, 2 a computer hull, -1 bad
  bool inTransit;
  bool carrying;
  bool on;
  bool switched;
  const char* text;
  const char* status;
};

class AutopilotSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(AutopilotSwitch, SwitchesOnlyAFreeHull) {
  const SwitchCase& c = GetParam();
  Game g = lineWorld(2, 1.0);
  g.playerAgent = addHull(g, "player", "Hauler", PLAYER, 0, true);
  const int other = addHull(g, "player", "Hauler", PLAYER, 0, true);
  const int computer = addHull(g, "trader", "Hauler", NORTH, 0);
  const int agent = c.which == 0 ? g.playerAgent : c.which == 1 ? other : c.which == 2 ? computer : 99;
  if (c.carrying) {
    Contract job;
    job.id = 1;
    job.takerAgent = g.playerAgent;
    job.carriers = {g.playerAgent, other};
    g.contracts.push_back(job);
  }
  g.agents[other].ship.inTransit = c.inTransit;
  g.agents[other].autoTrade = !c.on;
  g.agents[other].waitTimer = 0.7;
  g.agents[other].status = "before";
  g.statusText = "";
  EXPECT_EQ(g.playerSetAutoTrade(agent, c.on), c.switched);
  EXPECT_EQ(g.statusText, c.text);
  EXPECT_EQ(g.agents[other].status, c.status);
  EXPECT_EQ(g.agents[other].autoTrade, c.switched ? c.on : !c.on);
  EXPECT_EQ(g.agents[other].waitTimer, c.switched ? 0.0 : 0.7);
}

INSTANTIATE_TEST_SUITE_P(
    TradePlan, AutopilotSwitch,
    ::testing::Values(SwitchCase{"on", 1, false, false, true, true, "hull put on autopilot", "auto: standing by"},
                      SwitchCase{"off", 1, false, false, false, true, "hull back under manual orders", "idle"},
                      SwitchCase{"flown", 0, false, false, true, false, "this is the hull you are flying", "before"},
                      SwitchCase{"inTransit", 1, true, false, true, false, "cannot change orders in transit", "before"},
                      SwitchCase{"carrying", 1, false, true, true, false, "this hull is carrying a job", "before"},
                      SwitchCase{"computer", 2, false, false, true, false, "", "before"},
                      SwitchCase{"badIndex", -1, false, false, true, false, "", "before"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

}  // namespace

TEST(TradePlan, CostingInBoundOrderGivesThePlainPlan) {
  // Generated worlds whose factions know part of the cluster first-hand and
  // part from reports that travelled and aged; every docked hull plans with
  // wallets, holds and boldness of every kind, by both planners.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const int hulls = 4;
#else
  const int hulls = 12;
#endif
  const LanesRestored restore;
  int plans = 0;
  for (uint32_t seed : {3u, 42u}) {
    Game g;
    g.seed = seed;
    g.init(300);
    for (int y = 0; y < 5; ++y) g.update(1.0);
    for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
      for (int s = f % 3; s < g.starCount(); s += 3) {
        g.observeStarForFaction(f, s);
        g.observeMarketForFaction(f, s);
      }
    }
    g.time += 6.0;  // the tables age past some elements' trust
    int tried = 0;
    std::vector<TwinPlanCase> cases;
    for (int i = 0; i < static_cast<int>(g.agents.size()) && tried < hulls; ++i) {
      // Computer hulls are mostly out on their runs by now: a hull in flight
      // plans as if docked at its home star.
      Agent docked = g.agents[i];
      if (docked.ship.inTransit || !g.validStar(docked.star)) {
        if (!g.validStar(docked.homeStar)) continue;
        hullworld::dockHullAt(g, docked, docked.homeStar);
      }
      if (!g.validFaction(docked.ship.owner)) continue;
      ++tried;
      for (double credits : {80.0, 4000.0, 1e7}) {
        for (double boldness : {0.0, 0.7, 1.0, 1.6}) {
          TwinPlanCase c{std::to_string(seed) + " hull " + std::to_string(i) + " credits " + std::to_string(credits) +
                         " boldness " + std::to_string(boldness),
                     &g, docked, std::mt19937(seed * 31u + static_cast<uint32_t>(i))};
          c.agent.credits = credits;
          c.agent.boldness = boldness;
          c.agent.ship.cargo.clear();
          cases.push_back(c);
        }
      }
    }
    EXPECT_EQ(tried, hulls) << seed;
    plaintwin::expectSameAsPlain(cases, plannedAtEveryWidth, plannedPlainly,
                                 [&](const plaintwin::Same& same, const auto& fast, const auto& plain) {
                                   expectSamePlans(same, fast, plain);
                                   plans += plain.front().plan.destStar >= 0 ? 1 : 0;
                                 });
  }
  EXPECT_GT(plans, 10);  // the comparison covers real plans, not only empty ones
}

TEST(TradePlan, ShortReportsOverTablesGiveThePlainPlan) {
  // The planner reads each destination's prices as the report's values, then
  // the table's beyond them. Star 2's report covers 7 elements and star 3's
  // one, so the winning price may sit in either part, after an odd count of
  // values or on the last element. The reports and tables have aged, so the
  // doubt and the trader's boldness weigh in. Every mix of wallet and
  // boldness must give the plain plan.
  const LanesRestored restore;
  const int last = static_cast<int>(elementCount()) - 1;
  struct Mix {
    const char* name;
    int reportWin;    // element raised in star 2's report, -1 none
    int tableWin;     // element raised in star 3's table beyond its report
    double reportUp;  // factor over the price here
    double tableUp;
    int star, element;  // the winning run
  };
  const Mix mixes[] = {
      {"reportWins", 3, PLAN_FE, 3.0, 1.5, 2, 3},
      {"tableWins", 5, PLAN_FE, 1.05, 3.0, 3, PLAN_FE},
      {"lastElementWins", 6, last, 1.1, 20000.0, 3, last},
      {"firstInReport", 0, -1, 2.0, 1.0, 2, 0},
  };
  for (const Mix& mix : mixes) {
    Game g = lineWorld(5, 1.0);
    const Market& home = g.markets[0];
    if (mix.tableWin >= 0) g.markets[3].prices[mix.tableWin] = home.prices[mix.tableWin] * mix.tableUp;
    for (int s = 0; s < 5; ++s) {
      g.observeStarForFaction(NORTH, s);
      g.observeMarketForFaction(NORTH, s);
    }
    auto report = [&](int subject, size_t count, int raised, double up) {
      SignalPacket r;
      r.type = SignalType::MarketReport;
      r.addresseeFaction = NORTH;
      r.subjectStar = subject;
      r.sentTime = 1.0;
      std::vector<double> prices(count);
      for (size_t e = 0; e < count; ++e) prices[e] = home.prices[e] * (static_cast<int>(e) == raised ? up : 0.9);
      r.prices = prices;
      mergeSignalAtStar(g, 0, r);
    };
    report(2, 7, mix.reportWin, mix.reportUp);
    report(3, 1, -1, 1.0);
    g.time = 3.0;
    ASSERT_EQ(g.factionKnownPriceAt(NORTH, 0, 2, 6), home.prices[6] * (mix.reportWin == 6 ? mix.reportUp : 0.9));
    const int t = addHull(g, "trader", "Hauler", NORTH, 0);
    std::vector<TwinPlanCase> cases;
    for (double credits : {150.0, 1e6}) {
      for (double boldness : {0.3, 1.0, 1.6}) {
        TwinPlanCase c{std::string(mix.name) + " credits " + std::to_string(credits) + " boldness " +
                       std::to_string(boldness),
                   &g, g.agents[t], std::mt19937(5)};
        c.agent.credits = credits;
        c.agent.boldness = boldness;
        cases.push_back(c);
      }
    }
    plaintwin::expectSameAsPlain(cases, plannedAtEveryWidth, plannedPlainly,
                                 [&](const plaintwin::Same& same, const auto& fast, const auto& plain) {
                                   same("winning star", plain.front().plan.destStar, mix.star);
                                   same("winning element", plain.front().plan.element, mix.element);
                                   expectSamePlans(same, fast, plain);
                                 });
  }
}
