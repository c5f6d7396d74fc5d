/*
 * Tests the economic-function layer built on the element catalogue: function codes and labels,
 * each element's primary function, quality and anchor price, the quality floor with its power and
 * inverse tables, role need profiles and first use from many threads. Most tests read the cached
 * per-element lookups. Others call buildTables on small hand-made catalogues, where fixtureElement
 * isolates one or two functions. Built tables are read as flat arrays with ten entries per
 * element, element first.
 */
#include "world/economy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "world/element.h"

namespace {

// Resolves a symbol to its catalogue index. A failed lookup is recorded as a test failure, but the
// negative index is still returned, so later queries take their out-of-range path.
int idx(const char* symbol) {
  const int i = elementIndex(symbol);
  EXPECT_GE(i, 0) << symbol;
  return i;
}

// A record that serves only the functions whose fitness it is given.
ElementDefinition fixtureElement(int z, double fusion, double structure) {
  ElementDefinition d;
  d.atomicNumber = z;
  d.massNumber = 2.0 * z;
  d.nuclearStability = 1.0;
  d.inertness = 1.0;   // no reagent or life-support service
  d.metalFraction = 1.0;
  d.hazard = 1.0;      // no shielding or refractory service
  d.fusionFitness = fusion;
  d.structuralFitness = structure;
  return d;
}

}  // namespace

