// The System window: the owner, threat and route lines with their width
// rules, the live and remote views, the destination labels, every press area
// in both views, and that drawing changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/world_state_hash.h"
#include "panel_checks.h"
#include "text/i18n.h"
#include "ui/panels.h"
#include "ui/system_window.h"
#include "ui/ui.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/economy.h"
#include "world/element.h"

using panelcheck::Canvas;
using panelcheck::colourCount;
using panelcheck::rgba;
using panelcheck::textAt;
using UI::SystemButton;
using UI::WindowKind;

namespace {

// Canvas size in pixels, also passed to every press as the screen size so that presses and drawing
// use the same window rects.
constexpr int kSystemW = 1200;
constexpr int kSystemH = 900;
// Element index set as the HUD selection and used for the expected route and market texts; the
// matching symbol string "Fe" is passed on its own wherever a route text is built.
constexpr int kSystemFe = 25;
// NaN used to build route figures that systemRouteTexts must reject.
constexpr double kSystemNaN = std::numeric_limits<double>::quiet_NaN();

// Each test gets a fresh small world and a blank canvas, and draws or presses System windows built
// by window().
class SystemWindowTest : public ::testing::Test {
 protected:
  Game game = panelcheck::smallWorld();
  Canvas c{kSystemW, kSystemH};
  UI::WindowState st;
  UI::HudSelection sel;
  int home = game.agents[game.playerAgent].star;
  // The next star index, wrapped by starCount() so it is always a valid index; the tests use it as
  // the remote star.
  int away = (home + 1) % game.starCount();

  // Selects the element so that the route and market lines have an element to report on.
  void SetUp() override { sel.element = kSystemFe; }
  Agent& player() { return game.agents[game.playerAgent]; }
  // Builds a System window for a star at the default rect for the canvas; tests may then narrow
  // rect.w to force line wrapping.
  UI::Window window(int star) {
    UI::Window w;
    w.kind = WindowKind::System;
    w.star = star;
    w.rect = UI::defaultWindowRect(WindowKind::System, kSystemW, kSystemH, 0);
    return w;
  }
  // Clears first, so pixels left from an earlier draw cannot satisfy a later textAt or colourCount
  // check.
  void draw(const UI::Window& w) {
    c.clear();
    UI::drawSystemWindow(c.r(), game, w, UI::WindowDrawInput{sel, st, true, UI::MouseState{}});
  }
  // Button centre by integer halving, e.g. a rect at x 10 with width 21 gives x 20.
  SDL_Point centre(const UI::Window& w, SystemButton b) {
    const SDL_Rect r = UI::systemButtonRect(w, b);
    return SDL_Point{r.x + r.w / 2, r.y + r.h / 2};
  }
  // Sends a left press at the button centre straight to the System window handler and returns its
  // result; every test expects 1 from it, including presses on a bad star.
  int press(const UI::Window& w, SystemButton b) {
    const SDL_Point p = centre(w, b);
    return UI::handleSystemWindowMouseDown(st, game, w, sel,
                                           UI::MousePress{p.x, p.y, SDL_BUTTON_LEFT, kSystemW, kSystemH});
  }
  // A button is drawn: its border in the colour (enabled) or muted (disabled).
  bool buttonDrawn(const UI::Window& w, SystemButton b, SDL_Color colour, bool enabled) {
    const SDL_Rect r = UI::systemButtonRect(w, b);
    return c.at(r.x + r.w / 2, r.y) == rgba(enabled ? colour : UI::P::muted) &&
           c.at(r.x + r.w / 2, r.y + r.h - 1) == rgba(enabled ? colour : UI::P::muted);
  }
  // Expects the label centred in the rect: horizontally by its scale-1 width, vertically at (r.h -
  // 7) / 2, e.g. offset 6 for a rect 20 high.
  bool labelDrawn(const UI::Window& w, SystemButton b, const std::string& label, bool enabled) {
    const SDL_Rect r = UI::systemButtonRect(w, b);
    return textAt(c, r.x + (r.w - UI::textWidth(label, 1)) / 2, r.y + (r.h - 7) / 2, label,
                  enabled ? UI::P::text : UI::P::muted);
  }
  // Stores a combat report for the player's faction about the given star in the home star's signal
  // memory, timestamped at the current time.
  void addThreat(int star, double value) {
    SignalMemoryRecord r;
    r.type = SignalType::CombatReport;
    r.addresseeFaction = game.playerFaction;
    r.subjectStar = star;
    r.sentTime = game.time;
    r.value = value;
    game.signalMemory[home].push_back(r);
  }
  // First star whose exotic market flag equals trades, or -1 if none does; callers assert that a
  // star of each kind exists.
  int exoticStar(bool trades) {
    for (int s = 0; s < game.starCount(); ++s)
      if (game.exoticMarketAt(s) == trades) return s;
    return -1;
  }
};

}  // namespace

