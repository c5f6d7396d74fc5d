// Hostile values through the game's public calls: steps of absurd length or
// no number at all, queries on a game that has no player, payments of NaN,
// names of stray bytes and graphs with impossible edges. Every call must
// return (a bounded loop shows in the result), store nothing that is not
// finite and leave the game as the rules say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/routes.h"
#include "game/save_fields.h"
#include "game/save_rows.h"
#include "game/save_file.h"
#include "tests/game/powers_world.h"
#include "tests/game/tick_world.h"
#include "text/render2d.h"
#include "world/limits.h"
#include "world/market.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHostileNaN = std::numeric_limits<double>::quiet_NaN();

// The first figure of the world that is not a finite number, or "".
std::string firstNonFinite(const Game& g) {
  if (!std::isfinite(g.time) || !std::isfinite(g.anomalyClock) || !std::isfinite(g.researchPoints)) return "clocks";
  for (const ClusterStar& s : g.cluster.stars) {
    if (!std::isfinite(s.population) || !std::isfinite(s.industry) || !std::isfinite(s.defense)) return "star " + s.name;
  }
  for (const Colony& c : g.colonies) {
    if (!std::isfinite(c.vault) || !std::isfinite(c.infrastructure) || !std::isfinite(c.defense) ||
        !std::isfinite(c.stockpileValue)) {
      return "colony " + c.name;
    }
  }
  for (const Faction& f : g.factions) {
    if (!std::isfinite(f.treasury) || !std::isfinite(f.armsLevel)) return "faction " + f.name;
  }
  for (std::size_t m = 0; m < g.markets.size(); ++m) {
    const Market& market = g.markets[m];
    for (std::size_t e = 0; e < market.prices.size(); ++e) {
      if (!std::isfinite(market.prices[e]) || !std::isfinite(market.production[e]) ||
          !std::isfinite(market.stock[e].amount)) {
        return "market " + std::to_string(m);
      }
    }
  }
  for (const Agent& a : g.agents) {
    if (!std::isfinite(a.credits)) return "wallet";
  }
  return "";
}

TEST(HostileSteps, LongOrBrokenStepsAreBoundedAndLeaveTheWorldFinite) {
  struct Case {
    const char* name;
    double dt;
    int repeats;
    double years;  // how far the clock must move in all
  };
  const Case cases[] = {
      {"a trillion years", 1e12, 1, UPDATE_STEP_LIMIT},
      {"1e300 years", 1e300, 1, UPDATE_STEP_LIMIT},
      {"infinity", kInf, 1, 0.0},
      {"NaN", kHostileNaN, 1, 0.0},
      {"minus infinity", -kInf, 1, 0.0},
      {"a negative step", -3.0, 1, 0.0},
      {"48 steps of 1e8", 1e8, 48, 48 * UPDATE_STEP_LIMIT},
  };
  for (const Case& c : cases) {
    Game g;
    g.seed = 77;
    g.init(200);
    const std::size_t anomaliesBefore = g.anomalies.size();
    for (int i = 0; i < c.repeats; ++i) g.update(c.dt);
    EXPECT_DOUBLE_EQ(g.time, c.years) << c.name;
    EXPECT_EQ(firstNonFinite(g), "") << c.name;
    EXPECT_GE(g.anomalyClock, 0.0) << c.name;
    EXPECT_LT(g.anomalyClock, 22.0) << c.name;
    EXPECT_LE(g.anomalies.size(), 240u) << c.name;
    if (c.years == 0.0) {
      EXPECT_EQ(g.anomalies.size(), anomaliesBefore) << c.name;
    } else {
      EXPECT_GT(g.anomalies.size(), anomaliesBefore) << c.name;
    }
  }
}

TEST(HostileSteps, EachPassTakesABadStepAsNone) {
  // The passes called alone, as later code will: a step that is not a
  // finite positive number changes nothing, one of 1e300 years no more than
  // the longest step does.
  for (const double dt : {kHostileNaN, kInf, -kInf, -1.0, 1e300}) {
    Game g;
    g.seed = 78;
    g.init(200);
    Game reference = g;
    if (dt == 1e300) reference.updateColonies(UPDATE_STEP_LIMIT);
    const double clockBefore = g.anomalyClock;
    g.updateColonies(dt);
    g.updateAnomalies(dt);
    EXPECT_EQ(firstNonFinite(g), "") << dt;
    ASSERT_EQ(g.cluster.stars.size(), reference.cluster.stars.size());
    for (std::size_t s = 0; s < g.cluster.stars.size(); ++s) {
      ASSERT_EQ(g.cluster.stars[s].industry, reference.cluster.stars[s].industry) << dt;
    }
    if (dt != 1e300) {
      EXPECT_EQ(g.anomalyClock, clockBefore) << dt;
    }
  }
  // A clock stuck on a value that is not a number starts again.
  Game g;
  g.anomalyClock = kHostileNaN;
  g.updateAnomalies(1.0);
  EXPECT_EQ(g.anomalyClock, 0.0);
}

