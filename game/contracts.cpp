// The contract pass: open offers past their deadline fail every tick; on a
// clock of its own (about once a year) held jobs long overdue fail, new offers
// are posted at the player's star and at a few random stars, and the list is
// kept bounded. One generator per kind of job decides whether a star can post
// an offer, picks its target and prices it; a shared tail caps the pay, may
// make it a rush job, appends it and tells the issuer and the player.
//
// Every random choice draws from the game-wide rng, one draw per statement,
// in a fixed order: the tier roll (only for an issuer the player has standing
// with), colony supply's mass draw, each sample loop to its full count, and
// last the rush draw. A generator that stops early draws nothing more.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "game/agents_internal.h"
#include "game/cargo_value.h"
#include "game/game.h"
#include "game/jobboard.h"
#include "game/knowledge.h"
#include "game/relations.h"
#include "game/routecost.h"
#include "game/routes.h"
#include "game/signals.h"
#include "game/threats.h"
#include "world/limits.h"
#include "world/element.h"
#include "world/market.h"

namespace {

constexpr int BOARD_LIMIT = 8;                  // open offers one star shows at most
constexpr double JOB_CARGO_LOG_RANGE = 8.804875263868018;  // ln 6666.666666666667
constexpr double JOB_CARGO_GROWTH = 6666.666666666667;

double weightOf(const Game& game, int s) { return starPopulationWeight(game.cluster.stars[s]); }

double entry(const std::vector<double>& list, int e) {
  return static_cast<size_t>(e) < list.size() ? list[e] : 0.0;
}

double amountOf(const std::vector<Resource>& list, int e) {
  return static_cast<size_t>(e) < list.size() ? list[e].amount : 0.0;
}

// Years an offer gives: at least 4, else two and a half trips.
double dueYears(double y) { return std::max(4.0, 2.5 * y); }

bool hostileRole(const Agent& a) { return roleOf(a.role) == Role::Pirate; }

int openOffersAt(const Game& game, int star) {
  int n = 0;
  for (const Contract& c : game.contracts) {
    if (c.originStar == star && contractIsOpen(c)) ++n;
  }
  return n;
}

// Whether a star may post another offer: a valid star whose board is not full.
bool boardHasRoom(const Game& game, int star) {
  return game.validStar(star) && openOffersAt(game, star) < BOARD_LIMIT;
}

// Whether an agent is already the target of a live job of that kind.
bool targetOfLiveJob(const Game& game, int agent, ContractType type) {
  return std::any_of(game.contracts.begin(), game.contracts.end(), [&](const Contract& c) {
    return c.type == type && c.targetAgent == agent && !contractIsClosed(c);
  });
}

// A new offer at the origin with the next id; an offer dropped by the tail
// still uses up its id. The ids stop at the count limit: an offer that takes
// that one is dropped by the tail, so no id is ever issued twice.
Contract newOffer(Game& game, ContractType type, int origin, int target, double tier) {
  Contract c;
  c.id = game.nextContractId;
  game.nextContractId = countedOneMore(game.nextContractId);
  c.type = type;
  c.tier = tier;
  c.originStar = origin;
  c.targetStar = target;
  c.createdTime = game.time;
  return c;
}

// The sample loop's draws: n candidates in 0..range-1, all drawn before any
// is scored (no score draws).
std::vector<int> sampleDraws(int n, int range) {
  std::vector<int> drawn(static_cast<size_t>(std::max(n, 0)));
  for (int& k : drawn) k = randomer(range - 1);
  return drawn;
}

// The sample loop over drawn candidates, each scored by score(position,
// value), which returns false for a candidate that fails the generator's
// test. A later candidate replaces the best only when it scores strictly
// higher; with anyScore the first valid candidate takes the lead whatever
// its score, else only a score above 0 counts. -1 when none won.
template <typename Score>
int bestDrawn(const std::vector<int>& drawn, bool anyScore, double& best, Score score) {
  int winner = -1;
  best = 0.0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    double v = 0.0;
    if (!score(i, v) || std::isnan(v)) continue;
    if ((anyScore && winner < 0) || v > best) {
      winner = drawn[i];
      best = v;
    }
  }
  return winner;
}

