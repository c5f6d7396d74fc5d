// The contract board and job tiers: the player's standing with each faction
// and the tier it earns, whether a job's cargo fits, a job's one-line label,
// where the player may open a board and what it lists, the reference ship
// offers are timed against, and the typical hop of a star.
#include "game/jobboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/ship.h"

namespace {

// Job tiers run 0..1; anything else (a NaN included) counts as the nearest
// end, a NaN as 0.
double clampTier(double tier) {
  if (!(tier > 0.0)) return 0.0;
  return std::min(tier, 1.0);
}


bool docked(const Agent& agent) { return !agent.ship.inTransit; }

// A contract report in a star's memory that opens the board of `star` for the
// player's faction: an open offer there, at most 72 years old.
bool opensRemoteBoard(const Game& game, const SignalMemoryRecord& r, int star) {
  return r.type == SignalType::ContractReport && r.addresseeFaction == game.playerFaction &&
         r.contract.origin == star && r.contractId >= 0 && r.contract.taker < 0 && !r.contract.completed &&
         !r.contract.failed && game.time - r.sentTime <= 72.0;
}

// The docked star whose memory the player reads remote boards from; -1 when
// the player cannot read any (no hull, in transit, no valid star, no faction).
int playerReadingStar(const Game& game) {
  if (!game.validAgent(game.playerAgent) || !game.validFaction(game.playerFaction)) return -1;
  const Agent& hull = game.agents[game.playerAgent];
  if (!docked(hull) || !game.validStar(hull.star)) return -1;
  if (static_cast<size_t>(hull.star) >= game.signalMemory.size()) return -1;
  return hull.star;
}

// A board row rebuilt from what a contract report said.
Contract contractFromReport(const SignalMemoryRecord& r, int star) {
  Contract c;
  c.id = r.contractId;
  c.type = static_cast<ContractType>(r.contract.type);
  c.tier = 0.0;
  c.payFactor = 1.0;
  c.issuerFaction = r.actorFaction;
  c.originStar = star;
  c.targetStar = r.contract.target;
  c.targetAgent = r.contract.targetAgent;
  c.element = r.contract.element;
  c.amount = r.contract.amount;
  c.reward = r.contract.reward;
  c.deposit = r.contract.deposit;
  c.createdTime = r.contract.created;
  c.dueTime = r.contract.due;
  c.risk = r.contract.risk;
  c.progress = r.contract.progress;
  c.fuelAllowance = 0.0;
  c.takerAgent = r.contract.taker;
  return c;
}

bool listed(const std::vector<Contract>& list, int id) {
  return std::any_of(list.begin(), list.end(), [id](const Contract& c) { return c.id == id; });
}

}  // namespace

// ---- reference ship -----------------------------------------------------------

const Ship& contractReferenceShip() {
  static const Ship reference = [] {
    Ship s("Hauler", 0.0, 0.0, 0.0, 0.12, -1);
    s.maxAcceleration = 0.22;
    for (const ShipClass& k : shipClasses()) {
      if (std::strcmp(k.name, "Hauler") == 0) {
        shipApplyClass(s, k);
        break;
      }
    }
    if (elementCount() > 0) {
      s.cargo.emplace_back(elementDefinitions()[0].symbol, s.cargoCapacity / std::max(0.001, elementUnitMass(0)));
    }
    return s;
  }();
  return reference;
}

double contractRouteYears(const Game& game, int from, int to) {
  return std::max(0.0, plannedRouteTravelTime(game, contractReferenceShip(), from, to));
}

// ---- reputation and tiers -----------------------------------------------------

double Game::factionReputationOf(int faction) const {
  if (faction < 0 || static_cast<size_t>(faction) >= reputation.size()) return 0.0;
  return reputation[faction];
}

double Game::jobTierOfReputation(double reputation) {
  if (!(reputation > 0.0)) return 0.0;
  return clampTier(std::sqrt(reputation / REPUTATION_LIMIT));
}

double Game::factionJobTier(int faction) const { return jobTierOfReputation(factionReputationOf(faction)); }

double Game::jobCargoForTier(double tier) { return 60.0 * std::pow(6666.666666666667, clampTier(tier)); }

double Game::jobPayMultiplierForTier(double tier) { return std::pow(200000.0, clampTier(tier)); }

const char* Game::jobRankName(double tier) {
  const double t = std::isnan(tier) ? 0.0 : tier;
  if (t < 0.08) return "NOBODY";
  if (t < 0.22) return "KNOWN";
  if (t < 0.4) return "TRUSTED";
  if (t < 0.6) return "CONTRACTOR";
  if (t < 0.8) return "MASTER";
  if (t < 0.95) return "LEGEND";
  return "PRIME CARRIER";
}

void Game::resizeFactionReputation() { reputation.resize(factions.size(), 0.0); }

// ---- capacity and fit -----------------------------------------------------------

double Game::playerFleetCapacityAt(int star) const {
  if (!validStar(star)) return 0.0;
  double free = 0.0;
  for (const Agent& a : agents) {
    if (!a.playerSide || !docked(a) || a.star != star) continue;
    free += std::max(0.0, a.ship.cargoCapacity - shipCargoMass(a.ship));
  }
  return free;
}

