#pragma once
// Where play stops the figures that grow: every limit a figure of the game is
// kept within, and the few helpers that grow a figure up to its limit. Play
// includes this header; the save file's ranges (game/save_fields.h) are made
// of these limits, so a game always saves, and a file holding a figure beyond
// them is refused. A figure that grows goes through one of the helpers at
// the end of this header, so that its limit is kept in one place.
#include <algorithm>
#include <climits>
#include <cstdint>

// ---- the largest number ----

// The largest size of any figure play keeps, and of any number a save file
// holds. Far beyond what a game reaches in a hundred thousand years: its
// fastest growth, colony populations, stops at 10^18 people within a few
// thousand years, and the goods and money that follow from them stay many
// orders below this (a 16-star world's largest treasury was 8 x 10^26 after
// 100,000 years, its largest production 3 x 10^22 a year). Yet it is small
// enough that the products the tick forms of a few such values stay finite.
inline constexpr double NUMBER_LIMIT = 1e50;

// ---- time and space ----

// The game clock starts at 0 and advances by ticks of at most a hundredth of
// a year: here a tick still moves it by that hundredth to a part in a hundred
// (beyond 2^47 years it would not move at all). The tick stops it here.
inline constexpr double TIME_LIMIT = 1e12;
// The longest step one call of the tick takes, in years: a longer one is cut
// to it, so a timer counts at most this far past its pass.
inline constexpr double UPDATE_STEP_LIMIT = 100.0;
// Every generated star lies within this distance of the origin, in light
// years; stars never move.
inline constexpr double CLUSTER_MAX_RADIUS = 100.0;
// A hull without thrust, in a leg or drifting to a halt, is towed in to the
// nearest star once it has been adrift this many years.
inline constexpr double TOW_TIME = 100.0;
// Hulls fly no faster than light (a light year a year) and drift at most the
// tow time before they are towed in, so they stay within as many light years
// of the cluster; the flight step holds them there.
inline constexpr double SHIP_REACH = CLUSTER_MAX_RADIUS + 1.0 * TOW_TIME;

// ---- counts and ids ----

// Whole-number counts that play raises one at a time (licences held and
// renewed, systems founded and captured, shipyard levels, trades, contract
// ids): each stops one below the int limit, which stays free so that taking
// the next one can never overflow, and a save holds every count play
// reaches. Play comes nowhere near it: the full world takes about ten
// contract ids a year, the fastest of these counts.
inline constexpr int COUNT_LIMIT = INT_MAX - 1;

// Event ids of the reports between stars, taken one at a time from 1: the
// counter stops here, far beyond what play takes in the longest game (a
// 16-star world took 390,000 in 100,000 years), and
// from then on a report goes out without an id rather than share one with an
// older report (2^63, a double exactly, as a file's ranges are).
inline constexpr std::uint64_t SIGNAL_ID_LIMIT = std::uint64_t{1} << 63;

// ---- markets ----

// The largest stock a market keeps: production and sales that would take a
// stock beyond it leave the stock as it was.
inline constexpr double MARKET_STOCK_LIMIT = NUMBER_LIMIT;
// The largest population scale of a market: a scale seeding or rescaling
// would take past it stays where it was (needs and demand grow with it).
// Play does not reach it: the scale follows its star's people and industry,
// both stopped at their limits, so it stays below 2.4 x 10^21. The full
// world's largest scale was 1.3 x 10^10 at year 1,000, 1.7 x 10^17 at 1,330
// and 3.8 x 10^17 at 1,900; a 16-star world's came to 2.4 x 10^21 once its
// industry reached its limit.
inline constexpr double MARKET_SCALE_LIMIT = 1e30;
// The most a market makes or wants of an element a year: a few times its
// scale at most in play (below 10^23, which play does not pass); production
// rescaled with the scale stops here.
inline constexpr double MARKET_FLOW_LIMIT = 1e40;
// The cluster price level is measured as a median service cost over the
// service price of a unit, and never as less than this.
inline constexpr double CLUSTER_LEVEL_FLOOR = 1e-6;

