// The contract pass: offers failing past their deadline, held jobs failing
// after their grace, the generators and their draws from rng, the shared tail
// (cap, rush, reports), the board limit and the purge.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/jobboard.h"
#include "game/routes.h"
#include "game/threats.h"
#include "tests/game/hull_world.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/market.h"

using namespace hullworld;

namespace {

// A generator's own draws, replayed on a copy of the generator.
struct Replay {
  std::mt19937 engine = rng;
  void samples(int n, int range) {
    for (int i = 0; i < n; ++i) randomer(engine, range - 1);
  }
  int draw(int n) { return randomer(engine, n); }
};

// Reseeds rng until its next randomer(1000) falls below 220 (rush) or not.
void seedForRush(bool rush) {
  for (unsigned seed = 1;; ++seed) {
    std::mt19937 probe(seed);
    if ((randomer(probe, 1000) < 220) == rush) {
      rng.seed(seed);
      return;
    }
  }
}

int countOpenAt(const Game& g, int star) {
  int n = 0;
  for (const Contract& c : g.contracts) n += c.originStar == star && contractIsOpen(c) ? 1 : 0;
  return n;
}

bool reportAddressedTo(const Game& g, int star, int faction, int id) {
  for (const SignalMemoryRecord& r : g.signalMemory[star]) {
    if (r.type == SignalType::ContractReport && r.addresseeFaction == faction && r.contractId == id) return true;
  }
  return false;
}

}  // namespace

TEST(ContractExpiry, OpenOffersFailEveryTickHeldJobsAfterTheirGrace) {
  Game g = lineWorld(4, 0.25);
  const int hull = addHull(g, "trader", "Hauler", NORTH, 0);
  const double y = contractRouteYears(g, 0, 3);
  ASSERT_GT(y, 4.0);  // a long route: its grace is the trip, not 4 years
  const double shortY = contractRouteYears(g, 0, 1);
  ASSERT_LT(shortY, 4.0);
  struct Case {
    int target;
    bool held;
    double pastDue;  // years past the deadline now
    bool fails;
  };
  for (const Case& c : {Case{3, false, 0.001, true}, Case{3, false, 0.0, false}, Case{3, true, y - 0.01, false},
                        Case{3, true, y + 0.01, true}, Case{1, true, 3.99, false}, Case{1, true, 4.01, true}}) {
    g.contracts = {offer(1, ContractType::Courier, 0, c.target)};
    if (c.held) g.contracts[0].takerAgent = hull;
    g.time = 10.0 + c.pastDue;
    g.contractTimer = c.held ? 0.0 : 5.0;  // open offers fail without the pass
    g.updateContracts(0.0);
    EXPECT_EQ(g.contracts.front().failed, c.fails) << c.target << " " << c.held << " " << c.pastDue;
    if (c.held && c.fails) {
      EXPECT_EQ(g.agents[hull].status, "contract expired");
    }
  }
  EXPECT_TRUE(g.journal.empty());  // a computer holder costs nobody standing
}

TEST(ContractExpiry, APlayerSideHolderLosesStandingAndTheDeposit) {
  const int fe = elementIndex("Fe");
  struct Case {
    int issuer;
    ContractType type;
    double mass;
    double standing;
    double after;
    const char* line;
  };
  const Case cases[] = {
      {NORTH, ContractType::Courier, 0.0, 10.0, 8.0, "#7 COURIER > L1 EXPIRED -2 REP -12 Cr DEPOSIT"},
      {NORTH, ContractType::Delivery, 240.0, 10.0, 6.0, "#7 DELIVERY 462 Fe > L1 EXPIRED -4 REP -12 Cr DEPOSIT"},
      {NORTH, ContractType::Courier, 0.0, 1.5, 0.0, "#7 COURIER > L1 EXPIRED -2 REP -12 Cr DEPOSIT"},
      {-1, ContractType::Courier, 0.0, 10.0, 10.0, "#7 COURIER > L1 EXPIRED -0 REP -12 Cr DEPOSIT"},
  };
  for (const Case& c : cases) {
    Game g = lineWorld(3, 2.0);
    const int player = addHull(g, "player", "Hauler", PLAYER, 2, true);
    g.playerAgent = player;
    g.reputation = {c.standing};  // too short: the loss sizes it first
    Contract k = offer(7, c.type, 0, 1);
    k.issuerFaction = c.issuer;
    k.takerAgent = player;
    k.deposit = 12.25;
    if (c.mass > 0.0) {
      k.element = fe;
      k.amount = c.mass / elementUnitMass(fe);
    }
    g.contracts = {k};
    g.time = 100.0;
    g.updateContracts(0.0);
    ASSERT_TRUE(g.contracts.front().failed);
    EXPECT_EQ(g.statusText, "contract expired");
    if (c.issuer >= 0) {
      EXPECT_NEAR(g.reputation[NORTH], c.after, 1e-9);
    }
    ASSERT_EQ(g.journal.size(), 1u);
    EXPECT_EQ(g.journal[0].kind, JournalKind::Expired);
    EXPECT_EQ(g.journal[0].amount, 0.0);
    EXPECT_EQ(g.journal[0].star, 2);
    EXPECT_EQ(g.journal[0].text, c.line);
    EXPECT_NEAR(g.agents[player].credits, 5000.0, 1e-9);  // the deposit is not returned
  }
}

