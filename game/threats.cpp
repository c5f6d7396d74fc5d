/*
 * Estimates how strong a ship is in a fight, records hostile ships seen at a star as combat
 * reports, and reads those reports back as threat counts, ages and risk values.
 * observeLocalThreatsForFaction picks each hostile docked ship and its most valuable victim and
 * hands the pair to recordLocalThreatSignal, which writes the report straight into that star's
 * memory without routing. The readers filter memory records through usableThreatSignal and weigh
 * them with signalThreatValue. Star readings use one reference star per faction; route readings
 * use the origin star's memory and share a per-thread scratch list of weighed threats.
 */
#include "game/threats.h"

#include <algorithm>
#include <cmath>

#include "game/agents_internal.h"
#include "game/cargo_value.h"
#include "game/game.h"
#include "world/limits.h"

// Speed, cargo capacity and total mass add up to a base that the role scales, then the owner's
// arms level adds to it, with a floor of 0.1. Example: speed 1, capacity 100, mass 500 gives 0.8 +
// 9 + 1.2 + 2 = 13, and a military ship has 24.05.
double combatPower(const Game& game, const Agent& agent) {
  const Ship& ship = agent.ship;
  double power = 0.8 + 9.0 * ship.maxSpeed + 0.012 * ship.cargoCapacity + 0.004 * shipTotalMass(ship);
  switch (roleOf(agent.role)) {
    case Role::Military: power *= 1.85; break;
    case Role::Colonist: power *= 0.72; break;
    case Role::Pirate: power *= 1.28; break;
    default: break;
  }
  if (game.validFaction(ship.owner)) power += 0.42 * game.factions[ship.owner].armsLevel;
  return std::max(power, 0.1);
}

namespace {

// A ship counts as hostile by its role or by aggression above 0.55; its owner plays no part here.
bool hostileShip(const Agent& a) { return roleOf(a.role) == Role::Pirate || a.aggression > 0.55; }

}  // namespace

void Game::observeLocalThreatsForFaction(int faction, int star) {
  if (!validFaction(faction) || !validStar(star)) return;
  int recorded = 0;
  const int n = static_cast<int>(agents.size());
  // At most 8 reports are made per call, taken in agent index order, so the lowest-indexed
  // hostiles are the ones reported.
  for (int i = 0; i < n && recorded < 8; ++i) {
    const Agent& hostile = agents[i];
    if (!dockedAt(hostile, star) || !hostileShip(hostile) || hostile.ship.owner == faction) continue;
    int victim = -1;
    double victimScore = 0.0;
    // The victim is the docked ship of another owner with the highest positive score of 0.04 ×
    // credits + cargo value; ties keep the first. With no such ship the victim stays -1 and the
    // report is still recorded.
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const Agent& other = agents[j];
      if (!dockedAt(other, star) || other.ship.owner == hostile.ship.owner) continue;
      const double score = 0.04 * other.credits + cargoValueAt(*this, other, star);
      if (score > 0.0 && (victim < 0 || score > victimScore)) {
        victim = j;
        victimScore = score;
      }
    }
    // Aggression scales the power: aggression 0.6 with power 10 gives strength 16.
    const double strength = (1.0 + hostile.aggression) * combatPower(*this, hostile);
    recordLocalThreatSignal(*this, faction, star, i, victim, strength, victimScore, time);
    ++recorded;
  }
}

void recordLocalThreatSignal(Game& game, int faction, int star, int attackerAgent, int victimAgent, double strength,
                             double victimValue, double time) {
  if (faction >= static_cast<int>(game.factions.size()) || star < 0 || star >= game.starCount()) return;
  // An agent index of -1 passes this check and means no agent; the reported factions fall back
  // below.
  if (std::max(attackerAgent, victimAgent) >= static_cast<int>(game.agents.size())) return;
  // The report is born at the star it is about: origin, destination and next leg are all this
  // star, it arrives when sent, and it goes into memory at once instead of the pending queue.
  SignalPacket p;
  p.type = SignalType::CombatReport;
  p.eventId = 0;
  p.sentTime = time;
  p.legDepartTime = time;
  p.arrivalTime = time;
  p.originStar = star;
  p.destinationStar = star;
  p.nextStar = star;
  p.subjectStar = star;
  p.attackerAgent = attackerAgent;
  p.victimAgent = victimAgent;
  p.actorFaction = attackerAgent >= 0 ? game.agents[attackerAgent].ship.owner : -1;
  // Without a victim the observing faction itself is named as the other side.
  p.otherFaction = victimAgent >= 0 ? game.agents[victimAgent].ship.owner : faction;
  p.addresseeFaction = faction;
  p.value = reportValue(std::max(strength, 0.0));
  p.value2 = reportValue(std::max(victimValue, 0.0));
  mergeSignalAtStar(game, star, p);
}

