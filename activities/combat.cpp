// Hull repair: damage is mended for credits at a star with a shipyard or at
// least some people. A hull point costs 3 credits where services cost what
// they cost across the cluster, scaled by the local cost of services; the
// owner's port tariff comes on top and goes to the owner. CHARM lowers both.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/game.h"
#include "world/limits.h"
#include "world/market.h"

namespace {

constexpr double REPAIR_CREDITS_PER_POINT = 3.0;  // where local services cost the cluster median
constexpr double REPAIR_COST_RATIO_MIN = 0.27;
constexpr double REPAIR_COST_RATIO_MAX = 2.46;
constexpr double SETTLEMENT_REPORT_MIN = 0.01;  // smaller tariffs go unreported

}  // namespace

bool Game::playerRepairHull() {
  if (!validAgent(playerAgent)) return false;
  Agent& hull = agents[playerAgent];
  Ship& ship = hull.ship;
  if (ship.inTransit) {
    statusText = "cannot repair in transit";
    return false;
  }
  const int star = hull.star;
  // A star with a shipyard mends hulls, and so does any populated star.
  const bool facility = shipyardLevelAtStar(star) >= 1 || (validStar(star) && cluster.stars[star].population > 0.0);
  if (!facility) {
    statusText = "no repair facility here";
    pushNews("No repair facility here", 0);
    return false;
  }
  if (!(ship.hull < ship.maxHull)) {
    statusText = "hull already intact";
    return false;
  }

  double perPoint = REPAIR_CREDITS_PER_POINT;
  if (star < static_cast<int>(markets.size())) {
    const double local = markets[star].meanServiceCost;
    const double clusterCost = measureClusterServiceCost();
    if (local > 0.0 && clusterCost > 0.0) {
      perPoint = REPAIR_CREDITS_PER_POINT * std::clamp(local / clusterCost, REPAIR_COST_RATIO_MIN, REPAIR_COST_RATIO_MAX);
    }
  }
  const double charm = std::max(1.0, charmBonus);
  const double tariffRate = playerPortTariff(star) / charm;
  perPoint /= charm;
  const double withTariff = (1.0 + tariffRate) * perPoint;
  if (!(hull.credits > 0.0) || !(withTariff > 0.0)) {
    statusText = "not enough credits to repair";
    pushNews("Not enough credits to repair", 0);
    return false;
  }

  // As far as the credits reach. When they are what limits the repair they
  // are spent to the last: the wallet ends at exactly 0, never a rounding
  // below it.
  const double affordable = hull.credits / withTariff;
  const double missing = ship.maxHull - ship.hull;
  const double points = std::min(affordable, missing);
  const double baseCost = perPoint * points;
  const double tariff = tariffRate * baseCost;
  double total = baseCost + tariff;
  if (affordable < missing || total >= hull.credits) {
    total = hull.credits;
    hull.credits = 0.0;
  } else {
    hull.credits -= total;
  }
  // The points mended come to the missing ones give or take a rounding: a
  // hull far below 0 mended to a maximum at the largest number a file holds
  // would come out a rounding above it.
  ship.hull = signedWithin(ship.hull + points, NUMBER_LIMIT);

  // The tariff goes to the star's owner at once; the base cost to nobody.
  const int owner = cluster.stars[star].owner;
  if (validFaction(owner) && tariff > 0.0) {
    addMoney(factions[owner].treasury, tariff);
    if (tariff > SETTLEMENT_REPORT_MIN) queueSettlementSignal(owner, star, tariff, 0);
  }
  pushNews("Hull repaired +" + wholeNumberText(points + 0.5) + " (-" + wholeNumberText(total + 0.5) + " cr)", 4);
  hull.status = "repaired hull";
  return true;
}
