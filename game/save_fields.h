#pragma once
// The fields a saved record keeps in its row of the save file, in the row's
// order, said once: the writer writes them, the reader reads them back into
// the record and the tests fingerprint them from these lists. Each function
// takes the record, const or not, and gives a tuple of references to its
// fields (a row's tag, and any list after the fields, are the caller's). An
// enumeration comes as a SavedKind, which the file keeps as an int.
#include <tuple>
#include <type_traits>
#include <utility>

#include "activities/anomaly.h"
#include "activities/mining.h"
#include "activities/spaceevents.h"
#include "game/contract.h"
#include "game/distress.h"
#include "game/finance.h"
#include "game/game.h"
#include "game/knowledge.h"
#include "game/licence.h"
#include "game/save_codec.h"
#include "game/signals.h"
#include "world/agent.h"
#include "world/cluster.h"
#include "world/colony.h"
#include "world/exotic.h"
#include "world/faction.h"
#include "world/market.h"

namespace savefields {
// A record type, const or not.
template <class R, class Record>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, Record>;

// A tuple of the arguments: fields as references, kinds by value.
template <class... Fields>
auto list(Fields&&... fields) {
  return std::tuple<Fields...>(std::forward<Fields>(fields)...);
}
// A kind read back as the fallback when outside lo..hi, and written as held.
template <class E>
SavedKind<E> kind(E& value, int lo, int hi, int fallback) {
  return {value, lo, hi, fallback, false};
}
// A kind brought into lo..hi the same way when written.
template <class E>
SavedKind<E> clampedKind(E& value, int lo, int hi, int fallback) {
  return {value, lo, hi, fallback, true};
}
// A list of doubles on a line of its own under the tag.
template <class V>
SavedLine<V> line(const char* tag, V& values) {
  return {tag, values};
}
// Moves each field of one list into the same field of another.
template <class T>
void moveField(T& from, T& to) {
  to = std::move(from);
}
template <class V>
void moveField(const SavedLine<V>& from, const SavedLine<V>& to) {
  to.values = std::move(from.values);
}
// From field First on, as a reader takes part of a list.
template <std::size_t First = 0, class... Fields>
void moveFields(const std::tuple<Fields...>& from, const std::tuple<Fields...>& to) {
  static_assert(First <= sizeof...(Fields), "no such fields in the list");
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (moveField(std::get<First + I>(from), std::get<First + I>(to)), ...);
  }(std::make_index_sequence<sizeof...(Fields) - First>{});
}
}  // namespace savefields

// TIME: the game's clock, timers and counters, then the status line.
template <savefields::RecordOf<Game> R>
auto savedTimeFields(R& g) {
  return std::tie(g.time, g.contractTimer, g.factionTimer, g.nextContractId, g.playerAgent, g.playerFaction,
                  g.foundedCount, g.captureCount, g.nextSignalId, g.statusText);
}
// The status line, the last field: what the game last told the player.
inline constexpr std::size_t TIME_STATUS_FIELD = 9;

// LICENCE: the player's licence, in an order of its own (its LB row has
// another), then the game-wide price level of the cluster, its base and the
// clearing house.
template <savefields::RecordOf<TradingLicence> L, savefields::RecordOf<Game> G>
auto savedLicenceLineFields(L& player, G& g) {
  return std::tie(player.paid, player.periodEnd, player.tariffRate, player.buybackPrice, player.licenceCount,
                  player.revoked, player.renewals, player.baseQuota, g.clusterLevel, g.baseClusterLevel,
                  g.clearingHouse);
}
// The player's licence, which comes first.
inline constexpr std::size_t LICENCE_PLAYER_FIELDS = 8;

// MARKET: a market's role, stock and reserve, then its prices, production
// and demand rates on lines of their own (PRICES, PROD and DRATE). The rest
// of the market is seeded again from its star and role.
template <savefields::RecordOf<Market> R>
auto savedFields(R& m) {
  return savefields::list(m.role, m.stock, m.reserve, savefields::line("PRICES", m.prices),
                          savefields::line("PROD", m.production), savefields::line("DRATE", m.demandRate));
}

