#pragma once
// Every number a save file holds, row by row, as the field lists of
// game/save_fields.h give them: the walls test sets each at the ends of its
// range, and a survey of long play reads how far play takes each. A row is
// named as a load failure names its part of the file; a field is the
// element of the row's field list (a reference, or a ranged number, a kind
// or a line of the list's own), and a record is the row's place among the
// rows of its kind.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/save_codec.h"
#include "game/save_fields.h"

namespace savednumbers {

// The pending reports as a list that can be changed: what was changed goes
// back into the queue when the view ends.
class PendingView {
 public:
  explicit PendingView(Game& g) : g_(g), list_(g.pendingSignals.toVector()) {}
  PendingView(const PendingView&) = delete;
  PendingView& operator=(const PendingView&) = delete;
  ~PendingView() { g_.pendingSignals.assign(list_); }
  std::vector<SignalPacket>& list() { return list_; }

 private:
  Game& g_;
  std::vector<SignalPacket> list_;
};

// A list of a market report's figures, shared between the records that hold
// it, as a field: its values are set by giving the record a new list.
struct SharedLine {
  SharedDoubles& values;
  SaveRange range;
};

// A market report's three lists in their range.
inline auto reportedMarket(SharedDoubles& prices, SharedDoubles& supply, SharedDoubles& demand) {
  const SaveRange r = saverange::REPORTED_MARKET;
  return std::make_tuple(SharedLine{prices, r}, SharedLine{supply, r}, SharedLine{demand, r});
}

// Calls visit(field, record) for each field of the list, with the field's
// place in the list as a template argument: visit.template operator()<I>.
template <class List, class Visit>
void visitList(const List& list, std::size_t record, Visit& visit) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (visit.template operator()<I>(std::get<I>(list), record), ...);
  }(std::make_index_sequence<std::tuple_size_v<List>>{});
}

// Every record of a row: listOf(record) gives its field list.
template <class Records, class ListOf, class Visit>
void visitRecords(Records& records, ListOf listOf, Visit& visit) {
  std::size_t k = 0;
  for (auto& r : records) visitList(listOf(r), k++, visit);
}

// Each value of a block, as a field in the block's range.
template <class Block, class Visit>
void visitBlock(const Block& block, Visit& visit) {
  const SaveRange range = block.range;
  visitRecords(block.values, [range](double& v) { return savefields::list(savefields::ranged(v, range)); }, visit);
}

// A list of the one game-wide record of a row.
template <class ListOf, class Visit>
void visitGameRow(Game& g, ListOf listOf, Visit& visit) {
  visitList(listOf(g), 0, visit);
}

