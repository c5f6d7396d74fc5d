#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <cfloat>
#include <queue>
#include <set>
#include <thread>
#include <atomic>

#include "game/game.h"
#include "game/routes.h"
#include "tests/game/position_twin.h"
#include "tests/plain_twin.h"

namespace {

Game gameWithStars(const std::vector<std::array<double, 3>>& positions) {
  Game g;
  for (size_t i = 0; i < positions.size(); ++i) {
    g.cluster.stars.emplace_back(positions[i][0], positions[i][1], positions[i][2], "S" + std::to_string(i));
  }
  return g;
}

std::vector<std::array<double, 3>> randomPositions(int n, unsigned seed, double spread = 100.0) {
  std::mt19937 gen(seed);
  std::vector<std::array<double, 3>> p;
  for (int i = 0; i < n; ++i) {
    std::array<double, 3> a{};
    for (double& c : a) c = (gen() / 4294967296.0 - 0.5) * spread;
    p.push_back(a);
  }
  return p;
}

uint64_t tableHash(const std::vector<uint16_t>& t) {
  uint64_t h = 1469598103934665603ull;
  for (uint16_t v : t) h = (h ^ v) * 1099511628211ull;
  return h;
}

TEST(RouteCache, OneStar) {
  Game g = gameWithStars({{0, 0, 0}});
  g.time = 12.5;
  g.rebuildRouteCache();
  EXPECT_EQ(g.routeTableEntries(), std::vector<uint16_t>{0});
  EXPECT_EQ(g.routeCacheTime, 12.5);
  EXPECT_EQ(g.routeNextStar(0, 0), 0);
  EXPECT_EQ(cachedRouteDistance(g, 0, 0), 0.0);
}

TEST(RouteCache, TwoStars) {
  Game g = gameWithStars({{0, 0, 0}, {3, 4, 0}});
  g.rebuildRouteCache();
  EXPECT_EQ(g.routeNextStar(0, 1), 1);
  EXPECT_EQ(g.routeNextStar(1, 0), 0);
  EXPECT_DOUBLE_EQ(g.routeDistance(0, 1), 5.0);
  EXPECT_DOUBLE_EQ(distanceBetween(g, 1, 0), 5.0);
}

TEST(RouteCache, NoTableBeforeTheFirstBuild) {
  Game g = gameWithStars(randomPositions(5, 3));
  EXPECT_EQ(g.routeCacheTime, -1.0);
  EXPECT_EQ(g.routeNextStar(0, 4), 4);
  EXPECT_DOUBLE_EQ(g.routeDistance(0, 4), distanceBetween(g, 0, 4));
}

TEST(RouteCache, SmallClustersAreComplete) {
  for (int n : {2, 10, 33}) {
    const auto adjacency = routeBuildGraph(gameWithStars(randomPositions(n, n)).cluster.stars);
    for (int i = 0; i < n; ++i) EXPECT_EQ(adjacency[i].size(), static_cast<size_t>(n - 1)) << n << " " << i;
  }
  // With 34 stars each star picks only 32, so some pair goes unlinked.
  const auto adjacency = routeBuildGraph(gameWithStars(randomPositions(34, 5)).cluster.stars);
  size_t edges = 0;
  for (const auto& list : adjacency) edges += list.size();
  EXPECT_LT(edges, 34u * 33u);
}

TEST(RouteCache, GraphIsSymmetricWithoutLoopsOrDoubles) {
  const auto adjacency = routeBuildGraph(gameWithStars(randomPositions(200, 9)).cluster.stars);
  for (int a = 0; a < 200; ++a) {
    std::set<int> seen;
    EXPECT_GE(adjacency[a].size(), 32u);
    for (const RouteEdge& e : adjacency[a]) {
      EXPECT_NE(e.to, a);
      EXPECT_TRUE(seen.insert(e.to).second);
      bool twin = false;
      for (const RouteEdge& back : adjacency[e.to]) twin = twin || (back.to == a && back.length == e.length);
      EXPECT_TRUE(twin);
    }
  }
}

// The 48 integer points (±8, ±4, ±1) in every order: all exactly nine
// light years from the origin.
std::vector<std::array<double, 3>> shellOfNine(double scale) {
  std::vector<std::array<double, 3>> points;
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  const double values[3] = {8, 4, 1};
  for (const auto& o : orders) {
    for (int signs = 0; signs < 8; ++signs) {
      std::array<double, 3> p{};
      for (int k = 0; k < 3; ++k) p[o[k]] = values[k] * scale * ((signs >> k) & 1 ? -1.0 : 1.0);
      points.push_back(p);
    }
  }
  return points;
}

TEST(RouteCache, EqualDistancesKeepTheLowerIndexAndReplaceTheFirstFarthestSlot) {
  // Forty stars all nine light years from star 0: the first 32 stay.
  std::vector<std::array<double, 3>> p = {{0, 0, 0}};
  const auto shell = shellOfNine(1.0);
  p.insert(p.end(), shell.begin(), shell.begin() + 40);
  auto adjacency = routeBuildGraph(gameWithStars(p).cluster.stars);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(adjacency[0][k].to, k + 1);

  // 32 stars eighteen light years away, then a nearer star 33: it takes
  // slot 0, the first of the slots that hold the farthest distance.
  std::vector<std::array<double, 3>> q = {{0, 0, 0}};
  const auto far = shellOfNine(2.0);
  q.insert(q.end(), far.begin(), far.begin() + 32);
  q.push_back({1, 1, 1});
  adjacency = routeBuildGraph(gameWithStars(q).cluster.stars);
  EXPECT_EQ(adjacency[0][0].to, 33);
  for (int k = 1; k < 32; ++k) EXPECT_EQ(adjacency[0][k].to, k + 1);
}

// A cube of integer points (many equal distances), a few stars placed twice
// at one position, and one star far out whose edges are far longer than all
// others.
std::vector<std::array<double, 3>> awkwardStars() {
  std::vector<std::array<double, 3>> p;
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 11; ++y)
      for (int z = 0; z < 11; ++z) p.push_back({double(x), double(y), double(z)});
  for (int k : {5, 77, 600, 1200}) p.push_back(p[k]);
  p.push_back({400.0, -250.0, 90.0});
  return p;
}

