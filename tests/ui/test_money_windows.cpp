// The two money windows: the transaction history (net worth and the journal,
// newest first, with the wheel) and the brokerage (its layout, the cached
// deals board, the three pages and the click order). Presses go through the
// brokerage's handler at points taken from its layout; each is checked by
// its effect, or against the same command run on a copy of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/arbitrage.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "trading_world.h"
#include "ui/exchange_window.h"
#include "ui/hud.h"
#include "ui/widgets.h"
#include "world/element.h"

namespace {

using namespace tradingworld;
using UI::WindowKind;

// Fixture for both money windows. Each open helper replaces the whole WindowState, so the window
// under test is the one just opened, and win() reaches it as the last window. A window reference
// taken before a later open call belongs to the replaced state and must not be reused.
class MoneyWindowsTest : public TradingTest {
 protected:
  // The journal is emptied here so that each test adds its own entries. The empty-journal test
  // relies on starting with none.
  void SetUp() override {
    TradingTest::SetUp();
    game.journal.clear();
  }
  // The height is forced after opening because the number of journal lines that fit depends on it.
  // With 300 pixels, thirteen lines fit.
  UI::Window& openTransactions(int h = 300) {
    st = UI::WindowState();
    UI::openTransactionsWindow(st, kW, kH);
    st.windows.back().rect.h = h;
    return st.windows.back();
  }
  // Resetting st also drops the brokerage's filter, page and picker flags. Those flags live in
  // WindowState and would otherwise carry over from earlier work.
  UI::Window& openBrokerage(int star) {
    st = UI::WindowState();
    UI::openExchangeWindow(st, star, kW, kH);
    return st.windows.back();
  }
  UI::Window& win() { return st.windows.back(); }
  // The layout is computed from the window's current rect. After a test changes rect.w or rect.h,
  // it must call layout() again to get matching rectangles.
  UI::ExchangeLayout layout() { return UI::exchangeLayout(win()); }
  // The canvas is cleared before each draw, so pixel checks see only the latest frame and nothing
  // left from an earlier draw.
  void drawTransactions() {
    c.clear();
    UI::drawTransactionsWindow(c.r(), game, win(), UI::WindowDrawInput{sel, st, true, kAway});
  }
  void drawBrokerage() {
    c.clear();
    UI::drawExchangeWindow(c.r(), game, win(), UI::WindowDrawInput{sel, st, true, kAway});
  }
  // A left press at (x, y) on the test's screen.
  UI::MousePress leftAt(int x, int y) const { return UI::MousePress{x, y, SDL_BUTTON_LEFT, kW, kH}; }
  // Presses the centre of the rectangle through the brokerage handler. The result tells whether
  // the handler took the press, not whether any command succeeded.
  bool click(const SDL_Rect& r) {
    const SDL_Point p = centre(r);
    return UI::handleExchangeWindowMouseDown(st, game, win(), sel, leftAt(p.x, p.y));
  }
  // Pixels within the rectangle that the contents changed, against the
  // bare frame of the same window.
  int drawnIn(const SDL_Rect& r) {
    // The reference canvas holds only the frame and title of the same window. A count of zero
    // therefore means the contents drew nothing inside r.
    Canvas ref(kW, kH);
    UI::drawWindowFrame(ref.r(), win(), UI::windowTitle(game, win().kind, win().star), true, kAway);
    return changedIn(c, ref, r);
  }
  // The button's label in the colour drawButton gives it.
  ::testing::AssertionResult buttonLabel(const SDL_Rect& b, const std::string& label, SDL_Color accent,
                                         bool enabled) {
    // labelSpot gives where the label sits inside the button. The expected colour comes from
    // buttonLook with the same accent and enabled flag, so a greyed button is told apart by colour
    // alone.
    const SDL_Point at = labelSpot(b, label);
    return textAt(c, at.x, at.y, label, UI::buttonLook(b, accent, enabled, kAway).text);
  }
  // All expected positions below are offsets from the window's top-left corner, so they hold
  // wherever the window opens.
  int X() { return win().rect.x; }
  int Y() { return win().rect.y; }
  // A board of n rows whose row k carries k + 1 units to a valid star.
  void fakeBoard(int n) {
    st.exchangeBoard.clear();
    for (int k = 0; k < n; ++k) {
      ArbitrageDeal d;
      d.element = k % 10;
      d.destStar = k % game.starCount();
      d.amount = k + 1;
      d.profit = 100.0;
      d.confidence = 0.9;
      st.exchangeBoard.push_back(d);
    }
  }
  // Being in transit is what both windows treat as being away from the market.
  void undock() { player().ship.inTransit = true; }
  // A star other than the player's where the ship may dock.
  int otherStar() { return home() == 0 ? 1 : 0; }
};

// ---- the transaction history --------------------------------------------------

TEST_F(MoneyWindowsTest, JournalLinesReadTheirPlaceAmountAndKindColour) {
  // The star gets a known name so that the expected place text can be written out.
  game.cluster.stars[3].name = "Vega";
  struct Case {
    JournalKind kind;
    double amount;
    int star;
    const char* text;
    const char* expected;
    SDL_Color colour;
  };
  // Balance lines show the amount rounded with its sign: -250.4 reads -250 and 0 reads +0,
  // coloured by sign. Took uses the text colour, Paid is green even at -1, and Expired is red even
  // at +90. Unknown kinds fall back to the sign of the amount. Stars -1 and 1 << 30 both read Deep
  // Space, and "%s %n" passes through as literal text.
  const Case cases[] = {
      {JournalKind::Balance, -250.4, 3, "", "[YEAR 12.50] @ Vega : -250 Cr", UI::P::red},
      {JournalKind::Balance, 0.0, 3, "", "[YEAR 12.50] @ Vega : +0 Cr", UI::P::green},
      // A balance line that says what it was: a raid on the flown hull.
      {JournalKind::Balance, -220.0, 3, "Gunboat raided Hauler", "[YEAR 12.50] @ Vega : -220 Cr, Gunboat raided Hauler",
       UI::P::red},
      {JournalKind::Took, -40.0, 3, "took job", "[YEAR 12.50] @ Vega : took job", UI::P::text},
      {JournalKind::Paid, -1.0, 3, "paid 5%s %n", "[YEAR 12.50] @ Vega : paid 5%s %n", UI::P::green},
      {JournalKind::Expired, 90.0, 3, "lost", "[YEAR 12.50] @ Vega : lost", UI::P::red},
      {static_cast<JournalKind>(7), 12.0, -1, "odd", "[YEAR 12.50] @ Deep Space : odd", UI::P::green},
      {static_cast<JournalKind>(-3), -12.0, 1 << 30, "odd", "[YEAR 12.50] @ Deep Space : odd", UI::P::red},
  };
  // The time 12.5 is printed as YEAR 12.50, always with two decimals, in front of the place.
  for (const Case& k : cases) {
    const Transaction t{12.5, k.star, k.amount, k.kind, k.text};
    const UI::ExchangeLine line = UI::transactionLine(game, t);
    EXPECT_EQ(line.text, k.expected);
    EXPECT_EQ(rgba(line.colour), rgba(k.colour)) << k.expected;
  }
  // Drawn at the top of the list, in the font's capitals.
  game.journal.push_back(Transaction{12.5, 3, -250.4, JournalKind::Balance, ""});
  openTransactions();
  drawTransactions();
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 80, "[YEAR 12.50] @ Vega : -250 Cr", UI::P::red));
}

