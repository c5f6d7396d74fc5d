// The window manager: placement, stacking and focus, the single kinds, the
// close box, dragging, the wheel, the frame and the titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "game/world_state_hash.h"
#include "text/render2d.h"
#include "text/sw_canvas.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/windows.h"
#include "ui_world.h"

using testing_text::Canvas;
using testing_text::rgba;
using UI::WindowKind;
using UI::WindowState;

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

::testing::AssertionResult rectIs(const SDL_Rect& r, int x, int y, int w, int h) {
  if (sameRect(r, SDL_Rect{x, y, w, h})) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

std::vector<int> ids(const WindowState& s) {
  std::vector<int> v;
  for (const UI::Window& w : s.windows) v.push_back(w.id);
  return v;
}

// A point in the body of a window, clear of the title bar and close box.
SDL_Point bodyOf(const UI::Window& w) { return SDL_Point{w.rect.x + 30, w.rect.y + 60}; }

// Each kind's own press handler and draw function as they are named outside
// the window manager; a press or a frame through the manager must come out
// as a direct call to these does.
struct KindEntryPoints {
  WindowKind kind;
  bool (*press)(WindowState&, Game&, const UI::Window&, UI::HudSelection&, const UI::MousePress&);
  void (*draw)(SDL_Renderer*, const Game&, const UI::Window&, const UI::WindowDrawInput&);
};
const KindEntryPoints kKindEntryPoints[] = {
    {WindowKind::System, UI::handleSystemWindowMouseDown, UI::drawSystemWindow},
    {WindowKind::Trade, UI::handleTradeWindowMouseDown, UI::drawTradeWindow},
    {WindowKind::Contracts, UI::handleContractsWindowMouseDown, UI::drawContractsWindow},
    {WindowKind::Shipyard, UI::handleShipyardWindowMouseDown, UI::drawShipyardWindow},
    {WindowKind::Cargo, UI::handleCargoWindowMouseDown, UI::drawCargoWindow},
    {WindowKind::ShipFit, UI::handleShipFitWindowMouseDown, UI::drawShipFitWindow},
    {WindowKind::Transactions, nullptr, UI::drawTransactionsWindow},
    {WindowKind::Exchange, UI::handleExchangeWindowMouseDown, UI::drawExchangeWindow},
    {WindowKind::Colony, UI::handleColonyWindowMouseDown, UI::drawColonyWindow},
    {WindowKind::Exotics, UI::handleExoticsWindowMouseDown, UI::drawExoticsWindow},
    // A value outside 0..9 is drawn as Trade and its presses do nothing.
    {static_cast<WindowKind>(99), nullptr, UI::drawTradeWindow},
};

// What a press left of the interface, as one line: every window, the text
// fields, the brokerage's page and the map selection.
std::string windowsAfterPress(const WindowState& s, const UI::HudSelection& sel) {
  std::string out;
  for (const UI::Window& w : s.windows)
    out += "[" + std::to_string(w.id) + " kind " + std::to_string(static_cast<int>(w.kind)) + " star " +
           std::to_string(w.star) + " at " + std::to_string(w.rect.x) + "," + std::to_string(w.rect.y) + " " +
           std::to_string(w.rect.w) + "x" + std::to_string(w.rect.h) + " scroll " + std::to_string(w.scroll) +
           (w.dragging ? " dragging" : "") + "] ";
  out += "focus " + std::to_string(s.focusedWindowId) + " drag " + std::to_string(s.draggedWindowId);
  out += " amount '" + s.amountText + (s.amountEditing ? "' editing" : "'");
  out += " rename " + std::to_string(s.renameStar) + " '" + s.renameText + "'";
  out += " confirm " + std::to_string(s.shipyardConfirmClass);
  out += " broker " + std::to_string(s.exchangeFilter) + (s.exchangePickerOpen ? " picker" : "") +
         (s.exchangeSharesPage ? " shares" : "");
  out += " selection " + std::to_string(sel.star) + " " + std::to_string(sel.agent) + " " +
         std::to_string(sel.element) + (sel.follow ? " follow" : "");
  return out;
}

// The pixels of the two canvases that differ inside the rectangle.
int pixelsThatDiffer(Canvas& a, Canvas& b, const SDL_Rect& r) {
  int n = 0;
  for (int y = std::max(0, r.y); y < std::min(a.height(), r.y + r.h); ++y)
    for (int x = std::max(0, r.x); x < std::min(a.width(), r.x + r.w); ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  return n;
}

class WindowsTest : public ::testing::Test {
 protected:
  Game game = uiworld::makeGame();
  UI::HudSelection sel;
  WindowState st;
};

}  // namespace

TEST(WindowPlacement, DefaultRectangles) {
  struct Case {
    WindowKind kind;
    int W, H, n;
    SDL_Rect want;
  };
  const Case cases[] = {
      {WindowKind::System, 1200, 900, 0, {272, 82, 550, 300}},
      {WindowKind::System, 1200, 900, 1, {294, 104, 550, 300}},
      {WindowKind::System, 1200, 900, 2, {316, 126, 550, 300}},
      {WindowKind::Trade, 1200, 900, 1, {212, 342, 980, 520}},
      {WindowKind::Trade, 800, 600, 0, {52, 116, 740, 456}},
      {WindowKind::Transactions, 1200, 900, 0, {272, 82, 550, 300}},
      // Each kind of its own placement, at a size between its limits and,
      // where it has them, at its smallest.
      {WindowKind::Contracts, 1200, 900, 1, {344, 470, 660, 374}},
      {WindowKind::Contracts, 800, 600, 1, {272, 170, 520, 374}},
      {WindowKind::Cargo, 1200, 900, 1, {380, 328, 720, 512}},
      {WindowKind::ShipFit, 1200, 900, 1, {418, 420, 400, 420}},
      {WindowKind::Exchange, 1200, 900, 1, {280, 270, 840, 560}},
      {WindowKind::Exchange, 800, 600, 1, {112, 110, 680, 420}},
      {WindowKind::Colony, 1200, 900, 1, {358, 478, 520, 356}},
      {WindowKind::Exotics, 1200, 900, 1, {300, 482, 760, 352}},
      {WindowKind::Exotics, 800, 600, 1, {172, 182, 620, 352}},
      {static_cast<WindowKind>(42), 1200, 900, 0, {272, 82, 550, 300}},
      // A tiny screen: at least 80 by 80, at least 8 pixels in.
      {WindowKind::Cargo, 60, 50, 3, {8, 8, 80, 80}},
  };
  for (const Case& c : cases) {
    const SDL_Rect r = UI::defaultWindowRect(c.kind, c.W, c.H, c.n);
    EXPECT_TRUE(rectIs(r, c.want.x, c.want.y, c.want.w, c.want.h))
        << "kind " << static_cast<int>(c.kind) << " at " << c.W << "x" << c.H << " n " << c.n;
  }
  EXPECT_TRUE(rectIs(UI::shipyardWindowRect(1200, 900), 300, 100, 600, 700));
  // At 800x600 the shipyard ends 28 pixels above the bottom, clear of the map's button row.
  EXPECT_TRUE(rectIs(UI::shipyardWindowRect(800, 600), 100, 8, 600, 564));
}

TEST_F(WindowsTest, PerStarKindsReopenWithoutANewId) {
  UI::openSystemWindow(st, 1, 1200, 900);
  UI::openSystemWindow(st, 2, 1200, 900);
  UI::openTradeWindow(st, 1, 1200, 900);
  ASSERT_EQ(ids(st), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(rectIs(st.windows[1].rect, 294, 104, 550, 300));
  EXPECT_TRUE(rectIs(st.windows[2].rect, 212, 332, 980, 520));  // cascade 2: 10 pixels higher

  UI::openSystemWindow(st, 1, 1200, 900);
  EXPECT_EQ(ids(st), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(st.focusedWindowId, 1);
  EXPECT_EQ(st.nextWindowId, 4);

  UI::openShipyardWindow(st, 1, 1200, 900);
  UI::openShipyardWindow(st, 1, 1200, 900);
  UI::openCargoWindow(st, -1, 1200, 900);  // the hold accepts star -1
  EXPECT_EQ(st.windows.size(), 5u);
  EXPECT_EQ(st.windows.back().star, -1);

  // With the id counter run out no window opens, so no id is ever reused.
  st.nextWindowId = INT_MAX;
  UI::openSystemWindow(st, 30, 1200, 900);
  EXPECT_EQ(st.windows.size(), 5u);
  EXPECT_EQ(st.focusedWindowId, st.windows.back().id);
}

TEST_F(WindowsTest, SingleKinds) {
  // ShipFit cascades by the number of open Cargo windows, and an open one
  // keeps its star.
  UI::openCargoWindow(st, 1, 1200, 900);
  UI::openCargoWindow(st, 2, 1200, 900);
  UI::openSystemWindow(st, 3, 1200, 900);
  UI::openShipFitWindow(st, 4, 1200, 900);
  EXPECT_TRUE(sameRect(st.windows.back().rect, UI::defaultWindowRect(WindowKind::ShipFit, 1200, 900, 2)));
  const int fitId = st.windows.back().id;
  UI::openSystemWindow(st, 5, 1200, 900);
  UI::openShipFitWindow(st, 6, 1200, 900);
  EXPECT_EQ(st.windows.back().id, fitId);
  EXPECT_EQ(st.windows.back().star, 4);

  // Exchange and Exotics are retargeted: same id, rectangle and scroll.
  for (WindowKind kind : {WindowKind::Exchange, WindowKind::Exotics}) {
    const auto open = kind == WindowKind::Exchange ? UI::openExchangeWindow : UI::openExoticsWindow;
    open(st, 7, 1200, 900);
    UI::Window first = st.windows.back();
    st.windows.back().scroll = 9;
    UI::openSystemWindow(st, 8, 1200, 900);
    open(st, 9, 1000, 700);  // another screen size changes nothing either
    const UI::Window& again = st.windows.back();
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.star, 9);
    EXPECT_TRUE(sameRect(again.rect, first.rect));
    EXPECT_EQ(again.scroll, 9);
    EXPECT_EQ(std::count_if(st.windows.begin(), st.windows.end(), [kind](auto& w) { return w.kind == kind; }), 1);
  }

  // Transactions: star -1, the System rectangle, one in all.
  UI::openTransactionsWindow(st, 1200, 900);
  const UI::Window tx = st.windows.back();
  EXPECT_EQ(tx.star, -1);
  EXPECT_TRUE(sameRect(tx.rect, UI::defaultWindowRect(WindowKind::System, 1200, 900,
                                                      static_cast<int>(st.windows.size()) - 1)));
  UI::openSystemWindow(st, 10, 1200, 900);
  UI::openTransactionsWindow(st, 1200, 900);
  EXPECT_EQ(st.windows.back().id, tx.id);
}

TEST_F(WindowsTest, BringToFrontFocusesEvenAnUnknownId) {
  UI::openSystemWindow(st, 1, 1200, 900);
  UI::openSystemWindow(st, 2, 1200, 900);
  UI::bringWindowToFront(st, 1);
  EXPECT_EQ(ids(st), (std::vector<int>{2, 1}));
  UI::bringWindowToFront(st, 77);
  EXPECT_EQ(ids(st), (std::vector<int>{2, 1}));
  EXPECT_EQ(st.focusedWindowId, 77);
}

TEST_F(WindowsTest, CloseBoxTitleBarAndBodyWithEitherButton) {
  UI::openSystemWindow(st, 1, 1200, 900);
  UI::openSystemWindow(st, 2, 1200, 900);
  const UI::Window top = st.windows.back();
  const int cx = top.rect.x + top.rect.w - 14, cy = top.rect.y + 12;

  // A right click in the close box only brings the window up and goes to its handler.
  UI::bringWindowToFront(st, 1);
  EXPECT_TRUE(UI::handleMouseDown(st, game, sel, UI::MousePress{cx, cy, SDL_BUTTON_RIGHT, 1200, 900}));
  EXPECT_EQ(ids(st), (std::vector<int>{1, 2}));
  EXPECT_EQ(st.focusedWindowId, 2);

  // A left click there closes it and focuses the window below.
  st.draggedWindowId = 2;
  st.amountEditing = true;
  st.renameStar = 3;
  EXPECT_TRUE(UI::handleMouseDown(st, game, sel, UI::MousePress{cx, cy, SDL_BUTTON_LEFT, 1200, 900}));
  EXPECT_EQ(ids(st), (std::vector<int>{1}));
  EXPECT_EQ(st.focusedWindowId, 1);
  EXPECT_EQ(st.draggedWindowId, -1);
  EXPECT_FALSE(st.amountEditing);
  EXPECT_EQ(st.renameStar, 3);  // the close box does not end a rename

  // The title bar: a left press starts a drag, a right press does not.
  const UI::Window& w = st.windows.back();
  EXPECT_TRUE(
      UI::handleMouseDown(st, game, sel, UI::MousePress{w.rect.x + 40, w.rect.y + 5, SDL_BUTTON_RIGHT, 1200, 900}));
  EXPECT_FALSE(st.windows.back().dragging);
  EXPECT_TRUE(
      UI::handleMouseDown(st, game, sel, UI::MousePress{w.rect.x + 40, w.rect.y + 5, SDL_BUTTON_LEFT, 1200, 900}));
  EXPECT_TRUE(st.windows.back().dragging);
  EXPECT_EQ(st.windows.back().grabDx, 40);
  EXPECT_EQ(st.windows.back().grabDy, 5);
  EXPECT_EQ(st.draggedWindowId, 1);
  UI::handleMouseUp(st);
  EXPECT_FALSE(st.windows.back().dragging);
  EXPECT_EQ(st.draggedWindowId, -1);

  // The body takes both buttons and moves nothing.
  const SDL_Point b = bodyOf(st.windows.back());
  for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
    EXPECT_TRUE(UI::handleMouseDown(st, game, sel, UI::MousePress{b.x, b.y, button, 1200, 900}));
    EXPECT_EQ(st.windows.size(), 1u);
    EXPECT_FALSE(st.windows.back().dragging);
  }
}

TEST_F(WindowsTest, EveryKindDrawsItsFrameAndTakesPressesInsideIt) {
  Canvas c(1200, 900);
  for (int k = 0; k <= 10; ++k) {
    WindowState s;
    UI::openWindow(s, static_cast<WindowKind>(k == 10 ? 99 : k), 1, 1200, 900);
    c.clear();
    UI::drawWindows(c.r(), game, 1200, 900, sel, s, UI::MouseState{});
    const SDL_Rect& r = s.windows.back().rect;
    EXPECT_EQ(c.at(r.x, r.y + r.h / 2), rgba(UI::P::accent)) << "kind " << k;  // focused frame
    EXPECT_EQ(c.at(r.x + r.w - 22, r.y + 4), rgba(UI::P::red)) << "kind " << k;  // close box
    const SDL_Point b = bodyOf(s.windows.back());
    EXPECT_TRUE(UI::handleMouseDown(s, game, sel, UI::MousePress{b.x, b.y, SDL_BUTTON_LEFT, 1200, 900})) << "kind " << k;
    EXPECT_EQ(s.windows.size(), 1u);
  }
}

// The manager hands a press in the body of every kind to that kind's own
// handler as it came, with a copy of the window: presses all over the body
// with either button leave the windows, the fields and the selection as
// calling the handler directly does, and the world too, row after row of
// presses. The screen is not the one the windows were first placed for, so
// windows a press opens show it.
TEST_F(WindowsTest, EveryPressInAWindowBodyReachesItsKindsHandlerUnchanged) {
  const int W = 1000, H = 760;
  const int star = uiworld::playerStar(game);
  const std::uint64_t worldBefore = worldhash::worldStateHash(game);
  for (const KindEntryPoints& entry : kKindEntryPoints) {
    WindowState base;
    UI::openWindow(base, entry.kind, star, 1200, 900);
    base.amountText = "3";
    const UI::Window opened = base.windows.back();
    const std::string untouched = windowsAfterPress(base, sel);
    Game viaManager = game, direct = game;
    UI::HudSelection managerSel = sel, directSel = sel;
    int changed = 0;
    for (int y = opened.rect.y + 24; y < opened.rect.y + opened.rect.h; y += 14) {
      for (int x = opened.rect.x + 5; x < opened.rect.x + opened.rect.w; x += 40) {
        for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
          const UI::MousePress press{x, y, button, W, H};
          WindowState managerState = base;
          EXPECT_TRUE(UI::handleMouseDown(managerState, viaManager, managerSel, press));
          WindowState directState = base;
          UI::bringWindowToFront(directState, opened.id);
          if (entry.press) entry.press(directState, direct, opened, directSel, press);
          const std::string got = windowsAfterPress(managerState, managerSel);
          ASSERT_EQ(got, windowsAfterPress(directState, directSel))
              << "kind " << static_cast<int>(entry.kind) << " at " << x << "," << y << " button " << button;
          changed += got != untouched ? 1 : 0;
        }
      }
      ASSERT_EQ(worldhash::worldStateHash(viaManager), worldhash::worldStateHash(direct))
          << "kind " << static_cast<int>(entry.kind) << " after the row at " << y;
    }
    // Presses with no handler change nothing.
    if (!entry.press) {
      EXPECT_EQ(changed, 0) << "kind " << static_cast<int>(entry.kind);
      EXPECT_EQ(worldhash::worldStateHash(viaManager), worldBefore) << "kind " << static_cast<int>(entry.kind);
    }
  }
}

