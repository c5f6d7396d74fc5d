#pragma once
// Exotic matter: antimatter (mixed into a ship's fuel), neutronium (armour)
// and condensate (the body of a chromocore), traded at the few stars whose
// physical type and development produce or consume them. The catalogue is
// built once on first use and never changes; every market function here is a
// pure function of a star, a kind and a stock, and the caller owns the stocks.
#include <cstdint>
#include <string>
#include <vector>

struct ClusterStar;

enum class ExoticKind : int32_t {
  Antimatter = 0,
  Neutronium = 1,
  Condensate = 2,
};

inline constexpr int EXOTIC_KIND_COUNT = 3;

// One catalogue row.
struct ExoticDef {
  std::string code;
  std::string name;
  double basePrice = 0.0;  // credits per unit
  double unitMass = 0.0;   // mass units per unit
  std::string description;
};

// The exotic market of one star that has been traded at.
struct ExoticStock {
  int star = -1;                        // star index
  double stock[EXOTIC_KIND_COUNT] = {};  // units of each kind, in kind order
  double time = 0.0;                    // game time of the last access (years)
};

// Specific energy credited to antimatter mixed into a fuel, MeV per nucleon.
inline constexpr double EXOTIC_ANNIHILATION_MEV = 1863.0;
// Time constant of the drift of a stock back toward its target, years.
inline constexpr double EXOTIC_RECOVERY_YEARS = 260.0;

// The catalogue, three rows in kind order.
const std::vector<ExoticDef>& exoticDefs();
// Builds a fresh catalogue (exoticDefs() does this once).
std::vector<ExoticDef> buildExoticDefs();

// Production and consumption strength of a star for kind k (0 for a bad kind).
double exoticSourceStrength(const ClusterStar& star, int k);
double exoticSinkStrength(const ClusterStar& star, int k);
// Equilibrium stock; 0 when the star has no market for k.
double exoticTargetStock(const ClusterStar& star, int k);
// True when any kind has a target stock above 0.
bool exoticStarHasMarket(const ClusterStar& star);
// Unit price at the given stock. priceScale is the cluster price level; a
// value not above 0 or not finite counts as 1.
double exoticPriceAt(const ClusterStar& star, int k, double stock, double priceScale);
// Average unit price of a trade of quantity units, priced in 12 slices;
// adding is true when the units go into the star's stock (the star buys).
double exoticExecutionPrice(const ClusterStar& star, int k, double stock, double priceScale, double quantity,
                            bool adding);
// Stock after adding delta (negative to remove), kept within 2% and 6 times the target;
// the stock as it was when delta is not finite or the stock is NaN.
double exoticStockAfterTrade(const ClusterStar& star, int k, double stock, double delta);
// Stock after years of drift toward the target.
double exoticRelaxStock(const ClusterStar& star, int k, double stock, double years);

// The price factor of a stock against its target: 4 below 2% of it, else
// min(ratio, 6)^-0.55 within [0.34, 4]. 0 without a target.
double exoticPriceFactor(double stock, double target);

// Convenience overloads taking the enumeration.
inline double exoticTargetStock(const ClusterStar& star, ExoticKind k) {
  return exoticTargetStock(star, static_cast<int>(k));
}
inline double exoticPriceAt(const ClusterStar& star, ExoticKind k, double stock, double priceScale) {
  return exoticPriceAt(star, static_cast<int>(k), stock, priceScale);
}
inline double exoticExecutionPrice(const ClusterStar& star, ExoticKind k, double stock, double priceScale,
                                   double quantity, bool adding) {
  return exoticExecutionPrice(star, static_cast<int>(k), stock, priceScale, quantity, adding);
}
inline double exoticStockAfterTrade(const ClusterStar& star, ExoticKind k, double stock, double delta) {
  return exoticStockAfterTrade(star, static_cast<int>(k), stock, delta);
}
inline double exoticRelaxStock(const ClusterStar& star, ExoticKind k, double stock, double years) {
  return exoticRelaxStock(star, static_cast<int>(k), stock, years);
}
