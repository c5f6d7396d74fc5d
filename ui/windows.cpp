// The window manager: opening and placing windows, stacking and focus,
// dragging by the title bar, the close box, the wheel, the common frame and
// the dispatch of drawing and clicks to each kind.
#include "ui/windows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/textfield.h"

namespace UI {

namespace {

// Screen sizes and mouse positions are clamped into a range where none of
// the sums below can overflow an int.
constexpr int kMaxScreen = 1 << 24;

int clampScreen(int v) { return std::clamp(v, 0, kMaxScreen); }

int clampCoord(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN / 4, INT_MAX / 4));
}

int findWindow(const WindowState& state, int id) {
  for (std::size_t i = 0; i < state.windows.size(); ++i)
    if (state.windows[i].id == id) return static_cast<int>(i);
  return -1;
}

int countKind(const WindowState& state, WindowKind kind) {
  return static_cast<int>(std::count_if(state.windows.begin(), state.windows.end(),
                                        [kind](const Window& w) { return w.kind == kind; }));
}

int firstOfKind(const WindowState& state, WindowKind kind) {
  for (std::size_t i = 0; i < state.windows.size(); ++i)
    if (state.windows[i].kind == kind) return static_cast<int>(i);
  return -1;
}

// Where opening puts a window of the kind with the cascade step on a w by h
// screen: the shipyard by its own rule, every other kind (Transactions with
// the System window's) by defaultWindowRect.
SDL_Rect openingRect(WindowKind kind, int cascade, int w, int h) {
  return kind == WindowKind::Shipyard ? shipyardWindowRect(w, h) : defaultWindowRect(kind, w, h, cascade);
}

// Appends a new topmost window, placed for the screen, and focuses it. Ids
// are never reused: once the counter has run out (after two billion
// windows) nothing more opens.
void appendWindow(WindowState& state, WindowKind kind, int star, int cascade, int w, int h) {
  if (state.nextWindowId == INT_MAX) return;
  Window win;
  win.id = state.nextWindowId++;
  win.kind = kind;
  win.star = star;
  win.cascade = cascade;
  win.rect = openingRect(kind, cascade, w, h);
  state.windows.push_back(win);
  state.focusedWindowId = win.id;
}

void focusTop(WindowState& state) {
  state.focusedWindowId = state.windows.empty() ? -1 : state.windows.back().id;
}

// Removes the window at index i and ends amount editing, as both the close
// box and closeWindow do.
void removeWindowAt(WindowState& state, int i) {
  state.windows.erase(state.windows.begin() + i);
  focusTop(state);
  if (state.amountEditing) endAmountEditing(state);
}

// Integer halving toward zero, as every placement rule uses.
int half(int v) { return v / 2; }

}  // namespace

bool inRect(const SDL_Rect& r, int x, int y) {
  const std::int64_t rx = r.x, ry = r.y;
  return x >= rx && x < rx + r.w && y >= ry && y < ry + r.h;
}

namespace {

// One side of a window kind's size on a screen side of S pixels:
// clamp(S - margin, least, most); least equal to most for a fixed size.
struct SizeRule {
  int margin, least, most;
  int on(int screen) const { return std::clamp(screen - margin, least, most); }
};

// Where a window kind opens: its size, and its place, n being the cascade
// index. It is centred across the screen, 18 pixels further right for each
// step, but no further left than `left`; its bottom edge `bottom` pixels
// above the screen's, 10 pixels higher for each step, but no higher than
// `top`.
struct KindPlacement {
  WindowKind kind;
  SizeRule width, height;
  int left, bottom, top;
};

constexpr KindPlacement kKindPlacements[] = {
    {WindowKind::Trade, {220, 740, 1000}, {180, 456, 520}, 300, 28, 70},
    {WindowKind::Contracts, {520, 520, 660}, {0, 374, 374}, 344, 46, 96},
    {WindowKind::Cargo, {0, 720, 720}, {0, 512, 512}, 380, 50, 100},
    {WindowKind::ShipFit, {0, 400, 400}, {0, 420, 420}, 400, 50, 120},
    {WindowKind::Exchange, {360, 680, 880}, {200, 420, 560}, 280, 60, 80},
    {WindowKind::Colony, {0, 520, 520}, {0, 356, 356}, 300, 56, 90},
    {WindowKind::Exotics, {420, 620, 760}, {0, 352, 352}, 300, 56, 80},
};

}  // namespace

