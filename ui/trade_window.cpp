// The trade window: one star's market as a periodic table coloured by price,
// with the amount box, the trading buttons and a detail block for the
// selected element beside it. Prices are live and the trading buttons work
// only while the player's ship is docked at the window's star.
#include "ui/trade_window.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/market_cells.h"
#include "ui/shop_parts.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "world/economy.h"
#include "world/element.h"
#include "world/market.h"

namespace UI {

namespace {

constexpr int kFunctions = 10;
constexpr int kDetailPitch = 13;
// A detail row too wide for the side panel goes on below, this far in.
constexpr int kDetailIndent = 12;

// The window is live when the flown ship is docked at its star and that star
// has a market.
bool dockedAtMarket(const Game& game, int star) {
  const Agent* player = playerAgentOf(game);
  return player && !player->ship.inTransit && player->star == star && star >= 0 &&
         static_cast<std::size_t>(star) < game.markets.size();
}

// Units of each element in the player's hold; entries that are no element,
// or hold nothing, count for nothing.
std::vector<double> heldAmounts(const Game& game) {
  std::vector<double> held(elementCount(), 0.0);
  const Agent* player = playerAgentOf(game);
  if (!player) return held;
  for (const Resource& item : player->ship.cargo) {
    const int e = elementIndex(item.name);
    if (e >= 0 && static_cast<std::size_t>(e) < held.size() && item.amount > 0.0)
      held[static_cast<std::size_t>(e)] += item.amount;
  }
  return held;
}

bool contains(const std::vector<int>& list, int e) { return std::find(list.begin(), list.end(), e) != list.end(); }

Uint8 raised(Uint8 v) { return static_cast<Uint8>(std::min(255, v + 40)); }

void drawCell(SDL_Renderer* r, const TradeLayout& l, const Market* live, const ClusterStar* star, int e,
              bool selected, double held, const MouseState& mouse) {
  const ElementDefinition& def = elementDefinitions()[static_cast<std::size_t>(e)];
  int column = 0, row = 0;
  if (!periodicCell(def.atomicNumber, column, row)) return;
  const SDL_Rect cell = tradeCellRect(l, column, row);
  const bool hovered = inRect(cell, mouse.x, mouse.y);
  const bool pressed = hovered && mouse.leftHeld;

  SDL_Color fill{34, 44, 62, 190};
  if (pressed) {
    fill = SDL_Color{12, 16, 26, 255};
  } else if (live) {
    fill = marketCellColor(*live, e);
    if (hovered) fill = SDL_Color{raised(fill.r), raised(fill.g), raised(fill.b), fill.a};
  } else if (hovered) {
    fill = SDL_Color{74, 84, 102, 190};
  }
  fillRect(r, cell.x, cell.y, cell.w, cell.h, fill);

  SDL_Color outline{52, 68, 92, 220};
  if (pressed || selected) {
    outline = P::amber;
  } else if (live && star && contains(star->needElements, e)) {
    outline = P::red;
  } else if (live && star && contains(star->richElements, e)) {
    outline = P::accent;
  }
  strokeRect(r, cell.x, cell.y, cell.w, cell.h, outline);
  if (held > 0.0) strokeRect(r, cell.x + 1, cell.y + 1, l.cellW - 4, l.cellH - 4, P::green);

  drawText(r, cell.x + 3, cell.y + 3, def.symbol, selected ? P::amber : P::text, 1);
  // The function's code under the symbol where the cell is tall enough for
  // it to stand clear above the atomic number.
  if (l.cellW >= 28 && l.cellH >= 31) {
    const int f = econPrimaryFunction(e);
    if (f >= 0) {
      drawText(r, cell.x + 3, cell.y + 12, econFunctionCode(f), P::muted, 1);
    } else {
      drawText(r, cell.x + 3, cell.y + 12, "-", P::edge, 1);
    }
  }
  const std::string number = formatLine("%d", def.atomicNumber);
  const int n = static_cast<int>(number.size());
  drawText(r, cell.x + cell.w - 3 - 6 * n, cell.y + cell.h - 9, number, P::muted, 1);
}

// The ten economic functions ranked by the element's quality, highest
// first; equal qualities keep the order this exchange sort leaves them in.
void rankFunctions(int e, int order[kFunctions]) {
  for (int f = 0; f < kFunctions; ++f) order[f] = f;
  for (int s = 0; s < kFunctions - 1; ++s) {
    for (int p = s + 1; p < kFunctions; ++p) {
      if (econQuality(e, order[p]) > econQuality(e, order[s])) std::swap(order[s], order[p]);
    }
  }
}

double entry(const std::vector<double>& list, int e) {
  return e >= 0 && static_cast<std::size_t>(e) < list.size() ? list[static_cast<std::size_t>(e)] : 0.0;
}

// Draws a detail row's pairs from x, each where the last one ends; when they
// would run past `right`, the pairs after the first go on a second line,
// indented, so that a long function name (most of all in Russian) or a large
// figure never crosses the window's edge. Returns the y of the next row.
int drawDetailRow(SDL_Renderer* r, int x, int y, int right, std::span<const StatPair> pairs) {
  const bool split = pairs.size() > 1 && statRowEnd(x, pairs) - 1 > right;
  if (!split) {
    drawStatRowFitted(r, x, y, pairs, right);
    return y + kDetailPitch;
  }
  drawStatRowFitted(r, x, y, pairs.first(1), right);
  drawStatRowFitted(r, x + kDetailIndent, y + kDetailPitch, pairs.subspan(1), right);
  return y + 2 * kDetailPitch;
}

void drawDetail(SDL_Renderer* r, const Window& window, const TradeLayout& l, const Market* live, int e) {
  const int x = l.buyButton.x;
  const int right = l.buyButton.x + l.buyButton.w;
  const int y = window.rect.y;
  const ElementDefinition& def = elementDefinitions()[static_cast<std::size_t>(e)];
  drawText(r, x, y + 292, std::string(def.symbol) + " " + def.name, P::text, 1);

  int order[kFunctions];
  rankFunctions(e, order);
  int rowY = y + 306;
  bool any = false;
  std::vector<StatPair> row;
  for (int k = 0; k < 3; ++k) {
    const int f = order[k];
    const double q = econQuality(e, f);
    if (!(q > ECON_QUALITY_FLOOR)) continue;
    any = true;
    row = {{econFunctionName(f), "", P::accent, P::accent},
           {" FIT ", formatLine("%.2F", q), P::muted, k == 0 ? P::accent : P::muted}};
    if (live) {
      const double share = live->marketShare(e, f);
      if (share > 0.004) row.push_back({"  ", formatLine("%.0F%%", 100.0 * share), P::muted, P::text});
    }
    rowY = drawDetailRow(r, x, rowY, right, row);
  }
  if (!any) {
    drawText(r, x, rowY, "NO INDUSTRIAL USE", P::red, 1);
    if (!live) return;
    rowY += kDetailPitch;
  }
  if (!live || static_cast<std::size_t>(e) >= live->prices.size()) return;

  const double price = live->prices[static_cast<std::size_t>(e)];
  row = {{"PRICE ", formatLine("%.1F CR/U", price), P::muted, P::amber}};
  const double reference = marketReferencePrice(e);
  if (reference > 0.0) {
    const double ratio = price / reference;
    const SDL_Color c = ratio < 0.87 ? P::green : (ratio > 1.15 ? P::red : P::text);
    row.push_back({"VS CLUSTER ", formatLine("X%.2F", ratio), P::muted, c});
  }
  rowY = drawDetailRow(r, x, rowY, right, row);
  const double stock =
      static_cast<std::size_t>(e) < live->stock.size() ? live->stock[static_cast<std::size_t>(e)].amount : 0.0;
  row = {{"STOCK ", creditsLabel(stock) + " U", P::muted, P::green},
         {"USE ", creditsLabel(entry(live->demandRate, e)) + "/Y", P::muted, P::red}};
  rowY = drawDetailRow(r, x, rowY, right, row);
  const double cover = live->coverageYears(e);
  row = {{"COVER ", formatLine("%.1FY", std::min(cover, 999.0)), P::muted, cover < 2.0 ? P::red : P::text},
         {"ATOMIC MASS ", formatLine("%.0F", def.massNumber), P::muted, P::text}};
  drawDetailRow(r, x, rowY, right, row);
}


}  // namespace

TradeLayout tradeLayoutForWindow(const Window& window) {
  const SDL_Rect& w = window.rect;
  TradeLayout l;
  l.window = w;
  l.tableX = w.x + 10;
  l.tableY = w.y + 106;
  if (w.w >= 988) {
    l.cellW = 42;
    l.cellH = 32;
  } else if (w.w >= 682) {
    l.cellW = (w.w - 232) / 18;
    l.cellH = std::min(32, std::max(24, l.cellW - 5));
  } else {
    l.cellW = 24;
    l.cellH = 24;
  }
  const int tableW = 18 * l.cellW;
  const int sideX = w.x + tableW + 26;
  const int sideW = std::max(w.w - tableW - 36, 136);
  l.amountBox = SDL_Rect{sideX, w.y + 69, sideW, 30};
  l.buyButton = SDL_Rect{sideX, w.y + 106, sideW, 28};
  l.sellButton = SDL_Rect{sideX, w.y + 142, sideW, 28};
  l.sellAllButton = SDL_Rect{sideX, w.y + 178, sideW, 28};
  l.fuelButton = SDL_Rect{sideX, w.y + 214, sideW, 28};
  l.holdButton = SDL_Rect{sideX, w.y + 250, sideW, 28};
  return l;
}

SDL_Rect tradeCellRect(const TradeLayout& l, int column, int row) {
  return SDL_Rect{l.tableX + column * l.cellW, l.tableY + row * l.cellH, l.cellW - 2, l.cellH - 2};
}

void drawTradeWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  const HudSelection& selection = in.selection;
  const WindowState& state = in.state;
  const MouseState& mouse = in.mouse;
  drawWindowFrame(r, window, windowTitle(game, WindowKind::Trade, window.star), in.active, mouse);
  const SDL_Rect& w = window.rect;
  const TradeLayout l = tradeLayoutForWindow(window);
  const int star = window.star;
  const bool docked = dockedAtMarket(game, star);
  const bool owned = game.playerOwnsStar(star);
  const Market* live = docked ? &game.markets[static_cast<std::size_t>(star)] : nullptr;
  const ClusterStar* starRecord = game.validStar(star) ? &game.cluster.stars[static_cast<std::size_t>(star)] : nullptr;
  const Agent* player = playerAgentOf(game);

