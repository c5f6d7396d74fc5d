#pragma once
// A fingerprint of a whole game state (and the game-wide rng), for tests
// that two worlds are the same bit for bit. Doubles are hashed by their bit
// patterns, so even a last-bit difference shows.
//
// The fingerprint reads every member of every record by its own name, and
// nothing of the save file's field lists: a field the save stops writing and
// reading changes a loaded world's fingerprint, and the loaded world differs
// from its source. Where two worlds differ, worldDifferences names the
// members ("agent 3: tradeCount", "colony 0: vault", "game: time").
//
// The same walk also writes a world as text (tests/game/world_dump.h).
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "activities/anomaly.h"
#include "activities/mining.h"
#include "activities/spaceevents.h"
#include "game/contract.h"
#include "game/distress.h"
#include "game/finance.h"
#include "game/game.h"
#include "game/knowledge.h"
#include "game/licence.h"
#include "game/signals.h"
#include "world/agent.h"
#include "world/cluster.h"
#include "world/colony.h"
#include "world/exotic.h"
#include "world/faction.h"
#include "world/market.h"
#include "world/ship.h"

namespace worldhash {

// What a hash may leave out: the members a load changes or forgets on
// purpose (everything is included by default).
struct HashOptions {
  bool statusText = true;       // the game's status line, which a save and a load rewrite
  bool routeCacheTime = true;
  bool walletBaseline = true;   // lastPlayerCredits, journaledCredits and lastPlayerCreditsAgent
  bool legEstimates = true;     // each ship's current-leg estimates
  bool marketScratch = true;    // each market's functionResponse and demandWave
};

// Hashes values: FNV-1a over their bytes (the local scenes' pinned digests
// are made so), or, with Words, over whole 64-bit words, several times
// quicker, which the fingerprints of whole worlds use.
template <bool Words>
class BasicHasher {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    if constexpr (Words) {
      for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        word(w);
      }
    }
    for (; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  void add(double v) { add(std::bit_cast<uint64_t>(v)); }
  void add(uint64_t v) {
    if constexpr (Words) word(v);
    else bytes(&v, sizeof v);
  }
  void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void add(uint32_t v) { add(static_cast<uint64_t>(v)); }
  void add(std::uint8_t v) { add(static_cast<uint64_t>(v)); }
  void add(char v) { add(static_cast<uint64_t>(static_cast<unsigned char>(v))); }
  void add(bool v) { add(static_cast<uint64_t>(v)); }
  template <typename E>
    requires std::is_enum_v<E>
  void add(E v) {
    add(static_cast<uint64_t>(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(v))));
  }
  void add(const std::string& s) {
    add(static_cast<uint64_t>(s.size()));
    bytes(s.data(), s.size());
  }
  void add(const SharedDoubles& v) { add(v.values()); }
  void add(const Resource& r) {
    add(r.name);
    add(r.amount);
  }
  template <typename T>
  void add(const std::vector<T>& v) {
    add(static_cast<uint64_t>(v.size()));
    for (const auto& x : v) add(x);
  }
  template <typename T, std::size_t N>
  void add(const T (&v)[N]) {
    for (const auto& x : v) add(x);
  }
  template <typename... T>
  void all(const T&... v) {
    (add(v), ...);
  }
  uint64_t value() const { return h_; }

 private:
  void word(uint64_t w) {
    h_ = (h_ ^ w) * 0x100000001b3ull;
    h_ ^= h_ >> 29;
  }
  uint64_t h_ = 0xcbf29ce484222325ull;
};
using Hasher = BasicHasher<false>;
using WordHasher = BasicHasher<true>;

// ---- every member of every record, by name ----
// Each walk calls each.at(kind, index, ofKind, ofIndex) as it comes to a
// record ("agent" 3; "order" 1 of "faction" 0; "game" for the game's own
// figures), then each(name, value) for every member of the record. A list a
// record holds is a member too, as its length where its items are records
// of their own.
//
// A record that grows a member changes its size: the guards below fail
// until the member is named here too (a member that fits in the padding of
// its record passes them; the list of members is the rule).
#if defined(__x86_64__) && defined(__GLIBCXX__)
static_assert(sizeof(ClusterStar) == 312 && sizeof(Market) == 304 && sizeof(Faction) == 248 &&
                  sizeof(FactionOrder) == 40 && sizeof(Colony) == 208 && sizeof(ConstructionItem) == 56 &&
                  sizeof(Contract) == 144 && sizeof(Agent) == 624 && sizeof(Ship) == 432 &&
                  sizeof(ContractSnapshot) == 88 && sizeof(SignalPacket) == 240 && sizeof(SignalMemoryRecord) == 240,
              "a record has a member the fingerprint does not name: name it below, then set the size here");