// A graph's edges as lists of targets and of lengths, star by star.
struct GraphLists {
  std::vector<int> to;
  std::vector<double> length;
};
GraphLists graphLists(const std::vector<std::vector<RouteEdge>>& adjacency) {
  GraphLists lists;
  for (const auto& edges : adjacency) {
    for (const RouteEdge& e : edges) {
      lists.to.push_back(e.to);
      lists.length.push_back(e.length);
    }
    lists.to.push_back(-1);  // the end of a star's list
    lists.length.push_back(-1.0);
  }
  return lists;
}

struct StarsCase {
  std::string name;
  std::vector<ClusterStar> stars;
};

TEST(RouteCache, GraphMatchesThePlainScan) {
  // More stars than one run of the scan, with a partial run at the end; the
  // scans shared by several threads give the same graph.
  const std::vector<StarsCase> cases = {{"random", gameWithStars(randomPositions(2053, 17, 80.0)).cluster.stars},
                                        {"awkward", gameWithStars(awkwardStars()).cluster.stars}};
  for (const unsigned workers : {1u, 3u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    plaintwin::expectSameAsPlain(
        cases, [workers](const StarsCase& c) { return graphLists(routeBuildGraph(c.stars, workers)); },
        [](const StarsCase& c) { return graphLists(routeBuildGraphPlain(c.stars)); },
        [](const plaintwin::Same& same, const GraphLists& fast, const GraphLists& plain) {
          same("targets", fast.to, plain.to);
          same("lengths", fast.length, plain.length);
        });
  }
}

TEST(RouteCache, RoutesAreShortestPathsOverTheGraph) {
  const int n = 80;
  Game g = gameWithStars(randomPositions(n, 11));
  g.rebuildRouteCache();
  // Floyd-Warshall over the same graph.
  const auto adjacency = routeBuildGraph(g.cluster.stars);
  std::vector<double> d(static_cast<size_t>(n) * n, 1e300);
  for (int i = 0; i < n; ++i) {
    d[i * n + i] = 0;
    for (const RouteEdge& e : adjacency[i]) d[i * n + e.to] = e.length;
  }
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) d[i * n + j] = std::min(d[i * n + j], d[i * n + k] + d[k * n + j]);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      EXPECT_NEAR(cachedRouteDistance(g, i, j), d[i * n + j], 1e-9) << i << "->" << j;
      if (i != j) {
        // The next star is a neighbour on a shortest way.
        const int next = g.routeNextStar(i, j);
        EXPECT_NEAR(distanceBetween(g, i, next) + d[next * n + j], d[i * n + j], 1e-9);
      }
    }
  }
}