// Covers a negative index, one past the last star and a far larger value: each must draw only the
// header and the error line and leave everything at y + 60 and below free of text colour.
TEST_F(SystemWindowTest, BadStarShowsTheNoneWindowAndIgnoresPresses) {
  for (int star : {-1, game.starCount(), 1 << 30}) {
    const UI::Window w = window(star);
    draw(w);
    EXPECT_TRUE(textAt(c, w.rect.x + 8, w.rect.y + 7, "SYSTEM / NONE", UI::P::accent));
    EXPECT_TRUE(textAt(c, w.rect.x + 12, w.rect.y + 42, "NO SYSTEM SELECTED", UI::P::red));
    EXPECT_EQ(colourCount(c, SDL_Rect{w.rect.x, w.rect.y + 60, w.rect.w, w.rect.h - 60}, UI::P::text), 0);
    const std::uint64_t before = worldhash::worldStateHash(game);
    // Casts 0 through 7 to SystemButton; each press must be taken, open no window and leave the
    // world hash unchanged.
    for (int b = 0; b < 8; ++b) EXPECT_EQ(press(w, static_cast<SystemButton>(b)), 1);
    EXPECT_TRUE(st.windows.empty());
    EXPECT_EQ(worldhash::worldStateHash(game), before);
  }
}