static_assert(sizeof(FactionStarKnowledge) == 24 && sizeof(FactionMarketKnowledge) == 32 &&
                  sizeof(Transaction) == 64 && sizeof(NewsItem) == 48 && sizeof(Anomaly) == 112 &&
                  sizeof(MarketEvent) == 64 && sizeof(CreditFloat) == 24 && sizeof(DistressBeacon) == 72 &&
                  sizeof(LocalClaims) == 40 && sizeof(ExoticStock) == 40 && sizeof(TradingLicence) == 56 &&
                  sizeof(Cluster) == 56,
              "a record has a member the fingerprint does not name: name it below, then set the size here");
#endif

#define VANTORELLIS_MEMBER(record, member) each(#member, (record).member)

template <class Each>
void starMembers(Each& each, const ClusterStar& s) {
  VANTORELLIS_MEMBER(s, x);
  VANTORELLIS_MEMBER(s, y);
  VANTORELLIS_MEMBER(s, z);
  VANTORELLIS_MEMBER(s, name);
  VANTORELLIS_MEMBER(s, role);
  VANTORELLIS_MEMBER(s, population);
  VANTORELLIS_MEMBER(s, industry);
  VANTORELLIS_MEMBER(s, habitability);
  VANTORELLIS_MEMBER(s, defense);
  VANTORELLIS_MEMBER(s, owner);
  VANTORELLIS_MEMBER(s, siegeFaction);
  VANTORELLIS_MEMBER(s, siegeProgress);
  VANTORELLIS_MEMBER(s, siegeRatio);
  VANTORELLIS_MEMBER(s, siegeTime);
  VANTORELLIS_MEMBER(s, oreRichness);
  VANTORELLIS_MEMBER(s, qcSourceFactor);
  VANTORELLIS_MEMBER(s, kind);
  VANTORELLIS_MEMBER(s, spectralClass);
  VANTORELLIS_MEMBER(s, temperature);
  VANTORELLIS_MEMBER(s, mass);
  VANTORELLIS_MEMBER(s, radius);
  VANTORELLIS_MEMBER(s, luminosity);
  VANTORELLIS_MEMBER(s, colorR);
  VANTORELLIS_MEMBER(s, colorG);
  VANTORELLIS_MEMBER(s, colorB);
  VANTORELLIS_MEMBER(s, deposits);
  VANTORELLIS_MEMBER(s, elementWeights);
  VANTORELLIS_MEMBER(s, richElements);
  VANTORELLIS_MEMBER(s, needElements);
}

template <class Each>
void marketMembers(Each& each, const Market& m, const HashOptions& o) {
  VANTORELLIS_MEMBER(m, stock);
  VANTORELLIS_MEMBER(m, reserve);
  VANTORELLIS_MEMBER(m, prices);
  VANTORELLIS_MEMBER(m, production);
  VANTORELLIS_MEMBER(m, demandRate);
  VANTORELLIS_MEMBER(m, shocks);
  if (o.marketScratch) VANTORELLIS_MEMBER(m, demandWave);
  VANTORELLIS_MEMBER(m, needs);
  VANTORELLIS_MEMBER(m, meanServiceCost);
  if (o.marketScratch) VANTORELLIS_MEMBER(m, functionResponse);
  VANTORELLIS_MEMBER(m, availability);
  VANTORELLIS_MEMBER(m, role);
  VANTORELLIS_MEMBER(m, strain);
  VANTORELLIS_MEMBER(m, sizeWeight);
  VANTORELLIS_MEMBER(m, scale);
}

template <class Each>
void orderMembers(Each& each, const FactionOrder& order) {
  VANTORELLIS_MEMBER(order, type);
  VANTORELLIS_MEMBER(order, fromStar);
  VANTORELLIS_MEMBER(order, targetStar);
  VANTORELLIS_MEMBER(order, spareA);
  VANTORELLIS_MEMBER(order, priority);
  VANTORELLIS_MEMBER(order, time);
  VANTORELLIS_MEMBER(order, spareB);
  VANTORELLIS_MEMBER(order, closed);
}

template <class Each>
void factionMembers(Each& each, const Faction& f, std::int64_t index) {
  each.at("faction", index);
  VANTORELLIS_MEMBER(f, name);
  VANTORELLIS_MEMBER(f, colorR);
  VANTORELLIS_MEMBER(f, colorG);
  VANTORELLIS_MEMBER(f, colorB);
  VANTORELLIS_MEMBER(f, homeStar);
  VANTORELLIS_MEMBER(f, treasury);
  VANTORELLIS_MEMBER(f, strategicTreasury);
  VANTORELLIS_MEMBER(f, fleetBudget);
  VANTORELLIS_MEMBER(f, shareBudget);
  VANTORELLIS_MEMBER(f, expansionReserve);
  VANTORELLIS_MEMBER(f, armsLevel);
  VANTORELLIS_MEMBER(f, aggression);
  VANTORELLIS_MEMBER(f, boldness);
  VANTORELLIS_MEMBER(f, traderShare);
  VANTORELLIS_MEMBER(f, expansion);
  VANTORELLIS_MEMBER(f, defenseDrive);
  VANTORELLIS_MEMBER(f, tension);
  VANTORELLIS_MEMBER(f, borderPressure);
  VANTORELLIS_MEMBER(f, threat);
  VANTORELLIS_MEMBER(f, friendship);
  VANTORELLIS_MEMBER(f, relationRow);
  VANTORELLIS_MEMBER(f, controlled);
  VANTORELLIS_MEMBER(f, fleets);
  each("orders", static_cast<uint64_t>(f.orders.size()));
  for (std::size_t k = 0; k < f.orders.size(); ++k) {
    each.at("order", static_cast<std::int64_t>(k), "faction", index);
    orderMembers(each, f.orders[k]);
  }
}

