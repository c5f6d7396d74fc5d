// A game set at the ends of its ranges keeps saving. Every number a save keeps
// (the rows of the save's table, game/save_rows.h, walked here so that a row or
// a field joins by itself) is set, in every record of its row, to the top and
// then to the bottom of its range (a number without a range of its own to the
// ends of what the file holds of its kind), one at a time and then all at once
// (but the times at the top, where they would stop every pass, and at the top
// once more without the flags, which would close what they mark); ends that
// meet where no one number's end takes them, texts the game makes from long
// names and a save folder of a long path go the same way. The game saves, loads
// and plays five game years; each year the player gives every command of the
// game (tests/game/player_commands.h), each at every point of its arguments,
// refused ones too, and then come the moves that rebuild hulls (a lost
// robbery, a loss in local flight and hull changes, speed chromocores held),
// bank money, settle (a colony settled beyond the people it may hold is
// full), claim a star, fight, hunt a bounty and capture, close licence periods
// and grow counts. Each save on the way loads back to the same bytes and to
// the same game by the tests' fingerprint, which names a member that differs:
// a world a file holds never leaves its ranges as it plays, so a refusal
// ("save failed: <part>", which must leave the old file as it was) fails the
// test, naming the number set and its end ("time: captureCount at its top")
// and the numbers refused. Event ids and contract ids at the ends of their
// ranges have cases of their own, and so have the figures play computes from
// others (a stockpile's value, what a supply run, a raid, a chromocore, a
// tow, a refit or a mining run makes of a figure, a star's exotic reserve),
// with their inputs at their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "activities/anomaly.h"
#include "activities/chromo.h"
#include "game/agents_internal.h"
#include "game/colonies.h"
#include "game/game.h"
#include "game/robbery.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "game/save_file.h"
#include "game/save_rows.h"
#include "game/signals.h"
#include "game/threats.h"
#include "tests/game/computed_world.h"
#include "tests/game/hull_world.h"
#include "tests/game/player_commands.h"
#include "tests/game/save_world.h"
#include "text/i18n.h"
#include "world/colony.h"
#include "world/exotic.h"
#include "world/limits.h"
#include "world/modules.h"

using namespace saveworld;

namespace {

// ---- the ends of a number ----

// The two ends of a field's range: its own range, a kind's values, or the
// ends of what a file holds of the field's kind (a list's ends are those of
// each of its values). None for a text.
template <class F>
std::optional<std::pair<long double, long double>> fieldEnds(const F& field) {
  using D = std::remove_cvref_t<F>;
  constexpr long double limit = SAVE_VALUE_LIMIT;
  if constexpr (isSavedRanged<D> || isSavedLine<D> || saverows::isSharedLine<D>) {
    return std::pair<long double, long double>{field.range.lo, field.range.hi};
  }
  else if constexpr (isSavedKind<D>) return std::pair<long double, long double>{field.lo, field.hi};
  else if constexpr (std::is_same_v<D, double> || std::is_same_v<D, std::vector<Resource>>) {
    return std::pair<long double, long double>{-limit, limit};
  } else if constexpr (std::is_same_v<D, int> || std::is_same_v<D, std::vector<int>>) {
    return std::pair<long double, long double>{INT_MIN, INT_MAX};
  } else if constexpr (std::is_same_v<D, bool>) {
    return std::pair<long double, long double>{0, 1};
  } else if constexpr (std::is_same_v<D, std::uint64_t> || std::is_same_v<D, std::uint32_t>) {
    return std::pair<long double, long double>{0, std::numeric_limits<D>::max()};
  } else {
    return std::nullopt;
  }
}

// Sets a number to v; true when that changed it.
template <class T>
bool setNumber(T& number, long double v) {
  const T before = number;
  number = static_cast<T>(v);
  return !(before == number);
}

// Sets the field (each value of a list) to v; true when that changed it.
template <class F>
bool setField(F&& field, long double v) {
  using D = std::remove_cvref_t<F>;
  if constexpr (isSavedRanged<D>) return setNumber(field.value, v);
  else if constexpr (isSavedKind<D>) {
    const int before = static_cast<int>(field.value);
    field.set(static_cast<int>(v));
    return before != static_cast<int>(field.value);
  } else if constexpr (isSavedLine<D>) {
    bool changed = false;
    for (double& x : field.values) changed = setNumber(x, v) || changed;
    return changed;
  } else if constexpr (saverows::isSharedLine<D>) {
    std::vector<double> values = field.values;
    bool changed = false;
    for (double& x : values) changed = setNumber(x, v) || changed;
    field.values = SharedDoubles(std::move(values));
    return changed;
  } else if constexpr (std::is_same_v<D, std::vector<Resource>>) {
    bool changed = false;
    for (Resource& r : field) changed = setNumber(r.amount, v) || changed;
    return changed;
  } else if constexpr (std::is_same_v<D, std::vector<int>>) {
    bool changed = false;
    for (int& x : field) changed = setNumber(x, v) || changed;
    return changed;
  } else if constexpr (std::is_arithmetic_v<D>) {
    return setNumber(field, v);
  } else {
    return false;
  }
}

// A whole number set one step in from its end per record, so that ids stay
// apart (a file gives a job's extras to the first job with its id).
template <class F>
constexpr bool isWholeNumber() {
  using D = std::remove_cvref_t<F>;
  if constexpr (isSavedRanged<D>) return std::is_integral_v<std::remove_cvref_t<decltype(std::declval<D>().value)>>;
  else return std::is_integral_v<D>;
}

// Which number of the game to set: field `field` of row `row` in every record
// of the row, at its top or bottom.
struct Target {
  std::string row;
  std::size_t field = 0;
  std::string name;  // the row and the field: "time: captureCount"
  bool top = true;
  bool ids = false;   // whole numbers step apart record by record
  bool time = false;  // a time, a timer or a rest, which at its top waits out the five years
  bool flag = false;  // a yes or no, which at its top (yes) closes what it marks
};

// The ranges of times: a field in one of them is a time.
bool isTimeRange(const SaveRange& r) {
  using namespace saverange;
  const auto same = [&r](const SaveRange& t) { return r.lo == t.lo && r.hi == t.hi; };
  return same(GAME_TIME) || same(TIME_OR_NEVER) || same(BOOK_TIME) || same(LATER_TIME) || same(TIMER) ||
         same(DURATION) || same(REST);
}

// A row's name and a field's, as a failure names the number.
template <class Row>
std::string rowAndField(const Row& r, std::size_t field) {
  return std::string(r.name) + ": " + r.fields[field];
}

// Sets the target in the game, in every record of its row; true when that
// changed anything.
bool setTarget(Game& g, const Target& t) {
  bool changed = false;
  saverows::visitRows(g, [&](const auto& r, auto, auto&& walk) {
    if (t.field >= r.fields.size() || rowAndField(r, t.field) != t.name) return;
    std::size_t records = 0;
    walk([&](const auto& list, std::size_t) {
      eachField(list, [&](auto&& field, std::size_t i) {
        if (i != t.field) return;
        const auto ends = fieldEnds(field);
        if (!ends) return;
        long double v = t.top ? ends->second : ends->first;
        if (t.ids && isWholeNumber<decltype(field)>()) v += t.top ? -static_cast<long double>(records) : records;
        changed = setField(field, v) || changed;
        ++records;
      });
    });
  });
  return changed;
}

const Game& wallsWorld();

// Every number of every row of the save's table at each end, one at a time.
std::vector<Target> everyNumber() {
  Game probe = wallsWorld();
  std::vector<Target> found;
  saverows::visitRows(probe, [&](const auto& r, auto, auto&& walk) {
    std::vector<bool> seen(r.fields.size(), false);
    bool any = false;
    walk([&](const auto& list, std::size_t) {
      any = true;
      eachField(list, [&](const auto& field, std::size_t i) {
        if (seen[i] || !fieldEnds(field)) return;
        seen[i] = true;
        const std::string row = r.name;
        // Contract ids (the job's row and its extras' row) step apart.
        const bool ids = i == 0 && (row == "contract" || row == "job tier");
        bool time = false;
        if constexpr (isSavedRanged<std::remove_cvref_t<decltype(field)>>) time = isTimeRange(field.range);
        const bool flag = std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>;
        for (bool top : {true, false}) found.push_back({row, i, rowAndField(r, i), top, ids, time, flag});
      });
    });
    EXPECT_TRUE(any) << r.name << ": the small world holds no such record";
  });
  return found;
}

// ---- the world and its moves ----

// One world to play: how it is set, and the folder it saves to (the test's
// temporary folder when empty).
struct WallCase {
  std::string name;
  std::function<void(Game&)> set;
  std::string folder;
};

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

// Ends of ranges that meet where no one number's end takes them: a market
// with its largest stock and production that nobody asks for, and one asking
// for the most with nothing held (its supply or its demand pressure would
// pass the largest number); hulls of the largest hold carrying the most iron
// a hold's amount may be (what a raid or a sale of it is worth, and the
// victims a threat report weighs, would pass the largest number).
std::vector<WallCase> meetingCases() {
  std::vector<WallCase> cases;
  cases.push_back({"hulls of the largest hold, full of iron",
                   [](Game& g) {
                     const std::string iron = elementDefinitions()[elementIndex("Fe")].symbol;
                     for (Agent& a : g.agents) {
                       a.ship.cargoCapacity = SAVE_VALUE_LIMIT;
                       a.ship.cargo = {Resource(iron, SAVE_VALUE_LIMIT)};
                       a.cargoCost = 0.0;
                     }
                   },
                   ""});
  for (const bool held : {true, false}) {
    cases.push_back({held ? "markets at their largest stock and production, asked for nothing"
                          : "markets asking for the most with nothing held",
                     [held](Game& g) {
                       for (Market& m : g.markets) {
                         for (Resource& r : m.stock) r.amount = held ? MARKET_STOCK_LIMIT : 0.0;
                         for (Resource& r : m.reserve) r.amount = held ? 0.0 : MARKET_STOCK_LIMIT;
                         for (double& p : m.production) p = held ? MARKET_FLOW_LIMIT : 0.0;
                         for (double& d : m.demandRate) d = held ? 0.0 : MARKET_FLOW_LIMIT;
                       }
                     },
                     ""});
  }
  return cases;
}

// Whether two save texts are the same but for the TIME row's status, which a
// load rewrites.
bool sameButStatus(std::string_view a, std::string_view b) {
  std::size_t at[2], length[2];
  const std::string texts[2] = {std::string(a.substr(0, 1 << 16)), std::string(b.substr(0, 1 << 16))};
  for (int i = 0; i < 2; ++i) {
    const std::size_t line = findTagLine(texts[i], "TIME");
    if (line == std::string::npos || !tokenAt(texts[i], line, 10, at[i], length[i])) return a == b;
  }
  return a.substr(0, at[0]) == b.substr(0, at[1]) && a.substr(at[0] + length[0]) == b.substr(at[1] + length[1]);
}

// The bytes of a file, read in one go.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The save text of the game into `text` (its room kept from save to save);
// null, or the part of the file that a refused save names.
const char* writeText(Game& g, std::string& text) { return computedworld::refusedPart(g, text); }

// Whether a refusal naming `part` may come from field i of the row: the
// row's name covers its fields before its split, the name of its rest the
// others; a part that is no row's (the carriers of a job) may come from any.
template <class Row>
bool refusalIn(const Row& r, std::size_t i, std::string_view part, bool anyRow) {
  if (anyRow) return true;
  return i < r.split ? part == r.name : r.rest != nullptr && part == r.rest;
}

// Whether any row of the table is named by the part.
bool partIsARow(std::string_view part) {
  bool found = false;
  const Game none;
  saverows::visitRows(none, [&](const auto& r, auto, auto&&) {
    found = found || part == r.name || (r.rest != nullptr && part == r.rest);
  });
  return found;
}

// Sets field i of every record of the row named by `name` ("agent:
// homeStar") to v, each value of a list too.
void setEveryRecord(Game& g, const std::string& name, std::size_t field, long double v) {
  saverows::visitRows(g, [&](const auto& r, auto, auto&& walk) {
    if (field >= r.fields.size() || rowAndField(r, field) != name) return;
    walk([&](const auto& list, std::size_t) {
      eachField(list, [&](auto&& f, std::size_t i) {
        if (i == field) setField(f, v);
      });
    });
  });
}

// The numbers of the game that a save refused at `part` refused, by row and
// field: in the rows the part names, those the writer refuses on their own
// (one out of its range, "colony: defense", a double beyond what a file
// holds, a text beyond a token, a list of reports' figures out of range);
// else, in those rows (every index of every row for a part that is no
// row's, which only the check of the indices names), one that lets the save
// through once set to 0, or to -1, in every record of its row: an index
// naming no record, or a number whose ends join others ("cargo: cargo").
std::string refusedNumbers(const Game& g, const char* part) {
  std::string names;
  const std::string_view refused = part;
  const bool anyRow = !partIsARow(refused);
  std::vector<std::pair<std::string, std::size_t>> candidates;
  saverows::visitRows(g, [&](const auto& r, auto, auto&& walk) {
    std::vector<bool> out(r.fields.size(), false), index(r.fields.size(), false);
    walk([&](const auto& list, std::size_t) {
      eachField(list, [&](const auto& field, std::size_t i) {
        using D = std::remove_cvref_t<decltype(field)>;
        index[i] = std::is_same_v<D, int> || std::is_same_v<D, std::vector<int>>;
        if (out[i] || anyRow || !refusalIn(r, i, refused, anyRow)) return;
        if constexpr (saverows::isSharedLine<D>) {
          out[i] = !field.range.holdsAll(field.values);
        } else {
          SaveWriter w;
          w.limitDoubles(SAVE_VALUE_LIMIT);
          w.part(r.name);
          w.fields(field);
          out[i] = !w.good();
        }
      });
    });
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i]) names += (names.empty() ? "" : ", ") + rowAndField(r, i);
      if (refusalIn(r, i, refused, anyRow) && (index[i] || !anyRow)) candidates.emplace_back(rowAndField(r, i), i);
    }
  });
  if (!names.empty()) return names;
  std::string text;
  for (const auto& [name, field] : candidates) {
    for (const long double v : {0.0L, -1.0L}) {
      Game changed = g;
      setEveryRecord(changed, name, field, v);
      if (writeText(changed, text) == nullptr) {
        names += (names.empty() ? "" : ", ") + name;
        break;
      }
    }
  }
  return names.empty() ? "no one number of the table" : names;
}