// The manager draws every kind with that kind's own draw function, the
// focus and the frame's mouse: held over the close box it lights the box,
// and the frame matches a direct call pixel for pixel.
TEST_F(WindowsTest, EveryKindIsDrawnByItsOwnFunctionWithTheFramesMouse) {
  const int W = 1200, H = 900;
  const int star = uiworld::playerStar(game);
  Canvas viaManager(W, H), direct(W, H);
  for (const KindEntryPoints& entry : kKindEntryPoints) {
    WindowState s;
    UI::openWindow(s, entry.kind, star, W, H);
    const UI::Window& w = s.windows.back();
    const SDL_Rect box = UI::closeBoxRect(w);
    const SDL_Rect around{w.rect.x - 8, w.rect.y - 8, w.rect.w + 16, w.rect.h + 16};
    for (const UI::MouseState& mouse : {UI::MouseState{box.x + 3, box.y + 3, true}, UI::MouseState{2, 2, false}}) {
      viaManager.clear();
      UI::drawWindows(viaManager.r(), game, W, H, sel, s, mouse);
      direct.clear();
      entry.draw(direct.r(), game, w, UI::WindowDrawInput{sel, s, true, mouse});
      EXPECT_EQ(pixelsThatDiffer(viaManager, direct, around), 0) << "kind " << static_cast<int>(entry.kind);
      const bool overBox = mouse.x == box.x + 3;
      EXPECT_EQ(viaManager.at(box.x + 2, box.y + 2) == (testing_text::Rgba{160, 40, 40, 255}), overBox)
          << "kind " << static_cast<int>(entry.kind);
    }
  }
}

