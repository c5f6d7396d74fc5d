// The yearly faction pass: one faction's book and purchases in turn, the
// second book, dividends, what each faction hears at its stars, the drift of
// every standing, the Clearing House subsidy, and the orders (survey, settle,
// attack, defend) the faction's hulls read. Also the target pickers, the
// system purchase and fleet growth.
#include "game/factions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/holdings.h"
#include "game/knowledge.h"
#include "game/relations.h"
#include "game/routes.h"
#include "world/limits.h"
#include "world/ship.h"

namespace {

constexpr double NO_GAP = 1e9;  // distance between factions without valid stars
constexpr int SCOUT_CANDIDATES = 180;
constexpr int SETTLE_CANDIDATES = 160;
constexpr int SYSTEM_SCAN = 64;
constexpr double SYSTEM_BUY_PERIOD = 1000.0;
constexpr double FLEET_PERIOD = 250.0;
constexpr double UNKNOWN_AGE = 80.0;

// v modulo n as a non-negative remainder (n > 0).
int wrapIndex(long long v, long long n) { return static_cast<int>(((v % n) + n) % n); }

bool licenceRevoked(const Game& g, int f) { return g.licenceOf(f).revoked; }

// Asks ahead for what a picker reads of candidate star s: the star's place
// and figures and the faction's owner (and, with `market`, market) table
// entry for it. A hint to the memory only: it reads and changes nothing.
void fetchCandidate(const Game& g, int faction, int s, bool market) {
  const ClusterStar& star = g.cluster.stars[s];
  __builtin_prefetch(&star.x);
  __builtin_prefetch(&star.population);
  __builtin_prefetch(&star.owner);
  const size_t pair = static_cast<size_t>(faction) * static_cast<size_t>(g.starCount()) + static_cast<size_t>(s);
  if (pair < g.factionStarKnowledge.size()) __builtin_prefetch(&g.factionStarKnowledge[pair]);
  if (market && pair < g.factionMarketKnowledge.size()) __builtin_prefetch(&g.factionMarketKnowledge[pair]);
}

// Visits the candidate stars of a picker: every star in index order when the
// cluster holds at most COUNT, else COUNT draws from rng (repeats possible).
// The draws are all made first (no visit draws) and `fetch` asks ahead for
// each drawn star's memory, so the candidates' scattered reads overlap.
template <int COUNT, class Fetch, class Visit>
void forEachCandidate(int stars, Fetch fetch, Visit visit) {
  if (stars <= COUNT) {
    for (int s = 0; s < stars; ++s) visit(s);
    return;
  }
  std::array<int, COUNT> drawn;
  for (int& s : drawn) s = randomer(stars - 1);
  for (const int s : drawn) fetch(s);
  for (const int s : drawn) visit(s);
}

// The stars about which a star's signal memory holds owner or market
// reports for a faction. For any other star (but the star itself) what the
// faction knows there comes from its tables alone, so the pickers look up
// the tables without searching the memory once per candidate.
class ReportedStars {
 public:
  ReportedStars(const Game& g, int faction, int atStar) : at_(atStar) {
    if (atStar < 0 || atStar >= static_cast<int>(g.signalMemory.size())) return;
    for (const SignalMemoryRecord& r : g.signalMemory[atStar]) {
      if (r.addresseeFaction != faction) continue;
      if (r.type == SignalType::OwnerReport) owner_.push_back(r.subjectStar);
      if (r.type == SignalType::MarketReport) market_.push_back(r.subjectStar);
    }
    std::sort(owner_.begin(), owner_.end());
    std::sort(market_.begin(), market_.end());
  }
  // Whether the memory must be asked about the owner (market) of star s.
  bool owner(int s) const { return s == at_ || std::binary_search(owner_.begin(), owner_.end(), s); }
  bool market(int s) const { return s == at_ || std::binary_search(market_.begin(), market_.end(), s); }

