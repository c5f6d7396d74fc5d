// The hold and tanks window: the columns and their rows, the drive readout,
// the sliders, the bottom strip, and what each press does, checked against
// the same command run on a copy of the game. Last, both trading windows
// are drawn alone in English and Russian to see that their texts fit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "trading_world.h"
#include "ui/cargo_window.h"
#include "ui/shop_parts.h"
#include "ui/textfield.h"
#include "ui/trade_window.h"
#include "ui/widgets.h"
#include "world/drive.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

using namespace tradingworld;
using UI::WindowKind;

// Returns the index of the first drive in driveDefs whose fuel also serves as propellant, or -1
// when no drive does. The torch test asserts that the result is non-negative before using it.
int torchDrive() {
  for (int d = 0; d < static_cast<int>(driveDefs().size()); ++d)
    if (driveUsesFuelAsPropellant(d)) return d;
  return -1;
}

// The fixture opens the cargo window alone at the home star and fills the hold with a module, 40
// Fe and 30 H, in that order. Later row indices rest on this order: the module is hold row 0, Fe
// is row 1 and H is row 2, so row 3 is empty.
class CargoWindowTest : public TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    openOnly(WindowKind::Cargo, home());
    player().ship.cargo = {Resource("Module: Scanner", 1.0), Resource("Fe", 40.0), Resource("H", 30.0)};
  }
  // The cargo window is read as the last entry of st.windows, which is where openOnly left it.
  const UI::Window& win() { return st.windows.back(); }
  // Every slider and bottom-strip position below is an offset from this right edge or from the
  // bottom edge B.
  int R() { return win().rect.x + win().rect.w; }
  int B() { return win().rect.y + win().rect.h; }
  UI::CargoLayout layout() { return UI::cargoLayoutForWindow(win()); }
  // The canvas is cleared first, so a check sees only the latest frame. The default mouse kAway
  // keeps hover highlights out of the sampled colours.
  void draw(const UI::MouseState& mouse = kAway, bool active = true) {
    c.clear();
    UI::drawCargoWindow(c.r(), game, win(), UI::WindowDrawInput{sel, st, active, mouse});
  }
  // The reference canvas holds only the frame with the title "HOLD / TANKS". The count is
  // therefore the pixels the window's content changed inside r, and zero means nothing was drawn
  // there.
  int drawnIn(const SDL_Rect& r) {
    Canvas ref(kW, kH);
    UI::drawWindowFrame(ref.r(), win(), "HOLD / TANKS", true, kAway);
    return changedIn(c, ref, r);
  }
  // Column 0 is the bunker, 1 the hold and 2 the tank. Row counts from the top of that column's
  // list, and button is RowLeft, RowMiddle or RowRight.
  SDL_Rect rowButton(int column, int row, int button) { return UI::cargoRowButtonRect(win(), column, row, button); }
  // Samples the left edge of a rect at half its height; tests compare that pixel with a palette
  // colour to read a button's state.
  testing_text::Rgba border(const SDL_Rect& r) { return c.at(r.x, r.y + r.h / 2); }
};

// ---- drawing ---------------------------------------------------------------