TEST(RouteCache, FarApartGroupsFlyStraight) {
  auto p = randomPositions(40, 21, 10.0);
  for (auto a : randomPositions(40, 22, 10.0)) p.push_back({a[0] + 10000.0, a[1], a[2]});
  Game g = gameWithStars(p);
  g.rebuildRouteCache();
  EXPECT_EQ(g.routeNextStar(3, 55), 55);
  EXPECT_DOUBLE_EQ(g.routeDistance(3, 55), distanceBetween(g, 3, 55));
  EXPECT_NE(g.routeNextStar(3, 7), -1);
  EXPECT_GE(g.routeDistance(3, 7), distanceBetween(g, 3, 7));
}

TEST(RouteCache, TableSizeLimit) {
  EXPECT_FALSE(routeTableAllowed(0));
  EXPECT_TRUE(routeTableAllowed(1));
  EXPECT_TRUE(routeTableAllowed(65534));
  EXPECT_FALSE(routeTableAllowed(65535));
  // Filling a table for a graph too big to number leaves it empty (no
  // eight-gigabyte table of missing entries).
  std::vector<uint16_t> table(4, 7);
  routeFillTable(std::vector<std::vector<RouteEdge>>(65535), table, 2);
  EXPECT_TRUE(table.empty());
}

TEST(RouteCache, TooManyStarsGetNoTable) {
  Game g;
  g.cluster.stars.assign(65535, ClusterStar(0, 0, 0, "X"));
  g.cluster.stars[1].x = 2.0;
  g.time = 3.0;
  g.rebuildRouteCache();
  EXPECT_EQ(g.routeTable, nullptr);
  EXPECT_EQ(g.routeCacheTime, 3.0);
  EXPECT_EQ(g.routeNextStar(0, 1), 1);
  EXPECT_DOUBLE_EQ(g.routeDistance(0, 1), 2.0);
}

TEST(RouteCache, BadIndices) {
  Game g = gameWithStars(randomPositions(10, 4));
  g.rebuildRouteCache();
  EXPECT_EQ(g.routeNextStar(-1, 5), 5);
  EXPECT_EQ(g.routeNextStar(2, 10), 10);
  EXPECT_EQ(g.routeNextStar(2, -3), -3);
  EXPECT_EQ(g.routeDistance(-1, 5), -1.0);
  EXPECT_EQ(g.routeDistance(1, 10), -1.0);
  EXPECT_EQ(cachedRouteDistance(g, 0, 10), -1.0);
  EXPECT_EQ(distanceBetween(g, 0, 10), -1.0);
  EXPECT_EQ(nearestOwnedDistance(g, 0, 0), 1e9);  // no factions at all
  Game empty;
  EXPECT_EQ(empty.routeNextStar(0, 0), 0);
  empty.rebuildRouteCache();
  EXPECT_EQ(empty.routeTable, nullptr);
}