TEST_F(MoneyWindowsTest, NetWorthLinesAndTheEmptyJournal) {
  player().credits = 1234.0;
  openTransactions();
  drawTransactions();
  // The expected lines are built from playerNetWorth itself. This checks which figures appear, in
  // what order and where, rather than the sums behind them.
  const NetWorth w = game.playerNetWorth();
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 36, "NET WORTH " + UI::creditsLabel(w.total) + " CR", UI::P::amber));
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 50,
                     "WALLETS " + UI::creditsLabel(w.wallets) + "   ACCOUNT " + UI::creditsLabel(w.account) +
                         "   IN FLIGHT " + UI::creditsLabel(w.inFlight),
                     UI::P::muted));
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 62,
                     "VAULTS " + UI::creditsLabel(w.vaults) + "   SHARES " + UI::creditsLabel(w.shares) +
                         "   EXOTICS " + UI::creditsLabel(w.exotics) + "   HULLS " + UI::creditsLabel(w.hulls),
                     UI::P::muted));
  // With no entries, the notice takes the place of the first journal line at y + 80.
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 80, "NO TRANSACTIONS RECORDED.", UI::P::muted));
  // Below the notice the window stays bare down to its inner bottom edge.
  EXPECT_EQ(drawnIn(SDL_Rect{X() + 1, Y() + 90, win().rect.w - 2, win().rect.h - 91}), 0);
}

TEST_F(MoneyWindowsTest, AWindow300HighShowsThirteenLinesAndTheWheelScrollsBack) {
  for (int i = 0; i < 40; ++i) game.pushJournal(JournalKind::Took, "line " + std::to_string(i), 0.0, 0);
  openTransactions(300);
  // Lines are 16 pixels apart from y + 80, so the thirteenth line sits at 80 + 16 × 12 = 272 and
  // shows entry 39 − 12 = 27. A fourteenth would start at 288, inside the strip checked empty.
  drawTransactions();
  const std::string place = game.cluster.stars[0].name;
  auto lineText = [&](int i) { return "[YEAR 0.00] @ " + place + " : line " + std::to_string(i); };
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 80, lineText(39), UI::P::text));
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 272, lineText(27), UI::P::text));
  EXPECT_EQ(drawnIn(SDL_Rect{X() + 1, Y() + 286, win().rect.w - 2, 12}), 0) << "a 14th line";

  // Three lines a notch, clamped when read: far past the end the oldest line
  // stands alone at the top.
  EXPECT_TRUE(UI::handleMouseWheel(st, X() + 20, Y() + 100, -1));
  EXPECT_EQ(win().scroll, 3);
  drawTransactions();
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 80, lineText(36), UI::P::text));
  // The scroll is clamped when read, not when stored. An enormous value leaves only the oldest
  // entry at y + 80, and the next slot at y + 96 stays empty.
  win().scroll = std::numeric_limits<int>::max();
  drawTransactions();
  EXPECT_TRUE(textAt(c, X() + 12, Y() + 80, lineText(0), UI::P::text));
  EXPECT_EQ(drawnIn(SDL_Rect{X() + 1, Y() + 94, win().rect.w - 2, 12}), 0);
}

// A line wider than the window (a delivery paid with its bonus and fuel
// allowance, to a star of a long name) goes on below itself, indented, in
// either language: nothing of it is lost and nothing crosses the window's
// edge; the next line starts 16 pixels below its last row. A window too low
// for its last row leaves the line out whole.
TEST_F(MoneyWindowsTest, ALineWiderThanTheWindowGoesOnIndentedBelowIt) {
  // A long star name, together with the long paid text, makes the line wider than the window.
  game.cluster.stars[3].name = "Vautebhorn-104";
  const std::string paid = "#12345 COLONY SUPPLY 1234 Fe > Vautebhorn-104 EARLY +45% FUEL +1396 +2528 Cr";
  // The (already translated) text drawn as it stands, compared pixel by pixel.
  const auto rowAt = [&](int x, int y, const std::string& text, SDL_Color colour) {
    Canvas ref(kW, kH);
    UI::drawTextRaw(ref.r(), x, y, UI::alreadyTranslated(text), SDL_Color{255, 255, 255, 255}, 1);
    int lit = 0;
    for (int py = y; py < y + 7; ++py)
      for (int px = x; px < x + UI::textWidthRaw(UI::alreadyTranslated(text), 1); ++px) {
        if (!ref.lit(px, py)) continue;
        ++lit;
        if (c.at(px, py) != rgba(colour)) return false;
      }
    return lit > 0;
  };
  // The language is global. Each pass recomputes the expected rows from the translated text, so
  // the same wrapping rule is checked on both scripts.
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    SCOPED_TRACE(lang == I18N::Lang::Russian ? "ru" : "en");
    // Entry 1 is newer and is drawn first. Its first row is at y + 80 and its second at y + 90
    // with 12 more pixels of indent. The older entry follows at 90 + 16 = 106.
    game.journal = {Transaction{12.5, 3, 0.0, JournalKind::Took, "took job"},
                    Transaction{12.5, 3, 2528.0, JournalKind::Paid, paid}};
    openTransactions(300);
    drawTransactions();
    const int w = win().rect.w;
    const std::string full = I18N::tr(UI::transactionLine(game, game.journal[1]).text);
    // The check makes sure the text cannot fit between the 12-pixel margins, so wrapping really
    // happens.
    ASSERT_GT(UI::textWidthRaw(UI::alreadyTranslated(full), 1) - 1, w - 24) << "the line is wider than the window";
    // The wrap width is 12 pixels narrower than the drawn span, leaving room for the indent.
    // Joining the two rows with one space must give the full text back, so the split falls on a
    // space and nothing is lost.
    const std::vector<std::string> rows = UI::fitTextLines(full, w - 36);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0] + " " + rows[1], full);
    EXPECT_TRUE(rowAt(X() + 12, Y() + 80, rows[0], UI::P::green));
    EXPECT_TRUE(rowAt(X() + 24, Y() + 90, rows[1], UI::P::green));
    EXPECT_TRUE(rowAt(X() + 12, Y() + 106, I18N::tr(UI::transactionLine(game, game.journal[0]).text), UI::P::text));
    // The 10-pixel strip inside the right edge must stay empty on every row, so no row crosses the
    // border.
    EXPECT_EQ(drawnIn(SDL_Rect{X() + w - 11, Y() + 25, 10, win().rect.h - 26}), 0) << "a row crosses the edge";
    // Its last row's top must stay above 21 pixels from the bottom.
    openTransactions(80 + 10 + 21);
    drawTransactions();
    EXPECT_EQ(drawnIn(SDL_Rect{X() + 1, Y() + 76, w - 2, 30}), 0);
    openTransactions(80 + 10 + 22);
    drawTransactions();
    EXPECT_TRUE(rowAt(X() + 24, Y() + 90, rows[1], UI::P::green));
  }
  // The language is restored because later tests expect English text.
  I18N::setLang(I18N::Lang::English);
}