TEST_F(CargoWindowTest, ThrottleAndCruiseWordsKnobsAndLock) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // Each case gives a throttle, the label expected at R-208, B-92, the knob's pixel offset along
  // the track that starts at R-168, and the knob colour.
  struct Case {
    double throttle;
    const char* label;
    int knob;
    SDL_Color colour;
  };
  // The knob offset is the clamped throttle times 110, truncated: 0.42 gives 46.2, drawn at 46,
  // and 0.58 gives 63.8, drawn at 63. The band is judged on the raw value, so 0.4199 reads 0.42
  // yet BULK. Values beyond the ends clamp (7 gives knob 110), and NaN or infinity reads as 0.
  const Case cases[] = {
      {0.4199, "THROTTLE 0.42  BULK", 46, UI::P::accent},   {0.42, "THROTTLE 0.42  OPTIMUM", 46, UI::P::green},
      {0.58, "THROTTLE 0.58  OPTIMUM", 63, UI::P::green},   {0.5801, "THROTTLE 0.58  BURN", 63, UI::P::amber},
      {-2.0, "THROTTLE 0.00  BULK", 0, UI::P::accent},      {7.0, "THROTTLE 1.00  BURN", 110, UI::P::amber},
      {nan, "THROTTLE 0.00  BULK", 0, UI::P::accent},       {inf, "THROTTLE 0.00  BULK", 0, UI::P::accent},
  };
  for (const Case& k : cases) {
    player().ship.throttle = k.throttle;
    draw();
    EXPECT_TRUE(textAt(c, R() - 208, B() - 92, k.label, UI::P::text)) << k.throttle;
    // The pixel 3 to the right of the knob's offset on row B-70 carries the knob colour.
    EXPECT_EQ(c.at(R() - 168 + k.knob + 3, B() - 70), rgba(k.colour)) << k.throttle;
  }
  struct Cruise {
    double fraction;
    int percent;
    int knob;
  };
  // Cruise runs from 0.2 to 1.0 over the same 110 pixels: 0.6 gives (0.6-0.2)/0.8*110 = 55.
  // Anything below 0.2, NaN or minus infinity shows 20% with the knob at 0.
  const Cruise cruises[] = {{0.2, 20, 0}, {0.6, 60, 55}, {1.0, 100, 110}, {0.05, 20, 0}, {nan, 20, 0}, {-inf, 20, 0}};
  for (const Cruise& k : cruises) {
    player().ship.cruiseFraction = k.fraction;
    draw();
    // The speed is recomputed from the ship after drawing, so the expected text follows whatever
    // shipCruiseSpeed makes of the stored fraction.
    const std::string label = UI::formatLine("CRUISE %d%%  %.3FC", k.percent, shipCruiseSpeed(player().ship));
    EXPECT_TRUE(textAt(c, R() - 208, B() - 60, label, UI::P::text)) << k.fraction;
    EXPECT_EQ(c.at(R() - 168 + k.knob + 3, B() - 38), rgba(UI::P::green)) << k.fraction;
  }
  // In flight both are locked: muted labels and knobs.
  player().ship.throttle = 0.5;
  // Throttle 0.5 puts the knob at 55. Cruise 0.5 puts it at (0.5-0.2)/0.8*110 = 41.25, drawn at
  // 41, which are the offsets sampled below.
  player().ship.cruiseFraction = 0.5;
  player().ship.inTransit = true;
  draw();
  EXPECT_TRUE(textAt(c, R() - 208, B() - 92, "THROTTLE 0.50  OPTIMUM  LOCKED", UI::P::muted));
  EXPECT_TRUE(textAt(c, R() - 208, B() - 60,
                     UI::formatLine("CRUISE 50%%  %.3FC  LOCKED", shipCruiseSpeed(player().ship)), UI::P::muted));
  EXPECT_EQ(c.at(R() - 168 + 55 + 3, B() - 70), rgba(UI::P::muted));
  EXPECT_EQ(c.at(R() - 168 + 41 + 3, B() - 38), rgba(UI::P::muted));
  // The end labels are drawn whether docked or in flight: PROP at the throttle track's left and
  // FAST in red at the cruise track's right.
  EXPECT_TRUE(textAt(c, R() - 208, B() - 76, "PROP", UI::P::accent));
  EXPECT_TRUE(textAt(c, R() - 46, B() - 44, "FAST", UI::P::red));
}

