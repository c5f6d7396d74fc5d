// The pinned save files (tests/game/saves): a small world's save as each file
// version from 14 on wrote it, kept unchanged from the day it was pinned. Each
// loads, and saved again gives, byte for byte, its re-save as the current
// version writes it (saves/resaved, and for the current version the file
// itself: the file a build writes for this world is the one every earlier
// build wrote). Each holds a line of every row its version has, and the
// current one a record of every row of the save's table. A change of the
// format is a new version with a pinned file of its own (and new re-saves);
// every older pinned file stays as it is and must still load. Beside them,
// saves/dumps holds the world each file loads to, a member a line as the
// tests' fingerprint walks it (tests/game/world_state_hash.h, which names
// every member of every record and knows nothing of the save's field lists):
// a field list with two fields swapped, a field misread or a changed default
// of an older version reloads the files to themselves, but loads a world
// other than its dump, and the test names the members ("colony 0:
// infrastructure 1200 pinned, 0.4 loaded"). Where the pinned world holds two
// fields of a row alike in every record, a swap of the two loads the same
// world: each field of a list is also checked to be the member its row
// names. The files and the dumps are written by the disabled test at the
// end, never by a test run. Each test names every version that fails, a
// failure once with the versions it came with.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/save_file.h"
#include "game/save_rows.h"
#include "tests/game/save_versions.h"
#include "tests/game/save_world.h"
#include "tests/game/world_dump.h"
#include "world/market.h"

using namespace saveworld;

namespace {

// The stars of the pinned world: the fewest the small world of the save
// tests saves with, holding a record of every row of the table.
constexpr int PINNED_STARS = 6;

const std::string& pinnedFolder() {
  static const std::string folder = std::string(VANTORELLIS_SOURCE_ROOT) + "/tests/game/saves";
  return folder;
}

std::string pinnedName(int version) { return "v" + std::to_string(version) + ".save"; }

// The file as that version wrote the world.
std::string pinnedPath(int version) { return pinnedFolder() + "/" + pinnedName(version); }

// The file of that version as the current writer saves it again.
std::string resavedPath(int version) {
  return version == SAVE_VERSION ? pinnedPath(version) : pinnedFolder() + "/resaved/" + pinnedName(version);
}

std::string dumpName(int version) { return "v" + std::to_string(version) + ".dump"; }

// The world the file of that version loads to, as text.
std::string dumpPath(int version) { return pinnedFolder() + "/dumps/" + dumpName(version); }

// A pinned file's text loaded as the player loads a file, under the file's
// own name, which the status line keeps ("loaded v14.save") and so does the
// TIME row of its re-save: the same bytes wherever the tree is.
bool loadPinned(Game& g, const std::string& text, int version) {
  SaveReader in(text);
  return g.loadFromReader(in, pinnedName(version));
}

// The save text of a game, which the writer must not refuse ("" when it
// does, with a failure naming the part).
std::string pinnedSave(Game& g) {
  SaveWriter out;
  writeSaveText(g, out);
  EXPECT_TRUE(out.good()) << "save failed: " << (out.failedPart() != nullptr ? out.failedPart() : "(no part)");
  return out.good() ? std::string(out.text()) : std::string();
}

// The loaded world as its dump holds it: every member a load does not
// compute afresh (all but the status line, the wallet check, the route
// table's stamp, the estimates of the legs in flight and the markets'
// scratch), under a note of what it is.
std::string pinnedDump(const Game& g, int version) {
  return "# The world " + pinnedName(version) +
         " loads to, a member a line (tests/game/world_state_hash.h), written with the pinned files by\n"
         "# PinnedSaves.DISABLED_WriteThePinnedFiles.\n" +
         worldhash::worldDump(g, loadedStateOptions());
}

// The failures of the pinned files' tests, each said once, after the
// versions it came with ("v14 to v20: ...", a place of each where it has
// one: "v14 (line 80), v15 (line 81): ..."), in the order of the first
// version of each.
class PinnedFailures {
 public:
  void add(int version, const std::string& failure, const std::string& place = "") {
    auto it = std::find_if(failures_.begin(), failures_.end(), [&](const auto& f) { return f.first == failure; });
    if (it == failures_.end()) it = failures_.insert(failures_.end(), {failure, {}});
    it->second.emplace_back(version, place);
  }
  void report() const {
    for (const auto& [failure, versions] : failures_) ADD_FAILURE() << named(versions) << ": " << failure;
  }

