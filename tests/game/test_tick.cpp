// The simulation tick: the clock, the order of the passes, cleared credit
// floats, the wallet check that journals unexplained credit changes, and a
// long soak of a whole world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "activities/spaceevents.h"
#include "game/agents_internal.h"
#include "game/game.h"
#include "game/tick.h"
#include "tests/game/tick_world.h"
#include "tests/game/world_state_hash.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

// Two stars, a computer faction and the player's faction, the player's
// "Hauler" docked at star 0 with 100 credits.
struct TickWorld {
  Game g;
  TickWorld() {
    g.cluster.stars.emplace_back(0.0, 0.0, 0.0, "Haven-0");
    g.cluster.stars.emplace_back(4.0, 0.0, 0.0, "Brink-1");
    g.cluster.centerX = 2.0;
    g.cluster.radius = 2.0;
    g.markets.assign(2, Market());
    g.factions.emplace_back("Ardent Combine");
    g.factions.emplace_back("Player Freehold");
    g.playerFaction = 1;
    Agent hull("player", Ship("Hauler", 0.0, 0.0, 0.0, 0.3, 1));
    hull.star = 0;
    hull.credits = 100.0;
    hull.playerSide = true;
    g.agents.push_back(hull);
    g.playerAgent = 0;
    g.resizeFactionKnowledge();
  }
  Agent& player() { return g.agents[0]; }
  // When the player's faction last saw the owner of a star, -1 never.
  double ownerSeen(int star) const { return g.factionStarKnowledge[1 * 2 + star].time; }
};

}  // namespace

namespace {

// Watches ticks: the passes in the order they end, and after each pass
// whether the contract index (when live) still matches the contract list,
// with the jobs taken while it was live.
class PassLog : public TickObserver {
 public:
  std::vector<int> passes;
  int ticks = 0;
  int checks = 0;      // passes that ended with the index live
  int mismatches = 0;  // ... and no longer matching the list
  std::string firstMismatch;
  int takenWhileLive = 0;
  std::uint64_t decisions = 0;  // role decisions told, each start met by its end
  bool decisionOpen = false;
  bool decisionsPaired = true;

  void tickStarts(const Game& g) override {
    ++ticks;
    holders_ = holdersOf(g);
  }
  void passEnds(const Game& g, int pass) override {
    passes.push_back(pass);
    const std::vector<int> now = holdersOf(g);
    if (contractIndexLive(g)) {
      ++checks;
      for (std::size_t k = 0; k < std::min(now.size(), holders_.size()); ++k) {
        takenWhileLive += holders_[k] < 0 && now[k] >= 0 ? 1 : 0;
      }
      if (!contractIndexMatchesList(g) && mismatches++ == 0) {
        firstMismatch = "the " + std::string(tickPassName(pass)) + " pass at year " + std::to_string(g.time);
      }
    }
    holders_ = now;
  }
  void decisionStarts() override {
    decisionsPaired = decisionsPaired && !decisionOpen;
    decisionOpen = true;
  }
  void decisionEnds() override {
    decisionsPaired = decisionsPaired && decisionOpen;
    decisionOpen = false;
    ++decisions;
  }

 private:
  static std::vector<int> holdersOf(const Game& g) {
    std::vector<int> h;
    for (const Contract& c : g.contracts) h.push_back(c.takerAgent);
    return h;
  }
  std::vector<int> holders_;
};

}  // namespace

// The tick runs its fifteen named passes in their fixed order, telling an
// observer of each and of every role decision; the observer changes nothing
// in the world, and the world keeps no pointer to it after the tick.
TEST(Tick, RunsItsNamedPassesInOrderAndAnObserverChangesNothing) {
  const std::vector<std::string> names = {"routes",  "markets", "events",   "colonies",  "mining",
                                          "factions", "contracts", "agents", "distress", "signals",
                                          "anomalies", "licence", "research", "player", "wallet"};
  ASSERT_EQ(static_cast<int>(names.size()), TICK_PASSES);
  for (int p = 0; p < TICK_PASSES; ++p) EXPECT_EQ(tickPassName(p), names[p]) << p;
  EXPECT_STREQ(tickPassName(-1), "");
  EXPECT_STREQ(tickPassName(TICK_PASSES), "");

  Game watched;
  watched.seed = 31;
  watched.init(120);
  Game plain = watched;
  const std::mt19937 start = rng;
  PassLog log;
  for (int t = 0; t < 200; ++t) watched.update(0.01, &log);
  const std::mt19937 afterWatched = rng;
  rng = start;
  for (int t = 0; t < 200; ++t) plain.update(0.01);
  EXPECT_EQ(rng, afterWatched);
  EXPECT_EQ(worldhash::worldStateHash(watched), worldhash::worldStateHash(plain));
  EXPECT_EQ(log.ticks, 200);
  EXPECT_GT(log.decisions, 0u);
  EXPECT_EQ(log.decisions, watched.roleTally.decisions);
  EXPECT_TRUE(log.decisionsPaired);
  EXPECT_FALSE(log.decisionOpen);
  ASSERT_EQ(log.passes.size(), 200u * TICK_PASSES);
  for (std::size_t k = 0; k < log.passes.size(); ++k) ASSERT_EQ(log.passes[k], static_cast<int>(k % TICK_PASSES));
  // The world keeps no pointer to it: ticks and agent passes run without an
  // observer afterwards tell it nothing.
  const std::uint64_t heard = log.decisions;
  for (int t = 0; t < 100; ++t) {
    watched.update(0.01);
    watched.updateAgents(0.01);
  }
  EXPECT_EQ(log.decisions, heard);
  EXPECT_EQ(log.ticks, 200);
  EXPECT_EQ(log.passes.size(), 200u * TICK_PASSES);
}