SDL_Rect defaultWindowRect(WindowKind kind, int W, int H, int n) {
  W = clampScreen(W);
  H = clampScreen(H);
  n = std::clamp(n, 0, 1 << 16);
  // The System and Transactions windows, and any other kind, are 550 by 300
  // and cascade 22 pixels right and down from the top left.
  int tw = 550, th = 300;
  int ax = std::max(std::min(272 + 22 * n, W - 830), 252);
  int ay = std::max(82 + 22 * n, 8);
  for (const KindPlacement& p : kKindPlacements) {
    if (p.kind != kind) continue;
    tw = p.width.on(W);
    th = p.height.on(H);
    ax = std::max(half(W - tw) + 18 * n, p.left);
    ay = std::max(H - th - p.bottom - 10 * n, p.top);
  }
  SDL_Rect r;
  r.w = std::min(std::max(W - 24, 80), tw);
  r.h = std::min(std::max(H - 8 - WINDOW_FOOT_ROOM, 80), th);
  r.x = std::min(std::max(W - r.w - 8, 8), ax);
  r.y = std::min(std::max(H - r.h - WINDOW_FOOT_ROOM, 8), ay);
  return r;
}

SDL_Rect shipyardWindowRect(int W, int H) {
  W = clampScreen(W);
  H = clampScreen(H);
  SDL_Rect r;
  r.w = std::min(std::max(W - 24, 80), 600);
  r.h = std::min(std::max(H - 8 - WINDOW_FOOT_ROOM, 80), 700);
  r.x = W <= 615 ? 8 : std::min(half(W) - 300, W - r.w - 8);
  const int a = H <= 741 ? 20 : half(H) - 350;
  r.y = std::min(a, std::max(H - r.h - WINDOW_FOOT_ROOM, 8));
  return r;
}

void bringWindowToFront(WindowState& state, int id) {
  const int i = findWindow(state, id);
  if (i >= 0 && i + 1 < static_cast<int>(state.windows.size())) {
    const Window w = state.windows[i];
    state.windows.erase(state.windows.begin() + i);
    state.windows.push_back(w);
  }
  state.focusedWindowId = id;
}

namespace {

// The per-star kinds: the open window of the kind and star comes to the
// front; false when there is none.
bool frontOpenWindow(WindowState& state, WindowKind kind, int star) {
  for (const Window& win : state.windows) {
    if (win.kind == kind && win.star == star) {
      bringWindowToFront(state, win.id);
      return true;
    }
  }
  return false;
}

}  // namespace

void openWindow(WindowState& state, WindowKind kind, int star, int w, int h) {
  if (frontOpenWindow(state, kind, star)) return;
  const int cascade = static_cast<int>(state.windows.size());
  appendWindow(state, kind, star, cascade, w, h);
}

void openSystemWindow(WindowState& state, int star, int w, int h) {
  openWindow(state, WindowKind::System, star, w, h);
}
void openTradeWindow(WindowState& state, int star, int w, int h) {
  openWindow(state, WindowKind::Trade, star, w, h);
}
void openContractsWindow(WindowState& state, int star, int w, int h) {
  openWindow(state, WindowKind::Contracts, star, w, h);
}
void openCargoWindow(WindowState& state, int star, int w, int h) {
  openWindow(state, WindowKind::Cargo, star, w, h);
}
void openColonyWindow(WindowState& state, int star, int w, int h) {
  openWindow(state, WindowKind::Colony, star, w, h);
}

void openShipyardWindow(WindowState& state, int star, int w, int h) {
  if (frontOpenWindow(state, WindowKind::Shipyard, star)) return;
  appendWindow(state, WindowKind::Shipyard, star, 0, w, h);
}

void openTransactionsWindow(WindowState& state, int w, int h) {
  const int i = firstOfKind(state, WindowKind::Transactions);
  if (i >= 0) {
    bringWindowToFront(state, state.windows[i].id);
    return;
  }
  const int cascade = static_cast<int>(state.windows.size());
  appendWindow(state, WindowKind::Transactions, -1, cascade, w, h);
}

void openShipFitWindow(WindowState& state, int star, int w, int h) {
  const int i = firstOfKind(state, WindowKind::ShipFit);
  if (i >= 0) {
    bringWindowToFront(state, state.windows[i].id);
    return;
  }
  const int cascade = countKind(state, WindowKind::Cargo);
  appendWindow(state, WindowKind::ShipFit, star, cascade, w, h);
}

namespace {

// Exchange and Exotics: one in all; an open one is moved to the new star.
void openRetargeted(WindowState& state, WindowKind kind, int star, int w, int h) {
  const int i = firstOfKind(state, kind);
  if (i >= 0) {
    state.windows[i].star = star;
    bringWindowToFront(state, state.windows[i].id);
    return;
  }
  const int cascade = static_cast<int>(state.windows.size());
  appendWindow(state, kind, star, cascade, w, h);
}

}  // namespace

void openExchangeWindow(WindowState& state, int star, int w, int h) {
  openRetargeted(state, WindowKind::Exchange, star, w, h);
}
void openExoticsWindow(WindowState& state, int star, int w, int h) {
  openRetargeted(state, WindowKind::Exotics, star, w, h);
}

