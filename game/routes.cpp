#include "game/routes.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <utility>

#include "game/game.h"
#include "game/workers.h"
#include "text/wide_build.h"
#include "world/lanes.h"

namespace {

double straight(const std::vector<ClusterStar>& stars, int a, int b) { return distanceBetween(stars[a], stars[b]); }

}  // namespace

StarPositions starPositions(const std::vector<ClusterStar>& stars) {
  StarPositions positions;
  positions.reserve(stars.size() * 3);
  for (const ClusterStar& s : stars) positions.insert(positions.end(), {s.x, s.y, s.z});
  return positions;
}

bool RouteTable::madeFor(const std::vector<ClusterStar>& stars) const {
  if (stars_.size() != stars.size() * 3) return false;
  // Compared as bits: the table is a function of exactly these.
  auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
  for (size_t i = 0; i < stars.size(); ++i) {
    const ClusterStar& s = stars[i];
    if (!same(stars_[3 * i], s.x) || !same(stars_[3 * i + 1], s.y) || !same(stars_[3 * i + 2], s.z)) return false;
  }
  return true;
}

double separation(double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }

double distanceBetween(const ClusterStar& a, const ClusterStar& b) { return separation(a.x - b.x, a.y - b.y, a.z - b.z); }

double distanceBetween(const Game& game, int a, int b) {
  if (!game.validStar(a) || !game.validStar(b)) return -1.0;
  return distanceBetween(game.cluster.stars[a], game.cluster.stars[b]);
}

void routeAddEdge(std::vector<std::vector<RouteEdge>>& adjacency, int a, int b, double length) {
  if (a < 0 || b < 0 || a == b || static_cast<size_t>(std::max(a, b)) >= adjacency.size()) return;
  auto link = [&adjacency, length](int from, int to) {
    for (const RouteEdge& e : adjacency[from]) {
      if (e.to == to) return;
    }
    adjacency[from].push_back(RouteEdge{to, length});
  };
  link(a, b);
  link(b, a);
}

namespace {

// The 32 neighbour slots of one star while the scan runs, with the slot to
// replace next always at hand: a max-heap of slot numbers ordered by squared
// distance, the lower slot first among equal distances, so its top is the
// first of the farthest slots.
class NeighbourSlots {
 public:
  NeighbourSlots() {
    for (int k = 0; k < ROUTE_NEIGHBOURS; ++k) {
      star_[k] = -1;
      dist_[k] = DBL_MAX;
      // Equal distances: slot order is already a heap.
      heapDist_[k] = DBL_MAX;
      heapSlot_[k] = k;
    }
  }
  // The squared distance a candidate must beat.
  double bound() const { return heapDist_[0]; }
  // Puts a star into the first farthest slot.
  void replaceFarthest(int star, double d2) {
    const int slot = heapSlot_[0];
    star_[slot] = star;
    dist_[slot] = d2;
    int i = 0;
    for (;;) {
      const int left = 2 * i + 1;
      if (left >= ROUTE_NEIGHBOURS) break;
      int child = left;
      if (left + 1 < ROUTE_NEIGHBOURS && farther(left + 1, left)) child = left + 1;
      if (heapDist_[child] < d2 || (heapDist_[child] == d2 && heapSlot_[child] > slot)) break;
      heapDist_[i] = heapDist_[child];
      heapSlot_[i] = heapSlot_[child];
      i = child;
    }
    heapDist_[i] = d2;
    heapSlot_[i] = slot;
  }
  int star(int slot) const { return star_[slot]; }
  double squared(int slot) const { return dist_[slot]; }

 private:
  // Whether heap entry a is replaced before heap entry b.
  bool farther(int a, int b) const {
    return heapDist_[a] > heapDist_[b] || (heapDist_[a] == heapDist_[b] && heapSlot_[a] < heapSlot_[b]);
  }

