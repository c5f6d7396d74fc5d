// Markets and exotic stocks fed values that are not finite, as a damaged save
// file could bring them: seeding counts them as 0, rescaling ignores them and
// the price functions give their neutral answer. No price may become NaN,
// and a stock never stops being a number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "world/cluster.h"
#include "world/element.h"
#include "world/exotic.h"
#include "world/market.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One deposit for each catalogue element in catalogue order, all of the same amount, so a spoiled
// entry is the only uneven one.
std::vector<Resource> evenDeposits(double amount) {
  std::vector<Resource> deposits;
  for (const ElementDefinition& e : elementDefinitions()) deposits.emplace_back(e.symbol, amount);
  return deposits;
}

// The first list of the market holding a value that is not finite, or "".
std::string firstNonFinite(const Market& m) {
  const auto bad = [](const std::vector<double>& list) {
    for (double v : list) {
      if (!std::isfinite(v)) return true;
    }
    return false;
  };
  // The lists are checked in a fixed order, so a market with several bad lists reports the first
  // one.
  if (bad(m.prices)) return "prices";
  if (bad(m.production)) return "production";
  if (bad(m.demandRate)) return "demand";
  if (bad(m.needs)) return "needs";
  if (bad(m.availability)) return "availability";
  for (const Resource& r : m.stock) {
    if (!std::isfinite(r.amount)) return "stock";
  }
  // Scale, strain and size weight are reported together under the one name "scale".
  if (!std::isfinite(m.scale) || !std::isfinite(m.strain) || !std::isfinite(m.sizeWeight)) return "scale";
  return "";
}

TEST(HostileMarkets, SeedingCountsValuesThatAreNotFiniteAsZero) {
  const std::vector<double> ones(elementCount(), 1.0);
  struct Case {
    const char* name;
    std::function<void(std::vector<Resource>&, std::vector<double>&, double&, double&)> spoil;
  };
  // Each lambda takes all four inputs by reference and spoils only its own part. The last two
  // cases use finite values whose sum or product overflows, so seeding must catch overflow as well
  // as bad input.
  const std::vector<Case> cases = {
      {"NaN deposit", [](auto& d, auto&, double&, double&) { d[3].amount = kNaN; }},
      {"infinite deposit", [](auto& d, auto&, double&, double&) { d[3].amount = kInf; }},
      {"every deposit infinite", [](auto& d, auto&, double&, double&) { for (auto& r : d) r.amount = -kInf; }},
      {"NaN weight", [](auto&, auto& w, double&, double&) { w[5] = kNaN; }},
      {"infinite weights", [](auto&, auto& w, double&, double&) { for (auto& v : w) v = kInf; }},
      {"infinite population", [](auto&, auto&, double& p, double&) { p = kInf; }},
      {"NaN population", [](auto&, auto&, double& p, double&) { p = kNaN; }},
      {"infinite industry", [](auto&, auto&, double&, double& i) { i = kInf; }},
      {"population and industry too large to multiply", [](auto&, auto&, double& p, double& i) { p = i = 1e200; }},
      {"deposits too large to add", [](auto& d, auto&, double&, double&) { for (auto& r : d) r.amount = 1e308; }},
  };
  for (const Case& c : cases) {
    std::vector<Resource> deposits = evenDeposits(40.0);
    std::vector<double> weights = ones;
    double population = 2e6;
    double industry = 1.2;
    c.spoil(deposits, weights, population, industry);
    Market m;
    m.seed(deposits, weights, "refinery", population, industry);
    EXPECT_EQ(firstNonFinite(m), "") << c.name << " after seeding";
    // Two updates of different lengths check that the seeded state stays finite as it is carried
    // forward.
    m.update(1.0);
    m.update(0.25);
    EXPECT_EQ(firstNonFinite(m), "") << c.name << " after updates";
  }
}

