#include "game/routes.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "game/game.h"

namespace {

// Sources are handed to the workers in blocks of this many, so that a worker
// writes whole 64-byte runs of each table row and two workers never write
// into the same run.
constexpr int SOURCE_BLOCK = 32;

// The graph in flat arrays, edges of each star in list order. The search
// runs on stars renumbered along the graph (breadth first from star 0), so
// that neighbours sit near each other in memory; ties are still broken by
// the original star index, so the result is the same as on the original
// numbering.
struct FlatGraph {
  std::vector<int> offsets;  // n + 1, in search numbering
  std::vector<int> targets;  // search numbering
  std::vector<double> lengths;
  std::vector<int> original;  // search number -> star index
  std::vector<int> search;    // star index -> search number
};

FlatGraph flatten(const std::vector<std::vector<RouteEdge>>& adjacency) {
  const int n = static_cast<int>(adjacency.size());
  FlatGraph g;
  g.search.assign(static_cast<size_t>(n), -1);
  g.original.reserve(static_cast<size_t>(n));
  for (int root = 0; root < n; ++root) {
    if (g.search[root] >= 0) continue;
    size_t head = g.original.size();
    g.search[root] = static_cast<int>(g.original.size());
    g.original.push_back(root);
    while (head < g.original.size()) {
      const int u = g.original[head++];
      for (const RouteEdge& e : adjacency[u]) {
        if (g.search[e.to] < 0) {
          g.search[e.to] = static_cast<int>(g.original.size());
          g.original.push_back(e.to);
        }
      }
    }
  }
  g.offsets.reserve(static_cast<size_t>(n) + 1);
  g.offsets.push_back(0);
  for (int u = 0; u < n; ++u) {
    for (const RouteEdge& e : adjacency[g.original[u]]) {
      g.targets.push_back(g.search[e.to]);
      g.lengths.push_back(e.length);
    }
    g.offsets.push_back(static_cast<int>(g.targets.size()));
  }
  return g;
}

// A 4-ary min-heap of stars keyed by (distance, star index), with each star
// at most once (its entry moves up when its distance drops). Because the
// keys are unique it settles stars in exactly the order of a binary heap
// with stale duplicates, skipped on the way out, at a fraction of the cost.
class StarHeap {
 public:
  StarHeap(int n, const int* original) : pos_(static_cast<size_t>(n), -1), original_(original) {
    heap_.reserve(static_cast<size_t>(n));
  }

  void reset(const double* dist) {
    for (int v : heap_) pos_[v] = -1;
    heap_.clear();
    dist_ = dist;
  }
  bool empty() const { return heap_.empty(); }
  // Adds a star or moves it up after its distance dropped.
  void pushOrDecrease(int v) {
    int i = pos_[v];
    if (i < 0) {
      i = static_cast<int>(heap_.size());
      heap_.push_back(v);
    }
    siftUp(i, v);
  }
  int popMin() {
    const int top = heap_[0];
    pos_[top] = -2;  // settled
    const int last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) siftDown(0, last);
    return top;
  }
  void forgetSettled(int v) { pos_[v] = -1; }

 private:
  bool before(int a, int b) const {
    return dist_[a] < dist_[b] || (dist_[a] == dist_[b] && original_[a] < original_[b]);
  }
  void place(int i, int v) {
    heap_[i] = v;
    pos_[v] = i;
  }
  void siftUp(int i, int v) {
    while (i > 0) {
      const int parent = (i - 1) / 4;
      if (!before(v, heap_[parent])) break;
      place(i, heap_[parent]);
      i = parent;
    }
    place(i, v);
  }
  void siftDown(int i, int v) {
    const int n = static_cast<int>(heap_.size());
    for (;;) {
      const int first = 4 * i + 1;
      if (first >= n) break;
      int best = first;
      const int end = std::min(first + 4, n);
      for (int c = first + 1; c < end; ++c) {
        if (before(heap_[c], heap_[best])) best = c;
      }
      if (!before(heap_[best], v)) break;
      place(i, heap_[best]);
      i = best;
    }
    place(i, v);
  }

  std::vector<int> heap_;
  std::vector<int> pos_;  // index in heap_, -1 not queued, -2 settled
  const double* dist_ = nullptr;
  const int* original_;
};

