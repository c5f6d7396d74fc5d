// Strategic mining: the toggle, the batches and their draws, the fading
// memory of mined mass, the element a star gives, dead stars' finds, and
// the ways a run ends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "activities/mining.h"
#include "game/game.h"
#include "tests/activities/activity_world.h"
#include "world/cluster.h"
#include "world/element.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

using activityworld::agentHash;
using activityworld::seedWhoseFirstDrawIs;
using activityworld::smallWorld;

constexpr int IRON = 25;

// The player's world with mining switched on at star 0, whose only rich
// element is iron (so a batch draws just its spread).
Game miningWorld() {
  Game g = smallWorld(3);
  g.cluster.stars[0].richElements = {IRON};
  g.agents[0].ship.cargoCapacity = 1000.0;
  EXPECT_TRUE(g.playerToggleMining());
  return g;
}

double cargoOf(const Ship& s, const std::string& name) {
  double total = 0.0;
  for (const Resource& r : s.cargo) {
    if (r.name == name) total += r.amount;
  }
  return total;
}

bool newsHas(const Game& g, const std::string& text) {
  for (const NewsItem& n : g.news) {
    if (n.text == text) return true;
  }
  return false;
}

// Iron mined by one batch from a given rng seed.
double oneBatch(Game g, uint32_t seed) {
  rng.seed(seed);
  g.updateMining(0.15);
  return cargoOf(g.agents[0].ship, "Fe");
}

}  // namespace

TEST(Mining, ToggleStartsAndHaltsARun) {
  Game g = smallWorld(3);
  g.miningClock = 0.7;
  g.minedMass = 12.0;
  ASSERT_TRUE(g.playerToggleMining());
  EXPECT_TRUE(g.miningActive);
  EXPECT_EQ(g.miningStar, 0);
  EXPECT_EQ(g.miningClock, 0.0);
  EXPECT_EQ(g.minedMass, 0.0);
  ASSERT_EQ(g.news.size(), 1u);
  EXPECT_EQ(g.news[0].text, "Mining started at Star0-0");
  EXPECT_EQ(g.news[0].kind, 0);
  ASSERT_TRUE(g.playerToggleMining());
  EXPECT_FALSE(g.miningActive);
  EXPECT_EQ(g.news.back().text, "Mining halted");

  // Refusals: in transit (with its text), no player ship, no valid star.
  Game transit = smallWorld(3);
  transit.agents[0].ship.inTransit = true;
  EXPECT_FALSE(transit.playerToggleMining());
  EXPECT_EQ(transit.statusText, "cannot mine in transit");
  Game nobody = smallWorld(3);
  nobody.playerAgent = -1;
  Game nowhere = smallWorld(3);
  nowhere.agents[0].star = 7;
  for (Game* w : {&transit, &nobody, &nowhere}) {
    EXPECT_FALSE(w->playerToggleMining());
    EXPECT_FALSE(w->miningActive);
    EXPECT_TRUE(w->news.empty());
  }
  EXPECT_EQ(nowhere.statusText, "");
}

