// The hold and tanks window: the flown ship's fuel bunker, cargo hold and
// propellant tank side by side with buttons that move an element between
// them or throw it overboard; below them the drive readout, the throttle and
// cruise sliders, the tuning button, the credit transfer to and from another
// of the player's hulls docked at the same star, and the step box.
#include "ui/cargo_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/shop_parts.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "world/drive.h"
#include "world/element.h"
#include "world/ship.h"

namespace UI {

namespace {

constexpr int kTrackLength = 110;  // pixels from no setting to full

// Walks the shown rows of a list: entries holding something, in list order,
// at most 16. The visitor gets the row number and the entry and returns true
// to stop.
template <typename Visit>
void forEachShownRow(const std::vector<Resource>& items, Visit visit) {
  int row = 0;
  for (const Resource& item : items) {
    if (!(item.amount > 0.0)) continue;
    if (row >= CARGO_MAX_ROWS || visit(row, item)) return;
    ++row;
  }
}

// Each row button: where it goes, its label and its colour, per column.
struct RowButtonLook {
  const char* label;
  SDL_Color colour;
};
const RowButtonLook* rowButtonLook(int column, int button) {
  static const RowButtonLook kBunkerRight{">", P::amber};
  static const RowButtonLook kCargoLeft{"<", P::green};
  static const RowButtonLook kCargoMiddle{"X", P::red};
  static const RowButtonLook kCargoRight{">", P::accent};
  static const RowButtonLook kTankLeft{"<", P::amber};
  if (column == CargoBunker && button == RowRight) return &kBunkerRight;
  if (column == CargoHold && button == RowLeft) return &kCargoLeft;
  if (column == CargoHold && button == RowMiddle) return &kCargoMiddle;
  if (column == CargoHold && button == RowRight) return &kCargoRight;
  if (column == CargoTank && button == RowLeft) return &kTankLeft;
  return nullptr;
}

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The lit width of a translated text at scale 1.
long long litWidth(const std::string& shown) {
  return static_cast<long long>(textWidthRaw(alreadyTranslated(shown), 1)) - 1;
}

// The translated text with every run of three or more blanks made two, for
// a line that must make room.
std::string closeUp(const std::string& shown) {
  std::string out;
  int run = 0;
  for (char ch : shown) {
    run = ch == ' ' ? run + 1 : 0;
    if (run <= 2) out += ch;
  }
  return out;
}

// The destination line, left of the transfer buttons: a line too long for
// that room goes on below them at its last blank that fits (the rest cut
// with a "~" should even that not fit).
void drawDestinationLine(SDL_Renderer* r, int x, int y, const std::string& text, int room) {
  const std::string shown = I18N::tr(text);
  std::string first = shown, rest;
  if (litWidth(shown) > room) {
    for (std::size_t cut = shown.rfind(' '); cut != std::string::npos && cut > 0; cut = shown.rfind(' ', cut - 1)) {
      if (litWidth(shown.substr(0, cut)) <= room) {
        first = shown.substr(0, cut);
        rest = shown.substr(cut + 1);
        break;
      }
    }
  }
  drawTextRaw(r, x, y, alreadyTranslated(fitText(first, room, true)), P::muted, 1);
  if (!rest.empty()) drawTextRaw(r, x, y + 12, alreadyTranslated(fitText(rest, room, true)), P::muted, 1);
}

// The rapidity of one hop: up to top speed u and down again, ln((1+u)/(1-u)).
// u is held below light speed; a top speed that is not finite gives none.
bool hopRapidity(const Ship& ship, double& rapidity) {
  if (!std::isfinite(ship.maxSpeed)) return false;
  const double u = std::clamp(ship.maxSpeed, 0.0, 0.999);
  rapidity = std::log((1.0 + u) / (1.0 - u));
  return true;
}

void drawBottomStrip(SDL_Renderer* r, const Game& game, const Window& window, const Agent& player,
                     const WindowState& state, bool active, const MouseState& mouse) {
  const SDL_Rect& w = window.rect;
  const int R = w.x + w.w;
  const int B = w.y + w.h;
  const CargoLayout l = cargoLayoutForWindow(window);
  const Ship& ship = player.ship;
  const bool locked = ship.inTransit;

  strokeRect(r, w.x + 8, B - 94, w.w - 16, 1, P::edge);

  const int drive = ship.driveIndex;
  const bool knownDrive = drive >= 0 && static_cast<std::size_t>(drive) < driveDefs().size();
  drawText(r, w.x + 12, B - 86,
           formatLine("DRIVE %s (%s)", knownDrive ? driveDefs()[static_cast<std::size_t>(drive)].name.c_str() : "-",
                      driveFamilyLabel(driveFamilyOf(drive))),
           P::text, 1);

  double rapidity = 0.0;
  RouteCost hop;
  if (hopRapidity(ship, rapidity)) hop = shipRouteCost(ship, rapidity, 1.0, 1.0);
  drawText(r, w.x + 12, B - 72,
           formatLine("FUEL %.2F MEV/NUC   VE %.4FC / MAX %.4FC   MEAN A %.0F", shipFuelMix(ship).specificEnergy,
                      hop.feasible ? hop.exhaustVelocity : 0.0, shipMaxExhaustVelocity(ship),
                      shipExhaustMix(ship).meanMassNumber),
           P::muted, 1);
  if (hop.feasible) {
    drawText(r, w.x + 12, B - 58,
             formatLine("PER HOP  PROPELLANT %.1F   FUEL %.1F  (MASS)", hop.propellantMass, hop.fuelMass), P::muted, 1);
  }
  // The legend and the destination line end 6 pixels short of the transfer
  // column (the other hull's wallet line and the GIVE button).
  const int room = (R - 406 - 6) - (w.x + 12);
  const int other = game.playerOtherShipHere();
  const std::string legend = I18N::tr("<  LOAD FUEL      X JETTISON      LOAD PROPELLANT  >");
  drawTextRaw(r, w.x + 12, B - 42,
              alreadyTranslated(other >= 0 && litWidth(legend) > room ? fitText(closeUp(legend), room, true) : legend),
              P::muted, 1);
  const int target = player.journeyTarget;
  drawDestinationLine(r, w.x + 12, B - 28,
                      game.validStar(target)
                          ? "DESTINATION: " + game.cluster.stars[static_cast<std::size_t>(target)].name
                          : std::string("NO DESTINATION - OPEN A SYSTEM AND PRESS DESTINATION"),
                      room);

  const char* lockSuffix = locked ? "  LOCKED" : "";
  const SDL_Color labelColour = locked ? P::muted : P::text;

  // Throttle: bulk propellant at the left, a hot fuel-rich burn at the right.
  const double t = std::clamp(finiteOr(ship.throttle, 0.0), 0.0, 1.0);
  const char* word = t < 0.42 ? "BULK" : (t > 0.58 ? "BURN" : "OPTIMUM");
  drawText(r, R - 208, B - 92, formatLine("THROTTLE %.2F  %s%s", t, word, lockSuffix), labelColour, 1);
  const SDL_Rect& tt = l.throttleTrack;
  fillRect(r, tt.x, tt.y, tt.w, tt.h, FIELD_FILL);
  strokeRect(r, tt.x, tt.y, tt.w, tt.h, P::edge);
  fillRect(r, R - 110, B - 81, 1, 18, P::muted);
  const SDL_Color throttleKnob = locked ? P::muted : (t < 0.42 ? P::accent : (t > 0.58 ? P::amber : P::green));
  fillRect(r, R - 168 + static_cast<int>(kTrackLength * t), B - 80, 6, 16, throttleKnob);
  drawText(r, R - 208, B - 76, "PROP", P::accent, 1);
  drawText(r, R - 46, B - 76, "FUEL", P::amber, 1);

  // Cruise: the share of top speed flown between the burns.
  const double c = std::clamp(finiteOr(ship.cruiseFraction, 0.2), 0.2, 1.0);
  drawText(r, R - 208, B - 60, formatLine("CRUISE %.0F%%  %.3FC%s", 100.0 * c, shipCruiseSpeed(ship), lockSuffix),
           labelColour, 1);
  const SDL_Rect& ct = l.cruiseTrack;
  fillRect(r, ct.x, ct.y, ct.w, ct.h, FIELD_FILL);
  strokeRect(r, ct.x, ct.y, ct.w, ct.h, P::edge);
  fillRect(r, R - 168 + static_cast<int>(kTrackLength * (c - 0.2) / 0.8), B - 48, 6, 16, locked ? P::muted : P::green);
  drawText(r, R - 208, B - 44, "SLOW", P::green, 1);
  drawText(r, R - 46, B - 44, "FAST", P::red, 1);

  const bool canTune = target >= 0 && !locked && player.star != target;
  drawButton(r, l.optimal, "OPTIMAL", P::green, canTune, mouse);
  drawButton(r, l.give, "GIVE", P::amber, other >= 0, mouse);
  drawButton(r, l.take, "TAKE", P::green, other >= 0, mouse);
  if (other >= 0) {
    const Agent& hull = game.agents[static_cast<std::size_t>(other)];
    drawText(r, R - 406, B - 41,
             formatLine("%s HAS %s CR", hull.ship.name.c_str(), creditsLabel(hull.credits).c_str()), P::muted, 1);
    drawButton(r, l.autopilot, hull.autoTrade ? "AUTO ON" : "AUTO OFF", hull.autoTrade ? P::green : P::muted, true,
               mouse);
  } else {
    drawButton(r, l.autopilot, "AUTO OFF", P::muted, false, mouse);
  }

  const SDL_Rect& box = l.amountBox;
  fillRect(r, box.x, box.y, box.w, box.h, FIELD_FILL);
  strokeRect(r, box.x, box.y, box.w, box.h, state.amountEditing && active ? P::accent : P::edge);
  if (state.amountText.empty()) {
    drawText(r, R - 107, B - 21, "STEP MAX", P::muted, 1);
  } else {
    drawText(r, R - 107, B - 21, formatLine("STEP %s", state.amountText.c_str()), P::text, 1);
  }
}

}  // namespace

CargoLayout cargoLayoutForWindow(const Window& window) {
  const SDL_Rect& w = window.rect;
  const int R = w.x + w.w;
  const int B = w.y + w.h;
  CargoLayout l;
  l.give = SDL_Rect{R - 406, B - 28, 60, 22};
  l.take = SDL_Rect{R - 342, B - 28, 60, 22};
  l.autopilot = SDL_Rect{R - 278, B - 28, 60, 22};
  l.optimal = SDL_Rect{R - 210, B - 28, 88, 22};
  l.amountBox = SDL_Rect{R - 114, B - 28, 96, 22};
  l.throttleTrack = SDL_Rect{R - 168, B - 78, 116, 12};
  l.cruiseTrack = SDL_Rect{R - 168, B - 46, 116, 12};
  l.throttleArea = SDL_Rect{R - 168, B - 84, 116, 24};
  l.cruiseArea = SDL_Rect{R - 168, B - 52, 116, 24};
  return l;
}

int cargoColumnX(const Window& window, int column) { return window.rect.x + 12 + 232 * column; }

int cargoRowY(const Window& window, int row) { return window.rect.y + 98 + 18 * row; }

SDL_Rect cargoRowButtonRect(const Window& window, int column, int row, int button) {
  const int x = cargoColumnX(window, column);
  const int y = cargoRowY(window, row) - 2;
  if (button == RowLeft) return SDL_Rect{x, y, 18, 15};
  if (button == RowMiddle) return SDL_Rect{x + 160, y, 20, 15};
  return SDL_Rect{x + 182, y, 18, 15};
}

double cargoThrottleAt(const Window& window, int x) {
  const double left = static_cast<double>(window.rect.x) + window.rect.w - 168.0;
  return (x - left) / kTrackLength;
}

double cargoCruiseAt(const Window& window, int x) { return 0.2 + 0.8 * cargoThrottleAt(window, x); }

namespace {

// A row's figure ("%.1F"), or its short form where it would come within two
// pixels of what stands `room` pixels to its right.
std::string rowFigure(double value, int room) {
  return textFitting(formatLine("%.1F", value), figureLabel(value, 99999.5), room - 2);
}

// Room for a row's mass: up to the first of its buttons to the right, or the
// column's end (the width of its gauge).
int massRoom(const Window& window, int column) {
  const int x = cargoColumnX(window, column) + 118;
  for (int b = RowMiddle; b <= RowRight; ++b)
    if (rowButtonLook(column, b)) return cargoRowButtonRect(window, column, 0, b).x - x;
  return 208 - 118;
}

}  // namespace

void drawHoldColumn(SDL_Renderer* r, const Window& window, int column, const std::string& title,
                    const std::vector<Resource>& items, double used, double capacity, const std::string& unitsLabel,
                    SDL_Color colour, bool enabled, const MouseState& mouse) {
  const int x = cargoColumnX(window, column);
  const int y = window.rect.y;
  drawText(r, x, y + 36, title, colour, 1);
  const bool overloaded = used > capacity + 0.001;
  if (overloaded) {
    drawText(r, x, y + 52,
             formatLine("%.0F / %.0F %s  OVERLOAD +%.0F", used, capacity, unitsLabel.c_str(), used - capacity), P::red,
             1);
  } else {
    drawText(r, x, y + 52, formatLine("%.0F / %.0F %s", used, capacity, unitsLabel.c_str()), P::text, 1);
  }
  bar(r, x, y + 64, 208, 6, capacity > 0.0 ? used / capacity : 0.0, overloaded ? P::red : colour);
  drawText(r, x + 22, y + 80, "EL", P::muted, 1);
  drawText(r, x + 52, y + 80, "AMOUNT", P::muted, 1);
  drawText(r, x + 118, y + 80, "MASS", P::muted, 1);
  if (items.empty()) drawText(r, x + 22, y + 98, "EMPTY", P::muted, 1);
  forEachShownRow(items, [&](int row, const Resource& item) {
    const int rowY = cargoRowY(window, row);
    const std::string_view module = carriedModuleName(item.name);
    if (module.empty()) {
      drawText(r, x + 22, rowY, item.name, P::text, 1);
      drawText(r, x + 52, rowY, rowFigure(item.amount, 118 - 52), P::text, 1);
    } else {
      // A module carried as cargo: its name (and count) over the symbol and
      // amount columns, cut short of the mass.
      const std::string name(module);
      drawTextFitted(r, x + 22, rowY,
                     item.amount == 1.0 ? name : formatLine("%.0Fx %s", item.amount, name.c_str()), P::text,
                     118 - 22 - GLYPH_ADVANCE);
    }
    drawText(r, x + 118, rowY, rowFigure(item.amount * resourceUnitMass(item.name), massRoom(window, column)), colour,
             1);
    for (int b = RowLeft; b <= RowRight; ++b) {
      const RowButtonLook* look = rowButtonLook(column, b);
      if (!look) continue;
      const bool on = !(column == CargoHold && b == RowRight) || enabled;
      drawButton(r, cargoRowButtonRect(window, column, row, b), look->label, look->colour, on, mouse);
    }
    return false;
  });
}

void drawCargoWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  const MouseState& mouse = in.mouse;
  drawWindowFrame(r, window, "HOLD / TANKS", in.active, mouse);
  const Agent* player = playerAgentOf(game);
  if (!player) {
    drawText(r, window.rect.x + 12, window.rect.y + 36, "NO PLAYER", P::red, 1);
    return;
  }
  const Ship& ship = player->ship;
  const bool torch = driveUsesFuelAsPropellant(ship.driveIndex);
  drawHoldColumn(r, window, CargoBunker, "BUNKER (FUEL)", ship.fuel, shipFuelMix(ship).volume,
                 shipFuelTankVolume(ship), "VOL", P::green, true, mouse);
  drawHoldColumn(r, window, CargoHold, "CARGO", ship.cargo, shipCargoMass(ship), ship.cargoCapacity, "MASS", P::amber,
                 !torch, mouse);
  drawHoldColumn(r, window, CargoTank, torch ? "TANK (UNUSED BY TORCH)" : "TANK (PROPELLANT)", ship.propellant,
                 shipPropellantMix(ship).volume, ship.propellantVolume, "VOL", P::accent, true, mouse);
  drawBottomStrip(r, game, window, *player, in.state, in.active, mouse);
}

