// The shop and property windows: Shipyard, Ship-fit, High-tech exchange and
// Colony. Presses go through the window manager to points taken from each
// window's layout; each check reads the command's effect or its status text,
// and the looks are read from small regions of a software-rendered frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "activities/chromo.h"
#include "game/holdings.h"
#include "game/world_state_hash.h"
#include "pixel_checks.h"
#include "text/draw_record.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "text/sw_canvas.h"
#include "ui/shop_parts.h"
#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "ui_world.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/starnames.h"

using testing_text::Canvas;
using testing_text::rgba;
using UI::WindowKind;

namespace {

constexpr int kShopsW = 1200;
constexpr int kShopsH = 900;

using uipixels::colourCount;
using uipixels::labelSpot;
using uipixels::textAt;

class ShopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    I18N::setLang(I18N::Lang::English);
    game.statusText.clear();
  }

  Agent& player() { return game.agents[static_cast<std::size_t>(game.playerAgent)]; }
  Colony* colonyAt(int star) {
    for (Colony& col : game.colonies)
      if (col.star == star) return &col;
    return nullptr;
  }
  // Opens one window of the kind for the star in a fresh window state
  // (keeping the shipyard's pending confirmation) and returns it.
  const UI::Window& open(WindowKind kind, int star) {
    const int confirm = st.shipyardConfirmClass;
    st = UI::WindowState();
    st.shipyardConfirmClass = confirm;
    if (kind == WindowKind::Shipyard) UI::openShipyardWindow(st, star, kShopsW, kShopsH);
    else if (kind == WindowKind::ShipFit) UI::openShipFitWindow(st, star, kShopsW, kShopsH);
    else if (kind == WindowKind::Exotics) UI::openExoticsWindow(st, star, kShopsW, kShopsH);
    else UI::openColonyWindow(st, star, kShopsW, kShopsH);
    return st.windows.back();
  }
  const SDL_Rect& rect() { return st.windows.back().rect; }
  void draw() {
    c.clear();
    UI::drawWindows(c.r(), game, kShopsW, kShopsH, sel, st, UI::MouseState{});
  }
  bool press(int x, int y, int button = SDL_BUTTON_LEFT) {
    return UI::handleMouseDown(st, game, sel, UI::MousePress{x, y, button, kShopsW, kShopsH});
  }
  bool press(const SDL_Rect& r, int button = SDL_BUTTON_LEFT) { return press(r.x + r.w / 2, r.y + r.h / 2, button); }
  // The shipyard level at the player's star, forced by the star's role and colony.
  void setYard(int star, int level) {
    game.cluster.stars[static_cast<std::size_t>(star)].role = level >= 3 ? "shipyard" : "habitat";
    if (level > 0 && level < 3 && !colonyAt(star)) tickworld::addTestColony(game, star, game.playerFaction, 1000, 1.0);
    for (Colony& col : game.colonies)
      if (col.star == star) col.shipyardLevel = level >= 3 ? 0 : level;
  }

  Game game = uiworld::makeGame();
  UI::HudSelection sel;
  UI::WindowState st;
  Canvas c{kShopsW, kShopsH};
  int home = uiworld::playerStar(game);
};

// ---- Shipyard -----------------------------------------------------------------

constexpr int kPitch = 42;
int classCount() { return static_cast<int>(shipClasses().size()); }
int rowTotal() { return classCount() + 1 + static_cast<int>(moduleDefs().size()); }
SDL_Rect upgradeButton(const SDL_Rect& w, int k) { return SDL_Rect{w.x + w.w - 215, w.y + 68 + kPitch * k - 14, 100, 24}; }
SDL_Rect extraButton(const SDL_Rect& w, int k) { return SDL_Rect{w.x + w.w - 110, w.y + 68 + kPitch * k - 14, 100, 24}; }
SDL_Rect yesButton(const SDL_Rect& w) { return SDL_Rect{w.x + 30, w.y + w.h / 2 + 10, 60, 20}; }
SDL_Rect noButton(const SDL_Rect& w) { return SDL_Rect{w.x + 100, w.y + w.h / 2 + 10, 60, 20}; }
SDL_Rect upButton(const SDL_Rect& w) { return SDL_Rect{w.x + w.w - 50, w.y + 28, 40, 20}; }
SDL_Rect downButton(const SDL_Rect& w) { return SDL_Rect{w.x + w.w - 50, w.y + w.h - 26, 40, 20}; }

TEST(ShipyardRows, VisibleRowsNeverBelowOne) {
  struct Case {
    int h, rows;
  };
  const Case cases[] = {{700, 14}, {576, 11}, {162, 2}, {161, 1}, {120, 1}, {80, 1}, {0, 1}, {-50, 1}};
  for (const Case& k : cases) {
    UI::Window w;
    w.rect = SDL_Rect{0, 0, 600, k.h};
    EXPECT_EQ(UI::shipyardMaxRows(w), k.rows) << "height " << k.h;
  }
}

TEST_F(ShopsTest, ShipyardScrollPastTheEndAndTheButtons) {
  open(WindowKind::Shipyard, home);
  const SDL_Rect w = rect();
  const int V = UI::shipyardMaxRows(st.windows.back());
  const int S = rowTotal() - V;
  st.windows.back().scroll = S + 7;  // pushed past the end by the wheel
  draw();
  // The last V rows: the last module's name on the last shown row; DN off.
  const ModuleDef& last = moduleDefs().back();
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 68 + kPitch * (V - 1) - 14,
                     UI::formatLine("%s [%s]", last.name.c_str(), moduleSlotLabel(last.slot)), UI::P::accent));
  EXPECT_EQ(c.at(downButton(w).x, downButton(w).y), rgba(UI::P::muted));
  EXPECT_EQ(c.at(upButton(w).x, upButton(w).y), rgba(UI::P::green));
  // UP lowers the stored value by 5 from where it is, even if the list does not move yet.
  EXPECT_TRUE(press(upButton(w)));
  EXPECT_EQ(st.windows.back().scroll, S + 2);
  EXPECT_TRUE(press(upButton(w)));
  EXPECT_EQ(st.windows.back().scroll, S - 3);
  // DN stops at S.
  EXPECT_TRUE(press(downButton(w)));
  EXPECT_EQ(st.windows.back().scroll, S);
  EXPECT_TRUE(press(downButton(w)));
  EXPECT_EQ(st.windows.back().scroll, S);
  // At the top UP does nothing and is drawn disabled.
  st.windows.back().scroll = 2;
  EXPECT_TRUE(press(upButton(w)));
  EXPECT_EQ(st.windows.back().scroll, 0);
  EXPECT_TRUE(press(upButton(w)));
  EXPECT_EQ(st.windows.back().scroll, 0);
  draw();
  EXPECT_EQ(c.at(upButton(w).x, upButton(w).y), rgba(UI::P::muted));
}

