// Saving and loading the whole game: the round trip, what a load gives back,
// and every failure message with the running game left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/game.h"
#include "game/save_fields.h"
#include "game/save_file.h"
#include "game/save_rows.h"
#include "text/i18n.h"
#include "tests/game/save_world.h"
#include "tests/game/world_state_hash.h"
#include "world/market.h"

using namespace saveworld;

namespace {

// The text of a save with the TIME line's status token left out.
std::string withoutStatus(const std::string& text) { return replaceAfterTag(text, "TIME", 10, "<status>"); }

// The first line where two texts differ (both forms), or "" when equal.
std::string firstDifference(const std::string& a, const std::string& b) {
  int line = 0;
  std::string la, lb;
  if (!firstDifferentLine(a, b, line, la, lb)) return "";
  return "line " + std::to_string(line) + ":\n" + la.substr(0, 300) + "\n" + lb.substr(0, 300);
}

TEST(SaveGame, RoundTripGivesTheSameFileAndState) {
  Game g = richWorld();
  TempFile first("first.save"), second("second.save");
  ASSERT_TRUE(g.saveToFile(first.path()));
  EXPECT_EQ(g.statusText, "saved " + I18N::dataText(first.path()));
  const std::string text = readFile(first.path());
  EXPECT_EQ(text.rfind("VANTORELLIS_SAVE 21 24\nSEED 7\nRNG ", 0), 0u);

  Game loaded;
  loaded.statusText = "before";
  ASSERT_TRUE(loaded.loadFromFile(first.path())) << loaded.statusText;
  EXPECT_EQ(loaded.statusText, "loaded " + I18N::dataText(first.path()));
  ASSERT_TRUE(loaded.saveToFile(second.path()));
  const std::string again = readFile(second.path());
  EXPECT_NE(text, again);  // the status token differs
  EXPECT_EQ(firstDifference(withoutStatus(text), withoutStatus(again)), "");
  // The status as the player read it, without the translator's marks.
  EXPECT_EQ(tokenAfterTag(again, "TIME", 10), saveToken("loaded " + first.path()));

  // The state, given what a load changes or forgets on purpose.
  asLoadGivesBack(g);
  EXPECT_EQ(loadedStateDifferences(loaded, g), "");
  // Derived again at the finish.
  EXPECT_EQ(loaded.routeTableEntries(), g.routeTableEntries());
  EXPECT_EQ(loaded.routeCacheTime, loaded.time);
  EXPECT_EQ(loaded.lastPlayerCredits, loaded.agents[loaded.playerAgent].credits);  // the wallet check afresh
  EXPECT_EQ(loaded.lastPlayerCreditsAgent, loaded.playerAgent);
  EXPECT_EQ(loaded.journaledCredits, 0.0);
  EXPECT_EQ(marketClusterLevel(), loaded.clusterLevel);
  EXPECT_EQ(loaded.agents[loaded.playerAgent].ship.exoticHoldCapacity, 180.0);
  // Particular records.
  ASSERT_EQ(loaded.starCount(), g.starCount());
  EXPECT_EQ(loaded.cluster.stars[3].name, "New Hope 100%");
  EXPECT_EQ(loaded.signalMemory[3].size(), g.signalMemory[3].size());
  ASSERT_EQ(loaded.journal.size(), g.journal.size());
  EXPECT_EQ(loaded.journal.back().text, "paid 100% in\tfull");
  ASSERT_EQ(loaded.news.size(), g.news.size());
  EXPECT_EQ(loaded.news.back().text, "Новая звезда  and 50% more");
  ASSERT_EQ(loaded.markets.size(), g.markets.size());
  EXPECT_EQ(loaded.markets[4].shocks[5], 2.5);
}

TEST(SaveGame, SavingTwiceWithoutATickDiffersOnlyInTheStatus) {
  Game g = richWorld();
  TempFile a("twice_a.save"), b("twice_b.save");
  ASSERT_TRUE(g.saveToFile(a.path()));
  ASSERT_TRUE(g.saveToFile(b.path()));
  const std::string first = readFile(a.path()), second = readFile(b.path());
  EXPECT_EQ(tokenAfterTag(first, "TIME", 10), "ready%20to%20save");
  EXPECT_EQ(firstDifference(withoutStatus(first), withoutStatus(second)), "");
}

TEST(SaveGame, AnUnwritablePathFailsAndKeepsTheOldFile) {
  Game g = richWorld();
  EXPECT_FALSE(g.saveToFile("/nonexistent-folder/x/vantorellis.save"));
  EXPECT_EQ(g.statusText, "save failed: no folder for " + I18N::dataText("/nonexistent-folder/x/vantorellis.save"));
  // A save that fails keeps the previous file whole.
  TempFile f("keep.save");
  writeFile(f.path(), "old");
  std::filesystem::create_directory(f.path() + ".tmp");  // the staging file cannot be opened
  EXPECT_FALSE(g.saveToFile(f.path()));
  std::filesystem::remove(f.path() + ".tmp");
  EXPECT_EQ(readFile(f.path()), "old");
}

// ---- the ranges of the field lists ----

// Whether a field list holds a field of its own range, and whether the
// codec writes and reads it as a row (a market report's lists are written by
// code of their own).
template <class List>
constexpr bool holdsRangedField() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return (isSavedRanged<std::remove_cvref_t<std::tuple_element_t<I, List>>> || ...);
  }(std::make_index_sequence<std::tuple_size_v<List>>{});
}
template <class List>
constexpr bool writtenAsARow() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return (!saverows::isSharedLine<std::remove_cvref_t<std::tuple_element_t<I, List>>> && ...);
  }(std::make_index_sequence<std::tuple_size_v<List>>{});
}