 private:
  int at_;
  std::vector<int> owner_;
  std::vector<int> market_;
};

// What the faction knows of a star's owner as seen from `from`.
FactionOwnerView ownerSeenFrom(const Game& g, const ReportedStars& reported, int faction, int from, int s) {
  return reported.owner(s) ? factionOwnerViewAt(g, faction, from, s) : factionOwnerViewInTables(g, faction, s);
}

// A candidate's score as a function of its route distance d to the
// faction's holdings: head - slope x d - first - second, evaluated in that
// order, so it never rises as d grows.
struct ScoreLine {
  double head = 0.0;
  double slope = 0.0;
  double first = 0.0;
  double second = 0.0;
  double at(double d) const { return head - slope * d - first - second; }
};

// A straight line shortened by far more than the rounding of a route summed
// leg by leg: never longer than the route the table walks.
double routeLowerBound(double straight) { return straight * (1.0 - 1e-9); }

// The lower bounds of the route distances from star s to the faction's
// holdings (NO_GAP for an entry that is not a valid star), and the smallest.
double holdingLowerBounds(const Game& g, int s, const std::vector<int>& held, std::vector<double>& lowers) {
  const std::vector<ClusterStar>& stars = g.cluster.stars;
  lowers.assign(held.size(), NO_GAP);
  double lowest = NO_GAP;
  for (size_t i = 0; i < held.size(); ++i) {
    if (!g.validStar(held[i])) continue;
    lowers[i] = routeLowerBound(distanceBetween(stars[s], stars[held[i]]));
    lowest = std::min(lowest, lowers[i]);
  }
  return lowest;
}

// nearestOwnedDistance, walking the route first to the holding nearest in
// a straight line and then to no holding whose straight line is no shorter
// than the best route found (no such route can be shorter).
double nearestOwnedRoute(const Game& g, int s, const std::vector<int>& held, std::vector<double>& lowers) {
  const double lowest = holdingLowerBounds(g, s, held, lowers);
  double nearest = NO_GAP;
  auto walk = [&](size_t i) {
    if (!(lowers[i] < nearest)) return;
    double d = cachedRouteDistance(g, s, held[i]);
    if (!(d >= 0.0)) d = distanceBetween(g.cluster.stars[s], g.cluster.stars[held[i]]);
    nearest = std::min(nearest, d);
  };
  if (!(lowest < NO_GAP)) return nearest;
  const auto first = static_cast<size_t>(std::find(lowers.begin(), lowers.end(), lowest) - lowers.begin());
  walk(first);
  for (size_t i = 0; i < held.size(); ++i) {
    if (i != first) walk(i);
  }
  return nearest;
}

// One candidate of a settlement or attack search, and a bound on its score.
struct SiteCandidate {
  int star;
  ScoreLine line;
};
struct ScoreBound {
  double value;  // no score of the candidate is higher
  int pos;       // the candidate's place in draw order
  int stage;     // 0: at distance 0; 1: at the straight-line distance; 2: the score itself
};
// Heap order: the higher bound first, the earlier candidate on ties.
bool boundBelow(const ScoreBound& a, const ScoreBound& b) {
  return a.value < b.value || (a.value == b.value && a.pos > b.pos);
}

// The settlement and attack pickers share their search: candidates by the
// 160 rule, each scored by `lineFor` (false: skipped) against its route
// distance to the faction's holdings; the strictly highest score wins, the
// first on ties. Plainly: every candidate's routes are walked, candidate by
// candidate.
template <class LineFor>
int bestHoldingCandidatePlain(const Game& g, int faction, LineFor lineFor) {
  int best = -1;
  double bestScore = -std::numeric_limits<double>::infinity();
  forEachCandidate<SETTLE_CANDIDATES>(g.starCount(), [](int) {}, [&](int s) {
    ScoreLine line;
    if (!lineFor(s, line)) return;
    const double score = line.at(nearestOwnedDistance(g, s, faction));
    if (score > bestScore) {
      best = s;
      bestScore = score;
    }
  });
  return best;
}

// The fast twin of bestHoldingCandidatePlain. A faction's hulls pick targets
// all through its yearly pass, and walking the routes from every candidate
// to every holding is most of the plain search; here the candidates are
// taken best bound first, a bound tightened a stage each time it comes up
// (distance 0, straight line, route): the first exact score to come up is
// the highest, so few routes are walked.
template <class LineFor>
int bestHoldingCandidate(const Game& g, int faction, LineFor lineFor) {
  const auto fetch = [&](int s) { fetchCandidate(g, faction, s, false); };
  std::vector<SiteCandidate> candidates;
  std::vector<ScoreBound> heap;
  candidates.reserve(SETTLE_CANDIDATES);
  heap.reserve(SETTLE_CANDIDATES);
  forEachCandidate<SETTLE_CANDIDATES>(g.starCount(), fetch, [&](int s) {
    ScoreLine line;
    if (!lineFor(s, line)) return;
    // A score that is NaN or minus infinity even at distance 0 never wins.
    const double top = line.at(0.0);
    if (!(top > -std::numeric_limits<double>::infinity())) return;
    heap.push_back({top, static_cast<int>(candidates.size()), 0});
    candidates.push_back({s, line});
  });
  std::make_heap(heap.begin(), heap.end(), boundBelow);
  const std::vector<int>& held = g.factions[faction].controlled;
  std::vector<double> lowers;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), boundBelow);
    ScoreBound b = heap.back();
    heap.pop_back();
    const SiteCandidate& c = candidates[b.pos];
    if (b.stage == 2) return c.star;
    const double d = b.stage == 0 ? holdingLowerBounds(g, c.star, held, lowers) : nearestOwnedRoute(g, c.star, held, lowers);
    b.value = c.line.at(d);
    b.stage += 1;
    if (std::isnan(b.value)) continue;
    heap.push_back(b);
    std::push_heap(heap.begin(), heap.end(), boundBelow);
  }
  return -1;
}

