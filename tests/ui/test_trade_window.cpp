// The trade window: its layout, the cells' looks, the texts and buttons in
// each state, the detail block, and what each press does, checked against
// the same command run on a copy of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "trading_world.h"
#include "ui/market_cells.h"
#include "ui/shop_parts.h"
#include "ui/trade_window.h"
#include "ui/widgets.h"
#include "world/economy.h"
#include "world/element.h"
#include "world/market.h"

namespace {

using namespace tradingworld;
using UI::WindowKind;

TEST(TradeLayout, CellBandsAndSidePanel) {
  struct Case {
    int w, cellW, cellH, sideDx, sideW;
  };
  const Case cases[] = {
      {1000, 42, 32, 782, 208}, {988, 42, 32, 782, 196}, {987, 41, 32, 764, 213}, {740, 28, 24, 530, 200},
      {682, 25, 24, 476, 196},  {681, 24, 24, 458, 213}, {400, 24, 24, 458, 136},
  };
  for (const Case& k : cases) {
    UI::Window w;
    w.rect = SDL_Rect{30, 40, k.w, 500};
    const UI::TradeLayout l = UI::tradeLayoutForWindow(w);
    EXPECT_EQ(l.cellW, k.cellW) << k.w;
    EXPECT_EQ(l.cellH, k.cellH) << k.w;
    EXPECT_EQ(l.tableX, 40);
    EXPECT_EQ(l.tableY, 146);
    const SDL_Rect* side[] = {&l.amountBox, &l.buyButton, &l.sellButton, &l.sellAllButton, &l.fuelButton,
                              &l.holdButton};
    const int tops[] = {109, 146, 182, 218, 254, 290};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(side[i]->x, 30 + k.sideDx) << k.w;
      EXPECT_EQ(side[i]->w, k.sideW) << k.w;
      EXPECT_EQ(side[i]->y, tops[i]);
      EXPECT_EQ(side[i]->h, i == 0 ? 30 : 28);
    }
  }
}

class TradeWindowTest : public TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    player().credits = 20000.0;
    openOnly(WindowKind::Trade, home());
  }
  const UI::Window& win() { return st.windows.back(); }
  UI::TradeLayout layout() { return UI::tradeLayoutForWindow(win()); }
  SDL_Rect cellOf(int e) {
    int column = 0, row = 0;
    UI::periodicCell(e + 1, column, row);
    return UI::tradeCellRect(layout(), column, row);
  }
  Market& market() { return game.markets[static_cast<std::size_t>(home())]; }
  ClusterStar& star() { return game.cluster.stars[static_cast<std::size_t>(home())]; }
  void draw(const UI::MouseState& mouse = kAway, bool active = true) {
    c.clear();
    UI::drawTradeWindow(c.r(), game, win(), UI::WindowDrawInput{sel, st, active, mouse});
  }
  // The colour a cell's plain fill shows over the window body.
  testing_text::Rgba fillOverBody(SDL_Color fill) {
    Canvas ref(kW, kH);
    UI::drawWindowFrame(ref.r(), win(), "", true, kAway);
    const SDL_Rect cell = cellOf(0);
    UI::fillRect(ref.r(), cell.x, cell.y, cell.w, cell.h, fill);
    return ref.at(cell.x + cell.w - 6, cell.y + 5);
  }
  // A spot of the cell that only its fill covers.
  testing_text::Rgba fillSpot(int e) {
    const SDL_Rect cell = cellOf(e);
    return c.at(cell.x + cell.w - 6, cell.y + 5);
  }
  testing_text::Rgba outlineSpot(int e) {
    const SDL_Rect cell = cellOf(e);
    return c.at(cell.x, cell.y + cell.h / 2);
  }
  testing_text::Rgba holdOutlineSpot(int e) {
    const SDL_Rect cell = cellOf(e);
    return c.at(cell.x + 1, cell.y + cell.h / 2);
  }
  void setPrice(int e, double factor) { market().prices[static_cast<std::size_t>(e)] = factor * marketReferencePrice(e); }
  void leave() { player().ship.inTransit = true; }
  // Nearly empty tanks, so that filling them costs something.
  void drainTanks() {
    for (Resource& f : player().ship.fuel) f.amount *= 0.02;
    for (Resource& f : player().ship.propellant) f.amount *= 0.02;
  }
  // The window's bare frame, to tell what the contents drew.
  void bareFrame(Canvas& ref) { UI::drawWindowFrame(ref.r(), win(), UI::windowTitle(game, WindowKind::Trade, win().star), true, kAway); }
  // Pixels within the rectangle where the last drawing differs from the bare frame.
  int drawnIn(const SDL_Rect& r) {
    Canvas ref(kW, kH);
    bareFrame(ref);
    return changedIn(c, ref, r);
  }

  const int iron = elementIndex("Fe");
  const int copper = elementIndex("Cu");
  const int gold = elementIndex("Au");
};

