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

// A row of a record whose first `Split` fields and the rest are named apart
// in a failure: the tag, then the fields of its list.
template <std::size_t Split, class... Fields>
void rowInTwoParts(SaveWriter& out, const char* tag, const char* firstPart, const char* restPart,
                   const std::tuple<Fields...>& fields) {
  line(out, tag, firstPart);
  writeFields<0, Split>(out, fields);
  out.part(restPart);
  writeFields<Split>(out, fields);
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
  row(out, "MARKET", "market vectors", savedFields(m));
  if (!saverange::marketListsHeld(m)) out.refuse("market vectors");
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

void writeHeaderAndWorld(Game& g, SaveWriter& out) {
  line(out, "VANTORELLIS_SAVE 21 ", "version");
  out.putCount(g.cluster.stars.size());
  out.endLine();
  // Larger worlds than a file may hold are refused by the reader.
  if (g.cluster.stars.size() > SAVE_MAX_STARS) out.refuse("version");
  if (g.factions.size() > SAVE_MAX_FACTIONS) out.refuse("factions");
  out.limitDoubles(SAVE_VALUE_LIMIT);

  row(out, "SEED", "seed", std::tie(g.seed));

  std::array<std::uint32_t, MT_STATE_WORDS> words{};
  std::uint32_t index = 0;
  rngState(rng, words, index);
  line(out, "RNG ", "rng");
  for (std::uint32_t w : words) {
    out.putU32(w);
    out.blank();
  }
  out.putU32(index);
  out.endLine();

  row(out, "TIME", "time", timeFieldsAsShown(savedTimeFields(g), I18N::plainText(g.statusText)));

  row(out, "LICENCE", "licence", savedLicenceLineFields(g.licenceOf(g.playerFaction), g));

  sectionLine(out, "STARS", "stars", g.cluster.stars.size());
  for (const ClusterStar& s : g.cluster.stars) {
    row(out, "STAR", "star", savedFields(s));
  }

  sectionLine(out, "MARKETS", "markets", g.markets.size());
  writeMarkets(g, out);

  sectionLine(out, "FACTIONS", "factions", g.factions.size());
  for (const Faction& f : g.factions) {
    row(out, "FACTION", "faction", savedFields(f));
    line(out, "CONTROLLED ", "faction lists");
    writeIntList(out, f.controlled);
    out.endLine();
    out.put("FLEETS ");
    writeIntList(out, f.fleets);
    out.endLine();
    sectionLine(out, "ORDERS", "orders", f.orders.size());
    for (const FactionOrder& o : f.orders) {
      row(out, "ORDER", "order", savedFields(o));
    }
  }

  row(out, "RELATIONS", "relation", std::tie(g.relations));

  sectionLine(out, "COLONIES", "colonies", g.colonies.size());
  for (const Colony& c : g.colonies) {
    rowInTwoParts<COLONY_IDENTITY_FIELDS>(out, "COLONY", "colony", "colony state", savedFields(c));
    heldLine(out, "STOCKPILE", "stockpile", c.stockpile);
    sectionLine(out, "QUEUE", "queue", c.queue.size());
    for (const ConstructionItem& item : c.queue) {
      row(out, "ITEM", "item", savedFields(item));
    }
  }
}

// The jobs, the standings and the player's journal.
void writeJobsAndJournal(const Game& g, SaveWriter& out) {
  sectionLine(out, "CONTRACTS", "contracts", g.contracts.size());
  for (const Contract& c : g.contracts) {
    row(out, "CONTRACT", "contract", savedFields(c));
  }
  sectionLine(out, "JOBEXTRA", "job tiers", g.contracts.size());
  for (const Contract& c : g.contracts) {
    row(out, "JOBX", "job tier", savedExtraFields(c));
  }

  sectionLine(out, "REPUTATION", "reputation value", g.reputation.size());
  for (double v : g.reputation) {
    out.putDouble(v);
    out.endLine();
  }
  checkBlock(out, savedBlocks(g).reputation, "reputation value");

  sectionLine(out, "JOURNAL", "journal", g.journal.size());
  for (const Transaction& t : g.journal) {
    row(out, "JLINE", "journal line", savedFields(t));
  }
}

// Every hull with its ship, holds, modules and exotic hold.
void writeAgents(const Game& g, SaveWriter& out) {
  sectionLine(out, "AGENTS", "agents", g.agents.size());
  for (const Agent& a : g.agents) {
    const Ship& s = a.ship;
    row(out, "AGENT", "agent", savedFields(a));
    row(out, "SHIP", "ship", savedFields(s));
    heldLine(out, "CARGO", "cargo", s.cargo);
    if (!saverange::cargoHeld(s)) out.refuse("cargo");
    heldLine(out, "FUEL", "fuel", s.fuel);
    heldLine(out, "PROPELLANT", "propellant", s.propellant);
    line(out, "MODULES ", "modules");
    writeIntList(out, s.modules);
    out.endLine();
    rowInTwoParts<HOLD_AMOUNT_FIELDS>(out, "EXOHOLD", "exotic hold", "refit block", savedHoldFields(a));
    if (!saverange::exoticsHeld(s)) out.refuse("exotic hold");
  }
}

// Knowledge: the pairs where a faction knows the star's owner or its market,
// counted first, then what the player knows of each star.
void writeKnowledge(const Game& g, SaveWriter& out) {
  const std::size_t stars = g.cluster.stars.size();
  const std::size_t pairs = std::min({g.factions.size() * stars, g.factionStarKnowledge.size(),
                                      g.factionMarketKnowledge.size()});
  std::size_t knownPairs = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (g.factionStarKnowledge[i].known || g.factionMarketKnowledge[i].known) ++knownPairs;
  }
  sectionLine(out, "KNOWLEDGE", "knowledge", knownPairs);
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
    line(out, "K", "knowledge entry");
    out.fields(static_cast<std::uint64_t>(f), static_cast<std::uint64_t>(s));
    writeFields(out, savedFields(sk.known ? sk : unknownStar));
    writeFields(out, savedFields(mk.known ? mk : unknownMarket));
    out.endLine();
    if (!mk.known) continue;
    out.part("market knowledge");
    // A full row is written from its shared list (formatted once however many
    // pairs share it); a partial one through the row query.
    auto row = [&](const char* tag, const std::vector<SharedDoubles>& table,
                   std::vector<double> (Game::*full)(int, int) const) {
      if (i < table.size() && table[i].size() == elements) {
        writeDoubleVector(out, tag, table[i], saverange::REPORTED_MARKET);
      } else {
        writeDoubleVector(out, tag, (g.*full)(f, s), saverange::REPORTED_MARKET);
      }
    };
    row("KP", g.knownPrices, &Game::knownPriceRow);
    row("KS", g.knownSupply, &Game::knownSupplyRow);
    row("KD", g.knownDemand, &Game::knownDemandRow);
  }

  std::size_t knownStars = 0;
  for (const FactionStarKnowledge& k : g.playerKnowledge) knownStars += k.known ? 1 : 0;
  sectionLine(out, "PLAYER_KNOWLEDGE", "player knowledge", knownStars);
  for (std::size_t s = 0; s < g.playerKnowledge.size(); ++s) {
    const FactionStarKnowledge& k = g.playerKnowledge[s];
    if (!k.known) continue;
    line(out, "PK", "player knowledge entry");
    out.fields(static_cast<std::uint64_t>(s));
    writeFields<1>(out, savedFields(k));
    out.endLine();
  }
}

