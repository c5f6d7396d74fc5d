#pragma once
// The player's two trade advisers: the arbitrage board (buy here, sell there,
// one row per element and known market, ranked by profit) and the best run
// (the single run with the most profit per year among the nearest stars).
// Both price the purchase at the origin's execution price, the sale at the
// destination's price with the execution factor of its depth, take the
// player's licence fee off the proceeds, and cost the trip with a copy of
// the player's ship that leaves with full tanks and carries only that cargo.
// Neither changes the game.

struct Ship;

// One row of the arbitrage board.
struct ArbitrageDeal {
  int element = -1;            // element to buy
  int destStar = -1;           // star to sell at
  double unitCost = 0.0;       // credits per unit at the origin (execution cost / amount)
  double modelPrice = 0.0;     // the player's known price at the destination
  double knownPrice = 0.0;     // the same known price, read again when the row was stored
  double amount = 0.0;         // units
  double profit = 0.0;         // proceeds after the licence fee - purchase - burn; the sort key
  double distance = 0.0;       // light years, straight line
  double marketAge = 0.0;      // years since the destination market was seen
  double confidence = 0.0;     // 0..1, the player's confidence in that price
  double burnCost = 0.0;       // credits of fuel and propellant the trip burns, priced at the origin
  double travelTime = 0.0;     // years
  double profitPerYear = 0.0;  // credits per year
};

// The best run; the empty result has both indices -1, every number 0 and
// found false.
struct BestRun {
  int element = -1;
  int destStar = -1;
  double amount = 0.0;         // units
  double unitCost = 0.0;       // credits per unit at the origin
  double sellPrice = 0.0;      // price at the destination
  double profit = 0.0;         // credits
  double travelTime = 0.0;     // years
  double profitPerYear = 0.0;
  double distance = 0.0;       // light years
  // Production over demand rate of the element at the origin; -1 when the
  // demand rate is 1e-6 or less.
  double supplyRatio = 0.0;
  bool found = false;
};

// Makes `out` a copy of `ship` whose hold holds only mass / unit mass units
// of the element (an empty hold for a mass of 1e-9 or less or a bad element)
// and returns it. The planners reuse one scratch ship for all their trials.
Ship& shipCarrying(const Ship& ship, int element, double mass, Ship& out);
