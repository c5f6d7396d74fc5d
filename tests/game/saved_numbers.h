/*
 * Walks every saved number of a Game and hands each one to a visitor, together with its row's
 * name, its record number and its field name. visitRows calls row(name, each) once per row, and
 * `each` reaches the game's containers through visitRecords, visitGameRow or visitBlock. Those
 * turn each record into its field list and pass it to visitList, which calls the visitor once for
 * each field. The visitor gets references into the live Game, so anything it writes lands in the
 * game itself. Pending signals are the exception: they are edited in a copy that PendingView
 * writes back.
 */
#pragma once
// Every number a save file holds, row by row, as the field lists of
// game/save_fields.h give them: the walls test sets each at the ends of its
// range, and a survey of long play reads how far play takes each. A row is
// named as a load failure names its part of the file; a field is the
// element of the row's field list (a reference, or a ranged number, a kind
// or a line of the list's own), named by the member it refers to, and a
// record is the row's place among the rows of its kind. Each row's names
// are held to its field list where the row is visited: a field added to a
// list or taken out of it stops the build until its name follows.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"

namespace savednumbers {

// ---- the names of each row's fields, in the order of its field list ----
namespace fieldnames {
using Names = const char* const[];
// Names are matched to fields by position only, so every array must list its field list's members
// in that list's order. A wrong count stops the build at visitList's static_assert. Two names
// swapped still compile, but they mislabel both fields.
inline constexpr Names TIME = {
    "time", "contractTimer", "factionTimer", "nextContractId", "playerAgent", "playerFaction", "foundedCount",
    "captureCount", "nextSignalId", "statusText"};
inline constexpr Names LICENCE = {
    "paid", "periodEnd", "tariffRate", "buybackPrice", "licenceCount", "revoked", "renewals", "baseQuota",
    "clusterLevel", "baseClusterLevel", "clearingHouse"};
inline constexpr Names STAR = {
    "x", "y", "z", "name", "role", "population", "industry", "habitability", "defense", "owner", "siegeFaction",
    "siegeProgress", "siegeRatio", "siegeTime"};
inline constexpr Names MARKET = {"role", "stock", "reserve", "prices", "production", "demandRate"};
inline constexpr Names MARKET_STATE = {"strain", "meanServiceCost", "scale"};
inline constexpr Names FACTION = {
    "name", "colorR", "colorG", "colorB", "homeStar", "treasury", "strategicTreasury", "fleetBudget", "shareBudget",
    "expansionReserve", "armsLevel", "aggression", "boldness", "traderShare", "expansion", "defenseDrive", "tension",
    "borderPressure", "threat", "friendship"};
inline constexpr Names FACTION_LISTS = {"controlled", "fleets"};
inline constexpr Names ORDER = {"type", "fromStar", "targetStar", "spareA", "priority", "time", "spareB", "closed"};
inline constexpr Names RELATION = {"relation"};
inline constexpr Names COLONY = {
    "name", "population", "role", "star", "owner", "infrastructure", "spareFactor", "automation", "capacity", "defense",
    "shipyardLevel", "stability", "raidDamage", "vault", "stockpileValue"};
inline constexpr Names STOCKPILE = {"stockpile"};
inline constexpr Names ITEM = {"name", "cost", "progress", "effect"};
inline constexpr Names CONTRACT = {
    "id", "type", "issuerFaction", "originStar", "targetStar", "targetAgent", "element", "amount", "reward", "deposit",
    "createdTime", "dueTime", "risk", "progress", "reportSent", "reportReceived", "escorted", "takerAgent", "completed",
    "failed"};
// These are a second list for each contract, read through savedExtraFields. Their record numbers
// match the CONTRACT row's, because both rows walk g.contracts in the same order.
inline constexpr Names JOB_TIER = {"id", "tier", "payFactor", "carriers", "targetDestroyed", "fuelAllowance"};
inline constexpr Names REPUTATION = {"reputation"};
inline constexpr Names JOURNAL_LINE = {"kind", "time", "star", "amount", "text"};
inline constexpr Names AGENT = {
    "role", "star", "homeStar", "journeyTarget", "reservedFlag", "credits", "cargoCost", "lastProfit", "tradeCount",
    "waitTimer", "reservedIndex", "playerSide", "commerce", "diligence", "aggression", "curiosity", "boldness",
    "status"};
inline constexpr Names SHIP = {
    "name", "x", "y", "z", "maxSpeed", "vx", "vy", "vz", "maxAcceleration", "dryMass", "power", "handling",
    "driveIndex", "fuelVolume", "propellantVolume", "throttle", "tunedExhaustVelocity", "cruiseFraction",
    "cargoCapacity", "owner", "destination", "inTransit", "heavyWeapons", "lightWeapons", "armor", "sensors", "hull",
    "maxHull", "moduleSlots", "drillingRate"};
inline constexpr Names CARGO = {"cargo"};
inline constexpr Names FUEL = {"fuel"};
inline constexpr Names PROPELLANT = {"propellant"};
inline constexpr Names MODULES = {"modules"};
inline constexpr Names EXOTIC_HOLD = {
    "antimatter", "neutronium", "condensate", "autoTrade", "containmentLevel", "platingLevel"};
inline constexpr Names RESCUE = {"rescueTarget", "rescueReached", "rescueAux", "strandedTime"};
inline constexpr Names STAR_KNOWLEDGE = {"known", "owner", "time", "firsthand"};
inline constexpr Names MARKET_KNOWLEDGE = {"known", "time", "meanSupplyPressure", "meanDemandPressure"};
inline constexpr Names KNOWN_MARKET = {"knownPrices", "knownSupply", "knownDemand"};
inline constexpr Names REPORTED_MARKET = {"prices", "supplyPressure", "demandPressure"};
// A report's copy of its job comes after the report's own fields.
inline constexpr Names SIGNAL = {
    "type", "eventId", "sentTime", "legDepartTime", "arrivalTime", "originStar", "destinationStar", "nextStar",
    "subjectStar", "attackerAgent", "victimAgent", "actorFaction", "otherFaction", "addresseeFaction", "reportedOwner",
    "contractId", "value", "value2", "contract.type", "contract.origin", "contract.target", "contract.targetAgent",
    "contract.element", "contract.taker", "contract.amount", "contract.reward", "contract.deposit", "contract.created",
    "contract.due", "contract.risk", "contract.progress", "contract.completed", "contract.failed"};
inline constexpr Names SIGNAL_MEMORY = {
    "type", "eventId", "sentTime", "subjectStar", "destinationStar", "attackerAgent", "victimAgent", "actorFaction",
    "otherFaction", "addresseeFaction", "reportedOwner", "contractId", "value", "value2", "meanSupplyPressure",
    "meanDemandPressure", "consumed", "contract.type", "contract.origin", "contract.target", "contract.targetAgent",
    "contract.element", "contract.taker", "contract.amount", "contract.reward", "contract.deposit", "contract.created",
    "contract.due", "contract.risk", "contract.progress", "contract.completed", "contract.failed"};
inline constexpr Names TECH = {
    "mindBonus", "charmBonus", "frameBonus", "tacticsBonus", "speedBonus", "sensorBonus", "luckBonus",
    "chromocoreCount", "researchPoints"};
inline constexpr Names MARKET_EVENT = {"market", "type", "start", "end", "magnitude", "announced", "elements"};
inline constexpr Names ANOMALY = {
    "x", "y", "z", "type", "detected", "resolved", "element", "amount", "credits", "chromocoreStat", "strength", "star",
    "label"};
inline constexpr Names NEWS_ITEM = {"time", "kind", "text"};
inline constexpr Names MINING = {"miningActive", "miningClock", "miningStar", "minedMass"};
inline constexpr Names CREDIT_FLOAT = {"faction", "amount", "clearTime"};
inline constexpr Names LOCAL_CLAIMS = {"shieldFraction"};
inline constexpr Names LOCAL_CLAIM = {"star", "radioClaimed", "bountyPaid", "bountyTime", "minedMass", "minedTime"};
inline constexpr Names SHARES = {"factionCursor"};
inline constexpr Names SHARE_ENTRY = {
    "shareBookValue", "shareIncome", "shareBookTime", "playerShares", "playerShareCost"};
// This order differs from LICENCE, where baseQuota comes later. Each array follows its own field
// list, so neither can be copied from the other.
inline constexpr Names LICENCE_ROW = {
    "paid", "baseQuota", "periodEnd", "tariffRate", "buybackPrice", "licenceCount", "revoked", "renewals"};
inline constexpr Names BUY_CLOCK = {"buyClock"};
inline constexpr Names FLEET_CLOCK = {"fleetClock"};
inline constexpr Names FACTION_SHARES = {"systemScanCursor"};
inline constexpr Names FACTION_SHARE = {"factionShares"};
inline constexpr Names FORGED_CORES = {"forgedCores"};
// The three stock names stand for three separate fields of the entry's list, one for each slot of
// the stock array.
inline constexpr Names EXOTIC_ENTRY = {"star", "time", "stock[0]", "stock[1]", "stock[2]"};
inline constexpr Names PROGRESS = {"enteredLocalFlight", "pendingTradeProfit", "researchTimer", "exoticsSold"};
inline constexpr Names DISTRESS = {"distressTimer"};
inline constexpr Names DISTRESS_BEACON = {
    "strandedAgent", "x", "y", "z", "vx", "vy", "vz", "raisedTime", "rescuerAgent", "cutterDispatched", "looted"};
inline constexpr Names MARKET_CLOCK = {"marketCursor", "marketCarry", "marketEventClock", "anomalyClock"};
inline constexpr Names MARKET_CLOCK_ROW = {"marketClock"};
inline constexpr Names RESEARCH_LEAN = {"researchLean"};
}  // namespace fieldnames

// The pending reports as a list that can be changed: what was changed goes
// back into the queue when the view ends.
class PendingView {
 public:
  // Copies the queue into a vector on construction, so the visitor can edit pending reports
  // through list() as ordinary records.
  explicit PendingView(Game& g) : g_(g), list_(g.pendingSignals.toVector()) {}
  // Copying is deleted so that only one view writes the queue back. With two copies, each
  // destructor would assign its own list, and the later one would win.
  PendingView(const PendingView&) = delete;
  PendingView& operator=(const PendingView&) = delete;
  // Replaces the whole queue with the edited list. Edits therefore take effect only when the view
  // goes out of scope, not while the visit runs.
  ~PendingView() { g_.pendingSignals.assign(list_); }
  std::vector<SignalPacket>& list() { return list_; }