TEST_F(ShopsTest, ShipyardClassFlownNowCostsNothingAndReappliesItself) {
  setYard(home, 3);
  open(WindowKind::Shipyard, home);
  const SDL_Rect w = rect();
  ASSERT_EQ(player().ship.name, "Hauler");
  const int hauler = 1;
  ASSERT_STREQ(shipClasses()[hauler].name, "Hauler");
  player().credits = 0.0;
  draw();
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 68 + kPitch * hauler - 14, "Hauler", UI::P::accent));
  // No comparison line for the class flown now; the next class has one.
  const int base = w.y + 68 + kPitch * hauler;
  EXPECT_EQ(colourCount(c, SDL_Rect{w.x + 310, base + 14, 200, 7}, UI::P::green) +
                colourCount(c, SDL_Rect{w.x + 310, base + 14, 200, 7}, UI::P::red),
            0);
  EXPECT_GT(colourCount(c, SDL_Rect{w.x + 310, base + 14 + kPitch, 200, 7}, UI::P::red) +
                colourCount(c, SDL_Rect{w.x + 310, base + 14 + kPitch, 200, 7}, UI::P::green),
            0);
  const SDL_Rect upg = upgradeButton(w, hauler);
  const SDL_Point at = labelSpot(upg, "UPG 0 CR");
  EXPECT_TRUE(textAt(c, at.x, at.y, "UPG 0 CR", UI::P::text));  // enabled with an empty wallet
  EXPECT_EQ(c.at(upg.x, upg.y), rgba(UI::P::green));

  // The first click only asks; YES re-applies the class at no cost.
  player().ship.hull = 1.0;
  EXPECT_TRUE(press(upg));
  EXPECT_EQ(st.shipyardConfirmClass, hauler);
  EXPECT_EQ(player().ship.hull, 1.0);
  draw();
  EXPECT_EQ(c.at(w.x + 20, w.y + w.h / 2 - 40), rgba(UI::P::amber));  // the box
  EXPECT_TRUE(textAt(c, w.x + 30, w.y + w.h / 2 - 30, "ARE YOU SURE YOU WANT TO CHANGE YOUR HULL?", UI::P::red));
  EXPECT_TRUE(press(yesButton(w)));
  EXPECT_EQ(st.shipyardConfirmClass, -1);
  EXPECT_EQ(player().status, "bought Hauler");
  EXPECT_EQ(player().credits, 0.0);
  EXPECT_EQ(player().ship.hull, player().ship.maxHull);
}

TEST_F(ShopsTest, ShipyardConfirmationBlocksTheListAndNoOrAnyButtonAnswers) {
  setYard(home, 3);
  open(WindowKind::Shipyard, home);
  const SDL_Rect w = rect();
  player().credits = 1e9;
  // A right press acts on the controls as a left one does.
  EXPECT_TRUE(press(upgradeButton(w, 4), SDL_BUTTON_RIGHT));
  EXPECT_EQ(st.shipyardConfirmClass, 4);
  // While pending, the list takes nothing: neither the other hull buttons nor scrolling.
  const std::size_t agents = game.agents.size();
  EXPECT_TRUE(press(upgradeButton(w, 2)));
  EXPECT_TRUE(press(extraButton(w, 3), SDL_BUTTON_MIDDLE));
  EXPECT_TRUE(press(downButton(w)));
  EXPECT_EQ(st.shipyardConfirmClass, 4);
  EXPECT_EQ(st.windows.back().scroll, 0);
  EXPECT_EQ(game.agents.size(), agents);
  EXPECT_TRUE(press(noButton(w), SDL_BUTTON_RIGHT));
  EXPECT_EQ(st.shipyardConfirmClass, -1);
  EXPECT_EQ(player().ship.name, "Hauler");
  EXPECT_EQ(player().credits, 1e9);
  // A class outside the catalogue: YES only clears it.
  st.shipyardConfirmClass = classCount();
  EXPECT_TRUE(press(yesButton(w)));
  EXPECT_EQ(st.shipyardConfirmClass, -1);
  EXPECT_EQ(player().ship.name, "Hauler");
  EXPECT_EQ(player().credits, 1e9);
}

TEST_F(ShopsTest, ShipyardConfirmationFollowsToTheNextLiveShipyard) {
  setYard(home, 3);
  open(WindowKind::Shipyard, home);
  player().credits = 1e9;
  ASSERT_TRUE(press(upgradeButton(rect(), 5)));
  UI::closeWindow(st, st.windows.back().id);
  ASSERT_EQ(st.shipyardConfirmClass, 5);

  // At the old star's window, now away: the notice only, no box; YES does nothing.
  const int other = uiworld::foreignStar(game);
  player().star = other;
  open(WindowKind::Shipyard, home);
  draw();
  SDL_Rect w = rect();
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 36, "NO LIVE SHIPYARD - DOCK IN THIS SYSTEM", UI::P::red));
  EXPECT_NE(c.at(w.x + 20, w.y + w.h / 2 - 40), rgba(UI::P::amber));
  EXPECT_TRUE(press(yesButton(w)));
  EXPECT_EQ(st.shipyardConfirmClass, 5);

  // In transit at the window's star: still not live.
  player().star = home;
  player().ship.inTransit = true;
  EXPECT_TRUE(press(yesButton(w)));
  EXPECT_EQ(st.shipyardConfirmClass, 5);
  player().ship.inTransit = false;

  // Another star's live shipyard shows the box, and YES buys there.
  player().star = other;
  open(WindowKind::Shipyard, other);
  w = rect();
  draw();
  EXPECT_EQ(c.at(w.x + 20, w.y + w.h / 2 - 40), rgba(UI::P::amber));
  EXPECT_TRUE(press(yesButton(w)));
  EXPECT_EQ(st.shipyardConfirmClass, -1);
  EXPECT_EQ(player().ship.name, shipClasses()[5].name);
  EXPECT_LT(player().credits, 1e9);
}

TEST_F(ShopsTest, ShipyardNeedLicenceStillAsksAndLevelTooLowStillAsks) {
  setYard(home, 1);
  open(WindowKind::Shipyard, home);
  const SDL_Rect w = rect();
  player().credits = 1e9;
  ASSERT_LE(game.playerFreeLicences(), 0);
  draw();
  const SDL_Point at = labelSpot(extraButton(w, 2), "NEED LICENCE");
  EXPECT_TRUE(textAt(c, at.x, at.y, "NEED LICENCE", UI::P::muted));
  const std::size_t agents = game.agents.size();
  EXPECT_TRUE(press(extraButton(w, 2)));
  EXPECT_EQ(game.statusText, "no free licence - buy one at the brokerage (E)");
  EXPECT_EQ(game.agents.size(), agents);

  // A module above the yard's level: "LVL", and a press gets the level refusal.
  int m = -1;
  for (std::size_t i = 0; i < moduleDefs().size() && m < 0; ++i)
    if (moduleDefs()[i].shipyardLevel > 1) m = static_cast<int>(i);
  ASSERT_GE(m, 0);
  const int row = classCount() + 1 + m;
  st.windows.back().scroll = row;  // the module is the first row shown (or as far as S allows)
  const int first = std::min(row, rowTotal() - UI::shipyardMaxRows(st.windows.back()));
  const int k = row - first;
  draw();
  const SDL_Point lvl = labelSpot(extraButton(w, k), "LVL");
  EXPECT_TRUE(textAt(c, lvl.x, lvl.y, "LVL", UI::P::muted));
  EXPECT_TRUE(press(extraButton(w, k)));
  const ModuleDef& d = moduleDefs()[static_cast<std::size_t>(m)];
  EXPECT_EQ(game.statusText, "need shipyard lvl " + std::to_string(d.shipyardLevel) + " for " + d.name);
  // A module the yard sells: bought into the hold.
  const int cheap = 0;
  ASSERT_EQ(moduleDefs()[cheap].shipyardLevel, 0);
  st.windows.back().scroll = classCount() + 1;
  EXPECT_TRUE(press(extraButton(w, 0)));
  EXPECT_EQ(game.statusText, "bought " + moduleDefs()[cheap].name);
}

