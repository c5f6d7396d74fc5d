// The economy report on small hand-made worlds, its text, and the same text
// from any number of setup workers.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/econreport.h"
#include "game/game.h"
#include "world/economy.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

const int FE = elementIndex("Fe");
const int CU = elementIndex("Cu");

// Start star 0 at the origin; star i > 0 on the x axis at distances[i - 1].
// Every market prices every element at 10 with no stock, except iron at the
// start (100 units); the player's hull holds 110 at star 0.
Game reportWorld(const std::vector<double>& distances) {
  Game g;
  g.cluster.stars.emplace_back(0.0, 0.0, 0.0, "Start-1");
  for (std::size_t i = 0; i < distances.size(); ++i) {
    g.cluster.stars.emplace_back(distances[i], 0.0, 0.0, "N-" + std::to_string(i + 1));
  }
  const std::size_t E = elementCount();
  for (std::size_t s = 0; s < g.cluster.stars.size(); ++s) {
    Market m;
    m.prices.assign(E, 10.0);
    for (std::size_t e = 0; e < E; ++e) m.stock.emplace_back(elementDefinitions()[e].symbol, 0.0);
    m.strain = 0.1 * static_cast<double>(s % 3);
    g.markets.push_back(m);
  }
  // Only the start market holds stock, so every deal must load at star 0; the stock entries follow
  // elementDefinitions order, which lets FE index both the prices and the stock.
  g.markets[0].stock[FE].amount = 100.0;
  Ship ship("Hauler", 0, 0, 0, 0.1, 0);
  ship.cargoCapacity = 110.0;
  Agent player("player", ship);
  player.star = 0;
  player.credits = 100.0;
  g.agents.push_back(player);
  g.playerAgent = 0;
  return g;
}

// Writes the report into an anonymous temporary file, rewinds it and reads it back in 4096-byte
// chunks, so the test sees exactly the bytes writeEconReport produced; with no temporary file it
// fails the test and returns an empty string.
std::string reportText(const Game& g) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return {};
  EXPECT_TRUE(writeEconReport(g, f));
  std::rewind(f);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

TEST(EconReport, NeighboursAreTheTwelveNearestStrictlyInside25) {
  // 15 stars inside 25 ly, one exactly at 25, ties at 3 ly kept in index order.
  Game g = reportWorld({25.0, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1, 24.999});
  const EconReport r = computeEconReport(g);
  ASSERT_EQ(r.neighbours.size(), 12U);
  const std::vector<int> want = {16, 15, 13, 14, 12, 11, 10, 9, 8, 7, 6, 5};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r.neighbours[i].second, want[i]) << i;
  for (const auto& [d, s] : r.neighbours) EXPECT_LT(d, 25.0);
  EXPECT_NE(reportText(g).find("СОСЕДЕЙ В 25 СВ.ЛЕТ: 12\n"), std::string::npos);

  // Neither 25 nor 30 is strictly inside 25, so a world can have no neighbours at all.
  Game lone = reportWorld({25.0, 30.0});
  EXPECT_TRUE(computeEconReport(lone).neighbours.empty());
}

TEST(EconReport, DealRules) {
  struct Case {
    const char* what;
    void (*change)(Game&);
    std::size_t deals;
    double profit;  // of the best deal
  };
  const std::vector<Case> cases = {
      {"dearer at the neighbour: the stock limits the load",
       [](Game& g) { g.markets[1].prices[FE] = 13.0; }, 1, 300.0},
      {"the hold limits the load", [](Game& g) {
         g.markets[1].prices[FE] = 13.0;
         // A hold sized to the mass of 40 units cuts the load to 40: 3 × 40 = 120.
         g.agents[0].ship.cargoCapacity = resourceUnitMassByIndex(FE) * 40.0;
       }, 1, 120.0},
      {"spread 0: no deal", [](Game&) {}, 0, 0.0},
      {"cheaper at the neighbour: no deal", [](Game& g) { g.markets[1].prices[FE] = 9.0; }, 0, 0.0},
      {"less than one unit in stock: no deal", [](Game& g) {
         g.markets[1].prices[FE] = 13.0;
         g.markets[0].stock[FE].amount = 0.99;
       }, 0, 0.0},
      {"a full hold below one unit: no deal", [](Game& g) {
         g.markets[1].prices[FE] = 13.0;
         g.agents[0].ship.cargoCapacity = 0.5;
       }, 0, 0.0},
      {"short neighbour price list: no deal", [](Game& g) {
         g.markets[1].prices[FE] = 13.0;
         // The price list now ends just before iron, so iron has no price at the neighbour and no
         // deal is made.
         g.markets[1].prices.resize(static_cast<std::size_t>(FE));
       }, 0, 0.0},
      {"short start stock list: no deal", [](Game& g) {
         g.markets[1].prices[FE] = 13.0;
         g.markets[0].stock.resize(static_cast<std::size_t>(FE));
       }, 0, 0.0},
      {"no player hull: nothing carried", [](Game& g) {
         g.markets[1].prices[FE] = 13.0;
         g.playerAgent = -1;
       }, 0, 0.0},
      {"a player at no valid star starts at star 0", [](Game& g) {
         g.markets[1].prices[FE] = 13.0;
         // Star 77 does not exist, so the report falls back to star 0 as its start, which the loop
         // checks for every case.
         g.agents[0].star = 77;
       }, 1, 300.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One neighbour at 5 ly, so each deal found must be at star 1 and at distance 5.
    Game g = reportWorld({5.0});
    c.change(g);
    const EconReport r = computeEconReport(g);
    EXPECT_EQ(r.startStar, 0);
    ASSERT_EQ(r.deals.size(), c.deals);
    if (c.deals > 0) {
      EXPECT_NEAR(r.deals[0].profit, c.profit, 1e-9);
      EXPECT_EQ(r.deals[0].element, FE);
      EXPECT_EQ(r.deals[0].star, 1);
      EXPECT_DOUBLE_EQ(r.deals[0].distance, 5.0);
    }
  }
}

TEST(EconReport, EqualProfitsKeepNeighbourThenElementOrder) {
  Game g = reportWorld({2.0, 1.0});
  // Iron and copper now both have 100 units at the start and sell for 12 at both neighbours, so
  // all four deals earn the same 200.
  g.markets[0].stock[CU].amount = 100.0;
  for (int s : {1, 2}) {
    g.markets[s].prices[FE] = 12.0;
    g.markets[s].prices[CU] = 12.0;
  }
  const EconReport r = computeEconReport(g);
  ASSERT_EQ(r.deals.size(), 4U);
  // Star 2 is the nearer neighbour; within it iron (26) comes before copper (29).
  const std::vector<std::pair<int, int>> want = {{2, FE}, {2, CU}, {1, FE}, {1, CU}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.deals[i].star, want[i].first);
    EXPECT_EQ(r.deals[i].element, want[i].second);
  }
}

