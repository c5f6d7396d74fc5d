// Market events: every 8 years a populated star's market may be hit by a
// boom, a war, a famine, a glut, a strike or a plague that pushes the prices
// of a few elements up or down for 6 to 18 years. The events drive the
// markets' shock multipliers while they last and are in the news when they
// start and when they pass.
#include "activities/spaceevents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/game.h"
#include "world/element.h"
#include "world/market.h"

namespace {

constexpr double EVENT_SPAWN_INTERVAL = 8.0;  // years between spawning attempts
constexpr int EVENT_ACTIVE_CAP = 6;           // no attempt while this many run
constexpr int EVENT_MARKET_TRIES = 12;
// Spawning catches up at most this many intervals in one call (more than a
// 100-year step holds); the clock keeps its remainder, so a huge step costs
// no more than a long one.
constexpr int EVENT_CATCH_UP_LIMIT = 16;

int activeEventCount(const std::vector<MarketEvent>& events, double now) {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [now](const MarketEvent& e) { return marketEventActive(e, now); }));
}

// The elements an event of the type would rather pick, in catalogue order;
// empty for a Plague, and for a star whose rich elements are none.
std::vector<int> candidatePool(int type, const ClusterStar& star) {
  std::vector<int> pool;
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  const int count = static_cast<int>(defs.size());
  switch (static_cast<MarketEventType>(type)) {
    case MarketEventType::TechBoom:
      for (int e = 0; e < count; ++e) {
        if (defs[e].conductorFitness > 0.4 || defs[e].catalystFitness > 0.4) pool.push_back(e);
      }
      break;
    case MarketEventType::WarDemand:
      for (int e = 0; e < count; ++e) {
        if (defs[e].structuralFitness > 0.4 || defs[e].fissionFitness > 0.25) pool.push_back(e);
      }
      break;
    case MarketEventType::Famine:
      for (int e = 0; e < count; ++e) {
        if (defs[e].atomicNumber <= 8) pool.push_back(e);
      }
      break;
    case MarketEventType::ProductionGlut:
    case MarketEventType::ResourceStrike:
      // Only real element indices: a damaged save cannot put a bad one into
      // an event.
      for (int e : star.richElements) {
        if (e >= 0 && e < count) pool.push_back(e);
      }
      break;
    case MarketEventType::Plague:
      break;
  }
  return pool;
}

}  // namespace

const char* marketEventNewsName(int type) {
  switch (type) {
    case static_cast<int>(MarketEventType::TechBoom): return "TechBoom";
    case static_cast<int>(MarketEventType::WarDemand): return "WarDemand";
    case static_cast<int>(MarketEventType::Famine): return "Famine";
    case static_cast<int>(MarketEventType::ProductionGlut): return "ProductionGlut";
    case static_cast<int>(MarketEventType::ResourceStrike): return "ResourceStrike";
    case static_cast<int>(MarketEventType::Plague): return "Plague";
    default: return "MarketEvent";
  }
}

bool marketEventIsCrash(int type) {
  return type == static_cast<int>(MarketEventType::ProductionGlut) ||
         type == static_cast<int>(MarketEventType::Plague);
}

double marketEventShockFactor(const MarketEvent& event) {
  const double m = event.magnitude;
  if (!(m > 0.0) || !std::isfinite(m)) return 1.0;
  return marketEventIsCrash(event.type) ? std::max(0.2, 1.0 / m) : m;
}