// A failure the walls test says once a test: the same failure (by its key:
// what failed and the members or parts it names, not the values or the
// records) from another world or another save of it is counted, not said
// again, and the first one, traced to its world and save, stands for them
// all; so a break that every world meets reads as one failure.
struct WallFailuresSaid {
  std::string test;
  std::vector<std::string> keys;
  std::size_t unsaid = 0;
};

WallFailuresSaid& wallFailuresSaid() {
  static WallFailuresSaid said;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info == nullptr ? "" : std::string(info->test_suite_name()) + "." + info->name();
  if (said.test != test) said = {test, {}, 0};
  return said;
}

// The members a difference names, without their records' numbers and each
// once ("colony 1: stability, colony 4: stability" is "colony: stability"):
// the same break names other records in other worlds.
std::string membersNamed(const std::string& differences) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < differences.size()) {
    std::size_t end = differences.find(", ", start);
    if (end == std::string::npos) end = differences.size();
    std::string name = differences.substr(start, end - start);
    name = name.substr(0, name.find(" and "));
    const auto digit = [&name](std::size_t i) { return i < name.size() && name[i] >= '0' && name[i] <= '9'; };
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (name[i] == ' ' && digit(i + 1)) {
        while (digit(i + 1)) ++i;
      } else {
        plain += name[i];
      }
    }
    if (std::find(names.begin(), names.end(), plain) == names.end()) names.push_back(plain);
    start = end + 2;
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// True the first time the running test meets the failure of that key.
bool firstTimeInTest(const std::string& key) {
  WallFailuresSaid& said = wallFailuresSaid();
  if (std::find(said.keys.begin(), said.keys.end(), key) != said.keys.end()) {
    ++said.unsaid;
    return false;
  }
  said.keys.push_back(key);
  return true;
}

// One save of the playing game: it loads back, finish included, and saves
// the same bytes, and the loaded game is the game by the tests' fingerprint
// (tests/game/world_state_hash.h), which reads every member by its own name
// and knows nothing of the save's table: a field or a row the table lost is
// written and read by neither, so the two texts agree, but the loaded game
// lacks what it held, and the difference names it ("agent 3: tradeCount").
// The load is handed the playing game's route table, as a player's load of
// the same stars is, so that it costs little more than the reading. A world
// a file holds never leaves its ranges as it plays, so a refusal fails the
// test, naming the numbers it refused; the first refusal of a world is made
// again through the file, which must stay as the last save left it. Each
// failure is said once a test (firstTimeInTest). Returns whether it saved;
// `last` holds the last save's text.
bool saveAndCheck(Game& g, const std::string& path, std::string& last, bool& refusedOnce, const std::string& when) {
  SCOPED_TRACE(when);
  static std::string text, again;
  const char* part = writeText(g, text);
  if (part != nullptr) {
    const std::string refused =
        "play took a value out of its range (" + refusedNumbers(g, part) + "): save failed: " + part;
    if (firstTimeInTest(refused)) ADD_FAILURE() << refused;
    if (!refusedOnce) {
      refusedOnce = true;
      if (last.empty()) std::filesystem::remove(path);
      else saveworld::writeFile(path, last);
      EXPECT_FALSE(g.saveToFile(path));
      EXPECT_EQ(g.statusText, std::string("save failed: ") + part);
      EXPECT_TRUE(fileBytes(path) == last) << "a refused save changed the file";
    }
    return false;
  }
  last = text;
  // The generator the file holds is the playing one, which the save wrote.
  Game back;
  back.routeTable = g.routeTable;
  SaveReader in(last);
  if (!back.loadFromReader(in, path)) {
    const std::string refused = "a save its own loader refuses: " + back.statusText;
    if (firstTimeInTest(refused)) ADD_FAILURE() << refused;
    return true;
  }
  if (const char* againPart = writeText(back, again)) {
    const std::string refused = std::string("the loaded game does not save: save failed: ") + againPart;
    if (firstTimeInTest(refused)) ADD_FAILURE() << refused;
  } else if (!sameButStatus(last, again)) {
    // The first line they differ in, the status aside.
    std::string a = last, b = again;
    replaceTokenAfterTag(a, "TIME", 10, "status");
    replaceTokenAfterTag(b, "TIME", 10, "status");
    int line = 0;
    std::string saved, resaved;
    firstDifferentLine(a, b, line, saved, resaved);
    if (firstTimeInTest("the load did not give back the save at " + saved.substr(0, saved.find(' ')))) {
      ADD_FAILURE() << "the load did not give back the save, line " << line << "\nsaved:    " << saved.substr(0, 300)
                    << "\nresaved:  " << resaved.substr(0, 300);
    }
  }
  Game source = g;
  asLoadGivesBack(source);
  const std::string differences = loadedStateDifferences(back, source);
  if (!differences.empty() && firstTimeInTest("the load did not give back the game: " + membersNamed(differences))) {
    ADD_FAILURE() << "the load did not give back the game: " << differences;
  }
  return true;
}

