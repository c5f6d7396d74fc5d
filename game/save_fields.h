#pragma once
// The fields a saved record keeps in its row of the save file, in the row's
// order, said once: the writer writes them, the reader reads them back into
// the record and the tests fingerprint them from these lists. Each function
// takes the record, const or not, and gives a tuple of references to its
// fields (a row's tag, and any list after the fields, are the caller's). An
// enumeration comes as a SavedKind, which the file keeps as an int.
//
// A field the game keeps in a range comes with it (savefields::ranged): the
// writer fails a save that meets a value outside it, and the reader refuses
// a file that holds one, so the game never writes a file it would refuse.
// Play stops every such field at the ends of its range (most limits live
// beside their records, and the ranges here are made of them), so a game
// always saves. Ranges that join several fields (a hold and what the hull
// carries, the lists of a market) are the checks after the lists below,
// used alike. A text the game composes for the player comes as
// savefields::composed: written cut to a length that always fits a token.
#include <climits>
#include <cmath>
#include <algorithm>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "activities/anomaly.h"
#include "activities/chromo.h"
#include "activities/mining.h"
#include "activities/spaceevents.h"
#include "game/contract.h"
#include "game/distress.h"
#include "game/finance.h"
#include "game/game.h"
#include "game/knowledge.h"
#include "game/licence.h"
#include "game/save_codec.h"
#include "game/save_file.h"
#include "game/signals.h"
#include "world/agent.h"
#include "world/cluster.h"
#include "world/colony.h"
#include "world/limits.h"
#include "world/exotic.h"
#include "world/faction.h"
#include "world/market.h"
#include "world/modules.h"
#include "world/ship.h"

