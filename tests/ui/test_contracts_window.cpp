// The Contracts window: the board's status and standing lines, the row limit
// and its two passes, each row's terms, route readout and action, and what a
// press on each action does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/world_state_hash.h"
#include "panel_checks.h"
#include "text/i18n.h"
#include "ui/contracts_window.h"
#include "ui/ui.h"
#include "ui/widgets.h"
#include "ui/windows.h"
#include "world/element.h"

using panelcheck::Canvas;
using panelcheck::colourCount;
using panelcheck::rgba;
using panelcheck::textAt;
using UI::WindowKind;

namespace {

// The screen size is given to the canvas, to defaultWindowRect and to every MousePress, so window
// placement and press coordinates agree.
constexpr int kContractsW = 1200;
constexpr int kContractsH = 900;
constexpr int kFe = 25;
// NaN is used to check that the route readout drops all its text when any figure is not a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test starts from a fresh small world, a blank canvas, a default selection and a default
// window state. The HUD selection's star reads -1 until a press sets it.
class ContractsWindowTest : public ::testing::Test {
 protected:
  Game game = panelcheck::smallWorld();
  Canvas c{kContractsW, kContractsH};
  UI::HudSelection sel;
  UI::WindowState st;
  // Members are initialised in declaration order, so game must stay above home and away, which
  // read it. away is the next star index and wraps to 0 past the last star.
  int home = game.agents[game.playerAgent].star;
  int away = (home + 1) % game.starCount();

  // With the board emptied and the counter reset, add hands out ids 1, 2, 3 in call order.
  // HeldJobsFirstThenOffersUnderTheLimit relies on that in its expected list.
  void SetUp() override {
    game.contracts.clear();
    game.nextContractId = 1;
  }
  Agent& player() { return game.agents[game.playerAgent]; }
  // The default height of 374 allows seven rows, as RowLimitAndButtonPlaces shows.
  UI::Window window(int star, int height = 374) {
    UI::Window w;
    w.kind = WindowKind::Contracts;
    w.star = star;
    w.rect = UI::defaultWindowRect(WindowKind::Contracts, kContractsW, kContractsH, 0);
    w.rect.h = height;
    return w;
  }
  // Every contract gets the same terms: element kFe, 5 units, 400 reward, due 50 after now. A
  // taker of -1 leaves it an open offer. Any other taker holds it and is its only carrier.
  Contract& add(ContractType type, int origin, int target, int taker = -1) {
    Contract k;
    k.id = game.nextContractId++;
    k.type = type;
    k.originStar = origin;
    k.targetStar = target;
    k.element = kFe;
    k.amount = 5.0;
    k.reward = 400.0;
    k.dueTime = game.time + 50.0;
    k.takerAgent = taker;
    if (taker >= 0) k.carriers = {taker};
    game.contracts.push_back(k);
    return game.contracts.back();
  }
  // The canvas is cleared first, so each probe sees only this draw.
  void draw(const UI::Window& w) {
    c.clear();
    UI::drawContractsWindow(c.r(), game, w, UI::WindowDrawInput{sel, st, true, UI::MouseState{}});
  }
  // A left press at (x, y) on the test's screen.
  UI::MousePress pressAt(int x, int y) const {
    return UI::MousePress{x, y, SDL_BUTTON_LEFT, kContractsW, kContractsH};
  }
  // Presses 3 px inside the row's button from its top-left corner. Returns the handler's result,
  // where 1 means the press was consumed.
  int pressRow(const UI::Window& w, int row) {
    const SDL_Rect b = UI::contractButtonRect(w, row);
    return UI::handleContractsWindowMouseDown(st, game, w, sel, pressAt(b.x + 3, b.y + 3));
  }
  // Centres the label with its scale-1 width and a 7 px glyph height. Enabled labels are looked
  // for in the text colour and disabled ones in muted.
  bool labelDrawn(const UI::Window& w, int row, const std::string& label, bool enabled) {
    const SDL_Rect r = UI::contractButtonRect(w, row);
    return textAt(c, r.x + (r.w - UI::textWidth(label, 1)) / 2, r.y + (r.h - 7) / 2, label,
                  enabled ? UI::P::text : UI::P::muted);
  }
};

}  // namespace

