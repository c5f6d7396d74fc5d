// Save files under hostile input: the reader's bounds on counts, the
// generator's state and research values, the ranges the game keeps values
// in, the value rules a load keeps (standings, cursors, ids, news kinds), the
// index check at the end of a load, the translator's star names, save and
// staging paths that are no regular files, the locale, atomic saving, and
// deterministic mutation runs over the small world with a record in every
// section (extreme numbers in every field among them). Every refusal leaves
// the running game, the generator, the price level, the route table and the
// translator exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/game.h"
#include "game/save_fields.h"
#include "game/save_file.h"
#include "tests/file_size_limit.h"
#include "tests/game/save_versions.h"
#include "tests/game/save_world.h"
#include "tests/game/world_state_hash.h"
#include "text/i18n.h"
#include "world/drive.h"
#include "world/limits.h"
#include "world/market.h"
#include "world/modules.h"
#include "world/starnames.h"

using namespace saveworld;

namespace {

// ---- the running game a file is loaded into ----

// A copy of the small world that damaged files are loaded into. After a
// refusal it checks that nothing but the status text changed; after a load
// that succeeded it runs the loaded game for a year and then puts the
// running game back as it was.
class LoadBench {
 public:
  LoadBench() : running_(richWorld()) {
    running_.statusText = "";
    rng.seed(20240613);
    marketSetClusterLevel(running_.clusterLevel);
    I18N::clearProperNouns();
    running_.cluster.registerNames();
    source_ = running_;
    remember();
  }
  ~LoadBench() { I18N::setLang(I18N::Lang::English); }

  Game& running() { return running_; }
  const std::string& goodText() const { return good_; }

  // Loads the text; returns the failure message, or nullopt when it loaded.
  // A loaded game goes on for the ticks of a tenth of a year each (a year by
  // default); savedAfter, when given, tells whether it then still saves.
  std::optional<std::string> load(std::string_view text, int ticks = 10, bool* savedAfter = nullptr) {
    SaveReader in(text);
    if (!running_.loadFromReader(in, "damaged.save")) {
      const std::string message = running_.statusText;
      EXPECT_EQ(message.rfind("load failed", 0), 0u) << message;
      expectUnchanged();
      return message;
    }
    const double start = running_.time;
    for (int i = 0; i < ticks; ++i) running_.update(0.1);
    EXPECT_NEAR(running_.time, start + 0.1 * ticks, 1e-9 * (1.0 + std::fabs(start)));
    if (savedAfter != nullptr) {
      // Written and dropped: only whether every value could be written counts.
      SaveWriter out([](std::string_view) { return true; });
      writeSaveText(running_, out);
      *savedAfter = out.flush();
    }
    restore();
    return std::nullopt;
  }

  void expectUnchanged() {
    EXPECT_EQ(worldhash::worldStateHash(running_, {.statusText = false}), hash_);
    EXPECT_TRUE(rng == engine_);
    std::mt19937 next = rng;
    std::mt19937 expected = engine_;
    EXPECT_EQ(next(), expected());
    EXPECT_EQ(I18N::registryGeneration(), generation_);
    EXPECT_EQ(marketClusterLevel(), level_);
  }

 private:
  void remember() {
    good_ = saveText(running_);
    hash_ = worldhash::worldStateHash(running_, {.statusText = false});
    engine_ = rng;
    level_ = marketClusterLevel();
    generation_ = I18N::registryGeneration();
  }
  void restore() {
    running_ = source_;
    rng = engine_;
    marketSetClusterLevel(level_);
    I18N::clearProperNouns();
    running_.cluster.registerNames();
    generation_ = I18N::registryGeneration();
  }

