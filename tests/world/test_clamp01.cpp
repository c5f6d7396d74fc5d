// The shared clamp to 0..1: the ship catalogue, the element chemistry, the
// economy tables and the faction budget all hold their fractions with it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/clamp01.h"

namespace {

// The form the ship catalogue used before the clamp was shared: two
// comparisons, 1 first.
double compareClamp01(double v) { return v >= 1.0 ? 1.0 : (v <= 0.0 ? 0.0 : v); }

}  // namespace

TEST(Clamp01, HoldsValuesToTheUnitRange) {
  struct Case {
    double in, want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {-inf, 0.0}, {-1e300, 0.0}, {-0.5, 0.0}, {0.0, 0.0},      {1e-300, 1e-300}, {0.25, 0.25},
      {0.5, 0.5},  {1.0, 1.0},    {1.0 + 1e-15, 1.0}, {7.0, 1.0}, {inf, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(clamp01(c.in), c.want);
  }
}

// A NaN passes through (no comparison holds for it), and so does -0: the
// callers that must not see either guard before they clamp.
TEST(Clamp01, NanAndNegativeZeroPassThrough) {
  EXPECT_TRUE(std::isnan(clamp01(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::signbit(clamp01(-0.0)));
  EXPECT_EQ(clamp01(-0.0), 0.0);
}

// The ship catalogue's two fractions, (log10 price - 4) / 11 and
// (power per ton - 0.15) / 1.05, never come to -0 (a difference of unequal
// numbers is not zero, of equal ones is +0), and on every other value,
// NaN included, the shared clamp gives the comparisons' bits.
TEST(Clamp01, MatchesTheComparisonFormExceptAtNegativeZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {-inf, -3.0, -1e-320, 0.0, 1e-320, 0.1, 0.999999, 1.0, 1.5, inf,
                           std::numeric_limits<double>::quiet_NaN()};
  for (double v : values) {
    SCOPED_TRACE(v);
    const double a = clamp01(v), b = compareClamp01(v);
    if (std::isnan(b)) {
      EXPECT_TRUE(std::isnan(a));
    } else {
      EXPECT_EQ(a, b);
      EXPECT_EQ(std::signbit(a), std::signbit(b));
    }
  }
  EXPECT_FALSE(std::signbit((4.0 - 4.0) / 11.0));
  EXPECT_FALSE(std::signbit((0.15 - 0.15) / 1.05));
  EXPECT_TRUE(std::signbit(clamp01(-0.0)));
  EXPECT_FALSE(std::signbit(compareClamp01(-0.0)));
}