// M with no room in the hold for the smallest batch the star gives now (its
// lightest element at the lowest spread, less what was mined there lately)
// says so on the status line and starts nothing, drawing nothing; with room
// for that batch the run starts, and the batch then fits. A run on is
// switched off whatever the hold.
TEST(Mining, TheToggleRefusesAHoldWithoutRoomForABatch) {
  struct Case {
    const char* name;
    double room;        // in smallest batches of an untouched star
    double remembered;  // mass mined at the star lately, in cargo capacities
    std::vector<int> rich;
    bool starts;
  };
  const int hydrogen = elementIndex("H");
  const Case cases[] = {
      {"full", 0.0, 0.0, {IRON}, false},
      {"over full", -3.0, 0.0, {IRON}, false},
      {"just short of a batch", 1.0 - 1e-6, 0.0, {IRON}, false},
      {"room for the smallest batch", 1.0, 0.0, {IRON}, true},
      {"a star mined lately gives half", 0.6, 1.0, {IRON}, true},
      {"a lighter element it may give", 0.2, 0.0, {IRON, hydrogen}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = smallWorld(3);
    ClusterStar& star = g.cluster.stars[0];
    star.richElements = c.rich;
    Ship& ship = g.agents[0].ship;
    ship.cargo = {Resource("Fe", 100.0)};
    const double held = shipCargoMass(ship);
    const double smallest = resourceUnitMassByIndex(IRON) * ((0.4 * star.oreRichness + 1.2) * 0.85);
    ship.cargoCapacity = held + c.room * smallest;
    if (c.remembered > 0.0) g.addMinedMass(0, c.remembered * ship.cargoCapacity);
    const std::mt19937 before = rng;
    EXPECT_EQ(g.playerToggleMining(), c.starts);
    EXPECT_EQ(g.miningActive, c.starts);
    if (!c.starts) {
      EXPECT_EQ(g.statusText, "mining blocked: hold full");
      EXPECT_TRUE(g.news.empty());
      EXPECT_TRUE(rng == before) << "the refusal draws nothing";
      continue;
    }
    EXPECT_EQ(g.news.back().text, "Mining started at Star0-0");
    // The smallest batch (the lightest element, the lowest spread) fits.
    if (c.rich.size() == 1) {
      rng.seed(seedWhoseFirstDrawIs(100, 0));
      g.updateMining(0.15);
      EXPECT_TRUE(g.miningActive);
      EXPECT_GT(cargoOf(ship, "Fe"), 100.0);
      EXPECT_LE(shipCargoMass(ship), ship.cargoCapacity);
    }
  }

  // A run on stops whatever the hold holds.
  Game g = miningWorld();
  Ship& ship = g.agents[0].ship;
  ship.cargo = {Resource("Fe", 100.0)};
  ship.cargoCapacity = shipCargoMass(ship);
  ASSERT_TRUE(g.playerToggleMining());
  EXPECT_FALSE(g.miningActive);
  EXPECT_EQ(g.news.back().text, "Mining halted");
}

TEST(Mining, ABatchOfAnUntouchedStarWithAMiddleSpreadIsOnePointSixUnits) {
  Game g = miningWorld();
  rng.seed(seedWhoseFirstDrawIs(100, 50));
  g.updateMining(0.15);
  const Ship& ship = g.agents[0].ship;
  ASSERT_EQ(ship.cargo.size(), 1u);
  EXPECT_EQ(ship.cargo[0].name, "Fe");
  EXPECT_NEAR(ship.cargo[0].amount, 1.6, 1e-12);
  EXPECT_NEAR(g.minedMass, 1.6, 1e-12);
  EXPECT_EQ(g.agents[0].status, "mining");
  // The star remembers the batch's mass; FRAME research grows by half a point.
  ASSERT_EQ(g.localClaims.size(), 1u);
  EXPECT_EQ(g.localClaims[0].star, 0);
  EXPECT_NEAR(g.localClaims[0].minedMass, 1.6 * resourceUnitMassByIndex(IRON), 1e-12);
  EXPECT_EQ(g.researchLean[2], 0.5);
  // Ore richness, sensors and LUCK scale it: (0.4 x 1.95 + 1.2) x 1.1 x 1.01236.
  Game rich = miningWorld();
  rich.cluster.stars[0].oreRichness = 1.95;
  rich.agents[0].ship.sensors = 10.0;
  rich.luckBonus = 1.06 * 1.06;  // two LUCK cores: 1.236 % more
  rng.seed(seedWhoseFirstDrawIs(100, 50));
  rich.updateMining(0.15);
  EXPECT_NEAR(rich.agents[0].ship.cargo[0].amount, 1.98 * 1.1 * 1.01236, 1e-12);
}

TEST(Mining, BatchesFollowTheClock) {
  struct Case {
    double dt;
    int batches;
    double clockLeft;
  };
  for (const Case c : {Case{0.5, 3, 0.05}, Case{0.1, 0, 0.1}, Case{0.15, 1, 0.0}, Case{0.0, 0, 0.0}}) {
    Game g = miningWorld();
    rng.seed(3);
    g.updateMining(c.dt);
    EXPECT_NEAR(g.miningClock, c.clockLeft, 1e-12) << c.dt;
    EXPECT_EQ(g.researchLean[2], 0.5 * c.batches) << c.dt;
    EXPECT_EQ(g.agents[0].ship.cargo.size(), c.batches > 0 ? 1u : 0u) << c.dt;
  }
  // A bad step counts as 0; a huge one ends in bounded time with the clock's remainder.
  for (double dt : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Game g = miningWorld();
    g.miningClock = 0.1;
    g.updateMining(dt);
    EXPECT_EQ(g.miningClock, 0.1) << dt;
    EXPECT_TRUE(g.agents[0].ship.cargo.empty()) << dt;
  }
  Game huge = miningWorld();
  huge.agents[0].ship.cargoCapacity = 1e12;
  huge.updateMining(1e300);
  EXPECT_TRUE(huge.miningActive);
  EXPECT_LT(huge.miningClock, 0.15);
  EXPECT_GT(huge.minedMass, 0.0);
  EXPECT_TRUE(std::isfinite(huge.researchPoints));
}

TEST(Mining, BatchesDrawElementThenSpreadInThatOrder) {
  // Several rich elements, a dead star: element, spread, then the two finds'
  // rolls, for each batch.
  int neutroniumEnds = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    Game g = miningWorld();
    g.cluster.stars[0].richElements = {IRON, 28, 13};
    g.cluster.stars[0].kind = StarKind::NeutronStar;
    g.agents[0].ship.exoticHoldCapacity = 1.0;
    rng.seed(seed);
    std::mt19937 replay = rng;
    g.updateMining(0.3);
    std::vector<double> expected(elementCount(), 0.0);
    bool endedOnNeutronium = false;
    double remembered = 0.0;  // mass mined at the star so far (no time passes)
    for (int batch = 0; batch < 2 && !endedOnNeutronium; ++batch) {
      const int element = g.cluster.stars[0].richElements[randomer(replay, 2)];
      const int spread = randomer(replay, 100);
      const double amount = 1.6 / (remembered / 1000.0 + 1.0) * (0.85 + 0.3 * spread / 100.0);
      expected[element] += amount;
      remembered += amount * resourceUnitMassByIndex(element);
      const int r1 = randomer(replay, 99);
      if (r1 <= 3) {
        endedOnNeutronium = true;  // the tick ends with the find
        ++neutroniumEnds;
      } else {
        randomer(replay, 99);
      }
    }
    EXPECT_TRUE(rng == replay) << seed;
    for (int e : {IRON, 28, 13}) {
      EXPECT_NEAR(cargoOf(g.agents[0].ship, elementDefinitions()[e].symbol), expected[e], 1e-12) << seed;
    }
    EXPECT_EQ(g.agents[0].ship.neutronium > 0.0, endedOnNeutronium) << seed;
  }
  EXPECT_GT(neutroniumEnds, 0);
}

