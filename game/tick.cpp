// The simulation tick: advances the clock and runs every periodic pass of the
// world in a fixed order. Expensive passes spread their work over ticks with
// their own cursors and accumulators in the Game.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/agents_internal.h"
#include "game/game.h"

namespace {

// Credit floats whose clear time has come leave the list; the rest keep
// their order. Clearing moves no money: the sums are already in treasuries.
void removeClearedFloats(std::vector<CreditFloat>& floats, double now) {
  floats.erase(std::remove_if(floats.begin(), floats.end(),
                              [now](const CreditFloat& f) { return f.clearTime <= now; }),
               floats.end());
}

// Times the passes of a tick for the benchmarks when asked to: each mark
// closes the pass before it.
class PassClock {
 public:
  explicit PassClock(Game& g) : g_(g), on_(g.tickTimes.timed) {
    if (on_) start();
  }
  void mark(int pass) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    const int rows = g_.routeTable ? g_.routeTable->builtRows() : 0;
    g_.tickTimes.seconds[pass] = std::chrono::duration<double>(now - last_).count();
    g_.tickTimes.rows[pass] = rows - rows_;
    last_ = now;
    rows_ = rows;
  }

 private:
  void start() {
    last_ = std::chrono::steady_clock::now();
    rows_ = g_.routeTable ? g_.routeTable->builtRows() : 0;
  }
  Game& g_;
  bool on_;
  std::chrono::steady_clock::time_point last_;
  int rows_ = 0;
};

}  // namespace

const char* const Game::TickTimes::NAMES[Game::TickTimes::PASSES] = {
    "routes", "markets", "events", "colonies", "mining", "factions", "contracts", "agents",
    "distress", "signals", "anomalies", "licence", "research", "player", "wallet"};

void Game::update(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  dt = std::min(dt, 100.0);
  time += dt;

  PassClock clock(*this);
  if (routeCacheTime < 0.0 || time - routeCacheTime >= 1000.0) rebuildRouteCache();
  clock.mark(0);
  updateMarkets(dt);
  clock.mark(1);
  updateMarketEvents(dt);
  clock.mark(2);
  updateColonies(dt);
  clock.mark(3);
  updateMining(dt);
  clock.mark(4);
  updateFactions(dt);
  clock.mark(5);
  updateContracts(dt);
  clock.mark(6);
  // From here to the end of the tick no pass compacts the contract list.
  const ContractIndexSpan contractIndexSpan(*this);
  updateAgents(dt);
  clock.mark(7);
  updateDistress(dt);
  clock.mark(8);
  processSignals();
  clock.mark(9);
  updateAnomalies(dt);
  clock.mark(10);
  updateLicence(dt);
  clock.mark(11);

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
  clock.mark(12);

  if (!validAgent(playerAgent)) return;
  // While the player's ship is docked, the player's faction sees its star.
  if (!agents[playerAgent].ship.inTransit) {
    observeStar(agents[playerAgent].star);
    // Every job the docked hull holds is offered for completion.
    agentCompleteContracts(playerAgent);
  }
  clock.mark(13);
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
  clock.mark(14);
}