template <class Each>
void colonyMembers(Each& each, const Colony& c, std::int64_t index) {
  each.at("colony", index);
  VANTORELLIS_MEMBER(c, name);
  VANTORELLIS_MEMBER(c, population);
  VANTORELLIS_MEMBER(c, role);
  VANTORELLIS_MEMBER(c, stockpile);
  VANTORELLIS_MEMBER(c, star);
  VANTORELLIS_MEMBER(c, owner);
  VANTORELLIS_MEMBER(c, infrastructure);
  VANTORELLIS_MEMBER(c, spareFactor);
  VANTORELLIS_MEMBER(c, automation);
  VANTORELLIS_MEMBER(c, capacity);
  VANTORELLIS_MEMBER(c, defense);
  VANTORELLIS_MEMBER(c, shipyardLevel);
  VANTORELLIS_MEMBER(c, stability);
  VANTORELLIS_MEMBER(c, raidDamage);
  VANTORELLIS_MEMBER(c, vault);
  VANTORELLIS_MEMBER(c, stockpileValue);
  each("queue", static_cast<uint64_t>(c.queue.size()));
  for (std::size_t k = 0; k < c.queue.size(); ++k) {
    const ConstructionItem& item = c.queue[k];
    each.at("item", static_cast<std::int64_t>(k), "colony", index);
    VANTORELLIS_MEMBER(item, name);
    VANTORELLIS_MEMBER(item, cost);
    VANTORELLIS_MEMBER(item, progress);
    VANTORELLIS_MEMBER(item, effect);
  }
}

template <class Each>
void contractMembers(Each& each, const Contract& c) {
  VANTORELLIS_MEMBER(c, id);
  VANTORELLIS_MEMBER(c, originStar);
  VANTORELLIS_MEMBER(c, takerAgent);
  VANTORELLIS_MEMBER(c, completed);
  VANTORELLIS_MEMBER(c, failed);
  VANTORELLIS_MEMBER(c, reportSent);
  VANTORELLIS_MEMBER(c, reportReceived);
  VANTORELLIS_MEMBER(c, dueTime);
  VANTORELLIS_MEMBER(c, type);
  VANTORELLIS_MEMBER(c, issuerFaction);
  VANTORELLIS_MEMBER(c, targetStar);
  VANTORELLIS_MEMBER(c, targetAgent);
  VANTORELLIS_MEMBER(c, element);
  VANTORELLIS_MEMBER(c, escorted);
  VANTORELLIS_MEMBER(c, targetDestroyed);
  VANTORELLIS_MEMBER(c, tier);
  VANTORELLIS_MEMBER(c, payFactor);
  VANTORELLIS_MEMBER(c, amount);
  VANTORELLIS_MEMBER(c, reward);
  VANTORELLIS_MEMBER(c, deposit);
  VANTORELLIS_MEMBER(c, fuelAllowance);
  VANTORELLIS_MEMBER(c, createdTime);
  VANTORELLIS_MEMBER(c, risk);
  VANTORELLIS_MEMBER(c, progress);
  VANTORELLIS_MEMBER(c, carriers);
}

