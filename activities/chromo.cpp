/*
 * Turns research into chromocores and chromocores into bonuses. addResearch adds MIND-scaled
 * points to a capped pool and the raw points to the lean of one of seven tracks; whenever the pool
 * reaches the next threshold it pays that threshold and grants a core to the leading track, or
 * else to a stat drawn by a generator seeded from the world seed and the core count.
 * grantChromocore raises that stat's bonus by 6% up to its limit and, for FRAME, TACTICS and
 * SPEED, applies the same factor to every player-side ship. rebakeBakedBonuses reapplies the
 * accumulated factors, plating and containment to a rebuilt ship, and the forge sells a core for
 * condensate and credits at a level-2 shipyard.
 */
#include "activities/chromo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "game/game.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"

namespace {

// Indexed by ChromocoreStat value, so the order must match the enum.
const char* const STAT_NAMES[CHROMOCORE_STAT_COUNT] = {"MIND", "CHARM", "FRAME", "TACTICS", "SPEED", "SENSOR", "LUCK"};

// Points the next core costs: 100 for the first, 140 for the second, 300 once five cores are held.
double nextCoreThreshold(int cores) { return 100.0 + 40.0 * static_cast<double>(cores); }

// The most cores one call grants (what is left waits in the pool): an
// absurd amount of research does not stall the call. The bonuses, the count
// and the pool stop at their limits (chromo.h).
constexpr int MAX_CORES_PER_CALL = 64;

}  // namespace

const char* chromocoreStatLabel(int stat) {
  if (stat < 0 || stat >= CHROMOCORE_STAT_COUNT) return "CORE";
  return STAT_NAMES[stat];
}

double Game::addResearch(double points, int track) {
  // Zero, negative, NaN and infinite gains are refused and return 0 instead of the next threshold.
  if (!(points > 0.0) || !std::isfinite(points)) return 0.0;
  // MIND multiplies what enters the pool, while the track lean below gets the raw points.
  const double pool = researchPoints + std::max(1.0, mindBonus) * points;
  // A sum that overflows leaves both the pool and the lean untouched.
  if (!std::isfinite(pool)) return nextCoreThreshold(chromocoreCount);
  researchPoints = std::min(pool, RESEARCH_POOL_LIMIT);
  // An empty or wrongly sized lean table is rebuilt with every track at 0.
  if (researchLean.size() != static_cast<size_t>(CHROMOCORE_STAT_COUNT)) {
    researchLean.assign(CHROMOCORE_STAT_COUNT, 0.0);
  }
  if (track >= 0 && track < CHROMOCORE_STAT_COUNT) researchLean[track] += points;
  // Each pass pays one threshold from the pool: a pool of 250 at 0 cores pays 100, then 140, and
  // leaves 10 with two cores.
  for (int granted = 0; granted < MAX_CORES_PER_CALL && chromocoreCount < CHROMOCORE_LIMIT &&
                       researchPoints >= nextCoreThreshold(chromocoreCount);
       ++granted) {
    researchPoints -= nextCoreThreshold(chromocoreCount);
    int stat = -1;
    for (int i = 0; i < CHROMOCORE_STAT_COUNT; ++i) {
      // The track with the most lean wins; the strict comparison gives a tie to the lower stat.
      if (researchLean[i] > 0.0 && (stat < 0 || researchLean[i] > researchLean[stat])) stat = i;
    }
    if (stat < 0) {
      // No track leads: the n-th core of a world seed always falls the same way.
      const uint32_t lotterySeed = static_cast<uint32_t>(chromocoreCount) * 40503u + seed * 2654435761u + 7919u;
      std::mt19937 lottery(lotterySeed);
      stat = randomer(lottery, CHROMOCORE_STAT_COUNT - 1);
    }
    // The lean clears with every core, so a second core in the same call always goes to the
    // lottery.
    researchLean.assign(CHROMOCORE_STAT_COUNT, 0.0);
    grantChromocore(stat);
  }
  // Returns the points the next core needs, not the points added.
  return nextCoreThreshold(chromocoreCount);
}