// The contract index is live from the agent pass to the end of the tick, and
// correct only while no pass gives a contract a holder behind its back or
// compacts the list: after every pass of a played world it still matches
// the list, through the jobs hulls take while it is live.
TEST(Tick, EveryPassLeavesTheLiveContractIndexMatchingTheList) {
  Game g;
  g.seed = 5150;
  g.init(600);
  PassLog log;
  for (int t = 0; t < 1000; ++t) g.update(0.01, &log);
  EXPECT_EQ(log.mismatches, 0) << "first after " << log.firstMismatch;
  EXPECT_EQ(log.checks, 1000 * (TICK_PASSES - 7));  // "agents" to "wallet"
  EXPECT_GT(log.takenWhileLive, 0);
}

// A pass that changes holders or the list behind the index is found by the
// same check: here a watcher plays such a pass after the distress pass (and
// puts the list back, so that the tick ends as it would have).
TEST(Tick, TheIndexCheckFindsAPassThatChangesHoldersOrTheListBehindIt) {
  struct Fault {
    const char* name;
    void (*edit)(Game&);
  };
  const Fault faults[] = {
      {"an offer given a holder", [](Game& g) {
         for (Contract& c : g.contracts) {
           if (contractIsOpen(c)) {
             c.takerAgent = 0;
             return;
           }
         }
       }},
      {"a job handed back", [](Game& g) {
         for (Contract& c : g.contracts) {
           if (!c.completed && !c.failed && c.takerAgent >= 0 && g.validStar(c.originStar)) {
             c.takerAgent = -1;
             return;
           }
         }
       }},
      {"the list compacted", [](Game& g) { g.contracts.erase(g.contracts.begin()); }},
  };
  Game base;
  base.seed = 5150;
  base.init(600);
  base.update(0.01);
  ASSERT_TRUE(std::any_of(base.contracts.begin(), base.contracts.end(),
                          [](const Contract& c) { return !c.completed && !c.failed && c.takerAgent >= 0; }));
  for (const Fault& fault : faults) {
    class FaultyPass : public TickObserver {
     public:
      explicit FaultyPass(const Fault& f) : fault_(f) {}
      bool before = true, after = true;
      void passEnds(const Game& g, int pass) override {
        if (std::string(tickPassName(pass)) != "distress") return;
        before = contractIndexMatchesList(g);
        Game& changed = const_cast<Game&>(g);
        const std::vector<Contract> kept = changed.contracts;
        fault_.edit(changed);
        after = contractIndexMatchesList(g);
        changed.contracts = kept;
      }

     private:
      const Fault& fault_;
    };
    Game g = base;
    FaultyPass pass(fault);
    g.update(0.01, &pass);
    EXPECT_TRUE(pass.before) << fault.name;
    EXPECT_FALSE(pass.after) << fault.name;
  }
}

TEST(Tick, AdvancesTheClockAndTreatsBadStepsAsZero) {
  TickWorld w;
  w.g.update(0.01);
  EXPECT_DOUBLE_EQ(w.g.time, 0.01);
  EXPECT_EQ(w.g.routeCacheTime, 0.01);  // never built: built in the first tick
  for (double dt : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()}) {
    w.g.update(dt);
    EXPECT_DOUBLE_EQ(w.g.time, 0.01) << dt;
  }
}

TEST(Tick, ZeroStepStillRunsEveryPass) {
  TickWorld w;
  w.g.colonies.emplace_back("Haven_Charter", 500, "habitat", 0, 0, 1.0);
  w.g.colonies[0].vault = 20.0;
  w.g.update(0.0);
  EXPECT_EQ(w.g.time, 0.0);
  EXPECT_EQ(w.g.routeCacheTime, 0.0);           // route cache
  EXPECT_EQ(w.g.marketClock.size(), 2u);        // market pass set up its clocks
  EXPECT_DOUBLE_EQ(w.g.factions[0].treasury, 20.0);  // colony pay-out ran
  EXPECT_EQ(w.g.lastPlayerCredits, 100.0);      // wallet check took its baseline
}

TEST(Tick, RebuildsTheRouteCacheEveryThousandYears) {
  TickWorld w;
  w.g.update(0.5);
  EXPECT_EQ(w.g.routeCacheTime, 0.5);
  w.g.time = 1000.0;
  w.g.update(0.25);
  EXPECT_EQ(w.g.routeCacheTime, 0.5);
  w.g.update(0.25);  // exactly 1000 years after the last build
  EXPECT_EQ(w.g.routeCacheTime, 1000.5);
}

