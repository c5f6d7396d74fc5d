// The pinned save files (tests/game/saves): a small world's save as each file
// version from 14 on wrote it, kept unchanged from the day it was pinned. Each
// loads, and saved again gives, byte for byte, its re-save as the current
// version writes it (saves/resaved, and for the current version the file
// itself: the file a build writes for this world is the one every earlier
// build wrote). Each holds a line of every row its version has, and the
// current one a record of every row of the save's table. A change of the
// format is a new version with a pinned file of its own (and new re-saves);
// every older pinned file stays as it is and must still load. The files are
// written by the disabled test at the end, never by a test run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/game.h"
#include "game/save_file.h"
#include "game/save_rows.h"
#include "tests/game/save_versions.h"
#include "tests/game/save_world.h"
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

// Where two save texts first differ ("" where they do not): the line, the
// row it is by its tag and the field where the table says which one it is,
// and both lines.
std::string pinnedDifference(const std::string& want, const std::string& got) {
  int line = 0;
  std::string la, lb;
  if (!firstDifferentLine(want, got, line, la, lb)) return "";
  const std::vector<std::string> ta = splitWords(la), tb = splitWords(lb);
  std::size_t token = 0;
  while (token < ta.size() && token < tb.size() && ta[token] == tb[token]) ++token;
  std::string where = "line " + std::to_string(line);
  if (!ta.empty()) {
    where += ", " + ta[0] + " token " + std::to_string(token);
    const auto row = pinnedRows().find(ta[0]);
    if (row != pinnedRows().end()) {
      where += " (" + row->second.name;
      if (row->second.oneTokenAField && ta.size() == row->second.fields.size() + 1 && token >= 1) {
        where += ": " + row->second.fields[token - 1];
      }
      where += ")";
    }
  }
  return where + "\npinned: " + la.substr(0, 300) + "\nnow:    " + lb.substr(0, 300);
}

// Every version loads, and saves again as pinned.
TEST(PinnedSaves, EachVersionLoadsAndSavesAgainAsPinned) {
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    SCOPED_TRACE(pinnedName(version));
    const std::string text = readFile(pinnedPath(version));
    ASSERT_FALSE(text.empty()) << "no pinned file of version " << version << " at " << pinnedPath(version);
    EXPECT_EQ(text.rfind("VANTORELLIS_SAVE " + std::to_string(version) + " " + std::to_string(PINNED_STARS) + "\n", 0),
              0u);
    const std::string resaved = readFile(resavedPath(version));
    ASSERT_FALSE(resaved.empty()) << "no re-save of version " << version << " at " << resavedPath(version);
    Game g;
    ASSERT_TRUE(loadPinned(g, text, version)) << g.statusText;
    EXPECT_EQ(g.starCount(), PINNED_STARS);
    EXPECT_EQ(pinnedDifference(resaved, pinnedSave(g)), "");
  }
}

// A file loads to the same world whatever game runs when it is loaded: a
// file older than version 21 keeps no service costs of its markets, and the
// load seeds them at the price level the file holds, never at the running
// game's. Each re-save is the pinned one with the running level far from
// the file's.
TEST(PinnedSaves, AFileLoadsTheSameWorldAtAnyRunningPriceLevel) {
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    SCOPED_TRACE(pinnedName(version));
    const std::string text = readFile(pinnedPath(version));
    ASSERT_FALSE(text.empty()) << pinnedPath(version);
    std::vector<Game> loaded;
    for (const double running : {1.0, 0.05, 40.0}) {
      marketSetClusterLevel(running);
      Game g;
      ASSERT_TRUE(loadPinned(g, text, version)) << g.statusText;
      EXPECT_EQ(marketClusterLevel(), g.clusterLevel);
      EXPECT_EQ(pinnedDifference(readFile(resavedPath(version)), pinnedSave(g)), "") << "running level " << running;
      loaded.push_back(std::move(g));
    }
    EXPECT_EQ(worldhash::worldDifferences(loaded[1], loaded[0]), "");
    EXPECT_EQ(worldhash::worldDifferences(loaded[2], loaded[0]), "");
  }
  marketSetClusterLevel(1.0);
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
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    SCOPED_TRACE(pinnedName(version));
    const std::string text = readFile(pinnedPath(version));
    ASSERT_FALSE(text.empty()) << pinnedPath(version);
    Game g;
    ASSERT_TRUE(loadPinned(g, text, version)) << g.statusText;
    int rows = 0;
    saverows::visitSections(std::as_const(g), [&](const auto& section) {
      const int sectionSince = saverows::since(section);
      auto check = [&](const auto& r, auto, auto&& walk) {
        ++rows;
        const int since = pinnedRowSince(r.tag, sectionSince);
        const bool held = since <= version;
        EXPECT_EQ(findTagLine(text, r.tag) != std::string::npos, held)
            << r.name << " (" << r.tag << ") came with version " << since;
        if (version == SAVE_VERSION) {
          std::size_t records = 0;
          walk([&records](const auto&, std::size_t) { ++records; });
          EXPECT_GT(records, 0u) << r.name << " (" << r.tag << "): the pinned world holds no such record";
        }
      };
      section.rows(check);
    });
    EXPECT_GT(rows, 50);
  }
}

// Writes the pinned files into the folder VANTORELLIS_PINNED_SAVES names,
// from which they are copied into tests/game/saves by hand: the current
// version's file (the small world saved, loaded and saved again, so that it
// saves again to itself) where the folder has none yet, each older version
// the folder lacks cut from it (as the format's history in
// tests/game/save_versions.h lists it), and the re-save of every older
// file. Run it only for a new version of the format, as
// `VANTORELLIS_PINNED_SAVES=/tmp/pinned test_game --gtest_also_run_disabled_tests
// --gtest_filter=PinnedSaves.DISABLED_WriteThePinnedFiles`.
TEST(PinnedSaves, DISABLED_WriteThePinnedFiles) {
  namespace fs = std::filesystem;
  const char* folder = std::getenv("VANTORELLIS_PINNED_SAVES");
  ASSERT_NE(folder, nullptr) << "VANTORELLIS_PINNED_SAVES names no folder to write into";
  const fs::path out = folder;
  fs::create_directories(out / "resaved");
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
}

}  // namespace
