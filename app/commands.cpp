#include "app/commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/localflight.h"
#include "app/mainloop.h"
#include "app/mapview.h"
#include "app/paths.h"
#include "game/game.h"
#include "game/robbery.h"
#include "text/i18n.h"

std::string robTargetTag(const Game& game, int agent) {
  if (!game.validAgent(agent)) return {};
  const Agent& a = game.agents[static_cast<std::size_t>(agent)];
  return a.ship.name + "|" + a.role + "|" + std::to_string(a.ship.owner) + "|" + std::to_string(a.homeStar);
}

bool isRobPrompt(const std::string& status) {
  // The prompt robSelectedAgent writes: "rob: N% odds, press R again to attack".
  const std::string tail = "% odds, press R again to attack";
  return status.rfind("rob: ", 0) == 0 && status.size() >= tail.size() &&
         status.compare(status.size() - tail.size(), tail.size(), tail) == 0;
}

void dropExpiredPrompts(Game& game, const AppState& app) {
  const bool quitPrompt = game.statusText == QUIT_PROMPT;
  if ((quitPrompt && !app.quitArmedAt) || (!(app.robConfirmTimer > 0.0) && isRobPrompt(game.statusText))) {
    game.statusText.clear();
  }
}

void robSelectedAgent(Game& game, AppState& app) {
  const int p = game.playerAgent;
  const int target = app.selectedAgent;
  if (!game.validAgent(p)) return;
  if (!game.validAgent(target) || target == p) {
    // Nothing selected (or the selection went with a hull lost in a fight),
    // or the player's own ship: no odds to show, and the line says why.
    game.statusText = target == p ? "rob blocked: that is your own ship" : "rob blocked: select a ship docked here first";
    app.robConfirmTimer = 0.0;
    refreshTitle(app);
    return;
  }
  const std::string tag = robTargetTag(game, target);
  if (app.robConfirmTimer > 0.0 && app.robTarget == target && app.robTargetTag == tag) {
    // The game reports the outcome, or why the attack could not be made.
    RobberyLosses lost;
    if (robAgentCountingLosses(game, p, target, lost)) app.followSelected = true;
    if (lost.robber) {
      app.selectedAgent = -1;
      app.followSelected = false;
    }
    app.robConfirmTimer = 0.0;
  } else {
    const double odds = game.robOdds(p, target);
    char text[96];
    std::snprintf(text, sizeof text, "rob: %d%% odds, press R again to attack", static_cast<int>(odds * 100.0 + 0.5));
    game.statusText = text;
    app.robTarget = target;
    app.robTargetTag = tag;
    app.robConfirmTimer = 4.0;
  }
  refreshTitle(app);
}

void selectNextShip(Game& game, AppState& app) {
  app.selectedAgent = nextVisibleAgent(game, app.selectedAgent);
  const int p = game.playerAgent;
  if (!game.validAgent(p) || game.playerVisibleAgentCount() > 1) return;
  // Only the player's own ship is in sight: other ships show only to a ship
  // docked at their star.
  game.statusText = game.agents[static_cast<std::size_t>(p)].ship.inTransit
                        ? "no other ship in sight - ships show when you dock"
                        : "no other ship docked here";
  refreshTitle(app);
}

void sendShipToSelectedStar(Game& game, AppState& app) {
  const int p = game.playerAgent;
  if (!game.validAgent(p)) return;
  if (!game.validStar(app.selectedStar)) {
    game.statusText = "route blocked: no star selected";
    return;
  }
  const Agent& a = game.agents[static_cast<std::size_t>(p)];
  if (!a.ship.inTransit && a.star == app.selectedStar) {
    game.statusText = "route blocked: already docked at " + game.cluster.stars[static_cast<std::size_t>(a.star)].name;
    return;
  }
  if (game.commandAgentToStar(p, app.selectedStar)) {
    app.selectedAgent = p;
    app.followSelected = true;
  }
}

bool runLoggedOrder(Game& game, AppState& app, bool (Game::*order)()) {
  if (!(game.*order)()) return false;
  if (!game.news.empty()) {
    std::string said = game.news.back().text;
    if (!said.empty() && said[0] >= 'A' && said[0] <= 'Z') said[0] = static_cast<char>(said[0] - 'A' + 'a');
    game.statusText = said;
  }
  app.selectedAgent = game.playerAgent;
  refreshTitle(app);
  return true;
}

void toggleMining(Game& game, AppState& app) {
  if (runLoggedOrder(game, app, &Game::playerToggleMining)) return;
  const int p = game.playerAgent;
  if (!game.validAgent(p)) return;
  const Agent& a = game.agents[static_cast<std::size_t>(p)];
  if (!a.ship.inTransit && !game.validStar(a.star)) game.statusText = "cannot mine in deep space";
}

void answerDistress(Game& game, AppState& app) {
  const int p = game.playerAgent;
  if (!game.validAgent(p)) return;
  const std::vector<int> beacons = game.audibleDistress(p);
  if (beacons.empty()) {
    game.statusText = "no distress call in range";
    return;
  }
  if (game.commandAgentToDistress(p, beacons.front())) {
    app.selectedAgent = p;
    app.followSelected = true;
  }
}

void loadSavedGame(Game& game, AppState& app) {
  const std::string preferred = app.saveFile.empty() ? savePath() : app.saveFile;
  const bool ok = holdLoopFor(app, "loading...", [&] {
    if (game.loadFromFile(preferred)) return true;
    // A file that was there but broken says more than one that is missing;
    // with neither there, the save's own path is the one the player needs.
    const std::string why = game.statusText;
    if (game.loadFromFile(SAVE_FILE_NAME)) return true;
    const auto missing = [](const std::string& status) { return status.rfind(LOAD_NO_SAVE_AT, 0) == 0; };
    if (!missing(why) || missing(game.statusText)) game.statusText = why;
    return false;
  });
  if (ok) {
    game.statusText = "loaded " + I18N::dataText(SAVE_FILE_NAME);
    leaveLocalFlight(app);
    app.localDockStar = app.localDockBody = -1;
    resetSelectionAfterLoad(game, app.mapView, app.windows, app.windowWidth, app.windowHeight, app.selectedStar,
                            app.selectedAgent, app.followSelected);
  }
  refreshTitle(app);
}