double Game::contractCargoMass(const Contract& contract) const {
  if (!contractIsCargoJob(contract) || !validElement(contract.element)) return 0.0;
  return contract.amount * elementUnitMass(contract.element);
}

bool Game::agentContractCargoFits(int agent, int contractId) const {
  if (!validAgent(agent)) return false;
  const Contract* c = findContractById(contracts, contractId);
  if (c == nullptr || contractIsClosed(*c)) return false;
  if (c->takerAgent >= 0) return c->takerAgent == agent;
  if (!contractIsCargoJob(*c)) return true;
  if (!validElement(c->element) || !(c->amount > 0.0)) return false;
  const Agent& a = agents[agent];
  if (!a.ship.cargo.empty()) return false;
  const double mass = contractCargoMass(*c);
  if (a.playerSide) return playerFleetCapacityAt(c->originStar) + 0.001 >= mass;
  return mass <= a.ship.cargoCapacity - shipCargoMass(a.ship) + 0.001;
}

bool Game::playerFleetFitsContract(int contractId) const {
  const Contract* c = findContractById(contracts, contractId);
  if (c == nullptr) return false;
  if (!contractIsCargoJob(*c) || !validElement(c->element)) return true;
  const double mass = contractCargoMass(*c);
  if (!(mass > 0.0)) return true;
  return playerFleetCapacityAt(c->originStar) + 0.001 >= mass;
}

// ---- label and board --------------------------------------------------------------

std::string Game::contractJournalText(const Contract& contract) const {
  std::string text = "#" + std::to_string(contract.id) + " " + contractTypeName(contract.type);
  if (contractIsCargoJob(contract) && validElement(contract.element)) {
    char amount[32];
    std::snprintf(amount, sizeof amount, " %.0F ", contract.amount);
    text += amount;
    text += elementDefinitions()[contract.element].symbol;
  }
  if (validStar(contract.targetStar)) {
    text += " > ";
    text += cluster.stars[contract.targetStar].name;
  }
  return text;
}

bool Game::playerCanOpenContractsAt(int star) const {
  if (!validStar(star) || !validAgent(playerAgent)) return false;
  const Agent& hull = agents[playerAgent];
  if (docked(hull) && hull.star == star) return true;
  const int b = playerReadingStar(*this);
  if (b < 0) return false;
  for (const SignalMemoryRecord& r : signalMemory[b]) {
    if (opensRemoteBoard(*this, r, star)) return true;
  }
  return false;
}

std::vector<Contract> Game::playerVisibleContractsAt(int star) const {
  std::vector<Contract> board;
  if (!validStar(star) || !validAgent(playerAgent)) return board;
  for (const Contract& c : contracts) {
    if (c.takerAgent == playerAgent && !contractIsClosed(c)) board.push_back(c);
  }
  const Agent& hull = agents[playerAgent];
  if (!docked(hull)) return board;
  if (hull.star == star) {
    for (const Contract& c : contracts) {
      if (contractIsOpen(c) && c.originStar == star && !listed(board, c.id)) board.push_back(c);
    }
    return board;
  }
  const int b = playerReadingStar(*this);
  if (b < 0) return board;
  for (const SignalMemoryRecord& r : signalMemory[b]) {
    if (opensRemoteBoard(*this, r, star) && !listed(board, r.contractId)) board.push_back(contractFromReport(r, star));
  }
  return board;
}

// ---- typical hop --------------------------------------------------------------------

int Game::typicalHopStar(int star) const {
  if (!validStar(star)) return -1;
  const int n = std::min(starCount(), static_cast<int>(markets.size()));
  const ClusterStar& from = cluster.stars[star];
  // The four nearest, ascending; a star enters only when strictly nearer than
  // a kept one, so among equal distances the lower index stays ahead. The
  // squared distance rules out most stars before the root is taken: a larger
  // square never has a strictly smaller root.
  int kept[4] = {-1, -1, -1, -1};
  double dist[4] = {0.0, 0.0, 0.0, 0.0};
  double worstSquare = INFINITY;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (i == star) continue;
    const ClusterStar& s = cluster.stars[i];
    const double dx = s.x - from.x;
    const double dy = s.y - from.y;
    const double dz = s.z - from.z;
    const double square = dx * dx + dy * dy + dz * dz;
    if (count == 4 && !(square <= worstSquare)) continue;
    const double d = separation(dx, dy, dz);
    int at = count;
    while (at > 0 && d < dist[at - 1]) --at;
    if (at >= 4) continue;
    for (int j = std::min(count, 3); j > at; --j) {
      kept[j] = kept[j - 1];
      dist[j] = dist[j - 1];
    }
    kept[at] = i;
    dist[at] = d;
    if (count < 4) ++count;
    if (count == 4) worstSquare = dist[3] * dist[3] * (1.0 + 1e-12);
  }
  return count > 0 ? kept[count - 1] : -1;
}
