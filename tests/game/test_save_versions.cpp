// Older save files: each version from 14 to 20 is made from a version-21
// save by taking out the sections and row fields that version lacks (as the
// file format's history lists them), then loaded; the table checks what each
// version gives the fields it does not hold. Also the reader's row rules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/save_file.h"
#include "tests/game/save_world.h"
#include "world/market.h"

using namespace saveworld;

namespace {

const Game& richWorld() {
  static const Game world = [] {
    Game g;
    buildRichWorld(g);
    return g;
  }();
  return world;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::string joinWords(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + words[i];
  return out;
}

// The section tags of the file, in order.
const std::vector<std::string> SECTIONS = {
    "SEED", "RNG", "TIME", "LICENCE", "STARS", "MARKETS", "FACTIONS", "RELATIONS", "COLONIES", "CONTRACTS",
    "JOBEXTRA", "REPUTATION", "JOURNAL", "AGENTS", "KNOWLEDGE", "PLAYER_KNOWLEDGE", "SIGNALS", "SIGNAL_MEMORY",
    "TECH", "MARKET_EVENTS", "ANOMALIES", "NEWS", "MINING", "CREDIT_FLOAT", "LOCAL_CLAIMS", "SHARES",
    "LICENCEBOOK", "BUYCLOCK", "FACTIONSHARES", "EXOTIC", "PROGRESS", "DISTRESS", "RESCUERS", "MARKETCLOCK",
    "LEAN", "MARKETSTATE"};

// The sections each version added (the history of the format).
int sectionSince(const std::string& tag) {
  if (tag == "JOBEXTRA" || tag == "REPUTATION" || tag == "JOURNAL") return 15;
  if (tag == "LOCAL_CLAIMS" || tag == "SHARES" || tag == "EXOTIC") return 16;
  if (tag == "PROGRESS") return 18;
  if (tag == "LICENCEBOOK" || tag == "BUYCLOCK" || tag == "FACTIONSHARES") return 19;
  if (tag == "DISTRESS" || tag == "RESCUERS") return 20;
  if (tag == "MARKETCLOCK" || tag == "LEAN" || tag == "MARKETSTATE") return 21;
  return 14;
}

// A version-21 file as an older version would have written it. The player
// ship's refit levels go on the EXOTIC line of version 16.
std::string olderFile(const std::string& text, int version, int containment, int plating) {
  std::istringstream in(text);
  std::string line, out;
  bool keep = true;
  bool first = true;
  while (std::getline(in, line)) {
    std::vector<std::string> w = splitWords(line);
    if (first) {
      w[1] = std::to_string(version);
      first = false;
    } else if (!w.empty() && std::find(SECTIONS.begin(), SECTIONS.end(), w[0]) != SECTIONS.end()) {
      keep = sectionSince(w[0]) <= version;
    }
    if (!keep) continue;
    if (!w.empty()) {
      const std::string& tag = w[0];
      if (tag == "LC" && version < 21) w.resize(5);
      if (tag == "JOBX") {
        if (version < 18) w.pop_back();  // fuel allowance
        if (version < 17) w.pop_back();  // target destroyed
      }
      if (tag == "EXOHOLD") {
        if (version < 16) continue;
        if (version < 17) w.resize(4);
      }
      if (tag == "EXOTIC" && version == 16) {
        w.resize(2);
        w.push_back(std::to_string(containment));
        w.push_back(std::to_string(plating));
      }
    }
    out += joinWords(w) + "\n";
  }
  return out;
}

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
      for (double clock : g.marketClock) EXPECT_EQ(clock, g.time - 1.0);
      EXPECT_EQ(g.marketClock.size(), g.markets.size());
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

}  // namespace
