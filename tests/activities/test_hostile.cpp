// Research and anomaly catch-up fed absurd amounts: every call returns after
// a bounded amount of work and no bonus, hull or clock leaves the finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "activities/chromo.h"
#include "game/game.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Game researchWorld() {
  Game g;
  g.seed = 99;
  g.agents.emplace_back("player", Ship("Hull", 0, 0, 0, 0.2, -1));
  g.agents[0].playerSide = true;
  g.playerAgent = 0;
  return g;
}

bool bonusesFinite(const Game& g, std::string& which) {
  const double bonuses[] = {g.mindBonus, g.charmBonus, g.frameBonus, g.tacticsBonus,
                            g.speedBonus, g.sensorBonus, g.luckBonus};
  for (int i = 0; i < 7; ++i) {
    if (!std::isfinite(bonuses[i]) || bonuses[i] > 1e6 || bonuses[i] < 1.0) {
      which = chromocoreStatLabel(i);
      return false;
    }
  }
  const Ship& ship = g.agents[0].ship;
  if (!std::isfinite(ship.maxHull) || !std::isfinite(ship.hull) || !std::isfinite(ship.cargoCapacity)) {
    which = "hull";
    return false;
  }
  return true;
}

TEST(HostileResearch, AmountsOfNoNumberAddNothing) {
  for (const double points : {kInf, -kInf, kNaN}) {
    Game g = researchWorld();
    g.researchPoints = 50.0;
    EXPECT_EQ(g.addResearch(points, 2), 0.0) << points;
    EXPECT_EQ(g.researchPoints, 50.0) << points;
    EXPECT_EQ(g.chromocoreCount, 0) << points;
    EXPECT_TRUE(g.researchLean.empty() || g.researchLean[2] == 0.0) << points;
  }
  // A finite amount whose pool would overflow adds nothing either.
  Game g = researchWorld();
  g.mindBonus = 1e6;
  g.researchPoints = 10.0;
  g.addResearch(1e303, 0);
  EXPECT_EQ(g.researchPoints, 10.0);
  EXPECT_EQ(g.chromocoreCount, 0);
}

TEST(HostileResearch, HugeAmountsGrantABoundedNumberOfCoresAndBonusesStayFinite) {
  struct Case {
    const char* name;
    double points;
    int track;
    int calls;  // the huge amount, then this many ordinary calls as the tick makes them
  };
  const Case cases[] = {
      {"1e300 on a track", 1e300, 1, 1},
      {"a trillion on no track", 1e12, -1, 10},
      {"1e300 on FRAME, repeatedly", 1e300, 2, 40},
      {"the largest double on LUCK", std::numeric_limits<double>::max(), 6, 40},
  };
  for (const Case& c : cases) {
    Game g = researchWorld();
    g.addResearch(c.points, c.track);
    EXPECT_EQ(g.chromocoreCount, 64) << c.name;  // one call grants at most 64
    for (int i = 0; i < c.calls; ++i) g.addResearch(c.track == 2 ? c.points : 1.0, c.track == 2 ? 2 : 1);
    EXPECT_LE(g.chromocoreCount, 64 * (c.calls + 1)) << c.name;
    std::string which;
    EXPECT_TRUE(bonusesFinite(g, which)) << c.name << ": " << which;
    EXPECT_TRUE(std::isfinite(g.researchPoints)) << c.name;
  }
  // Every core past the top leaves FRAME at its bound and the hull finite.
  Game g = researchWorld();
  for (int i = 0; i < 400; ++i) g.grantChromocore(2);
  EXPECT_LE(g.frameBonus, 1e6);
  EXPECT_GT(g.frameBonus, 1e6 / 1.06);
  EXPECT_EQ(g.chromocoreCount, 400);
  const double hull = g.agents[0].ship.maxHull;
  g.grantChromocore(2);
  EXPECT_EQ(g.agents[0].ship.maxHull, hull);
  std::string which;
  EXPECT_TRUE(bonusesFinite(g, which)) << which;
}

TEST(HostileAnomalies, CatchUpIsBoundedByTheCaps) {
  struct Case {
    const char* name;
    int stars;
    double dt;
  };
  const Case cases[] = {
      {"1e300 years", 300, 1e300},
      {"a trillion years", 300, 1e12},
      {"1e300 years on no stars", 0, 1e300},
      {"infinity", 300, kInf},
  };
  for (const Case& c : cases) {
    Game g;
    g.seed = 5;
    g.init(static_cast<unsigned long long>(c.stars));
    const std::size_t before = g.anomalies.size();
    g.anomalyClock = 3.0;
    g.updateAnomalies(c.dt);
    EXPECT_LE(g.anomalies.size(), 240u) << c.name;
    EXPECT_GE(g.anomalyClock, 0.0) << c.name;
    EXPECT_LT(g.anomalyClock, 22.0) << c.name;
    if (c.stars == 0 || !std::isfinite(c.dt)) {
      EXPECT_EQ(g.anomalies.size(), before) << c.name;
    } else {
      // Placed up to the cap of unresolved anomalies.
      EXPECT_EQ(g.anomalies.size(), 70u) << c.name;
    }
    if (!std::isfinite(c.dt)) {
      EXPECT_EQ(g.anomalyClock, 3.0) << c.name;
    }
  }
  // One period and a little: one placement, the little kept.
  Game g;
  g.seed = 5;
  g.init(300);
  const std::size_t before = g.anomalies.size();
  g.anomalyClock = 0.0;
  g.updateAnomalies(22.5);
  EXPECT_EQ(g.anomalies.size(), before + 1);
  EXPECT_DOUBLE_EQ(g.anomalyClock, 0.5);
}

}  // namespace