TEST_F(MoneyWindowsTest, ALongCyrillicLineIsCutOnACharacter) {
  std::string text;
  // 150 two-byte characters make 300 bytes, beyond the 255-byte limit on a line.
  for (int i = 0; i < 150; ++i) text += "\xD0\x96";  // 300 bytes of Ж
  const UI::ExchangeLine line = UI::transactionLine(game, Transaction{1.0, -1, 0.0, JournalKind::Paid, text});
  // The line is cut to at most 255 bytes, but no more than a few bytes short of that limit.
  EXPECT_LE(line.text.size(), 255u);
  EXPECT_GT(line.text.size(), 250u);
  unsigned cp = 0;
  bool valid = true;
  for (std::size_t i = 0; i < line.text.size();) {
    // The walk advances by each decoded step. Any invalid step means the cut split a two-byte
    // character.
    i += UI::decodeUtf8Step(line.text, i, cp, valid);
    ASSERT_TRUE(valid) << "split character at byte " << i;
  }
}

// ---- the brokerage layout -------------------------------------------------------

TEST_F(MoneyWindowsTest, LayoutAtItsEdgesAndAtTheDefaultSize) {
  // The number of rows follows (h − 142) / 14 − 1, clamped at zero. So 140 gives 0, 170 gives 1,
  // and 560 gives 418 / 14 − 1 = 28.
  struct Case {
    int w, h, rows, cellW, cellH;
  };
  // Cells are at most 34 × 28 and shrink below a width of 652: 651 gives 33 × 27. The smallest is
  // 18 × 16, reached below 382; it is also what an 80-pixel window gets.
  const Case cases[] = {
      {840, 140, 0, 34, 28}, {840, 170, 1, 34, 28}, {652, 560, 28, 34, 28}, {651, 560, 28, 33, 27},
      {382, 560, 28, 19, 16}, {381, 560, 28, 18, 16}, {80, 80, 0, 18, 16},
  };
  for (const Case& k : cases) {
    UI::Window w;
    w.rect = SDL_Rect{5, 7, k.w, k.h};
    const UI::ExchangeLayout l = UI::exchangeLayout(w);
    EXPECT_EQ(l.visibleRows, k.rows) << k.w << "x" << k.h;
    EXPECT_EQ(l.cellW, k.cellW) << k.w;
    EXPECT_EQ(l.cellH, k.cellH) << k.w;
  }
  // The brokerage opens at 840 × 560, which every fixed offset below assumes.
  openBrokerage(home());
  const SDL_Rect r = win().rect;
  ASSERT_EQ(r.w, 840);
  ASSERT_EQ(r.h, 560);
  const UI::ExchangeLayout l = layout();
  auto same = [](const SDL_Rect& a, SDL_Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  const int x = r.x, y = r.y;
  // The list's height of 418 is the same 560 − 142 that sets the 28 visible rows.
  EXPECT_TRUE(same(l.list, {x + 10, y + 94, 820, 418}));
  EXPECT_TRUE(same(l.buyLicence, {x + 10, y + 528, 170, 24}));
  EXPECT_TRUE(same(l.settleQuota, {x + 188, y + 528, 190, 24}));
  EXPECT_TRUE(same(l.scrollUp, {x + 794, y + 76, 36, 16}));
  EXPECT_TRUE(same(l.scrollDown, {x + 794, y + 528, 36, 24}));
  EXPECT_TRUE(same(l.filter, {x + 386, y + 528, 150, 24}));
  EXPECT_TRUE(same(l.sharesToggle, {x + 544, y + 528, 130, 24}));
  EXPECT_TRUE(same(l.deposit, {x + 10, y + 500, 170, 24}));
  EXPECT_TRUE(same(l.withdraw, {x + 188, y + 500, 190, 24}));
  // There are eight share rows, 22 pixels apart from y + 112, each with BUY at x + 650 and SELL at
  // x + 740.
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(same(l.buyShares[k], {x + 650, y + 112 + 22 * k, 82, 19}));
    EXPECT_TRUE(same(l.sellShares[k], {x + 740, y + 112 + 22 * k, 82, 19}));
  }
  EXPECT_EQ(l.rowHeight, 14);
  EXPECT_EQ(l.visibleRows, 28);
  // The element picker starts at the list's left edge, 12 pixels below the list's top.
  EXPECT_EQ(l.pickerX, x + 10);
  EXPECT_EQ(l.pickerY, y + 106);
}

TEST_F(MoneyWindowsTest, ANarrowWindowUsesSmallCellsAndShowsNoRows) {
  openBrokerage(home());
  // Five board rows exist, yet the 80-pixel height leaves no visible row, so nothing appears at
  // the first row's place.
  fakeBoard(5);
  win().rect.w = 80;
  win().rect.h = 80;
  drawBrokerage();
  EXPECT_EQ(drawnIn(SDL_Rect{X() + 10, Y() + 108, 70, 14}), 0);
  st.exchangePickerOpen = true;
  SDL_Rect h;
  // Picker cells still exist at the smallest size. The clickable box is 16 × 14 inside the 18 × 16
  // cell.
  ASSERT_TRUE(UI::exchangePickerCell(layout(), 0, h));
  EXPECT_EQ(h.w, 16);
  EXPECT_EQ(h.h, 14);
  EXPECT_TRUE(click(h));
  EXPECT_EQ(st.exchangeFilter, 0);
}

