// The high-tech exchange: the star's market for antimatter, neutronium and
// condensate with its reserves, and the shipyard counter for containment
// bays, neutronium plating and the core forge. One layout serves drawing and
// presses; everything but the amount box works only while docked here.
#include <algorithm>
#include <cmath>
#include <string>

#include "activities/chromo.h"
#include "game/game.h"
#include "text/render2d.h"
#include "ui/shop_parts.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/modules.h"

namespace UI {

namespace {

// What the window reads of the player's hull; all 0 without one.
struct ExoticHold {
  bool ship = false;
  double wallet = 0.0;
  double held[EXOTIC_KIND_COUNT] = {};
  double capacity = 0.0;
  double room = 0.0;
};

ExoticHold exoticHold(const Game& game) {
  ExoticHold h;
  const Agent* a = playerAgentOf(game);
  if (!a) return h;
  h.ship = true;
  h.wallet = a->credits;
  h.held[0] = a->ship.antimatter;
  h.held[1] = a->ship.neutronium;
  h.held[2] = a->ship.condensate;
  h.capacity = a->ship.exoticHoldCapacity;
  h.room = shipExoticRoom(a->ship);
  return h;
}

// The widths of the held and reserve columns, in characters, as the
// heading spaces them.
constexpr int HELD_COLUMN = 6;
constexpr int RESERVE_COLUMN = 9;

// A figure of a column `width` characters wide: whole where it fits, else in
// its short form ("6.2M", "1.3E51").
std::string columnFigure(double value, int width) {
  const std::string whole = formatLine("%.0F", value);
  if (static_cast<int>(whole.size()) <= width) return whole;
  return figureLabel(value, std::pow(10.0, width) - 0.5);
}

// A market row's line: the kind, the hold, the reserve and the price.
std::string marketRowLine(const ExoticDef& def, double held, double stock, const std::string& price) {
  return formatLine("%-11s %*s  %*s   %s", def.name.c_str(), HELD_COLUMN, columnFigure(held, HELD_COLUMN).c_str(),
                    RESERVE_COLUMN, columnFigure(stock, RESERVE_COLUMN).c_str(), price.c_str());
}

void drawMarketRow(SDL_Renderer* r, const Game& game, const Window& window, const ExoticsLayout& l,
                   const ExoticHold& hold, bool onSite, int k, const MouseState& mouse) {
  const int star = window.star;
  const ExoticDef& def = exoticDefs()[static_cast<std::size_t>(k)];
  const double stock = game.exoticStockAt(star, k);
  const double price = game.exoticPriceAt(star, k);
  const double target = exoticTargetStock(game.cluster.stars[static_cast<std::size_t>(star)], k);
  const int x = window.rect.x + 10;
  const int top = l.rowTop + l.rowHeight * k;
  const bool traded = price > 0.0;
  // The price in its shorter form where the line would reach the row's
  // buttons' column.
  const std::string line =
      traded ? textFitting(marketRowLine(def, hold.held[k], stock, creditsLabel(price) + " CR"),
                           marketRowLine(def, hold.held[k], stock, creditsLabelShort(price) + " CR"),
                           l.buy[k].x - GLYPH_ADVANCE - x)
             : marketRowLine(def, hold.held[k], stock, "NOT TRADED HERE");
  drawText(r, x, top, line, traded ? P::text : P::muted, 1);
  drawText(r, x, top + 12, def.description, P::muted, 1);
  if (target > 0.0) {
    const double fill = std::isfinite(stock / (1.2 * target)) ? std::clamp(stock / (1.2 * target), 0.0, 1.0) : 0.0;
    const SDL_Color colour = stock < 0.35 * target ? P::red : (stock < 0.8 * target ? P::amber : P::green);
    bar(r, x, top + 26, 220, 5, fill, colour);
  }
  drawButton(r, l.buy[k], "BUY", P::green, traded && onSite && hold.room > 0.0 && hold.wallet > price, mouse);
  drawButton(r, l.sell[k], "SELL", P::amber, traded && onSite && hold.held[k] > 0.0, mouse);
}

}  // namespace

ExoticsLayout exoticsLayout(const Window& window) {
  const int X = window.rect.x, Y = window.rect.y, W = window.rect.w, H = window.rect.h;
  const int R = X + W;
  ExoticsLayout l;
  l.rowTop = Y + 76;
  for (int k = 0; k < 3; ++k) {
    // Each row's buttons stand 16 below its name line.
    const int y = l.rowTop + 16 + l.rowHeight * k;
    l.buy[k] = SDL_Rect{R - 188, y, 84, 22};
    l.sell[k] = SDL_Rect{R - 98, y, 84, 22};
  }
  l.amount = SDL_Rect{X + 10, Y + H - 64, 110, 22};
  l.containment = SDL_Rect{X + 130, Y + H - 64, 190, 22};
  l.plating = SDL_Rect{X + 328, Y + H - 64, 194, 22};  // room for the longest label in Russian
  const int b = W < 443 ? 56 : (W - 44) / 7;
  for (int s = 0; s < 7; ++s) l.forge[s] = SDL_Rect{X + 10 + s * (b + 4), Y + H - 34, b, 24};
  return l;
}

void drawExoticsWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  const MouseState& mouse = in.mouse;
  drawWindowFrame(r, window, windowTitle(game, WindowKind::Exotics, window.star), in.active, mouse);
  const int star = window.star;
  if (!game.validStar(star)) return;
  const SDL_Rect& w = window.rect;
  const ExoticsLayout l = exoticsLayout(window);
  const ExoticHold hold = exoticHold(game);
  const bool onSite = game.playerAtStar(star);
  const bool yard = game.shipyardLevelAtStar(star) >= 2;
  const int x = w.x + 10;