// ---- the ranges the game keeps saved values in ----
// Every double of a file is at most SAVE_VALUE_LIMIT in size. These are the
// narrower ranges; each names why the game never leaves it.
namespace saverange {
inline constexpr double LIMIT = SAVE_VALUE_LIMIT;
static_assert(MARKET_STOCK_LIMIT == LIMIT, "a market keeps no stock a save cannot hold");
static_assert(COLONY_DEFENSE_LIMIT == LIMIT, "a colony's defence stops where a save holds it");
static_assert(LICENCE_QUOTA_LIMIT == LIMIT, "a licence's quota stops growing where a save holds it");
// Any number a file may hold.
inline constexpr SaveRange ANY{-LIMIT, LIMIT};
// Figures that are never below 0: goods held or flowing (stocks, reserves,
// production, demand; consumption and sales stop at 0), populations,
// defenses (raids stop at a floor), service costs.
inline constexpr SaveRange NOT_NEGATIVE{0.0, LIMIT};
// Money in a wallet, a treasury or a vault and the contents of a hold: never
// spent or taken below 0 (payments stop at what is there), though long play
// leaves rounding residues a little below 0, which are kept as they are.
inline constexpr SaveRange HELD{0.0, LIMIT, SAVE_RESIDUE};
// Shares of a whole: a strain, a stability, a habitability.
inline constexpr SaveRange SHARE{0.0, 1.0};
// A star's industry and a colony's infrastructure and automation, which feed
// each other's growth: never below 0, and grown by a few parts in ten
// thousand a year (the full world keeps industry below 3 for a century, a
// smaller one below 5 and automation below 0.7 for two millennia), so the
// limit takes tens of thousands of years of play; growth stops there.
inline constexpr SaveRange DEVELOPMENT{0.0, COLONY_DEVELOPMENT_LIMIT};
// A colony's people, whole and never negative; growth and settlers stop at
// the limit (exactly a double, as the range is).
inline constexpr SaveRange COLONY_PEOPLE{0.0, static_cast<double>(COLONY_POPULATION_LIMIT)};
static_assert(static_cast<std::uint64_t>(COLONY_PEOPLE.hi) == COLONY_POPULATION_LIMIT);
// A colony's raid damage is capped at 0.95.
inline constexpr SaveRange RAID_DAMAGE{0.0, 0.95};
// Stars never move: the generator places each within CLUSTER_MAX_RADIUS of
// the origin.
inline constexpr SaveRange STAR_COORDINATE{-CLUSTER_MAX_RADIUS, CLUSTER_MAX_RADIUS};
// Hulls stay within SHIP_REACH of the origin.
inline constexpr SaveRange SHIP_COORDINATE{-SHIP_REACH, SHIP_REACH};
// Speeds are fractions of light speed: a hull's top speed and each part of
// its velocity.
inline constexpr SaveRange LIGHT_SPEED{-1.0, 1.0};
inline constexpr SaveRange TOP_SPEED{0.0, 1.0};
// The game clock starts at 0; the tick stops it at TIME_LIMIT.
inline constexpr SaveRange GAME_TIME{0.0, TIME_LIMIT};
// The cluster price level is measured as at least 10^-6 (a median service
// cost over the service price of a unit) and only ever moves halfway toward
// a measured level.
inline constexpr SaveRange CLUSTER_LEVEL{1e-6, LIMIT};
// A market's scale is at least 0.5, as seeding and rescaling make it, and
// follows its star's population (a few parts in a thousand of it): a scale
// past 10^30 would drive needs and demand past what a file holds.
inline constexpr SaveRange MARKET_SCALE{0.5, MARKET_SCALE_LIMIT};
// A hull's leanings (trade, diligence, aggression, curiosity, boldness) are
// weights near 0 to 1; far larger ones would carry the money and reports
// they weigh past what a file holds.
inline constexpr SaveRange LEANING{0.0, AGENT_LEANING_LIMIT};
// Counts the game raises by one at a time from a floor of 0 or 1: they stop
// one below the int limit, which would leave no room for the next one.
static_assert(COUNT_LIMIT == INT_MAX - 1);
inline constexpr SaveRange COUNT_FROM_0{0.0, COUNT_LIMIT};
inline constexpr SaveRange COUNT_FROM_1{1.0, COUNT_LIMIT};
// Trades are counted up from 0 and stop at the int limit.
inline constexpr SaveRange TRADE_COUNT{0.0, INT_MAX};
// Contract ids are taken from the next id, which stops at the count limit
// (no offer takes that one): an id is below it, and a load's next id, one
// above the largest id, is at most the limit.
inline constexpr SaveRange CONTRACT_ID{INT_MIN, COUNT_LIMIT - 1.0};
inline constexpr SaveRange NEXT_CONTRACT_ID = COUNT_FROM_1;
// Containment bays and plating are fitted one level at a time up to their
// maxima.
inline constexpr SaveRange CONTAINMENT{0.0, CONTAINMENT_MAX_LEVEL};
inline constexpr SaveRange PLATING{0.0, PLATING_MAX_LEVEL};
// Research: bonuses start at 1 and only grow, and a bonus or a pool beyond
// these would make research grant cores for ever; research stops at them.
// The pool stays below 10^9.
inline constexpr SaveRange TECH_BONUS{1.0, CHROMOCORE_BONUS_LIMIT};
inline constexpr SaveRange CHROMOCORES{0.0, CHROMOCORE_LIMIT};
inline constexpr SaveRange RESEARCH_POOL{0.0, RESEARCH_POOL_LIMIT};
}  // namespace saverange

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
// A number kept in its range (see saverange).
template <class T>
SavedRanged<T> ranged(T& value, SaveRange range) {
  return {value, range};
}
// A text the game composes for the player, cut when written.
template <class S>
SavedComposed<S> composed(S& text) {
  return {text};
}
// Moves each field of one list into the same field of another.
template <class T>
void moveField(T& from, T& to) {
  to = std::move(from);
}
template <class T>
void moveField(const SavedRanged<T>& from, const SavedRanged<T>& to) {
  to.value = std::move(from.value);
}
template <class V>
void moveField(const SavedLine<V>& from, const SavedLine<V>& to) {
  to.values = std::move(from.values);
}
template <class S>
void moveField(const SavedComposed<S>& from, const SavedComposed<S>& to) {
  to.text = std::move(from.text);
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
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(g.time, GAME_TIME), g.contractTimer, g.factionTimer,
                          ranged(g.nextContractId, NEXT_CONTRACT_ID), g.playerAgent, g.playerFaction,
                          ranged(g.foundedCount, COUNT_FROM_0), ranged(g.captureCount, COUNT_FROM_0), g.nextSignalId,
                          savefields::composed(g.statusText));
}
// The status line, the last field: what the game last told the player.
inline constexpr std::size_t TIME_STATUS_FIELD = 9;

