// World setup: turns a seed and a star count into a complete new world. The
// steps run in a fixed order, and every random draw comes either from the
// cluster generator's own engine or from the game-wide rng, which setup
// reseeds first, so the same seed and count always give the same world.
#include "game/setup.h"
#include "game/workers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/holdings.h"
#include "world/agent.h"
#include "world/economy.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

constexpr double START_ROUTE_RADIUS = 8.0;    // light years searched for start routes
constexpr double HOME_KNOWLEDGE_RADIUS = 10.0;  // light years each faction knows at start
constexpr int STARS_PER_FACTION = 80;

// Where a computer faction settles: far from the homes already chosen and
// rich in industry, people and habitable worlds.
double homeWeight(const ClusterStar& s) {
  return 14.0 * s.industry + 6.6 * starPopulationWeight(s) + 18.0 * s.habitability;
}

// Picks the next computer faction's home: the best score over every star not
// yet a home, the lower index on a tie; star 0 when there is no candidate.
// `nearestHome` holds each star's distance to the nearest home so far.
int pickFactionHome(const Game& game, const std::vector<int>& homes, const std::vector<double>& nearestHome) {
  int best = -1;
  double bestScore = 0.0;
  for (int k = 0; k < game.starCount(); ++k) {
    if (std::find(homes.begin(), homes.end(), k) != homes.end()) continue;
    const double d = homes.empty() ? 1.0 : nearestHome[k];
    const double score = (d + 0.4) * homeWeight(game.cluster.stars[k]);
    if (best < 0 || score > bestScore) {
      best = k;
      bestScore = score;
    }
  }
  return best < 0 ? 0 : best;
}

// The authority's seat: the unowned star with the most people and industry
// near the cluster centre; -1 when every star is owned.
int pickAuthorityHome(const Game& game) {
  const Cluster& c = game.cluster;
  int best = -1;
  double bestScore = 0.0;
  for (int k = 0; k < game.starCount(); ++k) {
    const ClusterStar& s = c.stars[k];
    if (s.owner >= 0) continue;
    const double dx = s.x - c.centerX;
    const double dy = s.y - c.centerY;
    const double dz = s.z - c.centerZ;
    const double score =
        3.0 * starPopulationWeight(s) + 4.0 * s.industry - 0.25 * std::sqrt(dx * dx + dy * dy + dz * dz);
    if (best < 0 || score > bestScore) {
      best = k;
      bestScore = score;
    }
  }
  return best;
}

// The opening standing of a toward b.
int openingRelation(const Game& game, int a, int b) {
  if (a == b) return 128;
  if (a >= game.playerFaction || b >= game.playerFaction) return 0;
  const Faction& fa = game.factions[a];
  const Faction& fb = game.factions[b];
  if (!game.validStar(fa.homeStar) || !game.validStar(fb.homeStar)) return 0;
  const double v = 18.0 - 0.85 * distanceBetween(game, fa.homeStar, fb.homeStar) - 10.0 * (fa.aggression + fb.aggression);
  return static_cast<int>(std::clamp(v, -42.0, 26.0));
}

// The start star: faction 0's home, or the star of its holdings with the most
// trade routes (the earliest in its list on a tie); star 0 as a fallback.
int pickStartStar(const Game& game) {
  if (game.factions.empty() || game.factions[0].controlled.empty()) return 0;
  const Faction& first = game.factions[0];
  int start = first.homeStar;
  int bestScore = starterRouteScore(game, start, START_ROUTE_RADIUS);
  for (const int s : first.controlled) {
    const int score = starterRouteScore(game, s, START_ROUTE_RADIUS);
    if (score > bestScore) {
      start = s;
      bestScore = score;
    }
  }
  return game.validStar(start) ? start : 0;
}