  Game running_;
  Game source_;
  std::string good_;
  uint64_t hash_ = 0;
  std::mt19937 engine_;
  double level_ = 0.0;
  std::uint32_t generation_ = 0;
};

// A load's outcome: the failure message, or (message null) a load.
void expectOutcome(const std::optional<std::string>& result, const char* message) {
  if (message == nullptr) {
    EXPECT_FALSE(result.has_value()) << *result;
  } else {
    EXPECT_EQ(result.value_or("loaded"), message);
  }
}

// The first faction whose CONTROLLED and FLEETS lists both hold something
// (the faction count when none does).
int factionWithLists(const Game& g) {
  int f = 0;
  while (f < static_cast<int>(g.factions.size()) && (g.factions[f].controlled.empty() || g.factions[f].fleets.empty())) {
    ++f;
  }
  return f;
}

// The whole line that begins with the tag (occurrence-th such line), given
// new values after the tag.
std::string withLine(const std::string& text, const std::string& tag, const std::string& values, int occurrence = 0) {
  const std::size_t at = findTagLine(text, tag, occurrence);
  if (at == std::string::npos) return text;
  const std::size_t end = text.find('\n', at);
  return text.substr(0, at) + tag + " " + values + text.substr(end);
}

// The RNG line with the given words (the rest 0) and index.
std::string rngLine(std::vector<std::string> words, const std::string& index) {
  words.resize(MT_STATE_WORDS, "0");
  std::string line;
  for (const std::string& w : words) line += w + " ";
  return line + index;
}

// ---- bounds of the reader ----

TEST(HostileLoad, CountsGeneratorAndResearchOutsideTheirBoundsAreRefused) {
  LoadBench bench;
  const std::string good = bench.goodText();
  const int factions = static_cast<int>(bench.running().factions.size());
  struct Case {
    const char* name;
    std::string text;
    const char* message;  // null: the file loads
  };
  const std::string word0 = tokenAfterTag(good, "RNG", 1);
  std::vector<std::string> lastWordOne(MT_STATE_WORDS - 1, "0");
  lastWordOne.push_back("1");
  const Case cases[] = {
      // The faction count is bounded before anything is sized from it; a
      // count within the bound but above the rows held fails on the rows.
      {"65 factions", replaceAfterTag(good, "FACTIONS", 1, "65"), "load failed: factions"},
      {"64 factions", replaceAfterTag(good, "FACTIONS", 1, "64"), "load failed: faction"},
      {"one faction more", replaceAfterTag(good, "FACTIONS", 1, std::to_string(factions + 1)), "load failed: faction"},
      // The generator.
      {"all zero", withLine(good, "RNG", rngLine({}, "624")), "load failed: rng"},
      {"only low bits of word 0", withLine(good, "RNG", rngLine({"2147483647"}, "0")), "load failed: rng"},
      {"top bit of word 0", withLine(good, "RNG", rngLine({"2147483648"}, "0")), nullptr},
      {"one bit of word 623", withLine(good, "RNG", rngLine(lastWordOne, "0")), nullptr},
      {"a word of 2^32", replaceAfterTag(good, "RNG", 7, "4294967296"), "load failed: rng"},
      {"a negative word", replaceAfterTag(good, "RNG", 1, "-" + word0), "load failed: rng"},
      {"index 625", replaceAfterTag(good, "RNG", 625, "625"), "load failed: rng"},
      {"index 0", replaceAfterTag(good, "RNG", 625, "0"), nullptr},
      // Research values.
      {"a bonus of 1e6", replaceAfterTag(good, "TECH", 3, "1000000"), nullptr},
      {"a bonus above 1e6", replaceAfterTag(good, "TECH", 7, "1000000.0000001"), "load failed: tech"},
      {"a bonus of 1e300", replaceAfterTag(good, "TECH", 1, "1e300"), "load failed: tech"},
      {"100000 cores", replaceAfterTag(good, "TECH", 8, "100000"), nullptr},
      {"100001 cores", replaceAfterTag(good, "TECH", 8, "100001"), "load failed: tech"},
      {"-1 cores", replaceAfterTag(good, "TECH", 8, "-1"), "load failed: tech"},
      {"a pool just below 1e9", replaceAfterTag(good, "TECH", 9, "999999999.5"), nullptr},
      {"a pool of 1e9", replaceAfterTag(good, "TECH", 9, "1e9"), "load failed: tech"},
      {"a pool of 1e300", replaceAfterTag(good, "TECH", 9, "1e300"), "load failed: tech"},
      {"a negative pool", replaceAfterTag(good, "TECH", 9, "-0.5"), "load failed: tech"},
      // Tokens.
      {"a 5000-byte name", replaceAfterTag(good, "STAR", 4, std::string(5000, 'a')), "load failed: star"},
      {"a 4096-byte name", replaceAfterTag(good, "STAR", 4, std::string(4093, 'a') + "-77"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.text != good);
    expectOutcome(bench.load(c.text), c.message);
  }
}

// ---- the ranges the game keeps values in ----

TEST(HostileLoad, ValuesTheGameNeverHoldsAreRefused) {
  LoadBench bench;
  const std::string good = bench.goodText();
  const int n = static_cast<int>(elementCount());
  const int firstReserve = 3 + 2 * n + 2;  // after the tag, the role, the stock list and the reserve count
  // Element 0's band, written as the writer writes doubles.
  const auto text = [](double v) {
    SaveWriter out;
    out.putDouble(v);
    return std::string(out.text());
  };
  const double cap = std::max(marketPriceCap(0), marketPriceFloor(0));
  struct Case {
    const char* name;
    const char* tag;
    int offset;
    std::string value;
    const char* message;  // null: the file loads
    int occurrence = 0;
  };
  const int player = bench.running().playerAgent;
  const std::string vectors = "load failed: market vectors";
  const Case cases[] = {
      // Any number beyond the size limit, whatever its line.
      {"a price of 1e308", "PRICES", 2, "1e308", vectors.c_str()},
      {"a treasury of 1e308", "FACTION", 6, "1e308", "load failed: faction"},
      {"credits of -1e51", "AGENT", 6, "-1e51", "load failed: agent"},
      {"a treasury at the limit", "FACTION", 6, "1e50", nullptr},
      // Markets.
      {"a negative stock", "MARKET", 4, "-1", vectors.c_str()},
      {"a negative reserve", "MARKET", firstReserve, "-0.5", vectors.c_str()},
      {"a price of 0", "PRICES", 2, "0", vectors.c_str()},
      {"a negative price", "PRICES", 2, "-3", vectors.c_str()},
      {"a price above its cap", "PRICES", 2, text(cap * 1.001), vectors.c_str()},
      {"a price at its cap", "PRICES", 2, text(cap), nullptr},
      {"a price below its floor", "PRICES", 2, text(marketPriceFloor(0) * 0.999), vectors.c_str()},
      {"a price at its floor", "PRICES", 2, text(marketPriceFloor(0)), nullptr},
      {"negative production", "PROD", 2, "-1e-9", vectors.c_str()},
      {"negative demand", "DRATE", 2, "-1", vectors.c_str()},
      {"a price level of 0", "LICENCE", 9, "0", "load failed: licence"},
      {"a base price level below its floor", "LICENCE", 10, "9e-7", "load failed: licence"},
      {"a strain above 1", "MARKETSTATE", 2, "1.5", "load failed: market state row"},
      {"a negative service cost", "MARKETSTATE", 3, "-1", "load failed: market state row"},
      {"a market scale below 0.5", "MARKETSTATE", 4, "0.4", "load failed: market state row"},
      // Stars.
      {"a star outside the cluster", "STAR", 1, text(CLUSTER_MAX_RADIUS + 0.5), "load failed: star"},
      {"a negative population", "STAR", 6, "-1", "load failed: star"},
      {"negative industry", "STAR", 7, "-0.1", "load failed: star"},
      {"a habitability above 1", "STAR", 8, "1.5", "load failed: star"},
      {"industry above the development limit", "STAR", 7, text(COLONY_DEVELOPMENT_LIMIT + 1.0), "load failed: star"},
      // Colonies and hulls.
      {"a negative colony population", "COLONY", 2, "-1", "load failed: colony"},
      {"automation above the development limit", "COLONY", 8, text(COLONY_DEVELOPMENT_LIMIT + 1.0),
       "load failed: colony state"},
      {"negative automation", "COLONY", 8, "-0.01", "load failed: colony state"},
      {"a raid damage above its limit", "COLONY", 13, text(COLONY_RAID_DAMAGE_LIMIT + 0.01), "load failed: colony state"},
      {"a negative stability", "COLONY", 12, "-0.1", "load failed: colony state"},
      {"a negative trade count", "AGENT", 9, "-1", "load failed: agent"},
      {"a trade count at the int limit", "AGENT", 9, "2147483647", nullptr},
      {"a containment bay past its maximum", "EXOHOLD", 5, std::to_string(CONTAINMENT_MAX_LEVEL + 1),
       "load failed: refit block", player},
      {"plating at its maximum", "EXOHOLD", 6, std::to_string(PLATING_MAX_LEVEL), nullptr, player},
      {"negative plating", "EXOHOLD", 6, "-1", "load failed: refit block", player},
      {"a negative shipyard level", "COLONY", 11, "-1", "load failed: colony state"},
      // Counts raised one at a time.
      {"no licence at all", "LICENCE", 5, "0", "load failed: licence"},
      {"renewals at the int limit", "LB", 8, "2147483647", "load failed: licence row"},
      {"licences at the int limit", "LB", 6, "2147483647", "load failed: licence row"},
      {"systems founded at the int limit", "TIME", 7, "2147483647", "load failed: time"},
      {"a negative capture count", "TIME", 8, "-1", "load failed: time"},
      {"negative forged cores", "EXOTIC", 2, "-1", "load failed: forged cores"},
      {"more forged cores than chromocores", "EXOTIC", 2, std::to_string(bench.running().chromocoreCount + 1),
       "load failed: forged cores"},
      {"every chromocore forged", "EXOTIC", 2, std::to_string(bench.running().chromocoreCount), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = replaceAfterTag(good, c.tag, c.offset, c.value, c.occurrence);
    ASSERT_TRUE(damaged != good);
    expectOutcome(bench.load(damaged), c.message);
  }
  // A file of version 16 carries the player ship's refit levels on its
  // EXOTIC line.
  expectOutcome(bench.load(olderFile(good, 16, CONTAINMENT_MAX_LEVEL + 1, 0)), "load failed: legacy refit");
  expectOutcome(bench.load(olderFile(good, 16, CONTAINMENT_MAX_LEVEL, PLATING_MAX_LEVEL)), nullptr);
}

// ---- values outside their ranges, refused by the writer and the reader ----

// Each case damages the small world in memory. Its save fails naming the
// part that holds the value, keeps the previous file and leaves no staging
// file; the text the writer produced is refused by a load with the same
// part, the running game as it was. A case with no part saves and loads.
TEST(HostileSave, ValuesOutsideTheirRangesFailTheSaveAndTheLoadAlike) {
  LoadBench bench;
  TempFile target("ranges.save");
  Game good = richWorld();
  ASSERT_TRUE(good.saveToFile(target.path()));
  const std::string previous = readFile(target.path());
  const int p = richWorld().playerAgent;
  ASSERT_FALSE(richWorld().agents[p].ship.fuel.empty());
  ASSERT_FALSE(richWorld().agents[p].ship.propellant.empty());
  ASSERT_FALSE(richWorld().colonies.empty());
  ASSERT_EQ(richWorld().marketClock.size(), richWorld().markets.size());
  // Iron for a hold of the given share of the hull's range.
  const auto ironHold = [p](Game& g, double share) {
    Ship& s = g.agents[p].ship;
    const double range = HOLD_MULTIPLE * s.cargoCapacity + HOLD_ALLOWANCE;
    s.cargo = {Resource("Fe", share * range / resourceUnitMass("Fe"))};
  };
  struct Case {
    const char* name;
    std::function<void(Game&)> damage;
    const char* part;  // null: it saves and loads
  };
  const Case cases[] = {
      {"a negative wallet", [p](Game& g) { g.agents[p].credits = -1.0; }, "agent"},
      {"a wallet's rounding residue", [p](Game& g) { g.agents[p].credits = -8e-9; }, nullptr},
      {"a wallet past the money limit", [p](Game& g) { g.agents[p].credits = 1.2e50; }, "agent"},
      {"a negative treasury", [](Game& g) { g.factions[0].treasury = -5.0; }, "faction"},
      {"a negative vault", [](Game& g) { g.colonies[0].vault = -1.0; }, "colony state"},
      {"a hull past the cluster's reach", [p](Game& g) { g.agents[p].ship.x = 1.01 * SHIP_REACH; }, "ship"},
      {"a hull 1e50 light years out", [p](Game& g) { g.agents[p].ship.y = 1e50; }, "ship"},
      {"a hull at the edge of its reach", [p](Game& g) { g.agents[p].ship.z = -SHIP_REACH; }, nullptr},
      {"negative cargo", [p](Game& g) { g.agents[p].ship.cargo = {Resource("Fe", -1.0)}; }, "cargo"},
      {"a hold far above what the hull carries", [&](Game& g) { ironHold(g, 1.01); }, "cargo"},
      {"a hold at the end of its range", [&](Game& g) { ironHold(g, 0.99); }, nullptr},
      {"negative fuel", [p](Game& g) { g.agents[p].ship.fuel[0].amount = -1.0; }, "fuel"},
      {"negative propellant", [p](Game& g) { g.agents[p].ship.propellant[0].amount = -0.5; }, "propellant"},
      {"negative antimatter", [p](Game& g) { g.agents[p].ship.antimatter = -1.0; }, "exotic hold"},
      {"an exotic hold past its bays",
       [p](Game& g) {
         Ship& s = g.agents[p].ship;
         s.neutronium = HOLD_MULTIPLE * CONTAINMENT_BAY_UNITS * s.containmentLevel +
                        HOLD_ALLOWANCE;
       },
       "exotic hold"},
      {"a negative exotic stock", [](Game& g) { g.exoticStocks.at(0).stock[1] = -1.0; }, "exotic stock"},
      {"a game time below 0", [](Game& g) { g.time = -1e50; }, "time"},
      {"a game time of 1e14", [](Game& g) { g.time = 1e14; }, "time"},
      {"a market clock in the future", [](Game& g) { g.marketClock[3] = g.time + 0.5; }, "market clock row"},
      {"no prices", [](Game& g) { g.markets[2].prices.clear(); }, "market vectors"},
      {"one price", [](Game& g) { g.markets[2].prices.resize(1); }, "market vectors"},
      {"a thousand prices too many",
       [](Game& g) { g.markets[2].prices.resize(elementCount() + 1000, g.markets[2].prices[0]); }, "market vectors"},
      {"a stock list one short", [](Game& g) { g.markets[5].stock.pop_back(); }, "market vectors"},
      {"no demand rates", [](Game& g) { g.markets[7].demandRate.clear(); }, "market vectors"},
      {"more forged cores than chromocores", [](Game& g) { g.forgedCores = g.chromocoreCount + 1; }, "forged cores"},
      {"two contracts sharing an id", [](Game& g) { g.contracts.at(1).id = g.contracts.at(0).id; }, "contract"},
      {"the first and the last contract sharing an id",
       [](Game& g) { g.contracts.back().id = g.contracts.front().id; }, "contract"},
      {"contracts out of the order of their ids", [](Game& g) { std::reverse(g.contracts.begin(), g.contracts.end()); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = richWorld();
    c.damage(g);
    SaveWriter out;
    writeSaveText(g, out);
    const std::string text(out.text());
    if (c.part == nullptr) {
      EXPECT_TRUE(out.good());
      expectOutcome(bench.load(text), nullptr);
      continue;
    }
    EXPECT_FALSE(out.good());
    EXPECT_STREQ(out.failedPart(), c.part);
    expectOutcome(bench.load(text), (std::string("load failed: ") + c.part).c_str());
    EXPECT_FALSE(g.saveToFile(target.path()));
    EXPECT_EQ(g.statusText, std::string("save failed: ") + c.part);
    EXPECT_EQ(readFile(target.path()), previous);
    EXPECT_FALSE(std::filesystem::exists(target.path() + ".tmp"));
  }
}

// ---- the value rules a load keeps ----

TEST(HostileLoad, StandingsCursorsIdsAndNewsKindsAreBroughtIntoRange) {
  const Game& source = richWorld();
  const std::string good = saveText(const_cast<Game&>(source));
  const int f = static_cast<int>(source.factions.size());
  const int stars = source.starCount();
  auto loaded = [](const std::string& text) {
    Game g;
    SaveReader in(text);
    EXPECT_TRUE(g.loadFromReader(in, "edited.save")) << g.statusText;
    return g;
  };

  // Standings off the diagonal are clamped; the diagonal keeps what was read.
  std::string text = replaceAfterTag(good, "RELATIONS", 2 + 1, "500");  // faction 0 towards 1
  text = replaceAfterTag(text, "RELATIONS", 2 + f, "-129");                // faction 1 towards 0
  text = replaceAfterTag(text, "RELATIONS", 2 + 0, "300");                 // faction 0 towards itself
  Game g = loaded(text);
  EXPECT_EQ(g.relations[1], 128);
  EXPECT_EQ(g.relations[static_cast<std::size_t>(f)], -128);
  EXPECT_EQ(g.relations[0], 300);

  // Cursors are reduced into their lists with a non-negative remainder.
  struct Cursor {
    const char* value;
    int faction;  // expected factionCursor
    int star;     // expected systemScanCursor
  };
  for (const Cursor& c : {Cursor{"-1", f - 1, stars - 1}, Cursor{"-2147483648", static_cast<int>((-2147483648LL % f + f) % f),
                                                                  static_cast<int>((-2147483648LL % stars + stars) % stars)},
                          Cursor{"1000000000", 1000000000 % f, 1000000000 % stars}}) {
    SCOPED_TRACE(c.value);
    Game h = loaded(replaceAfterTag(replaceAfterTag(good, "SHARES", 2, c.value), "FACTIONSHARES", 2, c.value));
    EXPECT_EQ(h.factionCursor, c.faction);
    EXPECT_EQ(h.systemScanCursor, c.star);
  }

  // The next contract id lies above every loaded one, so a new contract
  // takes an id of its own.
  int largest = 0;
  for (const Contract& c : source.contracts) largest = std::max(largest, c.id);
  Game ids = loaded(replaceAfterTag(good, "TIME", 4, "1"));
  EXPECT_EQ(ids.nextContractId, largest + 1);
  // A contract id at the int limit leaves no id for the next one.
  const std::string limit = replaceAfterTag(good, "CONTRACT", 1, "2147483647");
  SaveReader atLimit(limit);
  EXPECT_FALSE(ids.loadFromReader(atLimit, "edited.save"));
  EXPECT_EQ(ids.statusText, "load failed: contract");

  // News kinds outside 0..4 read as 0.
  const std::size_t items = source.news.size();
  ASSERT_GE(items, 1u);
  for (const auto& [kind, expected] : std::vector<std::pair<std::string, int>>{{"5", 0}, {"-1", 0}, {"4", 4}}) {
    Game n = loaded(replaceAfterTag(good, "NEWSITEM", 2, kind, static_cast<int>(items) - 1));
    ASSERT_EQ(n.news.size(), items) << kind;
    EXPECT_EQ(n.news.back().kind, expected) << kind;
  }
}

// ---- the index check at the end of a load ----

TEST(HostileLoad, EveryStoredIndexNamesARecordOrAnAllowedSentinel) {
  LoadBench bench;
  const Game& w = bench.running();
  const std::string good = bench.goodText();
  const std::string noStar = std::to_string(w.starCount());
  const std::string noFaction = std::to_string(w.factions.size());
  const std::string noAgent = std::to_string(w.agents.size());
  const std::string noElement = std::to_string(elementCount());
  const int player = w.playerAgent;
  const int listed = factionWithLists(w);
  ASSERT_LT(listed, static_cast<int>(w.factions.size()));
  ASSERT_FALSE(w.distressBeacons.empty());
  ASSERT_FALSE(w.contracts.at(0).carriers.empty());
  ASSERT_FALSE(w.colonies.empty());

  struct Case {
    const char* tag;
    int offset;
    std::string value;
    const char* message;  // null: the file loads
    int occurrence = 0;
  };
  const Case cases[] = {
      {"TIME", 5, noAgent, "load failed: time"},
      {"TIME", 5, "-2", "load failed: time"},
      {"TIME", 6, noFaction, "load failed: time"},
      {"TIME", 4, "0", "load failed: time"},
      {"TIME", 4, "2147483647", "load failed: time"},
      {"LICENCE", 11, noFaction, "load failed: licence"},
      {"LICENCE", 11, "-1", nullptr},
      {"STAR", 10, noFaction, "load failed: star"},
      {"STAR", 10, "-1", nullptr, 3},
      {"STAR", 11, "-7", "load failed: star"},
      {"FACTION", 5, noStar, "load failed: faction"},
      {"FACTION", 5, "-1", nullptr},
      {"CONTROLLED", 2, noStar, "load failed: faction lists", listed},
      {"CONTROLLED", 2, "-1", "load failed: faction lists", listed},
      {"FLEETS", 2, noAgent, "load failed: faction lists", listed},
      {"ORDER", 2, noStar, "load failed: order"},
      {"ORDER", 3, "-1", nullptr},
      {"COLONY", 4, noStar, "load failed: colony state"},
      {"COLONY", 5, noFaction, "load failed: colony state"},
      {"COLONY", 5, "-1", "load failed: colony state"},
      {"COLONY", 4, "-1", "load failed: colony state"},
      {"CONTRACT", 3, noFaction, "load failed: contract"},
      {"CONTRACT", 3, "-1", nullptr},
      {"CONTRACT", 4, noStar, "load failed: contract"},
      {"CONTRACT", 5, "-2", "load failed: contract"},
      {"CONTRACT", 6, noAgent, "load failed: contract"},
      {"CONTRACT", 7, noElement, "load failed: contract"},
      {"CONTRACT", 18, noAgent, "load failed: contract"},
      {"JOBX", 5, noAgent, "load failed: job carriers"},
      {"JOBX", 5, "-1", "load failed: job carriers"},
      // Two contracts with one id: a job is found by its id.
      {"CONTRACT", 1, std::to_string(w.contracts.at(0).id), "load failed: contract", 1},
      {"AGENT", 2, noStar, "load failed: agent"},
      {"AGENT", 2, "-1", nullptr},  // at rest in deep space
      {"AGENT", 3, "-7", "load failed: agent"},
      {"AGENT", 4, noStar, "load failed: agent"},
      {"SHIP", 13, std::to_string(driveDefs().size()), "load failed: ship"},
      {"SHIP", 13, "-1", "load failed: ship"},
      {"SHIP", 20, noFaction, "load failed: ship"},
      {"SHIP", 21, "-2", nullptr},
      {"SHIP", 21, "-3", nullptr},
      {"SHIP", 21, "-4", "load failed: ship"},
      {"SHIP", 21, noStar, "load failed: ship"},
      {"MODULES", 2, std::to_string(moduleDefs().size()), "load failed: modules", player},
      {"MODULES", 2, "-1", "load failed: modules", player},
      {"DB", 1, noAgent, "load failed: distress beacon"},
      {"DB", 1, "-1", "load failed: distress beacon"},
      {"DB", 9, noAgent, "load failed: distress beacon"},
      {"DB", 9, "-1", nullptr},
      {"RS", 2, std::to_string(w.distressBeacons.size()), "load failed: rescuer row"},
      {"RS", 4, noStar, "load failed: rescuer row"},
      {"EX", 1, noStar, "load failed: exotic entry"},
      {"EX", 1, "-1", "load failed: exotic entry"},
      {"LC", 1, noStar, "load failed: local claim entry"},
      {"LC", 1, "-1", nullptr},
      {"CF", 1, noFaction, "load failed: credit float entry"},
      {"CF", 1, "-1", "load failed: credit float entry"},
      {"MEV", 1, noStar, "load failed: market event"},
      {"MEV", 8, noElement, "load failed: market event elements"},
      {"ANOM", 12, noStar, "load failed: anomaly"},
      {"ANOM", 12, "-1", nullptr},
      {"ANOM", 7, noElement, "load failed: anomaly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.offset) + " = " + c.value);
    const std::string text = replaceAfterTag(good, c.tag, c.offset, c.value, c.occurrence);
    ASSERT_TRUE(text != good);
    expectOutcome(bench.load(text), c.message);
  }
}

// ---- the translator's star names ----

TEST(HostileLoad, StarNamesReachTheTranslatorOnlyWithASuccessfulLoad) {
  LoadBench bench;
  Game& running = bench.running();
  I18N::setLang(I18N::Lang::Russian);
  // A star the player renamed in the running game.
  running.cluster.stars[5].name = "Vexadorn-5";
  running.cluster.registerNames();
  const std::string renamed = I18N::tr("Vexadorn");
  ASSERT_EQ(renamed, starNameCyrillic("Vexadorn"));
  const std::uint32_t generation = I18N::registryGeneration();

  // A file whose own names differ: one renamed star, and a failure later on.
  std::string file = replaceAfterTag(bench.goodText(), "STAR", 4, "Quillomar-0");
  const std::string failing = replaceAfterTag(file, "TECH", 8, "-1");
  SaveReader bad(failing);
  EXPECT_FALSE(running.loadFromReader(bad, "bad.save"));
  EXPECT_EQ(running.statusText, "load failed: tech");
  EXPECT_EQ(I18N::registryGeneration(), generation);
  EXPECT_EQ(I18N::tr("Vexadorn"), renamed);
  EXPECT_EQ(I18N::tr("Quillomar"), "Quillomar");

  // The same file without the failure: the generated names, then the file's.
  const std::string generated = richWorld().cluster.stars[0].name;
  const std::string generatedStem = generated.substr(0, generated.rfind('-'));
  SaveReader ok(file);
  ASSERT_TRUE(running.loadFromReader(ok, "good.save")) << running.statusText;
  EXPECT_NE(I18N::registryGeneration(), generation);
  EXPECT_EQ(I18N::tr("Quillomar"), starNameCyrillic("Quillomar"));
  EXPECT_EQ(I18N::tr(generatedStem), starNameCyrillic(generatedStem));
  EXPECT_EQ(I18N::tr("Vexadorn"), "Vexadorn");  // the running game's name is gone
}

// ---- the locale ----

// A comma decimal point and dot grouping, as a German locale has.
struct HostileCommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(HostileSave, AnyLocaleWritesAndReadsTheSameFile) {
  Game g = richWorld();
  TempFile classic("classic.save"), local("local.save");
  ASSERT_TRUE(g.saveToFile(classic.path()));
  g.statusText = richWorld().statusText;

  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new HostileCommaDecimal));
  const std::string cBefore = std::setlocale(LC_ALL, nullptr);
  // The C half only where the system has a German locale.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const bool saved = g.saveToFile(local.path());
  Game loaded;
  const bool read = loaded.loadFromFile(local.path());
  std::setlocale(LC_ALL, cBefore.c_str());
  std::locale::global(before);

  SCOPED_TRACE(german ? "C locale de_DE.UTF-8" : "no de_DE.UTF-8 here: C++ locale only");
  ASSERT_TRUE(saved);
  EXPECT_EQ(readFile(local.path()), readFile(classic.path()));
  ASSERT_TRUE(read) << loaded.statusText;
  Game expected = richWorld();
  asLoadGivesBack(expected);
  EXPECT_EQ(loadedStateHash(loaded), loadedStateHash(expected));
}

// ---- files that are not regular files ----

// A folder, a FIFO or a device where the save file should be: loading fails
// at once with "load failed" and what stands there (nothing blocks, nothing
// is thrown) and the running game stays as it was.
TEST(HostileLoad, ASavePathThatIsNoRegularFileFailsAtOnce) {
  LoadBench bench;
  TempFile folder("folder.save"), fifo("fifo.save");
  ASSERT_TRUE(std::filesystem::create_directory(folder.path()));
  ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      {folder.path(), " is a folder"}, {fifo.path(), " is not a plain file"}, {"/dev/null", " is not a plain file"}};
  for (const auto& [path, what] : cases) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(bench.running().loadFromFile(path));
    EXPECT_EQ(bench.running().statusText, "load failed: " + I18N::dataText(path) + what);
    bench.expectUnchanged();
  }
  // A file stream that reports a read error by throwing (a folder opened as
  // a file) gives a reader at its end, not an exception.
  std::ifstream stream(folder.path(), std::ios::binary);
  ASSERT_TRUE(stream.is_open());
  SaveReader reader(stream);
  std::string_view token;
  EXPECT_FALSE(reader.token(token));
}

// A staging name held by a FIFO or a folder: the save fails at once, the
// previous save stays whole and the staging entry is left as it was.
TEST(HostileSave, AStagingNameThatIsNoFileFailsAtOnceAndIsLeftAlone) {
  Game g = richWorld();
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
    TempFile target("staged.save");
    writeFile(target.path(), "previous");
    const std::string staging = target.path() + ".tmp";
    ASSERT_TRUE(fifo ? ::mkfifo(staging.c_str(), 0600) == 0 : std::filesystem::create_directory(staging));
    EXPECT_FALSE(g.saveToFile(target.path()));
    EXPECT_EQ(g.statusText, "save failed: " + I18N::dataText(staging) + (fifo ? " is not a plain file" : " is a folder"));
    EXPECT_EQ(readFile(target.path()), "previous");
    const std::filesystem::file_status status = std::filesystem::symlink_status(staging);
    EXPECT_EQ(status.type(), fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
  }
}

// ---- what the file system refused ----

// A save or a load that the file system refuses says why after "save
// failed" or "load failed", in both languages: the entry in the way (the
// staging name or the save's own path), the folder that is not there, the
// process's file size limit, a name that fits but whose staging name is too
// long (a file name at the system's limit, or a whole path at it), or a
// save that is not there. The path is shown as it is, even where its words
// are interface words; the old file stays as it was and no staging file of
// ours is left.
TEST(HostileSave, AFileSystemRefusalSaysWhyInBothLanguages) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vantorellis_refusals_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "load game");
  const std::string save = (folder / "load game" / "vantorellis.save").string();
  const std::string missingFolder = (folder / "no such folder" / "vantorellis.save").string();
  // A file name of 253 bytes: its staging name takes 257, past the 255 a
  // name may have.
  const std::string longName = (folder / (std::string(248, 'n') + ".save")).string();
  // A path of 4093 bytes: its staging path takes 4097, past the 4095 a path
  // may have.
  fs::path deep = folder;
  while (deep.string().size() < 4093 - 250) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  const std::string longPath = (deep / std::string(4093 - deep.string().size() - 1, 'p')).string();
  ASSERT_EQ(longPath.size(), 4093u);
  enum class Setup { FolderAtStaging, FolderAtSave, NoFolder, FileSizeLimit, Plain };
  struct Case {
    const char* name;
    Setup setup;
    std::string path;     // saved to
    std::string english;  // the status line
    std::string russian;  // as drawn in Russian
  };
  const std::string data = I18N::dataText(save), staging = I18N::dataText(save + ".tmp");
  const Case cases[] = {
      {"a folder at the staging name", Setup::FolderAtStaging, save, "save failed: " + staging + " is a folder",
       "СОХРАНИТЬ НЕ УДАЛОСЬ: " + save + ".tmp - ЭТО ПАПКА"},
      {"a folder at the save's path", Setup::FolderAtSave, save, "save failed: " + data + " is a folder",
       "СОХРАНИТЬ НЕ УДАЛОСЬ: " + save + " - ЭТО ПАПКА"},
      {"no folder to write in", Setup::NoFolder, missingFolder,
       "save failed: no folder for " + I18N::dataText(missingFolder),
       "СОХРАНИТЬ НЕ УДАЛОСЬ: НЕТ ПАПКИ ДЛЯ ФАЙЛА " + missingFolder},
      {"the file may grow no further", Setup::FileSizeLimit, save, "save failed: file too large",
       "СОХРАНИТЬ НЕ УДАЛОСЬ: ФАЙЛ СЛИШКОМ ВЕЛИК"},
      {"a file name whose staging name is too long", Setup::Plain, longName,
       "save failed: " + I18N::dataText(longName + ".tmp") + " is too long a name",
       "СОХРАНИТЬ НЕ УДАЛОСЬ: " + longName + ".tmp - СЛИШКОМ ДЛИННОЕ ИМЯ"},
      {"a path whose staging path is too long", Setup::Plain, longPath,
       "save failed: " + I18N::dataText(longPath + ".tmp") + " is too long a name",
       "СОХРАНИТЬ НЕ УДАЛОСЬ: " + longPath + ".tmp - СЛИШКОМ ДЛИННОЕ ИМЯ"},
  };
  Game g = richWorld();
  std::error_code none;  // a staging name too long is never there
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(c.path);
    fs::remove_all(c.path + ".tmp", none);
    const bool previous = c.setup != Setup::FolderAtSave && c.setup != Setup::NoFolder;
    if (previous) writeFile(c.path, "the previous save");
    if (c.setup == Setup::FolderAtStaging) fs::create_directory(c.path + ".tmp");
    if (c.setup == Setup::FolderAtSave) fs::create_directory(c.path);
    bool saved = false;
    if (c.setup == Setup::FileSizeLimit) {
      const FileSizeLimit limit(64 * 1024);
      ASSERT_TRUE(limit.set());
      saved = g.saveToFile(c.path);
    } else {
      saved = g.saveToFile(c.path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(g.statusText, c.english);
    I18N::setLang(I18N::Lang::Russian);
    EXPECT_EQ(I18N::tr(g.statusText), c.russian);
    I18N::setLang(I18N::Lang::English);
    // What was there stays as it was; no staging file of ours is left.
    if (c.setup == Setup::FolderAtSave) {
      EXPECT_TRUE(fs::is_directory(c.path));
      EXPECT_TRUE(fs::is_empty(c.path));
    } else if (previous) {
      EXPECT_EQ(readFile(c.path), "the previous save");
    } else {
      EXPECT_FALSE(fs::exists(fs::path(c.path).parent_path()));
    }
    EXPECT_EQ(fs::is_directory(c.path + ".tmp", none), c.setup == Setup::FolderAtStaging);
    EXPECT_EQ(fs::exists(c.path + ".tmp", none), c.setup == Setup::FolderAtStaging);
  }
  // With nothing in the way the same game saves there.
  fs::remove_all(save);
  fs::remove_all(save + ".tmp");
  EXPECT_TRUE(g.saveToFile(save)) << g.statusText;

  // Loads: no file there, a folder, or a name longer than a name may be.
  struct Load {
    std::string path;
    std::string english;
    std::string russian;
  };
  const std::string missing = save + ".missing";
  const std::string tooLong = (folder / std::string(256, 'n')).string();
  const Load loads[] = {
      {missing, "load failed: no save at " + I18N::dataText(missing),
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: НЕТ СОХРАНЕНИЯ ПО ПУТИ " + missing},
      {(folder / "load game").string(), "load failed: " + I18N::dataText((folder / "load game").string()) + " is a folder",
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: " + (folder / "load game").string() + " - ЭТО ПАПКА"},
      {tooLong, "load failed: " + I18N::dataText(tooLong) + " is too long a name",
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: " + tooLong + " - СЛИШКОМ ДЛИННОЕ ИМЯ"},
  };
  for (const Load& l : loads) {
    SCOPED_TRACE(l.path);
    Game running = richWorld();
    const std::uint64_t before = loadedStateHash(running);
    EXPECT_FALSE(running.loadFromFile(l.path));
    EXPECT_EQ(running.statusText, l.english);
    I18N::setLang(I18N::Lang::Russian);
    EXPECT_EQ(I18N::tr(running.statusText), l.russian);
    I18N::setLang(I18N::Lang::English);
    EXPECT_EQ(loadedStateHash(running), before);
  }
  fs::remove_all(folder);
}

// A folder the player may not write in (a read-only one): the save says so
// and keeps the old file; a save file the player may not read says so too.
// Root may write anywhere, so the save runs in a child process that, run as
// root, first becomes the unprivileged user.
TEST(HostileSave, AFolderThatRefusesWritingSaysSo) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vantorellis_no_write_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string save = (folder / "vantorellis.save").string();
  writeFile(save, "the previous save");
  ::chmod(save.c_str(), 0);
  ::chmod(folder.c_str(), 0555);
  Game g = richWorld();
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    int code = 0;
    if (::geteuid() == 0) {
      const gid_t nobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) code = 2;
    }
    std::string said;
    if (code == 0) {
      if (g.saveToFile(save)) code = 1;
      said = g.statusText + '\n';
      if (g.loadFromFile(save)) code = 1;
      said += g.statusText;
    }
    const bool sent = ::write(pipeEnds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    ::_exit(sent ? code : 3);
  }
  ::close(pipeEnds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.c_str(), 0755);
  ::chmod(save.c_str(), 0600);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) {
    fs::remove_all(folder);
    GTEST_SKIP() << "no unprivileged user to become";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string saveSaid = said.substr(0, said.find('\n'));
  const std::string loadSaid = said.substr(std::min(said.size(), saveSaid.size() + 1));
  EXPECT_EQ(saveSaid, "save failed: no permission to write " + I18N::dataText(save));
  EXPECT_EQ(loadSaid, "load failed: no permission to read " + I18N::dataText(save));
  I18N::setLang(I18N::Lang::Russian);
  EXPECT_EQ(I18N::tr(saveSaid), "СОХРАНИТЬ НЕ УДАЛОСЬ: НЕТ ПРАВА НА ЗАПИСЬ ФАЙЛА " + save);
  EXPECT_EQ(I18N::tr(loadSaid), "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: НЕТ ПРАВА НА ЧТЕНИЕ ФАЙЛА " + save);
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(readFile(save), "the previous save");
  EXPECT_FALSE(fs::exists(save + ".tmp"));
  fs::remove_all(folder);
}

// ---- atomic saving ----

TEST(HostileSave, AFailedSaveKeepsThePreviousFileAndLeavesNoStagingFile) {
  TempFile target("atomic.save");
  const std::filesystem::path folder = std::filesystem::path(target.path()).parent_path();
  struct Case {
    const char* name;
    std::string path;
    void (*damage)(Game&);
    std::string status;
  };
  const std::string missing = (folder / ("vantorellis_no_folder_" + std::to_string(::getpid())) / "x.save").string();
  const std::string isFolder = target.path() + ".dir";
  std::filesystem::create_directory(isFolder);
  const Case cases[] = {
      {"a missing folder", missing, [](Game&) {}, "save failed: no folder for " + I18N::dataText(missing)},
      {"a target that is a folder", isFolder, [](Game&) {}, "save failed: " + I18N::dataText(isFolder) + " is a folder"},
      {"NaN in one market price", target.path(),
       [](Game& g) { g.markets[7].prices[11] = std::numeric_limits<double>::quiet_NaN(); }, "save failed"},
      {"an infinity in a shared knowledge row", target.path(),
       [](Game& g) {
         // The row goes to two known markets, so the writer formats it once for both.
         std::shared_ptr<const std::vector<double>> row;
         for (SharedDoubles& known : g.knownPrices) {
           if (known.size() != elementCount()) continue;
           if (!row) {
             std::vector<double> values = known.values();
             values[3] = std::numeric_limits<double>::infinity();
             row = std::make_shared<const std::vector<double>>(values);
             known = SharedDoubles(row);
           } else {
             known = SharedDoubles(row);
             return;
           }
         }
       },
       "save failed"},
  };
  Game good = richWorld();
  ASSERT_TRUE(good.saveToFile(target.path()));
  const std::string previous = readFile(target.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = richWorld();
    c.damage(g);
    EXPECT_FALSE(g.saveToFile(c.path));
    EXPECT_EQ(g.statusText, c.status);
    EXPECT_FALSE(std::filesystem::exists(c.path + ".tmp"));
    EXPECT_EQ(readFile(target.path()), previous);
  }
  EXPECT_TRUE(std::filesystem::is_directory(isFolder));
  EXPECT_TRUE(std::filesystem::is_empty(isFolder));
  std::filesystem::remove(isFolder);
  // The undamaged game still saves over the old file.
  EXPECT_TRUE(good.saveToFile(target.path()));
  EXPECT_FALSE(std::filesystem::exists(target.path() + ".tmp"));
}

}  // namespace

namespace {

// ---- the mutation run ----

// Seeded damage of the small world's file. The sanitizer builds take half
// the random edits (each is a whole load, and a year of play when it loads,
// at ten times the cost).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int RANDOM_EDITS = 1000;
#else
constexpr int RANDOM_EDITS = 2000;
#endif

// What a damaged text may give: a refusal with one of the messages (any
// "load failed" message when none are given) or, when allowed, a load.
struct Expect {
  std::vector<std::string> messages;  // empty: any refusal
  bool mayLoad = false;
};

// Loads texts and counts those whose outcome the expectation does not
// allow, naming the first of them.
class Tally {
 public:
  Tally(LoadBench& bench, Expect expect) : bench_(bench), expect_(std::move(expect)) {}
  void load(std::string_view text, const std::string& name) {
    const std::optional<std::string> result = bench_.load(text);
    bool fine = true;
    if (!result.has_value()) {
      fine = expect_.mayLoad;
    } else if (!expect_.messages.empty()) {
      fine = std::find(expect_.messages.begin(), expect_.messages.end(), *result) != expect_.messages.end();
    }
    if (!fine && problems_++ == 0) first_ = name + ": " + result.value_or("loaded");
  }
  int problems() const { return problems_; }
  const std::string& first() const { return first_; }