// ---- the board cache ---------------------------------------------------------------

TEST_F(MoneyWindowsTest, TheBoardIsKeptUnderTwoYearsAndRebuiltByItsKey) {
  // Credits and a survey of every star make sure the player's board has deals to cache.
  player().credits = 5000.0;
  for (int s = 0; s < game.starCount(); ++s) game.observeMarketForFaction(game.playerFaction, s);
  const std::vector<ArbitrageDeal> fresh = game.playerArbitrageBoard(home(), 0, -1);
  ASSERT_FALSE(fresh.empty());

  // With no brokerage open the update leaves the cache alone, and its star stays at -1.
  UI::updateExchangeBoard(st, game);  // no window: nothing happens
  EXPECT_EQ(st.exchangeBoardStar, -1);

  game.time = 10.0;
  openBrokerage(home());
  // The first build records the star and the game time; those form the cache's key and age.
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(st.exchangeBoard.size(), fresh.size());
  EXPECT_EQ(st.exchangeBoardStar, home());
  EXPECT_EQ(st.exchangeBoardTime, 10.0);

  // The board is cut to one row as a marker. If it is still one row later, it was kept; if it grew
  // back, it was rebuilt.
  st.exchangeBoard.resize(1);  // a marker: a kept board stays one row long
  // 1.99 years after the build the board is kept. At exactly 2.0 it is rebuilt.
  game.time = 11.99;
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(st.exchangeBoard.size(), 1u);
  game.time = 12.0;
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(st.exchangeBoard.size(), fresh.size());

  // A new filter rebuilds at once; a filter outside the catalogue gives none.
  const int fe = elementIndex("Fe");
  // Changing the filter rebuilds at once, whatever the board's age.
  st.exchangeFilter = fe;
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(st.exchangeBoardFilter, fe);
  EXPECT_EQ(st.exchangeBoard.size(), game.playerArbitrageBoard(home(), 0, fe).size());
  // An element index outside the catalogue gives an empty board, not an error.
  st.exchangeFilter = 500;
  UI::updateExchangeBoard(st, game);
  EXPECT_TRUE(st.exchangeBoard.empty());
  st.exchangeFilter = -1;

  // Docked at a new star: the window follows with scroll 0.
  win().scroll = 12;
  const int other = otherStar();
  player().star = other;
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(win().star, other);
  EXPECT_EQ(win().scroll, 0);
  EXPECT_EQ(st.exchangeBoardStar, other);

  // Away: the board is the window's star's, rebuilt when its key says so.
  undock();
  win().star = home();
  win().scroll = 7;
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(win().star, home());
  EXPECT_EQ(win().scroll, 7);
  EXPECT_EQ(st.exchangeBoardStar, home());
  EXPECT_EQ(st.exchangeBoard.size(), game.playerArbitrageBoard(home(), 0, -1).size());
}

TEST_F(MoneyWindowsTest, TheExoticsWindowFollowsOnlyToAHighTechMarket) {
  const int start = home();
  int withMarket = -1, without = -1;
  // Each search takes the first star of each kind other than the start, so both a target with an
  // exotic market and one without are found.
  for (int s = 0; s < game.starCount(); ++s) {
    if (s == start) continue;
    if (game.exoticMarketAt(s) && withMarket < 0) withMarket = s;
    if (!game.exoticMarketAt(s) && without < 0) without = s;
  }
  ASSERT_GE(withMarket, 0);
  ASSERT_GE(without, 0);
  st = UI::WindowState();
  UI::openExoticsWindow(st, start, kW, kH);
  // A star with no exotic market does not pull the window along.
  player().star = without;
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(st.windows[0].star, start);
  player().star = withMarket;
  // In transit, even a star with an exotic market does not move the window. Once docked there, it
  // does.
  undock();
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(st.windows[0].star, start) << "not while in flight";
  player().ship.inTransit = false;
  UI::updateExchangeBoard(st, game);
  EXPECT_EQ(st.windows[0].star, withMarket);
}

// ---- the deals page -------------------------------------------------------------------

TEST_F(MoneyWindowsTest, FiftyRowsTwentyVisibleScrolledTo45) {
  openBrokerage(home());
  win().rect.h = 436;  // (436 - 142) / 14 - 1 = 20 rows
  ASSERT_EQ(layout().visibleRows, 20);
  fakeBoard(50);
  // A scroll of 45 is clamped to 50 − 20 = 30, so rows 31 to 50 show. Row index 30 reads element
  // 0, star 30 and amount 31.
  win().scroll = 45;
  drawBrokerage();
  const std::string first = UI::textPrefix(elementDefinitions()[30 % 10].symbol, 5);
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 108, UI::padCodePoints(first, 5) + " " +
                                                 UI::padCodePoints(game.cluster.stars[30].name, 15) + "     31",
                     UI::P::green));
  // The range counter sits near the top right at y + 94 and reflects the clamped scroll.
  EXPECT_TRUE(textAt(c, X() + win().rect.w - 120, Y() + 94, "31-50 OF 50", UI::P::muted));
  // UP is drawn enabled because the list is not at its top. DOWN is not drawn at all at the end of
  // the list.
  EXPECT_TRUE(buttonLabel(layout().scrollUp, "UP", UI::P::accent, true));
  EXPECT_EQ(drawnIn(layout().scrollDown), 0) << "DOWN is hidden";
  EXPECT_EQ(drawnIn(SDL_Rect{X() + 390, Y() + 108 + 14 * 20, 100, 8}), 0) << "a 21st row";
}