// The reports in flight, and what each star remembers of those that came.
void writeSignals(const Game& g, SaveWriter& out) {
  sectionLine(out, "SIGNALS", "signals", g.pendingSignals.size());
  for (const SignalPacket& p : g.pendingSignals) {
    row(out, "SIGNAL", "signal", savedFields(p));
    out.part("signal payload");
    writeDoubleVector(out, "MP", p.prices, saverange::REPORTED_MARKET);
    writeDoubleVector(out, "MS", p.supplyPressure, saverange::REPORTED_MARKET);
    writeDoubleVector(out, "MD", p.demandPressure, saverange::REPORTED_MARKET);
  }

  std::size_t remembered = 0;
  for (std::size_t s = 0; s < g.signalMemory.size(); ++s) {
    for (const SignalMemoryRecord& r : g.signalMemory[s]) {
      if (shouldSaveSignalMemoryRecord(g, static_cast<int>(s), r)) ++remembered;
    }
  }
  sectionLine(out, "SIGNAL_MEMORY", "signal memory", remembered);
  for (std::size_t s = 0; s < g.signalMemory.size(); ++s) {
    for (const SignalMemoryRecord& r : g.signalMemory[s]) {
      if (!shouldSaveSignalMemoryRecord(g, static_cast<int>(s), r)) continue;
      out.part("signal memory entry");
      writeSignalMemoryRecord(out, static_cast<int>(s), r);
    }
  }
}