  int star_[ROUTE_NEIGHBOURS];
  double dist_[ROUTE_NEIGHBOURS];
  double heapDist_[ROUTE_NEIGHBOURS];
  int heapSlot_[ROUTE_NEIGHBOURS];
};

// Fills the slots of star i by the plain scan of every other star in index
// order. Squared distances are worked out a run of 16 at a time, four lanes
// at once, and a run is first checked as a whole against the current
// farthest slot (which only shrinks); only a run that holds a nearer star is
// walked one by one. Every lane does exactly the scalar arithmetic, so the
// distances are the same to the bit; where the processor has wider vector
// units a second copy of this function uses them.
WIDE_BUILD
void chooseNeighbours(const double* xs, const double* ys, const double* zs, int n, int i, NeighbourSlots& slots) {
  typedef lanes::Four Lanes;
  typedef lanes::FourMask LaneMask;
  constexpr int RUN = 16;
  constexpr int WIDTH = lanes::width<Lanes>;
  alignas(32) double run[RUN];
  const double xi = xs[i], yi = ys[i], zi = zs[i];
  const Lanes cx = {xi, xi, xi, xi}, cy = {yi, yi, yi, yi}, cz = {zi, zi, zi, zi};
  int base = 0;
  for (; base + RUN <= n; base += RUN) {
    const double bound = slots.bound();
    const Lanes limit = {bound, bound, bound, bound};
    LaneMask nearer[RUN / WIDTH];
    LaneMask any = {0, 0, 0, 0};
    for (int k = 0; k < RUN; k += WIDTH) {
      Lanes x, y, z;
      lanes::loadInto(x, xs + base + k);
      lanes::loadInto(y, ys + base + k);
      lanes::loadInto(z, zs + base + k);
      const Lanes dx = x - cx;
      const Lanes dy = y - cy;
      const Lanes dz = z - cz;
      const Lanes d2 = dx * dx + dy * dy + dz * dz;
      lanes::store(&run[k], d2);
      nearer[k / WIDTH] = d2 < limit;
      any |= nearer[k / WIDTH];
    }
    if ((any[0] | any[1] | any[2] | any[3]) == 0) continue;
    for (int g = 0; g < RUN / WIDTH; ++g) {
      for (int lane = 0; lane < WIDTH; ++lane) {
        if (nearer[g][lane] == 0) continue;
        const int k = g * WIDTH + lane;
        const int j = base + k;
        if (j != i && run[k] < slots.bound()) slots.replaceFarthest(j, run[k]);
      }
    }
  }
  for (int j = base; j < n; ++j) {
    if (j == i) continue;  // a star is never its own neighbour
    const double dx = xs[j] - xi;
    const double dy = ys[j] - yi;
    const double dz = zs[j] - zi;
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < slots.bound()) slots.replaceFarthest(j, d2);
  }
}

}  // namespace

// The fast twin of routeBuildGraphPlain. Every world setup and every load
// builds the graph of the whole cluster, which the plain scan does with a
// rescan of the 32 slots for each of n x n pairs; here each star's slots are
// a heap, most runs of stars are turned down in lanes at once, the scans are
// shared among threads and the pairs are linked without a search of the
// lists. The graph is the plain scan's, edge for edge.
std::vector<std::vector<RouteEdge>> routeBuildGraph(const std::vector<ClusterStar>& stars, unsigned workers) {
  const int n = static_cast<int>(stars.size());
  std::vector<std::vector<RouteEdge>> adjacency(static_cast<size_t>(n));
  std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n)), zs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[i] = stars[i].x;
    ys[i] = stars[i].y;
    zs[i] = stars[i].z;
  }
  constexpr size_t K = ROUTE_NEIGHBOURS;
  std::vector<int> chosen(static_cast<size_t>(n) * K);
  std::vector<double> chosenSquared(static_cast<size_t>(n) * K);
  // Each star's scan is its own, so blocks of stars go to the workers.
  constexpr int BLOCK = 64;
  runOnWorkers((n + BLOCK - 1) / BLOCK, workers, 4, [&](int block) {
    for (int i = block * BLOCK; i < std::min(n, (block + 1) * BLOCK); ++i) {
      NeighbourSlots slots;
      chooseNeighbours(xs.data(), ys.data(), zs.data(), n, i, slots);
      for (int k = 0; k < ROUTE_NEIGHBOURS; ++k) {
        chosen[i * K + k] = slots.star(k);
        chosenSquared[i * K + k] = slots.squared(k);
      }
    }
  });
  // Link every star with its slots in slot order, star by star, each pair
  // once in both directions (as routeAddEdge would). A pair is already
  // linked exactly when the other star came first and chose this one.
  auto linkedBefore = [&chosen](int i, int j) {
    if (j > i) return false;
    const int* theirs = &chosen[j * K];
    bool found = false;
    for (size_t k = 0; k < K; ++k) found |= theirs[k] == i;
    return found;
  };
  std::vector<int> degree(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    for (size_t k = 0; k < K; ++k) {
      const int j = chosen[i * K + k];
      if (j < 0 || linkedBefore(i, j)) continue;
      ++degree[i];
      ++degree[j];
    }
  }
  for (int i = 0; i < n; ++i) adjacency[i].reserve(static_cast<size_t>(degree[i]));
  for (int i = 0; i < n; ++i) {
    for (size_t k = 0; k < K; ++k) {
      const int j = chosen[i * K + k];
      if (j < 0 || linkedBefore(i, j)) continue;
      const double length = std::sqrt(chosenSquared[i * K + k]);
      adjacency[i].push_back(RouteEdge{j, length});
      adjacency[j].push_back(RouteEdge{i, length});
    }
  }
  return adjacency;
}