// The game saves to a file of its own, which then loads.
void expectSavesAndLoads(Game& g, const std::string& name) {
  const std::string path = ::testing::TempDir() + name + std::to_string(::getpid()) + ".save";
  EXPECT_TRUE(g.saveToFile(path)) << g.statusText;
  Game loaded;
  EXPECT_TRUE(loaded.loadFromFile(path)) << loaded.statusText;
  std::remove(path.c_str());
}

// A world of 200 stars a year into play, so that the powers' share books
// are kept.
Game aYearIntoPlay() {
  Game g;
  g.seed = 78;
  g.init(200);
  for (int i = 0; i < 100; ++i) g.update(0.01);
  return g;
}

// A tick that would leave money that is no number keeps the last finite
// value instead: a colony vault at the largest double pays its surplus into
// a treasury already there, which would overflow.
TEST(HostileSteps, MoneyATickWouldOverflowKeepsItsLastFiniteValue) {
  Game g = aYearIntoPlay();
  ASSERT_FALSE(g.colonies.empty());
  ASSERT_EQ(g.shareBookValue.size(), g.factions.size());
  const double huge = std::numeric_limits<double>::max();
  Colony& colony = g.colonies[0];
  colony.queue.clear();
  colony.vault = huge;
  Faction& owner = g.factions[colony.owner];
  owner.treasury = huge;
  g.update(0.01);
  // It stops at the largest amount a save file holds.
  EXPECT_EQ(g.factions[g.colonies[0].owner].treasury, SAVE_VALUE_LIMIT);
  EXPECT_EQ(firstNonFinite(g), "");
  // The game still saves, and loads.
  expectSavesAndLoads(g, "hostile_money_");
}

// Every money figure the save's rows keep (a field saved with a money range)
// is held by the tick's wall: each set beyond its range, or to a value that
// is no number, before a tick is back within its range after it, and the
// game saves. A money field added to a row joins the wall, and this test, by
// its range alone.
TEST(HostileSteps, EveryMoneyFigureOfTheRowsIsHeldToItsRange) {
  Game g = aYearIntoPlay();
  ASSERT_FALSE(g.colonies.empty());
  g.creditFloats.push_back(CreditFloat{g.playerFaction, 10.0, g.time + 50.0});
  std::vector<std::string> rows;
  for (const double beyond : {3.0 * SAVE_VALUE_LIMIT, -3.0 * SAVE_VALUE_LIMIT, HUGE_VAL}) {
    int set = 0;
    saverows::visitMoney(g, [&](const char* row, auto&& each) {
      if (beyond > 0.0) rows.emplace_back(row);
      each([&](const auto& field) {
        field.value = beyond;
        ++set;
      });
    });
    EXPECT_GT(set, 0);
    g.update(0.01);
    saverows::visitMoney(std::as_const(g), [&](const char* row, auto&& each) {
      each([&](const auto& field) { EXPECT_TRUE(field.range.holds(field.value)) << row << " " << field.value; });
    });
    expectSavesAndLoads(g, "hostile_money_beyond_");
  }
  // Among them the money of every kind of place that holds it.
  for (const char* row : {"agent", "faction", "colony", "credit float entry", "share entry", "licence row",
                          "progress", "local claim entry"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << " holds no money the wall holds";
  }
}

// Every number a row keeps as a double has its range in the row's field
// list: a money figure saved without one would be held by no wall.
TEST(HostileSteps, EveryDoubleOfTheRowsHasItsRange) {
  const Game g = aYearIntoPlay();
  std::string bare;
  saverows::visitRows(g, [&bare](const auto& r, auto type, auto&&) {
    using List = typename decltype(type)::type;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((std::is_same_v<std::remove_cvref_t<std::tuple_element_t<I, List>>, double>
            ? void(bare += std::string(" ") + r.name + ": " + r.fields[I])
            : void()),
       ...);
    }(std::make_index_sequence<std::tuple_size_v<List>>{});
  });
  EXPECT_EQ(bare, "") << "doubles without a range in their field list";
}