TEST(Tick, RemovesCreditFloatsWhoseClearTimeHasCome) {
  TickWorld w;
  w.g.time = 9.0;
  w.g.creditFloats = {{1, 5.0, 10.0}, {0, 6.0, 12.0}, {1, 7.0, 9.5}, {0, 8.0, 11.0}};
  w.g.update(0.5);  // 9.5: the float clearing at 9.5 goes
  ASSERT_EQ(w.g.creditFloats.size(), 3u);
  w.g.update(0.5);  // 10
  ASSERT_EQ(w.g.creditFloats.size(), 2u);
  EXPECT_EQ(w.g.creditFloats[0].amount, 6.0);  // order kept
  EXPECT_EQ(w.g.creditFloats[1].amount, 8.0);
  EXPECT_DOUBLE_EQ(w.g.factions[1].treasury, 0.0);  // clearing moves no money
}

TEST(Tick, JournalsOnlyWalletChangesNoLineExplains) {
  TickWorld w;
  w.g.update(0.01);  // first tick: baseline only
  EXPECT_TRUE(w.g.journal.empty());
  EXPECT_EQ(w.g.lastPlayerCredits, 100.0);

  // A sale that nobody journaled: one Balance line of +250 at the hull's star.
  w.player().credits += 250.0;
  w.g.update(0.01);
  ASSERT_EQ(w.g.journal.size(), 1u);
  EXPECT_EQ(w.g.journal[0].kind, JournalKind::Balance);
  EXPECT_EQ(w.g.journal[0].text, "");
  EXPECT_DOUBLE_EQ(w.g.journal[0].amount, 250.0);
  EXPECT_EQ(w.g.journal[0].star, 0);
  EXPECT_DOUBLE_EQ(w.g.journal[0].time, 0.02);

  // Contract money that its own code journaled: no second line.
  w.player().credits += 400.0;
  w.g.pushJournal(JournalKind::Paid, "paid", 400.0, 0);
  w.g.journaledCredits += 400.0;
  w.g.update(0.01);
  EXPECT_EQ(w.g.journal.size(), 2u);
  EXPECT_EQ(w.g.journaledCredits, 0.0);

  // Small changes are not journaled but move the baseline, so they never add up.
  for (int i = 0; i < 5; ++i) {
    w.player().credits += 0.009;
    w.g.update(0.01);
  }
  EXPECT_EQ(w.g.journal.size(), 2u);
  EXPECT_NEAR(w.g.lastPlayerCredits, 750.045, 1e-9);

  // In transit the wallet is still checked.
  w.player().ship.inTransit = true;
  w.player().credits -= 30.0;
  w.g.update(0.01);
  ASSERT_EQ(w.g.journal.size(), 3u);
  EXPECT_NEAR(w.g.journal[2].amount, -30.0, 1e-9);
}

TEST(Tick, WithoutAPlayerHullTheWalletCheckIsLeftAlone) {
  TickWorld w;
  w.g.playerAgent = -1;
  w.g.lastPlayerCredits = 55.0;
  w.g.journaledCredits = 12.0;
  w.g.update(0.01);
  EXPECT_EQ(w.g.lastPlayerCredits, 55.0);
  EXPECT_EQ(w.g.journaledCredits, 12.0);
  EXPECT_TRUE(w.g.journal.empty());
}

TEST(Tick, SwitchingHullRestartsTheWalletCheckSilently) {
  TickWorld w;
  Agent second("player", Ship("Barge", 0.0, 0.0, 0.0, 0.3, 1));
  second.star = 1;
  second.credits = 9000.0;
  second.playerSide = true;
  w.g.agents.push_back(second);
  w.g.update(0.01);
  w.g.playerAgent = 1;  // the player takes the helm of the other hull
  w.g.update(0.01);
  EXPECT_TRUE(w.g.journal.empty());
  EXPECT_EQ(w.g.lastPlayerCredits, 9000.0);
  w.g.agents[1].credits -= 500.0;
  w.g.update(0.01);
  ASSERT_EQ(w.g.journal.size(), 1u);
  EXPECT_DOUBLE_EQ(w.g.journal[0].amount, -500.0);
  EXPECT_EQ(w.g.journal[0].star, 1);
}

TEST(Tick, TheDockedPlayerObservesItsStarEveryTickButNotInTransit) {
  TickWorld w;
  w.g.update(0.01);
  EXPECT_DOUBLE_EQ(w.ownerSeen(0), 0.01);
  EXPECT_TRUE(w.g.factionStarKnowledge[2].firsthand);
  EXPECT_EQ(w.ownerSeen(1), -1.0);
  w.player().ship.inTransit = true;  // in a leg toward star 1
  w.player().ship.destination = 1;
  w.g.update(0.01);
  EXPECT_DOUBLE_EQ(w.ownerSeen(0), 0.01);
  w.player().ship.inTransit = false;
  w.player().star = 1;
  w.g.update(0.01);
  EXPECT_DOUBLE_EQ(w.ownerSeen(1), 0.03);
}

