#pragma once
// What a journey costs a given hull: reach, time, fuel, propellant and the
// price of the consumables, by one straight burn where the tanks allow it and
// hop by hop along the cached route otherwise. Every planned mass carries a
// safety margin of 8 %, and consumables bought at a market cost 1.9 times the
// market's mix price.
#include <vector>

#include "world/ship.h"

struct Agent;
struct ClusterStar;
struct Contract;
struct Game;
struct Market;

inline constexpr double ROUTE_PLANNING_MARGIN = 1.08;
inline constexpr double CONSUMABLE_MARKUP = 1.9;

// The estimate's fuel and propellant masses with the planning margin.
RouteCost withPlanningMargin(RouteCost r);
// Straight distance from the ship's position to a star.
double distanceShipToStar(const Ship& ship, const ClusterStar& star);
// Years for a trip that accelerates, cruises at top speed and brakes; 0 for a
// distance of 0 or less.
double travelTimeEstimate(double distance, const Ship& ship);
// The acceleration (at least 0.001) and top speed (at least 0.1) that
// travelTimeEstimate works with, for timing many trips of one ship.
struct DriveFigures {
  double acceleration = 0.001;
  double topSpeed = 0.1;
};
DriveFigures shipDriveFigures(const Ship& ship);
double travelTimeWith(double distance, const DriveFigures& drive);
// Whether the tanks as they are carry the ship over the distance in one burn,
// margin included.
bool shipCanFlyDirect(const Ship& ship, double distance);
// shipCanFlyDirect of one ship for many distances, the ship summarised once.
class DirectFlight {
 public:
  explicit DirectFlight(const Ship& ship);
  bool canFly(double distance) const;

 private:
  RouteEstimator estimate_;
  double fuelAboard_ = 0.0;
  double propellantAboard_ = 0.0;
  bool separate_ = true;
};
// What one mass unit of a fuel or propellant mix costs at a market.
double mixPricePerMass(const Market& market, const std::vector<Resource>& mix, int element);

// The ship's propellant and fuel weights (prices per mass) at a star's market;
// 1.0 and 1.0 for a bad star.
struct ConsumableWeights {
  double propellant = 1.0;
  double fuel = 1.0;
};
ConsumableWeights shipConsumableWeights(const Game& game, const Ship& ship, int star);

double burnCost(const Game& game, const Ship& ship, int star, const RouteCost& cost);
double refillCost(const Game& game, const Ship& ship, int star, const RouteCost& cost);

// The refill cost with the weights already looked up.
double refillCostWith(const Ship& ship, const ConsumableWeights& weights, const RouteCost& cost);
// refillCostWith of one ship and weights for many routes, the tanks summarised once.
class RefillPricer {
 public:
  RefillPricer(const Ship& ship, const ConsumableWeights& weights);
  double cost(const RouteCost& cost) const;

 private:
  ConsumableWeights weights_;
  double fuelAboard_ = 0.0;
  double propellantAboard_ = 0.0;
  bool separate_ = true;
};

double plannedRouteDistance(const Game& game, const Ship& ship, int from, int to);
double plannedRouteTravelTime(const Game& game, const Ship& ship, int from, int to);
RouteCost cachedRouteCost(const Game& game, const Ship& ship, int from, int to, double propellantWeight,
                          double fuelWeight);
// The same with the ship's estimates for those weights prepared once.
RouteCost cachedRouteCost(const Game& game, const RouteEstimator& estimator, int from, int to);
// plannedRouteTravelTime's hop by hop part: the trip from `from` to `to`
// (straight distance d) along the cached route, or straight where the route
// breaks off, for a ship of those drive figures.
double hopTravelTime(const Game& game, const DriveFigures& drive, int from, int to, double d);
RouteCost plannedRouteCost(const Game& game, const Ship& ship, int from, int to);

// All three planned figures of one trip, as the three functions above give
// them, with the straight flight decided once and the consumable weights at
// `from` given (shipConsumableWeights): the planner costs many trips from one
// star. Distance and time -1 for a bad star.
struct PlannedTrip {
  double distance = -1.0;
  double time = -1.0;
  RouteCost cost;
};
PlannedTrip plannedTrip(const Game& game, const Ship& ship, int from, int to, const ConsumableWeights& weights);

// The agent's ship as it would fly the job: an open cargo job's cargo loaded
// (as much as the hold takes).
Ship contractRouteShip(const Agent& agent, const Contract& contract);