// The faction's own valid star with the highest value (the first on ties).
template <class Value>
int bestOwnStar(const Game& g, int faction, Value value) {
  int best = -1;
  double bestValue = 0.0;
  for (const int s : g.factions[faction].controlled) {
    if (!g.validStar(s)) continue;
    const double v = value(g.cluster.stars[s]);
    if (best < 0 || v > bestValue) {
      best = s;
      bestValue = v;
    }
  }
  return best;
}

bool pickerArgumentsValid(const Game& g, int faction, int fromStar) {
  return g.validFaction(faction) && g.validStar(fromStar);
}

// The settlement line of star s from what the faction knows of its owner;
// false for a star it knows to be owned.
bool settleLine(const Game& g, const FactionOwnerView& known, int s, ScoreLine& line) {
  double agePenalty = 0.0;
  double blindPenalty = 2.5;
  if (known.known) {
    if (known.owner >= 0) return false;
    agePenalty = std::min(0.025 * known.age, 6.0);
    blindPenalty = 0.0;
  }
  const ClusterStar& star = g.cluster.stars[s];
  line = {15.0 * star.habitability + 3.0 * star.industry + 1.8 * starPopulationWeight(star), 0.32, blindPenalty,
          agePenalty};
  return true;
}

// The attack line of star s from what the faction knows of its owner; false
// for its own star, and for one held by a faction it is not hostile enough
// to.
bool attackLine(const Game& g, int faction, const FactionOwnerView& known, int s, ScoreLine& line) {
  const double A = g.factions[faction].aggression;
  double base = 2.0 * A + 3.0;
  double agePenalty = 4.0;
  if (known.known) {
    const int owner = known.owner;
    if (owner == faction) return false;
    if (owner < 0) {
      base = 4.0 * A + 4.0;
    } else {
      const int r = g.factionRelation(faction, owner);
      if (r >= -34 && A < 0.78) return false;
      base = r < 0 ? 8.0 * A + 8.0 + 26.0 * static_cast<double>(-r) / 128.0 : 8.0 * A + 8.0;
    }
    agePenalty = std::min(0.035 * known.age, 8.0);
  }
  const ClusterStar& star = g.cluster.stars[s];
  line = {base + 2.4 * star.industry + 1.05 * starPopulationWeight(star), 0.28, 0.18 * star.defense, agePenalty};
  return true;
}

// Where no candidate scores: the faction's own best star to settle from, and
// its least defended one.
int settleFallback(const Game& g, int faction) {
  return bestOwnStar(g, faction, [](const ClusterStar& s) { return 3.0 * s.habitability + 6.0 - 0.4 * s.defense; });
}
int attackFallback(const Game& g, int faction) {
  return bestOwnStar(g, faction, [](const ClusterStar& s) { return 10.0 - s.defense; });
}

bool holdingPickerReady(const Game& g, int faction, int from) {
  return pickerArgumentsValid(g, faction, from) && !g.factions[faction].controlled.empty();
}

// A standing as an int within -128..128; NaN counts as 0.
int clampRelation(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, static_cast<double>(RELATION_MIN), static_cast<double>(RELATION_MAX)));
}

