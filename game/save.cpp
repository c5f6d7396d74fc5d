// Saving the game: the whole state in one text file, always the newest
// version with every section, in one pass through a buffered writer.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#endif

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"
#include "game/save_rows.h"
#include "game/save_file.h"
#include "game/workers.h"
#include "text/i18n.h"
#include "text/regular_file.h"

namespace {

// Each line is written as the part of the file that a load failure would
// name (the message after "load failed: "): a value the reader would refuse
// fails the save with the same name.
void line(SaveWriter& out, const char* tag, const char* part) {
  out.part(part);
  out.put(tag);
}

// A row of a record: the tag, then the fields of its list.
template <class... Fields>
void row(SaveWriter& out, const char* tag, const char* part, const std::tuple<Fields...>& fields) {
  line(out, tag, part);
  writeFields(out, fields);
  out.endLine();
}

// A row of the save's table: the tag, then the fields of its list, its
// later fields named apart where the row names them so.
template <std::size_t N, class... Fields>
void rowOf(SaveWriter& out, const saverows::Row<N>& r, const std::tuple<Fields...>& fields) {
  static_assert(sizeof...(Fields) == N, "a field for each name of the row");
  line(out, r.tag, r.name);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((I == r.split ? out.part(r.rest) : void(), out.fields(std::get<I>(fields))), ...);
  }(std::make_index_sequence<N>{});
  out.endLine();
}

// A section's first line: the tag, the count of what follows, then any
// values the section keeps beside it.
template <class... Values>
void sectionLine(SaveWriter& out, const char* tag, const char* part, std::size_t count, const Values&... values) {
  line(out, tag, part);
  out.fields(static_cast<std::uint64_t>(count), values...);
  out.endLine();
}

// The same for a section of the save's table.
template <class... Values>
void sectionLine(SaveWriter& out, const saverows::Section& section, std::size_t count, const Values&... values) {
  sectionLine(out, section.tag, section.name, count, values...);
}

// A section's first line whose values after the count are a field list.
template <class... Fields>
void sectionLineOf(SaveWriter& out, const char* tag, const char* part, std::size_t count,
                   const std::tuple<Fields...>& fields) {
  line(out, tag, part);
  out.fields(static_cast<std::uint64_t>(count));
  writeFields(out, fields);
  out.endLine();
}

// A block's values out of its range fail the save with the block's part.
template <class V>
void checkBlock(SaveWriter& out, const SavedEach<V>& block, const char* part) {
  if (!block.held()) out.refuse(part);
}

// The TIME row's fields with the status line as the player read it: the
// marks that keep a path or a name from being translated belong to the
// translator, not to the file. The line is a text the game composed.
template <class... Fields>
auto timeFieldsAsShown(const std::tuple<Fields...>& fields, const std::string& status) {
  static_assert(sizeof...(Fields) == TIME_STATUS_FIELD + 1, "the status line is the TIME row's last field");
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::tuple_cat(std::tie(std::get<I>(fields)...), std::make_tuple(savefields::composed(status)));
  }(std::make_index_sequence<TIME_STATUS_FIELD>{});
}

// A resource list on a line of its own under the tag, its amounts held.
void heldLine(SaveWriter& out, const char* tag, const char* part, const std::vector<Resource>& list) {
  line(out, tag, part);
  out.blank();
  writeResourceList(out, list, saverange::HELD);
  out.endLine();
}

// The checks that join several fields come after the values, so that a value
// that is no number fails the save as such first.
void writeMarket(SaveWriter& out, const Market& m) {
  rowOf(out, saverows::MARKET, savedFields(m));
  if (!saverange::marketListsHeld(m)) out.refuse(saverows::MARKET.rest);
}