TEST(ContractPass, TimerBadStepsRandomStarCountsAndThePurge) {
  Game g = lineWorld(3, 2.0);
  g.contractTimer = 0.5;
  for (double dt : {-1.0, std::nan(""), HUGE_VAL}) {
    g.updateContracts(dt);
    EXPECT_EQ(g.contractTimer, 0.5) << dt;
  }
  const std::mt19937 before = rng;
  g.updateContracts(0.25);
  EXPECT_EQ(g.contractTimer, 0.25);
  EXPECT_TRUE(rng == before);  // the pass waits for its clock
  g.updateContracts(0.25);
  EXPECT_GE(g.contractTimer, 0.75);
  EXPECT_LE(g.contractTimer, 1.25);

  struct Count {
    int stars, attempts;
  };
  for (const Count& c : {Count{1, 4}, Count{319, 4}, Count{320, 5}, Count{1151, 17}, Count{1152, 18}, Count{8192, 18}}) {
    EXPECT_EQ(contractPassRandomStars(c.stars), c.attempts) << c.stars;
  }

  // The purge needs a long list and spares what ended recently or is live.
  for (int total : {900, 901}) {
    Game p = lineWorld(3, 2.0);
    p.time = 100.0;
    p.contractTimer = 5.0;
    for (int i = 0; i < total; ++i) {
      Contract c = offer(i + 1, ContractType::Courier, i % 3, (i + 1) % 3);
      c.dueTime = 1000.0;  // the open ones fill every board
      c.createdTime = i % 3 == 0 ? 81.0 : 82.5;  // 19 or 17.5 years ago
      c.completed = i % 2 == 0;
      p.contracts.push_back(c);
    }
    p.contractTimer = 0.0;
    p.updateContracts(0.0);
    size_t kept = 0;
    for (const Contract& c : p.contracts) {
      EXPECT_FALSE(c.completed && p.time - c.createdTime > 18.0 && total > 900) << c.id;
      ++kept;
    }
    if (total == 900) {
      EXPECT_GE(kept, 900u);
    }
    if (total == 901) {
      EXPECT_LT(kept, 901u);
    }
  }
}

