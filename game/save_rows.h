#pragma once
// The rows of the save file, said once, in file order. Each row has its tag,
// its name in messages (the part a failed load names after "load failed: ",
// and a refused save after "save failed: "), its records and their field
// lists (game/save_fields.h, with the ranges), and the names of its fields.
// Rows come in sections, each with the tag and name of its first line and
// the oldest file version that holds it.
//
// The writer (game/save.cpp) writes the sections of visitSections in its
// order, and the reader (game/load.cpp) reads them in the same order, each
// section only from the version that brought it. A section of a list of
// records (ListSection) or a line of the game's own figures (LineSection) is
// written, read and walked from its entry here alone; a section of another
// shape is a type of its own here, which the writer and the reader each take
// by an overload of theirs (the build fails until both have one). The tick's
// money wall holds every money field the rows hold (moneyRows), and the
// tests set every number of every row at the ends of its range through
// visitRows.
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"

namespace saverows {

// ---- rows and sections ----

// A row: its tag, its name in messages and its fields' names in the order
// of its field list. A row whose later fields fail with a message of their
// own (or come only in newer files) names them apart: fields from `split`
// on are `rest`.
template <std::size_t N>
struct Row {
  const char* tag;
  const char* name;
  std::array<const char*, N> fields;
  std::size_t split = N;
  const char* rest = nullptr;
};
template <class... Names>
constexpr Row<sizeof...(Names)> row(const char* tag, const char* name, Names... fields) {
  return {tag, name, {fields...}};
}
// The same with its later fields named apart.
template <class... Names>
constexpr Row<sizeof...(Names)> rowInTwo(const char* tag, const char* name, std::size_t split, const char* rest,
                                         Names... fields) {
  return {tag, name, {fields...}, split, rest};
}

// A section's first line: its tag, its name in messages, the oldest version
// that holds the section, and the fewest bytes a row of it takes (a count
// the rest of the file cannot hold fails before anything is sized).
struct Section {
  const char* tag;
  const char* name;
  int since = SAVE_OLDEST_VERSION;
  std::size_t rowBytes = 2;
};

// ---- the rows ----
inline constexpr auto TIME = row("TIME", "time", "time", "contractTimer", "factionTimer", "nextContractId",
                                 "playerAgent", "playerFaction", "foundedCount", "captureCount", "nextSignalId",
                                 "statusText");
inline constexpr auto LICENCE = row("LICENCE", "licence", "paid", "periodEnd", "tariffRate", "buybackPrice",
                                    "licenceCount", "revoked", "renewals", "baseQuota", "clusterLevel",
                                    "baseClusterLevel", "clearingHouse");
inline constexpr auto STAR = row("STAR", "star", "x", "y", "z", "name", "role", "population", "industry",
                                 "habitability", "defense", "owner", "siegeFaction", "siegeProgress", "siegeRatio",
                                 "siegeTime");
// The role comes first; its lists fail as "market vectors".
inline constexpr auto MARKET = rowInTwo("MARKET", "market", 1, "market vectors", "role", "stock", "reserve",
                                        "prices", "production", "demandRate");
inline constexpr auto FACTION = row("FACTION", "faction", "name", "colorR", "colorG", "colorB", "homeStar",
                                    "treasury", "strategicTreasury", "fleetBudget", "shareBudget",
                                    "expansionReserve", "armsLevel", "aggression", "boldness", "traderShare",
                                    "expansion", "defenseDrive", "tension", "borderPressure", "threat",
                                    "friendship");
// CONTROLLED, then FLEETS.
inline constexpr auto FACTION_LISTS = row("CONTROLLED", "faction lists", "controlled", "fleets");
inline constexpr auto ORDER = row("ORDER", "order", "type", "fromStar", "targetStar", "spareA", "priority", "time",
                                  "spareB", "closed");
inline constexpr auto RELATION = row("RELATIONS", "relation", "relation");
inline constexpr auto COLONY = rowInTwo("COLONY", "colony", COLONY_IDENTITY_FIELDS, "colony state", "name",
                                        "population", "role", "star", "owner", "infrastructure", "spareFactor",
                                        "automation", "capacity", "defense", "shipyardLevel", "stability",
                                        "raidDamage", "vault", "stockpileValue");
inline constexpr auto STOCKPILE = row("STOCKPILE", "stockpile", "stockpile");
inline constexpr auto ITEM = row("ITEM", "item", "name", "cost", "progress", "effect");
inline constexpr auto CONTRACT = row("CONTRACT", "contract", "id", "type", "issuerFaction", "originStar",
                                     "targetStar", "targetAgent", "element", "amount", "reward", "deposit",
                                     "createdTime", "dueTime", "risk", "progress", "reportSent", "reportReceived",
                                     "escorted", "takerAgent", "completed", "failed");
inline constexpr auto JOB_TIER = row("JOBX", "job tier", "id", "tier", "payFactor", "carriers", "targetDestroyed",
                                     "fuelAllowance");
inline constexpr auto REPUTATION = row("REPUTATION", "reputation value", "reputation");
inline constexpr auto JOURNAL_LINE = row("JLINE", "journal line", "kind", "time", "star", "amount", "text");
inline constexpr auto AGENT = row("AGENT", "agent", "role", "star", "homeStar", "journeyTarget", "reservedFlag",
                                  "credits", "cargoCost", "lastProfit", "tradeCount", "waitTimer", "reservedIndex",
                                  "playerSide", "commerce", "diligence", "aggression", "curiosity", "boldness",
                                  "status");
inline constexpr auto SHIP = row("SHIP", "ship", "name", "x", "y", "z", "maxSpeed", "vx", "vy", "vz",
                                 "maxAcceleration", "dryMass", "power", "handling", "driveIndex", "fuelVolume",
                                 "propellantVolume", "throttle", "tunedExhaustVelocity", "cruiseFraction",
                                 "cargoCapacity", "owner", "destination", "inTransit", "heavyWeapons",
                                 "lightWeapons", "armor", "sensors", "hull", "maxHull", "moduleSlots",
                                 "drillingRate");
inline constexpr auto CARGO = row("CARGO", "cargo", "cargo");
inline constexpr auto FUEL = row("FUEL", "fuel", "fuel");
inline constexpr auto PROPELLANT = row("PROPELLANT", "propellant", "propellant");
inline constexpr auto MODULES = row("MODULES", "modules", "modules");
inline constexpr auto EXOTIC_HOLD = rowInTwo("EXOHOLD", "exotic hold", HOLD_AMOUNT_FIELDS, "refit block",
                                             "antimatter", "neutronium", "condensate", "autoTrade",
                                             "containmentLevel", "platingLevel");
// A K row: what a power knows of a star's owner, then of its market.
inline constexpr auto STAR_KNOWLEDGE = row("K", "knowledge entry", "known", "owner", "time", "firsthand");
inline constexpr auto MARKET_KNOWLEDGE = row("K", "knowledge entry", "market.known", "market.time",
                                             "market.meanSupplyPressure", "market.meanDemandPressure");
// KP, KS and KD after a K row of a known market.
inline constexpr auto KNOWN_MARKET = row("KP", "market knowledge", "knownPrices", "knownSupply", "knownDemand");
inline constexpr auto PLAYER_KNOWLEDGE = row("PK", "player knowledge entry", "known", "owner", "time", "firsthand");
// A report's copy of its job comes after the report's own fields.
inline constexpr auto SIGNAL = rowInTwo(
    "SIGNAL", "signal", SIGNAL_HEAD_FIELDS, "signal contract", "type", "eventId", "sentTime", "legDepartTime",
    "arrivalTime", "originStar", "destinationStar", "nextStar", "subjectStar", "attackerAgent", "victimAgent",
    "actorFaction", "otherFaction", "addresseeFaction", "reportedOwner", "contractId", "value", "value2",
    "contract.type", "contract.origin", "contract.target", "contract.targetAgent", "contract.element",
    "contract.taker", "contract.amount", "contract.reward", "contract.deposit", "contract.created", "contract.due",
    "contract.risk", "contract.progress", "contract.completed", "contract.failed");
// MP, MS and MD after a SIGNAL row.
inline constexpr auto SIGNAL_PAYLOAD = row("MP", "signal payload", "prices", "supplyPressure", "demandPressure");
inline constexpr auto SIGNAL_MEMORY = row(
    "SM", "signal memory entry", "type", "eventId", "sentTime", "subjectStar", "destinationStar", "attackerAgent",
    "victimAgent", "actorFaction", "otherFaction", "addresseeFaction", "reportedOwner", "contractId", "value",
    "value2", "meanSupplyPressure", "meanDemandPressure", "consumed", "contract.type", "contract.origin",
    "contract.target", "contract.targetAgent", "contract.element", "contract.taker", "contract.amount",
    "contract.reward", "contract.deposit", "contract.created", "contract.due", "contract.risk", "contract.progress",
    "contract.completed", "contract.failed");
// SMP, SMS and SMD after an SM row.
inline constexpr auto SIGNAL_MEMORY_PAYLOAD = row("SMP", "signal memory payload", "prices", "supplyPressure",
                                                  "demandPressure");
inline constexpr auto TECH = row("TECH", "tech", "mindBonus", "charmBonus", "frameBonus", "tacticsBonus",
                                 "speedBonus", "sensorBonus", "luckBonus", "chromocoreCount", "researchPoints");
// The element list fails as "market event elements".
inline constexpr auto MARKET_EVENT = rowInTwo("MEV", "market event", 6, "market event elements", "market", "type",
                                              "start", "end", "magnitude", "announced", "elements");
inline constexpr auto ANOMALY = row("ANOM", "anomaly", "x", "y", "z", "type", "detected", "resolved", "element",
                                    "amount", "credits", "chromocoreStat", "strength", "star", "label");
inline constexpr auto NEWS_ITEM = row("NEWSITEM", "news item", "time", "kind", "text");
inline constexpr auto MINING = row("MINING", "mining", "miningActive", "miningClock", "miningStar", "minedMass");
inline constexpr auto CREDIT_FLOAT = row("CF", "credit float entry", "faction", "amount", "clearTime");
// The figures a section's first line keeps after its count.
inline constexpr auto LOCAL_CLAIMS = row("LOCAL_CLAIMS", "local claims", "shieldFraction");
inline constexpr auto LOCAL_CLAIM = rowInTwo("LC", "local claim entry", CLAIM_HEAD_FIELDS, "local claim mining",
                                             "star", "radioClaimed", "bountyPaid", "bountyTime", "minedMass",
                                             "minedTime");
inline constexpr auto SHARES = row("SHARES", "shares", "factionCursor");
inline constexpr auto SHARE_ENTRY = row("SH", "share entry", "shareBookValue", "shareIncome", "shareBookTime",
                                        "playerShares", "playerShareCost");
inline constexpr auto LICENCE_ROW = row("LB", "licence row", "paid", "baseQuota", "periodEnd", "tariffRate",
                                        "buybackPrice", "licenceCount", "revoked", "renewals");
// The blocks after the BUYCLOCK line: the buy clocks, then the fleet clocks.
inline constexpr auto BUY_CLOCK = row("BUYCLOCK", "buy clock row", "buyClock");
inline constexpr auto FLEET_CLOCK = row("BUYCLOCK", "fleet clock row", "fleetClock");
inline constexpr auto FACTION_SHARES = row("FACTIONSHARES", "faction shares", "systemScanCursor");
inline constexpr auto FACTION_SHARE = row("FACTIONSHARES", "faction share", "factionShares");
inline constexpr auto FORGED_CORES = row("EXOTIC", "forged cores", "forgedCores");
inline constexpr auto EXOTIC_ENTRY = rowInTwo("EX", "exotic entry", EXOTIC_HEAD_FIELDS, "exotic stock", "star",
                                              "time", "stock[0]", "stock[1]", "stock[2]");
inline constexpr auto PROGRESS = row("PROGRESS", "progress", "enteredLocalFlight", "pendingTradeProfit",
                                     "researchTimer", "exoticsSold");
inline constexpr auto DISTRESS = row("DISTRESS", "distress", "distressTimer");
inline constexpr auto DISTRESS_BEACON = row("DB", "distress beacon", "strandedAgent", "x", "y", "z", "vx", "vy",
                                            "vz", "raisedTime", "rescuerAgent", "cutterDispatched", "looted");
inline constexpr auto RESCUE = row("RS", "rescuer row", "rescueTarget", "rescueReached", "rescueAux",
                                   "strandedTime");
inline constexpr auto MARKET_CLOCK = row("MARKETCLOCK", "market clock", "marketCursor", "marketCarry",
                                         "marketEventClock", "anomalyClock");
inline constexpr auto MARKET_CLOCK_ROW = row("MARKETCLOCK", "market clock row", "marketClock");
inline constexpr auto RESEARCH_LEAN = row("LEAN", "research lean row", "researchLean");
inline constexpr auto MARKET_STATE = row("MARKETSTATE", "market state row", "strain", "meanServiceCost", "scale");

// ---- walking a row's records ----

// A visitor of rows is called as visit(row, type, walk) for each row: type
// is a std::type_identity of the row's field list, and walk(each) calls
// each(list, k) with the field list of every record k of the row, in order
// (so a visitor may pass over a row without walking it).
template <class Visit, std::size_t N, class Records, class ListOf>
void recordsRow(Visit& visit, const Row<N>& r, Records& records, ListOf listOf) {
  using List = decltype(listOf(*std::begin(records)));
  static_assert(std::tuple_size_v<List> == N, "a name for each field of the row's list, in its order");
  visit(r, std::type_identity<List>(), [&records, &listOf](auto&& each) {
    std::size_t k = 0;
    for (auto& record : records) each(listOf(record), k++);
  });
}
// The records of lists that other records hold (a power's orders, a
// colony's queue, a star's memory of reports), list after list, as one row.
template <class Visit, std::size_t N, class Holders, class ListIn, class ListOf>
void heldRecordsRow(Visit& visit, const Row<N>& r, Holders& holders, ListIn listIn, ListOf listOf) {
  using List = decltype(listOf(*std::begin(listIn(*std::begin(holders)))));
  static_assert(std::tuple_size_v<List> == N, "a name for each field of the row's list, in its order");
  visit(r, std::type_identity<List>(), [&holders, &listIn, &listOf](auto&& each) {
    std::size_t k = 0;
    for (auto& holder : holders) {
      for (auto& record : listIn(holder)) each(listOf(record), k++);
    }
  });
}
// The one record of a row of the game's own figures.
template <class Visit, std::size_t N, class G, class ListOf>
void gameRow(Visit& visit, const Row<N>& r, G& g, ListOf listOf) {
  using List = decltype(listOf(g));
  static_assert(std::tuple_size_v<List> == N, "a name for each field of the row's list, in its order");
  visit(r, std::type_identity<List>(), [&g, &listOf](auto&& each) { each(listOf(g), std::size_t{0}); });
}
// Each value of a block, as a field in the block's range.
template <class Visit, class Block>
void blockRow(Visit& visit, const Row<1>& r, const Block& block) {
  const SaveRange range = block.range;
  recordsRow(visit, r, block.values, [range](auto& v) { return savefields::list(savefields::ranged(v, range)); });
}

// The pending reports as a list that can be changed: what was changed goes
// back into the queue when the view ends.
class PendingView {
 public:
  explicit PendingView(Game& g) : g_(g), list_(g.pendingSignals.toVector()) {}
  PendingView(const PendingView&) = delete;
  PendingView& operator=(const PendingView&) = delete;
  ~PendingView() { g_.pendingSignals.assign(list_); }
  std::vector<SignalPacket>& list() { return list_; }

