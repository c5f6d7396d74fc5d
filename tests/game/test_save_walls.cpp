// A game set at the ends of its ranges keeps saving. Every field a save keeps
// in a range (the field lists of game/save_fields.h, walked here so that a
// field given a range joins by itself) is set, in every record of its row, to
// the top and then to the bottom of its range; the game saves, loads and
// plays two game years. Each save on the way either loads back to the same
// bytes or is refused with "save failed: <part>" and the old file as it was;
// after the two years the game saves. Texts the game makes from long names
// and a save folder of a long path go the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "activities/anomaly.h"
#include "game/colonies.h"
#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "game/save_file.h"
#include "tests/game/hull_world.h"
#include "tests/game/save_world.h"
#include "text/i18n.h"
#include "world/colony.h"
#include "world/modules.h"

using namespace saveworld;

namespace {

const Game& wallsWorld();

// One world to play: how it is set, and the folder it saves to (the test's
// temporary folder when empty).
struct WallCase {
  std::string name;
  std::function<void(Game&)> set;
  std::string folder;
};

// The game itself, the one record of the rows it keeps (TIME, TECH).
std::span<Game> theGame(Game& g) { return {&g, 1}; }

// A case for each end of field I of a row's list when the field has a
// range: the field takes that end in every record of the row. In a row of
// ids a whole number steps back from its end by one a record, so that the
// ids stay apart (a file gives a job's extras to the first job with its id).
template <std::size_t I, class Records, class ListOf>
void addRangedField(std::vector<WallCase>& cases, const std::string& row, Records records, ListOf listOf,
                    bool ids, Game& probe) {
  using List = decltype(listOf(*std::begin(records(probe))));
  if constexpr (isSavedRanged<std::tuple_element_t<I, List>>) {
    const SaveRange range = std::get<I>(listOf(*std::begin(records(probe)))).range;
    const std::pair<const char*, double> ends[] = {{"top", range.hi}, {"bottom", range.lo}};
    for (const auto& [end, v] : ends) {
      const double step = !ids ? 0.0 : v == range.hi ? -1.0 : 1.0;
      cases.push_back({row + " field " + std::to_string(I) + " at its " + end,
                       [records, listOf, v, step, range](Game& g) {
                         auto&& list = records(g);
                         double at = v;
                         for (auto it = std::rbegin(list); it != std::rend(list); ++it) {
                           auto& field = std::get<I>(listOf(*it)).value;
                           using T = std::remove_reference_t<decltype(field)>;
                           field = static_cast<T>(std::clamp(at, range.lo, range.hi));
                           if constexpr (std::is_integral_v<T>) at += step;
                         }
                       },
                       ""});
    }
  }
}

template <class Records, class ListOf, std::size_t... I>
void addRangedFields(std::vector<WallCase>& cases, const std::string& row, Records records, ListOf listOf, bool ids,
                     std::index_sequence<I...>) {
  Game probe = wallsWorld();
  ASSERT_FALSE(std::empty(records(probe))) << row << ": the small world holds no such record";
  (addRangedField<I>(cases, row, records, listOf, ids, probe), ...);
}

// Every ranged field of a row's list; records(game) gives the records that
// keep the row.
template <class Records, class ListOf>
void addRangedRow(std::vector<WallCase>& cases, const std::string& row, Records records, ListOf listOf,
                  bool ids = false) {
  using List = decltype(listOf(*std::begin(records(std::declval<Game&>()))));
  addRangedFields(cases, row, records, listOf, ids, std::make_index_sequence<std::tuple_size_v<List>>{});
}

std::vector<WallCase> rangedFieldCases() {
  std::vector<WallCase> cases;
  const auto fields = [](auto& r) { return savedFields(r); };
  addRangedRow(cases, "time", theGame, [](Game& g) { return savedTimeFields(g); });
  addRangedRow(cases, "licence", theGame,
               [](Game& g) { return savedLicenceLineFields(g.licenceOf(g.playerFaction), g); });
  addRangedRow(cases, "star", [](Game& g) -> auto& { return g.cluster.stars; }, fields);
  addRangedRow(cases, "market state", [](Game& g) -> auto& { return g.markets; },
               [](Market& m) { return savedStateFields(m); });
  addRangedRow(cases, "faction", [](Game& g) -> auto& { return g.factions; }, fields);
  addRangedRow(cases, "colony", [](Game& g) -> auto& { return g.colonies; }, fields);
  addRangedRow(cases, "contract", [](Game& g) -> auto& { return g.contracts; }, fields, true);
  addRangedRow(cases, "agent", [](Game& g) -> auto& { return g.agents; }, fields);
  addRangedRow(cases, "ship", [](Game& g) -> auto& { return g.agents; },
               [](Agent& a) { return savedFields(a.ship); });
  addRangedRow(cases, "exotic hold", [](Game& g) -> auto& { return g.agents; },
               [](Agent& a) { return savedHoldFields(a); });
  addRangedRow(cases, "licence row", [](Game& g) -> auto& { return g.licenceBook; }, fields);
  addRangedRow(cases, "exotic stock", [](Game& g) -> auto& { return g.exoticStocks; }, fields);
  addRangedRow(cases, "tech", theGame, [](Game& g) { return savedTechFields(g); });
  // And every field at the same end at once, where one limit meets another
  // (the last core reached with the pool full, a colony at every limit).
  for (const char* end : {"top", "bottom"}) {
    std::vector<std::function<void(Game&)>> all;
    for (const WallCase& c : cases) {
      if (c.name.ends_with(std::string(" at its ") + end)) all.push_back(c.set);
    }
    cases.push_back({std::string("every ranged field at its ") + end,
                     [all](Game& g) {
                       for (const auto& set : all) set(g);
                     },
                     ""});
  }
  return cases;
}

// A name of plain letters nearly as long as a token holds.
std::string longName(char letter, std::size_t bytes) { return std::string(bytes, letter); }

// The test's folder of its own under the temporary folder.
std::filesystem::path wallsFolder() {
  return std::filesystem::temp_directory_path() / ("vantorellis_walls_" + std::to_string(::getpid()));
}

// A folder whose path is about 3.8 KB long with blanks in every part (each
// blank is three bytes once escaped), made in the test's folder.
std::string longFolder() {
  std::filesystem::path p = wallsFolder();
  std::string part;
  for (int i = 0; i < 100; ++i) part += "d ";
  while (p.string().size() < 3700) p /= part;
  std::filesystem::create_directories(p);
  return p.string();
}

// The texts the game builds from names: long star names reach the status
// line, news, the journal and the names of colonies founded there; long
// power names the names of the hulls they buy; long hull roles the statuses
// of a robbery.
std::vector<WallCase> longTextCases() {
  std::vector<WallCase> cases;
  cases.push_back({"star names of 4090 bytes, the player sent to one",
                   [](Game& g) {
                     for (std::size_t s = 0; s < g.cluster.stars.size(); ++s) {
                       g.cluster.stars[s].name = longName(static_cast<char>('A' + s % 26), 4090);
                     }
                     const int player = g.playerAgent;
                     const int target = (g.agents[player].star + 1) % g.starCount();
                     EXPECT_TRUE(g.setAgentDestination(player, target));
                   },
                   ""});
  cases.push_back({"power names of 4090 bytes",
                   [](Game& g) {
                     for (std::size_t f = 0; f < g.factions.size(); ++f) {
                       g.factions[f].name = longName(static_cast<char>('a' + f % 26), 4090);
                     }
                   },
                   ""});
  cases.push_back({"hull roles of 4090 bytes",
                   [](Game& g) {
                     for (Agent& a : g.agents) {
                       if (!a.playerSide) a.role = longName('r', 4090);
                     }
                   },
                   ""});
  cases.push_back({"a save folder with a path of 3.8 KB", [](Game&) {}, longFolder()});
  return cases;
}

// Figures no range of their own holds, which play multiplies, at the largest
// number a file holds: every licence's base quota, which grows as its period
// closes within the two years.
std::vector<WallCase> growingFigureCases() {
  std::vector<WallCase> cases;
  cases.push_back({"licence base quotas at the largest number a file holds",
                   [](Game& g) {
                     for (TradingLicence& l : g.licenceBook) l.baseQuota = SAVE_VALUE_LIMIT;
                   },
                   ""});
  return cases;
}

// A save text without the TIME row's status, which a load rewrites.
std::string statusMasked(const std::string& text) { return replaceAfterTag(text, "TIME", 10, "<status>"); }

// The bytes of a file, read in one go.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// One save of the playing game over the file that holds `last`: it loads
// back and saves the same bytes, or it is refused naming the part and the
// file stays as it was. Returns whether it saved; `last` follows the file.
bool saveAndCheck(Game& g, const std::string& path, std::string& last, const std::string& when) {
  SCOPED_TRACE(when);
  if (!g.saveToFile(path)) {
    EXPECT_EQ(g.statusText.rfind("save failed: ", 0), 0u) << g.statusText;
    EXPECT_TRUE(fileBytes(path) == last) << "a refused save changed the file";
    return false;
  }
  last = fileBytes(path);
  Game back;
  if (!back.loadFromFile(path)) {
    ADD_FAILURE() << "a save its own loader refuses: " << back.statusText;
    return true;
  }
  SaveWriter again;
  writeSaveText(back, again);
  EXPECT_TRUE(again.good()) << (again.failedPart() != nullptr ? again.failedPart() : "");
  EXPECT_TRUE(statusMasked(last) == statusMasked(std::string(again.text()))) << "the load did not give back the save";
  return true;
}

// The computer hulls the moves use: the first three of a power that are
// not the player's.
std::vector<int> computerHulls(const Game& g) {
  std::vector<int> hulls;
  for (int a = 0; a < static_cast<int>(g.agents.size()) && hulls.size() < 3; ++a) {
    if (!g.agents[a].playerSide && g.validFaction(g.agents[a].ship.owner)) hulls.push_back(a);
  }
  return hulls;
}

// The small world with something of every kind that play moves: a star
// without a colony (the world has one at every star), a player rich enough
// for every purchase, docked at the first colony's star with a
// colony supply job for it aboard and a vault anomaly there to scan, a build
// of each kind all but paid for at the head of every colony's queue, a
// year's trade owed to research, a licence period that closes, its quota
// met, within the two years, powers with money for hulls, and figures no
// range holds at the largest number a file holds (a colony's capacity, which
// grows its defence; a power's trader share and boldness, which its new
// hulls take as leanings).
const Game& wallsWorld() {
  static const Game world = [] {
    Game g;
    buildRichWorld(g, 12);
    g.colonies.pop_back();
    const int colonyStar = g.colonies.at(0).star;
    Agent& player = g.agents[g.playerAgent];
    player.credits = 1e16;
    hullworld::dockHullAt(g, player, colonyStar);
    Anomaly vault;
    vault.type = static_cast<int>(AnomalyType::Vault);
    vault.detected = true;
    vault.chromocoreStat = 2;
    vault.star = player.star;
    vault.x = player.ship.x;
    vault.y = player.ship.y;
    vault.z = player.ship.z;
    vault.label = anomalyTypeLabel(vault.type);
    g.anomalies.push_back(vault);
    for (Colony& c : g.colonies) {
      for (const ColonyConstructionEffect e : {ColonyConstructionEffect::Shipyard, ColonyConstructionEffect::Automation,
                                               ColonyConstructionEffect::Defense}) {
        c.queue.insert(c.queue.begin(), ConstructionItem(e, 1.0));
      }
    }
    const int iron = elementIndex("Fe");
    Contract supply;
    supply.id = g.nextContractId++;
    supply.type = ContractType::ColonySupply;
    supply.issuerFaction = g.colonies[0].owner;
    supply.originStar = (colonyStar + 1) % g.starCount();
    supply.targetStar = colonyStar;
    supply.element = iron;
    supply.amount = 10.0;
    supply.reward = 100.0;
    supply.createdTime = g.time;
    supply.dueTime = g.time + 10.0;
    supply.takerAgent = g.playerAgent;
    g.contracts.push_back(supply);
    player.ship.cargo = {Resource(elementDefinitions()[iron].symbol, supply.amount)};
    g.colonies[0].capacity = SAVE_VALUE_LIMIT;
    for (Faction& f : g.factions) {
      f.treasury = 1e12;
      f.fleetBudget = 1e12;
      f.traderShare = SAVE_VALUE_LIMIT;
      f.boldness = SAVE_VALUE_LIMIT;
    }
    g.pendingTradeProfit = 1e6;
    for (TradingLicence& l : g.licenceBook) {
      l.periodEnd = g.time + 1.0;
      l.paid = 1e30;
    }
    return g;
  }();
  return world;
}

// The moves made as the game starts and before each save, besides the
// tick's own. The player hands in the colony supply job (a journal line
// made from the target star's name), buys a licence and the system the ship
// is docked at, scans the anomaly there, switches mining (news made from the
// star's name), robs a computer hull brought alongside (hull statuses made
// from the other's role) and sends the ship on to the next star (a status
// line made from that star's name). Each power, its fleet clock run out,
// tries to grow its fleet, and two computer hulls, brought to a berth at the
// first colony's star and at the first star without a colony, settle there.
void wallMoves(Game& g) {
  const int player = g.playerAgent;
  for (const Contract& c : g.contracts) {
    if (c.type == ContractType::ColonySupply && c.takerAgent == player && !c.completed && !c.failed) {
      g.agentCompleteContract(player, c.id);
      break;
    }
  }
  g.playerBuyLicence();
  g.playerBuySystem();
  g.playerScanAnomaly();
  g.playerToggleMining();
  const std::vector<int> hulls = computerHulls(g);
  if (g.validAgent(player) && hulls.size() == 3 && !g.agents[player].ship.inTransit) {
    hullworld::dockHullAt(g, g.agents[hulls[2]], g.agents[player].star);
    g.robAgent(player, hulls[2]);
  }
  if (g.validAgent(player)) g.setAgentDestination(player, (g.agents[player].star + 1) % g.starCount());
  for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
    g.fleetClock.at(static_cast<std::size_t>(f)) = std::min(g.fleetClock[f], g.time);
    g.factionTryGrowFleet(f);
  }
  int bare = 0;
  while (bare < g.starCount() && std::any_of(g.colonies.begin(), g.colonies.end(),
                                             [bare](const Colony& c) { return c.star == bare; })) {
    ++bare;
  }
  const int berths[] = {g.colonies.at(0).star, bare};
  for (std::size_t k = 0; k < 2 && k < hulls.size() && berths[k] < g.starCount(); ++k) {
    Agent& settler = g.agents[hulls[k]];
    hullworld::dockHullAt(g, settler, berths[k]);
    settleCurrentStar(g, settler);
  }
}