 private:
  static std::string named(const std::vector<std::pair<int, std::string>>& versions) {
    std::string out;
    for (std::size_t i = 0; i < versions.size();) {
      std::size_t last = i;
      while (last + 1 < versions.size() && versions[last + 1].first == versions[last].first + 1 &&
             versions[i].second.empty() && versions[last + 1].second.empty()) {
        ++last;
      }
      out += out.empty() ? "" : ", ";
      out += "v" + std::to_string(versions[i].first);
      if (last > i + 1) out += " to v" + std::to_string(versions[last].first);
      else if (last == i + 1) out += ", v" + std::to_string(versions[last].first);
      if (!versions[i].second.empty()) out += " (" + versions[i].second + ")";
      i = last + 1;
    }
    return out;
  }
  std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>> failures_;
};

// What a row of the table tells of a line with its tag: its name, and its
// fields' names where a line of it holds one token a field after the tag
// (no lists, no index before the fields, and no other row of the tag).
struct PinnedRow {
  std::string name;
  std::vector<std::string> fields;
  bool oneTokenAField = true;
};

template <class T>
inline constexpr bool pinnedIsList = false;
template <class T>
inline constexpr bool pinnedIsList<std::vector<T>> = true;

const std::map<std::string, PinnedRow>& pinnedRows() {
  static const std::map<std::string, PinnedRow> rows = [] {
    std::map<std::string, PinnedRow> byTag;
    const Game none;
    saverows::visitRows(none, [&byTag](const auto& r, auto type, auto&&) {
      using List = typename decltype(type)::type;
      const bool lists = []<std::size_t... I>(std::index_sequence<I...>) {
        return ((pinnedIsList<std::remove_cvref_t<std::tuple_element_t<I, List>>> ||
                 isSavedLine<std::remove_cvref_t<std::tuple_element_t<I, List>>> ||
                 saverows::isSharedLine<std::remove_cvref_t<std::tuple_element_t<I, List>>>) ||
                ...);
      }(std::make_index_sequence<std::tuple_size_v<List>>{});
      const auto [at, fresh] = byTag.try_emplace(r.tag);
      at->second.name = r.name;
      at->second.fields.assign(r.fields.begin(), r.fields.end());
      at->second.oneTokenAField = fresh && !lists;
    });
    return byTag;
  }();
  return rows;
}

// Where two save texts first differ ("" where they do not): the row it is
// by its tag and the field where the table says which one it is, and both
// lines, under their names; `line` is set to its number.
std::string pinnedDifference(const std::string& want, const std::string& got, const char* wantName,
                             const char* gotName, int& line) {
  std::string la, lb;
  if (!firstDifferentLine(want, got, line, la, lb)) return "";
  const std::vector<std::string> ta = splitWords(la), tb = splitWords(lb);
  std::size_t token = 0;
  while (token < ta.size() && token < tb.size() && ta[token] == tb[token]) ++token;
  std::string where = "at token " + std::to_string(token);
  const auto row = ta.empty() ? pinnedRows().end() : pinnedRows().find(ta[0]);
  if (row != pinnedRows().end()) {
    where = "at " + ta[0] + " token " + std::to_string(token) + " (" + row->second.name;
    if (row->second.oneTokenAField && ta.size() == row->second.fields.size() + 1 && token >= 1) {
      where += ": " + row->second.fields[token - 1];
    }
    where += ")";
  }
  return where + "\n" + wantName + ": " + la.substr(0, 300) + "\n" + gotName + ": " + lb.substr(0, 300);
}

// The pinned file of the version and the file kept beside it (its re-save
// or its dump; none for ""), read, and the pinned one loaded into `g`;
// false, with the failure added, where one is missing or the load fails.
bool readAndLoad(int version, const std::string& besidePath, std::string& text, std::string& beside, Game& g,
                 PinnedFailures& failures) {
  text = readFile(pinnedPath(version));
  beside = besidePath.empty() ? std::string() : readFile(besidePath);
  if (text.empty() || (!besidePath.empty() && beside.empty())) {
    failures.add(version, "no such file", text.empty() ? pinnedPath(version) : besidePath);
    return false;
  }
  if (!loadPinned(g, text, version)) {
    failures.add(version, "does not load: " + g.statusText);
    return false;
  }
  return true;
}

// Every version loads, and saves again as pinned.
TEST(PinnedSaves, EachVersionLoadsAndSavesAgainAsPinned) {
  PinnedFailures failures;
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    std::string text, resaved;
    Game g;
    if (!readAndLoad(version, resavedPath(version), text, resaved, g, failures)) continue;
    if (text.rfind("VANTORELLIS_SAVE " + std::to_string(version) + " " + std::to_string(PINNED_STARS) + "\n", 0) != 0) {
      failures.add(version, "the head is not its version's and the pinned world's");
    }
    if (g.starCount() != PINNED_STARS) failures.add(version, "loads " + std::to_string(g.starCount()) + " stars");
    int line = 0;
    const std::string difference = pinnedDifference(resaved, pinnedSave(g), "re-save", "now    ", line);
    if (!difference.empty()) {
      failures.add(version, "saved again, it differs from its re-save " + difference, "line " + std::to_string(line));
    }
  }
  failures.report();
}