void placeWindowsOnScreen(WindowState& state, int w, int h) {
  for (Window& win : state.windows) win.rect = openingRect(win.kind, win.cascade, w, h);
}

void closeWindow(WindowState& state, int id) {
  const int i = findWindow(state, id);
  if (i < 0) return;
  removeWindowAt(state, i);
  if (state.renameStar >= 0) endRename(state);
}

Window* storedWindow(WindowState& state, int id) {
  const int i = findWindow(state, id);
  return i < 0 ? nullptr : &state.windows[static_cast<std::size_t>(i)];
}

int windowAt(const WindowState& state, int x, int y) {
  for (int i = static_cast<int>(state.windows.size()) - 1; i >= 0; --i)
    if (inRect(state.windows[i].rect, x, y)) return i;
  return -1;
}

SDL_Rect closeBoxRect(const Window& window) {
  return SDL_Rect{window.rect.x + window.rect.w - 22, window.rect.y + 4, 16, 16};
}

bool inCloseBox(const Window& window, int x, int y) { return inRect(closeBoxRect(window), x, y); }

namespace {

// Each kind's draw function, press handler and whether the wheel scrolls its
// list, one row per kind in the order of the kind values. Transactions takes
// presses without acting on them; a value outside 0..9 is drawn as a Trade
// window, takes presses the same way and does not scroll.
using WindowDraw = void (*)(SDL_Renderer*, const Game&, const Window&, const WindowDrawInput&);
using WindowPressHandler = bool (*)(WindowState&, Game&, const Window&, HudSelection&, const MousePress&);

struct WindowKindRow {
  WindowKind kind;
  WindowDraw draw;
  WindowPressHandler press;  // null: the press is taken and nothing happens
  bool wheelScrolls;
};

constexpr WindowKindRow kWindowKinds[] = {
    {WindowKind::System, drawSystemWindow, handleSystemWindowMouseDown, false},
    {WindowKind::Trade, drawTradeWindow, handleTradeWindowMouseDown, false},
    {WindowKind::Contracts, drawContractsWindow, handleContractsWindowMouseDown, false},
    {WindowKind::Shipyard, drawShipyardWindow, handleShipyardWindowMouseDown, true},
    {WindowKind::Cargo, drawCargoWindow, handleCargoWindowMouseDown, false},
    {WindowKind::ShipFit, drawShipFitWindow, handleShipFitWindowMouseDown, true},
    {WindowKind::Transactions, drawTransactionsWindow, nullptr, true},
    {WindowKind::Exchange, drawExchangeWindow, handleExchangeWindowMouseDown, true},
    {WindowKind::Colony, drawColonyWindow, handleColonyWindowMouseDown, false},
    {WindowKind::Exotics, drawExoticsWindow, handleExoticsWindowMouseDown, false},
};
constexpr int kWindowKindCount = static_cast<int>(std::size(kWindowKinds));

constexpr bool rowsFollowKindValues() {
  for (int k = 0; k < kWindowKindCount; ++k)
    if (static_cast<int>(kWindowKinds[k].kind) != k) return false;
  return true;
}
static_assert(rowsFollowKindValues(), "one row per window kind, in the order of the kind values");

// The row of the kind; a value outside 0..9 draws as Trade, has no handler
// and does not scroll.
WindowKindRow kindRow(WindowKind kind) {
  const int k = static_cast<int>(kind);
  if (k >= 0 && k < kWindowKindCount) return kWindowKinds[k];
  return WindowKindRow{kind, drawTradeWindow, nullptr, false};
}

}  // namespace

bool handleMouseDown(WindowState& state, Game& game, HudSelection& selection, const MousePress& press) {
  const int mx = press.x, my = press.y;
  const int hit = windowAt(state, mx, my);
  if (hit < 0) {
    if (state.amountEditing) endAmountEditing(state);
    return false;
  }
  const int id = state.windows[hit].id;
  bringWindowToFront(state, id);
  Window& top = state.windows.back();
  if (press.button == SDL_BUTTON_LEFT) {
    if (inCloseBox(top, mx, my)) {
      removeWindowAt(state, static_cast<int>(state.windows.size()) - 1);
      state.draggedWindowId = -1;
      return true;
    }
    const SDL_Rect bar{top.rect.x, top.rect.y, top.rect.w, 24};
    if (inRect(bar, mx, my)) {
      top.dragging = true;
      top.grabDx = clampCoord(static_cast<std::int64_t>(mx) - top.rect.x);
      top.grabDy = clampCoord(static_cast<std::int64_t>(my) - top.rect.y);
      state.draggedWindowId = top.id;
      return true;
    }
  }
  // A copy: the handler may open or close windows and so move the list.
  const Window copy = top;
  if (const WindowPressHandler handler = kindRow(copy.kind).press) handler(state, game, copy, selection, press);
  return true;
}

