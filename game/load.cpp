// Loading a saved game: the file is read into a second, freshly built Game;
// only when every section of its version has been read does that game take
// the running one's place, with the generator read from the file. A failed
// load leaves the running game as it was but for the status text.
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "game/save_rows.h"
#include "game/save_file.h"
#include "game/workers.h"
#include "text/i18n.h"
#include "text/regular_file.h"
#include "world/cluster.h"
#include "world/drive.h"
#include "world/market.h"
#include "world/modules.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// ---- the generator's state -------------------------------------------------

// The engine's standard text form is its 624 state words and its position
// index; it is produced and parsed here in the "C" locale and checked word by
// word, so the file never depends on a stream's flags or locale.
void rngState(const std::mt19937& engine, std::array<std::uint32_t, MT_STATE_WORDS>& words, std::uint32_t& index) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << engine;
  std::istringstream in(text.str());
  in.imbue(std::locale::classic());
  for (std::uint32_t& w : words) in >> w;
  in >> index;
}

bool rngStateDegenerate(const std::array<std::uint32_t, MT_STATE_WORDS>& words) {
  if ((words[0] & 0x80000000u) != 0) return false;
  return std::all_of(words.begin() + 1, words.end(), [](std::uint32_t w) { return w == 0; });
}

bool rngFromState(std::mt19937& engine, const std::array<std::uint32_t, MT_STATE_WORDS>& words, std::uint32_t index) {
  if (index > MT_STATE_WORDS) return false;
  std::ostringstream text;
  text.imbue(std::locale::classic());
  for (std::uint32_t w : words) text << w << ' ';
  text << index;
  std::istringstream in(text.str());
  in.imbue(std::locale::classic());
  std::mt19937 staged;
  in >> staged;
  if (in.fail()) return false;
  engine = staged;
  return true;
}

const char* readSaveHead(SaveReader& in, SaveHead& head) {
  std::string_view word;
  if (!in.token(word) || word != saverows::HEAD_SECTION.tag) return "load failed: version";
  if (!in.readInt(head.version) || !in.readU64(head.stars)) return "load failed: version";
  if (head.version < SAVE_OLDEST_VERSION || head.version > SAVE_VERSION) return "load failed: version";
  if (head.stars > SAVE_MAX_STARS) return "load failed: version";
  in.limitDoubles(SAVE_VALUE_LIMIT);
  if (!expectTag(in, "SEED") || !in.readU32(head.seed)) return "load failed: seed";
  std::array<std::uint32_t, MT_STATE_WORDS> words{};
  std::uint32_t index = 0;
  if (!expectTag(in, "RNG")) return "load failed: rng";
  for (std::uint32_t& w : words) {
    if (!in.readU32(w)) return "load failed: rng";
  }
  if (!in.readU32(index) || rngStateDegenerate(words) || !rngFromState(head.engine, words, index)) {
    return "load failed: rng";
  }
  return nullptr;
}

namespace {

// A cursor read from a file, brought into 0..count-1 (0 when count is 0).
int reducedCursor(int cursor, std::size_t count) {
  if (count == 0) return 0;
  const long long n = static_cast<long long>(count);
  return static_cast<int>(((cursor % n) + n) % n);
}

// The ranges the game keeps values in are those of the field lists
// (game/save_fields.h): a value outside fails its line's read.

class Loader {
 public:
  Loader(SaveReader& in, Game& game, std::mt19937& engine) : in_(in), g_(game), engine_(engine) {}

  SaveReadResult run() {
    SaveReadResult r;
    r.ok = readAll();
    r.message = message_;
    r.version = version_;
    r.marketClockComplete = marketClockComplete_;
    r.marketsInPieces = marketsInPieces_;
    if (r.ok) r.generatedNames = std::move(generatedNames_);
    return r;
  }

 private:
  bool fail(const char* message) {
    message_ = message;
    return false;
  }
  // Fails naming the part of the file (a row or a section of the table).
  bool failPart(const char* name) {
    message_ = std::string("load failed: ") + name;
    return false;
  }
  bool tagged(const char* tag) { return expectTag(in_, tag); }
  // A section's first line: the tag, the count of what follows (each item
  // at least bytesPerItem bytes of what is left), then any values the
  // section keeps beside it.
  template <class... Values>
  bool section(const char* tag, std::uint64_t& n, std::size_t bytesPerItem = 2, Values&... values) {
    return tagged(tag) && in_.readCount(n, bytesPerItem) && in_.fields(values...);
  }
  // The same for a section of the save's table, with its tag and its fewest
  // bytes a row.
  template <class... Values>
  bool section(const saverows::Section& s, std::uint64_t& n, Values&... values) {
    return section(s.tag, n, s.rowBytes, values...);
  }

  // Every section is read and its indices checked before the cluster is
  // generated and the markets seeded: a file that fails costs no more than
  // reading it.
  bool readAll() {
    if (!sections()) return false;
    if (const char* problem = saveIndexProblem(g_)) return fail(problem);
    return buildWorld();
  }

  // The sections of the save's table (game/save_rows.h) in its order, each
  // from the version that brought it. New contracts take ids above every
  // loaded one, so that no lookup by id finds an older contract first.
  bool sections() {
    bool ok = true;
    saverows::visitSections(g_, [this, &ok](const auto& section) {
      ok = ok && (version_ < saverows::since(section) || read(section));
    });
    if (!ok) return false;
    for (const Contract& c : g_.contracts) {
      if (c.id >= g_.nextContractId) g_.nextContractId = c.id + 1;
    }
    return true;
  }