TEST_F(WindowsTest, ClickOutsideEndsAmountEditingButNotARename) {
  UI::openSystemWindow(st, 1, 1200, 900);
  st.amountEditing = true;
  st.renameStar = 2;
  EXPECT_FALSE(UI::handleMouseDown(st, game, sel, UI::MousePress{5, 890, SDL_BUTTON_LEFT, 1200, 900}));
  EXPECT_FALSE(st.amountEditing);
  EXPECT_EQ(st.renameStar, 2);
  EXPECT_EQ(st.windows.size(), 1u);
}

TEST_F(WindowsTest, DraggingKeepsTheWindowOnScreenAndShrinksIt) {
  UI::openTradeWindow(st, 1, 1200, 900);
  const UI::Window w = st.windows.back();
  ASSERT_TRUE(
      UI::handleMouseDown(st, game, sel, UI::MousePress{w.rect.x + 100, w.rect.y + 10, SDL_BUTTON_LEFT, 1200, 900}));
  UI::handleMouseMove(st, 1200, 900, -500, -500);
  EXPECT_TRUE(rectIs(st.windows.back().rect, 8, 8, 980, 520));
  UI::handleMouseMove(st, 1200, 900, 5000, 5000);
  EXPECT_TRUE(rectIs(st.windows.back().rect, 1200 - 980 - 8, 900 - 520 - 8, 980, 520));
  UI::handleMouseMove(st, 1200, 900, 250, 300);
  EXPECT_TRUE(rectIs(st.windows.back().rect, 150, 290, 980, 520));
  // The screen shrinks under the window while it is dragged.
  UI::handleMouseMove(st, 500, 400, 400, 300);
  EXPECT_TRUE(rectIs(st.windows.back().rect, 16, 16, 476, 376));
  UI::handleMouseMove(st, 50, 40, 400, 300);
  EXPECT_TRUE(rectIs(st.windows.back().rect, 8, 8, 80, 80));
  // Released: moving no longer drags.
  UI::handleMouseUp(st);
  UI::handleMouseMove(st, 1200, 900, 600, 600);
  EXPECT_TRUE(rectIs(st.windows.back().rect, 8, 8, 80, 80));
  // Extreme positions do not overflow.
  st.windows.back().dragging = true;
  st.draggedWindowId = st.windows.back().id;
  st.windows.back().grabDx = INT_MIN / 4;
  UI::handleMouseMove(st, 1200, 900, INT_MAX, INT_MIN);
  EXPECT_TRUE(rectIs(st.windows.back().rect, 1200 - 80 - 8, 8, 80, 80));
}

