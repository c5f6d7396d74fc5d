#pragma once
// What each pass of a tick costs: an observer of Game::update that times
// the passes on the wall clock and counts the route rows searched during
// each, and adds up the time the role step's decisions take. The game knows
// nothing of it.
#include <chrono>

#include "game/game.h"
#include "game/tick.h"

// The figures of one tick, pass by pass in the tick's order (tickPassName).
struct PassFigures {
  double seconds[TICK_PASSES] = {};
  int rows[TICK_PASSES] = {};
};

class PassTimer : public TickObserver {
 public:
  // The last tick's figures.
  PassFigures last;
  // The run time of every role decision since the timer was made.
  double decisionSeconds = 0.0;

  void tickStarts(const Game& game) override {
    last = PassFigures();
    rows_ = builtRows(game);
    mark_ = std::chrono::steady_clock::now();
  }
  void passEnds(const Game& game, int pass) override {
    const auto now = std::chrono::steady_clock::now();
    const int rows = builtRows(game);
    last.seconds[pass] = std::chrono::duration<double>(now - mark_).count();
    last.rows[pass] = rows - rows_;
    mark_ = now;
    rows_ = rows;
  }
  void decisionStarts() override { decisionMark_ = std::chrono::steady_clock::now(); }
  void decisionEnds() override {
    decisionSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - decisionMark_).count();
  }

 private:
  static int builtRows(const Game& game) { return game.routeTable ? game.routeTable->builtRows() : 0; }
  std::chrono::steady_clock::time_point mark_;
  std::chrono::steady_clock::time_point decisionMark_;
  int rows_ = 0;
};