  // ---- the shapes of the table ----

  // A row: its tag, then the fields of its list; a failure names the row,
  // or its later fields apart where the row names them so.
  template <std::size_t N, class... Fields>
  bool readRow(const saverows::Row<N>& r, const std::tuple<Fields...>& fields) {
    static_assert(sizeof...(Fields) == N, "a field for each name of the row");
    if (!tagged(r.tag)) return failPart(r.name);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return ((in_.fields(std::get<I>(fields)) || failPart(I < r.split ? r.name : r.rest)) && ...);
    }(std::make_index_sequence<N>{});
  }

  // A list of records, one row each, appended in file order.
  template <std::size_t N, class Records, class ListOf, std::size_t L, class LineOf>
  bool read(const saverows::ListSection<N, Records, ListOf, L, LineOf>& s) {
    std::uint64_t n = 0;
    bool line = tagged(s.section.tag) && in_.readCount(n, s.section.rowBytes);
    if constexpr (L > 0) line = line && readFields(in_, s.lineOf(s.game()));
    if (!line) return failPart(s.section.name);
    s.records.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      typename Records::value_type record{};
      if (!readRow(s.row, s.listOf(record))) return false;
      s.records.push_back(std::move(record));
    }
    return true;
  }

  // A line of the game's own figures.
  template <std::size_t N, class G, class ListOf>
  bool read(const saverows::LineSection<N, G, ListOf>& s) {
    return readRow(s.row, s.listOf(s.g));
  }

  // ---- header and world ----

  bool read(const saverows::HeadSection<Game>&) {
    SaveHead head;
    if (const char* problem = readSaveHead(in_, head)) return fail(problem);
    version_ = head.version;
    starCount_ = head.stars;
    g_.seed = head.seed;
    engine_ = head.engine;
    return true;
  }

  bool read(const saverows::TimeSection<Game>&) {
    if (!readRow(saverows::TIME, savedTimeFields(g_))) return false;
    // A time or a timer of -0 is 0: read as 0, it never shows as "-0.0" nor
    // goes back to a file as "-0".
    for (double* clock : {&g_.time, &g_.contractTimer, &g_.factionTimer}) {
      if (*clock == 0.0) *clock = 0.0;
    }
    if (g_.nextSignalId == 0) g_.nextSignalId = 1;
    return true;
  }

  bool read(const saverows::LicenceSection<Game>&) {
    return readRow(saverows::LICENCE, savedLicenceLineFields(stagedLicence_, g_));
  }

  bool read(const saverows::StarsSection<Game>&) {
    // The rows fill stars of their own; the generated cluster takes their
    // fields once the whole file has been read (buildWorld).
    std::uint64_t n = 0;
    if (!section(saverows::STARS_SECTION, n) || n != starCount_) return failPart(saverows::STARS_SECTION.name);
    const auto count = static_cast<std::size_t>(n);
    g_.cluster.stars.assign(count, ClusterStar());
    g_.markets.assign(count, Market());
    g_.playerKnowledge.assign(count, FactionStarKnowledge());
    for (ClusterStar& s : g_.cluster.stars) {
      if (!readRow(saverows::STAR, savedFields(s))) return false;
    }
    return true;
  }

  bool read(const saverows::MarketsSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::MARKETS_SECTION, n) || n != starCount_) return failPart(saverows::MARKETS_SECTION.name);
    // The lines are read first; every market is seeded from its star and
    // role once the whole file has been read (buildWorld). They are read in
    // pieces side by side while that works; from the first try that does
    // not, the markets left are read one by one, and the window is not
    // looked at again (a retry per market would scan it once per market).
    std::size_t done = 0;
    for (std::size_t taken = 1; taken > 0 && done < g_.markets.size(); done += taken) {
      taken = marketsSideBySide(done);
      marketsInPieces_ += taken;
    }
    for (; done < g_.markets.size(); ++done) {
      if (const char* problem = readMarketLines(in_, g_.markets[done])) return fail(problem);
    }
    return true;
  }

  // One market's lines; null, or the failure message.
  static const char* readMarketLines(SaveReader& in, Market& m) {
    constexpr std::size_t role = 1;
    if (!expectTag(in, "MARKET") || !readFields<0, role>(in, savedFields(m))) return "load failed: market";
    if (!readFields<role>(in, savedFields(m)) || !saverange::marketListsHeld(m)) return "load failed: market vectors";
    return nullptr;
  }

  // Reads the markets from `first` on side by side, from the next several
  // megabytes of the file: each "MARKET" token (between whitespace of any
  // kind) marks where a market may start, and pieces between such marks are
  // read on the workers, each by a reader of its own. The pieces are kept
  // only when each read exactly its markets and ended at the next piece's
  // mark; then every mark was a market's true start, and the markets are
  // what reading them one after another gives. Returns the markets read (all
  // but the last market of the file come this way), or 0 when the bytes do
  // not allow it and nothing was read.
  std::size_t marketsSideBySide(std::size_t first) {
    constexpr std::size_t WINDOW = std::size_t{16} << 20;
    constexpr std::size_t FEWEST = 64;  // fewer markets are read one by one
    const std::size_t left = g_.markets.size() - first;
    if (left <= FEWEST) return 0;
    const std::string_view text = in_.ahead(WINDOW);
    // The last mark only closes the market before it.
    const std::vector<std::size_t> starts = tagOffsets(text, "MARKET", left);
    if (starts.empty() || starts.front() != 0 || starts.size() - 1 < FEWEST) return 0;
    const std::size_t count = starts.size() - 1;
    const int pieces = static_cast<int>(std::min<std::size_t>(count / 16, 256));
    std::atomic<bool> exact{true};
    const double limit = in_.doubleLimit();
    runOnWorkers(pieces, 0, 1, [&](int k) {
      const std::size_t from = count * static_cast<std::size_t>(k) / static_cast<std::size_t>(pieces);
      const std::size_t to = count * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(pieces);
      SaveReader piece(text.substr(starts[from], starts[to] - starts[from]));
      piece.limitDoubles(limit);
      for (std::size_t i = from; i < to && exact.load(std::memory_order_relaxed); ++i) {
        if (readMarketLines(piece, g_.markets[first + i]) != nullptr) exact = false;
      }
      std::string_view more;
      if (piece.token(more)) exact = false;
    });
    if (!exact) return 0;
    in_.skip(starts[count]);
    return count;
  }

  // The cluster generated from the header's star count and the seed, with
  // the saved fields of each star from its row; the translator hears of its
  // names only when the load has succeeded. Then every market is seeded
  // from its star and role (side by side, as world setup seeds them), given
  // back what its MARKET row holds and its entry of the MARKETSTATE block.
  bool buildWorld() {
    Cluster generated;
    if (!generated.generateUnregistered(starCount_, g_.seed) ||
        generated.stars.size() != g_.cluster.stars.size()) {
      return failPart(saverows::STARS_SECTION.name);
    }
    generatedNames_.reserve(generated.stars.size());
    for (std::size_t i = 0; i < generated.stars.size(); ++i) {
      ClusterStar& s = generated.stars[i];
      ClusterStar& row = g_.cluster.stars[i];
      generatedNames_.push_back(std::move(s.name));
      savefields::moveFields(savedFields(row), savedFields(s));
    }
    g_.cluster = std::move(generated);
    // The markets are seeded at the file's own price level, as in the game
    // that wrote it, never at the level of the game running now: a file older
    // than the MARKETSTATE block keeps the service costs the seeding makes.
    // The running game's level stays until the load has succeeded.
    const double running = marketClusterLevel();
    marketSetClusterLevel(g_.clusterLevel);
    reseedMarkets();
    marketSetClusterLevel(running);
    for (std::size_t i = 0; i < marketStates_.size(); ++i) {
      Market& m = g_.markets[i];
      const MarketState& state = marketStates_[i];
      m.strain = state.strain;
      m.meanServiceCost = state.meanServiceCost;
      m.restoreScale(state.scale);
    }
    return true;
  }

  void reseedMarkets() {
    marketReferencePrice(0);  // the shared reference table, built before any worker starts
    runOnWorkers(static_cast<int>(g_.markets.size()), 0, 64, [this](int i) {
      Market& m = g_.markets[i];
      const ClusterStar& s = g_.cluster.stars[i];
      // What the file holds is kept aside while the market is seeded.
      Market saved;
      savefields::moveFields(savedFields(m), savedFields(saved));
      m.seed(s.deposits, s.elementWeights, saved.role, s.population, s.industry);
      savefields::moveFields(savedFields(saved), savedFields(m));
    });
  }

  bool read(const saverows::FactionsSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::FACTIONS_SECTION, n) || n > SAVE_MAX_FACTIONS) return failPart(saverows::FACTIONS_SECTION.name);
    g_.factions.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      Faction f("");
      if (!readRow(saverows::FACTION, savedFields(f))) return false;
      if (!tagged(saverows::FACTION_LISTS.tag) || !readIntList(in_, f.controlled) || !tagged("FLEETS") ||
          !readIntList(in_, f.fleets)) {
        return failPart(saverows::FACTION_LISTS.name);
      }
      if (!read(saverows::ordersOf(f))) return false;
      g_.factions.push_back(std::move(f));
    }
    g_.resizeFactionLicence();
    if (g_.validFaction(g_.playerFaction)) g_.licenceBook[g_.playerFaction] = stagedLicence_;
    return true;
  }

  bool read(const saverows::RelationsSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::RELATIONS_SECTION, n)) return failPart(saverows::RELATIONS_SECTION.name);
    g_.relations.clear();
    g_.relations.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      int v = 0;
      if (!in_.readInt(v)) return failPart(saverows::RELATION.name);
      g_.relations.push_back(v);
    }
    const std::size_t f = g_.factions.size();
    if (n != static_cast<std::uint64_t>(f) * f) return fail("load failed: relation size");
    for (std::size_t i = 0; i < f; ++i) g_.factions[i].relationRow = static_cast<int>(i * f);
    // Standings lie in -128..128. The diagonal stays as read: a running game
    // may hold another value there until its next normalisation.
    for (std::size_t k = 0; k < g_.relations.size(); ++k) {
      if (k % (f + 1) != 0) g_.relations[k] = std::clamp(g_.relations[k], -128, 128);
    }
    return true;
  }

  bool read(const saverows::ColoniesSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::COLONIES_SECTION, n)) return failPart(saverows::COLONIES_SECTION.name);
    g_.colonies.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      // Every figure the constructor gives the colony is one its row holds.
      Colony c("", 0, "");
      if (!readRow(saverows::COLONY, savedFields(c))) return false;
      if (!tagged(saverows::STOCKPILE.tag) || !readResourceList(in_, c.stockpile, saverange::HELD)) {
        return failPart(saverows::STOCKPILE.name);
      }
      if (!read(saverows::queueOf(c))) return false;
      g_.colonies.push_back(std::move(c));
    }
    return true;
  }

  // ---- jobs, agents, knowledge and signals ----

  bool read(const saverows::JobExtraSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::JOBEXTRA_SECTION, n)) return failPart(saverows::JOBEXTRA_SECTION.name);
    // A row goes to the contract with its id (a file in which two contracts
    // share one is refused once every section is read); a row whose id names
    // no contract is read and dropped.
    std::unordered_map<int, std::size_t> withId;
    for (std::size_t i = 0; i < g_.contracts.size(); ++i) withId.emplace(g_.contracts[i].id, i);
    constexpr std::size_t carriers = JOBX_CARRIER_FIELD;
    for (std::uint64_t i = 0; i < n; ++i) {
      // Read into a job of its own; what an older file leaves out keeps a
      // new job's value.
      Contract extra;
      const auto row = savedExtraFields(extra);
      std::uint64_t carrierCount = 0;
      if (!tagged(saverows::JOB_TIER.tag) || !readFields<0, carriers>(in_, row) || !in_.readCount(carrierCount)) {
        return failPart(saverows::JOB_TIER.name);
      }
      if (!readInts(in_, carrierCount, extra.carriers)) return fail("load failed: job carriers");
      if (version_ >= 17 && !readFields<carriers + 1, carriers + 2>(in_, row)) return fail("load failed: job target");
      if (version_ >= 18 && !readFields<carriers + 2>(in_, row)) return fail("load failed: job fuel allowance");
      const auto it = withId.find(extra.id);
      if (it == withId.end()) continue;
      savefields::moveFields<1>(row, savedExtraFields(g_.contracts[it->second]));
    }
    return true;
  }

  bool read(const saverows::ReputationSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::REPUTATION_SECTION, n)) return failPart(saverows::REPUTATION_SECTION.name);
    if (!readDoubles(in_, n, g_.reputation) || !savedBlocks(g_).reputation.held()) {
      return failPart(saverows::REPUTATION.name);
    }
    return true;
  }

  // The refit levels of the player's ship on the EXOTIC line of a version-16
  // file, in the ranges of an EXOHOLD line.
  static bool refitHeld(int containment, int plating) {
    return saverange::CONTAINMENT.holds(containment) && saverange::PLATING.holds(plating);
  }

  bool read(const saverows::AgentsSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::AGENTS_SECTION, n)) return failPart(saverows::AGENTS_SECTION.name);
    g_.agents.reserve(static_cast<std::size_t>(n));
    const Ship blank("loaded", 0.0, 0.0, 0.0, 0.1, -1);
    for (std::uint64_t i = 0; i < n; ++i) {
      Agent a("loaded", blank);
      Ship& s = a.ship;
      if (!readRow(saverows::AGENT, savedFields(a))) return false;
      if (!readRow(saverows::SHIP, savedFields(s))) return false;
      if (!tagged(saverows::CARGO.tag) || !readResourceList(in_, s.cargo, saverange::HELD) || !saverange::cargoHeld(s)) {
        return failPart(saverows::CARGO.name);
      }
      if (!tagged(saverows::FUEL.tag) || !readResourceList(in_, s.fuel, saverange::HELD)) return failPart(saverows::FUEL.name);
      if (!tagged(saverows::PROPELLANT.tag) || !readResourceList(in_, s.propellant, saverange::HELD)) {
        return failPart(saverows::PROPELLANT.name);
      }
      if (!tagged(saverows::MODULES.tag) || !readIntList(in_, s.modules)) return failPart(saverows::MODULES.name);
      if (version_ >= 16) {
        constexpr std::size_t amounts = HOLD_AMOUNT_FIELDS;
        if (!tagged(saverows::EXOTIC_HOLD.tag) || !readFields<0, amounts>(in_, savedHoldFields(a))) {
          return failPart(saverows::EXOTIC_HOLD.name);
        }
        if (version_ >= 17 && !readFields<amounts>(in_, savedHoldFields(a))) return failPart(saverows::EXOTIC_HOLD.rest);
        // The hold fits the room of the bays just read (a version-16 file
        // gives the player's levels only on its EXOTIC line).
        if (version_ >= 17 && !saverange::exoticsHeld(s)) return failPart(saverows::EXOTIC_HOLD.name);
      }
      g_.agents.push_back(std::move(a));
    }
    return true;
  }

  bool read(const saverows::KnowledgeSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::KNOWLEDGE_SECTION, n)) return failPart(saverows::KNOWLEDGE_SECTION.name);
    g_.resizeFactionKnowledge();
    const int stars = g_.starCount();
    std::vector<double> prices, supply, demand;
    for (std::uint64_t i = 0; i < n; ++i) {
      int f = 0, s = 0;
      FactionStarKnowledge sk;
      FactionMarketKnowledge mk;
      if (!tagged(saverows::STAR_KNOWLEDGE.tag) || !in_.fields(f, s) || !readFields(in_, savedFields(sk)) ||
          !readFields(in_, savedFields(mk))) {
        return failPart(saverows::STAR_KNOWLEDGE.name);
      }
      if (!g_.validFaction(f) || !g_.validStar(s)) return fail("load failed: knowledge index");
      const std::size_t pair = static_cast<std::size_t>(f) * stars + s;
      g_.factionStarKnowledge[pair] = sk;
      g_.factionMarketKnowledge[pair] = mk;
      if (!mk.known) continue;
      if (!readDoubleVector(in_, "KP", prices, saverange::REPORTED_MARKET) ||
          !readDoubleVector(in_, "KS", supply, saverange::REPORTED_MARKET) ||
          !readDoubleVector(in_, "KD", demand, saverange::REPORTED_MARKET)) {
        return failPart(saverows::KNOWN_MARKET.name);
      }
      g_.storeKnownMarketRow(f, s, shared(prices), shared(supply), shared(demand));
    }
    return true;
  }

  // Lists with equal values share one payload, as the running game shares a
  // report's lists between every star that keeps them.
  SharedDoubles shared(std::vector<double>& values) {
    if (values.empty()) return SharedDoubles();
    std::string key(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
    auto it = payloads_.find(key);
    if (it != payloads_.end()) return SharedDoubles(it->second);
    auto payload = std::make_shared<const std::vector<double>>(std::move(values));
    values.clear();
    payloads_.emplace(std::move(key), payload);
    return SharedDoubles(payload);
  }

  bool read(const saverows::PlayerKnowledgeSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::PLAYER_KNOWLEDGE_SECTION, n)) return failPart(saverows::PLAYER_KNOWLEDGE_SECTION.name);
    for (std::uint64_t i = 0; i < n; ++i) {
      int s = 0;
      FactionStarKnowledge k;
      if (!tagged(saverows::PLAYER_KNOWLEDGE.tag) || !in_.readInt(s) || !readFields<1>(in_, savedFields(k)) || !g_.validStar(s) ||
          static_cast<std::size_t>(s) >= g_.playerKnowledge.size()) {
        return failPart(saverows::PLAYER_KNOWLEDGE.name);
      }
      k.known = true;
      g_.playerKnowledge[s] = k;
    }
    return true;
  }

  // New events take ids above every loaded one; at the top there are none
  // left (no id wraps round).
  void raiseSignalId(std::uint64_t id) {
    if (id < g_.nextSignalId) return;
    g_.nextSignalId = id < SIGNAL_ID_LIMIT ? id + 1 : SIGNAL_ID_LIMIT;
  }

  bool read(const saverows::SignalsSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::SIGNALS_SECTION, n)) return failPart(saverows::SIGNALS_SECTION.name);
    std::vector<SignalPacket> packets;
    packets.reserve(static_cast<std::size_t>(n));
    std::vector<double> prices, supply, demand;
    for (std::uint64_t i = 0; i < n; ++i) {
      SignalPacket p;
      if (!readRow(saverows::SIGNAL, savedFields(p))) return false;
      if (!readDoubleVector(in_, "MP", prices, saverange::REPORTED_MARKET) ||
          !readDoubleVector(in_, "MS", supply, saverange::REPORTED_MARKET) ||
          !readDoubleVector(in_, "MD", demand, saverange::REPORTED_MARKET)) {
        return failPart(saverows::SIGNAL_PAYLOAD.name);
      }
      p.prices = shared(prices);
      p.supplyPressure = shared(supply);
      p.demandPressure = shared(demand);
      raiseSignalId(p.eventId);
      packets.push_back(std::move(p));
    }
    // The file holds the queue in its own order, equal arrivals included;
    // the queue keeps that order, so the game goes on as the saved one.
    g_.pendingSignals.assign(packets);
    return true;
  }

  bool read(const saverows::SignalMemorySection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::SIGNAL_MEMORY_SECTION, n)) return failPart(saverows::SIGNAL_MEMORY_SECTION.name);
    g_.signalMemory.assign(static_cast<std::size_t>(starCount_), {});
    std::vector<double> prices, supply, demand;
    for (std::uint64_t i = 0; i < n; ++i) {
      SignalMemoryRecord r;
      int star = 0;
      if (!tagged(saverows::SIGNAL_MEMORY.tag) || !in_.readInt(star) || !readFields(in_, savedFields(r))) {
        return failPart(saverows::SIGNAL_MEMORY.name);
      }
      if (!readDoubleVector(in_, "SMP", prices, saverange::REPORTED_MARKET) ||
          !readDoubleVector(in_, "SMS", supply, saverange::REPORTED_MARKET) ||
          !readDoubleVector(in_, "SMD", demand, saverange::REPORTED_MARKET)) {
        return failPart(saverows::SIGNAL_MEMORY_PAYLOAD.name);
      }
      if (!g_.validStar(star) || static_cast<std::size_t>(star) >= g_.signalMemory.size() ||
          !g_.validFaction(r.addresseeFaction) || !g_.validStar(r.subjectStar)) {
        return fail("load failed: signal memory index");
      }
      raiseSignalId(r.eventId);
      std::vector<SignalMemoryRecord>& list = g_.signalMemory[star];
      if (static_cast<int>(list.size()) >= SIGNAL_MEMORY_LIMIT) continue;
      r.prices = shared(prices);
      r.supplyPressure = shared(supply);
      r.demandPressure = shared(demand);
      list.push_back(std::move(r));
    }
    return true;
  }

  // ---- later sections ----

  bool read(const saverows::MarketEventsSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::MARKET_EVENTS_SECTION, n)) return failPart(saverows::MARKET_EVENTS_SECTION.name);
    g_.marketEvents.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      MarketEvent e;
      if (!tagged(saverows::MARKET_EVENT.tag) || !readFields(in_, savedFields(e))) {
        return failPart(saverows::MARKET_EVENT.name);
      }
      if (!readIntList(in_, e.elements)) return failPart(saverows::MARKET_EVENT.rest);
      g_.marketEvents.push_back(std::move(e));
    }
    return true;
  }

  bool read(const saverows::LocalClaimsSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::LOCAL_CLAIMS_SECTION, n) || !readFields(in_, savedClaimsLineFields(g_))) {
      return failPart(saverows::LOCAL_CLAIMS_SECTION.name);
    }
    g_.localClaims.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      LocalClaims c;
      constexpr std::size_t head = CLAIM_HEAD_FIELDS;
      if (!tagged(saverows::LOCAL_CLAIM.tag) || !readFields<0, head>(in_, savedFields(c))) return failPart(saverows::LOCAL_CLAIM.name);
      if (version_ >= 21 && !readFields<head>(in_, savedFields(c))) return failPart(saverows::LOCAL_CLAIM.rest);
      g_.localClaims.push_back(c);
    }
    return true;
  }

  bool read(const saverows::SharesSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::SHARES_SECTION, n, g_.factionCursor)) {
      return failPart(saverows::SHARES_SECTION.name);
    }
    g_.factionCursor = reducedCursor(g_.factionCursor, g_.factions.size());
    g_.resizeShareBooks();
    for (std::uint64_t i = 0; i < n; ++i) {
      double value = 0.0, income = 0.0, time = 0.0, held = 0.0, cost = 0.0;
      if (!readRow(saverows::SHARE_ENTRY, savedShareFields(value, income, time, held, cost))) return false;
      if (i >= g_.shareBookValue.size()) continue;
      g_.shareBookValue[i] = value;
      g_.shareIncome[i] = income;
      g_.shareBookTime[i] = time;
      g_.playerShares[i] = held;
      g_.playerShareCost[i] = cost;
    }
    return true;
  }

  bool read(const saverows::LicenceBookSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::LICENCE_BOOK_SECTION, n)) return failPart(saverows::LICENCE_BOOK_SECTION.name);
    g_.resizeFactionLicence();
    for (std::uint64_t i = 0; i < n; ++i) {
      TradingLicence l;
      if (!readRow(saverows::LICENCE_ROW, savedFields(l))) return false;
      if (i < g_.licenceBook.size()) g_.licenceBook[i] = l;
    }
    return true;
  }

  bool read(const saverows::BuyClockSection<Game>&) {
    std::uint64_t b = 0, f = 0;
    if (!section(saverows::BUY_CLOCK_SECTION, b) || !in_.readCount(f)) return failPart(saverows::BUY_CLOCK_SECTION.name);
    if (!readDoubles(in_, b, g_.buyClock) || !savedBlocks(g_).buyClock.held()) return failPart(saverows::BUY_CLOCK.name);
    if (!readDoubles(in_, f, g_.fleetClock) || !savedBlocks(g_).fleetClock.held()) {
      return failPart(saverows::FLEET_CLOCK.name);
    }
    return true;
  }

  bool read(const saverows::FactionSharesSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::FACTION_SHARES_SECTION, n, g_.systemScanCursor)) {
      return failPart(saverows::FACTION_SHARES_SECTION.name);
    }
    g_.systemScanCursor = reducedCursor(g_.systemScanCursor, g_.cluster.stars.size());
    if (!readDoubles(in_, n, g_.factionShares) || !savedBlocks(g_).factionShares.held()) {
      return failPart(saverows::FACTION_SHARE.name);
    }
    return true;
  }

  bool read(const saverows::ExoticSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::EXOTIC_SECTION, n)) return failPart(saverows::EXOTIC_SECTION.name);
    if (version_ == 16) {
      int containment = 0, plating = 0;
      if (!in_.fields(containment, plating)) return fail("load failed: legacy refit");
      // Levels with no player's ship to take them are dropped unchecked.
      if (g_.validAgent(g_.playerAgent)) {
        if (!refitHeld(containment, plating)) return fail("load failed: legacy refit");
        g_.agents[g_.playerAgent].ship.containmentLevel = containment;
        g_.agents[g_.playerAgent].ship.platingLevel = plating;
      }
    } else if (!in_.readInt(g_.forgedCores) || !saverange::forgedCoresHeld(g_.forgedCores, g_.chromocoreCount)) {
      return failPart(saverows::FORGED_CORES.name);
    }
    g_.exoticStocks.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      ExoticStock e;
      if (!readRow(saverows::EXOTIC_ENTRY, savedFields(e))) return false;
      g_.exoticStocks.push_back(e);
    }
    return true;
  }

  bool read(const saverows::RescuersSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::RESCUERS_SECTION, n)) return failPart(saverows::RESCUERS_SECTION.name);
    // A row for an index beyond the agents is read into an agent of its own
    // and dropped.
    Agent dropped("dropped", Ship("dropped", 0.0, 0.0, 0.0, 0.1, -1));
    for (std::uint64_t i = 0; i < n; ++i) {
      std::uint64_t index = 0;
      if (!tagged(saverows::RESCUE.tag) || !in_.readU64(index)) return failPart(saverows::RESCUE.name);
      Agent& a = index < g_.agents.size() ? g_.agents[index] : dropped;
      if (!readFields(in_, savedRescueFields(a))) return failPart(saverows::RESCUE.name);
    }
    return true;
  }

  bool read(const saverows::MarketClockSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::MARKET_CLOCK_SECTION, n) || !readFields(in_, savedMarketClockLineFields(g_))) {
      return failPart(saverows::MARKET_CLOCK_SECTION.name);
    }
    if (!readDoubles(in_, n, g_.marketClock) || !savedBlocks(g_).marketClock.held() ||
        !saverange::marketClocksHeld(g_.marketClock, g_.time)) {
      return failPart(saverows::MARKET_CLOCK_ROW.name);
    }
    clockCount_ = n;
    return true;
  }

  bool read(const saverows::LeanSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::LEAN_SECTION, n)) return failPart(saverows::LEAN_SECTION.name);
    g_.researchLean.assign(7, 0.0);
    for (std::uint64_t i = 0; i < n; ++i) {
      double v = 0.0;
      if (!in_.readDouble(v) || !savedBlocks(g_).lean.range.holds(v)) return failPart(saverows::RESEARCH_LEAN.name);
      if (i < 7) g_.researchLean[i] = v;
    }
    return true;
  }

  bool read(const saverows::MarketStateSection<Game>&) {
    std::uint64_t n = 0;
    if (!section(saverows::MARKET_STATE_SECTION, n)) return failPart(saverows::MARKET_STATE_SECTION.name);
    for (std::uint64_t i = 0; i < n; ++i) {
      MarketState state;
      if (!readFields(in_, savedStateFields(state))) return failPart(saverows::MARKET_STATE.name);
      // Applied to the markets once they are seeded (buildWorld).
      if (i < g_.markets.size()) marketStates_.push_back(state);
    }
    marketClockComplete_ = clockCount_ == g_.markets.size();
    return true;
  }

  SaveReader& in_;
  Game& g_;
  std::mt19937& engine_;
  int version_ = 0;
  std::uint64_t starCount_ = 0;
  std::string message_ = "load failed";
  TradingLicence stagedLicence_;
  std::uint64_t clockCount_ = 0;
  bool marketClockComplete_ = false;
  std::size_t marketsInPieces_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<double>>> payloads_;
  std::vector<std::string> generatedNames_;
  std::vector<MarketState> marketStates_;
};

