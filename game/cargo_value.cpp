/*
 * Values only the first item in the agent's hold at the star's market price, and returns 0
 * whenever the star, hold, element or price list rules that out.
 */
#include "game/cargo_value.h"

#include "game/game.h"
#include "world/element.h"

double cargoValueAt(const Game& game, const Agent& agent, int star) {
  if (!game.validStar(star) || star >= static_cast<int>(game.markets.size())) return 0.0;
  if (agent.ship.cargo.empty()) return 0.0;
  const Resource& item = agent.ship.cargo.front();
  const int element = elementIndex(item.name);
  const std::vector<double>& prices = game.markets[star].prices;
  if (element < 0 || element >= static_cast<int>(prices.size())) return 0.0;
  // For example, a price of 12.5 and an amount of 4 give 50.
  return prices[element] * item.amount;
}