template <class Each>
void shipMembers(Each& each, const Ship& s, const HashOptions& o) {
  VANTORELLIS_MEMBER(s, name);
  VANTORELLIS_MEMBER(s, x);
  VANTORELLIS_MEMBER(s, y);
  VANTORELLIS_MEMBER(s, z);
  VANTORELLIS_MEMBER(s, maxSpeed);
  VANTORELLIS_MEMBER(s, vx);
  VANTORELLIS_MEMBER(s, vy);
  VANTORELLIS_MEMBER(s, vz);
  VANTORELLIS_MEMBER(s, maxAcceleration);
  VANTORELLIS_MEMBER(s, dryMass);
  VANTORELLIS_MEMBER(s, power);
  VANTORELLIS_MEMBER(s, handling);
  VANTORELLIS_MEMBER(s, driveIndex);
  VANTORELLIS_MEMBER(s, fuel);
  VANTORELLIS_MEMBER(s, fuelVolume);
  VANTORELLIS_MEMBER(s, propellant);
  VANTORELLIS_MEMBER(s, propellantVolume);
  VANTORELLIS_MEMBER(s, throttle);
  VANTORELLIS_MEMBER(s, tunedExhaustVelocity);
  VANTORELLIS_MEMBER(s, cruiseFraction);
  VANTORELLIS_MEMBER(s, cargo);
  VANTORELLIS_MEMBER(s, cargoCapacity);
  // The current leg: not saved, but the flight law steers by it.
  if (o.legEstimates) {
    VANTORELLIS_MEMBER(s, legPropellantEstimate);
    VANTORELLIS_MEMBER(s, legPropellantAtDeparture);
    VANTORELLIS_MEMBER(s, legDistance);
    VANTORELLIS_MEMBER(s, legDeltaV);
    VANTORELLIS_MEMBER(s, legDeltaVSpent);
    VANTORELLIS_MEMBER(s, legReactionMassEstimate);
  }
  VANTORELLIS_MEMBER(s, antimatter);
  VANTORELLIS_MEMBER(s, neutronium);
  VANTORELLIS_MEMBER(s, condensate);
  VANTORELLIS_MEMBER(s, exoticHoldCapacity);
  VANTORELLIS_MEMBER(s, containmentLevel);
  VANTORELLIS_MEMBER(s, platingLevel);
  VANTORELLIS_MEMBER(s, heavyWeapons);
  VANTORELLIS_MEMBER(s, lightWeapons);
  VANTORELLIS_MEMBER(s, armor);
  VANTORELLIS_MEMBER(s, sensors);
  VANTORELLIS_MEMBER(s, drillingRate);
  VANTORELLIS_MEMBER(s, hull);
  VANTORELLIS_MEMBER(s, maxHull);
  VANTORELLIS_MEMBER(s, modules);
  VANTORELLIS_MEMBER(s, moduleSlots);
  VANTORELLIS_MEMBER(s, owner);
  VANTORELLIS_MEMBER(s, destination);
  VANTORELLIS_MEMBER(s, inTransit);
}

template <class Each>
void agentMembers(Each& each, const Agent& a, std::int64_t index, const HashOptions& o) {
  each.at("agent", index);
  VANTORELLIS_MEMBER(a, role);
  VANTORELLIS_MEMBER(a, star);
  VANTORELLIS_MEMBER(a, homeStar);
  VANTORELLIS_MEMBER(a, journeyTarget);
  VANTORELLIS_MEMBER(a, reservedFlag);
  VANTORELLIS_MEMBER(a, credits);
  VANTORELLIS_MEMBER(a, cargoCost);
  VANTORELLIS_MEMBER(a, lastProfit);
  VANTORELLIS_MEMBER(a, tradeCount);
  VANTORELLIS_MEMBER(a, waitTimer);
  VANTORELLIS_MEMBER(a, strandedTime);
  VANTORELLIS_MEMBER(a, rescueTarget);
  VANTORELLIS_MEMBER(a, rescueReached);
  VANTORELLIS_MEMBER(a, rescueAux);
  VANTORELLIS_MEMBER(a, reservedIndex);
  VANTORELLIS_MEMBER(a, playerSide);
  VANTORELLIS_MEMBER(a, autoTrade);
  VANTORELLIS_MEMBER(a, commerce);
  VANTORELLIS_MEMBER(a, diligence);
  VANTORELLIS_MEMBER(a, aggression);
  VANTORELLIS_MEMBER(a, curiosity);
  VANTORELLIS_MEMBER(a, boldness);
  VANTORELLIS_MEMBER(a, status);
  each.at("ship", index);
  shipMembers(each, a.ship, o);
}

// A job as a report carries it, the last members of a report.
template <class Each, class Report>
void reportedJobMembers(Each& each, const Report& r) {
  VANTORELLIS_MEMBER(r, contract.type);
  VANTORELLIS_MEMBER(r, contract.origin);
  VANTORELLIS_MEMBER(r, contract.target);
  VANTORELLIS_MEMBER(r, contract.targetAgent);
  VANTORELLIS_MEMBER(r, contract.element);
  VANTORELLIS_MEMBER(r, contract.taker);
  VANTORELLIS_MEMBER(r, contract.amount);
  VANTORELLIS_MEMBER(r, contract.reward);
  VANTORELLIS_MEMBER(r, contract.deposit);
  VANTORELLIS_MEMBER(r, contract.created);
  VANTORELLIS_MEMBER(r, contract.due);
  VANTORELLIS_MEMBER(r, contract.risk);
  VANTORELLIS_MEMBER(r, contract.progress);
  VANTORELLIS_MEMBER(r, contract.completed);
  VANTORELLIS_MEMBER(r, contract.failed);
}