 private:
  Game& g_;
  std::vector<SignalPacket> list_;
};
// The pending reports, each with its field list: read in place, or changed
// through a view.
template <class G, class Each>
void forEachPending(G& g, Each&& each) {
  if constexpr (std::is_const_v<G>) {
    for (const SignalPacket& p : g.pendingSignals) each(p);
  } else {
    PendingView pending(g);
    for (SignalPacket& p : pending.list()) each(p);
  }
}

// A list of a market report's figures, shared between the records that hold
// it, as a field: its values are set by giving the record a new list.
template <class S>
struct SharedLine {
  S& values;
  SaveRange range;
};
template <class T>
inline constexpr bool isSharedLine = false;
template <class S>
inline constexpr bool isSharedLine<SharedLine<S>> = true;
// A market report's three lists in their range.
template <class S>
auto reportedMarket(S& prices, S& supply, S& demand) {
  const SaveRange r = saverange::REPORTED_MARKET;
  return std::make_tuple(SharedLine<S>{prices, r}, SharedLine<S>{supply, r}, SharedLine<S>{demand, r});
}

// ---- the shapes of sections ----

// A list of records, each one row, appended in file order when read; the
// first line may keep figures of the game after the count (lineOf(g), or
// none).
template <std::size_t N, class Records, class ListOf, std::size_t L = 0, class LineOf = std::nullptr_t>
struct ListSection {
  Section section;
  Row<N> row;
  Records& records;
  ListOf listOf;
  Row<L> line{};
  LineOf lineOf{};
  template <class Visit>
  void rows(Visit& visit) const {
    if constexpr (L > 0) gameRow(visit, line, game(), lineOf);
    recordsRow(visit, row, records, listOf);
  }
  // The game the line's figures belong to (set for a section with a line).
  std::conditional_t<L == 0, std::nullptr_t, std::conditional_t<std::is_const_v<Records>, const Game*, Game*>> g{};
  auto& game() const { return *g; }
};
template <std::size_t N, class Records, class ListOf>
ListSection<N, Records, ListOf> listSection(Section section, const Row<N>& row, Records& records, ListOf listOf) {
  return {section, row, records, listOf};
}
template <std::size_t N, class Records, class ListOf, std::size_t L, class G, class LineOf>
ListSection<N, Records, ListOf, L, LineOf> listSection(Section section, const Row<N>& row, Records& records,
                                                       ListOf listOf, const Row<L>& line, G& g, LineOf lineOf) {
  return {section, row, records, listOf, line, lineOf, &g};
}

// One line of the game's own figures.
template <std::size_t N, class G, class ListOf>
struct LineSection {
  Row<N> row;
  int since;
  G& g;
  ListOf listOf;
  template <class Visit>
  void rows(Visit& visit) const {
    gameRow(visit, row, g, listOf);
  }
};
template <std::size_t N, class G, class ListOf>
LineSection<N, G, ListOf> lineSection(const Row<N>& row, int since, G& g, ListOf listOf) {
  return {row, since, g, listOf};
}

// The first lines of the sections of other shapes (their rows are below),
// each with the oldest version that holds the section: the reader reads a
// section only from there on, and the tests make older files by it. Every
// file begins with its head, which says the file's version.
inline constexpr Section HEAD_SECTION{"VANTORELLIS_SAVE", "version", 0};
inline constexpr Section TIME_SECTION{TIME.tag, TIME.name, 14};
inline constexpr Section LICENCE_SECTION{LICENCE.tag, LICENCE.name, 14};
inline constexpr Section STARS_SECTION{"STARS", "stars", 14, 30};
inline constexpr Section MARKETS_SECTION{"MARKETS", "markets", 14, 30};
inline constexpr Section FACTIONS_SECTION{"FACTIONS", "factions", 14, 60};
inline constexpr Section ORDERS_SECTION{"ORDERS", "orders", 14, 18};
inline constexpr Section RELATIONS_SECTION{RELATION.tag, "relations", 14};
inline constexpr Section COLONIES_SECTION{"COLONIES", "colonies", 14, 50};
inline constexpr Section QUEUE_SECTION{"QUEUE", "queue", 14, 10};
inline constexpr Section JOBEXTRA_SECTION{"JOBEXTRA", "job tiers", 15, 10};
inline constexpr Section REPUTATION_SECTION{"REPUTATION", "reputation", 15, 2};
inline constexpr Section AGENTS_SECTION{"AGENTS", "agents", 14, 120};
inline constexpr Section KNOWLEDGE_SECTION{"KNOWLEDGE", "knowledge", 14, 20};
inline constexpr Section PLAYER_KNOWLEDGE_SECTION{"PLAYER_KNOWLEDGE", "player knowledge", 14, 8};
inline constexpr Section SIGNALS_SECTION{"SIGNALS", "signals", 14, 80};
inline constexpr Section SIGNAL_MEMORY_SECTION{"SIGNAL_MEMORY", "signal memory", 14, 80};
inline constexpr Section MARKET_EVENTS_SECTION{"MARKET_EVENTS", "market events", 14, 16};
inline constexpr Section LOCAL_CLAIMS_SECTION{"LOCAL_CLAIMS", "local claims", 16, 10};
inline constexpr Section SHARES_SECTION{"SHARES", "shares", 16, 12};
inline constexpr Section LICENCE_BOOK_SECTION{"LICENCEBOOK", "licence book", 19, 18};
inline constexpr Section BUY_CLOCK_SECTION{"BUYCLOCK", "buy clock", 19, 2};
inline constexpr Section FACTION_SHARES_SECTION{"FACTIONSHARES", "faction shares", 19, 2};
inline constexpr Section EXOTIC_SECTION{"EXOTIC", "exotics", 16, 12};
inline constexpr Section RESCUERS_SECTION{"RESCUERS", "rescuers", 20, 12};
inline constexpr Section MARKET_CLOCK_SECTION{"MARKETCLOCK", "market clock", 21, 2};
inline constexpr Section LEAN_SECTION{"LEAN", "research lean", 21, 2};
inline constexpr Section MARKET_STATE_SECTION{"MARKETSTATE", "market state", 21, 6};

// The sections of other shapes, each with its first line: each walks its
// rows here; the writer and the reader write and read it with code of
// their own.
#define VANTORELLIS_SAVE_SECTION(Name, First) \
  template <class G>                          \
  struct Name {                               \
    static constexpr Section first = First;   \
    G& g;                                     \
    template <class Visit>                    \
    void rows(Visit& visit) const;            \
  }
// The header line, the seed and the generator's state: no row of ranged
// figures (every seed and state a file may hold is one the game takes).
VANTORELLIS_SAVE_SECTION(HeadSection, HEAD_SECTION);
VANTORELLIS_SAVE_SECTION(TimeSection, TIME_SECTION);
VANTORELLIS_SAVE_SECTION(LicenceSection, LICENCE_SECTION);
VANTORELLIS_SAVE_SECTION(StarsSection, STARS_SECTION);
VANTORELLIS_SAVE_SECTION(MarketsSection, MARKETS_SECTION);
VANTORELLIS_SAVE_SECTION(FactionsSection, FACTIONS_SECTION);
VANTORELLIS_SAVE_SECTION(RelationsSection, RELATIONS_SECTION);
VANTORELLIS_SAVE_SECTION(ColoniesSection, COLONIES_SECTION);
VANTORELLIS_SAVE_SECTION(JobExtraSection, JOBEXTRA_SECTION);
VANTORELLIS_SAVE_SECTION(ReputationSection, REPUTATION_SECTION);
VANTORELLIS_SAVE_SECTION(AgentsSection, AGENTS_SECTION);
VANTORELLIS_SAVE_SECTION(KnowledgeSection, KNOWLEDGE_SECTION);
VANTORELLIS_SAVE_SECTION(PlayerKnowledgeSection, PLAYER_KNOWLEDGE_SECTION);
VANTORELLIS_SAVE_SECTION(SignalsSection, SIGNALS_SECTION);
VANTORELLIS_SAVE_SECTION(SignalMemorySection, SIGNAL_MEMORY_SECTION);
VANTORELLIS_SAVE_SECTION(MarketEventsSection, MARKET_EVENTS_SECTION);
VANTORELLIS_SAVE_SECTION(LocalClaimsSection, LOCAL_CLAIMS_SECTION);
VANTORELLIS_SAVE_SECTION(SharesSection, SHARES_SECTION);
VANTORELLIS_SAVE_SECTION(LicenceBookSection, LICENCE_BOOK_SECTION);
VANTORELLIS_SAVE_SECTION(BuyClockSection, BUY_CLOCK_SECTION);
VANTORELLIS_SAVE_SECTION(FactionSharesSection, FACTION_SHARES_SECTION);
VANTORELLIS_SAVE_SECTION(ExoticSection, EXOTIC_SECTION);
VANTORELLIS_SAVE_SECTION(RescuersSection, RESCUERS_SECTION);
VANTORELLIS_SAVE_SECTION(MarketClockSection, MARKET_CLOCK_SECTION);
VANTORELLIS_SAVE_SECTION(LeanSection, LEAN_SECTION);
VANTORELLIS_SAVE_SECTION(MarketStateSection, MARKET_STATE_SECTION);
#undef VANTORELLIS_SAVE_SECTION

// A section's first line, whatever its shape: its tag, its name in
// messages and the oldest version that holds it. A line of the game's own
// figures is its one row.
template <std::size_t N, class Records, class ListOf, std::size_t L, class LineOf>
Section firstLine(const ListSection<N, Records, ListOf, L, LineOf>& s) {
  return s.section;
}
template <std::size_t N, class G, class ListOf>
Section firstLine(const LineSection<N, G, ListOf>& s) {
  return {s.row.tag, s.row.name, s.since};
}
template <class S>
Section firstLine(const S&) {
  return S::first;
}
// The oldest version that holds a section.
template <class S>
int since(const S& s) {
  return firstLine(s).since;
}

// The counted lists inside a power's rows (its orders) and a colony's rows
// (its building queue): each is written and read as a list section of its
// own.
template <class F>
auto ordersOf(F& faction) {
  return listSection(ORDERS_SECTION, ORDER, faction.orders, [](auto& o) { return savedFields(o); });
}
template <class C>
auto queueOf(C& colony) {
  return listSection(QUEUE_SECTION, ITEM, colony.queue, [](auto& item) { return savedFields(item); });
}

// ---- the table ----

// The save file, section by section in file order: walk(section) for each.
// G is Game or const Game.
template <class G, class Walk>
void visitSections(G& g, Walk&& walk) {
  const auto fields = [](auto& r) { return savedFields(r); };
  walk(HeadSection<G>{g});
  walk(TimeSection<G>{g});
  walk(LicenceSection<G>{g});
  walk(StarsSection<G>{g});
  walk(MarketsSection<G>{g});
  walk(FactionsSection<G>{g});
  walk(RelationsSection<G>{g});
  walk(ColoniesSection<G>{g});
  walk(listSection(Section{"CONTRACTS", "contracts", 14, 44}, CONTRACT, g.contracts, fields));
  walk(JobExtraSection<G>{g});
  walk(ReputationSection<G>{g});
  walk(listSection(Section{"JOURNAL", "journal", 15, 12}, JOURNAL_LINE, g.journal, fields));
  walk(AgentsSection<G>{g});
  walk(KnowledgeSection<G>{g});
  walk(PlayerKnowledgeSection<G>{g});
  walk(SignalsSection<G>{g});
  walk(SignalMemorySection<G>{g});
  walk(lineSection(TECH, 14, g, [](auto& x) { return savedTechFields(x); }));
  walk(MarketEventsSection<G>{g});
  walk(listSection(Section{"ANOMALIES", "anomalies", 14, 28}, ANOMALY, g.anomalies, fields));
  walk(listSection(Section{"NEWS", "news", 14, 8}, NEWS_ITEM, g.news, fields));
  walk(lineSection(MINING, 14, g, [](auto& x) { return savedMiningFields(x); }));
  walk(listSection(Section{"CREDIT_FLOAT", "credit float", 14, 8}, CREDIT_FLOAT, g.creditFloats, fields));
  walk(LocalClaimsSection<G>{g});
  walk(SharesSection<G>{g});
  walk(LicenceBookSection<G>{g});
  walk(BuyClockSection<G>{g});
  walk(FactionSharesSection<G>{g});
  walk(ExoticSection<G>{g});
  walk(lineSection(PROGRESS, 18, g, [](auto& x) { return savedProgressFields(x); }));
  walk(listSection(Section{"DISTRESS", "distress", 20, 24}, DISTRESS_BEACON, g.distressBeacons, fields, DISTRESS, g,
                   [](auto& x) { return savedDistressLineFields(x); }));
  walk(RescuersSection<G>{g});
  walk(MarketClockSection<G>{g});
  walk(LeanSection<G>{g});
  walk(MarketStateSection<G>{g});
}

// Every row of the file with its records, in file order (see recordsRow).
template <class G, class Visit>
void visitRows(G& g, Visit&& visit) {
  visitSections(g, [&visit](const auto& section) { section.rows(visit); });
}

// ---- the rows of the sections of other shapes ----

template <class G>
template <class Visit>
void HeadSection<G>::rows(Visit&) const {}

template <class G>
template <class Visit>
void TimeSection<G>::rows(Visit& visit) const {
  gameRow(visit, TIME, g, [](auto& x) { return savedTimeFields(x); });
}

// The player's licence as its line holds it (the book is sized to the powers
// first where the game may change).
template <class G>
template <class Visit>
void LicenceSection<G>::rows(Visit& visit) const {
  gameRow(visit, LICENCE, g, [](auto& x) { return savedLicenceLineFields(x.licenceOf(x.playerFaction), x); });
}

template <class G>
template <class Visit>
void StarsSection<G>::rows(Visit& visit) const {
  recordsRow(visit, STAR, g.cluster.stars, [](auto& s) { return savedFields(s); });
}

template <class G>
template <class Visit>
void MarketsSection<G>::rows(Visit& visit) const {
  recordsRow(visit, MARKET, g.markets, [](auto& m) { return savedFields(m); });
}

template <class G>
template <class Visit>
void FactionsSection<G>::rows(Visit& visit) const {
  recordsRow(visit, FACTION, g.factions, [](auto& f) { return savedFields(f); });
  recordsRow(visit, FACTION_LISTS, g.factions, [](auto& f) { return std::tie(f.controlled, f.fleets); });
  heldRecordsRow(visit, ORDER, g.factions, [](auto& f) -> auto& { return f.orders; },
                 [](auto& o) { return savedFields(o); });
}

template <class G>
template <class Visit>
void RelationsSection<G>::rows(Visit& visit) const {
  recordsRow(visit, RELATION, g.relations, [](auto& r) { return std::tie(r); });
}

template <class G>
template <class Visit>
void ColoniesSection<G>::rows(Visit& visit) const {
  recordsRow(visit, COLONY, g.colonies, [](auto& c) { return savedFields(c); });
  recordsRow(visit, STOCKPILE, g.colonies, [](auto& c) { return std::tie(c.stockpile); });
  heldRecordsRow(visit, ITEM, g.colonies, [](auto& c) -> auto& { return c.queue; },
                 [](auto& item) { return savedFields(item); });
}

template <class G>
template <class Visit>
void JobExtraSection<G>::rows(Visit& visit) const {
  recordsRow(visit, JOB_TIER, g.contracts, [](auto& c) { return savedExtraFields(c); });
}

template <class G>
template <class Visit>
void ReputationSection<G>::rows(Visit& visit) const {
  blockRow(visit, REPUTATION, savedBlocks(g).reputation);
}

template <class G>
template <class Visit>
void AgentsSection<G>::rows(Visit& visit) const {
  recordsRow(visit, AGENT, g.agents, [](auto& a) { return savedFields(a); });
  recordsRow(visit, SHIP, g.agents, [](auto& a) { return savedFields(a.ship); });
  recordsRow(visit, CARGO, g.agents, [](auto& a) { return std::tie(a.ship.cargo); });
  recordsRow(visit, FUEL, g.agents, [](auto& a) { return std::tie(a.ship.fuel); });
  recordsRow(visit, PROPELLANT, g.agents, [](auto& a) { return std::tie(a.ship.propellant); });
  recordsRow(visit, MODULES, g.agents, [](auto& a) { return std::tie(a.ship.modules); });
  recordsRow(visit, EXOTIC_HOLD, g.agents, [](auto& a) { return savedHoldFields(a); });
}

template <class G>
template <class Visit>
void KnowledgeSection<G>::rows(Visit& visit) const {
  const auto fields = [](auto& k) { return savedFields(k); };
  recordsRow(visit, STAR_KNOWLEDGE, g.factionStarKnowledge, fields);
  recordsRow(visit, MARKET_KNOWLEDGE, g.factionMarketKnowledge, fields);
  using List = decltype(reportedMarket(g.knownPrices[0], g.knownSupply[0], g.knownDemand[0]));
  visit(KNOWN_MARKET, std::type_identity<List>(), [this](auto&& each) {
    const std::size_t n = std::min({g.knownPrices.size(), g.knownSupply.size(), g.knownDemand.size()});
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!g.knownPrices[i].empty()) each(reportedMarket(g.knownPrices[i], g.knownSupply[i], g.knownDemand[i]), k++);
    }
  });
}