// The markets are nearly all of a save's bytes: their text is made side by
// side in pieces of a few dozen markets and written in market order, so the
// file is the same as one written market by market. Pieces are taken in
// order by every worker, each into one of a ring of buffers (a piece waits
// only for the buffer's last piece to reach the file); whoever finishes the
// piece the file waits for writes it and every finished piece after it,
// while the others go on making pieces. No worker waits for a whole batch.
void writeMarkets(const Game& g, SaveWriter& out) {
  constexpr std::size_t PIECE = 64;  // markets per piece, about 0.8 MB of text
  const std::size_t n = g.markets.size();
  const std::size_t pieces = (n + PIECE - 1) / PIECE;
  if (pieces <= 1) {
    for (const Market& m : g.markets) writeMarket(out, m);
    return;
  }
  const std::size_t ring = std::min(pieces, 2 * static_cast<std::size_t>(std::max(2, usableProcessors())));
  std::vector<std::unique_ptr<SaveWriter>> texts;
  for (std::size_t i = 0; i < ring; ++i) texts.push_back(std::make_unique<SaveWriter>());
  std::mutex lock;
  std::condition_variable written;  // a piece reached the file
  std::vector<char> made(pieces, 0);
  std::size_t nextToWrite = 0;
  bool writing = false;
  runOnWorkers(static_cast<int>(pieces), 0, 1, [&](int item) {
    const std::size_t piece = static_cast<std::size_t>(item);
    SaveWriter& text = *texts[piece % ring];
    {
      std::unique_lock<std::mutex> hold(lock);
      written.wait(hold, [&] { return piece < nextToWrite + ring; });
    }
    text.clear();
    text.limitDoubles(out.doubleLimit());
    const std::size_t to = std::min(n, (piece + 1) * PIECE);
    for (std::size_t i = piece * PIECE; i < to; ++i) writeMarket(text, g.markets[i]);
    std::unique_lock<std::mutex> hold(lock);
    made[piece] = 1;
    if (writing) return;  // the writer takes this piece when its turn comes
    writing = true;
    while (nextToWrite < pieces && made[nextToWrite] != 0) {
      const SaveWriter& next = *texts[nextToWrite % ring];
      hold.unlock();
      // A piece that could not be written (a value that is no number) fails
      // the whole save.
      out.put(next.text());
      if (!next.good()) out.refuse(next.failedPart());
      hold.lock();
      ++nextToWrite;
      written.notify_all();
    }
    writing = false;
  });
}

// Writes the sections of the save's table (game/save_rows.h), each as its
// shape says.
class SectionWriter {
 public:
  SectionWriter(Game& g, SaveWriter& out) : g_(g), out_(out) {}

  // A list of records, one row each.
  template <std::size_t N, class Records, class ListOf, std::size_t L, class LineOf>
  void operator()(const saverows::ListSection<N, Records, ListOf, L, LineOf>& s) {
    if constexpr (L > 0) {
      sectionLineOf(out_, s.section.tag, s.section.name, s.records.size(), s.lineOf(s.game()));
    } else {
      sectionLine(out_, s.section.tag, s.section.name, s.records.size());
    }
    for (const auto& record : s.records) fieldsRow(s.row, s.listOf(record));
  }
  // A line of the game's own figures.
  template <std::size_t N, class G, class ListOf>
  void operator()(const saverows::LineSection<N, G, ListOf>& s) {
    fieldsRow(s.row, s.listOf(s.g));
  }

  void operator()(const saverows::HeadSection<Game>&) {
    line(out_, saverows::HEAD_SECTION.tag, saverows::HEAD_SECTION.name);
    out_.fields(SAVE_VERSION, static_cast<std::uint64_t>(g_.cluster.stars.size()));
    out_.endLine();
    // Larger worlds than a file may hold are refused by the reader.
    if (g_.cluster.stars.size() > SAVE_MAX_STARS) out_.refuse("version");
    if (g_.factions.size() > SAVE_MAX_FACTIONS) out_.refuse("factions");
    out_.limitDoubles(SAVE_VALUE_LIMIT);

    row(out_, "SEED", "seed", std::tie(g_.seed));

    std::array<std::uint32_t, MT_STATE_WORDS> words{};
    std::uint32_t index = 0;
    rngState(rng, words, index);
    line(out_, "RNG ", "rng");
    for (std::uint32_t w : words) {
      out_.putU32(w);
      out_.blank();
    }
    out_.putU32(index);
    out_.endLine();
  }

