// The shipyard window: every hull class and every ship module in one
// scrolling list, priced against the wallet. A hull change needs a second
// click on the confirmation box, because the old hull is lost; that pending
// choice lives in the window state and follows the player to the next live
// shipyard.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/shop_parts.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/modules.h"

namespace UI {

namespace {

constexpr int kHullRowPitch = 42;

// The list as shown: C hull rows, the module heading, M module rows.
struct ShipyardList {
  int classes = 0;  // C
  int modules = 0;  // M
  int total = 0;    // T = C + 1 + M
  int visible = 0;  // V
  int first = 0;    // F
  int end = 0;      // E
  int last = 0;     // S, the largest useful scroll
};

ShipyardList shipyardList(const Window& window) {
  ShipyardList l;
  l.classes = static_cast<int>(shipClasses().size());
  l.modules = static_cast<int>(moduleDefs().size());
  l.total = l.classes + 1 + l.modules;
  l.visible = shipyardMaxRows(window);
  l.last = std::max(0, l.total - l.visible);
  l.first = std::min(window.scroll, l.last);
  l.end = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(l.first) + l.visible, l.total));
  return l;
}

// The player's agent when the shop is open to it: docked at the window's
// star, which has a market.
const Agent* liveBuyer(const Game& game, const Window& window) {
  const Agent* a = playerAgentOf(game);
  if (!a || a->ship.inTransit || a->star != window.star) return nullptr;
  const int star = window.star;
  if (star < 0 || star >= static_cast<int>(game.markets.size()) || star >= game.starCount()) return nullptr;
  return a;
}

// What the current hull is worth toward another: the price of the first
// class of its name, else nothing.
double tradeInValue(const Agent* a) {
  if (!a) return 0.0;
  for (const ShipClass& k : shipClasses())
    if (a->ship.name == k.name) return k.price;
  return 0.0;
}

// What changing into a class costs after the trade-in; never below 0.
double hullChangeCost(const Agent* buyer, const ShipClass& k) { return std::max(0.0, k.price - tradeInValue(buyer)); }

// What the status line says when the wallet cannot pay a hull change.
std::string hullChangeShortText(double due) { return "hull change needs " + creditsLabel(due) + " Cr"; }

// The hull purchases tell on the status line what they did or why they
// could not: the game keeps a short wallet to itself.
void changeHull(Game& game, const Agent* buyer, int star, int c) {
  const ShipClass& k = shipClasses()[static_cast<std::size_t>(c)];
  const double due = hullChangeCost(buyer, k);
  const std::string cost = creditsLabel(due);
  const std::string before = game.statusText;
  if (game.buyShip(game.playerAgent, star, c)) {
    game.statusText = std::string("hull traded in for ") + k.name;
    if (due > 0.0) game.statusText += ": -" + cost + " Cr";
  } else if (game.statusText == before) {
    // A refusal the game explains itself (an overloaded hold) keeps its words.
    game.statusText = hullChangeShortText(due);
  }
}

void buyFurtherHull(Game& game, int star, int c) {
  const ShipClass& k = shipClasses()[static_cast<std::size_t>(c)];
  // Without a free licence the game says so itself.
  const bool licensed = game.playerFreeLicences() > 0;
  if (!game.buyAdditionalShip(game.playerAgent, star, c) && licensed) {
    game.statusText = "new hull needs " + creditsLabel(k.price) + " Cr";
  }
}

int rowBase(const Window& window, int k) { return window.rect.y + 68 + kHullRowPitch * k; }
int confirmCentre(const Window& window) { return window.rect.y + window.rect.h / 2; }

SDL_Rect upRect(const Window& w) { return SDL_Rect{w.rect.x + w.rect.w - 50, w.rect.y + 28, 40, 20}; }
SDL_Rect downRect(const Window& w) { return SDL_Rect{w.rect.x + w.rect.w - 50, w.rect.y + w.rect.h - 26, 40, 20}; }
SDL_Rect yesRect(const Window& w) { return SDL_Rect{w.rect.x + 30, confirmCentre(w) + 10, 60, 20}; }
SDL_Rect noRect(const Window& w) { return SDL_Rect{w.rect.x + 100, confirmCentre(w) + 10, 60, 20}; }
// The two buttons of a row are wide enough for the longest price label
// ("UPG 440.0 K CR" and its Russian) with room at both ends; a label stands
// where it would in a button a pixel narrower at each end.
SDL_Rect upgradeRect(const Window& w, int base) { return SDL_Rect{w.rect.x + w.rect.w - 216, base - 14, 102, 24}; }
SDL_Rect extraRect(const Window& w, int base) { return SDL_Rect{w.rect.x + w.rect.w - 111, base - 14, 102, 24}; }

