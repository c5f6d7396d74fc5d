// The advisor overlay: its state machine (typewriter, tutorial, reports, the
// deep model), its script and its drawing, on the seed-42 world of the
// trading tests and a software canvas.
#include <cmath>
#include <limits>

#include "trading_world.h"
#include "ui/advisor.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

using tradingworld::Canvas;
using tradingworld::kH;
using tradingworld::kW;
using tradingworld::rgba;

class AdvisorTest : public tradingworld::TradingTest {
 protected:
  // Shorthand for the advisor's state inside the window state that every helper below reads and
  // writes.
  UI::VisualNovelState& vn() { return st.visualNovel; }
  // Runs one overlay update over dt seconds; the default of zero lets a test trigger arrival
  // checks and reports without revealing any text.
  void step(double dt = 0.0) { UI::updateVisualNovel(st, game, dt, kW, kH); }
  // Returns whether the overlay took the Return key. False means the key is left to the main loop,
  // as when the overlay is hidden.
  bool enter() { return UI::advanceVisualNovel(st, game, kW, kH); }
  // Plays the V key: it shows or hides the overlay and, once the tutorial is done, may run the
  // deep model.
  void toggle() { UI::toggleVisualNovel(st, game); }
  // Docking needs both fields: a star set while the hull is still in transit gives no report (see
  // the arrival test).
  void dockAt(int star) {
    player().star = star;
    player().ship.inTransit = false;
  }
  // Puts the overlay in the state a finished tutorial leaves: hidden, slide 30 (one past the last
  // tutorial slide) and the home star seen, so docking there gives no report. The home star is
  // only marked when there is a valid player agent, so the no-agent test can use this too.
  void finishTutorial() {
    vn() = UI::VisualNovelState{};
    vn().tutorialDone = true;
    vn().slide = 30;
    if (game.validAgent(game.playerAgent)) vn().seenStars.insert(home());
  }
  // First star index, scanning up from zero, whose exotic-market flag matches and which is not
  // `avoid`; -1 when no star qualifies.
  int starWhere(bool exotic, int avoid) {
    for (int s = 0; s < game.starCount(); ++s)
      if (s != avoid && game.exoticMarketAt(s) == exotic) return s;
    return -1;
  }
  // Counts open windows of one kind for one star, so a test can check that a cue opened exactly
  // one.
  int windowsOf(UI::WindowKind kind, int star) {
    int n = 0;
    for (const UI::Window& w : st.windows) n += w.kind == kind && w.star == star ? 1 : 0;
    return n;
  }
};

// ---- the state machine --------------------------------------------------------

TEST_F(AdvisorTest, TypewriterRevealsFiftyCodePointsASecond) {
  vn().visible = true;
  // At fifty code points a second, 0.25 s gives 12.5 code points, and only whole ones are shown.
  step(0.25);
  EXPECT_EQ(vn().slide, 0);
  EXPECT_EQ(vn().fullText, "Master, I am Aurelind - your AI core Agent.");
  EXPECT_EQ(vn().shownText, "Master, I am");  // 12.5 code points: 12 shown
  // A step backwards or not a number counts as no time at all.
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // -1, NaN and infinity are each fed in turn, and none may move the reveal past its 12 code
    // points.
    step(bad);
    EXPECT_EQ(vn().shownText, "Master, I am");
  }
  // In Russian the count is of code points, not bytes.
  I18N::setLang(I18N::Lang::Russian);
  // A fresh state restarts the line, so after 0.1 s exactly five code points are shown. In Russian
  // these are multi-byte UTF-8, so a byte count would stop mid-letter.
  st = UI::WindowState{};
  vn().visible = true;
  step(0.1);
  EXPECT_EQ(UI::textLength(vn().shownText), 5u);
  EXPECT_EQ(vn().shownText, UI::textPrefix(I18N::tr("Master, I am Aurelind - your AI core Agent."), 5));
}

TEST_F(AdvisorTest, ReturnRevealsThenAdvancesAndHiddenLeavesTheKeyFree) {
  // Nothing is visible yet, so the key must not be swallowed.
  EXPECT_FALSE(enter()) << "a hidden overlay leaves Return to the main loop";
  vn().visible = true;
  step(0.1);
  // The first Return on a partly shown line reveals all of it and stays on slide 0. The second
  // moves to slide 1 and resets `revealed` to zero.
  EXPECT_TRUE(enter());
  EXPECT_EQ(vn().slide, 0);
  EXPECT_EQ(vn().shownText, vn().fullText);
  EXPECT_TRUE(enter());
  EXPECT_EQ(vn().slide, 1);
  EXPECT_EQ(vn().fullText, "Congratulations on obtaining your trading licence!");
  EXPECT_EQ(vn().revealed, 0.0f);
}

TEST_F(AdvisorTest, VDuringTheTutorialHidesAndResumesAndAFreshStateStartsAtSlideZero) {
  vn().visible = true;
  step(0.1);
  enter();
  enter();
  ASSERT_EQ(vn().slide, 1);
  // Hiding keeps the slide, and the 1 s update below must not advance a hidden tutorial.
  toggle();
  EXPECT_FALSE(vn().visible);
  step(1.0);
  EXPECT_EQ(vn().slide, 1);
  toggle();
  EXPECT_TRUE(vn().visible);
  EXPECT_EQ(vn().slide, 1);
  // After a load: hidden, nothing seen; docking gives no report until the
  // tutorial has been gone through again; V starts it at slide 0.
  st = UI::WindowState{};
  EXPECT_FALSE(vn().visible);
  dockAt(starWhere(false, home()));
  step(0.1);
  EXPECT_FALSE(vn().visible);
  EXPECT_TRUE(vn().seenStars.empty());
  // After a reset, V restarts the script from slide 0 and not from where the old state had
  // reached.
  toggle();
  step(0.1);
  EXPECT_EQ(vn().slide, 0);
  EXPECT_EQ(vn().fullText, "Master, I am Aurelind - your AI core Agent.");
}

