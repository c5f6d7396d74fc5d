#pragma once
// The steps of the agent tick that several game/ sources share: journeys,
// consumables, the two motion primitives and the distress calls. Only the
// game/ sources and their tests include this header; everything outside asks
// through the Game methods.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct Agent;
struct Market;
struct Game;
struct RouteCost;
struct Ship;
class TickObserver;

// ---- journeys ---------------------------------------------------------------

// Starts the next leg toward a star: cruise choice, drive tuning, route and
// leg purchases, direct leg or next hop, sufficiency check, leg fields. True
// when the ship departed; the agent's status says why not otherwise. The
// agent is held by reference in Game::agents.
bool startJourney(Game& game, Agent& agent, int star);

// ---- roles ------------------------------------------------------------------

// The last step of an agent's tick: the role behaviour of a computer hull
// (or the autopilot of a player hull) that is docked, at rest in deep space
// or drifting. A hull still in a leg does nothing here. The observer, when
// not null, is told around each decision.
void runRoleStep(Game& game, int index, double dt, TickObserver* observer);

// The roles a computer hull acts out ("adventurer" flies as a trader); any
// other word, a rescue cutter's among them, is None.
enum class Role { None, Trader, Pirate, Military, Colonist, Scout };

// Every hull asks this every tick: the words are compared as views, which
// test the length before any letter.
inline Role roleOf(std::string_view word) {
  if (word == "trader" || word == "adventurer") return Role::Trader;
  if (word == "pirate") return Role::Pirate;
  if (word == "military") return Role::Military;
  if (word == "colonist") return Role::Colonist;
  if (word == "scout") return Role::Scout;
  return Role::None;
}

// ---- the contract index -----------------------------------------------------

// Keeps Game::contractIndex live while it exists; a span opened inside
// another leaves the index to the outer one. The agent pass opens one, and
// the tick keeps one open from the agent pass to its end. A span opened
// `BySweep` takes the index the deadline sweep has just made, when the last
// sweep made one and nothing has opened a span since; any other span makes
// its own when first asked.
class ContractIndexSpan {
 public:
  enum class Made { OnFirstUse, BySweep };
  explicit ContractIndexSpan(const Game& game, Made made = Made::OnFirstUse);
  ~ContractIndexSpan();
  ContractIndexSpan(const ContractIndexSpan&) = delete;
  ContractIndexSpan& operator=(const ContractIndexSpan&) = delete;

 private:
  const Game& game_;
  bool opened_ = false;
};

// Whether the index may be read now (a span is open).
bool contractIndexLive(const Game& game);

// Whether a live index still names, for every holder and posting star, each
// listed contract a walk over the list would find there: false when
// something gave a contract a holder (or took it back) without telling the
// index, or compacted the list behind it. True while no index is live.
bool contractIndexMatchesList(const Game& game);

// The contract pass's deadline sweep: every open offer whose deadline has
// passed fails. With `makeIndexToo` (and no span open) the same walk also
// makes the index, for a span opened `BySweep` right after it, when nothing
// in between changes the list or the fleet.
void failOffersPastDue(Game& game, bool makeIndexToo);

// Calls visit(position) in list order for every contract that the index
// keys under `owner` (an agent in the held keys, or a star in the offered
// ones), then for every contract appended since the index was made, until
// visit returns true; without a live index, for every contract. The caller
// tests each contract itself: the index names every contract that can
// match, and some that no longer do. The next key is looked up after each
// visit, so a job taken meanwhile is not missed.
enum class IndexedBy { Holder, PostingStar };
template <class Visit>
void visitIndexedContracts(const Game& game, IndexedBy keys, int owner, Visit visit);

// The first position at or after `from` that the index keys under `owner`,
// or NO_POSITION; and where the contracts appended since the index was made
// begin. Both make the index first when it is not made yet.
constexpr std::size_t NO_POSITION = static_cast<std::size_t>(-1);
std::size_t nextIndexedContract(const Game& game, IndexedBy keys, int owner, std::size_t from);
std::size_t contractsIndexed(const Game& game);
std::size_t contractCount(const Game& game);