// Research, market events, anomalies, news, mining, money in flight and
// local flight's claims.
void writeEventsAndClaims(const Game& g, SaveWriter& out) {
  row(out, "TECH", "tech", savedTechFields(g));

  sectionLine(out, "MARKET_EVENTS", "market events", g.marketEvents.size());
  for (const MarketEvent& e : g.marketEvents) {
    line(out, "MEV", "market event");
    writeFields(out, savedFields(e));
    out.blank();
    writeIntList(out, e.elements);
    out.endLine();
  }

  sectionLine(out, "ANOMALIES", "anomalies", g.anomalies.size());
  for (const Anomaly& a : g.anomalies) {
    row(out, "ANOM", "anomaly", savedFields(a));
  }

  sectionLine(out, "NEWS", "news", g.news.size());
  for (const NewsItem& n : g.news) {
    row(out, "NEWSITEM", "news item", savedFields(n));
  }

  row(out, "MINING", "mining", savedMiningFields(g));

  sectionLine(out, "CREDIT_FLOAT", "credit float", g.creditFloats.size());
  for (const CreditFloat& c : g.creditFloats) {
    row(out, "CF", "credit float entry", savedFields(c));
  }

  sectionLineOf(out, "LOCAL_CLAIMS", "local claims", g.localClaims.size(), savedClaimsLineFields(g));
  for (const LocalClaims& c : g.localClaims) {
    row(out, "LC", "local claim entry", savedFields(c));
  }
}