TEST_F(SystemWindowTest, LiveViewLinesAndButtons) {
  const UI::Window w = window(home);
  const int X = w.rect.x, Y = w.rect.y, Bot = Y + w.rect.h;
  ClusterStar& s = game.cluster.stars[home];
  s.richElements = {};
  // Only the first five entries are looked at and invalid indices among them are dropped: 999 and
  // -1 go, leaving the symbols of kSystemFe, 7 and 0, while 1 and 2 fall past the limit.
  s.needElements = {999, -1, kSystemFe, 7, 0, 1, 2};
  Market& m = game.markets[home];
  m.needs.assign(10, 0.0);
  // Needs sum to 8, so the profile reads index 3 at 38% (3/8 rounded), then 2 and 1 at 25% each.
  m.needs[0] = 1, m.needs[1] = 2, m.needs[2] = 2, m.needs[3] = 3;
  m.strain = 0.25;
  // Drawing must not change the world, checked by hashing before and after.
  const std::uint64_t before = worldhash::worldStateHash(game);
  draw(w);
  EXPECT_EQ(worldhash::worldStateHash(game), before);
  const std::string owner = game.factions[game.playerKnownOwner(home)].name;
  // At the player's own star the owner line is green and reports a live age of 0Y.
  EXPECT_TRUE(textAt(c, X + 10, Y + 36, "OWNER " + owner + " / LIVE 0Y", UI::P::green));
  // No threats, then the route line at Y + 52 and the live view below it.
  const UI::SystemRouteTexts route = UI::systemRouteTexts(
      {game.agentRouteDistance(game.playerAgent, home), game.agentRouteTravelTime(game.playerAgent, home),
       game.agentRouteFuelNeeded(game.playerAgent, home), game.agentRouteFuelShortfall(game.playerAgent, home),
       game.agentRouteThreatRisk(game.playerAgent, home)},
      "Fe", game.playerRouteMarketConfidence(home, kSystemFe));
  // Built from the same route figures the window uses, so the test checks placement and colour
  // rather than the text itself.
  ASSERT_TRUE(route.valid);
  EXPECT_TRUE(textAt(c, X + 10, Y + 52, route.route, route.routeColour));
  const int y0 = Y + 68;
  EXPECT_TRUE(textAt(c, X + 10, y0, "ROLE " + s.role, UI::P::text));
  EXPECT_TRUE(textAt(c, X + 10, y0 + 18, "POP", UI::P::muted));
  EXPECT_TRUE(textAt(c, X + 10, y0 + 60, "DEF", UI::P::muted));
  // Checks the POP bar pixel only when the population is positive; otherwise the comparison is
  // with the pixel itself and always passes.
  EXPECT_EQ(c.at(X + 96, y0 + 18), s.population > 0 ? rgba(UI::P::green) : c.at(X + 96, y0 + 18));
  EXPECT_TRUE(textAt(c, X + 10, y0 + 78, "RICH -", UI::P::accent));
  const std::string need = UI::focusList(s.needElements, 5);
  EXPECT_EQ(need, std::string(elementDefinitions()[kSystemFe].symbol) + " " + elementDefinitions()[7].symbol + " " +
                      elementDefinitions()[0].symbol);
  EXPECT_TRUE(textAt(c, X + 164, y0 + 78, "NEED " + need, UI::P::red));
  EXPECT_TRUE(textAt(c, X + 10, y0 + 94, UI::demandLine(m.needs), UI::P::amber));
  // Strain 0.25 is shown as 25% and is still amber.
  EXPECT_TRUE(textAt(c, X + 10, y0 + 108, "UNMET NEEDS 25% - COLONY STARVING", UI::P::amber));
  EXPECT_TRUE(textAt(c, X + 10, y0 + 122, "MARKET LIVE/LOCAL CONF", UI::P::green));
  // Buttons of the live view.
  EXPECT_TRUE(labelDrawn(w, SystemButton::Destination, "DOCKED", true));
  // While docked, Destination reads DOCKED and is bordered muted but counts as enabled.
  EXPECT_TRUE(buttonDrawn(w, SystemButton::Destination, UI::P::muted, true));
  EXPECT_TRUE(buttonDrawn(w, SystemButton::Trade, UI::P::green, true));
  EXPECT_TRUE(buttonDrawn(w, SystemButton::Jobs, UI::P::accent, true));
  const bool mine = game.playerOwnsStar(home);
  EXPECT_TRUE(labelDrawn(w, SystemButton::Colony, mine ? "MY SYS" : "COLONY", true));
  EXPECT_TRUE(buttonDrawn(w, SystemButton::Colony, mine ? UI::P::green : UI::P::amber, true));
  EXPECT_TRUE(labelDrawn(w, SystemButton::Yard, "YARD", true));
  EXPECT_TRUE(buttonDrawn(w, SystemButton::Broker, UI::P::amber, true));
  // EXOTICS is drawn enabled only if this star has an exotic market.
  EXPECT_TRUE(labelDrawn(w, SystemButton::Exotics, "EXOTICS", game.exoticMarketAt(home)));
  // Exotics and Broker are placed from the window bottom, 66 and 38 pixels above it.
  EXPECT_EQ(UI::systemButtonRect(w, SystemButton::Exotics).y, Bot - 66);
  EXPECT_EQ(UI::systemButtonRect(w, SystemButton::Broker).y, Bot - 38);

  // Strain of exactly 0.02 draws no starving line; above 0.25 it is red.
  m.strain = 0.02;
  draw(w);
  // Body lines stack 14 pixels apart, so with no starving line the market line moves up from y0 +
  // 122 to y0 + 108.
  EXPECT_TRUE(textAt(c, X + 10, y0 + 108, "MARKET LIVE/LOCAL CONF", UI::P::green));
  m.strain = 0.26;
  draw(w);
  EXPECT_TRUE(textAt(c, X + 10, y0 + 108, "UNMET NEEDS 26% - COLONY STARVING", UI::P::red));
  // Needs not ten long, or no market: no demand profile.
  m.needs.resize(9);
  draw(w);
  // Without the demand line the market line moves up again, to y0 + 94.
  EXPECT_TRUE(textAt(c, X + 10, y0 + 94, "MARKET LIVE/LOCAL CONF", UI::P::green));
}

