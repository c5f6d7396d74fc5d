#pragma once
// The fields a saved record keeps in its row of the save file, in the row's
// order, said once: the writer writes them, the reader reads them back into
// the record and the tests fingerprint them from these lists. Each function
// takes the record, const or not, and gives a tuple of references to its
// fields (a row's tag, and any list after the fields, are the caller's). An
// enumeration comes as a SavedKind, which the file keeps as an int.
//
// Every number comes with its range (savefields::ranged, a line's or a
// block's range, a kind's values), but those whose every value the game
// takes: a flag, a bit mask, a spare carried unread, a cursor the game
// brings back into its list, and an index, which is checked against the
// records it names (saveIndexProblem) or by the code that uses it. The
// writer fails a save that meets a value outside its range, and the reader
// refuses a file that holds one, so the game never writes a file it would
// refuse. Play stops every such field at the ends of its
// range (the limits, and the helpers that grow a figure up to one, live in
// world/limits.h, below this file, and the ranges here are made of them), so
// a game always saves. Ranges that join several fields (a hold and what the
// hull carries, the lists of a market) are the checks after the lists below,
// used alike. A text the game composes for the player comes as
// savefields::composed: written cut to a length that always fits a token.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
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
#include "world/exotic.h"
#include "world/faction.h"
#include "world/limits.h"
#include "world/market.h"
#include "world/modules.h"
#include "world/ship.h"