// Reseeds the game-wide generator, generates the cluster and returns every
// other member to its default, keeping the seed, the new cluster and a
// market (not yet seeded) per star. Returns the star count.
int clearForNewWorld(Game& g, unsigned long long starCountWanted) {
  // The first draw after the reseed starts a fresh block.
  rng.seed(g.seed);
  g.time = 0.0;
  marketSetClusterLevel(1.0);
  g.cluster.generate(starCountWanted, g.seed);
  // A count the cluster refuses leaves it empty; the world follows the
  // stars that exist.
  const int n = g.starCount();
  g.markets.assign(static_cast<size_t>(n), Market());

  Cluster keptCluster = std::move(g.cluster);
  std::vector<Market> keptMarkets = std::move(g.markets);
  const uint32_t keptSeed = g.seed;
  g = Game();
  g.cluster = std::move(keptCluster);
  g.markets = std::move(keptMarkets);
  g.seed = keptSeed;

  g.researchLean.assign(7, 0.0);
  g.playerKnowledge.assign(static_cast<size_t>(n), FactionStarKnowledge{});
  g.signalMemory.assign(static_cast<size_t>(n), {});
  g.statusText = "cluster seeded";
  return n;
}

// Computer faction r of the templates, founded at its home star: its money
// and budgets from the home's industry, its temperament from the template's
// disposition and the home's figures.
void foundComputerFaction(Game& g, int r, int home) {
  const ClusterStar& homeStar = g.cluster.stars[home];
  const FactionDef& def = FACTION_DEFS[r];
  g.factions.emplace_back(def.name, def.r, def.g, def.b);
  Faction& f = g.factions.back();
  const double Y = 520.0 * homeStar.industry + 1800.0;
  const double W = def.disposition;
  f.homeStar = home;
  f.treasury = Y;
  f.strategicTreasury = Y;
  f.fleetBudget = (0.18 * W + 0.22) * Y;
  f.shareBudget = (0.16 * (1.0 - W) + 0.32) * Y;
  f.expansionReserve = (0.08 * homeStar.habitability + 0.2) * Y;
  f.armsLevel = 0.18 * homeStar.industry + 0.8;
  f.aggression = W;
  f.boldness = 0.55 * W + 0.28;
  f.traderShare = 0.65 - 0.18 * W;
  f.expansion = 0.32 * homeStar.habitability + 0.36;
  f.defenseDrive = 0.025 * homeStar.defense + 0.38;
  setStarOwner(g, home, r);
}

// The computer factions, one per 80 stars (2 to 15), each settling far from
// the homes chosen before it; then their first holdings, the earlier
// factions choosing first.
void createComputerFactions(Game& g, int n) {
  const int aiCount = std::clamp(n / STARS_PER_FACTION, 2, FACTION_DEF_COUNT);
  std::vector<int> homes;
  std::vector<double> nearestHome(static_cast<size_t>(n), std::numeric_limits<double>::infinity());
  for (int r = 0; r < aiCount; ++r) {
    const int home = pickFactionHome(g, homes, nearestHome);
    homes.push_back(home);
    const ClusterStar& homeStar = g.cluster.stars[home];
    for (int k = 0; k < n; ++k) {
      nearestHome[k] = std::min(nearestHome[k], distanceBetween(g.cluster.stars[k], homeStar));
    }
    foundComputerFaction(g, r, home);
  }
  for (int k = 0; k < aiCount; ++k) claimInitialHoldings(g, k);
}

// The Clearing House, the authority that sells the licences, with a seat
// and holdings of its own.
void createAuthority(Game& g) {
  g.clearingHouse = static_cast<int>(g.factions.size());
  const int authorityHome = pickAuthorityHome(g);
  g.factions.emplace_back("Clearing House", 210, 214, 236);
  Faction& f = g.factions.back();
  f.homeStar = authorityHome;
  f.treasury = 0.0;
  f.strategicTreasury = 0.0;
  f.armsLevel = 1.2;
  f.aggression = 0.05;
  f.boldness = 0.2;
  f.traderShare = 1.0;
  f.expansion = 0.05;
  f.defenseDrive = 0.6;
  if (g.validStar(authorityHome)) claimInitialHoldings(g, g.clearingHouse);
}