// Each file loads the world its dump holds, member by member.
TEST(PinnedSaves, EachVersionLoadsTheWorldItsDumpHolds) {
  PinnedFailures failures;
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    std::string text, dump;
    Game g;
    if (!readAndLoad(version, dumpPath(version), text, dump, g, failures)) continue;
    std::string difference = worldhash::dumpDifferences(dump, pinnedDump(g, version));
    if (difference.find(" only loaded") != std::string::npos) {
      difference += "\n(a member new to the records: PinnedSaves.DISABLED_WriteThePinnedFiles writes the dumps)";
    }
    if (!difference.empty()) failures.add(version, "loads a world other than its dump:\n" + difference);
  }
  failures.report();
}

// A file loads to the same world whatever game runs when it is loaded: a
// file older than version 21 keeps no service costs of its markets, and the
// load seeds them at the price level the file holds, never at the running
// game's. With the running level far from the file's, each loads to the
// game it loads to at level 1 and saves again the same text (which the
// test above holds to the pinned re-save).
TEST(PinnedSaves, AFileLoadsTheSameWorldAtAnyRunningPriceLevel) {
  PinnedFailures failures;
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    const std::string text = readFile(pinnedPath(version));
    if (text.empty()) {
      failures.add(version, "no pinned file", pinnedPath(version));
      continue;
    }
    std::vector<Game> loaded;
    std::vector<std::string> saved;
    for (const double running : {1.0, 0.05, 40.0}) {
      const std::string level = "at a running level of " + std::to_string(running) + ", ";
      marketSetClusterLevel(running);
      Game g;
      if (!loadPinned(g, text, version)) {
        failures.add(version, level + "does not load: " + g.statusText);
        break;
      }
      if (marketClusterLevel() != g.clusterLevel) failures.add(version, level + "the running level is not the file's");
      saved.push_back(pinnedSave(g));
      loaded.push_back(std::move(g));
      if (loaded.size() == 1) continue;
      const std::string world = worldhash::worldDifferences(loaded.back(), loaded.front());
      if (!world.empty()) failures.add(version, level + "it loads another world than at 1: " + world);
      int line = 0;
      const std::string difference = pinnedDifference(saved.front(), saved.back(), "at 1", "now ", line);
      if (!difference.empty()) {
        failures.add(version, level + "it saves another text than at 1 " + difference, "line " + std::to_string(line));
      }
    }
  }
  marketSetClusterLevel(1.0);
  failures.report();
}

