// The route table's searches: one shortest-path search over the star graph
// per destination row, built when a row is first asked for.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif


#include "game/routes.h"
#include "game/workers.h"

// The graph in flat arrays, edges of each star in list order. The search
// runs on stars renumbered along the graph (breadth first from star 0), so
// that neighbours sit near each other in memory; ties are still broken by
// the original star index, so the result is the same as on the original
// numbering.
struct RouteGraph {
  std::vector<int> offsets;       // n + 1, in search numbering
  std::vector<uint16_t> targets;  // search numbering (a table has at most 65534 stars)
  std::vector<double> lengths;
  std::vector<int> original;  // search number -> star index
  std::vector<int> search;    // star index -> search number
  double longest = 0.0;       // the longest edge
  int widest = 0;             // the most edges of one star
};

// What a row holds: the next hops toward its destination, and for each star
// whether the route from the destination to it is the only one of about its
// length (then the search from that star takes the same route back).
struct RouteTable::Row {
  std::vector<uint16_t> next;  // star index -> next star toward the destination
  std::vector<uint64_t> sure;  // one bit per star index
  bool isSure(int star) const { return !sure.empty() && ((sure[static_cast<size_t>(star) >> 6] >> (star & 63)) & 1u); }
};

namespace {

RouteGraph flatten(const std::vector<std::vector<RouteEdge>>& adjacency) {
  const int n = static_cast<int>(adjacency.size());
  RouteGraph g;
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
  // `labels` holds each star's distance so far at 2 x its search number.
  SearchQueue(const RouteGraph& g, const double* labels)
      : graph_(g), labels_(labels), original_(g.original.data()) {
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
    if (!(p.d > labels_[2 * static_cast<size_t>(p.v)])) current_.push_back(p);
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

  const RouteGraph& graph_;  // its edges are fetched ahead of the stars' turn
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
  const double* labels_;
  const int* original_;
};

// Each star's two labels side by side (one memory fetch for both): its
// distance so far at 2v, and at 2v + 1 its rival, the shortest way offered
// to it other than its own. Every way offered to a star that does not become
// its way (a longer one offered now, or the one it held until now) lowers
// its rival; once the search is done each neighbour has offered one.
//
// The edges of one settled star that give a strictly shorter way to their
// target, in edge order: targets into `star`, new distances into `way`, and
// the count as the result. Both arrays need room for the edge count. The
// distances are not changed here.
int findShorterWays(const uint16_t* targets, const double* lengths, int count, double d, double* labels,
                         int* star, double* way) {
  int found = 0;
  for (int i = 0; i < count; ++i) {
    const double nd = d + lengths[i];
    const int v = targets[i];
    double* label = labels + 2 * static_cast<size_t>(v);
    // Written every time and kept only when shorter: which edges win is
    // not predictable, so a branch here costs more than the stores.
    star[found] = v;
    way[found] = nd;
    label[1] = std::min(label[1], std::max(nd, label[0]));
    found += label[0] > nd;
  }
  return found;
}

// Scratch of the row search: what one thread needs to search one table's
// graph. Reused from row to row (and made again for another table), so that
// a row allocates nothing; never state: every search fills the labels,
// predecessors and queue it reads.
struct SearchScratch {
  uint64_t table = 0;  // the table it was made for
  std::vector<double> labels;   // distance and rival of each star, side by side
  std::vector<int> pred;
  std::vector<int> order;       // stars in the order they were settled
  std::vector<double> slack;    // least margin of the way to each star
  std::vector<int> nearer;
  std::vector<double> way;
  std::unique_ptr<SearchQueue> queue;

  void prepare(const RouteGraph& g, uint64_t id) {
    if (table == id && queue) return;
    const size_t n = g.original.size();
    table = id;
    labels.assign(2 * n, DBL_MAX);
    pred.assign(n, 0);
    order.clear();
    order.reserve(n);
    slack.assign(n, 0.0);
    nearer.assign(static_cast<size_t>(g.widest) + 1, 0);
    way.assign(static_cast<size_t>(g.widest) + 1, 0.0);
    queue = std::make_unique<SearchQueue>(g, labels.data());
  }
};

SearchScratch& searchScratch() {
  thread_local SearchScratch scratch;
  return scratch;
}

// The row of a search that settled more stars than its graph holds: every
// star flies straight to the root, surely. Whatever the search left queued
// goes with the scratch, which the next search makes again.
__attribute__((noinline, cold)) void overrunRow(SearchScratch& sc, int root, int n, RouteTable::Row& row) {
  sc.table = 0;
  sc.queue = nullptr;
  row.next.assign(static_cast<size_t>(n), static_cast<uint16_t>(root));
  row.sure.assign((static_cast<size_t>(n) + 63) / 64, ~uint64_t{0});
  const size_t tail = static_cast<size_t>(n) & 63;
  if (tail != 0) row.sure.back() &= (uint64_t{1} << tail) - 1;
}

// The search from the destination `root` (a star index): Dijkstra with lazy
// deletion, ties by the lower star index, among equally short ways the
// first one found keeping its predecessor. The fast twin of the search of
// routeFillTablePlain: rows are searched while the game runs, as they are
// first asked for and in the background, so the graph is searched in a
// numbering along its edges, the pending stars wait in buckets of one
// distance width rather than in a heap, and the edges of the next bucket's
// stars are fetched ahead. Each row is the plain search's. Fills the row's next hops (the
// predecessor of each star, which on an undirected graph is the next star
// on its way to the root; a star never reached keeps the root itself) and
// its sure bits.
//
// A star is queued again only for a strictly shorter way, so each is settled
// once: a search that settles more stars than the graph holds has gone wrong
// (an equal way taken as shorter would go round for ever, or queue the
// exponentially many equal ways of a lattice) and stops at once, with the
// row of a root that reaches no star, as the plain search does.
void searchRow(const RouteGraph& g, uint64_t id, int root, RouteTable::Row& row) {
  const int n = static_cast<int>(g.original.size());
  SearchScratch& sc = searchScratch();
  sc.prepare(g, id);
  const int* offsets = g.offsets.data();
  const uint16_t* targets = g.targets.data();
  const double* lengths = g.lengths.data();
  double* labels = sc.labels.data();
  const auto dist = [labels](int v) -> double& { return labels[2 * static_cast<size_t>(v)]; };
  const auto rival = [labels](int v) { return labels[2 * static_cast<size_t>(v) + 1]; };
  int* before = sc.pred.data();
  const int s = g.search[root];
  std::fill(sc.labels.begin(), sc.labels.end(), DBL_MAX);
  std::fill(sc.pred.begin(), sc.pred.end(), s);
  sc.order.clear();
  SearchQueue& queue = *sc.queue;
  queue.reset();
  dist(s) = 0.0;
  queue.push(0.0, s);
  double d;
  int u;
  while (queue.pop(d, u)) {
    if (d > dist(u)) continue;  // superseded by a shorter way
    sc.order.push_back(u);
    if (sc.order.size() > static_cast<size_t>(n)) {
      overrunRow(sc, root, n, row);
      return;
    }
    const int from = offsets[u];
    const int edges = offsets[u + 1] - from;
    const int shorter =
        findShorterWays(targets + from, lengths + from, edges, d, labels, sc.nearer.data(), sc.way.data());
    // A star has at most one edge to another, so each is queued once, in
    // edge order.
    for (int c = 0; c < shorter; ++c) {
      const int v = sc.nearer[c];
      dist(v) = sc.way[c];
      before[v] = u;
      queue.push(sc.way[c], v);
    }
  }

  row.next.resize(static_cast<size_t>(n));
  for (int v = 0; v < n; ++v) row.next[g.original[v]] = static_cast<uint16_t>(g.original[before[v]]);
  row.next[root] = static_cast<uint16_t>(root);

  // The sure bits. Any other way from the root to a star v leaves the tree
  // of this search for the last time by an edge (a, w) into a star w of the
  // tree's way to v, other than w's own tree edge, so it is longer by at
  // least d(a) + length - d(w) >= rival(w) - d(w), up to rounding (for the
  // root, whose way is no edge at all, every edge into it counts). When that
  // margin is clearly above the rounding of any sum of the way (well under a
  // millionth of a millionth of the longest distance here) for every w on
  // the way, no other way comes near, and the search from v finds the same
  // way back, summed in the opposite order. Stars never reached are sure as
  // well: from them the table flies straight to the root, and from the root
  // straight to them.
  double farthest = 0.0;
  for (int w : sc.order) farthest = std::max(farthest, dist(w));
  const double margin = 1e-9 * (1.0 + farthest + g.longest);
  double* pathSlack = sc.slack.data();
  row.sure.assign((static_cast<size_t>(n) + 63) / 64, ~uint64_t{0});
  for (int w : sc.order) {
    const double least = rival(w) - dist(w);
    pathSlack[w] = w == s ? least : std::min(least, pathSlack[before[w]]);
    if (!(pathSlack[w] > margin)) {
      const int star = g.original[w];
      row.sure[static_cast<size_t>(star) >> 6] &= ~(uint64_t{1} << (star & 63));
    }
  }
  const size_t tail = static_cast<size_t>(n) & 63;
  if (tail != 0) row.sure.back() &= (uint64_t{1} << tail) - 1;
}

uint64_t nextTableId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace

bool routeGraphUsable(const std::vector<std::vector<RouteEdge>>& adjacency) {
  const int n = static_cast<int>(adjacency.size());
  if (!routeTableAllowed(n) && n != 0) return false;
  // The search needs edges between stars of the graph, of finite lengths
  // that are never negative: anything else would send it round for ever.
  return std::all_of(adjacency.begin(), adjacency.end(), [n](const std::vector<RouteEdge>& edges) {
    return std::all_of(edges.begin(), edges.end(), [n](const RouteEdge& e) {
      return e.to >= 0 && e.to < n && e.length >= 0.0 && std::isfinite(e.length);
    });
  });
}

RouteTable::RouteTable(const std::vector<std::vector<RouteEdge>>& adjacency, StarPositions stars)
    : stars_(std::move(stars)), id_(nextTableId()) {
  // A graph that cannot be searched gives a table of no stars, which no game
  // takes for its own.
  if (!routeGraphUsable(adjacency)) return;
  n_ = static_cast<int>(adjacency.size());
  graph_ = std::make_unique<RouteGraph>(flatten(adjacency));
  rows_ = std::make_unique<std::atomic<const Row*>[]>(static_cast<size_t>(n_));
  for (int i = 0; i < n_; ++i) rows_[i].store(nullptr, std::memory_order_relaxed);
}

RouteTable::RouteTable(int n, const std::vector<uint16_t>& entries)
    : n_(n), id_(nextTableId()), rows_(std::make_unique<std::atomic<const Row*>[]>(static_cast<size_t>(n))) {
  for (int to = 0; to < n; ++to) {
    Row* row = new Row;
    row->next.resize(static_cast<size_t>(n));
    for (int from = 0; from < n; ++from) row->next[from] = entries[static_cast<size_t>(from) * n + to];
    rows_[to].store(row, std::memory_order_relaxed);
  }
  built_.store(n, std::memory_order_relaxed);
}

RouteTable::~RouteTable() {
  for (int i = 0; i < n_; ++i) delete rows_[i].load(std::memory_order_relaxed);
}

const RouteTable::Row* RouteTable::rowOf(int to, bool build) const {
  const Row* row = rows_[to].load(std::memory_order_acquire);
  if (row != nullptr || !build || !graph_) return row;
  auto fresh = std::make_unique<Row>();
  searchRow(*graph_, id_, to, *fresh);
  // Another thread may have built the same row meanwhile: the two are equal,
  // and the first one published stays.
  const Row* expected = nullptr;
  if (rows_[to].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) {
    built_.fetch_add(1, std::memory_order_relaxed);
    return fresh.release();
  }
  return expected;
}

const uint16_t* RouteTable::row(int to) const { return rowOf(to, true)->next.data(); }

const uint16_t* RouteTable::builtRow(int to) const {
  const Row* row = rowOf(to, false);
  return row != nullptr ? row->next.data() : nullptr;
}

bool RouteTable::routeFromOrigin(int from, int to, bool build, std::vector<int>& stars) const {
  const Row* row = rowOf(from, build);
  if (row == nullptr || !row->isSure(to)) return false;
  // The origin's tree leads from `to` back to `from`; the route is that way
  // turned round.
  stars.clear();
  int cur = to;
  stars.push_back(cur);
  while (cur != from) {
    const int back = row->next[cur];
    if (back == cur || static_cast<int>(stars.size()) > n_) break;  // never reached: straight
    cur = back;
    stars.push_back(cur);
  }
  if (stars.back() != from) stars.push_back(from);
  std::reverse(stars.begin(), stars.end());
  return true;
}

void RouteTable::buildAll(unsigned workers) const {
  if (!graph_) return;
  runOnWorkers(n_, workers, 8, [this](int to) { rowOf(to, true); });
}

void RouteTable::build(const std::vector<int>& destinations, unsigned workers) const {
  if (!graph_) return;
  runOnWorkers(static_cast<int>(destinations.size()), workers, 4, [this, &destinations](int i) {
    const int to = destinations[static_cast<size_t>(i)];
    if (to >= 0 && to < n_) rowOf(to, true);
  });
}

void routeFillTable(const std::vector<std::vector<RouteEdge>>& adjacency, std::vector<uint16_t>& table,
                    unsigned workers) {
  const int n = static_cast<int>(adjacency.size());
  if (n == 0 || !routeGraphUsable(adjacency)) {
    table.clear();
    return;
  }
  const RouteTable routes(adjacency, StarPositions());
  routes.buildAll(workers);
  table.assign(static_cast<size_t>(n) * n, ROUTE_NO_ENTRY);
  for (int to = 0; to < n; ++to) {
    const uint16_t* row = routes.builtRow(to);
    for (int from = 0; from < n; ++from) table[static_cast<size_t>(from) * n + to] = row[from];
  }
}

void routeFillTablePlain(const std::vector<std::vector<RouteEdge>>& adjacency, std::vector<uint16_t>& table) {
  const int n = static_cast<int>(adjacency.size());
  if (n == 0 || !routeGraphUsable(adjacency)) {
    table.clear();
    return;
  }
  table.assign(static_cast<size_t>(n) * n, ROUTE_NO_ENTRY);
  using Entry = std::pair<double, int>;
  for (int s = 0; s < n; ++s) {
    std::vector<double> dist(static_cast<size_t>(n), DBL_MAX);
    std::vector<int> pred(static_cast<size_t>(n), s);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    dist[s] = 0.0;
    heap.emplace(0.0, s);
    int settled = 0;
    while (!heap.empty()) {
      const auto [d, u] = heap.top();
      heap.pop();
      if (d > dist[u]) continue;
      // Each star is settled once; past that the search has gone wrong, and
      // its column is that of a star that reaches no other.
      if (++settled > n) {
        std::fill(pred.begin(), pred.end(), s);
        break;
      }
      for (const RouteEdge& e : adjacency[u]) {
        const double nd = d + e.length;
        if (dist[e.to] > nd) {
          dist[e.to] = nd;
          pred[e.to] = u;
          heap.emplace(nd, e.to);
        }
      }
    }
    for (int i = 0; i < n; ++i) table[static_cast<size_t>(i) * n + s] = static_cast<uint16_t>(i == s ? s : pred[i]);
  }
}

namespace {

// The background searchers: a few threads of low priority that search the
// rows of the table handed over last, which they hold only weakly, so a
// table no game uses any more is given up.
class BackgroundSearchers {
 public:
  ~BackgroundSearchers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    threads_.join();
  }

  void hand(const std::shared_ptr<const RouteTable>& table) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      start();
      if (threads_.size() == 0) return;
      table_ = table;
      next_ = 0;
      ++generation_;
      busy_ = threads_.size();
    }
    wake_.notify_all();
  }

  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0; });
  }

 private:
  // Starts the searchers once. Those that cannot be started are not there;
  // with none at all, rows are searched as the game asks for them.
  void start() {
    if (started_) return;
    started_ = true;
    // Two fewer than the processors, but one on a machine of two: at low
    // priority it still leaves the threads of the game their processors.
    const int usable = usableProcessors();
    const int count = usable < 2 ? 0 : std::max(1, usable - 2);
    threads_.start(count, [this](int) { loop(); });
  }

  void loop() {
#if defined(__linux__)
    // Below the threads that run the world and draw it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      for (;;) {
        std::shared_ptr<const RouteTable> table = table_.lock();
        if (!table || generation_ != seen || next_ >= table->size()) break;
        const int row = next_++;
        lock.unlock();
        table->row(row);
        table.reset();
        lock.lock();
        if (stopping_) return;
      }
      if (generation_ == seen && --busy_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  ThreadGroup threads_;
  bool started_ = false;
  bool stopping_ = false;
  std::weak_ptr<const RouteTable> table_;
  uint64_t generation_ = 0;
  int next_ = 0;
  int busy_ = 0;
};

BackgroundSearchers& backgroundSearchers() {
  static BackgroundSearchers searchers;
  return searchers;
}

}  // namespace

void RouteTable::fillInBackground(const std::shared_ptr<const RouteTable>& table) {
  if (table && table->graph_) backgroundSearchers().hand(table);
}

void RouteTable::waitForBackground() { backgroundSearchers().wait(); }