TEST(EconReport, TextFormats) {
  Game g = reportWorld({5.0, 6.0});
  g.markets[0].prices[FE] = 0.05;  // divided as 0.1 in the multiple
  g.markets[1].prices[FE] = 0.5;
  // Star 2 prices iron as the start does, so it gives no spread and no deal; only N-1 has a deal
  // line.
  g.markets[2].prices[FE] = 0.05;
  g.markets[2].strain = 0.9;
  const std::string text = reportText(g);
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Nine lines: the start, the wallet, a blank, the neighbour count, a blank, the table heading,
  // one deal, a blank and the strain summary.
  ASSERT_EQ(lines.size(), 9U) << text;
  EXPECT_EQ(lines[0], "СТАРТ: Start-1  роль   нас 0  инд 0.00  strain 0%");
  EXPECT_EQ(lines[1], "КРЕДИТЫ 100  ТРЮМ 110");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "СОСЕДЕЙ В 25 СВ.ЛЕТ: 2");
  EXPECT_EQ(lines[4], "");
  // Widths count bytes: the Cyrillic headings fill their columns.
  EXPECT_EQ(lines[5], "SYM  FUN  КУПИТЬ ПРОДАТЬ СПРЕД СВ.ЛЕТ ПРИБЫЛЬ  КУДА");
  // 100 units x (0.5 - 0.05) = 45; multiple 0.5 / 0.1 = 5.0.
  EXPECT_EQ(lines[6], std::string("Fe   ") + econFunctionCode(econPrimaryFunction(FE)) +
                          "         0.1        0.5     5.0X     5.0           45  N-1");
  EXPECT_EQ(lines[7], "");
  // Strains 0, 0.1 and 0.9: mean 33%, maximum 90%.
  EXPECT_EQ(lines[8], "STRAIN ПО СКОПЛЕНИЮ: средний 33%, максимум 90%");
}

TEST(EconReport, NoDealsAndNoMarkets) {
  Game g = reportWorld({5.0});
  std::string text = reportText(g);
  // With no deals the table heading runs straight into the blank line before the strain summary.
  EXPECT_NE(text.find("ПРИБЫЛЬ  КУДА\n\nSTRAIN"), std::string::npos) << text;

  // A default Game has no stars and no markets; the report still computes and prints, with the
  // strain mean and maximum at 0.
  Game empty;
  const EconReport r = computeEconReport(empty);
  EXPECT_TRUE(r.neighbours.empty());
  EXPECT_TRUE(r.deals.empty());
  EXPECT_DOUBLE_EQ(r.strainMean, 0.0);
  text = reportText(empty);
  EXPECT_NE(text.find("средний 0%, максимум 0%"), std::string::npos) << text;
}

TEST(EconReport, UnwritableOutputIsReported) {
  Game g = reportWorld({5.0});
  // Every write to /dev/full fails, so writeEconReport must return false; the test skips where the
  // device cannot be opened.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  EXPECT_FALSE(writeEconReport(g, full));
  std::fclose(full);
}

TEST(EconReport, SameTextFromOneAndEightWorkers) {
  std::string texts[2];
  const unsigned workers[2] = {1, 8};
  for (int i = 0; i < 2; ++i) {
    auto g = std::make_unique<Game>();
    // Builds a world of 1200 stars that runs to time 40, once with one setup worker and once with
    // eight; the two reports must match byte for byte.
    buildEconReportWorld(*g, 1200, workers[i]);
    EXPECT_NEAR(g->time, 40.0, 1e-9);
    texts[i] = reportText(*g);
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(texts[0].find("СОСЕДЕЙ"), std::string::npos);
}

}  // namespace