template <class Each>
void signalMembers(Each& each, const SignalPacket& p) {
  VANTORELLIS_MEMBER(p, type);
  VANTORELLIS_MEMBER(p, eventId);
  VANTORELLIS_MEMBER(p, sentTime);
  VANTORELLIS_MEMBER(p, legDepartTime);
  VANTORELLIS_MEMBER(p, arrivalTime);
  VANTORELLIS_MEMBER(p, originStar);
  VANTORELLIS_MEMBER(p, destinationStar);
  VANTORELLIS_MEMBER(p, nextStar);
  VANTORELLIS_MEMBER(p, subjectStar);
  VANTORELLIS_MEMBER(p, attackerAgent);
  VANTORELLIS_MEMBER(p, victimAgent);
  VANTORELLIS_MEMBER(p, actorFaction);
  VANTORELLIS_MEMBER(p, otherFaction);
  VANTORELLIS_MEMBER(p, addresseeFaction);
  VANTORELLIS_MEMBER(p, reportedOwner);
  VANTORELLIS_MEMBER(p, contractId);
  VANTORELLIS_MEMBER(p, value);
  VANTORELLIS_MEMBER(p, value2);
  reportedJobMembers(each, p);
  VANTORELLIS_MEMBER(p, prices);
  VANTORELLIS_MEMBER(p, supplyPressure);
  VANTORELLIS_MEMBER(p, demandPressure);
}

template <class Each>
void memoryMembers(Each& each, const SignalMemoryRecord& r) {
  VANTORELLIS_MEMBER(r, type);
  VANTORELLIS_MEMBER(r, eventId);
  VANTORELLIS_MEMBER(r, addresseeFaction);
  VANTORELLIS_MEMBER(r, subjectStar);
  VANTORELLIS_MEMBER(r, destinationStar);
  VANTORELLIS_MEMBER(r, attackerAgent);
  VANTORELLIS_MEMBER(r, victimAgent);
  VANTORELLIS_MEMBER(r, actorFaction);
  VANTORELLIS_MEMBER(r, otherFaction);
  VANTORELLIS_MEMBER(r, reportedOwner);
  VANTORELLIS_MEMBER(r, contractId);
  VANTORELLIS_MEMBER(r, sentTime);
  VANTORELLIS_MEMBER(r, value);
  VANTORELLIS_MEMBER(r, value2);
  reportedJobMembers(each, r);
  VANTORELLIS_MEMBER(r, meanSupplyPressure);
  VANTORELLIS_MEMBER(r, meanDemandPressure);
  VANTORELLIS_MEMBER(r, consumed);
  VANTORELLIS_MEMBER(r, prices);
  VANTORELLIS_MEMBER(r, supplyPressure);
  VANTORELLIS_MEMBER(r, demandPressure);
}

template <class Each>
void starKnowledgeMembers(Each& each, const FactionStarKnowledge& k) {
  VANTORELLIS_MEMBER(k, known);
  VANTORELLIS_MEMBER(k, owner);
  VANTORELLIS_MEMBER(k, time);
  VANTORELLIS_MEMBER(k, firsthand);
}

template <class Each>
void licenceMembers(Each& each, const TradingLicence& l) {
  VANTORELLIS_MEMBER(l, paid);
  VANTORELLIS_MEMBER(l, baseQuota);
  VANTORELLIS_MEMBER(l, periodEnd);
  VANTORELLIS_MEMBER(l, tariffRate);
  VANTORELLIS_MEMBER(l, buybackPrice);
  VANTORELLIS_MEMBER(l, licenceCount);
  VANTORELLIS_MEMBER(l, revoked);
  VANTORELLIS_MEMBER(l, renewals);
}

// Each record of a list with its members, after the list's length (a member
// of the game).
template <class Each, class List, class Members>
void eachRecord(Each& each, const char* list, const char* kind, const List& records, Members members) {
  each.at("game", -1);
  each(list, static_cast<uint64_t>(records.size()));
  std::int64_t k = 0;
  for (const auto& record : records) {
    each.at(kind, k++);
    members(record);
  }
}