template <class G>
template <class Visit>
void PlayerKnowledgeSection<G>::rows(Visit& visit) const {
  recordsRow(visit, PLAYER_KNOWLEDGE, g.playerKnowledge, [](auto& k) { return savedFields(k); });
}

template <class G>
template <class Visit>
void SignalsSection<G>::rows(Visit& visit) const {
  using Packet = std::conditional_t<std::is_const_v<G>, const SignalPacket, SignalPacket>;
  using List = decltype(savedFields(std::declval<Packet&>()));
  visit(SIGNAL, std::type_identity<List>(), [this](auto&& each) {
    std::size_t k = 0;
    forEachPending(g, [&](auto& p) { each(savedFields(p), k++); });
  });
  const auto payload = [](auto& p) { return reportedMarket(p.prices, p.supplyPressure, p.demandPressure); };
  visit(SIGNAL_PAYLOAD, std::type_identity<decltype(payload(std::declval<Packet&>()))>(), [this, &payload](auto&& each) {
    std::size_t k = 0;
    forEachPending(g, [&](auto& p) { each(payload(p), k++); });
  });
}

template <class G>
template <class Visit>
void SignalMemorySection<G>::rows(Visit& visit) const {
  const auto memory = [](auto& list) -> auto& { return list; };
  heldRecordsRow(visit, SIGNAL_MEMORY, g.signalMemory, memory, [](auto& r) { return savedFields(r); });
  heldRecordsRow(visit, SIGNAL_MEMORY_PAYLOAD, g.signalMemory, memory,
                 [](auto& r) { return reportedMarket(r.prices, r.supplyPressure, r.demandPressure); });
}

