#pragma once
// A small world for the save and load tests: a generated world with a record
// in every section of the save file, helpers to read and damage a save file's
// text, and the baseline a loaded game is compared with.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "game/save_file.h"
#include "tests/game/world_state_hash.h"

namespace saveworld {

// A file in the test's temporary folder, removed with its staging twin.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : path_((std::filesystem::temp_directory_path() / ("vantorellis_test_" + std::to_string(::getpid()) + "_" + name))
                  .string()) {}
  ~TempFile() {
    std::remove(path_.c_str());
    std::remove((path_ + ".tmp").c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What a loaded game's state is compared with its source by: all but the
// status line, the route table's stamp, the wallet check's baseline, the
// estimates of the legs in flight and the markets' scratch, which a load
// changes or forgets on purpose.
inline worldhash::HashOptions loadedStateOptions() {
  worldhash::HashOptions o;
  o.statusText = false;
  o.routeCacheTime = false;
  o.walletBaseline = false;
  o.legEstimates = false;
  o.marketScratch = false;
  return o;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The save text of a game, as saveToFile writes it.
inline std::string saveText(Game& g) {
  SaveWriter out;
  writeSaveText(g, out);
  return std::string(out.text());
}

// A generated world of `stars` stars, advanced a little, then given a record
// in every section the world does not fill by itself.
inline void buildRichWorld(Game& g, int stars = 24, uint32_t seed = 7) {
  g.seed = seed;
  g.init(static_cast<unsigned long long>(stars), 2);
  for (int i = 0; i < 20; ++i) g.update(0.01);
  const int player = g.playerAgent;
  const int here = g.agents[player].star;

  g.cluster.stars[3].name = "New Hope 100%";
  g.factions[0].orders.emplace_back(FactionOrderType::Scout, 1, 2, 0.5, g.time);
  g.factions[0].orders.back().spareA = 7;
  g.factions[0].orders.back().closed = true;
  if (!g.colonies.empty()) {
    g.colonies[0].queue.emplace_back("Grand Hall", 500.0, 0);
    g.colonies[0].queue.back().progress = 120.25;
  }
  Contract& c = g.contracts.at(0);
  c.carriers = {player, 1};
  c.tier = 0.5;
  c.payFactor = 1.7;
  c.targetDestroyed = true;
  c.fuelAllowance = 12.5;
  g.resizeFactionReputation();
  g.reputation[0] = 0.25;
  g.pushJournal(JournalKind::Paid, "paid 100% in\tfull", 100.0, here);

  Ship& ship = g.agents[player].ship;
  ship.modules = {0, 3};
  ship.antimatter = 1.5;
  ship.neutronium = 0.25;
  ship.condensate = 3.0;
  ship.containmentLevel = 2;
  ship.platingLevel = 1;
  ship.exoticHoldCapacity = 180.0;
  g.agents[1].autoTrade = true;
  g.agents[1].tradeCount = 3;
  g.agents[2].rescueTarget = 0;
  g.agents[2].rescueReached = true;
  g.agents[2].rescueAux = 5;
  g.agents[3].strandedTime = 0.5;

  g.queueMarketSignal(0, 5, 5);
  g.queueOwnerSignal(1, 6, 6);
  SignalMemoryRecord r;
  r.type = SignalType::MarketReport;
  r.eventId = g.takeSignalEventId();
  r.addresseeFaction = 0;
  r.subjectStar = 3;
  r.sentTime = g.time;
  r.prices = std::vector<double>(elementCount(), 2.5);
  r.supplyPressure = std::vector<double>(elementCount(), 1.25);
  r.demandPressure = std::vector<double>(elementCount(), 0.75);
  g.signalMemory[3].push_back(r);
  SignalMemoryRecord stale = r;
  stale.sentTime = -1.0;  // the save filter drops it
  g.signalMemory[3].push_back(stale);

  g.mindBonus = 1.25;
  g.chromocoreCount = 2;
  g.researchPoints = 42.5;
  MarketEvent e;
  e.market = 4;
  e.type = 1;
  e.start = g.time;
  e.end = g.time + 10.0;
  e.magnitude = 2.5;
  e.announced = true;
  e.elements = {5, 7};
  g.marketEvents.push_back(e);
  g.rebuildMarketShocksFromEvents();
  if (g.anomalies.empty()) g.seedAnomalies();
  g.anomalies.at(0).label = "Old Wreck";
  g.pushNews("Новая звезда  and 50% more", 2);
  g.miningActive = true;
  g.miningClock = 0.05;
  g.miningStar = here;
  g.minedMass = 3.0;
  g.addCreditFloat(0, 50.0, 3);
  g.claimsRowFor(3, &LocalClaims::bountyTime).radioClaimed |= 1u << 5;
  g.addMinedMass(3, 10.0);
  g.shieldFraction = 0.75;
  g.resizeShareBooks();
  g.playerShares[0] = 100.0;
  g.playerShareCost[0] = 250.0;
  g.shareBookValue[1] = 1e6;
  g.factionShares[1] = 1000.0;
  g.factionCursor = 1;
  g.systemScanCursor = 9;
  g.licenceOf(0).paid = 77.0;
  g.licence().renewals = 2;
  ExoticStock x;
  x.star = 3;
  x.stock[0] = 1.0;
  x.stock[1] = 2.0;
  x.stock[2] = 3.0;
  x.time = g.time;
  g.exoticStocks.push_back(x);
  g.forgedCores = 1;
  g.enteredLocalFlight = true;
  g.pendingTradeProfit = 12.0;
  g.researchTimer = 0.3;
  g.exoticsSold = 4.0;
  DistressBeacon b;
  b.strandedAgent = 3;
  b.x = 1.5;
  b.vx = 0.01;
  b.raisedTime = g.time;
  b.rescuerAgent = 2;
  b.cutterDispatched = true;
  g.distressBeacons.push_back(b);
  g.distressTimer = 0.1;
  g.researchLean = {1, 2, 3, 4, 5, 6, 7};
  g.statusText = "ready to save";
}

// The rich world of buildRichWorld, built once per test program: tests copy it.
inline const Game& richWorld() {
  static const Game world = [] {
    Game g;
    buildRichWorld(g);
    return g;
  }();
  return world;
}

// What a loaded game is compared with: the source as a load gives it back
// (memory records the save filter rejects forgotten, texts the game composed
// cut as a save writes them, and the rescue fields of a hull neither in a
// rescue nor stranded, which the RESCUERS section does not list: a hull that
// left a call keeps the star it set aside, and a load gives it none).
inline void asLoadGivesBack(Game& g) {
  const auto cut = [](auto&& fields) {
    std::apply(
        [](auto&&... field) {
          const auto one = [](auto& f) {
            if constexpr (isSavedComposed<std::remove_cvref_t<decltype(f)>>) f.text = std::string(savedTextCut(f.text));
          };
          (one(field), ...);
        },
        fields);
  };
  for (Colony& c : g.colonies) cut(savedFields(c));
  for (Agent& a : g.agents) {
    cut(savedFields(a));
    cut(savedFields(a.ship));
  }
  for (Transaction& t : g.journal) cut(savedFields(t));
  for (NewsItem& n : g.news) cut(savedFields(n));
  for (std::size_t s = 0; s < g.signalMemory.size(); ++s) {
    std::erase_if(g.signalMemory[s], [&](const SignalMemoryRecord& r) {
      return !shouldSaveSignalMemoryRecord(g, static_cast<int>(s), r);
    });
  }
  const Agent unlisted("", Ship("", 0.0, 0.0, 0.0, 0.1, -1));
  for (Agent& a : g.agents) {
    if (a.rescueTarget >= 0 || a.strandedTime > 0.0) continue;
    a.rescueTarget = unlisted.rescueTarget;
    a.rescueReached = unlisted.rescueReached;
    a.rescueAux = unlisted.rescueAux;
    a.strandedTime = unlisted.strandedTime;
  }
}

// The hash of a loaded game's state as it must match its source.
inline uint64_t loadedStateHash(const Game& g) { return worldhash::worldStateHash(g, loadedStateOptions()); }

// The members in which a loaded game differs from its source (as
// asLoadGivesBack made it), by name ("agent 3: tradeCount"), over what
// loadedStateHash reads; "" when none does.
inline std::string loadedStateDifferences(const Game& loaded, const Game& source) {
  return worldhash::worldDifferences(loaded, source, loadedStateOptions());
}

// ---- the sections of a save file ----

// A section's tag and the message of a load that fails at that tag.
struct SectionTag {
  const char* tag;
  const char* message;
};

// The 36 sections of the newest version, in file order.
inline const std::vector<SectionTag>& sectionTags() {
  static const std::vector<SectionTag> tags = {
      {"SEED", "load failed: seed"},
      {"RNG", "load failed: rng"},
      {"TIME", "load failed: time"},
      {"LICENCE", "load failed: licence"},
      {"STARS", "load failed: stars"},
      {"MARKETS", "load failed: markets"},
      {"FACTIONS", "load failed: factions"},
      {"RELATIONS", "load failed: relations"},
      {"COLONIES", "load failed: colonies"},
      {"CONTRACTS", "load failed: contracts"},
      {"JOBEXTRA", "load failed: job tiers"},
      {"REPUTATION", "load failed: reputation"},
      {"JOURNAL", "load failed: journal"},
      {"AGENTS", "load failed: agents"},
      {"KNOWLEDGE", "load failed: knowledge"},
      {"PLAYER_KNOWLEDGE", "load failed: player knowledge"},
      {"SIGNALS", "load failed: signals"},
      {"SIGNAL_MEMORY", "load failed: signal memory"},
      {"TECH", "load failed: tech"},
      {"MARKET_EVENTS", "load failed: market events"},
      {"ANOMALIES", "load failed: anomalies"},
      {"NEWS", "load failed: news"},
      {"MINING", "load failed: mining"},
      {"CREDIT_FLOAT", "load failed: credit float"},
      {"LOCAL_CLAIMS", "load failed: local claims"},
      {"SHARES", "load failed: shares"},
      {"LICENCEBOOK", "load failed: licence book"},
      {"BUYCLOCK", "load failed: buy clock"},
      {"FACTIONSHARES", "load failed: faction shares"},
      {"EXOTIC", "load failed: exotics"},
      {"PROGRESS", "load failed: progress"},
      {"DISTRESS", "load failed: distress"},
      {"RESCUERS", "load failed: rescuers"},
      {"MARKETCLOCK", "load failed: market clock"},
      {"LEAN", "load failed: research lean"},
      {"MARKETSTATE", "load failed: market state"},
  };
  return tags;
}

// ---- the text of a save file, token by token ----

// Where the occurrence-th (0-based) line beginning with the tag starts;
// npos when there is none.
inline std::size_t findTagLine(const std::string& text, const std::string& tag, int occurrence = 0) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = pos + tag.size();
    if (text.compare(pos, tag.size(), tag) == 0 && (end == text.size() || text[end] == ' ' || text[end] == '\n') &&
        occurrence-- == 0) {
      return pos;
    }
    pos = text.find('\n', pos);
    if (pos == std::string::npos) break;
    ++pos;
  }
  return std::string::npos;
}

// Start and length of the token `offset` tokens after the one at pos.
inline bool tokenAt(const std::string& text, std::size_t pos, int offset, std::size_t& start, std::size_t& length) {
  auto space = [](char c) { return c == ' ' || c == '\n'; };
  for (int k = 0;; ++k) {
    while (pos < text.size() && space(text[pos])) ++pos;
    if (pos >= text.size()) return false;
    std::size_t end = pos;
    while (end < text.size() && !space(text[end])) ++end;
    if (k == offset) {
      start = pos;
      length = end - pos;
      return true;
    }
    pos = end;
  }
}

// The token `offset` places after the line tag, replaced by `value` in
// place; false (the text unchanged) when there is no such token.
inline bool replaceTokenAfterTag(std::string& text, const std::string& tag, int offset, const std::string& value,
                                 int occurrence = 0) {
  const std::size_t at = findTagLine(text, tag, occurrence);
  std::size_t start = 0, length = 0;
  if (at == std::string::npos || !tokenAt(text, at, offset, start, length)) return false;
  text.replace(start, length, value);
  return true;
}

// The same, on a copy.
inline std::string replaceAfterTag(const std::string& text, const std::string& tag, int offset,
                                   const std::string& value, int occurrence = 0) {
  std::string copy = text;
  replaceTokenAfterTag(copy, tag, offset, value, occurrence);
  return copy;
}

// The token `offset` places after the line tag, as text.
inline std::string tokenAfterTag(const std::string& text, const std::string& tag, int offset, int occurrence = 0) {
  const std::size_t at = findTagLine(text, tag, occurrence);
  std::size_t start = 0, length = 0;
  if (at == std::string::npos || !tokenAt(text, at, offset, start, length)) return "";
  return text.substr(start, length);
}

// The first line where two texts differ: false when they are the same,
// else true with its number (from 1) and the line of each ("" for a text
// that ended before it).
inline bool firstDifferentLine(const std::string& a, const std::string& b, int& line, std::string& la,
                               std::string& lb) {
  std::istringstream x(a), y(b);
  for (line = 1;; ++line) {
    const bool ga = static_cast<bool>(std::getline(x, la));
    const bool gb = static_cast<bool>(std::getline(y, lb));
    if (!ga) la.clear();
    if (!gb) lb.clear();
    if (!ga && !gb) return false;
    if (ga != gb || la != lb) return true;
  }
}

// Everything before the line that begins with the tag.
inline std::string cutBefore(const std::string& text, const std::string& tag) {
  const std::size_t at = findTagLine(text, tag);
  return at == std::string::npos ? text : text.substr(0, at);
}

// Calls visit(field, index) for each field of a record's field list.
template <class List, class Visit>
void eachField(const List& list, Visit&& visit) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (visit(std::get<I>(list), I), ...);
  }(std::make_index_sequence<std::tuple_size_v<List>>{});
}

}  // namespace saveworld