TEST_F(SystemWindowTest, DemandProfileAndFocusLists) {
  // With all needs equal the order is plain index order.
  EXPECT_EQ(UI::demandOrder(std::vector<double>(10, 1.0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Ten equal needs give 10% each; only the first three functions appear on the line.
  const std::string tenth = std::string(" 10%  ");
  EXPECT_EQ(UI::demandLine(std::vector<double>(10, 1.0)),
            std::string("DEMANDS ") + econFunctionCode(0) + tenth + econFunctionCode(1) + tenth + econFunctionCode(2) + tenth);
  std::vector<double> needs(10, 0.0);
  needs[0] = 1, needs[1] = 2, needs[2] = 2, needs[3] = 3;
  const std::vector<int> order = UI::demandOrder(needs);
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 3), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(UI::demandLine(needs), std::string("DEMANDS ") + econFunctionCode(3) + " 38%  " + econFunctionCode(2) +
                                       " 25%  " + econFunctionCode(1) + " 25%  ");
  // All-zero needs and needs of the wrong length both give only the prefix, and an eleven-long
  // vector gives an empty order.
  EXPECT_EQ(UI::demandLine(std::vector<double>(10, 0.0)), "DEMANDS ");
  EXPECT_EQ(UI::demandLine(std::vector<double>(3, 1.0)), "DEMANDS ");
  EXPECT_TRUE(UI::demandOrder(std::vector<double>(11, 1.0)).empty());

  // Each of these has no valid index within the first n entries, or n is zero or negative, so each
  // yields "-".
  EXPECT_EQ(UI::focusList({}, 5), "-");
  EXPECT_EQ(UI::focusList({-1, 118, 5000}, 5), "-");
  EXPECT_EQ(UI::focusList({25, 25}, 0), "-");
  EXPECT_EQ(UI::focusList({25, 25}, -3), "-");
  EXPECT_EQ(UI::focusList({0, 1, 2, 3, 4, 5, 6}, 5), "H He Li Be B");
  EXPECT_EQ(UI::focusList({0, -1, 1, 200, 2, 3}, 5), "H He Li");
}

TEST_F(SystemWindowTest, RouteReadoutFormsAndPlacement) {
  // Distance 4.25 shows as 4.2LY; shortfall 0.05 still reads OK, and confidence 1.7 is capped at
  // 100%.
  const UI::SystemRouteTexts ok = UI::systemRouteTexts({4.25, 12.0, 30.0, 0.05, 0.125}, "Fe", 1.7);
  ASSERT_TRUE(ok.valid);
  EXPECT_EQ(ok.route, "ROUTE 4.2LY 12.0Y FUEL 30 OK");
  // Risk 0.125 shows as 12% and is drawn muted.
  EXPECT_EQ(ok.risk, "RISK 12% MARKET Fe CONF 100%");
  EXPECT_EQ(rgba(ok.routeColour), rgba(UI::P::accent));
  EXPECT_EQ(rgba(ok.riskColour), rgba(UI::P::muted));
  // Shortfall 0.06 reads SHORT with the amount rounded to 0 and turns the route red; risk 0.5
  // turns amber, and a null element with zero confidence reads CONF NONE.
  const UI::SystemRouteTexts shortfall = UI::systemRouteTexts({4.25, 12.0, 30.0, 0.06, 0.5}, nullptr, 0.0);
  EXPECT_EQ(shortfall.route, "ROUTE 4.2LY 12.0Y FUEL 30 SHORT 0");
  EXPECT_EQ(shortfall.risk, "RISK 50% MARKET CONF NONE");
  EXPECT_EQ(rgba(shortfall.routeColour), rgba(UI::P::red));
  EXPECT_EQ(rgba(shortfall.riskColour), rgba(UI::P::amber));
  // Negative distance, time or fuel, NaN distance, shortfall or risk, and an infinite time (1e308
  // * 10 overflows) must each make the texts invalid.
  const UI::SystemRouteFigures bad[] = {{-1, 1, 1, 0, 0},   {1, -1, 1, 0, 0},   {1, 1, -1, 0, 0},
                                        {kSystemNaN, 1, 1, 0, 0}, {1, 1, 1, kSystemNaN, 0}, {1, 1, 1, 0, kSystemNaN},
                                        {1, 1e308 * 10, 1, 0, 0}};
  for (const auto& f : bad) EXPECT_FALSE(UI::systemRouteTexts(f, "Fe", 0.5).valid);

  // Placement: one line while both fit into W - 20 with 6 between them, in both languages.
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    // Moving the player away makes home the remote view with a real route to it.
    player().star = away;  // the route from a neighbour to home
    UI::Window w = window(home);
    const int pa = game.playerAgent;
    const UI::SystemRouteTexts t = UI::systemRouteTexts(
        {game.agentRouteDistance(pa, home), game.agentRouteTravelTime(pa, home), game.agentRouteFuelNeeded(pa, home),
         game.agentRouteFuelShortfall(pa, home), game.agentRouteThreatRisk(pa, home)},
        "Fe", game.playerRouteMarketConfidence(home, kSystemFe));
    ASSERT_TRUE(t.valid);
    UI::PlayerMarketView view;
    // The remote line under the route depends on whether the player has any market view of home,
    // so both wordings are allowed.
    const char* remoteLine = UI::playerMarketView(game, home, kSystemFe, view) ? "REMOTE SYSTEM DATA FROM SIGNALS"
                                                                         : "REMOTE SYSTEM DATA UNKNOWN UNTIL ARRIVAL";
    const int rw = UI::textWidth(t.route, 1), kw = UI::textWidth(t.risk, 1);
    // The same line holds while rw + 6 + kw fits in W - 20, so W = rw + kw + 26 is the narrowest
    // width that keeps risk beside the route.
    w.rect.w = rw + kw + 26;
    draw(w);
    EXPECT_TRUE(textAt(c, w.rect.x + 10 + rw + 6, w.rect.y + 52, t.risk, t.riskColour));
    EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 68, remoteLine, UI::P::muted));
    // One pixel narrower, risk wraps to Y + 68 and pushes the remote line down to Y + 84.
    w.rect.w = rw + kw + 25;
    draw(w);
    EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 68, t.risk, t.riskColour));
    EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 84, remoteLine, UI::P::muted));
  }
  // Restores English so later tests match the English labels.
  I18N::setLang(I18N::Lang::English);
}