// An index into a list of `count` records.
bool indexIn(int i, std::size_t count) { return i >= 0 && static_cast<std::size_t>(i) < count; }
// The same, or -1 for none.
bool indexOrNone(int i, std::size_t count) { return i == -1 || indexIn(i, count); }
bool allIn(const std::vector<int>& list, std::size_t count) {
  return std::all_of(list.begin(), list.end(), [count](int i) { return indexIn(i, count); });
}

// True when no two contracts share an id: a job is found by its id, and its
// JOBX row goes to the job with the row's id. The game issues ids in rising
// order, so a list in that order answers at once.
bool contractIdsUnique(const std::vector<Contract>& contracts) {
  const auto notRising = [](const Contract& a, const Contract& b) { return a.id >= b.id; };
  if (std::adjacent_find(contracts.begin(), contracts.end(), notRising) == contracts.end()) return true;
  std::vector<int> ids;
  ids.reserve(contracts.size());
  for (const Contract& c : contracts) ids.push_back(c.id);
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

}  // namespace

const char* saveIndexProblem(const Game& g) {
  const std::size_t stars = g.cluster.stars.size();
  const std::size_t factions = g.factions.size();
  const std::size_t agents = g.agents.size();
  const std::size_t elements = elementCount();
  if (!indexOrNone(g.playerAgent, agents) || !indexOrNone(g.playerFaction, factions)) {
    return "load failed: time";
  }
  if (!indexOrNone(g.clearingHouse, factions)) return "load failed: licence";
  for (const ClusterStar& s : g.cluster.stars) {
    if (!indexOrNone(s.owner, factions) || !indexOrNone(s.siegeFaction, factions)) {
      return "load failed: star";
    }
  }
  for (const Faction& f : g.factions) {
    if (!indexOrNone(f.homeStar, stars)) return "load failed: faction";
    if (!allIn(f.controlled, stars) || !allIn(f.fleets, agents)) return "load failed: faction lists";
    for (const FactionOrder& o : f.orders) {
      if (!indexOrNone(o.fromStar, stars) || !indexOrNone(o.targetStar, stars)) {
        return "load failed: order";
      }
    }
  }
  // A colony is founded at a star for a faction and changes hands only to
  // another faction.
  for (const Colony& c : g.colonies) {
    if (!indexIn(c.star, stars) || !indexIn(c.owner, factions)) return "load failed: colony state";
  }
  for (const Contract& c : g.contracts) {
    if (!indexOrNone(c.issuerFaction, factions) || !indexOrNone(c.originStar, stars) ||
        !indexOrNone(c.targetStar, stars) || !indexOrNone(c.targetAgent, agents) ||
        !indexOrNone(c.element, elements) || !indexOrNone(c.takerAgent, agents)) {
      return "load failed: contract";
    }
    if (!allIn(c.carriers, agents)) return "load failed: job carriers";
  }
  if (!contractIdsUnique(g.contracts)) return "load failed: contract";
  const std::size_t drives = driveDefs().size();
  const std::size_t modules = moduleDefs().size();
  const std::size_t beacons = g.distressBeacons.size();
  for (const Agent& a : g.agents) {
    if (!indexOrNone(a.star, stars) || !indexOrNone(a.homeStar, stars) || !indexOrNone(a.journeyTarget, stars)) {
      return "load failed: agent";
    }
    const Ship& s = a.ship;
    // A leg's star, or -1 none, -2 drifting, -3 answering a distress call.
    const bool destination = s.destination >= -3 && (s.destination < 0 || indexIn(s.destination, stars));
    if (!indexIn(s.driveIndex, drives) || !indexOrNone(s.owner, factions) || !destination) {
      return "load failed: ship";
    }
    if (!allIn(s.modules, modules)) return "load failed: modules";
    if (!indexOrNone(a.rescueTarget, beacons) || !indexOrNone(a.rescueAux, stars)) {
      return "load failed: rescuer row";
    }
  }
  for (const DistressBeacon& b : g.distressBeacons) {
    if (!indexIn(b.strandedAgent, agents) || !indexOrNone(b.rescuerAgent, agents)) {
      return "load failed: distress beacon";
    }
  }
  for (const ExoticStock& e : g.exoticStocks) {
    if (!indexIn(e.star, stars)) return "load failed: exotic entry";
  }
  for (const LocalClaims& c : g.localClaims) {
    if (!indexOrNone(c.star, stars)) return "load failed: local claim entry";
  }
  for (const CreditFloat& c : g.creditFloats) {
    if (!indexIn(c.faction, factions)) return "load failed: credit float entry";
  }
  for (const MarketEvent& e : g.marketEvents) {
    if (!indexIn(e.market, g.markets.size())) return "load failed: market event";
    if (!allIn(e.elements, elements)) return "load failed: market event elements";
  }
  for (const Anomaly& a : g.anomalies) {
    if (!indexOrNone(a.star, stars) || !indexOrNone(a.element, elements)) return "load failed: anomaly";
  }
  return nullptr;
}


