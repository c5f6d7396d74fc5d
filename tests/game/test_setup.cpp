#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/game.h"
#include "game/holdings.h"
#include "game/setup.h"
#include "game/workpool.h"
#include "tests/game/world_state_hash.h"
#include "world/market.h"

namespace {

using worldhash::worldStateHash;

double homeWeight(const ClusterStar& s) {
  return 14.0 * s.industry + 6.6 * starPopulationWeight(s) + 18.0 * s.habitability;
}

// The ownership invariants every setup must leave: each owned star stands
// once in the controlled list of exactly its owner, at most one colony per
// star, each fleet entry once and owned by its faction.
void expectHoldingsConsistent(const Game& g) {
  std::vector<int> listed(g.cluster.stars.size(), 0);
  for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
    for (const int s : g.factions[f].controlled) {
      ASSERT_TRUE(g.validStar(s));
      EXPECT_EQ(g.cluster.stars[s].owner, f) << "star " << s;
      ++listed[s];
    }
    std::set<int> fleet(g.factions[f].fleets.begin(), g.factions[f].fleets.end());
    EXPECT_EQ(fleet.size(), g.factions[f].fleets.size());
    for (const int a : g.factions[f].fleets) EXPECT_EQ(g.agents[a].ship.owner, f);
  }
  for (int s = 0; s < g.starCount(); ++s) EXPECT_EQ(listed[s], g.cluster.stars[s].owner >= 0 ? 1 : 0) << s;
  std::set<int> colonyStars;
  for (const Colony& c : g.colonies) EXPECT_TRUE(colonyStars.insert(c.star).second) << "two colonies at " << c.star;
}

// The relation rules: 128 on the diagonal, 0 for every pair with the
// player's faction or a faction without a home, the distance formula for the
// others, and a symmetric matrix.
void expectOpeningRelations(const Game& g) {
  const int F = static_cast<int>(g.factions.size());
  ASSERT_EQ(g.relations.size(), static_cast<size_t>(F) * F);
  for (int a = 0; a < F; ++a) {
    for (int b = 0; b < F; ++b) {
      const int v = g.relations[static_cast<size_t>(a) * F + b];
      EXPECT_EQ(v, g.relations[static_cast<size_t>(b) * F + a]);
      if (a == b) {
        EXPECT_EQ(v, 128);
      } else if (a == g.playerFaction || b == g.playerFaction) {
        EXPECT_EQ(v, 0);
      } else {
        const Faction& fa = g.factions[a];
        const Faction& fb = g.factions[b];
        ASSERT_TRUE(g.validStar(fa.homeStar) && g.validStar(fb.homeStar));
        const double raw = 18.0 - 0.85 * distanceBetween(g, fa.homeStar, fb.homeStar) - 10.0 * (fa.aggression + fb.aggression);
        EXPECT_EQ(v, static_cast<int>(std::clamp(raw, -42.0, 26.0)));
        EXPECT_GE(v, -42);
        EXPECT_LE(v, 26);
      }
    }
  }
}

// The sanitizer builds set this world up once already, in the program's
// local smoke run; its facts are checked here in the optimised build.
class World8192 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    world = new Game();
    world->seed = 42;
    world->init(8192);
    hash = worldStateHash(*world);
#endif
  }
  void SetUp() override {
    if (world == nullptr) GTEST_SKIP() << "the whole world is set up by the local smoke run under the sanitizers";
  }
  static void TearDownTestSuite() {
    delete world;
    world = nullptr;
  }
  static Game* world;
  static uint64_t hash;
};

Game* World8192::world = nullptr;
uint64_t World8192::hash = 0;

void checkFirstOffers(const Game& g);