void handleMouseMove(WindowState& state, int W, int H, int mx, int my) {
  const int i = findWindow(state, state.draggedWindowId);
  if (i < 0 || !state.windows[i].dragging) return;
  W = clampScreen(W);
  H = clampScreen(H);
  Window& win = state.windows[i];
  win.rect.w = std::min(win.rect.w, std::max(W - 24, 80));
  win.rect.h = std::min(win.rect.h, std::max(H - 24, 80));
  const auto place = [](std::int64_t want, int screen, int size) {
    if (want < 8) return 8;
    return static_cast<int>(std::min<std::int64_t>(want, std::max(screen - size - 8, 8)));
  };
  win.rect.x = place(static_cast<std::int64_t>(mx) - win.grabDx, W, win.rect.w);
  win.rect.y = place(static_cast<std::int64_t>(my) - win.grabDy, H, win.rect.h);
}

void handleMouseUp(WindowState& state) {
  const int i = findWindow(state, state.draggedWindowId);
  if (i >= 0) state.windows[i].dragging = false;
  state.draggedWindowId = -1;
}

bool handleMouseWheel(WindowState& state, int mx, int my, int wheelY) {
  const int i = windowAt(state, mx, my);
  if (i < 0) return false;
  Window& win = state.windows[i];
  if (kindRow(win.kind).wheelScrolls) {
    const std::int64_t next = static_cast<std::int64_t>(win.scroll) - 3 * static_cast<std::int64_t>(wheelY);
    win.scroll = static_cast<int>(std::clamp<std::int64_t>(next, 0, INT_MAX));
  }
  return true;
}

// ---- drawing ----------------------------------------------------------------

std::string windowTitle(const Game& game, WindowKind kind, int star) {
  const bool valid = game.validStar(star);
  const std::string name = valid ? game.cluster.stars[star].name : std::string();
  switch (kind) {
    case WindowKind::System:
      return valid ? "SYSTEM / " + name : "SYSTEM / NONE";
    case WindowKind::Contracts:
      return valid ? "JOBS / " + name : "JOBS / NO SYSTEM";
    case WindowKind::Shipyard:
      return valid ? "SHIPYARD / " + name : "SHIPYARD / NO MARKET";
    case WindowKind::Cargo:
      return "HOLD / TANKS";
    case WindowKind::ShipFit:
      return "SHIP UPGRADES";
    case WindowKind::Transactions:
      return "TRANSACTION HISTORY";
    case WindowKind::Exchange:
      return valid ? "BROKERAGE / " + name : "BROKERAGE";
    case WindowKind::Colony:
      if (!valid) return "COLONY / NO SYSTEM";
      return (game.validFaction(game.playerFaction) && game.cluster.stars[star].owner == game.playerFaction)
                 ? "COLONY / " + name
                 : "SYSTEM FOR SALE / " + name;
    case WindowKind::Exotics:
      return valid ? "HIGH-TECH EXCHANGE / " + name : "HIGH-TECH EXCHANGE";
    default:  // Trade and any value outside 0..9
      return valid ? "TRADE / " + name : "TRADE / NO MARKET";
  }
}

void drawWindowFrame(SDL_Renderer* r, const Window& window, const std::string& title, bool active,
                     const MouseState& mouse) {
  const SDL_Rect& w = window.rect;
  fillRect(r, w.x + 4, w.y + 5, w.w, w.h, SDL_Color{0, 0, 0, 95});
  fillRect(r, w.x, w.y, w.w, w.h, P::panel);
  fillRect(r, w.x, w.y, w.w, 24, P::panelDeep);
  strokeRect(r, w.x, w.y, w.w, w.h, active ? P::accent : P::edge);
  drawText(r, w.x + 8, w.y + 7, title, active ? P::accent : P::text, 1);
  const SDL_Rect box = closeBoxRect(window);
  const bool hover = inRect(box, mouse.x, mouse.y);
  fillRect(r, box.x, box.y, box.w, box.h, hover ? SDL_Color{160, 40, 40, 255} : SDL_Color{36, 18, 24, 235});
  strokeRect(r, box.x, box.y, box.w, box.h, P::red);
  drawText(r, w.x + w.w - 17, w.y + 8, "X", hover ? P::text : P::red, 1);
}

void drawWindows(SDL_Renderer* r, const Game& game, int /*W*/, int /*H*/, const HudSelection& selection,
                 const WindowState& state, const MouseState& mouse) {
  for (const Window& win : state.windows) {
    const WindowDrawInput in{selection, state, win.id == state.focusedWindowId, mouse};
    kindRow(win.kind).draw(r, game, win, in);
  }
}

}  // namespace UI
