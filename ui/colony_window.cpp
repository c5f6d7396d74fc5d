// The colony window: one star system as property. A system of the player's
// own is the colony's account (figures, vault, build queue) with the money
// buttons and the rename box; any other is the offer, its asking price
// broken into six factors, the yield and the purchase button. Money moves
// and the purchase work only while docked here.
#include <algorithm>
#include <cstdint>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/shop_parts.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/starnames.h"

namespace UI {

namespace {

// The right column: controls 168 wide from R - 178; presses count in.
int columnX(const Window& w) { return w.rect.x + w.rect.w - 178; }
// Tests the 168-pixel control band, from 178 to 10 pixels left of the right edge, with the left
// bound included and the right one excluded. The edge is summed in 64 bits so a large x plus width
// cannot overflow int.
bool inColumn(const Window& w, int mx) {
  const std::int64_t right = static_cast<std::int64_t>(w.rect.x) + w.rect.w;
  return mx >= right - 178 && mx < right - 10;
}
// Tests a vertical band given as offsets from the window's top. The top is included and the bottom
// excluded, so bands that share an edge never both match.
bool inBand(const Window& w, int my, int top, int bottom) {
  const std::int64_t y = w.rect.y;
  return my >= y + top && my < y + bottom;
}

// Where a text starts that should start at x but end by the right edge:
// moved left when the translation is too long for the column.
int fitLeftOf(int right, int x, const std::string& text) {
  // Keeps x unless the text would pass `right`, and then starts at right minus the text's width.
  // For example, right 500, x 330 and a 200-wide text start at 300.
  return static_cast<int>(std::min<std::int64_t>(x, static_cast<std::int64_t>(right) - textWidth(text, 1)));
}

// The value beside a label of the offer: 96 pixels in, or further right
// when the translated label is longer than that.
int valueX(int x, const char* label) { return x + std::max(96, textWidth(label, 1) + 6); }

// Returns the first colony recorded for the star, found by a linear scan, or nullptr when none is.
const Colony* colonyAtStar(const Game& game, int star) {
  for (const Colony& c : game.colonies)
    if (c.star == star) return &c;
  return nullptr;
}

// Returns 0 when there is no player agent, so the price colour and the button looks treat the
// wallet as empty.
double walletOf(const Game& game) {
  const Agent* a = playerAgentOf(game);
  return a ? a->credits : 0.0;
}

void drawOwnedView(SDL_Renderer* r, const Game& game, const Window& window, const WindowState& state, bool active,
                   bool onSite, double wallet, const MouseState& mouse) {
  const int star = window.star;
  const ClusterStar& s = game.cluster.stars[static_cast<std::size_t>(star)];
  const Colony* colony = colonyAtStar(game, star);
  const int x = window.rect.x + 10;
  const int y = window.rect.y;

  drawStat(r, x, y + 72, "POPULATION ", creditsLabel(s.population), P::muted, P::text);
  // drawStat returns the x where its text ends, so SHIPYARD follows INDUSTRY on the same line.
  const int next = drawStat(r, x, y + 86, "INDUSTRY ", formatLine("%.2F", s.industry), P::muted, P::text);
  drawStat(r, next, y + 86, "SHIPYARD ", formatLine("%d", game.shipyardLevelAtStar(star)), P::muted, P::text);
  int line = y + 100;
  if (colony) {
    const int after = drawStat(r, x, line, "INFRA ", formatLine("%.2F", colony->infrastructure), P::muted, P::text);
    drawStat(r, after, line, "AUTOMATION ", formatLine("%.2F", colony->automation), P::muted, P::text);
    line = y + 114;
  }
  // The markets list may be shorter than the star list. The strain line is drawn only when this
  // star has an entry, and it pushes the income lines down 18 pixels.
  if (star < static_cast<int>(game.markets.size())) {
    const double strain = game.markets[static_cast<std::size_t>(star)].strain;
    // Strain 0.2 is past 0.15 but not 0.35, so it shows amber.
    const SDL_Color colour = strain > 0.35 ? P::red : (strain > 0.15 ? P::amber : P::green);
    drawStat(r, x, line, "UNMET NEEDS ", formatLine("%.0F%%", 100.0 * strain), P::muted, colour);
    line += 18;
  }
  drawStat(r, x, line, "INCOME ", creditsLabel(game.colonyIncomeAt(star)) + " CR/Y", P::muted, P::green);
  // The vault is read once and used both for its line and for enabling WITHDRAW and TAKE ALL.
  const double vault = game.colonyLedgerAt(star);
  drawStat(r, x, line + 14, "VAULT ", creditsLabel(vault) + " CR", P::muted, P::amber);
  if (colony && !colony->queue.empty()) {
    drawStat(r, x, line + 32, "BUILDING ",
             formatLine("%s %.0F%% OF %s", colonyQueueLabel(*colony).c_str(), 100.0 * colonyQueueProgress(*colony),
                        creditsLabel(colony->queue.front().cost).c_str()),
             P::muted, P::accent);
    drawText(r, x, line + 46, "THE COLONY SPENDS ITS OWN VAULT", P::muted, 1);
  } else {
    drawText(r, x, line + 32, "IDLE - IT WILL START A BUILD WHEN FUNDED", P::muted, 1);
  }

  const int cx = columnX(window);
  drawText(r, cx, y + 58, "AMOUNT IN UNITS", P::muted, 1);
  drawAmountBox(r, SDL_Rect{cx, y + 70, 168, 28}, cx + 10, y + 80, state, active);
  // These looks only show state. The handler tests just on-site and the column, then leaves the
  // rest to the game calls.
  drawButton(r, SDL_Rect{cx, y + 110, 168, 28}, "DEPOSIT", P::green, onSite && wallet > 0.0, mouse);
  drawButton(r, SDL_Rect{cx, y + 144, 168, 28}, "WITHDRAW", P::amber, onSite && vault > 0.0, mouse);
  drawButton(r, SDL_Rect{cx, y + 178, 168, 28}, "TAKE ALL", P::amber, onSite && vault > 0.0, mouse);
  drawText(r, cx, y + 216, "SYSTEM NAME", P::muted, 1);
  fillRect(r, cx, y + 228, 168, 28, FIELD_FILL);
  // The edit box with its cursor shows only while this window is active and renaming this star.
  // Otherwise the stored stem is shown.
  if (state.renameStar == star && active) {
    strokeRect(r, cx, y + 228, 168, 28, P::accent);
    drawText(r, cx + 10, y + 238, state.renameText + "_", P::text, 1);
    drawText(r, cx, y + 262, "ENTER APPLIES / ESC CANCELS", P::accent, 1);
  } else {
    strokeRect(r, cx, y + 228, 168, 28, P::edge);
    drawText(r, cx + 10, y + 238, starNameStem(s.name), P::muted, 1);
    const std::string hint = onSite ? "CLICK TO RENAME" : "RENAME ON SITE ONLY";
    drawText(r, fitLeftOf(window.rect.x + window.rect.w - 10, cx, hint), y + 262, hint, P::muted, 1);
  }
}

// The faction that sells the star: its owner, else the authority; -1 when
// neither is a faction.
int sellingFaction(const Game& game, const ClusterStar& s) {
  if (game.validFaction(s.owner)) return s.owner;
  return game.validFaction(game.clearingHouse) ? game.clearingHouse : -1;
}

// w is the window width less 202, so the factor figures end before the right column, which starts
// 178 from the edge.
void drawOfferView(SDL_Renderer* r, const Game& game, const Window& window, bool onSite, double wallet,
                   const MouseState& mouse) {
  const int star = window.star;
  const ClusterStar& s = game.cluster.stars[static_cast<std::size_t>(star)];
  const Colony* colony = colonyAtStar(game, star);
  const SystemPriceBreakdown price = game.systemPrice(star);
  const int x = window.rect.x + 10;
  const int y = window.rect.y;
  const int w = window.rect.w - 202;
  const int seller = sellingFaction(game, s);

  drawPriceFactor(r, x, y + 72, w, "POPULATION", creditsLabel(s.population), price.populationFactor);
  drawPriceFactor(r, x, y + 86, w, "INDUSTRY", formatLine("%.2F", s.industry), price.industryFactor);
  drawPriceFactor(r, x, y + 100, w, "HABITABLE", formatLine("%.2F", s.habitability), price.habitabilityFactor);
  // The note is (factor - 1) x 1.1e7 per year, floored at 0. For example, a factor of 1.5 gives
  // 5.5e6.
  drawPriceFactor(r, x, y + 114, w, "RESOURCES",
                  creditsLabel(std::max(0.0, (price.resourceFactor - 1.0) * 1.1e7)) + "/Y", price.resourceFactor);
  drawPriceFactor(r, x, y + 128, w, "BUILT",
                  colony ? formatLine("INF %.2F SY %d", colony->infrastructure, colony->shipyardLevel)
                         : std::string("NONE"),
                  price.builtFactor);
  drawPriceFactor(r, x, y + 142, w, "OWNER",
                  seller >= 0 ? game.factions[static_cast<std::size_t>(seller)].name : std::string("UNCLAIMED"),
                  price.ownerFactor);

  drawText(r, x, y + 162, "ASKING PRICE", P::muted, 1);
  drawText(r, valueX(x, "ASKING PRICE"), y + 162, creditsLabel(price.total) + " CR", wallet < price.total ? P::red : P::green, 1);
  drawText(r, x, y + 176, "YIELD", P::muted, 1);
  const int yieldX = valueX(x, "YIELD");
  const double income = game.colonyIncomeAt(star);
  if (income > 0.0) {
    // For example, a price of 6e6 with an income of 1000 per year gives 6000 years, which is under
    // 12000 and so shows green.
    const double years = price.total / income;
    drawText(r, yieldX, y + 176,
             formatLine("%s CR/Y - PAYS BACK IN %s Y", creditsLabel(income).c_str(), creditsLabel(years).c_str()),
             years < 12000.0 ? P::green : P::amber, 1);
  } else {
    drawText(r, yieldX, y + 176, "NO WORKING ECONOMY YET", P::muted, 1);
  }
  // The lines below move down 13 pixels when the seller note is shown.
  int line = y + 194;
  if (seller >= 0) {
    drawText(r, x, line, "PAID IN FULL TO THE SELLING FACTION", P::muted, 1);
    line = y + 207;
  }
  if (price.total > wallet) {
    drawText(r, x, line, "SHORT BY " + creditsLabel(price.total - wallet) + " CR", P::red, 1);
  }
  // This button is 30 high, so its band in the handler is 110..140 rather than the 28-high bands
  // of the owned view.
  drawButton(r, SDL_Rect{columnX(window), y + 110, 168, 30}, "BUY SYSTEM", P::amber,
             onSite && wallet >= price.total, mouse);
}

}  // namespace

// The label sits at x and the note 96 pixels in, and the factor is aligned to end at x + w. A
// factor of 1.6 or more shows green, 1.08 or less muted, and anything between, such as 1.2, plain
// text.
void drawPriceFactor(SDL_Renderer* r, int x, int y, int w, const char* label, const std::string& note,
                     double factor) {
  // A null label is drawn as an empty string.
  drawText(r, x, y, label ? label : "", P::muted, 1);
  drawText(r, x + 96, y, note, P::text, 1);
  const std::string value = formatLine("X%.2F", factor);
  const SDL_Color colour = factor >= 1.6 ? P::green : (factor <= 1.08 ? P::muted : P::text);
  drawText(r, x + w - textWidth(value, 1), y, value, colour, 1);
}

// The frame is drawn before the star check, so an invalid star still shows an empty framed window.
void drawColonyWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  drawWindowFrame(r, window, windowTitle(game, WindowKind::Colony, window.star), in.active, in.mouse);
  const int star = window.star;
  if (!game.validStar(star)) return;
  const bool owned = game.playerOwnsStar(star);
  const bool onSite = game.playerAtStar(star);
  const double wallet = walletOf(game);
  const int x = window.rect.x + 10;
  const int y = window.rect.y;

