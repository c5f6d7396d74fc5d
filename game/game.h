#pragma once
// The Game: one plain record of value members that holds the whole simulation
// (the cluster, a market per star, factions, colonies, contracts, agents,
// knowledge, signals, licences, events, news and journal, clocks and cursors),
// with the operations of the simulation as methods. Exactly one thread works
// on it at a time; it holds no lock.
//
// Every collection is a vector addressed by int index (-1 = none); contracts
// are addressed by id. Stars, markets, factions, colonies and agents are only
// appended while a world runs, so their indices stay valid.
//
// The members down to "Not saved" are the world the save file keeps; the
// ones after it are this session's wallet check, caches, scratch and tallies
// (game/save_fields.h lists what each saved row holds).
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "activities/anomaly.h"
#include "activities/mining.h"
#include "activities/spaceevents.h"
#include "game/arbitrage.h"
#include "game/contract.h"
#include "game/distress.h"
#include "game/finance.h"
#include "game/holdings.h"
#include "game/knowledge.h"
#include "game/licence.h"
#include "game/routecost.h"
#include "game/routes.h"
#include "game/signals.h"
#include "world/agent.h"
#include "world/cluster.h"
#include "world/colony.h"
#include "world/exotic.h"
#include "world/faction.h"
#include "world/market.h"

class SaveReader;
class TickObserver;

// One headline of the news feed.
struct NewsItem {
  std::string text;
  double time = 0.0;  // game years
  int kind = 0;       // colour class: 0 pale, 1 cyan, 2 red, 3 green, 4 amber
};

enum class JournalKind : int32_t {
  Balance = 0,  // a wallet change no other line explained
  Took = 1,     // a contract accepted
  Paid = 2,     // a contract paid
  Expired = 3,  // a contract lost
};

// One line of the player's money journal.
struct Transaction {
  double time = 0.0;
  int star = -1;
  double amount = 0.0;  // credits, signed
  JournalKind kind = JournalKind::Balance;
  std::string text;
};

// A number with its fraction dropped, as plain decimal digits ("0", never
// "-0"): how every message shows whole credits and counts.
std::string wholeNumberText(double x);

// Credits to pay or still owed (a buyback, a settlement, a price, a
// shortfall), as every message and panel shows them: rounded up to whole
// credits, so that paying the figure shown always covers the sum. A value
// that is not finite is returned as it is.
double creditsDue(double amount);

// How a load's status text begins when there is no file at the path, in a
// folder that is there and is a folder: the only failure that says less
// than a second file's own reason would.
inline constexpr const char* LOAD_NO_SAVE_AT = "load failed: no save at ";

// The game-wide random generator: seeded 42 at start, reseeded from the world
// seed by world setup and stored whole in the save file. Only the thread that
// runs the simulation draws from it. It is program-wide on purpose, like the
// market's cluster price level: a process runs one live world at a time, and
// a load puts the file's generator in place only with the file's world.
extern std::mt19937 rng;

// A uniform integer in 0..n inclusive; 0 without a draw when n <= 0. Draws
// exactly as many engine outputs as the bounded-multiply rejection needs.
int randomer(std::mt19937& engine, int n);
// The same, drawn from the game-wide rng.
int randomer(int n);

struct Game {
  // ---- the world: stars, markets, powers, colonies, jobs, hulls, standings -
  Cluster cluster;
  std::vector<Market> markets;
  std::vector<Faction> factions;
  std::vector<Colony> colonies;
  std::vector<Contract> contracts;
  std::vector<Agent> agents;
  uint32_t seed = 42;
  int clearingHouse = -1;  // "Clearing House", the authority
  std::vector<int> relations;       // factions x factions, -128..128
  std::vector<TradingLicence> licenceBook;  // one per faction
  std::vector<double> reputation;  // per faction

  // ---- the clock and the periodic passes' timers and cursors ---------------
  double time = 0.0;  // game years
  std::vector<double> marketClock;     // per market: time of its last update
  int marketCursor = 0;
  double marketCarry = 0.0;
  double contractTimer = 0.0;
  double factionTimer = 0.0;
  double researchTimer = 0.0;
  double distressTimer = 0.0;
  int factionCursor = 0;
  int systemScanCursor = 0;
  int nextContractId = 1;

  // ---- what each power knows, and the reports in flight --------------------
  std::vector<FactionStarKnowledge> factionStarKnowledge;      // factions x stars
  std::vector<FactionMarketKnowledge> factionMarketKnowledge;  // factions x stars
  // factions x stars: the element values of the faction's last market report
  // on each star, one list per pair (index faction x stars + star) shared
  // with the report it came from; an empty list holds the defaults (price 0,
  // pressures 1). Read them with knownPriceEntry / knownSupplyEntry /
  // knownDemandEntry and write them with storeKnownMarketRow.
  std::vector<SharedDoubles> knownPrices;
  std::vector<SharedDoubles> knownSupply;
  std::vector<SharedDoubles> knownDemand;
  std::vector<FactionStarKnowledge> playerKnowledge;  // one per star
  // Reports in flight, in arrival order: read it like a const vector
  // (size, front, range-for, toVector); a loaded list goes in through
  // pendingSignals.assign, new packets through enqueuePendingSignal.
  SignalQueue pendingSignals;
  std::vector<std::vector<SignalMemoryRecord>> signalMemory;  // one list per star
  uint64_t nextSignalId = 1;

