// A random search for figures that play computes past what a save keeps:
// the small world of the save tests, with a random mix of its saved numbers
// at the ends of their ranges, made a file and loaded, plays ten rounds of
// the player's commands (chosen, with their amounts, by the search's own
// generator) and ticks (mostly of a twentieth of a year, now and then of a
// year or of the longest step), and saves after every round. Disabled: run
// it by hand, e.g.
//   VANTORELLIS_SEARCH_MIXES=700 VANTORELLIS_SEARCH_PERCENT=20 VANTORELLIS_SEARCH_WHOLE=1
//     build/tests/test_game --gtest_also_run_disabled_tests --gtest_filter=SaveSearch.*
// (the mixes, the seed of the search, the chance in percent that a number is
// set, whether a number set is set in every record of its row, and with
// VANTORELLIS_SEARCH_VERBOSE a save after every command and the numbers set).
// Each mix that a save refuses is printed with the part and the numbers
// refused, and fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "game/game.h"
#include "game/robbery.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "game/save_rows.h"
#include "tests/game/hull_world.h"
#include "tests/game/computed_world.h"
#include "world/limits.h"
#include "world/modules.h"

namespace {

// A knob of the search from the environment, or its default.
int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::atoi(v) : fallback;
}

// A draw in 0..1 of the search's own generator.
double searchUnit(std::mt19937& draw) { return static_cast<double>(draw()) / 4294967296.0; }

// A double set at an end: its range's, or what a file holds.
void setEnd(double& v, const SaveRange& r, bool top) { v = top ? r.hi : r.lo; }

// Calls visit(row, k, i, field) with field i of every record k of every row
// of the save's table.
template <class Visit>
void visitEveryField(Game& g, Visit&& visit) {
  saverows::visitRows(g, [&](const auto& r, auto, auto&& walk) {
    walk([&](const auto& list, std::size_t k) {
      std::size_t i = 0;
      std::apply([&](auto&&... field) { (visit(r, k, i++, field), ...); }, list);
    });
  });
}

// Sets a random mix of the game's ranged numbers (and the amounts of its
// lists of goods) to the ends of their ranges: each number of each record
// with chance p, at its top or bottom by a coin, or with `wholeRows` each
// number of a row in every record alike. Indices, kinds, flags, texts and
// contract ids stay.
void setRandomMix(Game& g, std::mt19937& draw, double p, bool wholeRows, std::vector<std::string>& set) {
  std::uniform_int_distribution<int> coin(0, 1);
  const auto pick = [p](std::mt19937& d) { return searchUnit(d) < p; };
  // With whole rows, a number is set (at one end) in every record of its
  // row or in none: 0 none, 1 at the bottom, 2 at the top, by row and field.
  std::map<std::string, std::vector<int>> decided;
  visitEveryField(g, [&](const auto& r, std::size_t k, std::size_t at, auto&& f) {
    using D = std::remove_cvref_t<decltype(f)>;
    bool top = false;
    if (wholeRows) {
      std::vector<int>& row = decided[r.name];
      row.resize(r.fields.size(), -1);
      if (row[at] < 0) row[at] = pick(draw) ? 1 + coin(draw) : 0;
      if (row[at] == 0) return;
      top = row[at] == 2;
    } else {
      if (!pick(draw)) return;
      top = coin(draw) == 1;
    }
    // Ids stay apart: a contract's id is none of the mix.
    if (at == 0 && (std::string(r.name) == "contract" || std::string(r.name) == "job tier")) return;
    bool changed = false;
    if constexpr (isSavedRanged<D>) {
      using T = std::remove_cvref_t<decltype(f.value)>;
      if constexpr (std::is_same_v<T, double>) {
        setEnd(f.value, f.range, top);
        changed = true;
      } else if constexpr (std::is_integral_v<T>) {
        f.value = static_cast<T>(top ? f.range.hi : f.range.lo);
        changed = true;
      }
    } else if constexpr (isSavedLine<D>) {
      for (double& x : f.values) setEnd(x, f.range, top);
      changed = true;
    } else if constexpr (saverows::isSharedLine<D>) {
      std::vector<double> values = f.values;
      for (double& x : values) setEnd(x, f.range, top);
      f.values = SharedDoubles(std::move(values));
      changed = true;
    } else if constexpr (std::is_same_v<D, std::vector<Resource>>) {
      for (Resource& x : f) x.amount = top ? SAVE_VALUE_LIMIT : 0.0;
      changed = true;
    }
    if (changed) {
      set.push_back(std::string(r.name) + ": " + r.fields[at] + " " + std::to_string(k) + (top ? " top" : " bottom"));
    }
  });
}