template <class G>
template <class Visit>
void MarketEventsSection<G>::rows(Visit& visit) const {
  recordsRow(visit, MARKET_EVENT, g.marketEvents,
             [](auto& e) { return std::tuple_cat(savedFields(e), std::tie(e.elements)); });
}

template <class G>
template <class Visit>
void LocalClaimsSection<G>::rows(Visit& visit) const {
  gameRow(visit, LOCAL_CLAIMS, g, [](auto& x) { return savedClaimsLineFields(x); });
  recordsRow(visit, LOCAL_CLAIM, g.localClaims, [](auto& c) { return savedFields(c); });
}

// A power's row of the share books, one for each power the books hold.
template <class G>
template <class Visit>
void SharesSection<G>::rows(Visit& visit) const {
  gameRow(visit, SHARES, g, [](auto& x) { return std::tie(x.factionCursor); });
  const auto entry = [this](std::size_t i) {
    return savedShareFields(g.shareBookValue[i], g.shareIncome[i], g.shareBookTime[i], g.playerShares[i],
                            g.playerShareCost[i]);
  };
  visit(SHARE_ENTRY, std::type_identity<decltype(entry(0))>(), [this, &entry](auto&& each) {
    const std::size_t n = std::min({g.factions.size(), g.shareBookValue.size(), g.shareIncome.size(),
                                    g.shareBookTime.size(), g.playerShares.size(), g.playerShareCost.size()});
    for (std::size_t i = 0; i < n; ++i) each(entry(i), i);
  });
}