// Values at the end of the range a save keeps them in stay within it as the
// game plays on, and the game still saves: a hull drifting outward stops at
// the cluster's reach, a market stock at the limit with production keeps its
// stock, and the clock stops at its limit.
TEST(HostileSteps, ValuesAtTheEndOfTheirRangesStayThereAsTheGamePlays) {
  Game g;
  g.seed = 78;
  g.init(200);
  Ship& drifter = g.agents[g.playerAgent].ship;
  drifter.x = SHIP_REACH - 0.001;
  drifter.vx = 0.5;
  drifter.fuel.clear();
  drifter.propellant.clear();
  drifter.inTransit = true;
  drifter.destination = -2;
  Market& m = g.markets[0];
  m.stock[0].amount = MARKET_STOCK_LIMIT;
  m.production[0] = MARKET_FLOW_LIMIT;
  for (int i = 0; i < 50; ++i) g.update(0.1);
  EXPECT_EQ(g.agents[g.playerAgent].ship.x, SHIP_REACH);
  EXPECT_LE(g.markets[0].stock[0].amount, MARKET_STOCK_LIMIT);
  g.time = TIME_LIMIT - 0.005;
  g.marketClock.assign(g.markets.size(), g.time);
  for (int i = 0; i < 3; ++i) g.update(0.01);
  EXPECT_EQ(g.time, TIME_LIMIT);
  expectSavesAndLoads(g, "hostile_ranges_");
}

// A trade count at the largest int (a save may hold one) stays there when
// the hull trades again.
TEST(HostileCalls, ATradeCountAtTheIntLimitStopsThere) {
  Game g;
  g.seed = 78;
  g.init(200);
  Agent& hull = g.agents[g.playerAgent];
  hull.tradeCount = std::numeric_limits<int>::max();
  hull.ship.cargo = {Resource("Fe", 5.0)};
  ASSERT_TRUE(g.agentSellCargo(g.playerAgent)) << g.statusText;
  EXPECT_EQ(hull.tradeCount, std::numeric_limits<int>::max());
}

