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

void showPrompt(Game& game, std::optional<KeyPrompt>& prompt, const std::string& text, std::uint32_t t,
                std::uint32_t spanMs) {
  game.statusText = text;
  prompt = KeyPrompt{text, t, spanMs};
}

bool answersPrompt(const Game& game, const AppState& app, const std::optional<KeyPrompt>& prompt, std::uint32_t t) {
  return prompt && game.statusText == prompt->text && withinMs(prompt->shownAt, t, prompt->spanMs) &&
         !pressedWhileHeld(app, t);
}

void withdrawPrompt(Game& game, std::optional<KeyPrompt>& prompt) {
  if (prompt && game.statusText == prompt->text) game.statusText.clear();
  prompt.reset();
}

void dropExpiredPrompts(Game& game, AppState& app, std::uint32_t nowMs) {
  for (std::optional<KeyPrompt>* prompt : {&app.quitPrompt, &app.robPrompt}) {
    if (!*prompt) continue;
    if (game.statusText != (*prompt)->text)
      prompt->reset();
    else if (!withinMs((*prompt)->shownAt, nowMs, (*prompt)->spanMs))
      withdrawPrompt(game, *prompt);
  }
}

void startEscRun(Game& game, AppState& app, std::uint32_t t) {
  app.escRunAt = t;
  withdrawPrompt(game, app.quitPrompt);
}

bool holdLoopFor(Game& game, AppState& app, HeldWork kind, const char* text, const std::function<bool()>& work) {
  if (app.showBusy) app.showBusy(text);
  const bool ok = work();
  if (app.endBusy) {
    // The keys pressed meanwhile come in stamped no later than this, and the
    // ESC among them were pressed for whatever the player was doing: they
    // belong to a run, and so do those that follow within ESC_RUN_MS.
    app.heldUntil = app.endBusy();
    startEscRun(game, app, *app.heldUntil);
  }
  app.lastHeld = kind;
  return ok;
}

void robSelectedAgent(Game& game, AppState& app, std::uint32_t t) {
  const int p = game.playerAgent;
  const int target = app.selectedAgent;
  if (!game.validAgent(p)) return;
  if (!game.validAgent(target) || target == p) {
    // Nothing selected (or the selection went with a hull lost in a fight),
    // or the player's own ship: no odds to show, and the line says why.
    app.robPrompt.reset();
    game.statusText = target == p ? "rob blocked: that is your own ship" : "rob blocked: select a ship docked here first";
    refreshTitle(app);
    return;
  }
  const std::string tag = robTargetTag(game, target);
  if (answersPrompt(game, app, app.robPrompt, t) && app.robTarget == target && app.robTargetTag == tag) {
    // The game reports the outcome, or why the attack could not be made.
    app.robPrompt.reset();
    RobberyLosses lost;
    if (robAgentCountingLosses(game, p, target, lost)) app.followSelected = true;
    if (lost.robber) {
      app.selectedAgent = -1;
      app.followSelected = false;
    }
  } else {
    const double odds = game.robOdds(p, target);
    char text[96];
    std::snprintf(text, sizeof text, "rob: %d%% odds, press R again to attack", static_cast<int>(odds * 100.0 + 0.5));
    showPrompt(game, app.robPrompt, text, t, ROB_WINDOW_MS);
    app.robTarget = target;
    app.robTargetTag = tag;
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
  const bool ok = holdLoopFor(game, app, HeldWork::Load, "loading...", [&] {
    if (game.loadFromFile(preferred)) return true;
    // The working folder's save stands in only where the save's own folder
    // is there and is a folder and nothing at all stands at the save path
    // (the load then says LOAD_NO_SAVE_AT): a damaged or unreadable save of
    // the player's own, a link there that leads nowhere or loops, and a
    // folder on the way that is missing, a link that leads nowhere (a save
    // folder on a disk not mounted), a plain file or out of reach are
    // reported, never passed over for another world (which the next F5
    // would write over the player's once the folder is back).
    const auto missing = [](const std::string& status) { return status.rfind(LOAD_NO_SAVE_AT, 0) == 0; };
    if (!missing(game.statusText)) return false;
    // With no save in the working folder either, the save's own path is the
    // one the player needs; a broken one there says what broke.
    const std::string why = game.statusText;
    if (game.loadFromFile(SAVE_FILE_NAME)) return true;
    if (missing(game.statusText)) game.statusText = why;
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