// ---- the ranges the game keeps saved values in ----
// Every saved number has a range: what play reaches, with a margin. Each
// names why the game never leaves it; where play grows a figure toward its
// end, one of the growth helpers of world/limits.h stops it there, so a
// game always saves. Every double of a file is at most SAVE_VALUE_LIMIT in
// size, the end of the ranges of figures that play keeps no narrower.
namespace saverange {
inline constexpr double LIMIT = SAVE_VALUE_LIMIT;
static_assert(MARKET_STOCK_LIMIT == LIMIT, "a market keeps no stock a save cannot hold");
static_assert(LICENCE_QUOTA_LIMIT == LIMIT, "a licence's quota stops growing where a save holds it");
static_assert(REPORT_VALUE_LIMIT == LIMIT, "a report's value stops where a save holds it");
static_assert(EXOTIC_STOCK_LIMIT == LIMIT, "a star's exotic stock stops where a save holds it");
// Sums that may be positive or negative: money moved, a profit, an income.
inline constexpr SaveRange ANY{-LIMIT, LIMIT};
// Figures that are never below 0: goods held or flowing (stocks, reserves,
// production, demand; consumption and sales stop at 0), populations,
// defenses (raids stop at a floor), service costs, a hull's masses, volumes,
// weapons and armour, prices and rewards, money owed or planned.
inline constexpr SaveRange NOT_NEGATIVE{0.0, LIMIT};
// Money in a wallet, a treasury or a vault and the contents of a hold: never
// spent or taken below 0 (payments stop at what is there), though long play
// leaves rounding residues a little below 0, which are kept as they are.
inline constexpr SaveRange HELD{0.0, LIMIT, SAVE_RESIDUE};
// Shares of a whole: a strain, a stability, a habitability, a risk, a
// progress, a tier, a throttle, a tariff rate.
inline constexpr SaveRange SHARE{0.0, 1.0};
// A star's industry and a colony's infrastructure and automation, which feed
// each other's growth: never below 0, and grown by a few parts in ten
// thousand a year (the full world keeps industry below 3 for a century,
// passes 250 after 2,500 years and reaches the limit after about 38,000; a
// 16-star world's industry reaches it after about 65,000 years, its
// infrastructure after 91,000, and automation stays below 1); growth stops
// there.
inline constexpr SaveRange DEVELOPMENT{0.0, COLONY_DEVELOPMENT_LIMIT};
// A colony's capacity: founded below its limit, at most (0.4 automation +
// 0.6) times its infrastructure (both within the development limit) from
// its own growth, and raised by supply runs up to its limit.
inline constexpr SaveRange COLONY_CAPACITY{0.0, COLONY_CAPACITY_LIMIT};
// A colony's defence, stopped at its limit.
inline constexpr SaveRange COLONY_DEFENSE{0.0, COLONY_DEFENSE_LIMIT};
// A colony's people, whole and never negative; growth and settlers stop at
// the limit (exactly a double, as the range is), which colonies reach after
// a few thousand years of play (see world/limits.h).
inline constexpr SaveRange COLONY_PEOPLE{0.0, static_cast<double>(COLONY_POPULATION_LIMIT)};
static_assert(static_cast<std::uint64_t>(COLONY_PEOPLE.hi) == COLONY_POPULATION_LIMIT);
// A colony's raid damage, stopped at its limit.
inline constexpr SaveRange RAID_DAMAGE{0.0, COLONY_RAID_DAMAGE_LIMIT};
// Stars never move: the generator places each within CLUSTER_MAX_RADIUS of
// the origin.
inline constexpr SaveRange STAR_COORDINATE{-CLUSTER_MAX_RADIUS, CLUSTER_MAX_RADIUS};
// Hulls, and the anomalies and calls for help found near them, stay within
// SHIP_REACH of the origin.
inline constexpr SaveRange SHIP_COORDINATE{-SHIP_REACH, SHIP_REACH};
// Speeds are fractions of light speed: a hull's top speed, its tuned
// exhaust speed and each part of its velocity.
inline constexpr SaveRange LIGHT_SPEED{-1.0, 1.0};
inline constexpr SaveRange TOP_SPEED{0.0, 1.0};
// A hull's acceleration: a little below 0.3 at most, raised by the root of
// the speed bonus and by a drive module; never below 0. A rebuilt hull keeps
// it (older games multiplied it at every rebuild, so the range is wide).
inline constexpr SaveRange ACCELERATION{0.0, LIMIT};
// The game clock starts at 0; the tick stops it at TIME_LIMIT. A time
// something happened is a time of that clock.
inline constexpr SaveRange GAME_TIME{0.0, TIME_LIMIT};
// The time something was last seen or done, or -1 for never.
inline constexpr SaveRange TIME_OR_NEVER{-1.0, TIME_LIMIT};
// The time a power's share book was last published, or long before any
// game for never.
inline constexpr SaveRange BOOK_TIME{BOOK_NEVER_PUBLISHED, TIME_LIMIT};
// A time ahead of the clock: a due date, the end of a period or an event, an
// arrival, a clearing, the next purchase a power may make; all come within a
// thousand years or so, and a million is left beyond the clock's limit.
inline constexpr SaveRange LATER_TIME{0.0, TIME_LIMIT + 1e6};
// What a timer has counted toward its next pass, which comes within a few
// years (one update is at most UPDATE_STEP_LIMIT years long); a timer that
// counts down to a pass with nothing to do (no stars for jobs) goes on
// below 0.
inline constexpr SaveRange TIMER{-TIME_LIMIT, UPDATE_STEP_LIMIT};
// A time spent: how long a hull has drifted, stranded.
inline constexpr SaveRange DURATION{0.0, TIME_LIMIT};
// A hull's rest before its next decision: a year or so, longer for a pirate
// beaten by a strong bounty hunter; it stops at the clock's limit.
inline constexpr SaveRange REST{0.0, TIME_LIMIT};
// The cluster price level is measured as at least its floor (a median
// service cost over the service price of a unit) and only ever moves halfway
// toward a measured level.
inline constexpr SaveRange CLUSTER_LEVEL{CLUSTER_LEVEL_FLOOR, LIMIT};
// A market report's prices and pressures (MP, MS and MD after a SIGNAL
// row, SMP, SMS and SMD after an SM row), and what a power knows of them
// (KP, KS and KD after a K row): never below 0; a pressure stops at the
// largest number.
inline constexpr SaveRange REPORTED_MARKET = NOT_NEGATIVE;
// What a market makes and wants of an element a year: never below 0, and a
// few times its scale at most (production follows the scale as it
// rescales, stopping at the limit; demand is made anew from its needs).
inline constexpr SaveRange MARKET_FLOW{0.0, MARKET_FLOW_LIMIT};
// A market's scale is at least 0.5, as seeding and rescaling make it, and
// follows its star's population (a few parts in a thousand of it for each
// unit of its industry), so play keeps it below 2.4 x 10^21 (see
// world/limits.h): a scale past 10^30 would drive needs and demand past
// what a file holds.
inline constexpr SaveRange MARKET_SCALE{0.5, MARKET_SCALE_LIMIT};
// A hull's leanings (trade, diligence, aggression, curiosity, boldness) and
// a power's dispositions (aggression, boldness, trader share, expansion,
// defence drive), which its new hulls take as leanings, are weights near 0
// to 1 (a power's are brought into 0..1 every year, and a new power's
// defence drive may start a little above); far larger ones would carry the
// money and reports they weigh past what a file holds.
inline constexpr SaveRange LEANING{0.0, AGENT_LEANING_LIMIT};
// A licence's base quota: 10000 at first, 1 % more at every close of a
// period, stopping at its limit.
inline constexpr SaveRange QUOTA{0.0, LICENCE_QUOTA_LIMIT};
// A power's levels of tension, border pressure, threat and friendship,
// brought into -1..1 every year.
inline constexpr SaveRange LEVEL{-1.0, 1.0};
// A power's arms level: above 0.2 in play, growing by a little a year.
inline constexpr SaveRange ARMS_LEVEL{0.0, ARMS_LEVEL_LIMIT};
// A display colour's channel.
inline constexpr SaveRange COLOR_CHANNEL{0.0, 255.0};
// Counts the game raises by one at a time from a floor of 0 or 1: they stop
// one below the int limit, which would leave no room for the next one.
static_assert(COUNT_LIMIT == INT_MAX - 1);
inline constexpr SaveRange COUNT_FROM_0{0.0, COUNT_LIMIT};
inline constexpr SaveRange COUNT_FROM_1{1.0, COUNT_LIMIT};
// Trades are counted up from 0 and stop at the int limit.
inline constexpr SaveRange TRADE_COUNT{0.0, INT_MAX};
// Contract ids are taken from the next id, from 1 on, which stops at the
// count limit (no offer takes that one): an id is below it, and a load's
// next id, one above the largest id, is at most the limit. Play makes no
// id below 1; 0 is a job no offer made.
inline constexpr SaveRange CONTRACT_ID{0.0, COUNT_LIMIT - 1.0};
inline constexpr SaveRange NEXT_CONTRACT_ID = COUNT_FROM_1;
// The job a report is about, or -1 for none.
inline constexpr SaveRange REPORTED_CONTRACT_ID{-1.0, COUNT_LIMIT - 1.0};
// Event ids are taken from the next id, which stops at its limit (see
// signalIdTaken); 0 is none.
inline constexpr SaveRange SIGNAL_ID{0.0, static_cast<double>(SIGNAL_ID_LIMIT)};
static_assert(static_cast<std::uint64_t>(SIGNAL_ID.hi) == SIGNAL_ID_LIMIT);
// What a report says a fight was worth or money moved (see reportValue).
inline constexpr SaveRange REPORT_VALUE{-REPORT_VALUE_LIMIT, REPORT_VALUE_LIMIT};
// A job's pay factor: 1, or 1.7 for a rush offer.
inline constexpr SaveRange PAY_FACTOR{0.0, 10.0};
// A power's shares: each power is divided into SHARES_PER_POWER.
inline constexpr SaveRange SHARES_HELD{0.0, SHARES_PER_POWER};
// Module slots of a hull: those of its class, a few dozen at most.
inline constexpr SaveRange MODULE_SLOTS{0.0, 1000.0};
// The player's standing with a power: from 0 up to its limit.
inline constexpr SaveRange REPUTATION{0.0, REPUTATION_LIMIT};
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
// A chromocore's stat, or -1 for none.
inline constexpr SaveRange CORE_STAT{-1.0, CHROMOCORE_STAT_COUNT - 1};
// What an anomaly holds: a few dozen units of loot, a few thousand credits,
// a strength below 1.
inline constexpr SaveRange ANOMALY_LOOT{0.0, 1e6};
// The kinds of an anomaly and of a market event.
inline constexpr SaveRange ANOMALY_KIND{0.0, static_cast<double>(AnomalyType::IonStorm)};
inline constexpr SaveRange EVENT_KIND{0.0, static_cast<double>(MarketEventType::Plague)};
// A market event's strength: surges 2 to 5, crashes 2 to 3.5.
inline constexpr SaveRange EVENT_MAGNITUDE{0.0, 100.0};

// Money: a range of its own kind. Every field a row saves with a money range
// is held to it by the tick's money wall (game/save_rows.h finds them), as
// addMoney grows money up to the largest number; a new money field joins the
// wall by its range alone.
struct MoneyRange : SaveRange {};
// Money in a wallet, a treasury or a vault (see HELD).
inline constexpr MoneyRange MONEY_HELD{HELD};
// Money set aside, paid or owed, never below 0: a power's budgets and
// reserve, what a licence has paid and its buyback price, a power's book
// value, what the player's shares cost, a hull's cost basis, a bounty paid,
// the player's trade profit owed to research.
inline constexpr MoneyRange MONEY_OWED{NOT_NEGATIVE};
// Money that may be either side of 0: a power's income, a sum in flight
// (always above 0 in play; files have held it in this range).
inline constexpr MoneyRange MONEY_SUM{ANY};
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
SavedLine<V> line(const char* tag, V& values, SaveRange range) {
  return {tag, values, range};
}
// A number kept in its range (see saverange).
template <class T>
SavedRanged<T> ranged(T& value, SaveRange range) {
  return {value, range};
}
// Money kept in its range, which the tick's money wall holds it to.
template <class T>
SavedRanged<T, true> ranged(T& value, saverange::MoneyRange range) {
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
template <class T, bool Money>
void moveField(const SavedRanged<T, Money>& from, const SavedRanged<T, Money>& to) {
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
// The range the list gives the field at that address (the ranged field that
// refers to it), or none.
template <class... Fields>
std::optional<SaveRange> rangeOf(const std::tuple<Fields...>& fields, const void* field) {
  std::optional<SaveRange> found;
  std::apply(
      [&](const auto&... f) {
        auto check = [&](const auto& one) {
          if constexpr (isSavedRanged<std::remove_cvref_t<decltype(one)>>) {
            if (!found && static_cast<const void*>(&one.value) == field) found = one.range;
          }
        };
        (check(f), ...);
      },
      fields);
  return found;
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
  return savefields::list(ranged(g.time, GAME_TIME), ranged(g.contractTimer, TIMER), ranged(g.factionTimer, TIMER),
                          ranged(g.nextContractId, NEXT_CONTRACT_ID), g.playerAgent, g.playerFaction,
                          ranged(g.foundedCount, COUNT_FROM_0), ranged(g.captureCount, COUNT_FROM_0),
                          ranged(g.nextSignalId, SIGNAL_ID), savefields::composed(g.statusText));
}
// The status line, the last field: what the game last told the player.
inline constexpr std::size_t TIME_STATUS_FIELD = 9;

// LICENCE: the player's licence, in an order of its own (its LB row has
// another), then the game-wide price level of the cluster, its base and the
// clearing house. Its money is held as its LB row's.
template <savefields::RecordOf<TradingLicence> L, savefields::RecordOf<Game> G>
auto savedLicenceLineFields(L& player, G& g) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(player.paid, NOT_NEGATIVE), ranged(player.periodEnd, LATER_TIME),
                          ranged(player.tariffRate, SHARE), ranged(player.buybackPrice, NOT_NEGATIVE),
                          ranged(player.licenceCount, COUNT_FROM_1), player.revoked,
                          ranged(player.renewals, COUNT_FROM_0), ranged(player.baseQuota, QUOTA),
                          ranged(g.clusterLevel, CLUSTER_LEVEL), ranged(g.baseClusterLevel, CLUSTER_LEVEL),
                          g.clearingHouse);
}
// The player's licence, which comes first.
inline constexpr std::size_t LICENCE_PLAYER_FIELDS = 8;

// MARKET: a market's role, stock and reserve, then its prices, production
// and demand rates on lines of their own (PRICES, PROD and DRATE). The rest
// of the market is seeded again from its star and role.
template <savefields::RecordOf<Market> R>
auto savedFields(R& m) {
  using namespace saverange;
  return savefields::list(m.role, m.stock, m.reserve, savefields::line("PRICES", m.prices, NOT_NEGATIVE),
                          savefields::line("PROD", m.production, MARKET_FLOW),
                          savefields::line("DRATE", m.demandRate, MARKET_FLOW));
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
                          ranged(s.siegeProgress, SHARE), ranged(s.siegeRatio, NOT_NEGATIVE),
                          ranged(s.siegeTime, TIME_OR_NEVER));
}

