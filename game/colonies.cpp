// The colony pass: every tick each colony grows its star's people, industry
// and defence, earns into its vault, works on its construction queue and
// pays what its vault does not need to the owning faction, whose arms level
// creeps up with every colony it holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/agents_internal.h"
#include "game/colonies.h"
#include "game/game.h"
#include "text/wide_build.h"
#include "world/lanes.h"
#include "world/limits.h"

namespace {

// Whole people in a non-negative gain, the fraction dropped.
uint64_t wholePeople(double gain) {
  if (!(gain > 0.0)) return 0;
  // No gain beyond the people a colony may hold (colonyPeopleAdded stops the
  // count there); keeps the cast defined.
  constexpr double kMaxGain = static_cast<double>(COLONY_POPULATION_LIMIT);
  return static_cast<uint64_t>(std::floor(std::min(gain, kMaxGain)));
}

// The colony's stockpile at its market's prices, within 0 and the largest
// number: a stockpile near the top of its amounts, at prices above 1, is
// worth more, and an amount of a residue below 0 would make it less.
double stockpileValueAt(const Colony& colony, const Market* market) {
  if (market == nullptr) return 0.0;
  double value = 0.0;
  for (const Resource& item : colony.stockpile) {
    const int e = elementIndex(item.name);
    if (e < 0 || e >= static_cast<int>(market->prices.size())) continue;
    value += market->prices[e] * item.amount;
  }
  return computedWithin(value, NUMBER_LIMIT);
}

// The stockpile pays s of a build out of its value: every amount shrinks by
// the part of the value paid (a stockpile worth more than the value it is
// held at gives up at least what it pays), and entries left at 1e-6 or less
// go.
void drawOnStockpile(Colony& colony, double s) {
  const double factor = 1.0 - s / std::max(colony.stockpileValue, 1e-9);
  for (Resource& item : colony.stockpile) item.amount *= factor;
  colony.stockpile.erase(std::remove_if(colony.stockpile.begin(), colony.stockpile.end(),
                                        [](const Resource& item) { return item.amount <= 1e-6; }),
                         colony.stockpile.end());
  colony.stockpileValue = std::max(0.0, colony.stockpileValue - s);
}

// Asks for the lists of a market that the colony pass reads: its prices and
// its production. The pass takes its colonies' markets from all over the
// cluster, so each would otherwise come from memory while the pass waits.
void prefetchIncomeLists(const Market& market) {
  const auto fetch = [](const std::vector<double>& list) {
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(list.data());
    const std::uintptr_t end = first + list.size() * sizeof(double);
    for (std::uintptr_t at = first; at < end; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(at), 0, 3);
  };
  fetch(market.prices);
  fetch(market.production);
}

// The first colony standing at each star, -1 where none stands: a star
// holds at most one, but the lookup stays exact without a quadratic scan.
// The list is kept for each thread that runs a world, all -1 between
// passes, so that a pass writes the entries of its colonies' stars alone
// and not one for every star.
class FirstColonyAt {
 public:
  FirstColonyAt(const std::vector<Colony>& colonies, std::size_t starCount) {
    Scratch& l = scratch();
    if (l.at.size() < starCount) l.at.resize(starCount, -1);
    l.set.clear();
    for (int c = 0; c < static_cast<int>(colonies.size()); ++c) {
      const int s = colonies[c].star;
      if (s < 0 || static_cast<std::size_t>(s) >= starCount || l.at[s] >= 0) continue;
      l.at[s] = c;
      l.set.push_back(s);
    }
    at_ = l.at.data();
  }
  ~FirstColonyAt() {
    Scratch& l = scratch();
    for (int s : l.set) l.at[s] = -1;
    l.set.clear();
  }
  FirstColonyAt(const FirstColonyAt&) = delete;
  FirstColonyAt& operator=(const FirstColonyAt&) = delete;
  int operator[](int star) const { return at_[star]; }

