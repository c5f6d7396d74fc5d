/*
 * Builds, lays out, draws and runs the bottom row of action buttons. buildActionButtons picks the
 * map row or the local-flight row by app.local.active, measures each label and places the row
 * centred near the window's bottom edge. buttonAt and drawActionButtons then read that row for
 * clicks and hover, and runButtonAction carries out a clicked action on the Game and the AppState.
 * The enabled flags and positions hold for the player's state and the window size at the time of
 * the build.
 */
#include "app/buttons.h"

#include <algorithm>
#include <cstdio>

#include "app/appstate.h"
#include "app/commands.h"
#include "app/input.h"
#include "app/localflight.h"
#include "game/game.h"
#include "text/render2d.h"

namespace {

// Null when the player has no valid agent; the callers here test for it before reading the ship.
const Agent* playerShip(const Game& game) {
  return game.validAgent(game.playerAgent) ? &game.agents[static_cast<std::size_t>(game.playerAgent)] : nullptr;
}

void mapRow(const Game& game, const AppState& app, std::vector<ButtonEntry>& entries) {
  const Agent* p = playerShip(game);
  const bool valid = p != nullptr;
  const bool transit = valid && p->ship.inTransit;
  // Docked here means at a star and not travelling; a ship at no star (star -1) is not docked.
  const bool docked = valid && !transit && p->star >= 0;
  // Half a point of slack, so a hull that is only fractionally below its maximum does not enable
  // Repair.
  const bool damaged = valid && p->ship.hull < p->ship.maxHull - 0.5;
  const int star = actionStar(game, app.selectedStar);
  // A destination of -2 is read as braking: Stop is then greyed out and labelled BRAKING in red.
  const bool braking = transit && p->ship.destination == -2;
  const bool owned = game.playerOwnsStar(star);
  char speed[16];
  // simSpeed is 1, 2, 5 or 10, so the label reads, for example, SPD X5.
  std::snprintf(speed, sizeof speed, "SPD X%d", static_cast<int>(app.simSpeed));
  // Each entry holds the action, label, colour, enabled flag and highlight; Pause is highlighted
  // while the game is paused.
  entries = {
      {ButtonAction::EnterLocal, "L ENTER", UI::P::accent, true, false},
      {ButtonAction::GoTo, "G GO", UI::P::green, app.selectedStar >= 0 && valid && !transit, false},
      {ButtonAction::Stop, braking ? "X BRAKING" : "X STOP", braking ? UI::P::red : UI::P::amber, !braking && transit,
       false},
      {ButtonAction::Trade, "TRADE", UI::P::accent, star >= 0, false},
      {ButtonAction::Fit, "FIT", UI::P::accent, valid, false},
      {ButtonAction::Switch, "N SWITCH", UI::P::amber, valid, false},
      {ButtonAction::Repair, "J REPAIR", UI::P::green, docked && damaged, false},
      {ButtonAction::Colony, owned ? "C MY SYS" : "C COLONY", owned ? UI::P::green : UI::P::amber, star >= 0, false},
      {ButtonAction::Cargo, "O CARGO", UI::P::accent, valid, false},
      {ButtonAction::Log, "I LOG", UI::P::accent, valid, false},
      {ButtonAction::Pause, app.paused ? "|| PAUSE" : "> PLAY", UI::P::amber, true, app.paused},
      {ButtonAction::Speed, speed, UI::P::muted, true, false},
  };
}

void localRow(const AppState& app, std::vector<ButtonEntry>& entries) {
  const LocalScene& s = app.local;
  const bool mining = s.miningRock >= 0;
  const bool overlay = app.localMapOverlay;
  const bool live = !s.destroyed;  // a lost ship's wreck leaves only L EXIT
  // The zoom bounds depend on the view: the map overlay runs from about 0.05 to 40 and the 3D
  // scale from about 0.4 to 1.6. The thousandths of slack treat a value within rounding of a bound
  // as already at it.
  entries = {
      {ButtonAction::Fire, "SPC FIRE", UI::P::red, s.fireCooldown <= 0.0 && live, false},
      {ButtonAction::Mine, mining ? "M STOP" : "M MINE", UI::P::amber, live && (mining || s.minableRock >= 0), mining},
      {ButtonAction::Dock, "K DOCK", UI::P::green, live && s.dockableBody >= 0, false},
      {ButtonAction::Lock, "TAB LOCK", UI::P::accent, live && !s.craft.empty(), s.lockedCraft >= 0},
      {ButtonAction::ZoomOut, "- ZOOM", UI::P::muted,
       live && (overlay ? app.localMapZoom > 0.0501 : app.localViewScale > 0.401), false},
      {ButtonAction::ZoomIn, "+ ZOOM", UI::P::muted,
       live && (overlay ? app.localMapZoom < 39.99 : app.localViewScale < 1.599), false},
      {ButtonAction::MapView, overlay ? "C 3D" : "C MAP", UI::P::accent, live, overlay},
      {ButtonAction::ExitLocal, "L EXIT", UI::P::accent, true, false},
  };
}

// Keeps a third of each channel and adds an offset, almost opaque; for example, a channel of 255
// with offset 38 gives 85 + 38 = 123.
SDL_Color tint(SDL_Color c, int r, int g, int b) {
  return SDL_Color{static_cast<uint8_t>(c.r / 3 + r), static_cast<uint8_t>(c.g / 3 + g),
                   static_cast<uint8_t>(c.b / 3 + b), 235};
}

}  // namespace