template <class G>
template <class Visit>
void LicenceBookSection<G>::rows(Visit& visit) const {
  recordsRow(visit, LICENCE_ROW, g.licenceBook, [](auto& l) { return savedFields(l); });
}

template <class G>
template <class Visit>
void BuyClockSection<G>::rows(Visit& visit) const {
  blockRow(visit, BUY_CLOCK, savedBlocks(g).buyClock);
  blockRow(visit, FLEET_CLOCK, savedBlocks(g).fleetClock);
}

template <class G>
template <class Visit>
void FactionSharesSection<G>::rows(Visit& visit) const {
  gameRow(visit, FACTION_SHARES, g, [](auto& x) { return std::tie(x.systemScanCursor); });
  blockRow(visit, FACTION_SHARE, savedBlocks(g).factionShares);
}

template <class G>
template <class Visit>
void ExoticSection<G>::rows(Visit& visit) const {
  gameRow(visit, FORGED_CORES, g, [](auto& x) { return std::tie(x.forgedCores); });
  recordsRow(visit, EXOTIC_ENTRY, g.exoticStocks, [](auto& e) { return savedFields(e); });
}

template <class G>
template <class Visit>
void RescuersSection<G>::rows(Visit& visit) const {
  recordsRow(visit, RESCUE, g.agents, [](auto& a) { return savedRescueFields(a); });
}