// FACTION: a power; its CONTROLLED, FLEETS and ORDERS lines follow.
template <savefields::RecordOf<Faction> R>
auto savedFields(R& f) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(f.name, ranged(f.colorR, COLOR_CHANNEL), ranged(f.colorG, COLOR_CHANNEL),
                          ranged(f.colorB, COLOR_CHANNEL), f.homeStar, ranged(f.treasury, MONEY_HELD),
                          ranged(f.strategicTreasury, MONEY_OWED), ranged(f.fleetBudget, MONEY_OWED),
                          ranged(f.shareBudget, MONEY_OWED), ranged(f.expansionReserve, MONEY_OWED),
                          ranged(f.armsLevel, ARMS_LEVEL), ranged(f.aggression, LEANING), ranged(f.boldness, LEANING),
                          ranged(f.traderShare, LEANING), ranged(f.expansion, LEANING), ranged(f.defenseDrive, LEANING),
                          ranged(f.tension, LEVEL), ranged(f.borderPressure, LEVEL), ranged(f.threat, LEVEL),
                          ranged(f.friendship, LEVEL));
}

// ORDER: one of a power's orders; an unknown type is a scouting order.
template <savefields::RecordOf<FactionOrder> R>
auto savedFields(R& o) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(savefields::clampedKind(o.type, 0, 7, 3), o.fromStar, o.targetStar, o.spareA,
                          ranged(o.priority, NOT_NEGATIVE), ranged(o.time, GAME_TIME), o.spareB, o.closed);
}