// Buying a hull tells on the status line what it did or why it could not,
// with the figure its button shows.
TEST_F(ShopsTest, ShipyardHullPurchasesSayWhatTheyDidOrWhyNot) {
  const int yacht = 5;
  const ShipClass& k = shipClasses()[yacht];
  const double change = k.price - shipClasses()[1].price;  // the Hauler is traded in
  ASSERT_GT(change, 1.0);
  struct Case {
    const char* name;
    bool further;   // the NEW button rather than a hull change
    double wallet;  // credits
    std::string said;
    bool bought;
    double cargo = 0.0;  // units of iron in the hold
    int hull = 5;        // the class bought (5: the yacht)
  };
  const std::string name = k.name;
  const Case cases[] = {
      {"hull change", false, change, "hull traded in for " + name + ": -" + UI::creditsLabel(change) + " Cr", true},
      {"hull change one credit short", false, change - 1.0, "hull change needs " + UI::creditsLabel(change) + " Cr",
       false},
      {"further hull", true, k.price, "new hull docked here - N to switch, O CARGO to fund it", true},
      {"further hull one credit short", true, k.price - 1.0, "new hull needs " + UI::creditsLabel(k.price) + " Cr",
       false},
      // The game's own reason stands: the hold would not fit the new hull.
      {"hull change with a hold far beyond the new hull", false, 1e9, "buy blocked: overloaded", false, 1e7},
      // The hull flown again costs nothing, and no figure is shown.
      {"the same hull again", false, 0.0, "hull traded in for Hauler", true, 0.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game = uiworld::makeGame();
    setYard(home, 3);
    game.licence().licenceCount = 2;  // one free licence for a further hull
    open(WindowKind::Shipyard, home);
    player().credits = c.wallet;
    if (c.cargo > 0.0) player().ship.cargo = {Resource("Fe", c.cargo)};
    game.statusText = "before";
    const std::size_t agents = game.agents.size();
    if (c.further) {
      EXPECT_TRUE(press(extraButton(rect(), yacht)));
    } else {
      EXPECT_TRUE(press(upgradeButton(rect(), c.hull)));
      EXPECT_TRUE(press(yesButton(rect())));
    }
    EXPECT_EQ(game.statusText, c.said);
    const std::string bought = shipClasses()[static_cast<std::size_t>(c.hull)].name;
    const bool changed = c.further ? game.agents.size() == agents + 1 : player().ship.name == bought;
    EXPECT_EQ(changed, c.bought);
  }
}

// A hull change the wallet cannot pay is refused at the first press, with
// the sum it needs, and no question about giving up the old hull is asked;
// one it can pay asks first and says nothing yet.
TEST_F(ShopsTest, ShipyardAHullChangeTheWalletCannotPayIsRefusedAtOnce) {
  const int yacht = 5;
  const double change = shipClasses()[yacht].price - shipClasses()[1].price;  // the Hauler is traded in
  struct Case {
    const char* name;
    double wallet;
    bool asks;
  };
  for (const Case& k : {Case{"one credit short", change - 1.0, false}, Case{"just enough", change, true}}) {
    SCOPED_TRACE(k.name);
    game = uiworld::makeGame();
    setYard(home, 3);
    open(WindowKind::Shipyard, home);
    const SDL_Rect w = rect();
    player().credits = k.wallet;
    game.statusText = "before";
    EXPECT_TRUE(press(upgradeButton(w, yacht)));
    EXPECT_EQ(st.shipyardConfirmClass, k.asks ? yacht : -1);
    EXPECT_EQ(game.statusText, k.asks ? "before" : "hull change needs " + UI::creditsLabel(change) + " Cr");
    draw();
    EXPECT_EQ(c.at(w.x + 20, w.y + w.h / 2 - 40) == rgba(UI::P::amber), k.asks);  // the question's box
    EXPECT_EQ(player().ship.name, "Hauler");
    EXPECT_EQ(player().credits, k.wallet);
  }
}

// ---- Ship-fit -----------------------------------------------------------------

int fitModuleAtLevel0(int skip) {
  for (std::size_t i = 0; i < moduleDefs().size(); ++i)
    if (moduleDefs()[i].shipyardLevel == 0 && moduleDefs()[i].slot != ModuleSlot::Drive && static_cast<int>(i) != skip)
      return static_cast<int>(i);
  return -1;
}

SDL_Rect fitButton(const SDL_Rect& w, int line) { return SDL_Rect{w.x + w.w - 90, line - 4, 70, 20}; }

TEST_F(ShopsTest, ShipFitEmptyShipHeadingAndNoPlayer) {
  player().ship.modules.clear();
  open(WindowKind::ShipFit, home);
  const SDL_Rect w = rect();
  draw();
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 36, UI::formatLine("INSTALLED (0 / %d):", player().ship.moduleSlots),
                     UI::P::amber));
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 60, "AVAILABLE IN CARGO:", UI::P::amber));

  game.playerAgent = -1;
  draw();
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 36, "NO PLAYER", UI::P::red));
  EXPECT_TRUE(press(w.x + w.w - 50, w.y + 50));
  game.playerAgent = 7777;
  EXPECT_TRUE(press(w.x + w.w - 50, w.y + 50));
  EXPECT_TRUE(game.statusText.empty());
}

TEST_F(ShopsTest, ShipFitUnequipByPositionAndAnUnknownModule) {
  setYard(home, 3);
  const int a = fitModuleAtLevel0(-1), b = fitModuleAtLevel0(a);
  ASSERT_GE(b, 0);
  Ship& ship = player().ship;
  ship.modules = {a, 9999, b};
  open(WindowKind::ShipFit, home);
  const SDL_Rect w = rect();
  draw();
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 48, "- " + moduleDefs()[a].name, UI::P::accent));
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 72, "- ?", UI::P::accent));
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 48 + 72 + 12, "AVAILABLE IN CARGO:", UI::P::amber));
  // A window too short for its rows shows those that fit above its scroll
  // buttons, nothing below them; the wheel brings the rest up.
  st.windows.back().rect.h = 140;
  draw();
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 72, "- ?", UI::P::accent));
  EXPECT_EQ(colourCount(c, SDL_Rect{w.x + 12, w.y + 96, w.w - 112, 8}, UI::P::accent), 0);
  EXPECT_TRUE(UI::handleMouseWheel(st, w.x + 30, w.y + 60, -1));
  draw();
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 48, "- " + moduleDefs()[b].name, UI::P::accent));
  EXPECT_TRUE(textAt(c, w.x + 12, w.y + 72 + 12, "AVAILABLE IN CARGO:", UI::P::amber));
  st.windows.back().rect.h = w.h;
  st.windows.back().scroll = 0;

  // The unknown module's UNEQUIP asks the command, which refuses without a word.
  EXPECT_TRUE(press(fitButton(w, w.y + 72)));
  EXPECT_EQ(ship.modules.size(), 3u);
  EXPECT_TRUE(game.statusText.empty());
  // UNEQUIP by position: the third row takes b off, not a.
  EXPECT_TRUE(press(fitButton(w, w.y + 96)));
  EXPECT_EQ(game.statusText, "unequipped " + moduleDefs()[b].name);
  EXPECT_EQ(ship.modules, (std::vector<int>{a, 9999}));
}

