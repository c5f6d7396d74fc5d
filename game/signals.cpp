/*
 * Signals carry a faction's reports (owner, market, contract, combat, settlement, diplomacy)
 * across the cluster, one hop between stars at a time. A producer fills a packet, and emitSignal
 * routes it from the emitting star toward the faction's nearest relay, stores it in that star's
 * memory and queues it while its arrival lies in the future. SignalQueue keeps pending packets
 * ordered by arrival time and insertion order, with an index that drops copies another pending
 * copy makes redundant. processSignals takes the packets that are due, merges each into the memory
 * of the star it reached, then either sends it on to the next hop or delivers it. Each star's
 * memory is a bounded list that the latestSignalMemoryRecord readers search and that
 * shouldSaveSignalMemoryRecord filters for saving.
 */
#include "game/signals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "game/agents_internal.h"
#include "game/cargo_value.h"
#include "game/game.h"
#include "game/knowledge.h"
#include "game/routes.h"
#include "world/limits.h"

// ---- SharedDoubles -------------------------------------------------------

namespace {

// A single shared empty vector lets values() return a reference even when there is no payload.
const std::vector<double>& emptyDoubles() {
  static const std::vector<double> empty;
  return empty;
}

// Compares bit patterns, so a NaN equals the same NaN bits while 0.0 and -0.0 differ; the empty
// check keeps memcmp away from the data pointer of an empty vector.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Tolerance, in game time, for comparing send and arrival times.
constexpr double SIGNAL_EPS = 1e-6;

}  // namespace

// An empty vector leaves data_ null, so every empty SharedDoubles has the same form and reads back
// the shared empty vector.
SharedDoubles::SharedDoubles(std::vector<double> values) {
  if (!values.empty()) data_ = std::make_shared<const std::vector<double>>(std::move(values));
}

SharedDoubles::SharedDoubles(std::initializer_list<double> values) : SharedDoubles(std::vector<double>(values)) {}

// Adopts an existing payload, so reports with equal values can share one vector; a null or empty
// payload gives an empty value.
SharedDoubles::SharedDoubles(std::shared_ptr<const std::vector<double>> payload) {
  if (payload && !payload->empty()) data_ = std::move(payload);
}

const std::vector<double>& SharedDoubles::values() const { return data_ ? *data_ : emptyDoubles(); }

bool SharedDoubles::identicalTo(const std::vector<double>& other) const { return sameBits(values(), other); }

// Equal pointers settle the comparison without reading the values.
bool operator==(const SharedDoubles& a, const SharedDoubles& b) {
  return a.data_ == b.data_ || sameBits(a.values(), b.values());
}

bool operator==(const SharedDoubles& a, const std::vector<double>& b) { return sameBits(a.values(), b); }

// ---- SignalQueue ---------------------------------------------------------

SignalQueue::SignalQueue(const SignalQueue& other) : packets_(other.packets_), lastOrder_(other.lastOrder_) {
  // byKey_ holds iterators into packets_, so a copied index would point into the other queue's
  // storage; it is rebuilt from this queue's own packets.
  rebuildIndex();
}

SignalQueue::SignalQueue(SignalQueue&& other) noexcept
    : packets_(std::move(other.packets_)), lastOrder_(other.lastOrder_) {
  // The source is left empty, and its index is cleared because its iterators now refer to elements
  // this queue owns.
  other.packets_.clear();
  other.byKey_.clear();
  rebuildIndex();
}

SignalQueue& SignalQueue::operator=(const SignalQueue& other) {
  // Self-assignment would clear the index and then rebuild it from moved-from storage, so it
  // returns at once.
  if (this == &other) return *this;
  packets_ = other.packets_;
  lastOrder_ = other.lastOrder_;
  rebuildIndex();
  return *this;
}

SignalQueue& SignalQueue::operator=(SignalQueue&& other) noexcept {
  if (this == &other) return *this;
  packets_ = std::move(other.packets_);
  lastOrder_ = other.lastOrder_;
  other.packets_.clear();
  other.byKey_.clear();
  rebuildIndex();
  return *this;
}

// Lists packets in queue order, so passing the result to assign restores the same order.
std::vector<SignalPacket> SignalQueue::toVector() const {
  std::vector<SignalPacket> out;
  out.reserve(packets_.size());
  for (const auto& entry : packets_) out.push_back(entry.second);
  return out;
}

void SignalQueue::clear() {
  packets_.clear();
  byKey_.clear();
  lastOrder_ = 0;
}