// ---- cells -----------------------------------------------------------------

TEST_F(TradeWindowTest, CellFillsFollowThePriceAndTheMouse) {
  setPrice(iron, 2.0);
  setPrice(copper, 0.1);
  draw();
  EXPECT_EQ(fillSpot(iron), fillOverBody(SDL_Color{171, 49, 53, 230}));
  EXPECT_EQ(fillSpot(copper), fillOverBody(SDL_Color{68, 246, 144, 230}));
  // Hovered: each channel 40 brighter; pressed: the dark press fill.
  const SDL_Point over{cellOf(iron).x + 30, cellOf(iron).y + 5};
  draw(UI::MouseState{over.x, over.y, false});
  EXPECT_EQ(fillSpot(iron), fillOverBody(SDL_Color{211, 89, 93, 230}));
  draw(UI::MouseState{over.x, over.y, true});
  EXPECT_EQ(fillSpot(iron), rgba(SDL_Color{12, 16, 26, 255}));
  EXPECT_EQ(outlineSpot(iron), rgba(UI::P::amber));

  // Away from the star: flat cells whatever the price, a lighter hover.
  leave();
  draw();
  EXPECT_EQ(fillSpot(iron), fillOverBody(SDL_Color{34, 44, 62, 190}));
  EXPECT_EQ(fillSpot(copper), fillOverBody(SDL_Color{34, 44, 62, 190}));
  draw(UI::MouseState{over.x, over.y, false});
  EXPECT_EQ(fillSpot(iron), fillOverBody(SDL_Color{74, 84, 102, 190}));
  draw(UI::MouseState{over.x, over.y, true});
  EXPECT_EQ(fillSpot(iron), rgba(SDL_Color{12, 16, 26, 255}));
}

TEST_F(TradeWindowTest, OutlinesMarkSelectedNeededRichAndHeld) {
  star().needElements = {iron, gold};
  star().richElements = {copper, gold};
  sel.element = gold;  // selected wins over needed and rich
  player().ship.cargo = {Resource("Cu", 3.0), Resource("Cu", -9.0), Resource("Module: Scanner", 1.0),
                         Resource("Fe", std::nan(""))};
  draw();
  EXPECT_EQ(outlineSpot(gold), rgba(UI::P::amber));
  EXPECT_EQ(outlineSpot(iron), rgba(UI::P::red));
  EXPECT_EQ(outlineSpot(copper), rgba(UI::P::accent));
  EXPECT_EQ(holdOutlineSpot(copper), rgba(UI::P::green));
  EXPECT_NE(holdOutlineSpot(iron), rgba(UI::P::green));  // NaN is not held
  // The selected element's symbol turns amber.
  EXPECT_TRUE(textAt(c, cellOf(gold).x + 3, cellOf(gold).y + 3, "Au", UI::P::amber));
  EXPECT_TRUE(textAt(c, cellOf(iron).x + 3, cellOf(iron).y + 3, "Fe", UI::P::text));

  // Away: no needed or rich outlines, the held one stays.
  leave();
  draw();
  EXPECT_NE(outlineSpot(iron), rgba(UI::P::red));
  EXPECT_NE(outlineSpot(copper), rgba(UI::P::accent));
  EXPECT_EQ(holdOutlineSpot(copper), rgba(UI::P::green));
}