  // ---- price level and market events ---------------------------------------
  double clusterLevel = 1.0;
  double baseClusterLevel = 1.0;
  std::vector<MarketEvent> marketEvents;
  double marketEventClock = 0.0;

  // ---- the player: hulls, status, journal, news ----------------------------
  int playerAgent = -1;    // the hull the player flies
  int playerFaction = -1;  // "Player Freehold"
  int foundedCount = 0;
  int captureCount = 0;
  std::string statusText;
  std::vector<NewsItem> news;  // oldest first, at most 64
  std::vector<Transaction> journal;  // oldest first, at most 100
  double pendingTradeProfit = 0.0;

  // ---- chromocores and research --------------------------------------------
  double mindBonus = 1.0;
  double charmBonus = 1.0;
  double frameBonus = 1.0;
  double tacticsBonus = 1.0;
  double speedBonus = 1.0;
  double sensorBonus = 1.0;
  double luckBonus = 1.0;
  int chromocoreCount = 0;
  double researchPoints = 0.0;
  std::vector<double> researchLean;
  int forgedCores = 0;

  // ---- anomalies, mining and local flight ----------------------------------
  std::vector<Anomaly> anomalies;
  double anomalyClock = 0.0;
  bool miningActive = false;
  double miningClock = 0.0;
  int miningStar = -1;
  double minedMass = 0.0;
  bool enteredLocalFlight = false;
  std::vector<LocalClaims> localClaims;
  double shieldFraction = 1.0;

  // ---- money in flight, exotic matter and the share books ------------------
  std::vector<CreditFloat> creditFloats;
  std::vector<ExoticStock> exoticStocks;
  double exoticsSold = 0.0;
  std::vector<double> shareBookValue;
  std::vector<double> shareIncome;
  std::vector<double> shareBookTime;
  std::vector<double> playerShares;
  std::vector<double> factionShares;  // factions x factions
  std::vector<double> buyClock;
  std::vector<double> fleetClock;
  std::vector<double> playerShareCost;

  // ---- distress calls ------------------------------------------------------
  std::vector<DistressBeacon> distressBeacons;

  // ==== Not saved ===========================================================
  // A loaded game starts every member below afresh (the route table is
  // handed over when the loaded stars are the same).

  // ---- this session's wallet check ------------------------------------------
  // The flown hull's credits the wallet check last saw (-1 = none seen yet),
  // the journal lines' amounts since, and which hull the baseline was taken
  // from; after a switch of hull (takeHelm, which logs the old hull's
  // change first) the check restarts without a line, and a
  // load starts it afresh from the loaded wallet (a save has logged every
  // change before it).
  double lastPlayerCredits = -1.0;
  double journaledCredits = 0.0;
  int lastPlayerCreditsAgent = -1;

  // ---- caches: derived from the world, which never depends on them --------
  // The next-hop table, one row per destination star, each row searched
  // when it is first asked for (see RouteTable). It is derived from the star
  // positions alone and its rows never change once built, so copies of a
  // game share it. Null before the first build and for a cluster too big
  // for a table.
  std::shared_ptr<const RouteTable> routeTable;
  double routeCacheTime = -1.0;  // -1 = never built
  // Per market: the payloads of its last market report, reused while the
  // market shows the same values.
  struct MarketReportCache {
    std::weak_ptr<const std::vector<double>> prices;
    std::weak_ptr<const std::vector<double>> supply;
    std::weak_ptr<const std::vector<double>> demand;
  };
  std::vector<MarketReportCache> marketReportCache;

  // ---- scratch --------------------------------------------------------------
  // The cell factionShareHolding answers for a bad index.
  double shareHoldingScratch = 0.0;

  // ---- tallies for the tests and benchmarks ---------------------------------
  // What the role step of the agent tick has done since this Game was made:
  // decisions taken (steps past the wait), trade runs started, cargo sales,
  // raids that robbed or were repelled, stars claimed and captured, and
  // settlements.
  struct RoleTally {
    uint64_t decisions = 0;
    uint64_t trades = 0;
    uint64_t sales = 0;
    uint64_t robberies = 0;
    uint64_t raidsRepelled = 0;
    uint64_t claims = 0;
    uint64_t captures = 0;
    uint64_t settlements = 0;
  };
  RoleTally roleTally;

  // ---- the contract index: a cache the agent pass reads through a const Game
  // The contracts by holder and by the star that posts them, for the agent
  // pass and the rest of its tick (`live` while they run): made on first use
  // for the `listed` contracts there were then, as lists of list positions
  // in list order, one a holder (list h) and then one a star (list
  // `holders` + s). `first[list]` is a list's lowest position, `next[k]` the
  // one after position k in its list, and `listOf[k]` that list (all ones
  // for none). Every contract neither completed nor failed that has a holder
  // is listed by holder, every one that has none by its star. A job taken
  // while the index is live joins `taken` (a holder in the high 32 bits and
  // a position in the low ones, sorted); contracts appended since are looked
  // at one by one. In that span nothing else gives a contract a holder and
  // the list is never compacted. `prepared`: the contract pass's deadline
  // sweep has just made it, for the tick's span that follows. Changed
  // through a const Game (it is a cache); contractIndexMatchesList
  // (game/agents_internal.h) checks it against the list, and the sanitizer
  // builds make that check whenever a span takes or lets go of the index.
  struct ContractIndex {
    bool live = false;
    bool built = false;
    bool prepared = false;
    std::size_t listed = 0;
    std::size_t holders = 0;
    std::vector<uint32_t> first;
    std::vector<uint32_t> next;
    std::vector<uint32_t> listOf;
    std::vector<uint64_t> taken;
  };
  mutable ContractIndex contractIndex;