// Gives the first packet the largest order, n, so equal arrivals keep their listed order;
// lastOrder_ = n means the next enqueue gets n + 1.
void SignalQueue::assign(const std::vector<SignalPacket>& packets) {
  clear();
  const uint64_t n = packets.size();
  for (uint64_t i = 0; i < n; ++i) {
    // Earlier in the list = larger order = ahead among equal arrivals.
    auto it = packets_.emplace_hint(packets_.end(), keyOf(packets[i], n - i), packets[i]);
    index(it);
  }
  lastOrder_ = n;
}

// Uses the 64-bit FNV offset basis and prime, with an extra xor-shift after each field; ints are
// cast to 32 bits, so -1 hashes as 0xFFFFFFFF.
std::size_t SignalQueue::DedupHash::operator()(const DedupKey& k) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
    h ^= h >> 29;
  };
  mix(static_cast<uint32_t>(k.type));
  mix(static_cast<uint32_t>(k.addressee));
  mix(static_cast<uint32_t>(k.destination));
  mix(static_cast<uint32_t>(k.next));
  mix(static_cast<uint32_t>(k.discriminator));
  mix(k.eventId);
  return static_cast<std::size_t>(h);
}

// Combat reports and settlements without an event id get no key, so they are never deduplicated. A
// packet with an id is keyed by it, with discriminator 0; otherwise the discriminator is the
// contract id, the other faction or the subject star. For example, two market reports for one
// addressee about one subject, with the same destination and next star, share a key.
bool SignalQueue::dedupKeyOf(const SignalPacket& p, DedupKey& key) {
  const bool idOnly = p.type == SignalType::CombatReport || p.type == SignalType::Settlement;
  if (idOnly && p.eventId == 0) return false;
  key.type = static_cast<int32_t>(p.type);
  key.addressee = p.addresseeFaction;
  key.destination = p.destinationStar;
  key.next = p.nextStar;
  key.eventId = p.eventId;
  if (p.eventId != 0) {
    key.discriminator = 0;
  } else if (p.type == SignalType::ContractReport) {
    key.discriminator = p.contractId;
  } else if (p.type == SignalType::Diplomacy) {
    key.discriminator = p.otherFaction;
  } else {
    key.discriminator = p.subjectStar;
  }
  return true;
}

SignalQueue::Key SignalQueue::keyOf(const SignalPacket& packet, uint64_t order) {
  // A NaN arrival compares false with everything; it is placed first, where
  // the next delivery pass takes it at once, so it cannot break the order.
  const double a = std::isnan(packet.arrivalTime) ? -std::numeric_limits<double>::infinity() : packet.arrivalTime;
  return Key{a, order};
}

// byKey_ can hold several packets under one key; each packet's entry points at its own slot in
// packets_.
void SignalQueue::index(Storage::iterator it) {
  DedupKey k{};
  if (dedupKeyOf(it->second, k)) byKey_.emplace(k, it);
}

// Removes only the entry for this iterator and leaves any other copy under the same key indexed.
void SignalQueue::unindex(Storage::iterator it) {
  DedupKey k{};
  if (!dedupKeyOf(it->second, k)) return;
  auto range = byKey_.equal_range(k);
  for (auto e = range.first; e != range.second; ++e) {
    if (e->second == it) {
      byKey_.erase(e);
      return;
    }
  }
}

void SignalQueue::rebuildIndex() {
  byKey_.clear();
  for (auto it = packets_.begin(); it != packets_.end(); ++it) index(it);
}

// With a pending copy sent at 10 that arrives at 15, a packet sent at 12 that arrives at 14
// replaces it, and a packet sent at 8 that arrives at 16 is dropped. An exact duplicate meets the
// first test and is dropped.
bool SignalQueue::enqueue(const SignalPacket& packet) {
  DedupKey k{};
  if (dedupKeyOf(packet, k)) {
    auto range = byKey_.equal_range(k);
    if (range.first != range.second) {
      // The pending copies of the same report, in queue order.
      std::vector<Storage::iterator> same;
      // The copies are collected first because erasing from byKey_ while walking equal_range would
      // invalidate the range.
      for (auto e = range.first; e != range.second; ++e) same.push_back(e->second);
      const KeyLess less;
      std::sort(same.begin(), same.end(),
                [&less](const Storage::iterator& a, const Storage::iterator& b) { return less(a->first, b->first); });
      // A copy erased before a later copy rejects the packet is also covered by that later copy,
      // since each test is a pair of ordered comparisons that chain (within the tolerance).
      for (const Storage::iterator& it : same) {
        const SignalPacket& p = it->second;
        if (packet.sentTime <= p.sentTime + SIGNAL_EPS && p.arrivalTime <= packet.arrivalTime + SIGNAL_EPS) {
          return false;  // a copy no older arrives no later: this one adds nothing
        }
        if (p.sentTime <= packet.sentTime + SIGNAL_EPS && packet.arrivalTime <= p.arrivalTime + SIGNAL_EPS) {
          unindex(it);
          packets_.erase(it);
        }
      }
    }
  }
  // The rising order makes every key unique, so emplace always inserts.
  auto it = packets_.emplace(keyOf(packet, ++lastOrder_), packet).first;
  index(it);
  return true;
}