// One route worker: takes blocks of sources from the shared counter, runs a
// shortest-path search from each and writes their columns of the table.
void routeWorker(const FlatGraph& g, int n, std::atomic<int>& nextBlock, uint16_t* table) {
  std::vector<double> distance(static_cast<size_t>(n));
  std::vector<int> pred(static_cast<size_t>(n));
  std::vector<uint16_t> predecessors(static_cast<size_t>(SOURCE_BLOCK) * n);  // star numbering
  std::vector<int> settled;
  settled.reserve(static_cast<size_t>(n));
  StarHeap heap(n, g.original.data());
  const int blocks = (n + SOURCE_BLOCK - 1) / SOURCE_BLOCK;
  for (;;) {
    const int block = nextBlock.fetch_add(1);
    if (block >= blocks) return;
    const int first = block * SOURCE_BLOCK;
    const int count = std::min(SOURCE_BLOCK, n - first);
    for (int k = 0; k < count; ++k) {
      const int star = first + k;
      const int s = g.search[star];
      std::fill(distance.begin(), distance.end(), DBL_MAX);
      std::fill(pred.begin(), pred.end(), s);
      for (int v : settled) heap.forgetSettled(v);
      settled.clear();
      heap.reset(distance.data());
      distance[s] = 0.0;
      heap.pushOrDecrease(s);
      while (!heap.empty()) {
        const int u = heap.popMin();
        settled.push_back(u);
        const double d = distance[u];
        for (int i = g.offsets[u]; i < g.offsets[u + 1]; ++i) {
          const double nd = d + g.lengths[i];
          const int v = g.targets[i];
          if (distance[v] > nd) {
            distance[v] = nd;
            pred[v] = u;
            heap.pushOrDecrease(v);
          }
        }
      }
      pred[s] = s;
      uint16_t* out = &predecessors[static_cast<size_t>(k) * n];
      for (int v = 0; v < n; ++v) out[g.original[v]] = static_cast<uint16_t>(g.original[pred[v]]);
    }
    // Row by row, the block's columns are one contiguous run.
    for (int i = 0; i < n; ++i) {
      uint16_t* row = table + static_cast<size_t>(i) * n + first;
      for (int k = 0; k < count; ++k) row[k] = predecessors[static_cast<size_t>(k) * n + i];
    }
  }
}

// A fingerprint of the star positions a table was built for.
uint64_t positionsKey(const std::vector<ClusterStar>& stars) {
  uint64_t h = 1469598103934665603ull ^ stars.size();
  auto mix = [&h](double v) {
    uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    h ^= bits;
    h *= 1099511628211ull;
  };
  for (const ClusterStar& s : stars) {
    mix(s.x);
    mix(s.y);
    mix(s.z);
  }
  return h == 0 ? 1 : h;
}

double straight(const std::vector<ClusterStar>& stars, int a, int b) { return distanceBetween(stars[a], stars[b]); }

}  // namespace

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

std::vector<std::vector<RouteEdge>> routeBuildGraph(const std::vector<ClusterStar>& stars) {
  const int n = static_cast<int>(stars.size());
  std::vector<std::vector<RouteEdge>> adjacency(static_cast<size_t>(n));
  std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n)), zs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[i] = stars[i].x;
    ys[i] = stars[i].y;
    zs[i] = stars[i].z;
  }
  constexpr int SCAN_BLOCK = 512;
  double block[SCAN_BLOCK];
  for (int i = 0; i < n; ++i) {
    int slotStar[ROUTE_NEIGHBOURS];
    double slotDist[ROUTE_NEIGHBOURS];
    for (int k = 0; k < ROUTE_NEIGHBOURS; ++k) {
      slotStar[k] = -1;
      slotDist[k] = DBL_MAX;
    }
    // The slot holding the largest squared distance (the first such slot).
    int farthest = 0;
    const double xi = xs[i], yi = ys[i], zi = zs[i];
    // Squared distances a block at a time (a loop the compiler vectorises),
    // then the rare candidates nearer than the current farthest slot, in
    // index order.
    for (int base = 0; base < n; base += SCAN_BLOCK) {
      const int end = std::min(base + SCAN_BLOCK, n);
      for (int j = base; j < end; ++j) {
        const double dx = xs[j] - xi;
        const double dy = ys[j] - yi;
        const double dz = zs[j] - zi;
        block[j - base] = dx * dx + dy * dy + dz * dz;
      }
      for (int j = base; j < end; ++j) {
        const double d2 = block[j - base];
        if (!(slotDist[farthest] > d2) || j == i) continue;
        slotStar[farthest] = j;
        slotDist[farthest] = d2;
        farthest = 0;
        for (int k = 1; k < ROUTE_NEIGHBOURS; ++k) {
          if (slotDist[k] > slotDist[farthest]) farthest = k;
        }
      }
    }
    for (int k = 0; k < ROUTE_NEIGHBOURS; ++k) {
      if (slotStar[k] >= 0) routeAddEdge(adjacency, i, slotStar[k], std::sqrt(slotDist[k]));
    }
  }
  return adjacency;
}

