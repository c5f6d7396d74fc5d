// Saving the game: the whole state in one text file, always the newest
// version with every section, in one pass through a buffered writer.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_file.h"
#include "text/i18n.h"
#include "text/regular_file.h"

namespace {

// The fixed upper bound of a clamped enumeration value: outside 0..max it is
// written (and read) as the fallback.
int clampedKind(int value, int max, int fallback) { return value < 0 || value > max ? fallback : value; }

void line(SaveWriter& out, const char* tag) {
  out.put(tag);
}

void sectionLine(SaveWriter& out, const char* tag, std::size_t count) {
  out.put(tag);
  out.fields(static_cast<std::uint64_t>(count));
  out.endLine();
}

void writeMarket(SaveWriter& out, const Market& m) {
  line(out, "MARKET");
  out.fields(SaveText{m.role});
  out.blank();
  writeResourceList(out, m.stock);
  out.blank();
  writeResourceList(out, m.reserve);
  out.endLine();
  writeDoubleVector(out, "PRICES", m.prices);
  writeDoubleVector(out, "PROD", m.production);
  writeDoubleVector(out, "DRATE", m.demandRate);
}

// The markets are nearly all of a save's bytes: their text is made side by
// side in pieces of a few dozen markets, a batch of pieces at a time, and
// the pieces are written in market order, so the file is the same as one
// written market by market.
void writeMarkets(const Game& g, SaveWriter& out) {
  constexpr std::size_t PIECE = 64;  // markets per piece, about 0.8 MB of text
  const std::size_t n = g.markets.size();
  unsigned workers = std::thread::hardware_concurrency();
  if (workers == 0) workers = 4;
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, (n + PIECE - 1) / PIECE));
  if (workers <= 1) {
    for (const Market& m : g.markets) writeMarket(out, m);
    return;
  }
  std::vector<std::unique_ptr<SaveWriter>> pieces(workers);
  for (std::size_t batch = 0; batch < n; batch += PIECE * workers) {
    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) {
      pieces[w] = std::make_unique<SaveWriter>();
      const std::size_t from = std::min(n, batch + w * PIECE);
      const std::size_t to = std::min(n, from + PIECE);
      pool.emplace_back([&g, piece = pieces[w].get(), from, to] {
        for (std::size_t i = from; i < to; ++i) writeMarket(*piece, g.markets[i]);
      });
    }
    for (std::thread& t : pool) t.join();
    for (const auto& piece : pieces) out.put(piece->text());
  }
}

