#pragma once
// The passes of the simulation tick by name, and what may watch them run.
// Game::update runs its passes in a fixed order from one table; an observer
// given to it hears of each pass as it ends. Nothing of the observer is part
// of the game: timing lives in the benchmarks, checks in the tests.

struct Game;

// Watches one run of Game::update: told when the tick starts (after the
// clock has advanced) and when each pass has run, with the pass's place in
// the table. It reads the game and leaves it as it is.
class TickObserver {
 public:
  virtual ~TickObserver() = default;
  virtual void tickStarts(const Game& game) { (void)game; }
  virtual void passEnds(const Game& game, int pass) = 0;
  // Told around each decision a computer hull's role step takes.
  virtual void decisionStarts() {}
  virtual void decisionEnds() {}
};

// The passes of a tick, in the order they run.
constexpr int TICK_PASSES = 15;
// The name of each pass ("routes", "markets", "events", "colonies",
// "mining", "factions", "contracts", "agents", "distress", "signals",
// "anomalies", "licence", "research", "player", "wallet"); "" for a number
// outside 0..TICK_PASSES-1.
const char* tickPassName(int pass);
