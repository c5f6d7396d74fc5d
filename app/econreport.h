#pragma once
// The economy report of --econreport: a world of its own run for forty game
// years, then where the player starts, the stars near it, the most
// profitable single-element cargo runs to them and the strain of the
// cluster's markets, in Russian on standard output.
#include <cstdio>
#include <utility>
#include <vector>

struct Game;

// One candidate cargo run from the start star.
struct Deal {
  double profit = 0.0;     // units carried x (sell price - buy price)
  int element = -1;
  int star = -1;           // destination
  double buyPrice = 0.0;   // start market, credits per unit
  double sellPrice = 0.0;  // destination market
  double distance = 0.0;   // light years, straight line
};

// What the report prints, worked out from a world.
struct EconReport {
  int startStar = 0;
  std::vector<std::pair<double, int>> neighbours;  // (distance, star), nearest first, at most 12
  std::vector<Deal> deals;                         // every deal, most profitable first
  double strainMean = 0.0;
  double strainMax = 0.0;
};

// Neighbours closer than this many light years join the report.
inline constexpr double ECON_REPORT_RADIUS = 25.0;
inline constexpr std::size_t ECON_REPORT_NEIGHBOURS = 12;
inline constexpr std::size_t ECON_REPORT_DEALS = 15;

// Builds the report's world: stars from the default seed, then forty
// one-year ticks. workers as for Game::init (0: one per hardware thread).
void buildEconReportWorld(Game& game, unsigned long long stars, unsigned workers);
EconReport computeEconReport(const Game& game);
// Prints the report of a prepared world; false when out could not be written.
bool writeEconReport(const Game& game, std::FILE* out);
// The whole --econreport run on standard output: 0, or 1 with one line on
// standard error when standard output cannot be written.
int runEconReport();
