// The system window: the player's dossier on one star system and the hub
// that opens the star's other windows. It shows what the player knows of
// the owner, the threats the player's faction has heard of there, the route
// to it, and then the live view while the player's hull is docked there
// (figures, rich and needed elements, demand profile, market, colony) or the
// remote view of what signals have told. Every press inside it is taken.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/panel_parts.h"
#include "ui/panels.h"
#include "ui/system_window.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/economy.h"
#include "world/element.h"

namespace UI {

// Reads at most count entries, with a negative count read as 0, and skips ids outside the element
// table. It joins the remaining symbols with single spaces. A list with no usable id, such as {-1,
// 99}, gives "-".
std::string focusList(const std::vector<int>& elements, int count) {
  std::string out;
  const std::size_t n = std::min(elements.size(), static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < n; ++i) {
    const int e = elements[i];
    if (e < 0 || static_cast<std::size_t>(e) >= elementCount()) continue;
    if (!out.empty()) out += ' ';
    out += elementDefinitions()[static_cast<std::size_t>(e)].symbol;
  }
  return out.empty() ? std::string("-") : out;
}

SDL_Rect systemButtonRect(const Window& window, SystemButton button) {
  // Each entry's y is measured up from the window's bottom edge, and the array is indexed by
  // SystemButton's value, so entry order must match the enum's order.
  static constexpr std::array<SDL_Rect, 8> kButtons = {{
      {6, 38, 72, 24},    // destination: room for "DESTINATION", two pixels clear of each edge
      {80, 38, 60, 24},   // trade
      {145, 38, 55, 24},  // jobs
      {205, 38, 80, 24},  // colony
      {290, 38, 60, 24},  // cargo
      {355, 38, 80, 24},  // yard
      {440, 38, 95, 24},  // broker
      {440, 66, 95, 24},  // exotics, one row higher over the broker: the lines of the live
                          // view (the colony's queue the lowest) run down the left side to
                          // just above the bottom row
  }};
  const SDL_Rect& b = kButtons[static_cast<std::size_t>(button)];
  // Example: a window at y = 100 with h = 400 puts the destination row at y = 462 and the exotics
  // button at 434, one 28-pixel step higher.
  return SDL_Rect{window.rect.x + b.x, window.rect.y + window.rect.h - b.y, b.w, b.h};
}

// The checks run in order. A hull in transit always reads EN ROUTE or MOVING, and DOCKED is tested
// before DEST SET. A missing player agent falls back to the plain label.
SystemDestination systemDestination(const Game& game, int star) {
  if (!game.validAgent(game.playerAgent)) return {"DESTINATION", P::accent};
  const Agent& a = game.agents[static_cast<std::size_t>(game.playerAgent)];
  if (a.ship.inTransit) return a.journeyTarget == star ? SystemDestination{"EN ROUTE", P::green}
                                                       : SystemDestination{"MOVING", P::red};
  if (a.star == star) return {"DOCKED", P::muted};
  if (a.journeyTarget == star) return {"DEST SET", P::green};
  return {"DESTINATION", P::accent};
}

std::vector<int> demandOrder(const std::vector<double>& needs) {
  std::vector<int> order;
  // Only a full set of ten needs is ordered; any other size yields an empty order.
  if (needs.size() != 10) return order;
  for (int i = 0; i < 10; ++i) order.push_back(i);
  // The exchange sort: a later entry moves up only when strictly greater, so
  // ties keep the lower function first.
  for (int p = 0; p < 9; ++p)
    for (int q = p + 1; q < 10; ++q)
      if (needs[static_cast<std::size_t>(order[q])] > needs[static_cast<std::size_t>(order[p])])
        std::swap(order[p], order[q]);
  return order;
}

// Shares are of the sum of all ten needs, and only the top three are written, each followed by two
// spaces. Needs 5, 3, 2 with the rest zero sum to 10 and give 50%, 30% and 20%.
std::string demandLine(const std::vector<double>& needs) {
  const std::vector<int> order = demandOrder(needs);
  std::string line = "DEMANDS ";
  if (order.empty()) return line;
  double total = 0.0;
  for (double n : needs) total += n;
  // A zero, negative or NaN total leaves the bare prefix, since the negated test also catches NaN.
  if (!(total > 0.0)) return line;
  for (int i = 0; i < 3; ++i) {
    char part[48];
    const int f = order[static_cast<std::size_t>(i)];
    std::snprintf(part, sizeof part, "%s %.0F%%  ", econFunctionCode(f), 100.0 * needs[static_cast<std::size_t>(f)] / total);
    line += part;
  }
  return line;
}

// Uses the first colony found at the star. With none it draws nothing and leaves y alone;
// otherwise it always advances y by 30 for its two lines.
void drawLiveColonySummary(SDL_Renderer* r, const Game& game, int star, int x, int& y) {
  const Colony* colony = nullptr;
  for (const Colony& c : game.colonies) {
    if (c.star == star) {
      colony = &c;
      break;
    }
  }
  if (!colony) return;
  const bool owned = game.playerOwnsStar(star);
  char buf[160];
  std::snprintf(buf, sizeof buf, "COLONY VAULT %s CR INCOME %s CR/Y%s", creditsLabel(colony->vault).c_str(),
                creditsLabel(game.colonyIncomeAt(star)).c_str(), owned ? " - YOURS" : "");
  drawText(r, x, y, buf, owned ? P::green : P::muted, 1);
  y += 15;
  if (colonyQueueCount(*colony) > 0) {
    // The front entry's cost is read only when colonyQueueCount reports a queued item.
    std::snprintf(buf, sizeof buf, "QUEUE %s %.0F%% COST %.0F", colonyQueueLabel(*colony).c_str(),
                  100.0 * colonyQueueProgress(*colony), colony->queue.front().cost);
    drawText(r, x, y, buf, P::amber, 1);
  } else {
    drawText(r, x, y, "QUEUE EMPTY / C COLONY", P::muted, 1);
  }
  y += 15;
}

// valid stays false unless distance, time and fuel are finite and not negative and shortfall and
// risk are finite. Callers draw nothing then.
SystemRouteTexts systemRouteTexts(const SystemRouteFigures& f, const char* symbol, double confidence) {
  SystemRouteTexts out;
  for (double v : {f.distance, f.time, f.fuel})
    if (!std::isfinite(v) || v < 0.0) return out;
  if (!std::isfinite(f.shortfall) || !std::isfinite(f.risk)) return out;
  out.valid = true;
  // A shortfall of 0.05 or less still reads OK.
  const bool isShort = f.shortfall > 0.05;
  char buf[128];
  if (isShort) {
    std::snprintf(buf, sizeof buf, "ROUTE %.1FLY %.1FY FUEL %.0F SHORT %.0F", f.distance, f.time, f.fuel, f.shortfall);
  } else {
    std::snprintf(buf, sizeof buf, "ROUTE %.1FLY %.1FY FUEL %.0F OK", f.distance, f.time, f.fuel);
  }
  out.route = buf;
  if (symbol) {
    // A NaN or infinite confidence shows as 0%; any other value is held within 0 to 100%.
    const double conf = std::isfinite(confidence) ? std::clamp(confidence, 0.0, 1.0) : 0.0;
    std::snprintf(buf, sizeof buf, "RISK %.0F%% MARKET %s CONF %.0F%%", 100.0 * f.risk, symbol, 100.0 * conf);
  } else {
    std::snprintf(buf, sizeof buf, "RISK %.0F%% MARKET CONF NONE", 100.0 * f.risk);
  }
  out.risk = buf;
  out.routeColour = isShort ? P::red : P::accent;
  out.riskColour = isShort ? P::amber : P::muted;
  return out;
}

bool systemRouteOnTwoLines(int windowWidth, int routeWidth, int riskWidth) {
  // Widened to long long so the sum of widths cannot overflow. With a window 400 wide, a 200-pixel
  // route and a 180-pixel risk text need 386 > 380, so they split.
  return static_cast<long long>(windowWidth) - 20 < static_cast<long long>(routeWidth) + riskWidth + 6;
}

namespace {


void drawOwnerLine(SDL_Renderer* r, const Game& game, int star, bool docked, int x, int y) {
  const SDL_Color colour = docked ? P::green : P::amber;
  const double age = game.playerKnownOwnerAge(star);
  // A known owner with a non-finite age is still shown as unknown.
  if (!game.playerKnowsOwner(star) || !std::isfinite(age)) {
    drawText(r, x, y, "OWNER UNKNOWN", colour, 1);
    return;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "OWNER %s / %s %.0FY", factionNameOrFree(game, game.playerKnownOwner(star)),
                docked ? "LIVE" : "LAST SEEN", age);
  drawText(r, x, y, buf, colour, 1);
}

// Draws nothing without a valid player faction, a positive count and finite figures. y advances 16
// per line drawn, one or two lines.
void drawThreatLine(SDL_Renderer* r, const Game& game, int star, int x, int width, int& y) {
  if (!game.validFaction(game.playerFaction)) return;
  const int count = game.factionKnownThreatCount(game.playerFaction, star);
  if (count <= 0) return;
  const double age = game.factionKnownThreatAge(game.playerFaction, star);
  const double risk = game.factionKnownThreatRisk(game.playerFaction, star);
  if (!std::isfinite(age) || !std::isfinite(risk)) return;
  char buf[96];
  std::snprintf(buf, sizeof buf, "THREATS %d AGE %.0F RISK %.0F", count, age, risk);
  // The full line must fit 19 pixels inside the width; otherwise the risk drops to a second line.
  if (textWidth(buf, 1) < width - 19) {
    drawText(r, x, y, buf, P::red, 1);
  } else {
    std::snprintf(buf, sizeof buf, "THREATS %d AGE %.0F", count, age);
    drawText(r, x, y, buf, P::red, 1);
    std::snprintf(buf, sizeof buf, "RISK %.0F", risk);
    drawText(r, x, y + 16, buf, P::red, 1);
    y += 16;
  }
  y += 16;
}

// y advances 16 when route and risk share a line and 32 when they split. Without a valid element
// the symbol is null and the confidence is ignored, giving the "CONF NONE" text.
void drawRouteReadout(SDL_Renderer* r, const Game& game, int star, int element, int x, int width, int& y) {
  const int a = game.playerAgent;
  if (!game.validAgent(a)) return;
  const SystemRouteFigures figures{game.agentRouteDistance(a, star), game.agentRouteTravelTime(a, star),
                                   game.agentRouteFuelNeeded(a, star), game.agentRouteFuelShortfall(a, star),
                                   game.agentRouteThreatRisk(a, star)};
  const bool hasElement = validElement(element);
  const SystemRouteTexts texts =
      systemRouteTexts(figures, hasElement ? elementDefinitions()[static_cast<std::size_t>(element)].symbol : nullptr,
                       hasElement ? game.playerRouteMarketConfidence(star, element) : 0.0);
  if (!texts.valid) return;
  const int routeWidth = textWidth(texts.route, 1);
  drawText(r, x, y, texts.route, texts.routeColour, 1);
  if (systemRouteOnTwoLines(width, routeWidth, textWidth(texts.risk, 1))) {
    drawText(r, x, y + 16, texts.risk, texts.riskColour, 1);
    y += 32;
  } else {
    drawText(r, x + routeWidth + 6, y, texts.risk, texts.riskColour, 1);
    y += 16;
  }
}

void drawMarketView(SDL_Renderer* r, const PlayerMarketView& view, int element, int x, int& y) {
  drawPlayerMarketView(r, view, elementDefinitions()[static_cast<std::size_t>(element)], x, y);
}

// Fixed layout from y0: role, four bars at offsets 18 to 60, the rich and need lists at 78, then
// the demand line at 94 and the strain line at 108 when present. y ends at the first free line for
// the market view and the colony summary.
void drawLiveView(SDL_Renderer* r, const Game& game, const Window& window, int element, bool viewOk,
                  const PlayerMarketView& view, int y) {
  const int star = window.star;
  const int X = window.rect.x;
  const int W = window.rect.w;
  const ClusterStar& s = game.cluster.stars[static_cast<std::size_t>(star)];
  const int y0 = y;
  char buf[96];
  std::snprintf(buf, sizeof buf, "ROLE %s", s.role.c_str());
  drawText(r, X + 10, y0, buf, P::text, 1);
  // Each figure is scaled before it reaches the bars: population weight times 0.125, industry over
  // 3, and defense over 10.
  const LabelledBar bars[4] = {{"POP", 18, 0.125 * starPopulationWeight(s), P::green},
                               {"IND", 32, s.industry / 3.0, P::amber},
                               {"HAB", 46, s.habitability, P::accent},
                               {"DEF", 60, s.defense / 10.0, P::red}};
  drawLabelledBars(r, bars, 4, X + 10, X + 95, y0, W - 113);
  drawText(r, X + 10, y0 + 78, "RICH " + focusList(s.richElements, 5), P::accent, 1);
  drawText(r, X + 164, y0 + 78, "NEED " + focusList(s.needElements, 5), P::red, 1);
  y = y0 + 94;
  // The market table is checked against the star index, so a star with no market entry skips both
  // demand lines.
  if (static_cast<std::size_t>(star) < game.markets.size()) {
    const Market& m = game.markets[static_cast<std::size_t>(star)];
    if (m.needs.size() == 10) {
      drawText(r, X + 10, y0 + 94, demandLine(m.needs), P::amber, 1);
      y = y0 + 108;
      // Strain appears only above 2%, and turns red above 25%.
      if (m.strain > 0.02) {
        std::snprintf(buf, sizeof buf, "UNMET NEEDS %.0F%% - COLONY STARVING", 100.0 * m.strain);
        drawText(r, X + 10, y0 + 108, buf, m.strain > 0.25 ? P::red : P::amber, 1);
        y = y0 + 122;
      }
    }
  }
  if (viewOk) drawMarketView(r, view, element, X + 10, y);
  drawLiveColonySummary(r, game, star, X + 10, y);
}

void drawRemoteView(SDL_Renderer* r, const Window& window, int element, bool viewOk, const PlayerMarketView& view,
                    int y) {
  const int X = window.rect.x;
  const int y0 = y;
  drawText(r, X + 10, y0, viewOk ? "REMOTE SYSTEM DATA FROM SIGNALS" : "REMOTE SYSTEM DATA UNKNOWN UNTIL ARRIVAL",
           P::muted, 1);
  drawText(r, X + 10, y0 + 16, viewOk ? "LAST-KNOWN OWNER/MARKET MAY BE STALE" : "LAST-KNOWN OWNER MAY BE STALE",
           P::amber, 1);
  // Both branches start their third line at y0 + 32.
  y = y0 + 32;
  if (viewOk) {
    drawMarketView(r, view, element, X + 10, y);
  } else {
    drawText(r, X + 10, y0 + 32, "MARKET UNKNOWN / NO SNAPSHOT", P::muted, 1);
  }
}

void drawButtons(SDL_Renderer* r, const Game& game, const Window& window, bool docked, const MouseState& mouse) {
  const int star = window.star;
  const bool hasPlayer = game.validAgent(game.playerAgent);
  const SystemDestination dest = systemDestination(game, star);
  drawButton(r, systemButtonRect(window, SystemButton::Destination), dest.label, dest.colour, hasPlayer, mouse);
  drawButton(r, systemButtonRect(window, SystemButton::Trade), "TRADE", P::green, docked, mouse);
  drawButton(r, systemButtonRect(window, SystemButton::Jobs), "JOBS", P::accent, game.playerCanOpenContractsAt(star),
             mouse);
  // Away from the star only five buttons are drawn, and the colony button stays lit with its "C
  // COLONY" label.
  if (!docked) {
    drawButton(r, systemButtonRect(window, SystemButton::Colony), "C COLONY", P::amber, true, mouse);
    drawButton(r, systemButtonRect(window, SystemButton::Cargo), "CARGO", P::accent, hasPlayer, mouse);
    return;
  }
  const bool mine = game.playerOwnsStar(star);
  drawButton(r, systemButtonRect(window, SystemButton::Colony), mine ? "MY SYS" : "COLONY", mine ? P::green : P::amber,
             true, mouse);
  drawButton(r, systemButtonRect(window, SystemButton::Cargo), "CARGO", P::accent, hasPlayer, mouse);
  drawButton(r, systemButtonRect(window, SystemButton::Yard), "YARD", P::accent, true, mouse);
  drawButton(r, systemButtonRect(window, SystemButton::Broker), "BROKER", P::amber, true, mouse);
  drawButton(r, systemButtonRect(window, SystemButton::Exotics), "EXOTICS", P::violet, game.exoticMarketAt(star),
             mouse);
}

}  // namespace

void drawSystemWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  const HudSelection& selection = in.selection;
  drawWindowFrame(r, window, windowTitle(game, window.kind, window.star), in.active, in.mouse);
  const int X = window.rect.x;
  const int Y = window.rect.y;
  // Every later helper indexes stars and markets with window.star, so this check must come first.
  if (!game.validStar(window.star)) {
    drawText(r, X + 12, Y + 42, "NO SYSTEM SELECTED", P::red, 1);
    return;
  }
  const int star = window.star;
  const bool docked = game.playerAtStar(star);
  PlayerMarketView view;
  const bool viewOk = playerMarketView(game, star, selection.element, view);
  drawOwnerLine(r, game, star, docked, X + 10, Y + 36);
  int y = Y + 52;
  // The threat and route lines each move y down by what they drew, and the live or remote view
  // starts wherever they left it.
  drawThreatLine(r, game, star, X + 10, window.rect.w, y);
  drawRouteReadout(r, game, star, selection.element, X + 10, window.rect.w, y);
  if (docked) {
    drawLiveView(r, game, window, selection.element, viewOk, view, y);
  } else {
    drawRemoteView(r, window, selection.element, viewOk, view, y);
  }
  // The buttons are drawn last, over any text that reaches the bottom rows.
  drawButtons(r, game, window, docked, in.mouse);
}

