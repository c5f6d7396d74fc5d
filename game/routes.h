#pragma once
// Routes between stars: the next-hop table over the graph that links every
// star with its 32 nearest neighbours, and the distances that walk it.
#include <cstdint>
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
// Shortest route distance from a star to any star the faction controls;
// 1e9 when it controls none or an index is bad.
double nearestOwnedDistance(const Game& game, int star, int faction);
// Adds a->b and b->a, each only if that ordered pair has no edge yet.
void routeAddEdge(std::vector<std::vector<RouteEdge>>& adjacency, int a, int b, double length);

// The 32-nearest-neighbour graph of a list of stars, as the rebuild makes it.
std::vector<std::vector<RouteEdge>> routeBuildGraph(const std::vector<ClusterStar>& stars);
// Fills a next-hop table (n x n, column by column) from a graph, with the
// given number of worker threads (0: one per hardware thread). A graph of
// more stars than a table may hold, or with an edge to no star or of a
// negative or non-finite length, leaves the table empty.
void routeFillTable(const std::vector<std::vector<RouteEdge>>& adjacency, std::vector<uint16_t>& table,
                    unsigned workers);