// LICENCE: the player's licence, in an order of its own (its LB row has
// another), then the game-wide price level of the cluster, its base and the
// clearing house.
template <savefields::RecordOf<TradingLicence> L, savefields::RecordOf<Game> G>
auto savedLicenceLineFields(L& player, G& g) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(player.paid, player.periodEnd, player.tariffRate, player.buybackPrice,
                          ranged(player.licenceCount, COUNT_FROM_1), player.revoked,
                          ranged(player.renewals, COUNT_FROM_0), player.baseQuota, ranged(g.clusterLevel, CLUSTER_LEVEL),
                          ranged(g.baseClusterLevel, CLUSTER_LEVEL), g.clearingHouse);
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
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(m.strain, SHARE), ranged(m.meanServiceCost, NOT_NEGATIVE),
                          ranged(m.scale, MARKET_SCALE));
}

// STAR: a star's saved fields; the rest of the star is generated again from
// the seed.
template <savefields::RecordOf<ClusterStar> R>
auto savedFields(R& s) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(s.x, STAR_COORDINATE), ranged(s.y, STAR_COORDINATE), ranged(s.z, STAR_COORDINATE),
                          s.name, s.role, ranged(s.population, NOT_NEGATIVE), ranged(s.industry, DEVELOPMENT),
                          ranged(s.habitability, SHARE), ranged(s.defense, NOT_NEGATIVE), s.owner, s.siegeFaction,
                          s.siegeProgress, s.siegeRatio, s.siegeTime);
}

// FACTION: a power; its CONTROLLED, FLEETS and ORDERS lines follow.
template <savefields::RecordOf<Faction> R>
auto savedFields(R& f) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(f.name, f.colorR, f.colorG, f.colorB, f.homeStar, ranged(f.treasury, HELD), f.strategicTreasury, f.fleetBudget,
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
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(savefields::composed(c.name), ranged(c.population, COLONY_PEOPLE), c.role, c.star,
                          c.owner, ranged(c.infrastructure, DEVELOPMENT),
                          c.spareFactor, ranged(c.automation, DEVELOPMENT), c.capacity, ranged(c.defense, NOT_NEGATIVE),
                          ranged(c.shipyardLevel, COUNT_FROM_0), ranged(c.stability, SHARE),
                          ranged(c.raidDamage, RAID_DAMAGE), ranged(c.vault, HELD), c.stockpileValue);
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
  return savefields::list(savefields::ranged(c.id, saverange::CONTRACT_ID), savefields::clampedKind(c.type, 0, 6, 0), c.issuerFaction, c.originStar,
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
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(a.role, a.star, a.homeStar, a.journeyTarget, a.reservedFlag, ranged(a.credits, HELD),
                          a.cargoCost, a.lastProfit, ranged(a.tradeCount, TRADE_COUNT), a.waitTimer, a.reservedIndex,
                          a.playerSide, ranged(a.commerce, LEANING), ranged(a.diligence, LEANING),
                          ranged(a.aggression, LEANING), ranged(a.curiosity, LEANING), ranged(a.boldness, LEANING),
                          savefields::composed(a.status));
}

// SHIP: an agent's ship; its CARGO, FUEL, PROPELLANT and MODULES lines follow.
template <savefields::RecordOf<Ship> R>
auto savedFields(R& s) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(savefields::composed(s.name), ranged(s.x, SHIP_COORDINATE), ranged(s.y, SHIP_COORDINATE),
                          ranged(s.z, SHIP_COORDINATE), ranged(s.maxSpeed, TOP_SPEED), ranged(s.vx, LIGHT_SPEED),
                          ranged(s.vy, LIGHT_SPEED), ranged(s.vz, LIGHT_SPEED), s.maxAcceleration, s.dryMass, s.power,
                  s.handling, s.driveIndex, s.fuelVolume, s.propellantVolume, s.throttle, s.tunedExhaustVelocity,
                  s.cruiseFraction, s.cargoCapacity, s.owner, s.destination, s.inTransit, s.heavyWeapons,
                  s.lightWeapons, s.armor, s.sensors, s.hull, s.maxHull, s.moduleSlots, s.drillingRate);
}