TEST_F(WindowsTest, WheelOverEachKind) {
  for (int k = 0; k <= 10; ++k) {
    const WindowKind kind = static_cast<WindowKind>(k == 10 ? -3 : k);
    WindowState s;
    UI::openWindow(s, kind, 1, 1200, 900);
    const SDL_Point b = bodyOf(s.windows.back());
    const bool scrolls = kind == WindowKind::Shipyard || kind == WindowKind::ShipFit ||
                         kind == WindowKind::Transactions || kind == WindowKind::Exchange;
    EXPECT_TRUE(UI::handleMouseWheel(s, b.x, b.y, -1)) << "kind " << k;
    EXPECT_EQ(s.windows.back().scroll, scrolls ? 3 : 0) << "kind " << k;
    EXPECT_TRUE(UI::handleMouseWheel(s, b.x, b.y, 5));
    EXPECT_EQ(s.windows.back().scroll, 0) << "kind " << k;
    EXPECT_TRUE(UI::handleMouseWheel(s, b.x, b.y, INT_MIN));
    EXPECT_GE(s.windows.back().scroll, 0);
    EXPECT_FALSE(UI::handleMouseWheel(s, 2, 2, -1));
  }
}

TEST_F(WindowsTest, CloseWindowByIdAndEscapeWithAFieldActive) {
  UI::openSystemWindow(st, 1, 1200, 900);
  UI::openSystemWindow(st, 2, 1200, 900);
  UI::openSystemWindow(st, 3, 1200, 900);
  st.draggedWindowId = 2;
  const WindowState before = st;
  UI::closeWindow(st, 99);
  EXPECT_EQ(ids(st), ids(before));
  EXPECT_EQ(st.focusedWindowId, before.focusedWindowId);

  UI::closeWindow(st, 2);
  EXPECT_EQ(ids(st), (std::vector<int>{1, 3}));
  EXPECT_EQ(st.focusedWindowId, 3);
  EXPECT_EQ(st.draggedWindowId, 2);

  // ESC while a field is active goes to the field and ends it; only the next
  // one is left for the main loop, which closes the topmost window with it.
  for (bool rename : {false, true}) {
    if (rename) UI::startRename(st, 1, "ABC");
    else UI::startAmountEditing(st);
    EXPECT_TRUE(UI::textFieldActive(st));
    EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_ESCAPE));
    EXPECT_FALSE(UI::textFieldActive(st));
    EXPECT_EQ(st.windows.size(), 2u);
    EXPECT_FALSE(UI::handleKeyDown(st, game, SDLK_ESCAPE));
  }
  UI::startRename(st, 1, "ABC");
  UI::startAmountEditing(st);
  UI::closeWindow(st, st.windows.back().id);
  EXPECT_FALSE(UI::textFieldActive(st));
  UI::closeWindow(st, st.windows.back().id);
  EXPECT_TRUE(st.windows.empty());
  EXPECT_EQ(st.focusedWindowId, -1);
}