// The sample loop: n draws of a candidate in 0..range-1, each scored by
// score(candidate, value), as bestDrawn scores them.
template <typename Score>
int sampleBest(int n, int range, bool anyScore, double& best, Score score) {
  const std::vector<int> drawn = sampleDraws(n, range);
  return bestDrawn(drawn, anyScore, best, [&](size_t i, double& v) { return score(drawn[i], v); });
}

// Route distances from one origin to the stars a sample loop draws, each the
// one cachedRouteDistanceFrom gives. Where the origin's row is built and sure
// of a star's route, that route is the one either walk takes, and its legs
// are summed from the origin in route order, as the walks sum them; the sum
// up to each star of the origin's tree is kept, so a later route through it
// adds only the legs beyond. Anything else is left to
// cachedRouteDistanceFrom.
class RouteDistancesFrom {
 public:
  RouteDistancesFrom(const Game& game, int origin) : game_(game), origin_(origin) {
    if (!game.routeTableUsable() || game.routeTable->builtRow(origin) == nullptr) return;
    table_ = game.routeTable.get();
    RouteSumScratch& scratch = routeSumScratch();
    scratch.stamps.resize(static_cast<size_t>(game.starCount()), 0);
    scratch.sums.resize(scratch.stamps.size(), 0.0);
    if (++scratch.now == 0) {
      std::fill(scratch.stamps.begin(), scratch.stamps.end(), 0);
      scratch.now = 1;
    }
    stamp_ = scratch.now;
  }

  double operator()(int to) {
    if (table_ == nullptr || to == origin_ || !table_->routeFromOrigin(origin_, to, false, route_)) {
      return cachedRouteDistanceFrom(game_, origin_, to);
    }
    RouteSumScratch& scratch = routeSumScratch();
    std::vector<uint32_t>& stamps = scratch.stamps;
    std::vector<double>& sums = scratch.sums;
    // The farthest star of the route whose sum is kept (the origin's is 0).
    size_t kept = route_.size() - 1;
    while (kept > 0 && stamps[static_cast<size_t>(route_[kept])] != stamp_) --kept;
    double sum = kept > 0 ? sums[static_cast<size_t>(route_[kept])] : 0.0;
    const std::vector<ClusterStar>& stars = game_.cluster.stars;
    for (size_t i = kept + 1; i < route_.size(); ++i) {
      sum += distanceBetween(stars[route_[i - 1]], stars[route_[i]]);
      stamps[static_cast<size_t>(route_[i])] = stamp_;
      sums[static_cast<size_t>(route_[i])] = sum;
    }
    return sum;
  }

 private:
  // Scratch of the route sums: the sum of the legs from an origin up to
  // each star, and the stamp of the origin it was summed for. Reused from
  // origin to origin on each thread, so that nothing is allocated or cleared
  // per origin; never state: a sum counts only under the stamp of the origin
  // that wrote it.
  struct RouteSumScratch {
    std::vector<uint32_t> stamps;
    std::vector<double> sums;
    uint32_t now = 0;
  };
  static RouteSumScratch& routeSumScratch() {
    thread_local RouteSumScratch scratch;
    return scratch;
  }

  const Game& game_;
  int origin_;
  const RouteTable* table_ = nullptr;
  uint32_t stamp_ = 0;
  std::vector<int> route_;
};

int sampleCount(int of, int low, int high) { return std::clamp(of, low, high); }

// The issuer of a scout or bounty job: the star's owner, else the authority
// faction; -1 when neither exists.
int ownerOrClearingHouse(const Game& game, int s) {
  const int owner = game.cluster.stars[s].owner;
  if (game.validFaction(owner)) return owner;
  return game.validFaction(game.clearingHouse) ? game.clearingHouse : -1;
}

}  // namespace

double rollContractTier(const Game& game, int faction) {
  const double b = game.factionJobTier(faction);
  if (!(b > 0.0)) return 0.0;
  const double u = randomer(1000) / 1000.0;
  return b * u * u * u;
}