bool usableThreatSignal(const Game& game, int faction, const SignalMemoryRecord& r, bool requireHostileAttacker) {
  if (r.type != SignalType::CombatReport || r.addresseeFaction != faction) return false;
  // The negated comparisons also reject NaN times; a negative sent time is the unset value of a
  // record, and reports older than 24 years are ignored.
  if (!(r.sentTime >= 0.0) || !(game.time - r.sentTime <= 24.0)) return false;
  if (!game.validStar(r.subjectStar) || !(r.value > 0.0)) return false;
  if (requireHostileAttacker) {
    if (!game.validAgent(r.attackerAgent) || !hostileShip(game.agents[r.attackerAgent])) return false;
  }
  return true;
}

double signalThreatValue(const Game& game, int faction, const SignalMemoryRecord& r) {
  // Example: strength 10 and cargo 1000 give 0.75. A relation of -64 to the attacker's faction
  // multiplies that by 1.5, any relation of 0 or more by 0.55, and age then decays it by
  // exp(-age/10), so after 10 years about 0.37 of it is left.
  double w = 0.065 * r.value + 0.0001 * r.value2;
  if (faction >= 0 && faction < static_cast<int>(game.factions.size()) && game.validFaction(r.actorFaction)) {
    const int rel = game.factionRelation(faction, r.actorFaction);
    w = rel < 0 ? w * (1.0 + std::abs(rel) / 128.0) : w * 0.55;
  }
  if (r.sentTime < 0.0) return 0.0;
  const double age = std::max(0.0, game.time - r.sentTime);
  return w * std::exp(-age / 10.0);
}

int factionThreatReferenceStar(const Game& game, int faction) {
  if (!game.validFaction(faction)) return -1;
  int ref = -1;
  // The player's faction hears its news where the player's ship is docked; otherwise the home
  // star, then the first controlled star, is used.
  if (faction == game.playerFaction && game.validAgent(game.playerAgent)) {
    const Agent& a = game.agents[game.playerAgent];
    if (!a.ship.inTransit && game.validStar(a.star)) ref = a.star;
  }
  const Faction& f = game.factions[faction];
  if (ref < 0 && game.validStar(f.homeStar)) ref = f.homeStar;
  if (ref < 0 && !f.controlled.empty() && game.validStar(f.controlled.front())) ref = f.controlled.front();
  // The star must also index signalMemory, or the faction hears nothing and the callers return
  // their empty results.
  if (ref < 0 || ref >= static_cast<int>(game.signalMemory.size())) return -1;
  return ref;
}

int Game::factionKnownThreatCount(int faction, int star) const {
  const int ref = factionThreatReferenceStar(*this, faction);
  if (ref < 0) return 0;
  int count = 0;
  for (const SignalMemoryRecord& r : signalMemory[ref]) {
    if (!usableThreatSignal(*this, faction, r, false)) continue;
    // A star of -1 counts reports about every subject star.
    if (star >= 0 && r.subjectStar != star) continue;
    ++count;
  }
  return count;
}

double Game::factionKnownThreatAge(int faction, int star) const {
  const int ref = factionThreatReferenceStar(*this, faction);
  if (ref < 0) return -1.0;
  double best = -1.0;
  for (const SignalMemoryRecord& r : signalMemory[ref]) {
    if (!usableThreatSignal(*this, faction, r, false)) continue;
    if (star >= 0 && r.subjectStar != star) continue;
    const double age = std::max(0.0, time - r.sentTime);
    // The youngest matching report wins; -1 means none matched.
    if (best < 0.0 || age < best) best = age;
  }
  return best;
}

double Game::factionKnownThreatRisk(int faction, int star) const {
  if (!validFaction(faction) || !validStar(star)) return 0.0;
  const int ref = factionThreatReferenceStar(*this, faction);
  if (ref < 0) return 0.0;
  double sum = 0.0;
  for (const SignalMemoryRecord& r : signalMemory[ref]) {
    if (!usableThreatSignal(*this, faction, r, false)) continue;
    const double d = distanceBetween(cluster.stars[r.subjectStar], cluster.stars[star]);
    // Only reports about stars within 18 of the asked star count; a NaN distance is skipped by the
    // negated test.
    if (!(d <= 18.0)) continue;
    // Distance softens each weight: at distance 10 it is divided by 3.8. The total is capped at 3.
    sum += signalThreatValue(*this, faction, r) / (1.0 + 0.28 * d);
  }
  return sum > 0.0 ? std::min(sum, 3.0) : 0.0;
}