TEST_F(WindowsTest, Titles) {
  const int own = uiworld::playerStar(game);
  const int foreign = uiworld::foreignStar(game);
  const std::string ownName = game.cluster.stars[own].name;
  const std::string name = game.cluster.stars[foreign].name;
  struct Case {
    int kind;
    int star;
    std::string want;
  };
  const Case cases[] = {
      {0, foreign, "SYSTEM / " + name},          {1, foreign, "TRADE / " + name},
      {2, foreign, "JOBS / " + name},            {3, foreign, "SHIPYARD / " + name},
      {4, foreign, "HOLD / TANKS"},              {5, foreign, "SHIP UPGRADES"},
      {6, -1, "TRANSACTION HISTORY"},            {7, foreign, "BROKERAGE / " + name},
      {8, own, "COLONY / " + ownName},           {8, foreign, "SYSTEM FOR SALE / " + name},
      {9, foreign, "HIGH-TECH EXCHANGE / " + name},
      {0, -1, "SYSTEM / NONE"},                  {1, 10000, "TRADE / NO MARKET"},
      {2, -1, "JOBS / NO SYSTEM"},               {3, -1, "SHIPYARD / NO MARKET"},
      {4, -1, "HOLD / TANKS"},                   {5, -1, "SHIP UPGRADES"},
      {7, -1, "BROKERAGE"},                      {8, -1, "COLONY / NO SYSTEM"},
      {9, -1, "HIGH-TECH EXCHANGE"},             {42, foreign, "TRADE / " + name},
      {-1, -1, "TRADE / NO MARKET"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI::windowTitle(game, static_cast<WindowKind>(c.kind), c.star), c.want) << "kind " << c.kind;
  }
}