 private:
  // Held by reference, so the Game must outlive the view.
  Game& g_;
  std::vector<SignalPacket> list_;
};

// A list of a market report's figures, shared between the records that hold
// it, as a field: its values are set by giving the record a new list.
struct SharedLine {
  // This is a reference to the record's own list, so a SharedLine must not outlive the record it
  // came from.
  SharedDoubles& values;
  // The one range that applies to every value in the list.
  SaveRange range;
};

// A market report's three lists in their range.
inline auto reportedMarket(SharedDoubles& prices, SharedDoubles& supply, SharedDoubles& demand) {
  // All three lists (prices, supply and demand) share the same range.
  const SaveRange r = saverange::REPORTED_MARKET;
  // Packs the three lists into a tuple so visitList can walk them like any other field list. Both
  // KNOWN_MARKET and REPORTED_MARKET give them three names in this order.
  return std::make_tuple(SharedLine{prices, r}, SharedLine{supply, r}, SharedLine{demand, r});
}

// Calls visit(field, record, name) for each field of the list, with the
// field's place in the list as a template argument (visit.template
// operator()<I>) and its name from the row's names, one for each field.
template <class List, std::size_t N, class Visit>
void visitList(const List& list, const char* const (&names)[N], std::size_t record, Visit& visit) {
  // Catches a field list and its names drifting apart at compile time. For example, if
  // savedTimeFields returned eleven fields against TIME's ten names, the build would stop here.
  static_assert(std::tuple_size_v<List> == N, "a name for each field of the row's list, in its order");
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (visit.template operator()<I>(std::get<I>(list), record, names[I]), ...);
  }
  (std::make_index_sequence<N>{});
}