TEST_F(TradeWindowTest, FunctionCodesOnlyInLargeCells) {
  const int hydrogen = 0;
  const int oganesson = 117;
  for (int width : {1000, 760, 740}) {
    st.windows.back().rect.w = width;
    const UI::TradeLayout l = layout();
    draw();
    const bool large = l.cellW >= 28 && l.cellH >= 26;
    const SDL_Rect h = cellOf(hydrogen);
    const SDL_Rect og = cellOf(oganesson);
    if (large) {
      EXPECT_TRUE(textAt(c, h.x + 3, h.y + 12, econFunctionCode(econPrimaryFunction(hydrogen)), UI::P::muted)) << width;
      EXPECT_GT(drawnIn(SDL_Rect{og.x + 3, og.y + 12, 5, 7}), 0) << width;  // "-", in the edge colour
      EXPECT_NE(c.at(og.x + 4, og.y + 15), rgba(UI::P::muted)) << width;
    } else {
      // No code under the symbol (the number sits further right).
      EXPECT_EQ(c.at(h.x + 3, h.y + 15), c.at(h.x + h.w - 6, h.y + 5)) << width;
      EXPECT_EQ(c.at(h.x + 9, h.y + 15), c.at(h.x + h.w - 6, h.y + 5)) << width;
    }
    // The atomic number, right-aligned at the cell's bottom.
    EXPECT_TRUE(textAt(c, og.x + og.w - 3 - 18, og.y + og.h - 9, "118", UI::P::muted)) << width;
  }
}

// ---- texts and buttons -----------------------------------------------------

TEST_F(TradeWindowTest, HeaderAndPlayerLine) {
  const UI::Window& w = win();
  const std::string name = star().name;
  draw();
  EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 36, name + " LOCAL MARKET", UI::P::green));
  EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 52, "CREDITS ", UI::P::green));
  EXPECT_TRUE(textAt(c, w.rect.x + 10 + UI::textWidth("CREDITS ", 1), w.rect.y + 52, "20000 CR", UI::P::text));

  star().owner = game.playerFaction;
  draw();
  EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 36, name + " - YOUR COLONY, ALL PRICES 0", UI::P::green));
  // The player line overlaps this line's lowest rows.
  EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 48, "TAKE FREELY", UI::P::amber, 4));

  leave();
  draw();
  EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 36, "NO LIVE MARKET - DOCK IN THIS SYSTEM", UI::P::red));

  // No player: no player line; a star out of range: no market at all.
  game.playerAgent = -1;
  draw();
  EXPECT_EQ(drawnIn(SDL_Rect{w.rect.x + 10, w.rect.y + 52, 300, 8}), 0);
  st.windows.back().star = game.starCount() + 5;
  draw();
  EXPECT_TRUE(textAt(c, w.rect.x + 8, w.rect.y + 7, "TRADE / NO MARKET", UI::P::accent));
}

TEST_F(TradeWindowTest, ButtonLabelsAndEnabledStates) {
  struct Expect {
    const char* label;
    bool enabled;
  };
  const auto check = [&](const Expect (&want)[5], const char* what) {
    const UI::TradeLayout l = layout();
    const SDL_Rect rects[] = {l.buyButton, l.sellButton, l.sellAllButton, l.fuelButton, l.holdButton};
    draw();
    for (int i = 0; i < 5; ++i) {
      const SDL_Point at = labelSpot(rects[i], want[i].label);
      EXPECT_TRUE(textAt(c, at.x, at.y, want[i].label, want[i].enabled ? UI::P::text : UI::P::muted))
          << what << " " << want[i].label;
    }
  };
  // Full tanks at a foreign market, an empty hold.
  player().ship.cargo.clear();
  ASSERT_EQ(game.agentRefuelQuote(game.playerAgent), 0.0);
  check({{"BUY", true}, {"SELL", true}, {"SELL ALL", false}, {"TANKS FULL", false}, {"HOLD / TANKS", true}},
        "docked, tanks full");
  // Half-empty bunker, goods aboard: a price to fill.
  drainTanks();
  player().ship.cargo = {Resource("Fe", 4.0)};
  const double quote = game.agentRefuelQuote(game.playerAgent);
  ASSERT_GT(quote, 0.0);
  const std::string fill = "FILL " + UI::creditsLabel(quote) + " CR";
  const Expect docked[5] = {{"BUY", true}, {"SELL", true}, {"SELL ALL", true}, {fill.c_str(), true},
                            {"HOLD / TANKS", true}};
  check(docked, "docked, a quote");
  // The player's own colony.
  star().owner = game.playerFaction;
  check({{"TAKE", true}, {"GIVE", true}, {"GIVE ALL", true}, {"FILL FUEL+PROP", true}, {"HOLD / TANKS", true}},
        "own colony");
  // Away: everything but HOLD / TANKS off.
  star().owner = -1;
  leave();
  check({{"BUY", false}, {"SELL", false}, {"SELL ALL", false}, {"TANKS FULL", false}, {"HOLD / TANKS", true}},
        "away");
}