 private:
  LoadBench& bench_;
  Expect expect_;
  int problems_ = 0;
  std::string first_;
};

TEST(SaveMutation, CutsFailWithTheirSectionsMessage) {
  LoadBench bench;
  const std::string good = bench.goodText();
  for (const SectionTag& s : sectionTags()) {
    EXPECT_EQ(bench.load(cutBefore(good, s.tag)).value_or("loaded"), s.message) << s.tag;
  }
  // Any earlier line end.
  Tally tally(bench, {});
  int cuts = 0;
  for (std::size_t i = good.find('\n'); i + 1 < good.size(); i = good.find('\n', i + 1), ++cuts) {
    tally.load(std::string_view(good).substr(0, i + 1), "cut after byte " + std::to_string(i));
  }
  EXPECT_EQ(tally.problems(), 0) << tally.first();
  EXPECT_GT(cuts, 500);
}

TEST(SaveMutation, SeededBitFlipsAndDeletionsFailCleanlyOrPlayAYear) {
  LoadBench bench;
  const std::string good = bench.goodText();
  std::mt19937 edits(4711);
  Tally tally(bench, {{}, true});
  std::string text = good;
  for (int k = 0; k < RANDOM_EDITS; ++k) {
    const std::size_t at = edits() % good.size();
    if (k % 2 == 0) {
      const unsigned bit = edits() % 8;
      text[at] = static_cast<char>(static_cast<unsigned char>(good[at]) ^ (1u << bit));
      tally.load(text, "bit " + std::to_string(bit) + " of byte " + std::to_string(at));
      text[at] = good[at];
    } else {
      text.erase(at, 1);
      tally.load(text, "byte " + std::to_string(at) + " deleted");
      text.insert(at, 1, good[at]);
    }
  }
  EXPECT_EQ(tally.problems(), 0) << tally.first();
}

TEST(SaveMutation, EveryHugeOrNegativeCountFailsWithItsLinesMessage) {
  LoadBench bench;
  const std::string good = bench.goodText();
  const Game& w = bench.running();
  const int listed = factionWithLists(w);
  struct Count {
    const char* tag;
    int offset;
    const char* message;
    int occurrence = 0;
  };
  const Count counts[] = {
      {"STARS", 1, "load failed: stars"},
      {"MARKETS", 1, "load failed: markets"},
      {"MARKET", 2, "load failed: market vectors"},
      {"PRICES", 1, "load failed: market vectors"},
      {"PROD", 1, "load failed: market vectors"},
      {"DRATE", 1, "load failed: market vectors"},
      {"FACTIONS", 1, "load failed: factions"},
      {"CONTROLLED", 1, "load failed: faction lists", listed},
      {"FLEETS", 1, "load failed: faction lists", listed},
      {"ORDERS", 1, "load failed: orders"},
      {"RELATIONS", 1, "load failed: relations"},
      {"COLONIES", 1, "load failed: colonies"},
      {"STOCKPILE", 1, "load failed: stockpile"},
      {"QUEUE", 1, "load failed: queue"},
      {"CONTRACTS", 1, "load failed: contracts"},
      {"JOBEXTRA", 1, "load failed: job tiers"},
      {"JOBX", 4, "load failed: job tier"},
      {"REPUTATION", 1, "load failed: reputation"},
      {"JOURNAL", 1, "load failed: journal"},
      {"AGENTS", 1, "load failed: agents"},
      {"CARGO", 1, "load failed: cargo"},
      {"FUEL", 1, "load failed: fuel"},
      {"PROPELLANT", 1, "load failed: propellant"},
      {"MODULES", 1, "load failed: modules"},
      {"KNOWLEDGE", 1, "load failed: knowledge"},
      {"KP", 1, "load failed: market knowledge"},
      {"KS", 1, "load failed: market knowledge"},
      {"KD", 1, "load failed: market knowledge"},
      {"PLAYER_KNOWLEDGE", 1, "load failed: player knowledge"},
      {"SIGNALS", 1, "load failed: signals"},
      {"MP", 1, "load failed: signal payload"},
      {"MS", 1, "load failed: signal payload"},
      {"MD", 1, "load failed: signal payload"},
      {"SIGNAL_MEMORY", 1, "load failed: signal memory"},
      {"SMP", 1, "load failed: signal memory payload"},
      {"SMS", 1, "load failed: signal memory payload"},
      {"SMD", 1, "load failed: signal memory payload"},
      {"MARKET_EVENTS", 1, "load failed: market events"},
      {"MEV", 7, "load failed: market event elements"},
      {"ANOMALIES", 1, "load failed: anomalies"},
      {"NEWS", 1, "load failed: news"},
      {"CREDIT_FLOAT", 1, "load failed: credit float"},
      {"LOCAL_CLAIMS", 1, "load failed: local claims"},
      {"SHARES", 1, "load failed: shares"},
      {"LICENCEBOOK", 1, "load failed: licence book"},
      {"BUYCLOCK", 1, "load failed: buy clock"},
      {"BUYCLOCK", 2, "load failed: buy clock"},
      {"FACTIONSHARES", 1, "load failed: faction shares"},
      {"EXOTIC", 1, "load failed: exotics"},
      {"DISTRESS", 1, "load failed: distress"},
      {"RESCUERS", 1, "load failed: rescuers"},
      {"MARKETCLOCK", 1, "load failed: market clock"},
      {"LEAN", 1, "load failed: research lean"},
      {"MARKETSTATE", 1, "load failed: market state"},
  };
  std::string text;
  text.reserve(good.size() + 64);
  for (const Count& c : counts) {
    for (const char* value : {"18446744073709551615", "-1", "4294967296", "1000000000000"}) {
      SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.offset) + " = " + value);
      text.assign(good);
      ASSERT_TRUE(replaceTokenAfterTag(text, c.tag, c.offset, value, c.occurrence));
      EXPECT_EQ(bench.load(text).value_or("loaded"), c.message);
    }
  }
}