 private:
  // Scratch of the colony pass: the lookup's lists. Reused from pass to
  // pass on each thread; never state: every entry is -1 again when the
  // pass's lookup ends.
  struct Scratch {
    std::vector<int> at;   // by star
    std::vector<int> set;  // the stars whose entry this pass set
  };
  static Scratch& scratch() {
    thread_local Scratch lists;
    return lists;
  }
  const int* at_ = nullptr;
};

}  // namespace

// Built for AVX2 as well (see wide_build.h): the four partial sums are the
// four lanes of one register there.
WIDE_BUILD
double colonyIncomeFrom(const Market& market, const Colony& colony) {
  // The turnover is summed in four interleaved partial sums: every colony
  // needs it every tick, and a single chain of dependent additions over the
  // 118 elements costs several times as much. The order is fixed, so the sum
  // is the same on every run; lane k sums the elements e with e % 4 == k in
  // element order.
  const std::size_t n = std::min(market.prices.size(), market.production.size());
  const double* price = market.prices.data();
  const double* made = market.production.data();
  lanes::Four part{};
  std::size_t e = 0;
  for (; e + 4 <= n; e += 4) {
    lanes::Four p, m;
    lanes::loadInto(p, price + e);
    lanes::loadInto(m, made + e);
    part = part + p * m;
  }
  for (; e < n; ++e) part[e % 4] += price[e] * made[e];
  const double turnover = (part[0] + part[1]) + (part[2] + part[3]);
  return 0.029 * turnover * colony.stability * std::max(0.0, 1.0 - market.strain);
}

void Game::updateColonies(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  dt = std::min(dt, UPDATE_STEP_LIMIT);  // growth is linear in dt: as update() caps it
  const int colonyCount = static_cast<int>(colonies.size());
  if (colonyCount == 0) return;
  // The income of a star is that of the first colony standing there.
  const FirstColonyAt firstAt(colonies, cluster.stars.size());
  // The markets a few colonies ahead are asked for while this one is worked.
  constexpr int AHEAD = 3;
  const int marketCount = static_cast<int>(markets.size());
  const auto prefetchFor = [&](int c) {
    if (c >= colonyCount) return;
    const int s = colonies[c].star;
    if (s >= 0 && s < marketCount) prefetchIncomeLists(markets[s]);
  };
  for (int c = 0; c < AHEAD; ++c) prefetchFor(c);
  for (int c = 0; c < colonyCount; ++c) {
    prefetchFor(c + AHEAD);
    Colony& colony = colonies[c];
    const int s = colony.star;
    if (!validStar(s) || !validFaction(colony.owner)) continue;
    ClusterStar& star = cluster.stars[s];
    Market* market = s < static_cast<int>(markets.size()) ? &markets[s] : nullptr;
    Faction& owner = factions[colony.owner];

    const double strain = market != nullptr ? market->strain : 0.0;
    const double living = std::max(0.12, 1.0 - 1.15 * strain);
    const double recovery = std::max(0.1, 1.0 - colony.raidDamage);
    const double infrastructure = colony.infrastructure;

    // Growth, in whole people, at most 4 % of the colony per update. People,
    // industry, defence and infrastructure stop at their limits
    // (world/colony.h).
    const double people = static_cast<double>(colony.population);
    const double growthRate = (0.0035 * star.habitability + 0.0012 + 0.00035 * infrastructure) * living * recovery;
    const uint64_t gain = wholePeople(std::min(0.04 * people, growthRate * people * dt));
    const uint64_t grown = colonyPeopleAdded(colony.population, gain);
    star.population += static_cast<double>(grown - colony.population);
    colony.population = grown;

    star.industry = developmentAdded(star.industry, (0.00025 * colony.automation + 0.00045) * infrastructure * living * dt);
    colony.stability = std::max(0.15, living);
    colony.capacity = std::max(colony.capacity, (0.4 * colony.automation + 0.6) * infrastructure);
    colony.defense = grownUpTo(colony.defense,
                               (0.0011 * infrastructure + 0.002 + 0.0003 * colony.capacity) * recovery * dt,
                               COLONY_DEFENSE_LIMIT);
    star.defense = std::max(star.defense, colony.defense);
    colony.infrastructure = developmentAdded(colony.infrastructure, 3.5e-5 * star.industry * living * dt);

    if (market != nullptr && market->rescale(star.population, star.industry) && validFaction(playerFaction) &&
        star.owner == playerFaction) {
      pushNews(star.name + " has outgrown its old market", 1);
    }

    if (market != nullptr) addMoney(colony.vault, colonyIncomeFrom(*market, colonies[firstAt[s]]) * dt);
    colony.stockpileValue = stockpileValueAt(colony, market);

    // Construction: one item at a time, paid from the vault and the stockpile.
    if (colony.queue.empty()) {
      if (colony.vault > 750.0) colony.queue.push_back(colonySuggestedConstruction(colony));
    } else if (colony.vault > 0.0) {
      ConstructionItem& item = colony.queue.front();
      const double pay = std::min(std::max(1.0, 0.08 * item.cost) * dt, colony.vault);
      colony.vault -= pay;
      double fromStock = 0.0;
      if (!colony.stockpile.empty() && colony.stockpileValue > 0.0) {
        fromStock = std::min(pay, colony.stockpileValue);
        drawOnStockpile(colony, fromStock);
      }
      item.progress += pay + fromStock;
      if (item.progress >= item.cost) {
        const ConstructionItem done = item;
        colonyApplyConstructionEffect(colony, done);
        colony.queue.erase(colony.queue.begin());
      }
    }

    // Pay-out: the vault keeps what the current build still needs.
    const double keep = colony.queue.empty()
                            ? 0.0
                            : std::max(0.0, colony.queue.front().cost - colony.queue.front().progress);
    const double surplus = colony.vault - keep;
    if (surplus > 0.0) {
      colony.vault -= surplus;
      addMoney(owner.treasury, surplus);
      if (colony.owner == playerFaction) addCreditFloat(colony.owner, surplus, s);
    }

    owner.armsLevel = grownUpTo(owner.armsLevel, 0.00015 * dt, ARMS_LEVEL_LIMIT);
  }
}