// A refused save names the numbers it refused by row and field, whether
// they have a range of their own or not: an index naming no record, a text
// too long for a token, a hold's amount below 0 (which the ranges that join
// fields refuse), a job's carrier (refused under a name that is no row's) and
// a number above its range.
TEST(SaveWalls, ARefusedSaveNamesTheNumbersItRefused) {
  const struct {
    const char* what;
    void (*set)(Game&);
    const char* part;
    const char* names;
  } cases[] = {
      {"a hull's home star beyond the stars", [](Game& g) { g.agents[1].homeStar = INT_MAX; }, "agent",
       "agent: homeStar"},
      {"a star's name beyond a token",
       [](Game& g) { g.cluster.stars[2].name = std::string(SAVE_TOKEN_LIMIT + 1, 'n'); }, "star", "star: name"},
      {"a hold's amount below 0", [](Game& g) { g.agents[g.playerAgent].ship.cargo = {Resource("Fe", -5.0)}; }, "cargo",
       "cargo: cargo"},
      {"a job's carrier beyond the hulls", [](Game& g) { g.contracts.front().carriers = {-7}; }, "job carriers",
       "job tier: carriers"},
      {"a colony's defence above its range", [](Game& g) { g.colonies.front().defense = 2.0 * COLONY_DEFENSE_LIMIT; },
       "colony state", "colony: defense"},
  };
  std::string text;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g = wallsWorld();
    c.set(g);
    const char* part = writeText(g, text);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, c.part);
    EXPECT_EQ(refusedNumbers(g, part), c.names);
  }
}

// The computer hulls the moves use, each the first of its kind that is not
// the player's: hulls to settle at a colony and at a bare star, a Fortress
// the player robs and loses to, a pirate and its victim, and a patrol.
struct MoveHulls {
  std::vector<int> settlers;
  int fortress = -1;
  int pirate = -1;
  int victim = -1;
  int patrol = -1;
};

MoveHulls moveHulls(const Game& g) {
  MoveHulls h;
  for (int a = 0; a < static_cast<int>(g.agents.size()); ++a) {
    const Agent& agent = g.agents[a];
    if (agent.playerSide || !g.validFaction(agent.ship.owner)) continue;
    if (agent.role == "pirate") {
      if (h.pirate < 0) h.pirate = a;
    } else if (agent.role == "military") {
      if (h.patrol < 0) h.patrol = a;
    } else if (agent.ship.name == "Fortress") {
      if (h.fortress < 0) h.fortress = a;
    } else if (h.settlers.size() < 2) {
      h.settlers.push_back(a);
    } else if (h.victim < 0 && h.pirate >= 0 && agent.ship.owner != g.agents[h.pirate].ship.owner) {
      h.victim = a;
    }
  }
  return h;
}

// The element of the highest price floor: a unit of it is worth more than 1
// at every market (each price lies in its element's band).
int elementDearestAtItsFloor() {
  const std::vector<saverange::PriceBand>& bands = saverange::priceBands();
  const auto dearest = std::max_element(bands.begin(), bands.end(), [](const saverange::PriceBand& a,
                                                                       const saverange::PriceBand& b) {
    return a.floor < b.floor;
  });
  EXPECT_GT(dearest->floor, 1.0) << "no element is worth more than 1 at every market";
  return static_cast<int>(dearest - bands.begin());
}

// The small world with something of every kind that play moves: two stars
// without a colony (the world has one at every star), a player rich enough
// for every purchase, holding ten speed chromocores, docked at the first
// colony's star with a colony supply job for it aboard and a vault anomaly
// there to scan, a Fortress of a computer power beside it, a build of each
// kind all but paid for at the head of every colony's queue and a stockpile
// of the element dearest at its floor in every colony, a year's trade
// owed to research, licence periods that close, their quota met, within the
// first year, and powers with money for hulls; at the player's berth a yard
// that fits every module and refit, a neutronium market and the world's
// distress call within hearing, so that the player's commands there do what
// they do.
const Game& wallsWorld() {
  static const Game world = [] {
    Game g;
    buildRichWorld(g, 8);
    g.colonies.pop_back();
    g.colonies.pop_back();
    const int colonyStar = g.colonies.at(0).star;
    Agent& player = g.agents[g.playerAgent];
    player.credits = 1e16;
    hullworld::dockHullAt(g, player, colonyStar);
    for (int core = 0; core < 10; ++core) g.grantChromocore(static_cast<int>(ChromocoreStat::Speed));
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
      c.stockpile = {Resource(elementDefinitions()[elementDearestAtItsFloor()].symbol, 50.0)};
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
    g.agents[g.playerAgent].ship.cargo = {Resource(elementDefinitions()[iron].symbol, supply.amount)};
    for (Faction& f : g.factions) {
      f.treasury = 1e12;
      f.fleetBudget = 1e12;
    }
    // A computer hull made a Fortress at the shipyard.
    for (int a = 0; a < static_cast<int>(g.agents.size()); ++a) {
      Agent& hull = g.agents[a];
      if (hull.playerSide || hull.role != "trader" || !g.validFaction(hull.ship.owner)) continue;
      hull.credits = 1e16;
      hullworld::dockHullAt(g, hull, colonyStar);
      EXPECT_TRUE(g.buyShip(a, colonyStar, static_cast<int>(shipClasses().size()) - 1));
      break;
    }
    g.pendingTradeProfit = 1e6;
    // What the player's commands need at the berth: a yard that fits every
    // module and refit, a neutronium market (a star defended well enough
    // asks for it) and the world's distress call heard there.
    g.colonies[0].shipyardLevel = std::max(g.colonies[0].shipyardLevel, 3);
    ClusterStar& berth = g.cluster.stars[colonyStar];
    EXPECT_GT(berth.industry, 0.6) << "the berth's industry asks for no neutronium";
    berth.defense = std::max(berth.defense, 4.3 / (0.08 * (berth.industry - 0.6)));
    EXPECT_GT(exoticTargetStock(berth, 1), 0.0) << "no neutronium market at the berth";
    const Ship& flown = g.agents[g.playerAgent].ship;
    for (DistressBeacon& b : g.distressBeacons) {
      b.x = flown.x;
      b.y = flown.y;
      b.z = flown.z;
      b.raisedTime = g.time;
    }
    for (TradingLicence& l : g.licenceBook) {
      l.periodEnd = g.time + 1.0;
      l.paid = 1e30;
    }
    return g;
  }();
  return world;
}

// What the moves of a world did that reach walls no tick of the small world
// reaches by itself: a plain world must make each of them.
struct MoveTally {
  int claims = 0;
  int bounties = 0;
  int banked = 0;
  int raids = 0;
};

// The first round's money move: the player banks a tenth of the wallet with
// its power's account (an account at its top would pass its range by it).
void moneyMove(Game& g, MoveTally& tally) {
  const int player = g.playerAgent;
  if (!g.validAgent(player) || g.agents[player].ship.inTransit) return;
  if (g.playerAccountDeposit(0.1 * g.agents[player].credits) > 0.0) ++tally.banked;
}

// The player's moves: hands in the colony supply job (a journal line made
// from the target star's name), buys a licence and the system the ship is
// docked at, scans the anomaly there, switches mining (news made from the
// star's name); back at a berth, buys shares of a power, robs the Fortress
// brought alongside and loses the ship (a hull status made from the
// other's role), takes a new hull at the yard and
// loses that one in local flight, takes a Heavy Freighter, fills its hold
// and asks for an escape pod's hull, which could not take the haul, then
// takes another hull, in the first round banks money (above), and sends the
// ship on to the next star (a status line made from that star's name).
void playerMoves(Game& g, const MoveHulls& h, int round, MoveTally& tally) {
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
  if (!g.validAgent(player) || !g.validStar(g.agents[player].star)) return;
  Agent& me = g.agents[player];
  // Brought back to a berth: the moves below are made docked.
  hullworld::dockHullAt(g, me, me.star);
  g.playerBuyShares((g.playerFaction + 1) % static_cast<int>(g.factions.size()), 1000.0);
  const int star = me.star;
  const int classes = static_cast<int>(shipClasses().size());
  if (g.validAgent(h.fortress)) {
    hullworld::dockHullAt(g, g.agents[h.fortress], star);
    g.robAgent(player, h.fortress);
  }
  g.buyShip(player, star, 1 + round % 3);
  losePlayerShipInFlight(g);
  g.buyShip(player, star, static_cast<int>(&hullworld::hullClass("Heavy Freighter") - shipClasses().data()));
  g.agentBuyElementAmount(player, elementIndex("Fe"), 3000.0);
  g.buyShip(player, star, 0);
  g.buyShip(player, star, 2 + round % (classes - 2));
  if (round == 0) moneyMove(g, tally);
  g.setAgentDestination(player, (star + 1) % g.starCount());
}

// The first star without a colony, from the first star or back from the
// last.
int starWithoutColony(const Game& g, bool fromLast) {
  for (int k = 0; k < g.starCount(); ++k) {
    const int s = fromLast ? g.starCount() - 1 - k : k;
    if (std::none_of(g.colonies.begin(), g.colonies.end(), [s](const Colony& c) { return c.star == s; })) return s;
  }
  return -1;
}

// The patrol's power, bold enough, claims a star without a colony and
// without an owner (the last star without a colony, which its owner leaves
// at each round), the patrol berthed there.
void claimMove(Game& g, const MoveHulls& h, MoveTally& tally) {
  const int s = starWithoutColony(g, true);
  if (!g.validAgent(h.patrol) || !g.validStar(s)) return;
  Agent& patrol = g.agents[h.patrol];
  setStarOwner(g, s, -1);
  hullworld::dockHullAt(g, patrol, s);
  patrol.waitTimer = 0.0;
  runRoleStep(g, h.patrol, 0.05, nullptr);
  if (g.validFaction(patrol.ship.owner) && g.cluster.stars[s].owner == patrol.ship.owner) ++tally.claims;
}

