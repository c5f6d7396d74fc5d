// Text fit of the selection, faction and objective panels and the System and
// Contracts windows: drawn alone in English and Russian, at 1200x900 and
// 800x600, in their telling states, they light no pixel outside their
// rectangle (a window's shadow allowed), every button label fits its button,
// and none of the drawing changes the world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/world_state_hash.h"
#include "panel_checks.h"
#include "text/i18n.h"
#include "ui/contracts_window.h"
#include "ui/hud.h"
#include "ui/panel_parts.h"
#include "ui/panels.h"
#include "ui/system_window.h"
#include "ui/ui.h"
#include "ui/windows.h"

using panelcheck::Canvas;
using panelcheck::litOutside;
using UI::WindowKind;

namespace {

constexpr int kFitFe = 25;

class PanelFitTest : public ::testing::Test {
 protected:
  Game game = panelcheck::smallWorld();
  // Wraps with the modulo, so when home is the last star, away is star 0; with a single star, away
  // would equal home.
  int home = game.agents[game.playerAgent].star;
  int away = (home + 1) % game.starCount();

  // The language is global state, and each test leaves it on Russian after its last pass, so it is
  // reset here to keep later tests in English.
  void TearDown() override { I18N::setLang(I18N::Lang::English); }
  Agent& player() { return game.agents[game.playerAgent]; }

  // Worst cases for width: long names, a contest, every whereabouts rule,
  // nine factions with the longest rank, every urgent alert.
  void widen() {
    // Faction 0 is contesting the home star and is almost done, so the star panel must fit a
    // contest line.
    game.cluster.stars[home].siegeFaction = 0;
    game.cluster.stars[home].siegeProgress = 0.995;
    while (game.factions.size() < 9) game.factions.emplace_back("Extra Power");
    game.resizeFactionReputation();
    game.reputation.assign(game.factions.size(), 0.0);
    game.reputation[0] = 999999.0;  // PRIME CARRIER
    game.reputation[1] = 250.0;
    Anomaly seen;
    seen.detected = true;
    game.anomalies = {seen};
    // A hull of 1.0 and a rescue target at agent 0 are meant to raise the urgent alerts and the
    // rescue whereabouts.
    player().ship.hull = 1.0;
    player().rescueTarget = 0;
  }
  // Runs the body four times (English at 1200x900 and 800x600, then Russian at both). SCOPED_TRACE
  // adds the language and width to any failure inside, for example "ru 800".
  void forEachLanguageAndScreen(const std::function<void(int W, int H)>& body) {
    for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
      I18N::setLang(lang);
      for (auto [W, H] : {std::pair{1200, 900}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::string(lang == I18N::Lang::Russian ? "ru " : "en ") + std::to_string(W));
        body(W, H);
      }
    }
  }
};

}  // namespace