// Every query and command about the player, answered on a game with no valid
// player hull: the neutral answer, and no hull or faction appears.
TEST(HostileCalls, PlayerQueriesAndCommandsWithoutAPlayerHull) {
  struct Call {
    const char* name;
    std::function<double(Game&)> call;
    double neutral;
  };
  const auto b = [](bool v) { return v ? 1.0 : 0.0; };
  const std::vector<Call> calls = {
      {"playerTransferCredits", [](Game& g) { return g.playerTransferCredits(50.0, true); }, 0.0},
      {"playerOtherShipHere", [](Game& g) { return double(g.playerOtherShipHere()); }, -1.0},
      {"playerAccountDeposit", [](Game& g) { return g.playerAccountDeposit(50.0); }, 0.0},
      {"playerHullDockedForAccount", [b](Game& g) { return b(g.playerHullDockedForAccount()); }, 0.0},
      {"playerAccountWithdraw", [](Game& g) { return g.playerAccountWithdraw(50.0); }, 0.0},
      {"playerColonyDeposit", [](Game& g) { return g.playerColonyDeposit(50.0); }, 0.0},
      {"playerColonyWithdraw", [](Game& g) { return g.playerColonyWithdraw(50.0); }, 0.0},
      {"playerNetWorth", [](Game& g) { return g.playerNetWorth().total; }, 0.0},
      {"playerAtStar", [b](Game& g) { return b(g.playerAtStar(0)); }, 0.0},
      {"playerCanSeeAgent", [b](Game& g) { return b(g.playerCanSeeAgent(0)); }, 0.0},
      {"playerVisibleAgentCount", [](Game& g) { return double(g.playerVisibleAgentCount()); }, 0.0},
      {"playerKnowsOwner", [b](Game& g) { return b(g.playerKnowsOwner(0)); }, 0.0},
      {"playerKnownOwner", [](Game& g) { return double(g.playerKnownOwner(0)); }, -2.0},
      {"playerKnownOwnerAge", [](Game& g) { return g.playerKnownOwnerAge(0); }, -1.0},
      {"playerKnowsMarket", [b](Game& g) { return b(g.playerKnowsMarket(0)); }, 0.0},
      {"playerKnownPrice", [](Game& g) { return g.playerKnownPrice(0, 0); }, 0.0},
      {"playerProjectedPrice", [](Game& g) { return g.playerProjectedPrice(0, 0); }, 0.0},
      {"playerKnownMarketAge", [](Game& g) { return g.playerKnownMarketAge(0); }, -1.0},
      {"playerKnownMarketConfidence", [](Game& g) { return g.playerKnownMarketConfidence(0, 0); }, 0.0},
      {"playerRouteMarketConfidence", [](Game& g) { return g.playerRouteMarketConfidence(0, 0); }, 0.0},
      {"playerKnownSupplyPressure", [](Game& g) { return g.playerKnownSupplyPressure(0, 0); }, 1.0},
      {"playerKnownDemandPressure", [](Game& g) { return g.playerKnownDemandPressure(0, 0); }, 1.0},
      {"playerPortTariff", [](Game& g) { return g.playerPortTariff(0); }, 0.0},
      {"playerRenameSystem", [b](Game& g) { return b(g.playerRenameSystem(0, "Vexa")); }, 0.0},
      {"playerOwnsStar", [b](Game& g) { return b(g.playerOwnsStar(1)); }, 0.0},
      {"playerColonyCount", [](Game& g) { return double(g.playerColonyCount()); }, 0.0},
      {"playerBuySystem", [b](Game& g) { return b(g.playerBuySystem()); }, 0.0},
      {"playerBestTrustTier", [](Game& g) { return g.playerBestTrustTier(); }, 0.0},
      {"playerShipCount", [](Game& g) { return double(g.playerShipCount()); }, 1.0},  // at least one
      {"playerFreeLicences", [](Game& g) { return double(g.playerFreeLicences()); }, 0.0},
      {"playerSurveyedMarketCount", [](Game& g) { return double(g.playerSurveyedMarketCount()); }, 0.0},
      {"playerTradingBlocked", [b](Game& g) { return b(g.playerTradingBlocked()); }, 0.0},
      {"playerBuybackLicence", [b](Game& g) { return b(g.playerBuybackLicence()); }, 0.0},
      {"playerBuyLicence", [b](Game& g) { return b(g.playerBuyLicence()); }, 0.0},
      {"playerSettleQuota", [b](Game& g) { return b(g.playerSettleQuota()); }, 0.0},
      {"playerScanAnomaly", [b](Game& g) { return b(g.playerScanAnomaly()); }, 0.0},
  };
  // A game never set up; one set up with no stars; and one with stars and
  // powers whose player hull index points at no hull.
  const std::vector<std::pair<const char*, std::function<void(Game&)>>> games = {
      {"default", [](Game&) {}},
      {"init(0)", [](Game& g) { g.init(0); }},
      {"hull index past the end",
       [](Game& g) {
         g.cluster.stars = {ClusterStar(0, 0, 0, "Ara-0"), ClusterStar(3, 0, 0, "Bel-1")};
         addPowersAndPlayerHull(g);
         g.cluster.stars[0].owner = PLAYER;
         g.resizeFactionLicence();
         g.agents.clear();
       }},
  };
  for (const auto& [gameName, build] : games) {
    for (const Call& c : calls) {
      Game g;
      build(g);
      std::vector<double> treasuries;
      for (const Faction& f : g.factions) treasuries.push_back(f.treasury);
      EXPECT_EQ(c.call(g), c.neutral) << c.name << " on " << gameName;
      EXPECT_TRUE(g.agents.empty()) << c.name << " on " << gameName;
      std::vector<double> after;
      for (const Faction& f : g.factions) after.push_back(f.treasury);
      EXPECT_EQ(after, treasuries) << c.name << " on " << gameName;
    }
  }
}

Game revokedLicenceWorld() {
  Game g;
  g.cluster.stars = {ClusterStar(0, 0, 0, "Ara-0"), ClusterStar(3, 0, 0, "Bel-1")};
  addPowersAndPlayerHull(g);
  g.resizeFactionLicence();
  g.agents[0].credits = 500.0;
  g.licence().revoked = true;
  g.licence().buybackPrice = 1000.0;
  return g;
}

TEST(HostileCalls, PaymentsOfNoNumberAreRefused) {
  // Sale proceeds that are not a finite positive sum pay nothing off.
  for (const double proceeds : {kHostileNaN, kInf, -kInf, -5.0, 0.0}) {
    Game g = revokedLicenceWorld();
    EXPECT_EQ(g.applyLicenceBuyback(proceeds), 0.0) << proceeds;
    EXPECT_EQ(g.licence().buybackPrice, 1000.0) << proceeds;
    EXPECT_TRUE(g.licence().revoked) << proceeds;
    EXPECT_EQ(g.factions[AUTHORITY].treasury, revokedLicenceWorld().factions[AUTHORITY].treasury) << proceeds;
  }
  // A price or a wallet that is not a number refuses every purchase.
  struct Case {
    const char* name;
    double buyback;
    double credits;
  };
  for (const Case& c : {Case{"NaN price", kHostileNaN, 500.0}, Case{"NaN wallet", 10.0, kHostileNaN}}) {
    Game g = revokedLicenceWorld();
    g.licence().buybackPrice = c.buyback;
    g.agents[0].credits = c.credits;
    EXPECT_FALSE(g.playerBuybackLicence()) << c.name;
    EXPECT_TRUE(g.licence().revoked) << c.name;
    g.licence().revoked = false;
    EXPECT_FALSE(g.playerBuyLicence()) << c.name;
    EXPECT_FALSE(g.playerSettleQuota()) << c.name;
    EXPECT_EQ(g.licence().licenceCount, 1) << c.name;
    EXPECT_EQ(g.factions[AUTHORITY].treasury, revokedLicenceWorld().factions[AUTHORITY].treasury) << c.name;
    EXPECT_TRUE(std::isnan(g.agents[0].credits) || g.agents[0].credits == 500.0) << c.name;
  }
}