// A new game through all thirty slides: the lines in turn, the HUD marks, the
// windows the cues open, the end of the tutorial; the world is only read.
TEST_F(AdvisorTest, ScriptedTutorialFromANewGame) {
  // The world hash taken before the tutorial; at the end it must match, so the script only reads
  // the world.
  const std::uint64_t before = hash();
  vn().visible = true;
  step(0.016);
  const int star = home();
  // For each slide: check its line and HUD mark, reveal it, advance it, then count the windows the
  // next slide's cue opened.
  for (int slide = 0; slide < 30; ++slide) {
    ASSERT_EQ(vn().slide, slide);
    ASSERT_TRUE(vn().visible);
    // Slide 11's text is formatted from the cached local model, so the cache must be filled by the
    // time it is shown. The expected string is built with the same format and values.
    if (slide == 11) {
      ASSERT_TRUE(vn().localModelCached);
      const BestRun& run = vn().localModel;
      ASSERT_TRUE(run.found);
      const std::string& dest = game.cluster.stars[static_cast<std::size_t>(run.destStar)].name;
      char expected[512];
      std::snprintf(expected, sizeof expected,
                    "In %s they pay %.2f for it - %.1f ly, %.0f years under way, about %.0f Cr of profit. "
                    "Remember that name, Master: %s!",
                    dest.c_str(), run.sellPrice, run.distance, run.travelTime, run.profit, dest.c_str());
      EXPECT_EQ(vn().fullText, expected);
    } else {
      EXPECT_EQ(vn().fullText, UI::tutorialLine(game, slide)) << "slide " << slide;
    }
    EXPECT_FALSE(vn().fullText.empty());
    // HUD marks: 1 on slide 2, 6 on slide 3, 2 on slide 5 and 0 on every other slide.
    const int mark = slide == 2 ? 1 : slide == 3 ? 6 : slide == 5 ? 2 : 0;
    EXPECT_EQ(vn().cueHighlight, mark) << "slide " << slide;
    const std::size_t windowsBefore = st.windows.size();
    step(0.25);
    EXPECT_TRUE(enter());  // reveals
    EXPECT_EQ(vn().shownText, vn().fullText);
    EXPECT_TRUE(enter());  // advances
    const int opened = static_cast<int>(st.windows.size() - windowsBefore);
    const int next = slide + 1;
    // Advancing into slides 6, 7, 12 and 19 opens one window each. The checks after the loop show
    // these are one System, one Trade, one Cargo and one Contracts window at the home star.
    const bool opens = next == 6 || next == 7 || next == 12 || next == 19;
    EXPECT_EQ(opened, opens ? 1 : 0) << "slide " << next;
  }
  // Advancing past slide 29 hides the overlay, ends the tutorial and marks the home star seen.
  EXPECT_FALSE(vn().visible);
  EXPECT_TRUE(vn().tutorialDone);
  EXPECT_EQ(vn().seenStars.count(star), 1u);
  EXPECT_EQ(windowsOf(UI::WindowKind::System, star), 1);
  EXPECT_EQ(windowsOf(UI::WindowKind::Trade, star), 1);
  EXPECT_EQ(windowsOf(UI::WindowKind::Cargo, star), 1);
  EXPECT_EQ(windowsOf(UI::WindowKind::Contracts, star), 1);
  EXPECT_EQ(hash(), before);

  // Docked at the same star: no report; at another: the market report.
  step(0.1);
  // The home star is already seen, so an update there brings no report.
  EXPECT_FALSE(vn().visible);
  const int other = starWhere(false, star);
  dockAt(other);
  step(0.1);
  EXPECT_TRUE(vn().visible);
  // Slide 100 is the market report for a newly seen star. Two Returns reveal it and then close it.
  EXPECT_EQ(vn().slide, 100);
  EXPECT_EQ(vn().fullText, UI::tutorialLine(game, 100));
  EXPECT_TRUE(enter());
  EXPECT_TRUE(enter());
  EXPECT_FALSE(vn().visible);
}

// The first high-tech port runs slides 110 to 112. Closing the last one opens the Exotics window
// for that star.
TEST_F(AdvisorTest, FirstDockingAtAHighTechPortIntroducesItOnce) {
  finishTutorial();
  const int exotic = starWhere(true, home());
  ASSERT_GE(exotic, 0);
  dockAt(exotic);
  step(0.1);
  EXPECT_TRUE(vn().visible);
  EXPECT_EQ(vn().slide, 110);
  // The pop-up frame shows no text; typing starts on the next update.
  EXPECT_TRUE(vn().shownText.empty()) << "no typewriter step on the frame it pops up";
  for (int expected : {111, 112}) {
    // Each pair of Returns reveals the current slide, then moves to the next one.
    enter();
    EXPECT_TRUE(enter());
    EXPECT_EQ(vn().slide, expected);
    EXPECT_TRUE(vn().visible);
  }
  enter();
  EXPECT_TRUE(enter());
  EXPECT_FALSE(vn().visible);
  EXPECT_EQ(windowsOf(UI::WindowKind::Exotics, exotic), 1);
  // That star counts as seen: no market report follows there.
  step(0.1);
  EXPECT_FALSE(vn().visible);
  // A second high-tech port gives the market report, not the introduction.
  const int second = [&] {
    for (int s = exotic + 1; s < game.starCount(); ++s)
      if (game.exoticMarketAt(s)) return s;
    return -1;
  }();
  ASSERT_GE(second, 0);
  dockAt(second);
  step(0.1);
  EXPECT_EQ(vn().slide, 100);
}

