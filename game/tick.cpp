// The simulation tick: advances the clock and runs every periodic pass of the
// world in a fixed order, from one table of named passes. Expensive passes
// spread their work over ticks with their own cursors and accumulators in the
// Game.
#include "game/tick.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/save_rows.h"
#include "world/limits.h"

namespace {

// The second wall behind the loader's ranges: money a tick would leave as no
// number (an overflow, or infinity less infinity) keeps the value it had
// before the tick, and money a tick would take beyond the range a save keeps
// it in stops at its end, so a game can always be saved. The money is every
// field the save's rows keep with a money range (game/save_rows.h): hull
// wallets and cost bases, faction treasuries, budgets and reserves, colony
// vaults, credit floats, what each licence has paid and owes, the powers'
// book values and incomes, what the player's shares cost, bounties paid and
// the trade profit owed to research. A game whose money stays finite and in
// its ranges is untouched.
// (Stocks are held by the market update and trades themselves, colony
// people, development and research by their own updates at their limits.)
class MoneyWall {
 public:
  explicit MoneyWall(Game& g) : g_(g), kept_(keptMoney) {
    kept_.rowEnds.clear();
    std::size_t n = 0;
    saverows::visitMoney(std::as_const(g), [this, &n](const char*, auto&& each) {
      each([this, &n](const auto& field) {
        if (n == kept_.values.size()) kept_.values.resize(std::max<std::size_t>(64, 2 * n));
        kept_.values[n++] = field.value;
      });
      kept_.rowEnds.push_back(n);
    });
  }

  MoneyWall(const MoneyWall&) = delete;
  MoneyWall& operator=(const MoneyWall&) = delete;

  // When the tick ends, however it ends. Figures of records the tick added
  // have no value to go back to; they start finite.
  ~MoneyWall() {
    std::size_t row = 0;
    saverows::visitMoney(g_, [this, &row](const char*, auto&& each) {
      std::size_t i = row == 0 ? 0 : kept_.rowEnds[row - 1];
      const std::size_t end = kept_.rowEnds[row++];
      const double* kept = kept_.values.data();
      each([kept, end, &i](const auto& field) {
        double& value = field.value;
        const bool added = i >= end;
        if (!added && !std::isfinite(value)) value = kept[i];
        ++i;
        // Beyond its range a figure stops at the end it passed (a residue
        // stays); one the tick added, once it is a number.
        if ((!added || std::isfinite(value)) && !field.range.holds(value)) {
          value = std::clamp(value, field.range.lo, field.range.hi);
        }
      });
    });
  }

 private:
  // The money a wall keeps, row after row, and where each row's figures end:
  // one store per thread (a tick never starts another on its thread), its
  // room kept from tick to tick.
  struct KeptMoney {
    std::vector<double> values;
    std::vector<std::size_t> rowEnds;
  };
  static thread_local KeptMoney keptMoney;