TEST_F(ContractsWindowTest, RowLimitAndButtonPlaces) {
  const struct {
    int h, rows;
  } cases[] = {{80, 1}, {179, 1}, {180, 2}, {213, 2}, {214, 3}, {374, 7}};
  for (const auto& k : cases) EXPECT_EQ(UI::contractMaxRows(window(home, k.h)), k.rows) << k.h;
  const UI::Window w = window(home);
  // Row 2's button sits 96 px in from the window's right edge. Its top is 103 + 34 × 2 below the
  // window top, and it is 82 × 22.
  const SDL_Rect b = UI::contractButtonRect(w, 2);
  EXPECT_EQ(b.x, w.rect.x + w.rect.w - 96);
  EXPECT_EQ(b.y, w.rect.y + 103 + 68);
  EXPECT_EQ(b.w, 82);
  EXPECT_EQ(b.h, 22);
}

TEST_F(ContractsWindowTest, HeldJobsFirstThenOffersUnderTheLimit) {
  const int pa = game.playerAgent;
  add(ContractType::Delivery, home, away);                  // offer
  add(ContractType::Courier, home, away, pa);               // held
  // Picks an agent other than the player, so this job is held by someone else.
  add(ContractType::Delivery, home, away, 0 == pa ? 1 : 0); // someone else's: never shown
  add(ContractType::Scout, home, away, pa);                 // held
  Contract& done = add(ContractType::Delivery, home, away);
  done.completed = true;
  Contract& lost = add(ContractType::Delivery, home, away, pa);
  lost.failed = true;
  add(ContractType::Raid, home, away);                      // offer
  std::vector<int> ids;
  // Held rows are stored as negative ids. Expected: held 2 and 4 in list order, then offers 1 and
  // 7. Job 3 (another agent's), completed job 5 and failed job 6 are all dropped.
  for (const UI::ContractRow& r : UI::contractRows(game, window(home))) ids.push_back(r.contract.id * (r.held ? -1 : 1));
  EXPECT_EQ(ids, (std::vector<int>{-2, -4, 1, 7}));
  // Two rows: only the held jobs.
  ids.clear();
  // A height of 200 allows two rows, and held jobs take them before any offer.
  for (const UI::ContractRow& r : UI::contractRows(game, window(home, 200))) ids.push_back(r.contract.id * (r.held ? -1 : 1));
  EXPECT_EQ(ids, (std::vector<int>{-2, -4}));
  // Drawn: held rows in amber outline, offers in the edge colour.
  const UI::Window w = window(home);
  draw(w);
  const int X = w.rect.x, Y = w.rect.y;
  // Each row's box is probed 10 px in from the window's left edge, at Y + 95 + 34k + 10. Row 0 is
  // held and must be amber. Rows 2 and 3 are the two offers and share one colour that is not
  // amber.
  EXPECT_EQ(c.at(X + 10, Y + 100 - 5 + 10), rgba(UI::P::amber));
  EXPECT_EQ(c.at(X + 10, Y + 100 + 34 * 2 - 5 + 10), c.at(X + 10, Y + 100 + 34 * 3 - 5 + 10));
  EXPECT_NE(c.at(X + 10, Y + 100 + 34 * 2 - 5 + 10), rgba(UI::P::amber));
  // Only four rows qualify, so the band where a fifth row's text would sit has no text-coloured
  // pixel.
  EXPECT_EQ(colourCount(c, SDL_Rect{X + 12, Y + 100 + 34 * 4, w.rect.w - 30, 26}, UI::P::text), 0);  // no fifth row
}