void routeFillTable(const std::vector<std::vector<RouteEdge>>& adjacency, std::vector<uint16_t>& table,
                    unsigned workers) {
  const int n = static_cast<int>(adjacency.size());
  table.assign(static_cast<size_t>(n) * n, ROUTE_NO_ENTRY);
  if (n == 0) return;
  const FlatGraph g = flatten(adjacency);
  if (workers == 0) {
    workers = std::thread::hardware_concurrency();
    if (workers == 0) workers = 4;
  }
  const unsigned blocks = static_cast<unsigned>((n + SOURCE_BLOCK - 1) / SOURCE_BLOCK);
  workers = std::min(workers, blocks);
  std::atomic<int> nextBlock{0};
  uint16_t* data = table.data();
  std::vector<std::thread> threads;
  threads.reserve(workers);
  // The calling thread is the last worker; it also takes whatever a thread
  // that could not be started would have done.
  for (unsigned w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(routeWorker, std::cref(g), n, std::ref(nextBlock), data);
    } catch (const std::system_error&) {
      break;
    }
  }
  routeWorker(g, n, nextBlock, data);
  for (std::thread& t : threads) t.join();
}

void Game::rebuildRouteCache() { rebuildRouteCache(0); }

void Game::rebuildRouteCache(unsigned workers) {
  routeCacheTime = time;
  const int n = starCount();
  const uint64_t key = positionsKey(cluster.stars);
  // Star positions never change, so a table built for the same stars is
  // still exact: only the stamp moves.
  if (routeTableAllowed(n) && routeCacheStars == key &&
      routeNextHop.size() == static_cast<size_t>(n) * n) {
    return;
  }
  routeNextHop.clear();
  routeCacheStars = 0;
  if (!routeTableAllowed(n)) return;
  const std::vector<std::vector<RouteEdge>> adjacency = routeBuildGraph(cluster.stars);
  routeFillTable(adjacency, routeNextHop, workers);
  routeCacheStars = key;
}

int Game::routeNextStar(int from, int to) const {
  const int n = starCount();
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return to;
  if (routeNextHop.size() != static_cast<size_t>(n) * n) return to;
  const uint16_t e = routeNextHop[static_cast<size_t>(from) * n + to];
  if (e == ROUTE_NO_ENTRY || e >= n) return to;
  return e;
}

double Game::routeDistance(int from, int to) const {
  if (!validStar(from) || !validStar(to)) return -1.0;
  return cachedRouteDistance(*this, from, to);
}

double cachedRouteDistance(const Game& game, int from, int to) {
  const int n = game.starCount();
  if (from < 0 || to < 0 || from >= n || to >= n) return -1.0;
  if (from == to) return 0.0;
  const std::vector<ClusterStar>& stars = game.cluster.stars;
  const bool tableUsable = game.routeNextHop.size() == static_cast<size_t>(n) * n;
  int cur = from;
  double sum = 0.0;
  int legs = 0;
  for (;;) {
    const uint16_t e = tableUsable ? game.routeNextHop[static_cast<size_t>(cur) * n + to] : ROUTE_NO_ENTRY;
    if (e == ROUTE_NO_ENTRY || e >= n) return sum + straight(stars, cur, to);
    if (e == cur) return straight(stars, from, to);
    sum += straight(stars, cur, e);
    ++legs;
    if (e == to) return sum;
    if (legs >= n) return straight(stars, from, to);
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