TEST_F(TradeWindowTest, AmountBoxShowsMaxOrTheTypedText) {
  const UI::TradeLayout l = layout();
  draw();
  EXPECT_TRUE(textAt(c, l.amountBox.x, l.amountBox.y - 12, "AMOUNT IN UNITS", UI::P::muted));
  EXPECT_TRUE(textAt(c, l.amountBox.x + 10, l.amountBox.y + 10, "MAX", UI::P::muted));
  EXPECT_NE(c.at(l.amountBox.x, l.amountBox.y + 5), rgba(UI::P::accent));
  st.amountText = "250";
  st.amountEditing = true;
  draw();
  EXPECT_TRUE(textAt(c, l.amountBox.x + 10, l.amountBox.y + 10, "250", UI::P::text));
  EXPECT_EQ(c.at(l.amountBox.x, l.amountBox.y + 5), rgba(UI::P::accent));
  draw(kAway, false);  // editing, but another window has the focus
  EXPECT_NE(c.at(l.amountBox.x, l.amountBox.y + 5), rgba(UI::P::accent));
}

// ---- detail block ----------------------------------------------------------

class TradeDetailTest : public TradeWindowTest {
 protected:
  int sideX() { return layout().buyButton.x; }
  int rowY(int k) { return win().rect.y + 306 + 13 * k; }
  // Rows of function fits the element shows: its best three above the floor.
  int fitRows(int e) {
    int n = 0;
    for (int f = 0; f < 10; ++f) n += econQuality(e, f) > ECON_QUALITY_FLOOR ? 1 : 0;
    return std::min(n, 3);
  }
};

TEST_F(TradeDetailTest, RankingKeepsTiesInExchangeOrder) {
  // Hydrogen serves two functions at the full quality 1: the exchange sort
  // keeps function 0 first and function 5 second.
  ASSERT_EQ(econQuality(0, 0), 1.0);
  ASSERT_EQ(econQuality(0, 5), 1.0);
  sel.element = 0;
  draw();
  const int x = sideX();
  EXPECT_TRUE(textAt(c, x, win().rect.y + 292, "H Hydrogen", UI::P::text));
  EXPECT_TRUE(textAt(c, x, rowY(0), econFunctionName(0), UI::P::accent));
  EXPECT_TRUE(textAt(c, x, rowY(1), econFunctionName(5), UI::P::accent));
  const int fit0 = x + UI::textWidth(econFunctionName(0), 1) + 12;
  const int fit1 = x + UI::textWidth(econFunctionName(5), 1) + 12;
  EXPECT_TRUE(textAt(c, fit0, rowY(0), " FIT ", UI::P::muted));
  EXPECT_TRUE(textAt(c, fit0 + UI::textWidth(" FIT ", 1), rowY(0), "1.00", UI::P::accent));
  EXPECT_TRUE(textAt(c, fit1 + UI::textWidth(" FIT ", 1), rowY(1), "1.00", UI::P::muted));
}