// Takes packets from the front while their arrival is not past the horizon; NaN arrivals, keyed at
// minus infinity, come first. Each packet is unindexed before it is erased, so the index never
// keeps a dangling iterator.
std::vector<SignalPacket> SignalQueue::takeDue(double horizon) {
  std::vector<SignalPacket> batch;
  auto it = packets_.begin();
  while (it != packets_.end() && !(it->first.arrival > horizon)) {
    unindex(it);
    batch.push_back(std::move(it->second));
    it = packets_.erase(it);
  }
  return batch;
}

// ---- relay routing -------------------------------------------------------

int nearestSignalRelay(const Game& game, int faction, int star) {
  // Returns -1 only for a bad faction or star.
  if (!game.validFaction(faction) || !game.validStar(star)) return -1;
  // The player's faction relays to the star where the player's hull is docked, at any distance, so
  // its reports travel to where the player is.
  if (faction == game.playerFaction && game.validAgent(game.playerAgent)) {
    const Agent& player = game.agents[game.playerAgent];
    if (!player.ship.inTransit && game.validStar(player.star)) return player.star;
  }
  const Faction& f = game.factions[faction];
  const ClusterStar& from = game.cluster.stars[star];
  int best = -1;
  double bestDistance = 0.0;
  // Picks the nearest controlled star; on a tie the earlier one in the list wins.
  for (int c : f.controlled) {
    if (!game.validStar(c)) continue;
    const double d = distanceBetween(from, game.cluster.stars[c]);
    if (best < 0 || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  if (best >= 0) return best;
  // Falls back to the home star, then to the emitting star itself, which gives a zero-length
  // route.
  if (game.validStar(f.homeStar)) return f.homeStar;
  return star;
}

int signalHop(const Game& game, int from, int to) {
  if (from == to) return from;
  // The table's next star, or straight to the target where it has none or
  // points the star at itself.
  const int e = game.routeNextStar(from, to);
  return e == from ? to : e;
}

bool startSignalRoute(const Game& game, SignalPacket& packet, int fromStar, int toStar, double departTime) {
  // Checks both stars against the range in one test, using their larger and smaller values.
  if (std::max(fromStar, toStar) >= game.starCount() || std::min(fromStar, toStar) < 0) return false;
  packet.originStar = fromStar;
  packet.destinationStar = toStar;
  packet.legDepartTime = departTime;
  // A route to the same star arrives at the moment it departs.
  if (fromStar == toStar) {
    packet.nextStar = fromStar;
    packet.arrivalTime = departTime;
    return true;
  }
  const int hop = signalHop(game, fromStar, toStar);
  packet.nextStar = hop;
  // Arrival is departure plus the leg's distance, so a signal covers one unit of distance per unit
  // of game time.
  packet.arrivalTime = departTime + distanceBetween(game.cluster.stars[fromStar], game.cluster.stars[hop]);
  return true;
}

bool enqueuePendingSignal(Game& game, const SignalPacket& packet) { return game.pendingSignals.enqueue(packet); }

// ---- producers -----------------------------------------------------------

uint64_t Game::takeSignalEventId() { return signalIdTaken(nextSignalId); }

// The outputs are reset first, so a star without a market yields three empty payloads.
void Game::marketReportPayload(int star, SharedDoubles& prices, SharedDoubles& supply, SharedDoubles& demand) {
  prices = SharedDoubles();
  supply = SharedDoubles();
  demand = SharedDoubles();
  if (star < 0 || star >= static_cast<int>(markets.size())) return;
  const Market& market = markets[star];
  std::vector<double> freshSupply = marketSupplyPressureSnapshot(market);
  std::vector<double> freshDemand = marketDemandPressureSnapshot(market);
  // A change in the number of markets resets every cache slot.
  if (marketReportCache.size() != markets.size()) marketReportCache.assign(markets.size(), MarketReportCache{});
  MarketReportCache& cache = marketReportCache[star];
  // Reuse the payloads of the last report about this market while the
  // market still shows the very same values.
  auto reuse = [](std::weak_ptr<const std::vector<double>>& slot, const std::vector<double>& fresh) {
    if (fresh.empty()) return SharedDoubles();
    if (std::shared_ptr<const std::vector<double>> held = slot.lock()) {
      if (sameBits(*held, fresh)) return SharedDoubles(held);
    }
    SharedDoubles made(fresh);
    slot = made.payload();
    return made;
  };
  prices = reuse(cache.prices, market.prices);
  supply = reuse(cache.supply, freshSupply);
  demand = reuse(cache.demand, freshDemand);
}

namespace {

// Steps shared by every producer once the packet is filled: route it to the
// relay, let the emitting star remember it and queue it when it travels.
// Returns true when the relay is the emitting star itself.
bool emitSignal(Game& game, SignalPacket& packet, int faction, int fromStar) {
  const int relay = nearestSignalRelay(game, faction, fromStar);
  // A relay is missing only for a bad faction or star.
  if (relay < 0) return false;
  if (!startSignalRoute(game, packet, fromStar, relay, game.time)) return false;
  // The emitting star records the report before it leaves, so it knows its own news while the
  // packet travels.
  mergeSignalAtStar(game, fromStar, packet);
  // A packet that arrives within the tolerance is not queued; returning true lets the caller
  // absorb it at the emitting star at once.
  if (packet.arrivalTime > game.time + SIGNAL_EPS) {
    enqueuePendingSignal(game, packet);
    return false;
  }
  return true;
}

// Sets only the fields common to all reports; each producer fills in the rest.
SignalPacket freshPacket(const Game& game, SignalType type, int faction) {
  SignalPacket p;
  p.type = type;
  p.sentTime = game.time;
  p.legDepartTime = game.time;
  p.addresseeFaction = faction;
  return p;
}

bool playerDockedAt(const Game& game, int star) {
  if (!game.validAgent(game.playerAgent)) return false;
  const Agent& a = game.agents[game.playerAgent];
  return !a.ship.inTransit && a.star == star;
}

}  // namespace

// When the player's own report reaches its relay at once and the player is docked at the emitting
// star, it is absorbed immediately rather than waiting for the next tick.
void Game::queueOwnerSignal(int faction, int subjectStar, int fromStar) {
  if (!validFaction(faction) || !validStar(subjectStar) || !validStar(fromStar)) return;
  SignalPacket p = freshPacket(*this, SignalType::OwnerReport, faction);
  p.subjectStar = subjectStar;
  p.actorFaction = cluster.stars[subjectStar].owner;
  p.reportedOwner = cluster.stars[subjectStar].owner;
  if (emitSignal(*this, p, faction, fromStar) && faction == playerFaction && playerDockedAt(*this, fromStar)) {
    absorbLocalSignalsForFaction(faction, fromStar, true);
  }
}

void Game::queueMarketSignal(int faction, int subjectStar, int fromStar) {
  if (!validFaction(faction) || !validStar(subjectStar) || !validStar(fromStar)) return;
  // Only a star that has a market entry can be the subject of a market report.
  if (subjectStar >= static_cast<int>(markets.size())) return;
  SignalPacket p = freshPacket(*this, SignalType::MarketReport, faction);
  p.subjectStar = subjectStar;
  marketReportPayload(subjectStar, p.prices, p.supplyPressure, p.demandPressure);
  if (emitSignal(*this, p, faction, fromStar) && faction == playerFaction && playerDockedAt(*this, fromStar)) {
    absorbLocalSignalsForFaction(faction, fromStar, true);
  }
}

// Finds the first contract with the id; when none matches, the packet carries no contract details.
void Game::queueContractSignal(int faction, int contractId, int fromStar, int subjectStar) {
  const Contract* found = nullptr;
  for (const Contract& c : contracts) {
    if (c.id != contractId) continue;
    found = &c;
    break;
  }
  queueContractSignal(faction, contractId, found, fromStar, subjectStar);
}

void Game::queueContractSignal(int faction, int contractId, const Contract* contract, int fromStar, int subjectStar) {
  if (!validFaction(faction) || !validStar(fromStar)) return;
  // An invalid subject falls back to the emitting star.
  if (!validStar(subjectStar)) subjectStar = fromStar;
  SignalPacket p = freshPacket(*this, SignalType::ContractReport, faction);
  p.subjectStar = subjectStar;
  p.contractId = contractId;
  // The actor is the sending faction unless the contract is found, in which case it becomes the
  // contract's issuer.
  p.actorFaction = faction;
  if (contract != nullptr) {
    const Contract& c = *contract;
    p.actorFaction = c.issuerFaction;
    p.contract.type = static_cast<int>(c.type);
    p.contract.origin = c.originStar;
    p.contract.target = c.targetStar;
    p.contract.targetAgent = c.targetAgent;
    p.contract.element = c.element;
    p.contract.taker = c.takerAgent;
    p.contract.amount = c.amount;
    p.contract.reward = c.reward;
    p.contract.deposit = c.deposit;
    p.contract.created = c.createdTime;
    p.contract.due = c.dueTime;
    p.contract.risk = c.risk;
    p.contract.progress = c.progress;
    p.contract.completed = c.completed;
    p.contract.failed = c.failed;
  }
  emitSignal(*this, p, faction, fromStar);
}

void Game::queueCombatSignal(int faction, int star, int attackerAgent, int victimAgent, double value,
                             uint64_t eventId) {
  if (!validFaction(faction) || !validStar(star)) return;
  SignalPacket p = freshPacket(*this, SignalType::CombatReport, faction);
  // An id of 0 draws a fresh event id, so the report is indexed for deduplication and matched by
  // id in star memory.
  p.eventId = eventId != 0 ? eventId : takeSignalEventId();
  p.subjectStar = star;
  p.attackerAgent = attackerAgent;
  p.victimAgent = victimAgent;
  // The factions are -1 when the attacker or victim agent is not valid.
  p.actorFaction = validAgent(attackerAgent) ? agents[attackerAgent].ship.owner : -1;
  p.otherFaction = validAgent(victimAgent) ? agents[victimAgent].ship.owner : -1;
  p.value = reportValue(value);
  p.value2 = reportValue(validAgent(victimAgent) ? cargoValueAt(*this, agents[victimAgent], star) : 0.0);
  emitSignal(*this, p, faction, star);
}

void Game::queueSettlementSignal(int faction, int star, double amount, uint64_t eventId) {
  if (!validFaction(faction) || !validStar(star)) return;
  SignalPacket p = freshPacket(*this, SignalType::Settlement, faction);
  p.eventId = eventId != 0 ? eventId : takeSignalEventId();
  p.subjectStar = star;
  p.actorFaction = faction;
  p.value = reportValue(amount);
  emitSignal(*this, p, faction, star);
}

void Game::queueDiplomacySignal(int faction, int star, int otherFaction, int relation) {
  if (!validFaction(faction) || !validFaction(otherFaction) || !validStar(star)) return;
  SignalPacket p = freshPacket(*this, SignalType::Diplomacy, faction);
  p.subjectStar = star;
  p.actorFaction = faction;
  p.otherFaction = otherFaction;
  // The relation travels as a double in value2.
  p.value2 = static_cast<double>(relation);
  emitSignal(*this, p, faction, star);
}

// ---- delivery ------------------------------------------------------------

namespace {

// Delivery mostly sets the status line, and only when the addressee is the player and the player's
// hull is docked at S; contract reports can also pay a scout job.
void deliverSignal(Game& game, const SignalPacket& p, int S) {
  const bool forPlayer = game.validFaction(game.playerFaction) && p.addresseeFaction == game.playerFaction;
  const bool dockedHere = forPlayer && game.validStar(S) && playerDockedAt(game, S);
  switch (p.type) {
    case SignalType::OwnerReport:
      if (dockedHere && game.validStar(p.subjectStar)) {
        game.statusText = "signal arrived: owner report " + game.cluster.stars[p.subjectStar].name;
      }
      break;
    case SignalType::MarketReport:
      if (dockedHere && game.validStar(p.subjectStar)) {
        game.statusText = "signal arrived: market report " + game.cluster.stars[p.subjectStar].name;
      }
      break;
    case SignalType::ContractReport: {
      // Only news of a job one of the player's own hulls holds is the
      // player's business; the boards' traffic of other hulls stays silent.
      bool playerJob = false;
      // Only the first contract with the packet's id is looked at.
      for (Contract& c : game.contracts) {
        if (c.id != p.contractId) continue;
        playerJob = game.validAgent(c.takerAgent) && game.agents[c.takerAgent].playerSide;
        // An open scout job whose report was already sent is paid to its taker when the report
        // arrives.
        if (!c.completed && !c.failed && c.type == ContractType::Scout && c.reportSent &&
            game.validAgent(c.takerAgent)) {
          // The report reached its issuer: the job is paid, without signals.
          c.reportReceived = true;
          payContractReward(game, c, game.agents[c.takerAgent], false);
        }
        break;
      }
      if (forPlayer && playerJob && game.validStar(p.subjectStar)) {
        game.statusText = "signal arrived: contract report " + game.cluster.stars[p.subjectStar].name;
      }
      break;
    }
    case SignalType::CombatReport:
      // Combat reports and settlements name their origin, the emitting star, which these producers
      // set to the subject star.
      if (dockedHere && game.validStar(p.originStar)) {
        game.statusText = "signal arrived: combat report " + game.cluster.stars[p.originStar].name;
      }
      break;
    case SignalType::Settlement:
      if (dockedHere && game.validStar(p.originStar)) {
        game.statusText = "signal arrived: settlement " + game.cluster.stars[p.originStar].name;
      }
      break;
    case SignalType::Diplomacy:
      if (dockedHere && game.validFaction(p.otherFaction)) {
        game.statusText = "signal arrived: diplomacy " + game.factions[p.otherFaction].name;
      }
      break;
  }
}

}  // namespace

void Game::processSignals() {
  // A route only ever needs as many zero-length hops as there are stars; the
  // bound keeps a table with a loop of coincident stars from holding the
  // tick forever (the packets then wait for the next tick).
  const size_t maxPasses = static_cast<size_t>(starCount()) + 2;
  // Hops of zero length arrive at the current time and are taken in the next pass of the same
  // tick; a pass stops once nothing is due.
  for (size_t pass = 0; pass < maxPasses; ++pass) {
    if (pendingSignals.empty()) return;
    const double horizon = time + SIGNAL_EPS;
    // Looking at the front first avoids calling takeDue when nothing is due.
    if (pendingSignals.front().arrivalTime > horizon) return;
    std::vector<SignalPacket> batch = pendingSignals.takeDue(horizon);
    if (batch.empty()) return;
    for (SignalPacket& packet : batch) {
      const int S = packet.nextStar;
      if (validStar(S)) {
        // Every star a packet reaches stores it, so relays along the way learn the report as well.
        mergeSignalAtStar(*this, S, packet);
        // For example, a packet from A to C through B is stored at B and sent on with its arrival
        // at now plus the distance from B to C. If its destination is not a valid star, it is
        // dropped without being delivered.
        if (S != packet.destinationStar) {
          if (validStar(packet.destinationStar)) {
            const int hop = signalHop(*this, S, packet.destinationStar);
            packet.legDepartTime = time;
            packet.nextStar = hop;
            packet.arrivalTime = time + distanceBetween(cluster.stars[S], cluster.stars[hop]);
            enqueuePendingSignal(*this, packet);
          }
          continue;
        }
      }
      // Reached at the destination, or when the next star is not valid; in that case S is not
      // valid, nothing about being docked applies, and only contract handling can act.
      deliverSignal(*this, packet, S);
    }
  }
}

// ---- star memory ---------------------------------------------------------

namespace {

// Records with an event id match only by that id. Otherwise contract reports match by contract,
// combat reports by both agents and diplomacy by the other faction, while a settlement without an
// id never matches. Owner and market reports keep one record per addressee and subject.
bool sameReport(const SignalMemoryRecord& r, const SignalPacket& p) {
  if (r.type != p.type || r.addresseeFaction != p.addresseeFaction || r.subjectStar != p.subjectStar) return false;
  if (r.eventId != 0 || p.eventId != 0) return r.eventId == p.eventId;
  switch (p.type) {
    case SignalType::ContractReport: return r.contractId == p.contractId;
    case SignalType::CombatReport: return r.attackerAgent == p.attackerAgent && r.victimAgent == p.victimAgent;
    case SignalType::Diplomacy: return r.otherFaction == p.otherFaction;
    case SignalType::Settlement: return false;
    default: return true;
  }
}

}  // namespace

// Divides by the size; fillSignalMemoryRecord calls it only with non-empty payloads.
double meanOf(const SharedDoubles& v) {
  double sum = 0.0;
  for (double x : v) sum += x;
  return computedWithin(sum / static_cast<double>(v.size()), NUMBER_LIMIT);
}

// A change in the number of stars wipes all memory. A matching record is refreshed only when the
// packet is not older, so equal send times refresh it. Otherwise the report is appended below
// SIGNAL_MEMORY_LIMIT, or it overwrites the oldest record (the first of several equally old ones).
void mergeSignalAtStar(Game& game, int star, const SignalPacket& packet) {
  if (star < 0 || star >= game.starCount()) return;
  if (game.signalMemory.size() != static_cast<size_t>(game.starCount())) {
    game.signalMemory.assign(static_cast<size_t>(game.starCount()), {});
  }
  std::vector<SignalMemoryRecord>& list = game.signalMemory[star];
  for (SignalMemoryRecord& r : list) {
    if (!sameReport(r, packet)) continue;
    if (!(packet.sentTime < r.sentTime)) fillSignalMemoryRecord(r, packet);
    return;
  }
  if (list.size() < static_cast<size_t>(SIGNAL_MEMORY_LIMIT)) {
    if (list.size() == list.capacity()) {
      // Grow 4, 8, 16, 24: a full list never carries spare slots.
      list.reserve(std::min<size_t>(SIGNAL_MEMORY_LIMIT, std::max<size_t>(4, list.capacity() * 2)));
    }
    list.emplace_back();
    fillSignalMemoryRecord(list.back(), packet);
    return;
  }
  size_t oldest = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].sentTime < list[oldest].sentTime) oldest = i;
  }
  // The reset clears the consumed flag and mean pressures left over from the report that is
  // replaced.
  list[oldest] = SignalMemoryRecord{};
  fillSignalMemoryRecord(list[oldest], packet);
}