void writeHeaderAndWorld(Game& g, SaveWriter& out) {
  out.put("VANTORELLIS_SAVE 21 ");
  out.putCount(g.cluster.stars.size());
  out.endLine();

  line(out, "SEED");
  out.fields(g.seed);
  out.endLine();

  std::array<std::uint32_t, MT_STATE_WORDS> words{};
  std::uint32_t index = 0;
  rngState(rng, words, index);
  out.put("RNG ");
  for (std::uint32_t w : words) {
    out.putU32(w);
    out.blank();
  }
  out.putU32(index);
  out.endLine();

  line(out, "TIME");
  out.fields(g.time, g.contractTimer, g.factionTimer, g.nextContractId, g.playerAgent, g.playerFaction,
             g.foundedCount, g.captureCount, g.nextSignalId, SaveText{g.statusText});
  out.endLine();

  const TradingLicence player = g.licenceOf(g.playerFaction);
  line(out, "LICENCE");
  out.fields(player.paid, player.periodEnd, player.tariffRate, player.buybackPrice, player.licenceCount,
             player.revoked, player.renewals, player.baseQuota, g.clusterLevel, g.baseClusterLevel, g.clearingHouse);
  out.endLine();

  sectionLine(out, "STARS", g.cluster.stars.size());
  for (const ClusterStar& s : g.cluster.stars) {
    line(out, "STAR");
    out.fields(s.x, s.y, s.z, SaveText{s.name}, SaveText{s.role}, s.population, s.industry, s.habitability,
               s.defense, s.owner, s.siegeFaction, s.siegeProgress, s.siegeRatio, s.siegeTime);
    out.endLine();
  }

  sectionLine(out, "MARKETS", g.markets.size());
  writeMarkets(g, out);

  sectionLine(out, "FACTIONS", g.factions.size());
  for (const Faction& f : g.factions) {
    line(out, "FACTION");
    out.fields(SaveText{f.name}, f.colorR, f.colorG, f.colorB, f.homeStar, f.treasury, f.strategicTreasury,
               f.fleetBudget, f.shareBudget, f.expansionReserve, f.armsLevel, f.aggression, f.boldness,
               f.traderShare, f.expansion, f.defenseDrive, f.tension, f.borderPressure, f.threat, f.friendship);
    out.endLine();
    out.put("CONTROLLED ");
    writeIntList(out, f.controlled);
    out.endLine();
    out.put("FLEETS ");
    writeIntList(out, f.fleets);
    out.endLine();
    sectionLine(out, "ORDERS", f.orders.size());
    for (const FactionOrder& o : f.orders) {
      line(out, "ORDER");
      out.fields(clampedKind(static_cast<int>(o.type), 7, 3), o.fromStar, o.targetStar, o.spareA, o.priority, o.time,
                 o.spareB, o.closed);
      out.endLine();
    }
  }

  line(out, "RELATIONS");
  out.blank();
  writeIntList(out, g.relations);
  out.endLine();

  sectionLine(out, "COLONIES", g.colonies.size());
  for (const Colony& c : g.colonies) {
    line(out, "COLONY");
    out.fields(SaveText{c.name}, static_cast<std::uint64_t>(c.population), SaveText{c.role}, c.star, c.owner,
               c.infrastructure, c.spareFactor, c.automation, c.capacity, c.defense, c.shipyardLevel, c.stability,
               c.raidDamage, c.vault, c.stockpileValue);
    out.endLine();
    out.put("STOCKPILE ");
    writeResourceList(out, c.stockpile);
    out.endLine();
    sectionLine(out, "QUEUE", c.queue.size());
    for (const ConstructionItem& item : c.queue) {
      int effect = colonyConstructionEffect(item);
      if (effect < 1 || effect > 3) effect = 0;
      line(out, "ITEM");
      out.fields(SaveText{item.name}, item.cost, item.progress, effect);
      out.endLine();
    }
  }
}