// Checks every field of a record's list that carries a range, in the record
// itself: the field at either end of its range writes and reads back
// exactly; one step beyond either end fails the writer, naming the part it
// was writing (the row's, or the name of the row's later fields), and the
// same text fails the read. A residue just below a floor of 0 is kept, not
// refused. The field gets its value back after each check.
template <class Row, class List>
void checkRangedFields(const Row& r, const List& list) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          using Field = std::remove_cvref_t<std::tuple_element_t<I, List>>;
          if constexpr (isSavedRanged<Field>) {
            auto& value = std::get<I>(list).value;
            using T = std::remove_reference_t<decltype(value)>;
            constexpr bool real = std::is_floating_point_v<T>;
            const T held = value;
            const SaveRange range = std::get<I>(list).range;
            const char* part = I < r.split ? r.name : r.rest;
            SCOPED_TRACE(std::string(r.name) + ": " + r.fields[I]);
            const auto write = [&](auto v, SaveWriter& w) {
              value = static_cast<T>(v);
              w.part(part);
              writeFields(w, list);
            };
            std::vector<double> inside = {range.lo, range.hi};
            if (range.residue > 0.0) inside.push_back(-range.residue / 2);
            for (const double v : inside) {
              SaveWriter w;
              write(v, w);
              EXPECT_TRUE(w.good()) << v;
              value = held;
              SaveReader in(w.text());
              EXPECT_TRUE(readFields(in, list)) << v;
              EXPECT_EQ(static_cast<double>(value), v);
            }
            // A whole number one step outside, as a value of its own type
            // (a count of 64 bits steps by one where a double could not).
            std::vector<std::conditional_t<real, double, T>> outside;
            if (range.residue > 0.0) outside.push_back(-range.residue);
            else if (real) outside.push_back(std::nextafter(range.lo, -HUGE_VAL));
            else if (range.lo > static_cast<double>(std::numeric_limits<T>::lowest())) {
              outside.push_back(static_cast<T>(static_cast<T>(range.lo) - 1));
            }
            if (real) outside.push_back(std::nextafter(range.hi, HUGE_VAL));
            else if (range.hi < static_cast<double>(std::numeric_limits<T>::max())) {
              outside.push_back(static_cast<T>(static_cast<T>(range.hi) + 1));
            }
            EXPECT_FALSE(outside.empty());
            for (const auto v : outside) {
              SaveWriter w;
              write(v, w);
              EXPECT_FALSE(w.good()) << v;
              EXPECT_STREQ(w.failedPart(), part) << v;
              value = held;
              SaveReader in(w.text());
              EXPECT_FALSE(readFields(in, list)) << v;
            }
            value = held;
          }
        }(),
        ...);
  }(std::make_index_sequence<std::tuple_size_v<List>>{});
}