TEST(WindowFrame, BorderTitleBarAndCloseBoxColours) {
  Canvas c(300, 200);
  UI::Window w;
  w.rect = SDL_Rect{20, 20, 200, 120};
  const UI::MouseState away{0, 0, false};
  UI::drawWindowFrame(c.r(), w, "SYSTEM / X", true, away);
  EXPECT_EQ(c.at(20, 80), rgba(UI::P::accent));   // active border
  // The close box: its outline red, its inside dark, the X red.
  const SDL_Rect box = UI::closeBoxRect(w);
  EXPECT_EQ(c.at(box.x, box.y), rgba(UI::P::red));
  const auto inside = c.at(box.x + 2, box.y + 2);
  EXPECT_LT(inside.r, 60);
  const int litRedX = [&] {
    int n = 0;
    for (int y = box.y + 1; y < box.y + 15; ++y)
      for (int x = box.x + 1; x < box.x + 15; ++x) n += c.at(x, y) == rgba(UI::P::red) ? 1 : 0;
    return n;
  }();
  EXPECT_GT(litRedX, 5);

  // Hovered: the inside is lit red and the X is drawn in the text colour.
  c.clear();
  UI::drawWindowFrame(c.r(), w, "SYSTEM / X", false, UI::MouseState{box.x + 3, box.y + 3, false});
  EXPECT_EQ(c.at(20, 80), c.at(219, 80));
  EXPECT_NE(c.at(20, 80), rgba(UI::P::accent));  // inactive border: the edge colour
  EXPECT_EQ(c.at(box.x + 2, box.y + 2), (testing_text::Rgba{160, 40, 40, 255}));
  bool textX = false;
  for (int y = box.y + 1; y < box.y + 15; ++y)
    for (int x = box.x + 1; x < box.x + 15; ++x) textX = textX || c.at(x, y) == rgba(UI::P::text);
  EXPECT_TRUE(textX);

  // The title bar is lighter than the body.
  const auto barPx = c.at(100, 40 - 18);
  const auto body = c.at(100, 100);
  EXPECT_GT(barPx.b, body.b);
}