// The shortest straight line between any valid star of one faction and any
// of another, for every pair (factions x factions, NO_GAP where either holds
// no valid star). The distance is symmetric, so each pair is measured once.
std::vector<double> holdingGaps(const Game& g) {
  const int n = static_cast<int>(g.factions.size());
  std::vector<std::vector<const ClusterStar*>> held(static_cast<size_t>(n));
  for (int f = 0; f < n; ++f) {
    for (const int s : g.factions[f].controlled) {
      if (g.validStar(s)) held[f].push_back(&g.cluster.stars[s]);
    }
  }
  std::vector<double> gaps(static_cast<size_t>(n) * n, NO_GAP);
  for (int i = 0; i < n; ++i) {
    for (int k = i + 1; k < n; ++k) {
      double gap = NO_GAP;
      for (const ClusterStar* a : held[i]) {
        for (const ClusterStar* b : held[k]) gap = std::min(gap, distanceBetween(*a, *b));
      }
      gaps[static_cast<size_t>(i) * n + k] = gap;
      gaps[static_cast<size_t>(k) * n + i] = gap;
    }
  }
  return gaps;
}

}  // namespace

// ---- pickers ------------------------------------------------------------------

int pickFactionOrderTarget(const Game& game, int faction, FactionOrderType type) {
  if (!game.validFaction(faction)) return -1;
  int best = -1;
  double bestPriority = 0.0;
  for (const FactionOrder& o : game.factions[faction].orders) {
    if (o.type != type || o.closed || !game.validStar(o.targetStar)) continue;
    if (o.priority > bestPriority) {
      best = o.targetStar;
      bestPriority = o.priority;
    }
  }
  return best;
}

int pickScoutTarget(const Game& game, int faction, int fromStar) {
  if (!pickerArgumentsValid(game, faction, fromStar)) return -1;
  int best = -1;
  double bestScore = -std::numeric_limits<double>::infinity();
  const ClusterStar& from = game.cluster.stars[fromStar];
  const ReportedStars reported(game, faction, fromStar);
  forEachCandidate<SCOUT_CANDIDATES>(
      game.starCount(), [&](int s) { fetchCandidate(game, faction, s, true); }, [&](int s) {
    if (s == fromStar) return;
    const FactionOwnerView owner = ownerSeenFrom(game, reported, faction, fromStar, s);
    const bool askMemory = reported.market(s);
    const bool knowsOwner = owner.known;
    const bool knowsMarket =
        askMemory ? game.factionKnowsMarketAt(faction, fromStar, s) : game.factionKnowsMarket(faction, s);
    const double ownerAge = knowsOwner ? owner.age : UNKNOWN_AGE;
    double marketAge = UNKNOWN_AGE;
    if (knowsMarket) {
      marketAge = askMemory ? game.factionKnownMarketAgeAt(faction, fromStar, s) : game.factionKnownMarketAge(faction, s);
    }
    if (knowsOwner && knowsMarket && ownerAge < 8.0 && marketAge < 8.0) return;
    const double ownerTerm = knowsOwner ? std::min(0.18 * ownerAge, 16.0) : 24.0;
    const double marketTerm = knowsMarket ? std::min(0.12 * marketAge, 12.0) : 18.0;
    const ClusterStar& star = game.cluster.stars[s];
    const double score = 1.5 * star.industry + ownerTerm + marketTerm + 4.0 * star.habitability -
                         0.08 * distanceBetween(from, star);
    if (score > bestScore) {
      best = s;
      bestScore = score;
    }
  });
  return best;
}

int pickColonistTarget(const Game& game, int faction, int fromStar) {
  if (!holdingPickerReady(game, faction, fromStar)) return -1;
  const ReportedStars reported(game, faction, fromStar);
  const int found = bestHoldingCandidate(game, faction, [&](int s, ScoreLine& line) {
    return settleLine(game, ownerSeenFrom(game, reported, faction, fromStar, s), s, line);
  });
  return found >= 0 ? found : settleFallback(game, faction);
}

int pickMilitaryTarget(const Game& game, int faction, int fromStar) {
  if (!holdingPickerReady(game, faction, fromStar)) return -1;
  const ReportedStars reported(game, faction, fromStar);
  const int found = bestHoldingCandidate(game, faction, [&](int s, ScoreLine& line) {
    return attackLine(game, faction, ownerSeenFrom(game, reported, faction, fromStar, s), s, line);
  });
  return found >= 0 ? found : attackFallback(game, faction);
}