// COLONY: a colony; its STOCKPILE and QUEUE lines follow.
template <savefields::RecordOf<Colony> R>
auto savedFields(R& c) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(savefields::composed(c.name), ranged(c.population, COLONY_PEOPLE), c.role, c.star,
                          c.owner, ranged(c.infrastructure, DEVELOPMENT), ranged(c.spareFactor, SHARE),
                          ranged(c.automation, DEVELOPMENT), ranged(c.capacity, COLONY_CAPACITY),
                          ranged(c.defense, COLONY_DEFENSE), ranged(c.shipyardLevel, COUNT_FROM_0),
                          ranged(c.stability, SHARE), ranged(c.raidDamage, RAID_DAMAGE), ranged(c.vault, MONEY_HELD),
                          ranged(c.stockpileValue, NOT_NEGATIVE));
}
// The colony's name, population and role, which come first.
inline constexpr std::size_t COLONY_IDENTITY_FIELDS = 3;

// ITEM: an item of a colony's building queue. The effect written is the one
// the item works by (taken from its name when it holds none), or 0 outside
// 1..3; read back, a value outside 1..3 is none.
template <savefields::RecordOf<ConstructionItem> R>
auto savedFields(R& item) {
  using namespace saverange;
  using savefields::ranged;
  if constexpr (std::is_const_v<R>) {
    const int effect = colonyConstructionEffect(item);
    return savefields::list(item.name, ranged(item.cost, NOT_NEGATIVE), ranged(item.progress, NOT_NEGATIVE),
                            effect < 1 || effect > 3 ? 0 : effect);
  } else {
    return savefields::list(item.name, ranged(item.cost, NOT_NEGATIVE), ranged(item.progress, NOT_NEGATIVE),
                            savefields::kind(item.effect, 1, 3, 0));
  }
}