// The largest exotic stock a star keeps of a kind: its target, the stock a
// trade leaves (up to six times the target) and the stock drawn back toward
// the target all stop here. Play stays far below it (targets of a few
// thousand units); a star's defence at the largest number a file holds would
// take a neutronium target past it.
inline constexpr double EXOTIC_STOCK_LIMIT = NUMBER_LIMIT;

// ---- colonies ----

// Where a colony's growth stops. People: a colony grows by under one per
// cent a year at first and faster as its infrastructure grows, so play
// reaches this limit. In long runs (ticks of a hundredth of a year) the first
// colony of a world of 16 or 40 stars reached it after 3,100 to 4,000 years,
// one of the full world of 8192 stars after 1,317; colonies then stay there.
// It is low enough that the largest gain of one update, 10^18, cannot wrap
// the count. Infrastructure and automation, and the industry of a colony's
// star, feed each other's growth by a few parts in ten thousand a year: on a
// 16-star world a star's industry passed 100 after about 7,000 years and
// reached this limit after 65,000, its colony's infrastructure after 91,000
// (automation stayed below 1); the full world grows faster, its industry
// passing 250 after 2,500 years and reaching this limit after 38,300 (ticks
// of a year), its infrastructure 9 x 10^5 after 59,000. From this limit the
// tick's growth stays finite. A colony's defence grows by parts in ten thousand of its
// infrastructure and capacity a year (its capacity stays below 10^12, so a
// few hundred million a year at the most; a 16-star world's largest was
// 4 x 10^7 after 100,000 years): it stops at 10^30, which play does not
// reach, where the build that raises it further still costs a sum a save
// holds. A colony's capacity is founded below 8 x 10^11 (12 for each 16
// million people), grows with its infrastructure and automation to at most
// 4 x 10^11, and grows by the nuclear mass that colony supply runs deliver,
// which stops at 10^12.
inline constexpr std::uint64_t COLONY_POPULATION_LIMIT = 1000000000000000000ull;  // 10^18
inline constexpr double COLONY_DEVELOPMENT_LIMIT = 1e6;
inline constexpr double COLONY_DEFENSE_LIMIT = 1e30;
inline constexpr double COLONY_CAPACITY_LIMIT = COLONY_DEVELOPMENT_LIMIT * COLONY_DEVELOPMENT_LIMIT;
// A colony's raid damage, a share of what it had: each raid adds to it,
// stopping here.
inline constexpr double COLONY_RAID_DAMAGE_LIMIT = 0.95;

// ---- powers and hulls ----

// A power's arms level: about 1 at founding, a few hundred thousandths more a
// year for each colony and a little more for each capture, less after each
// repelled assault (a 16-star world's largest was 129 in 100,000 years). It
// stops here, which takes tens of millions of years of play even for a power
// of a hundred colonies; beyond it the strength a fight reports and the
// defence a capture leaves would outgrow what a save holds.
inline constexpr double ARMS_LEVEL_LIMIT = 1e6;
// The largest base quota of a licence: 10000 at first and 1 % more at each
// close of a period of a thousand years (27,000 after 100,000 years), so
// play reaches it only after some ten million years; growth stops there.
inline constexpr double LICENCE_QUOTA_LIMIT = NUMBER_LIMIT;
// The player's reputation with a power: paid jobs raise it up to this, where
// its job tier (the root of the reputation over this) reaches its top, 1.
inline constexpr double REPUTATION_LIMIT = 1000.0;
// Every power is divided into this many shares: no holder holds more of one.
inline constexpr double SHARES_PER_POWER = 1000000.0;
// The time of a power's share book that was never published: long before
// any game (any time below a tenth of it counts as never).
inline constexpr double BOOK_NEVER_PUBLISHED = -1e18;
// A hull's leanings (commerce, diligence, aggression, curiosity, boldness)
// are weights near 0 to 1; one taken from a power's figures stops at 0 and
// at this, beyond which the money and reports they weigh would outgrow what
// a save holds.
inline constexpr double AGENT_LEANING_LIMIT = 10.0;
// What a report between stars says a fight was worth or money moved: play
// reports strengths and sums of money, which stay within the largest number.
inline constexpr double REPORT_VALUE_LIMIT = NUMBER_LIMIT;