// A market's entry in the MARKETSTATE block, as read before the markets are
// seeded again (the scale is then restored through the market).
struct MarketState {
  double strain = 0.0;
  double meanServiceCost = 0.0;
  double scale = 0.0;
};
// MARKETSTATE: a market's strain, mean service cost and scale, an item of
// the block.
template <class R>
  requires savefields::RecordOf<R, Market> || savefields::RecordOf<R, MarketState>
auto savedStateFields(R& m) {
  return std::tie(m.strain, m.meanServiceCost, m.scale);
}

// STAR: a star's saved fields; the rest of the star is generated again from
// the seed.
template <savefields::RecordOf<ClusterStar> R>
auto savedFields(R& s) {
  return std::tie(s.x, s.y, s.z, s.name, s.role, s.population, s.industry, s.habitability, s.defense, s.owner,
                  s.siegeFaction, s.siegeProgress, s.siegeRatio, s.siegeTime);
}

// FACTION: a power; its CONTROLLED, FLEETS and ORDERS lines follow.
template <savefields::RecordOf<Faction> R>
auto savedFields(R& f) {
  return std::tie(f.name, f.colorR, f.colorG, f.colorB, f.homeStar, f.treasury, f.strategicTreasury, f.fleetBudget,
                  f.shareBudget, f.expansionReserve, f.armsLevel, f.aggression, f.boldness, f.traderShare,
                  f.expansion, f.defenseDrive, f.tension, f.borderPressure, f.threat, f.friendship);
}

// ORDER: one of a power's orders; an unknown type is a scouting order.
template <savefields::RecordOf<FactionOrder> R>
auto savedFields(R& o) {
  return savefields::list(savefields::clampedKind(o.type, 0, 7, 3), o.fromStar, o.targetStar, o.spareA, o.priority,
                          o.time, o.spareB, o.closed);
}

// COLONY: a colony; its STOCKPILE and QUEUE lines follow.
template <savefields::RecordOf<Colony> R>
auto savedFields(R& c) {
  return std::tie(c.name, c.population, c.role, c.star, c.owner, c.infrastructure, c.spareFactor, c.automation,
                  c.capacity, c.defense, c.shipyardLevel, c.stability, c.raidDamage, c.vault, c.stockpileValue);
}
// The colony's name, population and role, which come first.
inline constexpr std::size_t COLONY_IDENTITY_FIELDS = 3;

// ITEM: an item of a colony's building queue. The effect written is the one
// the item works by (taken from its name when it holds none), or 0 outside
// 1..3; read back, a value outside 1..3 is none.
template <savefields::RecordOf<ConstructionItem> R>
auto savedFields(R& item) {
  if constexpr (std::is_const_v<R>) {
    const int effect = colonyConstructionEffect(item);
    return savefields::list(item.name, item.cost, item.progress, effect < 1 || effect > 3 ? 0 : effect);
  } else {
    return savefields::list(item.name, item.cost, item.progress, savefields::kind(item.effect, 1, 3, 0));
  }
}

// CONTRACT: a job; an unknown type is a delivery. The extras of its JOBX row
// are kept apart.
template <savefields::RecordOf<Contract> R>
auto savedFields(R& c) {
  return savefields::list(c.id, savefields::clampedKind(c.type, 0, 6, 0), c.issuerFaction, c.originStar,
                          c.targetStar, c.targetAgent, c.element, c.amount, c.reward, c.deposit, c.createdTime,
                          c.dueTime, c.risk, c.progress, c.reportSent, c.reportReceived, c.escorted, c.takerAgent,
                          c.completed, c.failed);
}

// JOBX: a job's extras, which go to the first job with the row's id: its
// tier, pay factor and carriers, then (in newer files) whether its target
// was destroyed and (newer still) its fuel allowance.
template <savefields::RecordOf<Contract> R>
auto savedExtraFields(R& c) {
  return std::tie(c.id, c.tier, c.payFactor, c.carriers, c.targetDestroyed, c.fuelAllowance);
}
// The carriers' list, after the id, the tier and the pay factor.
inline constexpr std::size_t JOBX_CARRIER_FIELD = 3;