// Every member of the game and of each record it holds, in a fixed order.
// Left out: the route table (derived from the star positions alone, and
// compared on its own where a test needs it), the market report cache, the
// contract index (caches the world never depends on), the scratch cell of a
// bad share index and the role step's tallies (counts for the tests and
// benchmarks, which a load starts afresh).
template <class Each>
void walkWorld(Each& each, const Game& g, const HashOptions& o = {}) {
  const auto game = [&each] { each.at("game", -1); };
  game();
  VANTORELLIS_MEMBER(g, cluster.centerX);
  VANTORELLIS_MEMBER(g, cluster.centerY);
  VANTORELLIS_MEMBER(g, cluster.centerZ);
  VANTORELLIS_MEMBER(g, cluster.radius);
  eachRecord(each, "cluster.stars", "star", g.cluster.stars, [&each](const ClusterStar& s) { starMembers(each, s); });
  eachRecord(each, "markets", "market", g.markets, [&each, &o](const Market& m) { marketMembers(each, m, o); });
  game();
  each("factions", static_cast<uint64_t>(g.factions.size()));
  for (std::size_t f = 0; f < g.factions.size(); ++f) factionMembers(each, g.factions[f], static_cast<std::int64_t>(f));
  game();
  each("colonies", static_cast<uint64_t>(g.colonies.size()));
  for (std::size_t c = 0; c < g.colonies.size(); ++c) colonyMembers(each, g.colonies[c], static_cast<std::int64_t>(c));
  eachRecord(each, "contracts", "contract", g.contracts, [&each](const Contract& c) { contractMembers(each, c); });
  game();
  each("agents", static_cast<uint64_t>(g.agents.size()));
  for (std::size_t a = 0; a < g.agents.size(); ++a) agentMembers(each, g.agents[a], static_cast<std::int64_t>(a), o);
  game();
  VANTORELLIS_MEMBER(g, seed);
  VANTORELLIS_MEMBER(g, clearingHouse);
  VANTORELLIS_MEMBER(g, relations);
  eachRecord(each, "licenceBook", "licence", g.licenceBook,
             [&each](const TradingLicence& l) { licenceMembers(each, l); });
  game();
  VANTORELLIS_MEMBER(g, reputation);
  // The clock and the passes' timers and cursors.
  VANTORELLIS_MEMBER(g, time);
  VANTORELLIS_MEMBER(g, marketClock);
  VANTORELLIS_MEMBER(g, marketCursor);
  VANTORELLIS_MEMBER(g, marketCarry);
  VANTORELLIS_MEMBER(g, contractTimer);
  VANTORELLIS_MEMBER(g, factionTimer);
  VANTORELLIS_MEMBER(g, researchTimer);
  VANTORELLIS_MEMBER(g, distressTimer);
  VANTORELLIS_MEMBER(g, factionCursor);
  VANTORELLIS_MEMBER(g, systemScanCursor);
  VANTORELLIS_MEMBER(g, nextContractId);
  // What each power and the player know, and the reports in flight.
  eachRecord(each, "factionStarKnowledge", "star knowledge", g.factionStarKnowledge,
             [&each](const FactionStarKnowledge& k) { starKnowledgeMembers(each, k); });
  eachRecord(each, "factionMarketKnowledge", "market knowledge", g.factionMarketKnowledge,
             [&each](const FactionMarketKnowledge& k) {
               VANTORELLIS_MEMBER(k, known);
               VANTORELLIS_MEMBER(k, time);
               VANTORELLIS_MEMBER(k, meanSupplyPressure);
               VANTORELLIS_MEMBER(k, meanDemandPressure);
             });
  game();
  VANTORELLIS_MEMBER(g, knownPrices);
  VANTORELLIS_MEMBER(g, knownSupply);
  VANTORELLIS_MEMBER(g, knownDemand);
  eachRecord(each, "playerKnowledge", "player knowledge", g.playerKnowledge,
             [&each](const FactionStarKnowledge& k) { starKnowledgeMembers(each, k); });
  eachRecord(each, "pendingSignals", "signal", g.pendingSignals,
             [&each](const SignalPacket& p) { signalMembers(each, p); });
  game();
  each("signalMemory", static_cast<uint64_t>(g.signalMemory.size()));
  for (std::size_t s = 0; s < g.signalMemory.size(); ++s) {
    const std::vector<SignalMemoryRecord>& list = g.signalMemory[s];
    each.at("star", static_cast<std::int64_t>(s));
    each("memory", static_cast<uint64_t>(list.size()));
    for (std::size_t k = 0; k < list.size(); ++k) {
      each.at("memory", static_cast<std::int64_t>(k), "star", static_cast<std::int64_t>(s));
      memoryMembers(each, list[k]);
    }
  }
  game();
  VANTORELLIS_MEMBER(g, nextSignalId);
  // The price level and market events.
  VANTORELLIS_MEMBER(g, clusterLevel);
  VANTORELLIS_MEMBER(g, baseClusterLevel);
  eachRecord(each, "marketEvents", "market event", g.marketEvents, [&each](const MarketEvent& e) {
    VANTORELLIS_MEMBER(e, market);
    VANTORELLIS_MEMBER(e, type);
    VANTORELLIS_MEMBER(e, start);
    VANTORELLIS_MEMBER(e, end);
    VANTORELLIS_MEMBER(e, magnitude);
    VANTORELLIS_MEMBER(e, announced);
    VANTORELLIS_MEMBER(e, elements);
  });
  game();
  VANTORELLIS_MEMBER(g, marketEventClock);
  // The player: hulls, status, news and journal.
  VANTORELLIS_MEMBER(g, playerAgent);
  VANTORELLIS_MEMBER(g, playerFaction);
  VANTORELLIS_MEMBER(g, foundedCount);
  VANTORELLIS_MEMBER(g, captureCount);
  if (o.statusText) VANTORELLIS_MEMBER(g, statusText);
  eachRecord(each, "news", "news item", g.news, [&each](const NewsItem& n) {
    VANTORELLIS_MEMBER(n, text);
    VANTORELLIS_MEMBER(n, time);
    VANTORELLIS_MEMBER(n, kind);
  });
  eachRecord(each, "journal", "journal line", g.journal, [&each](const Transaction& t) {
    VANTORELLIS_MEMBER(t, time);
    VANTORELLIS_MEMBER(t, star);
    VANTORELLIS_MEMBER(t, amount);
    VANTORELLIS_MEMBER(t, kind);
    VANTORELLIS_MEMBER(t, text);
  });
  game();
  VANTORELLIS_MEMBER(g, pendingTradeProfit);
  // Chromocores and research.
  VANTORELLIS_MEMBER(g, mindBonus);
  VANTORELLIS_MEMBER(g, charmBonus);
  VANTORELLIS_MEMBER(g, frameBonus);
  VANTORELLIS_MEMBER(g, tacticsBonus);
  VANTORELLIS_MEMBER(g, speedBonus);
  VANTORELLIS_MEMBER(g, sensorBonus);
  VANTORELLIS_MEMBER(g, luckBonus);
  VANTORELLIS_MEMBER(g, chromocoreCount);
  VANTORELLIS_MEMBER(g, researchPoints);
  VANTORELLIS_MEMBER(g, researchLean);
  VANTORELLIS_MEMBER(g, forgedCores);
  // Anomalies, mining and local flight.
  eachRecord(each, "anomalies", "anomaly", g.anomalies, [&each](const Anomaly& a) {
    VANTORELLIS_MEMBER(a, x);
    VANTORELLIS_MEMBER(a, y);
    VANTORELLIS_MEMBER(a, z);
    VANTORELLIS_MEMBER(a, type);
    VANTORELLIS_MEMBER(a, detected);
    VANTORELLIS_MEMBER(a, resolved);
    VANTORELLIS_MEMBER(a, element);
    VANTORELLIS_MEMBER(a, amount);
    VANTORELLIS_MEMBER(a, credits);
    VANTORELLIS_MEMBER(a, chromocoreStat);
    VANTORELLIS_MEMBER(a, strength);
    VANTORELLIS_MEMBER(a, star);
    VANTORELLIS_MEMBER(a, label);
  });
  game();
  VANTORELLIS_MEMBER(g, anomalyClock);
  VANTORELLIS_MEMBER(g, miningActive);
  VANTORELLIS_MEMBER(g, miningClock);
  VANTORELLIS_MEMBER(g, miningStar);
  VANTORELLIS_MEMBER(g, minedMass);
  VANTORELLIS_MEMBER(g, enteredLocalFlight);
  eachRecord(each, "localClaims", "local claims", g.localClaims, [&each](const LocalClaims& c) {
    VANTORELLIS_MEMBER(c, star);
    VANTORELLIS_MEMBER(c, radioClaimed);
    VANTORELLIS_MEMBER(c, bountyPaid);
    VANTORELLIS_MEMBER(c, bountyTime);
    VANTORELLIS_MEMBER(c, minedMass);
    VANTORELLIS_MEMBER(c, minedTime);
  });
  game();
  VANTORELLIS_MEMBER(g, shieldFraction);
  // Money in flight, exotic matter and the share books.
  eachRecord(each, "creditFloats", "credit float", g.creditFloats, [&each](const CreditFloat& c) {
    VANTORELLIS_MEMBER(c, faction);
    VANTORELLIS_MEMBER(c, amount);
    VANTORELLIS_MEMBER(c, clearTime);
  });
  eachRecord(each, "exoticStocks", "exotic stock", g.exoticStocks, [&each](const ExoticStock& e) {
    VANTORELLIS_MEMBER(e, star);
    VANTORELLIS_MEMBER(e, stock);
    VANTORELLIS_MEMBER(e, time);
  });
  game();
  VANTORELLIS_MEMBER(g, exoticsSold);
  VANTORELLIS_MEMBER(g, shareBookValue);
  VANTORELLIS_MEMBER(g, shareIncome);
  VANTORELLIS_MEMBER(g, shareBookTime);
  VANTORELLIS_MEMBER(g, playerShares);
  VANTORELLIS_MEMBER(g, factionShares);
  VANTORELLIS_MEMBER(g, buyClock);
  VANTORELLIS_MEMBER(g, fleetClock);
  VANTORELLIS_MEMBER(g, playerShareCost);
  // Calls for help.
  eachRecord(each, "distressBeacons", "distress beacon", g.distressBeacons, [&each](const DistressBeacon& b) {
    VANTORELLIS_MEMBER(b, strandedAgent);
    VANTORELLIS_MEMBER(b, x);
    VANTORELLIS_MEMBER(b, y);
    VANTORELLIS_MEMBER(b, z);
    VANTORELLIS_MEMBER(b, vx);
    VANTORELLIS_MEMBER(b, vy);
    VANTORELLIS_MEMBER(b, vz);
    VANTORELLIS_MEMBER(b, raisedTime);
    VANTORELLIS_MEMBER(b, rescuerAgent);
    VANTORELLIS_MEMBER(b, cutterDispatched);
    VANTORELLIS_MEMBER(b, looted);
  });
  // Not saved: this session's wallet check, and the route table's stamp.
  game();
  if (o.walletBaseline) {
    VANTORELLIS_MEMBER(g, lastPlayerCredits);
    VANTORELLIS_MEMBER(g, journaledCredits);
    VANTORELLIS_MEMBER(g, lastPlayerCreditsAgent);
  }
  if (o.routeCacheTime) VANTORELLIS_MEMBER(g, routeCacheTime);
  // The game-wide generator, through its standard text form.
  std::ostringstream engine;
  engine << rng;
  each("rng", engine.str());
}

