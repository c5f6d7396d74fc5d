#pragma once
// A fingerprint of a whole game state (and the game-wide rng), for tests
// that two worlds are the same bit for bit. Doubles are hashed by their bit
// patterns, so even a last-bit difference shows.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/save_fields.h"

namespace worldhash {

// What a hash may leave out: the members a load changes or forgets on
// purpose (everything is included by default).
struct HashOptions {
  bool statusText = true;       // the TIME row's status line, which a save and a load rewrite
  bool routeCacheTime = true;
  bool walletBaseline = true;   // lastPlayerCredits and journaledCredits
  bool legEstimates = true;     // each ship's current-leg estimates
  bool marketScratch = true;    // each market's functionResponse and demandWave
};

class Hasher {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  void add(double v) { add(std::bit_cast<uint64_t>(v)); }
  void add(uint64_t v) { bytes(&v, sizeof v); }
  void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void add(uint32_t v) { add(static_cast<uint64_t>(v)); }
  void add(bool v) { add(static_cast<uint64_t>(v)); }
  void add(const std::string& s) {
    add(static_cast<uint64_t>(s.size()));
    bytes(s.data(), s.size());
  }
  void add(const SharedDoubles& v) { add(v.values()); }
  template <typename E>
  void add(const SavedKind<E>& kind) {
    add(static_cast<int>(kind.value));
  }
  template <typename T, bool Money>
  void add(const SavedRanged<T, Money>& ranged) {
    add(ranged.value);
  }
  template <typename V>
  void add(const SavedLine<V>& line) {
    add(line.values);
  }
  template <typename S>
  void add(const SavedComposed<S>& text) {
    add(text.text);
  }
  void add(const Resource& r) {
    add(r.name);
    add(r.amount);
  }
  template <typename T>
  void add(const std::vector<T>& v) {
    add(static_cast<uint64_t>(v.size()));
    for (const auto& x : v) add(x);
  }
  template <typename... T>
  void all(const T&... v) {
    (add(v), ...);
  }
  // The fields of a field list, or those from First to Last - 1.
  template <std::size_t First = 0, std::size_t Last = std::numeric_limits<std::size_t>::max(), typename... Fields>
  void fields(const std::tuple<Fields...>& list) {
    constexpr std::size_t end = std::min(Last, sizeof...(Fields));
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      all(std::get<First + I>(list)...);
    }(std::make_index_sequence<end - First>{});
  }
  // Every field the record keeps in the save file, from its field list.
  template <typename Record>
  void saved(const Record& r) {
    fields(savedFields(r));
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

inline void addStar(Hasher& h, const ClusterStar& s) {
  h.saved(s);
  h.all(s.oreRichness, s.qcSourceFactor, s.kind,
        static_cast<int>(s.spectralClass), s.temperature, s.mass, s.radius, s.luminosity, static_cast<int>(s.colorR),
        static_cast<int>(s.colorG), static_cast<int>(s.colorB), s.deposits, s.elementWeights, s.richElements,
        s.needElements);
}

inline void addMarket(Hasher& h, const Market& m, const HashOptions& o = {}) {
  h.saved(m);
  h.fields(savedStateFields(m));
  h.all(m.shocks, m.needs, m.availability, m.sizeWeight);
  if (o.marketScratch) h.all(m.demandWave, m.functionResponse);
}

inline void addFaction(Hasher& h, const Faction& f) {
  h.saved(f);
  h.all(f.relationRow, f.controlled, f.fleets);
  h.add(static_cast<uint64_t>(f.orders.size()));
  for (const FactionOrder& o : f.orders) h.saved(o);
}

inline void addColony(Hasher& h, const Colony& c) {
  h.saved(c);
  h.add(c.stockpile);
  h.add(static_cast<uint64_t>(c.queue.size()));
  for (const ConstructionItem& q : c.queue) {
    // The effect held, beside the one the row writes.
    h.saved(q);
    h.add(q.effect);
  }
}

inline void addShip(Hasher& h, const Ship& s, const HashOptions& o = {}) {
  h.saved(s);
  h.all(s.fuel, s.propellant, s.cargo, s.modules, s.exoticHoldCapacity);
  // The current leg (not saved, but the flight law steers by it).
  if (o.legEstimates) h.all(s.legPropellantEstimate, s.legPropellantAtDeparture, s.legDistance, s.legDeltaV, s.legDeltaVSpent,
        s.legReactionMassEstimate);
}

inline void addAgent(Hasher& h, const Agent& a, const HashOptions& o = {}) {
  h.saved(a);
  addShip(h, a.ship, o);
  h.fields(savedHoldFields(a));
  h.fields(savedRescueFields(a));
}

inline void addContract(Hasher& h, const Contract& c) {
  h.saved(c);
  h.fields(savedExtraFields(c));
}

inline void addAnomaly(Hasher& h, const Anomaly& a) { h.saved(a); }

// Market events and local claims, every field.
inline void addMarketEvents(Hasher& h, const std::vector<MarketEvent>& events) {
  h.add(static_cast<uint64_t>(events.size()));
  for (const MarketEvent& e : events) {
    h.saved(e);
    h.add(e.elements);
  }
}

inline void addLocalClaims(Hasher& h, const std::vector<LocalClaims>& claims) {
  h.add(static_cast<uint64_t>(claims.size()));
  for (const LocalClaims& c : claims) h.saved(c);
}

// The fingerprint of everything the game holds, plus the rng state.
inline uint64_t worldStateHash(const Game& g, const HashOptions& o = {}) {
  Hasher h;
  h.all(g.cluster.centerX, g.cluster.centerY, g.cluster.centerZ, g.cluster.radius);
  h.add(static_cast<uint64_t>(g.cluster.stars.size()));
  for (const ClusterStar& s : g.cluster.stars) addStar(h, s);
  h.add(static_cast<uint64_t>(g.markets.size()));
  for (const Market& m : g.markets) addMarket(h, m, o);
  h.add(static_cast<uint64_t>(g.factions.size()));
  for (const Faction& f : g.factions) addFaction(h, f);
  h.add(static_cast<uint64_t>(g.colonies.size()));
  for (const Colony& c : g.colonies) addColony(h, c);
  h.add(static_cast<uint64_t>(g.contracts.size()));
  for (const Contract& c : g.contracts) addContract(h, c);
  h.add(static_cast<uint64_t>(g.agents.size()));
  for (const Agent& a : g.agents) addAgent(h, a, o);
  h.add(static_cast<uint64_t>(g.factionStarKnowledge.size()));
  for (const FactionStarKnowledge& k : g.factionStarKnowledge) h.saved(k);
  h.add(static_cast<uint64_t>(g.playerKnowledge.size()));
  for (const FactionStarKnowledge& k : g.playerKnowledge) h.saved(k);
  h.add(static_cast<uint64_t>(g.factionMarketKnowledge.size()));
  for (const FactionMarketKnowledge& k : g.factionMarketKnowledge) h.saved(k);
  h.all(g.knownPrices, g.knownSupply, g.knownDemand, g.relations);
  h.add(static_cast<uint64_t>(g.pendingSignals.size()));
  for (const SignalPacket& p : g.pendingSignals) {
    h.saved(p);
    h.all(p.prices, p.supplyPressure, p.demandPressure);
  }
  h.add(static_cast<uint64_t>(g.signalMemory.size()));
  for (const auto& list : g.signalMemory) {
    h.add(static_cast<uint64_t>(list.size()));
    for (const SignalMemoryRecord& r : list) {
      h.saved(r);
      h.all(r.prices, r.supplyPressure, r.demandPressure);
    }
  }
  h.add(static_cast<uint64_t>(g.distressBeacons.size()));
  for (const DistressBeacon& b : g.distressBeacons) h.saved(b);
  // The route table is derived from the star positions alone (hashed above)
  // and is compared on its own where a test needs it; its place in the
  // fingerprint holds an empty table.
  h.add(uint64_t{0});
  h.all(g.marketClock, g.distressTimer, g.marketCursor, g.marketCarry, static_cast<uint64_t>(g.seed));
  // The TIME row, its status line by the option.
  h.fields<0, TIME_STATUS_FIELD>(savedTimeFields(g));
  if (o.statusText) h.fields<TIME_STATUS_FIELD>(savedTimeFields(g));
  if (o.routeCacheTime) h.add(g.routeCacheTime);
  h.add(static_cast<uint64_t>(g.licenceBook.size()));
  for (const TradingLicence& l : g.licenceBook) h.saved(l);
  // The game-wide part of the LICENCE row (the player's licence is in the
  // book).
  h.fields<LICENCE_PLAYER_FIELDS>(savedLicenceLineFields(g.licence(), g));
  h.fields(savedTechFields(g));
  h.add(g.researchLean);
  addMarketEvents(h, g.marketEvents);
  h.add(static_cast<uint64_t>(g.anomalies.size()));
  for (const Anomaly& a : g.anomalies) addAnomaly(h, a);
  h.add(static_cast<uint64_t>(g.news.size()));
  for (const NewsItem& n : g.news) h.saved(n);
  h.all(g.marketEventClock, g.anomalyClock);
  h.fields(savedMiningFields(g));
  h.add(static_cast<uint64_t>(g.creditFloats.size()));
  for (const CreditFloat& c : g.creditFloats) h.saved(c);
  h.add(g.reputation);
  h.add(static_cast<uint64_t>(g.journal.size()));
  for (const Transaction& t : g.journal) h.saved(t);
  if (o.walletBaseline) h.all(g.lastPlayerCredits, g.journaledCredits);
  addLocalClaims(h, g.localClaims);
  h.add(static_cast<uint64_t>(g.exoticStocks.size()));
  for (const ExoticStock& e : g.exoticStocks) h.saved(e);
  h.fields(savedProgressFields(g));
  h.all(g.forgedCores, g.shareBookValue, g.shareIncome, g.shareBookTime, g.playerShares, g.factionShares, g.buyClock,
        g.fleetClock, g.playerShareCost, g.factionCursor, g.systemScanCursor, g.shieldFraction);
  // The game-wide generator, through its standard text form.
  std::ostringstream engine;
  engine << rng;
  h.add(engine.str());
  return h.value();
}

}  // namespace worldhash