// The oldest version of a row: its section's (the table's), but for the
// rows that came later into an older section: the exotic hold, which
// version 16 brought into the agents' section.
int pinnedRowSince(const char* tag, int sectionSince) {
  if (std::string_view(tag) == saverows::EXOTIC_HOLD.tag) return std::max(sectionSince, 16);
  return sectionSince;
}

// Each file holds a line of every row of its version's sections and none of
// a newer one's; the current file holds a record of every row.
TEST(PinnedSaves, EachFileHoldsTheRowsOfItsVersion) {
  PinnedFailures failures;
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    std::string text, none;
    Game g;
    if (!readAndLoad(version, "", text, none, g, failures)) continue;
    int rows = 0;
    saverows::visitSections(std::as_const(g), [&](const auto& section) {
      const int sectionSince = saverows::since(section);
      auto check = [&](const auto& r, auto, auto&& walk) {
        ++rows;
        const int since = pinnedRowSince(r.tag, sectionSince);
        const bool held = since <= version;
        if ((findTagLine(text, r.tag) != std::string::npos) != held) {
          failures.add(version, std::string(r.name) + " (" + r.tag + "), which came with version " +
                                    std::to_string(since) + (held ? ", is missing" : ", is there"));
        }
        if (version == SAVE_VERSION) {
          std::size_t records = 0;
          walk([&records](const auto&, std::size_t) { ++records; });
          if (records == 0) {
            failures.add(version, std::string(r.name) + " (" + r.tag + "): the pinned world holds no such record");
          }
        }
      };
      section.rows(check);
    });
    if (rows <= 50) failures.add(version, "only " + std::to_string(rows) + " rows in the table");
  }
  failures.report();
}

// A dump writes each value so that it reads back exactly, and names the
// members two dumps differ in with both values: a list by its first item
// that differs, a text in quotes whatever it holds (a comma, a bracket, a
// quote in a name split no list), a member only one holds as such.
TEST(PinnedSaves, ADumpWritesValuesExactlyAndNamesWhereTwoDiffer) {
  for (const double v : {0.1 + 0.2, -0.0, 1e300, 5e-324, 1200.0, -2.5}) {
    std::string text;
    worldhash::ValueText{text}.add(v);
    const double back = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
  }
  std::string text;
  worldhash::ValueText{text}.add(std::vector<std::string>{"a\"b\\c\nd\x01", "e, [f]"});
  EXPECT_EQ(text, R"(["a\"b\\c\nd\x01", "e, [f]"])");
  const std::string pinned =
      "# a note\n"
      "colony 0: infrastructure 1200\n"
      "market 1: prices [1, 2.5, 3]\n"
      "star 2: names [\"A, \\\"B\\\" [c]\", \"D\"]\n"
      "star 2: deposits [\"Fe\" 3, \"Cu\" 1]\n"
      "game: gone 7\n";
  const std::string loaded =
      "colony 0: infrastructure 0.4\n"
      "market 1: prices [1, 2.5, 4]\n"
      "star 2: names [\"A, \\\"B\\\" [c]\", \"E\"]\n"
      "star 2: deposits [\"Fe\" 3]\n"
      "game: extra 1\n";
  EXPECT_EQ(worldhash::dumpDifferences(pinned, pinned), "");
  EXPECT_EQ(worldhash::dumpDifferences(pinned, loaded),
            "colony 0: infrastructure 1200 pinned, 0.4 loaded\n"
            "market 1: prices [2] 3 pinned, 4 loaded\n"
            "star 2: names [1] \"D\" pinned, \"E\" loaded\n"
            "star 2: deposits 2 items pinned, 1 loaded\n"
            "game: gone 7 only pinned\n"
            "game: extra 1 only loaded");
  EXPECT_EQ(worldhash::dumpDifferences(pinned, loaded, "pinned", "loaded", 2),
            "colony 0: infrastructure 1200 pinned, 0.4 loaded\n"
            "market 1: prices [2] 3 pinned, 4 loaded\n"
            "and 4 more");
}


