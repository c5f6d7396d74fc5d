// The periodic-table placement and the market colour of a cell, which the
// trade window and the brokerage's element picker share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "ui/market_cells.h"
#include "world/economy.h"
#include "world/element.h"
#include "world/market.h"

namespace {

bool sameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

::testing::AssertionResult colourIs(SDL_Color got, SDL_Color want) {
  if (sameColour(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                       << int(got.a) << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                       << int(want.b) << ", " << int(want.a) << ")";
}

TEST(PeriodicCell, EveryElementHasItsOwnPlace) {
  struct Known {
    int z, column, row;
  };
  const Known known[] = {{1, 0, 0},   {2, 17, 0},  {3, 0, 1},   {4, 1, 1},   {5, 12, 1},  {10, 17, 1},
                         {11, 0, 2},  {13, 12, 2}, {18, 17, 2}, {19, 0, 3},  {36, 17, 3}, {37, 0, 4},
                         {54, 17, 4}, {55, 0, 5},  {56, 1, 5},  {57, 3, 7},  {71, 17, 7}, {72, 3, 5},
                         {86, 17, 5}, {87, 0, 6},  {88, 1, 6},  {89, 3, 8},  {103, 17, 8}, {104, 3, 6},
                         {118, 17, 6}};
  for (const Known& k : known) {
    int c = -1, r = -1;
    ASSERT_TRUE(UI::periodicCell(k.z, c, r)) << k.z;
    EXPECT_EQ(c, k.column) << "Z " << k.z;
    EXPECT_EQ(r, k.row) << "Z " << k.z;
  }
  std::set<std::pair<int, int>> used;
  for (int z = 1; z <= 118; ++z) {
    int c = -1, r = -1;
    ASSERT_TRUE(UI::periodicCell(z, c, r)) << z;
    EXPECT_TRUE(c >= 0 && c < 18 && r >= 0 && r < 9) << "Z " << z;
    EXPECT_TRUE(used.insert({c, r}).second) << "Z " << z << " shares a cell";
    // Column 2 stays empty in rows 5 and 6, and the two extra rows start at column 3.
    EXPECT_FALSE((r == 5 || r == 6) && c == 2) << z;
    EXPECT_FALSE(r >= 7 && c < 3) << z;
  }
  for (int z : {0, 119, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    int c = 42, r = 43;
    EXPECT_FALSE(UI::periodicCell(z, c, r)) << z;
    EXPECT_EQ(c, 42);
    EXPECT_EQ(r, 43);
  }
}

class CellColour : public ::testing::Test {
 protected:
  void SetUp() override {
    market.prices.assign(elementCount(), 0.0);
    for (std::size_t e = 0; e < elementCount(); ++e) market.prices[e] = marketReferencePrice(static_cast<int>(e));
  }
  SDL_Color at(double price) {
    market.prices[static_cast<std::size_t>(iron)] = price;
    return UI::marketCellColor(market, iron);
  }
  // A price whose ratio to the reference is exactly the factor, as
  // marketCellColor divides.
  double exactPrice(double factor) {
    const double p0 = marketReferencePrice(iron);
    double p = factor * p0;
    for (int i = 0; i < 64 && p / p0 != factor; ++i)
      p = std::nextafter(p, p / p0 < factor ? std::numeric_limits<double>::infinity() : 0.0);
    EXPECT_EQ(p / p0, factor);
    return p;
  }

  Market market;
  int iron = elementIndex("Fe");
  static constexpr SDL_Color kNeutral{56, 72, 96, 218};
  static constexpr SDL_Color kNoUse{30, 34, 42, 200};
};

TEST_F(CellColour, DearCheapAndNeutral) {
  ASSERT_GE(econPrimaryFunction(iron), 0);
  const double p0 = marketReferencePrice(iron);
  ASSERT_GT(p0, 0.0);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double price;
    SDL_Color want;
  };
  const Case cases[] = {
      {2.0 * p0, {171, 49, 53, 230}},     {4.0 * p0, {246, 36, 40, 230}},   {40.0 * p0, {246, 36, 40, 230}},
      {inf, {246, 36, 40, 230}},          {p0 / 5.0, {68, 246, 144, 230}},  {p0 / 50.0, {68, 246, 144, 230}},
      {0.0, {68, 246, 144, 230}},         {-3.0, {68, 246, 144, 230}},      {-inf, {68, 246, 144, 230}},
      {p0, kNeutral},                     {std::nan(""), kNeutral},         {exactPrice(1.15), kNeutral},
      {exactPrice(0.87), kNeutral},
  };
  for (const Case& k : cases) EXPECT_TRUE(colourIs(at(k.price), k.want)) << "price " << k.price;
  // Just past either edge of the band the colour jumps off neutral.
  EXPECT_TRUE(colourIs(at(1.1501 * p0), SDL_Color{111, 59, 63, 230}));
  EXPECT_TRUE(colourIs(at(0.8699 * p0), SDL_Color{40, 108, 107, 230}));
}

TEST_F(CellColour, ElementsWithoutUseOrReference) {
  // Z 101 to 118 serve no economic function, whatever their price.
  for (int z = 101; z <= 118; ++z) {
    ASSERT_LT(econPrimaryFunction(z - 1), 0) << z;
    market.prices[static_cast<std::size_t>(z - 1)] = 1e9;
    EXPECT_TRUE(colourIs(UI::marketCellColor(market, z - 1), kNoUse)) << z;
  }
  for (int e : {-1, 118, 1000}) EXPECT_TRUE(colourIs(UI::marketCellColor(market, e), kNoUse)) << e;
  // An element beyond a short price list is judged by the market's mean
  // pressure: every other price at three times its reference.
  for (std::size_t e = 0; e < static_cast<std::size_t>(iron); ++e) market.prices[e] *= 3.0;
  market.prices.resize(static_cast<std::size_t>(iron));
  const double t = std::log(market.pricePressure()) / std::log(4.0);
  EXPECT_TRUE(colourIs(UI::marketCellColor(market, iron),
                       SDL_Color{Uint8(96 + 150 * t), Uint8(62 - 26 * t), Uint8(66 - 26 * t), 230}));
  market.prices.clear();  // no prices at all: a pressure of 1
  EXPECT_TRUE(colourIs(UI::marketCellColor(market, iron), kNeutral));
}

}  // namespace