// Every row of the save's table, walked in a copy of the rich world: the
// ranged fields of its first record, each at its ends. A row that gains a
// ranged field is checked with it; a row of ranged fields the world holds no
// record of fails.
TEST(SaveRanges, EveryRangedFieldSavesAndLoadsAtItsEndsAndIsRefusedOneStepOutside) {
  Game g = richWorld();
  std::vector<std::string> unchecked;
  saverows::visitRows(g, [&unchecked](const auto& r, auto type, auto&& walk) {
    using List = typename decltype(type)::type;
    if constexpr (holdsRangedField<List>() && writtenAsARow<List>()) {
      bool first = true;
      walk([&](const auto& list, std::size_t) {
        if (first) checkRangedFields(r, list);
        first = false;
      });
      if (first) unchecked.emplace_back(r.name);
    }
  });
  EXPECT_EQ(unchecked, std::vector<std::string>{}) << "rows the world holds no record of";
}

// Any number beyond the size a file holds fails the writer as the reader
// refuses it; the limit itself is written and read.
TEST(SaveRanges, TheWriterRefusesANumberBeyondTheReadersLimit) {
  for (const double v : {SAVE_VALUE_LIMIT, -SAVE_VALUE_LIMIT, std::nextafter(SAVE_VALUE_LIMIT, HUGE_VAL),
                         -std::nextafter(SAVE_VALUE_LIMIT, HUGE_VAL)}) {
    SaveWriter w;
    w.limitDoubles(SAVE_VALUE_LIMIT);
    w.part("faction");
    w.putDouble(v);
    const bool within = std::fabs(v) <= SAVE_VALUE_LIMIT;
    EXPECT_EQ(w.good(), within) << v;
    EXPECT_STREQ(w.failedPart(), within ? nullptr : "faction");
    SaveReader r(w.text());
    r.limitDoubles(SAVE_VALUE_LIMIT);
    double back = 0.0;
    EXPECT_EQ(r.readDouble(back), within) << v;
  }
}

TEST(SaveGame, AnEmptyGameSavesAndLoads) {
  Game g;
  TempFile f("empty.save");
  ASSERT_TRUE(g.saveToFile(f.path()));
  const std::string text = readFile(f.path());
  EXPECT_NE(text.find("\nSHARES 0 0\nLICENCEBOOK 0\nBUYCLOCK 0 0\nFACTIONSHARES 0 0\nEXOTIC"), std::string::npos);
  EXPECT_NE(text.find("\nKNOWLEDGE 0\n"), std::string::npos);
  Game loaded;
  EXPECT_TRUE(loaded.loadFromFile(f.path())) << loaded.statusText;
  EXPECT_EQ(loaded.starCount(), 0);
}

// Each damage of a good file and the message it must give.
struct Damage {
  const char* message;
  std::string (*apply)(const std::string&);
};

#define AT(tag, offset, value) [](const std::string& t) { return replaceAfterTag(t, tag, offset, value); }