  // ---- news and journal --------------------------------------------------
  // Appends a headline stamped with the game time; keeps the newest 64.
  void pushNews(const std::string& text, int kind);
  // Appends a journal line; past 100 lines the oldest 20 go.
  void pushJournal(JournalKind kind, const std::string& text, double amount, int star);
  // The wallet check: a change of the flown hull's credits since the
  // baseline that no journal line explains becomes a Balance line (at the
  // game's time and the hull's star), and the wallet becomes the baseline.
  // Without a baseline of that hull (a new hull at the helm) the wallet is
  // taken silently. The tick runs it last, a save before its text is
  // written, a new or loaded game at its start, and a change of hull at the
  // helm before it is made.
  void journalWalletChange();
  // The agent becomes the hull the player flies. A payment the flown hull
  // made since the last wallet check (one made with the clock stopped) is
  // logged first, as that hull's: the check would otherwise start again
  // from the new hull's wallet and never log it. Every change of the hull
  // at the helm during play goes through here.
  void takeHelm(int agent);

  // The map, HUD and windows are drawn by the application from the members.
  void render() {}

  // ---- route cache -------------------------------------------------------
  // Makes a new next-hop table for the star positions (its star graph built
  // on worker threads that leave a processor free, its rows searched as they
  // are asked for); a table already made for the same stars is kept and only
  // restamped.
  void rebuildRouteCache();
  // The same with a given number of workers (0: as runOnWorkers takes it).
  void rebuildRouteCache(unsigned workers);
  // The next star on the cached route; `to` whenever the table cannot answer.
  int routeNextStar(int from, int to) const;
  // Whether there is a table for the current stars.
  bool routeTableUsable() const;
  // Searches, side by side, the rows of every star a power holds and of the
  // player's star, which the first ticks of a world ask for (the powers'
  // plans, the hulls at their home stars); the world does not depend on it.
  void searchRoutesOfHoldings(unsigned workers = 0) const;
  // Hands the table to the background searchers (RouteTable::fillInBackground),
  // so that the rows the game asks for later are mostly there already: for
  // the game a player plays, once its world is built or loaded.
  void searchRoutesInBackground() const;
  // A table with every entry given, [from x stars + to] (none when the size
  // is not stars x stars), and every entry of the table in that order (each
  // row built first, on up to `workers` threads; empty without a table).
  void setRouteTable(const std::vector<uint16_t>& entries);
  std::vector<uint16_t> routeTableEntries(unsigned workers = 0) const;
  // Route distance in light years; -1 for a bad index.
  double routeDistance(int from, int to) const;

  // ---- route costs -------------------------------------------------------
  // Routes of an agent's own ship to a star: from its current leg while in
  // transit, by the planned route while docked, else straight from where it is.
  double agentRouteDistance(int a, int s) const;          // -1 on failure
  double agentRouteTravelTime(int a, int s) const;        // -1 on failure
  RouteCost agentRouteCost(int a, int s) const;           // the zero result on failure
  double agentRouteFuelNeeded(int a, int s) const;        // -1 on failure or infeasible
  double agentRouteFuelShortfall(int a, int s) const;     // 0 on failure
  double agentRoutePropellantShortfall(int a, int s) const;
  // The same toward a contract's target (contract id c), with an open cargo
  // job's cargo loaded; they fail for a contract that is missing, closed, held
  // by another agent or aimed at a bad star.
  double agentContractRouteDistance(int a, int c) const;
  double agentContractRouteTravelTime(int a, int c) const;
  RouteCost agentContractRouteCost(int a, int c) const;
  double agentContractRouteFuelNeeded(int a, int c) const;
  double agentContractRouteFuelShortfall(int a, int c) const;
  double agentContractRoutePropellantShortfall(int a, int c) const;
  // What the contract route's consumables cost at the agent's star; -1 when
  // the agent is bad, the route infeasible or the agent at no valid star.
  double agentContractRoadCost(int a, int c) const;
  // The contract a contract route is for, with its target; null on failure.
  const Contract* contractRouteTarget(int a, int c, int& target) const;

  // ---- tick, market pass, colonies, accounts ------------------------------
  // Advances the world by dt game years (a negative or non-finite dt counts
  // as 0) and runs every periodic pass in its fixed order. A dt above 100
  // years advances 100: the game passes at most a third of a year per frame
  // and the economy report one year, and growth is linear in dt. The passes
  // and their names are in game/tick.h; an observer, when given, hears of
  // each pass as it ends (the world does not depend on it).
  void update(double dt);
  void update(double dt, TickObserver* observer);

  // The market pass: updates about markets x dt markets in turn, each by the
  // time since its own last update, after setting its demand wave.
  void updateMarkets(double dt);
  // Exotic matter at a star now: stock of kind 0..2, its unit price, and
  // whether the star trades any kind at all. Neutral values for bad indices.
  double exoticStockAt(int star, int kind) const;
  double exoticPriceAt(int star, int kind) const;
  bool exoticMarketAt(int star) const;

  // The colony pass: growth, development, income, construction and pay-out.
  // A negative or non-finite dt counts as 0, one above 100 years as 100.
  void updateColonies(double dt);