TEST_F(ShopsTest, ShipFitCarriedStacksEquipAndFullSlots) {
  setYard(home, 3);
  const int a = fitModuleAtLevel0(-1);
  const std::string name = moduleDefs()[a].name;
  Ship& ship = player().ship;
  ship.modules.clear();
  ship.moduleSlots = 1;
  ship.cargo = {{"Module: " + name, 2.0}, {"Fe", 5.0}, {"Module: Warp Sail", 1.0},
                {"Module: " + name, std::numeric_limits<double>::quiet_NaN()}, {"Module: " + name, 0.0},
                {"Module: " + name, 1e30}};
  open(WindowKind::ShipFit, home);
  const SDL_Rect w = rect();
  const int d = w.y + 48;  // no fitted rows
  draw();
  // One row per stack; NaN is not above 0, nor is 0; a huge amount is clamped.
  EXPECT_TRUE(textAt(c, w.x + 12, d + 24, "- " + name + " (x2)", UI::P::text));
  EXPECT_TRUE(textAt(c, w.x + 12, d + 48, "- Warp Sail (x1)", UI::P::text));
  EXPECT_TRUE(textAt(c, w.x + 12, d + 72, "- " + name + " (x2147483647)", UI::P::text));
  EXPECT_EQ(colourCount(c, SDL_Rect{w.x, d + 96, w.w - 100, 8}, UI::P::text), 0);
  EXPECT_EQ(c.at(w.x + w.w - 90, d + 20), rgba(UI::P::green));  // EQUIP enabled

  // The cargo heading does nothing; a name outside the catalogue does nothing.
  EXPECT_TRUE(press(w.x + w.w - 60, d + 12));
  EXPECT_TRUE(press(fitButton(w, d + 48)));
  EXPECT_TRUE(game.statusText.empty());
  EXPECT_TRUE(ship.modules.empty());
  // The lower band of the first EQUIP acts on that row.
  EXPECT_TRUE(press(w.x + w.w - 21, d + 24 + 15));
  EXPECT_EQ(game.statusText, "equipped " + name);
  ASSERT_EQ(ship.modules, (std::vector<int>{a}));

  // Now full: the EQUIP buttons are muted, and a press still asks the command.
  const int d1 = w.y + 48 + 24;
  draw();
  EXPECT_EQ(c.at(w.x + w.w - 90, d1 + 20), rgba(UI::P::muted));
  EXPECT_TRUE(press(fitButton(w, d1 + 24)));
  EXPECT_EQ(game.statusText, "no upgrade slots available");
  EXPECT_EQ(ship.modules.size(), 1u);
}

// The rows a frame of the ship upgrades window shows, top to bottom: the
// texts drawn at the rows' left edge (fitted and carried modules and the
// hold's heading), and whether the scroll buttons are drawn.
struct FitPage {
  std::vector<std::string> rows;
  std::string heading;  // the line over the list
  bool scrollButtons = false;
};
FitPage fitPage(const std::vector<UI::DrawnItem>& items, const SDL_Rect& w) {
  FitPage page;
  for (const UI::DrawnItem& d : items) {
    if (d.kind != UI::DrawnItem::Text) continue;
    if (d.rect.x == w.x + 12 && d.rect.y == w.y + 36) page.heading = d.text;
    if (d.rect.x == w.x + 12 && d.rect.y > w.y + 36) page.rows.push_back(d.text);
    if (d.text == "UP" || d.text == "DN") page.scrollButtons = true;
  }
  return page;
}
SDL_Rect fitUpButton(const SDL_Rect& w) { return SDL_Rect{w.x + w.w - 170, w.y + w.h - 26, 70, 20}; }
SDL_Rect fitDownButton(const SDL_Rect& w) { return SDL_Rect{w.x + w.w - 90, w.y + w.h - 26, 70, 20}; }

// However many modules are fitted and carried, every row is shown on some
// page: DN pages from the top to the end, each page taking up where the last
// left off, and UP pages back to the top, every row and button inside the
// window. A list that fits shows no scroll buttons.
TEST_F(ShopsTest, ShipFitEveryRowOfALongListIsReachedByPaging) {
  const std::string pod = moduleDefs()[0].name;
  struct Case {
    int fitted, carried;
    bool scrolls;
  };
  const Case cases[] = {{0, 14, false}, {3, 11, false}, {0, 15, true}, {0, 30, true}, {20, 0, true}, {20, 25, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.fitted) + " fitted, " + std::to_string(k.carried) + " carried");
    Ship& ship = player().ship;
    ship.modules.clear();
    std::vector<std::string> expected;
    for (int i = 0; i < k.fitted; ++i) {
      ship.modules.push_back(i);
      expected.push_back("- " + moduleDefs()[static_cast<std::size_t>(i)].name);
    }
    ship.moduleSlots = std::max(k.fitted, 1);
    expected.push_back("AVAILABLE IN CARGO:");
    ship.cargo.clear();
    for (int i = 1; i <= k.carried; ++i) {
      ship.cargo.push_back({"Module: " + pod, static_cast<double>(i)});
      expected.push_back("- " + pod + " (x" + std::to_string(i) + ")");
    }
    open(WindowKind::ShipFit, home);
    const SDL_Rect w = rect();
    // Draws page after page, pressing the button between them until the
    // list stops moving; the rows in the order first seen.
    const auto walk = [&](const SDL_Rect& button) {
      std::vector<std::string> seen;
      for (int page = 0; page < 20; ++page) {
        UI::DrawRecording recording;
        draw();
        const FitPage shown = fitPage(recording.items(), w);
        EXPECT_EQ(shown.scrollButtons, k.scrolls);
        // Carried rows alone on the page stand under the hold's heading,
        // any other page under the fitted modules' count.
        const auto carriedRow = [&](const std::string& row) { return row.rfind("- " + pod + " (x", 0) == 0; };
        const bool onlyCarried =
            !shown.rows.empty() && std::all_of(shown.rows.begin(), shown.rows.end(), carriedRow);
        EXPECT_EQ(shown.heading, onlyCarried ? std::string("AVAILABLE IN CARGO:")
                                             : "INSTALLED (" + std::to_string(k.fitted) + " / " +
                                                   std::to_string(ship.moduleSlots) + "):")
            << "on page " << page;
        for (const std::string& row : shown.rows)
          if (std::find(seen.begin(), seen.end(), row) == seen.end()) seen.push_back(row);
        for (const UI::DrawnItem& d : recording.items()) {
          if (d.kind != UI::DrawnItem::Outline) continue;
          EXPECT_TRUE(d.rect.x >= w.x && d.rect.y >= w.y && d.rect.x + d.rect.w <= w.x + w.w &&
                      d.rect.y + d.rect.h <= w.y + w.h)
              << "a box at " << d.rect.x << ", " << d.rect.y << " on page " << page;
        }
        const int before = st.windows.back().scroll;
        EXPECT_TRUE(press(button));
        if (st.windows.back().scroll == before) break;
      }
      return seen;
    };
    EXPECT_EQ(walk(fitDownButton(w)), expected);
    std::vector<std::string> back = walk(fitUpButton(w));
    EXPECT_EQ(st.windows.back().scroll, 0);
    std::sort(back.begin(), back.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
  }
}

// A module far down a long hold is installed after the wheel brings it up,
// even with the wheel's scroll pushed past the end of the list: a press goes
// to the row drawn under it. A name too long for its row ends short of its
// button.
TEST_F(ShopsTest, ShipFitInstallsAModuleBelowTheFoldAfterTheWheel) {
  setYard(home, 3);
  const int a = fitModuleAtLevel0(-1), b = fitModuleAtLevel0(a);
  ASSERT_GE(b, 0);
  Ship& ship = player().ship;
  ship.modules.clear();
  ship.moduleSlots = 4;
  ship.cargo.clear();
  for (int i = 1; i <= 20; ++i) ship.cargo.push_back({"Module: " + moduleDefs()[static_cast<std::size_t>(a)].name, 1.0 * i});
  const std::string longName = std::string(120, 'W');
  ship.cargo.push_back({"Module: " + longName, 1.0});
  ship.cargo.push_back({"Module: " + moduleDefs()[static_cast<std::size_t>(b)].name, 1.0});
  const std::string bRow = "- " + moduleDefs()[static_cast<std::size_t>(b)].name + " (x1)";
  open(WindowKind::ShipFit, home);
  const SDL_Rect w = rect();
  {
    UI::DrawRecording recording;
    draw();
    const FitPage shown = fitPage(recording.items(), w);
    EXPECT_TRUE(std::find(shown.rows.begin(), shown.rows.end(), bRow) == shown.rows.end());
  }
  EXPECT_TRUE(UI::handleMouseWheel(st, w.x + 30, w.y + 60, -40));
  EXPECT_EQ(st.windows.back().scroll, 120);
  UI::DrawRecording recording;
  draw();
  int bLine = -1;
  for (const UI::DrawnItem& d : recording.items()) {
    if (d.kind != UI::DrawnItem::Text || d.rect.x != w.x + 12) continue;
    if (d.text == bRow) bLine = d.rect.y;
    if (d.text.rfind("- WWW", 0) == 0) {
      EXPECT_LT(d.rect.x + UI::textWidth(d.text, 1), w.x + w.w - 90) << d.text;
      EXPECT_EQ(d.text.back(), '~');
    }
  }
  ASSERT_GT(bLine, w.y + 36);
  EXPECT_LT(bLine + 16, w.y + w.h - 26);  // above the scroll buttons
  EXPECT_TRUE(textAt(c, w.x + 12, bLine, bRow, UI::P::text));
  EXPECT_TRUE(press(fitButton(w, bLine)));
  EXPECT_EQ(game.statusText, "equipped " + moduleDefs()[static_cast<std::size_t>(b)].name);
  EXPECT_EQ(ship.modules, (std::vector<int>{b}));
}