// One test for the facts of the standard world: each test runs in a process
// of its own, and a world of 8192 stars takes a while to build.
TEST_F(World8192, FactionsHoldingsRelationsPlayerFleetsAndClocks) {
  const Game& g = *world;
  ASSERT_EQ(g.factions.size(), 17u);
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(g.factions[k].name, FACTION_DEFS[k].name);
    EXPECT_EQ(g.factions[k].colorR, FACTION_DEFS[k].r);
    EXPECT_EQ(g.factions[k].aggression, FACTION_DEFS[k].disposition);
    ASSERT_TRUE(g.validStar(g.factions[k].homeStar));
    EXPECT_EQ(g.cluster.stars[g.factions[k].homeStar].owner, k);
    // The home and up to three charters, each with a colony.
    EXPECT_GE(g.factions[k].controlled.size(), 1u);
    EXPECT_LE(g.factions[k].controlled.size(), 4u);
    EXPECT_EQ(g.factions[k].controlled.front(), g.factions[k].homeStar);
  }
  EXPECT_EQ(g.clearingHouse, 15);
  EXPECT_EQ(g.factions[15].name, "Clearing House");
  EXPECT_EQ(g.playerFaction, 16);
  EXPECT_EQ(g.factions[16].name, "Player Freehold");
  EXPECT_EQ(g.factions[16].homeStar, -1);
  EXPECT_TRUE(g.factions[16].controlled.empty());
  EXPECT_EQ(g.licenceBook.size(), 17u);

  // The first home is the star of the highest weight (the lower index on a tie).
  int best = 0;
  for (int s = 1; s < g.starCount(); ++s) {
    if (homeWeight(g.cluster.stars[s]) > homeWeight(g.cluster.stars[best])) best = s;
  }
  EXPECT_EQ(g.factions[0].homeStar, best);
  // Every faction's first figures follow from its home.
  const Faction& f0 = g.factions[0];
  const ClusterStar& h0 = g.cluster.stars[f0.homeStar];
  EXPECT_DOUBLE_EQ(f0.treasury, 520.0 * h0.industry + 1800.0);
  EXPECT_DOUBLE_EQ(f0.armsLevel, 0.18 * h0.industry + 0.8);
  EXPECT_DOUBLE_EQ(f0.boldness, 0.55 * 0.68 + 0.28);

  // The authority sits at an unowned star of its own, with holdings.
  const int seat = g.factions[15].homeStar;
  ASSERT_TRUE(g.validStar(seat));
  EXPECT_EQ(g.cluster.stars[seat].owner, 15);
  EXPECT_EQ(g.factions[15].controlled.front(), seat);

  expectHoldingsConsistent(g);
  expectOpeningRelations(g);
  int prime = 0;
  for (const Colony& c : g.colonies) prime += c.name.ends_with("_Prime") ? 1 : 0;
  EXPECT_EQ(prime, 16);

  // The player's hull.
  ASSERT_EQ(g.playerAgent, 0);
  const Agent& p = g.agents[0];
  EXPECT_EQ(p.role, "player");
  EXPECT_EQ(p.ship.name, "Hauler");
  EXPECT_EQ(p.ship.owner, 16);
  EXPECT_EQ(p.credits, 100.0);
  EXPECT_EQ(p.status, "ready");
  EXPECT_TRUE(p.playerSide);
  EXPECT_FALSE(p.ship.inTransit);
  EXPECT_EQ(p.homeStar, p.star);
  EXPECT_EQ(p.journeyTarget, p.star);
  EXPECT_EQ(p.ship.cargoCapacity, 110.0);  // the "Hauler" class
  // The start star is one of the first faction's holdings, the one with the
  // most trade routes (its home unless another scores strictly higher).
  const std::vector<int>& held = g.factions[0].controlled;
  ASSERT_NE(std::find(held.begin(), held.end(), p.star), held.end());
  int bestScore = starterRouteScore(g, g.factions[0].homeStar, 8.0);
  for (const int s : held) bestScore = std::max(bestScore, starterRouteScore(g, s, 8.0));
  EXPECT_EQ(starterRouteScore(g, p.star, 8.0), bestScore);
  EXPECT_EQ(g.factions[16].fleets, (std::vector<int>{0}));

  // Each faction knows the stars within 10 ly of its home truly, and its own
  // holdings first-hand; the player knows the start star.
  const int S = g.starCount();
  for (const int k : {0, 7, 15}) {
    const int home = g.factions[k].homeStar;
    int near = 0;
    for (int s = 0; s < S; ++s) {
      if (distanceBetween(g, s, home) > 10.0) continue;
      ++near;
      EXPECT_TRUE(g.factionKnowsOwner(k, s));
      EXPECT_EQ(g.factionKnownOwner(k, s), g.cluster.stars[s].owner);
      EXPECT_TRUE(g.factionKnowsMarket(k, s));
    }
    EXPECT_GT(near, 1);
    for (const int s : g.factions[k].controlled) {
      EXPECT_TRUE(g.factionStarKnowledge[static_cast<size_t>(k) * S + s].firsthand);
      EXPECT_TRUE(g.factionKnowsMarket(k, s));
    }
  }
  EXPECT_TRUE(g.playerKnowsOwner(p.star));
  EXPECT_TRUE(g.playerKnowsMarket(p.star));

  // Fleets: 563 traders, 7 patrols, 5 charters, 3 scouts and 3 raiders for
  // each of the 16 factions with stars, 153 adventurers.
  ASSERT_EQ(g.agents.size(), 1005u);
  for (int i = 1; i <= 563; ++i) {
    EXPECT_EQ(g.agents[i].role, "trader");
    EXPECT_EQ(g.agents[i].ship.name, "Trader_" + std::to_string(i));
  }
  EXPECT_EQ(g.agents[1].ship.owner, 0);
  EXPECT_EQ(g.agents[1].star, g.factions[0].controlled[0]);
  EXPECT_EQ(g.agents[1].credits, 2500.0);
  EXPECT_DOUBLE_EQ(g.agents[1].ship.maxSpeed, 0.11);
  EXPECT_DOUBLE_EQ(g.agents[1].ship.maxAcceleration, 0.12);
  EXPECT_EQ(g.agents[1].ship.cargoCapacity, 45.0);
  EXPECT_DOUBLE_EQ(g.agents[1].diligence, 0.24);
  for (size_t i = g.agents.size() - 153; i < g.agents.size(); ++i) EXPECT_EQ(g.agents[i].role, "adventurer");
  EXPECT_EQ(g.agents.back().ship.name, "Adventurer_153");
  const Faction& aster = g.factions[0];
  EXPECT_EQ(g.agents[564].ship.name, "Aster Compact_Patrol_1");
  EXPECT_EQ(g.agents[570].ship.name, "Aster Compact_Patrol_7");
  EXPECT_EQ(g.agents[571].ship.name, "Aster Compact_Charter_1");
  for (int a = 564; a < 571; ++a) {
    EXPECT_EQ(g.agents[a].role, "military");
    EXPECT_EQ(g.agents[a].homeStar, aster.homeStar);
    EXPECT_NE(std::find(aster.controlled.begin(), aster.controlled.end(), g.agents[a].star), aster.controlled.end());
  }
  // Every faction's patrols start at one of its stars and call its home home.
  int patrols = 0;
  for (const Agent& a : g.agents) {
    if (a.role != "military") continue;
    ++patrols;
    const Faction& f = g.factions[a.ship.owner];
    EXPECT_NE(std::find(f.controlled.begin(), f.controlled.end(), a.star), f.controlled.end()) << a.ship.name;
    EXPECT_EQ(a.homeStar, f.homeStar) << a.ship.name;
  }
  EXPECT_EQ(patrols, 7 * 16);
  // A licence per hull for the computer factions; the authority and the
  // player keep one.
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(g.licenceBook[k].licenceCount, static_cast<int>(g.factions[k].fleets.size())) << k;
  }
  EXPECT_GT(g.factions[15].fleets.size(), 1u);
  EXPECT_EQ(g.licenceBook[15].licenceCount, 1);
  EXPECT_EQ(g.licenceBook[16].licenceCount, 1);
  EXPECT_EQ(g.licence().tariffRate, 0.1);
  expectHoldingsConsistent(g);

  ASSERT_FALSE(g.news.empty());
  EXPECT_EQ(g.news.back().text, "Welcome, Captain. Trade, mine, and grow your fleet.");
  EXPECT_EQ(g.news.back().kind, 0);
  EXPECT_EQ(g.anomalies.size(), 54u);
  EXPECT_EQ(g.time, 0.0);
  EXPECT_EQ(g.routeCacheTime, 0.0);
  EXPECT_EQ(g.marketClock.size(), 8192u);
  EXPECT_TRUE(std::all_of(g.marketClock.begin(), g.marketClock.end(), [](double c) { return c == -1.0; }));
  EXPECT_EQ(g.statusText, "cluster seeded");
  // The player's first look at the start market is worth 3 research points.
  EXPECT_EQ(g.researchLean, (std::vector<double>{3.0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(g.signalMemory.size(), 8192u);
  EXPECT_GT(g.clusterLevel, 0.0);
  EXPECT_EQ(g.clusterLevel, g.baseClusterLevel);
  EXPECT_EQ(g.clusterLevel, std::max(g.measureClusterServiceCost() / 140.0, 1e-6));
  checkFirstOffers(g);
}

// A second game of the same seed, set up over a world it already held and
// played with, is the shared world bit for bit.
TEST_F(World8192, SecondGameSetUpAgainIsIdentical) {
  Game other;
  other.seed = 42;
  other.init(1200);
  other.agents[0].credits = 5.0;
  other.time = 3.0;
  other.pushNews("something happened", 2);
  other.init(8192);
  EXPECT_EQ(worldStateHash(other), hash);
}

// Setup stocks the boards with deliveries: four tries at the start star and
// one at each of 256 random stars. With no standing anywhere no offer asks a
// deposit.
// (Checked from the standard world's facts test: each test of the fixture
// pays for a whole world of its own.)
void checkFirstOffers(const Game& g) {
  EXPECT_EQ(g.reputation.size(), g.factions.size());
  ASSERT_FALSE(g.contracts.empty());
  EXPECT_LE(g.contracts.size(), 4u + 256u);
  int atStart = 0;
  for (const Contract& c : g.contracts) {
    EXPECT_EQ(c.type, ContractType::Delivery);
    EXPECT_TRUE(contractIsOpen(c));
    EXPECT_GE(c.reward, 50.0);
    EXPECT_NEAR(c.deposit, 0.0, 1e-9);
    EXPECT_LT(c.id, g.nextContractId);
    EXPECT_LE(g.contractCargoMass(c), 60.0 * (1.0 + 1e-12));
    atStart += c.originStar == g.agents[g.playerAgent].star ? 1 : 0;
  }
  EXPECT_GE(atStart, 1);
  EXPECT_LE(atStart, 8);
}

// Two games of the seed agree after setup and after 50 years of the tick.
// Two whole worlds and a century of ticks: the sanitizer builds leave this to
// the optimised build (the 1200-star same-seed test runs everywhere).
TEST(WorldSetup8192, TwoGamesOfOneSeedAgreeAfterFiftyYears) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "two whole worlds played for 50 years: left to the optimised build";
#endif
  const int years = 50;
  uint64_t setUp = 0, played = 0;
  for (int run = 0; run < 2; ++run) {
    Game g;
    g.seed = 42;
    g.init(8192);
    const int offered = g.nextContractId;
    if (run == 0) {
      setUp = worldStateHash(g);
    } else {
      EXPECT_EQ(worldStateHash(g), setUp);
    }
    for (int y = 0; y < years; ++y) g.update(1.0);
    EXPECT_GT(g.nextContractId, offered);
    if (run == 0) {
      played = worldStateHash(g);
    } else {
      EXPECT_EQ(worldStateHash(g), played);
    }
  }
}

// The same seed gives the same world to the bit whatever the threads: one
// thread for everything (setup's workers, the market pass's helpers, every
// route row searched on the calling thread as the game asks for it), or
// eight setup workers, three market helpers, every row searched side by
// side before the first tick and the background searchers running as well.
// Fifty years of ticks on a world big enough for six powers.
TEST(WorldSetup, OneSeedGivesOneWorldWithOneThreadAndWithEight) {
  const auto play = [](bool manyThreads, uint64_t& setUp, std::vector<uint16_t>& routes) {
    workpool::setHelpers(manyThreads ? 3 : 0);
    Game g;
    g.seed = 977;
    g.init(480, manyThreads ? 8 : 1);
    setUp = worldStateHash(g);
    if (manyThreads) {
      g.routeTable->buildAll(8);
      g.searchRoutesInBackground();
    }
    for (int t = 0; t < 500; ++t) g.update(0.1);
    workpool::setHelpers(-1);
    routes = g.routeTableEntries(1);
    return worldStateHash(g);
  };
  uint64_t setUpAlone = 0, setUpShared = 0;
  std::vector<uint16_t> routesAlone, routesShared;
  const uint64_t alone = play(false, setUpAlone, routesAlone);
  const uint64_t shared = play(true, setUpShared, routesShared);
  EXPECT_EQ(setUpShared, setUpAlone);
  EXPECT_EQ(shared, alone);
  EXPECT_NE(alone, setUpAlone);
  EXPECT_EQ(routesShared, routesAlone);
}

// Smaller clusters follow the same steps.
TEST(WorldSetup, FactionCountFollowsTheStarCount) {
  struct Case {
    unsigned long long stars;
    size_t aiFactions;
  };
  for (const Case c : {Case{159, 2}, Case{1200, 15}, Case{400, 5}}) {
    Game g;
    g.init(c.stars);
    SCOPED_TRACE(c.stars);
    ASSERT_EQ(g.factions.size(), c.aiFactions + 2);
    EXPECT_EQ(g.clearingHouse, static_cast<int>(c.aiFactions));
    EXPECT_EQ(g.playerFaction, static_cast<int>(c.aiFactions) + 1);
    EXPECT_EQ(g.factions[g.clearingHouse].name, "Clearing House");
    EXPECT_EQ(g.factions[g.playerFaction].name, "Player Freehold");
    EXPECT_EQ(g.agents[0].role, "player");
    EXPECT_EQ(g.anomalies.size(), 12u);
    expectHoldingsConsistent(g);
    expectOpeningRelations(g);
    // Each later home weighs its distance to the nearest earlier home.
    std::vector<int> homes{g.factions[0].homeStar};
    for (size_t k = 1; k < c.aiFactions; ++k) {
      const int home = g.factions[k].homeStar;
      auto score = [&](int s) {
        double d = 1e300;
        for (const int h : homes) d = std::min(d, distanceBetween(g, s, h));
        return (d + 0.4) * homeWeight(g.cluster.stars[s]);
      };
      for (int s = 0; s < g.starCount(); ++s) {
        if (std::find(homes.begin(), homes.end(), s) != homes.end()) continue;
        EXPECT_LE(score(s), score(home)) << "faction " << k << " star " << s;
      }
      homes.push_back(home);
    }
  }
}

TEST(WorldSetup, HundredStarFleets) {
  Game g;
  g.init(100);
  // w = 48: 26 traders and 8 adventurers; 2 AI factions and the authority
  // (N = 3) give one patrol, charter, scout and raider to each with stars.
  ASSERT_EQ(g.playerFaction, 3);
  int withStars = 0;
  for (int k = 0; k < 3; ++k) withStars += g.factions[k].controlled.empty() ? 0 : 1;
  EXPECT_EQ(g.agents.size(), static_cast<size_t>(1 + 26 + 4 * withStars + 8));
  for (const char* role : {"military", "colonist", "scout", "pirate"}) {
    EXPECT_EQ(std::count_if(g.agents.begin(), g.agents.end(), [&](const Agent& a) { return a.role == role; }),
              withStars);
  }
  // A raider of a faction with one star starts at that star.
  for (const Agent& a : g.agents) {
    if (a.role != "pirate") continue;
    const Faction& f = g.factions[a.ship.owner];
    if (f.controlled.size() == 1) {
      EXPECT_EQ(a.star, f.controlled[0]);
    }
    EXPECT_EQ(a.ship.name, f.name + "_Raider_1");
    EXPECT_EQ(a.status, "waiting");
    EXPECT_DOUBLE_EQ(a.boldness, 0.72 + 0.24 * f.aggression);
  }
}

TEST(WorldSetup, SameSeedSameWorldAndRepeatedSetupAt1200Stars) {
  Game a;
  a.seed = 7;
  a.init(1200);
  const uint64_t once = worldStateHash(a);
  Game b;
  b.seed = 7;
  b.init(1200);
  EXPECT_EQ(worldStateHash(b), once);
  Game c;
  c.seed = 8;
  c.init(1200);
  EXPECT_NE(worldStateHash(c), once);
  // A world already in use is rebuilt whole.
  b.agents[0].credits = 5.0;
  b.pushNews("something happened", 2);
  b.time = 12.0;
  b.init(1200);
  EXPECT_EQ(worldStateHash(b), once);
}

TEST(WorldSetup, OneStarClusterSharesItsOnlyStar) {
  Game g;
  g.init(1);
  ASSERT_EQ(g.starCount(), 1);
  ASSERT_EQ(g.playerFaction, 3);
  EXPECT_EQ(g.factions[0].homeStar, 0);
  EXPECT_EQ(g.factions[1].homeStar, 0);
  // The last of the factions that share star 0 owns it.
  EXPECT_EQ(g.cluster.stars[0].owner, 1);
  EXPECT_TRUE(g.factions[0].controlled.empty());
  EXPECT_EQ(g.factions[1].controlled, (std::vector<int>{0}));
  EXPECT_EQ(g.factions[2].homeStar, -1);  // no unowned star for the authority
  EXPECT_TRUE(g.factions[2].controlled.empty());
  EXPECT_EQ(g.colonies.size(), 1u);
  EXPECT_EQ(g.agents[0].star, 0);
  EXPECT_EQ(g.anomalies.size(), 12u);
  for (const Anomaly& a : g.anomalies) EXPECT_EQ(a.star, 0);
  for (const Agent& a : g.agents) EXPECT_EQ(a.star, 0);
  expectHoldingsConsistent(g);
}

TEST(WorldSetup, EmptyClusterStopsAfterTheReset) {
  Game g;
  g.seed = 9;
  g.init(300);
  g.init(0);
  EXPECT_EQ(g.seed, 9u);
  EXPECT_EQ(g.starCount(), 0);
  EXPECT_TRUE(g.markets.empty());
  EXPECT_TRUE(g.factions.empty());
  EXPECT_TRUE(g.agents.empty());
  EXPECT_TRUE(g.anomalies.empty());
  EXPECT_TRUE(g.news.empty());
  EXPECT_EQ(g.routeTable, nullptr);
  EXPECT_EQ(g.playerAgent, -1);
  EXPECT_EQ(g.playerFaction, -1);
  EXPECT_EQ(g.clearingHouse, -1);
  EXPECT_EQ(g.statusText, "cluster seeded");
  EXPECT_EQ(g.researchLean, std::vector<double>(7, 0.0));
  EXPECT_EQ(g.clusterLevel, 1.0);
}

TEST(WorldSetup, StarCountBeyondTheClusterLimitBuildsAnEmptyWorld) {
  Game g;
  g.init(CLUSTER_MAX_STARS + 1);
  EXPECT_EQ(g.starCount(), 0);
  EXPECT_TRUE(g.markets.empty());
  EXPECT_TRUE(g.signalMemory.empty());
  EXPECT_EQ(g.playerAgent, -1);
}

// A hand-made neighbourhood: star 1 at 5 ly and star 2 at exactly 8 ly
// count, star 3 at 8.5 ly does not.
TEST(StarterRouteScore, CountsNeighbourElementPairsThatDoubleTheirMoney) {
  Game g;
  g.cluster.stars = {ClusterStar(0, 0, 0, "A-0"), ClusterStar(5, 0, 0, "B-1"), ClusterStar(0, 8, 0, "C-2"),
                     ClusterStar(0, 0, 8.5, "D-3")};
  auto market = [](std::vector<double> prices, std::vector<double> stock, std::vector<double> production) {
    Market m;
    m.prices = prices;
    for (const double s : stock) m.stock.emplace_back("X", s);
    m.production = production;
    m.demandRate.assign(prices.size(), 0.0);
    return m;
  };
  // Element 0 qualifies; 1: the neighbour pays less than twice; 2: too cheap
  // here; 3: too little stock; 4: the neighbour's market is too shallow
  // (depth 6 x 0.5 = 3).
  g.markets.push_back(market({1, 1, 0.0005, 1, 1}, {10, 10, 10, 4.9, 10}, {1, 1, 1, 1, 1}));
  g.markets.push_back(market({2, 1.99, 1, 5, 3}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 0.5}));
  g.markets.push_back(market({2.5, 3}, {0, 0}, {1, 1}));
  g.markets.push_back(market({9, 9, 9, 9, 9}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}));
  EXPECT_EQ(starterRouteScore(g, 0, 8.0), 1 + 2);
  EXPECT_EQ(starterRouteScore(g, 0, 5.0), 1);
  EXPECT_EQ(starterRouteScore(g, -1, 8.0), 0);
  EXPECT_EQ(starterRouteScore(g, 4, 8.0), 0);
  g.markets.pop_back();
  EXPECT_EQ(starterRouteScore(g, 3, 8.0), 0);  // a star without a market
}