std::vector<std::vector<RouteEdge>> routeBuildGraphPlain(const std::vector<ClusterStar>& stars) {
  const int n = static_cast<int>(stars.size());
  std::vector<std::vector<RouteEdge>> adjacency(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int slotStar[ROUTE_NEIGHBOURS];
    double slotDist[ROUTE_NEIGHBOURS];
    for (int k = 0; k < ROUTE_NEIGHBOURS; ++k) {
      slotStar[k] = -1;
      slotDist[k] = DBL_MAX;
    }
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double dx = stars[i].x - stars[j].x, dy = stars[i].y - stars[j].y, dz = stars[i].z - stars[j].z;
      const double d2 = dx * dx + dy * dy + dz * dz;
      int far = 0;
      for (int k = 1; k < ROUTE_NEIGHBOURS; ++k) {
        if (slotDist[k] > slotDist[far]) far = k;
      }
      if (slotDist[far] > d2) {
        slotStar[far] = j;
        slotDist[far] = d2;
      }
    }
    for (int k = 0; k < ROUTE_NEIGHBOURS; ++k) {
      if (slotStar[k] >= 0) routeAddEdge(adjacency, i, slotStar[k], std::sqrt(slotDist[k]));
    }
  }
  return adjacency;
}

void Game::rebuildRouteCache() { rebuildRouteCache(0); }

void Game::rebuildRouteCache(unsigned workers) {
  routeCacheTime = time;
  const int n = starCount();
  // Star positions never change, so a table made for stars at the same
  // positions is still exact: only the stamp moves. (A loaded file brings
  // stars of its own; only the positions themselves can tell the tables
  // apart, never a fingerprint of them that a file could be made to match.)
  if (routeTableAllowed(n) && routeTable && routeTable->size() == n && routeTable->madeFor(cluster.stars)) return;
  routeTable.reset();
  if (!routeTableAllowed(n)) return;
  // The graph is all a new table needs: its rows are searched when they are
  // first asked for.
  routeTable =
      std::make_shared<const RouteTable>(routeBuildGraph(cluster.stars, workers), starPositions(cluster.stars));
}

void Game::setRouteTable(const std::vector<uint16_t>& entries) {
  const int n = starCount();
  if (n > 0 && entries.size() == static_cast<size_t>(n) * n) {
    routeTable = std::make_shared<const RouteTable>(n, entries);
  } else {
    routeTable.reset();
  }
}

std::vector<uint16_t> Game::routeTableEntries(unsigned workers) const {
  std::vector<uint16_t> entries;
  if (!routeTableUsable()) return entries;
  const int n = starCount();
  routeTable->buildAll(workers);
  entries.assign(static_cast<size_t>(n) * n, ROUTE_NO_ENTRY);
  for (int to = 0; to < n; ++to) {
    const uint16_t* row = routeTable->row(to);
    for (int from = 0; from < n; ++from) entries[static_cast<size_t>(from) * n + to] = row[from];
  }
  return entries;
}

bool Game::routeTableUsable() const { return routeTable && routeTable->size() == starCount(); }

void Game::searchRoutesInBackground() const {
  if (routeTableUsable()) RouteTable::fillInBackground(routeTable);
}

void Game::searchRoutesOfHoldings(unsigned workers) const {
  if (!routeTableUsable()) return;
  std::vector<int> stars;
  for (const Faction& f : factions) stars.insert(stars.end(), f.controlled.begin(), f.controlled.end());
  if (validAgent(playerAgent)) stars.push_back(agents[playerAgent].star);
  std::sort(stars.begin(), stars.end());
  stars.erase(std::unique(stars.begin(), stars.end()), stars.end());
  routeTable->build(stars, workers);
}