// While the player's ship sits at a star, actions apply there whatever is selected. In transit or
// without a ship they fall back to the selected star, which may be -1.
int actionStar(const Game& game, int selectedStar) {
  const Agent* p = playerShip(game);
  if (p != nullptr && !p->ship.inTransit && p->star >= 0) return p->star;
  return selectedStar;
}

void buildActionButtons(const Game& game, const AppState& app, std::vector<ActionButton>& row) {
  row.clear();
  std::vector<ButtonEntry> entries;
  if (app.local.active)
    localRow(app, entries);
  else
    mapRow(game, app, entries);
  int labels = 0;
  for (const ButtonEntry& s : entries) {
    ActionButton b;
    // Widths are measured at text scale 1; the padding is added only after the row's spacing has
    // been chosen.
    b.w = UI::textWidth(s.label, 1);
    b.label = s.label;
    b.color = s.color;
    b.enabled = s.enabled;
    b.highlighted = s.highlighted;
    b.action = s.action;
    labels += b.w;
    row.push_back(b);
  }
  // Each button is its label plus 14 pixels, 6 pixels apart. Where that row
  // would not stand 7 pixels clear of both edges (the narrowest windows, in
  // Russian) the buttons close up to their label plus 8, 4 apart, so that
  // the row still fits from the smallest window the game allows.
  const int gaps = static_cast<int>(row.size()) - 1;
  // Example: a 1200-pixel window with 12 buttons whose labels total 700 needs 700 + 168 + 66 =
  // 934, which leaves 266 spare, so the row stays roomy.
  const bool roomy = app.windowWidth - (labels + 14 * static_cast<int>(row.size()) + 6 * gaps) >= 14;
  const int pad = roomy ? 14 : 8, gap = roomy ? 6 : 4;
  const int spare = app.windowWidth - (labels + pad * static_cast<int>(row.size()) + gap * gaps);
  // The spare is split evenly on both sides, so 266 starts the row at 133; a tight row with under
  // 14 spare starts at 6.
  int x = spare >= 14 ? spare / 2 : 6;
  const int y = app.windowHeight - (app.local.active ? 58 : 30);
  for (ActionButton& b : row) {
    // The width now includes the padding, and drawActionButtons centres the label inside it.
    b.w += pad;
    b.x = x;
    b.y = y;
    x += b.w + gap;
  }
}

// Returns the smallest y in the row, or bottom when the row is empty.
int actionRowTop(const std::vector<ActionButton>& row, int bottom) {
  int top = bottom;
  for (const ActionButton& b : row) top = std::min(top, b.y);
  return top;
}

// The hit box is half-open, so the right and bottom edges fall outside it; disabled buttons are
// returned as well.
const ActionButton* buttonAt(const std::vector<ActionButton>& row, int x, int y) {
  for (const ActionButton& b : row)
    if (x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h) return &b;
  return nullptr;
}