// Every record of a row: listOf(record) gives its field list.
template <class Records, std::size_t N, class ListOf, class Visit>
void visitRecords(Records& records, const char* const (&names)[N], ListOf listOf, Visit& visit) {
  // Counts records from 0 within this call only. Rows that call visitRecords once per owner
  // restart the count for each owner.
  std::size_t k = 0;
  // Records are taken by reference, so listOf builds fields that refer to live members rather than
  // to copies.
  for (auto& r : records) visitList(listOf(r), names, k++, visit);
}

// Each value of a block, as a field in the block's range.
template <class Block, class Visit>
void visitBlock(const Block& block, const char* const (&names)[1], Visit& visit) {
  // Copied into the lambda by value, so each value's one-field list carries the block's range.
  const SaveRange range = block.range;
  // Each double becomes a one-field list. Its record number is its place in block.values, and
  // names[0] names every value of the block.
  visitRecords(
      block.values, names, [range](double& v) { return savefields::list(savefields::ranged(v, range)); }, visit);
}

// A list of the one game-wide record of a row.
template <std::size_t N, class ListOf, class Visit>
void visitGameRow(Game& g, const char* const (&names)[N], ListOf listOf, Visit& visit) {
  // A game-wide row has exactly one record, so its record number is always 0.
  visitList(listOf(g), names, 0, visit);
}

