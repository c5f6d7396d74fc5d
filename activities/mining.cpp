// Strategic mining: while the player's ship is docked and mining is on, a
// batch of one element goes into the hold every 0.15 years, sized by the
// star's ore richness, by how much was mined there lately, by a random
// spread, the ship's sensors and LUCK. Dead stars now and then give up
// neutronium or the dearest element. Each star remembers the mass mined
// there; the memory fades over 40 years and lowers the yield meanwhile. The
// totals of a run and of a star stop at the largest number, which a hull
// mining at the top of its sensors and hold would pass.
#include "activities/mining.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "activities/chromo.h"
#include "game/game.h"
#include "world/cluster.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

constexpr double MINING_BATCH_INTERVAL = 0.15;  // years per batch
constexpr double MINED_MEMORY_YEARS = 40.0;     // time constant of the fading
constexpr int IRON = 25;
constexpr double METAL_FRACTION_FOR_ORE = 0.6;
constexpr int FRAME_TRACK = static_cast<int>(ChromocoreStat::Frame);
constexpr double DEAD_STAR_FIND_RESEARCH = 6.0;
constexpr double NEUTRONIUM_PER_FIND = 0.35;
constexpr double RARE_MATTER_PER_FIND = 0.5;
// Batches one call runs at most (a 100-year step needs 667); the clock keeps
// its remainder, so a huge step costs no more than a long one.
constexpr int MINING_BATCH_LIMIT = 1000;

// The clock a run leaves between batches, what they have not used yet: at
// most the longest step a tick takes. A clock at the top of what a save
// holds, or one a find left unused, and a long step after it would leave
// more, which no save holds.
void keepClockWithinAStep(double& clock) { clock = std::min(clock, UPDATE_STEP_LIMIT); }

// A row's remembered mass as it stands now.
double fadedMass(const LocalClaims& row, double now) {
  return row.minedMass * std::exp(-std::max(0.0, now - row.minedTime) / MINED_MEMORY_YEARS);
}

// Brings a row's remembered mass up to the present.
void fadeMinedMass(LocalClaims& row, double now) {
  row.minedMass = fadedMass(row, now);
  row.minedTime = now;
}

// The share of its yield a star gives with that mass remembered: a full
// hold's worth halves it.
double depletionFactor(double minedMass, double cargoCapacity) {
  return 1.0 / (minedMass / std::max(1.0, cargoCapacity) + 1.0);
}

// The units one batch yields: the star's ore richness, its depletion
// factor, the spread drawn (0 to 100), the ship's sensors and LUCK.
double batchUnits(double oreRichness, double depletion, int spread, double sensors, double luck) {
  return (0.4 * oreRichness + 1.2) * depletion * (0.85 + 0.3 * spread / 100.0) * (1.0 + 0.01 * sensors) *
         (1.0 + 0.1 * (luck - 1.0));
}

// The lightest unit a batch at the star can be of: one of its rich elements,
// or else one of the metals minedElementFor goes round to (iron when the
// catalogue has none).
double lightestMinedUnitMass(const std::vector<int>& richElements, const std::vector<ElementDefinition>& catalogue) {
  const int count = static_cast<int>(catalogue.size());
  const auto unitMass = [count](int e) { return resourceUnitMassByIndex(std::min(std::max(0, e), count - 1)); };
  double lightest = std::numeric_limits<double>::infinity();
  if (!richElements.empty()) {
    for (int e : richElements) lightest = std::min(lightest, unitMass(e));
    return lightest;
  }
  for (int e = 0; e < count; ++e)
    if (catalogue[e].metalFraction > METAL_FRACTION_FOR_ORE) lightest = std::min(lightest, unitMass(e));
  return std::isfinite(lightest) ? lightest : unitMass(IRON);
}

// Whether the hold takes the smallest batch the star gives now: the lowest
// spread of its lightest element. Without room for that a run would end at
// its first batch with nothing mined. An empty catalogue yields nothing and
// needs no room.
bool holdTakesABatch(const Game& game, const Ship& ship, int star) {
  const std::vector<ElementDefinition>& catalogue = elementDefinitions();
  if (catalogue.empty()) return true;
  const LocalClaims* row = game.findClaimsRow(star);
  const double remembered = row != nullptr ? fadedMass(*row, game.time) : 0.0;
  const double units = batchUnits(game.cluster.stars[star].oreRichness, depletionFactor(remembered, ship.cargoCapacity),
                                  0, ship.sensors, game.luckBonus);
  const double smallest = lightestMinedUnitMass(game.cluster.stars[star].richElements, catalogue) * units;
  return !(shipCargoMass(ship) + smallest > ship.cargoCapacity);
}

// The element with the highest reference price, the first such in catalogue
// order.
int dearestElement() {
  const int count = static_cast<int>(elementCount());
  int best = 0;
  for (int e = 1; e < count; ++e) {
    if (marketReferencePrice(e) > marketReferencePrice(best)) best = e;
  }
  return best;
}

}  // namespace

int minedElementFor(const std::vector<int>& richElements, const std::vector<ElementDefinition>& catalogue) {
  const int count = static_cast<int>(catalogue.size());
  if (count == 0) return -1;
  int element = IRON;
  if (!richElements.empty()) {
    const int pick = randomer(rng, static_cast<int>(richElements.size()) - 1);
    element = std::max(0, richElements[pick]);
  } else {
    const int first = randomer(rng, count - 1);
    for (int i = 0; i < count; ++i) {
      const int e = (first + i) % count;
      if (catalogue[e].metalFraction > METAL_FRACTION_FOR_ORE) {
        element = e;
        break;
      }
    }
  }
  return std::min(element, count - 1);
}