  // Header: whose market this is, or that there is none to trade with.
  if (docked && starRecord) {
    if (owned) {
      drawText(r, w.x + 10, w.y + 36, starRecord->name + " - YOUR COLONY, ALL PRICES 0", P::green, 1);
      drawText(r, w.x + 10, w.y + 48, "TAKE FREELY - BUT SELLING HERE PAYS NOTHING AND COUNTS FOR NO QUOTA",
               P::amber, 1);
    } else {
      drawText(r, w.x + 10, w.y + 36, starRecord->name + " LOCAL MARKET", P::green, 1);
    }
  } else {
    drawText(r, w.x + 10, w.y + 36, "NO LIVE MARKET - DOCK IN THIS SYSTEM", P::red, 1);
  }

  if (player) {
    // Under the colony's second header line when there is one, not across it.
    const int lineY = docked && starRecord && owned ? w.y + 60 : w.y + 52;
    const Ship& ship = player->ship;
    int next = drawStat(r, w.x + 10, lineY, "CREDITS ", formatLine("%.0F CR", player->credits), P::green, P::text);
    next = drawStat(r, next, lineY, "CARGO ", formatLine("%.0F/%.0F T", shipCargoMass(ship), ship.cargoCapacity),
                    P::muted, P::text);
    drawStat(r, next, lineY, "FUEL/PROP ",
             formatLine("%.0F%%/%.0F%%", 100.0 * shipFuelFill(ship), 100.0 * shipPropellantFill(ship)), P::muted,
             P::text);
  }