TEST(Tick, RunsTheLicenceAndAnomalyPasses) {
  TickWorld w;
  w.g.clusterLevel = 1.3;
  Anomaly nearby;
  nearby.x = 0.5;
  nearby.star = 0;
  nearby.label = "derelict";
  w.g.anomalies.push_back(nearby);
  w.g.update(0.01);
  // The licence pass sizes the book and follows the price level every tick.
  ASSERT_EQ(w.g.licenceBook.size(), 2u);
  EXPECT_DOUBLE_EQ(w.g.licenceBook[0].tariffRate, 0.13);
  // The anomaly pass finds what lies near the player's ship and keeps its clock.
  EXPECT_TRUE(w.g.anomalies[0].detected);
  EXPECT_DOUBLE_EQ(w.g.anomalyClock, 0.01);
}

TEST(Tick, TradeProfitBecomesResearchOnceAYear) {
  TickWorld w;
  w.g.pendingTradeProfit = 9000.0;
  w.g.researchTimer = 0.995;
  w.g.update(0.004);
  EXPECT_EQ(w.g.researchPoints, 0.0);  // not yet a year
  w.g.update(0.006);
  // 4 x log10(9000 / 1000 + 1) = 4 points on the CHARM track (1).
  EXPECT_DOUBLE_EQ(w.g.researchPoints, 4.0);
  ASSERT_EQ(w.g.researchLean.size(), 7u);
  EXPECT_DOUBLE_EQ(w.g.researchLean[1], 4.0);
  EXPECT_EQ(w.g.pendingTradeProfit, 0.0);
  EXPECT_EQ(w.g.researchTimer, 0.0);

  // Without profit nothing is added, and the remainder above the year is dropped.
  w.g.researchTimer = 0.5;
  w.g.update(0.75);
  EXPECT_DOUBLE_EQ(w.g.researchPoints, 4.0);
  EXPECT_EQ(w.g.researchTimer, 0.0);
  // A loss is no profit either (and, never owed to research, the money wall
  // holds it to 0, the bottom of the range a save keeps it in).
  w.g.pendingTradeProfit = -50.0;
  w.g.researchTimer = 0.999;
  w.g.update(0.01);
  EXPECT_DOUBLE_EQ(w.g.researchPoints, 4.0);
  EXPECT_EQ(w.g.pendingTradeProfit, 0.0);
}

namespace {

// The books, orders, standings and fleets the yearly faction pass keeps.
std::string brokenFactionInvariant(const Game& g) {
  const int n = static_cast<int>(g.factions.size());
  for (const std::vector<double>* book : {&g.shareBookValue, &g.shareIncome, &g.shareBookTime, &g.playerShares,
                                          &g.playerShareCost, &g.buyClock, &g.fleetClock}) {
    if (book->size() != static_cast<std::size_t>(n)) return "share book size";
  }
  if (g.factionShares.size() != static_cast<std::size_t>(n) * n) return "share matrix size";
  if (g.relations.size() != static_cast<std::size_t>(n) * n) return "standings size";
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) {
      const double held = g.factionShares[static_cast<std::size_t>(i) * n + k];
      if (!(held >= 0.0 && held <= 250000.0)) return "share holding";
      if (held != 0.0 && (i == k || i == g.playerFaction || i == g.clearingHouse)) return "holding not allowed";
      const int r = g.relations[static_cast<std::size_t>(i) * n + k];
      if (r < -128 || r > 128 || (i == k && r != 128)) return "standing";
    }
    const Faction& f = g.factions[i];
    if (f.orders.size() > 4) return "orders";
    for (const FactionOrder& o : f.orders) {
      if (!g.validStar(o.targetStar)) return "order target";
    }
    for (int a : f.fleets) {
      if (!g.validAgent(a) || g.agents[a].ship.owner != i) return "fleet entry";
    }
  }
  for (int f = 0; f < n; ++f) {
    if (!(g.playerShares[f] >= 0.0 && g.playerShares[f] <= 250000.0)) return "player holding";
  }
  // Hulls are added (by the factions and as cutters) while the count is
  // below the cap, so a fractional cap may be passed by the last one.
  if (static_cast<double>(g.agents.size()) > std::ceil(g.agentCap())) return "agent cap";
  return "";
}

// Ids, end flags, boards, holders and figures of every job, and the player's
// standing.
std::string brokenContractInvariant(const Game& g) {
  std::vector<int> ids;
  std::vector<int> openAt(static_cast<std::size_t>(g.starCount()), 0);
  for (const Contract& c : g.contracts) {
    ids.push_back(c.id);
    if (c.id <= 0 || c.id >= g.nextContractId) return "contract id " + std::to_string(c.id);
    if (c.completed && c.failed) return "contract both completed and failed";
    if (c.takerAgent != -1 && !g.validAgent(c.takerAgent)) return "contract taker";
    for (int a : c.carriers) {
      if (!g.validAgent(a)) return "contract carrier";
    }
    if (std::isnan(c.reward) || std::isnan(c.deposit) || std::isnan(c.fuelAllowance)) return "contract figures";
    if (contractIsOpen(c) && g.validStar(c.originStar) && ++openAt[c.originStar] > 8) return "board over 8 offers";
  }
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return "contract ids repeat";
  for (double r : g.reputation) {
    if (!(r >= 0.0 && r <= REPUTATION_LIMIT)) return "reputation";
  }
  return "";
}