void writeJobsAgentsKnowledgeSignals(Game& g, SaveWriter& out) {
  sectionLine(out, "CONTRACTS", g.contracts.size());
  for (const Contract& c : g.contracts) {
    line(out, "CONTRACT");
    out.fields(c.id, clampedKind(static_cast<int>(c.type), 6, 0), c.issuerFaction, c.originStar, c.targetStar,
               c.targetAgent, c.element, c.amount, c.reward, c.deposit, c.createdTime, c.dueTime, c.risk, c.progress,
               c.reportSent, c.reportReceived, c.escorted, c.takerAgent, c.completed, c.failed);
    out.endLine();
  }
  sectionLine(out, "JOBEXTRA", g.contracts.size());
  for (const Contract& c : g.contracts) {
    line(out, "JOBX");
    out.fields(c.id, c.tier, c.payFactor);
    out.blank();
    writeIntList(out, c.carriers);
    out.fields(c.targetDestroyed, c.fuelAllowance);
    out.endLine();
  }

  sectionLine(out, "REPUTATION", g.reputation.size());
  for (double v : g.reputation) {
    out.putDouble(v);
    out.endLine();
  }

  sectionLine(out, "JOURNAL", g.journal.size());
  for (const Transaction& t : g.journal) {
    line(out, "JLINE");
    out.fields(static_cast<int>(t.kind), t.time, t.star, t.amount, SaveText{t.text});
    out.endLine();
  }

  sectionLine(out, "AGENTS", g.agents.size());
  for (const Agent& a : g.agents) {
    const Ship& s = a.ship;
    line(out, "AGENT");
    out.fields(SaveText{a.role}, a.star, a.homeStar, a.journeyTarget, a.reservedFlag, a.credits, a.cargoCost,
               a.lastProfit, a.tradeCount, a.waitTimer, a.reservedIndex, a.playerSide, a.commerce, a.diligence,
               a.aggression, a.curiosity, a.boldness, SaveText{a.status});
    out.endLine();
    line(out, "SHIP");
    out.fields(SaveText{s.name}, s.x, s.y, s.z, s.maxSpeed, s.vx, s.vy, s.vz, s.maxAcceleration, s.dryMass, s.power,
               s.handling, s.driveIndex, s.fuelVolume, s.propellantVolume, s.throttle, s.tunedExhaustVelocity,
               s.cruiseFraction, s.cargoCapacity, s.owner, s.destination, s.inTransit, s.heavyWeapons,
               s.lightWeapons, s.armor, s.sensors, s.hull, s.maxHull, s.moduleSlots, s.drillingRate);
    out.endLine();
    out.put("CARGO ");
    writeResourceList(out, s.cargo);
    out.endLine();
    out.put("FUEL ");
    writeResourceList(out, s.fuel);
    out.endLine();
    out.put("PROPELLANT ");
    writeResourceList(out, s.propellant);
    out.endLine();
    out.put("MODULES ");
    writeIntList(out, s.modules);
    out.endLine();
    line(out, "EXOHOLD");
    out.fields(s.antimatter, s.neutronium, s.condensate, a.autoTrade, s.containmentLevel, s.platingLevel);
    out.endLine();
  }

  // Knowledge: the pairs where the faction knows the star's owner or its
  // market, counted first.
  const std::size_t stars = g.cluster.stars.size();
  const std::size_t pairs = std::min({g.factions.size() * stars, g.factionStarKnowledge.size(),
                                      g.factionMarketKnowledge.size()});
  std::size_t knownPairs = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (g.factionStarKnowledge[i].known || g.factionMarketKnowledge[i].known) ++knownPairs;
  }
  sectionLine(out, "KNOWLEDGE", knownPairs);
  const std::size_t elements = elementCount();
  for (std::size_t i = 0; i < pairs; ++i) {
    const FactionStarKnowledge& sk = g.factionStarKnowledge[i];
    const FactionMarketKnowledge& mk = g.factionMarketKnowledge[i];
    if (!sk.known && !mk.known) continue;
    const int f = static_cast<int>(i / stars);
    const int s = static_cast<int>(i % stars);
    line(out, "K");
    out.fields(static_cast<std::uint64_t>(f), static_cast<std::uint64_t>(s));
    if (sk.known) out.fields(true, sk.owner, sk.time, sk.firsthand);
    else out.fields(false, -1, -1.0, false);
    if (mk.known) out.fields(true, mk.time, mk.meanSupplyPressure, mk.meanDemandPressure);
    else out.fields(false, -1.0, 1.0, 1.0);
    out.endLine();
    if (!mk.known) continue;
    // A full row is written from its shared list (formatted once however many
    // pairs share it); a partial one through the row query.
    auto row = [&](const char* tag, const std::vector<SharedDoubles>& table,
                   std::vector<double> (Game::*full)(int, int) const) {
      if (i < table.size() && table[i].size() == elements) writeDoubleVector(out, tag, table[i]);
      else writeDoubleVector(out, tag, (g.*full)(f, s));
    };
    row("KP", g.knownPrices, &Game::knownPriceRow);
    row("KS", g.knownSupply, &Game::knownSupplyRow);
    row("KD", g.knownDemand, &Game::knownDemandRow);
  }

  std::size_t knownStars = 0;
  for (const FactionStarKnowledge& k : g.playerKnowledge) knownStars += k.known ? 1 : 0;
  sectionLine(out, "PLAYER_KNOWLEDGE", knownStars);
  for (std::size_t s = 0; s < g.playerKnowledge.size(); ++s) {
    const FactionStarKnowledge& k = g.playerKnowledge[s];
    if (!k.known) continue;
    line(out, "PK");
    out.fields(static_cast<std::uint64_t>(s), k.owner, k.time, k.firsthand);
    out.endLine();
  }

  sectionLine(out, "SIGNALS", g.pendingSignals.size());
  for (const SignalPacket& p : g.pendingSignals) {
    line(out, "SIGNAL");
    out.fields(clampedKind(static_cast<int>(p.type), 5, 0), p.eventId, p.sentTime, p.legDepartTime, p.arrivalTime,
               p.originStar, p.destinationStar, p.nextStar, p.subjectStar, p.attackerAgent, p.victimAgent,
               p.actorFaction, p.otherFaction, p.addresseeFaction, p.reportedOwner, p.contractId, p.value, p.value2);
    writeContractCopy(out, p);
    out.endLine();
    writeDoubleVector(out, "MP", p.prices);
    writeDoubleVector(out, "MS", p.supplyPressure);
    writeDoubleVector(out, "MD", p.demandPressure);
  }

  std::size_t remembered = 0;
  for (std::size_t s = 0; s < g.signalMemory.size(); ++s) {
    for (const SignalMemoryRecord& r : g.signalMemory[s]) {
      if (shouldSaveSignalMemoryRecord(g, static_cast<int>(s), r)) ++remembered;
    }
  }
  sectionLine(out, "SIGNAL_MEMORY", remembered);
  for (std::size_t s = 0; s < g.signalMemory.size(); ++s) {
    for (const SignalMemoryRecord& r : g.signalMemory[s]) {
      if (shouldSaveSignalMemoryRecord(g, static_cast<int>(s), r)) writeSignalMemoryRecord(out, static_cast<int>(s), r);
    }
  }
}