void fillSignalMemoryRecord(SignalMemoryRecord& r, const SignalPacket& p) {
  // Consumed survives only when a settlement record is refreshed by the same settlement event; any
  // other fill clears it, so a consumed settlement is not revived by a later copy.
  const bool keepConsumed = r.type == SignalType::Settlement && p.type == SignalType::Settlement && p.eventId != 0 &&
                            r.eventId == p.eventId;
  r.consumed = keepConsumed ? r.consumed : false;
  r.type = p.type;
  r.eventId = p.eventId;
  r.addresseeFaction = p.addresseeFaction;
  r.subjectStar = p.subjectStar;
  r.destinationStar = p.destinationStar;
  r.attackerAgent = p.attackerAgent;
  r.victimAgent = p.victimAgent;
  r.actorFaction = p.actorFaction;
  r.otherFaction = p.otherFaction;
  r.reportedOwner = p.reportedOwner;
  r.contractId = p.contractId;
  r.sentTime = p.sentTime;
  r.value = p.value;
  r.value2 = p.value2;
  r.contract = p.contract;
  r.prices = p.prices;
  r.supplyPressure = p.supplyPressure;
  r.demandPressure = p.demandPressure;
  // Empty pressures leave the previous means in place when a record is refreshed.
  if (!p.supplyPressure.empty()) r.meanSupplyPressure = meanOf(p.supplyPressure);
  if (!p.demandPressure.empty()) r.meanDemandPressure = meanOf(p.demandPressure);
}

