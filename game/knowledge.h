#pragma once
// What a faction (or the player) knows of a star's owner and market, and how
// old that knowledge is.
#include <cstddef>
#include <vector>

struct Game;
struct Market;

struct FactionStarKnowledge {
  bool known = false;      // an owner has been recorded
  int owner = -1;          // owner seen, -1 unowned
  double time = -1.0;      // when it was seen, or the report's send time
  bool firsthand = false;  // recorded at the star itself once; never cleared
};

struct FactionMarketKnowledge {
  bool known = false;
  double time = -1.0;
  double meanSupplyPressure = 1.0;
  double meanDemandPressure = 1.0;
};

// Pressure snapshots of a market, one value per element of its price list:
// supply = (stock + 70 production + 1) / (reserve + 80 demand + 1) and
// demand pressure its reciprocal form. Empty for a market without prices.
std::vector<double> marketSupplyPressureSnapshot(const Market& market);
std::vector<double> marketDemandPressureSnapshot(const Market& market);
// One element of those snapshots (element within the price list).
double marketSupplyPressureOf(const Market& market, int element);
double marketDemandPressureOf(const Market& market, int element);

// The yearly faction step at one star: owner and market reports, threat,
// tension and settlements addressed to the faction in the star's memory.
void applyLocalFactionReports(Game& game, int faction, int star);

// What a faction standing at atStar knows of a star's owner, in one look:
// live at the star itself, else the newest owner report in atStar's memory,
// else its table. Unknown: known false, owner -2, age -1 (also for a bad
// index), as Game::factionKnowsOwnerAt and its siblings answer.
struct FactionOwnerView {
  bool known = false;
  int owner = -2;
  double age = -1.0;
};
FactionOwnerView factionOwnerViewAt(const Game& game, int faction, int atStar, int star);
// The same with the newest owner report about the star in atStar's memory
// already found (null for none), for callers that look up many stars.
struct SignalMemoryRecord;
FactionOwnerView factionOwnerViewWith(const Game& game, int faction, int atStar, int star,
                                      const SignalMemoryRecord* newestReport);
// The same from the faction's own table alone.
FactionOwnerView factionOwnerViewInTables(const Game& game, int faction, int star);
// factionOwnerViewWith of many stars at once, the newest owner report about
// each (null for none) found by position, into `views` by position.
void factionOwnerViewsWith(const Game& game, int faction, int atStar, const std::vector<int>& stars,
                           const std::vector<const SignalMemoryRecord*>& newestReports,
                           std::vector<FactionOwnerView>& views);

// What the player knows of a star's owner: known false and owner -2 when
// nothing, as Game::playerKnowsOwner and Game::playerKnownOwner answer.
struct PlayerOwnerKnowledge {
  bool known = false;
  int owner = -2;
};
// Those answers for many stars (the map asks of every star it shows each
// frame), the docked star's memory swept once when made.
struct SignalMemoryRecord;
class PlayerOwnerLookup {
 public:
  explicit PlayerOwnerLookup(const Game& game);
  PlayerOwnerKnowledge at(int star) const;

 private:
  const Game& g_;
  std::vector<const SignalMemoryRecord*> newest_;  // the newest owner report of each star that has one
};

// What a faction standing at atStar knows of a star's market, looked up once
// for many elements (the trade planner asks of every element): live at the
// star itself when it has a market, else the newest market report in atStar's
// memory, else the faction's table. Each answer is the one
// Game::factionKnowsMarketAt, Game::factionKnownPriceAt and their siblings
// give; a bad index answers as they do.
// A known price list as two arrays: the report's values where it has them,
// then the table's, then 0 (the answers of FactionMarketView::price away
// from the star itself, for an element index known to be good).
struct KnownPriceRow {
  const double* report = nullptr;
  std::size_t reportCount = 0;
  const double* table = nullptr;
  std::size_t tableCount = 0;
  double at(std::size_t element) const {
    if (element < reportCount) return report[element];
    return element < tableCount ? table[element] : 0.0;
  }
};

struct FactionMarketView {
  const Game* game = nullptr;
  int faction = -1;
  int star = -1;
  bool valid = false;       // faction and both stars are good
  bool here = false;        // standing at the star itself
  bool live = false;        // ... and it has a market
  bool tableKnown = false;  // the faction's table holds the market
  const SignalMemoryRecord* report = nullptr;  // the newest report at atStar
  bool known = false;       // Game::factionKnowsMarketAt
  double age = -1.0;        // Game::factionKnownMarketAgeAt

  double price(int element) const;
  double supplyPressure(int element) const;
  double demandPressure(int element) const;
  double confidence(int element) const;
  // The prices as arrays; only for a valid view away from the star itself.
  KnownPriceRow priceRow() const;
};
FactionMarketView factionMarketViewAt(const Game& game, int faction, int atStar, int star);
// The same with the newest market report already found (null for none).
FactionMarketView factionMarketViewWith(const Game& game, int faction, int atStar, int star,
                                        const SignalMemoryRecord* newestReport);

// How many years a known price of the element stays trustworthy (4..42).
double elementTrustTime(int element);

// The least confidence in a known price that a trader acts on.
inline constexpr double LEAST_TRADED_CONFIDENCE = 0.05;
// An age, by element, past which the confidence in a known price of the
// element (away from the star itself) is sure to be at most
// LEAST_TRADED_CONFIDENCE: a little over ln 20 trust times, so that the
// rounding of the exponential cannot take it across. The trade planner
// passes over such prices without working out their confidence.
const std::vector<double>& elementDoubtfulAges();