// A hull's hold or exotic hold may run a little past what it carries (a
// refit that shrank it, a haul taken on at a dock), never to many times it:
// holds above this many times their room, plus the allowance for a hull
// with hardly any, are no hold the game makes (a robbery or a new hull that
// would pass it stops there).
inline constexpr double HOLD_MULTIPLE = 10.0;
inline constexpr double HOLD_ALLOWANCE = 1000.0;

// ---- research ----

// Where research stops: a stat's bonus (1 at first, 6 % more with each core
// of its stat) takes no more cores past this; no core is granted past the
// count of cores here; and the pool toward the next core stops at the double
// below 10^9. A bonus or a pool beyond these would have research grant cores
// for ever.
inline constexpr double CHROMOCORE_BONUS_LIMIT = 1e6;
inline constexpr int CHROMOCORE_LIMIT = 100000;
inline constexpr double RESEARCH_POOL_LIMIT = 0x1.dcd64ffffffffp+29;

// ---- the growth helpers ----

// One more, or the count as it is at the limit.
inline int countedOneMore(int count) { return count < COUNT_LIMIT ? count + 1 : count; }

// A figure grown by a gain, stopping at the limit; a loss is taken as it is.
inline double grownUpTo(double value, double gain, double limit) { return std::min(value + gain, limit); }

// A figure multiplied by a factor, stopping at the limit.
inline double scaledUpTo(double value, double factor, double limit) { return std::min(value * factor, limit); }

// People added to a colony, stopping at the limit.
inline std::uint64_t colonyPeopleAdded(std::uint64_t people, std::uint64_t gain) {
  return people >= COLONY_POPULATION_LIMIT || gain >= COLONY_POPULATION_LIMIT - people ? COLONY_POPULATION_LIMIT
                                                                                        : people + gain;
}

// Money paid into a wallet, a treasury, a vault or a cost basis: it grows by
// the amount, stopping at the largest number (a payment out is taken as it
// is).
inline void addMoney(double& held, double amount) { held = grownUpTo(held, amount, NUMBER_LIMIT); }

// A development figure (infrastructure, automation, a star's industry) grown
// by a gain, stopping at the limit; a loss is taken as it is.
inline double developmentAdded(double value, double gain) { return grownUpTo(value, gain, COLONY_DEVELOPMENT_LIMIT); }

// A hull's leaning taken from a power's figure: within 0 and the limit.
inline double agentLeaning(double weight) { return std::clamp(weight, 0.0, AGENT_LEANING_LIMIT); }

// The next event id of a counter at `next` (an id is never 0): the counter
// moves on to the next; at the limit there is none left, and 0 (no id)
// comes back with the counter as it is.
inline std::uint64_t signalIdTaken(std::uint64_t& next) {
  if (next == 0) next = 1;
  if (next >= SIGNAL_ID_LIMIT) return 0;
  return next++;
}

// A figure play computes from others (a total, a value, a mean), never below
// 0: within 0 and the limit, which its inputs, each within its own range,
// may pass together (and a residue below 0 of one of them would take it
// below 0).
inline double computedWithin(double value, double limit) { return std::clamp(value, 0.0, limit); }

// A figure kept within the limit on either side (one that is no number is
// 0).
inline double signedWithin(double value, double limit) {
  return value == value ? std::clamp(value, -limit, limit) : 0.0;
}

// A report's value as it goes out.
inline double reportValue(double value) { return signedWithin(value, REPORT_VALUE_LIMIT); }

// The most a hold may carry, by mass, of a room that size.
inline double holdRoom(double room) { return HOLD_MULTIPLE * std::max(room, 0.0) + HOLD_ALLOWANCE; }
// Whether a hold of that mass fits a room that size.
inline bool holdFits(double held, double room) { return held <= holdRoom(room); }