// Skips records with a negative or NaN send time; of equally new records, the first in memory
// wins.
const SignalMemoryRecord* latestSignalMemoryRecord(const Game& game, int star, SignalType type, int faction,
                                                   int subjectStar) {
  if (faction >= static_cast<int>(game.factions.size())) return nullptr;
  if (star < 0 || subjectStar < 0 || std::max(star, subjectStar) >= game.starCount()) return nullptr;
  if (star >= static_cast<int>(game.signalMemory.size())) return nullptr;
  const SignalMemoryRecord* best = nullptr;
  for (const SignalMemoryRecord& r : game.signalMemory[star]) {
    if (r.type != type || r.addresseeFaction != faction || r.subjectStar != subjectStar) continue;
    if (!(r.sentTime >= 0.0)) continue;
    if (best == nullptr || r.sentTime > best->sentTime) best = &r;
  }
  return best;
}

namespace {

// A record that can answer for its subject star.
struct SubjectRecord {
  // Copy of the record's subject star, kept beside the pointer so the scan reads it directly.
  int subject;
  const SignalMemoryRecord* record;
};

// The records of one type that can answer, in memory order, and a mask of
// their subjects' low six bits: a subject whose bit is clear has none.
struct AnsweringRecords {
  std::vector<SubjectRecord> records;
  // Bitmask of subject & 63 over all records added.
  uint64_t subjects = 0;