TEST(HostileMarkets, RescalingByValuesThatAreNotFiniteChangesNothing) {
  struct Case {
    const char* name;
    std::function<bool(Market&)> call;
  };
  // `restoreScale` returns nothing, so its cases return false to fit the same check as `rescale`,
  // which must refuse and leave scale, needs and production untouched.
  const std::vector<Case> cases = {
      {"rescale to infinite people", [](Market& m) { return m.rescale(kInf, 1.0); }},
      {"rescale to infinite industry", [](Market& m) { return m.rescale(2e6, kInf); }},
      {"rescale to NaN", [](Market& m) { return m.rescale(kNaN, 1.0); }},
      {"rescale to a product too large", [](Market& m) { return m.rescale(1e200, 1e200); }},
      {"restore an infinite scale", [](Market& m) { m.restoreScale(kInf); return false; }},
      {"restore a NaN scale", [](Market& m) { m.restoreScale(kNaN); return false; }},
  };
  for (const Case& c : cases) {
    Market m;
    m.seed(evenDeposits(40.0), std::vector<double>(elementCount(), 1.0), "habitat", 2e6, 1.2);
    const Market before = m;
    EXPECT_FALSE(c.call(m)) << c.name;
    EXPECT_EQ(m.scale, before.scale) << c.name;
    EXPECT_EQ(m.needs, before.needs) << c.name;
    EXPECT_EQ(m.production, before.production) << c.name;
    m.update(1.0);
    EXPECT_EQ(firstNonFinite(m), "") << c.name;
  }
}

// A stock that an update or a trade would take past the largest double keeps
// the stock it had; every other element moves as usual.
TEST(HostileMarkets, AStockThatWouldOverflowKeepsItsLastFiniteValue) {
  const double huge = std::numeric_limits<double>::max();
  for (const int element : {0, 1, 117}) {  // both lanes of a pair, and the last one alone
    SCOPED_TRACE(element);
    Market m;
    m.seed(evenDeposits(1.0), {}, "habitat", 1e8, 1.7);
    // The twin gets the same huge production but keeps an ordinary stock, so any difference after
    // the update can only come from the spoiled element.
    Market plain = m;
    m.stock[element].amount = huge;
    // Adding 1e300 to the largest double overflows, which is what the update must refuse.
    m.production[element] = 1e300;
    plain.production[element] = 1e300;
    m.update(1.0);
    plain.update(1.0);
    EXPECT_EQ(m.stock[element].amount, huge);
    for (std::size_t e = 0; e < m.stock.size(); ++e) {
      if (static_cast<int>(e) == element) continue;
      EXPECT_EQ(m.stock[e].amount, plain.stock[e].amount) << e;
    }
    // Selling the largest double into a stock already at the largest double would overflow as
    // well, so the stock keeps its value.
    m.applyTrade(element, huge);
    EXPECT_EQ(m.stock[element].amount, huge);
  }
}

TEST(HostileMarkets, PriceFunctionsGiveTheirNeutralAnswer) {
  struct Case {
    double quantity, depth;
  };
  // Each mix of an infinite or NaN quantity or depth gives a factor of 1, buying and selling
  // alike.
  for (const Case& c : {Case{kInf, kInf}, Case{kNaN, 10.0}, Case{10.0, kNaN}, Case{kInf, 10.0}, Case{5.0, kInf}}) {
    for (const bool selling : {false, true}) {
      EXPECT_EQ(marketExecutionFactor(c.quantity, c.depth, selling), 1.0)
          << c.quantity << " against " << c.depth << (selling ? " selling" : " buying");
    }
  }
  // A finite trade still moves the price.
  EXPECT_LT(marketExecutionFactor(10.0, 10.0, true), 1.0);

  Cluster cluster;
  cluster.generate(200, 7);
  int star = -1;
  // The first star with a positive target stock of exotic 0 is used; the assertion stops the test
  // if the generated cluster has none.
  for (int s = 0; s < static_cast<int>(cluster.stars.size()) && star < 0; ++s) {
    if (exoticTargetStock(cluster.stars[s], 0) > 0.0) star = s;
  }
  ASSERT_GE(star, 0);
  const ClusterStar& s = cluster.stars[star];
  const double target = exoticTargetStock(s, 0);
  struct StockCase {
    double stock, delta, expected;
  };
  // Non-finite deltas leave the stock at its target, while deltas of ±1e300 are held to 6 times
  // and 0.02 times the target.
  const StockCase stockCases[] = {
      {target, kNaN, target}, {target, kInf, target}, {target, -kInf, target},
      {kNaN, 1.0, kNaN},  // a stock that is no number is left for its owner to mend
      {target, 1e300, 6.0 * target}, {target, -1e300, 0.02 * target},
  };
  for (const StockCase& c : stockCases) {
    const double after = exoticStockAfterTrade(s, 0, c.stock, c.delta);
    // A NaN never equals itself, so the NaN case is checked with `isnan` instead of `EXPECT_EQ`.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(after)) << c.stock << " + " << c.delta;
    } else {
      EXPECT_EQ(after, c.expected) << c.stock << " + " << c.delta;
    }
  }
}

}  // namespace