// The player's faction, which owns nothing at the start.
void createPlayerFaction(Game& g) {
  g.playerFaction = static_cast<int>(g.factions.size());
  g.factions.emplace_back("Player Freehold", 255, 232, 120);
  Faction& f = g.factions.back();
  f.treasury = 0.0;
  f.strategicTreasury = 0.0;
  f.fleetBudget = 0.0;
  f.shareBudget = 0.0;
  f.expansionReserve = 0.0;
  f.armsLevel = 0.65;
  f.aggression = 0.35;
  f.boldness = 0.45;
  f.traderShare = 0.75;
  f.expansion = 0.3;
  f.defenseDrive = 0.3;
}

// Relations, reputation and the licence book sized to the factions; the
// opening standings from the distance between homes and the temperaments.
void openRelations(Game& g) {
  g.resizeFactionRelations();
  g.resizeFactionLicence();
  g.resizeFactionReputation();
  const int F = static_cast<int>(g.factions.size());
  for (int a = 0; a < F; ++a) {
    for (int b = 0; b < F; ++b) g.relations[static_cast<size_t>(a) * F + b] = openingRelation(g, a, b);
  }
}

// The player's hull, a Hauler with 100 credits, docked at the start star.
void launchPlayerHull(Game& g, int start) {
  const ClusterStar& s = g.cluster.stars[start];
  Ship ship("Hauler", s.x, s.y, s.z, 0.12, g.playerFaction);
  ship.maxAcceleration = 0.22;
  const auto& classes = shipClasses();
  const auto hauler = std::find_if(classes.begin(), classes.end(),
                                   [](const ShipClass& c) { return std::string_view(c.name) == "Hauler"; });
  if (hauler != classes.end()) shipApplyClass(ship, *hauler);
  Agent agent("player", ship);
  agent.playerSide = true;
  agent.star = start;
  agent.homeStar = start;
  agent.journeyTarget = start;
  agent.credits = 100.0;
  agent.status = "ready";
  g.playerAgent = static_cast<int>(g.agents.size());
  g.agents.push_back(std::move(agent));
  registerFactionAgent(g, g.playerAgent);
}

// Licence quotas: each computer faction holds a licence per hull.
void setLicenceQuotas(Game& g) {
  g.resizeFactionLicence();
  const int F = static_cast<int>(g.factions.size());
  for (int k = 0; k < F; ++k) {
    if (k == g.playerFaction || k == g.clearingHouse) continue;
    g.licenceOf(k).licenceCount = std::max(1, static_cast<int>(g.factions[k].fleets.size()));
  }
}

// Deliveries across the cluster, one per 32 stars (8 to 256), each star
// drawn just before its offer.
void postClusterDeliveries(Game& g, int n) {
  const int boards = std::clamp(n / 32, 8, 256);
  for (int i = 0; i < boards; ++i) {
    const int star = randomer(n - 1);
    tryCreateDeliveryContract(g, star);
  }
}

// The founding price level, measured from the seeded markets, and the
// player's licence tariff.
void setFoundingPriceLevel(Game& g) {
  const double level = g.measureClusterPriceLevel();
  g.clusterLevel = level;
  g.baseClusterLevel = level;
  marketSetClusterLevel(level);
  g.licenceOf(g.playerFaction).tariffRate = 0.1;
}

}  // namespace

