// The transaction log across a save and a load: a payment made with the clock
// stopped is logged before the save is written, so the loaded game keeps the
// log the game that saved keeps; a load, and a new game, start the wallet
// check from the wallet they start with.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "game/game.h"
#include "tests/built_world.h"
#include "tests/game/save_world.h"

namespace {

// Seed 7's world of 24 stars, the player's hull docked at its start star.
const Game& walletLogWorld() { return builtWorld<7, 24>(); }

Agent& flown(Game& g) { return g.agents[static_cast<std::size_t>(g.playerAgent)]; }

// The first element the player's star sells, with at least amount in stock.
int elementOnSale(const Game& g, double amount) {
  const Market& m = g.markets[static_cast<std::size_t>(g.agents[static_cast<std::size_t>(g.playerAgent)].star)];
  for (std::size_t e = 0; e < m.prices.size() && e < m.stock.size(); ++e) {
    if (m.prices[e] > 1.0 && m.stock[e].amount > amount) return static_cast<int>(e);
  }
  return -1;
}

// The journal's lines from the index on, every field of each.
using LogLine = std::tuple<int, double, int, double, std::string>;
std::vector<LogLine> logFrom(const Game& g, std::size_t from) {
  std::vector<LogLine> lines;
  for (std::size_t i = from; i < g.journal.size(); ++i) {
    const Transaction& t = g.journal[i];
    lines.emplace_back(static_cast<int>(t.kind), t.time, t.star, t.amount, t.text);
  }
  return lines;
}

double sumFrom(const Game& g, std::size_t from) {
  double sum = 0.0;
  for (std::size_t i = from; i < g.journal.size(); ++i) sum += g.journal[i].amount;
  return sum;
}

}  // namespace

// With the clock stopped the player buys an element, sells part of it and
// has the hull repaired, then saves; the game that saved and the game loaded
// from its file play three ticks each. Their logs are the same line for line,
// the payments are in them, and the log adds up to the wallet's change.
TEST(WalletLog, PaymentsMadeWithTheClockStoppedOutliveASaveAndALoad) {
  Game g = walletLogWorld();
  g.update(0.01);  // the game has run: the wallet check has its baseline
  const std::size_t from = g.journal.size();
  const double start = flown(g).credits;
  const int element = elementOnSale(g, 10.0);
  ASSERT_GE(element, 0);
  ASSERT_TRUE(g.agentBuyElementAmount(g.playerAgent, element, 5.0)) << g.statusText;
  const double afterBuy = flown(g).credits;
  ASSERT_LT(afterBuy, start - 0.01);
  ASSERT_TRUE(g.agentSellCargoAmount(g.playerAgent, 2.0, element)) << g.statusText;
  const double afterSale = flown(g).credits;
  ASSERT_GT(afterSale, afterBuy + 0.01);
  Ship& ship = flown(g).ship;
  ship.hull = ship.maxHull - 10.0;
  ASSERT_TRUE(g.playerRepairHull()) << g.statusText;
  ASSERT_LT(flown(g).credits, afterSale - 0.01);

  const double atSave = flown(g).credits;
  const double savedAt = g.time;
  const int savedStar = flown(g).star;
  saveworld::TempFile file("wallet_log.save");
  ASSERT_TRUE(g.saveToFile(file.path())) << g.statusText;
  Game loaded;
  ASSERT_TRUE(loaded.loadFromFile(file.path())) << loaded.statusText;
  for (int tick = 0; tick < 3; ++tick) {
    g.update(0.01);
    loaded.update(0.01);
  }
  const std::vector<LogLine> kept = logFrom(g, from);
  EXPECT_EQ(logFrom(loaded, from), kept);
  EXPECT_EQ(sumFrom(loaded, from), sumFrom(g, from));
  // The three payments are one line, logged at the save at the hull's star.
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front(), LogLine(static_cast<int>(JournalKind::Balance), savedAt, savedStar, atSave - start, ""));
  // Every line of the log, none missing: each tick lets at most a cent go
  // unlogged.
  EXPECT_NEAR(sumFrom(loaded, from), flown(loaded).credits - start, 0.04);
  EXPECT_NEAR(sumFrom(g, from), flown(g).credits - start, 0.04);
}

// A purchase made after a load (or in a new game) before the clock has run
// is logged by the first tick, as it is in the game that saved.
TEST(WalletLog, APurchaseBeforeTheFirstTickIsLogged) {
  Game played = walletLogWorld();
  played.update(0.01);
  saveworld::TempFile file("wallet_log_first.save");
  ASSERT_TRUE(played.saveToFile(file.path())) << played.statusText;
  Game loaded;
  ASSERT_TRUE(loaded.loadFromFile(file.path())) << loaded.statusText;

  struct Case {
    const char* name;
    Game game;
  } cases[] = {{"the game that saved", played}, {"a loaded game", loaded}, {"a new game", walletLogWorld()}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game& g = c.game;
    const std::size_t from = g.journal.size();
    const double start = flown(g).credits;
    const int element = elementOnSale(g, 10.0);
    ASSERT_GE(element, 0);
    ASSERT_TRUE(g.agentBuyElementAmount(g.playerAgent, element, 5.0)) << g.statusText;
    const double paid = flown(g).credits - start;
    ASSERT_LT(paid, -0.01);
    g.update(0.01);
    if (g.journal.size() == from) {
      ADD_FAILURE() << "no line for the purchase";
      continue;
    }
    const Transaction& line = g.journal[from];
    EXPECT_EQ(line.kind, JournalKind::Balance);
    EXPECT_EQ(line.star, flown(g).star);
    EXPECT_EQ(line.time, g.time);
    EXPECT_NEAR(line.amount, paid, 1e-9);
  }
}
