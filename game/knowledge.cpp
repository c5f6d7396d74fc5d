/*
 * Tracks what each faction knows of star owners and markets in flat tables indexed by faction ×
 * starCount + star. The tables are fed by direct observation, by seeding around a centre star and
 * by reports held in each star's signal memory, and owner and market writes skip anything older
 * than the stored entry. Queries read those tables or, from an "at" star, prefer the live market
 * there, then the newest report in that star's memory, then the table. Market confidence decays
 * exponentially with age over a per-element trust time. The player's view asks the player faction
 * from the docked star, falling back to the tables and playerKnowledge.
 */
#include "game/knowledge.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/game.h"
#include "world/element.h"
#include "world/limits.h"

// ---- pressure snapshots --------------------------------------------------

namespace {

// Reads past the end of a list as 0, so a market with shorter lists counts the missing elements as
// empty.
double amountAt(const std::vector<Resource>& list, size_t i) { return i < list.size() ? list[i].amount : 0.0; }
double valueAt(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0.0; }

// What the market holds and makes of the element, and what it wants of it.
double heldSide(const Market& m, size_t i) { return amountAt(m.stock, i) + 70.0 * valueAt(m.production, i) + 1.0; }
// Both sides add 1, so the ratio stays finite and an empty market reads 1. With stock 99 and no
// production, against no reserve and a demand rate of 0.1, held is 100 and wanted is 9: supply
// pressure 11.1 and demand pressure 0.09.
double wantedSide(const Market& m, size_t i) {
  return amountAt(m.reserve, i) + 80.0 * valueAt(m.demandRate, i) + 1.0;
}

int elementTotal() { return static_cast<int>(elementCount()); }

// A row of `count` values: the old row's values (the default past its end)
// with the first `covered` entries taken from `fresh`.
SharedDoubles mergedRow(const SharedDoubles& old, const SharedDoubles& fresh, size_t covered, size_t count,
                        double fallback) {
  // With count 5, covered 3 and an old row of 4, entries 0 to 2 come from fresh, entry 3 from old
  // and entry 4 is the fallback; fresh must hold at least covered values.
  std::vector<double> row(count, fallback);
  for (size_t i = 0; i < count; ++i) {
    if (i < covered) {
      row[i] = fresh[i];
    } else if (i < old.size()) {
      row[i] = old[i];
    }
  }
  return SharedDoubles(std::move(row));
}

// Gives the fallback for a pair past the table or an element past the row, which includes rows
// never stored.
double entryOf(const std::vector<SharedDoubles>& table, size_t pair, int element, double fallback) {
  if (pair >= table.size()) return fallback;
  const SharedDoubles& row = table[pair];
  if (element < 0 || static_cast<size_t>(element) >= row.size()) return fallback;
  return row[static_cast<size_t>(element)];
}

}  // namespace