TEST_F(CargoWindowTest, ColumnsGaugesRowsAndTheEmptyRule) {
  Ship& ship = player().ship;
  // An empty bunker and a tank holding one H entry of 0 exercise the two empty cases. A capacity
  // of 10 is well below the fixture hold's mass, so the hold is overloaded.
  ship.fuel.clear();
  ship.propellant = {Resource("H", 0.0)};
  ship.cargoCapacity = 10.0;
  draw();
  const int x0 = UI::cargoColumnX(win(), 0);
  const int x1 = UI::cargoColumnX(win(), 1);
  const int x2 = UI::cargoColumnX(win(), 2);
  const int y = win().rect.y;
  EXPECT_TRUE(textAt(c, x0, y + 36, "BUNKER (FUEL)", UI::P::green));
  EXPECT_TRUE(textAt(c, x1, y + 36, "CARGO", UI::P::amber));
  EXPECT_TRUE(textAt(c, x2, y + 36, "TANK (PROPELLANT)", UI::P::accent));
  // An empty list says so; a list of one empty entry shows nothing.
  EXPECT_TRUE(textAt(c, x0 + 22, y + 98, "EMPTY", UI::P::muted));
  // The tank's only entry is zero, so it takes no row, yet the EMPTY word is not drawn either.
  EXPECT_EQ(drawnIn(SDL_Rect{x2, y + 94, 208, 20}), 0);
  // The hold is overloaded, in red with the excess.
  const double mass = shipCargoMass(ship);
  // The overload rule needs the mass to exceed capacity by more than 0.001, so this guards the
  // precondition of the red line.
  ASSERT_GT(mass, 10.001);
  EXPECT_TRUE(textAt(c, x1, y + 52, UI::formatLine("%.0F / 10 MASS  OVERLOAD +%.0F", mass, mass - 10.0), UI::P::red));
  // The gauge is filled in red as well as the text.
  EXPECT_EQ(c.at(x1 + 100, y + 67), rgba(UI::P::red));
  // Rows in list order: the module keeps its row, named without the "Module: "
  // of its hold entry, iron below it.
  EXPECT_TRUE(textAt(c, x1 + 22, UI::cargoRowY(win(), 0), "Scanner", UI::P::text));
  EXPECT_TRUE(textAt(c, x1 + 22, UI::cargoRowY(win(), 1), "Fe", UI::P::text));
  // Columns within a row: the name at +22, the amount with one decimal at +52, and at +118 the
  // mass in amber, which is the amount times the element's unit mass.
  EXPECT_TRUE(textAt(c, x1 + 52, UI::cargoRowY(win(), 1), "40.0", UI::P::text));
  EXPECT_TRUE(textAt(c, x1 + 118, UI::cargoRowY(win(), 1), UI::formatLine("%.1F", 40.0 * resourceUnitMass("Fe")),
                     UI::P::amber));
  // The Fe row's buttons, matched to commands in RowButtonsMoveTheStep: left loads fuel (green),
  // middle jettisons (red), right loads propellant (accent).
  EXPECT_EQ(border(rowButton(1, 1, UI::RowLeft)), rgba(UI::P::green));
  EXPECT_EQ(border(rowButton(1, 1, UI::RowMiddle)), rgba(UI::P::red));
  EXPECT_EQ(border(rowButton(1, 1, UI::RowRight)), rgba(UI::P::accent));
  // Not above the capacity by more than 0.001: no overload.
  ship.cargo = {Resource("Fe", 10.0005 / resourceUnitMass("Fe"))};
  draw();
  EXPECT_TRUE(textAt(c, x1, y + 52, "10 / 10 MASS", UI::P::text));

  // At most 16 rows; entries of nothing, below nothing or NaN take no row.
  ship.cargo.clear();
  // Twenty elements with amounts 1 to 20. The Cu entries of -5 and NaN are inserted at index 1,
  // ahead of He, and take no row. He therefore still lands on row 1 and element 15 on row 15. Row
  // 16 stays blank because of the 16-row limit, and the huge capacity rules out an overload.
  for (int i = 0; i < 20; ++i) ship.cargo.emplace_back(elementDefinitions()[static_cast<std::size_t>(i)].symbol, 1.0 + i);
  ship.cargo.insert(ship.cargo.begin() + 1, Resource("Cu", std::nan("")));
  ship.cargo.insert(ship.cargo.begin() + 1, Resource("Cu", -5.0));
  ship.cargoCapacity = 1e6;
  draw();
  EXPECT_TRUE(textAt(c, x1 + 22, UI::cargoRowY(win(), 1), "He", UI::P::text));
  EXPECT_TRUE(textAt(c, x1 + 22, UI::cargoRowY(win(), 15), elementDefinitions()[15].symbol, UI::P::text));
  EXPECT_EQ(drawnIn(SDL_Rect{x1, UI::cargoRowY(win(), 16) - 2, 208, 15}), 0);
}

TEST_F(CargoWindowTest, TorchDriveTitlesAndDisabledLoadButtons) {
  const int torch = torchDrive();
  ASSERT_GE(torch, 0);
  // With the torch drive, the tank title changes, the hold's load-propellant button goes muted,
  // and load-fuel stays green.
  player().ship.driveIndex = torch;
  player().ship.propellant = {Resource("H", 12.0)};
  draw();
  EXPECT_TRUE(textAt(c, UI::cargoColumnX(win(), 2), win().rect.y + 36, "TANK (UNUSED BY TORCH)", UI::P::accent));
  EXPECT_EQ(border(rowButton(1, 1, UI::RowRight)), rgba(UI::P::muted));
  EXPECT_EQ(border(rowButton(1, 1, UI::RowLeft)), rgba(UI::P::green));
  // The tank still lists what is aboard, with its drain button.
  EXPECT_TRUE(textAt(c, UI::cargoColumnX(win(), 2) + 22, UI::cargoRowY(win(), 0), "H", UI::P::text));
  // Tank row 0 (H) keeps its left button, drawn amber, which drains to the hold.
  EXPECT_EQ(border(rowButton(2, 0, UI::RowLeft)), rgba(UI::P::amber));
  // The drive line puts TORCH where other drives show their family label.
  EXPECT_TRUE(textAt(c, win().rect.x + 12, B() - 86,
                     UI::formatLine("DRIVE %s (TORCH)", driveDefs()[static_cast<std::size_t>(torch)].name.c_str()),
                     UI::P::text));
}