  // The wallet and the forge's price in their shorter forms where a line
  // would pass the window's edge.
  const auto walletLine = [&hold](const std::string& wallet) {
    return formatLine("CREDITS %s   BAY %s/%s UNITS", wallet.c_str(), columnFigure(hold.capacity - hold.room, 9).c_str(),
                      columnFigure(hold.capacity, 9).c_str());
  };
  drawText(r, x, w.y + 36,
           textFitting(walletLine(creditsLabel(hold.wallet)), walletLine(creditsLabelShort(hold.wallet)), w.w - 20),
           hold.capacity > 0.0 ? P::green : P::red, 1);
  if (!(hold.capacity > 0.0)) {
    drawText(r, x, w.y + 50, "NO CONTAINMENT BAY - EXOTIC MATTER CANNOT BE HELD", P::red, 1);
  } else if (onSite) {
    drawText(r, x, w.y + 50, "PRICE FOLLOWS THE LOCAL RESERVE - BUYING IT UP RAISES IT", P::muted, 1);
  } else {
    drawText(r, x, w.y + 50, "NOT ON SITE - DOCK HERE TO TRADE", P::red, 1);
  }
  drawText(r, x, w.y + 66, "MATTER      HELD    RESERVE      UNIT PRICE", P::accent, 1);
  for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) drawMarketRow(r, game, window, l, hold, onSite, k, mouse);

  const int refitY = w.y + w.h - 92;
  const double condensate = game.forgeCondensateCost();
  const double forgeCredits = game.forgeCreditCost();
  if (yard) {
    drawText(r, x, refitY, "FORGE A CHROMOCORE OF YOUR CHOICE", P::amber, 1);
    const auto forgeLine = [&](const std::string& credits) {
      return formatLine("%s %s + %s CR", columnFigure(condensate, 9).c_str(), exoticDefs()[2].code.c_str(),
                        credits.c_str());
    };
    drawText(r, w.x + 250, refitY,
             textFitting(forgeLine(creditsLabel(forgeCredits)), forgeLine(creditsLabelShort(forgeCredits)), w.w - 260),
             P::amber, 1);
  } else {
    drawText(r, x, refitY, "REFIT AND FORGE NEED A SHIPYARD - THIS SYSTEM HAS NONE", P::muted, 1);
  }

  drawText(r, x, w.y + w.h - 75, "AMOUNT", P::muted, 1);
  drawAmountBox(r, l.amount, w.x + 18, w.y + w.h - 56, in.state, in.active);

  const double bayPrice = game.containmentNextPrice();
  if (bayPrice > 0.0) {
    drawButton(r, l.containment,
               formatLine("BAY %d %s", game.playerRefitLevel(false) + 1, creditsLabel(bayPrice).c_str()), P::accent,
               yard && onSite && hold.wallet >= bayPrice, mouse);
  } else {
    drawButton(r, l.containment, "BAY MAXED", P::accent, false, mouse);
  }
  const double platePrice = game.platingNextPrice();
  if (platePrice > 0.0) {
    drawButton(r, l.plating,
               formatLine("PLATE %d: %.0F U NM + %s CR", game.playerRefitLevel(true) + 1, PLATING_NEUTRONIUM,
                          creditsLabel(platePrice).c_str()),
               P::accent,
               hold.ship && onSite && yard && hold.wallet >= platePrice && hold.held[1] >= PLATING_NEUTRONIUM, mouse);
  } else {
    drawButton(r, l.plating, "PLATING MAXED", P::accent, false, mouse);
  }
  const bool forgeOpen =
      hold.ship && onSite && yard && hold.held[2] >= condensate && hold.wallet >= forgeCredits;
  for (int s = 0; s < CHROMOCORE_STAT_COUNT; ++s)
    drawButton(r, l.forge[s], chromocoreStatLabel(s), P::amber, forgeOpen, mouse);
}

bool handleExoticsWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                  const MousePress& press) {
  const int mx = press.x, my = press.y;
  const ExoticsLayout l = exoticsLayout(window);
  if (press.button == SDL_BUTTON_LEFT && inRect(l.amount, mx, my)) {
    beginAmountEntry(state);
    return true;
  }
  if (state.amountEditing) endAmountEditing(state);
  if (!game.playerAtStar(window.star)) return true;

  for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) {
    // A press goes to the command even where the button is drawn off: its
    // refusal explains why in the status line.
    if (inRect(l.buy[k], mx, my)) {
      if (game.playerBuyExotic(k, requestedAmount(state)) > 0) selection.agent = game.playerAgent;
      return true;
    }
    if (inRect(l.sell[k], mx, my)) {
      if (game.playerSellExotic(k, requestedAmount(state)) > 0) selection.agent = game.playerAgent;
      return true;
    }
  }
  if (inRect(l.containment, mx, my)) {
    game.playerUpgradeContainment();
  } else if (inRect(l.plating, mx, my)) {
    game.playerAddHullPlating();
  } else {
    for (int s = 0; s < CHROMOCORE_STAT_COUNT; ++s) {
      if (inRect(l.forge[s], mx, my)) {
        game.playerForgeChromocore(s);
        break;
      }
    }
  }
  return true;
}

}  // namespace UI
