#pragma once
// The passes of a market update, each written twice: its plain form, the
// rule as it reads (world/market.cpp), and its fast form, the same
// arithmetic worked on lanes of doubles (world/market_lanes.cpp). The fast
// forms exist because the market pass runs every market of the cluster tick
// after tick; each gives its plain twin's results to the bit, and an update
// takes the plain twin for a market the fast form does not cover (lists
// shorter than the catalogue). Only the market's own sources
// and the tests that hold the twins together include this header.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/economy.h"
#include "world/market.h"

namespace marketpasses {

inline constexpr int FUNCTION_COUNT = ECON_FUNCTION_COUNT;
inline constexpr double COVER_TARGET = ECON_TARGET_COVERAGE;  // years of demand a market aims to hold
inline constexpr double COVER_MOST = 9.0 * COVER_TARGET;      // coverage is counted up to 54 years

// The elements that serve one function (quality power above 0), in element
// order, with their table entries side by side so the passes walk only those.
struct ServerList {
  std::vector<int> element;
  std::vector<double> qualityPow;
  std::vector<double> qualityInv;

  // How many entries lie below element n (the lists run in element order).
  size_t reach(size_t n) const;
};
struct ServerLists {
  std::array<ServerList, FUNCTION_COUNT> byFunction;
  std::vector<unsigned char> servesAny;  // by element
};
const ServerLists& serverLists();

// Floor and cap of every element's price.
struct PriceBounds {
  std::vector<double> floor;
  std::vector<double> cap;
};
const PriceBounds& priceBounds();

// What every price move of one pass shares: the price bands, the reference
// table (none while it is being built) and the level drive.
struct MoveContext {
  const PriceBounds* bounds;
  const std::vector<double>* reference;  // null while the table is being built
  double levelDrive;
};
// The terms of one price move that every element shares: the width of the
// reference band, the level drive's term, the rate and the least and most
// factor of a move.
struct MoveTerms {
  double band;
  double levelTerm;
  double rate;
  double low;
  double high;
};
inline MoveTerms moveTerms(const MoveContext& ctx, const Market& m, double updateDt) {
  const bool update = updateDt > 0.0;
  MoveTerms t;
  t.band = 1.0 + 1.15 / std::max(m.sizeWeight, 0.08);
  t.levelTerm = 0.6 * ctx.levelDrive;
  t.rate = update ? 0.34 * std::min(std::max(updateDt, 0.1), 6.0) : 0.34;
  t.low = update ? 0.5 : 0.55;
  t.high = update ? 2.2 : 1.9;
  return t;
}
// The context of the live cluster: the reference table (built on first use)
// and the drive of the program-wide price level.
MoveContext liveMoveContext();

// The substitution weight of a price, max(price, 0.02)^-3.5.
double priceWeight(double price);
// The share of a function's need demanded when its cheapest service costs
// `cheapest` (above 0).
inline double functionResponseAt(double cheapest) {
  const double ratio = ECON_CREDITS_PER_SERVICE / cheapest;
  return std::min(std::max(ratio * ratio, 0.02), 1.0);
}

// Scratch of one market update: the lists its passes fill and read back
// within the update. Reused from update to update (one per thread, so that
// nothing is allocated once the lists have grown); never state: every
// update fills what it reads.
struct MarketUpdateScratch {
  std::vector<double> weights;                 // each element's substitution weight
  std::array<std::vector<double>, FUNCTION_COUNT> shares;  // plain: each function's shares, by server
  std::vector<double> pairShares;              // paired: the shares, two lanes per step
  std::vector<double> pairDemand;              // paired: what each step's servers add to demand
  bool paired = false;                         // which of the two share lists the last substitution filled
  std::array<bool, FUNCTION_COUNT> served{};
  std::vector<double> prices;  // paired: the market's prices and the padding slot's 1
  std::vector<double> met;     // share of each element's wanted amount that consumption met
};

// While a market is updated, the lists of the market updated next are asked
// for ahead, so that they have arrived in the cache when its turn comes.
// A lookahead made without a market asks for nothing.
class Lookahead {
 public:
  Lookahead() = default;
  explicit Lookahead(const Market* next);

  bool on() const { return on_; }
  // The lists the substitution reads first, for element pair `pair`.
  void substitution(size_t pair) const {
    fetch(prices_ + 16 * pair);
    fetch(availability_ + 16 * pair);
  }
  // The lists of Resource, read and written by consumption.
  void consumption(size_t pair) const {
    fetch(stock_ + 80 * pair);
    fetch(reserve_ + 80 * pair);
  }
  // The rest, read by the price move.
  void move(size_t pair) const {
    fetch(production_ + 16 * pair);
    fetch(shocks_ + 16 * pair);
    fetch(demand_ + 16 * pair);
  }

 private:
  static void fetch(std::uintptr_t at) { __builtin_prefetch(reinterpret_cast<const void*>(at), 1, 3); }

  bool on_ = false;
  std::uintptr_t prices_ = 0, availability_ = 0, stock_ = 0, reserve_ = 0, production_ = 0, shocks_ = 0, demand_ = 0;
};

// ---- the substitution: needs into a demand rate for every element ----------
// Plain: function by function, each over its servers below the market's
// element count. Any market.
void substitutionPlain(Market& m, MarketUpdateScratch& s);
// Fast twin: two functions at a time over the whole catalogue. Only for a
// market that pairedSubstitutionCovers.
bool pairedSubstitutionCovers(const Market& m);
void substitutionPaired(Market& m, MarketUpdateScratch& s, const Lookahead& ahead);

// ---- the needs met: the share of each function's need consumption met ------
// met[e] < 0: nothing of e was wanted; met has a slot past the last element,
// set to -1. Each reads the shares its own substitution twin left in s.
std::array<double, FUNCTION_COUNT> satisfiedNeedsPlain(const Market& m, const MarketUpdateScratch& s,
                                                       const double* met);
std::array<double, FUNCTION_COUNT> satisfiedNeedsPaired(const Market& m, const MarketUpdateScratch& s,
                                                        const double* met);

// ---- consumption of dt years, then production --------------------------------
// Plain: element by element. The market's demand rate and production reach
// every element.
void consumeAndProducePlain(Market& m, double dt, double* met);
// Fast twin: four elements at a time, the last elements of a catalogue not
// divisible by four in lanes of their own.
void consumeAndProduceLanes(Market& m, double dt, double* met, const Lookahead& ahead);

// ---- the price move -------------------------------------------------------------
// updateDt > 0: the move of an update over that many years; updateDt <= 0:
// the gentler move of a price pass.
// Plain: element by element, each list read only as far as it reaches (a
// missing entry counts as 0, a missing shock as none). Any market.
void movePricesPlain(const MoveContext& ctx, Market& m, double updateDt);
// Fast twin: four elements at a time, as consumeAndProduceLanes. Only for a
// market whose lists all reach (priceLanesCover).
bool priceLanesCover(const MoveContext& ctx, const Market& m);
void movePricesLanes(const MoveContext& ctx, Market& m, double updateDt, const Lookahead& ahead);

}  // namespace marketpasses