void Game::grantChromocore(int stat) {
  // Any value outside 1..6, 0 included, becomes MIND.
  if (stat < 1 || stat >= CHROMOCORE_STAT_COUNT) stat = static_cast<int>(ChromocoreStat::Mind);
  // Past the last core there is none to grant.
  if (chromocoreCount >= CHROMOCORE_LIMIT) return;
  // The count rises even when the stat's bonus is already at its limit.
  chromocoreCount += 1;
  // Pointer table in enum order, so stat indexes its own bonus.
  double* bonus[CHROMOCORE_STAT_COUNT] = {&mindBonus,  &charmBonus,  &frameBonus, &tacticsBonus,
                                          &speedBonus, &sensorBonus, &luckBonus};
  // A stat at its highest bonus takes the core without growing further, and
  // the player's hulls stay as they are.
  if (*bonus[stat] * 1.06 <= CHROMOCORE_BONUS_LIMIT) {
    *bonus[stat] *= 1.06;
    const auto kind = static_cast<ChromocoreStat>(stat);
    // Only player-side ships take the factor; the other stats change nothing but their bonus here.
    for (Agent& agent : agents) {
      if (!agent.playerSide) continue;
      if (kind == ChromocoreStat::Frame) {
        shipApplyChromocoreFactors(agent.ship, 1.06, 1.0, 1.0);
        // FRAME also refills the hull to its raised maximum.
        agent.ship.hull = agent.ship.maxHull;
      } else if (kind == ChromocoreStat::Tactics) {
        shipApplyChromocoreFactors(agent.ship, 1.0, 1.06, 1.0);
      } else if (kind == ChromocoreStat::Speed) {
        shipApplyChromocoreFactors(agent.ship, 1.0, 1.0, 1.06);
      }
    }
  }
  const std::string label = chromocoreStatLabel(stat);
  statusText = "CHROMOCORE +" + label;
  pushNews("Chromocore attuned: " + label + " model refined", 4);
}

// ---- re-bakes and the core forge ----------------------------------------------

void Game::rebakeBakedBonuses(int agent) {
  // Only player-side agents carry the baked bonuses.
  if (!validAgent(agent) || !agents[agent].playerSide) return;
  Ship& ship = agents[agent].ship;
  // Applies the whole accumulated bonuses, not a single step of 1.06.
  shipApplyChromocoreFactorsAfterRebuild(ship, frameBonus, tacticsBonus, speedBonus);
  ship.exoticHoldCapacity = CONTAINMENT_BAY_UNITS * static_cast<double>(ship.containmentLevel);
  applyPlatingToShip(ship, ship.platingLevel);
  ship.hull = std::min(ship.hull, ship.maxHull);
  // What the rebuilt bays cannot hold is lost, all three kinds alike.
  const double held = ship.antimatter + ship.neutronium + ship.condensate;
  if (held > 0.0 && held > ship.exoticHoldCapacity) {
    // Every kind shrinks by the same share: a capacity of 10 holding 8, 6 and 6 keeps half,
    // leaving 4, 3 and 3.
    const double keep = ship.exoticHoldCapacity / held;
    ship.antimatter *= keep;
    ship.neutronium *= keep;
    ship.condensate *= keep;
  }
}

void Game::rebakePlayerBakedBonuses() { rebakeBakedBonuses(playerAgent); }

// 18 condensate when no core is held, 2.5 more per core held: 28 with four.
double Game::forgeCondensateCost() const { return 18.0 + 2.5 * static_cast<double>(chromocoreCount); }

// 250,000 credits per core held, plus one more share: 1,250,000 with four.
double Game::forgeCreditCost() const { return 250000.0 * (static_cast<double>(chromocoreCount) + 1.0); }

bool Game::playerForgeChromocore(int stat) {
  // Unlike grantChromocore, the forge refuses a stat outside 0..6 instead of turning it into MIND.
  if (!validAgent(playerAgent) || stat < 0 || stat >= CHROMOCORE_STAT_COUNT) return false;
  Agent& a = agents[playerAgent];
  const char* refusal = nullptr;
  const double condensate = forgeCondensateCost();
  const double credits = forgeCreditCost();
  // The checks run in this order and only the first failing one is reported.
  if (a.ship.inTransit) {
    refusal = "cannot forge in transit";
  } else if (shipyardLevelAtStar(a.star) < 2) {
    refusal = "core forge needs shipyard lvl 2";
  } else if (!(a.ship.condensate >= condensate)) {
    refusal = "core forge needs condensate";
  } else if (!(a.credits >= credits)) {
    refusal = "core forge needs more credits";
  }
  if (refusal != nullptr) {
    statusText = refusal;
    return false;
  }
  // Payment is taken before the core is granted.
  a.ship.condensate -= condensate;
  a.credits -= credits;
  grantChromocore(stat);
  forgedCores += 1;
  return true;
}