TEST(SaveMutation, IntFieldsOfEveryRowKindAtMinus7AndABillionFailWithTheRowsMessageOrLoad) {
  LoadBench bench;
  const std::string good = bench.goodText();
  const Game& w = bench.running();
  const int listed = factionWithLists(w);
  struct Row {
    const char* tag;
    std::vector<int> offsets;  // the row's int fields
    std::vector<std::string> messages;
    int occurrence = 0;
  };
  const std::string f = "load failed: ";
  const Row rows[] = {
      {"TIME", {4, 5, 6, 7, 8}, {f + "time"}},
      {"LICENCE", {5, 7, 11}, {f + "licence"}},
      {"STAR", {10, 11}, {f + "star"}},
      {"FACTION", {2, 3, 4, 5}, {f + "faction"}},
      {"CONTROLLED", {2}, {f + "faction lists"}, listed},
      {"FLEETS", {2}, {f + "faction lists"}, listed},
      {"ORDER", {1, 2, 3, 4, 7}, {f + "order"}},
      {"RELATIONS", {2, 3}, {f + "relation"}},
      {"COLONY", {4, 5, 11}, {f + "colony state"}},
      {"ITEM", {4}, {f + "item"}},
      {"CONTRACT", {1, 2, 3, 4, 5, 6, 7, 18}, {f + "contract"}},
      {"JOBX", {1, 5}, {f + "job tier", f + "job carriers"}},
      {"JLINE", {1, 3}, {f + "journal line"}},
      {"AGENT", {2, 3, 4, 9, 11}, {f + "agent"}},
      {"SHIP", {13, 20, 21, 29}, {f + "ship"}},
      {"MODULES", {2}, {f + "modules"}, w.playerAgent},
      {"EXOHOLD", {5, 6}, {f + "refit block"}, w.playerAgent},
      {"K", {1, 2, 4}, {f + "knowledge entry", f + "knowledge index"}},
      {"PK", {1, 2}, {f + "player knowledge entry"}},
      {"SIGNAL", {1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 24},
       {f + "signal", f + "signal contract"}},
      {"SM", {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19, 20, 21, 22, 23, 24},
       {f + "signal memory entry", f + "signal memory index"}},
      {"TECH", {8}, {f + "tech"}},
      {"MEV", {1, 2, 8}, {f + "market event", f + "market event elements"}},
      {"ANOM", {4, 7, 10, 12}, {f + "anomaly"}},
      {"NEWSITEM", {2}, {f + "news item"}},
      {"MINING", {3}, {f + "mining"}},
      {"CF", {1}, {f + "credit float entry"}},
      {"LC", {1}, {f + "local claim entry"}},
      {"SHARES", {2}, {f + "shares"}},
      {"LB", {6, 8}, {f + "licence row"}},
      {"FACTIONSHARES", {2}, {f + "faction shares"}},
      {"EXOTIC", {2}, {f + "forged cores"}},
      {"EX", {1}, {f + "exotic entry"}},
      {"DB", {1, 9}, {f + "distress beacon"}},
      {"RS", {2, 4}, {f + "rescuer row"}},
      {"MARKETCLOCK", {2}, {f + "market clock"}},
  };
  std::string text;
  text.reserve(good.size() + 64);
  for (const Row& row : rows) {
    Tally tally(bench, {row.messages, true});
    for (int offset : row.offsets) {
      for (const char* value : {"-7", "1000000000"}) {
        text.assign(good);
        ASSERT_TRUE(replaceTokenAfterTag(text, row.tag, offset, value, row.occurrence)) << row.tag << " " << offset;
        tally.load(text, std::string(row.tag) + " " + std::to_string(offset) + " = " + value);
      }
    }
    EXPECT_EQ(tally.problems(), 0) << tally.first();
  }
}