// Factions without stars: traders spread over the stars by their number,
// adventurers are placed by the game-wide generator, one draw each.
TEST(InitialFleets, FactionsWithoutStars) {
  Game g;
  for (int i = 0; i < 10; ++i) g.cluster.stars.emplace_back(i, 0, 0, "S-" + std::to_string(i));
  g.factions = {Faction("A"), Faction("B"), Faction("Player Freehold")};
  g.playerFaction = 2;
  rng.seed(5);
  g.createInitialFleets();
  ASSERT_EQ(g.agents.size(), 26u + 8u);
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(g.agents[i].star, (37 * i) % 10);
    EXPECT_EQ(g.agents[i].ship.owner, i % 2);
    EXPECT_EQ(g.agents[i].homeStar, g.agents[i].star);
  }
  std::mt19937 replay(5);
  for (int i = 0; i < 8; ++i) {
    const Agent& a = g.agents[26 + i];
    EXPECT_EQ(a.ship.name, "Adventurer_" + std::to_string(i + 1));
    EXPECT_EQ(a.ship.owner, (5 * i + 1) % 2);
    EXPECT_EQ(a.star, randomer(replay, 9));
    EXPECT_EQ(a.status, "looking");
  }
  EXPECT_TRUE(rng == replay);
  EXPECT_EQ(g.factions[0].fleets.size() + g.factions[1].fleets.size(), 34u);

  // Without computer factions nothing is created.
  Game none;
  none.cluster.stars = g.cluster.stars;
  none.factions = {Faction("Player Freehold")};
  none.playerFaction = 0;
  none.createInitialFleets();
  EXPECT_TRUE(none.agents.empty());
}

// Markets seeded side by side by several workers come out exactly as when
// one thread seeds them all.
TEST(WorldSetupThreads, MarketSeedingWorkersGiveTheSameMarkets) {
  Game one;
  one.cluster.generate(700, 5);
  one.markets.assign(700, Market());
  one.seedMarkets(1);
  Game many;
  many.cluster.generate(700, 5);
  many.markets.assign(700, Market());
  many.seedMarkets(6);
  worldhash::Hasher a, b;
  for (const Market& m : one.markets) worldhash::addMarket(a, m);
  for (const Market& m : many.markets) worldhash::addMarket(b, m);
  EXPECT_EQ(a.value(), b.value());
  EXPECT_GT(many.markets[699].meanServiceCost, 0.0);
}

}  // namespace