void writeLaterSections(Game& g, SaveWriter& out) {
  line(out, "TECH");
  out.fields(g.mindBonus, g.charmBonus, g.frameBonus, g.tacticsBonus, g.speedBonus, g.sensorBonus, g.luckBonus,
             g.chromocoreCount, g.researchPoints);
  out.endLine();

  sectionLine(out, "MARKET_EVENTS", g.marketEvents.size());
  for (const MarketEvent& e : g.marketEvents) {
    line(out, "MEV");
    out.fields(e.market, e.type, e.start, e.end, e.magnitude, e.announced);
    out.blank();
    writeIntList(out, e.elements);
    out.endLine();
  }

  sectionLine(out, "ANOMALIES", g.anomalies.size());
  for (const Anomaly& a : g.anomalies) {
    line(out, "ANOM");
    out.fields(a.x, a.y, a.z, a.type, a.detected, a.resolved, a.element, a.amount, a.credits, a.chromocoreStat,
               a.strength, a.star, SaveText{a.label});
    out.endLine();
  }

  sectionLine(out, "NEWS", g.news.size());
  for (const NewsItem& n : g.news) {
    line(out, "NEWSITEM");
    out.fields(n.time, n.kind, SaveText{n.text});
    out.endLine();
  }

  line(out, "MINING");
  out.fields(g.miningActive, g.miningClock, g.miningStar, g.minedMass);
  out.endLine();

  sectionLine(out, "CREDIT_FLOAT", g.creditFloats.size());
  for (const CreditFloat& c : g.creditFloats) {
    line(out, "CF");
    out.fields(c.faction, c.amount, c.clearTime);
    out.endLine();
  }

  line(out, "LOCAL_CLAIMS");
  out.fields(static_cast<std::uint64_t>(g.localClaims.size()), g.shieldFraction);
  out.endLine();
  for (const LocalClaims& c : g.localClaims) {
    line(out, "LC");
    out.fields(c.star, c.radioClaimed, c.bountyPaid, c.bountyTime, c.minedMass, c.minedTime);
    out.endLine();
  }

  const std::size_t factions = g.factions.size();
  line(out, "SHARES");
  out.fields(static_cast<std::uint64_t>(factions), g.factionCursor);
  out.endLine();
  auto at = [](const std::vector<double>& v, std::size_t i, double fallback) {
    return i < v.size() ? v[i] : fallback;
  };
  for (std::size_t i = 0; i < factions; ++i) {
    line(out, "SH");
    out.fields(at(g.shareBookValue, i, 0.0), at(g.shareIncome, i, 0.0), at(g.shareBookTime, i, -1e18),
               at(g.playerShares, i, 0.0), at(g.playerShareCost, i, 0.0));
    out.endLine();
  }

  sectionLine(out, "LICENCEBOOK", factions);
  for (std::size_t i = 0; i < factions; ++i) {
    const TradingLicence& l = g.licenceOf(static_cast<int>(i));
    line(out, "LB");
    out.fields(l.paid, l.baseQuota, l.periodEnd, l.tariffRate, l.buybackPrice, l.licenceCount, l.revoked, l.renewals);
    out.endLine();
  }

  line(out, "BUYCLOCK");
  out.fields(static_cast<std::uint64_t>(g.buyClock.size()), static_cast<std::uint64_t>(g.fleetClock.size()));
  out.endLine();
  writeClockBlock(out, g.buyClock);
  writeClockBlock(out, g.fleetClock);

  line(out, "FACTIONSHARES");
  out.fields(static_cast<std::uint64_t>(g.factionShares.size()), g.systemScanCursor);
  out.endLine();
  writeClockBlock(out, g.factionShares);

  line(out, "EXOTIC");
  out.fields(static_cast<std::uint64_t>(g.exoticStocks.size()), g.forgedCores);
  out.endLine();
  for (const ExoticStock& e : g.exoticStocks) {
    line(out, "EX");
    out.fields(e.star, e.time, e.stock[0], e.stock[1], e.stock[2]);
    out.endLine();
  }

  line(out, "PROGRESS");
  out.fields(g.enteredLocalFlight, g.pendingTradeProfit, g.researchTimer, g.exoticsSold);
  out.endLine();

  line(out, "DISTRESS");
  out.fields(static_cast<std::uint64_t>(g.distressBeacons.size()), g.distressTimer);
  out.endLine();
  for (const DistressBeacon& b : g.distressBeacons) {
    line(out, "DB");
    out.fields(b.strandedAgent, b.x, b.y, b.z, b.vx, b.vy, b.vz, b.raisedTime, b.rescuerAgent, b.cutterDispatched,
               b.looted);
    out.endLine();
  }

  auto rescuing = [](const Agent& a) { return a.rescueTarget >= 0 || a.strandedTime > 0.0; };
  std::size_t rescuers = 0;
  for (const Agent& a : g.agents) rescuers += rescuing(a) ? 1 : 0;
  sectionLine(out, "RESCUERS", rescuers);
  for (std::size_t i = 0; i < g.agents.size(); ++i) {
    const Agent& a = g.agents[i];
    if (!rescuing(a)) continue;
    line(out, "RS");
    out.fields(static_cast<std::uint64_t>(i), a.rescueTarget, a.rescueReached, a.rescueAux, a.strandedTime);
    out.endLine();
  }

  line(out, "MARKETCLOCK");
  out.fields(static_cast<std::uint64_t>(g.marketClock.size()), g.marketCursor, g.marketCarry, g.marketEventClock,
             g.anomalyClock);
  out.endLine();
  writeClockBlock(out, g.marketClock);

  line(out, "LEAN");
  out.fields(static_cast<std::uint64_t>(g.researchLean.size()));
  for (double v : g.researchLean) out.fields(v);
  out.endLine();

  sectionLine(out, "MARKETSTATE", g.markets.size());
  writeMarketStateBlock(out, g.markets.size(), [&g](std::size_t i) {
    const Market& m = g.markets[i];
    return std::array<double, 3>{m.strain, m.meanServiceCost, m.scale};
  });
}

}  // namespace