const Damage DAMAGES[] = {
    {"load failed: version", [](const std::string& t) { return "vantorellis_save" + t.substr(16); }},
    {"load failed: version", AT("VANTORELLIS_SAVE", 1, "13")},
    {"load failed: version", AT("VANTORELLIS_SAVE", 1, "22")},
    {"load failed: version", [](const std::string&) { return std::string("VANTORELLIS_SAVE 21"); }},
    {"load failed: seed", AT("SEED", 1, "x")},
    {"load failed: version", AT("VANTORELLIS_SAVE", 2, "16385")},
    {"load failed: version", AT("VANTORELLIS_SAVE", 2, "18446744073709551615")},
    {"load failed: stars", AT("VANTORELLIS_SAVE", 2, "16384")},
    {"load failed: rng", AT("RNG", 625, "625")},
    {"load failed: rng", AT("RNG", 3, "-1")},
    {"load failed: time", AT("TIME", 1, "x")},
    {"load failed: licence", AT("LICENCE", 11, "1.5")},
    {"load failed: stars", AT("STARS", 1, "23")},
    {"load failed: star", AT("STAR", 1, "x")},
    {"load failed: markets", AT("MARKETS", 1, "23")},
    {"load failed: market", AT("MARKET", 0, "MARKEX")},
    {"load failed: market vectors", AT("PRICES", 0, "prices")},
    {"load failed: market vectors", AT("MARKET", 2, "x")},
    {"load failed: factions", AT("FACTIONS", 1, "x")},
    {"load failed: faction", AT("FACTION", 2, "x")},
    {"load failed: faction lists", AT("CONTROLLED", 0, "X")},
    {"load failed: faction lists", AT("FLEETS", 1, "x")},
    {"load failed: orders", AT("ORDERS", 0, "X")},
    {"load failed: order", AT("ORDER", 1, "x")},
    {"load failed: relations", AT("RELATIONS", 0, "X")},
    {"load failed: relation", AT("RELATIONS", 2, "x")},
    {"load failed: relation size",
     [](const std::string& t) {
       // One value fewer, and the count to match.
       const std::string n = tokenAfterTag(t, "RELATIONS", 1);
       std::string u = replaceAfterTag(t, "RELATIONS", std::stoi(n), "");
       return replaceAfterTag(u, "RELATIONS", 1, std::to_string(std::stoi(n) - 1));
     }},
    {"load failed: colonies", AT("COLONIES", 0, "X")},
    {"load failed: colony", AT("COLONY", 2, "-5")},
    {"load failed: colony state", AT("COLONY", 4, "x")},
    {"load failed: stockpile", AT("STOCKPILE", 0, "X")},
    {"load failed: queue", AT("QUEUE", 0, "X")},
    {"load failed: item", AT("ITEM", 2, "x")},
    {"load failed: contracts", AT("CONTRACTS", 0, "X")},
    {"load failed: contract", AT("CONTRACT", 1, "x")},
    {"load failed: job tiers", AT("JOBEXTRA", 0, "X")},
    {"load failed: job tier", AT("JOBX", 2, "x")},
    {"load failed: job carriers", AT("JOBX", 5, "x")},
    {"load failed: job target", AT("JOBX", 7, "x")},
    {"load failed: job fuel allowance", AT("JOBX", 8, "x")},
    {"load failed: reputation", AT("REPUTATION", 0, "X")},
    {"load failed: reputation value", AT("REPUTATION", 2, "x")},
    {"load failed: journal", AT("JOURNAL", 0, "X")},
    {"load failed: journal line", AT("JLINE", 1, "x")},
    {"load failed: agents", AT("AGENTS", 0, "X")},
    {"load failed: agent", AT("AGENT", 2, "x")},
    {"load failed: ship", AT("SHIP", 2, "x")},
    {"load failed: cargo", AT("CARGO", 0, "X")},
    {"load failed: fuel", AT("FUEL", 0, "X")},
    {"load failed: propellant", AT("PROPELLANT", 0, "X")},
    {"load failed: modules", AT("MODULES", 0, "X")},
    {"load failed: exotic hold", AT("EXOHOLD", 1, "x")},
    {"load failed: refit block", AT("EXOHOLD", 5, "x")},
    {"load failed: knowledge", AT("KNOWLEDGE", 0, "X")},
    {"load failed: knowledge entry", AT("K", 3, "x")},
    {"load failed: knowledge index", AT("K", 1, "99")},
    {"load failed: knowledge index", AT("K", 2, "24")},
    {"load failed: market knowledge", AT("KP", 0, "KQ")},
    {"load failed: player knowledge", AT("PLAYER_KNOWLEDGE", 0, "X")},
    {"load failed: player knowledge entry", AT("PK", 1, "24")},
    {"load failed: signals", AT("SIGNALS", 0, "X")},
    {"load failed: signal", AT("SIGNAL", 3, "x")},
    {"load failed: signal contract", AT("SIGNAL", 20, "x")},
    {"load failed: signal payload", AT("MP", 0, "mp")},
    {"load failed: signal memory", [](const std::string& t) { return cutBefore(t, "SIGNAL_MEMORY"); }},
    {"load failed: signal memory entry", AT("SM", 3, "x")},
    {"load failed: signal memory payload", AT("SMP", 0, "X")},
    {"load failed: signal memory index", AT("SM", 1, "24")},
    {"load failed: signal memory index", AT("SM", 11, "99")},
    {"load failed: signal memory index", AT("SM", 5, "-1")},
    {"load failed: tech", AT("TECH", 1, "x")},
    {"load failed: market events", AT("MARKET_EVENTS", 0, "X")},
    {"load failed: market event", AT("MEV", 3, "x")},
    {"load failed: market event elements", AT("MEV", 7, "x")},
    {"load failed: anomalies", AT("ANOMALIES", 0, "X")},
    {"load failed: anomaly", AT("ANOM", 1, "x")},
    {"load failed: news", AT("NEWS", 0, "X")},
    {"load failed: news item", AT("NEWSITEM", 1, "x")},
    {"load failed: mining", AT("MINING", 2, "x")},
    {"load failed: credit float", AT("CREDIT_FLOAT", 0, "X")},
    {"load failed: credit float entry", AT("CF", 2, "x")},
    {"load failed: local claims", AT("LOCAL_CLAIMS", 2, "x")},
    {"load failed: local claim entry", AT("LC", 2, "-1")},
    {"load failed: local claim mining", AT("LC", 5, "x")},
    {"load failed: shares", AT("SHARES", 2, "x")},
    {"load failed: share entry", AT("SH", 1, "x")},
    {"load failed: licence book", AT("LICENCEBOOK", 0, "X")},
    {"load failed: licence row", AT("LB", 1, "x")},
    {"load failed: buy clock", AT("BUYCLOCK", 0, "X")},
    {"load failed: buy clock row", AT("BUYCLOCK", 3, "x")},
    {"load failed: fleet clock row",
     [](const std::string& t) { return replaceAfterTag(t, "BUYCLOCK", 3 + std::stoi(tokenAfterTag(t, "BUYCLOCK", 1)), "x"); }},
    {"load failed: faction shares", AT("FACTIONSHARES", 2, "x")},
    {"load failed: faction share", AT("FACTIONSHARES", 3, "x")},
    {"load failed: exotics", AT("EXOTIC", 0, "X")},
    {"load failed: forged cores", AT("EXOTIC", 2, "x")},
    {"load failed: exotic entry", AT("EX", 1, "x")},
    {"load failed: exotic stock", AT("EX", 3, "x")},
    {"load failed: progress", AT("PROGRESS", 1, "x")},
    {"load failed: distress", AT("DISTRESS", 2, "x")},
    {"load failed: distress beacon", AT("DB", 1, "x")},
    {"load failed: rescuers", AT("RESCUERS", 0, "X")},
    {"load failed: rescuer row", AT("RS", 2, "x")},
    {"load failed: market clock", AT("MARKETCLOCK", 2, "x")},
    {"load failed: market clock row", AT("MARKETCLOCK", 6, "x")},
    {"load failed: research lean", AT("LEAN", 0, "X")},
    {"load failed: research lean row", AT("LEAN", 2, "x")},
    {"load failed: market state", AT("MARKETSTATE", 0, "X")},
    {"load failed: market state row", AT("MARKETSTATE", 2, "x")},
    {"load failed: market state row", [](const std::string& t) {
       // The file ends before the last market's last value.
       const std::size_t end = t.find_last_not_of(" \n");
       return t.substr(0, t.find_last_of(" \n", end) + 1);
     }},
};