void drawActionButtons(SDL_Renderer* renderer, const std::vector<ActionButton>& row, const UI::MouseState& mouse) {
  static constexpr SDL_Color dimText{86, 98, 118, 255};
  for (const ActionButton& b : row) {
    // Only enabled buttons react to hover and press; a disabled one stays dim, with a faint tint
    // where it is highlighted.
    const bool hovered = b.enabled && mouse.x >= b.x && mouse.x < b.x + b.w && mouse.y >= b.y && mouse.y < b.y + b.h;
    const bool pressed = hovered && mouse.leftHeld;
    SDL_Color fill, text;
    if (!b.enabled) {
      fill = b.highlighted ? tint(b.color, 10, 10, 14) : SDL_Color{12, 16, 26, 200};
      text = dimText;
    } else if (pressed) {
      fill = b.color;
      text = SDL_Color{12, 16, 26, 255};
    } else {
      fill = hovered ? tint(b.color, 16, 22, 38) : b.highlighted ? tint(b.color, 10, 10, 14) : SDL_Color{16, 22, 38, 235};
      text = b.highlighted ? UI::P::text : b.color;
    }
    UI::fillRect(renderer, b.x, b.y, b.w, b.h, fill);
    UI::strokeRect(renderer, b.x, b.y, b.w, b.h, b.enabled ? b.color : UI::P::muted);
    const int tw = UI::textWidth(b.label, 1);
    // Vertical centring takes the label as 7 pixels high at scale 1.
    UI::drawText(renderer, b.x + (b.w - tw) / 2, b.y + (b.h - 7) / 2, b.label, text, 1);
  }
}

// Runs only when the game accepts the switch. The selection and following then move to the new
// hull, and to its star or, while it is travelling, its journey target.
void switchToNextHull(Game& game, AppState& app) {
  if (!game.playerSwitchToNextHull()) return;
  const Agent& a = game.agents[static_cast<std::size_t>(game.playerAgent)];
  app.selectedAgent = game.playerAgent;
  app.selectedStar = a.ship.inTransit ? a.journeyTarget : a.star;
  app.followSelected = true;
}

// Selects the action star and opens the window there; with no action star (-1), nothing opens.
void openAtActionStar(Game& game, AppState& app, void (*open)(UI::WindowState&, int, int, int)) {
  const int star = actionStar(game, app.selectedStar);
  if (star < 0) return;
  app.selectedStar = star;
  open(app.windows, star, app.windowWidth, app.windowHeight);
}

void runButtonAction(Game& game, AppState& app, int action) {
  const int W = app.windowWidth, H = app.windowHeight;
  switch (action) {
    case ButtonAction::EnterLocal:
      enterLocalFlight(game, app);
      break;
    case ButtonAction::GoTo:
      sendShipToSelectedStar(game, app);
      break;
    case ButtonAction::Stop:
      // A negative playerAgent leaves Stop with no effect.
      if (game.playerAgent >= 0) game.abortAgentRoute(game.playerAgent);
      break;
    case ButtonAction::Trade:
      openAtActionStar(game, app, UI::openTradeWindow);
      break;
    case ButtonAction::Fit:
      openAtActionStar(game, app, UI::openShipFitWindow);
      break;
    case ButtonAction::Switch:
      switchToNextHull(game, app);
      break;
    case ButtonAction::Repair:
      runLoggedOrder(game, app, &Game::playerRepairHull);
      break;
    case ButtonAction::Colony:
      openAtActionStar(game, app, UI::openColonyWindow);
      break;
    case ButtonAction::Cargo:
      // Cargo opens even without an action star, passing -1 on to the window.
      UI::openCargoWindow(app.windows, actionStar(game, app.selectedStar), W, H);
      break;
    case ButtonAction::Pause:
      app.paused = !app.paused;
      break;
    case ButtonAction::Speed:
      // Cycles 1 to 2 to 5 to 10 and back to 1; any value below 2 becomes 2.
      app.simSpeed = app.simSpeed >= 10.0 ? 1.0 : app.simSpeed >= 5.0 ? 10.0 : app.simSpeed >= 2.0 ? 5.0 : 2.0;
      break;
    case ButtonAction::Log:
      UI::openTransactionsWindow(app.windows, W, H);
      break;
    // The local-flight actions only raise pending flags, which local flight reads later.
    case ButtonAction::Fire:
      app.pendingFire = true;
      break;
    case ButtonAction::Mine:
      app.pendingMining = true;
      break;
    case ButtonAction::Dock:
      app.pendingDock = true;
      break;
    case ButtonAction::Lock:
      app.pendingLock = true;
      break;
    case ButtonAction::ZoomIn:
      zoomLocalView(app, true);
      break;
    case ButtonAction::ZoomOut:
      zoomLocalView(app, false);
      break;
    case ButtonAction::MapView:
      app.localMapOverlay = !app.localMapOverlay;
      break;
    case ButtonAction::ExitLocal:
      exitLocalFlight(game, app);
      break;
    default:
      break;
  }
}
