// Anomalies: points of interest scattered near stars. They are placed at
// world setup and over time up to a cap, detected when the player's ship
// comes within its detector radius or docks at their star, and scanned for
// credits, loot, research or a chromocore.
#include "activities/anomaly.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

// Game years of anomalyClock per placement; a clock at 50 places two anomalies and keeps 6.
constexpr double ANOMALY_SPAWN_INTERVAL = 22.0;  // years between placements
// Each placement is checked against this before it is made and then counted, so timed placement
// adds none once 70 anomalies stand unresolved.
constexpr int ANOMALY_MAX_UNRESOLVED = 69;
// Resolved anomalies count too, since they stay in the list: once it holds this many, timed
// placement adds nothing until seedAnomalies clears it.
constexpr size_t ANOMALY_MAX_TOTAL = 240;
// How far a detected anomaly may be from the ship and still be scanned, unless the ship is docked
// at its star.
constexpr double ANOMALY_SCAN_RANGE = 2.5;  // light years
// The research track every anomaly event feeds, the index of ChromocoreStat::Luck.
constexpr int LUCK_TRACK = 6;

// Straight-line distance in light years between the anomaly's jittered position and the ship.
double distanceTo(const Anomaly& a, const Ship& ship) {
  const double dx = a.x - ship.x;
  const double dy = a.y - ship.y;
  const double dz = a.z - ship.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}


// A star coordinate moved by -2..2 light years in steps of 0.02.
double jitter(double coordinate) {
  const int step = randomer(rng, 200);
  return coordinate + (step - 100) * 0.02;
}

// The element drawn uniformly from the catalogue.
int drawElement() { return randomer(rng, static_cast<int>(elementCount()) - 1); }

}  // namespace

const char* anomalyTypeLabel(int type) {
  switch (static_cast<AnomalyType>(type)) {
    case AnomalyType::Derelict: return "DERELICT";
    case AnomalyType::Cache: return "CACHE";
    case AnomalyType::Vault: return "VAULT";
    case AnomalyType::Echo: return "ECHO";
    case AnomalyType::IonStorm: return "ION STORM";
  }
  return "";
}

void placeAnomaly(Game& game) {
  const int n = game.starCount();
  if (n <= 0) return;
  Anomaly a;
  // Any star index 0..n-1; the upper bound given to randomer is inclusive.
  a.star = randomer(rng, n - 1);
  const ClusterStar& s = game.cluster.stars[a.star];
  a.x = jitter(s.x);
  a.y = jitter(s.y);
  a.z = jitter(s.z);
  // The roll, 0..99, picks the kind: 0-39 derelict (40%), 40-63 cache (24%), 64-79 echo (16%),
  // 80-91 ion storm (12%), 92-99 vault (8%).
  const int roll = randomer(rng, 99);
  const bool haveElements = elementCount() > 0;
  if (roll <= 39) {
    a.type = static_cast<int>(AnomalyType::Derelict);
    a.credits = 300 + randomer(rng, 1200);
    // A derelict carries loot 60% of the time (0..59 of 0..99): 3 to 15 units of one element.
    if (haveElements && randomer(rng, 99) <= 59) {
      a.element = drawElement();
      a.amount = 3 + randomer(rng, 12);
    }
    // Derelict strength runs from 0.05 to 0.20.
    a.strength = 0.05 + randomer(rng, 15) / 100.0;
  } else if (roll <= 63) {
    a.type = static_cast<int>(AnomalyType::Cache);
    if (haveElements) {
      a.element = drawElement();
      // Of five elements drawn, the cache holds the dearest.
      for (int i = 0; i < 4; ++i) {
        const int other = drawElement();
        if (marketReferencePrice(other) > marketReferencePrice(a.element)) a.element = other;
      }
      // 6 to 32 units of the dearest drawn element; with an empty catalogue a cache keeps element
      // -1 and holds only credits.
      a.amount = 6 + randomer(rng, 26);
    }
    a.credits = randomer(rng, 400);
    a.strength = 0.02;
  } else if (roll <= 79) {
    a.type = static_cast<int>(AnomalyType::Echo);
  } else if (roll <= 91) {
    a.type = static_cast<int>(AnomalyType::IonStorm);
    // Storm strength runs from 0.35 to 0.75 and sets the hull loss on scanning: 30 times strength
    // before LUCK, 10.5 to 22.5 points.
    a.strength = 0.35 + randomer(rng, 40) / 100.0;
  } else {
    a.type = static_cast<int>(AnomalyType::Vault);
    // Any of the seven stats 0..6, handed to grantChromocore when the vault is scanned.
    a.chromocoreStat = randomer(rng, 6);
    a.strength = 0.10 + randomer(rng, 20) / 100.0;
  }
  a.label = anomalyTypeLabel(a.type);
  game.anomalies.push_back(a);
}