// The rows. Each call of row(name, each) hands `each` a visitor of the
// row's fields, to which each calls visitRecords or visitGameRow; `row`
// decides whether the row is wanted and wraps the visitor with its name.
template <class Row>
void visitRows(Game& g, Row&& row) {
  const auto fields = [](auto& r) { return savedFields(r); };
  row("time", [&](auto& v) { visitGameRow(g, [](Game& x) { return savedTimeFields(x); }, v); });
  row("licence", [&](auto& v) {
    visitGameRow(g, [](Game& x) { return savedLicenceLineFields(x.licenceOf(x.playerFaction), x); }, v);
  });
  row("star", [&](auto& v) { visitRecords(g.cluster.stars, fields, v); });
  row("market", [&](auto& v) { visitRecords(g.markets, fields, v); });
  row("market state", [&](auto& v) { visitRecords(g.markets, [](Market& m) { return savedStateFields(m); }, v); });
  row("faction", [&](auto& v) { visitRecords(g.factions, fields, v); });
  row("faction lists", [&](auto& v) {
    visitRecords(g.factions, [](Faction& f) { return std::tie(f.controlled, f.fleets); }, v);
  });
  row("order", [&](auto& v) {
    for (Faction& f : g.factions) visitRecords(f.orders, fields, v);
  });
  row("relation", [&](auto& v) { visitRecords(g.relations, [](int& r) { return std::tie(r); }, v); });
  row("colony", [&](auto& v) { visitRecords(g.colonies, fields, v); });
  row("stockpile", [&](auto& v) { visitRecords(g.colonies, [](Colony& c) { return std::tie(c.stockpile); }, v); });
  row("item", [&](auto& v) {
    for (Colony& c : g.colonies) visitRecords(c.queue, fields, v);
  });
  row("contract", [&](auto& v) { visitRecords(g.contracts, fields, v); });
  row("job tier", [&](auto& v) { visitRecords(g.contracts, [](Contract& c) { return savedExtraFields(c); }, v); });
  row("reputation value", [&](auto& v) { visitBlock(savedBlocks(g).reputation, v); });
  row("journal line", [&](auto& v) { visitRecords(g.journal, fields, v); });
  row("agent", [&](auto& v) { visitRecords(g.agents, fields, v); });
  row("ship", [&](auto& v) { visitRecords(g.agents, [](Agent& a) { return savedFields(a.ship); }, v); });
  row("cargo", [&](auto& v) { visitRecords(g.agents, [](Agent& a) { return std::tie(a.ship.cargo); }, v); });
  row("fuel", [&](auto& v) { visitRecords(g.agents, [](Agent& a) { return std::tie(a.ship.fuel); }, v); });
  row("propellant", [&](auto& v) { visitRecords(g.agents, [](Agent& a) { return std::tie(a.ship.propellant); }, v); });
  row("modules", [&](auto& v) { visitRecords(g.agents, [](Agent& a) { return std::tie(a.ship.modules); }, v); });
  row("exotic hold", [&](auto& v) { visitRecords(g.agents, [](Agent& a) { return savedHoldFields(a); }, v); });
  row("rescuer row", [&](auto& v) { visitRecords(g.agents, [](Agent& a) { return savedRescueFields(a); }, v); });
  row("knowledge entry", [&](auto& v) { visitRecords(g.factionStarKnowledge, fields, v); });
  row("knowledge entry, market", [&](auto& v) { visitRecords(g.factionMarketKnowledge, fields, v); });
  row("market knowledge", [&](auto& v) {
    const std::size_t n = std::min({g.knownPrices.size(), g.knownSupply.size(), g.knownDemand.size()});
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < n; ++i) {
      if (!g.knownPrices[i].empty()) rows.push_back(i);
    }
    visitRecords(
        rows, [&g](std::size_t& i) { return reportedMarket(g.knownPrices[i], g.knownSupply[i], g.knownDemand[i]); },
        v);
  });
  row("player knowledge entry", [&](auto& v) { visitRecords(g.playerKnowledge, fields, v); });
  row("signal", [&](auto& v) {
    PendingView pending(g);
    visitRecords(pending.list(), fields, v);
  });
  row("signal payload", [&](auto& v) {
    PendingView pending(g);
    visitRecords(
        pending.list(), [](SignalPacket& p) { return reportedMarket(p.prices, p.supplyPressure, p.demandPressure); },
        v);
  });
  row("signal memory entry", [&](auto& v) {
    for (auto& list : g.signalMemory) visitRecords(list, fields, v);
  });
  row("signal memory payload", [&](auto& v) {
    for (auto& list : g.signalMemory) {
      visitRecords(
          list, [](SignalMemoryRecord& r) { return reportedMarket(r.prices, r.supplyPressure, r.demandPressure); }, v);
    }
  });
  row("tech", [&](auto& v) { visitGameRow(g, [](Game& x) { return savedTechFields(x); }, v); });
  row("market event", [&](auto& v) {
    visitRecords(
        g.marketEvents, [](MarketEvent& e) { return std::tuple_cat(savedFields(e), std::tie(e.elements)); }, v);
  });
  row("anomaly", [&](auto& v) { visitRecords(g.anomalies, fields, v); });
  row("news item", [&](auto& v) { visitRecords(g.news, fields, v); });
  row("mining", [&](auto& v) { visitGameRow(g, [](Game& x) { return savedMiningFields(x); }, v); });
  row("credit float entry", [&](auto& v) { visitRecords(g.creditFloats, fields, v); });
  row("local claims", [&](auto& v) { visitGameRow(g, [](Game& x) { return savedClaimsLineFields(x); }, v); });
  row("local claim entry", [&](auto& v) { visitRecords(g.localClaims, fields, v); });
  row("shares", [&](auto& v) { visitGameRow(g, [](Game& x) { return std::tie(x.factionCursor); }, v); });
  row("share entry", [&](auto& v) {
    g.resizeShareBooks();
    std::vector<std::size_t> rows(g.factions.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    visitRecords(rows,
                 [&g](std::size_t& i) {
                   return savedShareFields(g.shareBookValue[i], g.shareIncome[i], g.shareBookTime[i],
                                           g.playerShares[i], g.playerShareCost[i]);
                 },
                 v);
  });
  row("licence row", [&](auto& v) { visitRecords(g.licenceBook, fields, v); });
  row("buy clock row", [&](auto& v) { visitBlock(savedBlocks(g).buyClock, v); });
  row("fleet clock row", [&](auto& v) { visitBlock(savedBlocks(g).fleetClock, v); });
  row("faction shares", [&](auto& v) { visitGameRow(g, [](Game& x) { return std::tie(x.systemScanCursor); }, v); });
  row("faction share", [&](auto& v) { visitBlock(savedBlocks(g).factionShares, v); });
  row("forged cores", [&](auto& v) { visitGameRow(g, [](Game& x) { return std::tie(x.forgedCores); }, v); });
  row("exotic entry", [&](auto& v) { visitRecords(g.exoticStocks, fields, v); });
  row("progress", [&](auto& v) { visitGameRow(g, [](Game& x) { return savedProgressFields(x); }, v); });
  row("distress", [&](auto& v) { visitGameRow(g, [](Game& x) { return savedDistressLineFields(x); }, v); });
  row("distress beacon", [&](auto& v) { visitRecords(g.distressBeacons, fields, v); });
  row("market clock", [&](auto& v) {
    visitGameRow(g, [](Game& x) { return savedMarketClockLineFields(x); }, v);
  });
  row("market clock row", [&](auto& v) { visitBlock(savedBlocks(g).marketClock, v); });
  row("research lean row", [&](auto& v) { visitBlock(savedBlocks(g).lean, v); });
}

}  // namespace savednumbers