SaveReadResult readSaveText(SaveReader& in, Game& game, std::mt19937& engine) {
  Loader loader(in, game, engine);
  return loader.run();
}

namespace {

void releaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

bool Game::loadFromFile(const std::string& path) {
  // Only a regular file is read; a folder, a FIFO or a device is a file that
  // cannot be opened. A read error ends the input early, so the load fails
  // at the section it was reading.
  std::uint64_t size = 0;
  FileProblem problem;
  std::FILE* file = openRegularStream(path, &size, &problem);
  if (file == nullptr) {
    statusText = "load failed" + fileProblemText(problem, false);
    return false;
  }
  SaveReader in([file](char* bytes, std::size_t n) { return std::fread(bytes, 1, n, file); }, size);
  const bool ok = loadFromReader(in, path);
  std::fclose(file);
  return ok;
}

bool Game::loadFromReader(SaveReader& in, const std::string& path) {
  SaveReadResult result;
  {
    Game next;
    std::mt19937 engine;  // default seed 5489 until the RNG line replaces it whole
    result = readSaveText(in, next, engine);
    if (result.ok) {
      // The finish. The running game's route table is handed over: when the
      // loaded stars are the same it is kept and only restamped.
      next.routeTable = routeTable;
      *this = std::move(next);
      rng = engine;
    }
  }
  // The second game read from the file is gone by now, most of it in blocks
  // the allocator would otherwise keep for this process: give them back.
  releaseFreedMemory();
  if (!result.ok) {
    // Nothing else changed: not the game, the generator, the price level,
    // the route table or the translator's star names.
    statusText = result.message;
    return false;
  }
  // The translator learns the generated names, then the file's own.
  I18N::clearProperNouns();
  for (const std::string& name : result.generatedNames) registerStarName(name);
  cluster.registerNames();
  for (const Faction& f : factions) registerFactionName(f.name);
  const std::size_t stars = cluster.stars.size();
  if (signalMemory.size() != stars) signalMemory.assign(stars, {});
  if (!result.marketClockComplete) {
    marketClock.assign(markets.size(), time - 1.0);
    marketCursor = 0;
    marketCarry = 0.0;
  }
  marketSetClusterLevel(clusterLevel);
  for (Agent& a : agents) a.ship.exoticHoldCapacity = 90.0 * a.ship.containmentLevel;
  // Shocks are not saved: the loaded events set them again now, so that the
  // first market pass after loading already prices every running event.
  rebuildMarketShocksFromEvents();
  rebuildRouteCache();
  searchRoutesOfHoldings();
  // The wallet check starts afresh from the loaded wallet (the save logged
  // every change before it), so a payment made before the first tick is
  // logged by it.
  journalWalletChange();
  statusText = "loaded " + I18N::dataText(path);
  return true;
}
