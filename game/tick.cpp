// The simulation tick: advances the clock and runs every periodic pass of the
// world in a fixed order. Expensive passes spread their work over ticks with
// their own cursors and accumulators in the Game.
#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace {

// Credit floats whose clear time has come leave the list; the rest keep
// their order. Clearing moves no money: the sums are already in treasuries.
void removeClearedFloats(std::vector<CreditFloat>& floats, double now) {
  floats.erase(std::remove_if(floats.begin(), floats.end(),
                              [now](const CreditFloat& f) { return f.clearTime <= now; }),
               floats.end());
}

}  // namespace

void Game::update(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  dt = std::min(dt, 100.0);
  time += dt;

  if (routeCacheTime < 0.0 || time - routeCacheTime >= 1000.0) rebuildRouteCache();
  updateMarkets(dt);
  updateMarketEvents(dt);
  updateColonies(dt);
  updateMining(dt);
  updateFactions(dt);
  updateContracts(dt);
  updateAgents(dt);
  updateDistress(dt);
  processSignals();
  updateAnomalies(dt);
  updateLicence(dt);

  // Research from trade, once a game year: the profit of the player's hulls
  // since the last step feeds the CHARM track; a remainder above the year is
  // dropped.
  researchTimer += dt;
  if (researchTimer >= 1.0) {
    if (pendingTradeProfit > 0.0) {
      addResearch(4.0 * std::log10(pendingTradeProfit / 1000.0 + 1.0), 1);
      pendingTradeProfit = 0.0;
    }
    researchTimer = 0.0;
  }

  removeClearedFloats(creditFloats, time);

  if (!validAgent(playerAgent)) return;
  // While the player's ship is docked, the player's faction sees its star.
  if (!agents[playerAgent].ship.inTransit) {
    observeStar(agents[playerAgent].star);
    // Every job the docked hull holds is offered for completion.
    agentCompleteContracts(playerAgent);
  }
  const Agent& hull = agents[playerAgent];

  // Wallet check: a change of the flown hull's credits that no journal line
  // of this tick explains becomes a balance line. The baseline belongs to one
  // hull; after a switch of hull the comparison starts again silently.
  const double credits = hull.credits;
  if (lastPlayerCredits >= 0.0 && lastPlayerCreditsAgent == playerAgent) {
    const double change = credits - lastPlayerCredits - journaledCredits;
    if (std::fabs(change) > 0.01) pushJournal(JournalKind::Balance, "", change, hull.star);
  }
  journaledCredits = 0.0;
  lastPlayerCredits = credits;
  lastPlayerCreditsAgent = playerAgent;
}
