// Older save files: each version from 14 to 20 is made from a version-21
// save by taking out the sections and row fields that version lacks
// (tests/game/save_versions.h), then loaded; the table checks what each
// version gives the fields it does not hold, and that the sections the
// files are cut by are the save table's. Also the reader's row rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/save_file.h"
#include "game/save_rows.h"
#include "tests/game/save_versions.h"
#include "tests/game/save_world.h"
#include "world/market.h"

using namespace saveworld;

namespace {


Game loadText(const std::string& text, const std::string& name) {
  TempFile f(name);
  writeFile(f.path(), text);
  Game g;
  EXPECT_TRUE(g.loadFromFile(f.path())) << name << ": " << g.statusText;
  return g;
}

TEST(LoadOlderVersions, EachVersionGivesItsDefaults) {
  Game source = richWorld();
  const std::string text = saveText(source);
  const Ship& playerShip = source.agents[source.playerAgent].ship;
  const Contract& job = source.contracts[0];
  const std::size_t claims = source.localClaims.size();
  for (int version = 14; version <= 21; ++version) {
    SCOPED_TRACE(version);
    const std::string older = olderFile(text, version, playerShip.containmentLevel, playerShip.platingLevel);
    const Game g = loadText(older, "v" + std::to_string(version) + ".save");
    ASSERT_EQ(g.starCount(), source.starCount());
    const Contract& c = g.contracts[0];
    const Agent& player = g.agents[g.playerAgent];
    // Version 14: contracts keep the row defaults; no reputation or journal.
    EXPECT_EQ(c.tier, version >= 15 ? job.tier : 0.0);
    EXPECT_EQ(c.payFactor, version >= 15 ? job.payFactor : 1.0);
    EXPECT_EQ(c.carriers, version >= 15 ? job.carriers : std::vector<int32_t>{});
    EXPECT_EQ(c.targetDestroyed, version >= 17 && job.targetDestroyed);
    EXPECT_EQ(c.fuelAllowance, version >= 18 ? job.fuelAllowance : 0.0);
    EXPECT_EQ(g.reputation.size(), version >= 15 ? source.reputation.size() : 0u);
    EXPECT_EQ(g.journal.size(), version >= 15 ? source.journal.size() : 0u);
    // EXOHOLD, and the refit levels of version 16 from the EXOTIC line.
    EXPECT_EQ(player.ship.antimatter, version >= 16 ? playerShip.antimatter : 0.0);
    EXPECT_EQ(g.agents[1].autoTrade, version >= 17);
    EXPECT_EQ(player.ship.containmentLevel, version >= 16 ? playerShip.containmentLevel : 0);
    EXPECT_EQ(player.ship.platingLevel, version >= 16 ? playerShip.platingLevel : 0);
    for (const Agent& a : g.agents) EXPECT_EQ(a.ship.exoticHoldCapacity, 90.0 * a.ship.containmentLevel);
    // LOCAL_CLAIMS, SHARES, EXOTIC.
    EXPECT_EQ(g.localClaims.size(), version >= 16 ? claims : 0u);
    if (version >= 16 && claims > 0) {
      EXPECT_EQ(g.localClaims[0].minedMass, version >= 21 ? source.localClaims[0].minedMass : 0.0);
      EXPECT_EQ(g.localClaims[0].radioClaimed, source.localClaims[0].radioClaimed);
    }
    EXPECT_EQ(g.shieldFraction, version >= 16 ? source.shieldFraction : 1.0);
    EXPECT_EQ(g.playerShares.size(), version >= 16 ? source.factions.size() : 0u);
    EXPECT_EQ(g.factionCursor, version >= 16 ? source.factionCursor : 0);
    EXPECT_EQ(g.exoticStocks.size(), version >= 16 ? source.exoticStocks.size() : 0u);
    EXPECT_EQ(g.forgedCores, version >= 17 ? source.forgedCores : 0);
    // LICENCEBOOK: before 19 only the player's entry, from the LICENCE line.
    EXPECT_EQ(g.licenceOf(g.playerFaction).renewals, source.licenceOf(source.playerFaction).renewals);
    EXPECT_EQ(g.licenceOf(0).paid, version >= 19 ? 77.0 : 0.0);
    EXPECT_EQ(g.systemScanCursor, version >= 19 ? source.systemScanCursor : 0);
    // PROGRESS, DISTRESS and RESCUERS.
    EXPECT_EQ(g.enteredLocalFlight, version >= 18);
    EXPECT_EQ(g.exoticsSold, version >= 18 ? source.exoticsSold : 0.0);
    EXPECT_EQ(g.distressBeacons.size(), version >= 20 ? source.distressBeacons.size() : 0u);
    EXPECT_EQ(g.distressTimer, version >= 20 ? source.distressTimer : 0.0);
    EXPECT_EQ(g.agents[2].rescueTarget, version >= 20 ? 0 : -1);
    EXPECT_EQ(g.agents[3].strandedTime, version >= 20 ? 0.5 : 0.0);
    // Market clocks, research lean and market state.
    if (version < 21) {
      EXPECT_EQ(g.marketClock, std::vector<double>(g.markets.size(), g.time - 1.0));
      EXPECT_EQ(g.marketCursor, 0);
      EXPECT_EQ(g.marketCarry, 0.0);
      EXPECT_EQ(g.marketEventClock, 0.0);
      EXPECT_EQ(g.anomalyClock, 0.0);
      EXPECT_TRUE(g.researchLean.empty());
    } else {
      EXPECT_EQ(g.marketClock, source.marketClock);
      EXPECT_EQ(g.marketCursor, source.marketCursor);
      EXPECT_EQ(g.researchLean, source.researchLean);
      EXPECT_EQ(g.markets[2].scale, source.markets[2].scale);
    }
  }
}

TEST(LoadOlderVersions, ALegacyRefitWithoutAPlayerShipIsReadAndDropped) {
  Game source = richWorld();
  std::string text = olderFile(saveText(source), 16, 5, 6);
  text = replaceAfterTag(text, "TIME", 5, "-1");  // no player agent
  const Game g = loadText(text, "v16_noplayer.save");
  for (const Agent& a : g.agents) EXPECT_EQ(a.ship.containmentLevel, 0);
  // The same line short of a level fails.
  TempFile f("v16_short.save");
  writeFile(f.path(), replaceAfterTag(text, "EXOTIC", 3, "x"));
  Game h;
  EXPECT_FALSE(h.loadFromFile(f.path()));
  EXPECT_EQ(h.statusText, "load failed: legacy refit");
}

// The sections the tests cut files at and leave out of older versions are
// the save table's, in its order, each failing a load with the table's name
// for it: the head's own lines (the seed and the generator) follow its
// first. So a section the table gains, drops or moves is left out of the
// older files from the version the table gives it.
TEST(LoadOlderVersions, TheFilesSectionsAreTheTablesInItsOrder) {
  std::vector<std::pair<std::string, std::string>> table, listed;
  const Game blank;
  saverows::visitSections(blank, [&table](const auto& section) {
    const saverows::Section first = saverows::firstLine(section);
    table.emplace_back(first.tag, std::string("load failed: ") + first.name);
  });
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.front().first, "VANTORELLIS_SAVE");
  table.erase(table.begin());
  for (const SectionTag& s : sectionTags()) {
    if (std::string_view(s.tag) != "SEED" && std::string_view(s.tag) != "RNG") listed.emplace_back(s.tag, s.message);
  }
  EXPECT_EQ(table, listed);
  // Every section after the head comes from a version the reader takes; the
  // head's lines are in every file.
  for (const auto& [tag, message] : table) {
    EXPECT_GE(sectionSince(tag), SAVE_OLDEST_VERSION) << tag;
    EXPECT_LE(sectionSince(tag), SAVE_VERSION) << tag;
  }
  EXPECT_EQ(sectionSince("SEED"), 0);
  EXPECT_EQ(sectionSince("RNG"), 0);
}

}  // namespace