int pickColonistTargetPlain(const Game& game, int faction, int fromStar) {
  if (!holdingPickerReady(game, faction, fromStar)) return -1;
  const int found = bestHoldingCandidatePlain(game, faction, [&](int s, ScoreLine& line) {
    return settleLine(game, factionOwnerViewAt(game, faction, fromStar, s), s, line);
  });
  return found >= 0 ? found : settleFallback(game, faction);
}

int pickMilitaryTargetPlain(const Game& game, int faction, int fromStar) {
  if (!holdingPickerReady(game, faction, fromStar)) return -1;
  const int found = bestHoldingCandidatePlain(game, faction, [&](int s, ScoreLine& line) {
    return attackLine(game, faction, factionOwnerViewAt(game, faction, fromStar, s), s, line);
  });
  return found >= 0 ? found : attackFallback(game, faction);
}

// ---- the yearly pass -------------------------------------------------------------

namespace {

// The faction in turn, t: its book, then its purchases. A second book
// follows: the first power after t with which the player's job tier is at
// least 0.55.
void takeFactionTurn(Game& g, int n) {
  const int t = wrapIndex(g.factionCursor, n);
  g.factionCursor = t;
  g.publishFactionBook(t);
  g.factionCursor = (t + 1) % n;
  g.factionTryBuySystem(t);
  g.factionTryBuyShares(t);
  g.factionTryGrowFleet(t);
  for (int j = 0; j < n; ++j) {
    const int r = (t + 1 + j) % n;
    if (r == t || r >= static_cast<int>(g.reputation.size())) continue;
    if (Game::jobTierOfReputation(g.reputation[r]) >= 0.55) {
      g.publishFactionBook(r);
      break;
    }
  }
}

// A faction's year starts afresh: no orders, no levels but what it hears at
// its stars (at its home when it holds none).
void hearLocalReports(Game& g, int j) {
  Faction& f = g.factions[j];
  f.orders.clear();
  f.tension = 0.0;
  f.borderPressure = 0.0;
  f.threat = 0.0;
  f.friendship = 0.0;
  bool heard = false;
  for (const int s : f.controlled) {
    if (!g.validStar(s)) continue;
    applyLocalFactionReports(g, j, s);
    heard = true;
  }
  if (!heard && g.validStar(g.factions[j].homeStar)) applyLocalFactionReports(g, j, g.factions[j].homeStar);
}

// i's standing toward k steps once toward what the gap between their
// holdings (S light years) and their temperaments suggest. The tension,
// border pressure, threat and friendship of i read the standing before the
// step, and only a gap between real holdings counts for them.
void driftStanding(Game& g, int i, int k, double S) {
  Faction& fi = g.factions[i];
  const Faction& fk = g.factions[k];
  const double base = S < 9.0 ? -28.0 : S < 18.0 ? -8.0 : 4.0;
  const int target = clampRelation(base - std::trunc(9.0 * (fi.aggression + fk.aggression)) +
                                   std::trunc(4.0 * (fi.traderShare + fk.traderShare)));
  const int cur = g.factionRelation(i, k);
  if (S < NO_GAP) {
    fi.tension += std::abs(target - cur) / 128.0;
    fi.borderPressure = std::max(fi.borderPressure, std::max(0.0, (26.0 - S) / 26.0));
    if (cur < -20) {
      fi.threat = std::max(fi.threat, -cur / 128.0);
    } else if (cur > 15) {
      fi.friendship = std::max(fi.friendship, cur / 128.0);
    }
  }
  if (cur < target) {
    g.setFactionRelation(i, k, cur + 1);
  } else if (cur > target) {
    g.setFactionRelation(i, k, cur - 1);
  }
}

// Every standing drifts a step; each faction stands fully with itself.
void driftRelations(Game& g) {
  const int n = static_cast<int>(g.factions.size());
  const std::vector<double> gaps = holdingGaps(g);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) {
      if (k == i) {
        g.setFactionRelation(i, i, RELATION_MAX);
        continue;
      }
      driftStanding(g, i, k, gaps[static_cast<size_t>(i) * n + k]);
    }
  }
}