  drawStat(r, x, y + 36, "CREDITS ", creditsLabel(wallet), P::muted, P::green);
  if (!onSite) {
    drawText(r, x, y + 52, "NOT ON SITE - DOCK HERE TO ACT", P::red, 1);
  } else if (!owned) {
    drawText(r, x, y + 52, "BUY THE SYSTEM WHOLE - IT KEEPS LIVING", P::amber, 1);
  } else {
    drawText(r, x, y + 52, "FREE MARKET - TAKE AND GIVE AT ZERO", P::green, 1);
  }
  if (owned) {
    drawOwnedView(r, game, window, in.state, in.active, onSite, wallet, in.mouse);
  } else {
    drawOfferView(r, game, window, onSite, wallet, in.mouse);
  }
}

// The amount is read before any editing state is ended. Left presses on the amount box or the name
// box only start editing. Any other press ends the editing in progress. Other mouse buttons end
// editing too and then reach the same action bands below.
bool handleColonyWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& selection,
                                 const MousePress& press) {
  const int mx = press.x, my = press.y;
  const int star = window.star;
  const double amount = requestedAmount(state);
  const bool owned = game.playerOwnsStar(star);
  const bool onSite = game.playerAtStar(star);
  const bool column = inColumn(window, mx);

  if (press.button == SDL_BUTTON_LEFT) {
    if (column && inBand(window, my, 70, 98)) {
      beginAmountEntry(state);  // in either view, drawn or not
      return true;
    }
    if (state.amountEditing) endAmountEditing(state);
    // Renaming starts only for an owned star while docked there, which matches the on-site hint
    // drawn under the box.
    if (owned && onSite && column && inBand(window, my, 228, 256)) {
      // Pressed again while renaming: starts over from the stem.
      startRename(state, star, starNameStem(game.cluster.stars[static_cast<std::size_t>(star)].name));
      return true;
    }
    if (state.renameStar >= 0) endRename(state);
  } else {
    if (state.amountEditing) endAmountEditing(state);
    if (state.renameStar >= 0) endRename(state);
  }

  // Every money action and the purchase need the player docked here and a press inside the right
  // column. Any other press is still reported as taken.
  if (!onSite || !column) return true;
  if (owned) {
    double moved = 0.0;
    if (inBand(window, my, 110, 138)) {
      moved = game.playerColonyDeposit(amount);
    } else if (inBand(window, my, 144, 172)) {
      moved = game.playerColonyWithdraw(amount);
    } else if (inBand(window, my, 178, 206)) {
      moved = game.playerColonyWithdraw(0.0);
    }
    // The player's agent is selected only when the game call reports a positive amount moved.
    if (moved > 0.0) selection.agent = game.playerAgent;
  } else if (inBand(window, my, 110, 140)) {
    // The star and the player are selected only after a purchase that succeeded.
    if (game.playerBuySystem()) {
      selection.star = star;
      selection.agent = game.playerAgent;
    }
  }
  return true;
}

}  // namespace UI