// A report of a raid of the pirate's at the star, for the power addressed,
// with its two values, remembered at the star.
void rememberRaid(Game& g, int pirate, int star, int addressee, double value, double value2) {
  SignalPacket raid;
  raid.type = SignalType::CombatReport;
  raid.eventId = g.takeSignalEventId();
  raid.sentTime = g.time;
  raid.subjectStar = star;
  raid.attackerAgent = pirate;
  raid.actorFaction = g.agents[pirate].ship.owner;
  raid.addresseeFaction = addressee;
  raid.value = value;
  raid.value2 = value2;
  mergeSignalAtStar(g, star, raid);
}

// The patrol hunts the pirate: a fresh report of the pirate's raid in the
// memory of its berth has the berth's authority post a bounty on it, as the
// contract pass does; the patrol takes the bounty, finds the pirate in its
// berth and beats it (the stronger the hunter, the longer the pirate rests).
void bountyMove(Game& g, const MoveHulls& h, MoveTally& tally) {
  if (!g.validAgent(h.pirate) || !g.validAgent(h.patrol) || !g.validStar(g.agents[h.pirate].star)) return;
  Agent& pirate = g.agents[h.pirate];
  Agent& patrol = g.agents[h.patrol];
  const int berth = pirate.star;
  hullworld::dockHullAt(g, pirate, berth);
  hullworld::dockHullAt(g, patrol, berth);
  const int owner = g.cluster.stars[berth].owner;
  rememberRaid(g, h.pirate, berth, g.validFaction(owner) ? owner : g.clearingHouse, 10.0, 0.0);
  tryCreateBountyContract(g, berth);
  for (const Contract& c : g.contracts) {
    if (c.type != ContractType::Bounty || c.targetAgent != h.pirate || !contractIsOpen(c)) continue;
    const int id = c.id;
    hullworld::dockHullAt(g, patrol, c.originStar);
    hullworld::dockHullAt(g, pirate, c.targetStar);
    if (!g.agentAcceptContract(h.patrol, id)) break;
    hullworld::dockHullAt(g, patrol, pirate.star);
    if (g.agentCompleteContract(h.patrol, id)) ++tally.bounties;
    break;
  }
}

// The pirate raids the first colony, all but ruined, for another power: a
// power at war with the colony's owner, a report of who owns the colony's
// star in the memory of a star of its own, posts a raid from there, as the
// contract pass does, aimed at the colony's star; the pirate takes it
// there and strikes (one more strike on a colony this damaged would take it
// past the most a raid leaves).
void raidMove(Game& g, const MoveHulls& h, MoveTally& tally) {
  if (!g.validAgent(h.pirate) || g.colonies.empty()) return;
  const int target = g.colonies.front().star;
  if (!g.validStar(target)) return;
  const int owner = g.cluster.stars[target].owner;
  int berth = -1;
  for (int s = 0; s < g.starCount() && berth < 0; ++s) {
    const int f = g.cluster.stars[s].owner;
    if (s != target && g.validFaction(f) && f != owner) berth = s;
  }
  if (berth < 0) return;
  const int issuer = g.cluster.stars[berth].owner;
  if (g.validFaction(owner)) g.setFactionRelation(issuer, owner, -128);
  SignalPacket news;
  news.type = SignalType::OwnerReport;
  news.eventId = g.takeSignalEventId();
  news.sentTime = g.time;
  news.subjectStar = target;
  news.actorFaction = owner;
  news.reportedOwner = owner;
  news.addresseeFaction = issuer;
  mergeSignalAtStar(g, berth, news);
  tryCreateRaidContract(g, berth);
  for (Contract& c : g.contracts) {
    if (c.type != ContractType::Raid || c.issuerFaction != issuer || c.originStar != berth || !contractIsOpen(c)) {
      continue;
    }
    c.targetStar = target;
    const int id = c.id;
    Agent& pirate = g.agents[h.pirate];
    hullworld::dockHullAt(g, pirate, berth);
    if (!g.agentAcceptContract(h.pirate, id)) break;
    hullworld::dockHullAt(g, pirate, target);
    double& damage = g.colonies.front().raidDamage;
    damage = std::max(damage, COLONY_RAID_DAMAGE_LIMIT - 0.01);
    if (g.agentCompleteContract(h.pirate, id)) ++tally.raids;
    break;
  }
}

// The powers' moves: each, its fleet clock run out, tries to grow its fleet;
// two computer hulls, brought to a berth at the second colony's star and at
// the first star without a colony, settle there; a pirate raids a rich hull
// of another power beside it, and the first colony for a power at war with
// its owner; the patrol claims a star without an owner, hunts the pirate for
// a bounty, and assaults a star of another power, its
// siege all but done.
void powerMoves(Game& g, const MoveHulls& h, MoveTally& tally) {
  for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
    g.fleetClock.at(static_cast<std::size_t>(f)) = std::min(g.fleetClock[f], g.time);
    g.factionTryGrowFleet(f);
  }
  const int claimed = starWithoutColony(g, true);
  int bare = starWithoutColony(g, false);
  if (bare == claimed) bare = -1;
  // The first colony takes the player's supply job: the settler lands at
  // the second, so that each grows its own colony.
  const int berths[] = {g.colonies.size() < 2 ? -1 : g.colonies[1].star, bare};
  for (std::size_t k = 0; k < 2 && k < h.settlers.size(); ++k) {
    if (!g.validStar(berths[k]) || !g.validAgent(h.settlers[k])) continue;
    Agent& settler = g.agents[h.settlers[k]];
    hullworld::dockHullAt(g, settler, berths[k]);
    const auto colonyHere = [&g, star = berths[k]] {
      return std::find_if(g.colonies.begin(), g.colonies.end(), [star](const Colony& c) { return c.star == star; });
    };
    const bool founds = colonyHere() == g.colonies.end();
    const double people = g.cluster.stars[berths[k]].population;
    const double aboard = settler.ship.cargo.empty() ? 0.0 : settler.ship.cargo.front().amount;
    settleCurrentStar(g, settler);
    // A colony founded at a star of far more people than a colony holds, or
    // settled by a hold of more settlers than that, is full.
    const double most = static_cast<double>(COLONY_POPULATION_LIMIT);
    const auto colony = colonyHere();
    if (colony != g.colonies.end() && ((founds && people >= 10.0 * most) || aboard >= most)) {
      EXPECT_EQ(colony->population, COLONY_POPULATION_LIMIT)
          << "a colony settled from " << aboard << " aboard at a star of " << people << " people";
    }
  }
  if (g.validAgent(h.pirate) && g.validAgent(h.victim) && g.validStar(g.agents[h.victim].star)) {
    Agent& pirate = g.agents[h.pirate];
    Agent& victim = g.agents[h.victim];
    hullworld::dockHullAt(g, pirate, victim.star);
    victim.ship.inTransit = false;
    victim.credits = std::max(victim.credits, 1e6);
    pirate.waitTimer = 0.0;
    runRoleStep(g, h.pirate, 0.05, nullptr);
  }
  claimMove(g, h, tally);
  raidMove(g, h, tally);
  bountyMove(g, h, tally);
  if (g.validAgent(h.patrol)) {
    Agent& patrol = g.agents[h.patrol];
    const int mine = patrol.ship.owner;
    for (int s = 0; s < g.starCount(); ++s) {
      ClusterStar& star = g.cluster.stars[s];
      if (!g.validFaction(mine) || !g.validFaction(star.owner) || star.owner == mine) continue;
      g.setFactionRelation(mine, star.owner, -128);
      star.siegeFaction = mine;
      star.siegeProgress = 0.99;
      hullworld::dockHullAt(g, patrol, s);
      patrol.waitTimer = 0.0;
      runRoleStep(g, h.patrol, 0.05, nullptr);
      break;
    }
  }
}

// The years a world plays.
constexpr int WALL_YEARS = 5;

// Every command a player can give (tests/game/player_commands.h), each at
// every point of its arguments, in the list's order: the trades, refits,
// money moves and orders of a hull at its berth first, then robbery and the
// loss of the ship, then the flight orders, the last of which (X) stops a
// hull that has not left yet at its berth. They come first in a round, so
// that the first round gives them to the player's hull as the file holds it.
void commandMoves(Game& g) {
  for (const playercommands::Command& c : playercommands::commands()) playercommands::playEveryPoint(g, c);
}

void wallMoves(Game& g, const MoveHulls& h, int round, MoveTally& tally) {
  commandMoves(g);
  playerMoves(g, h, round, tally);
  powerMoves(g, h, tally);
}

// Five game years in ticks of a twentieth of a year, saved after the first
// moves, after the second year and at the end (the sanitizer builds tick a
// tenth of a year at a time and save after the first moves and at the end).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int WALL_YEARS_PER_SAVE = 5;
constexpr int WALL_TICKS_PER_YEAR = 10;
#else
constexpr int WALL_YEARS_PER_SAVE = 2;
constexpr int WALL_TICKS_PER_YEAR = 20;
#endif

// What a world came to: refused before it played, or played, with what its
// moves did.
enum class Outcome { Refused, Played };
struct Played {
  Outcome outcome = Outcome::Refused;
  MoveTally moves;
  std::string refusal;  // what refused it: "save failed: <part>" or a load's message
};

