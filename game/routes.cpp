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
#include "world/wide_build.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif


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
  std::vector<uint16_t> targets;  // search numbering (a table has at most 65534 stars)
  std::vector<double> lengths;
  std::vector<int> original;  // search number -> star index
  std::vector<int> search;    // star index -> search number
  double longest = 0.0;       // the longest edge
  int widest = 0;             // the most edges of one star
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
    const std::vector<RouteEdge>& edges = adjacency[g.original[u]];
    for (const RouteEdge& e : edges) {
      g.targets.push_back(static_cast<uint16_t>(g.search[e.to]));
      g.lengths.push_back(e.length);
      g.longest = std::max(g.longest, e.length);
    }
    g.widest = std::max(g.widest, static_cast<int>(edges.size()));
    g.offsets.push_back(static_cast<int>(g.targets.size()));
  }
  return g;
}

// The pending (distance, star) pairs of one search, handed out smallest
// first, ties by the original star index. A search only ever pushes
// distances at or above the one it took last, so the pairs are kept in
// buckets of one distance width on a ring that moves forward with the
// search; only the bucket being settled is sorted. A star may be queued more
// than once: pairs whose distance has since dropped are dropped when their
// bucket comes up, and the caller skips any that go stale after that.
class SearchQueue {
 public:
  SearchQueue(const FlatGraph& g, const double* distance)
      : graph_(g), distance_(distance), original_(g.original.data()) {
    // Any width gives the same order; this one is fine enough that a
    // bucket holds a few stars, with a ring of a few thousand slots for a
    // full cluster. A small world gets a ring to its size: about four slots
    // a star, at least 64, so that it does not clear a megabyte per search.
    const double stars = static_cast<double>(g.original.size());
    const double width = g.longest / std::clamp(4.0 * stars, 64.0, 4096.0);
    scale_ = 1.0 / (width > 0.0 && std::isfinite(width) ? width : 1.0);
    // Every queued pair lies less than one longest edge ahead of the bucket
    // being settled, so a ring this long never wraps onto itself.
    const double span = g.longest * scale_ + 4.0;
    size_t slots = 64;
    while (static_cast<double>(slots) < span) slots *= 2;
    mask_ = slots - 1;
    held_.assign(slots, 0);
    pairs_.resize(slots * SLOT_PAIRS);
    spill_.assign(slots, -1);
    bits_.assign(slots / 64, 0);
  }

  // Empties the queue (a finished search leaves it empty but for the
  // overflow storage) and moves it back to distance 0.
  void reset() {
    overflow_.clear();
    current_.clear();
    bucket_ = 0;
  }

  void push(double d, int v) {
    const size_t b = bucketOf(d);
    if (b <= bucket_) {
      // Into the bucket being settled, at its place in the order.
      current_.push_back(Pair{d, v});
      sortIn(current_.size() - 1);
      return;
    }
    const size_t slot = b & mask_;
    const uint32_t held = held_[slot];
    if (held < SLOT_PAIRS) {
      pairs_[slot * SLOT_PAIRS + held] = Pair{d, v};
    } else {
      overflow_.push_back(Spilled{Pair{d, v}, spill_[slot]});
      spill_[slot] = static_cast<int>(overflow_.size() - 1);
    }
    held_[slot] = held + 1;
    bits_[slot >> 6] |= uint64_t{1} << (slot & 63);
    ++queued_;
  }

  // Takes the smallest pair; false when the queue is empty.
  bool pop(double& d, int& v) {
    while (current_.empty()) {
      if (queued_ == 0) return false;
      advance();
    }
    d = current_.back().d;
    v = current_.back().v;
    current_.pop_back();
    return true;
  }

 private:
  static constexpr uint32_t SLOT_PAIRS = 8;  // pairs a slot holds in place
  struct Pair {
    double d;
    int v;
  };
  struct Spilled {
    Pair pair;
    int next;
  };