TEST(EconFunctions, CodesAndLabels) {
  struct Case { int f; const char* code; const char* label; };
  // Every index outside 0 to 9 (-1, 10, 1000) falls back to "---" and "UNKNOWN".
  const Case cases[] = {{0, "FUS", "FUSION FUEL"},  {1, "FIS", "FISSION FUEL"}, {2, "STR", "STRUCTURE"},
                        {3, "CND", "CONDUCTORS"},   {4, "CAT", "CATALYSIS"},    {5, "LIF", "LIFE SUPPORT"},
                        {6, "RCT", "REAGENTS"},     {7, "SHD", "SHIELDING"},    {8, "RFR", "REFRACTORY"},
                        {9, "INR", "INERT / NOBLE"}, {-1, "---", "UNKNOWN"},    {10, "---", "UNKNOWN"},
                        {1000, "---", "UNKNOWN"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(econFunctionCode(c.f), c.code) << c.f;
    EXPECT_STREQ(econFunctionName(c.f), c.label) << c.f;
  }
  // The enum overload must agree with integer index 7.
  EXPECT_STREQ(econFunctionCode(EconFunction::Shielding), "SHD");
}

TEST(EconFunctions, PrimaryFunctionsAndAnchorPrices) {
  struct Case { const char* symbol; int function; double quality; double anchor; double tol; };
  // The anchors equal 1.4 × mass number × quality: helium 1.4 × 4 = 5.6, uranium 1.4 × 212 =
  // 296.8, iron 1.4 × 52 × 0.96114 ≈ 69.97.
  const Case cases[] = {
      {"H", 0, 1.0, 1.4, 1e-12},
      {"Fe", 2, 0.9611379400518612, 69.97084203577549, 1e-9},
      {"Cu", 3, 1.0, 81.2, 1e-9},
      {"He", 9, 1.0, 5.6, 1e-12},
      {"Ne", 9, 1.0, 28.0, 1e-12},
      {"Ar", 9, 1.0, 50.4, 1e-12},
      {"U", 1, 1.0, 296.8, 1e-9},  // fission quality ignores the low nuclear stability (about 0.34)
  };
  for (const Case& c : cases) {
    const int e = idx(c.symbol);
    EXPECT_EQ(econPrimaryFunction(e), c.function) << c.symbol;
    EXPECT_NEAR(econPrimaryQuality(e), c.quality, 1e-12) << c.symbol;
    // The primary quality must be the element's quality in its own primary column.
    EXPECT_NEAR(econQuality(e, c.function), c.quality, 1e-12) << c.symbol;
    EXPECT_NEAR(econAnchorPrice(e), c.anchor, c.tol) << c.symbol;
  }
  // Confirms uranium's low stability, so the uranium row above proves fission quality is not
  // scaled by it.
  EXPECT_LT(elementDefinitions()[static_cast<std::size_t>(idx("U"))].nuclearStability, 0.35);
}

TEST(EconFunctions, SuperheavyElementsServeNothing) {
  // Md through Og lie at contiguous indices. Each must serve nothing, while Fm just before them
  // still has a primary function.
  for (int e = idx("Md"); e <= idx("Og"); ++e) {
    EXPECT_EQ(econPrimaryFunction(e), -1) << e;
    EXPECT_EQ(econPrimaryQuality(e), 0.0) << e;
    EXPECT_EQ(econAnchorPrice(e), 0.0) << e;
    for (int f = 0; f < ECON_FUNCTION_COUNT; ++f) {
      // Only at or below the floor is required, because scaling can leave a small nonzero quality.
      EXPECT_LE(econQuality(e, f), ECON_QUALITY_FLOOR);
      EXPECT_EQ(econQualityPow(e, f), 0.0);
      EXPECT_EQ(econQualityInv(e, f), 0.0);
    }
  }
  EXPECT_GE(econPrimaryFunction(idx("Fm")), 0);
}

TEST(EconFunctions, ColumnsAreScaledAndPowerTablesFollowTheFloor) {
  const int n = static_cast<int>(elementCount());
  for (int f = 0; f < ECON_FUNCTION_COUNT; ++f) {
    double best = 0.0;
    // Each column is scaled so that its best element reaches exactly 1.0.
    for (int e = 0; e < n; ++e) best = std::max(best, econQuality(e, f));
    EXPECT_EQ(best, 1.0) << econFunctionCode(f);
  }
  for (int e = 0; e < n; ++e) {
    const double m = elementUnitMass(e);
    for (int f = 0; f < ECON_FUNCTION_COUNT; ++f) {
      const double q = econQuality(e, f);
      if (q > ECON_QUALITY_FLOOR) {
        // Above the floor, qualityPow is (unit mass × quality)^3.5, checked to a relative
        // tolerance, and qualityInv is its reciprocal. The primary quality is the largest served
        // quality.
        EXPECT_NEAR(econQualityPow(e, f), std::pow(m * q, 3.5), 1e-12 * std::pow(m * q, 3.5));
        EXPECT_NEAR(econQualityInv(e, f) * m * q, 1.0, 1e-12);
        EXPECT_GE(econPrimaryQuality(e), q);
      } else {
        // At or below the floor, both derived tables hold exactly zero.
        EXPECT_EQ(econQualityPow(e, f), 0.0);
        EXPECT_EQ(econQualityInv(e, f), 0.0);
      }
    }
  }
}

TEST(EconFunctions, QualityExactlyAtTheFloorIsNoService) {
  // Element 0 sets the column best to 1, so the others keep their raw quality.
  const std::vector<ElementDefinition> defs = {fixtureElement(1, 1.0, 0.0), fixtureElement(2, 0.22, 0.0),
                                               fixtureElement(3, 0.2200001, 0.0)};
  const EconTables t = buildTables(defs);
  ASSERT_EQ(t.primaryFunction.size(), 3u);
  // A raw 0.22 equal to the floor stays in the quality table but gets no power, no inverse and no
  // primary function. Element 2, at 0.2200001, serves fusion.
  EXPECT_EQ(t.quality[1 * 10 + 0], 0.22);
  EXPECT_EQ(t.qualityPow[1 * 10 + 0], 0.0);
  EXPECT_EQ(t.qualityInv[1 * 10 + 0], 0.0);
  EXPECT_EQ(t.primaryFunction[1], -1);
  EXPECT_EQ(t.primaryQuality[1], 0.0);
  EXPECT_EQ(t.primaryFunction[2], 0);
  EXPECT_GT(t.qualityPow[2 * 10 + 0], 0.0);
}

// One element with equal raw fusion and structure: both columns scale to 1, and the tie must pick
// function 0 over function 2.
TEST(EconFunctions, TieGoesToTheLowerFunction) {
  const std::vector<ElementDefinition> defs = {fixtureElement(1, 0.5, 0.5)};
  const EconTables t = buildTables(defs);
  EXPECT_EQ(t.quality[0], 1.0);
  EXPECT_EQ(t.quality[2], 1.0);
  EXPECT_EQ(t.primaryFunction[0], 0);
  // An empty catalogue gives empty tables.
  const EconTables empty = buildTables(std::vector<ElementDefinition>{});
  EXPECT_TRUE(empty.quality.empty());
  EXPECT_TRUE(empty.primaryFunction.empty());
}

TEST(EconFunctions, OutOfRangeQueriesAreNeutral) {
  struct Case { int e; int f; };
  // Index 118 is one past the last element, and function 10 is one past the last function.
  const Case cases[] = {{-1, 0}, {118, 0}, {0, -1}, {0, 10}, {1000, 3}, {-5, -5}};
  for (const Case& c : cases) {
    EXPECT_EQ(econQuality(c.e, c.f), 0.0);
    EXPECT_EQ(econQualityPow(c.e, c.f), 0.0);
    EXPECT_EQ(econQualityInv(c.e, c.f), 0.0);
  }
  for (int e : {-1, 118, 5000}) {
    EXPECT_EQ(econPrimaryFunction(e), -1);
    EXPECT_EQ(econPrimaryQuality(e), 0.0);
    EXPECT_EQ(econAnchorPrice(e), 0.0);
  }
}

TEST(EconFunctions, RoleNeedProfiles) {
  const char* roles[] = {"habitat", "refinery", "shipyard", "research", "military", "frontier"};
  for (const char* r : roles) {
    const auto& needs = econRoleNeedProfile(r);
    // Each role's need weights must sum to 1.
    EXPECT_NEAR(std::accumulate(needs.begin(), needs.end(), 0.0), 1.0, 1e-12) << r;
  }
  EXPECT_EQ(econRoleNeedProfile("shipyard")[static_cast<int>(EconFunction::Structure)], 0.30);
  EXPECT_EQ(econRoleNeedProfile("military")[static_cast<int>(EconFunction::FissionFuel)], 0.18);
  EXPECT_EQ(econRoleNeedProfile("habitat")[static_cast<int>(EconFunction::LifeSupport)], 0.34);
  EXPECT_EQ(econRoleNeedProfile(std::string("frontier"))[0], 0.18);
  const auto& habitat = econRoleNeedProfile("habitat");
  // Role lookup is exact and case-sensitive. Every unknown, recased or padded name must return the
  // very habitat object, which is checked by address.
  for (const char* other : {"Military", "SHIPYARD", "", "pirate", "research ", " frontier"}) {
    EXPECT_EQ(&econRoleNeedProfile(other), &habitat) << '"' << other << '"';
  }
}

// Eight threads race to first use. All must see one table address and the same primary function
// (2) for index 25.
TEST(EconFunctions, ConcurrentFirstUseSeesOneTable) {
  constexpr int kThreads = 8;
  std::vector<const EconTables*> seen(kThreads, nullptr);
  std::vector<int> primary(kThreads, -2);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen, &primary] {
      // The query runs before econTables(), so either call may be the one that triggers the build.
      primary[static_cast<std::size_t>(t)] = econPrimaryFunction(25);
      seen[static_cast<std::size_t>(t)] = &econTables();
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]);
    EXPECT_EQ(primary[static_cast<std::size_t>(t)], 2);
  }
}