template <class Visit>
void visitIndexedContracts(const Game& game, IndexedBy keys, int owner, Visit visit) {
  if (!contractIndexLive(game)) {
    // No index: every contract, the size read again after each.
    for (std::size_t k = 0; k < contractCount(game); ++k) {
      if (visit(k)) return;
    }
    return;
  }
  for (std::size_t k = nextIndexedContract(game, keys, owner, 0); k != NO_POSITION;
       k = nextIndexedContract(game, keys, owner, k + 1)) {
    if (visit(k)) return;
  }
  for (std::size_t k = contractsIndexed(game); k < contractCount(game); ++k) {
    if (visit(k)) return;
  }
}

// Tells a live index that the contract at this list position was taken.
void noteContractTaken(const Game& game, std::size_t position, int agent);

// ---- jobs -------------------------------------------------------------------

// One "%.0F" figure of a journal or news line, formatted on its own (the
// format takes exactly one double).
std::string figureText(const char* format, double value);

// Pays a job to its holder (early bonus or late cut, allowance, deposit back,
// reputation, journal, the payer's treasury; with sendSignals the settlement
// and contract reports). False when it was already completed or failed.
struct Contract;
bool payContractReward(Game& game, Contract& contract, Agent& holder, bool sendSignals);

// ---- contract generation ----------------------------------------------------

// The generators of the contract pass, one per kind of job: each posts at
// most one offer at the star (nothing at a bad star or a full board of 8 open
// offers) and draws from rng in a fixed order. World setup also stocks the
// first boards with deliveries.
void tryCreateDeliveryContract(Game& game, int star);
void tryCreateCourierContract(Game& game, int star);
void tryCreateScoutContract(Game& game, int star);
void tryCreateBountyContract(Game& game, int star);
void tryCreateEscortContract(Game& game, int star);
void tryCreateRaidContract(Game& game, int star);
void tryCreateColonySupplyContract(Game& game, int star);
// The shared tail of every generator: caps the pay by the issuer's treasury
// (400 without an issuer or money), drops an offer under 50, may make it a
// rush job, appends it and reports it to the issuer and the player's faction.
void finishContract(Game& game, Contract& contract);
// The tier of a new offer: 0 without standing (and then no draw), else the
// player's standing tier with the faction times a cubed uniform draw.
double rollContractTier(const Game& game, int faction);
// The element a job from one star to another carries: what the target needs
// most that the origin holds five times over; -1 when none.
int pickNeededResource(const Game& game, int fromStar, int toStar, double mass);
// How many random stars one contract pass visits in a cluster of that size.
int contractPassRandomStars(int stars);

// ---- consumables ------------------------------------------------------------

// Buys the dominant fuel (fuel true) or propellant element at the star's
// market toward a tank mass of targetMass; true when something was bought.
bool buyConsumable(Game& game, Agent& agent, int star, bool fuel, double targetMass);
// Buys at the star what a feasible route cost asks for beyond what is aboard.
void buyRouteConsumables(Game& game, Agent& agent, int star, const RouteCost& cost);

// ---- sales -----------------------------------------------------------------

// Pays out a sale's gross proceeds: the port tariff to the star's owner (a
// settlement report above 0.01 Cr), the licence fee of licenceFaction's
// licence to the authority while that licence stands (never for the
// authority itself), and with buyback first what the player's revoked
// licence still owes. The seller gets the rest; returns it.
double settleSaleProceeds(Game& game, Agent& seller, int star, double gross, double tariff, int licenceFaction,
                          bool buyback);

// ---- motion -----------------------------------------------------------------