  Game& g_;
  KeptMoney& kept_;
};
thread_local MoneyWall::KeptMoney MoneyWall::keptMoney;

// Credit floats whose clear time has come leave the list; the rest keep
// their order. Clearing moves no money: the sums are already in treasuries.
void removeClearedFloats(std::vector<CreditFloat>& floats, double now) {
  floats.erase(std::remove_if(floats.begin(), floats.end(),
                              [now](const CreditFloat& f) { return f.clearTime <= now; }),
               floats.end());
}

// What the passes of one tick share: the game, the step, the observer (null
// for none), and the contract index, kept live from the agent pass to the end
// of the tick. The run ends with the tick, however it ends, and the observer
// with it: the game never holds it.
struct TickRun {
  Game& game;
  double dt;
  TickObserver* observer;
  std::optional<ContractIndexSpan> contractIndex;
};

// The route table, made anew when there is none or it is 1000 years old.
void refreshRoutes(TickRun& run) {
  Game& g = run.game;
  if (g.routeCacheTime < 0.0 || g.time - g.routeCacheTime >= 1000.0) g.rebuildRouteCache();
}

// From here to the end of the tick no pass compacts the contract list. The
// contract pass has just walked the list and, unless it posted offers, made
// the index on the way.
void moveHulls(TickRun& run) {
  run.contractIndex.emplace(run.game, ContractIndexSpan::Made::BySweep);
  run.game.updateAgents(run.dt, run.observer);
}

// Research from trade, once a game year: the profit of the player's hulls
// since the last step feeds the CHARM track; a remainder above the year is
// dropped. Credit floats whose clear time has come leave with it.
void researchFromTrade(TickRun& run) {
  Game& g = run.game;
  g.researchTimer += run.dt;
  if (g.researchTimer >= 1.0) {
    if (g.pendingTradeProfit > 0.0) {
      g.addResearch(4.0 * std::log10(g.pendingTradeProfit / 1000.0 + 1.0), 1);
      g.pendingTradeProfit = 0.0;
    }
    g.researchTimer = 0.0;
  }
  removeClearedFloats(g.creditFloats, g.time);
}

// While the player's ship is docked, the player's faction sees its star and
// every job the docked hull holds is offered for completion.
void playerAtStar(TickRun& run) {
  Game& g = run.game;
  if (!g.validAgent(g.playerAgent) || g.agents[g.playerAgent].ship.inTransit) return;
  g.observeStar(g.agents[g.playerAgent].star);
  g.agentCompleteContracts(g.playerAgent);
}

struct TickPass {
  const char* name;
  void (*run)(TickRun&);
};

// The tick, pass by pass, in the order the world depends on.
constexpr TickPass TICK_TABLE[] = {
    {"routes", refreshRoutes},
    {"markets", [](TickRun& r) { r.game.updateMarkets(r.dt); }},
    {"events", [](TickRun& r) { r.game.updateMarketEvents(r.dt); }},
    {"colonies", [](TickRun& r) { r.game.updateColonies(r.dt); }},
    {"mining", [](TickRun& r) { r.game.updateMining(r.dt); }},
    {"factions", [](TickRun& r) { r.game.updateFactions(r.dt); }},
    {"contracts", [](TickRun& r) { r.game.updateContracts(r.dt); }},
    {"agents", moveHulls},
    {"distress", [](TickRun& r) { r.game.updateDistress(r.dt); }},
    {"signals", [](TickRun& r) { r.game.processSignals(); }},
    {"anomalies", [](TickRun& r) { r.game.updateAnomalies(r.dt); }},
    {"licence", [](TickRun& r) { r.game.updateLicence(r.dt); }},
    {"research", researchFromTrade},
    {"player", playerAtStar},
    {"wallet", [](TickRun& r) { r.game.journalWalletChange(); }},
};
static_assert(std::size(TICK_TABLE) == TICK_PASSES);

}  // namespace

// A change of the flown hull's credits that no journal line since the last
// check explains becomes a balance line. The baseline belongs to one hull;
// after a switch of hull the comparison starts again silently (takeHelm
// has logged the old hull's change before the switch).
void Game::journalWalletChange() {
  if (!validAgent(playerAgent)) return;
  const Agent& hull = agents[playerAgent];
  const double credits = hull.credits;
  if (lastPlayerCredits >= 0.0 && lastPlayerCreditsAgent == playerAgent) {
    const double change = credits - lastPlayerCredits - journaledCredits;
    if (std::fabs(change) > 0.01) pushJournal(JournalKind::Balance, "", change, hull.star);
  }
  journaledCredits = 0.0;
  lastPlayerCredits = credits;
  lastPlayerCreditsAgent = playerAgent;
}

void Game::takeHelm(int agent) {
  if (agent == playerAgent) return;
  journalWalletChange();  // what the hull that leaves the helm paid, as its own line
  playerAgent = agent;
  journalWalletChange();  // the new hull's wallet is the baseline: what it pays from now on is logged
}

const char* tickPassName(int pass) { return pass >= 0 && pass < TICK_PASSES ? TICK_TABLE[pass].name : ""; }

void Game::update(double dt) { update(dt, nullptr); }

void Game::update(double dt, TickObserver* observer) {
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  dt = std::min(dt, UPDATE_STEP_LIMIT);
  const MoneyWall wall(*this);
  // The clock stops where a save can no longer hold it.
  time = std::min(time + dt, TIME_LIMIT);

  TickRun run{*this, dt, observer, std::nullopt};
  if (observer != nullptr) observer->tickStarts(*this);
  for (int pass = 0; pass < TICK_PASSES; ++pass) {
    TICK_TABLE[pass].run(run);
    if (observer != nullptr) observer->passEnds(*this, pass);
  }
}