  const std::vector<double> held = heldAmounts(game);
  const bool carriesGoods = std::any_of(held.begin(), held.end(), [](double v) { return v > 0.0; });
  for (int e = 0; e < static_cast<int>(elementCount()); ++e)
    drawCell(r, l, live, starRecord, e, e == selection.element, held[static_cast<std::size_t>(e)], mouse);

  drawText(r, l.amountBox.x, l.amountBox.y - 12, "AMOUNT IN UNITS", P::muted, 1);
  drawAmountBox(r, l.amountBox, l.amountBox.x + 10, l.amountBox.y + 10, state, in.active);

  drawButton(r, l.buyButton, owned ? "TAKE" : "BUY", P::green, docked, mouse);
  drawButton(r, l.sellButton, owned ? "GIVE" : "SELL", P::amber, docked, mouse);
  drawButton(r, l.sellAllButton, owned ? "GIVE ALL" : "SELL ALL", P::amber, docked && carriesGoods, mouse);
  const double quote = game.agentRefuelQuote(game.playerAgent);
  if (owned) {
    drawButton(r, l.fuelButton, "FILL FUEL+PROP", P::amber, docked, mouse);
  } else if (quote > 0.0) {
    drawButton(r, l.fuelButton, formatLine("FILL %s CR", creditsLabel(quote).c_str()), P::amber, docked, mouse);
  } else {
    drawButton(r, l.fuelButton, "TANKS FULL", P::amber, false, mouse);
  }
  drawButton(r, l.holdButton, "HOLD / TANKS", P::accent, true, mouse);