bool Game::playerToggleMining() {
  if (!validAgent(playerAgent)) return false;
  const Agent& hull = agents[playerAgent];
  if (hull.ship.inTransit) {
    statusText = "cannot mine in transit";
    return false;
  }
  if (miningActive) {
    miningActive = false;
    pushNews("Mining halted", 0);
    return true;
  }
  if (!validStar(hull.star)) return false;
  if (!holdTakesABatch(*this, hull.ship, hull.star)) {
    statusText = "mining blocked: hold full";
    return false;
  }
  miningStar = hull.star;
  miningActive = true;
  miningClock = 0.0;
  minedMass = 0.0;
  pushNews("Mining started at " + cluster.stars[hull.star].name, 0);
  return true;
}

double Game::minedRichnessAt(int star) {
  if (!validAgent(playerAgent)) return 1.0;
  LocalClaims* row = findClaimsRow(star);
  if (row == nullptr) return 1.0;
  fadeMinedMass(*row, time);
  return depletionFactor(row->minedMass, agents[playerAgent].ship.cargoCapacity);
}

double Game::addMinedMass(int star, double mass) {
  if (!validStar(star) || !(mass > 0.0) || !std::isfinite(mass)) return 0.0;
  LocalClaims& row = claimsRowFor(star, &LocalClaims::minedTime);
  fadeMinedMass(row, time);
  row.minedMass = grownUpTo(row.minedMass, mass, NUMBER_LIMIT);
  return row.minedMass;
}

const LocalClaims* Game::findClaimsRow(int star) const {
  for (const LocalClaims& row : localClaims) {
    if (row.star == star) return &row;
  }
  return nullptr;
}

LocalClaims* Game::findClaimsRow(int star) {
  return const_cast<LocalClaims*>(std::as_const(*this).findClaimsRow(star));
}

LocalClaims& Game::claimsRowFor(int star, double LocalClaims::*clock) {
  if (LocalClaims* row = findClaimsRow(star)) return *row;
  LocalClaims fresh;
  fresh.star = star;
  fresh.*clock = time;
  localClaims.push_back(fresh);
  return localClaims.back();
}

void Game::updateMining(double dt) {
  if (!miningActive) return;
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  if (!validAgent(playerAgent) || !validStar(miningStar) || agents[playerAgent].ship.inTransit ||
      agents[playerAgent].star != miningStar) {
    miningActive = false;
    pushNews("Mining interrupted", 0);
    return;
  }
  const std::vector<ElementDefinition>& catalogue = elementDefinitions();
  if (catalogue.empty()) {
    miningActive = false;
    return;
  }
  miningClock += dt;
  if (miningClock < MINING_BATCH_INTERVAL) return;

  Agent& hull = agents[playerAgent];
  Ship& ship = hull.ship;
  const ClusterStar& star = cluster.stars[miningStar];
  const bool deadStar = star.kind == StarKind::NeutronStar || star.kind == StarKind::BlackHole;
  for (int batch = 0; miningClock >= MINING_BATCH_INTERVAL; ++batch) {
    if (batch >= MINING_BATCH_LIMIT) {
      miningClock = std::fmod(miningClock, MINING_BATCH_INTERVAL);
      break;
    }
    miningClock -= MINING_BATCH_INTERVAL;
    const int element = minedElementFor(star.richElements, catalogue);
    const int spread = randomer(rng, 100);
    const double amount = batchUnits(star.oreRichness, minedRichnessAt(miningStar), spread, ship.sensors, luckBonus);
    const double batchMass = resourceUnitMassByIndex(element) * amount;
    if (shipCargoMass(ship) + batchMass > ship.cargoCapacity) {
      keepClockWithinAStep(miningClock);
      miningActive = false;
      pushNews("Cargo hold full — mining stopped", 0);
      statusText = "mining stopped: hold full";
      return;
    }
    listAdd(ship.cargo, catalogue[element].symbol, amount);
    minedMass = grownUpTo(minedMass, amount, NUMBER_LIMIT);
    addMinedMass(miningStar, batchMass);
    addResearch(0.5, FRAME_TRACK);

    if (deadStar) {
      const int neutroniumRoll = randomer(rng, 99);
      const double room = shipExoticRoom(ship);
      if (neutroniumRoll <= 3 && room > 0.05) {
        ship.neutronium += std::min(room, NEUTRONIUM_PER_FIND);
        addResearch(DEAD_STAR_FIND_RESEARCH, FRAME_TRACK);
        pushNews("Neutronium siphoned from the dead star's crust", 3);
        hull.status = "mining";
        keepClockWithinAStep(miningClock);
        return;  // the rest of the clock waits for the next tick
      }
      const int rareRoll = randomer(rng, 99);
      if (rareRoll <= 3) {
        const int rare = dearestElement();
        if (shipCargoMass(ship) + RARE_MATTER_PER_FIND * resourceUnitMassByIndex(rare) <= ship.cargoCapacity) {
          listAdd(ship.cargo, catalogue[rare].symbol, RARE_MATTER_PER_FIND);
          addResearch(DEAD_STAR_FIND_RESEARCH, FRAME_TRACK);
          pushNews("Rare matter siphoned from the dead star", 3);
        }
      }
    }
    hull.status = "mining";
  }
}