void settleCurrentStar(Game& game, Agent& agent) {
  const int s = agent.star;
  const int faction = agent.ship.owner;
  // A colonist settles from a berth at the star, never in passing.
  if (!game.validStar(s) || !game.validFaction(faction) || agent.ship.inTransit) return;
  ClusterStar& star = game.cluster.stars[s];
  const bool wasOurs = star.owner == faction;
  if (!wasOurs) setStarOwner(game, s, faction);
  game.queueOwnerSignal(faction, s, s);
  game.queueMarketSignal(faction, s, s);

  const double settlers = agent.ship.cargo.empty() ? 0.0 : agent.ship.cargo.front().amount;
  const std::string& factionName = game.factions[faction].name;
  bool standing = false;
  for (const Colony& colony : game.colonies) standing = standing || colony.star == s;
  if (standing) {
    if (!wasOurs) {
      for (Colony& colony : game.colonies) {
        if (colony.star == s) colony.owner = faction;
      }
      sayToPlayer(game, agent, factionName + " integrated " + star.name);
    }
  } else {
    addColony(game, s, faction, false);
    sayToPlayer(game, agent, factionName + " chartered " + star.name);
  }

  for (Colony& colony : game.colonies) {
    if (colony.star != s) continue;
    const uint64_t grown = colonyPeopleAdded(colony.population, wholePeople(std::max(30.0, 5.0 * settlers)));
    star.population += static_cast<double>(grown - colony.population);
    colony.population = grown;
    colony.owner = faction;
    colony.infrastructure = developmentAdded(colony.infrastructure, 0.0004 * settlers + 0.06);
    star.industry = developmentAdded(star.industry, 0.012 * star.habitability + 0.015);
    star.defense += 0.015 * colony.infrastructure + 0.18;
    break;
  }

  agent.ship.cargo.clear();
  agent.waitTimer = 0.8;
  agent.credits = std::max(0.0, agent.credits - 120.0);
  agent.status = "settled";
}