TEST_F(MoneyWindowsTest, RowsTextAndColourByProfitAndConfidence) {
  ArbitrageDeal d;
  d.element = elementIndex("Fe");
  d.destStar = 2;
  d.amount = 12.0;
  d.unitCost = 3.25;
  d.modelPrice = 9.5;
  d.profit = 77.0;
  d.profitPerYear = 5.0;
  d.travelTime = 14.0;
  d.distance = 6.0;
  // A negative market age is printed as 0Y in the row's tail.
  d.marketAge = -3.0;
  // A Cyrillic name of 20 code points is cut to 15 code points, not bytes, before padding.
  game.cluster.stars[2].name = "\xD0\x92\xD0\x95\xD0\x93\xD0\x90-\xD0\x94\xD0\x90\xD0\x9B\xD0\x95\xD0\x9A\xD0\x90"
                               "\xD0\xAF-\xD0\x97\xD0\x92\xD0\x95\xD0\x97\xD0\x94\xD0\x90";  // 20 code points
  struct Case {
    double profit, confidence;
    SDL_Color colour;
  };
  // A positive profit is green at 0.9 confidence, uses the text colour at 0.66 and 0.34, and is
  // muted at 0.33. A profit of zero or less is red even at 0.9.
  const Case cases[] = {{77.0, 0.9, UI::P::green}, {77.0, 0.66, UI::P::text}, {77.0, 0.34, UI::P::text},
                        {77.0, 0.33, UI::P::muted}, {0.0, 0.9, UI::P::red},   {-5.0, 0.9, UI::P::red}};
  openBrokerage(home());
  const std::string cut = UI::textPrefix(game.cluster.stars[2].name, 15);
  for (const Case& k : cases) {
    d.profit = k.profit;
    d.confidence = k.confidence;
    st.exchangeBoard = {d};
    drawBrokerage();
    char tail[160];
    // The tail's column widths come from these printf fields. Confidence is shown as a whole
    // percent.
    std::snprintf(tail, sizeof tail, " %6.0F %5.1F %6.1F %8.0F %8.0F %5.0F %3.0F %4.0FY %3.0F%%", 12.0, 3.25, 9.5,
                  k.profit, 5.0, 14.0, 6.0, 0.0, 100.0 * k.confidence);
    EXPECT_TRUE(textAt(c, X() + 10, Y() + 108, "Fe    " + cut + tail, k.colour)) << k.profit << " " << k.confidence;
  }
  // Invalid element and star read "?", columns kept.
  d.element = -4;
  d.destStar = 1 << 30;
  st.exchangeBoard = {d};
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 108, "?     ?               ", UI::P::red, 8));
}

TEST_F(MoneyWindowsTest, EmptyBoardAwayAndFilterLines) {
  openBrokerage(home());
  st.exchangeBoard.clear();
  drawBrokerage();
  // The three notice lines are 14 pixels apart from y + 108. The header above counts the surveyed
  // markets.
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 108, "NOTHING SURVEYED YET.", UI::P::muted));
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 122, "VISIT NEIGHBOURING SYSTEMS - EACH ONE YOU DOCK AT", UI::P::muted));
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 136, "IS ADDED HERE AND STAYS IN YOUR MODEL.", UI::P::muted));
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 76,
                     "BEST DEALS ACROSS " + std::to_string(game.playerSurveyedMarketCount()) +
                         " SURVEYED MARKETS - NOT A LIVE FEED",
                     UI::P::muted));

  // A full hold gives an empty board, shown the same.
  player().credits = 5000.0;
  for (int s = 0; s < game.starCount(); ++s) game.observeMarketForFaction(game.playerFaction, s);
  // A billion units of lead leave no room in the hold, so the board comes back empty and shows the
  // same notice.
  player().ship.cargo = {Resource("Pb", 1e9)};
  UI::updateExchangeBoard(st, game);
  EXPECT_TRUE(st.exchangeBoard.empty());
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 108, "NOTHING SURVEYED YET.", UI::P::muted));

  // The filter line with the local price, and the filter button.
  const int fe = elementIndex("Fe");
  st.exchangeFilter = fe;
  drawBrokerage();
  char line[160];
  // With a filter, the header gives the local price to two decimals and the surveyed count, and
  // the filter button offers to clear it.
  std::snprintf(line, sizeof line, "Fe - HERE %.2F CR - EVERY ONE OF %d SURVEYED MARKETS BELOW",
                game.markets[home()].prices[fe], game.playerSurveyedMarketCount());
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 76, line, UI::P::muted));
  EXPECT_TRUE(buttonLabel(layout().filter, "ALL ELEMENTS (Fe)", UI::P::accent, true));
  // An out-of-catalogue filter prints "?" and a price of 0.00 instead of reading past the price
  // list.
  st.exchangeFilter = 500;
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 76, "? - HERE 0.00 CR", UI::P::muted));

  // Away: the red line, no rows, no count, no scroll buttons.
  st.exchangeFilter = -1;
  // Fifty rows are loaded so that the away checks show that rows, counter and DOWN are all
  // withheld, not merely missing.
  fakeBoard(50);
  undock();
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 76, "DOCK IN THIS SYSTEM FOR LIVE QUOTES", UI::P::red));
  EXPECT_EQ(drawnIn(SDL_Rect{X() + 10, Y() + 108, win().rect.w - 20, 380}), 0);
  EXPECT_EQ(drawnIn(SDL_Rect{X() + win().rect.w - 120, Y() + 94, 110, 8}), 0);
  EXPECT_EQ(drawnIn(layout().scrollDown), 0);

  // A window star that is no star: the bare title and no live quotes.
  player().ship.inTransit = false;
  // An invalid star gives the bare title, and its header reads the away line even though the ship
  // is docked.
  player().star = 1 << 30;
  win().star = 1 << 30;
  drawBrokerage();
  EXPECT_EQ(UI::windowTitle(game, WindowKind::Exchange, win().star), "BROKERAGE");
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 76, "DOCK IN THIS SYSTEM FOR LIVE QUOTES", UI::P::red));
}

TEST_F(MoneyWindowsTest, LicenceLines) {
  TradingLicence& l = game.licence();
  struct Case {
    bool revoked;
    double paid, buyback;
    SDL_Color colour;
  };
  // 250.3 years left is shown as 251Y, rounded up, and a tariff of 0.08 reads 8%.
  l.periodEnd = game.time + 250.3;
  l.tariffRate = 0.08;
  const double target = game.licenceQuotaTarget();
  // Paid at or above the target is green and one credit short is amber. A revoked licence is red
  // and shows the buyback rounded up and clamped to int, so 5e12 reads 2147483647.
  const Case cases[] = {{true, 0.0, 1234.2, UI::P::red},
                        {false, target, 0.0, UI::P::green},
                        {false, target - 1.0, 0.0, UI::P::amber},
                        {false, 5e9, 0.0, UI::P::green},
                        {true, 0.0, 5e12, UI::P::red}};
  for (const Case& k : cases) {
    l.revoked = k.revoked;
    l.paid = k.paid;
    l.buybackPrice = k.buyback;
    const UI::ExchangeLine line = UI::exchangeLicenceLine(game);
    char expected[128];
    if (k.revoked)
      std::snprintf(expected, sizeof expected, "LICENCE REVOKED - BUY BACK %d CR (F2)",
                    UI::clampToInt(std::ceil(k.buyback)));
    else
      std::snprintf(expected, sizeof expected, "QUOTA %d/%d CR   251Y LEFT   TARIFF 8%%", UI::clampToInt(k.paid),
                    static_cast<int>(target));
    EXPECT_EQ(line.text, expected);
    EXPECT_EQ(rgba(line.colour), rgba(k.colour)) << expected;
  }
  l.revoked = false;
  // A paid sum over the int range prints 2147483647. NaN paid prints 0, and an infinite period end
  // prints 2147483647 years.
  l.paid = 5e9;
  EXPECT_EQ(UI::exchangeLicenceLine(game).text.rfind("QUOTA 2147483647/", 0), 0u);
  l.paid = std::nan("");
  l.periodEnd = std::numeric_limits<double>::infinity();
  EXPECT_EQ(UI::exchangeLicenceLine(game).text.rfind("QUOTA 0/", 0), 0u);
  EXPECT_NE(UI::exchangeLicenceLine(game).text.find(" 2147483647Y LEFT"), std::string::npos);
  openBrokerage(home());
  drawBrokerage();
  // The licence line is drawn at y + 34 in the colour exchangeLicenceLine gives it.
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 34, UI::exchangeLicenceLine(game).text, UI::exchangeLicenceLine(game).colour));
}