TEST_F(ContractsWindowTest, StatusStandingAndEmptyNotices) {
  UI::Window w = window(home);
  const int X = w.rect.x, Y = w.rect.y;
  const int owner = game.cluster.stars[home].owner;
  ASSERT_TRUE(game.validFaction(owner));
  draw(w);
  EXPECT_TRUE(textAt(c, X + 10, Y + 36, "LOCAL JOB BOARD / LIVE", UI::P::green));
  char standing[160];
  // At zero reputation the rank reads NOBODY, with 0 jobs done and the tier-0 cargo limit.
  std::snprintf(standing, sizeof standing, "%s - %s, %.0F JOBS DONE, MAX LOAD %.0F T", game.factions[owner].name.c_str(),
                "NOBODY", 0.0, Game::jobCargoForTier(0.0));
  EXPECT_TRUE(textAt(c, X + 10, Y + 52, standing, UI::P::muted));
  char fleet[64];
  std::snprintf(fleet, sizeof fleet, "FLEET HOLD HERE %.0F T", game.playerFleetCapacityAt(home));
  EXPECT_TRUE(textAt(c, X + 10, Y + 64, fleet, UI::P::muted));
  EXPECT_TRUE(textAt(c, X + 10, Y + 76, "ACTIVE JOBS + VISIBLE LISTINGS", UI::P::muted));
  EXPECT_TRUE(textAt(c, X + 10, Y + 102, "NO LOCAL CONTRACTS RIGHT NOW", UI::P::muted));

  // With reputation 1000 for the owner, the line shows rank tier 1 and 1000 as jobs done, and it
  // turns from muted to accent.
  game.reputation.assign(game.factions.size(), 0.0);
  game.reputation[owner] = 1000.0;  // tier 1
  draw(w);
  std::snprintf(standing, sizeof standing, "%s - %s, %.0F JOBS DONE, MAX LOAD %.0F T", game.factions[owner].name.c_str(),
                Game::jobRankName(1.0), 1000.0, Game::jobCargoForTier(1.0));
  EXPECT_TRUE(textAt(c, X + 10, Y + 52, standing, UI::P::accent));

  // An unowned star: the fleet line moves up.
  game.cluster.stars[home].owner = -1;
  draw(w);
  EXPECT_TRUE(textAt(c, X + 10, Y + 52, fleet, UI::P::muted));

  // Away with no board.
  w = window(away);
  draw(w);
  // These checks run only when the small world gives the player no board or signal at away.
  if (!game.playerCanOpenContractsAt(away)) {
    EXPECT_TRUE(textAt(c, X + 10, Y + 36, "NO LOCAL OR SIGNAL JOB BOARD", UI::P::red));
    EXPECT_TRUE(textAt(c, X + 10, Y + 102, "NO VISIBLE CONTRACT SIGNALS", UI::P::muted));
  }
  // A bad star.
  for (int star : {-1, game.starCount()}) {
    w = window(star);
    draw(w);
    EXPECT_TRUE(textAt(c, X + 8, Y + 7, "JOBS / NO SYSTEM", UI::P::accent));
    EXPECT_TRUE(textAt(c, X + 10, Y + 36, "NO SYSTEM SELECTED", UI::P::red));
    EXPECT_TRUE(UI::handleContractsWindowMouseDown(st, game, w, sel, pressAt(X + 20, Y + 40)));
  }
}

