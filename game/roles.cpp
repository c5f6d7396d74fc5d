// The role step: what a computer-run hull decides when it is docked, at rest
// in deep space, drifting or has just reached the end of its journey.
// Traders and adventurers carry jobs and trade, pirates raid docked ships and
// roam, military ships patrol, claim and besiege, colonists settle and scouts
// report. The player's other hulls run their autopilot when it is on.
//
// Every role paces itself with Agent::waitTimer: while it runs, the step only
// counts it down. A hull that found nothing to do rests a little instead of
// deciding again on every tick.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/agents_internal.h"
#include "game/colonies.h"
#include "game/factions.h"
#include "game/game.h"
#include "game/holdings.h"
#include "game/routecost.h"
#include "game/routes.h"
#include "game/tick.h"
#include "game/threats.h"
#include "world/agent.h"
#include "world/limits.h"
#include "world/element.h"
#include "world/ship.h"
#include "world/ship_elements.h"

namespace {

// Dust of 0.01 units or less (helium ash, rounding) does not count as cargo.
bool carriesCargo(const Ship& ship) {
  for (const Resource& r : ship.cargo) {
    if (r.amount > 0.01) return true;
  }
  return false;
}

// The market's list price of an element at the star; 0 without a market or
// for a name that is no element.
double priceAt(const Game& game, int star, const std::string& name) {
  if (!game.validMarket(star)) return 0.0;
  const int e = shipElementLookup(name);
  const std::vector<double>& prices = game.markets[star].prices;
  return e >= 0 && static_cast<size_t>(e) < prices.size() ? prices[e] : 0.0;
}

void countDown(Agent& agent, double dt) { agent.waitTimer = std::max(0.0, agent.waitTimer - dt); }

// Reports of a fight and of the standings it leaves, both ways.
void reportFight(Game& game, int star, int attacker, int victim, double value, uint64_t id, int a, int b,
                 int starOwner) {
  game.queueCombatSignal(a, star, attacker, victim, value, id);
  game.queueCombatSignal(b, star, attacker, victim, value, id);
  if (starOwner >= 0) game.queueCombatSignal(starOwner, star, attacker, victim, value, id);
  game.queueDiplomacySignal(a, star, b, game.factionRelation(a, b));
  game.queueDiplomacySignal(b, star, a, game.factionRelation(b, a));
}

// ---- traders and adventurers ---------------------------------------------------

// The first job this agent holds (its target a real star); null for none.
const Contract* heldJob(const Game& game, int index) {
  const Contract* held = nullptr;
  visitIndexedContracts(game, IndexedBy::Holder, index, [&](std::size_t k) {
    const Contract& c = game.contracts[k];
    if (c.completed || c.failed || c.takerAgent != index || !game.validStar(c.targetStar)) return false;
    held = &c;
    return true;
  });
  return held;
}

// Whether an open offer at the agent's star is one this hull could take up.
bool jobCandidate(const Game& game, const Agent& agent, const Contract& c) {
  if (c.completed || c.failed || c.takerAgent >= 0 || c.originStar != agent.star || !game.validStar(c.targetStar)) {
    return false;
  }
  switch (c.type) {
    case ContractType::Bounty: {
      if (!game.validAgent(c.targetAgent)) return false;
      const Agent& t = game.agents[c.targetAgent];
      return t.role == "pirate" || t.aggression > 0.55;
    }
    case ContractType::Escort: {
      if (!game.validAgent(c.targetAgent)) return false;
      const Agent& t = game.agents[c.targetAgent];
      return !t.ship.inTransit && t.star == c.originStar;
    }
    case ContractType::Delivery:
    case ContractType::ColonySupply: {
      if (!validElement(c.element) || !(c.amount > 0.0) || !game.validMarket(c.originStar)) return false;
      const Market& m = game.markets[c.originStar];
      if (static_cast<size_t>(c.element) >= m.stock.size() || !(m.stock[c.element].amount >= c.amount)) return false;
      const double mass = c.amount * resourceUnitMassByIndex(c.element);
      return mass <= agent.ship.cargoCapacity - shipCargoMass(agent.ship) + 0.001;
    }
    default:
      return true;
  }
}

// The best job on offer at the agent's star by the role profile's score;
// -1 when none scores above 0. The first of equal scores wins.
int chooseJob(const Game& game, const Agent& agent) {
  const AgentRoleProfile profile = agentRoleProfile(agent);
  const int origin = agent.star;
  const int owner = agent.ship.owner;
  int best = -1;
  double bestScore = 0.0;
  Ship trial = agent.ship;  // one scratch hull, its hold set per offer
  // The consumables' prices here: they depend on the hull's tanks and drive,
  // not on its hold, so one look serves every offer.
  const ConsumableWeights weights = shipConsumableWeights(game, trial, origin);
  visitIndexedContracts(game, IndexedBy::PostingStar, origin, [&](std::size_t k) {
    const Contract& c = game.contracts[k];
    if (!jobCandidate(game, agent, c)) return false;
    const double w = agentContractRoleWeight(profile, c.type);
    if (c.type == ContractType::Raid && w < 0.35) return false;
    trial.cargo.clear();
    if (contractTypeIsCargo(c.type)) {
      trial.cargo.emplace_back(elementDefinitions()[c.element].symbol, c.amount);
    }
    const PlannedTrip trip = plannedTrip(game, trial, origin, c.targetStar, weights);
    if (!(trip.distance > 0.0)) return false;
    const RouteCost& cost = trip.cost;
    if (!cost.feasible) return false;
    const double refill = refillCostWith(trial, weights, cost);
    const double T = trip.time;
    const double late = game.time + T > c.dueTime ? 0.55 * c.reward : 0.0;
    const double threat = game.factionRouteThreatRisk(owner, origin, c.targetStar);
    double h = std::max(w, 0.1);
    if (c.type == ContractType::Bounty) h = std::max(h, profile.combatWeight + 0.6 * profile.raidWeight);
    if (c.type == ContractType::Escort) h = std::max(h, 0.8 * profile.combatWeight + 0.5 * profile.courierWeight);
    const double r = profile.riskTolerance;
    const double score = h * c.reward - refill - (0.18 * c.reward + 140.0) * threat * (1.15 - 0.55 * r) -
                         ((1.0 - r) * 260.0 + 220.0) * c.risk - late - std::max(0.1, profile.timeValue) * 7.5 * T;
    if (score > bestScore) {
      bestScore = score;
      best = c.id;
    }
    return false;
  });
  return best;
}

// The rest of a trader that found no run: 0.18 to 0.30 years.
void watchMarket(Agent& agent) {
  const int draw = randomer(12);
  agent.waitTimer = 0.18 + 0.01 * draw;
  agent.status = "watching market";
}

void traderStep(Game& game, int index) {
  // A held job: complete it here or fly to its target, again every tick
  // until the journey starts.
  if (const Contract* job = heldJob(game, index)) {
    const int id = job->id;
    const int target = job->targetStar;
    if (target == game.agents[index].star) {
      game.agentCompleteContract(index, id);
    } else {
      startJourney(game, game.agents[index], target);
    }
    return;
  }

  {
    const Agent& agent = game.agents[index];
    const bool docked = !agent.ship.inTransit && game.validStar(agent.star);
    if (agent.diligence > 0.15 && docked && !carriesCargo(agent.ship)) {
      const int id = chooseJob(game, agent);
      if (id > 0 && game.agentAcceptContract(index, id)) {
        const Contract* c = findContractById(game.contracts, id);
        Agent& a = game.agents[index];
        if (c != nullptr && startJourney(game, a, c->targetStar)) {
          a.status = std::string(contractTypeCode(c->type)) + " route";
        } else {
          a.status = "contract wait fuel";
        }
        return;
      }
    }
  }

  Agent& agent = game.agents[index];
  if (game.validMarket(agent.star)) {
    if (sellCargo(game, agent, agent.star, UNLIMITED, "")) ++game.roleTally.sales;
  }
  const TradePlan plan = findBestTrade(game, agent, nullptr);
  if (plan.destStar < 0 || plan.element < 0) {
    watchMarket(agent);
    return;
  }
  buyCargo(game, agent, agent.star, plan);
  std::string before = agent.status;
  bool departed = false;
  if (carriesCargo(agent.ship)) departed = startJourney(game, agent, plan.destStar);
  if (departed) {
    ++game.roleTally.trades;
    return;
  }
  // A plan that ends without departure would sell and buy again on every
  // tick: the trader rests as if it had found none, keeping the refusal the
  // journey wrote.
  const bool refusal = agent.status != before;
  std::string reason = agent.status;
  watchMarket(agent);
  if (refusal) agent.status = reason;
}

// ---- pirates ---------------------------------------------------------------------

// The docked ship at the pirate's star most worth a raid (score above 140,
// the first of equals); -1 for none.
int chooseVictim(const Game& game, int index) {
  const Agent& pirate = game.agents[index];
  const int s = pirate.star;
  const int owner = pirate.ship.owner;
  const bool faction = game.validFaction(owner);
  int victim = -1;
  double best = 140.0;
  for (int i = 0; i < static_cast<int>(game.agents.size()); ++i) {
    if (i == index) continue;
    const Agent& o = game.agents[i];
    if (o.ship.inTransit || o.star != s || o.role == "pirate") continue;
    if (o.role == "military" && pirate.boldness < 0.8) continue;
    if (faction && o.ship.owner == owner) continue;
    double v = 0.0;
    if (!o.ship.cargo.empty()) v = priceAt(game, s, o.ship.cargo.front().name) * o.ship.cargo.front().amount;
    const double score = (0.7 + pirate.aggression) * (0.08 * o.credits + v) -
                         (1.25 - pirate.boldness) * 80.0 * combatPower(game, o);
    if (score > best) {
      best = score;
      victim = i;
    }
  }
  return victim;
}

// A raid's news kind: the log's warning colour, as for a hull stripped
// adrift.
constexpr int RAID_NEWS_KIND = 2;

// The raid's line ("<pirate> raided <victim> near <star>", "<pirate> failed
// raid near <star>") on the status line when one of the player's hulls is in
// it, and in the news when the hull raided is the player's. Raids between
// computer hulls stay off both.
void tellRaid(Game& game, const Agent& pirate, const Agent& victim, const std::string& line) {
  if (victim.playerSide) {
    game.statusText = line;
    game.pushNews(line, RAID_NEWS_KIND);
  } else {
    sayToPlayer(game, pirate, line);
  }
}

void raid(Game& game, int index, int victimIndex) {
  const int r1 = randomer(28);
  const int r2 = randomer(24);
  Agent& pirate = game.agents[index];
  Agent& victim = game.agents[victimIndex];
  const int s = pirate.star;
  const ClusterStar& star = game.cluster.stars[s];
  const int pf = pirate.ship.owner;
  const int vf = victim.ship.owner;
  const int starOwner = game.validFaction(star.owner) ? star.owner : -1;
  const double P = combatPower(game, pirate) * (0.86 + r1 / 100.0);
  const double Q = combatPower(game, victim) * (0.92 + r2 / 100.0);

  if (P <= Q) {
    pirate.waitTimer = 1.0;
    pirate.credits = std::max(0.0, pirate.credits - 80.0);
    victim.status = "repelled pirate";
    pirate.status = "raid failed";
    game.adjustFactionRelation(pf, vf, -5);
    const uint64_t id = game.takeSignalEventId();
    reportFight(game, s, index, victimIndex, P, id, pf, vf, starOwner);
    tellRaid(game, pirate, victim, pirate.ship.name + " failed raid near " + star.name);
    ++game.roleTally.raidsRepelled;
    return;
  }

  // The take: 55 % of the victim's first parcel, as far as the pirate's hold
  // has room, merged into the pirate's parcel of that element or appended.
  double loot = 0.0;
  std::vector<Resource>& hold = victim.ship.cargo;
  if (!hold.empty() && shipElementLookup(hold.front().name) >= 0) {
    const std::string name = hold.front().name;
    const double unit = std::max(resourceUnitMass(name), 1e-9);
    const double room = std::max(0.0, pirate.ship.cargoCapacity - shipCargoMass(pirate.ship)) / unit;
    const double take = std::min(room, 0.55 * hold.front().amount);
    if (take > 0.01) {
      double moved = take;
      hold.front().amount -= take;
      if (hold.front().amount <= 0.01) {
        // The crumbs go with the rest, so that nothing vanishes.
        moved += std::max(hold.front().amount, 0.0);
        hold.erase(hold.begin());
      }
      listAdd(pirate.ship.cargo, name, moved);
      loot = priceAt(game, s, name) * take;
    }
  }
  const double cash = std::max(0.0, std::min(0.05 * loot + 220.0, 0.12 * victim.credits));
  victim.credits -= cash;
  addMoney(pirate.credits, cash);
  pirate.lastProfit = signedWithin(loot + cash, NUMBER_LIMIT);
  pirate.waitTimer = 1.4;
  agentCountTrade(pirate);
  victim.waitTimer = std::max(0.7, victim.waitTimer);
  victim.status = "robbed";
  pirate.status = "raided";
  game.adjustFactionRelation(pf, vf, -16);
  const uint64_t fight = game.takeSignalEventId();
  game.queueCombatSignal(pf, s, index, victimIndex, loot + cash, fight);
  game.queueCombatSignal(vf, s, index, victimIndex, loot + cash, fight);
  if (starOwner >= 0) game.queueCombatSignal(starOwner, s, index, victimIndex, loot + cash, fight);
  const uint64_t money = game.takeSignalEventId();
  game.queueSettlementSignal(pf, s, cash, money);
  game.queueSettlementSignal(vf, s, -cash, money);
  game.queueDiplomacySignal(pf, s, vf, game.factionRelation(pf, vf));
  game.queueDiplomacySignal(vf, s, pf, game.factionRelation(vf, pf));
  tellRaid(game, pirate, victim, pirate.ship.name + " raided " + victim.ship.name + " near " + star.name);
  // The cash taken from the flown hull is a journal line that names the
  // raid, so the wallet check does not write it again as a bare balance.
  if (victimIndex == game.playerAgent && cash > 0.01) {
    game.pushJournal(JournalKind::Balance, pirate.ship.name + " raided " + victim.ship.name, -cash, s);
    game.journaledCredits -= cash;
  }
  ++game.roleTally.robberies;
}

// The star a pirate with an empty hold heads for: hostile, rich and near,
// from up to 72 draws; -1 when every draw was skipped.
int roamTarget(const Game& game, const Agent& pirate) {
  const int n = game.starCount();
  const int here = pirate.star;
  const int f = pirate.ship.owner;
  const bool faction = game.validFaction(f);
  const int tries = std::max(16, std::min(n, 72));
  int target = -1;
  double best = -std::numeric_limits<double>::infinity();
  for (int t = 0; t < tries; ++t) {
    const int l = randomer(n - 1);
    if (l == here || !game.validStar(l)) continue;
    const ClusterStar& star = game.cluster.stars[l];
    if (faction && star.owner == f) continue;
    const double b = game.validStar(here) ? distanceBetween(game, here, l) : 0.0;
    const int relation = faction ? game.factionRelation(f, star.owner) : 0;
    const double m = faction && relation < 0 ? -relation / 128.0 : 0.25;
    const double score = 10.0 * m + 2.0 * star.industry + 1.6 * starPopulationWeight(star) - 0.09 * b;
    if (score > best) {
      best = score;
      target = l;
    }
  }
  return target;
}

void pirateStep(Game& game, int index) {
  {
    const Agent& pirate = game.agents[index];
    if (game.validStar(pirate.star) && !pirate.ship.inTransit) {
      const int victim = chooseVictim(game, index);
      if (victim >= 0) {
        raid(game, index, victim);
        return;
      }
    }
  }
  Agent& pirate = game.agents[index];
  if (carriesCargo(pirate.ship)) {
    if (game.validMarket(pirate.star) && sellCargo(game, pirate, pirate.star, UNLIMITED, "")) ++game.roleTally.sales;
    pirate.waitTimer = 0.4;
    return;
  }
  const int target = roamTarget(game, pirate);
  if (target >= 0) startJourney(game, pirate, target);
}

// ---- military ------------------------------------------------------------------

// An assault on a star another faction holds: a siege that may end in its capture.
void assault(Game& game, Agent& agent, int s, int F, int o) {
  ClusterStar& star = game.cluster.stars[s];
  Faction& mine = game.factions[F];
  const bool other = game.validFaction(o);
  const double attack = 8.0 * agent.ship.maxSpeed + 3.2 + 0.035 * agent.ship.cargoCapacity + mine.armsLevel +
                        0.00008 * mine.treasury;
  const double defence = star.defense + (other ? 0.9 * game.factions[o].armsLevel : 0.0);
  const double ratio = attack / std::max(0.1, defence);
  if (star.siegeFaction != F) {
    star.siegeFaction = F;
    star.siegeProgress = 0.0;
  }
  star.siegeRatio = ratio;
  star.siegeTime = game.time;

  int change = 0;
  const bool repelled = ratio <= 0.72;
  if (repelled) {
    star.defense += 0.04;
    star.siegeProgress = std::max(0.0, star.siegeProgress - 0.06);
    mine.armsLevel = std::max(0.2, mine.armsLevel - 0.014);
    agent.credits = std::max(0.0, agent.credits - 90.0);
    change = -12;
  } else {
    star.siegeProgress = std::min(1.0, star.siegeProgress + std::min(0.34, 0.08 + 0.16 * (ratio - 0.72)));
    star.defense = std::max(0.35, star.defense - 0.055 * attack);
    if (star.siegeProgress < 1.0) {
      mine.armsLevel = std::max(0.2, mine.armsLevel - 0.004);
      agent.credits = std::max(0.0, agent.credits - 35.0);
      change = -6;
    }
  }

  if (repelled || star.siegeProgress < 1.0) {
    game.adjustFactionRelation(F, o, change);
    const uint64_t id = game.takeSignalEventId();
    reportFight(game, s, -1, -1, attack, id, F, o, -1);
    const double percent = std::trunc(100.0 * star.siegeProgress);
    sayToPlayer(game, agent, mine.name + " contesting " + star.name + " " + wholeNumberText(percent) + "%");
    agent.status = repelled ? "repelled" : "besieging";
    agent.waitTimer = 0.75;
    return;
  }

  setStarOwner(game, s, F);
  game.queueOwnerSignal(F, s, s);
  game.queueMarketSignal(F, s, s);
  for (Colony& colony : game.colonies) {
    if (colony.star == s) colony.owner = F;
  }
  star.defense = std::max(0.42 * attack, 1.0);
  mine.armsLevel = grownUpTo(mine.armsLevel, 0.04, ARMS_LEVEL_LIMIT);
  mine.treasury = std::max(0.0, mine.treasury - 60.0);
  if (other) game.factions[o].armsLevel = std::max(0.2, game.factions[o].armsLevel - 0.05);
  game.adjustFactionRelation(F, o, -30);
  const uint64_t id = game.takeSignalEventId();
  reportFight(game, s, -1, -1, attack, id, F, o, -1);
  game.captureCount = countedOneMore(game.captureCount);
  sayToPlayer(game, agent, mine.name + " captured " + star.name);
  agent.status = "captured";
  agent.waitTimer = 1.1;
  ++game.roleTally.captures;
}

// What a military ship does at the star where it stands: patrol its own,
// claim an unowned one, watch or assault a foreign one. True when it claimed,
// besieged, was repelled or captured (it then rests); false when it only
// scouted or patrolled and looks for its next target at once.
bool resolveMilitaryArrival(Game& game, Agent& agent) {
  const int s = agent.star;
  const int F = agent.ship.owner;
  if (!game.validStar(s) || !game.validFaction(F)) return false;
  ClusterStar& star = game.cluster.stars[s];
  const int o = star.owner;
  if (o == F) {
    star.defense += 0.06;
    agent.status = "patrol";
    return false;
  }
  Faction& mine = game.factions[F];
  if (o < 0) {
    if (mine.aggression < 0.55) {
      agent.status = "scouted";
      return false;
    }
    setStarOwner(game, s, F);
    game.queueOwnerSignal(F, s, s);
    game.queueMarketSignal(F, s, s);
    star.defense = std::max(star.defense, 1.8 + mine.armsLevel);
    game.captureCount = countedOneMore(game.captureCount);
    sayToPlayer(game, agent, mine.name + " claimed " + star.name);
    agent.waitTimer = 0.5;
    agent.status = "claimed";
    ++game.roleTally.claims;
    return true;
  }
  if (game.factionRelation(F, o) >= -34 && mine.aggression < 0.82) {
    agent.status = "border patrol";
    agent.waitTimer = 0.7;
    return false;
  }
  assault(game, agent, s, F, o);
  return true;
}

void militaryStep(Game& game, int index) {
  Agent& agent = game.agents[index];
  if (resolveMilitaryArrival(game, agent)) return;
  const int F = agent.ship.owner;
  int target = pickFactionOrderTarget(game, F, FactionOrderType::Offensive);
  if (target < 0) target = pickFactionOrderTarget(game, F, FactionOrderType::Reserved4);
  if (target < 0) target = pickFactionOrderTarget(game, F, FactionOrderType::Strike);
  if (target < 0) target = pickMilitaryTarget(game, F, agent.star);
  if (target >= 0) startJourney(game, agent, target);
}

// ---- colonists and scouts ------------------------------------------------------

void settleHere(Game& game, Agent& agent) {
  if (game.validStar(agent.star) && !agent.ship.inTransit) ++game.roleTally.settlements;
  settleCurrentStar(game, agent);
}

void colonistStep(Game& game, int index) {
  Agent& agent = game.agents[index];
  if (!agent.ship.cargo.empty() && agent.ship.cargo.front().name == "Settlers") {
    settleHere(game, agent);
    return;
  }
  const int F = agent.ship.owner;
  int target = pickFactionOrderTarget(game, F, FactionOrderType::Colonise);
  if (target < 0) target = pickColonistTarget(game, F, agent.star);
  if (target < 0) return;
  agent.ship.cargo.clear();
  agent.ship.cargo.emplace_back("Settlers", std::min(agent.ship.cargoCapacity, 320.0));
  if (!startJourney(game, agent, target)) settleHere(game, agent);
}

void scoutStep(Game& game, int index) {
  Agent& agent = game.agents[index];
  const int F = agent.ship.owner;
  if (game.validStar(agent.star)) {
    game.queueOwnerSignal(F, agent.star, agent.star);
    game.queueMarketSignal(F, agent.star, agent.star);
  }
  int target = pickFactionOrderTarget(game, F, FactionOrderType::Scout);
  if (target < 0) target = pickScoutTarget(game, F, agent.star);
  if (target >= 0 && startJourney(game, agent, target)) {
    agent.status = "scouting";
    return;
  }
  agent.waitTimer = 0.5;
  agent.status = "listening";
}

// ---- the step --------------------------------------------------------------------

// A hull at rest in deep space that decided on no journey heads for the star
// it set aside, else the nearest one; refused, it rests half a year.
void leaveDeepSpace(Game& game, Agent& agent) {
  int target = game.validStar(agent.rescueAux) ? agent.rescueAux : -1;
  if (target < 0) {
    double best = 0.0;
    for (int i = 0; i < game.starCount(); ++i) {
      const ClusterStar& s = game.cluster.stars[i];
      const double dx = s.x - agent.ship.x, dy = s.y - agent.ship.y, dz = s.z - agent.ship.z;
      const double d2 = dx * dx + dy * dy + dz * dz;
      if (target < 0 || d2 < best) {
        target = i;
        best = d2;
      }
    }
  }
  if (target < 0 || !startJourney(game, agent, target)) agent.waitTimer = 0.5;
}

void decide(Game& game, int index, Role role, bool deepSpace);

void roleStep(Game& game, int index, double dt, TickObserver* observer) {
  if (index == game.playerAgent) return;
  Agent& agent = game.agents[index];
  const bool drifting = agent.ship.inTransit && agent.ship.destination == -2;
  // A ship still in a leg (or answering a call) ends its turn in flight.
  if (agent.ship.inTransit && !drifting) return;
  const bool deepSpace = !agent.ship.inTransit && agent.star == -1;
  // Only docked hulls and hulls at rest in deep space decide; a bad current
  // star (from a damaged record) decides nothing.
  if (!agent.ship.inTransit && !deepSpace && !game.validStar(agent.star)) return;
  // Out here there is no market to sell at: a hold over its rating would
  // refuse every departure for good, so the excess goes overboard first.
  if (deepSpace) jettisonOverload(agent);

  if (agent.playerSide) {
    if (!agent.autoTrade || agent.ship.inTransit) return;
    const bool ran = !(agent.waitTimer > 0.0);
    updateFleetTrader(game, index, agent, dt);
    Agent& after = game.agents[index];
    if (ran && deepSpace && !after.ship.inTransit) leaveDeepSpace(game, after);
    return;
  }

  const Role role = roleOf(agent.role);
  if (role == Role::None) return;
  const bool owned = role == Role::Trader || role == Role::Pirate;
  if (!owned && !game.validFaction(agent.ship.owner)) return;
  if (agent.waitTimer > 0.0) {
    countDown(agent, dt);
    return;
  }
  // A drifting hull decides once it has come to rest.
  if (drifting) return;

  ++game.roleTally.decisions;
  if (observer != nullptr) observer->decisionStarts();
  decide(game, index, role, deepSpace);
  if (observer != nullptr) observer->decisionEnds();
}

// One decision of a computer hull, with the rests of hulls that found nothing
// to do and the way out of deep space.
void decide(Game& game, int index, Role role, bool deepSpace) {
  switch (role) {
    case Role::Trader: traderStep(game, index); break;
    case Role::Pirate: pirateStep(game, index); break;
    case Role::Military: militaryStep(game, index); break;
    case Role::Colonist: colonistStep(game, index); break;
    case Role::Scout: scoutStep(game, index); break;
    case Role::None: break;
  }

  Agent& after = game.agents[index];
  if (after.ship.inTransit) return;
  if (deepSpace && after.star == -1) {
    leaveDeepSpace(game, after);
    return;
  }
  // A military ship or a pirate that found nowhere to go rests instead of
  // deciding again on every tick.
  if (after.waitTimer > 0.0) return;
  if (role == Role::Military) after.waitTimer = 0.5;
  if (role == Role::Pirate) after.waitTimer = 0.4;
}

}  // namespace

void runRoleStep(Game& game, int index, double dt, TickObserver* observer) {
  if (game.validAgent(index)) roleStep(game, index, dt, observer);
}
