// The simulation tick: advances the clock and runs every periodic pass of the
// world in a fixed order. Expensive passes spread their work over ticks with
// their own cursors and accumulators in the Game.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game.h"

namespace {

// Credit floats whose clear time has come leave the list; the rest keep
// their order. Clearing moves no money: the sums are already in treasuries.
void removeClearedFloats(std::vector<CreditFloat>& floats, double now) {
  floats.erase(std::remove_if(floats.begin(), floats.end(),
                              [now](const CreditFloat& f) { return f.clearTime <= now; }),
               floats.end());
}

// The second wall behind the loader's ranges: money a tick would leave as no
// number (an overflow, or infinity less infinity) keeps the value it had
// before the tick, so a game can always be saved. Hull wallets, faction
// treasuries and budgets, colony vaults and the powers' book values and
// incomes are held; records the tick adds start from finite values. A game
// whose money stays finite is untouched.
// (Stocks are held by the market update and trades themselves; populations
// only grow by whole people, at most 10^18 a tick, from values the loader
// holds far below where that could overflow.)
class MoneyWall {
 public:
  explicit MoneyWall(const Game& g) {
    values_.reserve(g.agents.size() + FACTION_FIGURES * g.factions.size() + g.colonies.size() +
                    g.shareBookValue.size() + g.shareIncome.size());
    for (const Agent& a : g.agents) values_.push_back(a.credits);
    for (const Faction& f : g.factions) {
      for (double Faction::*figure : FACTION_MONEY) values_.push_back(f.*figure);
    }
    for (const Colony& c : g.colonies) values_.push_back(c.vault);
    values_.insert(values_.end(), g.shareBookValue.begin(), g.shareBookValue.end());
    values_.insert(values_.end(), g.shareIncome.begin(), g.shareIncome.end());
    agents_ = g.agents.size();
    factions_ = g.factions.size();
    colonies_ = g.colonies.size();
    bookValues_ = g.shareBookValue.size();
    incomes_ = g.shareIncome.size();
  }

  void hold(Game& g) const {
    std::size_t k = 0;
    for (std::size_t i = 0; i < agents_; ++i, ++k) {
      if (i < g.agents.size()) keepFinite(g.agents[i].credits, values_[k]);
    }
    for (std::size_t i = 0; i < factions_; ++i) {
      for (double Faction::*figure : FACTION_MONEY) {
        if (i < g.factions.size()) keepFinite(g.factions[i].*figure, values_[k]);
        ++k;
      }
    }
    for (std::size_t i = 0; i < colonies_; ++i, ++k) {
      if (i < g.colonies.size()) keepFinite(g.colonies[i].vault, values_[k]);
    }
    holdList(g.shareBookValue, bookValues_, k);
    holdList(g.shareIncome, incomes_, k);
  }

 private:
  static constexpr std::size_t FACTION_FIGURES = 5;
  static constexpr double Faction::*FACTION_MONEY[FACTION_FIGURES] = {
      &Faction::treasury, &Faction::strategicTreasury, &Faction::fleetBudget, &Faction::shareBudget,
      &Faction::expansionReserve};

  static void keepFinite(double& value, double before) {
    if (!std::isfinite(value)) value = before;
  }
  void holdList(std::vector<double>& list, std::size_t count, std::size_t& k) const {
    for (std::size_t i = 0; i < count; ++i, ++k) {
      if (i < list.size()) keepFinite(list[i], values_[k]);
    }
  }

  std::vector<double> values_;
  std::size_t agents_ = 0, factions_ = 0, colonies_ = 0, bookValues_ = 0, incomes_ = 0;
};

}  // namespace

void Game::update(double dt) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  dt = std::min(dt, 100.0);
  const MoneyWall wall(*this);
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

  // While the player's ship is docked, the player's faction sees its star.
  if (validAgent(playerAgent) && !agents[playerAgent].ship.inTransit) {
    observeStar(agents[playerAgent].star);
    // Every job the docked hull holds is offered for completion.
    agentCompleteContracts(playerAgent);
  }
  wall.hold(*this);
  if (!validAgent(playerAgent)) return;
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