Played playFiveYears(const WallCase& c) {
  SCOPED_TRACE(c.name);
  Game g = wallsWorld();
  c.set(g);
  computedworld::keepJoinedRanges(g);
  const std::string folder = c.folder.empty() ? wallsFolder().string() : c.folder;
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/vantorellis.save";
  std::filesystem::remove(path);
  // The world as a file holds it: written and loaded (as if from the path)
  // before it plays. A world no file holds is refused there, by its part.
  std::string first;
  if (const char* part = writeText(g, first)) {
    EXPECT_STRNE(part, "(no part)") << "a save refused without naming its part";
    return {Outcome::Refused, {}, std::string("save failed: ") + part};
  }
  SaveReader in(first);
  if (!g.loadFromReader(in, path)) {
    EXPECT_EQ(g.statusText.rfind("load failed: ", 0), 0u) << g.statusText;
    return {Outcome::Refused, {}, g.statusText};
  }
  const MoveHulls hulls = moveHulls(g);
  std::string last;
  bool refusedOnce = false;
  Played played{Outcome::Played, {}, {}};
  wallMoves(g, hulls, 0, played.moves);
  // What the moves leave before the tick holds it to its range (a payment
  // into a wallet, a report of it) is saved as it is.
  saveAndCheck(g, path, last, refusedOnce, "the first moves");
  for (int year = 1; year <= WALL_YEARS; ++year) {
    for (int tick = 0; tick < WALL_TICKS_PER_YEAR; ++tick) g.update(1.0 / WALL_TICKS_PER_YEAR);
    wallMoves(g, hulls, year, played.moves);
    const std::string when = "year " + std::to_string(year);
    if (year == WALL_YEARS_PER_SAVE || year == WALL_YEARS) saveAndCheck(g, path, last, refusedOnce, when);
  }
  return played;
}

std::string targetName(const Target& t) { return t.name + " at its " + (t.top ? "top" : "bottom"); }

// The numbers a file may not hold at an end of their range, and why: the
// world set so is refused before it plays, by the part named ("save failed:
// <part>" or a load's message). Every other number is played at both ends.
struct Refused {
  const char* number;  // "row: field at its top"
  const char* refusal;
  const char* why;
};
const std::vector<Refused>& refusedBeforePlay() {
  // An index, set to an end of the int range, names no record (every index
  // is checked against the records it names, or is -1 for none).
  constexpr const char* INDEX = "an index naming no record";
  // A hold at the top of the largest number weighs more than ten times what
  // the hull carries.
  constexpr const char* HOLD_ROOM = "a hold beyond what the hull may carry";
  // The amounts of a hold are never below 0 (but for a residue).
  constexpr const char* HOLD_AMOUNT = "a hold's amount below 0";
  // Each price lies in its element's band.
  constexpr const char* PRICE_BAND = "a price outside its element's band";
  // A market's stock and reserve are never below 0.
  constexpr const char* MARKET_AMOUNT = "a market's stock or reserve below 0";
  // The amounts of a colony's stockpile are never below 0 (but for a residue).
  constexpr const char* STOCKPILE_AMOUNT = "a stockpile's amount below 0";
  static const std::vector<Refused> refused = {
      {"agent: homeStar at its bottom", "save failed: agent", INDEX},
      {"agent: homeStar at its top", "save failed: agent", INDEX},
      {"agent: journeyTarget at its bottom", "save failed: agent", INDEX},
      {"agent: journeyTarget at its top", "save failed: agent", INDEX},
      {"agent: star at its bottom", "save failed: agent", INDEX},
      {"agent: star at its top", "save failed: agent", INDEX},
      {"anomaly: element at its bottom", "save failed: anomaly", INDEX},
      {"anomaly: element at its top", "save failed: anomaly", INDEX},
      {"anomaly: star at its bottom", "save failed: anomaly", INDEX},
      {"anomaly: star at its top", "save failed: anomaly", INDEX},
      {"cargo: cargo at its bottom", "save failed: cargo", HOLD_AMOUNT},
      {"cargo: cargo at its top", "save failed: cargo", HOLD_ROOM},
      {"colony: owner at its bottom", "save failed: colony state", INDEX},
      {"colony: owner at its top", "save failed: colony state", INDEX},
      {"colony: star at its bottom", "save failed: colony state", INDEX},
      {"colony: star at its top", "save failed: colony state", INDEX},
      {"contract: element at its bottom", "save failed: contract", INDEX},
      {"contract: element at its top", "save failed: contract", INDEX},
      {"contract: issuerFaction at its bottom", "save failed: contract", INDEX},
      {"contract: issuerFaction at its top", "save failed: contract", INDEX},
      {"contract: originStar at its bottom", "save failed: contract", INDEX},
      {"contract: originStar at its top", "save failed: contract", INDEX},
      {"contract: takerAgent at its bottom", "save failed: contract", INDEX},
      {"contract: takerAgent at its top", "save failed: contract", INDEX},
      {"contract: targetAgent at its bottom", "save failed: contract", INDEX},
      {"contract: targetAgent at its top", "save failed: contract", INDEX},
      {"contract: targetStar at its bottom", "save failed: contract", INDEX},
      {"contract: targetStar at its top", "save failed: contract", INDEX},
      {"credit float entry: faction at its bottom", "save failed: credit float entry", INDEX},
      {"credit float entry: faction at its top", "save failed: credit float entry", INDEX},
      {"distress beacon: rescuerAgent at its bottom", "save failed: distress beacon", INDEX},
      {"distress beacon: rescuerAgent at its top", "save failed: distress beacon", INDEX},
      {"distress beacon: strandedAgent at its bottom", "save failed: distress beacon", INDEX},
      {"distress beacon: strandedAgent at its top", "save failed: distress beacon", INDEX},
      {"exotic entry: star at its bottom", "save failed: exotic entry", INDEX},
      {"exotic entry: star at its top", "save failed: exotic entry", INDEX},
      {"faction lists: controlled at its bottom", "save failed: faction lists", INDEX},
      {"faction lists: controlled at its top", "save failed: faction lists", INDEX},
      {"faction lists: fleets at its bottom", "save failed: faction lists", INDEX},
      {"faction lists: fleets at its top", "save failed: faction lists", INDEX},
      {"faction: homeStar at its bottom", "save failed: faction", INDEX},
      {"faction: homeStar at its top", "save failed: faction", INDEX},
      {"fuel: fuel at its bottom", "save failed: fuel", HOLD_AMOUNT},
      {"job tier: carriers at its bottom", "save failed: job carriers", INDEX},
      {"job tier: carriers at its top", "save failed: job carriers", INDEX},
      {"licence: clearingHouse at its bottom", "save failed: licence", INDEX},
      {"licence: clearingHouse at its top", "save failed: licence", INDEX},
      {"local claim entry: star at its bottom", "save failed: local claim entry", INDEX},
      {"local claim entry: star at its top", "save failed: local claim entry", INDEX},
      {"market event: elements at its bottom", "save failed: market event elements", INDEX},
      {"market event: elements at its top", "save failed: market event elements", INDEX},
      {"market event: market at its bottom", "save failed: market event", INDEX},
      {"market event: market at its top", "save failed: market event", INDEX},
      {"market: prices at its bottom", "save failed: market vectors", PRICE_BAND},
      {"market: prices at its top", "save failed: market vectors", PRICE_BAND},
      {"market: reserve at its bottom", "save failed: market vectors", MARKET_AMOUNT},
      {"market: stock at its bottom", "save failed: market vectors", MARKET_AMOUNT},
      {"modules: modules at its bottom", "save failed: modules", INDEX},
      {"modules: modules at its top", "save failed: modules", INDEX},
      {"order: fromStar at its bottom", "save failed: order", INDEX},
      {"order: fromStar at its top", "save failed: order", INDEX},
      {"order: targetStar at its bottom", "save failed: order", INDEX},
      {"order: targetStar at its top", "save failed: order", INDEX},
      {"propellant: propellant at its bottom", "save failed: propellant", HOLD_AMOUNT},
      {"rescuer row: rescueAux at its bottom", "save failed: rescuer row", INDEX},
      {"rescuer row: rescueAux at its top", "save failed: rescuer row", INDEX},
      {"rescuer row: rescueTarget at its bottom", "save failed: rescuer row", INDEX},
      {"rescuer row: rescueTarget at its top", "save failed: rescuer row", INDEX},
      {"ship: destination at its bottom", "save failed: ship", INDEX},
      {"ship: destination at its top", "save failed: ship", INDEX},
      {"ship: driveIndex at its bottom", "save failed: ship", INDEX},
      {"ship: driveIndex at its top", "save failed: ship", INDEX},
      {"ship: owner at its bottom", "save failed: ship", INDEX},
      {"ship: owner at its top", "save failed: ship", INDEX},
      {"star: owner at its bottom", "save failed: star", INDEX},
      {"star: owner at its top", "save failed: star", INDEX},
      {"star: siegeFaction at its bottom", "save failed: star", INDEX},
      {"star: siegeFaction at its top", "save failed: star", INDEX},
      {"stockpile: stockpile at its bottom", "save failed: stockpile", STOCKPILE_AMOUNT},
      {"time: playerAgent at its bottom", "save failed: time", INDEX},
      {"time: playerAgent at its top", "save failed: time", INDEX},
      {"time: playerFaction at its bottom", "save failed: time", INDEX},
      {"time: playerFaction at its top", "save failed: time", INDEX},
  };
  return refused;
}

