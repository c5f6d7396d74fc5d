#pragma once
// Every command a player can give the game, listed once, for the tests that
// play them all (the walls test, tests/game/test_save_walls.cpp) and for the
// save loader's fuzzing harness (fuzz/load_fuzz.cpp). Each entry is a name and
// the call it makes on a Game, the call the map's keys (app/input.cpp,
// app/commands.cpp), the buttons (app/buttons.cpp) and the windows (ui/) make
// for the player, with its arguments at chosen points: the ends of what a
// caller may pass (an amount negative, 0, tiny, huge, not finite; an index -1,
// past the last) and each value that matters between them (every exotic
// kind, forge stat, module row and hull class; the element the hold carries,
// the hull docked beside the player's). Where a key or a window does more
// than one call into the game, the entry makes the calls it makes (H answers
// the first call the hull hears; R attacks the hull chosen). A point is
// resolved against the game when it is played: "the first parcel's element"
// is whatever the hold then carries first.
//
// A command added to the game joins here, once; the walls test and the
// harness play it from then on.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "activities/chromo.h"
#include "game/game.h"
#include "game/robbery.h"
#include "game/trade.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"

namespace playercommands {

// The points one argument is played at, each with its name in messages.
struct Axis {
  const char* argument;             // "amount", "element"
  std::vector<std::string> points;  // "NaN", "the first parcel's"
};

// The points of a command's arguments, by axis (at most three).
using Args = std::array<int, 3>;

struct Command {
  std::string name;                                   // "exotics bought"
  std::vector<const Axis*> axes;                      // its arguments
  std::function<void(Game&, const Args&)> play;       // the call at one point of each
};

// ---- the points of the arguments ----

// Numbers an argument is played at, each with its name.
struct Named {
  const char* name;
  double value;
};

inline std::vector<std::string> namesOf(const std::vector<Named>& values) {
  std::vector<std::string> names;
  for (const Named& v : values) names.emplace_back(v.name);
  return names;
}

inline constexpr double INF = std::numeric_limits<double>::infinity();
inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Amounts: below 0, 0 (which some commands read as "all"), tiny, a unit,
// what an empty amount field asks (10^12), the largest number a save holds,
// beyond it, and not finite.
inline const std::vector<Named>& amounts() {
  static const std::vector<Named> values = {{"-inf", -INF},         {"-1", -1.0},     {"0", 0.0},   {"1e-9", 1e-9},
                                            {"1", 1.0},             {"1e12", 1e12},   {"1e50", NUMBER_LIMIT},
                                            {"1e300", 1e300},       {"inf", INF},     {"NaN", NOT_A_NUMBER}};
  return values;
}
inline const Axis& amountAxis() {
  static const Axis a{"amount", namesOf(amounts())};
  return a;
}
inline double amountAt(int i) { return amounts()[static_cast<std::size_t>(i)].value; }

// Shares of a whole (a throttle, a cruise fraction): below, at and beyond
// their ends, and not finite.
inline const std::vector<Named>& fractions() {
  static const std::vector<Named> values = {{"-inf", -INF}, {"-1", -1.0}, {"0", 0.0}, {"0.2", 0.2}, {"0.5", 0.5},
                                            {"1", 1.0},     {"2", 2.0},   {"inf", INF}, {"NaN", NOT_A_NUMBER}};
  return values;
}
inline const Axis& fractionAxis() {
  static const Axis a{"fraction", namesOf(fractions())};
  return a;
}
inline double fractionAt(int i) { return fractions()[static_cast<std::size_t>(i)].value; }

// The element of the first element parcel of a list, or -1.
inline int firstElementOf(const std::vector<Resource>& list) {
  for (const Resource& r : list) {
    const int e = elementIndex(r.name);
    if (e >= 0) return e;
  }
  return -1;
}

inline const Axis& elementAxis() {
  static const Axis a{"element",
                      {"-1", "the first", "the first parcel's of the hold", "the first of the fuel tank",
                       "the first of the propellant tank", "the last", "past the last"}};
  return a;
}
inline int elementAt(const Game& g, int i) {
  const int count = static_cast<int>(elementCount());
  const Ship* ship = g.validAgent(g.playerAgent) ? &g.agents[static_cast<std::size_t>(g.playerAgent)].ship : nullptr;
  switch (i) {
    case 0: return -1;
    case 1: return 0;
    case 2: return ship ? firstElementOf(ship->cargo) : -1;
    case 3: return ship ? firstElementOf(ship->fuel) : -1;
    case 4: return ship ? firstElementOf(ship->propellant) : -1;
    case 5: return count - 1;
    default: return count;
  }
}

// Indices of a list of n: -1, each of 0..n-1, n.
inline std::vector<std::string> indexPoints(int n) {
  std::vector<std::string> points;
  for (int i = -1; i <= n; ++i) points.push_back(std::to_string(i));
  return points;
}

inline const Axis& kindAxis() {
  static const Axis a{"kind", indexPoints(EXOTIC_KIND_COUNT)};
  return a;
}
inline const Axis& statAxis() {
  static const Axis a{"stat", indexPoints(CHROMOCORE_STAT_COUNT)};
  return a;
}
inline const Axis& moduleAxis() {
  static const Axis a{"module", indexPoints(static_cast<int>(moduleDefs().size()))};
  return a;
}
inline const Axis& hullClassAxis() {
  static const Axis a{"class", indexPoints(static_cast<int>(shipClasses().size()))};
  return a;
}
// The research tracks (0 to 6 raise a stat; local flight's kills, drilling,
// salvage and signals earn on 3, 4, 2 and 5) and beyond them.
inline const Axis& trackAxis() {
  static const Axis a{"track", indexPoints(CHROMOCORE_STAT_COUNT)};
  return a;
}
// The research local flight earns at a time: nothing, a pod salvaged (0.1),
// a kill (3) and the most a radio signal pays (60).
inline const std::vector<Named>& researchGains() {
  static const std::vector<Named> values = {{"0", 0.0}, {"0.1", 0.1}, {"3", 3.0}, {"60", 60.0}};
  return values;
}
inline const Axis& researchAxis() {
  static const Axis a{"points", namesOf(researchGains())};
  return a;
}
inline double researchAt(int i) { return researchGains()[static_cast<std::size_t>(i)].value; }
// What a kill in local flight changes of the player's standing with a
// power: a cop killed, a power's ship destroyed, a convoy saved or the law
// served.
inline const Axis& standingAxis() {
  static const Axis a{"change", {"-16", "-8", "6"}};
  return a;
}
inline int standingAt(int i) {
  static const int changes[] = {-16, -8, 6};
  return changes[i];
}
// An index of the list: -1 for the first point.
inline int indexAt(int i) { return i - 1; }

// The star the flown hull lies at (-1 without one).
inline int playerStar(const Game& g) {
  return g.validAgent(g.playerAgent) ? g.agents[static_cast<std::size_t>(g.playerAgent)].star : -1;
}

inline const Axis& starAxis() {
  static const Axis a{"star", {"-1", "the flown hull's", "the next", "past the last"}};
  return a;
}
inline int starAt(const Game& g, int i) {
  const int here = playerStar(g);
  switch (i) {
    case 0: return -1;
    case 1: return here;
    case 2: return g.starCount() > 0 ? (std::max(here, 0) + 1) % g.starCount() : 0;
    default: return g.starCount();
  }
}

// The star the cargo window tunes the drive for: the flown hull's
// destination (the search tries hundreds of settings, so it is played at
// that star alone), or none.
inline const Axis& targetAxis() {
  static const Axis a{"star", {"-1", "the destination", "past the last"}};
  return a;
}
inline int targetAt(const Game& g, int i) {
  switch (i) {
    case 0: return -1;
    case 1: return g.validAgent(g.playerAgent) ? g.agents[static_cast<std::size_t>(g.playerAgent)].journeyTarget : -1;
    default: return g.starCount();
  }
}

inline const Axis& factionAxis() {
  static const Axis a{"power",
                      {"-1", "the first", "the player's", "the owner of the flown hull's star", "past the last"}};
  return a;
}
inline int factionAt(const Game& g, int i) {
  switch (i) {
    case 0: return -1;
    case 1: return 0;
    case 2: return g.playerFaction;
    case 3: return g.validStar(playerStar(g)) ? g.cluster.stars[static_cast<std::size_t>(playerStar(g))].owner : -1;
    default: return static_cast<int>(g.factions.size());
  }
}

// The first hull docked at the flown hull's star that is not the player's.
inline int computerHullBeside(const Game& g) {
  const int here = playerStar(g);
  for (int a = 0; a < static_cast<int>(g.agents.size()); ++a) {
    const Agent& other = g.agents[static_cast<std::size_t>(a)];
    if (a != g.playerAgent && !other.playerSide && !other.ship.inTransit && other.star == here && here >= 0) return a;
  }
  return -1;
}

inline const Axis& hullAxis() {
  static const Axis a{"hull",
                      {"-1", "the flown hull", "another own hull docked beside it", "a computer hull docked beside it",
                       "the first hull", "past the last"}};
  return a;
}
inline int hullAt(const Game& g, int i) {
  switch (i) {
    case 0: return -1;
    case 1: return g.playerAgent;
    case 2: return g.playerOtherShipHere();
    case 3: return computerHullBeside(g);
    case 4: return 0;
    default: return static_cast<int>(g.agents.size());
  }
}

// A position among the flown hull's fitted modules.
inline const Axis& fittedAxis() {
  static const Axis a{"position", {"-1", "the first", "the last", "past the last"}};
  return a;
}
inline int fittedAt(const Game& g, int i) {
  const int fitted = g.validAgent(g.playerAgent)
                         ? static_cast<int>(g.agents[static_cast<std::size_t>(g.playerAgent)].ship.modules.size())
                         : 0;
  switch (i) {
    case 0: return -1;
    case 1: return 0;
    case 2: return fitted - 1;
    default: return fitted;
  }
}

inline const Axis& onOffAxis() {
  static const Axis a{"switch", {"off", "on"}};
  return a;
}
inline const Axis& giveTakeAxis() {
  static const Axis a{"direction", {"take", "give"}};
  return a;
}

// Names typed for a star: empty, plain, blanks and control bytes alone, a
// name as long as a token holds, and letters of two bytes.
inline const Axis& nameAxis() {
  static const Axis a{"name", {"empty", "plain", "blanks and control bytes", "4090 bytes", "Cyrillic"}};
  return a;
}
inline const std::string& nameAt(int i) {
  static const std::string names[] = {"", "Vega", " \t\r\n\x01", std::string(4090, 'n'), "Звезда"};
  return names[i];
}

// A job by id: none (-1), the first offer at the flown hull's star, every
// job the player holds (one call each), an id no job has.
inline const Axis& offerAxis() {
  static const Axis a{"job", {"-1", "the first offer here", "an id no job has"}};
  return a;
}
inline const Axis& heldJobAxis() {
  static const Axis a{"job", {"-1", "each job held", "an id no job has"}};
  return a;
}
inline int firstOfferHere(const Game& g) {
  const int here = playerStar(g);
  for (const Contract& c : g.contracts) {
    if (c.originStar == here && c.takerAgent < 0 && !c.completed && !c.failed) return c.id;
  }
  return -1;
}
inline std::vector<int> jobsHeld(const Game& g) {
  std::vector<int> ids;
  for (const Contract& c : g.contracts) {
    if (c.takerAgent == g.playerAgent && !c.completed && !c.failed) ids.push_back(c.id);
  }
  return ids;
}

// A distress call by its place in the list: -1, the first the flown hull
// hears (what H answers), past the last.
inline const Axis& beaconAxis() {
  static const Axis a{"call", {"-1", "the first it hears", "past the last"}};
  return a;
}

// ---- the list ----

inline const std::vector<Command>& commands() {
  using A = const Args&;
  static const std::vector<Command> list = {
      // Jobs (the contracts window): hand in each held job, take an offer.
      {"job handed in", {&heldJobAxis()},
       [](Game& g, A at) {
         if (at[0] == 1) {
           for (const int id : jobsHeld(g)) g.agentCompleteContract(g.playerAgent, id);
         } else {
           g.agentCompleteContract(g.playerAgent, at[0] == 0 ? -1 : g.nextContractId);
         }
       }},
      {"job taken", {&offerAxis()},
       [](Game& g, A at) {
         const int id = at[0] == 0 ? -1 : at[0] == 1 ? firstOfferHere(g) : g.nextContractId;
         g.agentAcceptContract(g.playerAgent, id);
       }},
      // Trade and fuel: B, the trade window (purchases, sales, the refuel),
      // Q, a station in local flight, the cargo window's rows (tanks drained
      // into the hold and filled from it, cargo thrown overboard).
      {"element bought (B)", {&elementAxis(), &amountAxis()},
       [](Game& g, A at) { g.agentBuyElementAmount(g.playerAgent, elementAt(g, at[0]), amountAt(at[1])); }},
      {"cargo sold by amount", {&elementAxis(), &amountAxis()},
       [](Game& g, A at) { g.agentSellCargoAmount(g.playerAgent, amountAt(at[1]), elementAt(g, at[0])); }},
      {"a parcel sold (Q)", {}, [](Game& g, A) { g.agentSellCargo(g.playerAgent); }},
      {"a parcel sold at a station in local flight", {&starAxis()},
       [](Game& g, A at) { localDockSellCargo(g, g.playerAgent, starAt(g, at[0])); }},
      {"refuelled", {}, [](Game& g, A) { g.agentBuyFuel(g.playerAgent); }},
      {"fuel drained into the hold", {&elementAxis(), &amountAxis()},
       [](Game& g, A at) { g.agentDrainFuelToCargo(g.playerAgent, elementAt(g, at[0]), amountAt(at[1])); }},
      {"propellant drained into the hold", {&elementAxis(), &amountAxis()},
       [](Game& g, A at) { g.agentDrainPropellantToCargo(g.playerAgent, elementAt(g, at[0]), amountAt(at[1])); }},
      {"fuel loaded from the hold", {&elementAxis(), &amountAxis()},
       [](Game& g, A at) { g.agentLoadFuelFromCargo(g.playerAgent, elementAt(g, at[0]), amountAt(at[1])); }},
      {"propellant loaded from the hold", {&elementAxis(), &amountAxis()},
       [](Game& g, A at) { g.agentLoadPropellantFromCargo(g.playerAgent, elementAt(g, at[0]), amountAt(at[1])); }},
      {"cargo jettisoned", {&elementAxis(), &amountAxis()},
       [](Game& g, A at) { g.agentJettisonCargo(g.playerAgent, elementAt(g, at[0]), amountAt(at[1])); }},
      {"the hold sold", {}, [](Game& g, A) { g.agentSellAllCargo(g.playerAgent); }},
      // The exotics window: refits, trade, the forge.
      {"containment upgraded", {}, [](Game& g, A) { g.playerUpgradeContainment(); }},
      {"hull plating added", {}, [](Game& g, A) { g.playerAddHullPlating(); }},
      {"exotics bought", {&kindAxis(), &amountAxis()},
       [](Game& g, A at) { g.playerBuyExotic(indexAt(at[0]), amountAt(at[1])); }},
      {"exotics sold", {&kindAxis(), &amountAxis()},
       [](Game& g, A at) { g.playerSellExotic(indexAt(at[0]), amountAt(at[1])); }},
      {"core forged", {&statAxis()}, [](Game& g, A at) { g.playerForgeChromocore(indexAt(at[0])); }},
      // The cargo window's drive settings.
      {"throttle set", {&fractionAxis()}, [](Game& g, A at) { g.agentSetThrottle(g.playerAgent, fractionAt(at[0])); }},
      {"cruise fraction set", {&fractionAxis()},
       [](Game& g, A at) { g.agentSetCruiseFraction(g.playerAgent, fractionAt(at[0])); }},
      {"drive tuned for the destination", {&targetAxis()},
       [](Game& g, A at) { g.agentOptimiseForTarget(g.playerAgent, targetAt(g, at[0])); }},
      // The shipyard and ship-fit windows: modules and hulls; N; the cargo
      // window's autopilot of the other hull.
      {"module bought", {&moduleAxis()}, [](Game& g, A at) { g.buyModule(g.playerAgent, indexAt(at[0])); }},
      {"module fitted", {&moduleAxis()}, [](Game& g, A at) { g.equipModule(g.playerAgent, indexAt(at[0])); }},
      {"module taken off", {&fittedAxis()},
       [](Game& g, A at) { g.unequipModule(g.playerAgent, fittedAt(g, at[0])); }},
      {"hull traded in", {&starAxis(), &hullClassAxis()},
       [](Game& g, A at) { g.buyShip(g.playerAgent, starAt(g, at[0]), indexAt(at[1])); }},
      {"licence bought", {}, [](Game& g, A) { g.playerBuyLicence(); }},
      {"further hull bought", {&starAxis(), &hullClassAxis()},
       [](Game& g, A at) { g.buyAdditionalShip(g.playerAgent, starAt(g, at[0]), indexAt(at[1])); }},
      {"credits moved between own hulls", {&giveTakeAxis(), &amountAxis()},
       [](Game& g, A at) { g.playerTransferCredits(amountAt(at[1]), at[0] == 1); }},
      {"autopilot of another own hull", {&hullAxis(), &onOffAxis()},
       [](Game& g, A at) { g.playerSetAutoTrade(hullAt(g, at[0]), at[1] == 1); }},
      {"hull switched (N)", {}, [](Game& g, A) { g.playerSwitchToNextHull(); }},
      // The exchange window and F2: the licence's quota and buyback, shares.
      {"quota settled", {}, [](Game& g, A) { g.playerSettleQuota(); }},
      {"licence bought back (F2)", {}, [](Game& g, A) { g.playerBuybackLicence(); }},
      {"shares bought", {&factionAxis(), &amountAxis()},
       [](Game& g, A at) { g.playerBuyShares(factionAt(g, at[0]), amountAt(at[1])); }},
      {"shares sold", {&factionAxis(), &amountAxis()},
       [](Game& g, A at) { g.playerSellShares(factionAt(g, at[0]), amountAt(at[1])); }},
      // The colony window: the system bought, its name, its vault.
      {"system bought", {}, [](Game& g, A) { g.playerBuySystem(); }},
      {"system renamed", {&starAxis(), &nameAxis()},
       [](Game& g, A at) { g.playerRenameSystem(starAt(g, at[0]), nameAt(at[1])); }},
      {"colony deposit", {&amountAxis()}, [](Game& g, A at) { g.playerColonyDeposit(amountAt(at[0])); }},
      {"colony withdrawal", {&amountAxis()}, [](Game& g, A at) { g.playerColonyWithdraw(amountAt(at[0])); }},
      // The exchange window's account (an amount of 0 moves all there is).
      {"account deposit", {&amountAxis()}, [](Game& g, A at) { g.playerAccountDeposit(amountAt(at[0])); }},
      {"account withdrawal", {&amountAxis()}, [](Game& g, A at) { g.playerAccountWithdraw(amountAt(at[0])); }},
      // Orders on the map: M, J, K, and V's deep model (after the tutorial).
      {"mining switched (M)", {}, [](Game& g, A) { g.playerToggleMining(); }},
      {"hull repaired (J)", {}, [](Game& g, A) { g.playerRepairHull(); }},
      {"anomaly scanned (K)", {}, [](Game& g, A) { g.playerScanAnomaly(); }},
      {"deep model run (V)", {}, [](Game& g, A) { g.playerRunDeepModel(); }},
      // What local flight earns and loses in the game (research for a kill,
      // drilling, salvage and signals; standing for a kill; the ship lost)
      // and R: the odds, then the attack, on the hull chosen.
      {"research earned in local flight", {&trackAxis(), &researchAxis()},
       [](Game& g, A at) { g.addResearch(researchAt(at[1]), indexAt(at[0])); }},
      {"standing changed in local flight", {&factionAxis(), &standingAxis()},
       [](Game& g, A at) { g.adjustFactionRelation(g.playerFaction, factionAt(g, at[0]), standingAt(at[1])); }},
      {"robbery (R)", {&hullAxis()},
       [](Game& g, A at) {
         const int victim = hullAt(g, at[0]);
         g.robOdds(g.playerAgent, victim);
         RobberyLosses lost;
         robAgentCountingLosses(g, g.playerAgent, victim, lost);
       }},
      {"ship lost in local flight", {}, [](Game& g, A) { losePlayerShipInFlight(g); }},
      // Flight: a destination (the system window), T, H, G and X.
      {"destination set", {&starAxis()},
       [](Game& g, A at) { g.setAgentDestination(g.playerAgent, starAt(g, at[0])); }},
      {"auto trade run (T)", {}, [](Game& g, A) { g.agentAutoTrade(g.playerAgent); }},
      {"distress answered (H)", {&beaconAxis()},
       [](Game& g, A at) {
         if (at[0] == 1) {
           const std::vector<int> heard = g.audibleDistress(g.playerAgent);
           if (!heard.empty()) g.commandAgentToDistress(g.playerAgent, heard.front());
         } else {
           g.commandAgentToDistress(g.playerAgent,
                                    at[0] == 0 ? -1 : static_cast<int>(g.distressBeacons.size()));
         }
       }},
      {"flown to a star (G)", {&starAxis()},
       [](Game& g, A at) { g.commandAgentToStar(g.playerAgent, starAt(g, at[0])); }},
      {"stopped (X)", {}, [](Game& g, A) { g.abortAgentRoute(g.playerAgent); }},
  };
  return list;
}

// ---- playing them ----

// How many points a command is played at: every point of each axis with
// every point of the others.
inline int pointCount(const Command& c) {
  int n = 1;
  for (const Axis* a : c.axes) n *= static_cast<int>(a->points.size());
  return n;
}

// The axes' points of the command's point (0 to pointCount - 1).
inline Args argsOf(const Command& c, int point) {
  Args at{};
  for (std::size_t k = c.axes.size(); k-- > 0;) {
    const int n = static_cast<int>(c.axes[k]->points.size());
    at[k] = point % n;
    point /= n;
  }
  return at;
}

// Plays the command at one of its points.
inline void playAt(Game& g, const Command& c, int point) { c.play(g, argsOf(c, point)); }

// Plays the command at every point, in order.
inline void playEveryPoint(Game& g, const Command& c) {
  const int n = pointCount(c);
  for (int p = 0; p < n; ++p) playAt(g, c, p);
}

// The command and its arguments at a point, in words: "exotics bought (kind
// 1, amount NaN)".
inline std::string describe(const Command& c, int point) {
  std::string text = c.name;
  const Args at = argsOf(c, point);
  for (std::size_t k = 0; k < c.axes.size(); ++k) {
    text += (k == 0 ? " (" : ", ") + std::string(c.axes[k]->argument) + " " +
            c.axes[k]->points[static_cast<std::size_t>(at[k])];
  }
  return c.axes.empty() ? text : text + ")";
}

}  // namespace playercommands