// CONTRACT: a job; an unknown type is a delivery. The extras of its JOBX row
// are kept apart.
template <savefields::RecordOf<Contract> R>
auto savedFields(R& c) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(c.id, CONTRACT_ID), savefields::clampedKind(c.type, 0, 6, 0), c.issuerFaction,
                          c.originStar, c.targetStar, c.targetAgent, c.element, ranged(c.amount, NOT_NEGATIVE),
                          ranged(c.reward, NOT_NEGATIVE), ranged(c.deposit, NOT_NEGATIVE),
                          ranged(c.createdTime, GAME_TIME), ranged(c.dueTime, LATER_TIME), ranged(c.risk, SHARE),
                          ranged(c.progress, SHARE), c.reportSent, c.reportReceived, c.escorted, c.takerAgent,
                          c.completed, c.failed);
}

// JOBX: a job's extras, which go to the first job with the row's id: its
// tier, pay factor and carriers, then (in newer files) whether its target
// was destroyed and (newer still) its fuel allowance.
template <savefields::RecordOf<Contract> R>
auto savedExtraFields(R& c) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(c.id, CONTRACT_ID), ranged(c.tier, SHARE), ranged(c.payFactor, PAY_FACTOR), c.carriers,
                          c.targetDestroyed, ranged(c.fuelAllowance, NOT_NEGATIVE));
}
// The carriers' list, after the id, the tier and the pay factor.
inline constexpr std::size_t JOBX_CARRIER_FIELD = 3;