// A value changed by a little: a number moved, a flag turned, a text or a
// list made longer.
template <class T>
void nudgeValue(T& v) {
  if constexpr (std::is_same_v<T, bool>) v = !v;
  else if constexpr (std::is_floating_point_v<T>) v += std::abs(v) >= 1e15 ? std::abs(v) : 1.0;
  else if constexpr (std::is_integral_v<T>) v = v == std::numeric_limits<T>::max() ? v - 1 : v + 1;
  else if constexpr (std::is_enum_v<T>) v = static_cast<T>(static_cast<int>(v) + 1);
  else if constexpr (std::is_same_v<T, std::string>) v += "x";
  else if constexpr (std::is_same_v<T, SharedDoubles>) {
    std::vector<double> values = v.values();
    values.push_back(1.5);
    v = SharedDoubles(std::move(values));
  } else v.emplace_back();
}

// A field of a row's list changed by a little, through the list.
template <class F>
void nudgeField(F&& field) {
  using D = std::remove_cvref_t<F>;
  if constexpr (isSavedRanged<D> || isSavedKind<D>) nudgeValue(field.value);
  else if constexpr (isSavedComposed<D>) nudgeValue(field.text);
  else if constexpr (isSavedLine<D> || saverows::isSharedLine<D>) nudgeValue(field.values);
  else nudgeValue(field);
}

// The value of the walk's member at `place` (its place in the walk) as a
// dump writes it.
struct PinnedMemberText {
  std::size_t place;
  std::size_t seen = 0;
  std::string text;
  void at(const char*, std::int64_t, const char* = nullptr, std::int64_t = -1) {}
  template <class T>
  void operator()(const char*, const T& value) {
    if (seen++ == place) worldhash::ValueText{text}.add(value);
  }
};

std::string pinnedMemberText(const Game& g, std::size_t place) {
  PinnedMemberText each{place, 0, {}};
  worldhash::walkWorld(each, g);
  return each.text;
}

// Each field of a row's list is the member the row names at its place:
// changed through the list, in the first record of the row, the world
// changes in that member alone, by the fingerprint's own names
// (tests/game/world_state_hash.h). So two fields swapped in a list fail
// here, also where the pinned world holds them alike in every record (as it
// does a job's flags or the chromocore bonuses not won), which the dumps
// cannot tell. A row names the market half of a knowledge entry "market.known"
// (the market knowledge's "known"), an item of a member's list "stock[2]"
// (item 2 of "stock"), and a relation, a line of its own, "relation" (an
// item of the game's "relations").
TEST(PinnedSaves, EachFieldOfARowIsTheMemberItsRowNames) {
  Game g;
  ASSERT_TRUE(loadPinned(g, readFile(pinnedPath(SAVE_VERSION)), SAVE_VERSION)) << g.statusText;
  const std::vector<worldhash::Part> before = worldhash::worldParts(g);
  // The rows' names and their fields' names, in the table's order, taken
  // first: the walk that nudges a field below is then made once for each
  // row of the table, not once for each row of it within each row.
  struct RowNames {
    std::string name;
    std::vector<std::string> fields;
  };
  std::vector<RowNames> rows;
  saverows::visitRows(std::as_const(g), [&](const auto& r, auto, auto&&) {
    rows.push_back({r.name, std::vector<std::string>(r.fields.begin(), r.fields.end())});
  });
  std::string wrong;
  std::size_t fields = 0;
  for (std::size_t thisRow = 0; thisRow < rows.size(); ++thisRow) {
    const RowNames& r = rows[thisRow];
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
      ++fields;
      Game changed = g;
      std::size_t visited = 0;
      saverows::visitRows(changed, [&](const auto&, auto, auto&& walk) {
        if (visited++ != thisRow) return;
        bool first = true;
        walk([&](const auto& list, std::size_t) {
          if (first) saveworld::eachField(list, [&](auto&& field, std::size_t k) {
            if (k == i) nudgeField(field);
          });
          first = false;
        });
      });
      const std::vector<worldhash::Part> after = worldhash::worldParts(changed);
      std::vector<std::size_t> places;
      for (std::size_t k = 0; k < after.size() && k < before.size(); ++k) {
        if (after[k].hash != before[k].hash || after[k].key() != before[k].key()) places.push_back(k);
      }
      std::string named = r.fields[i];
      if (named.starts_with("market.")) named.erase(0, 7);
      if (named == "relation") named = "relations[0]";
      std::string item;
      if (const std::size_t bracket = named.find('['); bracket != std::string::npos) {
        item = named.substr(bracket);
        named.erase(bracket);
      }
      bool right = places.size() == 1 && before.size() == after.size() && named == after[places[0]].member;
      if (right && !item.empty()) {
        const std::string changes = worldhash::valueDifference(pinnedMemberText(g, places[0]),
                                                               pinnedMemberText(changed, places[0]), "", "");
        right = changes.starts_with(item + " ");
      }
      if (!right) {
        wrong += "\n" + r.name + ": " + r.fields[i] + " (field " + std::to_string(i) + ") changes";
        for (const std::size_t k : places) wrong += " " + after[k].name();
      }
    }
  }
  EXPECT_GT(fields, 300u);
  EXPECT_EQ(wrong, "") << "fields of the save's lists that are not the members their rows name";
}

