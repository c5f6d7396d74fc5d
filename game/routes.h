#pragma once
// Routes between stars: the next-hop table over the graph that links every
// star with its 32 nearest neighbours, and the distances that walk it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct ClusterStar;
struct Game;

// One directed edge of the star graph.
struct RouteEdge {
  int to = -1;
  double length = 0.0;  // light years
};

// The table's mark of a missing entry; a cluster of more stars than this
// minus one gets no table.
inline constexpr uint16_t ROUTE_NO_ENTRY = 0xFFFF;
inline constexpr int ROUTE_MAX_STARS = 65534;
inline constexpr int ROUTE_NEIGHBOURS = 32;

// Whether a cluster of this many stars gets a next-hop table (1..65534: the
// value 0xFFFF must stay free as the mark of a missing entry).
constexpr bool routeTableAllowed(int starCount) { return starCount > 0 && starCount <= ROUTE_MAX_STARS; }

// Length of a separation vector, the one distance rule of every route.
double separation(double dx, double dy, double dz);

// Euclidean distance of two stars in light years.
double distanceBetween(const ClusterStar& a, const ClusterStar& b);
// The same for two star indices of a game; -1 for a bad index.
double distanceBetween(const Game& game, int a, int b);

// Length of the route the table gives, walked leg by leg; -1 for a bad
// index, 0 from a star to itself, the straight line where the table cannot
// answer.
double cachedRouteDistance(const Game& game, int from, int to);
// The same answer, for callers that ask from one star to many: when the
// route is not known yet it searches from the origin (one search then
// answers every destination) rather than from the destination.
double cachedRouteDistanceFrom(const Game& game, int from, int to);
// The stars of the route the table gives from `from` to `to` (valid and
// different), `from` first, as routeNextStar leads from star to star; true
// when it reaches `to`, false when the table breaks off by pointing a star at
// itself or loops (only a table set up by hand does). When the route is not
// known yet, `fromOrigin` searches from the origin first (for callers that
// ask from one star to many), else from the destination.
bool routeStars(const Game& game, int from, int to, std::vector<int>& stars, bool fromOrigin = false);
// Shortest route distance from a star to any star the faction controls;
// 1e9 when it controls none or an index is bad.
double nearestOwnedDistance(const Game& game, int star, int faction);
// Adds a->b and b->a, each only if that ordered pair has no edge yet.
void routeAddEdge(std::vector<std::vector<RouteEdge>>& adjacency, int a, int b, double length);

// The 32-nearest-neighbour graph of a list of stars, as the rebuild makes it,
// the stars' scans shared by up to `workers` threads (0: as runOnWorkers
// takes it); the graph is the same for any count.
std::vector<std::vector<RouteEdge>> routeBuildGraph(const std::vector<ClusterStar>& stars, unsigned workers = 1);
// The same graph built plainly: for each star, every other star in index
// order takes the first of the 32 slots that hold the farthest distance when
// it is strictly nearer; then each star is linked with its slots in slot
// order (routeAddEdge). routeBuildGraph is its fast twin.
std::vector<std::vector<RouteEdge>> routeBuildGraphPlain(const std::vector<ClusterStar>& stars);
// Whether a graph can be searched: every edge leads to a star of the graph
// and has a finite length that is not negative, and the graph is not too big
// for a table.
bool routeGraphUsable(const std::vector<std::vector<RouteEdge>>& adjacency);
// Fills a whole next-hop table (n x n, entry [from x n + to]) from a graph,
// with the given number of worker threads (0: as runOnWorkers takes it). A
// graph that is not usable leaves the table empty.
void routeFillTable(const std::vector<std::vector<RouteEdge>>& adjacency, std::vector<uint16_t>& table,
                    unsigned workers);
// The same table searched plainly, one destination after another: Dijkstra
// over a binary heap of (distance, star) pairs, ties by the lower star,
// stale pairs skipped as they come out, a star keeping the predecessor of the
// first strictly shorter way. The rows of RouteTable are its fast twin.
void routeFillTablePlain(const std::vector<std::vector<RouteEdge>>& adjacency, std::vector<uint16_t>& table);

struct RouteGraph;

// The star positions a table is made for: x, y and z of each star in turn.
using StarPositions = std::vector<double>;
StarPositions starPositions(const std::vector<ClusterStar>& stars);

// The next-hop table of a cluster, one row per destination: entry `from` of
// the row of `to` is the star that follows `from` on the shortest way to
// `to`. A row is a pure function of the star graph, so it is built the first
// time it is asked for (on whichever thread asks) and kept; every answer is
// the one a table built whole would give, whenever and wherever its row was
// built. The rows are read-only once built and may be shared by copies of a
// game and read from several threads at once.
class RouteTable {
 public:
  // A table over a usable graph (routeGraphUsable), rows built on demand;
  // `stars` are the positions of the stars it was made from.
  RouteTable(const std::vector<std::vector<RouteEdge>>& adjacency, StarPositions stars);
  // A table whose every entry is given, [from x n + to] (a table set up by
  // hand: it is never searched and never read from the origin's side).
  RouteTable(int n, const std::vector<uint16_t>& entries);
  ~RouteTable();
  RouteTable(const RouteTable&) = delete;
  RouteTable& operator=(const RouteTable&) = delete;

  int size() const { return n_; }
  const StarPositions& stars() const { return stars_; }
  // Whether the table was made for stars at exactly these positions, bit for
  // bit (a table given whole was made for no stars).
  bool madeFor(const std::vector<ClusterStar>& stars) const;
  // The row of destination `to` (0..n-1): n entries, built now when it was
  // not yet.
  const uint16_t* row(int to) const;
  // The same, or null when it has not been built.
  const uint16_t* builtRow(int to) const;
  // The route from `from` to `to` (different, both valid), read backwards
  // from the origin's row: the search from `from` reaches `to` along the same
  // stars as the search from `to` reaches `from` whenever no other way comes
  // close to the same length, and the row records for each star whether that
  // holds. When it does (and the origin's row is built, or `build` asks to
  // build it), `stars` becomes from, ..., to and the result is true.
  bool routeFromOrigin(int from, int to, bool build, std::vector<int>& stars) const;
  // Rows built so far.
  int builtRows() const { return built_.load(std::memory_order_relaxed); }
  // Hands the table to the background searchers (threads of low priority,
  // two fewer than the processors the process may use, so that the thread
  // that runs the world and one more keep a processor each; one on a
  // machine of two processors, none on one): they
  // search its rows not yet built, in index order, until every row is there,
  // another table is handed over or the table is no longer in use. Rows are
  // the same whoever searches them, so the world does not depend on it.
  static void fillInBackground(const std::shared_ptr<const RouteTable>& table);
  // For tests: blocks until the background searchers have finished the table
  // handed over last (or given it up).
  static void waitForBackground();
  // Builds every row not yet built, or those of the given destinations, on
  // up to `workers` threads (0: as runOnWorkers takes it).
  void buildAll(unsigned workers) const;
  void build(const std::vector<int>& destinations, unsigned workers) const;

  struct Row;

 private:
  const Row* rowOf(int to, bool build) const;

  int n_ = 0;
  StarPositions stars_;
  uint64_t id_ = 0;  // tells one table's search scratch from another's
  std::unique_ptr<RouteGraph> graph_;  // null for a table given whole
  std::unique_ptr<std::atomic<const Row*>[]> rows_;
  mutable std::atomic<int> built_{0};
};