// AGENT: an agent; its ship's rows follow.
template <savefields::RecordOf<Agent> R>
auto savedFields(R& a) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(a.role, a.star, a.homeStar, a.journeyTarget, a.reservedFlag, ranged(a.credits, MONEY_HELD),
                          ranged(a.cargoCost, MONEY_OWED), ranged(a.lastProfit, ANY),
                          ranged(a.tradeCount, TRADE_COUNT), ranged(a.waitTimer, REST), a.reservedIndex,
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
                          ranged(s.vy, LIGHT_SPEED), ranged(s.vz, LIGHT_SPEED), ranged(s.maxAcceleration, ACCELERATION),
                          ranged(s.dryMass, NOT_NEGATIVE), ranged(s.power, NOT_NEGATIVE), ranged(s.handling, SHARE),
                          s.driveIndex, ranged(s.fuelVolume, NOT_NEGATIVE), ranged(s.propellantVolume, NOT_NEGATIVE),
                          ranged(s.throttle, SHARE), ranged(s.tunedExhaustVelocity, TOP_SPEED),
                          ranged(s.cruiseFraction, SHARE), ranged(s.cargoCapacity, NOT_NEGATIVE), s.owner,
                          s.destination, s.inTransit, ranged(s.heavyWeapons, NOT_NEGATIVE),
                          ranged(s.lightWeapons, NOT_NEGATIVE), ranged(s.armor, NOT_NEGATIVE),
                          ranged(s.sensors, NOT_NEGATIVE), ranged(s.hull, ANY), ranged(s.maxHull, NOT_NEGATIVE),
                          ranged(s.moduleSlots, MODULE_SLOTS), ranged(s.drillingRate, NOT_NEGATIVE));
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
  return savefields::list(a.rescueTarget, a.rescueReached, a.rescueAux,
                          savefields::ranged(a.strandedTime, saverange::DURATION));
}

// The copy of a job that a report carries, the last fields of its SIGNAL or
// SM row; an unknown type reads as a delivery.
template <savefields::RecordOf<ContractSnapshot> R>
auto savedFields(R& c) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(savefields::kind(c.type, 0, 6, 0), c.origin, c.target, c.targetAgent, c.element, c.taker,
                          ranged(c.amount, NOT_NEGATIVE), ranged(c.reward, NOT_NEGATIVE),
                          ranged(c.deposit, NOT_NEGATIVE), ranged(c.created, GAME_TIME), ranged(c.due, LATER_TIME),
                          ranged(c.risk, SHARE), ranged(c.progress, SHARE), c.completed, c.failed);
}

// SIGNAL: a report on its way; an unknown type is an owner report. Its MP,
// MS and MD lists follow.
template <savefields::RecordOf<SignalPacket> R>
auto savedFields(R& p) {
  return std::tuple_cat(
      savefields::list(savefields::clampedKind(p.type, 0, 5, 0), savefields::ranged(p.eventId, saverange::SIGNAL_ID),
                       savefields::ranged(p.sentTime, saverange::GAME_TIME),
                       savefields::ranged(p.legDepartTime, saverange::GAME_TIME),
                       savefields::ranged(p.arrivalTime, saverange::LATER_TIME), p.originStar, p.destinationStar,
                       p.nextStar, p.subjectStar, p.attackerAgent, p.victimAgent, p.actorFaction, p.otherFaction,
                       p.addresseeFaction, p.reportedOwner,
                       savefields::ranged(p.contractId, saverange::REPORTED_CONTRACT_ID),
                       savefields::ranged(p.value, saverange::REPORT_VALUE),
                       savefields::ranged(p.value2, saverange::REPORT_VALUE)),
      savedFields(p.contract));
}
// The fields before the job's copy.
inline constexpr std::size_t SIGNAL_HEAD_FIELDS = 18;