// EXOHOLD: the exotics in an agent's hold, then (in newer files) its
// auto-trade flag and its ship's refit levels.
template <savefields::RecordOf<Agent> R>
auto savedHoldFields(R& a) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(a.ship.antimatter, HELD), ranged(a.ship.neutronium, HELD),
                          ranged(a.ship.condensate, HELD), a.autoTrade, ranged(a.ship.containmentLevel, CONTAINMENT),
                          ranged(a.ship.platingLevel, PLATING));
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
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(l.paid, l.baseQuota, l.periodEnd, l.tariffRate, l.buybackPrice,
                          ranged(l.licenceCount, COUNT_FROM_1), l.revoked, ranged(l.renewals, COUNT_FROM_0));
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
  return savefields::list(savefields::kind(t.kind, 0, 3, 0), t.time, t.star, t.amount, savefields::composed(t.text));
}

// NEWSITEM: a line of news; an unknown colour reads as pale.
template <savefields::RecordOf<NewsItem> R>
auto savedFields(R& n) {
  return savefields::list(n.time, savefields::kind(n.kind, 0, 4, 0), savefields::composed(n.text));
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
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(e.star, e.time, ranged(e.stock[0], HELD), ranged(e.stock[1], HELD),
                          ranged(e.stock[2], HELD));
}
// The star and the time, before the three amounts.
inline constexpr std::size_t EXOTIC_HEAD_FIELDS = 2;

// The game's own lines of research, mining and progress.
// TECH: the research bonuses, the chromocores and the research pool.
template <savefields::RecordOf<Game> R>
auto savedTechFields(R& g) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(g.mindBonus, TECH_BONUS), ranged(g.charmBonus, TECH_BONUS),
                          ranged(g.frameBonus, TECH_BONUS), ranged(g.tacticsBonus, TECH_BONUS),
                          ranged(g.speedBonus, TECH_BONUS), ranged(g.sensorBonus, TECH_BONUS),
                          ranged(g.luckBonus, TECH_BONUS), ranged(g.chromocoreCount, CHROMOCORES),
                          ranged(g.researchPoints, RESEARCH_POOL));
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

// ---- ranges that join several fields ----
// Each is checked by the writer before the row goes out and by the reader
// once the row is in.
namespace saverange {
// A market keeps exactly one entry per element in each list (the market
// update walks them by element); stocks, reserves, production and demand are
// never negative, and every price move and trade ends with the price inside
// its element's band (the floor wins where an element's cap lies below it).
// Each element's price band, floor and top, taken from the market's tables
// once: every market of a save and of a load is checked against it.
struct PriceBand {
  double floor;
  double top;
};
inline const std::vector<PriceBand>& priceBands() {
  static const std::vector<PriceBand> bands = [] {
    std::vector<PriceBand> list;
    for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
      const double floor = marketPriceFloor(e);
      list.push_back(PriceBand{floor, std::max(marketPriceCap(e), floor)});
    }
    return list;
  }();
  return bands;
}
inline bool marketListsHeld(const Market& m) {
  const std::size_t n = elementCount();
  if (m.stock.size() != n || m.reserve.size() != n || m.prices.size() != n || m.production.size() != n ||
      m.demandRate.size() != n) {
    return false;
  }
  const std::vector<PriceBand>& bands = priceBands();
  for (std::size_t e = 0; e < n; ++e) {
    const double price = m.prices[e];
    if (!(m.stock[e].amount >= 0.0) || !(m.reserve[e].amount >= 0.0) || !(m.production[e] >= 0.0) ||
        !(m.demandRate[e] >= 0.0) || !(price >= bands[e].floor && price <= bands[e].top)) {
      return false;
    }
  }
  return true;
}
// The hold, measured by mass as its capacity is, fits its range; cargo
// amounts are each HELD.
inline bool cargoHeld(const Ship& s) { return holdFits(shipCargoMass(s), s.cargoCapacity); }
// The exotic hold fits the room its containment bays give.
inline bool exoticsHeld(const Ship& s) {
  return holdFits(s.antimatter + s.neutronium + s.condensate, CONTAINMENT_BAY_UNITS * s.containmentLevel);
}
// Each forged core is one of the chromocores the research counts.
inline bool forgedCoresHeld(int forged, int chromocores) { return forged >= 0 && forged <= chromocores; }
// A market's clock is the game time of its last update, never after now.
inline bool marketClocksHeld(const std::vector<double>& clocks, double now) {
  return std::all_of(clocks.begin(), clocks.end(), [now](double t) { return t <= now; });
}
}  // namespace saverange