TEST_F(TradeDetailTest, NoIndustrialUseShiftsThePriceRows) {
  const int e = 110;  // Z 111: no function above the floor
  ASSERT_EQ(fitRows(e), 0);
  sel.element = e;
  draw();
  EXPECT_TRUE(textAt(c, sideX(), rowY(0), "NO INDUSTRIAL USE", UI::P::red));
  EXPECT_TRUE(textAt(c, sideX(), rowY(1), "PRICE ", UI::P::muted));
  leave();
  draw();
  EXPECT_TRUE(textAt(c, sideX(), rowY(0), "NO INDUSTRIAL USE", UI::P::red));
  EXPECT_EQ(drawnIn(SDL_Rect{sideX(), rowY(1), 200, 40}), 0);
  // An element out of range: no block at all.
  for (int bad : {-1, 118, std::numeric_limits<int>::min()}) {
    sel.element = bad;
    draw();
    EXPECT_EQ(drawnIn(SDL_Rect{sideX(), win().rect.y + 292, 200, 80}), 0) << bad;
  }
}

TEST_F(TradeDetailTest, PriceAgainstTheClusterAndCover) {
  sel.element = iron;
  const int y0 = rowY(fitRows(iron));
  const double p0 = marketReferencePrice(iron);
  struct Case {
    double factor;
    const char* ratio;
    SDL_Color colour;
  };
  const Case cases[] = {{0.5, "X0.50", UI::P::green}, {1.0, "X1.00", UI::P::text}, {2.0, "X2.00", UI::P::red}};
  for (const Case& k : cases) {
    market().prices[static_cast<std::size_t>(iron)] = k.factor * p0;
    draw();
    const std::string price = UI::formatLine("%.1F CR/U", k.factor * p0);
    const int vs = sideX() + UI::textWidth("PRICE ", 1) + UI::textWidth(price, 1) + 12;
    EXPECT_TRUE(textAt(c, sideX() + UI::textWidth("PRICE ", 1), y0, price, UI::P::amber)) << k.factor;
    EXPECT_TRUE(textAt(c, vs, y0, "VS CLUSTER ", UI::P::muted)) << k.factor;
    EXPECT_TRUE(textAt(c, vs + UI::textWidth("VS CLUSTER ", 1), y0, k.ratio, k.colour)) << k.factor;
  }
  // Cover below two years in red, capped at 999 when nothing is used.
  struct Cover {
    double stock, use;
    const char* text;
    SDL_Color colour;
  };
  const Cover covers[] = {{1.0, 10.0, "0.1Y", UI::P::red}, {19.9, 10.0, "2.0Y", UI::P::red},
                          {20.0, 10.0, "2.0Y", UI::P::text}, {5.0, 0.0, "999.0Y", UI::P::text},
                          {1e9, 1e-3, "999.0Y", UI::P::text}};
  for (const Cover& k : covers) {
    market().stock[static_cast<std::size_t>(iron)].amount = k.stock;
    market().demandRate[static_cast<std::size_t>(iron)] = k.use;
    draw();
    EXPECT_TRUE(textAt(c, sideX() + UI::textWidth("COVER ", 1), y0 + 26, k.text, k.colour)) << k.stock;
  }
}

// ---- presses ---------------------------------------------------------------