// SM: a report a star remembers, after the star's index; its SMP, SMS and
// SMD lists follow.
template <savefields::RecordOf<SignalMemoryRecord> R>
auto savedFields(R& r) {
  return std::tuple_cat(
      savefields::list(savefields::clampedKind(r.type, 0, 5, 0), savefields::ranged(r.eventId, saverange::SIGNAL_ID),
                       savefields::ranged(r.sentTime, saverange::GAME_TIME), r.subjectStar, r.destinationStar,
                       r.attackerAgent, r.victimAgent, r.actorFaction, r.otherFaction, r.addresseeFaction,
                       r.reportedOwner, savefields::ranged(r.contractId, saverange::REPORTED_CONTRACT_ID),
                       savefields::ranged(r.value, saverange::REPORT_VALUE),
                       savefields::ranged(r.value2, saverange::REPORT_VALUE),
                       savefields::ranged(r.meanSupplyPressure, saverange::NOT_NEGATIVE),
                       savefields::ranged(r.meanDemandPressure, saverange::NOT_NEGATIVE), r.consumed),
      savedFields(r.contract));
}

// CF: money in a treasury that cannot be drawn yet.
template <savefields::RecordOf<CreditFloat> R>
auto savedFields(R& c) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(c.faction, ranged(c.amount, MONEY_SUM), ranged(c.clearTime, LATER_TIME));
}

// DB: a distress beacon.
template <savefields::RecordOf<DistressBeacon> R>
auto savedFields(R& b) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(b.strandedAgent, ranged(b.x, SHIP_COORDINATE), ranged(b.y, SHIP_COORDINATE),
                          ranged(b.z, SHIP_COORDINATE), ranged(b.vx, LIGHT_SPEED), ranged(b.vy, LIGHT_SPEED),
                          ranged(b.vz, LIGHT_SPEED), ranged(b.raisedTime, GAME_TIME), b.rescuerAgent,
                          b.cutterDispatched, b.looted);
}

// ANOM: an anomaly.
template <savefields::RecordOf<Anomaly> R>
auto savedFields(R& a) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(a.x, SHIP_COORDINATE), ranged(a.y, SHIP_COORDINATE), ranged(a.z, SHIP_COORDINATE),
                          ranged(a.type, ANOMALY_KIND), a.detected, a.resolved, a.element,
                          ranged(a.amount, ANOMALY_LOOT), ranged(a.credits, ANOMALY_LOOT),
                          ranged(a.chromocoreStat, CORE_STAT), ranged(a.strength, SHARE), a.star, a.label);
}

// LB: one power's trading licence (the player's own LICENCE line keeps an
// order of its own).
template <savefields::RecordOf<TradingLicence> R>
auto savedFields(R& l) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(l.paid, MONEY_OWED), ranged(l.baseQuota, QUOTA), ranged(l.periodEnd, LATER_TIME),
                          ranged(l.tariffRate, SHARE), ranged(l.buybackPrice, MONEY_OWED),
                          ranged(l.licenceCount, COUNT_FROM_1), l.revoked, ranged(l.renewals, COUNT_FROM_0));
}

// What a power (K rows) or the player (PK rows, without the flag: every row
// is a known star) knows of a star's owner. A K row for a pair whose star or
// market is not known holds the unknown entry's fields.
template <savefields::RecordOf<FactionStarKnowledge> R>
auto savedFields(R& k) {
  return savefields::list(k.known, k.owner, savefields::ranged(k.time, saverange::TIME_OR_NEVER), k.firsthand);
}
// What a power knows of a star's market, the rest of its K row.
template <savefields::RecordOf<FactionMarketKnowledge> R>
auto savedFields(R& k) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(k.known, ranged(k.time, TIME_OR_NEVER), ranged(k.meanSupplyPressure, NOT_NEGATIVE),
                          ranged(k.meanDemandPressure, NOT_NEGATIVE));
}

// JLINE: a line of the player's wallet journal; an unknown kind reads as a
// balance line.
template <savefields::RecordOf<Transaction> R>
auto savedFields(R& t) {
  return savefields::list(savefields::kind(t.kind, 0, 3, 0), savefields::ranged(t.time, saverange::GAME_TIME), t.star,
                          savefields::ranged(t.amount, saverange::ANY), savefields::composed(t.text));
}

// NEWSITEM: a line of news; an unknown colour reads as pale.
template <savefields::RecordOf<NewsItem> R>
auto savedFields(R& n) {
  return savefields::list(savefields::ranged(n.time, saverange::GAME_TIME), savefields::kind(n.kind, 0, 4, 0),
                          savefields::composed(n.text));
}