TEST_F(ContractsWindowTest, TermsLongAndShortForms) {
  Contract& k = add(ContractType::Delivery, home, away);
  const std::string o = game.cluster.stars[home].name, t = game.cluster.stars[away].name;
  const int W = 660;
  // Long form: id, element, amount, origin > target, reward and due time, with two spaces between
  // groups.
  EXPECT_EQ(UI::contractTermsText(game, k, W), "#1 Fe 5U " + o + " > " + t + "  400 CR  DUE 50Y");
  // The RUSH prefix appears for a pay factor somewhere above 1.01 and at or below 1.0101.
  k.payFactor = 1.01;
  EXPECT_EQ(UI::contractTermsText(game, k, W).rfind("#1 ", 0), 0u);
  k.payFactor = 1.0101;
  EXPECT_EQ(UI::contractTermsText(game, k, W).rfind("RUSH #1 ", 0), 0u);
  k.payFactor = 1.0;
  // Element 118 is shown as ? and the out-of-range origin -4 as -.
  k.element = 118;
  k.originStar = -4;
  EXPECT_EQ(UI::contractTermsText(game, k, W), "#1 ? 5U - > " + t + "  400 CR  DUE 50Y");
  // Escort has no cargo part. Types 9 and -2, outside the enum's values, both fall back to JOB.
  k.type = ContractType::Escort;
  EXPECT_EQ(UI::contractTermsText(game, k, W), "#1 ESCORT - > " + t + "  400 CR  DUE 50Y");
  k.type = static_cast<ContractType>(9);
  EXPECT_EQ(UI::contractTermsText(game, k, W), "#1 JOB - > " + t + "  400 CR  DUE 50Y");
  k.type = static_cast<ContractType>(-2);
  EXPECT_EQ(UI::contractTermsText(game, k, W), "#1 JOB - > " + t + "  400 CR  DUE 50Y");

  // The short form at exactly W - 121, in both languages.
  k.type = ContractType::ColonySupply;
  k.element = kFe;
  k.originStar = home;
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    const std::string longForm = "#1 Fe 5U " + o + " > " + t + "  400 CR  DUE 50Y";
    const int width = UI::textWidth(longForm, 1);
    // The long form is kept only while its width plus 122 fits in W. One pixel less switches to
    // the short form, which drops the origin and DUE and joins CR to the reward. Both languages
    // give the same strings here.
    EXPECT_EQ(UI::contractTermsText(game, k, width + 122), longForm);
    EXPECT_EQ(UI::contractTermsText(game, k, width + 121), "#1 Fe 5U > " + t + " 400CR 50Y");
    k.type = ContractType::Courier;
    const std::string courier = "#1 COURIER " + o + " > " + t + "  400 CR  DUE 50Y";
    // Courier's short form puts CR before the amount and shows one decimal on the due time.
    EXPECT_EQ(UI::contractTermsText(game, k, UI::textWidth(courier, 1) + 121), "#1 COURIER > " + t + " CR400 50.0Y");
    k.type = ContractType::ColonySupply;
  }
  // The language is global, so it is reset to keep later tests in English.
  I18N::setLang(I18N::Lang::English);
  // Drawn: a held row amber, an offer in the text colour, a rush offer red.
  k.payFactor = 1.7;
  UI::Window w = window(home);
  draw(w);
  EXPECT_TRUE(textAt(c, w.rect.x + 18, w.rect.y + 102, UI::contractTermsText(game, k, w.rect.w), UI::P::red));
  k.payFactor = 1.0;
  draw(w);
  EXPECT_TRUE(textAt(c, w.rect.x + 18, w.rect.y + 102, UI::contractTermsText(game, k, w.rect.w), UI::P::text));
  k.takerAgent = game.playerAgent;
  draw(w);
  EXPECT_TRUE(textAt(c, w.rect.x + 18, w.rect.y + 102, UI::contractTermsText(game, k, w.rect.w), UI::P::amber));
}