TEST_F(CargoWindowTest, DriveExhaustAndHopLines) {
  Ship& ship = player().ship;
  draw();
  EXPECT_TRUE(textAt(c, win().rect.x + 12, B() - 86,
                     UI::formatLine("DRIVE %s (%s)", driveDefs()[static_cast<std::size_t>(ship.driveIndex)].name.c_str(),
                                    driveFamilyLabel(driveFamilyOf(ship.driveIndex))),
                     UI::P::text));
  // One hop is the rapidity up to top speed and down again.
  const double u = ship.maxSpeed;
  // ln((1+u)/(1-u)) is twice the rapidity of speed u, once to accelerate and once to stop. For u =
  // 0.3 it is ln(1.3/0.7) ≈ 0.619, twice 0.3095.
  const RouteCost hop = shipRouteCost(ship, std::log((1.0 + u) / (1.0 - u)), 1.0, 1.0);
  ASSERT_TRUE(hop.feasible);
  EXPECT_TRUE(textAt(c, win().rect.x + 12, B() - 72,
                     UI::formatLine("FUEL %.2F MEV/NUC   VE %.4FC / MAX %.4FC   MEAN A %.0F",
                                    shipFuelMix(ship).specificEnergy, hop.exhaustVelocity, shipMaxExhaustVelocity(ship),
                                    shipExhaustMix(ship).meanMassNumber),
                     UI::P::muted));
  EXPECT_TRUE(textAt(c, win().rect.x + 12, B() - 58,
                     UI::formatLine("PER HOP  PROPELLANT %.1F   FUEL %.1F  (MASS)", hop.propellantMass, hop.fuelMass),
                     UI::P::muted));
  // The fixture leaves the bunker without the fuel needed, so the strip shows this prompt in muted
  // colour.
  EXPECT_TRUE(textAt(c, win().rect.x + 12, B() - 42, "<  LOAD FUEL", UI::P::muted));
  // A top speed that is not finite: no exhaust speed, no hop line.
  ship.maxSpeed = std::nan("");
  draw();
  // The width of the fixed FUEL part locates the VE value, which must read zero when the top speed
  // is NaN.
  const int ve = UI::textWidth(UI::formatLine("FUEL %.2F MEV/NUC   ", shipFuelMix(ship).specificEnergy), 1);
  EXPECT_TRUE(textAt(c, win().rect.x + 12 + ve, B() - 72, "VE 0.0000C", UI::P::muted));
  EXPECT_EQ(drawnIn(SDL_Rect{win().rect.x + 12, B() - 58, 300, 8}), 0);
  // A drive outside the table has no name.
  for (int bad : {-1, DRIVE_COUNT, 1 << 30}) {
    ship.maxSpeed = 0.3;
    ship.driveIndex = bad;
    draw();
    EXPECT_TRUE(textAt(c, win().rect.x + 12, B() - 86, "DRIVE - (THERMAL)", UI::P::text)) << bad;
  }
}

TEST_F(CargoWindowTest, DestinationStepBoxAndOtherHull) {
  // The star after home, wrapping at the count, so it differs from home whenever there are two or
  // more stars.
  const int target = (home() + 1) % game.starCount();
  player().journeyTarget = target;
  draw();
  const int x = win().rect.x + 12;
  EXPECT_TRUE(textAt(c, x, B() - 28, "DESTINATION: " + game.cluster.stars[static_cast<std::size_t>(target)].name,
                     UI::P::muted));
  // With no typed step the box reads STEP MAX in muted colour; a typed value is shown in the text
  // colour.
  EXPECT_TRUE(textAt(c, R() - 107, B() - 21, "STEP MAX", UI::P::muted));
  // OPTIMAL on; GIVE, TAKE and AUTO OFF off without a second hull.
  const UI::CargoLayout l = layout();
  EXPECT_EQ(border(l.optimal), rgba(UI::P::green));
  EXPECT_EQ(border(l.give), rgba(UI::P::muted));
  EXPECT_EQ(border(l.take), rgba(UI::P::muted));
  EXPECT_TRUE(textAt(c, labelSpot(l.autopilot, "AUTO OFF").x, labelSpot(l.autopilot, "AUTO OFF").y, "AUTO OFF",
                     UI::P::muted));

  player().journeyTarget = -1;
  st.amountText = "250";
  // A second hull with 1500 credits and autopilot on enables GIVE, TAKE and the autopilot button.
  // Without a destination, OPTIMAL goes muted.
  Agent& second = addSecondHull(1500.0);
  second.autoTrade = true;
  draw();
  // The line's end runs under GIVE, as laid out.
  EXPECT_TRUE(textAt(c, x, B() - 28, "NO DESTINATION - OPEN A SYSTEM AND PRESS", UI::P::muted));
  EXPECT_TRUE(textAt(c, R() - 107, B() - 21, "STEP 250", UI::P::text));
  EXPECT_EQ(border(l.optimal), rgba(UI::P::muted));
  EXPECT_EQ(border(l.give), rgba(UI::P::amber));
  EXPECT_EQ(border(l.take), rgba(UI::P::green));
  // The other hull's credits are shortened: 1500 reads 1.5 K.
  EXPECT_TRUE(textAt(c, R() - 406, B() - 41, "Tender HAS 1.5 K CR", UI::P::muted));
  EXPECT_EQ(border(l.autopilot), rgba(UI::P::green));
  EXPECT_TRUE(textAt(c, labelSpot(l.autopilot, "AUTO ON").x, labelSpot(l.autopilot, "AUTO ON").y, "AUTO ON",
                     UI::P::text));

  // At the destination itself, or in flight, OPTIMAL is off.
  player().journeyTarget = home();
  draw();
  EXPECT_EQ(border(l.optimal), rgba(UI::P::muted));
  player().journeyTarget = target;
  player().ship.inTransit = true;
  draw();
  EXPECT_EQ(border(l.optimal), rgba(UI::P::muted));
}