void Game::spawnMarketEvent() {
  const int marketCount = static_cast<int>(markets.size());
  if (marketCount <= 0) return;
  int market = -1;
  for (int attempt = 0; attempt < EVENT_MARKET_TRIES; ++attempt) {
    const int c = randomer(rng, marketCount - 1);
    if (validStar(c) && cluster.stars[c].population > 0.0 && !markets[c].prices.empty()) {
      market = c;
      break;
    }
  }
  if (market < 0) return;

  MarketEvent event;
  event.market = market;
  event.type = randomer(rng, 5);
  event.start = time;
  const int span = randomer(rng, 12);
  event.end = time + 6.0 + span;
  const bool crash = marketEventIsCrash(event.type);
  const int spread = randomer(rng, 100);
  event.magnitude = 2.0 + spread / 100.0 * (crash ? 1.5 : 3.0);
  const bool plague = event.type == static_cast<int>(MarketEventType::Plague);
  const int extra = plague ? randomer(rng, 2) : randomer(rng, 3);
  const int draws = (plague ? 3 : 2) + extra;

  // Each draw names one element; a repeat uses the draw up, so an event may
  // carry fewer elements than it drew.
  const std::vector<int> pool = candidatePool(event.type, cluster.stars[market]);
  const int elementTotal = static_cast<int>(elementCount());
  for (int i = 0; i < draws; ++i) {
    int element = 0;
    if (!pool.empty()) {
      element = pool[randomer(rng, static_cast<int>(pool.size()) - 1)];
    } else {
      element = randomer(rng, elementTotal - 1);
    }
    if (std::find(event.elements.begin(), event.elements.end(), element) == event.elements.end()) {
      event.elements.push_back(element);
    }
  }
  marketEvents.push_back(std::move(event));
}

void Game::updateMarketEvents(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;

  // Spawning, one attempt per 8 years while fewer than 6 events run.
  marketEventClock += dt;
  for (int round = 0; marketEventClock >= EVENT_SPAWN_INTERVAL; ++round) {
    // Once the cap is reached (the count cannot fall within this call) or
    // the catch-up ends, the clock keeps what one subtraction at a time
    // would leave: fmod is exact.
    if (round >= EVENT_CATCH_UP_LIMIT || activeEventCount(marketEvents, time) >= EVENT_ACTIVE_CAP) {
      marketEventClock = std::fmod(marketEventClock, EVENT_SPAWN_INTERVAL);
      break;
    }
    marketEventClock -= EVENT_SPAWN_INTERVAL;
    spawnMarketEvent();
  }

  // Events whose end has come: their market's shocks all return to 1, and
  // an announced event is reported as passed.
  const int marketCount = static_cast<int>(markets.size());
  auto validMarket = [marketCount](int m) { return m >= 0 && m < marketCount; };
  bool anyEnded = false;
  for (const MarketEvent& e : marketEvents) {
    if (!(time >= e.end)) continue;
    anyEnded = true;
    if (validMarket(e.market)) {
      std::vector<double>& shocks = markets[e.market].shocks;
      std::fill(shocks.begin(), shocks.end(), 1.0);
    }
    if (e.announced) {
      const std::string where = validStar(e.market) ? " in " + cluster.stars[e.market].name : std::string(" in space");
      pushNews(std::string(marketEventNewsName(e.type)) + where + " has passed", 1);
    }
  }
  if (anyEnded) {
    std::erase_if(marketEvents, [this](const MarketEvent& e) { return time >= e.end; });
  }

  // The running events rebuild their markets' shocks from 1, so that two
  // events on one market multiply and an event just ended leaves no trace.
  rebuildMarketShocksFromEvents();
  for (MarketEvent& e : marketEvents) {
    if (!marketEventActive(e, time) || !validMarket(e.market)) continue;
    if (!e.announced) {
      const std::string where = validStar(e.market) ? " at " + cluster.stars[e.market].name : std::string(" at a colony");
      const char* direction = marketEventIsCrash(e.type) ? ": prices crash" : ": prices surge";
      pushNews(std::string(marketEventNewsName(e.type)) + where + direction, 1);
      e.announced = true;
    }
  }
}

void Game::rebuildMarketShocksFromEvents() {
  const int marketCount = static_cast<int>(markets.size());
  auto validMarket = [marketCount](int m) { return m >= 0 && m < marketCount; };
  for (const MarketEvent& e : marketEvents) {
    if (!marketEventActive(e, time) || !validMarket(e.market)) continue;
    Market& m = markets[e.market];
    m.shocks.assign(m.prices.size(), 1.0);
  }
  for (const MarketEvent& e : marketEvents) {
    if (!marketEventActive(e, time) || !validMarket(e.market)) continue;
    std::vector<double>& shocks = markets[e.market].shocks;
    const double factor = marketEventShockFactor(e);
    for (int element : e.elements) {
      if (element >= 0 && element < static_cast<int>(shocks.size())) shocks[element] *= factor;
    }
  }
}