TEST_F(ContractsWindowTest, RouteReadoutModesNotesAndForms) {
  UI::ContractRouteInputs in;
  in.time = 12.0;
  in.fuel = 3.0;
  in.shortfall = 0.05;
  in.risk = 0.25;
  // Board mode: no road note, the cargo counts as fitting.
  in.fits = false;
  in.offer = true;
  in.deposit = 30.0;
  in.roadCost = 100.0;
  in.reward = 600.0;
  UI::ContractRouteText r = UI::formatContractRoute(in, 1000);
  EXPECT_EQ(r.text, "BOARD 12Y  FUEL 3 T  RISK 25%  BOND 30");
  EXPECT_EQ(rgba(r.colour), rgba(UI::P::muted));
  // Contract mode: the road note, and red when the cargo does not fit.
  in.contractMode = true;
  in.cargoMass = 50.0;
  in.fleetRoom = 80.0;
  in.holdEmpty = true;
  // Room 80 covers the 50 of cargo with the hold empty, yet the note is HOLD TOO SMALL in red. A
  // non-empty hold asks to empty it first.
  r = UI::formatContractRoute(in, 1000);
  EXPECT_EQ(r.text, "ETA 12Y  FUEL 3 T  ROAD 100 CR PAID  NET 50 CR/Y  RISK 25%  BOND 30 HOLD TOO SMALL");
  EXPECT_EQ(rgba(r.colour), rgba(UI::P::red));
  in.holdEmpty = false;
  EXPECT_EQ(UI::formatContractRoute(in, 1000).text,
            "ETA 12Y  FUEL 3 T  ROAD 100 CR PAID  NET 50 CR/Y  RISK 25%  BOND 30 EMPTY THE HOLD FIRST");
  // Room 49.9 is under the 50 of cargo, and it rounds to 50, so the note reads FLEET 50/50 T.
  in.fleetRoom = 49.9;
  EXPECT_EQ(UI::formatContractRoute(in, 1000).text,
            "ETA 12Y  FUEL 3 T  ROAD 100 CR PAID  NET 50 CR/Y  RISK 25%  BOND 30 FLEET 50/50 T");
  // Held: no bond; short above 0.05 in amber with SHORT; no road note for a negative cost.
  in.fits = true;
  in.offer = false;
  in.cargoMass = 0.0;
  in.shortfall = 0.06;
  in.roadCost = -1.0;
  r = UI::formatContractRoute(in, 1000);
  EXPECT_EQ(r.text, "ETA 12Y  FUEL 3 T SHORT 0 T  RISK 25%");
  EXPECT_EQ(rgba(r.colour), rgba(UI::P::amber));
  // Short forms: exactly the limit stays long, one pixel less goes short.
  in.roadCost = 100.0;
  const std::string longShort = "ETA 12Y  FUEL 3 T SHORT 0 T  RISK 25%  ROAD 100 CR PAID  NET 50 CR/Y";
  // At exactly its own width the long form is kept. One pixel less compacts the ETA, fuel, short
  // and risk figures, and ROAD and NET stay unchanged.
  EXPECT_EQ(UI::formatContractRoute(in, UI::textWidth(longShort, 1)).text, longShort);
  EXPECT_EQ(UI::formatContractRoute(in, UI::textWidth(longShort, 1) - 1).text,
            "12Y F3T S0T R25%  ROAD 100 CR PAID  NET 50 CR/Y");
  in.shortfall = 0.0;
  in.cargoMass = 90.0;
  in.fleetRoom = 10.0;
  // Even at width 10 the compact form is returned in full, with the fleet note for 90 T of cargo
  // against 10 T of room.
  EXPECT_EQ(UI::formatContractRoute(in, 10).text, "12Y F3T R25%  ROAD 100 CR PAID  NET 50 CR/Y FLEET 10/90 T");
  // Time 0: no road note. Bad figures: nothing.
  in.time = 0.0;
  // A time of 0 keeps ETA 0Y but drops ROAD and NET.
  EXPECT_EQ(UI::formatContractRoute(in, 1000).text, "ETA 0Y  FUEL 3 T  RISK 25% FLEET 10/90 T");
  const struct {
    double time, fuel, shortfall, risk;
  } bad[] = {{-1, 1, 0, 0}, {1, -1, 0, 0}, {kNaN, 1, 0, 0}, {1, kNaN, 0, 0}, {1, 1, kNaN, 0}, {1, 1, 0, kNaN}};
  for (const auto& b : bad) {
    in.time = b.time, in.fuel = b.fuel, in.shortfall = b.shortfall, in.risk = b.risk;
    EXPECT_TRUE(UI::formatContractRoute(in, 1000).text.empty());
  }

  // In a window: the readout as the Game gives it, contract mode at the origin.
  Contract& k = add(ContractType::Delivery, home, away);
  const UI::Window w = window(home);
  draw(w);
  // Held at its origin, the live readout starts in ETA form and is drawn under the terms at Y +
  // 116. Without a player agent it is empty.
  const UI::ContractRouteText live = UI::contractRouteText(game, k, w.rect.w - 124);
  ASSERT_FALSE(live.text.empty());
  EXPECT_EQ(live.text.rfind("ETA ", 0), 0u);
  EXPECT_TRUE(textAt(c, w.rect.x + 18, w.rect.y + 116, live.text, live.colour));
  game.playerAgent = -1;
  EXPECT_TRUE(UI::contractRouteText(game, k, 1000).text.empty());
}