// ---- High-tech exchange --------------------------------------------------------

TEST(ExoticsLayout, ForgeRowAndControls) {
  UI::Window w;
  w.rect = SDL_Rect{100, 50, 400, 352};
  UI::ExoticsLayout l = UI::exoticsLayout(w);
  EXPECT_EQ(l.forge[0].w, 56);
  EXPECT_EQ(l.forge[6].x + l.forge[6].w, 100 + 426);  // past a narrow window's edge
  w.rect.w = 443;
  l = UI::exoticsLayout(w);
  EXPECT_EQ(l.forge[1].x, 100 + 10 + 57 + 4);
  EXPECT_EQ(l.forge[0].w, (443 - 44) / 7);
  w.rect.w = 700;
  l = UI::exoticsLayout(w);
  EXPECT_EQ(l.buy[2].x, 100 + 700 - 188);
  EXPECT_EQ(l.buy[2].y, 50 + 92 + 116);
  EXPECT_EQ(l.sell[1].x, 100 + 700 - 98);
  EXPECT_EQ(l.amount.y, 50 + 352 - 64);
  EXPECT_EQ(l.plating.x, 100 + 328);
  EXPECT_EQ(l.forge[3].y, 50 + 352 - 34);
  EXPECT_EQ(l.rowTop, 50 + 76);
  EXPECT_EQ(l.rowHeight, 58);
}

class ExoticsTest : public ShopsTest {
 protected:
  void SetUp() override {
    ShopsTest::SetUp();
    // Dock at a star that trades some kinds of exotic matter but not all,
    // with a level-2 yard.
    for (int s = 0; s < game.starCount() && market < 0; ++s) {
      int traded = 0;
      for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) traded += exoticTargetStock(game.cluster.stars[s], k) > 0.0 ? 1 : 0;
      if (traded > 0 && traded < EXOTIC_KIND_COUNT) market = s;
    }
    ASSERT_GE(market, 0);
    player().star = market;
    setYard(market, 2);
    open(WindowKind::Exotics, market);
    l = UI::exoticsLayout(st.windows.back());
  }
  // Sets the reserve of kind k at the market star as of now.
  void setStock(int k, double units) {
    if (game.exoticStocks.empty()) {
      ExoticStock rec;
      rec.star = market;
      for (int i = 0; i < EXOTIC_KIND_COUNT; ++i) rec.stock[i] = game.exoticStockAt(market, i);
      game.exoticStocks.push_back(rec);
    }
    game.exoticStocks[0].stock[k] = units;
    game.exoticStocks[0].time = game.time;
  }
  int market = -1;
  UI::ExoticsLayout l;
};

TEST_F(ExoticsTest, NoBayKindsNotTradedAndTheEmptyAmount) {
  player().ship.exoticHoldCapacity = 0.0;
  player().credits = 1e12;
  draw();
  const SDL_Rect w = rect();
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 36, "CREDITS 1.00 T   BAY 0/0 UNITS", UI::P::red));
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 50, "NO CONTAINMENT BAY - EXOTIC MATTER CANNOT BE HELD", UI::P::red));
  EXPECT_TRUE(textAt(c, w.x + 18, w.y + w.h - 56, "MAX", UI::P::muted));
  int untraded = 0;
  for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) {
    EXPECT_EQ(c.at(l.buy[k].x, l.buy[k].y), rgba(UI::P::muted)) << k;  // no room: BUY off
    const int top = l.rowTop + l.rowHeight * k;
    const bool traded = game.exoticPriceAt(market, k) > 0.0;
    const std::string priceText = traded ? UI::creditsLabel(game.exoticPriceAt(market, k)) + " CR" : "NOT TRADED HERE";
    EXPECT_TRUE(textAt(c, w.x + 10, top,
                       UI::formatLine("%-11s %6.0F  %9.0F   %s", exoticDefs()[k].name.c_str(), 0.0,
                                      game.exoticStockAt(market, k), priceText.c_str()),
                       traded ? UI::P::text : UI::P::muted))
        << k;
    // A bar only where the kind is traded.
    EXPECT_EQ(c.at(w.x + 10, top + 26) != c.at(w.x + 300, top + 26), traded) << k;
    if (!traded) {
      EXPECT_EQ(c.at(l.sell[k].x, l.sell[k].y), rgba(UI::P::muted)) << k;
      ++untraded;
    }
  }
  EXPECT_GT(untraded, 0);
}

// The first kind the market star trades, and one it does not.
int tradedKind(const Game& g, int star, bool traded) {
  for (int k = 0; k < EXOTIC_KIND_COUNT; ++k)
    if ((exoticTargetStock(g.cluster.stars[star], k) > 0.0) == traded) return k;
  return -1;
}

double heldOf(const Ship& s, int k) { return k == 0 ? s.antimatter : (k == 1 ? s.neutronium : s.condensate); }

TEST_F(ExoticsTest, APressOnBuyWithNoBayCallsTheCommand) {
  player().ship.exoticHoldCapacity = 0.0;
  player().credits = 1e12;
  sel.agent = -1;
  const int k = tradedKind(game, market, true);
  ASSERT_GE(k, 0);
  // The button is drawn off, but the press still reaches the command, whose
  // refusal tells the player why.
  draw();
  EXPECT_EQ(c.at(l.buy[k].x, l.buy[k].y), rgba(UI::P::muted));
  EXPECT_TRUE(press(l.buy[k]));
  EXPECT_EQ(game.statusText, "no containment bay - refit first");
  EXPECT_EQ(heldOf(player().ship, k), 0.0);
  EXPECT_EQ(player().credits, 1e12);
  EXPECT_EQ(sel.agent, -1);
  // A kind the star does not trade, bought or sold.
  const int none = tradedKind(game, market, false);
  ASSERT_GE(none, 0);
  player().ship.exoticHoldCapacity = 50.0;
  player().ship.antimatter = none == 0 ? 5.0 : 0.0;
  player().ship.neutronium = none == 1 ? 5.0 : 0.0;
  player().ship.condensate = none == 2 ? 5.0 : 0.0;
  for (const SDL_Rect& button : {l.buy[none], l.sell[none]}) {
    game.statusText.clear();
    EXPECT_TRUE(press(button));
    EXPECT_EQ(game.statusText, "no exotics market here");
    EXPECT_EQ(heldOf(player().ship, none), 5.0);
  }
  EXPECT_EQ(sel.agent, -1);
}