TEST_F(PanelFitTest, HudPanelsStayInsideTheirRectangles) {
  widen();
  // Taken after widen(), so only the drawing below has to leave the hash unchanged.
  const std::uint64_t before = worldhash::worldStateHash(game);
  forEachLanguageAndScreen([&](int W, int H) {
    (void)H;
    // Each panel is placed at a fixed offset below the ship panel's top: the star panel at sy+116
    // and 150 high, the agent panel at sy+276 and 120 high.
    const int tw = UI::hudColumnWidth(W);
    const int sy = UI::hudShipPanelTop(game);
    // The star panel: docked with a contest, remote with and without knowledge.
    for (int star : {home, away, (home + 7) % game.starCount()}) {
      Canvas c(W, H);
      UI::drawStarPanel(c.r(), game, star, kFitFe, 12, sy + 116, tw);
      EXPECT_EQ(litOutside(c, SDL_Rect{12, sy + 116, tw, 150}, 0, 0), 0) << "star " << star;
    }
    // The in-transit case uses a copy, so the world whose hash is checked is never touched.
    Game transit = game;
    transit.agents[transit.playerAgent].ship.inTransit = true;
    for (int star : {home, away}) {
      Canvas c(W, H);
      UI::drawStarPanel(c.r(), transit, star, kFitFe, 12, sy + 116, tw);
      EXPECT_EQ(litOutside(c, SDL_Rect{12, sy + 116, tw, 150}, 0, 0), 0) << "star in transit " << star;
    }
    // The agent panel in each whereabouts rule.
    for (int rule = 0; rule < 4; ++rule) {
      Game g = game;
      Agent& a = g.agents[g.playerAgent];
      a.rescueTarget = rule == 0 ? 0 : -1;
      a.ship.inTransit = rule == 1 || rule == 2;
      a.ship.destination = rule == 1 ? -2 : 3;
      if (rule == 3) a.star = -1;
      a.ship.vx = 0.49;
      a.credits = 12345678.0;
      Canvas c(W, H);
      UI::drawAgentPanel(c.r(), g, g.playerAgent, 12, sy + 276, tw);
      EXPECT_EQ(litOutside(c, SDL_Rect{12, sy + 276, tw, 120}, 0, 0), 0) << "rule " << rule;
    }
    // The faction panel and the objectives.
    {
      Canvas c(W, H);
      // Called before the draw so each language and size starts from an empty summary cache.
      UI::resetFactionSummaryCache();
      UI::drawFactionPanel(c.r(), game, W - 260, 12, 248);
      EXPECT_EQ(litOutside(c, SDL_Rect{W - 260, 12, 248, UI::factionPanelHeight(game)}, 0, 0), 0);
    }
    // Every step's text, one at a time as the first open step.
    const std::vector<UI::ObjectiveStep> ladder = UI::objectiveLadder(game, 2);
    // The width minus its trailing spacing column must fit 248 − 34 − 1 = 213 pixels at scale 1.
    for (std::size_t i = 0; i < ladder.size(); ++i)
      EXPECT_LE(UI::textWidth(ladder[i].text, 1) - 1, 248 - 34 - 1) << ladder[i].text;
    for (const char* alert : {"RUN TO THE BEACON", "CLOSING ON THE HULL", "DISTRESS CALL: PRESS H"})
      EXPECT_LE(UI::textWidth(alert, 1) - 1, 248 - 34 - 1) << alert;
    Canvas c(W, H);
    UI::drawObjectivesPanel(c.r(), game, W);
    // The height is 30 plus 13 per row shown. Five rows give a rectangle 95 pixels high.
    const int rows = static_cast<int>(UI::objectiveRowsShown(UI::objectiveLadder(game)).size());
    EXPECT_EQ(litOutside(c, SDL_Rect{W - 260, UI::objectivesPanelTop(game), 248, 30 + 13 * rows}, 0, 0), 0);
  });
  EXPECT_EQ(worldhash::worldStateHash(game), before);
}

TEST_F(PanelFitTest, WindowsStayInsideTheirRectanglesAndLabelsFitButtons) {
  widen();
  // Rows of every kind on the home board.
  game.contracts.clear();
  const int pa = game.playerAgent;
  for (int t = 0; t < 8; ++t) {
    Contract k;
    k.id = 99990 + t;
    k.type = static_cast<ContractType>(t);
    k.originStar = home;
    k.targetStar = away;
    k.element = kFitFe;
    k.amount = 123456.0;
    k.reward = 9876543.0;
    k.deposit = 55555.0;
    k.dueTime = 444.0;
    k.payFactor = 1.7;
    // The first three are taken by the player and the other five are open, so both kinds of row
    // and button appear.
    k.takerAgent = t < 3 ? pa : -1;
    game.contracts.push_back(k);
  }
  const std::uint64_t before = worldhash::worldStateHash(game);
  forEachLanguageAndScreen([&](int W, int H) {
    // A star index of -1 opens the windows with no star selected.
    for (int star : {home, away, -1}) {
      UI::WindowState st;
      UI::HudSelection sel;
      sel.element = kFitFe;
      // Both windows are opened into one state, and the loop below draws each of them on its own
      // canvas.
      UI::openSystemWindow(st, star, W, H);
      UI::openContractsWindow(st, star, W, H);
      for (const UI::Window& w : st.windows) {
        Canvas c(W, H);
        if (w.kind == WindowKind::System) {
          UI::drawSystemWindow(c.r(), game, w, UI::WindowDrawInput{sel, st, true, UI::MouseState{}});
        } else {
          UI::drawContractsWindow(c.r(), game, w, UI::WindowDrawInput{sel, st, true, UI::MouseState{}});
        }
        // Unlike the HUD panels, which are allowed no spill at all, a window may light 4 and 5
        // extra pixels for its shadow.
        EXPECT_EQ(litOutside(c, w.rect, 4, 5), 0) << static_cast<int>(w.kind) << " star " << star;
      }
    }
  });
  // Labels: the visible part of the text (its width less the trailing
  // spacing column) inside the button, a blank pixel clear of each edge.
  const struct {
    UI::SystemButton button;
    std::vector<const char*> labels;
  } systemLabels[] = {
      {UI::SystemButton::Destination, {"DESTINATION", "EN ROUTE", "MOVING", "DOCKED", "DEST SET"}},
      {UI::SystemButton::Trade, {"TRADE"}},
      {UI::SystemButton::Jobs, {"JOBS"}},
      {UI::SystemButton::Colony, {"MY SYS", "COLONY", "C COLONY"}},
      {UI::SystemButton::Cargo, {"CARGO"}},
      {UI::SystemButton::Yard, {"YARD"}},
      {UI::SystemButton::Broker, {"BROKER"}},
      {UI::SystemButton::Exotics, {"EXOTICS"}},
  };
  UI::Window sys;
  // Button labels are checked only on the default rectangles at 1200x900, but in both languages.
  sys.rect = UI::defaultWindowRect(WindowKind::System, 1200, 900, 0);
  UI::Window jobs;
  jobs.rect = UI::defaultWindowRect(WindowKind::Contracts, 1200, 900, 0);
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (const auto& b : systemLabels)
      for (const char* label : b.labels)
        EXPECT_LE(UI::textWidth(label, 1) - 1, UI::systemButtonRect(sys, b.button).w - 4) << label;
    for (const char* label : {"DONE", "ROUTE", "WAIT SIGNAL", "WAIT", "ACCEPT", "ORIGIN"})
      EXPECT_LE(UI::textWidth(label, 1) - 1, UI::contractButtonRect(jobs, 0).w - 4) << label;
  }
  EXPECT_EQ(worldhash::worldStateHash(game), before);
}