// A pressure stops at the largest number, as a market's largest stock
// against no demand would take it past it.
std::vector<double> marketSupplyPressureSnapshot(const Market& market) {
  // The snapshot holds one entry per price, not per stock entry; stock, production, reserve or
  // demand lists shorter than the prices read as empty.
  std::vector<double> out(market.prices.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = std::min(heldSide(market, i) / wantedSide(market, i), NUMBER_LIMIT);
  return out;
}

std::vector<double> marketDemandPressureSnapshot(const Market& market) {
  std::vector<double> out(market.prices.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = std::min(wantedSide(market, i) / heldSide(market, i), NUMBER_LIMIT);
  return out;
}

// Unlike the snapshots, this ratio is not capped at NUMBER_LIMIT; an element outside the prices
// gives the neutral 1.
double marketSupplyPressureOf(const Market& market, int element) {
  if (element < 0 || static_cast<size_t>(element) >= market.prices.size()) return 1.0;
  return heldSide(market, static_cast<size_t>(element)) / wantedSide(market, static_cast<size_t>(element));
}

double marketDemandPressureOf(const Market& market, int element) {
  if (element < 0 || static_cast<size_t>(element) >= market.prices.size()) return 1.0;
  return wantedSide(market, static_cast<size_t>(element)) / heldSide(market, static_cast<size_t>(element));
}

// Built once, on the first call. tau = 18 + 12·inertness + 8·structural − 10·hazard −
// 1.4·usefulness, clamped to 4..42: inertness 1, structural 0.5, hazard 0 and usefulness 1 give
// 32.6. An element outside the table gets the shortest time, 4.
double elementTrustTime(int element) {
  static const std::vector<double> table = [] {
    std::vector<double> t;
    for (const ElementDefinition& d : elementDefinitions()) {
      const double tau = 18.0 + 12.0 * d.inertness + 8.0 * d.structuralFitness - 10.0 * d.hazard - 1.4 * d.usefulness;
      t.push_back(std::clamp(tau, 4.0, 42.0));
    }
    return t;
  }();
  if (element < 0 || static_cast<size_t>(element) >= table.size()) return 4.0;
  return table[static_cast<size_t>(element)];
}

const std::vector<double>& elementDoubtfulAges() {
  // exp(-x) <= 0.05 for x >= ln 20 = 2.99573...; at 2.9958 trust times the
  // confidence is below 0.049997, many roundings of the exponential (and of
  // the age's division) under the threshold.
  static_assert(LEAST_TRADED_CONFIDENCE == 0.05);
  // Each element's doubtful age is 2.9958 times its trust time, so a trust time of 10 gives
  // 29.958.
  static const std::vector<double> table = [] {
    std::vector<double> t(elementCount());
    for (size_t e = 0; e < t.size(); ++e) t[e] = 2.9958 * elementTrustTime(static_cast<int>(e));
    return t;
  }();
  return table;
}

// ---- tables --------------------------------------------------------------

void Game::resizeFactionKnowledge() {
  // Resizes a table only when its size differs; resize keeps the existing entries and
  // value-initialises new ones. Each writer below calls this first, so its callers need not.
  const size_t pairs = factions.size() * static_cast<size_t>(starCount());
  if (factionStarKnowledge.size() != pairs) factionStarKnowledge.resize(pairs);
  if (factionMarketKnowledge.size() != pairs) factionMarketKnowledge.resize(pairs);
  if (knownPrices.size() != pairs) knownPrices.resize(pairs);
  if (knownSupply.size() != pairs) knownSupply.resize(pairs);
  if (knownDemand.size() != pairs) knownDemand.resize(pairs);
  if (playerKnowledge.size() != static_cast<size_t>(starCount())) playerKnowledge.resize(starCount());
}

// A report older than the stored entry is dropped, while one with the same time replaces it.
// firsthand, once set, stays set. An entry accepted for the player faction is copied into
// playerKnowledge.
void Game::applyOwnerKnowledge(int faction, int star, int owner, double when, bool firsthand) {
  if (!validFaction(faction) || !validStar(star)) return;
  resizeFactionKnowledge();
  FactionStarKnowledge& entry = factionStarKnowledge[static_cast<size_t>(faction) * starCount() + star];
  if (entry.known && when < entry.time) return;
  entry.owner = owner;
  entry.known = true;
  entry.time = when;
  entry.firsthand = entry.firsthand || firsthand;
  if (faction == playerFaction && static_cast<size_t>(star) < playerKnowledge.size()) playerKnowledge[star] = entry;
}

void Game::storeKnownMarketRow(int faction, int star, const SharedDoubles& prices, const SharedDoubles& supply,
                               const SharedDoubles& demand) {
  if (!validFaction(faction) || !validStar(star)) return;
  resizeFactionKnowledge();
  const size_t pair = static_cast<size_t>(faction) * starCount() + star;
  const size_t count = static_cast<size_t>(elementTotal());
  const size_t covered = std::min(count, prices.size());
  // A report with no prices changes nothing, not even the pressure rows.
  if (covered == 0) return;
  // A report that covers every element is shared as it is; a shorter one is
  // merged into the row the faction already had.
  knownPrices[pair] = covered == count ? prices : mergedRow(knownPrices[pair], prices, covered, count, 0.0);
  // Pressure rows cover no more elements than the prices did, and their unreported entries default
  // to the neutral 1 where prices default to 0.
  auto pressureRow = [&](SharedDoubles& row, const SharedDoubles& fresh) {
    const size_t n = std::min(covered, fresh.size());
    if (n == 0) return;
    row = n == count ? fresh : mergedRow(row, fresh, n, count, 1.0);
  };
  pressureRow(knownSupply[pair], supply);
  pressureRow(knownDemand[pair], demand);
}

// An invalid faction or star gives 0 for a price; the supply and demand readers below give 1
// instead.
double Game::knownPriceEntry(int faction, int star, int element) const {
  if (!validFaction(faction) || !validStar(star)) return 0.0;
  return entryOf(knownPrices, static_cast<size_t>(faction) * starCount() + star, element, 0.0);
}

double Game::knownSupplyEntry(int faction, int star, int element) const {
  if (!validFaction(faction) || !validStar(star)) return 1.0;
  return entryOf(knownSupply, static_cast<size_t>(faction) * starCount() + star, element, 1.0);
}

double Game::knownDemandEntry(int faction, int star, int element) const {
  if (!validFaction(faction) || !validStar(star)) return 1.0;
  return entryOf(knownDemand, static_cast<size_t>(faction) * starCount() + star, element, 1.0);
}

namespace {

// Calls the given member reader once per element index, so the row always has elementCount
// entries, each missing one filled by that reader's fallback.
template <typename Entry>
std::vector<double> fullRow(const Game& g, int faction, int star, Entry entry) {
  std::vector<double> row(elementCount());
  for (size_t e = 0; e < row.size(); ++e) row[e] = (g.*entry)(faction, star, static_cast<int>(e));
  return row;
}

}  // namespace

std::vector<double> Game::knownPriceRow(int faction, int star) const {
  return fullRow(*this, faction, star, &Game::knownPriceEntry);
}

std::vector<double> Game::knownSupplyRow(int faction, int star) const {
  return fullRow(*this, faction, star, &Game::knownSupplyEntry);
}

std::vector<double> Game::knownDemandRow(int faction, int star) const {
  return fullRow(*this, faction, star, &Game::knownDemandEntry);
}

// Drops a report without prices or one older than the stored entry. Otherwise stores the time and
// the mean supply and demand pressure, 1 for an empty list, and then merges the rows.
void Game::applyMarketKnowledge(int faction, int star, const SharedDoubles& prices, const SharedDoubles& supply,
                                const SharedDoubles& demand, double when) {
  if (!validFaction(faction) || !validStar(star) || prices.empty()) return;
  resizeFactionKnowledge();
  FactionMarketKnowledge& entry = factionMarketKnowledge[static_cast<size_t>(faction) * starCount() + star];
  if (entry.known && when < entry.time) return;
  entry.known = true;
  entry.time = when;
  entry.meanSupplyPressure = supply.empty() ? 1.0 : meanOf(supply);
  entry.meanDemandPressure = demand.empty() ? 1.0 : meanOf(demand);
  storeKnownMarketRow(faction, star, prices, supply, demand);
}

// Records the live market as of the current time; a star past the end of the markets list is
// skipped.
void Game::observeMarketForFaction(int faction, int star) {
  if (!validFaction(faction) || !validStar(star) || star >= static_cast<int>(markets.size())) return;
  SharedDoubles prices, supply, demand;
  marketReportPayload(star, prices, supply, demand);
  applyMarketKnowledge(faction, star, prices, supply, demand, time);
}

// Marks every star within radius of the centre, the boundary included, as known with its current
// owner, and records its market. Unlike applyOwnerKnowledge, this overwrites the entry whatever
// its stored time and leaves firsthand as it was.
void Game::seedFactionKnowledge(int faction, int centreStar, double radius) {
  if (!validFaction(faction) || !validStar(centreStar)) return;
  resizeFactionKnowledge();
  const ClusterStar& centre = cluster.stars[centreStar];
  for (int i = 0; i < starCount(); ++i) {
    if (!(distanceBetween(centre, cluster.stars[i]) <= radius)) continue;
    FactionStarKnowledge& entry = factionStarKnowledge[static_cast<size_t>(faction) * starCount() + i];
    entry.known = true;
    entry.owner = cluster.stars[i].owner;
    entry.time = time;
    if (faction == playerFaction && static_cast<size_t>(i) < playerKnowledge.size()) playerKnowledge[i] = entry;
    observeMarketForFaction(faction, i);
  }
}

void Game::seedPlayerKnowledge(int centreStar, double radius) {
  if (!validFaction(playerFaction)) return;
  seedFactionKnowledge(playerFaction, centreStar, radius);
}

// Records the owner first-hand at the current time and the threats there; the market is not
// observed here.
void Game::observeStarForFaction(int faction, int star) {
  if (!validFaction(faction) || !validStar(star)) return;
  applyOwnerKnowledge(faction, star, cluster.stars[star].owner, time, true);
  observeLocalThreatsForFaction(faction, star);
}

// knownBefore is read before any write; the owner, threats, live market and the star's stored
// signals are then applied, so a market first learned from a report stored at this star also earns
// the research of 3.
void Game::observeStar(int star) {
  if (!validStar(star)) return;
  const int P = playerFaction;
  if (!validFaction(P)) return;
  auto marketKnown = [this, P, star] {
    const size_t pair = static_cast<size_t>(P) * starCount() + star;
    return pair < factionMarketKnowledge.size() && factionMarketKnowledge[pair].known;
  };
  // Research is paid only when this very observation records the market for
  // the first time (a market without prices is never recorded).
  const bool knownBefore = marketKnown();
  applyOwnerKnowledge(P, star, cluster.stars[star].owner, time, true);
  observeLocalThreatsForFaction(P, star);
  if (star < static_cast<int>(markets.size())) observeMarketForFaction(P, star);
  absorbLocalSignalsForFaction(P, star, true);
  if (!knownBefore && marketKnown()) addResearch(3.0, 0);
}

// Reads only owner and market reports addressed to the faction; an owner report counts as
// first-hand when its subject is this very star.
void Game::absorbLocalSignalsForFaction(int faction, int star, bool mirrorToPlayer) {
  if (!validFaction(faction) || !validStar(star)) return;
  if (star >= static_cast<int>(signalMemory.size())) return;
  const std::vector<SignalMemoryRecord>& list = signalMemory[star];
  for (const SignalMemoryRecord& r : list) {
    if (r.addresseeFaction != faction || !validStar(r.subjectStar)) continue;
    if (r.type == SignalType::OwnerReport) {
      applyOwnerKnowledge(faction, r.subjectStar, r.reportedOwner, r.sentTime, r.subjectStar == star);
    } else if (r.type == SignalType::MarketReport && !r.prices.empty()) {
      applyMarketKnowledge(faction, r.subjectStar, r.prices, r.supplyPressure, r.demandPressure, r.sentTime);
    }
  }
  if (!mirrorToPlayer || faction != playerFaction) return;
  // This second pass tests against playerKnowledge's own times, so it can take an owner report
  // that the faction table turned away as older than its entry.
  for (const SignalMemoryRecord& r : list) {
    if (r.type != SignalType::OwnerReport || r.addresseeFaction != faction || !validStar(r.subjectStar)) continue;
    if (static_cast<size_t>(r.subjectStar) >= playerKnowledge.size()) continue;
    FactionStarKnowledge& entry = playerKnowledge[r.subjectStar];
    if (entry.known && r.sentTime < entry.time) continue;
    entry.known = true;
    entry.time = r.sentTime;
    entry.owner = r.reportedOwner;
    entry.firsthand = entry.firsthand || r.subjectStar == star;
  }
}

// Applies each record addressed to the faction whose send time is zero or more, skipping a
// negative time or one that is no number. Besides owner and market reports, it folds in combat
// threat, settlements and diplomacy.
void applyLocalFactionReports(Game& game, int faction, int star) {
  if (!game.validFaction(faction) || !game.validStar(star)) return;
  if (star >= static_cast<int>(game.signalMemory.size())) return;
  std::vector<SignalMemoryRecord>& list = game.signalMemory[star];
  for (size_t i = 0; i < list.size(); ++i) {
    SignalMemoryRecord& r = list[i];
    if (r.addresseeFaction != faction || !(r.sentTime >= 0.0)) continue;
    const double age = std::max(0.0, game.time - r.sentTime);
    Faction& f = game.factions[faction];
    switch (r.type) {
      case SignalType::OwnerReport:
        if (game.validStar(r.subjectStar)) {
          game.applyOwnerKnowledge(faction, r.subjectStar, r.reportedOwner, r.sentTime, r.subjectStar == star);
        }
        break;
      case SignalType::MarketReport:
        if (game.validStar(r.subjectStar) && !r.prices.empty()) {
          game.applyMarketKnowledge(faction, r.subjectStar, r.prices, r.supplyPressure, r.demandPressure,
                                    r.sentTime);
        }
        break;
      case SignalType::ContractReport: break;
      case SignalType::CombatReport:
        // Combat reports up to 24 years old can raise threat but never lower it: a value of 450
        // aged 14 gives 0.5 × e^-1, about 0.18.
        if (age <= 24.0) f.threat = std::max(f.threat, std::min(r.value / 900.0, 1.0) * std::exp(-age / 14.0));
        break;
      case SignalType::Settlement:
        // A settlement counts once, at its destination star, and is then marked consumed; its
        // value can be negative, and the strategic treasury stops at zero.
        if (r.destinationStar == star && !r.consumed) {
          f.strategicTreasury = std::max(0.0, f.strategicTreasury + r.value);
          r.consumed = true;
        }
        break;
      case SignalType::Diplomacy:
        if (age <= 36.0 && game.validFaction(r.otherFaction)) {
          // Tension grows by the gap between the reported relation and the current one over 128,
          // at most 1, decayed by e^(−age/18), for reports up to 36 years old. A gap of 64 at age
          // 0 adds 0.5.
          const double gap = std::abs(r.value2 - game.factionRelation(faction, r.otherFaction)) / 128.0;
          f.tension += std::min(gap, 1.0) * std::exp(-age / 18.0);
        }
        break;
    }
  }
}

// ---- queries from the tables ---------------------------------------------

namespace {

// An age of 10 against a trust time of 20 gives e^-0.5, about 0.61.
double confidenceFor(double age, int element) {
  return std::clamp(std::exp(-age / elementTrustTime(element)), 0.0, 1.0);
}

}  // namespace

bool Game::factionKnowsOwner(int faction, int star) const {
  if (!validFaction(faction) || !validStar(star)) return false;
  const size_t pair = static_cast<size_t>(faction) * starCount() + star;
  return pair < factionStarKnowledge.size() && factionStarKnowledge[pair].known;
}

int Game::factionKnownOwner(int faction, int star) const {
  if (!factionKnowsOwner(faction, star)) return -2;
  return factionStarKnowledge[static_cast<size_t>(faction) * starCount() + star].owner;
}

// The age is counted from the entry's time and never goes below zero; -1 marks that no entry
// exists.
double Game::factionKnownOwnerAge(int faction, int star) const {
  if (!factionKnowsOwner(faction, star)) return -1.0;
  return std::max(0.0, time - factionStarKnowledge[static_cast<size_t>(faction) * starCount() + star].time);
}

bool Game::factionKnowsMarket(int faction, int star) const {
  if (!validFaction(faction) || !validStar(star)) return false;
  const size_t pair = static_cast<size_t>(faction) * starCount() + star;
  return pair < factionMarketKnowledge.size() && factionMarketKnowledge[pair].known;
}

double Game::factionKnownPrice(int faction, int star, int element) const {
  if (!validElement(element) || !factionKnowsMarket(faction, star)) return 0.0;
  return knownPriceEntry(faction, star, element);
}

double Game::factionKnownSupplyPressure(int faction, int star, int element) const {
  if (!validElement(element) || !factionKnowsMarket(faction, star)) return 1.0;
  return knownSupplyEntry(faction, star, element);
}

double Game::factionKnownDemandPressure(int faction, int star, int element) const {
  if (!validElement(element) || !factionKnowsMarket(faction, star)) return 1.0;
  return knownDemandEntry(faction, star, element);
}

double Game::factionKnownMarketAge(int faction, int star) const {
  if (!factionKnowsMarket(faction, star)) return -1.0;
  return std::max(0.0, time - factionMarketKnowledge[static_cast<size_t>(faction) * starCount() + star].time);
}

// Confidence uses the age of the whole market row, so every element of a report ages together,
// each at its own trust time.
double Game::factionKnownMarketConfidence(int faction, int star, int element) const {
  if (!validElement(element) || !factionKnowsMarket(faction, star)) return 0.0;
  return confidenceFor(factionKnownMarketAge(faction, star), element);
}

// ---- queries from where the faction stands -------------------------------

namespace {

bool atArgumentsValid(const Game& g, int faction, int atStar, int star) {
  return g.validFaction(faction) && g.validStar(atStar) && g.validStar(star);
}

// What an owner view reads of the game, read once for many stars.
struct OwnerSources {
  // Raw pointers into the game's star list and owner table, valid only while neither vector is
  // resized; each OwnerSources lives within a single call.
  const ClusterStar* stars;
  int starCount;
  const FactionStarKnowledge* table;
  size_t tableSize;
  double now;

  explicit OwnerSources(const Game& g)
      : stars(g.cluster.stars.data()),
        starCount(g.starCount()),
        table(g.factionStarKnowledge.data()),
        tableSize(g.factionStarKnowledge.size()),
        now(g.time) {}

  // The first table entry of the faction's row (a good faction).
  size_t rowOf(int faction) const { return static_cast<size_t>(faction) * starCount; }

  // The owner view from the faction's table entry at `pair`:
  // factionKnowsOwner, factionKnownOwner and factionKnownOwnerAge in one look.
  FactionOwnerView inTable(size_t pair) const {
    if (pair >= tableSize || !table[pair].known) return {};
    return {true, table[pair].owner, std::max(0.0, now - table[pair].time)};
  }

  // factionOwnerViewWith once its arguments are found good, the faction's
  // table row given by its first entry.
  FactionOwnerView from(size_t row, int atStar, int star, const SignalMemoryRecord* r) const {
    // A view from the star itself reads the live owner with age 0. A given report wins over the
    // table even when the table entry is newer.
    if (atStar == star) return {true, stars[star].owner, 0.0};
    if (r != nullptr) return {true, r->reportedOwner, std::max(0.0, now - r->sentTime)};
    return inTable(row + static_cast<size_t>(star));
  }
};

}  // namespace

// Finds the newest owner report about the star in the memory of atStar, or none, and passes it to
// factionOwnerViewWith.
FactionOwnerView factionOwnerViewAt(const Game& g, int faction, int atStar, int star) {
  if (!atArgumentsValid(g, faction, atStar, star)) return {};
  if (atStar == star) return {true, g.cluster.stars[star].owner, 0.0};
  return factionOwnerViewWith(g, faction, atStar, star,
                              latestSignalMemoryRecord(g, atStar, SignalType::OwnerReport, faction, star));
}

FactionOwnerView factionOwnerViewWith(const Game& g, int faction, int atStar, int star,
                                      const SignalMemoryRecord* r) {
  if (!atArgumentsValid(g, faction, atStar, star)) return {};
  const OwnerSources sources(g);
  return sources.from(sources.rowOf(faction), atStar, star, r);
}

FactionOwnerView factionOwnerViewInTables(const Game& g, int faction, int star) {
  if (!g.validFaction(faction) || !g.validStar(star)) return {};
  const OwnerSources sources(g);
  return sources.inTable(sources.rowOf(faction) + static_cast<size_t>(star));
}

void factionOwnerViewsWith(const Game& g, int faction, int atStar, const std::vector<int>& stars,
                           const std::vector<const SignalMemoryRecord*>& newestReports,
                           std::vector<FactionOwnerView>& views) {
  // Every view starts empty, so an invalid faction or atStar, or a star out of range, leaves its
  // slot unknown. Reports pair with stars by index, and stars past the end of newestReports use
  // the table alone.
  views.assign(stars.size(), FactionOwnerView{});
  if (!g.validFaction(faction) || !g.validStar(atStar)) return;
  const OwnerSources sources(g);
  const size_t row = sources.rowOf(faction);
  const size_t reports = newestReports.size();
  FactionOwnerView* out = views.data();
  for (size_t i = 0; i < stars.size(); ++i) {
    const int star = stars[i];
    if (star < 0 || star >= sources.starCount) continue;
    out[i] = sources.from(row, atStar, star, i < reports ? newestReports[i] : nullptr);
  }
}

// Each of these builds a whole view, including a search of atStar's memory, for the one field it
// returns.
bool Game::factionKnowsOwnerAt(int faction, int atStar, int star) const {
  return factionOwnerViewAt(*this, faction, atStar, star).known;
}

int Game::factionKnownOwnerAt(int faction, int atStar, int star) const {
  return factionOwnerViewAt(*this, faction, atStar, star).owner;
}

double Game::factionKnownOwnerAgeAt(int faction, int atStar, int star) const {
  return factionOwnerViewAt(*this, faction, atStar, star).age;
}

FactionMarketView factionMarketViewAt(const Game& g, int faction, int atStar, int star) {
  // An invalid set of arguments skips the memory search, and factionMarketViewWith then returns a
  // view whose valid flag is false.
  const bool valid = atArgumentsValid(g, faction, atStar, star);
  return factionMarketViewWith(
      g, faction, atStar, star,
      valid ? latestSignalMemoryRecord(g, atStar, SignalType::MarketReport, faction, star) : nullptr);
}

FactionMarketView factionMarketViewWith(const Game& g, int faction, int atStar, int star,
                                        const SignalMemoryRecord* newestReport) {
  FactionMarketView v;
  v.game = &g;
  v.faction = faction;
  v.star = star;
  if (!atArgumentsValid(g, faction, atStar, star)) return v;
  v.valid = true;
  // Being at the star is not enough to be live: the star must also have a valid market.
  v.here = atStar == star;
  v.live = v.here && g.validMarket(star);
  v.tableKnown = g.factionKnowsMarket(faction, star);
  v.report = newestReport;
  v.known = v.live || (v.report != nullptr && !v.report->prices.empty()) || v.tableKnown;
  if (v.live) {
    v.age = 0.0;
  } else if (v.report != nullptr) {
    v.age = std::max(0.0, g.time - v.report->sentTime);
  } else {
    // Without a live market or a report, the age comes from the table, and is -1 when the table
    // holds nothing.
    v.age = g.factionKnownMarketAge(faction, star);
  }
  return v;
}

// Reads live prices, then the report, then the table, else 0; a report too short for the element
// falls through to the table.
double FactionMarketView::price(int element) const {
  if (!valid || !validElement(element)) return 0.0;
  const size_t e = static_cast<size_t>(element);
  if (live && e < game->markets[star].prices.size()) return game->markets[star].prices[e];
  if (report != nullptr && e < report->prices.size()) return report->prices[e];
  return tableKnown ? game->knownPriceEntry(faction, star, element) : 0.0;
}

// Hands out raw pointers into the report's and the table's shared storage, valid while those rows
// live; an invalid or live view fills nothing.
KnownPriceRow FactionMarketView::priceRow() const {
  KnownPriceRow row;
  if (!valid || live) return row;
  if (report != nullptr) {
    row.report = report->prices.values().data();
    row.reportCount = report->prices.size();
  }
  const size_t pair = static_cast<size_t>(faction) * game->starCount() + star;
  if (tableKnown && pair < game->knownPrices.size()) {
    const SharedDoubles& prices = game->knownPrices[pair];
    row.table = prices.values().data();
    row.tableCount = prices.size();
  }
  return row;
}

double FactionMarketView::supplyPressure(int element) const {
  if (!valid || !validElement(element)) return 1.0;
  // A live view computes the pressure afresh from the market, uncapped, instead of reading a
  // stored row.
  if (live) return marketSupplyPressureOf(game->markets[star], element);
  if (report != nullptr && static_cast<size_t>(element) < report->supplyPressure.size()) {
    return report->supplyPressure[element];
  }
  return tableKnown ? game->knownSupplyEntry(faction, star, element) : 1.0;
}

double FactionMarketView::demandPressure(int element) const {
  if (!valid || !validElement(element)) return 1.0;
  if (live) return marketDemandPressureOf(game->markets[star], element);
  if (report != nullptr && static_cast<size_t>(element) < report->demandPressure.size()) {
    return report->demandPressure[element];
  }
  return tableKnown ? game->knownDemandEntry(faction, star, element) : 1.0;
}

// At the star itself, confidence is full once anything is known, even without a live market;
// elsewhere it decays with the view's age.
double FactionMarketView::confidence(int element) const {
  if (!valid) return 0.0;
  if (!live && (report == nullptr || report->prices.empty()) && !tableKnown) return 0.0;
  if (!validElement(element)) return 0.0;
  if (here) return 1.0;
  if (age < 0.0) return 0.0;
  return confidenceFor(age, element);
}

bool Game::factionKnowsMarketAt(int faction, int atStar, int star) const {
  return factionMarketViewAt(*this, faction, atStar, star).known;
}

double Game::factionKnownPriceAt(int faction, int atStar, int star, int element) const {
  return factionMarketViewAt(*this, faction, atStar, star).price(element);
}

double Game::factionKnownMarketAgeAt(int faction, int atStar, int star) const {
  return factionMarketViewAt(*this, faction, atStar, star).age;
}

double Game::factionKnownSupplyPressureAt(int faction, int atStar, int star, int element) const {
  return factionMarketViewAt(*this, faction, atStar, star).supplyPressure(element);
}

double Game::factionKnownDemandPressureAt(int faction, int atStar, int star, int element) const {
  return factionMarketViewAt(*this, faction, atStar, star).demandPressure(element);
}

double Game::factionKnownMarketConfidenceAt(int faction, int atStar, int star, int element) const {
  return factionMarketViewAt(*this, faction, atStar, star).confidence(element);
}

// ---- the player's view ---------------------------------------------------

namespace {

// The star where the player's ship is docked; -1 in transit or without one.
int playerDockedStar(const Game& g) {
  // Returns -1 both without a valid player agent and while the ship is in transit.
  if (!g.validAgent(g.playerAgent)) return -1;
  const Agent& a = g.agents[g.playerAgent];
  if (a.ship.inTransit) return -1;
  return a.star;
}

bool playerDocked(const Game& g) { return g.validAgent(g.playerAgent) && !g.agents[g.playerAgent].ship.inTransit; }

}  // namespace

bool Game::playerAtStar(int star) const { return validStar(star) && playerDocked(*this) && playerDockedStar(*this) == star; }

// The player always sees its own agent, and any other only when both are docked at the same star.
bool Game::playerCanSeeAgent(int agent) const {
  if (!validAgent(agent) || !validAgent(playerAgent)) return false;
  if (agent == playerAgent) return true;
  if (!playerDocked(*this)) return false;
  const Agent& other = agents[agent];
  return !other.ship.inTransit && other.star == playerDockedStar(*this);
}

int Game::playerVisibleAgentCount() const {
  if (!validAgent(playerAgent)) return 0;
  int count = 0;
  for (int i = 0; i < static_cast<int>(agents.size()); ++i) {
    if (playerCanSeeAgent(i)) ++count;
  }
  return count;
}

namespace {

// What the player knows of a star's owner (a valid star), the newest owner
// report about it in the docked star's memory already found.
PlayerOwnerKnowledge playerOwnerWith(const Game& g, int star, const SignalMemoryRecord* newestReport) {
  // Prefers what the player faction knows from the docked star (the live owner, then the newest
  // report, then the table), then the table alone, then playerKnowledge; the owner is returned
  // without its age.
  if (playerDocked(g)) {
    const FactionOwnerView at = factionOwnerViewWith(g, g.playerFaction, playerDockedStar(g), star, newestReport);
    if (at.known) return {true, at.owner};
  }
  if (g.factionKnowsOwner(g.playerFaction, star)) return {true, g.factionKnownOwner(g.playerFaction, star)};
  if (static_cast<size_t>(star) < g.playerKnowledge.size() && g.playerKnowledge[star].known) {
    return {true, g.playerKnowledge[star].owner};
  }
  return {};
}

PlayerOwnerKnowledge playerOwnerOf(const Game& g, int star) {
  if (!g.validStar(star)) return {};
  const SignalMemoryRecord* newest =
      playerDocked(g) ? latestSignalMemoryRecord(g, playerDockedStar(g), SignalType::OwnerReport, g.playerFaction, star)
                      : nullptr;
  return playerOwnerWith(g, star, newest);
}

}  // namespace

bool Game::playerKnowsOwner(int star) const { return playerOwnerOf(*this, star).known; }

int Game::playerKnownOwner(int star) const { return playerOwnerOf(*this, star).owner; }

PlayerOwnerLookup::PlayerOwnerLookup(const Game& g) : g_(g) {
  // The newest owner report of each star in the docked star's memory, the
  // first of equal send times, as latestSignalMemoryRecord finds it.
  const int D = playerDockedStar(g);
  // Leaves the list empty when the player is not docked at a star that has a signal memory, or
  // when the player faction is out of range.
  if (!playerDocked(g) || D < 0 || D >= g.starCount() || D >= static_cast<int>(g.signalMemory.size()) ||
      g.playerFaction >= static_cast<int>(g.factions.size())) {
    return;
  }
  for (const SignalMemoryRecord& r : g.signalMemory[static_cast<size_t>(D)]) {
    if (r.type != SignalType::OwnerReport || r.addresseeFaction != g.playerFaction) continue;
    if (r.subjectStar < 0 || r.subjectStar >= g.starCount() || !(r.sentTime >= 0.0)) continue;
    // Keeps one pointer per subject star, replaced only by a strictly newer send time, so the
    // first of equal times stays. The pointers refer into signalMemory and hold only while that
    // memory is unchanged.
    const auto same = [&r](const SignalMemoryRecord* q) { return q->subjectStar == r.subjectStar; };
    const auto at = std::find_if(newest_.begin(), newest_.end(), same);
    if (at == newest_.end()) {
      newest_.push_back(&r);
    } else if (r.sentTime > (*at)->sentTime) {
      *at = &r;
    }
  }
}

// Scans the short list of subjects for the star; at most one entry can match.
PlayerOwnerKnowledge PlayerOwnerLookup::at(int star) const {
  if (!g_.validStar(star)) return {};
  const SignalMemoryRecord* newest = nullptr;
  for (const SignalMemoryRecord* r : newest_) {
    if (r->subjectStar == star) newest = r;
  }
  return playerOwnerWith(g_, star, newest);
}

// Follows the same order as playerOwnerWith: the docked view, then the faction table, then
// playerKnowledge; -1 when nothing is known.
double Game::playerKnownOwnerAge(int star) const {
  if (!validStar(star)) return -1.0;
  const int D = playerDockedStar(*this);
  if (playerDocked(*this) && factionKnowsOwnerAt(playerFaction, D, star)) {
    return factionKnownOwnerAgeAt(playerFaction, D, star);
  }
  if (factionKnowsOwner(playerFaction, star)) return factionKnownOwnerAge(playerFaction, star);
  if (static_cast<size_t>(star) < playerKnowledge.size() && playerKnowledge[star].known) {
    return std::max(0.0, time - playerKnowledge[star].time);
  }
  return -1.0;
}

bool Game::playerKnowsMarket(int star) const {
  if (!validFaction(playerFaction) || !validStar(star)) return false;
  if (playerDocked(*this)) return factionKnowsMarketAt(playerFaction, playerDockedStar(*this), star);
  return factionKnowsMarket(playerFaction, star);
}

double Game::playerKnownPrice(int star, int element) const {
  if (!validFaction(playerFaction) || !validStar(star)) return 0.0;
  if (playerDocked(*this)) return factionKnownPriceAt(playerFaction, playerDockedStar(*this), star, element);
  return factionKnownPrice(playerFaction, star, element);
}

// Projected and known prices are the same value here.
double Game::playerProjectedPrice(int star, int element) const { return playerKnownPrice(star, element); }

double Game::playerKnownMarketAge(int star) const {
  if (!validFaction(playerFaction) || !validStar(star)) return -1.0;
  if (playerDocked(*this)) return factionKnownMarketAgeAt(playerFaction, playerDockedStar(*this), star);
  return factionKnownMarketAge(playerFaction, star);
}

double Game::playerKnownMarketConfidence(int star, int element) const {
  if (!validFaction(playerFaction) || !validStar(star)) return 0.0;
  if (playerDocked(*this)) {
    return factionKnownMarketConfidenceAt(playerFaction, playerDockedStar(*this), star, element);
  }
  return factionKnownMarketConfidence(playerFaction, star, element);
}

// Docked at the star itself gives full confidence; elsewhere only a market the player knows gives
// any.
double Game::playerRouteMarketConfidence(int star, int element) const {
  if (!validFaction(playerFaction) || !validStar(star) || !validElement(element)) return 0.0;
  if (playerDocked(*this) && playerDockedStar(*this) == star) return 1.0;
  return playerKnowsMarket(star) ? playerKnownMarketConfidence(star, element) : 0.0;
}

double Game::playerKnownSupplyPressure(int star, int element) const {
  if (!validFaction(playerFaction) || !validStar(star)) return 1.0;
  if (playerDocked(*this)) return factionKnownSupplyPressureAt(playerFaction, playerDockedStar(*this), star, element);
  return factionKnownSupplyPressure(playerFaction, star, element);
}

double Game::playerKnownDemandPressure(int star, int element) const {
  if (!validFaction(playerFaction) || !validStar(star)) return 1.0;
  if (playerDocked(*this)) return factionKnownDemandPressureAt(playerFaction, playerDockedStar(*this), star, element);
  return factionKnownDemandPressure(playerFaction, star, element);
}