// The numeric tokens of every kind of line in a save text: one row of each
// kind (a line that starts with a value belongs to the section above it),
// every value of a short row and a few of a long one (a list of one value per
// element, the generator's state).
struct NumericField {
  std::string tag;
  int occurrence = 0;
  int offset = 0;   // as replaceTokenAfterTag counts
  std::string name;  // for messages
};

// The number of tokens on the first line that begins with the tag.
int tokensOfTagLine(const std::string& text, const std::string& tag) {
  const std::size_t at = findTagLine(text, tag);
  std::istringstream line(text.substr(at, text.find('\n', at) - at));
  int n = 0;
  for (std::string t; line >> t;) ++n;
  return n;
}

std::vector<NumericField> numericFieldsOf(const std::string& text) {
  std::vector<NumericField> fields;
  std::vector<std::string> seen;
  std::string section;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::istringstream line(text.substr(lineStart, lineEnd - lineStart));
    std::vector<std::string> tokens;
    for (std::string t; line >> t;) tokens.push_back(t);
    lineStart = lineEnd + 1;
    if (tokens.empty()) continue;
    const bool valueLine = !std::isalpha(static_cast<unsigned char>(tokens[0][0]));
    if (!valueLine) section = tokens[0];
    const std::string kind = valueLine ? section + " values" : tokens[0];
    if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
    seen.push_back(kind);
    // A value line is found by the tag of its section: its tokens follow the
    // section line's.
    const std::string tag = valueLine ? section : tokens[0];
    const int base = valueLine ? tokensOfTagLine(text, section) : 0;
    std::vector<int> positions;
    const int count = static_cast<int>(tokens.size());
    for (int i = valueLine ? 0 : 1; i < count; ++i) {
      if (count <= 40 || i < 4 || i == count / 2 || i == count - 1) positions.push_back(i);
    }
    for (int i : positions) {
      const std::string& t = tokens[static_cast<std::size_t>(i)];
      const char c = t[0];
      if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.')) continue;  // a name
      fields.push_back({tag, 0, base + i, kind + " " + std::to_string(i)});
    }
  }
  return fields;
}