#undef AT

TEST(LoadGame, EachDamageFailsWithItsMessageAndChangesNothing) {
  Game source = richWorld();
  const std::string good = saveText(source);
  TempFile f("damaged.save");
  Game running = richWorld();
  running.statusText = "";
  const uint64_t before = loadedStateHash(running);
  const std::mt19937 engineBefore = rng;
  const double levelBefore = marketClusterLevel();
  for (const Damage& d : DAMAGES) {
    const std::string bad = d.apply(good);
    SCOPED_TRACE(d.message);
    ASSERT_NE(bad, good);
    writeFile(f.path(), bad);
    EXPECT_FALSE(running.loadFromFile(f.path()));
    EXPECT_EQ(running.statusText, d.message);
    EXPECT_EQ(loadedStateHash(running), before);
    EXPECT_TRUE(rng == engineBefore);
    EXPECT_EQ(marketClusterLevel(), levelBefore);
  }
  // A missing file.
  EXPECT_FALSE(running.loadFromFile(f.path() + ".missing"));
  EXPECT_EQ(running.statusText, "load failed: no save at " + I18N::dataText(f.path() + ".missing"));
  // Worldhash covers the route table and its stamp: both are as they were.
  EXPECT_EQ(worldhash::worldStateHash(running, {.statusText = false}), worldhash::worldStateHash(richWorld(), {.statusText = false}));
  // The undamaged file still loads.
  writeFile(f.path(), good);
  EXPECT_TRUE(running.loadFromFile(f.path())) << running.statusText;
}

}  // namespace