// Numbers that failed alike, said as one failure: "3 numbers were refused
// before play (save failed: colony state): colony: defense at its top, ...".
class AlikeNumbers {
 public:
  void add(const std::string& failure, const std::string& number) {
    auto it = std::find_if(failed_.begin(), failed_.end(), [&](const auto& f) { return f.first == failure; });
    if (it == failed_.end()) it = failed_.insert(failed_.end(), {failure, {}});
    it->second.push_back(number);
  }
  void report() const {
    constexpr std::size_t named = 8;
    for (const auto& [failure, numbers] : failed_) {
      std::string list;
      for (std::size_t i = 0; i < numbers.size() && i < named; ++i) list += (i ? ", " : "") + numbers[i];
      if (numbers.size() > named) list += " and " + std::to_string(numbers.size() - named) + " more";
      ADD_FAILURE() << numbers.size() << (numbers.size() == 1 ? " number " : " numbers ") << failure << ": " << list;
    }
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> failed_;
};

// Plays every number of the table at one end, one at a time: those listed
// in refusedBeforePlay are refused, as listed, and every other one plays.
// A number the small world already holds at that end is played by the world
// as it is. Numbers that fail alike are said as one failure, and a failure
// of the saves on the way once (saveAndCheck), with a count of the saves
// that failed alike.
void playEveryNumberAt(bool top) {
  const std::vector<Target> targets = everyNumber();
  ASSERT_FALSE(targets.empty());
  std::vector<std::string> listed;
  for (const Refused& r : refusedBeforePlay()) listed.emplace_back(r.number);
  AlikeNumbers failed;
  std::vector<std::string> seen;
  for (const Target& t : targets) {
    if (t.top != top) continue;
    const std::string name = targetName(t);
    seen.push_back(name);
    const auto refusal = std::find_if(refusedBeforePlay().begin(), refusedBeforePlay().end(),
                                      [&name](const Refused& r) { return name == r.number; });
    Game probe = wallsWorld();
    if (!setTarget(probe, t)) {
      if (refusal != refusedBeforePlay().end()) {
        failed.add("listed as refused, but the small world already holds at that end", name);
      }
      continue;
    }
    const Played p = playFiveYears({name, [t](Game& g) { setTarget(g, t); }, ""});
    if (refusal == refusedBeforePlay().end()) {
      if (p.outcome != Outcome::Played) failed.add("refused before play (" + p.refusal + ")", name);
    } else if (p.outcome != Outcome::Refused) {
      failed.add(std::string("played, but listed as refused (") + refusal->why + ")", name);
    } else if (p.refusal != refusal->refusal) {
      failed.add("refused by another part than listed (" + p.refusal + ", listed " + refusal->refusal + ")", name);
    }
  }
  failed.report();
  if (wallFailuresSaid().unsaid > 0) {
    ADD_FAILURE() << wallFailuresSaid().unsaid << " more failures of saves, each alike to one above, are not said";
  }
  // Every listed number is one of the table's.
  for (const Refused& r : refusedBeforePlay()) {
    const std::string name = r.number;
    if (name.ends_with(top ? " at its top" : " at its bottom")) {
      EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " is no number of the table";
    }
  }
}

// The world as it is makes every move, the claim and the bounty among them,
// each of which reaches a wall of its own, and keeps saving.
TEST(SaveWalls, TheWorldAsItIsMakesEveryMove) {
  const Played plain = playFiveYears({"the world as it is", [](Game&) {}, ""});
  EXPECT_EQ(plain.outcome, Outcome::Played) << plain.refusal;
  EXPECT_GT(plain.moves.claims, 0) << "the patrol claimed no star";
  EXPECT_GT(plain.moves.bounties, 0) << "the patrol hunted no bounty";
  EXPECT_GT(plain.moves.banked, 0) << "the player banked no money";
  EXPECT_GT(plain.moves.raids, 0) << "the pirate raided no colony";
}

// Every number of every row at the top of its range, one at a time.
TEST(SaveWalls, EveryNumberAtItsTopPlaysOrIsRefusedAsListed) { playEveryNumberAt(true); }

// Every number of every row at the bottom of its range, one at a time.
TEST(SaveWalls, EveryNumberAtItsBottomPlaysOrIsRefusedAsListed) { playEveryNumberAt(false); }

// The numbers a file holds at their ends, all at once: at the top but the
// times (a clock at its end stops, and timers and rests there wait out the
// five years, and with them every pass that grows a figure); at the top once
// more without the flags too (a flag set closes what it marks: a licence
// revoked, a job done, a hull in transit, and the moves those would stop
// then run on numbers at their tops); and at the bottom.
TEST(SaveWalls, EveryNumberAtItsEndAllAtOnce) {
  std::vector<std::string> refused;
  for (const Refused& r : refusedBeforePlay()) refused.emplace_back(r.number);
  const std::vector<Target> targets = everyNumber();
  struct AllAtOnce {
    const char* name;
    bool top;
    bool flags;
  };
  const AllAtOnce worlds[] = {{"every number that loads at its top, but the times", true, true},
                              {"every number that loads at its top, but the times and the flags", true, false},
                              {"every number that loads at its bottom", false, true}};
  for (const AllAtOnce& w : worlds) {
    std::vector<Target> ends;
    for (const Target& t : targets) {
      if (std::find(refused.begin(), refused.end(), targetName(t)) != refused.end()) continue;
      if (t.top == w.top && !(w.top && t.time) && (w.flags || !t.flag)) ends.push_back(t);
    }
    const Played p = playFiveYears({w.name,
                                    [ends](Game& g) {
                                      for (const Target& t : ends) setTarget(g, t);
                                    },
                                    ""});
    EXPECT_EQ(p.outcome, Outcome::Played) << w.name << ": " << p.refusal;
  }
}

// Texts the game makes from long names, a save folder of a long path, ends
// that meet where no one number's end takes them, and one update far beyond
// the longest step a tick takes (a stalled frame).
TEST(SaveWalls, LongTextsMeetingEndsAndALongUpdateKeepSaving) {
  for (const WallCase& c : longTextCases()) {
    const Played p = playFiveYears(c);
    EXPECT_EQ(p.outcome, Outcome::Played) << c.name << ": " << p.refusal;
  }
  for (const WallCase& c : meetingCases()) {
    const Played p = playFiveYears(c);
    EXPECT_EQ(p.outcome, Outcome::Played) << c.name << ": " << p.refusal;
  }
  const Played longStep = playFiveYears({"an update of 10^13 years", [](Game& g) { g.update(1e13); }, ""});
  EXPECT_EQ(longStep.outcome, Outcome::Played) << "an update of 10^13 years left a world no file holds: "
                                               << longStep.refusal;
  std::filesystem::remove_all(wallsFolder());
  I18N::clearProperNouns();
}

// A crafted file of the walls' world, its text changed at one token: a
// load refuses it with the message, or (no message) loads it.
struct CraftedToken {
  const char* what;
  const char* tag;
  int offset;
  std::string value;
  const char* message;
};

void expectCraftedLoads(const std::string& text, const CraftedToken& c) {
  SCOPED_TRACE(c.what);
  std::string crafted = text;
  ASSERT_TRUE(replaceTokenAfterTag(crafted, c.tag, c.offset, c.value));
  Game g;
  SaveReader in(crafted);
  const bool loaded = g.loadFromReader(in, "crafted.save");
  EXPECT_EQ(loaded, c.message == nullptr) << g.statusText;
  if (c.message != nullptr) {
    EXPECT_EQ(g.statusText, c.message);
  }
}

// Event ids never wrap round: a file holding one beyond the top of their
// range is refused by the part that holds it; one that starts at the top
// plays on, its new reports taking the last ids and then none, never an id
// an older report has.
TEST(SaveWalls, EventIdsStopAtTheTopOfTheirRange) {
  Game g = wallsWorld();
  std::string text;
  ASSERT_EQ(writeText(g, text), nullptr);
  const std::string beyond = "18446744073709551615";  // 2^64 - 1
  const std::string top = std::to_string(SIGNAL_ID_LIMIT);
  const CraftedToken cases[] = {
      {"the next id beyond the top", "TIME", 9, beyond, "load failed: time"},
      {"a report in flight beyond the top", "SIGNAL", 2, beyond, "load failed: signal"},
      {"a remembered report beyond the top", "SM", 3, beyond, "load failed: signal memory entry"},
      {"the next id at the top", "TIME", 9, top, nullptr},
      {"a remembered report at the top", "SM", 3, top, nullptr},
  };
  for (const CraftedToken& c : cases) expectCraftedLoads(text, c);

  // Two ids left before the top: a year of raids, fights and trades takes
  // them and goes on without ids.
  const std::uint64_t first = SIGNAL_ID_LIMIT - 2;
  g.nextSignalId = first;
  ASSERT_EQ(writeText(g, text), nullptr);
  SaveReader in(text);
  ASSERT_TRUE(g.loadFromReader(in, "ids.save")) << g.statusText;
  std::vector<std::uint64_t> before;
  for (const SignalPacket& p : g.pendingSignals) before.push_back(p.eventId);
  for (const auto& list : g.signalMemory) {
    for (const SignalMemoryRecord& r : list) before.push_back(r.eventId);
  }
  // The ids of the reports in flight and remembered, looked at after each
  // move and tick (a report may be delivered and forgotten within the year).
  std::vector<std::uint64_t> taken;
  const auto look = [&g, &taken] {
    for (const SignalPacket& p : g.pendingSignals) taken.push_back(p.eventId);
    for (const auto& list : g.signalMemory) {
      for (const SignalMemoryRecord& r : list) taken.push_back(r.eventId);
    }
  };
  const MoveHulls hulls = moveHulls(g);
  MoveTally tally;
  for (int round = 0; round < 4; ++round) {
    wallMoves(g, hulls, round, tally);
    look();
    for (int tick = 0; tick < 5; ++tick) {
      g.update(0.05);
      look();
    }
  }
  EXPECT_EQ(g.nextSignalId, SIGNAL_ID_LIMIT);
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  int fresh = 0;
  for (const std::uint64_t id : taken) {
    if (id == 0 || std::find(before.begin(), before.end(), id) != before.end()) continue;
    ++fresh;
    EXPECT_GE(id, first) << "an id wrapped round";
    EXPECT_LT(id, SIGNAL_ID_LIMIT);
  }
  EXPECT_GT(fresh, 0) << "the year took no id";
  std::string last;
  bool refusedOnce = false;
  EXPECT_TRUE(saveAndCheck(g, (wallsFolder() / "ids.save").string(), last, refusedOnce, "after the year"));
}

// Contract ids are never negative: a job's extras go to the job with its
// id, and play makes no id below 1. A file or a game holding a negative
// one is refused by its part; a job at the lowest id keeps its extras.
TEST(SaveWalls, ContractIdsStartAtZero) {
  Game g = wallsWorld();
  std::string text;
  ASSERT_EQ(writeText(g, text), nullptr);
  const CraftedToken cases[] = {
      {"a job's id below 0", "CONTRACT", 1, "-5", "load failed: contract"},
      {"a job's id at the int limit's bottom", "CONTRACT", 1, std::to_string(INT_MIN), "load failed: contract"},
      {"a job's extras under an id below 0", "JOBX", 1, "-5", "load failed: job tier"},
      {"a job's id at 0", "CONTRACT", 1, "0", nullptr},
  };
  for (const CraftedToken& c : cases) expectCraftedLoads(text, c);

  Contract& job = g.contracts.front();
  job.tier = 0.5;
  job.payFactor = 1.7;
  job.carriers = {g.playerAgent};
  job.id = -1;
  EXPECT_STREQ(writeText(g, text), "contract");
  job.id = 0;
  ASSERT_EQ(writeText(g, text), nullptr);
  Game back;
  SaveReader in(text);
  ASSERT_TRUE(back.loadFromReader(in, "jobs.save")) << back.statusText;
  ASSERT_FALSE(back.contracts.empty());
  EXPECT_EQ(back.contracts.front().id, 0);
  EXPECT_EQ(back.contracts.front().tier, 0.5);
  EXPECT_EQ(back.contracts.front().payFactor, 1.7);
  EXPECT_EQ(back.contracts.front().carriers, std::vector<std::int32_t>{g.playerAgent});
}

// ---- figures play computes from others ----

// The element that weighs most a unit.
int heaviestElement() {
  int best = 0;
  for (int e = 1; e < static_cast<int>(elementCount()); ++e) {
    if (elementUnitMass(e) > elementUnitMass(best)) best = e;
  }
  return best;
}

// The element whose delivery to a colony adds the most capacity a unit: the
// most nuclear fitness by mass.
int mostNuclearElement() {
  const auto worth = [](int e) {
    const ElementDefinition& d = elementDefinitions()[e];
    return std::max(d.fusionFitness, d.fissionFitness) * elementUnitMass(e);
  };
  int best = 0;
  for (int e = 1; e < static_cast<int>(elementCount()); ++e) {
    if (worth(e) > worth(best)) best = e;
  }
  EXPECT_GT(worth(best), 0.0);
  return best;
}

// The last computer hull that no move uses and that answers no call.
int idleHull(const Game& g) {
  const MoveHulls h = moveHulls(g);
  for (int a = static_cast<int>(g.agents.size()) - 1; a >= 0; --a) {
    const bool used = a == h.fortress || a == h.pirate || a == h.victim || a == h.patrol ||
                      std::find(h.settlers.begin(), h.settlers.end(), a) != h.settlers.end();
    if (!used && !g.agents[a].playerSide && g.agents[a].rescueTarget < 0) return a;
  }
  ADD_FAILURE() << "every hull makes a move";
  return 0;
}

// Worlds whose figures play computes from others (a total, a value, a rate,
// an amount a volume holds) have the inputs of one at an end: each such
// figure stops at the end of its range as it is computed, so the world keeps
// saving.
std::vector<WallCase> computedFigureCases() {
  const double top = SAVE_VALUE_LIMIT;
  std::vector<WallCase> cases;
  // A colony's stockpile value, its amounts times the prices of its market:
  // every colony holds the most a stockpile entry may of an element worth
  // more than 1 a unit, or an amount of a residue below 0.
  cases.push_back({"stockpiles at the top of their amounts, of an element worth more than 1",
                   [top](Game& g) {
                     const std::string dearest = elementDefinitions()[elementDearestAtItsFloor()].symbol;
                     for (Colony& c : g.colonies) c.stockpile = {Resource(dearest, top)};
                   },
                   ""});
  cases.push_back({"stockpiles of a residue below 0",
                   [](Game& g) {
                     const std::string dearest = elementDefinitions()[elementDearestAtItsFloor()].symbol;
                     for (Colony& c : g.colonies) c.stockpile = {Resource(dearest, -0.5 * SAVE_RESIDUE)};
                   },
                   ""});
  // What a colony supply run adds to a colony (capacity by the nuclear
  // fitness of the mass delivered, progress of the build under way): the
  // player's job for the first colony is for the most a job and a hold may
  // carry of the most nuclear element.
  cases.push_back({"a colony supply run of the most a job carries",
                   [top](Game& g) {
                     const int e = mostNuclearElement();
                     for (Contract& c : g.contracts) {
                       if (c.type != ContractType::ColonySupply || c.takerAgent != g.playerAgent) continue;
                       c.element = e;
                       c.amount = top;
                     }
                     Ship& ship = g.agents[g.playerAgent].ship;
                     ship.cargoCapacity = top;
                     ship.cargo = {Resource(elementDefinitions()[e].symbol, top)};
                   },
                   ""});
  // The means of a report's pressures, which a star that hears it and a
  // power that learns from it keep: every report on its way, due now, and
  // every remembered market report, sent now, has lists of 25 pressures at
  // their top (the sum of so few rounds to above 25 times the top).
  cases.push_back({"reports with short lists of pressures at their top",
                   [top](Game& g) {
                     const SharedDoubles most(std::vector<double>(25, top));
                     std::vector<SignalPacket> packets = g.pendingSignals.toVector();
                     for (SignalPacket& p : packets) {
                       p.supplyPressure = most;
                       p.demandPressure = most;
                       p.sentTime = g.time;
                       p.legDepartTime = g.time;
                       p.arrivalTime = g.time;
                     }
                     g.pendingSignals.assign(packets);
                     for (std::vector<SignalMemoryRecord>& memory : g.signalMemory) {
                       for (SignalMemoryRecord& r : memory) {
                         if (r.type != SignalType::MarketReport) continue;
                         r.supplyPressure = most;
                         r.demandPressure = most;
                         r.sentTime = g.time;
                       }
                     }
                   },
                   ""});
  // A raid's siege ratio, its raider's combat power over the star's
  // defence: the pirate's tanks hold a hundred entries of the heaviest
  // element, each at the top of its amount, and the colony it raids has no
  // defence, nor its owner arms.
  cases.push_back({"a pirate of the heaviest tanks raiding a colony without defence",
                   [top](Game& g) {
                     const MoveHulls h = moveHulls(g);
                     if (!g.validAgent(h.pirate)) return;
                     const std::string heavy = elementDefinitions()[heaviestElement()].symbol;
                     g.agents[h.pirate].ship.fuel.assign(100, Resource(heavy, top));
                     Colony& colony = g.colonies.front();
                     colony.defense = 0.0;
                     g.cluster.stars[colony.star].defense = 0.0;
                     const int owner = g.cluster.stars[colony.star].owner;
                     if (g.validFaction(owner)) g.factions[owner].armsLevel = 0.0;
                   },
                   ""});
  // What a chromocore raises of the player's hulls (hold, hull, guns and
  // acceleration): a second hull of the player's has them at their tops, and
  // research at the top of its pool grants cores of every stat.
  cases.push_back({"a player's hull at the tops a chromocore raises, research at the top of its pool",
                   [top](Game& g) {
                     Agent second = g.agents[g.playerAgent];
                     Ship& ship = second.ship;
                     ship.cargoCapacity = top;
                     ship.maxHull = top;
                     ship.hull = top;
                     ship.heavyWeapons = top;
                     ship.lightWeapons = top;
                     ship.maxAcceleration = top;
                     ship.cargo.clear();
                     g.agents.push_back(second);
                     g.researchPoints = RESEARCH_POOL_LIMIT;
                   },
                   ""});
  // The amounts tanks hold once filled by volume (a hull towed in is primed
  // from its dry tanks): a hull adrift without fuel at the tow time, its
  // tanks at the top of their volumes.
  cases.push_back({"a hull adrift at the tow time, its dry tanks at the top of their volumes",
                   [top](Game& g) {
                     Agent& a = g.agents[idleHull(g)];
                     Ship& ship = a.ship;
                     ship.fuelVolume = top;
                     ship.propellantVolume = top;
                     ship.fuel.clear();
                     ship.propellant.clear();
                     ship.antimatter = 0.0;
                     ship.inTransit = true;
                     ship.destination = -2;
                     ship.vx = 0.01;
                     a.strandedTime = saverange::DURATION.hi;
                   },
                   ""});
  // A job's deposit, a quarter of the reward asked at the job's tier (the
  // reward itself stops at what its issuer can pay): reports to every power
  // of a raid of the pirate's at the top of their values wait at every star,
  // for the bounty the patrol's hunt has posted at the pirate's berth, and
  // the player stands at the top of every power's trust.
  cases.push_back({"reports of a raid at the top of their values, the player trusted by every power",
                   [top](Game& g) {
                     const MoveHulls h = moveHulls(g);
                     if (!g.validAgent(h.pirate)) return;
                     for (int s = 0; s < g.starCount(); ++s) {
                       for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
                         rememberRaid(g, h.pirate, s, f, top, top);
                       }
                     }
                     g.resizeFactionReputation();
                     for (double& standing : g.reputation) standing = REPUTATION_LIMIT;
                   },
                   ""});
  // A hull's acceleration without its modules: the player's hull, at no
  // acceleration, has a drive fitted that gives it some, and loses the hull.
  cases.push_back({"a hull at no acceleration with a drive that gives some",
                   [](Game& g) {
                     Ship& ship = g.agents[g.playerAgent].ship;
                     ship.maxAcceleration = 0.0;
                     for (int row = 0; row < static_cast<int>(moduleDefs().size()); ++row) {
                       if (moduleDefs()[row].accelerationBonus > 0.0) ship.modules.push_back(row);
                     }
                   },
                   ""});
  return cases;
}