void addLootOrCredits(Ship& ship, double& credits, int element, double amount) {
  if (element < 0 || element >= static_cast<int>(elementCount()) || !(amount > 0.0)) return;
  // A hold already over capacity counts as no room, so all the loot is paid out as credits.
  const double room = std::max(0.0, ship.cargoCapacity - shipCargoMass(ship));
  // The floor of 0.001 keeps a massless element from dividing by zero. Example: 10 mass free, unit
  // mass 2, amount 8: 5 units fit, 5 go into the hold and 3 are paid at the reference price.
  const double fits = room / std::max(0.001, elementUnitMass(element));
  const double taken = std::min(fits, amount);
  listAdd(ship.cargo, elementDefinitions()[element].symbol, taken);
  const double rest = amount - taken;
  if (rest > 0.0) addMoney(credits, rest * marketReferencePrice(element));
}

void Game::seedAnomalies() {
  anomalies.clear();
  const int n = starCount();
  if (n <= 0) return;
  // One anomaly per 150 stars, kept between 12 and 60: 500 stars give 12, 3000 give 20, 20000 give
  // 60.
  const int count = std::max(12, std::min(60, n / 150));
  for (int i = 0; i < count; ++i) placeAnomaly(*this);
}

void Game::updateAnomalies(double dt) {
  if (validAgent(playerAgent)) {
    const Ship& ship = agents[playerAgent].ship;
    // Detection radius in light years: with sensorBonus 1.0 and 10 sensors it is 1.2 + 0.9 + 0.3 =
    // 2.4.
    const double radius = 1.2 + 0.9 * sensorBonus + 0.03 * ship.sensors;
    for (size_t i = 0; i < anomalies.size(); ++i) {
      Anomaly& a = anomalies[i];
      // An anomaly is announced once; a resolved one is skipped as well.
      if (a.detected || a.resolved) continue;
      const bool nearStar = validStar(a.star);
      const bool inRange = distanceTo(a, agents[playerAgent].ship) <= radius;
      // Detected when within the radius, or when the player is docked at its star however far the
      // jitter moved it.
      if (!inRange && !(nearStar && playerAtStar(a.star))) continue;
      a.detected = true;
      const std::string where = nearStar ? cluster.stars[a.star].name : std::string("deep space");
      pushNews("Anomaly detected: " + a.label + " near " + where, 3);
      // Each detection adds 0.5 points to the LUCK track, before MIND scales them in the pool.
      addResearch(0.5, LUCK_TRACK);
    }
  }

  // Zero, negative or non-finite steps leave the clock alone; a clock that has overflowed to
  // infinity starts again at 0.
  if (std::isfinite(dt) && dt > 0.0) anomalyClock += dt;
  if (!std::isfinite(anomalyClock)) anomalyClock = 0.0;
  if (!(anomalyClock >= ANOMALY_SPAWN_INTERVAL)) return;
  // Counted once here; each placement below adds one instead of recounting.
  int unresolved = static_cast<int>(
      std::count_if(anomalies.begin(), anomalies.end(), [](const Anomaly& a) { return !a.resolved; }));
  // Every whole period due places one anomaly while the caps allow; the
  // periods are counted at once and the clock keeps the remainder, so a long
  // step costs no more than the caps.
  const double remainder = std::fmod(anomalyClock, ANOMALY_SPAWN_INTERVAL);
  // Whole periods due, rounded so that a quotient such as 1.9999 counts as 2.
  const double periods = std::round((anomalyClock - remainder) / ANOMALY_SPAWN_INTERVAL);
  anomalyClock = remainder;
  for (double placed = 0.0; placed < periods; placed += 1.0) {
    // Periods a cap blocks are dropped rather than kept, since the clock now holds only the
    // remainder.
    if (unresolved > ANOMALY_MAX_UNRESOLVED || anomalies.size() >= ANOMALY_MAX_TOTAL) break;
    const size_t before = anomalies.size();
    placeAnomaly(*this);
    // placeAnomaly adds nothing when the cluster has no stars; stop rather than try again.
    if (anomalies.size() == before) break;
    ++unresolved;
  }
}