// Burns for a velocity change and keeps the ash of the spent fuel in the
// hold (only as much as the hold has room for; the rest is vented); returns
// the change achieved (less than asked when the tanks run short, 0 when
// nothing burned).
double consumeAndStoreAsh(Ship& ship, double deltaV);
// The same for a hull whose hold the caller has summed: holdMass is its mass
// (shipCargoMass) on entry and after the ash stored on return.
double consumeAndStoreAsh(Ship& ship, double deltaV, double& holdMass);
// A hull whose hold is over its rated capacity throws the excess overboard,
// newest parcels first, and says so in its own status; false when nothing
// had to go.
bool jettisonOverload(Agent& agent);
// One pursuit step toward the point (tx, ty, tz) moving with (tvx, tvy, tvz);
// true when the target is caught (with matchVelocity the pursuer then takes
// its position and velocity exactly).
bool chaseShipToward(Ship& ship, double tx, double ty, double tz, double tvx, double tvy, double tvz, double dt,
                     bool matchVelocity);
// How near its star a hull still counts as there, in light years: a hull
// passing its leg's star docks within it, and one set at rest within it of
// the star it had keeps that star.
inline constexpr double STAR_DOCKING_RANGE = 0.01;
// A hull this near its leg's star, in light years, that can stop within the
// tick docks there at rest.
inline constexpr double STAR_ARRIVAL_AT_REST_RANGE = 1e-4;
// A player's hull stopped before it left the star it was at stays docked
// there: at rest on the star, no leg, no call answered and no beacon of its
// own, its journey target that star again, with a status line that says
// so. The agent's star must be valid.
void keepDockedAtStar(Game& game, int agent);
// Sets a ship at rest where it is (not by arrival or a tow): no velocity, no
// leg, and no current star when it lies farther than STAR_DOCKING_RANGE from
// the one it had.
void settleShipAtRest(Game& game, Agent& agent);

// ---- the player's status line ----------------------------------------------

// The status line is the player's: an outcome reaches it only when the hull
// that acted is one of the player's own (a computer hull's doings go to its
// own status and the news).
void sayToPlayer(Game& game, const Agent& agent, const std::string& text);

// ---- distress ---------------------------------------------------------------

// Opens a beacon for the agent unless it already has one.
void raiseDistress(Game& game, int agent);
// Brings a hull adrift in to the nearest star with its tanks primed to a
// quarter and closes its beacon.
void towStrandedShip(Game& game, int agent);
// Removes a beacon, releases the agents answering it and renumbers the
// agents answering later ones.
void closeDistress(Game& game, int beacon);
// Closes the beacon the agent raised, if it has one.
void closeDistressOf(Game& game, int agent);
// Takes a responder off the call it answers: no target, not reached, and a
// beacon that still stands no longer counts it as its rescuer.
void dropDistressCall(Game& game, int agent);

struct DistressBeacon;
// Where the beacon's hull would be at `time` if it kept its broadcast drift.
void beaconPredictedPosition(const DistressBeacon& beacon, double time, double& x, double& y, double& z);
// Whether light from the broadcast has reached the point by `time`.
bool distressHeardAt(const DistressBeacon& beacon, double time, double x, double y, double z);
double distanceShipToPoint(const Ship& ship, double x, double y, double z);
// Years for the agent to reach the broadcast point and then overhaul a hull
// drifting at driftSpeed since the broadcast; 1e300 when it never can.
struct Agent;
double rescueEtaYears(const Game& game, const Agent& agent, const DistressBeacon& beacon, double driftSpeed);
// Whether the tanks aboard carry the agent's ship over `range` in one burn,
// with the planning margin, at its current market's prices.
bool rescuerCanReach(const Game& game, const Agent& agent, double range);
// Whether this responder strips the victim rather than rescuing it.
bool answersDistressAsLooter(const Game& game, const Agent& responder, const Agent& victim);
// The price of the ship's hull class, by name or else by dry mass; 0 for none.
double hullClassPrice(const Ship& ship);
// The authority's fallback responder for a beacon: an idle cutter that can
// make it, else a new one commissioned at its nearest star that has heard
// the call; -1 for none. Fills the distance to the broadcast point and the
// rescue time.
int dispatchStateCutter(Game& game, int beacon, double driftSpeed, double& distance, double& etaYears);
// Sends an agent to a beacon at full cruise, buying the consumables for the
// chase where it is docked; false (the cruise setting restored) when its
// tanks cannot carry it that far.
bool launchRescuer(Game& game, int beacon, int agent, double distance, double etaYears);
// The responder catches the hull: strips its hold, or tows it in and is paid.
void lootDistress(Game& game, int beacon, int looter);
void completeRescue(Game& game, int beacon, int rescuer);
// The first step of the agent tick for an agent answering a call: the flight
// to the broadcast point, the run-down of the hull and the catch. True when
// the rest of the agent's tick (travel, role) runs as usual.
bool rescuePursuitStep(Game& game, int agent, double dt);