// Every numeric field of the small world's file holding an extreme finite
// number: refused with a load message, or the game loads, plays fifty ticks
// and saves again (no value it stores has gone past what the file can hold).
// The sanitizer builds try three of the numbers on each field, taking them
// in turn from one field to the next.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t EXTREMES_PER_FIELD = 3;
#else
constexpr std::size_t EXTREMES_PER_FIELD = 7;
#endif
TEST(SaveMutation, ExtremeNumbersInEveryFieldAreRefusedOrPlayFiftyTicksAndSave) {
  LoadBench bench;
  const std::string good = bench.goodText();
  const std::vector<NumericField> fields = numericFieldsOf(good);
  ASSERT_GT(fields.size(), 400u);
  // Beyond the size limit, at it, a tiny divisor, and the ends of an int.
  const char* const extremes[] = {"1e308", "-1e308", "1e50", "-1e50", "1e-300", "2147483647", "-2147483648"};
  constexpr std::size_t EXTREMES = std::size(extremes);
  std::string text;
  text.reserve(good.size() + 64);
  int unsaved = 0;
  std::string firstUnsaved;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const NumericField& f = fields[k];
    for (std::size_t j = 0; j < EXTREMES_PER_FIELD; ++j) {
      const char* value = extremes[(k + j) % EXTREMES];
      text.assign(good);
      ASSERT_TRUE(replaceTokenAfterTag(text, f.tag, f.offset, value, f.occurrence)) << f.name;
      bool saved = true;
      const std::optional<std::string> result = bench.load(text, 50, &saved);
      if (!result.has_value() && !saved && unsaved++ == 0) firstUnsaved = f.name + " = " + value;
    }
  }
  EXPECT_EQ(unsaved, 0) << "not saved after fifty ticks: " << firstUnsaved;
}

}  // namespace