  // Credit floats: money already in a faction's treasury that clears at the
  // next whole year after the payment has crossed the cluster.
  void addCreditFloat(int faction, double amount, int star);
  double creditClearYears(int star) const;
  double factionTreasuryAt(int faction) const;
  double factionCreditsInFlight(int faction) const;
  double factionClearedTreasury(int faction) const;
  // Colony money: the vault of the colony at a star and its yearly income.
  double colonyLedgerAt(int star) const;
  double colonyIncomeAt(int star) const;
  // The player's money moves; each returns the amount moved, 0 when refused
  // (an amount of 0 or less asks for everything available).
  double playerTransferCredits(double amount, bool give);
  int playerOtherShipHere() const;
  double playerAccountDeposit(double amount);
  // True when the flown hull is docked; else writes the refusal.
  bool playerHullDockedForAccount();
  double playerAccountWithdraw(double amount);
  double playerColonyDeposit(double amount);
  double playerColonyWithdraw(double amount);
  NetWorth playerNetWorth() const;

  // ---- signals, knowledge, threats, relations ----------------------------
  // Signal producers: a report addressed to a faction leaves the star for the
  // faction's relay star; bad arguments do nothing.
  void queueOwnerSignal(int faction, int subjectStar, int fromStar);
  void queueMarketSignal(int faction, int subjectStar, int fromStar);
  void queueContractSignal(int faction, int contractId, int fromStar, int subjectStar);
  // The same with the first contract of that id already found (null: none).
  void queueContractSignal(int faction, int contractId, const Contract* contract, int fromStar, int subjectStar);
  void queueCombatSignal(int faction, int star, int attackerAgent, int victimAgent, double value, uint64_t eventId);
  void queueSettlementSignal(int faction, int star, double amount, uint64_t eventId);
  void queueDiplomacySignal(int faction, int star, int otherFaction, int relation);
  // A fresh event id from nextSignalId (never 0).
  uint64_t takeSignalEventId();
  // Moves due packets leg by leg and delivers them; once per tick.
  void processSignals();
  // The three lists of a market report on the star's market as it is now,
  // sharing storage with the last report while the market is unchanged.
  void marketReportPayload(int star, SharedDoubles& prices, SharedDoubles& supply, SharedDoubles& demand);

  // Knowledge tables.
  void resizeFactionKnowledge();
  void applyOwnerKnowledge(int faction, int star, int owner, double time, bool firsthand);
  void applyMarketKnowledge(int faction, int star, const SharedDoubles& prices, const SharedDoubles& supply,
                            const SharedDoubles& demand, double time);
  // Writes the element values of one pair as a report brings them: the
  // first min(elements, prices) prices, and the pressures for those elements
  // as far as their lists reach; other entries keep their values. No time
  // check (the save-file reader uses it for its KP/KS/KD rows).
  void storeKnownMarketRow(int faction, int star, const SharedDoubles& prices, const SharedDoubles& supply,
                           const SharedDoubles& demand);
  // Raw table entries (0 price, pressure 1 where nothing was stored; also
  // for a bad index), whatever the market entry's known flag says.
  double knownPriceEntry(int faction, int star, int element) const;
  double knownSupplyEntry(int faction, int star, int element) const;
  double knownDemandEntry(int faction, int star, int element) const;
  // The same as full rows of one value per element (what the save file
  // writes as KP, KS and KD).
  std::vector<double> knownPriceRow(int faction, int star) const;
  std::vector<double> knownSupplyRow(int faction, int star) const;
  std::vector<double> knownDemandRow(int faction, int star) const;
  void observeMarketForFaction(int faction, int star);
  void seedFactionKnowledge(int faction, int centreStar, double radius);
  void seedPlayerKnowledge(int centreStar, double radius);
  void observeStarForFaction(int faction, int star);
  void observeStar(int star);
  void absorbLocalSignalsForFaction(int faction, int star, bool mirrorToPlayer);

  // Knowledge queries from the faction's tables.
  bool factionKnowsOwner(int faction, int star) const;
  int factionKnownOwner(int faction, int star) const;
  double factionKnownOwnerAge(int faction, int star) const;
  bool factionKnowsMarket(int faction, int star) const;
  double factionKnownPrice(int faction, int star, int element) const;
  double factionKnownSupplyPressure(int faction, int star, int element) const;
  double factionKnownDemandPressure(int faction, int star, int element) const;
  double factionKnownMarketAge(int faction, int star) const;
  double factionKnownMarketConfidence(int faction, int star, int element) const;
  // The same for a faction standing at atStar: live at the star itself, else
  // the newest report in atStar's memory, else the tables.
  bool factionKnowsOwnerAt(int faction, int atStar, int star) const;
  int factionKnownOwnerAt(int faction, int atStar, int star) const;
  double factionKnownOwnerAgeAt(int faction, int atStar, int star) const;
  bool factionKnowsMarketAt(int faction, int atStar, int star) const;
  double factionKnownPriceAt(int faction, int atStar, int star, int element) const;
  double factionKnownMarketAgeAt(int faction, int atStar, int star) const;
  double factionKnownSupplyPressureAt(int faction, int atStar, int star, int element) const;
  double factionKnownDemandPressureAt(int faction, int atStar, int star, int element) const;
  double factionKnownMarketConfidenceAt(int faction, int atStar, int star, int element) const;
  // The player's view: from the docked star, or from the tables in transit.
  bool playerAtStar(int star) const;
  bool playerCanSeeAgent(int agent) const;
  int playerVisibleAgentCount() const;
  bool playerKnowsOwner(int star) const;
  int playerKnownOwner(int star) const;
  double playerKnownOwnerAge(int star) const;
  bool playerKnowsMarket(int star) const;
  double playerKnownPrice(int star, int element) const;
  double playerProjectedPrice(int star, int element) const;
  double playerKnownMarketAge(int star) const;
  double playerKnownMarketConfidence(int star, int element) const;
  double playerRouteMarketConfidence(int star, int element) const;
  double playerKnownSupplyPressure(int star, int element) const;
  double playerKnownDemandPressure(int star, int element) const;

