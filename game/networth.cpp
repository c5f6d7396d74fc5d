// The player's net worth: wallets, account, money in flight, colony vaults,
// shares, exotic matter aboard and the hulls themselves.
#include <algorithm>

#include "game/game.h"
#include "world/ship.h"

// ---- net worth ----------------------------------------------------------------

NetWorth Game::playerNetWorth() const {
  NetWorth worth;
  const std::vector<ShipClass>& classes = shipClasses();
  const std::vector<ExoticDef>& exotics = exoticDefs();
  for (const Agent& agent : agents) {
    if (!agent.playerSide) continue;
    // A negative balance counts as 0, so an agent's debt never lowers the sum.
    worth.wallets += std::max(0.0, agent.credits);
    const double aboard[EXOTIC_KIND_COUNT] = {agent.ship.antimatter, agent.ship.neutronium, agent.ship.condensate};
    for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) {
      // The negated test also skips NaN amounts, not only zero and negative ones.
      if (!(aboard[k] > 0.0)) continue;
      double unit = validStar(agent.star) ? exoticPriceAt(agent.star, k) : 0.0;
      // Without a positive local price (an invalid star, a price of 0 or NaN) the matter counts at
      // half its base price: 10 units with a base of 40 add 200.
      if (!(unit > 0.0)) unit = 0.5 * exotics[k].basePrice;
      worth.exotics += aboard[k] * unit;
    }
    // The hull adds the list price of the first class whose name matches the ship's. A name that
    // matches no class adds nothing.
    for (const ShipClass& shipClass : classes) {
      if (shipClass.name == agent.ship.name) {
        worth.hulls += shipClass.price;
        break;
      }
    }
  }
  // The account, money in flight and colony vaults belong to the faction, so without a valid
  // player faction they keep their defaults.
  if (validFaction(playerFaction)) {
    worth.account = factionClearedTreasury(playerFaction);
    worth.inFlight = factionCreditsInFlight(playerFaction);
    for (const Colony& colony : colonies) {
      if (validStar(colony.star) && cluster.stars[colony.star].owner == playerFaction) {
        worth.vaults += std::max(0.0, colony.vault);
      }
    }
  }
  worth.shares = playerShareValue();
  worth.total = worth.wallets + worth.account + worth.inFlight + worth.vaults + worth.shares + worth.exotics +
                worth.hulls;
  return worth;
}