TEST(SaveWalls, FiguresComputedFromInputsAtTheirEndsKeepSaving) {
  for (const WallCase& c : computedFigureCases()) {
    const Played p = playFiveYears(c);
    EXPECT_EQ(p.outcome, Outcome::Played) << c.name << ": " << p.refusal;
  }
  std::filesystem::remove_all(wallsFolder());
}

// A world as a file holds it, loaded over the walls' world in play as a
// player loads a file, then played in ticks alone, as the save loader's
// fuzzing harness plays each file it loads, and saved: whether it saved.
bool loadedAndTicked(const WallCase& c, int ticks, double step) {
  SCOPED_TRACE(c.name);
  Game file = wallsWorld();
  c.set(file);
  std::string text;
  if (const char* part = writeText(file, text)) {
    ADD_FAILURE() << "the world set so is no file: save failed: " << part;
    return false;
  }
  std::filesystem::create_directories(wallsFolder());
  const std::string path = (wallsFolder() / "ticked.save").string();
  Game g = wallsWorld();
  SaveReader in(text);
  if (!g.loadFromReader(in, path)) {
    ADD_FAILURE() << "the world set so does not load: " << g.statusText;
    return false;
  }
  for (int tick = 0; tick < ticks; ++tick) g.update(step);
  std::string last;
  bool refusedOnce = false;
  return saveAndCheck(g, path, last, refusedOnce, "after the ticks");
}