  void clear() {
    records.clear();
    subjects = 0;
  }
  void add(const SignalMemoryRecord& r) {
    records.push_back({r.subjectStar, &r});
    subjects |= subjectBit(r.subjectStar);
  }
  // Subjects 5 and 69 share a bit, so a clear bit rules a subject out but a set bit still needs
  // the scan.
  static uint64_t subjectBit(int subject) { return uint64_t{1} << (static_cast<unsigned>(subject) & 63u); }

  // For each subject the newest record (the first of the newest in memory
  // order), null for none.
  void answer(const std::vector<int>& subjectList, std::vector<const SignalMemoryRecord*>& newest) const {
    // With no records, newest keeps the nulls the caller assigned.
    if (records.empty()) return;
    for (size_t i = 0; i < subjectList.size(); ++i) {
      const int subject = subjectList[i];
      if ((subjects & subjectBit(subject)) == 0) continue;
      const SignalMemoryRecord* best = nullptr;
      for (const SubjectRecord& a : records) {
        if (a.subject == subject && (best == nullptr || a.record->sentTime > best->sentTime)) best = a.record;
      }
      newest[i] = best;
    }
  }
};

// Scratch of a reading of a star's memory: the answering records of each
// type asked. Reused from reading to reading on each thread, so that a
// reading allocates nothing once the lists have grown; never state: every
// reading clears the lists it fills.
struct MemoryReadingScratch {
  // Holds two types per reading; any further asked types keep only the nulls assigned up front.
  AnsweringRecords byType[2];
};
// Because it is per thread, concurrent readings do not share lists.
thread_local MemoryReadingScratch memoryReadingScratch;

}  // namespace