#undef VANTORELLIS_MEMBER

// The walk's members into a hash, names aside.
template <class H>
struct HashEach {
  H& h;
  void at(const char*, std::int64_t, const char* = nullptr, std::int64_t = -1) {}
  template <class T>
  void operator()(const char*, const T& value) {
    h.add(value);
  }
};

inline void addMarket(Hasher& h, const Market& m, const HashOptions& o = {}) {
  HashEach<Hasher> each{h};
  marketMembers(each, m, o);
}

inline void addAgent(Hasher& h, const Agent& a, const HashOptions& o = {}) {
  HashEach<Hasher> each{h};
  agentMembers(each, a, 0, o);
}

// The fingerprint of everything the game holds, plus the rng state.
inline uint64_t worldStateHash(const Game& g, const HashOptions& o = {}) {
  WordHasher h;
  HashEach<WordHasher> each{h};
  walkWorld(each, g, o);
  return h.value();
}

// Where a member is: "agent 3", "faction 0 order 1", "game".
inline std::string placeName(const char* kind, std::int64_t index, const char* ofKind, std::int64_t ofIndex) {
  std::string out;
  if (ofKind != nullptr) out += std::string(ofKind) + " " + std::to_string(ofIndex) + " ";
  out += kind;
  if (index >= 0) out += " " + std::to_string(index);
  return out;
}