// The player's hull takes an offer at its star now and then and flies it.
bool playerTakesAJob(Game& g) {
  const int p = g.playerAgent;
  if (!g.validAgent(p) || g.agents[p].ship.inTransit) return false;
  for (const Contract& c : g.contracts) {
    if (contractIsHeld(c) && c.takerAgent == p) return false;
  }
  for (std::size_t k = 0; k < g.contracts.size(); ++k) {
    const Contract& c = g.contracts[k];
    if (!contractIsOpen(c) || c.originStar != g.agents[p].star || c.type == ContractType::Escort) continue;
    const int id = c.id;
    const int target = c.targetStar;
    if (!g.agentAcceptContract(p, id)) continue;
    g.commandAgentToStar(p, target);
    return true;
  }
  return false;
}

// Every invariant the tick must keep; returns the first broken one.
std::string brokenInvariant(const Game& g) {
  const int n = g.starCount();
  for (int m = 0; m < static_cast<int>(g.markets.size()); ++m) {
    const Market& market = g.markets[m];
    if (!std::isfinite(market.strain) || !std::isfinite(market.scale)) return "market state " + std::to_string(m);
    for (std::size_t e = 0; e < market.prices.size(); ++e) {
      const double p = market.prices[e];
      const int el = static_cast<int>(e);
      if (!std::isfinite(p) || p < marketPriceFloor(el) || p > marketPriceCap(el)) {
        return "price " + std::to_string(m) + "/" + std::to_string(e);
      }
      const double stock = market.stock[e].amount;
      if (!std::isfinite(stock) || stock < 0.0) return "stock " + std::to_string(m) + "/" + std::to_string(e);
      if (!std::isfinite(market.demandRate[e]) || !std::isfinite(market.reserve[e].amount)) {
        return "demand " + std::to_string(m);
      }
      if (!(market.demandWave[e] >= 0.0 && market.demandWave[e] <= 25.0)) return "wave " + std::to_string(m);
    }
  }
  std::vector<int> coloniesAt(static_cast<std::size_t>(n), 0);
  for (const Colony& c : g.colonies) {
    if (!g.validStar(c.star) || !g.validFaction(c.owner)) return "colony index";
    if (++coloniesAt[c.star] > 1) return "two colonies at a star";
    if (!std::isfinite(c.vault) || c.vault < 0.0 || !std::isfinite(c.infrastructure) || !std::isfinite(c.defense) ||
        !std::isfinite(c.stockpileValue)) {
      return "colony figures " + c.name;
    }
  }
  for (int s = 0; s < n; ++s) {
    const ClusterStar& star = g.cluster.stars[s];
    if (!std::isfinite(star.population) || !std::isfinite(star.industry) || !std::isfinite(star.defense)) {
      return "star figures";
    }
    if (star.owner >= 0) {
      if (!g.validFaction(star.owner)) return "star owner";
      const auto& list = g.factions[star.owner].controlled;
      if (std::count(list.begin(), list.end(), s) != 1) return "controlled list";
    }
  }
  for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
    if (!std::isfinite(g.factions[f].treasury) || !std::isfinite(g.factions[f].armsLevel)) return "treasury";
    for (int s : g.factions[f].controlled) {
      if (!g.validStar(s) || g.cluster.stars[s].owner != f) return "controlled star not owned";
    }
  }
  for (const Agent& a : g.agents) {
    if (!std::isfinite(a.credits) || a.credits < 0.0) return "wallet of " + a.role + " " + std::to_string(a.credits) + " " + a.status;
  }
  // Ships in flight and distress beacons.
  const int agentCount = static_cast<int>(g.agents.size());
  std::vector<int> beaconsOf(static_cast<std::size_t>(agentCount), 0);
  for (const DistressBeacon& b : g.distressBeacons) {
    if (!g.validAgent(b.strandedAgent)) return "beacon of no hull";
    if (++beaconsOf[b.strandedAgent] > 1) return "two beacons for one hull";
    if (b.rescuerAgent != -1 && !g.validAgent(b.rescuerAgent)) return "beacon rescuer";
  }
  for (const Agent& a : g.agents) {
    if (a.rescueTarget >= static_cast<int>(g.distressBeacons.size())) return "rescue target beyond the beacons";
  }
  for (int i = 0; i < agentCount; ++i) {
    const Agent& a = g.agents[i];
    const Ship& ship = a.ship;
    const std::string who = " of hull " + std::to_string(i);
    for (double v : {ship.x, ship.y, ship.z, ship.vx, ship.vy, ship.vz}) {
      if (!std::isfinite(v)) return "position or velocity" + who;
    }
    for (const std::vector<Resource>* list : {&ship.fuel, &ship.propellant, &ship.cargo}) {
      for (const Resource& r : *list) {
        if (!std::isfinite(r.amount) || r.amount < 0.0) return "tank or hold amount" + who;
      }
    }
    if (a.star != -1 && !g.validStar(a.star)) return "current star" + who;
    if (a.journeyTarget != -1 && !g.validStar(a.journeyTarget)) return "journey target" + who;
    if (!(ship.destination >= -3 && ship.destination < n)) return "destination" + who;
    if (!ship.inTransit) {
      if (ship.vx != 0.0 || ship.vy != 0.0 || ship.vz != 0.0) return "velocity while docked" + who;
      if (a.star >= 0) {
        const ClusterStar& at = g.cluster.stars[a.star];
        const double off = std::sqrt((ship.x - at.x) * (ship.x - at.x) + (ship.y - at.y) * (ship.y - at.y) +
                                     (ship.z - at.z) * (ship.z - at.z));
        if (off > 0.01) return "docked away from its star" + who;
      }
    }
  }
  for (const CreditFloat& f : g.creditFloats) {
    if (!std::isfinite(f.amount) || !(f.amount > 0.0) || f.clearTime != std::floor(f.clearTime) ||
        f.clearTime <= g.time || !g.validFaction(f.faction)) {
      return "credit float";
    }
  }
  if (!(g.marketCarry >= 0.0 && g.marketCarry < 1.0)) return "market carry";
  if (std::string faction = brokenFactionInvariant(g); !faction.empty()) return faction;
  if (std::string contract = brokenContractInvariant(g); !contract.empty()) return contract;
  return "";
}