// AGENT: an agent; its ship's rows follow.
template <savefields::RecordOf<Agent> R>
auto savedFields(R& a) {
  return std::tie(a.role, a.star, a.homeStar, a.journeyTarget, a.reservedFlag, a.credits, a.cargoCost, a.lastProfit,
                  a.tradeCount, a.waitTimer, a.reservedIndex, a.playerSide, a.commerce, a.diligence, a.aggression,
                  a.curiosity, a.boldness, a.status);
}

// SHIP: an agent's ship; its CARGO, FUEL, PROPELLANT and MODULES lines follow.
template <savefields::RecordOf<Ship> R>
auto savedFields(R& s) {
  return std::tie(s.name, s.x, s.y, s.z, s.maxSpeed, s.vx, s.vy, s.vz, s.maxAcceleration, s.dryMass, s.power,
                  s.handling, s.driveIndex, s.fuelVolume, s.propellantVolume, s.throttle, s.tunedExhaustVelocity,
                  s.cruiseFraction, s.cargoCapacity, s.owner, s.destination, s.inTransit, s.heavyWeapons,
                  s.lightWeapons, s.armor, s.sensors, s.hull, s.maxHull, s.moduleSlots, s.drillingRate);
}

// EXOHOLD: the exotics in an agent's hold, then (in newer files) its
// auto-trade flag and its ship's refit levels.
template <savefields::RecordOf<Agent> R>
auto savedHoldFields(R& a) {
  return std::tie(a.ship.antimatter, a.ship.neutronium, a.ship.condensate, a.autoTrade, a.ship.containmentLevel,
                  a.ship.platingLevel);
}
// The three amounts, which come first.
inline constexpr std::size_t HOLD_AMOUNT_FIELDS = 3;

// RS: an agent's part in a rescue, after the agent's index.
template <savefields::RecordOf<Agent> R>
auto savedRescueFields(R& a) {
  return std::tie(a.rescueTarget, a.rescueReached, a.rescueAux, a.strandedTime);
}

// The copy of a job that a report carries, the last fields of its SIGNAL or
// SM row; an unknown type reads as a delivery.
template <savefields::RecordOf<ContractSnapshot> R>
auto savedFields(R& c) {
  return savefields::list(savefields::kind(c.type, 0, 6, 0), c.origin, c.target, c.targetAgent, c.element, c.taker,
                          c.amount, c.reward, c.deposit, c.created, c.due, c.risk, c.progress, c.completed,
                          c.failed);
}

// SIGNAL: a report on its way; an unknown type is an owner report. Its MP,
// MS and MD lists follow.
template <savefields::RecordOf<SignalPacket> R>
auto savedFields(R& p) {
  return std::tuple_cat(
      savefields::list(savefields::clampedKind(p.type, 0, 5, 0), p.eventId, p.sentTime, p.legDepartTime,
                       p.arrivalTime, p.originStar, p.destinationStar, p.nextStar, p.subjectStar, p.attackerAgent,
                       p.victimAgent, p.actorFaction, p.otherFaction, p.addresseeFaction, p.reportedOwner,
                       p.contractId, p.value, p.value2),
      savedFields(p.contract));
}
// The fields before the job's copy.
inline constexpr std::size_t SIGNAL_HEAD_FIELDS = 18;

// SM: a report a star remembers, after the star's index; its SMP, SMS and
// SMD lists follow.
template <savefields::RecordOf<SignalMemoryRecord> R>
auto savedFields(R& r) {
  return std::tuple_cat(
      savefields::list(savefields::clampedKind(r.type, 0, 5, 0), r.eventId, r.sentTime, r.subjectStar,
                       r.destinationStar, r.attackerAgent, r.victimAgent, r.actorFaction, r.otherFaction,
                       r.addresseeFaction, r.reportedOwner, r.contractId, r.value, r.value2, r.meanSupplyPressure,
                       r.meanDemandPressure, r.consumed),
      savedFields(r.contract));
}

// CF: money in a treasury that cannot be drawn yet.
template <savefields::RecordOf<CreditFloat> R>
auto savedFields(R& c) {
  return std::tie(c.faction, c.amount, c.clearTime);
}