int pickNeededResource(const Game& game, int fromStar, int toStar, double mass) {
  if (!game.validMarket(fromStar) || !game.validMarket(toStar)) return -1;
  const Market& from = game.markets[fromStar];
  const Market& to = game.markets[toStar];
  if (to.prices.empty()) return -1;
  const int n = static_cast<int>(std::min(elementCount(), to.prices.size()));
  const double strainFactor = 2.0 * to.strain + 1.0;
  int best = -1;
  double bestScore = 0.0;
  for (int i = 0; i < n; ++i) {
    const double ref = marketReferencePrice(i);
    if (!(ref > 0.0)) continue;
    const double u = std::max(0.001, elementUnitMass(i));
    if (!(amountOf(from.stock, i) >= 5.0 * mass / u)) continue;
    const double ratio = to.prices[i] / ref;
    if (!(ratio >= 1.02)) continue;
    const double w = u * (4.0 * entry(to.demandRate, i) + amountOf(to.reserve, i));
    if (!(w > 0.0)) continue;
    const double score = ratio * w * strainFactor;
    if (best < 0 || score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

namespace {

// While the contract pass posts its offers: the highest id the list held
// when it began (`any` false for an empty list). Every offer posted since
// took the game's next id, each above the one before, so an offer whose id
// is above that highest one is the first of its id in the list.
struct PostingIds {
  bool on = false;
  bool any = false;
  int32_t highest = 0;
};
thread_local PostingIds postingIds;

class PostingIdsSpan {
 public:
  explicit PostingIdsSpan(const Game& game) {
    PostingIds& ids = postingIds;
    ids = PostingIds();
    for (const Contract& c : game.contracts) {
      ids.highest = ids.any ? std::max(ids.highest, c.id) : c.id;
      ids.any = true;
    }
    ids.on = true;
  }
  ~PostingIdsSpan() { postingIds.on = false; }
  PostingIdsSpan(const PostingIdsSpan&) = delete;
  PostingIdsSpan& operator=(const PostingIdsSpan&) = delete;
};

// Tells a faction of the offer just appended: the report carries the first
// contract of its id, found without a search of the list where the pass
// knows it is the offer itself.
void reportPostedOffer(Game& game, int faction, const Contract& c) {
  const PostingIds& ids = postingIds;
  const bool first = ids.on && (!ids.any || c.id > ids.highest) && !game.contracts.empty() &&
                     game.contracts.back().id == c.id;
  if (first) {
    game.queueContractSignal(faction, c.id, &game.contracts.back(), c.originStar, c.targetStar);
  } else {
    game.queueContractSignal(faction, c.id, c.originStar, c.targetStar);
  }
}

}  // namespace

void finishContract(Game& game, Contract& c) {
  const bool issuer = game.validFaction(c.issuerFaction);
  const double cap = issuer ? std::max(0.0, 0.35 * game.factions[c.issuerFaction].treasury) : 0.0;
  c.reward = std::min(c.reward, cap > 0.0 ? cap : 400.0);
  // The deposit is a part of the reward as it was asked, before this cap:
  // one asked from reports near the top of their values stops at the
  // largest number.
  c.deposit = computedWithin(c.deposit, NUMBER_LIMIT);
  if (!(c.reward >= 50.0) || c.id >= COUNT_LIMIT) return;
  const double u = randomer(1000) / 1000.0;
  if (u < 0.22) {
    c.payFactor = 1.7;
    c.reward *= 1.7;
    c.dueTime = game.time + std::max(3.0, 0.8 * std::max(0.0, c.dueTime - game.time));
  }
  game.contracts.push_back(c);
  reportPostedOffer(game, c.issuerFaction, c);
  if (game.validFaction(game.playerFaction) && game.playerFaction != c.issuerFaction) {
    reportPostedOffer(game, game.playerFaction, c);
  }
}

namespace {

// What makes a cargo offer of a delivery or a colony supply run from star s
// to star target: the element, the amount and the reward, the years of a
// trip, and the risk of the route's distance alone (at most 1).
struct CargoTerms {
  int element;
  double amount;
  double reward;
  double routeYears;
  double (*distanceRisk)(double distance);
};

// Posts a cargo offer: issued by the star's authority (the target's where
// the star has none), with a deposit of a quarter of the reward at the
// offer's tier, due in the years dueYears gives the trip, and at a risk of
// the distance's part and 0.12 of the issuer's threat on the route, at most 1.
void postCargoOffer(Game& game, ContractType type, int s, int target, double tier, int authority,
                    const CargoTerms& terms) {
  Contract c = newOffer(game, type, s, target, tier);
  c.issuerFaction = game.validFaction(authority) ? authority : starAuthority(game, target);
  c.element = terms.element;
  c.amount = terms.amount;
  c.reward = terms.reward;
  c.deposit = 0.25 * terms.reward * tier;
  c.dueTime = game.time + dueYears(terms.routeYears);
  const double d = cachedRouteDistance(game, s, target);
  c.risk = std::min(1.0, terms.distanceRisk(d) + 0.12 * game.factionRouteThreatRisk(c.issuerFaction, s, target));
  finishContract(game, c);
}

}  // namespace

void tryCreateDeliveryContract(Game& game, int s) {
  if (!game.validMarket(s) || !boardHasRoom(game, s)) return;
  const int N = game.starCount();
  const int a = starAuthority(game, s);
  const double p = game.factionJobTier(a);
  const double R = game.cluster.radius;
  const double r = R > 0.0 ? R / std::cbrt(static_cast<double>(N)) : 6.0;
  const double v = std::max(0.0, R - r) * (0.9 * p + 0.1) + r;
  RouteDistancesFrom routeFrom(game, s);
  double best = 0.0;
  const int g = sampleBest(sampleCount(N, 12, 72), N, false, best, [&](int k, double& score) {
    if (k == s || !game.validMarket(k)) return false;
    const double d = routeFrom(k);
    if (!(d > 0.0)) return false;
    const double z = (d - v) / v;
    const Market& m = game.markets[k];
    score = 1.0 / (z * z + 1.0) * (0.25 + m.strain) * (m.pricePressure() + 0.5 * weightOf(game, k) + 0.5);
    return true;
  });
  if (g < 0) return;
  const double x = std::max(1.0, Game::jobCargoForTier(p));
  const int e = pickNeededResource(game, s, g, x);
  if (e < 0) return;
  const Market& target = game.markets[g];
  const Market& origin = game.markets[s];
  const double u = std::max(0.001, elementUnitMass(e));
  double amount = std::min(x, (4.0 * entry(target.demandRate, e) + amountOf(target.reserve, e)) * u) / u;
  amount = std::min(amount, 0.18 * amountOf(origin.stock, e));
  if (!(amount > 0.25)) return;
  const double tier = std::clamp(std::log(std::max(1.0, u * amount) / 60.0) / JOB_CARGO_LOG_RANGE, 0.0, 1.0);
  const Ship& ship = contractReferenceShip();
  const RouteCost route = plannedRouteCost(game, ship, s, g);
  const double burn = route.feasible ? burnCost(game, ship, s, route) : 0.0;
  const double gap = std::max(0.0, entry(target.prices, e) - entry(origin.prices, e));
  const double reward = std::max(80.0, gap * amount * std::clamp(target.strain, 0.0, 1.0) + burn);
  const double y = contractRouteYears(game, s, g);
  postCargoOffer(game, ContractType::Delivery, s, g, tier, a,
                 {e, amount, reward, y, [](double d) { return std::min(1.0, d / 95.0); }});
}

void tryCreateCourierContract(Game& game, int s) {
  if (!boardHasRoom(game, s)) return;
  const int N = game.starCount();
  const double tier = rollContractTier(game, game.cluster.stars[s].owner);
  RouteDistancesFrom routeFrom(game, s);
  double best = 0.0;
  const int b = sampleBest(sampleCount(N, 12, 64), N, true, best, [&](int k, double& score) {
    if (k == s) return false;
    const ClusterStar& star = game.cluster.stars[k];
    score = 0.66 * weightOf(game, k) + 0.8 * star.industry + (game.validFaction(star.owner) ? 2.0 : 0.0) -
            0.025 * routeFrom(k) * (1.0 - tier);
    return true;
  });
  if (b < 0) return;
  const double y = contractRouteYears(game, s, b);
  Contract c = newOffer(game, ContractType::Courier, s, b, tier);
  c.issuerFaction = starAuthority(game, s);
  c.reward = 65.0 + 0.75 * 9.0 * y * Game::jobPayMultiplierForTier(tier);
  c.deposit = 0.25 * c.reward * tier;
  c.dueTime = game.time + dueYears(y);
  const double d = cachedRouteDistance(game, s, b);
  c.risk = std::min(1.0, std::min(1.0, d / 120.0) + 0.1 * game.factionRouteThreatRisk(c.issuerFaction, s, b));
  finishContract(game, c);
}

void tryCreateScoutContract(Game& game, int s) {
  if (!boardHasRoom(game, s)) return;
  const int issuer = ownerOrClearingHouse(game, s);
  if (issuer < 0) return;
  const int N = game.starCount();
  const double tier = rollContractTier(game, issuer);
  double best = 0.0;
  const int n = N <= 18 ? 18 : std::min(N, 96);
  // What the issuer knows of each candidate's owner and market, as seen at
  // s: the star's memory is searched once for all the candidates.
  const std::vector<int> drawn = sampleDraws(n, N);
  std::vector<const SignalMemoryRecord*> ownerReports, marketReports;
  const NewestRecordsOf reports[] = {{SignalType::OwnerReport, &ownerReports},
                                     {SignalType::MarketReport, &marketReports}};
  latestSignalMemoryRecords(game, s, issuer, drawn, reports, std::size(reports));
  RouteDistancesFrom routeFrom(game, s);
  const int r = bestDrawn(drawn, false, best, [&](size_t i, double& score) {
    const int k = drawn[i];
    if (k == s) return false;
    const FactionOwnerView ownerView = factionOwnerViewWith(game, issuer, s, k, ownerReports[i]);
    const FactionMarketView marketView = factionMarketViewWith(game, issuer, s, k, marketReports[i]);
    const bool owner = ownerView.known;
    const bool market = marketView.known;
    double D = 48.0;
    if (owner || market) {
      const double F = owner ? ownerView.age : 0.0;
      const double H = market ? marketView.age : 0.0;
      if (owner && market && F < 10.0 && H < 10.0) return false;  // known well enough
      D = (owner ? std::min(0.24 * F, 18.0) : 28.0) + (market ? std::min(0.18 * H, 16.0) : 20.0);
    }
    const ClusterStar& star = game.cluster.stars[k];
    score = D + 1.2 * star.industry + 3.0 * star.habitability - 0.12 * routeFrom(k) * (1.0 - tier);
    return true;
  });
  if (r < 0) return;
  const double y = contractRouteYears(game, s, r);
  Contract c = newOffer(game, ContractType::Scout, s, r, tier);
  c.issuerFaction = issuer;
  c.reward = 90.0 + 2.2 * best + 9.0 * y * Game::jobPayMultiplierForTier(tier);
  c.deposit = 0.25 * c.reward * tier;
  c.dueTime = game.time + dueYears(y) + 0.25 * y;
  const double d = cachedRouteDistance(game, s, r);
  c.risk = std::min(1.0, std::min(1.0, d / 135.0 + 0.16) + 0.1 * game.factionRouteThreatRisk(issuer, s, r));
  finishContract(game, c);
}

void tryCreateBountyContract(Game& game, int s) {
  if (!boardHasRoom(game, s)) return;
  const int issuer = ownerOrClearingHouse(game, s);
  if (issuer < 0) return;
  const double tier = rollContractTier(game, issuer);
  if (static_cast<size_t>(s) >= game.signalMemory.size() || game.signalMemory[s].empty()) return;
  const SignalMemoryRecord* named = nullptr;
  double best = 0.0;
  for (const SignalMemoryRecord& rec : game.signalMemory[s]) {
    if (!usableThreatSignal(game, issuer, rec, true)) continue;
    const int pirate = rec.attackerAgent;
    if (!hostileRole(game.agents[pirate]) || targetOfLiveJob(game, pirate, ContractType::Bounty)) continue;
    if (!game.validStar(rec.subjectStar)) continue;
    const int rel = game.factionRelation(issuer, game.agents[pirate].ship.owner);
    const double m = rel < 0 ? -rel / 128.0 : 0.08;
    const double score = (m + 0.65) * rec.value + 0.01 * rec.value2 - 0.08 * distanceBetween(game, s, rec.subjectStar) -
                         std::min(10.0, 0.4 * (game.time - rec.sentTime));
    if (score > best) {
      best = score;
      named = &rec;
    }
  }
  if (named == nullptr) return;
  const int target = named->subjectStar;
  const double y = contractRouteYears(game, s, target);
  Contract c = newOffer(game, ContractType::Bounty, s, target, tier);
  c.issuerFaction = issuer;
  c.targetAgent = named->attackerAgent;
  c.reward = 180.0 + 64.0 * named->value + 0.018 * named->value2 + 9.0 * y * Game::jobPayMultiplierForTier(tier);
  c.deposit = 0.25 * c.reward * tier;
  c.dueTime = game.time + dueYears(y) + 0.25 * y;
  c.risk = std::clamp(named->value / 24.0 + 0.28 + std::min(0.25, 0.018 * (game.time - named->sentTime)), 0.0, 1.0);
  finishContract(game, c);
}

void tryCreateEscortContract(Game& game, int s) {
  if (!boardHasRoom(game, s)) return;
  const int a = starAuthority(game, s);
  if (!game.validFaction(a)) return;
  const double tier = rollContractTier(game, a);
  if (static_cast<size_t>(s) >= game.signalMemory.size() || game.signalMemory[s].empty()) return;
  // The threat level around the origin from recent hostile reports nearby.
  double T = 0.0;
  for (const SignalMemoryRecord& rec : game.signalMemory[s]) {
    if (!usableThreatSignal(game, a, rec, true)) continue;
    const double age = game.time - rec.sentTime;
    if (!(age < 16.0)) continue;
    const double distance = distanceBetween(game, s, rec.subjectStar);
    if (!(distance <= 18.0)) continue;
    double g = 1.15625;
    if (game.validFaction(rec.actorFaction)) {
      const int rel = game.factionRelation(a, rec.actorFaction);
      g = rel < 0 ? 1.0 + std::abs(rel) / 128.0 : 0.8;
    }
    T += g * rec.value * std::exp(-std::max(0.0, age) / 10.0) / (2.0 + distance);
  }
  if (!(T > 0.45)) return;
  const int A = static_cast<int>(game.agents.size());
  double E = 0.0;
  const int escortee = sampleBest(sampleCount(A, 16, 96), A, false, E, [&](int k, double& score) {
    if (!game.validAgent(k)) return false;
    const Agent& ship = game.agents[k];
    if (ship.ship.inTransit || ship.star != s) return false;
    // Exactly "trader": an adventurer flies as one but takes no escort.
    const bool colonist = roleOf(ship.role) == Role::Colonist;
    if (!colonist && std::string_view(ship.role) != "trader") return false;
    if (targetOfLiveJob(game, k, ContractType::Escort)) return false;
    score = 4.0 * std::max(0.0, 1.0 - ship.boldness) + (colonist ? 8.0 : 2.0) + 0.01 * cargoValueAt(game, ship, s) +
            5.5 * T;
    return true;
  });
  if (escortee < 0) return;
  const int N = game.starCount();
  RouteDistancesFrom routeFrom(game, s);
  double unused = 0.0;
  const int b = sampleBest(sampleCount(N, 12, 64), N, true, unused, [&](int k, double& score) {
    if (k == s) return false;
    score = 0.79 * weightOf(game, k) + 1.3 * game.cluster.stars[k].industry - 0.04 * routeFrom(k);
    return true;
  });
  if (b < 0) return;
  const int owner = game.agents[escortee].ship.owner;
  const double y = contractRouteYears(game, s, b);
  Contract c = newOffer(game, ContractType::Escort, s, b, tier);
  c.issuerFaction = game.validFaction(owner) ? owner : a;
  c.targetAgent = escortee;
  c.reward = 120.0 + 12.0 * E + 80.0 * T + 9.0 * y * Game::jobPayMultiplierForTier(tier);
  c.deposit = 0.25 * c.reward * tier;
  c.dueTime = game.time + dueYears(y) + 0.25 * y;
  c.risk = std::min(1.0, cachedRouteDistance(game, s, b) / 140.0 + 0.18 + 0.01 * E + 0.12 * T);
  finishContract(game, c);
}

void tryCreateRaidContract(Game& game, int s) {
  if (!boardHasRoom(game, s)) return;
  const int f = game.cluster.stars[s].owner;
  if (!game.validFaction(f)) return;
  const double tier = rollContractTier(game, f);
  const double aggression = game.factions[f].aggression;
  const int N = game.starCount();
  RouteDistancesFrom routeFrom(game, s);
  double best = 0.0;
  int targetOwner = -1;
  const int target = sampleBest(sampleCount(N, 18, 96), N, false, best, [&](int k, double& score) {
    if (k == s || !game.factionKnowsOwnerAt(f, s, k)) return false;
    const int H = game.factionKnownOwnerAt(f, s, k);
    if (!game.validFaction(H) || H == f) return false;
    const int rel = game.factionRelation(f, H);
    double m = 0.0;
    if (rel < -17) {
      m = -rel / 128.0;
    } else if (aggression >= 0.7) {
      m = rel < 0 ? -rel / 128.0 : 0.05;
    } else {
      return false;
    }
    const ClusterStar& star = game.cluster.stars[k];
    score = 0.45 * star.defense + 3.2 * star.industry + 0.92 * weightOf(game, k) + 18.0 * m + 8.0 * aggression -
            0.11 * routeFrom(k) - std::min(0.1 * game.factionKnownOwnerAgeAt(f, s, k), 12.0) -
            6.0 * game.factionRouteThreatRisk(f, s, k);
    // The owner goes with the candidate only when it takes the lead.
    if (score > best) targetOwner = H;
    return true;
  });
  if (target < 0) return;
  const int rel = game.factionRelation(f, targetOwner);
  const double k = rel < 0 ? -rel / 128.0 : 0.1;
  const double bonus = rel < 0 ? 180.0 * k : 18.0;
  const ClusterStar& star = game.cluster.stars[target];
  const double y = contractRouteYears(game, s, target);
  Contract c = newOffer(game, ContractType::Raid, s, target, tier);
  c.issuerFaction = f;
  c.reward = 150.0 + 12.0 * best + 42.0 * star.industry + bonus + 9.0 * y * Game::jobPayMultiplierForTier(tier);
  c.deposit = 0.25 * c.reward * tier;
  c.dueTime = game.time + dueYears(y);
  c.risk = std::min(1.0, 0.24 + 0.018 * star.defense + cachedRouteDistance(game, s, target) / 125.0 + 0.2 * k);
  finishContract(game, c);
}

void tryCreateColonySupplyContract(Game& game, int s) {
  if (!game.validMarket(s) || !boardHasRoom(game, s)) return;
  const int a = starAuthority(game, s);
  const double tier = rollContractTier(game, a);
  const int o = randomer(500);
  const int N = game.starCount();
  RouteDistancesFrom routeFrom(game, s);
  double best = 0.0;
  const int q = sampleBest(sampleCount(N, 18, 96), N, false, best, [&](int k, double& score) {
    if (k == s || !game.validMarket(k)) return false;
    const bool colony = std::any_of(game.colonies.begin(), game.colonies.end(),
                                    [k](const Colony& c) { return c.star == k; });
    if (!colony) return false;
    score = 1.4 * game.cluster.stars[k].industry + 0.53 * weightOf(game, k) + 18.0 * (0.25 + game.markets[k].strain) -
            0.11 * routeFrom(k) * (1.0 - tier);
    return true;
  });
  if (q < 0) return;
  const double x = (o / 1000.0 + 0.75) * 60.0 * std::pow(JOB_CARGO_GROWTH, std::clamp(tier, 0.0, 1.0));
  const int e = pickNeededResource(game, s, q, x);
  if (e < 0) return;
  const double u = std::max(0.001, elementUnitMass(e));
  const double amount = std::min(x / u, 0.16 * amountOf(game.markets[s].stock, e));
  if (!(amount > 0.25)) return;
  const double P = entry(game.markets[q].prices, e);
  const double ref = marketReferencePrice(e);
  const double y = contractRouteYears(game, s, q);
  const double reward = std::max(100.0, 0.035 * amount * P + 120.0 * std::max(0.0, P / std::max(0.1, ref) - 1.0) +
                                            9.0 * y * Game::jobPayMultiplierForTier(tier));
  postCargoOffer(game, ContractType::ColonySupply, s, q, tier, a,
                 {e, amount, reward, y, [](double d) { return std::min(1.0, d / 110.0 + 0.12); }});
}

namespace {

// Held jobs past their deadline and the grace of a trip (at least 4 years)
// fail; a player-side holder loses standing with the issuer and the journal
// records the deposit that stays with the issuer.
void failOverdueJobs(Game& game) {
  for (Contract& c : game.contracts) {
    if (!contractIsHeld(c) || !(c.dueTime < game.time)) continue;
    const double y = contractRouteYears(game, c.originStar, c.targetStar);
    if (game.time <= c.dueTime + std::max(y, 4.0)) continue;
    c.failed = true;
    if (!game.validAgent(c.takerAgent)) continue;
    Agent& holder = game.agents[c.takerAgent];
    holder.status = "contract expired";
    if (!holder.playerSide) continue;
    game.statusText = "contract expired";
    double loss = 0.0;
    if (game.validFaction(c.issuerFaction)) {
      const double mass = game.contractCargoMass(c);
      const double penalty = contractIsCargoJob(c) && validElement(c.element) ? 2.0 * std::sqrt(std::max(mass, 60.0) / 60.0)
                                                                              : 2.0;
      game.resizeFactionReputation();
      double& standing = game.reputation[c.issuerFaction];
      const double before = standing;
      standing = std::max(0.0, standing - penalty);
      loss = before - standing;
    }
    game.pushJournal(JournalKind::Expired,
                     game.contractJournalText(c) + figureText(" EXPIRED -%.0F REP", loss) +
                         figureText(" -%.0F Cr DEPOSIT", c.deposit),
                     0.0, holder.star);
  }
}

// The random-star generators in turn, by the attempt's number.
void runGeneratorForAttempt(Game& game, int attempt, int s) {
  switch (attempt % 7) {
    case 0: tryCreateScoutContract(game, s); break;
    case 1: tryCreateCourierContract(game, s); break;
    case 2: tryCreateColonySupplyContract(game, s); break;
    case 3: tryCreateBountyContract(game, s); break;
    case 4: tryCreateRaidContract(game, s); break;
    case 5: tryCreateEscortContract(game, s); break;
    default: tryCreateDeliveryContract(game, s); break;
  }
}

void observeThreatsForOwner(Game& game, int s) {
  if (!game.validStar(s)) return;
  const int owner = game.cluster.stars[s].owner;
  if (game.validFaction(owner)) game.observeLocalThreatsForFaction(owner, s);
}

}  // namespace

int contractPassRandomStars(int stars) {
  if (stars < 320) return 4;
  if (stars >= 1152) return 18;
  return stars / 64;
}

void Game::updateContracts(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  contractTimer -= dt;
  // Offers nobody took fail as soon as their deadline has passed. When no
  // offers are posted this tick, the same walk makes the agent pass's
  // contract index.
  failOffersPastDue(*this, contractTimer > 0.0);
  if (contractTimer > 0.0) return;
  const int N = starCount();
  if (N == 0) return;

  failOverdueJobs(*this);
  const PostingIdsSpan posting(*this);
  const int step = randomer(10);
  contractTimer = 0.75 + 0.05 * step;

  if (validAgent(playerAgent) && !agents[playerAgent].ship.inTransit) {
    const int s = agents[playerAgent].star;
    observeThreatsForOwner(*this, s);
    tryCreateDeliveryContract(*this, s);
    tryCreateCourierContract(*this, s);
    tryCreateScoutContract(*this, s);
    tryCreateBountyContract(*this, s);
    tryCreateRaidContract(*this, s);
    tryCreateEscortContract(*this, s);
  }

  const int count = contractPassRandomStars(N);
  for (int i = 0; i < count; ++i) {
    const int r = randomer(N - 1);
    observeThreatsForOwner(*this, r);
    runGeneratorForAttempt(*this, i, r);
  }

  // The purge: a long list loses the jobs that ended long ago.
  if (contracts.size() > 900) {
    const double now = time;
    std::erase_if(contracts, [now](const Contract& c) { return contractIsClosed(c) && now - c.createdTime > 18.0; });
  }
}