  void operator()(const saverows::TimeSection<Game>&) {
    fieldsRow(saverows::TIME, timeFieldsAsShown(savedTimeFields(std::as_const(g_)), I18N::plainText(g_.statusText)));
  }

  void operator()(const saverows::LicenceSection<Game>&) {
    fieldsRow(saverows::LICENCE, savedLicenceLineFields(g_.licenceOf(g_.playerFaction), std::as_const(g_)));
  }

  void operator()(const saverows::StarsSection<Game>&) {
    sectionLine(out_, saverows::STARS_SECTION, g_.cluster.stars.size());
    for (const ClusterStar& s : g_.cluster.stars) fieldsRow(saverows::STAR, savedFields(s));
  }

  void operator()(const saverows::MarketsSection<Game>&) {
    sectionLine(out_, saverows::MARKETS_SECTION, g_.markets.size());
    writeMarkets(g_, out_);
  }

  void operator()(const saverows::FactionsSection<Game>&) {
    using namespace saverows;
    sectionLine(out_, FACTIONS_SECTION, g_.factions.size());
    for (const Faction& f : g_.factions) {
      fieldsRow(FACTION, savedFields(f));
      line(out_, "CONTROLLED ", FACTION_LISTS.name);
      writeIntList(out_, f.controlled);
      out_.endLine();
      out_.put("FLEETS ");
      writeIntList(out_, f.fleets);
      out_.endLine();
      (*this)(ordersOf(f));
    }
  }

  void operator()(const saverows::RelationsSection<Game>&) {
    row(out_, saverows::RELATION.tag, saverows::RELATION.name, std::tie(g_.relations));
  }

  void operator()(const saverows::ColoniesSection<Game>&) {
    using namespace saverows;
    sectionLine(out_, COLONIES_SECTION, g_.colonies.size());
    for (const Colony& c : g_.colonies) {
      fieldsRow(COLONY, savedFields(c));
      heldLine(out_, STOCKPILE.tag, STOCKPILE.name, c.stockpile);
      (*this)(queueOf(c));
    }
  }

  void operator()(const saverows::JobExtraSection<Game>&) {
    sectionLine(out_, saverows::JOBEXTRA_SECTION, g_.contracts.size());
    for (const Contract& c : g_.contracts) fieldsRow(saverows::JOB_TIER, savedExtraFields(c));
  }

  void operator()(const saverows::ReputationSection<Game>&) {
    const char* part = saverows::REPUTATION.name;
    sectionLine(out_, saverows::REPUTATION_SECTION.tag, part, g_.reputation.size());
    for (double v : g_.reputation) {
      out_.putDouble(v);
      out_.endLine();
    }
    checkBlock(out_, savedBlocks(std::as_const(g_)).reputation, part);
  }

  // Every hull with its ship, holds, modules and exotic hold.
  void operator()(const saverows::AgentsSection<Game>&) {
    using namespace saverows;
    sectionLine(out_, AGENTS_SECTION, g_.agents.size());
    for (const Agent& a : g_.agents) {
      const Ship& s = a.ship;
      fieldsRow(AGENT, savedFields(a));
      fieldsRow(SHIP, savedFields(s));
      heldLine(out_, CARGO.tag, CARGO.name, s.cargo);
      if (!saverange::cargoHeld(s)) out_.refuse(CARGO.name);
      heldLine(out_, FUEL.tag, FUEL.name, s.fuel);
      heldLine(out_, PROPELLANT.tag, PROPELLANT.name, s.propellant);
      line(out_, "MODULES ", MODULES.name);
      writeIntList(out_, s.modules);
      out_.endLine();
      fieldsRow(EXOTIC_HOLD, savedHoldFields(a));
      if (!saverange::exoticsHeld(s)) out_.refuse(EXOTIC_HOLD.name);
    }
  }