// ---- presses ---------------------------------------------------------------------------

TEST_F(MoneyWindowsTest, ScrollButtonsWorkOnEveryPageByTheStoredWindow) {
  openBrokerage(home());
  win().rect.h = 436;  // 20 rows
  fakeBoard(50);
  const UI::ExchangeLayout l = layout();
  // With 20 visible rows of 50, DOWN pages by 20 and stops at 50 − 20 = 30. UP then steps back by
  // 20 and clamps at 0.
  EXPECT_TRUE(click(l.scrollDown));
  EXPECT_EQ(win().scroll, 20);
  EXPECT_TRUE(click(l.scrollDown));
  EXPECT_EQ(win().scroll, 30);
  EXPECT_TRUE(click(l.scrollDown));
  EXPECT_EQ(win().scroll, 30);
  // The scroll buttons still act on the shares page, where they are not drawn.
  st.exchangeSharesPage = true;  // undrawn there, but still acting
  EXPECT_TRUE(click(l.scrollUp));
  EXPECT_EQ(win().scroll, 10);
  EXPECT_TRUE(click(l.scrollUp));
  EXPECT_EQ(win().scroll, 0);
  // The handler is given a copy; the stored window is the one that scrolls.
  const UI::Window copy = win();
  // The handler is given a copy, yet the scroll lands on the window stored in st, which is the one
  // win() reads.
  EXPECT_TRUE(
      UI::handleExchangeWindowMouseDown(st, game, copy, sel, leftAt(centre(l.scrollDown).x, centre(l.scrollDown).y)));
  EXPECT_EQ(win().scroll, 20);

  // In a narrow window DOWN lies over SHARES; the scroll comes first.
  win().rect.w = 600;
  st.exchangeSharesPage = false;
  win().scroll = 0;
  const UI::ExchangeLayout narrow = layout();
  // At a width of 600 the DOWN button overlaps the shares toggle. A press on the overlap scrolls
  // and leaves the page unchanged, so the scroll is checked first.
  ASSERT_TRUE(UI::inRect(narrow.sharesToggle, narrow.scrollDown.x + 2, narrow.scrollDown.y + 2));
  EXPECT_TRUE(UI::handleExchangeWindowMouseDown(st, game, win(), sel,
                                                leftAt(narrow.scrollDown.x + 2, narrow.scrollDown.y + 2)));
  EXPECT_EQ(win().scroll, 20);
  EXPECT_FALSE(st.exchangeSharesPage);
}

TEST_F(MoneyWindowsTest, PagesFilterAndPickerFollowTheClickOrder) {
  openBrokerage(home());
  const UI::ExchangeLayout l = layout();
  win().scroll = 5;
  // Switching pages resets the scroll to 0. On the shares page the toggle reads BACK TO DEALS in
  // violet.
  EXPECT_TRUE(click(l.sharesToggle));
  EXPECT_TRUE(st.exchangeSharesPage);
  EXPECT_EQ(win().scroll, 0);
  drawBrokerage();
  EXPECT_TRUE(buttonLabel(l.sharesToggle, "BACK TO DEALS", UI::P::violet, true));
  EXPECT_TRUE(click(l.sharesToggle));
  EXPECT_FALSE(st.exchangeSharesPage);

  // The filter button opens and closes the picker while no filter is set.
  EXPECT_TRUE(click(l.filter));
  EXPECT_TRUE(st.exchangePickerOpen);
  drawBrokerage();
  EXPECT_TRUE(buttonLabel(l.filter, "BACK TO LIST", UI::P::accent, true));
  EXPECT_TRUE(click(l.filter));  // back to the list
  EXPECT_FALSE(st.exchangePickerOpen);
  EXPECT_TRUE(click(l.filter));

  // While the picker is open every press is taken; a cell picks, also away.
  EXPECT_TRUE(click(l.buyLicence));
  EXPECT_TRUE(st.exchangePickerOpen);
  EXPECT_EQ(st.exchangeFilter, -1);
  undock();
  const int fe = elementIndex("Fe");
  SDL_Rect cell;
  ASSERT_TRUE(UI::exchangePickerCell(l, fe, cell));
  win().scroll = 9;
  // A picked cell works even in transit. It sets the filter, closes the picker and resets the
  // scroll.
  EXPECT_TRUE(click(cell));
  EXPECT_EQ(st.exchangeFilter, fe);
  EXPECT_FALSE(st.exchangePickerOpen);
  EXPECT_EQ(win().scroll, 0);
  // The shares toggle closes the picker; the filter button clears a filter.
  st.exchangePickerOpen = true;
  EXPECT_TRUE(click(l.sharesToggle));
  EXPECT_FALSE(st.exchangePickerOpen);
  EXPECT_TRUE(st.exchangeSharesPage);
  EXPECT_TRUE(click(l.sharesToggle));
  // Once a filter is set, the filter button clears it instead of opening the picker.
  EXPECT_TRUE(click(l.filter));
  EXPECT_EQ(st.exchangeFilter, -1);
  EXPECT_FALSE(st.exchangePickerOpen);

  // Flags and filter survive closing and reopening.
  st.exchangeFilter = fe;
  st.exchangeSharesPage = true;
  // The filter and the shares flag are kept in WindowState, not in the window, so they outlive
  // closing and reopening.
  UI::closeWindow(st, win().id);
  UI::openExchangeWindow(st, home(), kW, kH);
  EXPECT_EQ(st.exchangeFilter, fe);
  EXPECT_TRUE(st.exchangeSharesPage);
}