TEST_F(CargoWindowTest, NoPlayerShowsOnlyThat) {
  // With no player agent, only the red NO PLAYER line is drawn; the rest of the content area stays
  // blank.
  game.playerAgent = -1;
  draw();
  EXPECT_TRUE(textAt(c, win().rect.x + 12, win().rect.y + 36, "NO PLAYER", UI::P::red));
  EXPECT_EQ(drawnIn(SDL_Rect{win().rect.x + 2, win().rect.y + 50, win().rect.w - 4, win().rect.h - 52}), 0);
  // Presses do nothing, but the step box still takes typing.
  const std::uint64_t before = hash();
  // Presses on an 11 by 13 pixel grid cover the content area below the title. The game hash stays
  // the same, but one of them lands in the step box and starts editing.
  for (int dy = 30; dy < win().rect.h; dy += 11)
    for (int dx = 2; dx < win().rect.w; dx += 13) press(win().rect.x + dx, win().rect.y + dy);
  EXPECT_EQ(hash(), before);
  EXPECT_TRUE(st.amountEditing);
}

// ---- presses ---------------------------------------------------------------

TEST_F(CargoWindowTest, GiveAndTakeMoveCredits) {
  // The two hulls hold 1600 credits together, and every case keeps that total.
  player().credits = 1000.0;
  addSecondHull(600.0);
  const int other = static_cast<int>(game.agents.size()) - 1;
  struct Case {
    const char* text;
    bool give;
    double amount;   // what the command is given
    double flown;    // the flown hull's credits after
  };
  // An empty box sends 1e12 and "0" sends 0, and both move the whole balance: giving leaves the
  // flown hull 0 and taking leaves it 1600. A typed 250 moves exactly 250.
  const Case cases[] = {{"", true, 1e12, 0.0},     {"0", true, 0.0, 0.0},     {"250", true, 250.0, 750.0},
                        {"", false, 1e12, 1600.0}, {"0", false, 0.0, 1600.0}, {"250", false, 250.0, 1250.0}};
  // Each case starts again from this copy, so transfers do not build on one another.
  const Game start = game;
  for (const Case& k : cases) {
    game = start;
    st.amountText = k.text;
    EXPECT_TRUE(sameAsCommand(
        game, [&] { press(k.give ? layout().give : layout().take); },
        [&](Game& g) { g.playerTransferCredits(k.amount, k.give); }))
        << k.text << k.give;
    EXPECT_EQ(player().credits, k.flown) << k.text << k.give;
    EXPECT_EQ(player().credits + game.agents[static_cast<std::size_t>(other)].credits, 1600.0);
  }
  // Without a second hull, the command's refusal.
  game = start;
  // Dropping the last agent removes the second hull, so GIVE is refused with a status line and
  // credits do not move.
  game.agents.pop_back();
  press(layout().give);
  EXPECT_EQ(game.statusText, "transfer blocked: no second ship of yours docked here");
  EXPECT_EQ(player().credits, 1000.0);
}

TEST_F(CargoWindowTest, AutopilotSwitchesTheOtherHull) {
  const std::uint64_t alone = hash();
  // With no other hull, the press leaves the game hash unchanged.
  press(layout().autopilot);  // no other hull: nothing
  EXPECT_EQ(hash(), alone);
  addSecondHull(10.0);
  const int other = static_cast<int>(game.agents.size()) - 1;
  // Successive presses toggle the other hull's autopilot: first on, then off, each equal to
  // playerSetAutoTrade with that value.
  EXPECT_TRUE(sameAsCommand(
      game, [&] { press(layout().autopilot); }, [&](Game& g) { g.playerSetAutoTrade(other, true); }));
  ASSERT_TRUE(game.agents[static_cast<std::size_t>(other)].autoTrade) << game.statusText;
  EXPECT_TRUE(sameAsCommand(
      game, [&] { press(layout().autopilot); }, [&](Game& g) { g.playerSetAutoTrade(other, false); }));
  EXPECT_FALSE(game.agents[static_cast<std::size_t>(other)].autoTrade);
}