  // The pairs where a faction knows the star's owner or its market, counted
  // first.
  void operator()(const saverows::KnowledgeSection<Game>&) {
    using namespace saverows;
    const Game& g = g_;
    const std::size_t stars = g.cluster.stars.size();
    const std::size_t pairs = std::min({g.factions.size() * stars, g.factionStarKnowledge.size(),
                                        g.factionMarketKnowledge.size()});
    std::size_t knownPairs = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
      if (g.factionStarKnowledge[i].known || g.factionMarketKnowledge[i].known) ++knownPairs;
    }
    sectionLine(out_, KNOWLEDGE_SECTION, knownPairs);
    const std::size_t elements = elementCount();
    // A part not known is written as the unknown entry.
    const FactionStarKnowledge unknownStar;
    const FactionMarketKnowledge unknownMarket;
    for (std::size_t i = 0; i < pairs; ++i) {
      const FactionStarKnowledge& sk = g.factionStarKnowledge[i];
      const FactionMarketKnowledge& mk = g.factionMarketKnowledge[i];
      if (!sk.known && !mk.known) continue;
      const int f = static_cast<int>(i / stars);
      const int s = static_cast<int>(i % stars);
      line(out_, STAR_KNOWLEDGE.tag, STAR_KNOWLEDGE.name);
      out_.fields(static_cast<std::uint64_t>(f), static_cast<std::uint64_t>(s));
      writeFields(out_, savedFields(sk.known ? sk : unknownStar));
      writeFields(out_, savedFields(mk.known ? mk : unknownMarket));
      out_.endLine();
      if (!mk.known) continue;
      out_.part(KNOWN_MARKET.name);
      // A full row is written from its shared list (formatted once however
      // many pairs share it); a partial one through the row query.
      auto known = [&](const char* tag, const std::vector<SharedDoubles>& table,
                       std::vector<double> (Game::*full)(int, int) const) {
        if (i < table.size() && table[i].size() == elements) {
          writeDoubleVector(out_, tag, table[i], saverange::REPORTED_MARKET);
        } else {
          writeDoubleVector(out_, tag, (g.*full)(f, s), saverange::REPORTED_MARKET);
        }
      };
      known("KP", g.knownPrices, &Game::knownPriceRow);
      known("KS", g.knownSupply, &Game::knownSupplyRow);
      known("KD", g.knownDemand, &Game::knownDemandRow);
    }
  }

  void operator()(const saverows::PlayerKnowledgeSection<Game>&) {
    using namespace saverows;
    std::size_t knownStars = 0;
    for (const FactionStarKnowledge& k : g_.playerKnowledge) knownStars += k.known ? 1 : 0;
    sectionLine(out_, PLAYER_KNOWLEDGE_SECTION, knownStars);
    for (std::size_t s = 0; s < g_.playerKnowledge.size(); ++s) {
      const FactionStarKnowledge& k = g_.playerKnowledge[s];
      if (!k.known) continue;
      line(out_, PLAYER_KNOWLEDGE.tag, PLAYER_KNOWLEDGE.name);
      out_.fields(static_cast<std::uint64_t>(s));
      writeFields<1>(out_, savedFields(k));
      out_.endLine();
    }
  }

  // The reports in flight.
  void operator()(const saverows::SignalsSection<Game>&) {
    using namespace saverows;
    sectionLine(out_, SIGNALS_SECTION, g_.pendingSignals.size());
    for (const SignalPacket& p : g_.pendingSignals) {
      fieldsRow(SIGNAL, savedFields(p));
      out_.part(SIGNAL_PAYLOAD.name);
      writeDoubleVector(out_, "MP", p.prices, saverange::REPORTED_MARKET);
      writeDoubleVector(out_, "MS", p.supplyPressure, saverange::REPORTED_MARKET);
      writeDoubleVector(out_, "MD", p.demandPressure, saverange::REPORTED_MARKET);
    }
  }

  // What each star remembers of the reports that came, the records the
  // save keeps counted first.
  void operator()(const saverows::SignalMemorySection<Game>&) {
    using namespace saverows;
    std::size_t remembered = 0;
    for (std::size_t s = 0; s < g_.signalMemory.size(); ++s) {
      for (const SignalMemoryRecord& r : g_.signalMemory[s]) {
        if (shouldSaveSignalMemoryRecord(g_, static_cast<int>(s), r)) ++remembered;
      }
    }
    sectionLine(out_, SIGNAL_MEMORY_SECTION, remembered);
    for (std::size_t s = 0; s < g_.signalMemory.size(); ++s) {
      for (const SignalMemoryRecord& r : g_.signalMemory[s]) {
        if (!shouldSaveSignalMemoryRecord(g_, static_cast<int>(s), r)) continue;
        out_.part(SIGNAL_MEMORY.name);
        writeSignalMemoryRecord(out_, static_cast<int>(s), r);
      }
    }
  }

  void operator()(const saverows::MarketEventsSection<Game>&) {
    using namespace saverows;
    sectionLine(out_, MARKET_EVENTS_SECTION, g_.marketEvents.size());
    for (const MarketEvent& e : g_.marketEvents) {
      line(out_, MARKET_EVENT.tag, MARKET_EVENT.name);
      writeFields(out_, savedFields(e));
      out_.blank();
      writeIntList(out_, e.elements);
      out_.endLine();
    }
  }

  void operator()(const saverows::LocalClaimsSection<Game>&) {
    using namespace saverows;
    sectionLineOf(out_, LOCAL_CLAIMS_SECTION.tag, LOCAL_CLAIMS.name, g_.localClaims.size(),
                  savedClaimsLineFields(std::as_const(g_)));
    for (const LocalClaims& c : g_.localClaims) fieldsRow(LOCAL_CLAIM, savedFields(c));
  }

  // A row for every power, its figures 0 (or never published) where the
  // books do not reach it.
  void operator()(const saverows::SharesSection<Game>&) {
    using namespace saverows;
    const Game& g = g_;
    const std::size_t factions = g.factions.size();
    sectionLine(out_, SHARES_SECTION.tag, SHARES.name, factions, g.factionCursor);
    auto at = [](const std::vector<double>& v, std::size_t i, double fallback) {
      return i < v.size() ? v[i] : fallback;
    };
    for (std::size_t i = 0; i < factions; ++i) {
      double value = at(g.shareBookValue, i, 0.0), income = at(g.shareIncome, i, 0.0);
      double time = at(g.shareBookTime, i, BOOK_NEVER_PUBLISHED), held = at(g.playerShares, i, 0.0);
      double cost = at(g.playerShareCost, i, 0.0);
      fieldsRow(SHARE_ENTRY, savedShareFields(value, income, time, held, cost));
    }
  }

  void operator()(const saverows::LicenceBookSection<Game>&) {
    const std::size_t factions = g_.factions.size();
    sectionLine(out_, saverows::LICENCE_BOOK_SECTION, factions);
    for (std::size_t i = 0; i < factions; ++i) {
      fieldsRow(saverows::LICENCE_ROW, savedFields(std::as_const(g_.licenceOf(static_cast<int>(i)))));
    }
  }

  void operator()(const saverows::BuyClockSection<Game>&) {
    using namespace saverows;
    const Game& g = g_;
    sectionLine(out_, BUY_CLOCK_SECTION, g.buyClock.size(), static_cast<std::uint64_t>(g.fleetClock.size()));
    clockBlock(BUY_CLOCK, savedBlocks(g).buyClock);
    clockBlock(FLEET_CLOCK, savedBlocks(g).fleetClock);
  }

  void operator()(const saverows::FactionSharesSection<Game>&) {
    using namespace saverows;
    const Game& g = g_;
    sectionLine(out_, FACTION_SHARES_SECTION.tag, FACTION_SHARES.name, g.factionShares.size(), g.systemScanCursor);
    clockBlock(FACTION_SHARE, savedBlocks(g).factionShares);
  }

  void operator()(const saverows::ExoticSection<Game>&) {
    using namespace saverows;
    sectionLine(out_, EXOTIC_SECTION.tag, FORGED_CORES.name, g_.exoticStocks.size(), g_.forgedCores);
    if (!saverange::forgedCoresHeld(g_.forgedCores, g_.chromocoreCount)) out_.refuse(FORGED_CORES.name);
    for (const ExoticStock& e : g_.exoticStocks) fieldsRow(EXOTIC_ENTRY, savedFields(e));
  }

  // The hulls in a rescue or stranded, counted first.
  void operator()(const saverows::RescuersSection<Game>&) {
    using namespace saverows;
    auto rescuing = [](const Agent& a) { return a.rescueTarget >= 0 || a.strandedTime > 0.0; };
    std::size_t rescuers = 0;
    for (const Agent& a : g_.agents) rescuers += rescuing(a) ? 1 : 0;
    sectionLine(out_, RESCUERS_SECTION, rescuers);
    for (std::size_t i = 0; i < g_.agents.size(); ++i) {
      const Agent& a = g_.agents[i];
      if (!rescuing(a)) continue;
      line(out_, RESCUE.tag, RESCUE.name);
      out_.fields(static_cast<std::uint64_t>(i));
      writeFields(out_, savedRescueFields(a));
      out_.endLine();
    }
  }

  void operator()(const saverows::MarketClockSection<Game>&) {
    using namespace saverows;
    const Game& g = g_;
    sectionLineOf(out_, MARKET_CLOCK_SECTION.tag, MARKET_CLOCK.name, g.marketClock.size(),
                  savedMarketClockLineFields(g));
    clockBlock(MARKET_CLOCK_ROW, savedBlocks(g).marketClock);
    if (!saverange::marketClocksHeld(g.marketClock, g.time)) out_.refuse(MARKET_CLOCK_ROW.name);
  }

  void operator()(const saverows::LeanSection<Game>&) {
    using namespace saverows;
    line(out_, LEAN_SECTION.tag, RESEARCH_LEAN.name);
    out_.fields(static_cast<std::uint64_t>(g_.researchLean.size()));
    for (double v : g_.researchLean) out_.fields(v);
    out_.endLine();
    checkBlock(out_, savedBlocks(std::as_const(g_)).lean, RESEARCH_LEAN.name);
  }

  void operator()(const saverows::MarketStateSection<Game>&) {
    using namespace saverows;
    sectionLine(out_, MARKET_STATE_SECTION, g_.markets.size());
    out_.part(MARKET_STATE.name);
    writeMarketStateBlock(out_, g_.markets.size(),
                          [this](std::size_t i) { return savedStateFields(std::as_const(g_.markets[i])); });
  }

 private:
  template <std::size_t N, class... Fields>
  void fieldsRow(const saverows::Row<N>& r, const std::tuple<Fields...>& fields) {
    rowOf(out_, r, fields);
  }
  // A clock block's values, each in the block's range.
  template <class Block>
  void clockBlock(const saverows::Row<1>& r, const Block& block) {
    out_.part(r.name);
    writeClockBlock(out_, block.values);
    checkBlock(out_, block, r.name);
  }

  Game& g_;
  SaveWriter& out_;
};

}  // namespace