TEST(WindowFrame, ShadowFallsBelowAndRight) {
  Canvas c(300, 200);
  UI::fillRect(c.r(), 0, 0, 300, 200, SDL_Color{100, 100, 100, 255});
  UI::Window w;
  w.rect = SDL_Rect{20, 20, 200, 120};
  UI::drawWindowFrame(c.r(), w, "T", false, UI::MouseState{});
  EXPECT_LT(c.at(222, 142).r, 100);                            // shadow
  EXPECT_EQ(c.at(222, 21), (testing_text::Rgba{100, 100, 100, 255}));  // above it: untouched
  EXPECT_EQ(c.at(18, 142), (testing_text::Rgba{100, 100, 100, 255}));
}

TEST_F(WindowsTest, DrawWindowsStacksAndMarksTheFocusedOne) {
  Canvas c(1200, 900);
  UI::openSystemWindow(st, 1, 1200, 900);
  UI::openSystemWindow(st, 2, 1200, 900);
  UI::drawWindows(c.r(), game, 1200, 900, sel, st, UI::MouseState{});
  const UI::Window& lower = st.windows[0];
  const UI::Window& upper = st.windows[1];
  // The upper one covers the lower where they overlap, and only it is lit.
  EXPECT_EQ(c.at(upper.rect.x, upper.rect.y + 100), rgba(UI::P::accent));
  EXPECT_NE(c.at(lower.rect.x, lower.rect.y + 100), rgba(UI::P::accent));
  EXPECT_TRUE(c.lit(lower.rect.x, lower.rect.y + 100));
}