// A row's texts end a character's width short of its first button.
int rowTextWidth(const Window& w, const SDL_Rect& firstButton) {
  return firstButton.x - GLYPH_ADVANCE - (w.rect.x + 10);
}

// A price button's label: the prefix and the sum with its unit, the sum in
// its shorter form where the whole label would not fit the button.
std::string priceLabel(const SDL_Rect& button, const char* prefix, double sum) {
  const std::string whole = formatLine("%s %s CR", prefix, creditsLabel(sum).c_str());
  return textFitting(whole, formatLine("%s %s CR", prefix, creditsLabelShort(sum).c_str()), button.w - 4);
}

// A hull's figure in a few characters: whole units below 100000, then
// thousands ("150K") and millions ("2.0M"); with `sign`, "+" before a gain.
std::string hullFigure(double v, bool sign) { return figureLabel(v, 99999.5, sign); }

// Three lines left of the two buttons: the class's name and price, its hold,
// guns, armour and slots, and how its hold and tanks compare with the hull
// flown now (green for a larger hold, red for a smaller). Every line ends a
// character short of the buttons; a figure past 99999 is written short.
void drawHullRow(SDL_Renderer* r, const Window& window, const Agent& buyer, bool freeLicence, int c, int base,
                 const MouseState& mouse) {
  const ShipClass& k = shipClasses()[static_cast<std::size_t>(c)];
  const int x = window.rect.x + 10;
  const int width = rowTextWidth(window, upgradeRect(window, base));
  const double wallet = buyer.credits;
  drawTextFitted(r, x, base - 14, k.name, P::accent, width);
  const int priceX = x + textWidth(k.name, 1) + 2 * GLYPH_ADVANCE;
  drawTextFitted(r, priceX, base - 14, formatLine("%s CR", creditsLabel(k.price).c_str()), P::text,
                 x + width - priceX);
  drawTextFitted(r, x, base,
                 formatLine("HOLD %s T HEAVY %s LIGHT %s ARMOR %s SLOTS %d", hullFigure(k.cargoCapacity, false).c_str(),
                            hullFigure(k.heavyWeapons, false).c_str(), hullFigure(k.lightWeapons, false).c_str(),
                            hullFigure(k.armor, false).c_str(), k.moduleSlots),
                 P::text, width);
  const Ship& ship = buyer.ship;
  if (ship.name != k.name) {
    // Set to the right, under the figures, and ending where they may end.
    const double cargo = k.cargoCapacity - ship.cargoCapacity;
    const std::string versus = formatLine("VS YOURS  CARGO %s  TANK %s  BUNKER %s", hullFigure(cargo, true).c_str(),
                                          hullFigure(k.propellantVolume - ship.propellantVolume, true).c_str(),
                                          hullFigure(k.fuelVolume - ship.fuelVolume, true).c_str());
    const int lit = textWidth(versus, 1) - 1;
    drawTextFitted(r, x + std::max(0, width - lit), base + 14, versus, cargo >= 0.0 ? P::green : P::red,
                   std::min(width, lit));
  }
  const double cost = hullChangeCost(&buyer, k);
  const SDL_Rect upgrade = upgradeRect(window, base);
  drawButton(r, upgrade, priceLabel(upgrade, "UPG", cost), P::green, wallet >= cost, mouse);
  const SDL_Rect extra = extraRect(window, base);
  if (!freeLicence) {
    drawButton(r, extra, "NEED LICENCE", P::amber, false, mouse);
  } else {
    drawButton(r, extra, priceLabel(extra, "NEW", k.price), P::amber, wallet >= k.price, mouse);
  }
}

void drawModuleRow(SDL_Renderer* r, const Window& window, double wallet, int yard, int m, int base,
                   const MouseState& mouse) {
  const ModuleDef& d = moduleDefs()[static_cast<std::size_t>(m)];
  const int x = window.rect.x + 10;
  const SDL_Rect button = extraRect(window, base);
  const int width = rowTextWidth(window, button);
  const bool beyondYard = d.shipyardLevel > yard;
  drawTextFitted(r, x, base - 14, formatLine("%s [%s]", d.name.c_str(), moduleSlotLabel(d.slot)), P::accent, width);
  drawTextFitted(r, x, base, formatLine("CR:%.0F  SY:%d  %s", d.price, d.shipyardLevel, d.description.c_str()),
                 beyondYard ? P::muted : P::text, width);
  if (beyondYard) {
    drawButton(r, button, "LVL", P::muted, false, mouse);
  } else if (wallet >= d.price) {
    drawButton(r, button, "FIT", P::green, true, mouse);
  } else {
    drawButton(r, button, "FIT", P::muted, false, mouse);
  }
}