TEST_F(TradeWindowTest, TradingButtonsIssueTheirCommands) {
  sel.element = iron;
  player().ship.cargo = {Resource("Fe", 6.0), Resource("Cu", 2.0)};
  drainTanks();
  const int p = game.playerAgent;
  struct Case {
    const char* what;
    const char* amount;
    int button;
    SDL_Rect UI::TradeLayout::*rect;
    bool succeeds;
    std::function<bool(Game&)> command;
  };
  const Case cases[] = {
      {"buy max", "", SDL_BUTTON_LEFT, &UI::TradeLayout::buyButton,
       true, [&](Game& g) { return g.agentBuyElementAmount(p, iron, 1e12); }},
      {"buy 5 right", "5", SDL_BUTTON_RIGHT, &UI::TradeLayout::buyButton,
       true, [&](Game& g) { return g.agentBuyElementAmount(p, iron, 5.0); }},
      {"buy unreadable", ".", SDL_BUTTON_LEFT, &UI::TradeLayout::buyButton,
       false, [&](Game& g) { return g.agentBuyElementAmount(p, iron, 0.0); }},
      {"sell 2", "2", SDL_BUTTON_LEFT, &UI::TradeLayout::sellButton,
       true, [&](Game& g) { return g.agentSellCargoAmount(p, 2.0, iron); }},
      {"sell max", "", SDL_BUTTON_MIDDLE, &UI::TradeLayout::sellButton,
       true, [&](Game& g) { return g.agentSellCargoAmount(p, 1e12, iron); }},
      {"sell all", "", SDL_BUTTON_LEFT, &UI::TradeLayout::sellAllButton, true,
       [&](Game& g) { return g.agentSellAllCargo(p) > 0; }},
      {"refuel", "", SDL_BUTTON_LEFT, &UI::TradeLayout::fuelButton, true,
       [&](Game& g) { return g.agentBuyFuel(p); }},
  };
  const Game start = game;
  for (const Case& k : cases) {
    game = start;
    st.amountText = k.amount;
    sel.agent = -1;
    bool ok = false;
    EXPECT_TRUE(sameAsCommand(
        game, [&] { EXPECT_TRUE(press(layout().*(k.rect), k.button)); }, [&](Game& g) { ok = k.command(g); }))
        << k.what;
    EXPECT_EQ(ok, k.succeeds) << k.what << ": " << game.statusText;
    // A trade that went through names the player's hull as the selection.
    EXPECT_EQ(sel.agent, ok ? p : -1) << k.what;
  }
}

TEST_F(TradeWindowTest, RefuelButtonCallsTheCommandEvenWhenTanksAreFull) {
  ASSERT_EQ(game.agentRefuelQuote(game.playerAgent), 0.0);  // "TANKS FULL", drawn off
  EXPECT_TRUE(sameAsCommand(
      game, [&] { press(layout().fuelButton); }, [&](Game& g) { g.agentBuyFuel(g.playerAgent); }));
}

TEST_F(TradeWindowTest, AwayTheTradingButtonsDoNothingButHoldOpens) {
  sel.element = iron;
  player().ship.cargo = {Resource("Fe", 6.0)};
  leave();
  const std::uint64_t before = hash();
  const UI::TradeLayout l = layout();
  for (const SDL_Rect& r : {l.buyButton, l.sellButton, l.sellAllButton, l.fuelButton}) {
    EXPECT_TRUE(press(r, SDL_BUTTON_LEFT));
    EXPECT_TRUE(press(r, SDL_BUTTON_RIGHT));
  }
  EXPECT_EQ(hash(), before);
  EXPECT_EQ(st.windows.size(), 1u);
  // HOLD / TANKS opens the hold window of this star, and a second press
  // brings the same one to the front.
  press(l.holdButton);
  ASSERT_EQ(st.windows.size(), 2u);
  EXPECT_EQ(st.windows.back().kind, WindowKind::Cargo);
  EXPECT_EQ(st.windows.back().star, home());
  const int cargoId = st.windows.back().id;
  UI::bringWindowToFront(st, st.windows.front().id);
  press(l.holdButton);
  ASSERT_EQ(st.windows.size(), 2u);
  EXPECT_EQ(st.windows.back().id, cargoId);
  EXPECT_EQ(hash(), before);
}

TEST_F(TradeWindowTest, CellPressesSelectAndRightQuickBuys) {
  const int p = game.playerAgent;
  st.amountText = "3";
  // Left and middle only select.
  for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE}) {
    sel = UI::HudSelection();
    const std::uint64_t before = hash();
    press(cellOf(copper), button);
    EXPECT_EQ(sel.element, copper);
    EXPECT_EQ(sel.star, home());
    EXPECT_EQ(sel.agent, p);
    EXPECT_EQ(hash(), before);
  }
  // Right, docked: selects and buys the typed amount.
  EXPECT_TRUE(sameAsCommand(
      game, [&] { press(cellOf(iron), SDL_BUTTON_RIGHT); }, [&](Game& g) { g.agentBuyElementAmount(p, iron, 3.0); }));
  EXPECT_EQ(sel.element, iron);
  // Right, away: selects only.
  leave();
  const std::uint64_t before = hash();
  press(cellOf(gold), SDL_BUTTON_RIGHT);
  EXPECT_EQ(sel.element, gold);
  EXPECT_EQ(hash(), before);
  // Between cells and on the empty part of the table nothing is selected.
  const SDL_Rect fe = cellOf(iron);
  press(fe.x + fe.w, fe.y + 3);  // the 2-pixel gap
  EXPECT_EQ(sel.element, gold);
  int column = 0, row = 0;
  UI::periodicCell(1, column, row);
  press(UI::tradeCellRect(layout(), 5, 0).x + 3, UI::tradeCellRect(layout(), 5, 0).y + 3);
  EXPECT_EQ(sel.element, gold);
}