// The joint ranges a file holds: prices in their bands, clocks before the
// time, forged cores among the cores, holds within their room.
void makeLoadable(Game& g, std::mt19937& draw) {
  const std::vector<saverange::PriceBand>& bands = saverange::priceBands();
  std::uniform_int_distribution<int> coin(0, 1);
  for (Market& m : g.markets) {
    for (std::size_t e = 0; e < m.prices.size() && e < bands.size(); ++e) {
      if (!(m.prices[e] >= bands[e].floor && m.prices[e] <= bands[e].top)) {
        m.prices[e] = coin(draw) ? bands[e].top : bands[e].floor;
      }
    }
  }
  computedworld::keepJoinedRanges(g);
  for (Agent& a : g.agents) {
    Ship& ship = a.ship;
    const double mass = shipCargoMass(ship);
    const double room = holdRoom(ship.cargoCapacity);
    if (mass > room) {
      for (Resource& r : ship.cargo) r.amount *= 0.5 * room / mass;
    }
  }
}

// The numbers a refused save refused: those a writer of their row alone
// refuses.
std::string refusedFields(Game& g) {
  std::string names;
  visitEveryField(g, [&](const auto& r, std::size_t k, std::size_t at, auto&& f) {
    using D = std::remove_cvref_t<decltype(f)>;
    bool good = true;
    if constexpr (saverows::isSharedLine<D>) {
      good = f.range.holdsAll(f.values);
    } else {
      SaveWriter w;
      w.limitDoubles(SAVE_VALUE_LIMIT);
      w.part(r.name);
      w.fields(f);
      good = w.good();
    }
    if (!good) names += std::string(" [") + r.name + ": " + r.fields[at] + " " + std::to_string(k) + "]";
  });
  return names;
}

// One round of the player's commands, chosen by the generator.
void playerCommands(Game& g, std::mt19937& draw) {
  const int player = g.playerAgent;
  if (!g.validAgent(player)) return;
  std::uniform_int_distribution<int> pickCommand(0, 46);
  const auto amountOf = [](std::mt19937& d) { return searchUnit(d); };
  const auto amount = [&] {
    const double u = amountOf(draw);
    return u < 0.2 ? 1e12 : u < 0.4 ? SAVE_VALUE_LIMIT : u < 0.6 ? 1.0 : 1000.0 * u;
  };
  const int factions = static_cast<int>(g.factions.size());
  const int elements = static_cast<int>(elementCount());
  for (int n = 0; n < 12; ++n) {
    Agent& me = g.agents[player];
    const int star = me.star;
    const int element = std::uniform_int_distribution<int>(0, elements - 1)(draw);
    const int f = factions > 0 ? std::uniform_int_distribution<int>(0, factions - 1)(draw) : 0;
    const int command = pickCommand(draw);
    const double before = me.credits;
    switch (command) {
      case 0: g.agentBuyElementAmount(player, element, amount()); break;
      case 1: g.agentSellCargoAmount(player, amount(), element); break;
      case 2: g.playerBuyExotic(element % 3, amount()); break;
      case 3: g.playerSellExotic(element % 3, amount()); break;
      case 4: g.playerUpgradeContainment(); break;
      case 5: g.playerAddHullPlating(); break;
      case 6: g.playerForgeChromocore(element % 7); break;
      case 7: g.playerBuyShares(f, amount()); break;
      case 8: g.playerSellShares(f, amount()); break;
      case 9: g.playerAccountDeposit(amount()); break;
      case 10: g.playerAccountWithdraw(amount()); break;
      case 11: g.playerColonyDeposit(amount()); break;
      case 12: g.playerColonyWithdraw(amount()); break;
      case 13: g.playerTransferCredits(amount(), element % 2 == 0); break;
      case 14: g.playerBuyLicence(); break;
      case 15: g.playerBuybackLicence(); break;
      case 16: g.playerSettleQuota(); break;
      case 17: g.agentBuyFuel(player); break;
      case 18: g.playerRepairHull(); break;
      case 19: g.playerToggleMining(); break;
      case 20: g.playerScanAnomaly(); break;
      case 21: g.playerSetAutoTrade(player, element % 2 == 0); break;
      case 22:
        for (const Contract& c : g.contracts) {
          if (c.takerAgent < 0 && !c.completed && !c.failed && (c.originStar == star)) {
            g.agentAcceptContract(player, c.id);
            break;
          }
        }
        break;
      case 23: g.agentCompleteContracts(player); break;
      case 24: {
        const int m = std::uniform_int_distribution<int>(0, static_cast<int>(moduleDefs().size()) - 1)(draw);
        if (g.buyModule(player, m)) g.equipModule(player, m);
        break;
      }
      case 25:
        if (!me.ship.modules.empty()) g.unequipModule(player, 0);
        break;
      case 26:
        g.buyShip(player, star,
                  std::uniform_int_distribution<int>(0, static_cast<int>(shipClasses().size()) - 1)(draw));
        break;
      case 27:
        g.buyAdditionalShip(player, star,
                            std::uniform_int_distribution<int>(0, static_cast<int>(shipClasses().size()) - 1)(draw));
        break;
      case 28: g.playerBuySystem(); break;
      case 29: g.agentJettisonCargo(player, element, amount()); break;
      case 30: g.agentLoadFuelFromCargo(player, element, amount()); break;
      case 31: g.agentLoadPropellantFromCargo(player, element, amount()); break;
      case 32: g.agentDrainFuelToCargo(player, element, amount()); break;
      case 33: g.agentDrainPropellantToCargo(player, element, amount()); break;
      case 34: {
        const int other = std::uniform_int_distribution<int>(0, static_cast<int>(g.agents.size()) - 1)(draw);
        if (other != player && g.agents[other].star == star) g.robAgent(player, other);
        break;
      }
      case 35: losePlayerShipInFlight(g); break;
      case 36: g.agentBuyElement(player, element); break;
      case 37: g.addMinedMass(star, amount()); break;
      case 38: g.agentSellAllCargo(player); break;
      case 41: g.agentAutoTrade(player); break;
      case 42: g.agentSetThrottle(player, amountOf(draw)); break;
      case 43: g.agentSetCruiseFraction(player, amountOf(draw)); break;
      case 44: g.agentOptimiseForTarget(player, (star + 1) % g.starCount()); break;
      case 45: g.abortAgentRoute(player); break;
      case 46: {
        // Another hull of the player's takes the commands' turn, as a switch
        // of hull does.
        for (int a = 0; a < static_cast<int>(g.agents.size()); ++a) {
          if (a != player && g.agents[a].playerSide) {
            g.playerAgent = a;
            break;
          }
        }
        return;
      }
      case 40:
        // Brought to a berth at another star, as the walls' moves bring hulls.
        hullworld::dockHullAt(g, me, std::uniform_int_distribution<int>(0, g.starCount() - 1)(draw));
        break;
      case 39: {
        for (int d = 0; d < static_cast<int>(g.distressBeacons.size()); ++d) {
          if (g.commandAgentToDistress(player, d)) break;
        }
        break;
      }
    }
    if (envInt("VANTORELLIS_SEARCH_VERBOSE", 0) != 0) {
      std::string text;
      if (computedworld::refusedPart(g, text) != nullptr) {
        std::printf("  command %d refused a save (credits %g before, %g after)\n", command, before,
                    g.validAgent(player) ? g.agents[player].credits : 0.0);
        return;
      }
    }
  }
  if (g.validAgent(player) && g.validStar(g.agents[player].star) && amountOf(draw) < 0.3) {
    g.setAgentDestination(player, (g.agents[player].star + 1) % g.starCount());
  }
}