namespace {

// A seed-42 world played for a century, saved as it goes. With 800 stars
// or more its signal queue already holds reports that arrive at the same
// moment, whose order a load must keep (the whole world of 8192 stars shows
// the same, at many times the cost). The sanitizer builds play a smaller,
// shorter game: the order is checked by the optimised build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int CENTURY_STARS = 200;
constexpr int CENTURY_SAVES[] = {0, 2, 3};  // the years saved and loaded
constexpr int CONTINUED_FROM = 2;           // a load of this year plays on
constexpr int CONTINUED_YEARS = 1;
#else
constexpr int CENTURY_STARS = 1200;
constexpr int CENTURY_SAVES[] = {0, 10, 50, 100};
constexpr int CONTINUED_FROM = 10;
constexpr int CONTINUED_YEARS = 20;
#endif

void advanceYears(Game& g, int years) {
  for (int i = 0; i < years * 100; ++i) g.update(0.01);
}

// What a game left by a load must match: everything but the status text, the
// route table's stamp and the estimates of the legs in flight (which a load
// forgets, and computer hulls on decades-long runs keep).
uint64_t continuedHash(const Game& g) {
  worldhash::HashOptions o;
  o.statusText = false;
  o.routeCacheTime = false;
  o.legEstimates = false;
  return worldhash::worldStateHash(g, o);
}

// Save, load, save gives the same file at every age, and a game loaded part
// way goes on exactly as the game that was never saved.
TEST(LoadGame, ACenturyOfPlaySavesLoadsAndGoesOnUnchanged) {
  Game source;
  source.seed = 42;
  source.init(CENTURY_STARS, 2);
  std::vector<int> stops(std::begin(CENTURY_SAVES), std::end(CENTURY_SAVES));
  stops.push_back(CONTINUED_FROM + CONTINUED_YEARS);
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  std::string continuedFrom;
  bool continued = false;
  int year = 0;
  for (const int stop : stops) {
    advanceYears(source, stop - year);
    year = stop;
    SCOPED_TRACE("year " + std::to_string(year));
    if (year == CONTINUED_FROM + CONTINUED_YEARS) {
      // The game saved earlier catches up from its file, with the generator
      // of then; the source goes on afterwards with its own.
      ASSERT_FALSE(continuedFrom.empty());
      const uint64_t expected = continuedHash(source);
      const std::mt19937 sourceRng = rng;
      Game later;
      SaveReader in(continuedFrom);
      ASSERT_TRUE(later.loadFromReader(in, "century.save")) << later.statusText;
      const std::size_t journal = later.journal.size();
      later.update(0.01);
      // The idle player's wallet check writes no line on the first tick.
      EXPECT_EQ(later.journal.size(), journal);
      for (int i = 1; i < CONTINUED_YEARS * 100; ++i) later.update(0.01);
      EXPECT_EQ(continuedHash(later), expected);
      rng = sourceRng;
      marketSetClusterLevel(source.clusterLevel);
      continued = true;
    }
    if (std::find(std::begin(CENTURY_SAVES), std::end(CENTURY_SAVES), year) == std::end(CENTURY_SAVES)) continue;
    const std::string first = saveText(source);
    Game loaded;
    SaveReader in(first);
    ASSERT_TRUE(loaded.loadFromReader(in, "century.save")) << loaded.statusText;
    loaded.statusText = source.statusText;
    EXPECT_EQ(firstDifference(saveText(loaded), first), "");
    if (year == CONTINUED_FROM) {
      continuedFrom = first;
      // Stale memory records (consumed settlements, old reports) stay in a
      // running game but are not saved, so a reloaded game has forgotten
      // them; once a star's memory is full that decides which record a new
      // report replaces. The source forgets them here too, and must then go
      // on exactly as the game loaded from its file.
      asLoadGivesBack(source);
    }
  }
  EXPECT_TRUE(continued);
}

}  // namespace

namespace {

// The title shell's pattern: the load runs on a worker thread while the main
// thread keeps drawing, which translates text (and star names) all the time.
TEST(LoadGame, LoadsOnAWorkerThreadWhileTextIsTranslated) {
  Game source = richWorld();
  TempFile f("worker.save");
  ASSERT_TRUE(source.saveToFile(f.path()));
  const std::string starName = source.cluster.stars[5].name;

  I18N::setLang(I18N::Lang::Russian);
  Game loaded;
  std::atomic<bool> done{false};
  bool ok = false;
  std::thread worker([&] {
    ok = loaded.loadFromFile(f.path());
    done.store(true);
  });
  std::size_t translated = 0;
  do {  // at least once, however soon the worker is done
    translated += I18N::tr("loaded " + starName).size();
    translated += I18N::tr("Player Freehold").size();
  } while (!done.load());
  worker.join();
  I18N::setLang(I18N::Lang::English);
  EXPECT_TRUE(ok) << loaded.statusText;
  EXPECT_GT(translated, 0u);
  EXPECT_EQ(loaded.cluster.stars[5].name, starName);
}

}  // namespace