namespace {

// The checks never refuse a game this program made: worlds of every small
// size (where defaults such as a journey target of star 1 could name no
// star) saved after a few years of play load back.
TEST(HostileLoad, GamesThisProgramMadeAlwaysLoad) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int STEPS = 100;
#else
  constexpr int STEPS = 300;
#endif
  for (const int stars : {0, 1, 2, 3, 7, 40}) {
    SCOPED_TRACE(std::to_string(stars) + " stars");
    Game g;
    g.seed = 900 + static_cast<std::uint32_t>(stars);
    g.init(static_cast<unsigned long long>(stars), 2);
    for (int i = 0; i < STEPS; ++i) g.update(0.01);
    const std::string text = saveText(g);
    EXPECT_EQ(saveIndexProblem(g), nullptr);
    Game loaded;
    SaveReader in(text);
    EXPECT_TRUE(loaded.loadFromReader(in, "made.save")) << loaded.statusText;
  }
}

}  // namespace

namespace {

// ---- a world of a few hundred markets ----
// Its markets are written and read in pieces side by side.

const Game& manyMarketsWorld() {
  static const Game world = [] {
    Game g;
    buildRichWorld(g, 300, 11);
    return g;
  }();
  return world;
}

std::string manyMarketsText() {
  Game g = manyMarketsWorld();
  SaveWriter w;
  writeSaveText(g, w);
  return std::string(w.text());
}

TEST(ManyMarkets, AValueThatIsNoNumberInAnyPieceFailsTheSave) {
  TempFile target("many.save");
  for (int market : {0, 150, 299}) {
    Game g = manyMarketsWorld();
    g.markets[static_cast<std::size_t>(market)].production[4] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(g.saveToFile(target.path())) << market;
    EXPECT_EQ(g.statusText, "save failed");
  }
}

// The market rows reach the file from the workers that made them. A write
// of theirs that the system refuses (here the process's file size limit,
// reached within the markets) gives its own reason, not whatever the errno of
// the thread that runs the save holds: five saves in a row each say "file
// too large", the old file stays as it was and no staging file is left.
TEST(ManyMarkets, AWriteRefusedAmongThePiecesSaysWhyEveryTime) {
  TempFile target("many_limit.save");
  writeFile(target.path(), "the previous save");
  const std::string text = manyMarketsText();
  const std::size_t markets = text.find("\nMARKET ");
  ASSERT_NE(markets, std::string::npos);
  ASSERT_GT(text.size(), markets + (std::size_t{2} << 20));
  Game g = manyMarketsWorld();
  std::vector<std::string> said;
  {
    const FileSizeLimit limit(markets + 1000);
    ASSERT_TRUE(limit.set());
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(g.saveToFile(target.path()));
      said.push_back(g.statusText);
    }
  }
  for (const std::string& status : said) EXPECT_EQ(status, "save failed: file too large");
  EXPECT_EQ(readFile(target.path()), "the previous save");
  EXPECT_FALSE(std::filesystem::exists(target.path() + ".tmp"));
  // With the limit gone the same game saves.
  EXPECT_TRUE(g.saveToFile(target.path())) << g.statusText;
}