TEST_F(CargoWindowTest, OptimalTunesForTheDestination) {
  const int p = game.playerAgent;
  player().journeyTarget = -1;
  press(layout().optimal);
  // Without a destination the press only sets this status line.
  EXPECT_EQ(game.statusText, "no destination set: open a system and press DESTINATION");
  const int target = (home() + 7) % game.starCount();
  // The right mouse button works here too. At the home star OPTIMAL is drawn muted, yet the press
  // still calls agentOptimiseForTarget.
  for (int dest : {target, home()}) {  // drawn off at the destination, yet it still tunes
    player().journeyTarget = dest;
    EXPECT_TRUE(sameAsCommand(
        game, [&] { press(layout().optimal, SDL_BUTTON_RIGHT); },
        [&](Game& g) { g.agentOptimiseForTarget(p, dest); }))
        << dest;
  }
}

TEST_F(CargoWindowTest, SliderPressesSetThrottleAndCruise) {
  const int p = game.playerAgent;
  struct Case {
    int dx;  // from R
    bool cruise;
    double want;
  };
  // Tracks span R-168 to R-58, 110 pixels. R-113 is 55 pixels in, giving throttle 0.5 and cruise
  // 0.2+0.8*0.5 = 0.6. R-53 is 5 past the end.
  const Case cases[] = {{-168, false, 0.0}, {-113, false, 0.5}, {-58, false, 1.0}, {-53, false, 1.0},
                        {-168, true, 0.2},  {-113, true, 0.6},  {-58, true, 1.0},  {-53, true, 1.0}};
  for (const Case& k : cases) {
    const int x = R() + k.dx;
    // The cruise track answers at B-40 and the throttle track at B-72.
    const int y = k.cruise ? B() - 40 : B() - 72;
    // The raw value goes to the command unclamped. At R-53 it is 115/110 ≈ 1.045 for throttle, and
    // the command's own clamp yields 1.0.
    const double value = k.cruise ? 0.2 + 0.8 * (x - (R() - 168)) / 110.0 : (x - (R() - 168)) / 110.0;
    EXPECT_TRUE(sameAsCommand(
        game, [&] { press(x, y); },
        [&](Game& g) { k.cruise ? g.agentSetCruiseFraction(p, value) : g.agentSetThrottle(p, value); }))
        << k.dx;
    EXPECT_DOUBLE_EQ(k.cruise ? player().ship.cruiseFraction : player().ship.throttle, k.want) << k.dx;
  }
  // The areas reach 6 pixels above and below the tracks, and no further.
  player().ship.throttle = 0.3;
  // B-84 still hits the throttle area and sets 0.5. B-85 and R-52 are just outside it, so the
  // throttle keeps its 0.3.
  press(R() - 113, B() - 84);
  EXPECT_EQ(player().ship.throttle, 0.5);
  player().ship.throttle = 0.3;
  press(R() - 113, B() - 85);
  press(R() - 52, B() - 72);
  EXPECT_EQ(player().ship.throttle, 0.3);
  // In flight the command refuses.
  player().ship.inTransit = true;
  // In flight the press reaches the command, which refuses and sets the status line.
  press(R() - 58, B() - 72);
  EXPECT_EQ(player().ship.throttle, 0.3);
  EXPECT_EQ(game.statusText, "drive locked in flight - STOP first");
}

TEST_F(CargoWindowTest, RowButtonsMoveTheStep) {
  const int p = game.playerAgent;
  Ship& ship = player().ship;
  // The Li entry of 0 takes no row, so bunker row 0 is H, element 0, with 2. The tank holds He,
  // element 1, with 40.
  ship.fuel = {Resource("Li", 0.0), Resource("H", 2.0)};
  ship.propellant = {Resource("He", 40.0)};
  const int fe = elementIndex("Fe");
  struct Button {
    int column, row, button;
    int element;
    double rowAmount;
    std::function<void(Game&, int, double)> command;
  };
  const Button buttons[] = {
      {0, 0, UI::RowRight, 0, 2.0, [](Game& g, int e, double a) { g.agentDrainFuelToCargo(g.playerAgent, e, a); }},
      {1, 1, UI::RowLeft, fe, 40.0, [](Game& g, int e, double a) { g.agentLoadFuelFromCargo(g.playerAgent, e, a); }},
      {1, 1, UI::RowMiddle, fe, 40.0, [](Game& g, int e, double a) { g.agentJettisonCargo(g.playerAgent, e, a); }},
      {1, 1, UI::RowRight, fe, 40.0,
       [](Game& g, int e, double a) { g.agentLoadPropellantFromCargo(g.playerAgent, e, a); }},
      {2, 0, UI::RowLeft, 1, 40.0,
       [](Game& g, int e, double a) { g.agentDrainPropellantToCargo(g.playerAgent, e, a); }},
  };
  struct Amount {
    const char* text;
    double step;  // a negative step means the row's whole amount
  };
  // An empty box sends 1e12. "0" and "." send the row's whole amount, and "5" sends 5. Every
  // pairing must change the game hash.
  const Amount amounts[] = {{"", 1e12}, {"0", -1.0}, {".", -1.0}, {"5", 5.0}};
  const Game start = game;
  for (const Button& b : buttons) {
    for (const Amount& a : amounts) {
      game = start;
      st.amountText = a.text;
      const double step = a.step < 0.0 ? b.rowAmount : a.step;
      const std::uint64_t before = hash();
      EXPECT_TRUE(sameAsCommand(
          game, [&] { press(rowButton(b.column, b.row, b.button)); },
          [&](Game& g) { b.command(g, b.element, step); }))
          << b.column << "/" << b.button << " \"" << a.text << "\"";
      EXPECT_NE(hash(), before) << b.column << "/" << b.button << " \"" << a.text << "\"";
    }
  }
  (void)p;
  // The module's row takes no press; below the last row nothing answers.
  game = start;
  const std::uint64_t before = hash();
  for (int button : {UI::RowLeft, UI::RowMiddle, UI::RowRight}) {
    // Row 0 is the module and row 3 is below the hold's three rows; neither answers any of its
    // three buttons.
    press(rowButton(1, 0, button));
    press(rowButton(1, 3, button));
  }
  EXPECT_EQ(hash(), before);
  // Between the buttons of a row, nothing either.
  press(UI::cargoColumnX(win(), 1) + 100, UI::cargoRowY(win(), 1) + 3);
  EXPECT_EQ(hash(), before);
}

