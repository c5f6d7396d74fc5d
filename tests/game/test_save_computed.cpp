// Figures play computes from saved numbers stay within what a save keeps
// when those numbers are anywhere in their ranges, not only where play takes
// them: a world whose inputs of one such figure sit at an end of their
// ranges is made a file, loaded, plays the command or the tick that
// computes the figure, and saves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/save_fields.h"
#include "game/save_file.h"
#include "tests/game/computed_world.h"
#include "tests/game/hull_world.h"
#include "world/element.h"
#include "world/limits.h"

namespace {

using computedworld::dockedWorld;

// A star another power owns, where the player pays a port tariff.
int foreignStar(const Game& g) {
  for (int s = 0; s < g.starCount(); ++s) {
    const int owner = g.cluster.stars[s].owner;
    if (g.validFaction(owner) && owner != g.playerFaction) return s;
  }
  ADD_FAILURE() << "every star is the player's or no one's";
  return 0;
}

// The hull's bunker cut to its first fuel, at the top of the amounts a file
// holds, and its hold emptied.
void oneFuelAtTheTop(Ship& ship) {
  ASSERT_FALSE(ship.fuel.empty());
  ship.fuel.resize(1);
  ship.fuel.front().amount = SAVE_VALUE_LIMIT;
  ship.cargo.clear();
}

// One figure: its inputs set at the ends of their ranges as a file holds
// them, then what computes it (true when it ran, so that a case whose
// command was refused fails rather than passes), then a save.
struct ComputedCase {
  const char* figure;
  std::function<void(Game&)> set;
  std::function<bool(Game&)> play;
};

std::vector<ComputedCase> computedCases() {
  std::vector<ComputedCase> cases;
  // A sale's licence fee, the licence's rate times the gross, and the port
  // tariff: at a rate at the top of its range the two come to more than the
  // gross, and the seller's empty wallet would pay the rest.
  cases.push_back({"a sale at the top of the licence's rate, with a port tariff",
                   [](Game& g) {
                     Agent& player = g.agents[g.playerAgent];
                     hullworld::dockHullAt(g, player, foreignStar(g));
                     player.credits = 0.0;
                     player.cargoCost = 0.0;
                     player.ship.cargo = {Resource("Fe", 100.0)};
                     g.licence().revoked = false;
                     g.licence().tariffRate = saverange::SHARE.hi;
                   },
                   [](Game& g) { return g.agentSellCargoAmount(g.playerAgent, 100.0, elementIndex("Fe")); }});
  // What of the player's account has cleared, the treasury less what is in
  // flight: sums in flight at the bottom of their range would clear more
  // than the treasury holds.
  cases.push_back({"a withdrawal while the sums in flight are at the bottom of their range",
                   [](Game& g) {
                     g.factions[g.playerFaction].treasury = 1e6;
                     g.creditFloats.clear();
                     for (int k = 0; k < 3; ++k) {
                       g.creditFloats.push_back(CreditFloat{g.playerFaction, saverange::MONEY_SUM.lo, g.time + 1.0 + k});
                     }
                   },
                   [](Game& g) { return g.playerAccountWithdraw(1e12) > 0.0; }});
  // The mining clock, its remainder after the batches of a tick: at the top
  // of its range, a year's tick and a hold too full for the first batch.
  cases.push_back({"a mining clock at its top, a tick of a year, a full hold",
                   [](Game& g) {
                     Agent& player = g.agents[g.playerAgent];
                     player.ship.cargo.clear();
                     player.ship.cargoCapacity = 0.0;
                     g.miningActive = true;
                     g.miningStar = player.star;
                     g.miningClock = saverange::TIMER.hi;
                   },
                   [](Game& g) {
                     g.update(1.0);
                     return !g.miningActive;
                   }});
  // The years a rescuer has been adrift, counted on when it runs dry in its
  // pursuit: at the top of their range, at rest, where no tow resets them.
  cases.push_back({"a rescuer adrift for the longest time a file holds runs dry at rest",
                   [](Game& g) {
                     ASSERT_FALSE(g.distressBeacons.empty());
                     int rescuer = -1;
                     for (int a = 0; a < static_cast<int>(g.agents.size()); ++a) {
                       if (a != g.playerAgent && !g.agents[a].playerSide && g.agents[a].rescueTarget == 0) rescuer = a;
                     }
                     ASSERT_GE(rescuer, 0) << "the world has no rescuer";
                     Agent& a = g.agents[rescuer];
                     a.ship.fuel.clear();
                     a.ship.propellant.clear();
                     a.ship.antimatter = 0.0;
                     a.ship.maxAcceleration = 0.0;
                     a.ship.vx = a.ship.vy = a.ship.vz = 0.0;
                     a.ship.destination = -1;
                     a.strandedTime = saverange::DURATION.hi;
                   },
                   [](Game& g) {
                     g.update(0.05);
                     for (const Agent& a : g.agents) {
                       if (a.strandedTime > 0.0 && a.rescueTarget < 0 && !a.ship.inTransit && a.star < 0) return true;
                     }
                     return false;
                   }});
  // A hold a drained tank fills: the tank's amount at the top of its range,
  // drained whole into the hold, would weigh more than any hold may.
  cases.push_back({"a tank at the top of its amount drained into the hold",
                   [](Game& g) { oneFuelAtTheTop(g.agents[g.playerAgent].ship); },
                   [](Game& g) {
                     const Ship& ship = g.agents[g.playerAgent].ship;
                     return g.agentDrainFuelToCargo(g.playerAgent, elementIndex(ship.fuel.front().name),
                                                    SAVE_VALUE_LIMIT) > 0.0;
                   }});
  // A repaired hull, the points mended added to what it had: a hull far
  // below 0 mended to a maximum at the top of its range comes out a rounding
  // above the top.
  cases.push_back({"a hull far below 0 mended to a maximum at the top of its range",
                   [](Game& g) {
                     Agent& player = g.agents[g.playerAgent];
                     player.credits = SAVE_VALUE_LIMIT;
                     player.ship.maxHull = SAVE_VALUE_LIMIT;
                     player.ship.hull = -9.0852011490964348e+49;
                     g.charmBonus = 100.0;
                   },
                   [](Game& g) { return g.playerRepairHull(); }});
  // The ash a deep model run leaves in the hold, the products of a hundredth
  // of a full bunker burned: a bunker at the top of its amount burns far
  // more than any hold may carry.
  cases.push_back({"a deep model run of a bunker at the top of its amount",
                   [](Game& g) {
                     Ship& ship = g.agents[g.playerAgent].ship;
                     oneFuelAtTheTop(ship);
                     ship.fuelVolume = SAVE_VALUE_LIMIT;
                   },
                   [](Game& g) { return g.playerRunDeepModel(); }});
  return cases;
}

TEST(SaveComputed, FiguresFromInputsAtTheEndsOfTheirRangesKeepSaving) {
  for (const ComputedCase& c : computedCases()) {
    SCOPED_TRACE(c.figure);
    Game g = dockedWorld();
    c.set(g);
    std::string why;
    ASSERT_TRUE(computedworld::madeAFile(g, why)) << "no file holds the world set so: " << why;
    EXPECT_TRUE(c.play(g)) << "the figure was not computed";
    std::string text;
    const char* part = computedworld::refusedPart(g, text);
    EXPECT_STREQ(part, nullptr) << "a save refused the part";
  }
}

}  // namespace