TEST_F(ContractsWindowTest, ActionLabelsAndTheirEnabling) {
  const int pa = game.playerAgent;
  Contract& offerHere = add(ContractType::Courier, home, away);
  Contract& offerAway = add(ContractType::Courier, away, home);
  Contract& heldHere = add(ContractType::Courier, away, home, pa);
  Contract& heldAway = add(ContractType::Courier, home, away, pa);
  Contract& scout = add(ContractType::Scout, home, away, pa);
  scout.reportSent = true;
  Contract& escort = add(ContractType::Escort, away, home, pa);
  // Held jobs are green: DONE at their target, ROUTE elsewhere, WAIT SIGNAL for a scout that has
  // sent its report, WAIT for an escort not yet escorted. Offers are accent: ACCEPT at their
  // origin, ORIGIN elsewhere.
  const struct {
    const Contract* k;
    bool held;
    const char* label;
    SDL_Color colour;
  } cases[] = {{&heldHere, true, "DONE", UI::P::green},    {&heldAway, true, "ROUTE", UI::P::green},
               {&scout, true, "WAIT SIGNAL", UI::P::green}, {&escort, true, "WAIT", UI::P::green},
               {&offerHere, false, "ACCEPT", UI::P::accent}, {&offerAway, false, "ORIGIN", UI::P::accent}};
  for (const auto& k : cases) {
    const UI::ContractAction a = UI::contractAction(game, *k.k, k.held);
    EXPECT_STREQ(a.label, k.label);
    EXPECT_EQ(rgba(a.colour), rgba(k.colour)) << k.label;
  }
  // Whether ACCEPT is enabled matches agentContractCargoFits for the player and that job.
  EXPECT_EQ(UI::contractAction(game, offerHere, false).enabled, game.agentContractCargoFits(pa, offerHere.id));
  EXPECT_TRUE(UI::contractAction(game, offerAway, false).enabled);
  escort.escorted = true;
  EXPECT_STREQ(UI::contractAction(game, escort, true).label, "DONE");
  // ORIGIN: disabled in transit or for a bad origin; ACCEPT disabled when the cargo cannot fit.
  offerAway.originStar = -1;
  EXPECT_FALSE(UI::contractAction(game, offerAway, false).enabled);
  Contract big = offerHere;
  big.type = ContractType::Delivery;
  big.amount = 1e9;
  big.id = game.nextContractId++;
  game.contracts.push_back(big);
  EXPECT_FALSE(UI::contractAction(game, game.contracts.back(), false).enabled);
  // While the ship is in transit, ORIGIN is disabled, and a held job at its target shows ROUTE
  // instead of DONE.
  player().ship.inTransit = true;
  offerAway.originStar = away;
  EXPECT_FALSE(UI::contractAction(game, offerAway, false).enabled);
  EXPECT_STREQ(UI::contractAction(game, heldHere, true).label, "ROUTE");
  player().ship.inTransit = false;
  // Drawn in the window: the first rows are the held jobs in list order.
  const UI::Window w = window(home);
  draw(w);
  // Rows 0–2 are heldHere, heldAway and scout, in the order they were added. All three buttons are
  // drawn enabled.
  EXPECT_TRUE(labelDrawn(w, 0, "DONE", true));
  EXPECT_TRUE(labelDrawn(w, 1, "ROUTE", true));
  EXPECT_TRUE(labelDrawn(w, 2, "WAIT SIGNAL", true));
}