// The player mines at its star now and then and sells the hold off as a sale
// would; market events run by themselves.
void miningSoakStep(Game& g, int tick) {
  if (!g.validAgent(g.playerAgent)) return;
  Agent& player = g.agents[g.playerAgent];
  if (tick % 500 == 0 && !g.miningActive) g.playerToggleMining();
  if (tick % 1500 == 0 && g.validStar(player.star) && player.star < static_cast<int>(g.markets.size())) {
    Market& market = g.markets[player.star];
    for (const Resource& r : player.ship.cargo) {
      const int e = elementIndex(r.name);
      if (e < 0 || !(r.amount > 0.0)) continue;
      player.credits += market.executionPrice(e, r.amount, true) * r.amount;
      market.applyTrade(e, r.amount);
    }
    player.ship.cargo.clear();
  }
}

std::string brokenEventOrMiningInvariant(const Game& g) {
  const int elements = static_cast<int>(elementCount());
  int active = 0;
  std::vector<char> marketHasEvent(g.markets.size(), 0);
  for (const MarketEvent& e : g.marketEvents) {
    if (!(g.time < e.end)) return "an ended event left in the list";
    if (marketEventActive(e, g.time)) {
      ++active;
      if (e.market < 0 || e.market >= static_cast<int>(g.markets.size())) return "event market";
      marketHasEvent[e.market] = 1;
    }
    std::vector<int> seen = e.elements;
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return "event elements repeat";
    for (int el : e.elements) {
      if (el < 0 || el >= elements) return "event element";
    }
  }
  if (active > 6) return "more than 6 active events";
  for (std::size_t m = 0; m < g.markets.size(); ++m) {
    for (double shock : g.markets[m].shocks) {
      if (!std::isfinite(shock)) return "shock not finite at " + std::to_string(m);
      if (!marketHasEvent[m] && shock != 1.0) return "shock without an event at " + std::to_string(m);
    }
  }
  if (g.validAgent(g.playerAgent)) {
    const Ship& ship = g.agents[g.playerAgent].ship;
    if (shipCargoMass(ship) > ship.cargoCapacity * (1.0 + 1e-12)) return "hold above capacity";
  }
  if (!std::isfinite(g.researchPoints)) return "research points";
  for (double lean : g.researchLean) {
    if (!std::isfinite(lean)) return "research lean";
  }
  for (double bonus : {g.mindBonus, g.charmBonus, g.frameBonus, g.tacticsBonus, g.speedBonus, g.sensorBonus,
                       g.luckBonus}) {
    if (!std::isfinite(bonus)) return "research bonus";
  }
  for (const LocalClaims& c : g.localClaims) {
    if (!g.validStar(c.star) || !std::isfinite(c.minedMass) || c.minedMass < 0.0) return "local claims";
  }
  return "";
}

// Sanitizer builds run the same soak over fewer years.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSoakYears = 12;
#else
constexpr int kSoakYears = 500;
#endif