TEST_F(TradeWindowTest, AmountBoxStartsAndEndsEditing) {
  const UI::TradeLayout l = layout();
  st.renameStar = home();  // a rename in progress gives way
  st.renameText = "NEW";
  const std::string oldName = star().name;
  press(l.amountBox);
  EXPECT_TRUE(st.amountEditing);
  EXPECT_EQ(st.renameStar, -1);
  UI::handleTextInput(st, "42");
  EXPECT_EQ(st.amountText, "42");
  EXPECT_EQ(star().name, oldName);
  // Any other press in the window ends the editing, and goes on to act.
  press(cellOf(iron));
  EXPECT_FALSE(st.amountEditing);
  EXPECT_EQ(sel.element, iron);
  // A right press on the box does not start editing.
  press(l.amountBox, SDL_BUTTON_RIGHT);
  EXPECT_FALSE(st.amountEditing);
  press(l.amountBox);
  press(win().rect.x + 5, win().rect.y + win().rect.h - 5);  // nothing there
  EXPECT_FALSE(st.amountEditing);
}

// ---- robustness -------------------------------------------------------------

TEST_F(TradeWindowTest, HostileValuesDrawAndPressWithoutHarm) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  market().prices[static_cast<std::size_t>(iron)] = inf;
  market().prices[static_cast<std::size_t>(copper)] = nan;
  market().stock[static_cast<std::size_t>(iron)].amount = -inf;
  market().demandRate[static_cast<std::size_t>(iron)] = nan;
  player().credits = nan;
  player().ship.cargoCapacity = inf;
  player().ship.cargo = {Resource("Fe", 1e308), Resource("Xx", 5.0), Resource("", 1.0)};
  sel.element = iron;
  const std::uint64_t before = hash();
  draw();
  sel.element = copper;
  draw();
  EXPECT_EQ(hash(), before);
  // A market list shorter than the stars: the window is not live.
  game.markets.resize(static_cast<std::size_t>(home()));
  draw();
  EXPECT_TRUE(textAt(c, win().rect.x + 10, win().rect.y + 36, "NO LIVE MARKET - DOCK IN THIS SYSTEM", UI::P::red));
  const std::uint64_t shortened = hash();
  press(layout().buyButton);
  EXPECT_EQ(hash(), shortened);
  // Presses anywhere, with any button, are taken (HOLD / TANKS opens the
  // hold window over part of the table, which then takes them).
  const SDL_Rect w = win().rect;
  for (int button : {0, 1, 2, 3, 4, 99})
    for (int dy = 30; dy < w.h; dy += 37)
      for (int dx = 0; dx < w.w; dx += 53) EXPECT_TRUE(press(w.x + dx, w.y + dy, button));
}

TEST_F(TradeWindowTest, DrawingChangesNothing) {
  sel.element = iron;
  player().ship.cargo = {Resource("Fe", 6.0)};
  const auto drawAll = [&] {
    draw();
    draw(UI::MouseState{cellOf(iron).x + 4, cellOf(iron).y + 4, true});
  };
  const std::uint64_t before = hash();
  drawAll();
  star().owner = game.playerFaction;
  const std::uint64_t owned = hash();
  drawAll();
  EXPECT_EQ(hash(), owned);
  leave();
  const std::uint64_t away = hash();
  drawAll();
  EXPECT_EQ(hash(), away);
  game.playerAgent = -1;
  const std::uint64_t none = hash();
  drawAll();
  EXPECT_EQ(hash(), none);
  EXPECT_NE(before, none);
}

}  // namespace
