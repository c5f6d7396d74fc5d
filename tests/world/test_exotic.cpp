#include "world/exotic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

TEST(ExoticCatalogue, Rows) {
  struct Row { const char* code; const char* name; double price; double mass; const char* description; };
  const Row rows[] = {
      {"AM", "ANTIMATTER", 240000, 0.02, "ANNIHILATION CATALYST - MIXES INTO THE BUNKER"},
      {"NM", "NEUTRONIUM", 95000, 4.0, "DEGENERATE MATTER - THE DENSEST ARMOUR THERE IS"},
      {"QC", "CONDENSATE", 420000, 0.35, "COHERENT SUBSTRATE - THE BODY OF A CHROMOCORE"},
  };
  const auto& defs = exoticDefs();
  ASSERT_EQ(defs.size(), 3u);
  for (std::size_t k = 0; k < defs.size(); ++k) {
    EXPECT_EQ(defs[k].code, rows[k].code);
    EXPECT_EQ(defs[k].name, rows[k].name);
    EXPECT_EQ(defs[k].basePrice, rows[k].price);
    EXPECT_EQ(defs[k].unitMass, rows[k].mass);
    EXPECT_EQ(defs[k].description, rows[k].description);
  }
  EXPECT_EQ(static_cast<int>(ExoticKind::Condensate), 2);
  const ExoticStock fresh;
  EXPECT_EQ(fresh.star, -1);
  EXPECT_EQ(fresh.stock[0] + fresh.stock[1] + fresh.stock[2], 0.0);
}

TEST(ExoticCatalogue, PriceFactor) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double stock; double target; double expected; };
  const Case cases[] = {
      {100, 100, 1.0},
      {600, 100, std::pow(6.0, -0.55)},   // about 0.373
      {6000, 100, std::pow(6.0, -0.55)},  // capped at six times the target
      {2, 100, std::pow(0.02, -0.55)},    // exactly 2%: the power law, 8.6, clamped to 4
      {1.9, 100, 4.0},
      {0, 100, 4.0},
      {-50, 100, 4.0},
      {50, 100, std::pow(0.5, -0.55)},
      {100, 0, 0.0},
      {100, -5, 0.0},
      {100, nan, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(exoticPriceFactor(c.stock, c.target), std::min(c.expected, 4.0), 1e-12) << c.stock << "/" << c.target;
  }
  EXPECT_NEAR(exoticPriceFactor(600, 100), 0.373, 5e-4);
}