// Writes the pinned files into the folder VANTORELLIS_PINNED_SAVES names,
// from which they are copied into tests/game/saves by hand: the current
// version's file (the small world saved, loaded and saved again, so that it
// saves again to itself) where the folder has none yet, each older version
// the folder lacks cut from it (as the format's history in
// tests/game/save_versions.h lists it), the re-save of every older file
// and the dump of the world every file loads to. Run it only for a new
// version of the format, or when the game's records gain a member (the
// dumps then lack its line), as
// `VANTORELLIS_PINNED_SAVES=/tmp/pinned test_game --gtest_also_run_disabled_tests
// --gtest_filter=PinnedSaves.DISABLED_WriteThePinnedFiles`, and read the
// dumps' diff before copying them in: a line that changes in an older
// file's dump is a change of the world that file loads to.
TEST(PinnedSaves, DISABLED_WriteThePinnedFiles) {
  namespace fs = std::filesystem;
  const char* folder = std::getenv("VANTORELLIS_PINNED_SAVES");
  ASSERT_NE(folder, nullptr) << "VANTORELLIS_PINNED_SAVES names no folder to write into";
  const fs::path out = folder;
  fs::create_directories(out / "resaved");
  fs::create_directories(out / "dumps");
  std::map<int, std::string> written;
  if (!fs::exists(pinnedPath(SAVE_VERSION))) {
    Game world;
    buildRichWorld(world, PINNED_STARS);
    Game loaded;
    ASSERT_TRUE(loadPinned(loaded, pinnedSave(world), SAVE_VERSION)) << loaded.statusText;
    written[SAVE_VERSION] = pinnedSave(loaded);
    const Ship& ship = loaded.agents.at(static_cast<std::size_t>(loaded.playerAgent)).ship;
    for (int version = SAVE_OLDEST_VERSION; version < SAVE_VERSION; ++version) {
      if (!fs::exists(pinnedPath(version))) {
        written[version] = olderFile(written[SAVE_VERSION], version, ship.containmentLevel, ship.platingLevel);
      }
    }
  }
  for (const auto& [version, text] : written) writeFile((out / pinnedName(version)).string(), text);
  for (int version = SAVE_OLDEST_VERSION; version < SAVE_VERSION; ++version) {
    const std::string text = written.count(version) > 0 ? written[version] : readFile(pinnedPath(version));
    Game g;
    ASSERT_TRUE(loadPinned(g, text, version)) << pinnedName(version) << ": " << g.statusText;
    writeFile((out / "resaved" / pinnedName(version)).string(), pinnedSave(g));
  }
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    const std::string text = written.count(version) > 0 ? written[version] : readFile(pinnedPath(version));
    Game g;
    ASSERT_TRUE(loadPinned(g, text, version)) << pinnedName(version) << ": " << g.statusText;
    writeFile((out / "dumps" / dumpName(version)).string(), pinnedDump(g, version));
  }
}

}  // namespace