TEST(RouteCache, NearestOwnedStar) {
  Game g = gameWithStars({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {9, 0, 0}});
  g.rebuildRouteCache();
  g.factions.push_back(Faction("Alpha", 200, 40, 40));
  g.factions.push_back(Faction("Beta", 40, 200, 40));
  g.factions[0].controlled = {2, 3, 99, -1};
  EXPECT_DOUBLE_EQ(nearestOwnedDistance(g, 0, 0), 5.0);
  EXPECT_EQ(nearestOwnedDistance(g, 0, 1), 1e9);
  EXPECT_EQ(nearestOwnedDistance(g, -1, 0), 1e9);
}

TEST(RouteCache, WorkerCountDoesNotChangeTheTable) {
  Game g = gameWithStars(randomPositions(700, 31, 60.0));
  const auto adjacency = routeBuildGraph(g.cluster.stars);
  std::vector<uint16_t> one, two, eight;
  routeFillTable(adjacency, one, 1);
  routeFillTable(adjacency, two, 2);
  routeFillTable(adjacency, eight, 8);
  EXPECT_EQ(tableHash(one), tableHash(two));
  EXPECT_EQ(one, eight);
  for (uint16_t v : one) ASSERT_LT(v, 700);
}

// The whole table of the plain search.
std::vector<uint16_t> plainTable(const std::vector<std::vector<RouteEdge>>& adjacency) {
  std::vector<uint16_t> table;
  routeFillTablePlain(adjacency, table);
  return table;
}

TEST(RouteCache, TableMatchesThePlainSearchIncludingTies) {
  // A lattice has many routes of exactly equal length: the tie rules decide.
  std::vector<std::array<double, 3>> lattice;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y)
      for (int z = 0; z < 4; ++z) lattice.push_back({double(x), double(y), double(z)});
  // Stars at one position give edges of length 0; the far star gives edges
  // hundreds of times longer than the rest.
  const std::vector<StarsCase> cases = {{"lattice", gameWithStars(lattice).cluster.stars},
                                        {"random", gameWithStars(randomPositions(500, 77, 40.0)).cluster.stars},
                                        {"awkward", gameWithStars(awkwardStars()).cluster.stars}};
  plaintwin::expectSameAsPlain(
      cases,
      [](const StarsCase& c) {
        std::vector<uint16_t> fast;
        routeFillTable(routeBuildGraph(c.stars), fast, 3);
        return fast;
      },
      [](const StarsCase& c) { return plainTable(routeBuildGraph(c.stars)); },
      [](const plaintwin::Same& same, const std::vector<uint16_t>& fast, const std::vector<uint16_t>& plain) {
        same("entries", fast, plain);  // entry from * stars + to: the next star from `from` toward `to`
        EXPECT_FALSE(plain.empty());
      });
}

TEST(RouteCache, RebuildForTheSameStarsOnlyRestamps) {
  Game g = gameWithStars(randomPositions(100, 41));
  g.rebuildRouteCache();
  const std::vector<uint16_t> first = g.routeTableEntries();
  const std::shared_ptr<const RouteTable> kept = g.routeTable;
  g.time = 1000.0;
  g.rebuildRouteCache();  // the same stars: the same table, restamped
  EXPECT_EQ(g.routeCacheTime, 1000.0);
  EXPECT_EQ(g.routeTable, kept);
  g.cluster.stars[0].x += 1.0;  // other stars: a new table
  g.rebuildRouteCache();
  EXPECT_NE(g.routeTable, kept);
  const std::vector<uint16_t> moved = g.routeTableEntries();
  EXPECT_NE(moved, first);
  std::vector<uint16_t> fresh;
  routeFillTable(routeBuildGraph(g.cluster.stars), fresh, 2);
  EXPECT_EQ(moved, fresh);
}