TEST_F(CargoWindowTest, TorchLoadButtonStillCallsTheCommand) {
  player().ship.driveIndex = torchDrive();
  const int fe = elementIndex("Fe");
  // The muted torch button still issues the load-propellant command with 1e12 from the empty box.
  EXPECT_TRUE(sameAsCommand(
      game, [&] { press(rowButton(1, 1, UI::RowRight)); },
      [&](Game& g) { g.agentLoadPropellantFromCargo(g.playerAgent, fe, 1e12); }));
}

TEST_F(CargoWindowTest, StepBoxStartsEditingAndStaysOnOtherPresses) {
  st.renameStar = home();
  st.renameText = "NEWNAME";
  // A press on the step box with any button starts editing and cancels a star rename in progress.
  press(layout().amountBox, SDL_BUTTON_RIGHT);  // any button
  EXPECT_TRUE(st.amountEditing);
  EXPECT_EQ(st.renameStar, -1);
  // Later presses elsewhere in the window, including on OPTIMAL, leave editing on.
  press(win().rect.x + 300, win().rect.y + 300);
  press(layout().optimal);
  EXPECT_TRUE(st.amountEditing);
}

TEST_F(CargoWindowTest, DrawingChangesNothing) {
  addSecondHull(50.0);
  const auto drawAll = [&] {
    draw();
    // The second draw puts the mouse over the Fe row's load-fuel button, so hover paths run too.
    draw(UI::MouseState{rowButton(1, 1, UI::RowLeft).x + 2, rowButton(1, 1, UI::RowLeft).y + 2, true});
    const uint64_t h = hash();
    return h;
  };
  // In each state tried (docked, torch with an overloaded hold, in flight, and with no player),
  // drawing must leave the game hash unchanged.
  const std::uint64_t docked = hash();
  EXPECT_EQ(drawAll(), docked);
  player().ship.driveIndex = torchDrive();
  player().ship.cargoCapacity = 1.0;  // overloaded
  const std::uint64_t torch = hash();
  EXPECT_EQ(drawAll(), torch);
  player().ship.inTransit = true;
  const std::uint64_t flying = hash();
  EXPECT_EQ(drawAll(), flying);
  game.playerAgent = -1;
  const std::uint64_t none = hash();
  EXPECT_EQ(drawAll(), none);
}

TEST_F(CargoWindowTest, HostileValuesDrawAndPressWithoutHarm) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  Ship& ship = player().ship;
  // Extreme inputs: an amount near the double maximum, an empty name, a 300-character name,
  // infinite fuel, NaN capacity, minus infinite volume, an infinite top speed, minus infinite
  // throttle, a huge cruise fraction, the lowest int as target, and a second hull with NaN credits
  // and a 400-character name.
  ship.cargo = {Resource("Fe", 1e308), Resource("Fe", 3.0), Resource("", 2.0), Resource(std::string(300, 'W'), 1.0)};
  ship.fuel = {Resource("H", inf)};
  ship.propellant = {Resource("He", 1e300)};
  ship.cargoCapacity = nan;
  ship.propellantVolume = -inf;
  ship.maxSpeed = inf;
  ship.throttle = -inf;
  ship.cruiseFraction = 1e300;
  player().journeyTarget = std::numeric_limits<int>::min();
  addSecondHull(nan).ship.name = std::string(400, 'N');
  const std::uint64_t before = hash();
  draw();
  EXPECT_EQ(hash(), before);
  // Presses anywhere, with any button, are taken.
  const SDL_Rect w = win().rect;
  // Buttons 0, 1, 3 and 99 are pressed on a 7 by 29 pixel grid; press returns true at every point,
  // so the window takes each press.
  for (int button : {0, 1, 3, 99})
    for (int dy = 30; dy < w.h; dy += 7)
      for (int dx = 0; dx < w.w; dx += 29) EXPECT_TRUE(press(w.x + dx, w.y + dy, button));
  draw();
}