TEST_F(SystemWindowTest, ThreatLineSplitsAtItsMeasuredWidth) {
  addThreat(home, 40.0);
  const int pf = game.playerFaction;
  // The one report added above must be the only known threat at home.
  ASSERT_EQ(game.factionKnownThreatCount(pf, home), 1);
  char full[96], head[96], tail[32];
  // Built with the same format and values the window shows, so the test compares layout rather
  // than the numbers.
  std::snprintf(full, sizeof full, "THREATS %d AGE %.0F RISK %.0F", 1, game.factionKnownThreatAge(pf, home),
                game.factionKnownThreatRisk(pf, home));
  std::snprintf(head, sizeof head, "THREATS %d AGE %.0F", 1, game.factionKnownThreatAge(pf, home));
  std::snprintf(tail, sizeof tail, "RISK %.0F", game.factionKnownThreatRisk(pf, home));
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    UI::Window w = window(home);
    w.rect.w = UI::textWidth(full, 1) + 19;  // exactly W - 19: split
    draw(w);
    EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 52, head, UI::P::red));
    EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 68, tail, UI::P::red));
    w.rect.w += 1;
    draw(w);
    EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 52, full, UI::P::red));
    // Kept on one line, nothing red may appear where the tail would have been.
    EXPECT_EQ(colourCount(c, SDL_Rect{w.rect.x + 10, w.rect.y + 68, 100, 8}, UI::P::red), 0);
  }
  I18N::setLang(I18N::Lang::English);
  // No player faction: no threat line.
  game.playerFaction = -1;
  UI::Window w = window(home);
  draw(w);
  EXPECT_EQ(colourCount(c, SDL_Rect{w.rect.x + 10, w.rect.y + 52, 200, 8}, UI::P::red), 0);
}