TEST_F(ExoticsTest, AnEmptyAmountBuysTheMostPossible) {
  const int k = tradedKind(game, market, true);
  ASSERT_GE(k, 0);
  player().ship.exoticHoldCapacity = 40.0;
  player().credits = 1e12;
  setStock(k, exoticTargetStock(game.cluster.stars[market], k));
  sel.agent = -1;
  ASSERT_TRUE(st.amountText.empty());
  EXPECT_TRUE(press(l.buy[k]));
  EXPECT_EQ(game.statusText, "bought " + exoticDefs()[k].code);
  EXPECT_DOUBLE_EQ(heldOf(player().ship, k), 40.0);  // the whole bay
  EXPECT_LT(player().credits, 1e12);
  EXPECT_EQ(sel.agent, game.playerAgent);

  // A typed amount sells that much; the empty box then sells the rest.
  st.amountText = "15";
  sel.agent = -1;
  EXPECT_TRUE(press(l.sell[k]));
  EXPECT_EQ(game.statusText, "sold " + exoticDefs()[k].code);
  EXPECT_DOUBLE_EQ(heldOf(player().ship, k), 25.0);
  EXPECT_EQ(sel.agent, game.playerAgent);
  st.amountText.clear();
  EXPECT_TRUE(press(l.sell[k]));
  EXPECT_EQ(heldOf(player().ship, k), 0.0);
  // Nothing left: the refusal selects nothing.
  sel.agent = -1;
  EXPECT_TRUE(press(l.sell[k]));
  EXPECT_EQ(game.statusText, "nothing to sell");
  EXPECT_EQ(sel.agent, -1);
}

TEST_F(ExoticsTest, StockBarColours) {
  int k = 0;
  while (k < EXOTIC_KIND_COUNT && !(exoticTargetStock(game.cluster.stars[market], k) > 0.0)) ++k;
  ASSERT_LT(k, EXOTIC_KIND_COUNT);
  const double t = exoticTargetStock(game.cluster.stars[market], k);
  struct Case {
    double share;
    SDL_Color colour;
  };
  const Case cases[] = {{0.34, UI::P::red}, {0.35, UI::P::amber}, {0.79, UI::P::amber}, {0.8, UI::P::green},
                        {5.0, UI::P::green}};
  const SDL_Rect w = rect();
  const int barY = l.rowTop + l.rowHeight * k + 26;
  for (const Case& cs : cases) {
    setStock(k, cs.share * t);
    draw();
    EXPECT_EQ(c.at(w.x + 14, barY + 2), rgba(cs.colour)) << cs.share;
  }
  // A full bar at 1.2 t and above: its fill reaches the far end.
  EXPECT_EQ(c.at(w.x + 10 + 218, barY + 2), rgba(UI::P::green));
}

// The row's figures stay in their columns, in both languages: a reserve too
// long for its nine characters takes the short form (the units, or a power
// of ten for the largest stock a star keeps), leaving the blanks before the
// price clear; a price too long for the room before the row's buttons takes
// its shorter form, and so does a wallet too long for the window.
TEST_F(ExoticsTest, FiguresTooLongForTheirColumnsTakeTheShortForm) {
  const int k = tradedKind(game, market, true);
  ASSERT_GE(k, 0);
  player().ship.exoticHoldCapacity = 360.0;
  const struct {
    double reserve, level, wallet;
    const char* figure;  // the reserve as the row shows it
  } cases[] = {{123456789.0, 1.0, 1e6, "123456789"},
               {1.5e12, 1.0, 1e6, "1.5T"},
               {EXOTIC_STOCK_LIMIT, NUMBER_LIMIT, NUMBER_LIMIT, "1.0E50"}};
  const SDL_Rect w = rect();
  const int x = w.x + 10;
  const int top = l.rowTop + l.rowHeight * k;
  // The reserve's column holds characters 20 to 28 of the row; three blanks
  // follow it before the price.
  const SDL_Rect reserveColumn{x + 20 * UI::GLYPH_ADVANCE, top, 9 * UI::GLYPH_ADVANCE, 7};
  const SDL_Rect blanksAfter{x + 29 * UI::GLYPH_ADVANCE, top, 3 * UI::GLYPH_ADVANCE, 7};
  const SDL_Rect pastThePrices{l.buy[k].x - UI::GLYPH_ADVANCE, top, w.x + w.w - (l.buy[k].x - UI::GLYPH_ADVANCE), 7};
  const SDL_Rect pastTheWallet{w.x + w.w - 10, w.y + 36, 10, 7};
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (const auto& cs : cases) {
      SCOPED_TRACE(cs.figure);
      setStock(k, cs.reserve);
      game.clusterLevel = cs.level;
      player().credits = cs.wallet;
      UI::DrawRecording recording;
      draw();
      std::string row;
      for (const UI::DrawnItem& item : recording.items())
        if (item.kind == UI::DrawnItem::Text && item.rect.x == x && item.rect.y == top) row = item.text;
      EXPECT_NE(row.find(std::string(" ") + cs.figure + "   "), std::string::npos) << row;
      EXPECT_GT(colourCount(c, reserveColumn, UI::P::text), 0) << row;
      EXPECT_EQ(colourCount(c, blanksAfter, UI::P::text), 0) << row;
      EXPECT_EQ(colourCount(c, pastThePrices, UI::P::text), 0) << row;
      EXPECT_EQ(colourCount(c, pastTheWallet, UI::P::green), 0);
    }
  }
  I18N::setLang(I18N::Lang::English);
}

TEST_F(ExoticsTest, YardLevelOneAndPlatingShortOfNeutronium) {
  Ship& ship = player().ship;
  player().credits = 1e9;
  ship.exoticHoldCapacity = 90.0;
  ship.neutronium = 39.9;
  draw();
  const SDL_Rect w = rect();
  EXPECT_EQ(c.at(l.plating.x, l.plating.y), rgba(UI::P::muted));
  EXPECT_TRUE(press(l.plating));
  EXPECT_EQ(game.statusText, "needs neutronium in the containment bay");
  EXPECT_EQ(ship.neutronium, 39.9);

  setYard(market, 1);
  draw();
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + w.h - 92, "REFIT AND FORGE NEED A SHIPYARD - THIS SYSTEM HAS NONE",
                     UI::P::muted));
  EXPECT_EQ(c.at(l.containment.x, l.containment.y), rgba(UI::P::muted));
  EXPECT_EQ(c.at(l.forge[0].x, l.forge[0].y), rgba(UI::P::muted));
  EXPECT_TRUE(press(l.containment));
  EXPECT_EQ(game.statusText, "needs shipyard lvl 2 to fit containment");
}

TEST_F(ExoticsTest, EachForgeButtonForgesItsStat) {
  player().credits = 1e12;
  player().ship.exoticHoldCapacity = 360.0;
  const double* bonus[] = {&game.mindBonus,  &game.charmBonus, &game.frameBonus, &game.tacticsBonus,
                           &game.speedBonus, &game.sensorBonus, &game.luckBonus};
  for (int s = 0; s < CHROMOCORE_STAT_COUNT; ++s) {
    player().ship.condensate = 300.0;
    const double before = *bonus[s];
    const int cores = game.chromocoreCount;
    draw();
    EXPECT_EQ(c.at(l.forge[s].x, l.forge[s].y), rgba(UI::P::amber)) << s;
    EXPECT_TRUE(press(l.forge[s], s % 2 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT));
    EXPECT_EQ(game.chromocoreCount, cores + 1) << chromocoreStatLabel(s);
    EXPECT_GT(*bonus[s], before) << chromocoreStatLabel(s);
  }
}