void writeSaveText(Game& game, SaveWriter& out) {
  // An index the reader would refuse fails the save with the line that holds it.
  if (const char* problem = saveIndexProblem(game)) out.refuse(problem + std::strlen("load failed: "));
  SectionWriter write(game, out);
  saverows::visitSections(game, write);
}

namespace {

// Bytes written between two requests that the disk start on them.
constexpr std::uint64_t WRITEBACK_STEP = std::uint64_t{8} << 20;

// Asks the system to start writing that range of the file to the disk,
// without waiting; where there is no such request, the final sync does it.
void startWriteback(const StagedFile& file, std::uint64_t from, std::uint64_t bytes) {
#if defined(__linux__)
  ::sync_file_range(file.descriptor(), static_cast<off64_t>(from), static_cast<off64_t>(bytes),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
  (void)from;
  (void)bytes;
#endif
}

// Writes the whole save text to the open staging file: every write and the
// last flush are checked (the sync and the close are the caller's). refused
// names the part of the file whose value the writer would not write, if any.
bool writeSaveStream(Game& game, StagedFile& file, const char*& refused) {
  // The disk starts on each few megabytes as soon as they are written, so
  // that the sync at the end waits for little more than the last of them.
  // The market rows reach the file from the workers: a failed call keeps its
  // own error in the file, whichever thread made it.
  std::uint64_t written = 0, started = 0;
  SaveWriter out([&file, &written, &started](std::string_view bytes) {
    if (!file.write(bytes)) return false;
    written += bytes.size();
    if (written - started >= WRITEBACK_STEP) {
      if (!file.flush()) return false;
      startWriteback(file, started, written - started);
      started = written;
    }
    return true;
  });
  writeSaveText(game, out);
  const bool ok = out.flush();
  refused = out.failedPart();
  return ok;
}

}  // namespace

bool Game::saveToFile(const std::string& path) {
  // The file is written beside its final name and moved into place only when
  // every byte reached the disk, so a failed save keeps the previous one; a
  // link or anything but a stale file of ours at the staging name fails it.
  // A payment the next tick would log (one made with the clock stopped) is
  // logged first, so the file holds its line: a load starts the wallet
  // check afresh.
  journalWalletChange();
  const char* refused = nullptr;
  FileProblem problem;
  const bool ok = writeFileStaged(
      path, [this, &refused](StagedFile& file) { return writeSaveStream(*this, file, refused); }, 0666, &problem);
  // A value the reader would refuse names the part of the file that holds
  // it; a refusal of the file system names what was in the way.
  statusText = ok        ? "saved " + I18N::dataText(path)
               : refused ? std::string("save failed: ") + refused
                         : "save failed" + fileProblemText(problem, true);
  return ok;
}

std::string fileProblemText(const FileProblem& problem, bool writing) {
  const std::string path = I18N::dataText(problem.path);
  switch (problem.trouble) {
    case FileTrouble::None:
      return "";
    case FileTrouble::Missing:
      // Only a load meets a file that is not there (a save makes it).
      return writing ? ": no folder for " + path : (LOAD_NO_SAVE_AT + std::strlen("load failed")) + path;
    case FileTrouble::NoFolder:
      return ": no folder for " + path;
    case FileTrouble::Folder:
      return ": " + path + " is a folder";
    case FileTrouble::NotFolder:
      return ": " + path + " is not a folder";
    case FileTrouble::Link:
      return ": " + path + " is a link";
    case FileTrouble::DeadLink:
      return ": " + path + " is a link that leads nowhere";
    case FileTrouble::Loop:
      return ": " + path + " is a loop of links";
    case FileTrouble::NotPlainFile:
      return ": " + path + " is not a plain file";
    case FileTrouble::NoPermission:
      return (writing ? ": no permission to write " : ": no permission to read ") + path;
    case FileTrouble::NoSpace:
      return ": no space left";
    case FileTrouble::TooLarge:
      return ": file too large";
    case FileTrouble::NameTooLong:
      return ": " + path + " is too long a name";
    case FileTrouble::ReadOnly:
      return ": read-only file system";
    case FileTrouble::Other:
      break;
  }
  return (writing ? ": cannot write " : ": cannot read ") + path;
}