namespace {

// A usable combat report in a star's memory and its weight.
struct WeighedThreat {
  const SignalMemoryRecord* record;
  double value;
};

void weighedThreats(const Game& game, int faction, int star, std::vector<WeighedThreat>& out) {
  out.clear();
  for (const SignalMemoryRecord& r : game.signalMemory[star]) {
    if (usableThreatSignal(game, faction, r, false)) out.push_back({&r, signalThreatValue(game, faction, r)});
  }
}

// The threats near the straight route from F to T, summed in memory order.
double routeThreat(const Game& game, const std::vector<WeighedThreat>& threats, const ClusterStar& F,
                   const ClusterStar& T) {
  const double lx = T.x - F.x, ly = T.y - F.y, lz = T.z - F.z;
  const double L2 = lx * lx + ly * ly + lz * lz;
  double sum = 0.0;
  for (const WeighedThreat& w : threats) {
    const ClusterStar& S = game.cluster.stars[w.record->subjectStar];
    const double sx = S.x - F.x, sy = S.y - F.y, sz = S.z - F.z;
    double t = 0.0;
    // t is the threat star's projection onto the segment F to T, clamped so the distance is to the
    // nearest point of the segment; for a zero-length route it is the distance to F.
    if (L2 > 1e-6) t = std::clamp((sx * lx + sy * ly + sz * lz) / L2, 0.0, 1.0);
    const double dx = sx - t * lx, dy = sy - t * ly, dz = sz - t * lz;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Threats more than 26 off the route are ignored, and nearer ones are softened by 1 + 0.18 ×
    // distance.
    if (!(d <= 26.0)) continue;
    sum += w.value / (1.0 + 0.18 * d);
  }
  return sum > 0.0 ? std::min(sum, 3.0) : 0.0;
}

// Scratch of a route threat reading: the threats heard at the origin, with
// their weights. Reused from reading to reading on each thread, so that a
// reading allocates nothing once the list has grown; never state: every
// reading weighs the threats before it reads them.
struct ThreatScratch {
  std::vector<WeighedThreat> weighed;
};
// Each thread keeps its own list, so readings on different threads never share it; the batch
// reading holds a reference to it across its loop, which is sound because routeThreat only reads
// it.
thread_local ThreatScratch threatScratch;

}  // namespace

double Game::factionRouteThreatRisk(int faction, int fromStar, int toStar) const {
  if (!validFaction(faction) || !validStar(fromStar) || !validStar(toStar)) return 0.0;
  if (fromStar >= static_cast<int>(signalMemory.size())) return 0.0;
  weighedThreats(*this, faction, fromStar, threatScratch.weighed);
  return routeThreat(*this, threatScratch.weighed, cluster.stars[fromStar], cluster.stars[toStar]);
}

void factionRouteThreatRisks(const Game& game, int faction, int fromStar, const std::vector<int>& toStars,
                             std::vector<double>& risks) {
  // Every destination gets an answer: 0 for a bad destination or when the faction or origin is
  // bad.
  risks.assign(toStars.size(), 0.0);
  if (!game.validFaction(faction) || !game.validStar(fromStar)) return;
  if (fromStar >= static_cast<int>(game.signalMemory.size())) return;
  std::vector<WeighedThreat>& weighed = threatScratch.weighed;
  weighedThreats(game, faction, fromStar, weighed);
  for (size_t i = 0; i < toStars.size(); ++i) {
    if (game.validStar(toStars[i])) {
      risks[i] = routeThreat(game, weighed, game.cluster.stars[fromStar], game.cluster.stars[toStars[i]]);
    }
  }
}

double Game::agentRouteThreatRisk(int agent, int star) const {
  if (!validAgent(agent) || !validStar(star)) return 0.0;
  const Agent& a = agents[agent];
  if (!validFaction(a.ship.owner) || !validStar(a.star)) return 0.0;
  // A docked ship already at the star has no route risk; a ship in transit is measured from its
  // star field.
  if (!a.ship.inTransit && a.star == star) return 0.0;
  return factionRouteThreatRisk(a.ship.owner, a.star, star);
}

double Game::agentContractRouteThreatRisk(int agent, int contractId) const {
  if (!validAgent(agent)) return 0.0;
  const Contract* found = nullptr;
  // The contract is found by a linear search over all contracts; the first with the id is used.
  for (const Contract& c : contracts) {
    if (c.id == contractId) {
      found = &c;
      break;
    }
  }
  if (found == nullptr || found->completed || found->failed || !validStar(found->targetStar)) return 0.0;
  // A contract taken by another agent carries no risk for this one; an untaken contract is
  // measured.
  if (found->takerAgent != -1 && found->takerAgent != agent) return 0.0;
  const Agent& a = agents[agent];
  if (!validFaction(a.ship.owner) || !validStar(a.star)) return 0.0;
  if (!a.ship.inTransit && a.star == found->targetStar) return 0.0;
  return factionRouteThreatRisk(a.ship.owner, a.star, found->targetStar);
}