// Arrival reports show even when the overlay was hidden. The deep model (slide 101) holds the
// screen until V hides it, and then the report that was waiting appears.
TEST_F(AdvisorTest, ArrivalReportsPopUpWhileHiddenButNotOverTheDeepModel) {
  finishTutorial();
  const int a = starWhere(false, home());
  dockAt(a);
  step(0.1);
  EXPECT_TRUE(vn().visible);
  EXPECT_EQ(vn().slide, 100);
  enter();
  enter();
  ASSERT_FALSE(vn().visible);
  // In transit nothing is reported.
  player().ship.inTransit = true;
  player().star = starWhere(false, a);
  step(0.1);
  EXPECT_FALSE(vn().visible);
  dockAt(a);
  // V while hidden: the deep model; a new star does not interrupt it.
  toggle();
  EXPECT_TRUE(vn().visible);
  EXPECT_EQ(vn().slide, 101);
  const int b = [&] {
    for (int s = 0; s < game.starCount(); ++s)
      if (s != a && s != home() && !game.exoticMarketAt(s)) return s;
    return -1;
  }();
  dockAt(b);
  step(0.1);
  // Docking at b while the deep model is up leaves slide 101 in place.
  EXPECT_EQ(vn().slide, 101);
  toggle();
  EXPECT_FALSE(vn().visible) << "V hides the deep model";
  step(0.1);
  // The arrival at b is still pending after the hide, so the next update brings its report.
  EXPECT_EQ(vn().slide, 100) << "once hidden, the arrival report comes";
  EXPECT_TRUE(vn().visible);
}

TEST_F(AdvisorTest, NoPlayerAgentGivesNoReportsAndOpensNoWindows) {
  // Without a player agent the script still runs, but it opens no windows, fills the star name
  // with "Unknown Node" and gives empty report lines.
  game.playerAgent = -1;
  vn().visible = true;
  step(0.1);
  for (int i = 0; i < 6; ++i) {
    enter();
    enter();
  }
  // Six pairs of Returns reach slide 6. Its cue would open a window, and with no hull it opens
  // none.
  EXPECT_EQ(vn().slide, 6);
  EXPECT_TRUE(st.windows.empty());
  EXPECT_NE(vn().fullText.find("Unknown Node"), std::string::npos);
  finishTutorial();
  step(0.1);
  EXPECT_FALSE(vn().visible);
  toggle();
  // V with no hull only shows the overlay; no model runs and the status text is untouched.
  EXPECT_TRUE(vn().visible) << "no deep model without a hull: simply shown";
  EXPECT_EQ(game.statusText, "");
  EXPECT_EQ(UI::tutorialLine(game, 100), "");
  EXPECT_EQ(UI::tutorialLine(game, 101), "");
  EXPECT_EQ(UI::tutorialLine(game, 10).rfind("The local model finds nothing here", 0), 0u);
  EXPECT_EQ(UI::tutorialLine(game, 11).rfind("Where to sell is a question the ledger answers", 0), 0u);
}

// ---- the deep model -------------------------------------------------------------

TEST_F(AdvisorTest, DeepModelBurnsOnePercentOfAFullElementBunker) {
  // Runs once with no antimatter and once with 90. Each pass starts from a fresh prototype world
  // and state, so the first run's burn does not carry into the second.
  for (double antimatter : {0.0, 90.0}) {
    SCOPED_TRACE(antimatter);
    game = tradingworld::prototype();
    st = UI::WindowState{};
    finishTutorial();
    Ship& ship = player().ship;
    ship.antimatter = antimatter;
    const MixSummary mix = summarize(ship.fuel, ship.driveIndex);
    ASSERT_GT(mix.mass, 0.0);
    // The mass a full bunker of this mix would hold: density (mass over volume) times the tank
    // volume. One percent of that is what the run must burn, whatever the current fill.
    const double full = mix.mass / mix.volume * shipFuelTankVolume(ship);
    Game reference = game;
    toggle();
    const double burned = mix.mass - summarize(ship.fuel, ship.driveIndex).mass;
    EXPECT_NEAR(burned, 0.01 * full, 1e-9 * full);
    EXPECT_EQ(ship.antimatter, antimatter) << "the catalyst is not burned";
    char status[64];
    // The status prints the burned mass with three decimals, the same way the game formats it.
    std::snprintf(status, sizeof status, "model run: %.3F fuel burned", burned);
    EXPECT_EQ(game.statusText, status);
    EXPECT_EQ(vn().slide, 101);
    EXPECT_TRUE(vn().visible);
    EXPECT_EQ(vn().seenStars.count(home()), 1u);
    ASSERT_FALSE(ship.cargo.empty()) << "the burn leaves products";
    // Only the bunker, the hold and the status text changed.
    Agent& refPlayer = reference.agents[static_cast<std::size_t>(reference.playerAgent)];
    refPlayer.ship.fuel = ship.fuel;
    refPlayer.ship.cargo = ship.cargo;
    reference.statusText = game.statusText;
    EXPECT_EQ(worldhash::worldStateHash(reference), hash());

    // A second run: products join the entries of the same name; a foreign
    // entry stays first and untouched.
    ship.cargo.insert(ship.cargo.begin(), Resource("Module: Scanner", 1.0));
    const std::vector<Resource> held = ship.cargo;
    // Hidden first, so V runs the model again instead of hiding the overlay.
    vn().visible = false;
    toggle();
    ASSERT_EQ(ship.cargo.size(), held.size());
    EXPECT_EQ(ship.cargo[0].amount, 1.0);
    // Products join the existing entries of the same name: the hold keeps its length and each
    // product entry grows.
    for (std::size_t i = 1; i < held.size(); ++i) {
      EXPECT_EQ(ship.cargo[i].name, held[i].name);
      EXPECT_GT(ship.cargo[i].amount, held[i].amount);
    }
  }
}