TEST_F(ContractsWindowTest, PressesCallTheCommandsLikeTheGame) {
  const int pa = game.playerAgent;
  // An offer here: ACCEPT calls agentAcceptContract, even when drawn disabled.
  Contract big = add(ContractType::Delivery, home, away);
  // This offer cannot fit, so ACCEPT is drawn disabled. Its press still calls agentAcceptContract,
  // which fails, and sel.follow stays unset.
  game.contracts.back().amount = 1e9;  // cannot fit: ACCEPT disabled
  Contract& offer = add(ContractType::Courier, home, away);
  const UI::Window w = window(home);
  // Runs the command on a copy from the saved global rng, then restores rng and presses the real
  // row. Equal world hashes and an equal rng afterwards show the press did exactly that command,
  // random draws included. Returns the command's result.
  auto sameAsCommand = [&](const std::function<bool(Game&)>& command, int row) {
    const std::mt19937 savedRng = rng;
    Game copy = game;
    const bool ok = command(copy);
    const std::mt19937 afterCopy = rng;
    rng = savedRng;
    EXPECT_EQ(pressRow(w, row), 1);
    EXPECT_EQ(worldhash::worldStateHash(game), worldhash::worldStateHash(copy)) << row;
    EXPECT_TRUE(rng == afterCopy);
    return ok;
  };
  const int offerId = offer.id;
  sel = UI::HudSelection{};
  EXPECT_FALSE(sameAsCommand([&](Game& g) { return g.agentAcceptContract(pa, big.id); }, 0));
  EXPECT_FALSE(sel.follow);
  // A successful accept selects the home star and the player agent, and turns on follow.
  EXPECT_TRUE(sameAsCommand([&](Game& g) { return g.agentAcceptContract(pa, offerId); }, 1));
  EXPECT_EQ(sel.star, home);
  EXPECT_EQ(sel.agent, pa);
  EXPECT_TRUE(sel.follow);
  // Now held, it is row 0; not at its target: ROUTE flies there.
  ASSERT_EQ(UI::contractRows(game, w).front().contract.id, offerId);
  sel = UI::HudSelection{};
  const bool flew = sameAsCommand([&](Game& g) { return g.commandAgentToStar(pa, away); }, 0);
  if (flew) {
    EXPECT_EQ(sel.star, away);
    EXPECT_TRUE(sel.follow);
  } else {
    // A failed flight leaves the default selection star of -1.
    EXPECT_EQ(sel.star, -1);
  }
}

TEST_F(ContractsWindowTest, DoneAndWaitCallTheCompletionAtTheTarget) {
  const int pa = game.playerAgent;
  // Scout row 0 (report sent) shows WAIT SIGNAL and courier row 1 shows DONE. Both target home,
  // and a press on either calls agentCompleteContract.
  Contract& scout = add(ContractType::Scout, away, home, pa);
  scout.reportSent = true;
  const int scoutId = scout.id;
  Contract& courier = add(ContractType::Courier, away, home, pa);
  const int courierId = courier.id;
  const UI::Window w = window(home);
  for (int row : {0, 1}) {
    const int id = row == 0 ? scoutId : courierId;
    const std::mt19937 savedRng = rng;
    Game copy = game;
    const bool ok = copy.agentCompleteContract(pa, id);
    rng = savedRng;
    sel = UI::HudSelection{};
    EXPECT_EQ(pressRow(w, row), 1);
    EXPECT_EQ(worldhash::worldStateHash(game), worldhash::worldStateHash(copy)) << row;
    // Success selects the target star, failure leaves -1, and follow is never set.
    EXPECT_EQ(sel.star, ok ? home : -1) << row;
    EXPECT_FALSE(sel.follow);
    // A completed job leaves the list, which would shift the rows after it, so the loop stops at
    // the first success.
    if (ok) break;  // the list shrank
  }
}