// Random clicks, drags, wheel steps and keys over every kind keep the
// window list sound.
TEST_F(WindowsTest, RandomInputKeepsTheInvariants) {
  std::mt19937 r(1234);
  int W = 1200, H = 900;
  const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
  int lastNextId = st.nextWindowId;
  std::set<int> draggedIds;
  const int keys[] = {SDLK_BACKSPACE, SDLK_DELETE, SDLK_RETURN, SDLK_ESCAPE, SDLK_e, SDLK_2};
  const char* texts[] = {"1", ".", "e", "12345678901234", "\xd0\x96", " ", nullptr, "9.9.9"};
  for (int step = 0; step < 3000; ++step) {
    const int star = pick(6) - 1;
    const int action = pick(12);
    switch (action) {
      case 0: UI::openWindow(st, static_cast<WindowKind>(pick(5)), star, W, H); break;
      case 1: UI::openShipyardWindow(st, star, W, H); break;
      case 2: UI::openShipFitWindow(st, star, W, H); break;
      case 3: UI::openExchangeWindow(st, star, W, H); break;
      case 4: UI::openExoticsWindow(st, star, W, H); break;
      case 5: UI::openTransactionsWindow(st, W, H); break;
      case 6: UI::handleMouseDown(st, game, sel, UI::MousePress{pick(W), pick(H), pick(2) ? 1 : 3, W, H}); break;
      case 7: UI::handleMouseMove(st, W, H, pick(W + 400) - 200, pick(H + 400) - 200); break;
      case 8: UI::handleMouseUp(st); break;
      case 9: UI::handleMouseWheel(st, pick(W), pick(H), pick(7) - 3); break;
      case 10:
        if (pick(2)) UI::handleKeyDown(st, game, keys[pick(6)]);
        else UI::handleTextInput(st, texts[pick(8)]);
        break;
      default:
        if (pick(3) == 0) UI::startAmountEditing(st);
        else if (pick(4) == 0 && !st.windows.empty()) UI::closeWindow(st, st.windows[pick(static_cast<int>(st.windows.size()))].id);
        else if (pick(8) == 0) { W = 300 + pick(1200); H = 200 + pick(900); }
        break;
    }
    // Ids unique and increasing through the list's history.
    ASSERT_GE(st.nextWindowId, lastNextId);
    lastNextId = st.nextWindowId;
    std::set<int> seen;
    std::set<std::pair<int, int>> perStar;
    int singles[10] = {};
    for (const UI::Window& w : st.windows) {
      ASSERT_TRUE(seen.insert(w.id).second);
      ASSERT_LT(w.id, st.nextWindowId);
      ASSERT_GE(w.scroll, 0);
      const int k = static_cast<int>(w.kind);
      ASSERT_TRUE(k >= 0 && k <= 9);
      if (w.kind == WindowKind::ShipFit || w.kind == WindowKind::Transactions || w.kind == WindowKind::Exchange ||
          w.kind == WindowKind::Exotics) {
        ASSERT_EQ(++singles[k], 1);
      } else {
        ASSERT_TRUE(perStar.insert({k, w.star}).second);
      }
      if (action == 7 && w.dragging && w.id == st.draggedWindowId) {
        ASSERT_GE(w.rect.x, 8);
        ASSERT_GE(w.rect.y, 8);
        ASSERT_LE(w.rect.x, std::max(W - w.rect.w - 8, 8));
        ASSERT_LE(w.rect.y, std::max(H - w.rect.h - 8, 8));
      }
    }
    ASSERT_TRUE(st.focusedWindowId == -1 || seen.count(st.focusedWindowId)) << "step " << step;
    ASSERT_LE(st.amountText.size(), 12u);
    ASSERT_LE(std::count(st.amountText.begin(), st.amountText.end(), '.'), 1);
    ASSERT_TRUE(std::all_of(st.amountText.begin(), st.amountText.end(),
                            [](char ch) { return ch == '.' || (ch >= '0' && ch <= '9'); }));
  }
}