TEST_F(AdvisorTest, DeepModelWithADryBunkerIsRefused) {
  finishTutorial();
  // With an empty bunker V refuses the run (slide 102), sets the refusal status and leaves the
  // hold empty.
  player().ship.fuel.clear();
  toggle();
  EXPECT_EQ(vn().slide, 102);
  EXPECT_TRUE(vn().visible);
  EXPECT_EQ(game.statusText, "model run refused: bunker dry");
  EXPECT_EQ(vn().fullText, UI::tutorialLine(game, 102));
  EXPECT_TRUE(player().ship.cargo.empty());
  toggle();
  EXPECT_FALSE(vn().visible);
}

// ---- the script -------------------------------------------------------------------

TEST_F(AdvisorTest, LocalModelLineTurnsOnASupplyRatioAbove105) {
  // A hand-built model state, so slide 10 is formatted from chosen numbers and not from the world.
  UI::VisualNovelState state;
  state.localModelCached = true;
  state.localModel.found = true;
  state.localModel.element = elementIndex("Fe");
  state.localModel.destStar = 5;
  state.localModel.unitCost = 3.5;
  UI::TutorialCue cue;
  // A supply ratio of exactly 1.05 gives the short line. 1.06 gives the long one, and %.1f prints
  // 1.06 as "1.1".
  state.localModel.supplyRatio = 1.05;
  EXPECT_EQ(UI::getTutorialText(game, 10, cue, state), "The local model says: take Iron - here it goes for a mere 3.50 Cr.");
  state.localModel.supplyRatio = 1.06;
  EXPECT_EQ(UI::getTutorialText(game, 10, cue, state),
            "The local model says: take Iron. This port digs up 1.1 times more of it than it burns, so it goes for "
            "a mere 3.50 Cr.");
  // An element outside the catalogue is "isotopes"; a destination that is not
  // a star reads as nothing found (slides 10 and 11 alike).
  state.localModel.element = 999;
  EXPECT_NE(UI::getTutorialText(game, 10, cue, state).find("take isotopes."), std::string::npos);
  // destStar equal to starCount is one past the last star, so both slide 10 and slide 11 read as
  // nothing found.
  state.localModel.destStar = game.starCount();
  EXPECT_EQ(UI::getTutorialText(game, 10, cue, state).rfind("The local model finds nothing", 0), 0u);
  EXPECT_EQ(UI::getTutorialText(game, 11, cue, state).rfind("Where to sell", 0), 0u);
  // Slide 11 alone (no slide 10 in the same state) points to the exchange.
  EXPECT_EQ(UI::tutorialLine(game, 11).rfind("Where to sell is a question the ledger answers", 0), 0u);
}

TEST_F(AdvisorTest, MarketReportFallbacks) {
  // With no credits no run can pay, so every line below is a fallback.
  player().credits = 0.0;  // no run pays from an empty purse
  const int star = home();
  const std::string surplusName = UI::elementNameAt(UI::localSurplusElement(game, star));
  ASSERT_GE(UI::localSurplusElement(game, star), 0);
  EXPECT_EQ(UI::tutorialLine(game, 100).rfind("No report yet, Master: this is the only market we have seen. They "
                                              "have a surplus of " + surplusName, 0),
            0u);
  // Surveying one more market makes two seen, which switches from "No report yet" to the line with
  // the market count.
  game.observeMarketForFaction(game.playerFaction, (star + 1) % game.starCount());
  ASSERT_EQ(game.playerSurveyedMarketCount(), 2);
  EXPECT_NE(UI::tutorialLine(game, 100).find("They do have a surplus of " + surplusName), std::string::npos);
  // Propellant at 2 %: the dry-tanks line (slides 100 and 101 alike).
  Ship& ship = player().ship;
  // Scales every propellant entry by 0.02 over the current fill. The assert then checks the fill
  // is really below 3 %.
  for (Resource& r : ship.propellant) r.amount *= 0.02 / shipPropellantFill(ship);
  ASSERT_LT(shipPropellantFill(ship), 0.03);
  EXPECT_EQ(UI::tutorialLine(game, 100).rfind("The tanks are dry, Master.", 0), 0u);
  EXPECT_EQ(UI::tutorialLine(game, 101).rfind("The tanks are dry, Master.", 0), 0u);
  // Without a surplus element: the shorter line, whatever the tanks hold.
  Market& m = game.markets[static_cast<std::size_t>(star)];
  // All-zero production leaves no element in surplus, so the line loses its surplus clause
  // whatever the tanks hold.
  std::fill(m.production.begin(), m.production.end(), 0.0);
  EXPECT_EQ(UI::tutorialLine(game, 100),
            "Nothing worth the fuel, Master: of the 2 markets we have seen, none pays for a run from here.");
  game.observeMarketForFaction(game.playerFaction, (star + 2) % game.starCount());
  // An emptied production vector must also give no surplus. A third survey lifts the count to 3.
  game.markets[static_cast<std::size_t>(star)].production.clear();
  EXPECT_EQ(UI::tutorialLine(game, 100),
            "Nothing worth the fuel, Master: of the 3 markets we have seen, none pays for a run from here.");
}