// Every output is set to nulls first, so the early returns leave them fully null.
void latestSignalMemoryRecords(const Game& game, int star, int faction, const std::vector<int>& subjects,
                               const NewestRecordsOf* asked, size_t count) {
  for (size_t t = 0; t < count; ++t) asked[t].newest->assign(subjects.size(), nullptr);
  if (faction >= static_cast<int>(game.factions.size())) return;
  if (star < 0 || star >= game.starCount() || star >= static_cast<int>(game.signalMemory.size())) return;
  // The memory holds a few dozen records at most: those that can answer are
  // gathered once, in memory order, for every type asked, and searched for
  // each subject.
  AnsweringRecords* answering = memoryReadingScratch.byType;
  const size_t types = std::min(count, std::size(memoryReadingScratch.byType));
  for (size_t t = 0; t < types; ++t) answering[t].clear();
  for (const SignalMemoryRecord& r : game.signalMemory[star]) {
    // Only records addressed to the faction, with a non-negative send time and a subject inside
    // the cluster, can answer.
    if (r.addresseeFaction != faction || !(r.sentTime >= 0.0)) continue;
    if (!(r.subjectStar >= 0 && r.subjectStar < game.starCount())) continue;
    for (size_t t = 0; t < types; ++t) {
      // A type asked twice fills both lists with the same records.
      if (r.type == asked[t].type) answering[t].add(r);
    }
  }
  for (size_t t = 0; t < types; ++t) answering[t].answer(subjects, *asked[t].newest);
}