// Scans the nearest detected, unresolved anomaly within ANOMALY_SCAN_RANGE or at the player's
// star, marks it resolved and pays out by kind; false with a status line when in transit or when
// none qualifies.
bool Game::playerScanAnomaly() {
  if (!validAgent(playerAgent)) return false;
  if (agents[playerAgent].ship.inTransit) {
    statusText = "cannot scan in transit";
    return false;
  }
  int target = -1;
  double best = 0.0;
  for (size_t i = 0; i < anomalies.size(); ++i) {
    const Anomaly& a = anomalies[i];
    if (!a.detected || a.resolved) continue;
    const double d = distanceTo(a, agents[playerAgent].ship);
    const bool here = validStar(a.star) && playerAtStar(a.star);
    if (d > ANOMALY_SCAN_RANGE && !here) continue;
    // Only a strictly nearer anomaly replaces the pick, so on a tie the earlier one in the list
    // wins.
    if (target < 0 || d < best) {
      target = static_cast<int>(i);
      best = d;
    }
  }
  if (target < 0) {
    statusText = "no anomaly in scan range";
    return false;
  }

  // LUCK below 1 counts as 1, so it can only raise rewards and soften storm damage.
  const double luck = std::max(1.0, luckBonus);
  anomalies[target].resolved = true;
  const Anomaly a = anomalies[target];
  switch (static_cast<AnomalyType>(a.type)) {
    case AnomalyType::Derelict: {
      Agent& hull = agents[playerAgent];
      // Credits scale with LUCK; the loot added next does not.
      addMoney(hull.credits, a.credits * luck);
      if (a.element >= 0 && a.amount > 0.0) addLootOrCredits(hull.ship, hull.credits, a.element, a.amount);
      addResearch(4.0, LUCK_TRACK);
      pushNews("Salvaged derelict: +" + wholeNumberText(a.credits * luck) + " cr", 3);
      break;
    }
    case AnomalyType::Cache: {
      Agent& hull = agents[playerAgent];
      if (a.credits > 0.0) addMoney(hull.credits, a.credits * luck);
      if (a.element >= 0 && a.amount > 0.0) addLootOrCredits(hull.ship, hull.credits, a.element, a.amount);
      // Research scales with LUCK here and again with MIND inside addResearch.
      addResearch(20.0 * luck, LUCK_TRACK);
      pushNews("Cache recovered", 3);
      break;
    }
    case AnomalyType::Vault:
      // A vault with no stat (-1) grants stat 0.
      grantChromocore(std::max(0, a.chromocoreStat));
      addResearch(30.0, LUCK_TRACK);
      pushNews("Chromocore vault attuned!", 3);
      break;
    case AnomalyType::Echo:
      addResearch(55.0 * luck, LUCK_TRACK);
      pushNews("Nebula echo decoded \u2014 research surge", 3);
      break;
    case AnomalyType::IonStorm: {
      // Example: strength 0.5 with LUCK 1.25 loses 30 × 0.5 / 1.25 = 12 hull points.
      const double loss = 30.0 * a.strength / luck;
      Ship& ship = agents[playerAgent].ship;
      // The hull never drops below 1, so a storm cannot destroy the ship.
      ship.hull = std::max(1.0, ship.hull - loss);
      const int draw = randomer(rng, 800);
      // 400 to 1200 credits before LUCK.
      const double gain = (400 + draw) * luck;
      addMoney(agents[playerAgent].credits, gain);
      addResearch(18.0, LUCK_TRACK);
      pushNews("Rode the ion storm: hull -" + wholeNumberText(loss) + ", +" + wholeNumberText(gain) + " cr and data", 2);
      break;
    }
  }
  agents[playerAgent].status = "scanned anomaly";
  return true;
}