TEST_F(AdvisorTest, LocalSurplusElementRules) {
  const int star = home();
  Market& m = game.markets[static_cast<std::size_t>(star)];
  // Production equal to demand makes every ratio exactly 1, and 1 is not enough for a surplus.
  for (std::size_t i = 0; i < m.production.size(); ++i) m.production[i] = m.demandRate[i];  // all ratios 1
  EXPECT_EQ(UI::localSurplusElement(game, star), -1) << "a ratio of exactly 1 is no surplus";
  // Two elements at the same ratio: the lower index stays.
  const int lo = 3, hi = 9;
  // Both elements get ratio 6 / 2 = 3. hi is written first, so the lower index wins on the tie and
  // not by being set last.
  for (int e : {hi, lo}) {
    m.stock[static_cast<std::size_t>(e)].amount = 10.0;
    m.demandRate[static_cast<std::size_t>(e)] = 2.0;
    m.production[static_cast<std::size_t>(e)] = 6.0;
    m.prices[static_cast<std::size_t>(e)] = 1.0;
  }
  EXPECT_EQ(UI::localSurplusElement(game, star), lo);
  // Skipped: no stock, no price, no demand.
  struct Case { const char* what; int field; double value; };
  // Each case spoils one field of `lo` in a copy of the world, and `hi` must then win. The
  // thresholds sit around stock 1, a price near zero and demand near zero.
  for (const Case c : {Case{"stock below 1", 0, 0.5}, Case{"price 0.001", 1, 0.001}, Case{"demand 1e-6", 2, 1e-6}}) {
    Game g = game;
    Market& mm = g.markets[static_cast<std::size_t>(star)];
    // Picks the field a case changes by index: 0 stock, 1 price, 2 demand.
    double* fields[3] = {&mm.stock[lo].amount, &mm.prices[lo], &mm.demandRate[lo]};
    *fields[c.field] = c.value;
    EXPECT_EQ(UI::localSurplusElement(g, star), hi) << c.what;
  }
  // Star indices -1 and starCount lie outside the map and give -1, not a read past the markets.
  EXPECT_EQ(UI::localSurplusElement(game, -1), -1);
  EXPECT_EQ(UI::localSurplusElement(game, game.starCount()), -1);
  EXPECT_EQ(UI::elementNameAt(-1), "isotopes");
  EXPECT_EQ(UI::elementNameAt(static_cast<int>(elementCount())), "isotopes");
  EXPECT_EQ(UI::elementNameAt(elementIndex("Fe")), "Iron");
}

TEST_F(AdvisorTest, SlidesWithoutALineAreEmptyAndTheCueIsClearedEachTime) {
  UI::VisualNovelState state;
  // The listed slides sit just outside the scripted ranges 0–29, 100–102 and 110–112, plus values
  // far away. Each starts with a non-zero cue that must come back cleared.
  for (int slide : {-1, -100, 30, 50, 99, 103, 109, 113, 1000}) {
    UI::TutorialCue cue{6, true, 4};
    EXPECT_EQ(UI::getTutorialText(game, slide, cue, state), "") << slide;
    EXPECT_EQ(cue.highlight, 0);
    EXPECT_FALSE(cue.openWindow);
    EXPECT_EQ(cue.windowKind, 0);
  }
  struct Cue { int slide, highlight; bool open; int kind; };
  // Expected cue for each listed slide: the HUD mark, whether a window opens and the window-kind
  // number.
  for (const Cue c : {Cue{2, 1, false, 0}, Cue{3, 6, false, 0}, Cue{5, 2, false, 0}, Cue{6, 0, true, 0},
                      Cue{7, 0, true, 1}, Cue{12, 0, true, 4}, Cue{19, 0, true, 2}, Cue{100, 0, false, 0}}) {
    UI::TutorialCue cue{9, true, 9};
    UI::getTutorialText(game, c.slide, cue, state);
    EXPECT_EQ(cue.highlight, c.highlight) << c.slide;
    EXPECT_EQ(cue.openWindow, c.open) << c.slide;
    EXPECT_EQ(cue.windowKind, c.kind) << c.slide;
  }
}

TEST_F(AdvisorTest, StarNamesGoInAsArgumentsAndAreCutAtACharacter) {
  ClusterStar& star = game.cluster.stars[static_cast<std::size_t>(home())];
  // A name holding printf conversions must appear unchanged, so it goes in as an argument and not
  // as part of the format.
  star.name = "100%s %d %n";
  EXPECT_EQ(UI::tutorialLine(game, 6),
            "Your vessel is currently at 100%s %d %n. You can access a model of local star system here.");
  I18N::setLang(I18N::Lang::Russian);
  // 200 two-byte letters after 0 to 3 ASCII bytes move where the 255-byte limit falls. The line
  // must end at 254 or 255 bytes, on a whole character, and decode as valid UTF-8.
  for (std::size_t pad = 0; pad < 4; ++pad) {
    star.name = std::string(pad, 'x');
    for (int i = 0; i < 200; ++i) star.name += "Ж";
    const std::string line = UI::tutorialLine(game, 6);
    EXPECT_LE(line.size(), 255u);
    EXPECT_GE(line.size(), 254u);
    EXPECT_EQ(UI::textPrefix(line, UI::textLength(line)), line);
    // A last byte of the form 11xxxxxx would be a lead byte with its continuation cut off.
    EXPECT_NE(static_cast<unsigned char>(line.back()) & 0xC0, 0xC0) << "no character is cut in half";
    unsigned int cp = 0;
    bool valid = true;
    for (std::size_t i = 0; i < line.size();) {
      i += UI::decodeUtf8Step(line, i, cp, valid);
      EXPECT_TRUE(valid);
    }
  }
}

