// The jobs board window of one star: the jobs the player holds, then the
// open offers the player can see for the star, each with its terms, a route
// readout and one action (ACCEPT at the origin, fly to the ORIGIN, ROUTE to
// a held job's target, DONE there). Every press inside it is taken.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/contracts_window.h"
#include "ui/panel_parts.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/element.h"

namespace UI {

namespace {

// Held jobs get a lighter, slightly more opaque fill than open offers.
constexpr SDL_Color kHeldFill{24, 34, 52, 205};
constexpr SDL_Color kOfferFill{13, 20, 34, 195};

// An element index outside the element table shows as "?".
const char* elementSymbolOrQuery(int element) {
  return element >= 0 && static_cast<std::size_t>(element) < elementCount()
             ? elementDefinitions()[static_cast<std::size_t>(element)].symbol
             : "?";
}

int typeIndex(const Contract& c) { return static_cast<int>(c.type); }
// Types 0 and 6 (DELIVERY and SUPPLY in typeWord) show an element and an amount instead of a type
// word.
bool cargoForm(const Contract& c) { return typeIndex(c) == 0 || typeIndex(c) == 6; }

const char* typeWord(const Contract& c) {
  switch (typeIndex(c)) {
    case 0: return "DELIVERY";
    case 1: return "COURIER";
    case 2: return "SCOUT";
    case 3: return "BOUNTY";
    case 4: return "ESCORT";
    case 5: return "RAID";
    case 6: return "SUPPLY";
    default: return "JOB";
  }
}

// With no valid player agent, the hold counts as empty.
bool playerHoldEmpty(const Game& game) {
  if (!game.validAgent(game.playerAgent)) return true;
  return game.agents[static_cast<std::size_t>(game.playerAgent)].ship.cargo.empty();
}

}  // namespace

// A window under 180 high gets one row. Otherwise each row takes 34 pixels after 112 for the
// header, so a height of 300 gives 188 / 34 = 5 rows.
int contractMaxRows(const Window& window) { return window.rect.h < 180 ? 1 : (window.rect.h - 112) / 34; }

// This matches drawContractRow, whose row box runs from y + 95 + 34 * row. The button sits 3
// pixels lower than that row's top, 96 in from the right edge.
SDL_Rect contractButtonRect(const Window& window, int row) {
  return SDL_Rect{window.rect.x + window.rect.w - 96, window.rect.y + 103 + 34 * row, 82, 22};
}

// Makes two passes over the same visible list: the player's held jobs first, then open offers,
// skipping completed and failed jobs and stopping at the row limit. Jobs held by other agents
// appear in neither pass. The draw and press paths both call this, so row i names the same
// contract in each while the game is unchanged.
std::vector<ContractRow> contractRows(const Game& game, const Window& window) {
  std::vector<ContractRow> rows;
  if (!game.validStar(window.star)) return rows;
  const std::vector<Contract> visible = game.playerVisibleContractsAt(window.star);
  const std::size_t limit = static_cast<std::size_t>(std::max(contractMaxRows(window), 0));
  for (int pass = 0; pass < 2; ++pass) {
    for (const Contract& c : visible) {
      if (rows.size() >= limit) return rows;
      if (c.completed || c.failed) continue;
      const bool held = pass == 0;
      // The taker >= 0 test stops an open offer (taker -1) from counting as held when there is no
      // player agent (-1).
      if (held ? (c.takerAgent == game.playerAgent && c.takerAgent >= 0) : c.takerAgent < 0)
        rows.push_back(ContractRow{c, held});
    }
  }
  return rows;
}

// due is the time remaining, and it goes negative once a job is overdue. The long form is kept
// only when it is narrower than width - 121, which leaves room for the button. Otherwise a compact
// form is used. snprintf cuts either form at 159 characters.
std::string contractTermsText(const Game& game, const Contract& c, int width) {
  const double due = c.dueTime - game.time;
  const char* rush = c.payFactor > 1.01 ? "RUSH " : "";
  const char* origin = starNameOrDash(game, c.originStar);
  const char* target = starNameOrDash(game, c.targetStar);
  char buf[160];
  if (cargoForm(c)) {
    std::snprintf(buf, sizeof buf, "%s#%d %s %.0FU %s > %s  %.0F CR  DUE %.0FY", rush, c.id,
                  elementSymbolOrQuery(c.element), c.amount, origin, target, c.reward, due);
  } else {
    std::snprintf(buf, sizeof buf, "%s#%d %s %s > %s  %.0F CR  DUE %.0FY", rush, c.id, typeWord(c), origin, target,
                  c.reward, due);
  }
  if (textWidth(buf, 1) < width - 121) return buf;
  if (cargoForm(c)) {
    std::snprintf(buf, sizeof buf, "#%d %s %.0FU > %s %.0FCR %.0FY", c.id, elementSymbolOrQuery(c.element), c.amount,
                  target, c.reward, due);
  } else {
    std::snprintf(buf, sizeof buf, "#%d %s > %s CR%.0F %.1FY", c.id, typeWord(c), target, c.reward, due);
  }
  return buf;
}

// Held jobs always get an enabled green button: DONE at the target, ROUTE elsewhere, and a WAIT
// label for a scout whose report is sent or an escort not yet escorted at the target. An offer
// shows ACCEPT at its origin, enabled when the cargo fits, or ORIGIN when the player can start a
// flight there.
ContractAction contractAction(const Game& game, const Contract& c, bool held) {
  if (held) {
    const bool atTarget = game.playerAtStar(c.targetStar);
    const char* label = atTarget ? "DONE" : "ROUTE";
    if (c.type == ContractType::Scout && c.reportSent) {
      label = "WAIT SIGNAL";
    } else if (c.type == ContractType::Escort && atTarget && !c.escorted) {
      label = "WAIT";
    }
    return ContractAction{label, P::green, true};
  }
  if (game.playerAtStar(c.originStar))
    return ContractAction{"ACCEPT", P::accent, game.agentContractCargoFits(game.playerAgent, c.id)};
  const bool canFly = game.validAgent(game.playerAgent) &&
                      !game.agents[static_cast<std::size_t>(game.playerAgent)].ship.inTransit &&
                      game.validStar(c.originStar);
  return ContractAction{"ORIGIN", P::accent, canFly};
}

// Returns empty text, which is then not drawn, when any figure is not finite or the time or fuel
// is negative. The colour is red when a contract-mode cargo does not fit, amber when the fuel
// shortfall is over 0.05, and muted otherwise.
ContractRouteText formatContractRoute(const ContractRouteInputs& in, int widthLimit) {
  ContractRouteText out{"", P::muted};
  if (!std::isfinite(in.time) || !std::isfinite(in.fuel) || !std::isfinite(in.risk) || !std::isfinite(in.shortfall))
    return out;
  if (in.time < 0.0 || in.fuel < 0.0) return out;
  const bool fits = !in.contractMode || in.fits;
  const bool isShort = in.shortfall > 0.05;
  out.colour = !fits ? P::red : (isShort ? P::amber : P::muted);

  char cargoNote[48] = "";
  if (in.cargoMass > 0.0) {
    // The fleet note wins over the hold note. For example, 60 of cargo against 40 of fleet room
    // gives " FLEET 40/60 T".
    if (in.cargoMass > in.fleetRoom + 0.001) {
      std::snprintf(cargoNote, sizeof cargoNote, " FLEET %.0F/%.0F T", in.fleetRoom, in.cargoMass);
    } else if (!fits) {
      std::snprintf(cargoNote, sizeof cargoNote, "%s", in.holdEmpty ? " HOLD TOO SMALL" : " EMPTY THE HOLD FIRST");
    }
  }
  char bondNote[48] = "";
  if (in.offer && in.deposit > 0.0) std::snprintf(bondNote, sizeof bondNote, "  BOND %.0F", in.deposit);
  char roadNote[80] = "";
  const char* label = in.contractMode ? "ETA" : "BOARD";
  // The road note needs time > 0, which also keeps the reward-per-time division from dividing by
  // zero.
  if (in.contractMode && in.roadCost >= 0.0 && in.time > 0.0)
    std::snprintf(roadNote, sizeof roadNote, "  ROAD %.0F CR PAID  NET %.0F CR/Y", in.roadCost, in.reward / in.time);
  const double riskPercent = 100.0 * in.risk;
  char buf[256];
  if (isShort) {
    std::snprintf(buf, sizeof buf, "%s %.0FY  FUEL %.0F T SHORT %.0F T  RISK %.0F%%%s%s%s", label, in.time, in.fuel,
                  in.shortfall, riskPercent, roadNote, bondNote, cargoNote);
  } else {
    std::snprintf(buf, sizeof buf, "%s %.0FY  FUEL %.0F T%s  RISK %.0F%%%s%s", label, in.time, in.fuel, roadNote,
                  riskPercent, bondNote, cargoNote);
  }
  // The compact forms drop the bond note but keep the road and cargo notes.
  if (textWidth(buf, 1) > widthLimit) {
    if (isShort) {
      // The one-letter labels are translated with their format.
      std::snprintf(buf, sizeof buf, I18N::tr("%.0FY F%.0FT S%.0FT R%.0F%%%s%s").c_str(), in.time, in.fuel,
                    in.shortfall, riskPercent, roadNote, cargoNote);
    } else {
      std::snprintf(buf, sizeof buf, I18N::tr("%.0FY F%.0FT R%.0F%%%s%s").c_str(), in.time, in.fuel, riskPercent,
                    roadNote, cargoNote);
    }
  }
  out.text = buf;
  return out;
}

// Contract mode applies to a job that has a taker or when the player is at its origin, and it uses
// the contract route figures. Otherwise the figures are for reaching the origin. An offer's road
// cost is the game's quote, and a taken job shows its fuel allowance instead.
ContractRouteText contractRouteText(const Game& game, const Contract& c, int widthLimit) {
  const int pa = game.playerAgent;
  if (!game.validAgent(pa)) return ContractRouteText{"", P::muted};
  ContractRouteInputs in;
  in.contractMode = c.takerAgent >= 0 || game.playerAtStar(c.originStar);
  if (in.contractMode) {
    in.time = game.agentContractRouteTravelTime(pa, c.id);
    in.fuel = game.agentContractRouteFuelNeeded(pa, c.id);
    in.shortfall = game.agentContractRouteFuelShortfall(pa, c.id);
    in.risk = game.agentContractRouteThreatRisk(pa, c.id);
    in.fits = game.agentContractCargoFits(pa, c.id);
    in.roadCost = c.takerAgent < 0 ? game.agentContractRoadCost(pa, c.id) : c.fuelAllowance;
  } else {
    in.time = game.agentRouteTravelTime(pa, c.originStar);
    in.fuel = game.agentRouteFuelNeeded(pa, c.originStar);
    in.shortfall = game.agentRouteFuelShortfall(pa, c.originStar);
    in.risk = game.agentRouteThreatRisk(pa, c.originStar);
  }
  in.cargoMass = game.contractCargoMass(c);
  // Fleet room is looked up only when the job has cargo mass, and the cargo notes need mass above
  // zero.
  if (in.cargoMass > 0.0) in.fleetRoom = game.playerFleetCapacityAt(c.originStar);
  in.holdEmpty = playerHoldEmpty(game);
  in.offer = c.takerAgent < 0;
  in.deposit = c.deposit;
  in.reward = c.reward;
  return formatContractRoute(in, widthLimit);
}

void drawContractRouteLine(SDL_Renderer* r, const Game& game, const Contract& contract, int x, int y, int widthLimit) {
  const ContractRouteText line = contractRouteText(game, contract, widthLimit);
  if (!line.text.empty()) drawText(r, x, y, line.text, line.colour, 1);
}

// R is the row's text baseline. The box spans R - 5 to R + 26, the terms sit at R + 2 and the
// route line at R + 16, ending 124 short of the window's right edge.
void drawContractRow(SDL_Renderer* r, const Game& game, const Window& window, const Contract& contract, int row,
                     bool held, const MouseState& mouse) {
  const int X = window.rect.x;
  const int W = window.rect.w;
  const int R = window.rect.y + 100 + 34 * row;
  fillRect(r, X + 10, R - 5, W - 24, 31, held ? kHeldFill : kOfferFill);
  strokeRect(r, X + 10, R - 5, W - 24, 31, held ? P::amber : P::edge);
  const SDL_Color terms = held ? P::amber : (contract.payFactor > 1.01 ? P::red : P::text);
  drawText(r, X + 18, R + 2, contractTermsText(game, contract, W), terms, 1);
  drawContractRouteLine(r, game, contract, X + 18, R + 16, W - 124);
  const ContractAction action = contractAction(game, contract, held);
  drawButton(r, contractButtonRect(window, row), action.label, action.colour, action.enabled, mouse);
}

void drawContractsWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  drawWindowFrame(r, window, windowTitle(game, window.kind, window.star), in.active, in.mouse);
  const int X = window.rect.x;
  const int Y = window.rect.y;
  const int star = window.star;
  if (!game.validStar(star)) {
    drawText(r, X + 10, Y + 36, "NO SYSTEM SELECTED", P::red, 1);
    return;
  }
  const bool docked = game.playerAtStar(star);
  if (docked) {
    drawText(r, X + 10, Y + 36, "LOCAL JOB BOARD / LIVE", P::green, 1);
  } else if (game.playerCanOpenContractsAt(star)) {
    drawText(r, X + 10, Y + 36, "LAST-KNOWN JOB SIGNAL / GO ORIGIN TO ACCEPT", P::amber, 1);
  } else {
    drawText(r, X + 10, Y + 36, "NO LOCAL OR SIGNAL JOB BOARD", P::red, 1);
  }
  // The fleet and heading lines move down 12 pixels when the star's owner is a faction and its
  // line is shown.
  int line = Y + 52;
  const int owner = game.cluster.stars[static_cast<std::size_t>(star)].owner;
  if (game.validFaction(owner)) {
    const double tier = game.factionJobTier(owner);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s - %s, %.0F JOBS DONE, MAX LOAD %.0F T",
                  game.factions[static_cast<std::size_t>(owner)].name.c_str(), Game::jobRankName(tier),
                  game.factionReputationOf(owner), Game::jobCargoForTier(tier));
    drawText(r, X + 10, Y + 52, buf, tier > 0.001 ? P::accent : P::muted, 1);
    line = Y + 64;
  }
  char fleet[64];
  std::snprintf(fleet, sizeof fleet, "FLEET HOLD HERE %.0F T", game.playerFleetCapacityAt(star));
  drawText(r, X + 10, line, fleet, P::muted, 1);
  drawText(r, X + 10, line + 12, "ACTIVE JOBS + VISIBLE LISTINGS", P::muted, 1);

  const std::vector<ContractRow> rows = contractRows(game, window);
  for (std::size_t i = 0; i < rows.size(); ++i)
    drawContractRow(r, game, window, rows[i].contract, static_cast<int>(i), rows[i].held, in.mouse);
  if (rows.empty())
    drawText(r, X + 10, Y + 102, docked ? "NO LOCAL CONTRACTS RIGHT NOW" : "NO VISIBLE CONTRACT SIGNALS", P::muted, 1);
}