// LC: local flight's claims at a star; the mining figures come only in the
// newest files.
template <savefields::RecordOf<LocalClaims> R>
auto savedFields(R& c) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(c.star, c.radioClaimed, ranged(c.bountyPaid, MONEY_OWED),
                          ranged(c.bountyTime, TIME_OR_NEVER), ranged(c.minedMass, NOT_NEGATIVE),
                          ranged(c.minedTime, TIME_OR_NEVER));
}
// The fields before the mining figures.
inline constexpr std::size_t CLAIM_HEAD_FIELDS = 4;

// EX: the exotic matter stocked at a star.
template <savefields::RecordOf<ExoticStock> R>
auto savedFields(R& e) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(e.star, ranged(e.time, GAME_TIME), ranged(e.stock[0], HELD), ranged(e.stock[1], HELD),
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
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(g.miningActive, ranged(g.miningClock, TIMER), g.miningStar,
                          ranged(g.minedMass, NOT_NEGATIVE));
}
// PROGRESS: the player's milestones and timers.
template <savefields::RecordOf<Game> R>
auto savedProgressFields(R& g) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(g.enteredLocalFlight, ranged(g.pendingTradeProfit, MONEY_OWED),
                          ranged(g.researchTimer, TIMER), ranged(g.exoticsSold, NOT_NEGATIVE));
}

// MEV: a market event; its element list follows the fields.
template <savefields::RecordOf<MarketEvent> R>
auto savedFields(R& e) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(e.market, ranged(e.type, EVENT_KIND),
                          ranged(e.start, GAME_TIME), ranged(e.end, LATER_TIME), ranged(e.magnitude, EVENT_MAGNITUDE),
                          e.announced);
}

// ---- lines and blocks of the game's own numbers ----
// LOCAL_CLAIMS: the shield local flight left, after the count.
template <savefields::RecordOf<Game> R>
auto savedClaimsLineFields(R& g) {
  return savefields::list(savefields::ranged(g.shieldFraction, saverange::SHARE));
}
// DISTRESS: the distress pass's timer, after the count.
template <savefields::RecordOf<Game> R>
auto savedDistressLineFields(R& g) {
  return savefields::list(savefields::ranged(g.distressTimer, saverange::TIMER));
}
// MARKETCLOCK: after the count, the market pass's cursor (the pass brings
// one outside the markets back to the first) and carry, and the clocks of
// market events and anomalies.
template <savefields::RecordOf<Game> R>
auto savedMarketClockLineFields(R& g) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(g.marketCursor, ranged(g.marketCarry, SHARE), ranged(g.marketEventClock, TIMER),
                          ranged(g.anomalyClock, TIMER));
}
// SH: a power's share book: its book value, its income, when it was last
// published, and the player's shares of it and what they cost.
template <class D>
  requires std::is_same_v<std::remove_const_t<D>, double>
auto savedShareFields(D& value, D& income, D& time, D& held, D& cost) {
  using namespace saverange;
  using savefields::ranged;
  return savefields::list(ranged(value, MONEY_OWED), ranged(income, MONEY_SUM), ranged(time, BOOK_TIME),
                          ranged(held, SHARES_HELD), ranged(cost, MONEY_OWED));
}

// A block of numbers, each kept in the block's range.
template <class V>
struct SavedEach {
  V& values;
  SaveRange range;
  bool held() const { return range.holdsAll(values); }
};
// The blocks of numbers, each value in its block's range: REPUTATION (the
// player's standing with each power), BUYCLOCK (when each power may next buy
// a system, then when it may next grow its fleet), FACTIONSHARES (the shares
// each power holds of each), MARKETCLOCK's clocks (each market's last
// update, one year before the clock after an older file's load) and LEAN
// (the research points of each track since the last core).
template <savefields::RecordOf<Game> R>
auto savedBlocks(R& g) {
  using namespace saverange;
  using V = std::conditional_t<std::is_const_v<R>, const std::vector<double>, std::vector<double>>;
  struct Blocks {
    SavedEach<V> reputation, buyClock, fleetClock, factionShares, marketClock, lean;
  };
  return Blocks{{g.reputation, REPUTATION},       {g.buyClock, LATER_TIME},        {g.fleetClock, LATER_TIME},
                {g.factionShares, SHARES_HELD},   {g.marketClock, TIME_OR_NEVER}, {g.researchLean, NOT_NEGATIVE}};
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
