// The objective ladder: fourteen fixed steps that walk a new player through
// the game's features in order, each done exactly while its condition holds,
// followed by the situational alerts. Built afresh from the Game every frame;
// it keeps nothing and awards nothing.
#include <algorithm>
#include <cstddef>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/panels.h"

namespace UI {

namespace {

// How many distress calls the player's hull can hear now.
std::size_t playerAudibleDistressCalls(const Game& game) { return game.audibleDistress(game.playerAgent).size(); }

// Adds the player's reputation with every faction, so a loss with one faction can cancel a gain
// with another. The "TAKE A JOB" step counts as done only while this sum is above zero, and with
// no factions the sum is 0, which leaves that step open.
double playerReputationSum(const Game& game) {
  double sum = 0.0;
  for (int f = 0; f < static_cast<int>(game.factions.size()); ++f) sum += game.factionReputationOf(f);
  return sum;
}

// The scan alert is raised only by an anomaly that is detected and not yet resolved. Undetected
// anomalies and anomalies already resolved never raise it.
bool anyAnomalyToScan(const Game& game) {
  return std::any_of(game.anomalies.begin(), game.anomalies.end(),
                     [](const Anomaly& a) { return a.detected && !a.resolved; });
}

}  // namespace

// Asks the Game how many distress calls the player's hull can hear, then builds the ladder with
// that count.
std::vector<ObjectiveStep> objectiveLadder(const Game& game) {
  return objectiveLadder(game, playerAudibleDistressCalls(game));
}

std::vector<ObjectiveStep> objectiveLadder(const Game& game, std::size_t audibleCalls) {
  std::vector<ObjectiveStep> steps;
  // Without a valid player agent the ladder is empty, so objectiveRowsShown returns no rows and
  // drawObjectivesPanel draws nothing.
  if (!game.validAgent(game.playerAgent)) return steps;
  const Agent& a = game.agents[static_cast<std::size_t>(game.playerAgent)];
  const Ship& ship = a.ship;
  // Each step's done flag is its condition read now, not a stored award. A step can therefore show
  // as open again, for example "UPGRADE" once every module has been removed.
  const ObjectiveStep fixed[14] = {
      {"TRADE: BUY (B) / SELL (Q)", a.tradeCount > 0, false},
      {"FLY THE SYSTEM: PRESS L", game.enteredLocalFlight, false},
      {"UPGRADE: SHIPYARD (U)", !ship.modules.empty(), false},
      {"SURVEY 10 MARKETS", game.playerSurveyedMarketCount() > 9, false},
      {"TAKE A JOB: JOBS BOARD", playerReputationSum(game) > 0.0, false},
      {"RESEARCH A CHROMOCORE", game.chromocoreCount > 0, false},
      {"MEET THE QUOTA - OR SETTLE IT (E)", game.licence().renewals >= 1, false},
      {"BUY A LICENCE (E), THEN A HULL (U)", game.playerShipCount() > 1, false},
      {"BUY A SYSTEM (C)", game.foundedCount > 0, false},
      {"FIT A CONTAINMENT BAY (Y)", game.playerRefitLevel(false) > 0, false},
      {"RUN EXOTIC MATTER (Y)", game.exoticsSold > 0.0, false},
      {"FORGE A CORE YOU CHOSE (Y)", game.forgedCores > 0, false},
      {"BUY INTO A POWER (E)", game.playerShareValue() > 0.0, false},
      {"PLATE THE HULL IN NEUTRONIUM", game.playerRefitLevel(true) > 0, false},
  };
  steps.assign(std::begin(fixed), std::end(fixed));

  // Alerts come after the fixed steps, are never done, and are marked urgent so that
  // objectiveRowsShown puts them below the fixed window.
  if (anyAnomalyToScan(game)) steps.push_back({"SCAN ANOMALY: PRESS K", false, true});
  // The 0.5 margin keeps the repair alert away for a hull only a fraction short of full.
  if (ship.hull < ship.maxHull - 0.5) steps.push_back({"REPAIR HULL: DOCK + PRESS J", false, true});
  // A rescue already under way replaces the distress-call alert, so at most three urgent items are
  // ever added.
  if (a.rescueTarget >= 0) {
    steps.push_back({a.rescueReached ? "CLOSING ON THE HULL" : "RUN TO THE BEACON", false, true});
  } else if (audibleCalls > 0) {
    steps.push_back({"DISTRESS CALL: PRESS H", false, true});
  }
  return steps;
}

std::vector<ObjectiveStep> objectiveRowsShown(const std::vector<ObjectiveStep>& ladder) {
  std::vector<ObjectiveStep> fixed, urgent;
  // Splits the ladder into fixed and urgent items and keeps the order of each.
  for (const ObjectiveStep& s : ladder) (s.urgent ? urgent : fixed).push_back(s);
  std::vector<ObjectiveStep> rows;
  if (!fixed.empty()) {
    std::size_t start = fixed.size() - 1;  // every step done: the last one
    for (std::size_t i = 0; i < fixed.size(); ++i) {
      if (!fixed[i].done) {
        // The window starts one step before the first open step so the last step done stays
        // visible. With steps 0 to 2 done and step 3 open, it starts at step 2.
        start = i > 0 ? i - 1 : 0;
        break;
      }
    }
    // Fixed rows and urgent rows together come to six: 2 urgent items leave 4 fixed rows, and 4
    // urgent items leave 2. Above 4 urgent items one fixed row is still shown.
    const std::size_t limit = urgent.size() > 4 ? 1 : 6 - urgent.size();
    const std::size_t end = std::min(fixed.size(), start + limit);
    rows.assign(fixed.begin() + static_cast<std::ptrdiff_t>(start), fixed.begin() + static_cast<std::ptrdiff_t>(end));
  }
  rows.insert(rows.end(), urgent.begin(), urgent.end());
  return rows;
}

int objectivesPanelTop(const Game& game) {
  // The panel sits 30 pixels lower for each faction, counting at most six, matching the faction
  // panel above it.
  return 66 + 30 * static_cast<int>(std::min<std::size_t>(game.factions.size(), 6));
}

void drawObjectivesPanel(SDL_Renderer* r, const Game& game, int W) {
  const std::vector<ObjectiveStep> rows = objectiveRowsShown(objectiveLadder(game));
  if (rows.empty()) return;
  const int top = objectivesPanelTop(game);
  // The panel is 30 pixels plus 13 per row high, and each row's line is at top + 26 + 13 per row
  // above it.
  panel(r, W - 260, top, 248, 30 + 13 * static_cast<int>(rows.size()));
  drawText(r, W - 250, top + 9, "OBJECTIVES", P::amber, 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = top + 26 + 13 * static_cast<int>(i);
    const ObjectiveStep& step = rows[i];
    // A done step shows a green "[X]" and dims its text. An open step shows a muted "[ ]" with
    // normal text.
    drawText(r, W - 250, y, step.done ? "[X]" : "[ ]", step.done ? P::green : P::muted, 1);
    drawText(r, W - 226, y, step.text, step.done ? P::muted : P::text, 1);
  }
}

}  // namespace UI