bool handleSystemWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                 const MousePress& press) {
  const int star = window.star;
  if (!game.validStar(star)) return true;
  const int mx = press.x, my = press.y;
  const int screenW = press.screenW, screenH = press.screenH;
  const int pa = game.playerAgent;
  const bool hasPlayer = game.validAgent(pa);
  // Button rects come from the same table the draw uses, so hits match what is drawn.
  auto hit = [&](SystemButton b) { return inRect(systemButtonRect(window, b), mx, my); };
  if (hit(SystemButton::Destination)) {
    // The selection moves to the star and player only when the game accepts the destination.
    if (game.setAgentDestination(pa, star)) {
      selection.star = star;
      selection.agent = pa;
    }
  } else if (hit(SystemButton::Trade)) {
    // Trade opens only for a player hull that is docked here: not in transit and at this star.
    if (hasPlayer && !game.agents[static_cast<std::size_t>(pa)].ship.inTransit &&
        game.agents[static_cast<std::size_t>(pa)].star == star)
      openTradeWindow(state, star, screenW, screenH);
  } else if (hit(SystemButton::Jobs)) {
    if (game.playerCanOpenContractsAt(star)) openContractsWindow(state, star, screenW, screenH);
  } else if (hit(SystemButton::Colony)) {
    openColonyWindow(state, star, screenW, screenH);
    selection.star = star;
  } else if (hit(SystemButton::Cargo)) {
    if (hasPlayer) {
      openCargoWindow(state, star, screenW, screenH);
      selection.star = star;
      selection.agent = pa;
    }
  } else if (hit(SystemButton::Yard)) {
    if (hasPlayer) openShipyardWindow(state, star, screenW, screenH);
  } else if (hit(SystemButton::Broker)) {
    openExchangeWindow(state, star, screenW, screenH);
  } else if (hit(SystemButton::Exotics)) {
    if (game.exoticMarketAt(star)) openExoticsWindow(state, star, screenW, screenH);
  }
  // Every press is taken, whether or not it hit a button.
  return true;
}

}  // namespace UI