namespace {

// Scratch of a next-star question: the stars of the route read from the
// origin's row. Reused from question to question on each thread; never
// state: every question reads its route afresh.
struct NextStarScratch {
  std::vector<int> stars;
};
std::vector<int>& routeStarsScratch() {
  thread_local NextStarScratch scratch;
  return scratch.stars;
}

}  // namespace

int Game::routeNextStar(int from, int to) const {
  const int n = starCount();
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return to;
  if (!routeTableUsable()) return to;
  const RouteTable& table = *routeTable;
  const uint16_t* row = table.builtRow(to);
  if (row == nullptr) {
    // The origin's row tells the same first step when its route is sure.
    std::vector<int>& stars = routeStarsScratch();
    if (table.routeFromOrigin(from, to, false, stars)) return stars[1];
    row = table.row(to);
  }
  const uint16_t e = row[from];
  if (e == ROUTE_NO_ENTRY || e >= n) return to;
  return e;
}

double Game::routeDistance(int from, int to) const {
  if (!validStar(from) || !validStar(to)) return -1.0;
  return cachedRouteDistance(*this, from, to);
}

namespace {

// The walk of cachedRouteDistance over the destination's row (or no row).
double walkDestinationRow(const std::vector<ClusterStar>& stars, const uint16_t* row, int n, int from, int to) {
  int cur = from;
  double sum = 0.0;
  int legs = 0;
  for (;;) {
    const uint16_t e = row != nullptr ? row[cur] : ROUTE_NO_ENTRY;
    if (e == ROUTE_NO_ENTRY || e >= n) return sum + straight(stars, cur, to);
    if (e == cur) return straight(stars, from, to);
    sum += straight(stars, cur, e);
    ++legs;
    if (e == to) return sum;
    if (legs >= n) return straight(stars, from, to);
    cur = e;
  }
}

// The same sum over a route already read from the origin's row: leg by leg
// from the origin, as the walk adds them.
double sumRoute(const std::vector<ClusterStar>& stars, const std::vector<int>& route) {
  double sum = 0.0;
  for (size_t i = 1; i < route.size(); ++i) sum += straight(stars, route[i - 1], route[i]);
  return sum;
}

// cachedRouteDistance, building the origin's row (fromOrigin) or the
// destination's when neither is built.
double routeWalkDistance(const Game& game, int from, int to, bool fromOrigin) {
  const int n = game.starCount();
  if (from < 0 || to < 0 || from >= n || to >= n) return -1.0;
  if (from == to) return 0.0;
  const std::vector<ClusterStar>& stars = game.cluster.stars;
  if (!game.routeTableUsable()) return walkDestinationRow(stars, nullptr, n, from, to);
  const RouteTable& table = *game.routeTable;
  const uint16_t* row = table.builtRow(to);
  if (row == nullptr) {
    std::vector<int>& route = routeStarsScratch();
    if (table.routeFromOrigin(from, to, fromOrigin, route)) return sumRoute(stars, route);
    row = table.row(to);
  }
  return walkDestinationRow(stars, row, n, from, to);
}

}  // namespace

double cachedRouteDistance(const Game& game, int from, int to) { return routeWalkDistance(game, from, to, false); }

double cachedRouteDistanceFrom(const Game& game, int from, int to) { return routeWalkDistance(game, from, to, true); }

bool routeStars(const Game& game, int from, int to, std::vector<int>& stars, bool fromOrigin) {
  const int n = game.starCount();
  stars.clear();
  const uint16_t* row = nullptr;
  if (game.routeTableUsable()) {
    const RouteTable& table = *game.routeTable;
    row = table.builtRow(to);
    if (row == nullptr) {
      if (table.routeFromOrigin(from, to, fromOrigin, stars)) return true;
      row = table.row(to);
    }
  }
  int cur = from;
  stars.push_back(cur);
  for (int legs = 1;; ++legs) {
    int e = to;
    if (row != nullptr && row[cur] != ROUTE_NO_ENTRY && row[cur] < n) e = row[cur];
    if (e == cur) return false;
    stars.push_back(e);
    if (e == to) return true;
    if (legs >= n) return false;
    cur = e;
  }
}

double nearestOwnedDistance(const Game& game, int star, int faction) {
  double best = 1e9;
  if (!game.validStar(star) || !game.validFaction(faction)) return best;
  for (int c : game.factions[faction].controlled) {
    if (c < 0 || c >= game.starCount()) continue;
    double d = cachedRouteDistance(game, star, c);
    if (!(d >= 0.0)) d = straight(game.cluster.stars, star, c);
    best = std::min(best, d);
  }
  return best;
}