TEST(HostileCalls, RenamedSystemsKeepTwelveCharactersOfAnyBytes) {
  struct Case {
    const char* name;
    std::string given;
    std::string stored;  // before the "-<star>" suffix
  };
  const std::string cyrillic = "\xD0\x96";  // one two-byte character
  const std::string euro = "\xE2\x82\xAC";  // one three-byte character
  std::string twelveEuros;
  for (int i = 0; i < 12; ++i) twelveEuros += euro;
  const Case cases[] = {
      {"a megabyte of stray continuation bytes", std::string(1 << 20, '\x80'), std::string(12, '\x80')},
      {"stray bytes after a whole character", cyrillic + std::string(40, '\xBF'), cyrillic + std::string(11, '\xBF')},
      {"a lead byte followed by too many", "\xC3" + std::string(30, '\x80'), "\xC3" + std::string(12, '\x80')},
      {"twenty letters", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKL"},
      {"three-byte characters", twelveEuros + euro + euro, twelveEuros},
      {"spaces dropped", " Ne w  Ar-den ", "NewAr-den"},
  };
  for (const Case& c : cases) {
    Game g;
    g.cluster.stars = {ClusterStar(0, 0, 0, "Ara-0"), ClusterStar(3, 0, 0, "Bel-1")};
    addPowersAndPlayerHull(g);
    tickworld::giveStar(g, 0, PLAYER);
    ASSERT_TRUE(g.playerRenameSystem(0, c.given)) << c.name;
    EXPECT_EQ(g.cluster.stars[0].name, c.stored + "-0") << c.name;
    EXPECT_LE(UI::textLength(c.stored), 12u) << c.name;
  }
}

TEST(HostileCalls, WholeNumbersGiveEveryDigit) {
  struct Case {
    double value;
    std::size_t digits;  // characters, sign included
  };
  const Case cases[] = {{1e300, 301}, {DBL_MAX, 309}, {-DBL_MAX, 310}, {123456.9, 6}, {-0.7, 1}, {1e22, 23}};
  for (const Case& c : cases) {
    const std::string text = wholeNumberText(c.value);
    EXPECT_EQ(text.size(), c.digits) << c.value;
    // Every digit is exact: the text reads back as the same whole number.
    EXPECT_EQ(std::stod(text), std::trunc(c.value) + 0.0) << c.value;
  }
  EXPECT_EQ(wholeNumberText(1e300).substr(0, 20), "10000000000000000525");
}

TEST(HostileCalls, RouteGraphsWithImpossibleEdgesGetNoTable) {
  struct Case {
    const char* name;
    int to;
    double length;
  };
  const Case cases[] = {
      {"negative length", 2, -1.0},        {"infinite length", 2, kInf},   {"NaN length", 2, kHostileNaN},
      {"minus infinite length", 2, -kInf}, {"edge to no star", 7, 1.0},    {"edge to a negative index", -1, 1.0},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<RouteEdge>> graph(4);
    routeAddEdge(graph, 0, 1, 1.0);
    routeAddEdge(graph, 1, 2, 2.0);
    routeAddEdge(graph, 2, 3, 1.5);
    graph[1].push_back(RouteEdge{c.to, c.length});
    std::vector<uint16_t> table(5, 9);
    routeFillTable(graph, table, 2);
    EXPECT_TRUE(table.empty()) << c.name;
  }
  // The same graph without the bad edge gets its whole table.
  std::vector<std::vector<RouteEdge>> graph(4);
  routeAddEdge(graph, 0, 1, 1.0);
  routeAddEdge(graph, 1, 2, 2.0);
  routeAddEdge(graph, 2, 3, 0.0);
  std::vector<uint16_t> table;
  routeFillTable(graph, table, 2);
  EXPECT_EQ(table.size(), 16u);
}

}  // namespace