TEST_F(PanelFitTest, NamesOfAnyBytesAndColoursOutOfRangeAreDrawnAsData) {
  // Built from an explicit length and a separate append, because a plain C-string constructor
  // would stop at the embedded null. The result holds conversion marks, high bytes, a null and a
  // trailing X.
  const std::string hostile = std::string("%s%n%d%%\xff\xfe\xc3", 11) + std::string(1, '\0') + "X";
  game.cluster.stars[home].name = hostile;
  game.cluster.stars[away].name = hostile;
  game.factions[0].name = hostile;
  // Components outside 0..255 must come back clamped: 999 gives 255, -40 gives 0, and alpha is
  // 255.
  game.factions[0].colorR = 999;
  game.factions[0].colorG = -40;
  game.agents[game.playerAgent].ship.name = hostile;
  game.agents[game.playerAgent].role = hostile;
  game.cluster.stars[home].role = hostile;
  // Faction 0 both owns and besieges the home star, so its name appears in the owner and contest
  // lines.
  game.cluster.stars[home].owner = 0;
  game.cluster.stars[home].siegeFaction = 0;
  game.cluster.stars[home].siegeProgress = 0.5;
  const SDL_Color clamped = UI::factionColour(game.factions[0]);
  EXPECT_EQ(clamped.r, 255);
  EXPECT_EQ(clamped.g, 0);
  EXPECT_EQ(clamped.a, 255);
  Contract k;
  k.id = 5;
  k.originStar = home;
  k.targetStar = away;
  k.element = kFitFe;
  game.contracts = {k};
  const std::uint64_t before = worldhash::worldStateHash(game);
  Canvas c(1200, 900);
  UI::HudSelection sel;
  sel.star = home;
  sel.agent = game.playerAgent;
  sel.element = kFitFe;
  UI::WindowState st;
  UI::openSystemWindow(st, home, 1200, 900);
  UI::openContractsWindow(st, home, 1200, 900);
  UI::resetFactionSummaryCache();
  // The HUD is drawn before the windows, with both windows open on the home star, and the hash
  // check after them covers both draws.
  UI::drawHud(c.r(), game, 1200, 900, sel);
  UI::drawWindows(c.r(), game, 1200, 900, sel, st, UI::MouseState{});
  EXPECT_EQ(worldhash::worldStateHash(game), before);
  // The name went in as an argument: the terms line carries it byte for byte.
  const std::string terms = UI::contractTermsText(game, game.contracts[0], 660);
  EXPECT_NE(terms.find(std::string("%s%n%d%%\xff\xfe\xc3", 11)), std::string::npos);
}