TEST(ContractTail, CapDropAndRush) {
  struct Case {
    int issuer;
    double treasury;
    double reward;
    bool rush;
    double paid;  // reward after the tail, 0 when dropped
  };
  const Case cases[] = {
      {NORTH, 1e6, 300.0, false, 300.0}, {NORTH, 0.0, 900.0, false, 400.0}, {-1, 1e6, 900.0, false, 400.0},
      {NORTH, 100.0, 900.0, false, 0.0}, {NORTH, 1e6, 49.0, false, 0.0},  {NORTH, 1e6, 300.0, true, 510.0},
  };
  for (const Case& c : cases) {
    Game g = lineWorld(3, 2.0);
    g.factions[NORTH].treasury = c.treasury;
    Contract k = offer(3, ContractType::Courier, 0, 2);
    k.issuerFaction = c.issuer;
    k.reward = c.reward;
    k.deposit = 0.25 * c.reward * 0.5;
    k.dueTime = 10.0;
    seedForRush(c.rush);
    const std::mt19937 before = rng;
    finishContract(g, k);
    if (c.paid == 0.0) {
      EXPECT_TRUE(g.contracts.empty()) << c.treasury;
      EXPECT_TRUE(rng == before);  // a dropped offer draws nothing
      continue;
    }
    ASSERT_EQ(g.contracts.size(), 1u);
    const Contract& out = g.contracts[0];
    EXPECT_NEAR(out.reward, c.paid, 1e-9);
    EXPECT_EQ(out.payFactor, c.rush ? 1.7 : 1.0);
    EXPECT_EQ(out.deposit, 0.25 * c.reward * 0.5);  // from the reward before cap and rush
    EXPECT_FALSE(rng == before);
    // The issuer and the player's faction hear of it at the origin.
    EXPECT_EQ(reportAddressedTo(g, 0, NORTH, 3), c.issuer == NORTH);
    EXPECT_TRUE(reportAddressedTo(g, 0, PLAYER, 3));
  }

  // Rush deadlines: 80 % of the time left, at least 3 years.
  struct Due {
    double left, after;
  };
  for (const Due& d : {Due{10.0, 8.0}, Due{4.0, 3.2}, Due{3.75, 3.0}, Due{3.5, 3.0}, Due{-1.0, 3.0}}) {
    Game g = lineWorld(3, 2.0);
    g.factions[NORTH].treasury = 1e6;
    g.time = 5.0;
    Contract k = offer(3, ContractType::Courier, 0, 2);
    k.dueTime = 5.0 + d.left;
    seedForRush(true);
    finishContract(g, k);
    ASSERT_EQ(g.contracts.size(), 1u);
    EXPECT_NEAR(g.contracts[0].dueTime - 5.0, d.after, 1e-9) << d.left;
  }
}

TEST(ContractTier, NoStandingNoDraw) {
  Game g = lineWorld(3, 2.0);
  g.reputation = {0.0, 1000.0, 250.0};
  const std::mt19937 before = rng;
  EXPECT_EQ(rollContractTier(g, NORTH), 0.0);
  EXPECT_EQ(rollContractTier(g, -1), 0.0);
  EXPECT_EQ(rollContractTier(g, PLAYER), 0.0);  // outside the table
  EXPECT_TRUE(rng == before);
  for (int f : {SOUTH, AUTHORITY}) {
    Replay r;
    const double u = r.draw(1000) / 1000.0;
    const double b = std::sqrt(g.reputation[f] / REPUTATION_LIMIT);
    EXPECT_DOUBLE_EQ(rollContractTier(g, f), b * u * u * u);
    EXPECT_TRUE(rng == r.engine);
  }
}

TEST(ContractGoods, PicksWhatTheTargetNeedsAndTheOriginHoldsFiveTimesOver) {
  Game g = lineWorld(3, 2.0);
  const int fe = elementIndex("Fe");
  const int cu = elementIndex("Cu");
  Market& target = g.markets[1];
  for (size_t i = 0; i < target.prices.size(); ++i) target.prices[i] = marketReferencePrice(static_cast<int>(i));
  EXPECT_EQ(pickNeededResource(g, 0, 1, 1.0), -1);  // nothing pays 2 % over its reference
  target.prices[fe] = 3.0 * marketReferencePrice(fe);
  target.prices[cu] = 1.5 * marketReferencePrice(cu);
  target.demandRate[fe] = target.demandRate[cu] = 10.0;
  const double feUnits = g.markets[0].stock[fe].amount;
  const double cuUnits = g.markets[0].stock[cu].amount;
  ASSERT_GT(feUnits, 1.0);
  ASSERT_GT(cuUnits, 1.0);
  EXPECT_EQ(pickNeededResource(g, 0, 1, 1.0), fe);
  // A job too big for the origin's iron leaves copper, if its stock covers it.
  const double tooMuchIron = feUnits * elementUnitMass(fe) / 5.0 * 1.01;
  const double copperMass = cuUnits * elementUnitMass(cu) / 5.0;
  EXPECT_EQ(pickNeededResource(g, 0, 1, tooMuchIron), tooMuchIron <= copperMass ? cu : -1);
  for (auto [from, to] : {std::pair{-1, 1}, std::pair{0, 3}, std::pair{0, -2}}) {
    EXPECT_EQ(pickNeededResource(g, from, to, 1.0), -1);
  }
}