namespace {

// Inserts text before the line that begins with the tag.
std::string insertBefore(const std::string& text, const std::string& tag, const std::string& lines) {
  const std::size_t at = findTagLine(text, tag);
  return at == std::string::npos ? text : text.substr(0, at) + lines + text.substr(at);
}

// The whole line that begins with the tag, replaced.
std::string replaceLine(const std::string& text, const std::string& tag, const std::string& line) {
  const std::size_t at = findTagLine(text, tag);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

std::string bumpCount(const std::string& text, const std::string& tag, int delta) {
  return replaceAfterTag(text, tag, 1, std::to_string(std::stoll(tokenAfterTag(text, tag, 1)) + delta));
}

TEST(LoadRows, RowsBeyondTheirTablesAreReadAndDropped) {
  Game source = richWorld();
  const std::string text = saveText(source);
  std::string t = text;
  t = insertBefore(bumpCount(t, "SHARES", 1), "LICENCEBOOK", "SH 1 2 3 4 5\n");
  t = insertBefore(bumpCount(t, "LICENCEBOOK", 1), "BUYCLOCK", "LB 1 2 3 0.4 5 6 1 7\n");
  t = insertBefore(bumpCount(t, "RESCUERS", 1), "MARKETCLOCK", "RS 99999 1 1 2 3.5\n");
  t = bumpCount(t, "MARKETSTATE", 1) + "0.5 2 3\n";
  t = replaceAfterTag(t, "JOBX", 1, "987654");  // the first row matches no contract
  t = replaceLine(t, "LEAN", "LEAN 9 1 2 3 4 5 6 7 8 9");
  t += "TRAILING 1 2 3\n";  // bytes after the last section
  const Game g = loadText(t, "rows.save");
  EXPECT_EQ(g.shareBookValue.size(), source.factions.size());
  EXPECT_EQ(g.licenceBook.size(), source.factions.size());
  EXPECT_EQ(g.agents.size(), source.agents.size());
  EXPECT_EQ(g.markets.size(), source.markets.size());
  EXPECT_EQ(g.contracts[0].tier, 0.0);
  EXPECT_EQ(g.contracts[0].carriers, std::vector<int32_t>{});
  EXPECT_EQ(g.contracts[1].tier, source.contracts[1].tier);
  EXPECT_EQ(g.researchLean, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
}

// Each JOBX row reaches the job with its own id, whatever order the jobs
// stand in: after two rounds of saving and loading every job keeps its own
// tier, pay, carriers, target flag and fuel allowance.
TEST(LoadRows, EveryJobKeepsItsOwnExtras) {
  Game source = richWorld();
  const std::size_t jobs = source.contracts.size();
  ASSERT_GE(jobs, 3u);
  const int agents = static_cast<int>(source.agents.size());
  for (std::size_t i = 0; i < jobs; ++i) {
    Contract& c = source.contracts[i];
    c.tier = (static_cast<double>(i) + 1.0) / (static_cast<double>(jobs) + 1.0);
    c.payFactor = i % 2 == 0 ? 1.0 : 1.7;
    c.carriers = {static_cast<int>(i) % agents, static_cast<int>(i + 1) % agents};
    c.targetDestroyed = i % 3 == 0;
    c.fuelAllowance = 10.0 * static_cast<double>(i);
  }
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "ids falling" : "ids rising");
    Game g = source;
    if (reversed) std::reverse(g.contracts.begin(), g.contracts.end());
    const std::vector<Contract> expected = g.contracts;
    for (int round = 0; round < 2; ++round) g = loadText(saveText(g), "jobs.save");
    ASSERT_EQ(g.contracts.size(), jobs);
    for (std::size_t i = 0; i < jobs; ++i) {
      const Contract& c = g.contracts[i];
      const Contract& want = expected[i];
      SCOPED_TRACE(want.id);
      EXPECT_EQ(c.id, want.id);
      EXPECT_EQ(c.tier, want.tier);
      EXPECT_EQ(c.payFactor, want.payFactor);
      EXPECT_EQ(c.carriers, want.carriers);
      EXPECT_EQ(c.targetDestroyed, want.targetDestroyed);
      EXPECT_EQ(c.fuelAllowance, want.fuelAllowance);
    }
  }
}

TEST(LoadRows, ClampsAndShortListsOnReading) {
  Game source = richWorld();
  source.factions[0].orders.back().type = static_cast<FactionOrderType>(9);
  std::string t = saveText(source);
  // An order of type 9 is written as 3.
  const int orders = std::stoi(tokenAfterTag(t, "ORDERS", 1));
  EXPECT_EQ(tokenAfterTag(t, "ORDER", 1, orders - 1), "3");
  t = replaceAfterTag(t, "ORDER", 1, "-1");
  t = replaceAfterTag(t, "ITEM", 4, "4");
  const uint64_t clampedPacket = 777777777;
  t = replaceAfterTag(t, "SIGNAL", 2, std::to_string(clampedPacket));
  t = replaceAfterTag(t, "SIGNAL", 1, "6");
  t = replaceAfterTag(t, "SIGNAL", 19, "9");
  t = replaceAfterTag(t, "CONTRACT", 2, "7");
  t = replaceAfterTag(t, "JLINE", 1, "4");
  t = replaceLine(t, "LEAN", "LEAN 3 1 2 3");
  // The first K row with market knowledge keeps only two prices.
  std::string kp;
  {
    const std::size_t at = findTagLine(t, "KP");
    t = replaceLine(t, "KP", "KP 2 5 6");
    // The K row just before it names the pair.
    const std::size_t row = t.rfind("\nK ", at);
    kp = t.substr(row + 1, t.find('\n', row + 1) - row - 1);
  }
  const std::vector<std::string> k = splitWords(kp);
  const Game g = loadText(t, "clamps.save");
  EXPECT_EQ(g.factions[0].orders[0].type, FactionOrderType::Scout);
  bool itemSeen = false;
  for (const Colony& c : g.colonies) {
    for (const ConstructionItem& item : c.queue) {
      if (!itemSeen) {
        EXPECT_EQ(item.effect, 0);
      }
      itemSeen = true;
    }
  }
  EXPECT_TRUE(itemSeen);
  bool signalSeen = false;
  for (const SignalPacket& p : g.pendingSignals) {
    if (p.eventId != clampedPacket) continue;
    EXPECT_EQ(p.contract.type, 0);
    EXPECT_EQ(p.type, SignalType::OwnerReport);
    signalSeen = true;
  }
  EXPECT_TRUE(signalSeen);
  EXPECT_EQ(g.contracts[0].type, ContractType::Delivery);
  EXPECT_EQ(g.journal[0].kind, JournalKind::Balance);
  EXPECT_EQ(g.researchLean, (std::vector<double>{1, 2, 3, 0, 0, 0, 0}));
  const int kf = std::stoi(k[1]), ks = std::stoi(k[2]);
  EXPECT_EQ(g.knownPriceEntry(kf, ks, 0), 5.0);
  EXPECT_EQ(g.knownPriceEntry(kf, ks, 1), 6.0);
  EXPECT_EQ(g.knownPriceEntry(kf, ks, 2), 0.0);
}

TEST(LoadRows, MemoryListsStopAt24AndEqualPacketsKeepTheirOrder) {
  Game source = richWorld();
  std::vector<SignalMemoryRecord>& list = source.signalMemory[5];
  list.clear();
  for (int i = 0; i < 30; ++i) {
    SignalMemoryRecord r;
    r.type = SignalType::OwnerReport;
    r.eventId = source.takeSignalEventId();
    r.addresseeFaction = 1;
    r.subjectStar = i % source.starCount();
    r.sentTime = source.time;
    list.push_back(r);
  }
  source.news.clear();
  for (int i = 0; i < 80; ++i) source.news.push_back({"item " + std::to_string(i), source.time, 1});
  // Two packets with equal arrival, send time and subject.
  SignalPacket p;
  p.type = SignalType::OwnerReport;
  p.sentTime = source.time;
  p.arrivalTime = source.time + 3.0;
  p.subjectStar = 4;
  p.originStar = 4;
  p.nextStar = 5;
  p.destinationStar = 5;
  p.addresseeFaction = 0;
  p.eventId = source.takeSignalEventId();
  ASSERT_TRUE(enqueuePendingSignal(source, p));
  p.eventId = source.takeSignalEventId();
  p.reportedOwner = 2;
  ASSERT_TRUE(enqueuePendingSignal(source, p));
  std::vector<uint64_t> sourceOrder;
  for (const SignalPacket& q : source.pendingSignals) {
    if (q.arrivalTime == p.arrivalTime && q.subjectStar == 4) sourceOrder.push_back(q.eventId);
  }
  ASSERT_EQ(sourceOrder.size(), 2u);

  const std::string t = saveText(source);
  const Game g = loadText(t, "memory.save");
  ASSERT_EQ(g.signalMemory[5].size(), 24u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(g.signalMemory[5][i].eventId, list[i].eventId);
  EXPECT_EQ(g.news.size(), 80u);
  std::vector<uint64_t> loadedOrder;
  for (const SignalPacket& q : g.pendingSignals) {
    if (q.arrivalTime == p.arrivalTime && q.subjectStar == 4) loadedOrder.push_back(q.eventId);
  }
  EXPECT_EQ(loadedOrder, sourceOrder);
  EXPECT_GT(g.nextSignalId, p.eventId);

  // A MARKETCLOCK count other than the market count restarts the clocks.
  std::string shortClock = bumpCount(t, "MARKETCLOCK", -1);
  shortClock = replaceAfterTag(shortClock, "MARKETCLOCK", 6, "");
  const Game h = loadText(shortClock, "clock.save");
  EXPECT_EQ(h.marketClock, std::vector<double>(h.markets.size(), h.time - 1.0));
  EXPECT_EQ(h.marketCursor, 0);
}

}  // namespace