// Stars at other positions whose 64-bit fingerprint is that of the stars a
// table was made for (as a crafted save brings them) get a table of their
// own: the kept one would send some routes the old stars' way.
TEST(RouteCache, OtherStarsWithTheSameFingerprintGetATableOfTheirOwn) {
  Game g = gameWithStars(randomPositions(100, 43));
  g.rebuildRouteCache();
  const std::vector<uint16_t> first = g.routeTableEntries();
  Game twin = g;  // shares the table, as a load hands it over
  ASSERT_TRUE(positiontwin::moveLastStarKeepingFingerprint(twin.cluster.stars, 50.0));
  ASSERT_EQ(positiontwin::fingerprint(twin.cluster.stars), positiontwin::fingerprint(g.cluster.stars));
  EXPECT_FALSE(g.routeTable->madeFor(twin.cluster.stars));
  twin.rebuildRouteCache();
  EXPECT_NE(twin.routeTable, g.routeTable);
  std::vector<uint16_t> fresh;
  routeFillTable(routeBuildGraph(twin.cluster.stars), fresh, 2);
  ASSERT_NE(fresh, first);  // the move changes routes, so a kept table would show
  EXPECT_EQ(twin.routeTableEntries(), fresh);
}

// What cachedRouteDistance gives over a whole table, walked as plainly as
// the rules say.
double plainRouteWalk(const Game& g, const std::vector<uint16_t>& table, int from, int to) {
  const int n = g.starCount();
  if (from == to) return 0.0;
  int cur = from;
  double sum = 0.0;
  for (int legs = 1;; ++legs) {
    const int e = table[static_cast<size_t>(cur) * n + to];
    if (e == cur) return distanceBetween(g, from, to);
    sum += distanceBetween(g, cur, e);
    if (e == to) return sum;
    if (legs >= n) return distanceBetween(g, from, to);
    cur = e;
  }
}

// Every answer of a table whose rows are searched as they are asked for,
// from either end of a route, against the whole table of the plain search:
// next stars, the stars of each route and its length to the last bit.
void expectRowsAnswerAsTheWholeTable(const std::vector<std::array<double, 3>>& positions, unsigned order) {
  Game g = gameWithStars(positions);
  g.rebuildRouteCache();
  const std::vector<uint16_t> whole = plainTable(routeBuildGraph(g.cluster.stars));
  const int n = g.starCount();
  std::mt19937 pick(order);
  std::vector<int> route;
  int fromOrigin = 0;
  for (int k = 0; k < n; ++k) {
    // Origins in a shuffled order, each asked about every destination from
    // its own row first (as the contract boards ask), then the other way.
    const int from = static_cast<int>(pick() % static_cast<unsigned>(n));
    for (int to = 0; to < n; ++to) {
      const double plain = plainRouteWalk(g, whole, from, to);
      fromOrigin += g.routeTable->builtRow(to) == nullptr ? 1 : 0;
      ASSERT_EQ(cachedRouteDistanceFrom(g, from, to), plain) << from << "->" << to;
      ASSERT_EQ(cachedRouteDistance(g, from, to), plain) << from << "->" << to;
      if (from == to) continue;
      ASSERT_EQ(g.routeNextStar(from, to), whole[static_cast<size_t>(from) * n + to]) << from << "->" << to;
      ASSERT_TRUE(routeStars(g, from, to, route));
      ASSERT_EQ(route.front(), from);
      for (size_t i = 1; i < route.size(); ++i) {
        ASSERT_EQ(route[i], whole[static_cast<size_t>(route[i - 1]) * n + to]) << from << "->" << to;
      }
    }
  }
  EXPECT_GT(fromOrigin, 0);  // some answers came from an origin's row
  EXPECT_EQ(g.routeTableEntries(), whole);
}