uint64_t soak(int years, std::string& broken) {
  Game g;
  g.seed = 20260;
  g.init(1000);
  Agent& player = g.agents[g.playerAgent];
  player.credits = 5000.0;
  // Computer factions rich enough to buy systems, licences, hulls and shares.
  const std::size_t agentsAtStart = g.agents.size();
  std::size_t heldAtStart = 0;
  for (const Faction& f : g.factions) heldAtStart += f.controlled.size();
  int licencesAtStart = 0;
  for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
    if (f == g.playerFaction || f == g.clearingHouse) continue;
    g.factions[f].treasury = 5e9;
    g.factions[f].strategicTreasury = 5e9;
    licencesAtStart += g.licenceBook[f].licenceCount;
  }
  const int ticks = years * 100;
  int inFlight = 0;  // hulls seen in flight at the checks
  // Distress: hulls whose tanks the soak drains in flight, the most beacons
  // open at once, and what the calls came to.
  int drained = 0;
  std::size_t mostBeacons = 0;
  int rescues = 0, lootings = 0, tows = 0;
  bool distressCheckDue = false;
  std::vector<std::string> lastStatus;
  int jobsTaken = 0;  // offers the player's hull took
  for (int t = 1; t <= ticks; ++t) {
    g.update(0.01);
    miningSoakStep(g, t);
    // Now and then a few computer hulls in a leg lose their tanks.
    if (t % 700 == 0) {
      int left = 3;
      for (int k = 0; k < static_cast<int>(g.agents.size()) && left > 0; ++k) {
        const int i = (k + t / 7) % static_cast<int>(g.agents.size());
        Agent& a = g.agents[i];
        if (a.playerSide || !a.ship.inTransit || a.ship.destination < 0) continue;
        a.ship.fuel.clear();
        --left;
        ++drained;
      }
    }
    mostBeacons = std::max(mostBeacons, g.distressBeacons.size());
    // Each outcome writes its status once: count the changes.
    lastStatus.resize(g.agents.size());
    for (std::size_t i = 0; i < g.agents.size(); ++i) {
      const std::string& now = g.agents[i].status;
      if (now == lastStatus[i]) continue;
      rescues += now == "answered a distress call";
      lootings += now == "stripped a distress call";
      tows += now == "towed in";
      lastStatus[i] = now;
    }
    if (t % 1000 == 0) distressCheckDue = true;
    if (distressCheckDue && g.distressTimer == 0.0) {
      // Right after a distress pass: every open call is of a hull adrift.
      distressCheckDue = false;
      for (const DistressBeacon& b : g.distressBeacons) {
        const Agent& a = g.agents[b.strandedAgent];
        if (!a.ship.inTransit || shipCurrentAcceleration(a.ship) > 0.0) {
          broken = "an open call of a hull not adrift at year " + std::to_string(g.time);
          return 0;
        }
      }
    }
    // Traders and adventurers trade by themselves; every other docked
    // computer hull is also sent out now and then, to a typical hop or back
    // home, so that ships are in flight throughout.
    if (t % 200 == 0) {
      for (int i = 0; i < static_cast<int>(g.agents.size()); ++i) {
        const Agent& a = g.agents[i];
        if (i == g.playerAgent || a.ship.inTransit || a.role == "trader" || a.role == "adventurer") continue;
        const int target = (t / 200 + i) % 3 == 0 ? a.homeStar : g.typicalHopStar(a.star);
        if (target >= 0) g.commandAgentToStar(i, target);
      }
    }
    // The player's hull takes a job now and then, in the second half only (the
    // first half it mines at home).
    if (t > ticks / 2 && t % 300 == 0 && playerTakesAJob(g)) ++jobsTaken;
    if (t % 250 == 0) {
      // The player banks and funds now and then, so floats come and go.
      g.playerAccountDeposit(40.0);
      g.playerColonyDeposit(900.0);
      if (t % 1000 == 0) g.playerAccountWithdraw(0.0);
    }
    if (t % 1000 == 0 || t == ticks) {
      for (const Agent& a : g.agents) inFlight += a.ship.inTransit ? 1 : 0;
      broken = brokenInvariant(g);
      if (broken.empty()) broken = brokenEventOrMiningInvariant(g);
      if (!broken.empty()) {
        broken += " at year " + std::to_string(g.time);
        return 0;
      }
    }
  }
  // Then whole-year steps, as the economy report takes them.
  for (int y = 0; y < 40; ++y) g.update(1.0);
  broken = brokenInvariant(g);
  if (!broken.empty()) {
    broken += " after the whole-year steps";
    return 0;
  }
  EXPECT_NEAR(g.time, years + 40, 1e-6);
  // The computer hulls traded, raided and settled by themselves.
  const Game::RoleTally& roles = g.roleTally;
  EXPECT_GT(roles.trades, 0u);
  EXPECT_GT(roles.sales, 0u);
  if (years >= 300) {  // raids and settlements are rare: journeys take decades
    EXPECT_GT(roles.robberies + roles.raidsRepelled, 0u);
    EXPECT_GT(roles.settlements, 0u);
  }
  std::printf("roles: %llu decisions, %llu runs, %llu sales, %llu robberies, %llu repelled, %llu claims, "
              "%llu captures, %llu settlements\n",
              static_cast<unsigned long long>(roles.decisions), static_cast<unsigned long long>(roles.trades),
              static_cast<unsigned long long>(roles.sales), static_cast<unsigned long long>(roles.robberies),
              static_cast<unsigned long long>(roles.raidsRepelled), static_cast<unsigned long long>(roles.claims),
              static_cast<unsigned long long>(roles.captures), static_cast<unsigned long long>(roles.settlements));
  EXPECT_GT(g.colonies[0].population, 0u);
  EXPECT_FALSE(g.localClaims.empty());  // the player did mine
  EXPECT_GT(inFlight, years / 10 * 20);  // ships were under way throughout
  EXPECT_GT(jobsTaken, 0);
  EXPECT_GT(drained, 0);
  EXPECT_GT(mostBeacons, 0u);
  if (years >= 300) {
    EXPECT_GT(rescues, 0);
    EXPECT_GT(lootings, 0);
    EXPECT_GT(tows, 0);
  }
  std::printf("distress soak: %d drained, at most %zu beacons, %d rescues, %d lootings, %d tows\n", drained,
              mostBeacons, rescues, lootings, tows);
  EXPECT_FALSE(g.contracts.empty());
  // A long soak sees the factions buy licences, hulls, shares and systems.
  if (years >= 300) {
    int licences = 0;
    bool shares = false;
    for (int f = 0; f < static_cast<int>(g.factions.size()); ++f) {
      if (f == g.playerFaction || f == g.clearingHouse) continue;
      licences += g.licenceBook[f].licenceCount;
      for (int k = 0; k < static_cast<int>(g.factions.size()); ++k) shares = shares || g.factionShareHoldingOf(f, k) > 0.0;
    }
    EXPECT_GT(licences, licencesAtStart);
    EXPECT_GT(g.agents.size(), agentsAtStart);
    EXPECT_TRUE(shares);
    std::size_t held = 0;
    for (const Faction& f : g.factions) held += f.controlled.size();
    EXPECT_GT(held, heldAtStart);  // systems were bought
  }
  return worldhash::worldStateHash(g);
}

}  // namespace