TEST_F(SystemWindowTest, RemoteViewAndDestinationLabels) {
  const UI::Window w = window(away);
  const int X = w.rect.x, Y = w.rect.y;
  draw(w);
  if (game.playerKnowsOwner(away)) {
    const int owner = game.playerKnownOwner(away);
    char line[160];
    // An owner index that is not a valid faction is reported as FREE, with the last-seen age
    // rounded to whole years.
    std::snprintf(line, sizeof line, "OWNER %s / LAST SEEN %.0FY",
                  game.validFaction(owner) ? game.factions[owner].name.c_str() : "FREE", game.playerKnownOwnerAge(away));
    EXPECT_TRUE(textAt(c, X + 10, Y + 36, line, UI::P::amber));
  } else {
    EXPECT_TRUE(textAt(c, X + 10, Y + 36, "OWNER UNKNOWN", UI::P::amber));
  }
  // Nothing heard of the star's market here: the unknown lines.
  UI::PlayerMarketView view;
  if (!UI::playerMarketView(game, away, kSystemFe, view)) {
    EXPECT_TRUE(textAt(c, X + 10, Y + 68, "REMOTE SYSTEM DATA UNKNOWN UNTIL ARRIVAL", UI::P::muted));
    EXPECT_TRUE(textAt(c, X + 10, Y + 84, "LAST-KNOWN OWNER MAY BE STALE", UI::P::amber));
    EXPECT_TRUE(textAt(c, X + 10, Y + 100, "MARKET UNKNOWN / NO SNAPSHOT", UI::P::muted));
  } else {
    EXPECT_TRUE(textAt(c, X + 10, Y + 68, "REMOTE SYSTEM DATA FROM SIGNALS", UI::P::muted));
    EXPECT_TRUE(textAt(c, X + 10, Y + 84, "LAST-KNOWN OWNER/MARKET MAY BE STALE", UI::P::amber));
    EXPECT_TRUE(textAt(c, X + 10, Y + 100, "MARKET SNAPSHOT", UI::P::accent));
  }
  // Away from the player's star, TRADE is drawn disabled while COLONY gets a C prefix and CARGO
  // stays enabled.
  EXPECT_TRUE(labelDrawn(w, SystemButton::Trade, "TRADE", false));
  EXPECT_TRUE(labelDrawn(w, SystemButton::Colony, "C COLONY", true));
  EXPECT_TRUE(buttonDrawn(w, SystemButton::Colony, UI::P::amber, true));
  EXPECT_TRUE(labelDrawn(w, SystemButton::Cargo, "CARGO", true));
  // In the remote view Yard, Broker and Exotics are not drawn at all, checked by counting pixels
  // in every colour they could use.
  for (SystemButton b : {SystemButton::Yard, SystemButton::Broker, SystemButton::Exotics}) {
    const SDL_Rect r = UI::systemButtonRect(w, b);
    EXPECT_EQ(colourCount(c, r, UI::P::accent) + colourCount(c, r, UI::P::amber) + colourCount(c, r, UI::P::violet) +
                  colourCount(c, r, UI::P::muted),
              0);
  }

  Agent& a = player();
  const struct {
    bool transit;
    int star, target;
    const char* label;
    SDL_Color colour;
  } cases[] = {{true, home, away, "EN ROUTE", UI::P::green},  {true, home, home, "MOVING", UI::P::red},
               {false, away, home, "DOCKED", UI::P::muted},   {false, home, away, "DEST SET", UI::P::green},
               {false, home, home, "DESTINATION", UI::P::accent}};
  for (const auto& k : cases) {
    a.ship.inTransit = k.transit;
    a.star = k.star;
    a.journeyTarget = k.target;
    const UI::SystemDestination d = UI::systemDestination(game, away);
    EXPECT_STREQ(d.label, k.label);
    EXPECT_EQ(rgba(d.colour), rgba(k.colour)) << k.label;
    draw(w);
    EXPECT_TRUE(labelDrawn(w, SystemButton::Destination, k.label, true)) << k.label;
    EXPECT_TRUE(buttonDrawn(w, SystemButton::Destination, k.colour, true)) << k.label;
  }
  // With no player agent the label falls back to DESTINATION and both it and CARGO are drawn
  // disabled.
  game.playerAgent = -1;
  EXPECT_STREQ(UI::systemDestination(game, away).label, "DESTINATION");
  draw(w);
  EXPECT_TRUE(labelDrawn(w, SystemButton::Destination, "DESTINATION", false));
  EXPECT_TRUE(labelDrawn(w, SystemButton::Cargo, "CARGO", false));
}