// Each scripted line must change when the language is Russian. The format keys of variants the
// world did not reach are checked through the translator directly.
TEST_F(AdvisorTest, EveryLineIsTranslatedInRussian) {
  std::vector<int> slides;
  for (int i = 0; i < 30; ++i) slides.push_back(i);
  for (int i : {100, 101, 102, 110, 111, 112}) slides.push_back(i);
  for (int slide : slides) {
    I18N::setLang(I18N::Lang::English);
    const std::string english = UI::tutorialLine(game, slide);
    I18N::setLang(I18N::Lang::Russian);
    EXPECT_NE(UI::tutorialLine(game, slide), english) << "slide " << slide;
  }
  // The formats and lines of the variants not reached above.
  for (const char* key : {
           "The local model says: take %s. This port digs up %.1f times more of it than it burns, so it goes for a "
           "mere %.2f Cr.",
           "The local model says: take %s - here it goes for a mere %.2f Cr.",
           "The local model finds nothing here worth a hold, Master. That happens: a port can be poor. Read the "
           "prices yourself - what is cheap here is what you load.",
           "In %s they pay %.2f for it - %.1f ly, %.0f years under way, about %.0f Cr of profit. Remember that "
           "name, Master: %s!",
           "A market report, Master: %s goes for %.2f here and fetches %.2f in %s - %.1f ly, %.0f years, some %.0f "
           "Cr. Best of everything we have seen.",
           "No report yet, Master: this is the only market we have seen, and there is nothing to weigh it against. "
           "Fly, and I will keep the ledger.",
           "Nothing worth the fuel, Master: of the %d markets we have seen, none pays for a run from here.",
           "Nothing worth the fuel, Master: of the %d markets we have seen, none pays for a run from here. They do "
           "have a surplus of %s at %.2f - somewhere it will be wanted.",
           "The tanks are dry, Master. Nothing can be planned from here until we fill them - the HOLD window buys "
           "matter cheaper than the station does.",
           "I ran the model, Master, and it comes back empty: with this hold and this purse there is no run out of "
           "here worth its fuel.",
           "Unknown Node", "isotopes", "AURELIND", "<-- TARGET"}) {
    EXPECT_NE(I18N::tr(key), key) << key;
  }
  // The prompt names a key, and key names stay Latin.
  EXPECT_EQ(I18N::tr("ENTER >"), "ENTER >");
}

TEST(AdvisorWrap, Examples) {
  struct Case { const char* text; int columns; const char* wrapped; };
  for (const Case c : {
           // Cases in order: "abcd efgh" is 9 code points and fits in 10, while adding "ijkl"
           // would not. A first word longer than the width gets a leading break, unless it is the
           // whole text. Existing newlines are kept. Zero or negative widths put every word on its
           // own line.
           Case{"abcd efgh ijkl", 10, "abcd efgh\nijkl"},           // 9 code points, then the third
           Case{"abcdefghijkl xy", 10, "\nabcdefghijkl\nxy"},        // a first word too long: leading break
           Case{"abcdefghijkl", 10, "abcdefghijkl"},                 // ... but not at the very end
           Case{"ab cd", 5, "ab cd"},
           Case{"ab cd ef", 5, "ab cd\nef"},                         // the fit test ignores the joining blank
           Case{"ab\ncd", 40, "ab\ncd"},
           Case{"ab\n\ncd", 40, "ab\n\ncd"},
           Case{"жжжж жжжж жжжж", 10, "жжжж жжжж\nжжжж"},           // code points, not bytes
           Case{"", 10, ""},
           Case{"ab cd", 0, "\nab\ncd"},
           Case{"ab cd", -5, "\nab\ncd"},
       }) {
    EXPECT_EQ(UI::wrapText(c.text, c.columns), c.wrapped) << c.text << " / " << c.columns;
  }
}

// ---- drawing ------------------------------------------------------------------------

constexpr SDL_Color kCyan{70, 240, 255, 255};
// Muted is the prompt's off phase, the red tint is the TARGET tag and magenta fills the test
// portraits.
constexpr SDL_Color kMuted{116, 136, 158, 255};
constexpr SDL_Color kTag{255, 100, 100, 255};
constexpr SDL_Color kMagenta{255, 0, 255, 255};

// A solid magenta texture, so every portrait pixel in a frame is easy to find. The surface is
// freed once it has been copied, and the caller destroys the texture.
SDL_Texture* solidTexture(SDL_Renderer* r, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  return t;
}