// The rows. Each call of row(name, each) hands `each` a visitor of the
// row's fields, to which each calls visitRecords or visitGameRow; `row`
// decides whether the row is wanted and wraps the visitor with its name.
template <class Row>
void visitRows(Game& g, Row&& row) {
  // A generic lambda, so the savedFields overload for each record's type is chosen where it is
  // called.
  const auto fields = [](auto& r) { return savedFields(r); };
  row("time", [&](auto& v) {
    visitGameRow(g, fieldnames::TIME, [](Game& x) { return savedTimeFields(x); }, v);
  });
  row("licence", [&](auto& v) {
    // The row holds the player faction's licence line, taken from licenceOf(playerFaction),
    // together with the game-wide fields that savedLicenceLineFields adds.
    const auto list = [](Game& x) { return savedLicenceLineFields(x.licenceOf(x.playerFaction), x); };
    visitGameRow(g, fieldnames::LICENCE, list, v);
  });
  row("star", [&](auto& v) { visitRecords(g.cluster.stars, fieldnames::STAR, fields, v); });
  row("market", [&](auto& v) { visitRecords(g.markets, fieldnames::MARKET, fields, v); });
  row("market state", [&](auto& v) {
    visitRecords(g.markets, fieldnames::MARKET_STATE, [](Market& m) { return savedStateFields(m); }, v);
  });
  row("faction", [&](auto& v) { visitRecords(g.factions, fieldnames::FACTION, fields, v); });
  row("faction lists", [&](auto& v) {
    // std::tie turns the two lists into a two-field list of references, with no range or
    // conversion of their own.
    visitRecords(g.factions, fieldnames::FACTION_LISTS, [](Faction& f) { return std::tie(f.controlled, f.fleets); }, v);
  });
  row("order", [&](auto& v) {
    // Each faction's orders start again at record 0. So a record number alone does not tell which
    // faction an order belongs to.
    for (Faction& f : g.factions) visitRecords(f.orders, fieldnames::ORDER, fields, v);
  });
  row("relation", [&](auto& v) {
    // Every relation value is a one-field record, numbered by its place in g.relations.
    visitRecords(g.relations, fieldnames::RELATION, [](int& r) { return std::tie(r); }, v);
  });
  row("colony", [&](auto& v) { visitRecords(g.colonies, fieldnames::COLONY, fields, v); });
  row("stockpile", [&](auto& v) {
    visitRecords(g.colonies, fieldnames::STOCKPILE, [](Colony& c) { return std::tie(c.stockpile); }, v);
  });
  row("item", [&](auto& v) {
    for (Colony& c : g.colonies) visitRecords(c.queue, fieldnames::ITEM, fields, v);
  });
  row("contract", [&](auto& v) { visitRecords(g.contracts, fieldnames::CONTRACT, fields, v); });
  row("job tier", [&](auto& v) {
    visitRecords(g.contracts, fieldnames::JOB_TIER, [](Contract& c) { return savedExtraFields(c); }, v);
  });
  // Reputation values come from the blocks that savedBlocks builds from g, and each value is one
  // record.
  row("reputation value", [&](auto& v) { visitBlock(savedBlocks(g).reputation, fieldnames::REPUTATION, v); });
  row("journal line", [&](auto& v) { visitRecords(g.journal, fieldnames::JOURNAL_LINE, fields, v); });
  row("agent", [&](auto& v) { visitRecords(g.agents, fieldnames::AGENT, fields, v); });
  row("ship", [&](auto& v) {
    visitRecords(g.agents, fieldnames::SHIP, [](Agent& a) { return savedFields(a.ship); }, v);
  });
  row("cargo", [&](auto& v) {
    visitRecords(g.agents, fieldnames::CARGO, [](Agent& a) { return std::tie(a.ship.cargo); }, v);
  });
  row("fuel", [&](auto& v) {
    visitRecords(g.agents, fieldnames::FUEL, [](Agent& a) { return std::tie(a.ship.fuel); }, v);
  });
  row("propellant", [&](auto& v) {
    visitRecords(g.agents, fieldnames::PROPELLANT, [](Agent& a) { return std::tie(a.ship.propellant); }, v);
  });
  row("modules", [&](auto& v) {
    visitRecords(g.agents, fieldnames::MODULES, [](Agent& a) { return std::tie(a.ship.modules); }, v);
  });
  row("exotic hold", [&](auto& v) {
    visitRecords(g.agents, fieldnames::EXOTIC_HOLD, [](Agent& a) { return savedHoldFields(a); }, v);
  });
  row("rescuer row", [&](auto& v) {
    visitRecords(g.agents, fieldnames::RESCUE, [](Agent& a) { return savedRescueFields(a); }, v);
  });
  row("knowledge entry", [&](auto& v) { visitRecords(g.factionStarKnowledge, fieldnames::STAR_KNOWLEDGE, fields, v); });
  row("knowledge entry, market",
      [&](auto& v) { visitRecords(g.factionMarketKnowledge, fieldnames::MARKET_KNOWLEDGE, fields, v); });
  row("market knowledge", [&](auto& v) {
    // Only indices below the shortest of the three lists are read, so indexing all three at i
    // stays in range.
    const std::size_t n = std::min({g.knownPrices.size(), g.knownSupply.size(), g.knownDemand.size()});
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < n; ++i) {
      // Stars whose price list is empty are left out. The record number is then a place in `rows`,
      // not a star index. For example, price lists filled only at stars 1 and 3 give rows {1, 3}
      // and records 0 and 1.
      if (!g.knownPrices[i].empty()) rows.push_back(i);
    }
    // Takes size_t& because visitRecords walks `rows` by reference. It indexes the three game
    // lists with the stored star index.
    const auto lists = [&g](std::size_t& i) {
      return reportedMarket(g.knownPrices[i], g.knownSupply[i], g.knownDemand[i]);
    };
    visitRecords(rows, fieldnames::KNOWN_MARKET, lists, v);
  });
  row("player knowledge entry",
      [&](auto& v) { visitRecords(g.playerKnowledge, fieldnames::STAR_KNOWLEDGE, fields, v); });
  row("signal", [&](auto& v) {
    // The view lives only inside this lambda, so the edited reports return to the queue once the
    // row's visit ends. The payload row below makes a fresh view, which already sees these edits.
    PendingView pending(g);
    visitRecords(pending.list(), fieldnames::SIGNAL, fields, v);
  });
  row("signal payload", [&](auto& v) {
    PendingView pending(g);
    visitRecords(pending.list(), fieldnames::REPORTED_MARKET,
                 [](SignalPacket& p) { return reportedMarket(p.prices, p.supplyPressure, p.demandPressure); }, v);
  });
  row("signal memory entry", [&](auto& v) {
    // Record numbers restart at 0 for each star's memory list.
    for (auto& list : g.signalMemory) visitRecords(list, fieldnames::SIGNAL_MEMORY, fields, v);
  });
  row("signal memory payload", [&](auto& v) {
    // Each star's memory list is visited on its own, in the same order as the entry row above, so
    // a payload's record number matches its entry's.
    for (auto& list : g.signalMemory) {
      const auto lists = [](SignalMemoryRecord& r) {
        return reportedMarket(r.prices, r.supplyPressure, r.demandPressure);
      };
      visitRecords(list, fieldnames::REPORTED_MARKET, lists, v);
    }
  });
  row("tech", [&](auto& v) {
    visitGameRow(g, fieldnames::TECH, [](Game& x) { return savedTechFields(x); }, v);
  });
  row("market event", [&](auto& v) {
    visitRecords(g.marketEvents, fieldnames::MARKET_EVENT,
                 [](MarketEvent& e) { return std::tuple_cat(savedFields(e), std::tie(e.elements)); }, v);
  });
  row("anomaly", [&](auto& v) { visitRecords(g.anomalies, fieldnames::ANOMALY, fields, v); });
  row("news item", [&](auto& v) { visitRecords(g.news, fieldnames::NEWS_ITEM, fields, v); });
  row("mining", [&](auto& v) {
    visitGameRow(g, fieldnames::MINING, [](Game& x) { return savedMiningFields(x); }, v);
  });
  row("credit float entry", [&](auto& v) { visitRecords(g.creditFloats, fieldnames::CREDIT_FLOAT, fields, v); });
  row("local claims", [&](auto& v) {
    visitGameRow(g, fieldnames::LOCAL_CLAIMS, [](Game& x) { return savedClaimsLineFields(x); }, v);
  });
  row("local claim entry", [&](auto& v) { visitRecords(g.localClaims, fieldnames::LOCAL_CLAIM, fields, v); });
  row("shares", [&](auto& v) {
    visitGameRow(g, fieldnames::SHARES, [](Game& x) { return std::tie(x.factionCursor); }, v);
  });
  row("share entry", [&](auto& v) {
    // Runs before the five share lists are indexed with every faction number from 0 to
    // factions.size()-1.
    g.resizeShareBooks();
    // Filling rows with 0..n-1 makes each record number equal its faction number.
    std::vector<std::size_t> rows(g.factions.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    const auto list = [&g](std::size_t& i) {
      // Each record's five fields are that faction's entries in the five separate lists, joined by
      // savedShareFields.
      return savedShareFields(g.shareBookValue[i], g.shareIncome[i], g.shareBookTime[i], g.playerShares[i],
                              g.playerShareCost[i]);
    };
    visitRecords(rows, fieldnames::SHARE_ENTRY, list, v);
  });
  row("licence row", [&](auto& v) { visitRecords(g.licenceBook, fieldnames::LICENCE_ROW, fields, v); });
  // The buy and fleet clocks are blocks too: one ranged number per record, in the block's range.
  row("buy clock row", [&](auto& v) { visitBlock(savedBlocks(g).buyClock, fieldnames::BUY_CLOCK, v); });
  row("fleet clock row", [&](auto& v) { visitBlock(savedBlocks(g).fleetClock, fieldnames::FLEET_CLOCK, v); });
  row("faction shares", [&](auto& v) {
    visitGameRow(g, fieldnames::FACTION_SHARES, [](Game& x) { return std::tie(x.systemScanCursor); }, v);
  });
  row("faction share", [&](auto& v) { visitBlock(savedBlocks(g).factionShares, fieldnames::FACTION_SHARE, v); });
  row("forged cores", [&](auto& v) {
    visitGameRow(g, fieldnames::FORGED_CORES, [](Game& x) { return std::tie(x.forgedCores); }, v);
  });
  row("exotic entry", [&](auto& v) { visitRecords(g.exoticStocks, fieldnames::EXOTIC_ENTRY, fields, v); });
  row("progress", [&](auto& v) {
    visitGameRow(g, fieldnames::PROGRESS, [](Game& x) { return savedProgressFields(x); }, v);
  });
  row("distress", [&](auto& v) {
    visitGameRow(g, fieldnames::DISTRESS, [](Game& x) { return savedDistressLineFields(x); }, v);
  });
  row("distress beacon", [&](auto& v) { visitRecords(g.distressBeacons, fieldnames::DISTRESS_BEACON, fields, v); });
  // The game-wide clock fields are a separate row from the per-record "market clock row" block
  // that follows.
  row("market clock", [&](auto& v) {
    visitGameRow(g, fieldnames::MARKET_CLOCK, [](Game& x) { return savedMarketClockLineFields(x); }, v);
  });
  row("market clock row", [&](auto& v) { visitBlock(savedBlocks(g).marketClock, fieldnames::MARKET_CLOCK_ROW, v); });
  // The last row. A row added to the save must also be added here, with a matching names array,
  // for the walls test and the survey to cover it.
  row("research lean row", [&](auto& v) { visitBlock(savedBlocks(g).lean, fieldnames::RESEARCH_LEAN, v); });
}

}  // namespace savednumbers