TEST_F(SystemWindowTest, PressesOpenTheStarsWindowsInBothViews) {
  const int exotic = exoticStar(true);
  const int plain = exoticStar(false);
  ASSERT_GE(exotic, 0);
  ASSERT_GE(plain, 0);
  for (bool docked : {true, false}) {
    const int star = docked ? home : away;
    const UI::Window w = window(star);
    auto opened = [&](WindowKind kind) {
      return !st.windows.empty() && st.windows.back().kind == kind && st.windows.back().star == star;
    };
    // Both window state and selection are reset per view so that opened() only sees windows from
    // this pass.
    st = UI::WindowState{};
    sel = UI::HudSelection{};
    EXPECT_EQ(press(w, SystemButton::Trade), 1);
    // TRADE opens a window only when docked; in the remote view it is still taken.
    EXPECT_EQ(opened(WindowKind::Trade), docked);
    st = UI::WindowState{};
    EXPECT_EQ(press(w, SystemButton::Jobs), 1);
    // Jobs follows playerCanOpenContractsAt; state is not reset after it, so later checks look
    // only at the last window.
    EXPECT_EQ(opened(WindowKind::Contracts), game.playerCanOpenContractsAt(star));
    // Colony opens in both views and selects the star.
    EXPECT_EQ(press(w, SystemButton::Colony), 1);
    EXPECT_TRUE(opened(WindowKind::Colony));
    EXPECT_EQ(sel.star, star);
    sel = UI::HudSelection{};
    // Cargo also selects the player's agent along with the star.
    EXPECT_EQ(press(w, SystemButton::Cargo), 1);
    EXPECT_EQ(st.windows.back().kind, WindowKind::Cargo);
    EXPECT_EQ(sel.star, star);
    EXPECT_EQ(sel.agent, game.playerAgent);
    // YARD and BROKER act where they are not drawn, too.
    EXPECT_EQ(press(w, SystemButton::Yard), 1);
    EXPECT_EQ(st.windows.back().kind, WindowKind::Shipyard);
    EXPECT_EQ(press(w, SystemButton::Broker), 1);
    EXPECT_TRUE(opened(WindowKind::Exchange));
  }
  // EXOTICS opens its window only at a star with an exotic market.
  for (int star : {exotic, plain}) {
    st = UI::WindowState{};
    EXPECT_EQ(press(window(star), SystemButton::Exotics), 1);
    EXPECT_EQ(!st.windows.empty() && st.windows.back().kind == WindowKind::Exotics, star == exotic);
  }

  // Without a player agent: no trade, cargo or yard, and no destination.
  st = UI::WindowState{};
  // The whole game is copied and restored so later steps get the player agent back.
  Game saved = game;
  game.playerAgent = -1;
  for (SystemButton b : {SystemButton::Destination, SystemButton::Trade, SystemButton::Cargo, SystemButton::Yard})
    EXPECT_EQ(press(window(home), b), 1);
  EXPECT_TRUE(st.windows.empty());
  game = saved;

  // A press in the body, off every button, is taken and does nothing.
  st = UI::WindowState{};
  // Opened through openSystemWindow and handleMouseDown so the general dispatch routes the press
  // to this window.
  UI::openSystemWindow(st, away, kSystemW, kSystemH);
  const UI::Window open = st.windows.back();
  const std::uint64_t before = worldhash::worldStateHash(game);
  EXPECT_TRUE(UI::handleMouseDown(
      st, game, sel, UI::MousePress{open.rect.x + 300, open.rect.y + 120, SDL_BUTTON_LEFT, kSystemW, kSystemH}));
  EXPECT_TRUE(UI::handleMouseDown(st, game, sel,
                                  UI::MousePress{open.rect.x + 79, open.rect.y + open.rect.h - 30, SDL_BUTTON_LEFT,
                                                 kSystemW, kSystemH}));  // between DESTINATION and TRADE
  // Both presses are taken without opening, closing or changing anything.
  EXPECT_EQ(st.windows.size(), 1u);
  EXPECT_EQ(worldhash::worldStateHash(game), before);
}