void drawConfirmation(SDL_Renderer* r, const Window& window, const MouseState& mouse) {
  const SDL_Rect& w = window.rect;
  const int cy = confirmCentre(window);
  fillRect(r, w.x + 20, cy - 40, w.w - 40, 80, SDL_Color{20, 25, 35, 250});
  strokeRect(r, w.x + 20, cy - 40, w.w - 40, 80, P::amber);
  drawText(r, w.x + 30, cy - 30, "ARE YOU SURE YOU WANT TO CHANGE YOUR HULL?", P::red, 1);
  drawText(r, w.x + 30, cy - 15, "THIS WILL PERMANENTLY DESTROY YOUR PREVIOUS HULL.", P::amber, 1);
  drawButton(r, yesRect(window), "YES", P::green, true, mouse);
  drawButton(r, noRect(window), "NO", P::red, true, mouse);
}

}  // namespace

int shipyardMaxRows(const Window& window) {
  const std::int64_t rows = (static_cast<std::int64_t>(window.rect.h) - 120) / kHullRowPitch + 1;
  return static_cast<int>(std::clamp<std::int64_t>(rows, 1, 1 << 24));
}

void drawShipyardWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  const MouseState& mouse = in.mouse;
  drawWindowFrame(r, window, windowTitle(game, WindowKind::Shipyard, window.star), in.active, mouse);
  const SDL_Rect& w = window.rect;
  const Agent* buyer = liveBuyer(game, window);
  if (!buyer) {
    drawText(r, w.x + 10, w.y + 36, "NO LIVE SHIPYARD - DOCK IN THIS SYSTEM", P::red, 1);
    return;
  }
  const int yard = game.shipyardLevelAtStar(window.star);
  drawText(r, w.x + 10, w.y + 36, formatLine("BUY SHIPS / FIT MODULES     SHIPYARD LVL %d", yard), P::green, 1);

  const ShipyardList l = shipyardList(window);
  const bool freeLicence = game.playerFreeLicences() > 0;  // counts the fleet: once a frame
  drawButton(r, upRect(window), "UP", P::green, l.first > 0, mouse);
  drawButton(r, downRect(window), "DN", P::green, l.first + l.visible < l.total, mouse);

  for (int row = l.first; row < l.end; ++row) {
    const int base = rowBase(window, row - l.first);
    if (row < l.classes) {
      drawHullRow(r, window, *buyer, freeLicence, row, base, mouse);
    } else if (row == l.classes) {
      fillRect(r, w.x + 10, base - 7, w.w - 20, 1, P::edge);
      drawText(r, w.x + 10, base - 1, "-- SHIP MODULES (FIT WHILE DOCKED) --", P::amber, 1);
    } else {
      drawModuleRow(r, window, buyer->credits, yard, row - l.classes - 1, base, mouse);
    }
  }

  if (in.state.shipyardConfirmClass >= 0) drawConfirmation(r, window, mouse);
}

bool handleShipyardWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& /*selection*/,
                                   const MousePress& press) {
  // Every button acts alike.
  const Agent* buyer = liveBuyer(game, window);
  if (!buyer) return true;
  const int mx = press.x, my = press.y;
  Window* const stored = storedWindow(state, window.id);
  if (!stored) return true;
  const int star = window.star;

  if (state.shipyardConfirmClass >= 0) {
    if (inRect(yesRect(window), mx, my)) {
      const int c = state.shipyardConfirmClass;
      if (c < static_cast<int>(shipClasses().size())) changeHull(game, buyer, star, c);
      state.shipyardConfirmClass = -1;
    } else if (inRect(noRect(window), mx, my)) {
      state.shipyardConfirmClass = -1;
    }
    return true;  // the list waits for the answer
  }

  const ShipyardList l = shipyardList(window);
  if (inRect(upRect(window), mx, my) && l.first > 0) {
    stored->scroll = std::max(0, stored->scroll - 5);
    return true;
  }
  if (inRect(downRect(window), mx, my) && l.first + l.visible < l.total) {
    stored->scroll = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(stored->scroll) + 5, l.last));
    return true;
  }
  for (int row = l.first; row < l.end; ++row) {
    const int base = rowBase(window, row - l.first);
    if (my < base - 14 || my >= base + 10) continue;
    if (row < l.classes) {
      if (inRect(upgradeRect(window, base), mx, my)) {
        // A change the wallet cannot pay is refused at once, without asking
        // first whether to give up the old hull.
        const double due = hullChangeCost(buyer, shipClasses()[static_cast<std::size_t>(row)]);
        if (buyer->credits >= due) {
          state.shipyardConfirmClass = row;
        } else {
          game.statusText = hullChangeShortText(due);
        }
      } else if (inRect(extraRect(window, base), mx, my)) {
        buyFurtherHull(game, star, row);
      }
    } else if (row > l.classes && inRect(extraRect(window, base), mx, my)) {
      game.buyModule(game.playerAgent, row - l.classes - 1);
    }
    return true;
  }
  return true;
}

}  // namespace UI