  // Threats.
  void observeLocalThreatsForFaction(int faction, int star);
  int factionKnownThreatCount(int faction, int star) const;
  double factionKnownThreatAge(int faction, int star) const;
  double factionKnownThreatRisk(int faction, int star) const;
  double factionRouteThreatRisk(int faction, int fromStar, int toStar) const;
  double agentRouteThreatRisk(int agent, int star) const;
  double agentContractRouteThreatRisk(int agent, int contractId) const;

  // Relations and tariffs.
  int factionRelation(int a, int b) const;
  void resizeFactionRelations();
  void setFactionRelation(int a, int b, int value);
  void adjustFactionRelation(int a, int b, int delta);
  double playerPortTariff(int star) const;

  // Research: adds points on a track (0..6, others feed the pool only) and
  // grants every core the pool pays for, at most 64 in one call (the rest
  // stay in the pool for later calls); returns the next threshold. A
  // non-finite amount adds nothing. A stat's bonus grows to at most 1e6.
  double addResearch(double points, int track);
  void grantChromocore(int stat);

  // ---- world setup, holdings, licence, anomalies --------------------------
  // Builds a complete new world of starCount stars from `seed`: cluster,
  // markets, route cache, factions and holdings, relations, the player's
  // hull, anomalies, first knowledge, the computer fleets, licence quotas and
  // the cluster price level. Everything but the seed is rebuilt; the same
  // seed and count always give the same world and leave rng in the same state.
  void init(unsigned long long starCount);
  // The same with a given number of workers for the market seeding and the
  // route cache (0: one per hardware thread); the world does not depend on it.
  void init(unsigned long long starCount, unsigned workers);
  // Setup's phases that can also run on their own: every market seeded from
  // its star (by one worker per hardware thread, or the given number; the
  // result does not depend on it); each faction's first knowledge of its
  // home region and holdings, then the player's look at the start star.
  void seedMarkets();
  void seedMarkets(unsigned workers);
  void seedInitialKnowledge(int startStar);
  // The computer-run hulls a new world starts with (about one per 8 stars).
  void createInitialFleets();

  // Renames a star the player owns while docked there: the name loses every
  // byte of value 32 or below and is cut to 12 characters, then gets "-" and
  // the star index. False, with a status text, when refused.
  bool playerRenameSystem(int star, const std::string& name);
  // Sum of price x production over the star's market (0 for a bad index).
  double systemTurnover(int star) const;
  // What the star system costs to buy, with its factors.
  SystemPriceBreakdown systemPrice(int star) const;
  bool playerOwnsStar(int star) const;
  int playerColonyCount() const;
  // The player buys the system where the ship is docked.
  bool playerBuySystem();

  // Licence book: one record per faction. licenceOf resizes the book first
  // and answers a default record for a bad index; the const forms never resize.
  void resizeFactionLicence();
  TradingLicence& licenceOf(int f);
  const TradingLicence& licenceOf(int f) const;
  TradingLicence& licence();  // the player faction's record
  const TradingLicence& licence() const;
  double licenceQuotaTarget() const;
  double licenceQuotaTargetOf(int f) const;
  double licencePrice() const;         // the player's, with the trust discount
  double licencePriceOf(int f) const;  // without discount
  double playerBestTrustTier() const;
  double licenceSettleCost() const;
  int playerShipCount() const;  // player-side hulls, at least 1
  int playerFreeLicences() const;
  int factionFreeLicences(int f) const;
  // Median of the positive mean service costs of all markets (the upper one
  // for an even count); 0 when no market has one.
  double measureClusterServiceCost() const;
  double measureClusterPriceLevel() const;
  int playerSurveyedMarketCount() const;
  // Per tick: tariff rates follow the price level; the player's period end
  // closes every licence period (renewal or revocation) and corrects the
  // cluster price level halfway toward the measured one.
  void updateLicence(double dt);
  void closeFactionLicencePeriod(int f);
  // Lifts the player's revocation with its news line and status text.
  void restorePlayerLicence(TradingLicence& l, const std::string& news, const std::string& status);
  bool playerTradingBlocked();
  // Takes what is still owed for a revoked licence out of sale proceeds;
  // returns the amount taken.
  double applyLicenceBuyback(double proceeds);
  bool playerBuybackLicence();
  bool playerBuyLicence();
  bool playerSettleQuota();

  // Anomalies: placed at setup, detected near the player's ship, respawned
  // every 22 years within their caps, scanned for their rewards. A negative
  // or non-finite dt counts as 0; periods beyond the caps place nothing.
  void seedAnomalies();
  void updateAnomalies(double dt);
  bool playerScanAnomaly();