  size_t bucketOf(double d) const {
    constexpr double LAST = 4.0e18;
    const double b = d * scale_;
    return b < LAST ? static_cast<size_t>(b) : static_cast<size_t>(LAST);
  }
  // Whether a comes before b in the order the pairs leave the queue.
  bool before(const Pair& a, const Pair& b) const {
    return a.d < b.d || (a.d == b.d && original_[a.v] < original_[b.v]);
  }
  // Moves pair i of the settled bucket down to its place among the pairs
  // before it (kept largest first).
  void sortIn(size_t i) {
    for (; i > 0 && before(current_[i - 1], current_[i]); --i) std::swap(current_[i - 1], current_[i]);
  }
  void take(const Pair& p) {
    if (!(p.d > distance_[p.v])) current_.push_back(p);
  }

  // Moves to the nearest occupied bucket and sorts its live pairs, largest
  // first.
  void advance() {
    const size_t from = bucket_ & mask_;
    const size_t slot = nextSlot((from + 1) & mask_);
    bucket_ += (slot - from) & mask_;
    const uint32_t held = held_[slot];
    const Pair* p = &pairs_[slot * SLOT_PAIRS];
    for (uint32_t i = 0; i < std::min(held, SLOT_PAIRS); ++i) take(p[i]);
    for (int i = spill_[slot]; i >= 0; i = overflow_[i].next) take(overflow_[i].pair);
    spill_[slot] = -1;
    held_[slot] = 0;
    bits_[slot >> 6] &= ~(uint64_t{1} << (slot & 63));
    queued_ -= held;
    for (size_t i = 1; i < current_.size(); ++i) sortIn(i);
    // The graph is too big for the nearest caches and the stars settle in
    // no useful memory order: fetch the edges of the next bucket's stars
    // while this one is worked through.
    if (queued_ > 0) {
      const size_t next = nextSlot((slot + 1) & mask_);
      const Pair* q = &pairs_[next * SLOT_PAIRS];
      const uint32_t n = std::min(held_[next], SLOT_PAIRS);
      for (uint32_t i = 0; i < n; ++i) warm(q[i].v);
    }
  }
  void warm(int v) const {
    const int first = graph_.offsets[v];
    const int end = graph_.offsets[v + 1];
    for (int i = first; i < end; i += 32) __builtin_prefetch(graph_.targets.data() + i);
    for (int i = first; i < end; i += 8) __builtin_prefetch(graph_.lengths.data() + i);
  }
  // The first occupied slot at or after the given one, going round the ring.
  size_t nextSlot(size_t slot) const {
    const size_t words = bits_.size();
    size_t w = slot >> 6;
    uint64_t b = bits_[w] & (~uint64_t{0} << (slot & 63));
    for (size_t k = 0; b == 0 && k < words; ++k) {
      w = (w + 1) % words;
      b = bits_[w];
    }
    return w * 64 + static_cast<size_t>(__builtin_ctzll(b));
  }

  const FlatGraph& graph_;  // its edges are fetched ahead of the stars' turn
  double scale_ = 1.0;
  size_t mask_ = 63;
  size_t bucket_ = 0;  // the bucket being settled
  size_t queued_ = 0;  // pairs waiting on the ring
  std::vector<uint32_t> held_;  // pairs in each slot
  std::vector<Pair> pairs_;     // SLOT_PAIRS a slot
  std::vector<int> spill_;      // first overflow pair of each slot, -1 none
  std::vector<Spilled> overflow_;
  std::vector<uint64_t> bits_;  // occupied slots
  std::vector<Pair> current_;   // the bucket being settled, largest first
  const double* distance_;
  const int* original_;
};

// The edges of one settled star that give a strictly shorter way to their
// target, in edge order: targets into `star`, new distances into `way`, and
// the count as the result. Both arrays need room for the edge count.
int findShorterWays(const uint16_t* targets, const double* lengths, int count, double d, const double* dist,
                     int* star, double* way) {
  int found = 0;
  for (int i = 0; i < count; ++i) {
    const double nd = d + lengths[i];
    const int v = targets[i];
    // Written every time and kept only when shorter: which edges win is
    // not predictable, so a branch here costs more than the stores.
    star[found] = v;
    way[found] = nd;
    found += dist[v] > nd;
  }
  return found;
}

