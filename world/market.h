#pragma once
// The market of one star: what it holds, makes and needs of each of the 118
// elements, and what each costs. A market knows nothing of the Game: all it
// needs comes in as arguments or from the static catalogues.
#include <string>
#include <vector>

#include "world/element.h"

struct Market {
  std::vector<Resource> stock;          // units held, one per element in catalogue order
  std::vector<Resource> reserve;        // outstanding amount asked for
  std::vector<double> prices;           // Cr per unit
  std::vector<double> production;       // units per year
  std::vector<double> demandRate;       // units per year, rebuilt by every substitution pass
  std::vector<double> shocks;           // price shock factor, 1 = none
  std::vector<double> demandWave;       // extra preference in percent, 0..25
  std::vector<double> needs;            // service units per year, one per economic function
  double meanServiceCost = 0.0;         // Cr per service unit
  std::vector<double> functionResponse; // share of each function's need demanded at current prices
  std::vector<double> availability;     // weight multiplier in substitution
  std::string role;                     // "habitat", "refinery", "shipyard", "research", "military", "frontier"
  double strain = 0.0;                  // share of the needs left unmet by the last update
  double sizeWeight = 0.5;              // width of the reference band, 0.1..1
  double scale = 0.0;                   // population scale

  Market() = default;

  // Rebuilds every member from the star's deposits, element weights, role,
  // population and industry. A value that is not finite counts as 0.
  void seed(const std::vector<Resource>& deposits, const std::vector<double>& elementWeights,
            const std::string& role, double population, double industry);

  // Consumes over dt game years, measures the strain, produces and moves
  // every price. dt <= 0 or not finite: nothing happens.
  void update(double dt);
  // The same update, told which market will be updated next: while it works
  // it has that market's lists brought into the cache.
  void update(double dt, const Market* next);
  // One substitution pass and one price move for every element.
  void updatePrices();
  // Mean ratio of price to reference price; 1 when nothing can be compared.
  double pricePressure() const;
  // Rescales needs and production to a new population; true when it did.
  // A scale that is not finite changes nothing.
  bool rescale(double population, double industry);
  // Puts back a stored scale and what depends on it; a scale that is not a
  // finite positive number changes nothing.
  void restoreScale(double scale);

  // Mean unit price for trading a quantity (a magnitude, never signed: a
  // purchase and a sale both pass the number of units) into the market
  // (selling) or out of it. 0 for a bad element.
  double executionPrice(int e, double quantityMagnitude, bool selling) const;
  // Books a trade of signed quantity q seen from the market: q > 0 puts goods
  // in (an agent sells), q < 0 takes them out.
  void applyTrade(int e, double q);
  // Six years of the element's turnover, at least 0.000001.
  double depthOf(int e) const;
  double serviceCost(int f) const;
  double fairPrice(int e) const;
  double marketShare(int e, int f) const;
  double coverageYears(int e) const;
  int dominantNeedFunction() const;
};

// Reference price of an element (Cr per unit), 0 outside the catalogue.
double marketReferencePrice(int element);
// Lower and upper bound of an element's price.
double marketPriceFloor(int element);
double marketPriceCap(int element);
// The execution factor alone for a quantity against a depth; 1 when nothing
// applies or either is not finite.
double marketExecutionFactor(double quantityMagnitude, double depth, bool selling);

// The program-wide cluster price level that steers every price move. It is
// owned by whichever thread runs the world: set by world setup, loading, the
// market pass and the licence update. It is program-wide on purpose: a
// process runs one live world at a time (the Game's clusterLevel is its
// saved copy), and a second world made alongside, as the tests do, must set
// it again before its markets move.
// marketLevelDrive is the factor the level gives a price move now.
void marketSetClusterLevel(double level);
double marketClusterLevel();
double marketLevelDrive();