TEST_F(MoneyWindowsTest, DealsPageButtonsCallTheirCommands) {
  openBrokerage(home());
  const UI::ExchangeLayout l = layout();
  player().credits = 0.0;
  drawBrokerage();
  // With no credits, the licence button is drawn grey. A press still runs the same command the
  // game would run, and that leaves a status message.
  const std::string licenceLabel = "+LICENCE " + UI::creditsLabel(game.licencePrice()) + " CR";
  const UI::ButtonLook grey = UI::buttonLook(l.buyLicence, UI::P::amber, false, kAway);
  SDL_Point at = labelSpot(l.buyLicence, licenceLabel);
  EXPECT_TRUE(textAt(c, at.x, at.y, licenceLabel, grey.text));
  EXPECT_TRUE(sameAsCommand(game, [&] { EXPECT_TRUE(click(l.buyLicence)); }, [](Game& g) { g.playerBuyLicence(); }));
  EXPECT_FALSE(game.statusText.empty());

  player().credits = 1e9;
  // After settling with ample credits nothing is owed. The button then reads QUOTA MET, greyed in
  // green.
  EXPECT_TRUE(sameAsCommand(game, [&] { EXPECT_TRUE(click(l.settleQuota)); }, [](Game& g) { g.playerSettleQuota(); }));
  EXPECT_FALSE(game.licenceQuotaTarget() - game.licence().paid > 0.0);
  drawBrokerage();
  at = labelSpot(l.settleQuota, "QUOTA MET");
  EXPECT_TRUE(textAt(c, at.x, at.y, "QUOTA MET", UI::buttonLook(l.settleQuota, UI::P::green, false, kAway).text));

  for (const char* typed : {"", "250"}) {
    st.amountText = typed;
    // The amount is read once with requestedAmount, both for the empty box and for "250", and the
    // same value goes to the commands compared against.
    const double m = UI::requestedAmount(st);
    EXPECT_TRUE(sameAsCommand(game, [&] { EXPECT_TRUE(click(l.deposit)); },
                              [m](Game& g) { g.playerAccountDeposit(m); }))
        << typed;
    EXPECT_TRUE(sameAsCommand(game, [&] { EXPECT_TRUE(click(l.withdraw)); },
                              [m](Game& g) { g.playerAccountWithdraw(m); }))
        << typed;
  }
  EXPECT_LT(player().credits, 1e9) << "the deposit moved credits";

  // A press on the deals page that hits nothing is not taken.
  const UI::WindowState before = st;
  // A press that hits nothing on the deals page is refused, and it leaves the game's hash and
  // every brokerage flag as they were.
  const std::uint64_t h = hash();
  EXPECT_FALSE(UI::handleExchangeWindowMouseDown(st, game, win(), sel, leftAt(X() + 300, Y() + 200)));
  EXPECT_EQ(hash(), h);
  EXPECT_EQ(st.exchangeFilter, before.exchangeFilter);
  EXPECT_EQ(st.exchangePickerOpen, before.exchangePickerOpen);
  EXPECT_EQ(st.exchangeSharesPage, before.exchangeSharesPage);
  EXPECT_EQ(win().scroll, before.windows.back().scroll);
}

// ---- the shares page ----------------------------------------------------------------------

class SharesPageTest : public MoneyWindowsTest {
 protected:
  void SetUp() override {
    MoneyWindowsTest::SetUp();
    openBrokerage(home());
    st.exchangeSharesPage = true;
    // The share books are sized to the factions before being reset. A time of -1e18 stands for no
    // report ever published.
    game.resizeShareBooks();
    for (std::size_t f = 0; f < game.factions.size(); ++f) {
      game.shareBookValue[f] = 0.0;
      game.shareBookTime[f] = -1e18;
      game.shareIncome[f] = 0.0;
    }
  }
  void publish(int f, double price, double published) {
    // The book value is stored as price × 1e6, so that the page reads back the given price per
    // share.
    game.shareBookValue[static_cast<std::size_t>(f)] = price * 1e6;
    game.shareBookTime[static_cast<std::size_t>(f)] = published;
  }
  // Row i belongs to faction index i, 22 pixels apart from y + 112.
  int rowY(int i) { return Y() + 112 + 22 * i; }
  // A power other than the player's (and other than `skip`).
  int foreignPower(int skip = -1) {
    for (int f = 0; f < static_cast<int>(game.factions.size()); ++f)
      if (f != game.playerFaction && f != skip) return f;
    return -1;
  }
};

TEST_F(SharesPageTest, RowsForOwnUnpublishedProfitAndLoss) {
  game.time = 100.0;
  const int a = foreignPower();
  const int b = foreignPower(a);
  ASSERT_GE(b, 0);
  // Ages 4 and 4.01 sit on either side of where the report line turns from muted to amber.
  publish(a, 40.0, 96.0);   // age 4
  publish(b, 10.0, 95.99);  // age 4.01
  game.playerShares.assign(game.factions.size(), 0.0);
  game.playerShareCost.assign(game.factions.size(), 0.0);
  // Value is held × price. For power a, 100 × 40 = 4000 against a cost of 3000 gives +1.0 K. For
  // power b, 50 × 10 = 500 against 800 gives -300.
  game.playerShares[a] = 100.0;  // value 4000, cost 3000: in profit
  game.playerShareCost[a] = 3000.0;
  game.playerShares[b] = 50.0;  // value 500, cost 800: at a loss
  game.playerShareCost[b] = 800.0;
  // Twenty credits cover one share of b at 10 but not one of a at 40. That is why a's BUY is
  // greyed and b's is enabled.
  player().credits = 20.0;
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 94, "POWER          PER SHARE  PER YEAR     HELD     VALUE    PROFIT",
                     UI::P::accent));
  const std::string& own = game.factions[game.playerFaction].name;
  EXPECT_TRUE(textAt(c, X() + 10, rowY(game.playerFaction), UI::padCodePoints(own, 16) + " YOUR OWN FREEHOLD",
                     UI::P::muted));
  char buf[200];
  std::snprintf(buf, sizeof buf, "%-14.14s %9s %9s %8.0F %9s %9s", game.factions[a].name.c_str(), "40", "0", 100.0,
                "4.0 K", "+1.0 K");
  EXPECT_TRUE(textAt(c, X() + 10, rowY(a), buf, UI::P::green));
  std::snprintf(buf, sizeof buf, "%-14.14s %9s %9s %8.0F %9s %9s", game.factions[b].name.c_str(), "10", "0", 50.0,
                "500", "-300");
  EXPECT_TRUE(textAt(c, X() + 10, rowY(b), buf, UI::P::red));
  EXPECT_TRUE(textAt(c, X() + 22, rowY(a) + 10, "REPORT 4Y", UI::P::muted));
  EXPECT_TRUE(textAt(c, X() + 22, rowY(b) + 10, "REPORT 4Y", UI::P::amber));
  // BUY greyed where the wallet does not cover a share, and for the own power.
  const UI::ExchangeLayout l = layout();
  SDL_Point at = labelSpot(l.buyShares[a], "BUY");
  EXPECT_TRUE(textAt(c, at.x, at.y, "BUY", UI::buttonLook(l.buyShares[a], UI::P::green, false, kAway).text));
  at = labelSpot(l.buyShares[b], "BUY");
  EXPECT_TRUE(textAt(c, at.x, at.y, "BUY", UI::buttonLook(l.buyShares[b], UI::P::green, true, kAway).text));
  at = labelSpot(l.sellShares[b], "SELL");
  EXPECT_TRUE(textAt(c, at.x, at.y, "SELL", UI::buttonLook(l.sellShares[b], UI::P::amber, true, kAway).text));

  // Standing keeps the report fresh; no report without a book.
  game.reputation.resize(game.factions.size(), 0.0);
  // High standing turns the report line green and adds the note, even at an age of 4.
  game.reputation[a] = 400.0;  // tier sqrt(0.4) > 0.55
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 22, rowY(a) + 10, "REPORT 4Y - YOUR STANDING KEEPS IT FRESH", UI::P::green));
  // Without a book, the row says so and no report line is drawn under it.
  game.shareBookTime[a] = -1e18;
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 10, rowY(a), UI::padCodePoints(game.factions[a].name, 16) + " NO REPORT PUBLISHED YET",
                     UI::P::muted));
  EXPECT_EQ(drawnIn(SDL_Rect{X() + 22, rowY(a) + 10, 300, 8}), 0);
  // The portfolio line sits 6 pixels below the last of at most eight rows.
  const int rows = std::min<int>(8, static_cast<int>(game.factions.size()));
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 112 + 22 * rows + 6,
                     "PORTFOLIO " + UI::creditsLabel(game.playerShareValue()) + " CR", UI::P::muted));
}