TEST_F(ContractsWindowTest, OriginFliesToAnOfferSeenFromAfarAndMissesDoNothing) {
  const int pa = game.playerAgent;
  // An offer at the neighbour, known at home from a contract report.
  Contract& offer = add(ContractType::Courier, away, home);
  SignalMemoryRecord report;
  report.type = SignalType::ContractReport;
  report.addresseeFaction = game.playerFaction;
  report.contractId = offer.id;
  report.contract.origin = away;
  report.contract.target = home;
  report.contract.type = 1;
  report.contract.reward = offer.reward;
  report.sentTime = game.time;
  game.signalMemory[home].push_back(report);
  const UI::Window w = window(away);
  ASSERT_TRUE(game.playerCanOpenContractsAt(away));
  draw(w);
  EXPECT_TRUE(textAt(c, w.rect.x + 10, w.rect.y + 36, "LAST-KNOWN JOB SIGNAL / GO ORIGIN TO ACCEPT", UI::P::amber));
  ASSERT_EQ(UI::contractRows(game, w).size(), 1u);
  EXPECT_TRUE(labelDrawn(w, 0, "ORIGIN", true));
  // Away from the origin, the readout uses board form and starts with BOARD.
  const UI::ContractRouteText route = UI::contractRouteText(game, UI::contractRows(game, w)[0].contract, w.rect.w - 124);
  ASSERT_FALSE(route.text.empty());
  EXPECT_EQ(route.text.rfind("BOARD ", 0), 0u);

  // Misses: below the button, between rows, beside it, in the body.
  const std::uint64_t before = worldhash::worldStateHash(game);
  const SDL_Rect b = UI::contractButtonRect(w, 0);
  // The points, in order: just below the 22 px button, in the 34 px row gap, 1 px left of the
  // button, just past its 82 px width, and the window body. Every press is consumed, and the world
  // hash is checked unchanged afterwards.
  for (SDL_Point p : {SDL_Point{b.x + 3, b.y + 22}, SDL_Point{b.x + 3, b.y + 33}, SDL_Point{b.x - 1, b.y + 3},
                      SDL_Point{b.x + 82, b.y + 3}, SDL_Point{w.rect.x + 40, w.rect.y + 200}}) {
    EXPECT_TRUE(UI::handleContractsWindowMouseDown(st, game, w, sel, pressAt(p.x, p.y)));
  }
  // No player agent: consumed, nothing happens.
  game.playerAgent = -1;
  EXPECT_TRUE(UI::handleContractsWindowMouseDown(st, game, w, sel, pressAt(b.x + 3, b.y + 3)));
  game.playerAgent = pa;
  EXPECT_EQ(worldhash::worldStateHash(game), before);
  EXPECT_EQ(sel.star, -1);

  // The press flies to the origin, as the command would.
  const std::mt19937 savedRng = rng;
  Game copy = game;
  // ORIGIN calls commandAgentToStar(pa, away). The selection moves to away with follow only if
  // that call succeeds.
  const bool ok = copy.commandAgentToStar(pa, away);
  rng = savedRng;
  EXPECT_EQ(pressRow(w, 0), 1);
  EXPECT_EQ(worldhash::worldStateHash(game), worldhash::worldStateHash(copy));
  EXPECT_EQ(sel.star, ok ? away : -1);
  EXPECT_EQ(sel.follow, ok);
}