TEST(TickSoak, AThousandStarWorldKeepsItsInvariantsAndRepeatsFromItsSeed) {
  std::string broken;
  const uint64_t first = soak(kSoakYears, broken);
  ASSERT_EQ(broken, "");
  const uint64_t second = soak(kSoakYears, broken);
  ASSERT_EQ(broken, "");
  EXPECT_EQ(first, second);
}

TEST(Tick, RunsMarketEventsAndMining) {
  Game g;
  tickworld::buildMarkets(g, 60, 77);
  tickworld::addPowersAndPlayer(g);
  rng.seed(77);
  g.update(8.0);  // one spawning attempt, announced in the same tick
  ASSERT_EQ(g.marketEvents.size(), 1u);
  EXPECT_TRUE(g.marketEvents[0].announced);
  EXPECT_EQ(g.marketEventClock, 0.0);
  ASSERT_TRUE(g.playerToggleMining());
  g.update(0.15);
  EXPECT_FALSE(g.agents[g.playerAgent].ship.cargo.empty());
  EXPECT_EQ(g.localClaims.size(), 1u);
  // A bad step moves neither clock.
  g.update(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(g.marketEventClock, 0.15);
  EXPECT_EQ(g.miningClock, 0.0);
}

namespace {

// A world of 300 stars played for 30 years (10 under sanitizers) with mining
// on now and then.
Game playedWorld() {
  Game g;
  g.seed = 4242;
  g.init(300);
  const int ticks = kSoakYears < 100 ? 1000 : 3000;
  for (int t = 1; t <= ticks; ++t) {
    g.update(0.01);
    miningSoakStep(g, t);
  }
  return g;
}

}  // namespace

TEST(TickSoak, MarketEventsAndMiningRepeatFromTheSeedAndAreFingerprinted) {
  const Game first = playedWorld();
  const uint64_t hash = worldhash::worldStateHash(first);
  const Game second = playedWorld();
  EXPECT_EQ(worldhash::worldStateHash(second), hash);
  ASSERT_FALSE(first.marketEvents.empty());
  ASSERT_FALSE(first.localClaims.empty());
  EXPECT_EQ(brokenEventOrMiningInvariant(first), "");

  // Every field of an event and of a claims row shows in the fingerprint.
  const std::mt19937 kept = rng;
  using EventEdit = void (*)(MarketEvent&);
  for (EventEdit edit : std::initializer_list<EventEdit>{
           [](MarketEvent& e) { e.market += 1; }, [](MarketEvent& e) { e.type += 1; },
           [](MarketEvent& e) { e.start += 1e-9; }, [](MarketEvent& e) { e.end += 1e-9; },
           [](MarketEvent& e) { e.magnitude += 1e-12; }, [](MarketEvent& e) { e.announced = !e.announced; },
           [](MarketEvent& e) { e.elements.back() += 1; }}) {
    Game changed = first;
    edit(changed.marketEvents.back());
    EXPECT_NE(worldhash::worldStateHash(changed), hash);
  }
  using ClaimsEdit = void (*)(LocalClaims&);
  for (ClaimsEdit edit : std::initializer_list<ClaimsEdit>{
           [](LocalClaims& c) { c.star += 1; }, [](LocalClaims& c) { c.radioClaimed ^= 4u; },
           [](LocalClaims& c) { c.bountyPaid += 1e-9; }, [](LocalClaims& c) { c.bountyTime += 1e-9; },
           [](LocalClaims& c) { c.minedMass += 1e-12; }, [](LocalClaims& c) { c.minedTime += 1e-9; }}) {
    Game changed = first;
    edit(changed.localClaims.back());
    EXPECT_NE(worldhash::worldStateHash(changed), hash);
  }
  rng = kept;
}