TEST(RouteTable, RowsAskedForAsTheGameGoesAnswerAsTheWholeTable) {
  std::vector<std::array<double, 3>> lattice;
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 6; ++y)
      for (int z = 0; z < 3; ++z) lattice.push_back({double(x), double(y), double(z)});
  expectRowsAnswerAsTheWholeTable(lattice, 1);
  expectRowsAnswerAsTheWholeTable(randomPositions(260, 78, 40.0), 2);
  // Two groups out of each other's reach, and stars placed twice.
  auto apart = randomPositions(60, 23, 10.0);
  for (auto a : randomPositions(60, 24, 10.0)) apart.push_back({a[0] + 5000.0, a[1], a[2]});
  for (int k : {3, 70}) apart.push_back(apart[k]);
  expectRowsAnswerAsTheWholeTable(apart, 3);
}

// The origin's row answers for a destination only where no other way comes
// close: on random stars nearly always, on a lattice (many ways of exactly
// equal length) far less often.
TEST(RouteTable, OriginRowsAnswerOnlyForRoutesWithoutARival) {
  const auto countSure = [](const std::vector<std::array<double, 3>>& positions) {
    Game g = gameWithStars(positions);
    g.rebuildRouteCache();
    const int n = g.starCount();
    std::vector<int> route;
    int sure = 0;
    for (int from = 0; from < n; ++from) {
      for (int to = 0; to < n; ++to) sure += to != from && g.routeTable->routeFromOrigin(from, to, true, route) ? 1 : 0;
    }
    return static_cast<double>(sure) / (static_cast<double>(n) * (n - 1));
  };
  EXPECT_GT(countSure(randomPositions(300, 5, 50.0)), 0.95);
  std::vector<std::array<double, 3>> lattice;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y)
      for (int z = 0; z < 5; ++z) lattice.push_back({double(x), double(y), double(z)});
  EXPECT_LT(countSure(lattice), 0.8);
}

// Threads that share one table and ask for rows at the same time (each row
// searched by whichever thread asks first) all read the rows of the plain
// search.
TEST(RouteTable, RowsSearchedOnSeveralThreadsAtOnceAgree) {
  Game g = gameWithStars(randomPositions(400, 91, 50.0));
  g.rebuildRouteCache();
  const std::vector<uint16_t> whole = plainTable(routeBuildGraph(g.cluster.stars));
  const int n = g.starCount();
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 pick(t);
      for (int i = 0; i < 3000; ++i) {
        const int from = static_cast<int>(pick() % n), to = static_cast<int>(pick() % n);
        const double d = i % 2 == 0 ? cachedRouteDistanceFrom(g, from, to) : cachedRouteDistance(g, from, to);
        if (d != plainRouteWalk(g, whole, from, to)) wrong.fetch_add(1);
        if (from != to && g.routeNextStar(from, to) != whole[static_cast<size_t>(from) * n + to]) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // A copy of the game shares the rows already searched.
  const Game copy = g;
  EXPECT_EQ(copy.routeTable, g.routeTable);
  EXPECT_EQ(copy.routeTableEntries(), whole);
}

// The background searchers fill a table while the game goes on asking for
// rows; a table handed over later takes their place, and one no game holds
// any more is given up. Every row is the plain search's.
TEST(RouteTable, RowsSearchedByBackgroundThreadsAgree) {
  Game g = gameWithStars(randomPositions(300, 57, 50.0));
  g.rebuildRouteCache();
  const std::vector<uint16_t> whole = plainTable(routeBuildGraph(g.cluster.stars));
  const int n = g.starCount();
  g.searchRoutesInBackground();
  for (int to = n - 1; to >= 0; to -= 7) {
    for (int from = 0; from < n; from += 11) {
      if (from == to) continue;
      ASSERT_EQ(g.routeNextStar(from, to), whole[static_cast<size_t>(from) * n + to]);
    }
  }
  // A second world handed over while the first is still being filled, and
  // then dropped.
  {
    Game other = gameWithStars(randomPositions(250, 58, 50.0));
    other.rebuildRouteCache();
    other.searchRoutesInBackground();
  }
  g.searchRoutesInBackground();
  RouteTable::waitForBackground();
  EXPECT_EQ(g.routeTableEntries(), whole);
}

}  // namespace