  // ---- shipyard: modules, hulls, refits, re-bakes and the core forge -------
  // The shipyard level a star offers: 3 for a "shipyard" star, 1 for a
  // "military" or "refinery" one, else 0, raised to the best yard of its
  // colonies; 0 for a bad star.
  int shipyardLevelAtStar(int star) const;
  // Module commands for any agent docked at a star with the yard the module
  // needs. Each returns true only when it changed the ship; a refusal leaves
  // ship, cargo and credits as they were and writes its reason to the status
  // text (a bad agent, module row or fitted position writes nothing).
  // buyModule puts one module item into the hold; equipModule fits one from
  // the hold (a new drive module swaps the fitted drive back into the hold);
  // unequipModule takes the module at that position of Ship::modules back
  // into the hold.
  bool buyModule(int agent, int module);
  bool equipModule(int agent, int module);
  bool unequipModule(int agent, int position);
  // Hull purchases by an agent docked at the star, refused silently for a bad
  // agent, star or class or a short wallet. buyShip trades the hull in for
  // the class (paying the price difference, never less than 0) and keeps
  // modules, refits, cargo and exotic hold; buyAdditionalShip buys a further
  // hull that becomes a new agent at the star (a player-side buyer needs a
  // free licence).
  bool buyShip(int agent, int star, int shipClass);
  bool buyAdditionalShip(int agent, int star, int shipClass);
  // The player's refits: plating (true) or containment (false) level, 0
  // without a player hull; the price of the next bay or plating, 0 at the
  // maximum (the first price without a player hull).
  int playerRefitLevel(bool plating) const;
  double containmentNextPrice() const;
  double platingNextPrice() const;
  bool playerUpgradeContainment();
  bool playerAddHullPlating();
  // Puts the chromocore ship factors, the containment capacity and the
  // plating bonuses back onto a player-side hull just rebuilt from its class
  // (never onto one that carries them already: they multiply). Other agents
  // and bad indices are left alone.
  void rebakeBakedBonuses(int agent);
  void rebakePlayerBakedBonuses();
  // The core forge: condensate and credits for the next core, and the
  // player's forging of a core of the chosen stat (0..6).
  double forgeCondensateCost() const;
  double forgeCreditCost() const;
  bool playerForgeChromocore(int stat);

  // ---- local flight: radio claims and bounties ---------------------------
  // Defined with local flight. Each star's row of localClaims is found by
  // linear search (the first match counts; -1 is deep space) and made on
  // first use with the bounty clock at the current time.
  // Whether signal `index` (0..31) of the star's scene was claimed.
  bool localRadioClaimed(int star, int index) const;
  // Remembers signal `index` (0..31) of the star as claimed.
  void markLocalRadioClaimed(int star, int index);
  // Pays up to `amount` to the player's hull within the star's bounty budget
  // (2500, or 15 % of the star's turnover when more; nothing in deep space),
  // which recovers with an e-folding time of 40 years; the payer's treasury
  // goes down, never below 0. Returns what was paid.
  double payLocalBounty(int star, double amount);
  // Marks the bounty job on that agent as done in the field: the player's own
  // job first, else an open one. True when a job was marked.
  bool markLocalBountyTarget(int agent);

  // ---- mining, hull repair, market events ---------------------------------
  // Strategic mining at the player's star: the toggle (false without a
  // player ship, in transit, at no valid star, or with no room in the hold
  // for the smallest batch the star gives, which says so on the status
  // line) and the per-tick step, a batch every 0.15 years while mining is on
  // (a batch the hold cannot take ends the run, on the status line too).
  bool playerToggleMining();
  void updateMining(double dt);
  // The depletion factor of a star, 1 / (mined mass / cargo capacity + 1),
  // after fading the star's remembered mass to now; 1 without a player ship
  // or a claims row for the star.
  double minedRichnessAt(int star);
  // Fades the star's remembered mass to now and adds the mass, creating the
  // row on first use; returns the new remembered mass. 0 and no change for a
  // bad star or a mass that is not a positive finite number.
  double addMinedMass(int star, double mass);
  // The star's row of localClaims, which mining and local flight share: the
  // first row of that star, or null.
  LocalClaims* findClaimsRow(int star);
  const LocalClaims* findClaimsRow(int star) const;
  // The star's row, made on first use: appended with the star and every
  // other column 0 but the given clock (minedTime or bountyTime), set to now.
  LocalClaims& claimsRowFor(int star, double LocalClaims::*clock);
  // Repairs the player's ship at its star as far as its credits reach; false
  // with a status text when refused (no text without a player ship).
  bool playerRepairHull();
  // Market events: one spawning attempt, and the per-tick step (spawning
  // every 8 years, expiry, shocks, news).
  void spawnMarketEvent();
  void updateMarketEvents(double dt);

  // ---- hulls: job board and tiers, consumables, journeys, agent tick -----
  // The player's standing with a faction (0 outside the table) and its job
  // tier, 0..1; the three tier tables; sizing the table to the factions.
  double factionReputationOf(int faction) const;
  double factionJobTier(int faction) const;
  // The job tier of a reputation: 0 at none (or less), 1 at REPUTATION_LIMIT.
  static double jobTierOfReputation(double reputation);
  static double jobCargoForTier(double tier);
  static double jobPayMultiplierForTier(double tier);
  static const char* jobRankName(double tier);
  void resizeFactionReputation();
  // Free hold mass of the player-side hulls docked at a star.
  double playerFleetCapacityAt(int star) const;
  // Cargo mass of a cargo job with a valid element, else 0.
  double contractCargoMass(const Contract& contract) const;
  // Whether an agent (or, for a player-side one, the player's docked fleet at
  // the origin) could take the job's cargo; the fleet check alone.
  bool agentContractCargoFits(int agent, int contractId) const;
  bool playerFleetFitsContract(int contractId) const;
  // "#12 DELIVERY 40 Fe > Name": a job's one-line label.
  std::string contractJournalText(const Contract& contract) const;
  // The job board of a star as the player may see it: live when docked there,
  // else through fresh contract reports in the memory of the docked star.
  bool playerCanOpenContractsAt(int star) const;
  std::vector<Contract> playerVisibleContractsAt(int star) const;
  // The fourth nearest star (the farthest of fewer); -1 for none.
  int typicalHopStar(int star) const;

