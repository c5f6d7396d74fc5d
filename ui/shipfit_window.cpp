// The ship upgrades window: the modules fitted to the flown hull and the
// modules carried in its hold, with a button on each row to move it across.
// The fitting commands decide whether the move is allowed where the ship is.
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
// Rows lower than this are past any screen; they are not drawn so that no
// position overflows, whatever a damaged save holds.
constexpr std::int64_t kLowestRow = 1 << 24;

// The hold entries that carry a module: named "Module: ..." and more than 0.
std::vector<std::size_t> carriedModules(const Ship& ship) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < ship.cargo.size(); ++i) {
    const Resource& entry = ship.cargo[i];
    if (!carriedModuleName(entry.name).empty() && entry.amount > 0.0) rows.push_back(i);
  }
  return rows;
}

// Line positions: fitted row i at Y + 48 + 24i; with n fitted rows the cargo
// heading's base D = Y + 48 + 24n and carried row r at D + 24 + 24r.
std::int64_t fittedLine(const Window& w, std::size_t i) {
  return static_cast<std::int64_t>(w.rect.y) + 48 + kFitRowPitch * static_cast<std::int64_t>(i);
}
std::int64_t carriedLine(const Window& w, std::size_t fitted, std::size_t r) {
  return fittedLine(w, fitted) + kFitRowPitch + kFitRowPitch * static_cast<std::int64_t>(r);
}

SDL_Rect rowButton(const Window& w, std::int64_t line) {
  return SDL_Rect{w.rect.x + w.rect.w - 90, static_cast<int>(line) - 4, 70, 20};
}

// The press bands of a row's button: x in, y in [line-4, line+16).
bool onRowButton(const Window& w, std::int64_t line, int mx, int my) {
  const std::int64_t right = static_cast<std::int64_t>(w.rect.x) + w.rect.w;
  return mx >= right - 90 && mx < right - 20 && my >= line - 4 && my < line + 16;
}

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
  drawText(r, x, window.rect.y + 36,
           formatLine("INSTALLED (%d / %d):", clampToInt(static_cast<double>(n)), ship.moduleSlots), P::amber, 1);
  const auto& defs = moduleDefs();
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t line = fittedLine(window, i);
    if (line > kLowestRow) break;
    const int m = ship.modules[i];
    const bool known = m >= 0 && m < static_cast<int>(defs.size());
    drawText(r, x, static_cast<int>(line),
             known ? formatLine("- %s", defs[static_cast<std::size_t>(m)].name.c_str()) : std::string("- ?"),
             P::accent, 1);
    drawButton(r, rowButton(window, line), "UNEQUIP", P::red, true, mouse);
  }
  const std::int64_t heading = fittedLine(window, n) + 12;
  if (heading > kLowestRow) return;
  drawText(r, x, static_cast<int>(heading), "AVAILABLE IN CARGO:", P::amber, 1);
  const bool slotFree = static_cast<std::int64_t>(n) < ship.moduleSlots;
  const std::vector<std::size_t> carried = carriedModules(ship);
  for (std::size_t k = 0; k < carried.size(); ++k) {
    const std::int64_t line = carriedLine(window, n, k);
    if (line > kLowestRow) break;
    const Resource& entry = ship.cargo[carried[k]];
    drawText(r, x, static_cast<int>(line),
             formatLine("- %s (x%d)", std::string(carriedModuleName(entry.name)).c_str(), clampToInt(entry.amount)),
             P::text, 1);
    drawButton(r, rowButton(window, line), "EQUIP", slotFree ? P::green : P::muted, slotFree, mouse);
  }
}

bool handleShipFitWindowMouseDown(WindowState& /*state*/, Game& game, const Window& window,
                                  HudSelection& /*selection*/, const MousePress& press) {
  const Agent* a = playerAgentOf(game);
  if (!a) return true;
  const int mx = press.x, my = press.y;
  const Ship& ship = a->ship;
  const std::size_t n = ship.modules.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (onRowButton(window, fittedLine(window, i), mx, my)) {
      game.unequipModule(game.playerAgent, clampToInt(static_cast<double>(i)));
      return true;
    }
  }
  const std::vector<std::size_t> carried = carriedModules(ship);
  for (std::size_t k = 0; k < carried.size(); ++k) {
    if (!onRowButton(window, carriedLine(window, n, k), mx, my)) continue;
    const std::string_view name = carriedModuleName(ship.cargo[carried[k]].name);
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