bool handleCargoWindowMouseDown(WindowState& state, Game& game, const Window& window, HudSelection& /*selection*/,
                                const MousePress& press) {
  // Every button acts alike. The amount is read before anything changes it.
  const int mx = press.x, my = press.y;
  const double amount = tradeRequestedAmount(state);
  const CargoLayout l = cargoLayoutForWindow(window);
  if (inRect(l.amountBox, mx, my)) {
    beginAmountEntry(state);
    return true;
  }
  const int player = game.playerAgent;
  if (!game.validAgent(player)) return true;
  const Agent& hull = game.agents[static_cast<std::size_t>(player)];

  // The bottom row: the disabled looks are not consulted, the commands
  // refuse for themselves.
  if (inRect(l.give, mx, my)) {
    game.playerTransferCredits(amount, true);
    return true;
  }
  if (inRect(l.take, mx, my)) {
    game.playerTransferCredits(amount, false);
    return true;
  }
  if (inRect(l.autopilot, mx, my)) {
    const int other = game.playerOtherShipHere();
    if (other >= 0) game.playerSetAutoTrade(other, !game.agents[static_cast<std::size_t>(other)].autoTrade);
    return true;
  }
  if (inRect(l.optimal, mx, my)) {
    if (hull.journeyTarget < 0) {
      game.statusText = "no destination set: open a system and press DESTINATION";
    } else {
      game.agentOptimiseForTarget(player, hull.journeyTarget);
    }
    return true;
  }
  if (inRect(l.throttleArea, mx, my)) {
    game.agentSetThrottle(player, cargoThrottleAt(window, mx));
    return true;
  }
  if (inRect(l.cruiseArea, mx, my)) {
    game.agentSetCruiseFraction(player, cargoCruiseAt(window, mx));
    return true;
  }

  // The rows, as drawn. A row that is no element (a module carried as
  // cargo) keeps its place and takes no press. The lists are copied: a
  // command changes them.
  const std::vector<Resource> lists[3] = {hull.ship.fuel, hull.ship.cargo, hull.ship.propellant};
  for (int column = CargoBunker; column <= CargoTank; ++column) {
    bool done = false;
    forEachShownRow(lists[column], [&](int row, const Resource& item) {
      const int e = elementIndex(item.name);
      if (e < 0) return false;
      for (int b = RowLeft; b <= RowRight && !done; ++b) {
        if (!rowButtonLook(column, b) || !inRect(cargoRowButtonRect(window, column, row, b), mx, my)) continue;
        const double step = amount > 0.0 ? amount : item.amount;
        if (column == CargoBunker) {
          game.agentDrainFuelToCargo(player, e, step);
        } else if (column == CargoTank) {
          game.agentDrainPropellantToCargo(player, e, step);
        } else if (b == RowLeft) {
          game.agentLoadFuelFromCargo(player, e, step);
        } else if (b == RowMiddle) {
          game.agentJettisonCargo(player, e, step);
        } else {
          game.agentLoadPropellantFromCargo(player, e, step);
        }
        done = true;
      }
      return done;
    });
    if (done) break;
  }
  return true;
}

}  // namespace UI