void latestSignalMemoryRecords(const Game& game, int star, SignalType type, int faction,
                               const std::vector<int>& subjects, std::vector<const SignalMemoryRecord*>& newest) {
  // Reading for one type, through the general form with one request.
  const NewestRecordsOf asked{type, &newest};
  latestSignalMemoryRecords(game, star, faction, subjects, &asked, 1);
}

// Keeps owner reports, market reports that carry prices, contract and diplomacy reports up to 48
// years old, combat reports with a positive value up to 36 years old, and unconsumed settlements
// with a nonzero value and a valid destination. For example, a 40-year-old combat report is not
// kept.
bool shouldSaveSignalMemoryRecord(const Game& game, int star, const SignalMemoryRecord& r) {
  if (!game.validStar(star) || !game.validFaction(r.addresseeFaction) || !game.validStar(r.subjectStar)) return false;
  if (r.sentTime < 0.0) return false;
  const int type = static_cast<int>(r.type);
  // Type numbers outside 0..5 are rejected before the switch.
  if (type < 0 || type > 5) return false;
  const double age = std::max(0.0, game.time - r.sentTime);
  switch (r.type) {
    case SignalType::OwnerReport: return true;
    case SignalType::MarketReport: return !r.prices.empty();
    case SignalType::ContractReport: return r.contractId >= 0 && age <= 48.0;
    case SignalType::CombatReport: return r.value > 0.0 && age <= 36.0;
    case SignalType::Settlement: return !r.consumed && r.value != 0.0 && game.validStar(r.destinationStar);
    case SignalType::Diplomacy: return game.validFaction(r.otherFaction) && age <= 48.0;
  }
  return false;
}
