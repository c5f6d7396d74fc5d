// The brokerage: the player's desk for money that is not cargo. Three pages
// share one frame and four header lines (licence, licences and hulls,
// account, live quotes): the deals board (buy here, sell at a surveyed
// market), the element picker that filters it, and the powers' shares. The
// board is costly, so updateExchangeBoard keeps it cached in the window state
// and rebuilds it only when the star or the filter changes or two game years
// pass; drawing and presses only read it. Every action is a Game command,
// which refuses with its own status text; greyed buttons still issue it.
#include "ui/exchange_window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/arbitrage.h"
#include "game/game.h"
#include "text/render2d.h"
#include "ui/hud.h"
#include "ui/market_cells.h"
#include "ui/shop_parts.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "world/element.h"
#include "world/market.h"

namespace UI {

namespace {

// Caps the shares page at eight powers; shareRows takes the smaller of this and the faction count,
// so every row drawn or pressed has one of the eight buy and sell button pairs that exchangeLayout
// fills.
constexpr int kMaxShareRows = 8;
// A cached board is reused for under two game years: one built at time 10.0 serves until time
// 12.0, unless the star or the filter changes first.
constexpr double kBoardLifeYears = 2.0;
// Fill for picker cells when the player is not docked at this window's star, so there is no live
// market to colour them by.
constexpr SDL_Color kAwayCellFill{34, 44, 62, 190};
constexpr SDL_Color kCellOutline{52, 68, 92, 220};

// Saturates a 64-bit row count into the int that %d expects, so a count above INT_MAX prints as
// INT_MAX instead of wrapping.
int clampedInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// Any index outside the element table, including a negative one, prints as "?" instead of reading
// past the definitions.
const char* elementSymbol(int element) {
  if (element < 0 || static_cast<std::size_t>(element) >= elementCount()) return "?";
  return elementDefinitions()[static_cast<std::size_t>(element)].symbol;
}

// The player is docked at the window's star, and that star is a star.
bool dockedHere(const Game& game, const Window& window) {
  // validStar is checked first, so a window holding an invalid star never counts as docked, even
  // when both sides hold the same value.
  return game.validStar(window.star) && exchangeDockedStar(game) == window.star;
}

int shareRows(const Game& game) { return std::min(kMaxShareRows, static_cast<int>(game.factions.size())); }

// The first deal row shown and one past the last, for a board of n rows.
struct DealSpan {
  std::int64_t first = 0;
  std::int64_t end = 0;
};
// Clamps the scroll so the last page stays full. With n=50, visible=10 and scroll=45, first is
// min(45, 40)=40 and end is 50. With n=5 the board fits, first stays 0 and end is 5. A negative
// scroll also gives first 0.
DealSpan dealSpan(std::int64_t n, int visible, int scroll) {
  DealSpan s;
  if (n - visible > 0 && scroll > 0) s.first = std::min<std::int64_t>(scroll, n - visible);
  s.end = std::min<std::int64_t>(n, s.first + visible);
  return s;
}

// ---- the header -------------------------------------------------------------

void drawHeader(SDL_Renderer* r, const Game& game, const Window& window, const WindowState& state, int x, int y) {
  // The four header lines sit 14 pixels apart, from y+34 to y+76, above the page heading at y+94.
  const ExchangeLine licence = exchangeLicenceLine(game);
  drawText(r, x + 10, y + 34, licence.text, licence.colour, 1);

  const int free = game.playerFreeLicences();
  drawText(r, x + 10, y + 48,
           formatLine("LICENCES %d   HULLS %d   FREE %d", game.licence().licenceCount, game.playerShipCount(), free),
           free > 0 ? P::green : P::muted, 1);

  const double cleared = game.factionClearedTreasury(game.playerFaction);
  const double flight = game.factionCreditsInFlight(game.playerFaction);
  // Credits still in flight turn the whole account line amber, and it names both sums; with none
  // in flight only the cleared sum shows, in green.
  if (flight > 0.0) {
    drawText(r, x + 10, y + 62,
             formatLine("ACCOUNT %s CR CLEARED   %s CR IN FLIGHT", creditsLabel(cleared).c_str(),
                        creditsLabel(flight).c_str()),
             P::amber, 1);
  } else {
    drawText(r, x + 10, y + 62, formatLine("ACCOUNT %s CR CLEARED", creditsLabel(cleared).c_str()), P::green, 1);
  }

  // Away from this star the fourth line becomes a red warning, and no quote or market count is
  // shown.
  if (!dockedHere(game, window)) {
    drawText(r, x + 10, y + 76, "DOCK IN THIS SYSTEM FOR LIVE QUOTES", P::red, 1);
    return;
  }
  const int surveyed = game.playerSurveyedMarketCount();
  const int e = state.exchangeFilter;
  // A negative filter means every element, so there is no single local price to quote.
  if (e < 0) {
    drawText(r, x + 10, y + 76, formatLine("BEST DEALS ACROSS %d SURVEYED MARKETS - NOT A LIVE FEED", surveyed),
             P::muted, 1);
    return;
  }
  // The local price stays 0 when the star has no market entry or the market lists fewer prices
  // than the element index.
  double price = 0.0;
  if (static_cast<std::size_t>(window.star) < game.markets.size()) {
    const std::vector<double>& prices = game.markets[static_cast<std::size_t>(window.star)].prices;
    if (static_cast<std::size_t>(e) < prices.size()) price = prices[static_cast<std::size_t>(e)];
  }
  drawText(r, x + 10, y + 76,
           formatLine("%s - HERE %.2F CR - EVERY ONE OF %d SURVEYED MARKETS BELOW", elementSymbol(e), price, surveyed),
           P::muted, 1);
}

// ---- the shares page ---------------------------------------------------------

struct ShareRow {
  double price, dividend, held, value, profit, age;
};

// Holdings and cost default to none when the player's vectors are shorter than the faction list,
// so profit is the whole value. Example: 10 held at 5 CR with a cost of 40 gives value 50 and
// profit +10.
ShareRow shareRow(const Game& game, int i) {
  ShareRow s{};
  const auto k = static_cast<std::size_t>(i);
  s.price = game.factionSharePrice(i);
  s.dividend = game.factionShareDividend(i);
  s.held = k < game.playerShares.size() ? game.playerShares[k] : 0.0;
  s.value = s.held * s.price;
  s.profit = k < game.playerShareCost.size() ? s.value - game.playerShareCost[k] : s.value;
  s.age = game.factionBookAge(i);
  return s;
}

void drawSharesPage(SDL_Renderer* r, const Game& game, const ExchangeLayout& l, int x, int y,
                    const MouseState& mouse) {
  drawText(r, x + 10, y + 94, "POWER          PER SHARE  PER YEAR     HELD     VALUE    PROFIT", P::accent, 1);
  const Agent* player = playerAgentOf(game);
  const int rows = shareRows(game);
  int rowY = y + 112;
  // Rows step 22 pixels from y+112, the same spacing exchangeLayout gives buyShares and
  // sellShares, so each button lines up with its row.
  for (int i = 0; i < rows; ++i, rowY += 22) {
    const ShareRow s = shareRow(game, i);
    const std::string& name = game.factions[static_cast<std::size_t>(i)].name;
    const bool own = i == game.playerFaction;
    // The player's own power shows no figures, but its buttons are still drawn. BUY is greyed by
    // !own below, and SELL is enabled only while shares are held.
    if (own) {
      drawText(r, x + 10, rowY, padCodePoints(name, 16) + " YOUR OWN FREEHOLD", P::muted, 1);
    } else if (!(s.price > 0.0)) {
      drawText(r, x + 10, rowY, padCodePoints(name, 16) + " NO REPORT PUBLISHED YET", P::muted, 1);
    } else {
      const std::string profit =
          s.profit >= 0.0 ? "+" + creditsLabel(s.profit) : "-" + creditsLabel(-s.profit);
      // Rows with nothing held use plain text colour. Held rows are green at zero or positive
      // profit and red at a loss.
      const SDL_Color colour = !(s.held > 0.0) ? P::text : s.profit >= 0.0 ? P::green : P::red;
      drawText(r, x + 10, rowY,
               padCodePoints(name, 14) + formatLine(" %9s %9s %8.0F %9s %9s", creditsLabel(s.price).c_str(),
                                                    creditsLabel(s.dividend).c_str(), s.held,
                                                    creditsLabel(s.value).c_str(), profit.c_str()),
               colour, 1);
    }
    // A negative age draws no report line. A faction job tier of 0.55 or more gives the green
    // freshness note. Otherwise the age turns amber beyond four years.
    if (s.age >= 0.0) {
      if (game.factionJobTier(i) >= 0.55) {
        drawText(r, x + 22, rowY + 10, formatLine("REPORT %.0FY - YOUR STANDING KEEPS IT FRESH", s.age), P::green, 1);
      } else {
        drawText(r, x + 22, rowY + 10, formatLine("REPORT %.0FY", s.age), s.age > 4.0 ? P::amber : P::muted, 1);
      }
    }
    // Buying needs a published price, a player agent, credits strictly above one share's price,
    // and a power other than the player's own.
    const bool canBuy = s.price > 0.0 && player && player->credits > s.price && !own;
    drawButton(r, l.buyShares[i], "BUY", P::green, canBuy, mouse);
    drawButton(r, l.sellShares[i], "SELL", P::amber, s.held > 0.0, mouse);
  }
  // rowY has moved past the last row here, so the footer starts under the table whatever the
  // number of powers.
  drawText(r, x + 10, rowY + 6, formatLine("PORTFOLIO %s CR", creditsLabel(game.playerShareValue()).c_str()),
           P::muted, 1);
  drawText(r, x + 10, rowY + 19, "DIVIDENDS ARRIVE ON THE ACCOUNT AT THE SPEED OF LIGHT", P::muted, 1);
  drawText(r, x + 10, rowY + 32, "A POWER IS PRICED BY WHAT IT EARNS - HELP IT AND YOUR STAKE GROWS", P::muted, 1);
  drawButton(r, l.sharesToggle, "BACK TO DEALS", P::violet, true, mouse);
}

// ---- the picker page -----------------------------------------------------------

void drawPickerPage(SDL_Renderer* r, const Game& game, const Window& window, const WindowState& state,
                    const ExchangeLayout& l, int x, int y, const MouseState& mouse) {
  drawText(r, x + 10, y + 94, "PICK AN ELEMENT TO LIST EVERY SURVEYED MARKET FOR IT", P::accent, 1);
  // Cells take their market colour only when the player is docked here and a market exists at that
  // star; otherwise every cell gets the flat away fill.
  const Market* live = dockedHere(game, window) && static_cast<std::size_t>(window.star) < game.markets.size()
                           ? &game.markets[static_cast<std::size_t>(window.star)]
                           : nullptr;
  const int count = static_cast<int>(elementCount());
  for (int e = 0; e < count; ++e) {
    SDL_Rect cell;
    // exchangePickerCell fails for elements with no table position, and those are left out of the
    // picker.
    if (!exchangePickerCell(l, e, cell)) continue;
    fillRect(r, cell.x, cell.y, cell.w, cell.h, live ? marketCellColor(*live, e) : kAwayCellFill);
    // The element currently used as the filter is outlined in amber so the active choice is
    // visible.
    strokeRect(r, cell.x, cell.y, cell.w, cell.h, e == state.exchangeFilter ? P::amber : kCellOutline);
    drawText(r, cell.x + 2, cell.y + 2, elementSymbol(e), P::text, 1);
  }
  drawButton(r, l.filter, "BACK TO LIST", P::accent, true, mouse);
}

// ---- the deals page -------------------------------------------------------------

std::string dealText(const Game& game, const ArbitrageDeal& d) {
  // A deal whose destination is not a valid star prints "?" instead of indexing the star list.
  const std::string place = game.validStar(d.destStar) ? game.cluster.stars[d.destStar].name : std::string("?");
  // The fixed field widths match the column heading drawn at y+94. A negative market age prints as
  // 0, and confidence prints as a percentage.
  return padCodePoints(elementSymbol(d.element), 5) + " " + padCodePoints(place, 15) +
         formatLine(" %6.0F %5.1F %6.1F %8.0F %8.0F %5.0F %3.0F %4.0FY %3.0F%%", d.amount, d.unitCost, d.modelPrice,
                    d.profit, d.profitPerYear, d.travelTime, d.distance, std::max(0.0, d.marketAge),
                    100.0 * d.confidence);
}

// Zero, negative or NaN profit is red. Otherwise confidence sets the colour: above 0.66 green,
// above 0.33 plain text, else muted.
SDL_Color dealColour(const ArbitrageDeal& d) {
  if (!(d.profit > 0.0)) return P::red;
  if (d.confidence > 0.66) return P::green;
  if (d.confidence > 0.33) return P::text;
  return P::muted;
}

void drawDealsPage(SDL_Renderer* r, const Game& game, const Window& window, const WindowState& state,
                   const ExchangeLayout& l, int x, int y, const MouseState& mouse) {
  drawText(r, x + 10, y + 94, "ELEM  DESTINATION      UNITS   BUY  MODEL   PROFIT     CR/Y   YRS  LY  AGE CONF",
           P::accent, 1);
  const std::vector<ArbitrageDeal>& board = state.exchangeBoard;
  const auto n = static_cast<std::int64_t>(board.size());
  // Away from this star no deal rows or scroll buttons are drawn, but the licence, account and
  // filter buttons below still are.
  if (dockedHere(game, window)) {
    if (n == 0) {
      drawText(r, x + 10, y + 108, "NOTHING SURVEYED YET.", P::muted, 1);
      drawText(r, x + 10, y + 122, "VISIT NEIGHBOURING SYSTEMS - EACH ONE YOU DOCK AT", P::muted, 1);
      drawText(r, x + 10, y + 136, "IS ADDED HERE AND STAYS IN YOUR MODEL.", P::muted, 1);
    } else {
      const DealSpan span = dealSpan(n, l.visibleRows, window.scroll);
      for (std::int64_t row = span.first; row < span.end; ++row) {
        const ArbitrageDeal& d = board[static_cast<std::size_t>(row)];
        drawText(r, x + 10, y + 108 + l.rowHeight * static_cast<int>(row - span.first), dealText(game, d),
                 dealColour(d), 1);
      }
      // The counter is 1-based with an inclusive end. For the span 40..50 of 50 rows it reads
      // "41-50 OF 50".
      drawText(r, x + window.rect.w - 120, y + 94,
               formatLine("%d-%d OF %d", clampedInt(span.first + 1), clampedInt(span.end), clampedInt(n)), P::muted,
               1);
      // UP appears only when rows are hidden above. DOWN appears only when first plus visible
      // falls short of n.
      if (span.first > 0) drawButton(r, l.scrollUp, "UP", P::accent, true, mouse);
      if (span.first + l.visibleRows < n) drawButton(r, l.scrollDown, "DOWN", P::accent, true, mouse);
    }
  }

  const Agent* player = playerAgentOf(game);
  const double credits = player ? player->credits : 0.0;
  const double price = game.licencePrice();
  drawButton(r, l.buyLicence, formatLine("+LICENCE %s CR", creditsLabel(price).c_str()), P::amber,
             player && price <= credits, mouse);

  const TradingLicence& licence = game.licence();
  // The quota counts as open only while the target exceeds what has been paid, so a NaN difference
  // reads as met. Settling also needs an unrevoked licence and enough credits.
  const bool quotaOpen = game.licenceQuotaTarget() - licence.paid > 0.0;
  const double settle = game.licenceSettleCost();
  drawButton(r, l.settleQuota,
             quotaOpen ? formatLine("SETTLE QUOTA %s CR", creditsLabel(settle).c_str()) : std::string("QUOTA MET"),
             P::green, quotaOpen && !licence.revoked && player && settle <= credits, mouse);

  drawButton(r, l.sharesToggle, "SHARES", P::violet, true, mouse);
  // Deposit and withdrawal need the player docked at any star, not necessarily this window's star.
  const bool docked = exchangeDockedStar(game) >= 0;
  drawButton(r, l.deposit, "TO ACCOUNT", P::amber, docked && credits > 0.0, mouse);
  drawButton(r, l.withdraw, "FROM ACCOUNT", P::green,
             docked && game.factionClearedTreasury(game.playerFaction) > 0.0, mouse);
  drawButton(r, l.filter,
             state.exchangeFilter < 0 ? std::string("FILTER BY ELEMENT")
                                      : formatLine("ALL ELEMENTS (%s)", elementSymbol(state.exchangeFilter)),
             P::accent, true, mouse);
}

}  // namespace

// ---- shared pieces ------------------------------------------------------------

ExchangeLayout exchangeLayout(const Window& window) {
  // Geometry for all three pages, rebuilt on every draw and every press from the window rectangle,
  // so the drawn buttons and the hit tests always agree.
  const int x = window.rect.x;
  const int y = window.rect.y;
  const int w = window.rect.w;
  const int h = window.rect.h;
  ExchangeLayout l;
  // The list takes the height left after 142 pixels of header and buttons. Example: h=400 gives
  // listH 258.
  const int listH = std::max(0, h - 142);
  l.list = SDL_Rect{x + 10, y + 94, w - 20, listH};
  l.buyLicence = SDL_Rect{x + 10, y + h - 32, 170, 24};
  l.settleQuota = SDL_Rect{x + 188, y + h - 32, 190, 24};
  l.scrollUp = SDL_Rect{x + w - 46, y + 76, 36, 16};
  l.scrollDown = SDL_Rect{x + w - 46, y + h - 32, 36, 24};
  l.filter = SDL_Rect{x + 386, y + h - 32, 150, 24};
  l.sharesToggle = SDL_Rect{x + 544, y + h - 32, 130, 24};
  for (int k = 0; k < kMaxShareRows; ++k) {
    l.buyShares[k] = SDL_Rect{x + w - 190, y + 112 + 22 * k, 82, 19};
    l.sellShares[k] = SDL_Rect{x + w - 100, y + 112 + 22 * k, 82, 19};
  }
  l.deposit = SDL_Rect{x + 10, y + h - 60, 170, 24};
  l.withdraw = SDL_Rect{x + 188, y + h - 60, 190, 24};
  l.rowHeight = 14;
  // One row of the list goes to the column heading. For listH 258 that is 258/14 - 1 = 17 deal
  // rows.
  l.visibleRows = std::max(0, listH / 14 - 1);
  l.pickerX = x + 10;
  // The table starts below its heading line (y + 94), a blank row between.
  l.pickerY = y + 106;
  // Cell sizes in three bands: fixed 34x28 from 652 pixels wide, fixed 18x16 below 382, and
  // between those (w - 40)/18 per column. For example, w=500 gives cellW 25 and cellH max(19, 16)
  // = 19.
  if (w >= 652) {
    l.cellW = 34;
    l.cellH = 28;
  } else if (w < 382) {
    l.cellW = 18;
    l.cellH = 16;
  } else {
    l.cellW = (w - 40) / 18;
    l.cellH = std::max(l.cellW - 6, 16);
  }
  return l;
}

bool exchangePickerCell(const ExchangeLayout& l, int element, SDL_Rect& cell) {
  if (element < 0 || static_cast<std::size_t>(element) >= elementCount()) return false;
  int column = 0, row = 0;
  if (!periodicCell(elementDefinitions()[static_cast<std::size_t>(element)].atomicNumber, column, row)) return false;
  // The drawn cell is 2 pixels smaller than its pitch, which leaves a gap between neighbours.
  cell = SDL_Rect{l.pickerX + column * l.cellW, l.pickerY + row * l.cellH, l.cellW - 2, l.cellH - 2};
  return true;
}

int exchangeDockedStar(const Game& game) {
  const Agent* player = playerAgentOf(game);
  // Returns -1 when there is no player agent, the ship is in transit, or the agent has no star.
  if (!player || player->ship.inTransit || player->star < 0) return -1;
  return player->star;
}

ExchangeLine exchangeLicenceLine(const Game& game) {
  const TradingLicence& l = game.licence();
  if (l.revoked)
    return ExchangeLine{formatLine("LICENCE REVOKED - BUY BACK %d CR (F2)", clampToInt(creditsDue(l.buybackPrice))),
                        P::red};
  const double target = game.licenceQuotaTarget();
  // Years left is clamped to zero and then rounded up, so 2.1 years shows as 3Y and an expired
  // period shows as 0Y.
  double yearsLeft = l.periodEnd - game.time;
  if (!(yearsLeft > 0.0)) yearsLeft = 0.0;  // also for NaN
  const bool met = !(target - l.paid > 0.0);
  return ExchangeLine{formatLine("QUOTA %d/%d CR   %dY LEFT   TARIFF %.0F%%", clampToInt(l.paid), clampToInt(target),
                                 clampToInt(std::ceil(yearsLeft)), 100.0 * l.tariffRate),
                      met ? P::green : P::amber};
}

// Cuts the text with textPrefix and pads it with spaces up to n as textLength counts. For example,
// "SOL" with n=5 becomes "SOL  ". An n of 0 or less gives an empty string.
std::string padCodePoints(const std::string& text, int n) {
  if (n <= 0) return std::string();
  std::string out = textPrefix(text, static_cast<std::uint64_t>(n));
  const std::uint64_t length = textLength(out);
  if (length < static_cast<std::uint64_t>(n)) out.append(static_cast<std::size_t>(n) - length, ' ');
  return out;
}

// ---- the board ------------------------------------------------------------------

void updateExchangeBoard(WindowState& state, const Game& game) {
  if (state.windows.empty()) return;
  const int docked = exchangeDockedStar(game);
  // While docked at a star with an exotic market, every Exotics window is retargeted to that star.
  if (docked >= 0 && game.exoticMarketAt(docked)) {
    for (Window& w : state.windows)
      if (w.kind == WindowKind::Exotics) w.star = docked;
  }
  // Only the first Exchange window found is kept up to date; the board state is one shared cache.
  Window* brokerage = nullptr;
  for (Window& w : state.windows) {
    if (w.kind == WindowKind::Exchange) {
      brokerage = &w;
      break;
    }
  }
  if (!brokerage) return;
  // Docking somewhere new moves the brokerage to that star and resets its scroll, since the old
  // position belongs to a different board.
  if (docked >= 0 && docked != brokerage->star) {
    brokerage->star = docked;
    brokerage->scroll = 0;
  }
  // Away from any dock the board stays on the brokerage's last star, so it keeps showing the last
  // docked market's deals.
  const int boardStar = docked >= 0 ? docked : brokerage->star;
  // The board is rebuilt only when the star or the filter differs from what the cache was built
  // for, or kBoardLifeYears have passed.
  if (boardStar == state.exchangeBoardStar && state.exchangeFilter == state.exchangeBoardFilter &&
      game.time - state.exchangeBoardTime < kBoardLifeYears)
    return;
  state.exchangeBoard = game.playerArbitrageBoard(boardStar, 0, state.exchangeFilter);
  state.exchangeBoardStar = boardStar;
  state.exchangeBoardFilter = state.exchangeFilter;
  state.exchangeBoardTime = game.time;
}

// ---- drawing ----------------------------------------------------------------------

void drawExchangeWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  const WindowState& state = in.state;
  const MouseState& mouse = in.mouse;
  drawWindowFrame(r, window, windowTitle(game, WindowKind::Exchange, window.star), in.active, mouse);
  const int x = window.rect.x;
  const int y = window.rect.y;
  const ExchangeLayout l = exchangeLayout(window);
  drawHeader(r, game, window, state, x, y);
  // Only one page is drawn. The shares page wins over an open picker, and the deals page shows
  // only when neither is active.
  if (state.exchangeSharesPage) {
    drawSharesPage(r, game, l, x, y, mouse);
  } else if (state.exchangePickerOpen) {
    drawPickerPage(r, game, window, state, l, x, y, mouse);
  } else {
    drawDealsPage(r, game, window, state, l, x, y, mouse);
  }
}