// One route worker: takes blocks of sources from the shared counter, runs a
// shortest-path search from each and writes their columns of the table.
void routeWorker(const FlatGraph& g, int n, std::atomic<int>& nextBlock, uint16_t* table) {
  std::vector<double> distance(static_cast<size_t>(n));
  std::vector<int> pred(static_cast<size_t>(n));
  std::vector<uint16_t> predecessors(static_cast<size_t>(SOURCE_BLOCK) * n);  // star numbering
  SearchQueue queue(g, distance.data());
  const int* offsets = g.offsets.data();
  const uint16_t* targets = g.targets.data();
  const double* lengths = g.lengths.data();
  std::vector<int> shorterStars(static_cast<size_t>(g.widest) + 1);
  std::vector<double> shorterWays(static_cast<size_t>(g.widest) + 1);
  int* nearer = shorterStars.data();
  double* way = shorterWays.data();
  double* dist = distance.data();
  int* before = pred.data();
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
      queue.reset();
      dist[s] = 0.0;
      queue.push(0.0, s);
      double d;
      int u;
      while (queue.pop(d, u)) {
        if (d > dist[u]) continue;  // superseded by a shorter way
        const int from = offsets[u];
        const int edges = offsets[u + 1] - from;
        const int shorter = findShorterWays(targets + from, lengths + from, edges, d, dist, nearer, way);
        // A star has at most one edge to another, so each is queued once,
        // in edge order.
        for (int c = 0; c < shorter; ++c) {
          const int v = nearer[c];
          dist[v] = way[c];
          before[v] = u;
          queue.push(way[c], v);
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

// Sizes the table to the given number of entries, all marked missing. A
// new table is 128 MiB at the standard cluster size; on Linux it is asked
// for in large pages first, since touching it in small ones costs a third
// of a second of page faults.
void sizeTable(std::vector<uint16_t>& table, size_t entries) {
  if (table.capacity() < entries) {
    std::vector<uint16_t>().swap(table);
    table.reserve(entries);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t LARGE_PAGE = uintptr_t{2} << 20;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(table.data());
    const uintptr_t end = begin + entries * sizeof(uint16_t);
    const uintptr_t first = (begin + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    if (end > first + LARGE_PAGE) {
      // Only advice: the table works the same if the system declines.
      madvise(reinterpret_cast<void*>(first), (end - first) & ~(LARGE_PAGE - 1), MADV_HUGEPAGE);
    }
#endif
  }
  table.assign(entries, ROUTE_NO_ENTRY);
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
  typedef double Lanes __attribute__((vector_size(32)));
  typedef long long LaneMask __attribute__((vector_size(32)));
  constexpr int RUN = 16;
  constexpr int WIDTH = 4;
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
      std::memcpy(&x, xs + base + k, sizeof x);
      std::memcpy(&y, ys + base + k, sizeof y);
      std::memcpy(&z, zs + base + k, sizeof z);
      const Lanes dx = x - cx;
      const Lanes dy = y - cy;
      const Lanes dz = z - cz;
      const Lanes d2 = dx * dx + dy * dy + dz * dz;
      std::memcpy(&run[k], &d2, sizeof d2);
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

std::vector<std::vector<RouteEdge>> routeBuildGraph(const std::vector<ClusterStar>& stars) {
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
  for (int i = 0; i < n; ++i) {
    NeighbourSlots slots;
    chooseNeighbours(xs.data(), ys.data(), zs.data(), n, i, slots);
    for (int k = 0; k < ROUTE_NEIGHBOURS; ++k) {
      chosen[i * K + k] = slots.star(k);
      chosenSquared[i * K + k] = slots.squared(k);
    }
  }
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

void routeFillTable(const std::vector<std::vector<RouteEdge>>& adjacency, std::vector<uint16_t>& table,
                    unsigned workers) {
  const int n = static_cast<int>(adjacency.size());
  // The search needs edges between stars of the graph, of finite lengths
  // that are never negative: anything else would send it round for ever.
  const auto usable = [n](const std::vector<RouteEdge>& edges) {
    return std::all_of(edges.begin(), edges.end(), [n](const RouteEdge& e) {
      return e.to >= 0 && e.to < n && e.length >= 0.0 && std::isfinite(e.length);
    });
  };
  if (!routeTableAllowed(n) || !std::all_of(adjacency.begin(), adjacency.end(), usable)) {
    table.clear();
    return;
  }
  sizeTable(table, static_cast<size_t>(n) * n);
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