// DB: a distress beacon.
template <savefields::RecordOf<DistressBeacon> R>
auto savedFields(R& b) {
  return std::tie(b.strandedAgent, b.x, b.y, b.z, b.vx, b.vy, b.vz, b.raisedTime, b.rescuerAgent, b.cutterDispatched,
                  b.looted);
}

// ANOM: an anomaly.
template <savefields::RecordOf<Anomaly> R>
auto savedFields(R& a) {
  return std::tie(a.x, a.y, a.z, a.type, a.detected, a.resolved, a.element, a.amount, a.credits, a.chromocoreStat,
                  a.strength, a.star, a.label);
}

// LB: one power's trading licence (the player's own LICENCE line keeps an
// order of its own).
template <savefields::RecordOf<TradingLicence> R>
auto savedFields(R& l) {
  return std::tie(l.paid, l.baseQuota, l.periodEnd, l.tariffRate, l.buybackPrice, l.licenceCount, l.revoked,
                  l.renewals);
}

// What a power (K rows) or the player (PK rows, without the flag: every row
// is a known star) knows of a star's owner. A K row for a pair whose star or
// market is not known holds the unknown entry's fields.
template <savefields::RecordOf<FactionStarKnowledge> R>
auto savedFields(R& k) {
  return std::tie(k.known, k.owner, k.time, k.firsthand);
}
// What a power knows of a star's market, the rest of its K row.
template <savefields::RecordOf<FactionMarketKnowledge> R>
auto savedFields(R& k) {
  return std::tie(k.known, k.time, k.meanSupplyPressure, k.meanDemandPressure);
}

// JLINE: a line of the player's wallet journal; an unknown kind reads as a
// balance line.
template <savefields::RecordOf<Transaction> R>
auto savedFields(R& t) {
  return savefields::list(savefields::kind(t.kind, 0, 3, 0), t.time, t.star, t.amount, t.text);
}

// NEWSITEM: a line of news; an unknown colour reads as pale.
template <savefields::RecordOf<NewsItem> R>
auto savedFields(R& n) {
  return savefields::list(n.time, savefields::kind(n.kind, 0, 4, 0), n.text);
}

// LC: local flight's claims at a star; the mining figures come only in the
// newest files.
template <savefields::RecordOf<LocalClaims> R>
auto savedFields(R& c) {
  return std::tie(c.star, c.radioClaimed, c.bountyPaid, c.bountyTime, c.minedMass, c.minedTime);
}
// The fields before the mining figures.
inline constexpr std::size_t CLAIM_HEAD_FIELDS = 4;

// EX: the exotic matter stocked at a star.
template <savefields::RecordOf<ExoticStock> R>
auto savedFields(R& e) {
  return std::tie(e.star, e.time, e.stock[0], e.stock[1], e.stock[2]);
}
// The star and the time, before the three amounts.
inline constexpr std::size_t EXOTIC_HEAD_FIELDS = 2;

// The game's own lines of research, mining and progress.
// TECH: the research bonuses, the chromocores and the research pool.
template <savefields::RecordOf<Game> R>
auto savedTechFields(R& g) {
  return std::tie(g.mindBonus, g.charmBonus, g.frameBonus, g.tacticsBonus, g.speedBonus, g.sensorBonus, g.luckBonus,
                  g.chromocoreCount, g.researchPoints);
}
// MINING: the player's mining run.
template <savefields::RecordOf<Game> R>
auto savedMiningFields(R& g) {
  return std::tie(g.miningActive, g.miningClock, g.miningStar, g.minedMass);
}
// PROGRESS: the player's milestones and timers.
template <savefields::RecordOf<Game> R>
auto savedProgressFields(R& g) {
  return std::tie(g.enteredLocalFlight, g.pendingTradeProfit, g.researchTimer, g.exoticsSold);
}

// MEV: a market event; its element list follows the fields.
template <savefields::RecordOf<MarketEvent> R>
auto savedFields(R& e) {
  return std::tie(e.market, e.type, e.start, e.end, e.magnitude, e.announced);
}