TEST(ContractGenerators, BoardLimitOfEightCountsOnlyOpenOffers) {
  Game g = lineWorld(4, 2.0);
  g.factions[NORTH].treasury = 1e6;
  for (int i = 0; i < 8; ++i) g.contracts.push_back(offer(i + 1, ContractType::Courier, 0, 1));
  g.nextContractId = 9;
  const std::mt19937 before = rng;
  tryCreateCourierContract(g, 0);
  tryCreateDeliveryContract(g, 0);
  EXPECT_EQ(g.contracts.size(), 8u);
  EXPECT_TRUE(rng == before);
  EXPECT_EQ(g.nextContractId, 9);
  // Taken, completed and failed jobs leave room.
  g.contracts[0].takerAgent = 0;
  g.contracts[1].completed = true;
  g.contracts[2].failed = true;
  for (int i = 0; i < 6; ++i) {
    seedForRush(false);
    tryCreateCourierContract(g, 0);
  }
  EXPECT_EQ(countOpenAt(g, 0), 8);
  EXPECT_EQ(g.contracts.size(), 11u);
}

// Each generator's draws in their order, with and without standing: the tier
// roll only for an issuer the player has standing with, every sample loop to
// its full count, the rush draw last.
TEST(ContractGenerators, DrawOrderAndTheOffersTheyPost) {
  for (double standing : {0.0, 640.0}) {
    Game g = lineWorld(5, 3.0);
    g.factions[NORTH].treasury = 1e15;  // no cap: the deposit check below reads the reward
    g.reputation = {standing, 0.0, 0.0, 0.0};
    for (int s : {0, 1, 2}) {
      g.cluster.stars[s].owner = NORTH;
      g.factions[NORTH].controlled.push_back(s);
    }

    // Courier from star 0: owner North.
    Replay r;
    if (standing > 0.0) r.draw(1000);
    r.samples(12, 5);
    tryCreateCourierContract(g, 0);
    ASSERT_EQ(g.contracts.size(), 1u);
    r.draw(1000);
    EXPECT_TRUE(rng == r.engine) << standing;
    const Contract& courier = g.contracts.back();
    EXPECT_EQ(courier.type, ContractType::Courier);
    EXPECT_EQ(courier.issuerFaction, NORTH);
    EXPECT_NE(courier.targetStar, 0);
    EXPECT_EQ(courier.id, 1);
    EXPECT_EQ(g.nextContractId, 2);
    EXPECT_NEAR(courier.deposit, 0.25 * courier.reward / courier.payFactor * courier.tier, 1e-9);
    EXPECT_GE(courier.dueTime - courier.createdTime, 3.0);
    if (standing == 0.0) {
      EXPECT_EQ(courier.tier, 0.0);
    }

    // Delivery: no tier draw ever; its tier follows the cargo mass. Every
    // other star needs iron, which the origin holds in plenty.
    const int fe = elementIndex("Fe");
    g.markets[0].stock[fe].amount = 1e9;
    for (int k = 1; k < 5; ++k) {
      g.markets[k].prices[fe] = 3.0 * marketReferencePrice(fe);
      g.markets[k].demandRate[fe] = 50.0;
    }
    Replay d;
    d.samples(12, 5);
    tryCreateDeliveryContract(g, 0);
    ASSERT_EQ(g.contracts.size(), 2u);
    d.draw(1000);
    EXPECT_TRUE(rng == d.engine) << standing;
    const Contract& delivery = g.contracts.back();
    const double mass = g.contractCargoMass(delivery);
    EXPECT_GT(mass, 0.0);
    EXPECT_LE(mass, Game::jobCargoForTier(g.factionJobTier(NORTH)) * (1.0 + 1e-12));
    EXPECT_NEAR(delivery.tier, std::clamp(std::log(std::max(1.0, mass) / 60.0) / std::log(6666.666666666667), 0.0, 1.0),
                1e-12);
    EXPECT_GE(delivery.reward, 80.0);
    EXPECT_GE(delivery.dueTime - delivery.createdTime, 3.0);
    if (standing == 0.0) {
      EXPECT_NEAR(delivery.deposit, 0.0, 1e-9);
    }

    // Scout for the issuer that knows nothing yet: 18 samples in a small cluster.
    Replay s;
    if (standing > 0.0) s.draw(1000);
    s.samples(18, 5);
    tryCreateScoutContract(g, 1);
    ASSERT_EQ(g.contracts.size(), 3u);
    s.draw(1000);
    EXPECT_TRUE(rng == s.engine) << standing;
    EXPECT_EQ(g.contracts.back().type, ContractType::Scout);
    EXPECT_GE(g.contracts.back().reward, 90.0 + 2.2 * 45.0);
  }
}