TEST(Mining, TheRememberedMassHalvesTheYieldAndFadesOverFortyYears) {
  Game g = miningWorld();
  const double capacity = g.agents[0].ship.cargoCapacity;
  EXPECT_EQ(g.minedRichnessAt(0), 1.0);  // no row yet
  EXPECT_TRUE(g.localClaims.empty());
  EXPECT_EQ(g.addMinedMass(0, capacity), capacity);
  EXPECT_DOUBLE_EQ(g.minedRichnessAt(0), 0.5);
  const double fresh = oneBatch(miningWorld(), 8);
  EXPECT_NEAR(oneBatch(g, 8), fresh / 2.0, 1e-12);

  g.time = 40.0;
  EXPECT_NEAR(g.minedRichnessAt(0), 1.0 / (std::exp(-1.0) + 1.0), 1e-12);
  ASSERT_EQ(g.localClaims.size(), 1u);
  EXPECT_NEAR(g.localClaims[0].minedMass / capacity, 0.3679, 1e-4);
  EXPECT_EQ(g.localClaims[0].minedTime, 40.0);
  // Without a player ship the factor is 1.
  Game nobody = g;
  nobody.playerAgent = -1;
  EXPECT_EQ(nobody.minedRichnessAt(0), 1.0);
}

TEST(Mining, AddingMinedMass) {
  Game g = smallWorld(3);
  g.time = 12.5;
  EXPECT_EQ(g.addMinedMass(1, 4.0), 4.0);
  ASSERT_EQ(g.localClaims.size(), 1u);
  const LocalClaims& row = g.localClaims[0];
  EXPECT_EQ(row.star, 1);
  EXPECT_EQ(row.radioClaimed, 0u);
  EXPECT_EQ(row.bountyPaid, 0.0);
  EXPECT_EQ(row.bountyTime, 0.0);
  EXPECT_EQ(row.minedTime, 12.5);
  g.time = 52.5;
  EXPECT_NEAR(g.addMinedMass(1, 1.0), 4.0 * std::exp(-1.0) + 1.0, 1e-12);
  // The first row of a star counts.
  g.localClaims.push_back(LocalClaims{2, 0, 0.0, 0.0, 9.0, 52.5});
  g.localClaims.push_back(LocalClaims{2, 0, 0.0, 0.0, 50.0, 52.5});
  EXPECT_EQ(g.addMinedMass(2, 1.0), 10.0);
  // Nothing changes for a mass that is no positive number or a bad star.
  const std::vector<LocalClaims> before = g.localClaims;
  for (double mass : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(g.addMinedMass(0, mass), 0.0) << mass;
  }
  EXPECT_EQ(g.addMinedMass(-1, 2.0), 0.0);
  EXPECT_EQ(g.addMinedMass(3, 2.0), 0.0);
  ASSERT_EQ(g.localClaims.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(g.localClaims[i].minedMass, before[i].minedMass);
}

TEST(Mining, TheElementAStarGives) {
  const std::vector<ElementDefinition>& catalogue = elementDefinitions();
  rng.seed(17);
  // No rich elements: a metal above 0.6, never another.
  for (int i = 0; i < 300; ++i) {
    const int e = minedElementFor({}, catalogue);
    ASSERT_GE(e, 0);
    EXPECT_GT(catalogue[e].metalFraction, 0.6) << e;
  }
  // Rich elements: one of them; a negative entry is 0, one beyond the catalogue its last.
  struct Case {
    std::vector<int> rich;
    int element;
  };
  for (const Case& c : {Case{{40}, 40}, Case{{-5}, 0}, Case{{500}, 117}}) {
    EXPECT_EQ(minedElementFor(c.rich, catalogue), c.element);
  }
  // A catalogue without metals gives iron; one too short for iron its last element.
  std::vector<ElementDefinition> dull = catalogue;
  for (ElementDefinition& d : dull) d.metalFraction = 0.6;
  EXPECT_EQ(minedElementFor({}, dull), IRON);
  dull.resize(10);
  EXPECT_EQ(minedElementFor({}, dull), 9);
  EXPECT_EQ(minedElementFor({}, {}), -1);
}

TEST(Mining, DeadStarsGiveNeutroniumOrRareMatter) {
  int dearest = 0;
  for (int e = 1; e < static_cast<int>(elementCount()); ++e) {
    if (marketReferencePrice(e) > marketReferencePrice(dearest)) dearest = e;
  }
  const std::string rareSymbol = elementDefinitions()[dearest].symbol;

  // A black hole with a full exotic hold: never neutronium, rare matter still.
  Game full = miningWorld();
  full.cluster.stars[0].kind = StarKind::BlackHole;
  full.agents[0].ship.exoticHoldCapacity = 2.0;
  full.agents[0].ship.condensate = 2.0;
  rng.seed(21);
  full.updateMining(60.0);
  EXPECT_TRUE(full.miningActive);
  EXPECT_EQ(full.agents[0].ship.neutronium, 0.0);
  EXPECT_GT(cargoOf(full.agents[0].ship, rareSymbol), 0.0);
  EXPECT_TRUE(newsHas(full, "Rare matter siphoned from the dead star"));
  EXPECT_FALSE(newsHas(full, "Neutronium siphoned from the dead star's crust"));

  // With room in the exotic hold, neutronium comes in finds of at most 0.35,
  // and each find ends the tick with the rest of the clock kept.
  Game room = miningWorld();
  room.cluster.stars[0].kind = StarKind::NeutronStar;
  room.agents[0].ship.exoticHoldCapacity = 0.5;
  rng.seed(21);
  int finds = 0;
  for (int tick = 0; tick < 400 && finds < 2; ++tick) {
    const double before = room.agents[0].ship.neutronium;
    room.updateMining(0.15);
    const double got = room.agents[0].ship.neutronium - before;
    if (got > 0.0) {
      ++finds;
      EXPECT_DOUBLE_EQ(got, finds == 1 ? 0.35 : 0.15);  // the second fills the hold's room
      EXPECT_EQ(room.news.back().text, "Neutronium siphoned from the dead star's crust");
      EXPECT_EQ(room.news.back().kind, 3);
    }
  }
  EXPECT_EQ(finds, 2);

  // Rare matter that does not fit the hold is nothing: before each batch the
  // hold has just room for the iron, never for the find as well.
  const double rareMass = 0.5 * resourceUnitMassByIndex(dearest);
  const double ironMassMost = 1.6 * 1.15 * resourceUnitMassByIndex(IRON);
  ASSERT_GT(rareMass, 0.4);
  Game cramped = miningWorld();
  cramped.cluster.stars[0].kind = StarKind::BlackHole;
  Ship& ship = cramped.agents[0].ship;
  rng.seed(21);
  for (int tick = 0; tick < 400; ++tick) {
    cramped.localClaims.clear();  // every batch as from an untouched star
    ship.cargoCapacity = 100.0;   // a FRAME core from the research would raise it
    ship.cargo = {Resource("Og", (100.0 - ironMassMost - 0.01) / resourceUnitMassByIndex(117))};
    cramped.updateMining(0.15);
    ASSERT_TRUE(cramped.miningActive);
    EXPECT_EQ(cargoOf(ship, rareSymbol), 0.0);
  }
  EXPECT_FALSE(newsHas(cramped, "Rare matter siphoned from the dead star"));
}

TEST(Mining, RunsEndWhenTheShipLeavesOrTheHoldIsFull) {
  // Leaving the star: interrupted at the next tick, whatever the step.
  Game g = miningWorld();
  g.updateMining(0.15);
  g.agents[0].ship.inTransit = true;
  g.updateMining(0.0);
  EXPECT_FALSE(g.miningActive);
  EXPECT_EQ(g.news.back().text, "Mining interrupted");
  EXPECT_EQ(g.news.back().kind, 0);
  // Docked elsewhere, the toggle starts a fresh run at the new star.
  g.agents[0].ship.inTransit = false;
  g.agents[0].star = 2;
  ASSERT_TRUE(g.playerToggleMining());
  EXPECT_EQ(g.miningStar, 2);
  EXPECT_EQ(g.minedMass, 0.0);
  EXPECT_EQ(g.miningClock, 0.0);
  g.agents[0].star = 1;  // moved without the toggle
  g.updateMining(0.15);
  EXPECT_FALSE(g.miningActive);
  Game lost = miningWorld();
  lost.playerAgent = 5;
  lost.updateMining(0.15);
  EXPECT_FALSE(lost.miningActive);
  EXPECT_EQ(lost.news.back().text, "Mining interrupted");

  // A batch that does not fit stops the run and adds nothing.
  Game hold = miningWorld();
  Ship& ship = hold.agents[0].ship;
  ship.cargoCapacity = 2.0;
  ship.cargo = {Resource("Fe", 2.0 / resourceUnitMassByIndex(IRON) - 1.0)};
  const double ironBefore = ship.cargo[0].amount;
  rng.seed(2);
  hold.updateMining(0.3);
  EXPECT_FALSE(hold.miningActive);
  EXPECT_EQ(hold.news.back().text, "Cargo hold full — mining stopped");
  EXPECT_EQ(hold.statusText, "mining stopped: hold full");
  EXPECT_EQ(ship.cargo[0].amount, ironBefore);
  EXPECT_LE(shipCargoMass(ship), ship.cargoCapacity);
  EXPECT_TRUE(hold.localClaims.empty());
  EXPECT_EQ(hold.minedMass, 0.0);

  // Mining off: the step does nothing at all.
  Game off = smallWorld(3);
  const uint64_t before = agentHash(off.agents[0]);
  off.updateMining(5.0);
  EXPECT_EQ(agentHash(off.agents[0]), before);
  EXPECT_EQ(off.miningClock, 0.0);
}