// The powers' books: shares, licences, purchase and fleet clocks, exotic
// stocks and the game's progress.
void writeBooks(const Game& g, SaveWriter& out) {
  const std::size_t factions = g.factions.size();
  sectionLine(out, "SHARES", "shares", factions, g.factionCursor);
  auto at = [](const std::vector<double>& v, std::size_t i, double fallback) {
    return i < v.size() ? v[i] : fallback;
  };
  for (std::size_t i = 0; i < factions; ++i) {
    double value = at(g.shareBookValue, i, 0.0), income = at(g.shareIncome, i, 0.0);
    double time = at(g.shareBookTime, i, BOOK_NEVER_PUBLISHED), held = at(g.playerShares, i, 0.0);
    double cost = at(g.playerShareCost, i, 0.0);
    row(out, "SH", "share entry", savedShareFields(value, income, time, held, cost));
  }

  sectionLine(out, "LICENCEBOOK", "licence book", factions);
  for (std::size_t i = 0; i < factions; ++i) {
    const TradingLicence& l = g.licenceOf(static_cast<int>(i));
    row(out, "LB", "licence row", savedFields(l));
  }

  sectionLine(out, "BUYCLOCK", "buy clock", g.buyClock.size(), static_cast<std::uint64_t>(g.fleetClock.size()));
  out.part("buy clock row");
  writeClockBlock(out, g.buyClock);
  checkBlock(out, savedBlocks(g).buyClock, "buy clock row");
  out.part("fleet clock row");
  writeClockBlock(out, g.fleetClock);
  checkBlock(out, savedBlocks(g).fleetClock, "fleet clock row");

  sectionLine(out, "FACTIONSHARES", "faction shares", g.factionShares.size(), g.systemScanCursor);
  out.part("faction share");
  writeClockBlock(out, g.factionShares);
  checkBlock(out, savedBlocks(g).factionShares, "faction share");

  sectionLine(out, "EXOTIC", "forged cores", g.exoticStocks.size(), g.forgedCores);
  if (!saverange::forgedCoresHeld(g.forgedCores, g.chromocoreCount)) out.refuse("forged cores");
  constexpr std::size_t exoticHead = EXOTIC_HEAD_FIELDS;
  for (const ExoticStock& e : g.exoticStocks) {
    line(out, "EX", "exotic entry");
    writeFields<0, exoticHead>(out, savedFields(e));
    out.part("exotic stock");
    writeFields<exoticHead>(out, savedFields(e));
    out.endLine();
  }

  row(out, "PROGRESS", "progress", savedProgressFields(g));
}

// Distress calls and their rescuers, the markets' clocks, the research lean
// and each market's state.
void writeRescuesAndClocks(const Game& g, SaveWriter& out) {
  sectionLineOf(out, "DISTRESS", "distress", g.distressBeacons.size(), savedDistressLineFields(g));
  for (const DistressBeacon& b : g.distressBeacons) {
    row(out, "DB", "distress beacon", savedFields(b));
  }

  auto rescuing = [](const Agent& a) { return a.rescueTarget >= 0 || a.strandedTime > 0.0; };
  std::size_t rescuers = 0;
  for (const Agent& a : g.agents) rescuers += rescuing(a) ? 1 : 0;
  sectionLine(out, "RESCUERS", "rescuers", rescuers);
  for (std::size_t i = 0; i < g.agents.size(); ++i) {
    const Agent& a = g.agents[i];
    if (!rescuing(a)) continue;
    line(out, "RS", "rescuer row");
    out.fields(static_cast<std::uint64_t>(i));
    writeFields(out, savedRescueFields(a));
    out.endLine();
  }

  sectionLineOf(out, "MARKETCLOCK", "market clock", g.marketClock.size(), savedMarketClockLineFields(g));
  out.part("market clock row");
  writeClockBlock(out, g.marketClock);
  checkBlock(out, savedBlocks(g).marketClock, "market clock row");
  if (!saverange::marketClocksHeld(g.marketClock, g.time)) out.refuse("market clock row");

  line(out, "LEAN", "research lean row");
  out.fields(static_cast<std::uint64_t>(g.researchLean.size()));
  for (double v : g.researchLean) out.fields(v);
  out.endLine();
  checkBlock(out, savedBlocks(g).lean, "research lean row");

  sectionLine(out, "MARKETSTATE", "market state", g.markets.size());
  out.part("market state row");
  writeMarketStateBlock(out, g.markets.size(), [&g](std::size_t i) { return savedStateFields(g.markets[i]); });
}

}  // namespace

void writeSaveText(Game& game, SaveWriter& out) {
  // An index the reader would refuse fails the save with the line that holds it.
  if (const char* problem = saveIndexProblem(game)) out.refuse(problem + std::strlen("load failed: "));
  writeHeaderAndWorld(game, out);
  writeJobsAndJournal(game, out);
  writeAgents(game, out);
  writeKnowledge(game, out);
  writeSignals(game, out);
  writeEventsAndClaims(game, out);
  writeBooks(game, out);
  writeRescuesAndClocks(game, out);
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
    case FileTrouble::Link:
      return ": " + path + " is a link";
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