TEST(ContractGenerators, BountyEscortAndRaidFollowThreatsAndEnemies) {
  Game g = lineWorld(5, 3.0);
  g.factions[NORTH].treasury = 1e6;
  g.factions[SOUTH].treasury = 1e6;
  for (int s : {0, 1}) {
    g.cluster.stars[s].owner = NORTH;
    g.factions[NORTH].controlled.push_back(s);
  }
  for (int s : {3, 4}) {
    g.cluster.stars[s].owner = SOUTH;
    g.factions[SOUTH].controlled.push_back(s);
  }
  g.setFactionRelation(NORTH, SOUTH, -90);
  g.setFactionRelation(SOUTH, NORTH, -90);
  g.time = 30.0;

  // Nothing remembered at star 0: no bounty, no escort.
  tryCreateBountyContract(g, 0);
  tryCreateEscortContract(g, 0);
  tryCreateRaidContract(g, 2);  // an unowned origin posts no raid
  EXPECT_TRUE(g.contracts.empty());

  // A pirate of the South docked at star 0 with a trader of the North.
  const int pirate = addHull(g, "pirate", "Hauler", SOUTH, 0);
  g.agents[pirate].aggression = 0.9;
  const int trader = addHull(g, "trader", "Hauler", NORTH, 0);
  g.agents[trader].boldness = 0.2;
  g.observeLocalThreatsForFaction(NORTH, 0);
  ASSERT_FALSE(g.signalMemory[0].empty());

  tryCreateBountyContract(g, 0);
  ASSERT_EQ(g.contracts.size(), 1u);
  const Contract bounty = g.contracts.back();
  EXPECT_EQ(bounty.type, ContractType::Bounty);
  EXPECT_EQ(bounty.targetAgent, pirate);
  EXPECT_EQ(bounty.targetStar, 0);
  EXPECT_EQ(bounty.issuerFaction, NORTH);
  EXPECT_GE(bounty.reward, 180.0);
  tryCreateBountyContract(g, 0);  // one live bounty per pirate
  EXPECT_EQ(g.contracts.size(), 1u);

  tryCreateEscortContract(g, 0);
  ASSERT_EQ(g.contracts.size(), 2u);
  const Contract escort = g.contracts.back();
  EXPECT_EQ(escort.type, ContractType::Escort);
  EXPECT_EQ(escort.targetAgent, trader);
  EXPECT_EQ(escort.issuerFaction, NORTH);  // the escortee's faction
  EXPECT_NE(escort.targetStar, 0);
  tryCreateEscortContract(g, 0);  // the trader already has its escort job
  EXPECT_EQ(g.contracts.size(), 2u);

  // The North knows the South holds stars 3 and 4 and is at war with it.
  for (int s : {3, 4}) g.applyOwnerKnowledge(NORTH, s, SOUTH, g.time, true);
  tryCreateRaidContract(g, 1);
  ASSERT_EQ(g.contracts.size(), 3u);
  const Contract& raid = g.contracts.back();
  EXPECT_EQ(raid.type, ContractType::Raid);
  EXPECT_EQ(raid.issuerFaction, NORTH);
  EXPECT_TRUE(raid.targetStar == 3 || raid.targetStar == 4);
  EXPECT_GE(raid.reward, 150.0 + 180.0 * 90.0 / 128.0);
}