// A line that looks like the start of a market but is a resource named
// "MARKET" inside one (a name the reader takes) reads as reading market by
// market reads it; damage near it fails with the message it always had.
TEST(ManyMarkets, ALineThatOnlyLooksLikeAMarketReadsAsOneByOne) {
  const std::string text = manyMarketsText();
  const std::size_t market = text.find("\nMARKET ", text.find("\nMARKET ") + 1000 * 100);
  ASSERT_NE(market, std::string::npos);
  // The blank before the first stock name: after the role and the count.
  const std::size_t firstName = text.find(' ', text.find(' ', market + 8) + 1);
  const std::size_t nameEnd = text.find(' ', firstName + 1);
  ASSERT_NE(nameEnd, std::string::npos);
  const std::string original = text.substr(firstName + 1, nameEnd - firstName - 1);
  std::string looksLike = text;
  looksLike.replace(firstName, nameEnd - firstName, "\nMARKET");

  Game g;
  SaveReader in{std::string_view(looksLike)};
  ASSERT_TRUE(g.loadFromReader(in, "look-alike.save")) << g.statusText;
  int renamed = 0;
  for (std::size_t m = 0; m < g.markets.size(); ++m) {
    const Market& loaded = g.markets[m];
    const Market& source = manyMarketsWorld().markets[m];
    ASSERT_EQ(loaded.stock.size(), source.stock.size()) << m;
    for (std::size_t i = 0; i < loaded.stock.size(); ++i) {
      EXPECT_EQ(loaded.stock[i].amount, source.stock[i].amount);
      if (loaded.stock[i].name != source.stock[i].name) {
        ++renamed;
        EXPECT_EQ(source.stock[i].name, original);
        EXPECT_EQ(loaded.stock[i].name, "MARKET");
      }
    }
    EXPECT_EQ(loaded.prices, source.prices) << m;
    EXPECT_EQ(loaded.demandRate, source.demandRate) << m;
  }
  EXPECT_EQ(renamed, 1);

  // The same line with the market's amount after it taken away.
  std::string damaged = looksLike;
  const std::size_t amount = firstName + 7;
  damaged.erase(amount, damaged.find(' ', amount + 1) - amount);
  Game running = manyMarketsWorld();
  SaveReader bad{std::string_view(damaged)};
  EXPECT_FALSE(running.loadFromReader(bad, "damaged.save"));
  EXPECT_EQ(running.statusText, "load failed: market vectors");
}

// A market cut short anywhere among the pieces fails with its message, and
// the markets before and after it change nothing of the running game.
TEST(ManyMarkets, DamageInAnyPieceFailsWithTheMarketsMessage) {
  const std::string text = manyMarketsText();
  std::vector<std::size_t> marks;
  for (std::size_t at = text.find("\nMARKET "); at != std::string::npos; at = text.find("\nMARKET ", at + 1)) {
    marks.push_back(at);
  }
  ASSERT_EQ(marks.size(), 300u);
  for (std::size_t m : {std::size_t{1}, std::size_t{77}, std::size_t{200}, std::size_t{298}}) {
    SCOPED_TRACE(m);
    // The PROD line of market m loses its count.
    std::string damaged = text;
    const std::size_t prod = damaged.find("\nPROD ", marks[m]);
    damaged.replace(prod, 6 + damaged.substr(prod + 6).find(' '), "\nPROD");
    Game running = manyMarketsWorld();
    SaveReader in{std::string_view(damaged)};
    EXPECT_FALSE(running.loadFromReader(in, "damaged.save"));
    EXPECT_EQ(running.statusText, "load failed: market vectors");
    EXPECT_EQ(running.markets[m].production, manyMarketsWorld().markets[m].production);
  }
}

}  // namespace