void writeSaveText(Game& game, SaveWriter& out) {
  writeHeaderAndWorld(game, out);
  writeJobsAgentsKnowledgeSignals(game, out);
  writeLaterSections(game, out);
}

namespace {

// Writes the whole save text to the staging file at the path: every write,
// the final flush, the sync to disk (where the platform has one) and the
// close are checked. False on any failure; opened tells whether the staging
// file was the game's to write (a regular file, now emptied or created), so
// that only then is it removed after a failure.
bool writeSaveFile(Game& game, const std::string& path, bool& opened) {
  std::FILE* file = openRegularStream(path, RegularFileMode::Write);
  opened = file != nullptr;
  if (file == nullptr) return false;
  SaveWriter out([file](std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); });
  writeSaveText(game, out);
  bool ok = out.flush();
  ok = std::fflush(file) == 0 && ok;
#if defined(__unix__) || defined(__APPLE__)
  ok = ok && ::fsync(::fileno(file)) == 0;
#endif
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace

bool Game::saveToFile(const std::string& path) {
  // The file is written beside its final name and moved into place only when
  // every byte reached the disk, so a failed save keeps the previous one.
  const std::string staging = path + ".tmp";
  bool opened = false;
  bool ok = writeSaveFile(*this, staging, opened) && std::rename(staging.c_str(), path.c_str()) == 0;
  // A staging name held by something else (a FIFO, a folder) is left alone.
  if (!ok && opened) std::remove(staging.c_str());
  statusText = ok ? "saved " + I18N::dataText(path) : "save failed";
  return ok;
}