// ---- presses -----------------------------------------------------------------------

bool handleExchangeWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& /*selection*/,
                                   const MousePress& press) {
  const int mx = press.x, my = press.y;
  const ExchangeLayout l = exchangeLayout(window);
  // The window argument is const, so scroll changes go to the stored copy with the same id. If
  // none is found, setScroll does nothing. Values are clamped to 0..INT_MAX.
  Window* stored = storedWindow(state, window.id);
  auto setScroll = [stored](std::int64_t v) {
    if (stored) stored->scroll = static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX));
  };
  const std::int64_t scroll = stored ? stored->scroll : window.scroll;
  const std::int64_t visible = l.visibleRows;

  // Scrolling moves a whole page. From scroll 20 with 17 visible, UP gives 3. DOWN with 50 rows
  // gives min(37, 33) = 33, the last full page.
  if (inRect(l.scrollUp, mx, my)) {
    setScroll(std::max<std::int64_t>(0, scroll - visible));
    return true;
  }
  if (inRect(l.scrollDown, mx, my)) {
    const auto n = static_cast<std::int64_t>(state.exchangeBoard.size());
    setScroll(std::min(scroll + visible, std::max<std::int64_t>(0, n - visible)));
    return true;
  }
  // The shares toggle is tested before the page-specific buttons, so it works from every page. It
  // also closes the picker and resets the scroll.
  if (inRect(l.sharesToggle, mx, my)) {
    state.exchangePickerOpen = false;
    state.exchangeSharesPage = !state.exchangeSharesPage;
    setScroll(0);
    return true;
  }
  // The same requested amount drives share trades and account transfers.
  const double amount = tradeRequestedAmount(state);
  // On the shares page every press is consumed, even outside the buttons, so the deals page's
  // buttons underneath cannot fire.
  if (state.exchangeSharesPage) {
    const int rows = shareRows(game);
    for (int i = 0; i < rows; ++i) {
      if (inRect(l.buyShares[i], mx, my)) {
        game.playerBuyShares(i, amount);
        break;
      }
      if (inRect(l.sellShares[i], mx, my)) {
        game.playerSellShares(i, amount);
        break;
      }
    }
    return true;
  }
  // With no filter set, the button opens or closes the picker. With a filter set, it clears the
  // filter instead, and the board rebuilds on the next update.
  if (inRect(l.filter, mx, my)) {
    if (state.exchangeFilter < 0) {
      state.exchangePickerOpen = !state.exchangePickerOpen;
    } else {
      state.exchangeFilter = -1;
      state.exchangePickerOpen = false;
    }
    setScroll(0);
    return true;
  }
  // While the picker is open every press is consumed, so the licence and account buttons cannot
  // fire until a cell is picked or the picker is closed.
  if (state.exchangePickerOpen) {
    const int count = static_cast<int>(elementCount());
    for (int e = 0; e < count; ++e) {
      SDL_Rect cell;
      if (exchangePickerCell(l, e, cell) && inRect(cell, mx, my)) {
        state.exchangeFilter = e;
        state.exchangePickerOpen = false;
        setScroll(0);
        break;
      }
    }
    return true;
  }
  if (inRect(l.buyLicence, mx, my)) {
    game.playerBuyLicence();
    return true;
  }
  if (inRect(l.settleQuota, mx, my)) {
    game.playerSettleQuota();
    return true;
  }
  if (inRect(l.deposit, mx, my)) {
    game.playerAccountDeposit(amount);
    return true;
  }
  if (inRect(l.withdraw, mx, my)) {
    game.playerAccountWithdraw(amount);
    return true;
  }
  // False leaves the press unconsumed.
  return false;
}

}  // namespace UI