// ---- text fit -----------------------------------------------------------------

// Each trading window drawn alone at its default place: nothing outside the
// window and its shadow, every button label inside its button.
class TradingWindowsFit : public TradingTest {};

// Two screen sizes, two languages, three situations and both window kinds give 24 separate draws,
// each checked for overflow.
TEST_F(TradingWindowsFit, EnglishAndRussianDockedAndInTransit) {
  struct Screen {
    int w, h;
  };
  player().ship.cargo = {Resource("Fe", 12.0), Resource("H", 30.0), Resource("Module: Scanner", 1.0)};
  player().journeyTarget = (home() + 3) % game.starCount();
  addSecondHull(12345.0).autoTrade = true;
  // Fuel cut to 2% leaves the tanks below full, so the refuel button's wording is exercised.
  for (Resource& f : player().ship.fuel) f.amount *= 0.02;
  sel.element = elementIndex("Fe");
  const Game start = game;
  for (const Screen& s : {Screen{1200, 900}, Screen{800, 600}}) {
    for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
      for (int situation = 0; situation < 3; ++situation) {  // foreign market, own colony, in transit
        game = start;
        // Making the home star the player's faction switches the trade buttons to TAKE, GIVE and
        // GIVE ALL.
        if (situation == 1) game.cluster.stars[static_cast<std::size_t>(home())].owner = game.playerFaction;
        if (situation == 2) player().ship.inTransit = true;
        I18N::setLang(lang);
        for (WindowKind kind : {WindowKind::Trade, WindowKind::Cargo}) {
          // openOnly is given the screen size, so the window sits at its default place for that
          // screen.
          const UI::Window& w = openOnly(kind, home(), s.w, s.h);
          Canvas canvas(s.w, s.h);
          std::vector<std::pair<SDL_Rect, std::string>> labels;
          if (kind == WindowKind::Trade) {
            UI::drawTradeWindow(canvas.r(), game, w, UI::WindowDrawInput{sel, st, true, kAway});
            const UI::TradeLayout l = UI::tradeLayoutForWindow(w);
            const bool owned = situation == 1;
            // The fuel button shows FILL with a price when the quote is positive and TANKS FULL
            // otherwise; owned stars show FILL FUEL+PROP.
            const double quote = game.agentRefuelQuote(game.playerAgent);
            labels = {{l.buyButton, owned ? "TAKE" : "BUY"},
                      {l.sellButton, owned ? "GIVE" : "SELL"},
                      {l.sellAllButton, owned ? "GIVE ALL" : "SELL ALL"},
                      {l.fuelButton, owned ? "FILL FUEL+PROP"
                                           : (quote > 0.0 ? "FILL " + UI::creditsLabel(quote) + " CR" : "TANKS FULL")},
                      {l.holdButton, "HOLD / TANKS"}};
          } else {
            UI::drawCargoWindow(canvas.r(), game, w, UI::WindowDrawInput{sel, st, true, kAway});
            const UI::CargoLayout l = UI::cargoLayoutForWindow(w);
            // Both autopilot words are checked against the same rect, since either may be drawn
            // there.
            labels = {{l.give, "GIVE"},       {l.take, "TAKE"},      {l.autopilot, "AUTO ON"},
                      {l.autopilot, "AUTO OFF"}, {l.optimal, "OPTIMAL"}};
          }
          // The tag names kind, screen width, language and situation, so a failure says which draw
          // it came from.
          const std::string what = std::string(kind == WindowKind::Trade ? "trade " : "cargo ") +
                                   std::to_string(s.w) + (lang == I18N::Lang::Russian ? " ru " : " en ") +
                                   std::to_string(situation);
          // The shadow reaches 4 pixels right and 5 pixels below the window. Any pixel lit beyond
          // that counts as overflow.
          const SDL_Rect withShadow{w.rect.x, w.rect.y, w.rect.w + 4, w.rect.h + 5};
          EXPECT_EQ(litOutside(canvas, withShadow), 0) << what;
          for (const auto& [rect, label] : labels) EXPECT_TRUE(labelFits(rect, label)) << what << " " << label;
          if (kind == WindowKind::Cargo) {
            // The left end labels stop short of the tracks 40 pixels on.
            EXPECT_LE(UI::textWidth("PROP", 1), 40) << what;
            EXPECT_LE(UI::textWidth("SLOW", 1), 40) << what;
          }
        }
      }
    }
  }
}

}  // namespace