// Two game years in ticks of a twentieth of a year, saved every half year
// (the sanitizer builds save after the first year and at the end).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int WALL_SAVES_PER_YEAR = 1;
#else
constexpr int WALL_SAVES_PER_YEAR = 2;
#endif

void playTwoYears(const WallCase& c) {
  SCOPED_TRACE(c.name);
  Game g = wallsWorld();
  c.set(g);
  // The ranges that join fields hold as in any file: no market clock after
  // the time, no more forged cores than cores, no exotic hold beyond what its
  // bays allow (a hold set at the top of its amounts stops at that).
  for (double& clock : g.marketClock) clock = std::min(clock, g.time);
  g.forgedCores = std::min(g.forgedCores, g.chromocoreCount);
  for (Agent& a : g.agents) {
    Ship& ship = a.ship;
    const double most = HOLD_MULTIPLE * CONTAINMENT_BAY_UNITS * ship.containmentLevel +
                        HOLD_ALLOWANCE;
    const double held = ship.antimatter + ship.neutronium + ship.condensate;
    if (held > most) {
      for (double* amount : {&ship.antimatter, &ship.neutronium, &ship.condensate}) *amount *= most / held;
    }
  }
  const std::string folder = c.folder.empty() ? wallsFolder().string() : c.folder;
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/vantorellis.save";
  // The world as a file holds it: loaded (from the save's text, as if from
  // the path) before it plays. No file is there yet.
  SaveWriter first;
  writeSaveText(g, first);
  ASSERT_TRUE(first.good()) << (first.failedPart() != nullptr ? first.failedPart() : "");
  SaveReader in(first.text());
  ASSERT_TRUE(g.loadFromReader(in, path)) << g.statusText;
  std::filesystem::remove(path);
  std::string last;
  wallMoves(g);
  constexpr int TICKS_PER_YEAR = 20, YEARS = 2;
  for (int tick = 1; tick <= YEARS * TICKS_PER_YEAR; ++tick) {
    g.update(1.0 / TICKS_PER_YEAR);
    if (tick % (TICKS_PER_YEAR / WALL_SAVES_PER_YEAR) != 0) continue;
    wallMoves(g);
    const std::string when = "tick " + std::to_string(tick);
    if (tick < YEARS * TICKS_PER_YEAR) saveAndCheck(g, path, last, when);
    else EXPECT_TRUE(saveAndCheck(g, path, last, when + ", after two years")) << g.statusText;
  }
}

TEST(SaveWalls, AGameAtTheEndsOfItsRangesPlaysTwoYearsAndKeepsSaving) {
  std::vector<WallCase> cases = rangedFieldCases();
  ASSERT_FALSE(cases.empty());
  for (WallCase& c : longTextCases()) cases.push_back(std::move(c));
  for (WallCase& c : growingFigureCases()) cases.push_back(std::move(c));
  for (const WallCase& c : cases) playTwoYears(c);
  std::filesystem::remove_all(wallsFolder());
  I18N::clearProperNouns();
}

}  // namespace