TEST(SaveSearch, DISABLED_RandomMixesAtTheEndsPlayAYearAndSave) {
  const int mixes = envInt("VANTORELLIS_SEARCH_MIXES", 50);
  const int seed = envInt("VANTORELLIS_SEARCH_SEED", 1);
  const double p = envInt("VANTORELLIS_SEARCH_PERCENT", 15) / 100.0;
  int refusedFirst = 0, failed = 0;
  std::string text;
  for (int mix = 0; mix < mixes; ++mix) {
    std::mt19937 draw(static_cast<unsigned>(seed * 100003 + mix));
    Game g = computedworld::dockedWorld();
    std::vector<std::string> set;
    setRandomMix(g, draw, p, envInt("VANTORELLIS_SEARCH_WHOLE", 0) != 0, set);
    makeLoadable(g, draw);
    if (const char* part = computedworld::refusedPart(g, text)) {
      ++refusedFirst;
      std::printf("mix %d: refused before play: %s%s\n", mix, part, refusedFields(g).c_str());
      continue;
    }
    SaveReader in(text);
    if (!g.loadFromReader(in, "search.save")) {
      ++refusedFirst;
      std::printf("mix %d: load refused: %s\n", mix, g.statusText.c_str());
      continue;
    }
    const char* part = nullptr;
    std::string when;
    for (int round = 0; round < 10 && part == nullptr; ++round) {
      playerCommands(g, draw);
      if ((part = computedworld::refusedPart(g, text)) != nullptr) {
        when = "after the commands of round " + std::to_string(round);
        break;
      }
      // Ticks of a twentieth of a year mostly, now and then of a year or of
      // the longest step.
      const int kind = std::uniform_int_distribution<int>(0, 19)(draw);
      const double step = kind == 0 ? UPDATE_STEP_LIMIT : kind < 4 ? 1.0 : 0.05;
      for (int tick = 0; tick < 2; ++tick) g.update(step);
      if ((part = computedworld::refusedPart(g, text)) != nullptr) when = "after the ticks of round " + std::to_string(round);
    }
    if (part != nullptr) {
      ++failed;
      std::printf("mix %d: save failed: %s %s:%s\n", mix, part, when.c_str(), refusedFields(g).c_str());
      std::string list;
      for (const std::string& s : set) list += " {" + s + "}";
      if (envInt("VANTORELLIS_SEARCH_VERBOSE", 0) != 0) std::printf("  set:%s\n", list.c_str());
    }
  }
  std::printf("%d mixes: %d refused before play, %d failed a save in play\n", mixes, refusedFirst, failed);
  EXPECT_EQ(failed, 0);
}

}  // namespace