// Rows of the frame holding the colour in columns x0..x1 (first, last).
std::pair<int, int> rowsWith(Canvas& c, int x0, int x1, SDL_Color colour) {
  // Scans rows top to bottom and stops at the first match in each row, so a row counts once.
  int first = -1, last = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, c.width()); ++x)
      if (c.at(x, y) == rgba(colour)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// drawAt seeds the glitch generator with 7, so each frame is repeatable. A negative rowTop means
// no button row, and the screen height is passed instead.
class AdvisorDrawTest : public AdvisorTest {
 protected:
  void drawAt(Canvas& c, int w, int h, std::uint32_t ticks, SDL_Texture* portrait = nullptr, int rowTop = -1) {
    std::mt19937 glitches(7);
    UI::drawVisualNovel(c.r(), st, w, h, rowTop < 0 ? h : rowTop, portrait, ticks, glitches);
  }
};

TEST_F(AdvisorDrawTest, BoxNamePromptAndTextSitAboveTheBottom) {
  vn().visible = true;
  step(0.25);
  // The box top moves from 415 to 344 between heights 779 and 780, so the layout switches at 780.
  // The box is 150 rows tall, from x = 20 to kW - 21.
  for (const int h : {779, 780}) {
    Canvas c(kW, h);
    drawAt(c, kW, h, 0);
    const int top = h == 779 ? 415 : 344;
    EXPECT_EQ(UI::advisorBoxRect(kW, h).y, top);
    EXPECT_EQ(c.at(20, top), rgba(kCyan)) << h;
    EXPECT_EQ(c.at(kW - 21, top + 149), rgba(kCyan)) << h;
    EXPECT_NE(c.at(20, top - 1), rgba(kCyan));
    // Measured from top + 242, the name label sits at top + 20 and the first text line at top +
    // 60.
    const int base = top + 242;
    EXPECT_GT(uipixels::colourCount(c, {40, base - 222, 96, 14}, kCyan), 20) << "AURELIND";
    EXPECT_GT(uipixels::colourCount(c, {40, base - 182, 12 * 12, 14}, SDL_Color{214, 228, 238, 255}), 20);
  }
  // The prompt ends 40 pixels from the right edge and blinks once a second.
  const SDL_Rect prompt{kW - 40 - UI::textWidth("ENTER >", 2), 900 - 194 - 220, UI::textWidth("ENTER >", 2), 14};
  Canvas on(kW, kH), off(kW, kH);
  // At 499 ms the prompt is cyan and at 500 ms it is muted: half a second in each phase.
  drawAt(on, kW, kH, 499);
  drawAt(off, kW, kH, 500);
  EXPECT_GT(uipixels::colourCount(on, prompt, kCyan), 20);
  EXPECT_EQ(uipixels::colourCount(on, prompt, kMuted), 0);
  EXPECT_GT(uipixels::colourCount(off, prompt, kMuted), 20);
  // Hidden: nothing at all.
  vn().visible = false;
  Canvas hidden(kW, kH);
  drawAt(hidden, kW, kH, 0);
  // A hidden overlay draws nothing, not even the box.
  EXPECT_EQ(hidden.litCount(), 0);
}

TEST_F(AdvisorDrawTest, TargetTagForTheThreeSpotsOnEvenTicks) {
  vn().visible = true;
  struct Case { int highlight; std::uint32_t ticks; int y; };
  // The tag is at x = 350, at y 94, 148 or 126 for highlights 1, 2 and 6. It appears when ticks /
  // 300 is even: 0, 299 and 600 give 0, 0 and 2, while 300 and 900 give 1 and 3. Highlights 0, 3
  // and -1 draw no tag.
  for (const Case c : {Case{1, 0, 94}, Case{2, 299, 148}, Case{6, 600, 126}, Case{1, 300, -1}, Case{6, 900, -1},
                       Case{0, 0, -1}, Case{3, 0, -1}, Case{-1, 0, -1}}) {
    vn().cueHighlight = c.highlight;
    Canvas canvas(kW, kH);
    drawAt(canvas, kW, kH, c.ticks);
    const int tagPixels = uipixels::colourCount(canvas, {0, 0, kW, kH}, kTag);
    if (c.y < 0) {
      EXPECT_EQ(tagPixels, 0) << c.highlight << " @" << c.ticks;
    } else {
      // Every red-tinted pixel of the frame must lie inside the tag's box.
      EXPECT_EQ(uipixels::colourCount(canvas, {350, c.y, UI::textWidth("<-- TARGET", 2), 14}, kTag), tagPixels);
      EXPECT_GT(tagPixels, 40) << c.highlight;
    }
  }
}

TEST_F(AdvisorDrawTest, PortraitStandsOnTheBottomEdgeScaledDownNeverUp) {
  vn().visible = true;
  struct Case { int tw, th, screenH; float scale; };
  // The scale is (screen height - 180) / texture height, clamped to 0.2..1. For example 720 / 1440
  // gives 0.5, 720 / 5000 is 0.144 and clamps to 0.2, and (200 - 180) / 300 also clamps to 0.2.
  for (const Case c : {Case{60, 100, 900, 1.0f}, Case{60, 1440, 900, 0.5f}, Case{60, 5000, 900, 0.2f},
                       Case{60, 300, 200, 0.2f}}) {
    Canvas canvas(kW, c.screenH);
    SDL_Texture* portrait = solidTexture(canvas.r(), c.tw, c.th);
    drawAt(canvas, kW, c.screenH, 0, portrait);
    const int dw = static_cast<int>(static_cast<double>(c.tw) * c.scale);
    const int dh = static_cast<int>(static_cast<double>(c.th) * c.scale);
    // The portrait ends 40 pixels from the right edge.
    const int left = kW - dw - 40;
    // The middle third of the portrait, clear of the box, away from the wobble.
    const auto rows = rowsWith(canvas, left + dw / 3, left + 2 * dw / 3, kMagenta);
    const int top = c.screenH - dh;
    EXPECT_EQ(rows.second, c.screenH - 1) << c.th;
    // The top is only compared when there are at least 12 rows above it, the room the wobble may
    // take.
    if (top >= 12) {
      EXPECT_NEAR(rows.first, top, 12) << c.th;
    }
    // Nothing magenta appears more than 60 pixels right of the portrait.
    EXPECT_EQ(uipixels::colourCount(canvas, {left + dw + 60, 0, 40, c.screenH}, kMagenta), 0);
    SDL_DestroyTexture(portrait);
  }
}

// Above a row of buttons the portrait stands four blank rows clear of its
// top, scaled to the room left; no glitch or tear of any frame lights a row
// of the button row, and a clip the caller had set is back afterwards.
TEST_F(AdvisorDrawTest, PortraitStandsClearOfTheButtonRow) {
  vn().visible = true;
  for (const int rowTop : {kH - 30, kH - 58, kH - 250}) {
    Canvas canvas(kW, kH);
    SDL_Texture* portrait = solidTexture(canvas.r(), 420, 640);
    drawAt(canvas, kW, kH, 0, portrait, rowTop);
    // The same scale rule, measured from four rows above the button row instead of from the screen
    // bottom.
    const float s = std::clamp(static_cast<float>(rowTop - 4 - 180) / 640.0f, 0.2f, 1.0f);
    const int dw = static_cast<int>(420.0 * s), dh = static_cast<int>(640.0 * s);
    const int left = kW - dw - 40;
    const auto rows = rowsWith(canvas, left + dw / 3, left + 2 * dw / 3, kMagenta);
    // The lowest magenta row is rowTop - 5, leaving the four rows above the button row blank.
    EXPECT_EQ(rows.second, rowTop - 5) << rowTop;
    EXPECT_NEAR(rows.first, rowTop - 4 - dh, 12) << rowTop;
    // Many clock values and generator seeds, so any glitch or tear frame that reached into the
    // button row would leave magenta there.
    for (std::uint32_t t = 0; t < 4000; t += 37) {
      std::mt19937 g(t);
      UI::drawVisualNovel(canvas.r(), st, kW, kH, rowTop, portrait, t, g);
    }
    EXPECT_EQ(uipixels::colourCount(canvas, {0, rowTop - 4, kW, kH - rowTop + 4}, kMagenta), 0) << rowTop;
    SDL_DestroyTexture(portrait);
  }
  // A clip set before stays set, and cuts the portrait too.
  Canvas canvas(kW, kH);
  SDL_Texture* portrait = solidTexture(canvas.r(), 420, 640);
  const SDL_Rect left{0, 0, kW - 300, kH};
  // A caller's clip covering all but the rightmost 300 columns. It must be restored after the draw
  // and keep the portrait out of those columns.
  SDL_RenderSetClipRect(canvas.r(), &left);
  drawAt(canvas, kW, kH, 0, portrait, kH - 30);
  SDL_Rect after{};
  SDL_RenderGetClipRect(canvas.r(), &after);
  EXPECT_TRUE(SDL_RenderIsClipEnabled(canvas.r()));
  EXPECT_TRUE(after.x == left.x && after.y == left.y && after.w == left.w && after.h == left.h);
  EXPECT_EQ(uipixels::colourCount(canvas, {kW - 300, 0, 300, kH}, kMagenta), 0);
  // Clears the clip so later drawing on this canvas is unclipped.
  SDL_RenderSetClipRect(canvas.r(), nullptr);
  SDL_DestroyTexture(portrait);
}

TEST_F(AdvisorDrawTest, NullAndTinyPortraitsAreSafe) {
  vn().visible = true;
  Canvas none(kW, kH);
  // With no portrait texture the box is still drawn and no magenta appears.
  drawAt(none, kW, kH, 0, nullptr);
  EXPECT_EQ(uipixels::colourCount(none, {0, 0, kW, kH}, kMagenta), 0);
  EXPECT_GT(uipixels::colourCount(none, {0, 0, kW, kH}, kCyan), 0) << "the box is still drawn";
  for (int side : {1, 3}) {
    Canvas c(kW, kH);
    SDL_Texture* tiny = solidTexture(c.r(), side, side);
    // Over many frames, 1 and 3 pixel portraits still put some magenta in the bottom-right corner.
    for (std::uint32_t t = 0; t < 4000; t += 37) {
      std::mt19937 g(t);
      UI::drawVisualNovel(c.r(), st, kW, kH, kH, tiny, t, g);  // tears included on some of these frames
    }
    EXPECT_GT(uipixels::colourCount(c, {kW - 120, kH - 20, 120, 20}, kMagenta), 0) << side;
    SDL_DestroyTexture(tiny);
  }
  // Screens down to one pixel.
  for (int side : {1, 2, 10}) {
    Canvas c(side, side);
    SDL_Texture* portrait = solidTexture(c.r(), 420, 640);
    drawAt(c, side, side, 0, portrait);
    SDL_DestroyTexture(portrait);
  }
}

TEST_F(AdvisorDrawTest, DrawingLeavesTheWorldAlone) {
  const std::uint64_t before = hash();
  // A copy of the fixture's generator; it must compare equal afterwards, so drawing takes no
  // numbers from it.
  const std::mt19937 rngBefore = rng;
  vn().visible = true;
  step(1.0);
  Canvas c(kW, kH);
  SDL_Texture* portrait = solidTexture(c.r(), 420, 640);
  UI::drawVisualNovel(c.r(), st, kW, kH, kH - 30, portrait, 750);  // a frame's clock and the overlay's own glitches
  SDL_DestroyTexture(portrait);
  EXPECT_EQ(hash(), before);
  EXPECT_TRUE(rng == rngBefore);
}

}  // namespace