template <class G>
template <class Visit>
void MarketClockSection<G>::rows(Visit& visit) const {
  gameRow(visit, MARKET_CLOCK, g, [](auto& x) { return savedMarketClockLineFields(x); });
  blockRow(visit, MARKET_CLOCK_ROW, savedBlocks(g).marketClock);
}

template <class G>
template <class Visit>
void LeanSection<G>::rows(Visit& visit) const {
  blockRow(visit, RESEARCH_LEAN, savedBlocks(g).lean);
}

template <class G>
template <class Visit>
void MarketStateSection<G>::rows(Visit& visit) const {
  recordsRow(visit, MARKET_STATE, g.markets, [](auto& m) { return savedStateFields(m); });
}

// ---- money ----

// Whether a field list holds money (a field saved with a money range).
template <class List>
inline constexpr bool holdsMoney = [] {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return (isSavedMoney<std::remove_cvref_t<std::tuple_element_t<I, List>>> || ...);
  }(std::make_index_sequence<std::tuple_size_v<List>>{});
}();

// Every money field of the rows, row by row: money(name, each) for each row
// that holds money, where each(field) is called with every money field of
// the row (its value and its range), record by record and field by field in
// the order of the list. The rows that hold none are passed over without
// walking their records.
template <class G, class Money>
void visitMoney(G& g, Money&& money) {
  visitRows(g, [&money](const auto& r, auto type, auto&& walk) {
    using List = typename decltype(type)::type;
    if constexpr (holdsMoney<List>) {
      money(r.name, [&walk](auto&& figure) {
        walk([&figure](const auto& list, std::size_t) {
          std::apply(
              [&figure](const auto&... f) {
                const auto one = [&figure](const auto& field) {
                  if constexpr (isSavedMoney<std::remove_cvref_t<decltype(field)>>) figure(field);
                };
                (one(f), ...);
              },
              list);
        });
      });
    }
  });
}

}  // namespace saverows