// One member of a walk: where it is, its name and its value's hash.
struct Part {
  const char* kind;
  std::int64_t index;
  const char* ofKind;
  std::int64_t ofIndex;
  const char* member;
  uint64_t hash;

  // "agent 3: tradeCount", "faction 0 order 1: priority", "game: time".
  std::string name() const { return placeName(kind, index, ofKind, ofIndex) + ": " + member; }
  auto key() const {
    return std::make_tuple(std::string_view(kind), index, std::string_view(ofKind ? ofKind : ""), ofIndex,
                           std::string_view(member));
  }
};

// The walk's members as parts.
struct PartsEach {
  std::vector<Part> parts;
  Part place{"game", -1, nullptr, -1, "", 0};
  void at(const char* kind, std::int64_t index, const char* ofKind = nullptr, std::int64_t ofIndex = -1) {
    place = {kind, index, ofKind, ofIndex, "", 0};
  }
  template <class T>
  void operator()(const char* member, const T& value) {
    WordHasher h;
    h.add(value);
    Part p = place;
    p.member = member;
    p.hash = h.value();
    parts.push_back(p);
  }
};

inline std::vector<Part> worldParts(const Game& g, const HashOptions& o = {}) {
  PartsEach each;
  walkWorld(each, g, o);
  return std::move(each.parts);
}

// The members in which two worlds differ, by name, the first `most` of them
// in the order of the walk (a member one world lacks, as a list of the other
// is longer, is named too): "" when the two are the same.
inline std::string worldDifferences(const Game& a, const Game& b, const HashOptions& o = {}, std::size_t most = 6) {
  if (worldStateHash(a, o) == worldStateHash(b, o)) return "";
  const std::vector<Part> first = worldParts(a, o);
  const std::vector<Part> second = worldParts(b, o);
  std::map<decltype(first.front().key()), uint64_t> others;
  for (const Part& p : second) others.emplace(p.key(), p.hash);
  std::vector<std::string> names;
  std::size_t found = 0;
  const auto note = [&](const std::string& name) {
    if (found++ < most) names.push_back(name);
  };
  for (const Part& p : first) {
    const auto other = others.find(p.key());
    if (other == others.end()) note(p.name() + " (only in the first)");
    else if (other->second != p.hash) note(p.name());
    if (other != others.end()) others.erase(other);
  }
  for (const Part& p : second) {
    if (others.count(p.key()) > 0) note(p.name() + " (only in the second)");
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  if (found > names.size()) out += " and " + std::to_string(found - names.size()) + " more";
  return out.empty() ? "the worlds differ in a part that has no name" : out;
}

}  // namespace worldhash