// Rebuilds the rows exactly as drawing does and acts on the first button hit. A held job is
// completed at its target or routed there. An offer is accepted at its origin or flown to. The
// button's enabled look is not consulted.
bool handleContractsWindowMouseDown(WindowState& /*state*/, Game& game, const Window& window,
                                    HudSelection& selection, const MousePress& press) {
  const int pa = game.playerAgent;
  if (!game.validAgent(pa)) return true;
  const int mx = press.x, my = press.y;
  const std::vector<ContractRow> rows = contractRows(game, window);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!inRect(contractButtonRect(window, static_cast<int>(i)), mx, my)) continue;
    const Contract& c = rows[i].contract;
    if (rows[i].held) {
      if (game.playerAtStar(c.targetStar)) {
        // Selection changes only when the game call succeeds. Flights also set follow so the view
        // tracks the ship.
        if (game.agentCompleteContract(pa, c.id)) {
          selection.star = window.star;
          selection.agent = pa;
        }
      } else if (game.commandAgentToStar(pa, c.targetStar)) {
        selection.star = c.targetStar;
        selection.agent = pa;
        selection.follow = true;
      }
    } else {
      const bool ok = game.playerAtStar(c.originStar) ? game.agentAcceptContract(pa, c.id)
                                                      : game.commandAgentToStar(pa, c.originStar);
      if (ok) {
        selection.star = c.originStar;
        selection.agent = pa;
        selection.follow = true;
      }
    }
    break;
  }
  // Every press inside the window is reported as taken, even one that hits no button.
  return true;
}

}  // namespace UI