  // Refuelling: the tank masses a refuel tops up to, its price at the docked
  // star, the refuel command, and moving consumables between hold and tanks
  // (each returns the amount moved).
  void refuelTargets(int agent, double& fuelTarget, double& propellantTarget) const;
  double agentRefuelQuote(int agent) const;
  bool agentBuyFuel(int agent);
  double agentLoadFuelFromCargo(int agent, int element, double amount);
  double agentLoadPropellantFromCargo(int agent, int element, double amount);
  double agentDrainFuelToCargo(int agent, int element, double amount);
  double agentDrainPropellantToCargo(int agent, int element, double amount);
  // V's deep model of the best run from the player's star: the flown hull's
  // reactor pays one hundredth of a full element bunker's energy (element
  // fuel alone: the antimatter catalyst is not counted) and the burn
  // products join the hold. The status line says how much fuel burned;
  // false, saying "model run refused: bunker dry", when no energy was drawn
  // (silently without a flown hull).
  bool playerRunDeepModel();

  // Jobs: an agent takes an offer where it is docked, carries out a held job
  // at its target (true when paid, or when a scout report was sent), and
  // tries every job it holds (how many succeeded).
  bool agentAcceptContract(int agent, int contractId);
  bool agentCompleteContract(int agent, int contractId);
  int agentCompleteContracts(int agent);

  // The travel command: starts a journey, and for a player-side hull writes
  // "route set: ..." or "route blocked: ..." as the status text.
  bool commandAgentToStar(int agent, int star);
  // Every hull's step of the tick, in index order: travel, arrival, stranding.
  // An observer, when given, is told around each decision of a computer hull
  // (the tick hands its own on; the world keeps no pointer to it).
  void updateAgents(double dt, TickObserver* observer = nullptr);

  // ---- faction strategy and share books -----------------------------------
  // The yearly faction pass (once the timer has run out; a negative or
  // non-finite dt counts as 0): books and purchases of the faction in turn,
  // dividends, local reports, relation drift, the Clearing House subsidy and
  // up to four orders per faction.
  void updateFactions(double dt);
  // A computer faction's purchases in its turn; each may do nothing.
  void factionTryBuySystem(int f);
  void factionTryGrowFleet(int f);
  // The most agents the whole game holds before factions stop adding hulls
  // (rescue cutters stop there too): 1.25 x max(48, stars / 8).
  double agentCap() const;

  // Share books: every power is divided into 1,000,000 shares. The vectors
  // are sized to the faction count on first use.
  void resizeShareBooks();
  void publishFactionBook(int f);
  // Price per share, dividend per share and year, and years since the last
  // publication (-1 never); 0, 0, -1 for a bad index or a missing entry.
  double factionSharePrice(int f) const;
  double factionShareDividend(int f) const;
  double factionBookAge(int f) const;
  // The player's shares at their published prices.
  double playerShareValue() const;
  // Shares of issuer held by a computer faction; 0 for bad indices.
  double factionShareHoldingOf(int holder, int issuer) const;
  // The same entry, writable; bad indices give a scratch cell reset to 0 on
  // every call that belongs to no holding.
  double& factionShareHolding(int holder, int issuer);
  // Pays the dividends for a span of years to computer holders and the player.
  void payShareDividends(double years);
  // The player buys or sells shares of a power with the flown hull's wallet;
  // returns the shares moved, 0 when refused (with a status text, except for
  // bad arguments or no player hull).
  double playerBuyShares(int f, double shares);
  double playerSellShares(int f, double shares);
  // A computer faction buys the best-yielding shares out of its share budget.
  void factionTryBuyShares(int f);

  // ---- exotic trade and ship commands -------------------------------------
  // The player's ship trades exotic matter of kind 0..2 at its docked star;
  // each returns the units moved, 0 when refused (with a status text, except
  // for a bad kind, amount, hull or star).
  double playerBuyExotic(int kind, double amount);
  double playerSellExotic(int kind, double amount);
  // Drive settings of a docked hull, each retuning the drive at the local
  // prices: throttle 0..1, cruise fraction 0.2..1 (a NaN changes nothing).
  void agentSetThrottle(int agent, double throttle);
  void agentSetCruiseFraction(int agent, double fraction);
  // Tries 21 throttles x 17 cruise fractions and keeps the cheapest setting
  // that reaches the star with the tanks the ship has; false (the setting
  // unchanged) when none does.
  bool agentOptimiseForTarget(int agent, int star);
  // The journey target refuel planning aims at; docked hulls only.
  bool setAgentDestination(int agent, int star);
  // Cuts the drive of a hull in transit: it brakes to a stop where it is.
  bool abortAgentRoute(int agent);
  // Throws units of an element's parcel overboard; returns the units lost.
  double agentJettisonCargo(int agent, int element, double amount);
  // The player takes the helm of the next own hull after the flown one (in
  // index order, round to the start) that is not on its autopilot, and the
  // status line names it (the leaving hull's pending payment is logged
  // first, takeHelm); false, saying "no other hull to switch to", when there
  // is none (silently without a flown hull).
  bool playerSwitchToNextHull();