  if (validElement(selection.element)) drawDetail(r, window, l, live, selection.element);

  drawText(r, l.tableX, w.y + w.h - 15, "CLICK AMOUNT + TYPE NUMBER / EMPTY=MAX / RMB CELL QUICK BUY", P::muted, 1);
}

bool handleTradeWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                const MousePress& press) {
  const int mx = press.x, my = press.y, button = press.button;
  const TradeLayout l = tradeLayoutForWindow(window);
  if (button == SDL_BUTTON_LEFT && inRect(l.amountBox, mx, my)) {
    beginAmountEntry(state);
    return true;
  }
  if (state.amountEditing) endAmountEditing(state);

  const int star = window.star;
  const int player = game.playerAgent;
  const bool docked = dockedAtMarket(game, star);
  const double amount = requestedAmount(state);
  // The trading buttons answer any mouse button but act only while docked
  // here; a command drawn disabled still runs and refuses for itself.
  const auto traded = [&](bool ok) {
    if (ok) selection.agent = player;
    return true;
  };
  if (inRect(l.buyButton, mx, my)) {
    return !docked || traded(game.agentBuyElementAmount(player, selection.element, amount));
  }
  if (inRect(l.sellButton, mx, my)) {
    return !docked || traded(game.agentSellCargoAmount(player, amount, selection.element));
  }
  if (inRect(l.sellAllButton, mx, my)) {
    return !docked || traded(game.agentSellAllCargo(player) > 0);
  }
  if (inRect(l.fuelButton, mx, my)) {
    return !docked || traded(game.agentBuyFuel(player));
  }
  if (inRect(l.holdButton, mx, my)) {
    openCargoWindow(state, star, press.screenW, press.screenH);
    return true;
  }

  for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
    int column = 0, row = 0;
    if (!periodicCell(elementDefinitions()[static_cast<std::size_t>(e)].atomicNumber, column, row)) continue;
    if (!inRect(tradeCellRect(l, column, row), mx, my)) continue;
    selection.element = e;
    selection.star = star;
    selection.agent = player;
    if (button == SDL_BUTTON_RIGHT && docked) game.agentBuyElementAmount(player, e, amount);
    break;
  }
  return true;
}

}  // namespace UI