// The Clearing House subsidises the colony whose market is most strained
// (above 0.15), with at most 2 % of its treasury.
void subsidiseNeediestColony(Game& g) {
  if (!g.validFaction(g.clearingHouse) || !(g.factions[g.clearingHouse].treasury > 0.0) || g.colonies.empty()) return;
  int neediest = -1;
  double worst = 0.15;
  for (int c = 0; c < static_cast<int>(g.colonies.size()); ++c) {
    const int s = g.colonies[c].star;
    if (!g.validMarket(s)) continue;
    if (g.markets[s].strain > worst) {
      neediest = c;
      worst = g.markets[s].strain;
    }
  }
  if (neediest < 0) return;
  Faction& authority = g.factions[g.clearingHouse];
  const double amount = std::min(40.0 * g.colonyIncomeAt(g.colonies[neediest].star), 0.02 * authority.treasury);
  if (amount > 0.0) {
    authority.treasury -= amount;
    addMoney(g.colonies[neediest].vault, amount);
  }
}

// The faction's orders for the year, from its home (or its first star):
// survey, settle, attack and defend, each when it finds a target.
void issueFactionOrders(Game& g, int j) {
  normalizeFactionStrategicFields(g.factions[j]);
  if (g.factions[j].controlled.empty()) return;
  const int home = g.factions[j].homeStar;
  const int from = g.validStar(home) ? home : g.factions[j].controlled.front();
  const double now = g.time;
  std::vector<FactionOrder> orders;
  const int scout = pickScoutTarget(g, j, from);
  const int settle = pickColonistTarget(g, j, from);
  const int attack = pickMilitaryTarget(g, j, from);
  const Faction& f = g.factions[j];
  if (g.validStar(scout)) {
    orders.emplace_back(FactionOrderType::Scout, from, scout, 6.0 * f.tension + 10.0 + 3.0 * f.friendship, now);
  }
  if (g.validStar(settle) && g.cluster.stars[settle].owner != j) {
    orders.emplace_back(FactionOrderType::Colonise, from, settle, 8.0 * f.expansion + 8.0 + 0.001 * f.expansionReserve,
                        now);
  }
  if (g.validStar(attack)) {
    const FactionOrderType type =
        f.threat > 0.25 || f.aggression > 0.72 ? FactionOrderType::Offensive : FactionOrderType::Strike;
    orders.emplace_back(type, from, attack, 16.0 * f.threat + 7.0 + 5.0 * f.aggression + 0.0007 * f.fleetBudget, now);
  }
  const int weakest = bestOwnStar(g, j, [](const ClusterStar& s) { return -(s.defense - 0.8 * s.industry); });
  if (g.validStar(weakest)) {
    orders.emplace_back(FactionOrderType::Defend, from, weakest, 12.0 * f.borderPressure + 6.0 + 5.0 * f.defenseDrive,
                        now);
  }
  g.factions[j].orders = std::move(orders);
}

}  // namespace

void Game::updateFactions(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  factionTimer -= dt;
  if (factionTimer > 0.0) return;
  factionTimer = 1.0;

  const int n = static_cast<int>(factions.size());
  resizeFactionRelations();
  resizeFactionReputation();
  resizeShareBooks();
  if (n > 0) takeFactionTurn(*this, n);
  if (validFaction(playerFaction)) payShareDividends(1.0);
  for (int j = 0; j < n; ++j) hearLocalReports(*this, j);
  driftRelations(*this);
  subsidiseNeediestColony(*this);
  for (int j = 0; j < n; ++j) issueFactionOrders(*this, j);
}

// ---- purchases -------------------------------------------------------------------

double Game::agentCap() const { return 1.25 * std::max(48.0, static_cast<double>(starCount()) / 8.0); }