  // ---- contract pass ------------------------------------------------------
  // Fails open offers past their deadline every tick; when its own timer runs
  // out (every 0.75 to 1.25 years) fails held jobs long overdue, posts offers
  // at the player's star and at random stars, and purges old finished jobs
  // from a long list. A negative or non-finite dt counts as 0.
  void updateContracts(double dt);

  // ---- trade: selling and buying cargo -----------------------------------
  // The trade commands at the agent's docked star. A player-side hull is
  // refused while the player's licence is frozen (sales still go while a
  // buyback is outstanding: their proceeds pay it off). Cargo that open cargo
  // jobs reserve is never sold. agentSellCargoAmount sells up to amount units
  // of the element (a bad element: the first sellable parcel); agentSellCargo
  // sells the first sellable parcel in full; agentSellAllCargo sells every
  // parcel and returns how many it sold. agentBuyElementAmount buys up to
  // amount units (true when the hold's parcel grew by more than 0.001 units);
  // agentBuyElement buys as much as the wallet, stock and hold allow, and for
  // the player keeps back what refuelling for the journey needs.
  bool agentSellCargoAmount(int agent, double amount, int element);
  bool agentSellCargo(int agent);
  int agentSellAllCargo(int agent);
  bool agentBuyElementAmount(int agent, int element, double amount);
  bool agentBuyElement(int agent, int element);
  // Auto-trade: one plan, purchase and departure for a docked hull with an
  // empty hold (true when it departed); and switching a player hull other
  // than the flown one onto or off its autopilot (true when switched).
  bool agentAutoTrade(int agent);
  bool playerSetAutoTrade(int agent, bool on);

  // ---- trade advisers: the arbitrage board and the best run ---------------
  // Deals from a star for the player's ship, ranked by profit: every element
  // (element < 0; at most maxRows rows, 200 when maxRows < 1) with a known
  // price more than 5 % above the list price here, or one element at every
  // known market (at most maxRows rows, 2000 when maxRows < 1). Empty for a
  // bad star or element, without a player hull, with a full hold or an empty
  // wallet. Rows of equal profit keep the order of the scan (destination,
  // then element).
  std::vector<ArbitrageDeal> playerArbitrageBoard(int star, int maxRows, int element) const;
  // The run with the most profit per year to one of the `candidates` nearest
  // stars (at least 1, at most all), priced by the player's knowledge at known
  // markets or by the live prices everywhere; when no run pays for its burn,
  // the one that best pays for refilling the tanks. The same refusals as the
  // board give the empty result.
  BestRun playerBestRun(int star, int candidates, bool knownOnly) const;

  // ---- computer roles and robbery ------------------------------------------

  // The odds shown before an attack, min(1, 0.15 + 0.5 x the robber's share of
  // the two combat powers); 0 for a bad index. robAgent attacks a hull docked
  // at the same star: true when the robber robbed or destroyed the victim.
  // A player-side robber gets the outcome (its own new status) or the
  // reason of a refusal on the status line.
  double robOdds(int robber, int victim) const;
  bool robAgent(int robber, int victim);

  // ---- saving and loading ------------------------------------------------
  // Writes the whole game to one text file (always the newest version) and
  // sets the status text to "saved " + path (the path marked as data, never
  // translated) or "save failed: " and why: the part holding a value the
  // reader would refuse, or what the file system refused ("<path> is a
  // folder", "no space left"). The file is written beside the path and
  // moved over it only when complete.
  bool saveToFile(const std::string& path);
  // Reads a save file of version 14 to 21 into a second game and, only when
  // every section was read, puts it and its generator in place of this game
  // and rng, then rebuilds what the file does not hold (market clocks of older
  // files, price level, exotic holds, event shocks, route table). The status
  // text becomes "loaded " + path (marked as data), or on failure the message
  // of the part that failed or of what kept the file from being read
  // ("load failed: no save at <path>", "<path> is a folder"), with nothing
  // else of the game changed.
  bool loadFromFile(const std::string& path);
  // The same from a reader over any source (a file, a buffer in memory);
  // path only names the source in the status text.
  bool loadFromReader(SaveReader& in, const std::string& path);
  // Sets the shock vector of every market with a running event again from
  // the events alone (no news, nothing marked announced).
  void rebuildMarketShocksFromEvents();

  // ---- distress calls and rescue ------------------------------------------
  // The distress pass, every 0.25 years while any beacon is open: closes the
  // calls of hulls no longer adrift, keeps or drops each call's responder and
  // chooses a new one (an idle or new cutter of the authority last).
  void updateDistress(double dt);
  // The command to answer a beacon with a hull that has heard it; a refusal
  // of a player-side hull writes "rescue blocked: ..." as the status text.
  bool commandAgentToDistress(int agent, int beacon);
  // The beacons other than its own that the agent hears now, newest
  // broadcast first (equal times by index).
  std::vector<int> audibleDistress(int agent) const;

  // ---- index helpers -----------------------------------------------------
  int starCount() const { return static_cast<int>(cluster.stars.size()); }
  bool validStar(int s) const { return s >= 0 && s < starCount(); }
  // A valid star with a market.
  bool validMarket(int s) const { return validStar(s) && static_cast<size_t>(s) < markets.size(); }
  bool validAgent(int a) const { return a >= 0 && a < static_cast<int>(agents.size()); }
  bool validFaction(int f) const { return f >= 0 && f < static_cast<int>(factions.size()); }
};