TEST_F(ExoticsTest, AmountBoxCancelsARenameAndAwayOnlyTheBoxActs) {
  UI::startRename(st, home, "NEWNAME");
  EXPECT_TRUE(press(l.amount, SDL_BUTTON_RIGHT));  // only the left button starts the field
  EXPECT_FALSE(st.amountEditing);
  EXPECT_TRUE(press(l.amount));
  EXPECT_TRUE(st.amountEditing);
  EXPECT_EQ(st.renameStar, -1);
  UI::handleTextInput(st, "25");
  EXPECT_EQ(st.amountText, "25");
  draw();
  EXPECT_TRUE(textAt(c, rect().x + 18, rect().y + rect().h - 56, "25", UI::P::text));
  EXPECT_EQ(c.at(l.amount.x, l.amount.y), rgba(UI::P::accent));

  // Away from the star: any other press ends the editing and acts on nothing.
  player().star = home == market ? uiworld::foreignStar(game) : home;
  player().credits = 1e12;
  EXPECT_TRUE(press(l.containment));
  EXPECT_FALSE(st.amountEditing);
  EXPECT_TRUE(press(l.forge[2]));
  EXPECT_TRUE(game.statusText.empty());
  EXPECT_EQ(game.playerRefitLevel(false), 0);
  EXPECT_TRUE(press(l.amount));
  EXPECT_TRUE(st.amountEditing);
  draw();
  EXPECT_TRUE(textAt(c, rect().x + 10, rect().y + 50, "NOT ON SITE - DOCK HERE TO TRADE", UI::P::red) ||
              player().ship.exoticHoldCapacity <= 0.0);
  // Docked again, containment is bought with the wallet.
  player().star = market;
  EXPECT_TRUE(press(l.containment));
  EXPECT_EQ(game.statusText, "containment bay fitted");
  EXPECT_EQ(game.playerRefitLevel(false), 1);
}

// ---- Colony -------------------------------------------------------------------

constexpr int kDepositY = 124, kWithdrawY = 158, kTakeAllY = 192, kRenameY = 242, kAmountY = 84;

class ColonyTest : public ShopsTest {
 protected:
  void SetUp() override {
    ShopsTest::SetUp();
    colony = colonyAt(home);
    ASSERT_NE(colony, nullptr);
    open(WindowKind::Colony, home);
  }
  int col() { return rect().x + rect().w - 100; }
  bool pressAt(int dy, int button = SDL_BUTTON_LEFT) { return press(col(), rect().y + dy, button); }
  Colony* colony = nullptr;
};

TEST_F(ColonyTest, DepositEmptyAndUnreadableAmountsMoveTheWholeWallet) {
  for (const char* text : {"", "."}) {
    player().credits = 500.0;
    colony->vault = 10.0;
    sel.agent = -1;
    st.amountText = text;
    EXPECT_TRUE(pressAt(kDepositY));
    EXPECT_EQ(player().credits, 0.0) << '"' << text << '"';
    EXPECT_EQ(colony->vault, 510.0);
    EXPECT_EQ(sel.agent, game.playerAgent);
  }
  // A typed amount moves that much.
  player().credits = 500.0;
  st.amountText = "120";
  EXPECT_TRUE(pressAt(kDepositY));
  EXPECT_EQ(player().credits, 380.0);
}

TEST_F(ColonyTest, WithdrawAndTakeAllEmptyTheVault) {
  player().credits = 0.0;
  colony->vault = 300.0;
  st.amountText = "100";
  EXPECT_TRUE(pressAt(kWithdrawY));
  EXPECT_EQ(colony->vault, 200.0);
  EXPECT_TRUE(pressAt(kTakeAllY));  // the typed amount does not count here
  EXPECT_EQ(colony->vault, 0.0);
  EXPECT_EQ(player().credits, 300.0);
  colony->vault = 50.0;
  st.amountText.clear();
  EXPECT_TRUE(pressAt(kWithdrawY, SDL_BUTTON_RIGHT));
  EXPECT_EQ(colony->vault, 0.0);
  // Nothing to move: the selection is left alone.
  sel.agent = -1;
  EXPECT_TRUE(pressAt(kTakeAllY));
  EXPECT_EQ(sel.agent, -1);
}

TEST_F(ColonyTest, RenameRestartsFromTheStemAndEnterApplies) {
  const std::string stem = starNameStem(game.cluster.stars[home].name);
  st.amountEditing = true;
  EXPECT_TRUE(pressAt(kRenameY));
  EXPECT_FALSE(st.amountEditing);
  EXPECT_EQ(st.renameStar, home);
  EXPECT_EQ(st.renameText, stem);
  UI::handleTextInput(st, "XYZ");
  draw();
  EXPECT_TRUE(textAt(c, rect().x + rect().w - 168, rect().y + 238, stem + "XYZ_", UI::P::text));
  EXPECT_TRUE(textAt(c, rect().x + rect().w - 178, rect().y + 262, "ENTER APPLIES / ESC CANCELS", UI::P::accent));
  EXPECT_TRUE(pressAt(kRenameY));  // again: back to the stem
  EXPECT_EQ(st.renameText, stem);
  // The amount box takes over from the rename.
  EXPECT_TRUE(pressAt(kAmountY));
  EXPECT_TRUE(st.amountEditing);
  EXPECT_EQ(st.renameStar, -1);
  // Rename and apply with Enter.
  EXPECT_TRUE(pressAt(kRenameY));
  st.renameText = "Nova";
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_RETURN));
  EXPECT_EQ(game.cluster.stars[home].name, "Nova-" + std::to_string(home));
  // Another left press elsewhere cancels a rename; a right press on the box starts none.
  EXPECT_TRUE(pressAt(kRenameY));
  EXPECT_TRUE(press(rect().x + 40, rect().y + 200));
  EXPECT_EQ(st.renameStar, -1);
  EXPECT_TRUE(pressAt(kRenameY, SDL_BUTTON_RIGHT));
  EXPECT_EQ(st.renameStar, -1);
}

TEST_F(ColonyTest, AwayNothingIsCalledAndTheHintsSaySo) {
  player().star = uiworld::foreignStar(game);
  player().credits = 500.0;
  colony->vault = 40.0;
  for (int dy : {kDepositY, kWithdrawY, kTakeAllY, kRenameY}) EXPECT_TRUE(pressAt(dy));
  EXPECT_EQ(player().credits, 500.0);
  EXPECT_EQ(colony->vault, 40.0);
  EXPECT_EQ(st.renameStar, -1);
  EXPECT_TRUE(game.statusText.empty());
  draw();
  const SDL_Rect w = rect();
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 52, "NOT ON SITE - DOCK HERE TO ACT", UI::P::red));
  EXPECT_TRUE(textAt(c, w.x + w.w - 178, w.y + 262, "RENAME ON SITE ONLY", UI::P::muted));
  EXPECT_EQ(c.at(w.x + w.w - 178, w.y + 110), rgba(UI::P::muted));  // DEPOSIT off
}

TEST_F(ColonyTest, OwnedViewWithoutAColonyAndWithoutIncome) {
  colony->star = -5;  // the star keeps its owner but loses its colony
  draw();
  const SDL_Rect w = rect();
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 100, "UNMET NEEDS ", UI::P::muted));  // no INFRA line above it
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 118, "INCOME ", UI::P::muted));
  EXPECT_TRUE(textAt(c, w.x + 10 + UI::textWidth("INCOME ", 1), w.y + 118, "0 CR/Y", UI::P::green));
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 150, "IDLE - IT WILL START A BUILD WHEN FUNDED", UI::P::muted));
}