// ---- trade ------------------------------------------------------------------

// A run the trade planner proposes: what to buy here and where to sell it.
// The empty plan (destStar and element -1, every number 0) is no plan.
struct TradePlan {
  int destStar = -1;        // star to sell at
  int element = -1;         // element to buy
  double amount = 0.0;      // units to buy
  double refillCost = 0.0;  // credits to refuel for the trip, tariff included
  double buyPrice = 0.0;    // list price per unit here
  double sellPrice = 0.0;   // price per unit the faction knows at destStar
  double score = 0.0;       // ranking; the best plan has the largest
};

// The port tariff rate a hull pays at a star for a base rate (0.026 selling,
// 0.014 buying); the player's is eased by the CHARM bonus.
double portTariffRate(const Game& game, const Agent& agent, int star, double baseRate);
// A player-side hull at a star of the player's own faction trades free of charge.
bool ownStarTrade(const Game& game, const Agent& agent, int star);

// An amount or a spend without a cap.
constexpr double UNLIMITED = std::numeric_limits<double>::max();

// Sells up to maxAmount units of one parcel at the star's market: the first
// parcel named item with something to sell, or with an empty item the first
// element parcel with more than 0.01 units to sell. Cargo that open cargo
// jobs of this agent reserve is never sold. True when something was sold.
// No licence or transit test: the callers make them.
bool sellCargo(Game& game, Agent& agent, int star, double maxAmount, const std::string& item);
// Buys the plan's element at the star's market, up to the plan's amount and
// as far as stock, hold room and wallet allow; only element and amount of the
// plan are read. spendLimit caps what the purchase may take from the wallet,
// tariff included.
void buyCargo(Game& game, Agent& agent, int star, const TradePlan& plan);
void buyCargo(Game& game, Agent& agent, int star, const TradePlan& plan, double spendLimit);
// Units of an element the wallet's budget buys at the market (execution cost
// within budget, at most cap).
double affordableUnits(const Market& market, int element, double budget, double cap);

// ---- trade planning ---------------------------------------------------------

// The best run from the agent's star as its faction knows the cluster there:
// up to 96 destinations (every other star in a cluster of 96 or fewer, else
// drawn from the generator, null meaning the game-wide rng), each element the
// hull can afford priced against each of them. The empty plan when none pays.
TradePlan findBestTrade(const Game& game, const Agent& agent, std::mt19937* generator);
// The same plan worked out plainly: every element the hull can afford, in
// element order, against every destination, in draw order, each run costed
// and scored with one query per known value; a later run wins only with a
// strictly higher score. findBestTrade is its fast twin.
TradePlan findBestTradePlain(const Game& game, const Agent& agent, std::mt19937* generator);
// How many prices the planner reads at a time (4, 2 or 1, as the processor
// allows; every width gives the same plans). A width of 0 or less only
// answers; a larger one than the processor runs takes the widest it does.
int tradePlannerLanes(int wanted);
// The seeds of the private generators of the auto-trade command and of the
// autopilot, from the whole game year, the world seed and the agent.
uint32_t autoTradeSeed(const Game& game, int agent);
uint32_t fleetTraderSeed(const Game& game, int agent);
// One tick of a player hull on autopilot (not the flown one, not in flight):
// it sells, plans, buys and departs, leaves the player's own ports for the
// nearest foreign market it knows, and waits while its licence is revoked or
// it holds a job.
void updateFleetTrader(Game& game, int index, Agent& agent, double dt);
// Whether the agent holds an open job or carries cargo for a held one.
bool agentHasJob(const Game& game, int agent);
