// Exotic matter at a star: the stock of each kind drawn back toward its
// target since the star's market was last traded, its price and whether the
// star trades exotics at all.
#include <algorithm>

#include "game/game.h"

double Game::exoticStockAt(int star, int kind) const {
  if (!validStar(star) || kind < 0 || kind >= EXOTIC_KIND_COUNT) return 0.0;
  const ClusterStar& s = cluster.stars[star];
  const double target = exoticTargetStock(s, kind);
  if (!(target > 0.0)) return 0.0;
  for (const ExoticStock& record : exoticStocks) {
    if (record.star != star) continue;
    return exoticRelaxStock(s, kind, record.stock[kind], std::max(0.0, time - record.time));
  }
  return target;
}

double Game::exoticPriceAt(int star, int kind) const {
  if (!validStar(star) || kind < 0 || kind >= EXOTIC_KIND_COUNT) return 0.0;
  return ::exoticPriceAt(cluster.stars[star], kind, exoticStockAt(star, kind), clusterLevel);
}

bool Game::exoticMarketAt(int star) const {
  if (!validStar(star)) return false;
  return exoticStarHasMarket(cluster.stars[star]);
}