int starterRouteScore(const Game& game, int star, double radius) {
  const int stars = game.starCount();
  const int marketCount = static_cast<int>(game.markets.size());
  if (star < 0 || star >= stars || star >= marketCount) return 0;
  const Market& here = game.markets[star];
  const ClusterStar& origin = game.cluster.stars[star];
  int count = 0;
  for (int i = 0; i < marketCount && i < stars; ++i) {
    if (i == star || distanceBetween(origin, game.cluster.stars[i]) > radius) continue;
    const Market& there = game.markets[i];
    const size_t n = std::min(here.prices.size(), there.prices.size());
    for (size_t j = 0; j < n; ++j) {
      const double p = here.prices[j];
      if (!(p > 0.001) || j >= here.stock.size() || here.stock[j].amount < 5.0) continue;
      if (!(2.0 * p <= there.prices[j])) continue;
      const int e = static_cast<int>(j);
      if (here.depthOf(e) >= 4.0 && there.depthOf(e) >= 4.0) ++count;
    }
  }
  return count;
}

void Game::seedMarkets() { seedMarkets(0); }

void Game::seedMarkets(unsigned workers) {
  const int n = std::min(starCount(), static_cast<int>(markets.size()));
  if (n <= 0) return;
  // Each market is seeded from its own star alone, and the market module
  // keeps its scratch lists per thread, so markets can be seeded side by side
  // with the same result as one after another. The reference price table is
  // built here first, once, before any worker starts.
  marketReferencePrice(0);
  // The markets' lists are given their room here, on the calling thread: a
  // new thread's allocations come from a heap of its own that grows a page
  // at a time, which costs more than the seeding itself. Seeding then fills
  // lists that already have their room.
  const std::size_t elements = elementDefinitions().size();
  for (int i = 0; i < n; ++i) {
    Market& m = markets[i];
    for (std::vector<Resource>* list : {&m.stock, &m.reserve}) list->reserve(elements);
    for (std::vector<double>* list : {&m.prices, &m.production, &m.demandRate, &m.availability, &m.shocks, &m.demandWave}) {
      list->reserve(elements);
    }
    m.needs.reserve(ECON_FUNCTION_COUNT);
    m.functionResponse.reserve(ECON_FUNCTION_COUNT);
  }
  runOnWorkers(n, workers, 64, [this](int i) {
    const ClusterStar& s = cluster.stars[i];
    markets[i].seed(s.deposits, s.elementWeights, s.role, s.population, s.industry);
  });
}

void Game::seedInitialKnowledge(int startStar) {
  resizeFactionKnowledge();
  for (int k = 0; k < static_cast<int>(factions.size()); ++k) {
    const int home = factions[k].homeStar;
    if (validStar(home)) seedFactionKnowledge(k, home, HOME_KNOWLEDGE_RADIUS);
    const std::vector<int> held = factions[k].controlled;
    for (const int s : held) {
      if (validStar(s)) {
        applyOwnerKnowledge(k, s, cluster.stars[s].owner, time, true);
        observeLocalThreatsForFaction(k, s);
      }
      observeMarketForFaction(k, s);
    }
  }
  observeStar(startStar);
}

void Game::init(unsigned long long starCountWanted) { init(starCountWanted, 0); }

void Game::init(unsigned long long starCountWanted, unsigned workers) {
  const int n = clearForNewWorld(*this, starCountWanted);
  if (n == 0) return;

  seedMarkets(workers);
  marketClock.assign(static_cast<size_t>(n), time - 1.0);
  rebuildRouteCache(workers);

  createComputerFactions(*this, n);
  createAuthority(*this);
  createPlayerFaction(*this);
  for (const Faction& f : factions) registerFactionName(f.name);
  openRelations(*this);

  const int start = pickStartStar(*this);
  launchPlayerHull(*this, start);
  seedAnomalies();
  pushNews("Welcome, Captain. Trade, mine, and grow your fleet.", 0);
  seedInitialKnowledge(start);
  // The first offers on the player's board.
  for (int i = 0; i < 4; ++i) tryCreateDeliveryContract(*this, start);
  createInitialFleets();
  setLicenceQuotas(*this);
  postClusterDeliveries(*this, n);

  setFoundingPriceLevel(*this);
  searchRoutesOfHoldings(workers);
  // The wallet check starts from the first wallet: a purchase made before
  // the first tick (a new game starts paused) is logged by it.
  journalWalletChange();
}
