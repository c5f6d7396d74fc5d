// The simulation tick: advances the clock and runs every periodic pass of the
// world in a fixed order. Expensive passes spread their work over ticks with
// their own cursors and accumulators in the Game.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/save_fields.h"

namespace {

// Every money figure of a game, list by list: visit(list, slot, range) for
// each list of records, slot(record) giving the figure of one record, range
// the one a save keeps it in (wallets, treasuries and vaults are never
// negative).
template <class G, class Visit>
void visitMoney(G& g, Visit&& visit) {
  using saverange::ANY;
  using saverange::HELD;
  visit(g.agents, [](auto& a) -> auto& { return a.credits; }, HELD);
  visit(g.factions, [](auto& f) -> auto& { return f.treasury; }, HELD);
  for (double Faction::*figure : {&Faction::strategicTreasury, &Faction::fleetBudget, &Faction::shareBudget,
                                  &Faction::expansionReserve}) {
    visit(g.factions, [figure](auto& f) -> auto& { return f.*figure; }, ANY);
  }
  visit(g.colonies, [](auto& c) -> auto& { return c.vault; }, HELD);
  visit(g.shareBookValue, [](auto& v) -> auto& { return v; }, ANY);
  visit(g.shareIncome, [](auto& v) -> auto& { return v; }, ANY);
  visit(g.licenceBook, [](auto& l) -> auto& { return l.paid; }, ANY);
  visit(g.licenceBook, [](auto& l) -> auto& { return l.buybackPrice; }, ANY);
}

// The second wall behind the loader's ranges: money a tick would leave as no
// number (an overflow, or infinity less infinity) keeps the value it had
// before the tick, and money a tick would take beyond the range a save keeps
// it in stops at its end, so a game can always be saved. Hull wallets, faction
// treasuries and budgets, colony vaults, the powers' book values and incomes
// and what each licence has paid and owes are held. A game whose money stays
// finite is untouched.
// (Stocks are held by the market update and trades themselves; populations
// only grow by whole people, at most 10^18 a tick, from values the loader
// holds far below where that could overflow.)
class MoneyWall {
 public:
  explicit MoneyWall(Game& g) : g_(g) {
    visitMoney(std::as_const(g), [this](const auto& list, auto slot, const SaveRange&) {
      std::vector<double>& kept = lists_.emplace_back();
      kept.reserve(list.size());
      for (const auto& record : list) kept.push_back(slot(record));
    });
  }

  MoneyWall(const MoneyWall&) = delete;
  MoneyWall& operator=(const MoneyWall&) = delete;

  // When the tick ends, however it ends. Records the tick added have no
  // value to go back to; they start finite.
  ~MoneyWall() {
    std::size_t next = 0;
    visitMoney(g_, [this, &next](auto& list, auto slot, const SaveRange& range) {
      const std::vector<double>& kept = lists_[next++];
      const std::size_t n = std::min(kept.size(), list.size());
      for (std::size_t i = 0; i < n; ++i) {
        double& value = slot(list[i]);
        if (!std::isfinite(value)) value = kept[i];
        // Beyond its range it stops at the end it passed (a residue stays).
        if (!range.holds(value)) value = std::clamp(value, range.lo, range.hi);
      }
      // Records the tick added are held the same way.
      for (std::size_t i = n; i < list.size(); ++i) {
        double& value = slot(list[i]);
        if (std::isfinite(value) && !range.holds(value)) value = std::clamp(value, range.lo, range.hi);
      }
    });
  }

 private:
  Game& g_;
  std::vector<std::vector<double>> lists_;
};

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
  const MoneyWall wall(*this);
  // The clock stops where a save can no longer hold it.
  time = std::min(time + dt, saverange::TIME_LIMIT);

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
  // The contract pass has just walked the list and, unless it posted
  // offers, made the index on the way.
  const ContractIndexSpan contractIndexSpan(*this, ContractIndexSpan::Made::BySweep);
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