TEST_F(SharesPageTest, AtMostEightPowersAndShortVectors) {
  while (game.factions.size() < 11) {
    Faction f = game.factions[0];
    f.name = "Extra " + std::to_string(game.factions.size());
    game.factions.push_back(f);
  }
  // Share vectors shorter than the faction list read as nothing held, not as an out-of-range read.
  game.playerShares.clear();  // shorter than the factions: held 0
  game.playerShareCost.clear();
  drawBrokerage();
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 112 + 22 * 8 + 6, "PORTFOLIO 0 CR", UI::P::muted));
  // Press BUY of a power past the eighth row's place: nothing, but taken.
  const std::uint64_t h = hash();
  // A press where a ninth row's BUY would be is taken but changes nothing.
  EXPECT_TRUE(UI::handleExchangeWindowMouseDown(st, game, win(), sel, leftAt(X() + 700, Y() + 112 + 22 * 9 + 5)));
  EXPECT_EQ(hash(), h);
  game.factions.clear();
  drawBrokerage();
  // With no factions at all, the portfolio line moves up to the first row's place.
  EXPECT_TRUE(textAt(c, X() + 10, Y() + 112 + 6, "PORTFOLIO 0 CR", UI::P::muted));
}

TEST_F(SharesPageTest, BuyAndSellGoToPowerI) {
  const int a = foreignPower();
  // Publishing at the current time gives power a a fresh price of 2, so a buy of 30 from 1000
  // credits can go through.
  publish(a, 2.0, game.time);
  player().credits = 1000.0;
  st.amountText = "30";
  const UI::ExchangeLayout l = layout();
  EXPECT_TRUE(sameAsCommand(game, [&] { EXPECT_TRUE(click(l.buyShares[a])); },
                            [a](Game& g) { g.playerBuyShares(a, 30.0); }));
  EXPECT_GT(game.playerShares[a], 0.0);
  EXPECT_TRUE(sameAsCommand(game, [&] { EXPECT_TRUE(click(l.sellShares[a])); },
                            [a](Game& g) { g.playerSellShares(a, 30.0); }));
  // The own power's greyed BUY still asks, and the game refuses.
  const int own = game.playerFaction;
  // The own power's BUY is greyed but still sends the command. The game refuses it, matching the
  // same command run on a copy.
  EXPECT_TRUE(sameAsCommand(game, [&] { EXPECT_TRUE(click(l.buyShares[own])); },
                            [own](Game& g) { g.playerBuyShares(own, 30.0); }));
  // Every press on this page is taken, hit or not.
  EXPECT_TRUE(UI::handleExchangeWindowMouseDown(st, game, win(), sel, leftAt(X() + 300, Y() + 400)));
}

// ---- both windows leave the game as it was ----------------------------------------------------

TEST_F(MoneyWindowsTest, DrawingInBothLanguagesDockedAndAwayChangesNothing) {
  player().credits = 5000.0;
  // Every other star is surveyed, so the board holds some rows.
  for (int s = 0; s < game.starCount(); s += 2) game.observeMarketForFaction(game.playerFaction, s);
  // A journal text with % signs and a Cyrillic character checks that neither drawing path treats
  // it as a format string.
  game.pushJournal(JournalKind::Took, "100% \xD0\x96 %s", -3.0, home());
  st = UI::WindowState();
  UI::openExchangeWindow(st, home(), kW, kH);
  UI::openTransactionsWindow(st, kW, kH);
  const std::uint64_t h = hash();
  const std::mt19937 before = rng;
  for (const I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (const bool away : {false, true}) {
      player().ship.inTransit = away;
      // Pages 0, 1 and 2 are the deals list, the shares page and the picker. Each is updated and
      // drawn both through drawWindows and directly.
      for (int page = 0; page < 3; ++page) {
        st.exchangeSharesPage = page == 1;
        st.exchangePickerOpen = page == 2;
        UI::updateExchangeBoard(st, game);
        c.clear();
        UI::drawWindows(c.r(), game, kW, kH, sel, st, UI::MouseState{});
        UI::drawExchangeWindow(c.r(), game, st.windows[0], UI::WindowDrawInput{sel, st, true, kAway});
        UI::drawTransactionsWindow(c.r(), game, st.windows[1], UI::WindowDrawInput{sel, st, true, kAway});
      }
    }
    // The ship is docked again after each language so the next pass starts from the same state.
    player().ship.inTransit = false;
  }
  // Neither the game's hash nor its random generator may change. Drawing and updating the board
  // leave the game exactly as it was.
  EXPECT_EQ(hash(), h);
  EXPECT_TRUE(rng == before);
}

}  // namespace
