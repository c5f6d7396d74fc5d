// The ship upgrades window: the modules fitted to the flown hull and the
// modules carried in its hold, with a button on each row to move it across.
// The fitting commands decide whether the move is allowed where the ship is.
// Fitted rows, the hold's heading and carried rows make one list; when it is
// longer than the window, the wheel and the UP and DN buttons at the foot
// scroll it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/hud.h"
#include "ui/shop_parts.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/modules.h"

namespace UI {

namespace {

constexpr int kFitRowPitch = 24;

// The hold entries that carry a module: named "Module: ..." and more than 0.
std::vector<std::size_t> carriedModules(const Ship& ship) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < ship.cargo.size(); ++i) {
    const Resource& entry = ship.cargo[i];
    if (!carriedModuleName(entry.name).empty() && entry.amount > 0.0) rows.push_back(i);
  }
  return rows;
}

// Rows that fit between the top of the list and `foot`, pixels above the
// window's bottom edge that the lowest row's button keeps clear; never
// below 1. The k-th shown row has its line at Y + 48 + 24k and its button
// from 4 above the line to 16 below.
std::int64_t fitRowsAbove(const Window& w, int foot) {
  const std::int64_t room = static_cast<std::int64_t>(w.rect.h) - foot - 64;
  return std::clamp<std::int64_t>(room < 0 ? 1 : room / kFitRowPitch + 1, 1, 1 << 24);
}

// The list as shown: n fitted rows, the heading (row n), the carried rows.
// When it all fits, every row shows and nothing scrolls; otherwise the rows
// from `first` up to `end` show above the scroll buttons, `first` being the
// window's scroll held to the largest useful value `last`.
struct FitList {
  std::int64_t fitted = 0;   // n
  std::int64_t total = 0;    // n + 1 + carried rows
  std::int64_t visible = 0;  // rows shown at once
  std::int64_t first = 0;
  std::int64_t end = 0;
  std::int64_t last = 0;
  bool scrolls = false;
};

FitList fitList(const Window& w, std::size_t fitted, std::size_t carried) {
  FitList l;
  l.fitted = static_cast<std::int64_t>(fitted);
  l.total = l.fitted + 1 + static_cast<std::int64_t>(carried);
  l.visible = fitRowsAbove(w, 6);
  if (l.total > l.visible) {
    l.scrolls = true;
    l.visible = fitRowsAbove(w, 30);  // the scroll buttons take the foot
  }
  l.last = std::max<std::int64_t>(0, l.total - l.visible);
  l.first = std::clamp<std::int64_t>(w.scroll, 0, l.last);
  l.end = std::min(l.first + l.visible, l.total);
  return l;
}

// The line of a shown row: Y + 48 + 24 for each row shown above it.
int fitRowLine(const Window& w, const FitList& l, std::int64_t row) {
  return w.rect.y + 48 + kFitRowPitch * static_cast<int>(row - l.first);
}

SDL_Rect rowButton(const Window& w, int line) { return SDL_Rect{w.rect.x + w.rect.w - 90, line - 4, 70, 20}; }
SDL_Rect fitUpRect(const Window& w) { return SDL_Rect{w.rect.x + w.rect.w - 170, w.rect.y + w.rect.h - 26, 70, 20}; }
SDL_Rect fitDownRect(const Window& w) { return SDL_Rect{w.rect.x + w.rect.w - 90, w.rect.y + w.rect.h - 26, 70, 20}; }

// A row's text ends a character's width short of its button.
int fitRowTextWidth(const Window& w) { return w.rect.w - 90 - GLYPH_ADVANCE - 12; }

}  // namespace

void drawShipFitWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  const MouseState& mouse = in.mouse;
  drawWindowFrame(r, window, windowTitle(game, WindowKind::ShipFit, window.star), in.active, mouse);
  const int x = window.rect.x + 12;
  const Agent* a = playerAgentOf(game);
  if (!a) {
    drawText(r, x, window.rect.y + 36, "NO PLAYER", P::red, 1);
    return;
  }
  const Ship& ship = a->ship;
  const std::size_t n = ship.modules.size();
  const auto& defs = moduleDefs();
  const bool slotFree = static_cast<std::int64_t>(n) < ship.moduleSlots;
  const std::vector<std::size_t> carried = carriedModules(ship);
  const FitList l = fitList(window, n, carried.size());
  // The heading over the list names the part shown at its top: once the
  // fitted rows and the hold's own heading have scrolled away, the hold's.
  if (l.first > l.fitted)
    drawText(r, x, window.rect.y + 36, "AVAILABLE IN CARGO:", P::amber, 1);
  else
    drawText(r, x, window.rect.y + 36,
             formatLine("INSTALLED (%d / %d):", clampToInt(static_cast<double>(n)), ship.moduleSlots), P::amber, 1);
  const int width = fitRowTextWidth(window);
  for (std::int64_t row = l.first; row < l.end; ++row) {
    const int line = fitRowLine(window, l, row);
    if (row < l.fitted) {
      const int m = ship.modules[static_cast<std::size_t>(row)];
      drawTextFitted(r, x, line,
                     validModuleRow(m) ? formatLine("- %s", defs[static_cast<std::size_t>(m)].name.c_str()) : std::string("- ?"),
                     P::accent, width);
      drawButton(r, rowButton(window, line), "UNEQUIP", P::red, true, mouse);
    } else if (row == l.fitted) {
      drawText(r, x, line + 12, "AVAILABLE IN CARGO:", P::amber, 1);
    } else {
      const Resource& entry = ship.cargo[carried[static_cast<std::size_t>(row - l.fitted - 1)]];
      drawTextFitted(
          r, x, line,
          formatLine("- %s (x%d)", std::string(carriedModuleName(entry.name)).c_str(), clampToInt(entry.amount)),
          P::text, width);
      drawButton(r, rowButton(window, line), "EQUIP", slotFree ? P::green : P::muted, slotFree, mouse);
    }
  }
  if (l.scrolls) {
    drawButton(r, fitUpRect(window), "UP", P::accent, l.first > 0, mouse);
    drawButton(r, fitDownRect(window), "DN", P::accent, l.end < l.total, mouse);
  }
}

bool handleShipFitWindowMouseDown(WindowState& state, Game& game, const Window& window,
                                  HudSelection& /*selection*/, const MousePress& press) {
  const Agent* a = playerAgentOf(game);
  if (!a) return true;
  const int mx = press.x, my = press.y;
  const Ship& ship = a->ship;
  const std::size_t n = ship.modules.size();
  const std::vector<std::size_t> carried = carriedModules(ship);
  const FitList l = fitList(window, n, carried.size());
  if (l.scrolls) {
    // A page a press, from the row shown first.
    Window* stored = storedWindow(state, window.id);
    if (inRect(fitUpRect(window), mx, my)) {
      if (stored) stored->scroll = static_cast<int>(std::max<std::int64_t>(0, l.first - l.visible));
      return true;
    }
    if (inRect(fitDownRect(window), mx, my)) {
      if (stored) stored->scroll = static_cast<int>(std::min(l.first + l.visible, l.last));
      return true;
    }
  }
  for (std::int64_t row = l.first; row < l.end; ++row) {
    if (row == l.fitted || !inRect(rowButton(window, fitRowLine(window, l, row)), mx, my)) continue;
    if (row < l.fitted) {
      game.unequipModule(game.playerAgent, clampToInt(static_cast<double>(row)));
      return true;
    }
    const std::string_view name = carriedModuleName(ship.cargo[carried[static_cast<std::size_t>(row - l.fitted - 1)]].name);
    const auto& defs = moduleDefs();
    for (std::size_t m = 0; m < defs.size(); ++m) {
      if (defs[m].name == name) {
        game.equipModule(game.playerAgent, static_cast<int>(m));
        break;
      }
    }
    return true;
  }
  return true;
}

}  // namespace UI