TEST_F(SystemWindowTest, DestinationPressSetsTheTargetLikeTheCommand) {
  const UI::Window w = window(away);
  // The global generator is saved and restored around the reference command, so the press draws
  // the same random numbers and the two world hashes can match.
  const std::mt19937 savedRng = rng;
  Game copy = game;
  ASSERT_TRUE(copy.setAgentDestination(copy.playerAgent, away));
  rng = savedRng;
  EXPECT_EQ(press(w, SystemButton::Destination), 1);
  EXPECT_EQ(worldhash::worldStateHash(game), worldhash::worldStateHash(copy));
  // A successful press selects the target star and the player's agent and opens no window.
  EXPECT_EQ(sel.star, away);
  EXPECT_EQ(sel.agent, game.playerAgent);
  EXPECT_TRUE(st.windows.empty());
  // Refused in transit: the status text says so and the selection stays.
  player().ship.inTransit = true;
  sel = UI::HudSelection{};
  EXPECT_EQ(press(w, SystemButton::Destination), 1);
  // A refused press leaves the reset selection, so sel.star stays -1.
  EXPECT_EQ(sel.star, -1);
  EXPECT_FALSE(game.statusText.empty());
}

TEST_F(SystemWindowTest, ColonySummaryLines) {
  int y = 100;
  // An invalid star draws nothing and leaves y unchanged.
  UI::drawLiveColonySummary(c.r(), game, -1, 10, y);
  EXPECT_EQ(y, 100);
  int star = -1;
  // Takes the last colony whose star is valid, then the first colony at that star, so col cannot
  // be null once the assert holds.
  for (const Colony& col : game.colonies)
    if (game.validStar(col.star)) star = col.star;
  ASSERT_GE(star, 0);
  Colony* col = nullptr;
  for (Colony& k : game.colonies)
    if (k.star == star) {
      col = &k;
      break;
    }
  col->queue.clear();
  // A vault of 1500 shows as 1.5 K, and two lines of 15 pixels each move y from 100 to 130.
  col->vault = 1500.0;
  UI::drawLiveColonySummary(c.r(), game, star, 10, y);
  EXPECT_EQ(y, 130);
  const bool owned = game.playerOwnsStar(star);
  EXPECT_TRUE(textAt(c, 10, 100,
                     "COLONY VAULT 1.5 K CR INCOME " + UI::creditsLabel(game.colonyIncomeAt(star)) + " CR/Y" +
                         (owned ? " - YOURS" : ""),
                     owned ? UI::P::green : UI::P::muted));
  EXPECT_TRUE(textAt(c, 10, 115, "QUEUE EMPTY / C COLONY", UI::P::muted));
  col->queue.emplace_back("DEFENSE", 800.0);
  // Progress 200 of cost 800 shows as 25%, and a non-empty queue turns the line amber.
  col->queue.back().progress = 200.0;
  c.clear();
  y = 100;
  UI::drawLiveColonySummary(c.r(), game, star, 10, y);
  EXPECT_TRUE(textAt(c, 10, 115, "QUEUE " + colonyQueueLabel(*col) + " 25% COST 800", UI::P::amber));
}