TEST(ContractGenerators, ColonySupplyDrawsItsMassBeforeTheSamples) {
  Game g = lineWorld(5, 3.0);
  g.factions[NORTH].treasury = 1e6;
  g.clearingHouse = AUTHORITY;
  g.factions[AUTHORITY].treasury = 1e6;
  // Without a colony anywhere: the mass draw and the samples, nothing else.
  Replay none;
  none.draw(500);
  none.samples(18, 5);
  tryCreateColonySupplyContract(g, 0);
  EXPECT_TRUE(g.contracts.empty());
  EXPECT_TRUE(rng == none.engine);

  g.colonies.emplace_back("L3_Charter", 1000, "refinery", 3, NORTH, 1.0);
  const int fe = elementIndex("Fe");
  Market& target = g.markets[3];
  target.prices[fe] = 4.0 * marketReferencePrice(fe);
  target.demandRate[fe] = 50.0;
  Replay r;
  r.draw(500);
  r.samples(18, 5);
  tryCreateColonySupplyContract(g, 0);
  ASSERT_EQ(g.contracts.size(), 1u);
  r.draw(1000);
  EXPECT_TRUE(rng == r.engine);
  const Contract& c = g.contracts[0];
  EXPECT_EQ(c.type, ContractType::ColonySupply);
  EXPECT_EQ(c.targetStar, 3);
  EXPECT_EQ(c.issuerFaction, AUTHORITY);  // the authority of an unowned origin
  EXPECT_GE(c.reward, 100.0);
  EXPECT_LE(g.contractCargoMass(c), 1.25 * 60.0 + 1e-9);
}

// The pass on a whole world: the player's star first, then random stars;
// offers stay within the board limit and two runs of one seed agree.
TEST(ContractPass, SameSeedSameOffersAndBoardsNeverOverflow) {
  auto run = [](std::vector<Contract>& out) {
    Game g;
    g.seed = 77;
    g.init(400);
    for (int year = 0; year < 40; ++year) {
      g.contractTimer = 0.0;
      g.time += 1.0;
      g.updateContracts(1.0);
      for (int s = 0; s < g.starCount(); ++s) ASSERT_LE(countOpenAt(g, s), 8);
    }
    out = g.contracts;
  };
  std::vector<Contract> a, b;
  run(a);
  run(b);
  ASSERT_EQ(a.size(), b.size());
  bool kinds[7] = {};
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].id, b[i].id);
    EXPECT_EQ(a[i].reward, b[i].reward);
    EXPECT_EQ(a[i].targetStar, b[i].targetStar);
    kinds[static_cast<int>(a[i].type)] = true;
  }
  EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]);  // deliveries, couriers and scouts at least
}

// The generators' sample loops read route lengths from the origin's row
// where it is built (summing each route once, sharing the sums of the legs
// two routes share). With every row built a walk would read the
// destination's row instead; with no row built each generator's walks search
// the origin's row and sum its routes one by one. Every offer, its draws and
// its figures are the same to the bit.
TEST(ContractGenerators, OffersAreTheSameWhetherTheRowsAreBuiltOrSearchedAsAsked) {
  Game built;
  built.seed = 31;
  built.init(500);
  ASSERT_TRUE(built.routeTableUsable());
  Game searched = built;
  built.routeTable->buildAll(0);
  const std::vector<std::vector<RouteEdge>> graph = routeBuildGraph(built.cluster.stars);
  for (Game* g : {&built, &searched}) g->contracts.clear();
  using Generator = void (*)(Game&, int);
  const Generator generators[] = {tryCreateDeliveryContract, tryCreateCourierContract, tryCreateScoutContract,
                                  tryCreateRaidContract,     tryCreateEscortContract,  tryCreateColonySupplyContract};
  for (int s = 0; s < built.starCount(); s += 11) {
    for (const Generator generate : generators) {
      // A table of which no row is built yet.
      searched.routeTable = std::make_shared<const RouteTable>(graph, built.routeTable->stars());
      const std::mt19937 before = rng;
      generate(built, s);
      const std::mt19937 after = rng;
      rng = before;
      generate(searched, s);
      ASSERT_EQ(rng, after) << s;
    }
  }
  ASSERT_EQ(built.contracts.size(), searched.contracts.size());
  EXPECT_GT(built.contracts.size(), 40u);
  for (size_t i = 0; i < built.contracts.size(); ++i) {
    const Contract& a = built.contracts[i];
    const Contract& b = searched.contracts[i];
    EXPECT_EQ(a.type, b.type) << i;
    EXPECT_EQ(a.originStar, b.originStar) << i;
    EXPECT_EQ(a.targetStar, b.targetStar) << i;
    EXPECT_EQ(a.targetAgent, b.targetAgent) << i;
    EXPECT_EQ(a.element, b.element) << i;
    EXPECT_EQ(a.amount, b.amount) << i;
    EXPECT_EQ(a.reward, b.reward) << i;
    EXPECT_EQ(a.dueTime, b.dueTime) << i;
    EXPECT_EQ(a.risk, b.risk) << i;
  }
}