void Game::factionTryBuySystem(int f) {
  if (!validFaction(f) || f == playerFaction || f == clearingHouse || licenceRevoked(*this, f)) return;
  const Faction& faction = factions[f];
  const double budget = std::min(faction.expansionReserve, faction.treasury);
  const int N = starCount();
  if (!(budget > 0.0) || N <= 0) return;
  if (faction.controlled.size() >= 3 * faction.fleets.size() + 8) return;
  resizeShareBooks();
  if (buyClock[f] > time) return;

  const int k = std::min(SYSTEM_SCAN, N);
  const int cursor = wrapIndex(systemScanCursor, N);
  const int home = faction.homeStar;
  int best = -1;
  double bestValue = 0.0;
  double bestPrice = 0.0;
  for (int i = 0; i < k; ++i) {
    const int s = (cursor + i) % N;
    const ClusterStar& star = cluster.stars[s];
    if (validFaction(star.owner)) continue;
    const double price = systemPrice(s).total;
    if (!(price > 0.0) || !(price <= budget)) continue;
    const double reach = validStar(home) ? 1.0 + 0.05 * distanceBetween(cluster.stars[home], star) : 1.0;
    const double value =
        (4.0 * star.industry + 3.0 * starPopulationWeight(star) + 5.0 * star.habitability) / (reach * price);
    if (value > bestValue) {
      best = s;
      bestValue = value;
      bestPrice = price;
    }
  }
  systemScanCursor = (cursor + k) % N;
  if (best < 0) return;

  factions[f].treasury -= bestPrice;
  if (validFaction(clearingHouse)) addMoney(factions[clearingHouse].treasury, bestPrice);
  setStarOwner(*this, best, f);
  bool settled = false;
  for (Colony& c : colonies) {
    if (c.star != best) continue;
    c.owner = f;
    settled = true;
  }
  if (!settled) addColony(*this, best, f, false);
  buyClock[f] = time + SYSTEM_BUY_PERIOD;
}

void Game::factionTryGrowFleet(int f) {
  if (!validFaction(f) || f == playerFaction || f == clearingHouse || licenceRevoked(*this, f)) return;
  if (factions[f].controlled.empty()) return;
  resizeShareBooks();
  if (fleetClock[f] > time) return;
  if (static_cast<double>(agents.size()) >= agentCap()) return;
  Faction& faction = factions[f];
  const double budget = std::min(faction.treasury, faction.fleetBudget + faction.shareBudget);
  if (!(budget > 0.0)) return;

  TradingLicence& licence = licenceOf(f);
  if (factionFreeLicences(f) == 0) {
    // No licence for another hull: this turn buys one instead.
    const double price = licencePriceOf(f);
    if (!(price > 0.0) || price > budget) return;
    faction.treasury -= price;
    if (validFaction(clearingHouse)) addMoney(factions[clearingHouse].treasury, price);
    licence.licenceCount = countedOneMore(licence.licenceCount);
    fleetClock[f] = time + FLEET_PERIOD;
    return;
  }

  const std::vector<ShipClass>& classes = shipClasses();
  const ShipClass* chosen = nullptr;
  for (const ShipClass& c : classes) {
    if (!(c.price > 0.0) || !(c.price <= budget)) continue;
    if (chosen == nullptr || c.price > chosen->price) chosen = &c;
  }
  if (chosen == nullptr) return;

  int valid = 0;
  int traders = 0;
  for (const int a : faction.fleets) {
    if (!validAgent(a)) continue;
    ++valid;
    if (agents[a].role == "trader") ++traders;
  }
  const double traderFraction = valid > 0 ? static_cast<double>(traders) / static_cast<double>(valid) : 0.0;
  const int spawn = faction.controlled[wrapIndex(systemScanCursor, static_cast<long long>(faction.controlled.size()))];
  if (!validStar(spawn)) return;

  faction.treasury -= chosen->price;
  const bool guard = traderFraction >= std::clamp(faction.traderShare, 0.0, 1.0);
  const std::string name =
      faction.name + (guard ? "_Guard_" : "_Hauler_") + std::to_string(licence.licenceCount);
  const ClusterStar& at = cluster.stars[spawn];
  Ship ship(name, at.x, at.y, at.z, 0.12, f);
  shipApplyClass(ship, *chosen);
  shipAutofit(ship);
  Agent agent(guard ? "military" : "trader", ship);
  agent.star = spawn;
  agent.journeyTarget = spawn;
  agent.homeStar = faction.homeStar;
  agent.credits = 0.0;
  agent.commerce = agentLeaning(faction.traderShare);
  agent.boldness = agentLeaning(faction.boldness);
  agent.status = "commissioned";
  agents.push_back(std::move(agent));
  registerFactionAgent(*this, static_cast<int>(agents.size()) - 1);
  fleetClock[f] = time + FLEET_PERIOD;
}