TEST_F(ColonyTest, OfferShortWalletSellerLineAndPurchase) {
  const int star = uiworld::foreignStar(game);
  ASSERT_TRUE(game.validFaction(game.cluster.stars[star].owner));
  player().star = star;
  player().credits = 1000.0;
  open(WindowKind::Colony, star);
  const SDL_Rect w = rect();
  const SystemPriceBreakdown price = game.systemPrice(star);
  draw();
  EXPECT_TRUE(textAt(c, w.x + 106, w.y + 162, UI::creditsLabel(price.total) + " CR", UI::P::red));
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 194, "PAID IN FULL TO THE SELLING FACTION", UI::P::muted));
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 207, "SHORT BY " + UI::creditsLabel(price.total - 1000.0) + " CR",
                     UI::P::red));
  EXPECT_TRUE(textAt(c, w.x + 106, w.y + 142, game.factions[game.cluster.stars[star].owner].name, UI::P::text));
  EXPECT_EQ(c.at(w.x + w.w - 178, w.y + 110), rgba(UI::P::muted));  // BUY SYSTEM off
  EXPECT_TRUE(press(w.x + w.w - 100, w.y + 125));
  EXPECT_EQ(game.statusText.rfind("buy blocked: need ", 0), 0u) << game.statusText;

  // A left press where the amount box would be starts the field although it is not drawn.
  EXPECT_TRUE(press(w.x + w.w - 100, w.y + kAmountY));
  EXPECT_TRUE(st.amountEditing);

  // Paid: the selection moves to the star and the player's ship; the owned view follows.
  player().credits = price.total + 5.0;
  sel = UI::HudSelection();
  EXPECT_TRUE(press(w.x + w.w - 100, w.y + 139));
  EXPECT_TRUE(game.playerOwnsStar(star));
  EXPECT_EQ(sel.star, star);
  EXPECT_EQ(sel.agent, game.playerAgent);
  EXPECT_EQ(UI::windowTitle(game, WindowKind::Colony, star), "COLONY / " + game.cluster.stars[star].name);
}

TEST_F(ColonyTest, OfferUnclaimedWithoutColonyOrIncome) {
  const int star = uiworld::foreignStar(game);
  setStarOwner(game, star, -1);
  game.clearingHouse = -1;
  for (Colony& col : game.colonies)
    if (col.star == star) col.star = -7;
  open(WindowKind::Colony, star);
  const SDL_Rect w = rect();
  draw();
  EXPECT_TRUE(textAt(c, w.x + 106, w.y + 142, "UNCLAIMED", UI::P::text));
  EXPECT_TRUE(textAt(c, w.x + 106, w.y + 128, "NONE", UI::P::text));
  EXPECT_TRUE(textAt(c, w.x + 106, w.y + 176, "NO WORKING ECONOMY YET", UI::P::muted));
  EXPECT_EQ(colourCount(c, SDL_Rect{w.x + 10, w.y + 194, 200, 7}, UI::P::muted), 0);  // no seller line
  EXPECT_TRUE(textAt(c, w.x + 10, w.y + 194, "SHORT BY ", UI::P::red));
}

TEST(PriceFactor, ColourBandsAndRightAlignment) {
  struct Case {
    double factor;
    SDL_Color colour;
  };
  const Case cases[] = {{1.0, UI::P::muted}, {1.08, UI::P::muted}, {1.09, UI::P::text}, {1.59, UI::P::text},
                        {1.6, UI::P::green}, {40.0, UI::P::green}};
  for (const Case& k : cases) {
    Canvas c(400, 20);
    UI::drawPriceFactor(c.r(), 10, 5, 300, "OWNER", "NOTE", k.factor);
    const std::string value = UI::formatLine("X%.2F", k.factor);
    EXPECT_TRUE(textAt(c, 310 - UI::textWidth(value, 1), 5, value, k.colour)) << k.factor;
    EXPECT_TRUE(textAt(c, 10, 5, "OWNER", UI::P::muted));
    EXPECT_TRUE(textAt(c, 106, 5, "NOTE", UI::P::text));
  }
}

// ---- shared -------------------------------------------------------------------

TEST(FormatLine, CutsAtACharacterStart) {
  // 255 bytes fit: a three-byte character starting at byte 253 is dropped whole.
  EXPECT_EQ(UI::formatLine("%s", (std::string(253, 'a') + "\xe2\x82\xac").c_str()), std::string(253, 'a'));
  EXPECT_EQ(UI::formatLine("%s", (std::string(254, 'a') + "\xd0\x96").c_str()), std::string(254, 'a'));
  EXPECT_EQ(UI::formatLine("%s", (std::string(253, 'a') + "\xd0\x96").c_str()), std::string(253, 'a') + "\xd0\x96");
  EXPECT_EQ(UI::formatLine("- %s (x%d)", "\xff\xfe", 3), "- \xff\xfe (x3)");
}

TEST_F(ShopsTest, NonFiniteAndHugeFiguresDrawSafely) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  setYard(home, 3);
  player().ship.exoticHoldCapacity = inf;
  player().ship.condensate = nan;
  player().ship.cargo = {{"Module: " + moduleDefs()[0].name, inf}, {"Module: " + moduleDefs()[1].name, -inf}};
  colonyAt(home)->vault = -1e300;
  game.markets[static_cast<std::size_t>(home)].strain = nan;
  int market = 0;
  while (market < game.starCount() && !game.exoticMarketAt(market)) ++market;
  ASSERT_LT(market, game.starCount());
  ExoticStock rec;
  rec.star = market;
  rec.stock[0] = nan;
  rec.stock[1] = 1e300;
  rec.stock[2] = -5.0;
  rec.time = game.time;
  game.exoticStocks.push_back(rec);
  for (double wallet : {nan, inf, -inf, -1e300, 1e300}) {
    player().credits = wallet;
    for (WindowKind kind : {WindowKind::Shipyard, WindowKind::ShipFit, WindowKind::Exotics, WindowKind::Colony}) {
      open(kind, home);
      st.shipyardConfirmClass = 2;
      draw();
      EXPECT_EQ(c.at(rect().x, rect().y + rect().h / 2), rgba(UI::P::accent)) << wallet;
    }
    open(WindowKind::Exotics, market);  // the reserves read NaN, huge and negative
    draw();
    EXPECT_EQ(c.at(rect().x, rect().y + rect().h / 2), rgba(UI::P::accent)) << wallet;
  }
  // The hold's huge and unbounded stacks read as clamped counts.
  open(WindowKind::ShipFit, home);
  player().credits = 0.0;
  draw();
  const int d = rect().y + 48 + 24 * static_cast<int>(player().ship.modules.size());
  EXPECT_TRUE(textAt(c, rect().x + 12, d + 24, "- " + moduleDefs()[0].name + " (x2147483647)", UI::P::text));
  EXPECT_EQ(colourCount(c, SDL_Rect{rect().x, d + 48, rect().w - 100, 8}, UI::P::text), 0);  // -inf: not listed
}

TEST_F(ShopsTest, DrawingEveryWindowInBothLanguagesChangesNoState) {
  setYard(home, 3);
  player().ship.modules = {0, 9999};
  player().ship.cargo.push_back({"Module: " + moduleDefs()[1].name, 2.0});
  st.shipyardConfirmClass = 3;
  st.renameStar = home;
  st.renameText = "\xff\xd0";
  const std::uint64_t before = worldhash::worldStateHash(game);
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (bool away : {false, true}) {
      player().star = away ? uiworld::foreignStar(game) : home;
      const std::uint64_t docked = worldhash::worldStateHash(game);
      for (WindowKind kind : {WindowKind::Shipyard, WindowKind::ShipFit, WindowKind::Exotics, WindowKind::Colony}) {
        for (int star : {home, uiworld::foreignStar(game), -1, 99999}) {
          open(kind, star);
          draw();
          EXPECT_TRUE(c.lit(rect().x + 12, rect().y + 30));
        }
      }
      EXPECT_EQ(worldhash::worldStateHash(game), docked);
    }
  }
  I18N::setLang(I18N::Lang::English);
  player().star = home;
  EXPECT_EQ(worldhash::worldStateHash(game), before);
}

}  // namespace