// A file the game writes whose colonies hold a stockpile entry at the top of
// its range, of an element worth more than 1, loads, plays half a year in
// ticks of a tenth and saves, as the loader's fuzzing harness asks of every
// file it loads; and so does one whose mining run and the mass it took from
// its star are at the top of their totals, the player's hull mining at the
// top of its sensors and hold.
TEST(SaveWalls, AFileAtTheTopsOfTotalsPlaysHalfAYearAndSaves) {
  const WallCase stockpile{"stockpiles at the top of their amounts",
                           [](Game& g) {
                             const std::string dearest =
                                 elementDefinitions()[elementDearestAtItsFloor()].symbol;
                             for (Colony& c : g.colonies) {
                               c.stockpile.push_back(Resource(dearest, SAVE_VALUE_LIMIT));
                             }
                           },
                           ""};
  EXPECT_TRUE(loadedAndTicked(stockpile, 5, 0.1));
  const WallCase mining{"a mining run at the top of its totals",
                        [](Game& g) {
                          Agent& player = g.agents[g.playerAgent];
                          hullworld::dockHullAt(g, player, player.star);
                          player.ship.cargo.clear();
                          player.ship.cargoCapacity = SAVE_VALUE_LIMIT;
                          player.ship.sensors = SAVE_VALUE_LIMIT;
                          g.luckBonus = 100.0;
                          g.miningActive = true;
                          g.miningStar = player.star;
                          g.miningClock = 0.0;
                          g.minedMass = SAVE_VALUE_LIMIT;
                          LocalClaims& row = g.claimsRowFor(player.star, &LocalClaims::minedTime);
                          row.minedMass = SAVE_VALUE_LIMIT;
                          row.minedTime = g.time;
                        },
                        ""};
  EXPECT_TRUE(loadedAndTicked(mining, 5, 0.1));
  std::filesystem::remove_all(wallsFolder());
}

// The pinned six-star world (tests/game/saves/v21.save) with every star's
// defence and industry at the top of their ranges, which a file may hold:
// each star's neutronium market then aims at a reserve far past the largest
// stock a save keeps, and a trade at the player's star brings its record up
// to that aim. A purchase, a sale and a purchase refused for want of credits,
// then half a year in ticks of a tenth: every save on the way loads back.
TEST(SaveWalls, ExoticTradesAtStarsDefendedAtTheTopKeepSaving) {
  Game file;
  {
    const std::string pinned = readFile(std::string(VANTORELLIS_SOURCE_ROOT) + "/tests/game/saves/v21.save");
    SaveReader in(pinned);
    ASSERT_TRUE(file.loadFromReader(in, "v21.save")) << file.statusText;
  }
  for (ClusterStar& star : file.cluster.stars) {
    star.defense = saverange::NOT_NEGATIVE.hi;
    star.industry = saverange::DEVELOPMENT.hi;
  }
  std::string text;
  ASSERT_EQ(writeText(file, text), nullptr);
  Game g;
  SaveReader in(text);
  ASSERT_TRUE(g.loadFromReader(in, "v21.save")) << g.statusText;
  Agent& player = g.agents.at(static_cast<std::size_t>(g.playerAgent));
  const int star = player.star;
  ASSERT_TRUE(g.validStar(star) && !player.ship.inTransit) << "the pinned player is not docked";
  ASSERT_TRUE(g.exoticMarketAt(star));
  constexpr int NEUTRONIUM = 1;
  std::filesystem::create_directories(wallsFolder());
  const std::string path = (wallsFolder() / "v21-defended.save").string();
  std::string last;
  bool refusedOnce = false;

  player.credits = 1e9;
  EXPECT_GT(g.playerBuyExotic(NEUTRONIUM, 1.0), 0.0) << g.statusText;
  EXPECT_TRUE(saveAndCheck(g, path, last, refusedOnce, "a purchase"));
  EXPECT_GT(g.playerSellExotic(NEUTRONIUM, 0.5), 0.0) << g.statusText;
  EXPECT_TRUE(saveAndCheck(g, path, last, refusedOnce, "a sale"));
  player.credits = 0.0;
  EXPECT_EQ(g.playerBuyExotic(NEUTRONIUM, 1.0), 0.0);
  EXPECT_EQ(g.statusText, "not enough credits");
  EXPECT_TRUE(saveAndCheck(g, path, last, refusedOnce, "a purchase refused for want of credits"));
  for (int tick = 0; tick < 5; ++tick) g.update(0.1);
  EXPECT_TRUE(saveAndCheck(g, path, last, refusedOnce, "half a year"));
  EXPECT_EQ(g.exoticStockAt(star, NEUTRONIUM), EXOTIC_STOCK_LIMIT) << "the reserve left its aim";
  std::filesystem::remove_all(wallsFolder());
}

// A hull a file holds below what its fitted modules add (no acceleration,
// mass, guns, armour, hull or sensors), at a yard that fits them all: each
// module taken off, then an Ion Grid fitted (which takes acceleration), and
// a hold no larger than a cargo module's mass that takes it off, leave a
// hull the game saves.
TEST(SaveWalls, RefitsOfAHullBelowWhatItsModulesAddKeepSaving) {
  Game g = wallsWorld();
  const int player = g.playerAgent;
  const int yard = [&g] {
    for (int s = 0; s < g.starCount(); ++s) {
      if (g.shipyardLevelAtStar(s) >= 3) return s;
    }
    return -1;
  }();
  ASSERT_GE(yard, 0) << "no star of the small world fits every module";
  hullworld::dockHullAt(g, g.agents[player], yard);
  int ionGrid = -1;
  int cargoHold = -1;
  {
    Ship& ship = g.agents[player].ship;
    ship.modules.clear();
    for (int row = 0; row < static_cast<int>(moduleDefs().size()); ++row) {
      const ModuleDef& m = moduleDefs()[row];
      if (m.accelerationBonus < 0.0 && ionGrid < 0) ionGrid = row;
      if (m.cargoCapacity > m.mass) cargoHold = row;
      if (m.cargoCapacity == 0.0 && (m.slot != ModuleSlot::Drive || m.accelerationBonus > 0.0)) {
        ship.modules.push_back(row);
      }
    }
    ship.maxAcceleration = 0.0;
    ship.dryMass = 0.0;
    ship.heavyWeapons = 0.0;
    ship.lightWeapons = 0.0;
    ship.armor = 0.0;
    ship.maxHull = 0.0;
    ship.hull = 0.0;
    ship.sensors = 0.0;
    ship.drillingRate = 0.0;
    ship.cargo.clear();
    ship.cargoCapacity = 1e6;
    ship.moduleSlots = saverange::MODULE_SLOTS.hi;
  }
  ASSERT_GE(ionGrid, 0);
  ASSERT_GE(cargoHold, 0);
  std::string text;
  ASSERT_EQ(writeText(g, text), nullptr);
  SaveReader in(text);
  ASSERT_TRUE(g.loadFromReader(in, "refits.save")) << g.statusText;
  std::filesystem::create_directories(wallsFolder());
  const std::string path = (wallsFolder() / "refits.save").string();
  std::string last;
  bool refusedOnce = false;
  while (!g.agents[player].ship.modules.empty()) ASSERT_TRUE(g.unequipModule(player, 0)) << g.statusText;
  EXPECT_TRUE(saveAndCheck(g, path, last, refusedOnce, "every module taken off"));
  ASSERT_TRUE(g.buyModule(player, ionGrid)) << g.statusText;
  EXPECT_TRUE(g.equipModule(player, ionGrid)) << g.statusText;
  EXPECT_TRUE(saveAndCheck(g, path, last, refusedOnce, "an Ion Grid fitted"));
  Ship& ship = g.agents[player].ship;
  ship.cargo.clear();
  ship.modules = {cargoHold};
  ship.cargoCapacity = moduleDefs()[cargoHold].mass;
  ASSERT_TRUE(g.unequipModule(player, 0)) << g.statusText;
  EXPECT_TRUE(saveAndCheck(g, path, last, refusedOnce, "a cargo module taken off a hold of its mass"));
  std::filesystem::remove_all(wallsFolder());
}

}  // namespace
