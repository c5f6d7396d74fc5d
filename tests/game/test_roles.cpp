// The role step of the agent tick: pacing, traders and adventurers, pirates,
// military ships, colonists, scouts, autopilot hulls, the deep-space rule and
// the rests of hulls that found nothing to do, with a seeded rng.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "game/game.h"
#include "game/holdings.h"
#include "game/threats.h"
#include "hull_world.h"
#include "text/i18n.h"
#include "world/element.h"

using namespace hullworld;

namespace {

// Writes the engine's full state through its stream operator. Two equal strings mean the engine is
// in the same state, so tests compare a snapshot taken before a tick with one taken after to prove
// how many draws the tick made.
std::string rolesEngineText(const std::mt19937& e) {
  std::ostringstream s;
  s << e;
  return s.str();
}

// Leaves a hull with no fuel, no propellant and no credits, so it can neither start a journey nor
// buy. Tests use it to keep a hull where it is.
void dryAndBroke(Agent& a) {
  a.ship.fuel.clear();
  a.ship.propellant.clear();
  a.credits = 0.0;
}

// A line of five stars 2 ly apart; NORTH holds star 0 with a colony and knows
// the whole line.
Game roleWorld() {
  Game g = lineWorld(5, 2.0);
  setStarOwner(g, 0, NORTH);
  addColony(g, 0, NORTH, true);
  // Seeds knowledge for faction indices 0 through 3 with the same arguments. Every faction the
  // tests use therefore starts from the same known markets.
  for (int f = 0; f < 4; ++f) g.seedFactionKnowledge(f, 0, 100.0);
  return g;
}

}  // namespace

// A hull starts each case with 0.3 left to wait and gets one tick of 0.1. An after of 0.2 means
// its wait counted down. An after of 0.3 means its role did not run at all: military or scout with
// no owner, colonist with owner 99, or the role "rescue". Pirates count down even with no owner.
TEST(RolePacing, AWaitingHullOnlyCountsDownAndRolesWithoutAFactionDoNothing) {
  struct Case {
    const char* role;
    int owner;
    bool drifting;
    double after;  // waitTimer after one tick of 0.1
  };
  const Case cases[] = {
      {"trader", NORTH, false, 0.2},      {"pirate", -1, false, 0.2},   {"military", NORTH, false, 0.2},
      {"military", -1, false, 0.3},       {"colonist", 99, false, 0.3}, {"scout", -1, false, 0.3},
      {"trader", NORTH, true, 0.2},       {"rescue", NORTH, false, 0.3}, {"scout", NORTH, true, 0.2},
  };
  for (const Case& c : cases) {
    Game g = roleWorld();
    const int a = addHull(g, c.role, "Hauler", NORTH, 1);
    g.agents[a].ship.owner = c.owner;
    g.agents[a].waitTimer = 0.3;
    g.agents[a].status = "before";
    if (c.drifting) {
      g.agents[a].ship.inTransit = true;
      g.agents[a].ship.destination = -2;
      g.agents[a].ship.vx = 0.01;
      g.agents[a].ship.fuel.clear();  // braking would zero the wait
    }
    // Seeding and then snapshotting the engine lets the check at 75 prove that none of these cases
    // draws a random number during the tick.
    rng.seed(3);
    const std::string engine = rolesEngineText(rng);
    g.updateAgents(0.1);
    EXPECT_NEAR(g.agents[a].waitTimer, c.after, 1e-12) << c.role << " " << c.owner;
    EXPECT_EQ(rolesEngineText(rng), engine) << c.role;
    // The status is checked only for hulls at rest; drifting hulls are checked on their wait
    // alone.
    if (!c.drifting) {
      EXPECT_EQ(g.agents[a].status, "before") << c.role;
    }
    // Passes if the hull was drifting already; otherwise fails if the tick started a journey.
    EXPECT_FALSE(g.agents[a].ship.inTransit && !c.drifting) << c.role;
  }
  // A drifting hull whose wait is over decides nothing until it comes to rest.
  Game g = roleWorld();
  // This hull keeps its default wait, so it is free to decide. It still makes no decision while it
  // moves with a velocity and no destination.
  const int a = addHull(g, "trader", "Hauler", NORTH, 1);
  g.agents[a].ship.inTransit = true;
  g.agents[a].ship.destination = -2;
  g.agents[a].ship.vx = 0.05;
  g.updateAgents(0.01);
  EXPECT_EQ(g.roleTally.decisions, 0u);
}

TEST(TraderRole, WithoutAPlanItWatchesTheMarketForOneDrawOfTwelve) {
  Game g = roleWorld();
  const int a = addHull(g, "trader", "Hauler", NORTH, 1);
  // Zero diligence keeps the hull from searching for jobs, which needs diligence above 0.15, as
  // the job-search test shows.
  g.agents[a].diligence = 0.0;
  g.agents[a].credits = 0.0;  // affords nothing, so no plan
  rng.seed(11);
  // Copies the seeded engine and replays on it the one draw the role should make. The tick must
  // then leave the real engine in the same state.
  std::mt19937 expect = rng;
  const int draw = randomer(expect, 12);
  g.updateAgents(0.01);
  EXPECT_EQ(g.agents[a].status, "watching market");
  // The rest is 0.18 plus one hundredth of the draw. For example, a draw of 5 gives 0.23.
  EXPECT_DOUBLE_EQ(g.agents[a].waitTimer, 0.18 + 0.01 * draw);
  EXPECT_EQ(rolesEngineText(rng), rolesEngineText(expect));  // 5 stars: the planner draws nothing
  EXPECT_EQ(g.roleTally.decisions, 1u);
}

TEST(TraderRole, SellsItsCargoThenBuysAndDepartsOnThePlannedRun) {
  Game g = roleWorld();
  const int fe = elementIndex("Fe");
  // Iron is cheap at star 1 and dear at star 3, as NORTH knows.
  g.markets[3].prices[fe] *= 6.0;
  // Knowledge is seeded again after the price change, so the faction's picture of star 3 can
  // include the raised iron price.
  for (int f = 0; f < 4; ++f) g.seedFactionKnowledge(f, 0, 100.0);
  const int a = addHull(g, "trader", "Hauler", NORTH, 1);
  g.agents[a].diligence = 0.0;
  // The hull starts with copper. The check at 122 shows it sold that first and loaded something
  // else for the run.
  g.agents[a].ship.cargo = {{"Cu", 3.0}};
  rng.seed(4);
  g.updateAgents(0.01);
  const Agent& t = g.agents[a];
  EXPECT_EQ(g.roleTally.sales, 1u);
  ASSERT_TRUE(t.ship.inTransit) << t.status;
  EXPECT_EQ(g.roleTally.trades, 1u);
  ASSERT_FALSE(t.ship.cargo.empty());
  EXPECT_NE(t.ship.cargo.front().name, "Cu");
  EXPECT_TRUE(g.validStar(t.journeyTarget));
  EXPECT_GE(t.credits, 0.0);
}

TEST(TraderRole, AHeldJobItCannotFlyIsTriedAgainEveryTick) {
  Game g = roleWorld();
  const int a = addHull(g, "trader", "Hauler", NORTH, 1);
  dryAndBroke(g.agents[a]);
  // A courier job between stars 1 and 3, already held by the hull. Being dry and broke, the hull
  // cannot fly it.
  g.contracts.push_back(offer(1, ContractType::Courier, 1, 3));
  g.contracts.back().takerAgent = a;
  // Keeps the next id past the hand-made offer so ids stay distinct.
  g.nextContractId = 2;
  for (int tick = 0; tick < 3; ++tick) {
    g.updateAgents(0.01);
    EXPECT_FALSE(g.agents[a].ship.inTransit);
    EXPECT_EQ(g.agents[a].status, "drive cannot reach");
    EXPECT_EQ(g.agents[a].waitTimer, 0.0);  // no rest: the retry is per tick
  }
  EXPECT_EQ(g.roleTally.decisions, 3u);
  // At the target it completes the job instead.
  g.agents[a].star = 3;
  g.agents[a].ship.x = g.cluster.stars[3].x;
  g.updateAgents(0.01);
  EXPECT_TRUE(g.contracts.front().completed);
}

TEST(TraderRole, JobSearchByDiligenceRaidWeightAndScore) {
  struct Case {
    const char* what;
    const char* role;
    double diligence;
    double aggression;
    ContractType type;
    bool taken;
  };
  // Job search needs diligence strictly above 0.15, so 0.15 itself never searches. A raid contract
  // is skipped at aggression 0.34 and may be taken at 0.4. Each offer pays 20000 and is due at
  // 1000, so only the rule under test decides the case.
  const Case cases[] = {
      {"diligence exactly 0.15 never searches", "adventurer", 0.15, 0.0, ContractType::Courier, false},
      {"diligence above 0.15 searches", "adventurer", 0.16, 0.0, ContractType::Courier, true},
      {"raid weight 0.34 skips a raid", "trader", 0.5, 0.34, ContractType::Raid, false},
      {"raid weight 0.4 may take one", "trader", 0.5, 0.4, ContractType::Raid, true},
  };
  for (const Case& c : cases) {
    Game g = roleWorld();
    const int a = addHull(g, c.role, "Hauler", NORTH, 1);
    g.agents[a].diligence = c.diligence;
    g.agents[a].aggression = c.aggression;
    g.contracts.push_back(offer(1, c.type, 1, 2, 20000.0));
    g.contracts.back().dueTime = 1000.0;
    g.nextContractId = 2;
    g.updateAgents(0.01);
    EXPECT_EQ(g.contracts.front().takerAgent == a, c.taken) << c.what;
    if (c.taken) {
      const std::string code = c.type == ContractType::Raid ? "RAD route" : "CUR route";
      EXPECT_EQ(g.agents[a].status, code) << c.what;
      EXPECT_TRUE(g.agents[a].ship.inTransit) << c.what;
    }
  }
  // Of two equal offers the earlier wins; a better one later wins over both.
  Game g = roleWorld();
  const int a = addHull(g, "adventurer", "Hauler", NORTH, 1);
  g.agents[a].diligence = 0.6;
  g.contracts = {offer(1, ContractType::Courier, 1, 2, 5000.0), offer(2, ContractType::Courier, 1, 2, 5000.0),
                 offer(3, ContractType::Courier, 1, 4, 1.0)};
  g.nextContractId = 4;
  g.updateAgents(0.01);
  EXPECT_EQ(g.contracts[0].takerAgent, a);
  EXPECT_EQ(g.contracts[1].takerAgent, -1);
  // Offers that score 0 or less are never taken: the trader trades instead.
  Game h = roleWorld();
  const int b = addHull(h, "trader", "Hauler", NORTH, 1);
  h.agents[b].diligence = 0.6;
  h.contracts = {offer(1, ContractType::Courier, 1, 4, 1.0)};
  h.nextContractId = 2;
  h.updateAgents(0.01);
  EXPECT_EQ(h.contracts[0].takerAgent, -1);
}

namespace {

// A pirate of NORTH at star 1 and a rich trader of SOUTH docked beside it.
struct Raid {
  // The pirate and its victim are docked together at star 1, so a raid needs no journey.
  Game g = roleWorld();
  int pirate = -1;
  int victim = -1;
  Raid() {
    pirate = addHull(g, "pirate", "Hauler", NORTH, 1);
    victim = addHull(g, "trader", "Hauler", SOUTH, 1);
    g.agents[pirate].aggression = 0.5;
    g.agents[pirate].boldness = 0.5;
    // Credits and a large iron parcel make the victim worth robbing. The first parcel is the one a
    // robbery draws from.
    g.agents[victim].credits = 100000.0;
    g.agents[victim].waitTimer = 0.2;  // the victim itself sits this tick out
    g.agents[victim].ship.cargo = {{"Fe", 100.0}, {"Cu", 4.0}};
  }
  Agent& p() { return g.agents[pirate]; }
  Agent& v() { return g.agents[victim]; }
};

}  // namespace

TEST(PirateRole, PicksOnlyVictimsItMayRob) {
  struct Case {
    const char* what;
    std::function<void(Raid&)> setup;
    bool raids;
  };
  // Pirates, hulls of the pirate's own faction, poor hulls and hulls in flight are never raided. A
  // military victim needs boldness of at least 0.8: 0.79 refuses, 0.8 raids.
  const Case cases[] = {
      {"a rich trader", [](Raid&) {}, true},
      {"another pirate", [](Raid& r) { r.v().role = "pirate"; }, false},
      {"its own faction", [](Raid& r) { r.v().ship.owner = NORTH; }, false},
      {"military, boldness 0.79", [](Raid& r) { r.v().role = "military", r.p().boldness = 0.79; }, false},
      {"military, boldness 0.8", [](Raid& r) { r.v().role = "military", r.p().boldness = 0.8; }, true},
      {"a poor hull", [](Raid& r) { r.v().credits = 0.0, r.v().ship.cargo.clear(); }, false},
      {"a hull in flight", [](Raid& r) { r.v().ship.inTransit = true, r.v().ship.destination = 3; }, false},
  };
  for (const Case& c : cases) {
    Raid r;
    c.setup(r);
    rng.seed(8);
    r.g.updateAgents(0.01);
    // Either outcome counts as an attempt; only the choice of victim is under test.
    const bool raided = r.p().status == "raided" || r.p().status == "raid failed";
    EXPECT_EQ(raided, c.raids) << c.what;
    if (!c.raids) {
      EXPECT_TRUE(r.p().ship.inTransit) << c.what;  // it roams instead
    }
  }
}

TEST(PirateRole, ARobberyTakesPartOfTheFirstParcelAndSomeCash) {
  // A large first parcel is split. A tiny one, 0.02, tests the crumb rule at 281.
  for (double amount : {100.0, 0.02}) {
    Raid r;
    r.v().ship.cargo.front().amount = amount;
    r.p().ship.cargo = {{"Cu", 1.0}, {"Fe", 2.0}};
    r.p().ship.cargoCapacity = 20000.0;  // far stronger than the victim
    rng.seed(21);
    std::mt19937 expect = rng;
    // Replays the two combat draws on a copy. The pirate's power scales by 0.86 plus r1/100, the
    // victim's by 0.92 plus r2/100. The assert makes sure seed 21 gives the pirate the win.
    const int r1 = randomer(expect, 28);
    const int r2 = randomer(expect, 24);
    const double P = combatPower(r.g, r.p()) * (0.86 + r1 / 100.0);
    const double Q = combatPower(r.g, r.v()) * (0.92 + r2 / 100.0);
    ASSERT_GT(P, Q);
    const double price = r.g.markets[1].prices[elementIndex("Fe")];
    const double pirateCredits = r.p().credits;
    r.g.updateAgents(0.01);
    EXPECT_EQ(rolesEngineText(rng), rolesEngineText(expect));
    // The pirate takes 55% of the first parcel, valued at star 1's iron price. The cash is 5% of
    // that value plus 220, capped at 12% of the victim's 100000. For example, 100 units at price
    // 10 take 55 units worth 550, so cash is min(247.5, 12000) = 247.5.
    const double take = 0.55 * amount;
    const double loot = price * take;
    const double cash = std::min(0.05 * loot + 220.0, 0.12 * 100000.0);
    EXPECT_EQ(r.p().status, "raided");
    EXPECT_EQ(r.v().status, "robbed");
    EXPECT_NEAR(r.p().credits, pirateCredits + cash, 1e-6);
    EXPECT_NEAR(r.v().credits, 100000.0 - cash, 1e-6);
    EXPECT_NEAR(r.p().lastProfit, loot + cash, 1e-6);
    EXPECT_EQ(r.p().waitTimer, 1.4);
    EXPECT_EQ(r.p().tradeCount, 1);
    EXPECT_NEAR(r.v().waitTimer, 0.69, 1e-12);  // at least 0.7, then its own tick
    // A robbery moves NORTH's relation with SOUTH to -16 from its starting value in this world.
    EXPECT_EQ(r.g.factionRelation(NORTH, SOUTH), -16);
    EXPECT_EQ(r.g.statusText, "");  // a computer hull's raid is not the player's news
    EXPECT_TRUE(r.g.news.empty());
    EXPECT_EQ(r.g.roleTally.robberies, 1u);
    // The loot merges into the pirate's own iron: what the victim loses the
    // pirate gains, crumbs of 0.01 or less included.
    ASSERT_EQ(r.p().ship.cargo.size(), 2u);
    // For 0.02 the take is 0.011 and would leave 0.009. That is 0.01 or less, so the whole parcel
    // goes and the pirate gains the full 0.02.
    if (amount > 1.0) {
      EXPECT_NEAR(r.v().ship.cargo.front().amount, amount - take, 1e-9);
      EXPECT_NEAR(r.p().ship.cargo[1].amount, 2.0 + take, 1e-9);
    } else {
      ASSERT_EQ(r.v().ship.cargo.size(), 1u);  // only the iron parcel went
      EXPECT_EQ(r.v().ship.cargo.front().name, "Cu");
      EXPECT_NEAR(r.p().ship.cargo[1].amount, 2.0 + amount, 1e-12);
    }
  }
}

TEST(PirateRole, ARepelledRaidCostsThePirate) {
  Raid r;
  // Raising cargo capacity makes the victim far stronger, so the raid fails whatever the draws.
  r.v().ship.cargoCapacity = 20000.0;  // far stronger than the pirate
  r.v().credits = 1e6;
  rng.seed(2);
  const double credits = r.p().credits;
  r.g.updateAgents(0.01);
  EXPECT_EQ(r.p().status, "raid failed");
  EXPECT_EQ(r.v().status, "repelled pirate");
  // A failed raid costs the pirate exactly 80 credits and a rest of 1.0, and moves the relation to
  // -5.
  EXPECT_EQ(r.p().credits, credits - 80.0);
  EXPECT_EQ(r.p().waitTimer, 1.0);
  EXPECT_EQ(r.g.factionRelation(NORTH, SOUTH), -5);
  EXPECT_EQ(r.g.statusText, "");
  EXPECT_TRUE(r.g.news.empty());
  EXPECT_EQ(r.g.roleTally.raidsRepelled, 1u);
}

// A raid on one of the player's hulls is the player's news, robbed or
// beaten off: the status line, a news line in the warning colour, in both
// languages, and for the flown hull one journal line that names the raid
// in place of a bare balance line.
TEST(PirateRole, ARaidOnThePlayersHullSaysSo) {
  const struct {
    bool robbed;
    bool flown;
    const char* line;
    const char* russian;
  } cases[] = {
      {true, true, "Hauler raided Hauler near L1", "ТЯГАЧ ОГРАБИЛ ТЯГАЧ У L1"},
      {true, false, "Hauler raided Hauler near L1", "ТЯГАЧ ОГРАБИЛ ТЯГАЧ У L1"},
      {false, true, "Hauler failed raid near L1", "ТЯГАЧ - НАЛЁТ ПРОВАЛЕН У L1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Raid r;
    r.v().playerSide = true;
    // Making the victim a player-side hull owned by PLAYER is what turns the raid into the
    // player's news.
    r.v().ship.owner = PLAYER;
    // The other side far the stronger, whatever the draws (and a victim
    // strong enough to beat a raid off rich enough to tempt one).
    (c.robbed ? r.p() : r.v()).ship.cargoCapacity = 20000.0;
    if (!c.robbed) r.v().credits = 1e6;
    // A second player hull at star 4 serves as the flown hull in the case where the victim is not
    // flown.
    const int flown = addHull(r.g, "trader", "Hauler", PLAYER, 4, true);
    r.g.playerAgent = c.flown ? r.victim : flown;
    // Setting the last-seen player balance to the flown hull's current credits means a later
    // change in those credits is what the journal records.
    r.g.lastPlayerCredits = r.g.agents[r.g.playerAgent].credits;
    r.g.lastPlayerCreditsAgent = r.g.playerAgent;
    const double before = r.v().credits;
    rng.seed(21);
    // The full update runs, not just the agent step, so status, news and journal are produced as
    // in play.
    r.g.update(0.01);
    ASSERT_EQ(r.p().status, c.robbed ? "raided" : "raid failed");
    EXPECT_EQ(r.g.statusText, c.line);
    ASSERT_EQ(r.g.news.size(), 1u);
    EXPECT_EQ(r.g.news.back().text, c.line);
    EXPECT_EQ(r.g.news.back().kind, 2);
    // Switches to Russian to check the translation, then switches back so later tests see English.
    I18N::setLang(I18N::Lang::Russian);
    EXPECT_EQ(I18N::tr(r.g.statusText), c.russian);
    I18N::setLang(I18N::Lang::English);
    // The victim's loss in credits is positive only when it was robbed. A beaten-off raid costs it
    // nothing.
    const double cash = before - r.v().credits;
    EXPECT_EQ(cash > 0.0, c.robbed);
    if (c.robbed && c.flown) {
      ASSERT_EQ(r.g.journal.size(), 1u);
      EXPECT_EQ(r.g.journal[0].kind, JournalKind::Balance);
      EXPECT_EQ(r.g.journal[0].text, "Hauler raided Hauler");
      // The journal amount is the flown victim's loss, as a negative balance change.
      EXPECT_NEAR(r.g.journal[0].amount, -cash, 1e-9);
      EXPECT_EQ(r.g.journal[0].star, 1);
    } else {
      EXPECT_TRUE(r.g.journal.empty());
    }
  }
}

TEST(PirateRole, WithCargoItSellsAndWithNowhereToGoItRests) {
  {
    Raid r;
    // With no worthwhile victim, the first pirate sells its iron and rests 0.4. The second, dry
    // and broke, cannot roam and rests the same 0.4.
    r.v().credits = 0.0;
    r.v().ship.cargo.clear();
    r.p().ship.cargo = {{"Fe", 10.0}};
    r.g.updateAgents(0.01);
    EXPECT_TRUE(r.p().ship.cargo.empty());
    EXPECT_EQ(r.p().waitTimer, 0.4);
  }
  {
    Raid r;
    r.v().credits = 0.0;
    r.v().ship.cargo.clear();
    dryAndBroke(r.p());
    r.g.updateAgents(0.01);
    EXPECT_FALSE(r.p().ship.inTransit);
    EXPECT_EQ(r.p().waitTimer, 0.4);  // the refused roam rests
  }
}

namespace {

// A military ship of NORTH docked at star 2.
struct Patrol {
  Game g = roleWorld();
  int ship = -1;
  Patrol() {
    ship = addHull(g, "military", "Hauler", NORTH, 2);
    dryAndBroke(g.agents[ship]);  // it stays where it is
    // Credits are restored after dryAndBroke. The assault test counts its costs from this 500.
    g.agents[ship].credits = 500.0;
  }
  Agent& a() { return g.agents[ship]; }
  ClusterStar& star() { return g.cluster.stars[2]; }
};

}  // namespace

TEST(MilitaryRole, PatrolsClaimsAndWatchesBorders) {
  {
    Patrol p;
    // On its own star the ship only adds 0.06 to the defence.
    setStarOwner(p.g, 2, NORTH);
    const double defense = p.star().defense;
    p.g.updateAgents(0.01);
    EXPECT_DOUBLE_EQ(p.star().defense, defense + 0.06);
    EXPECT_EQ(p.a().waitTimer, 0.5);  // no journey: it rests
  }
  {
    Patrol p;
    // Claiming an unowned star needs faction aggression of at least 0.55; at 0.54 the ship only
    // scouts.
    p.g.factions[NORTH].aggression = 0.54;
    p.g.updateAgents(0.01);
    EXPECT_EQ(p.star().owner, -1);  // only scouted
    EXPECT_EQ(p.g.captureCount, 0);
    EXPECT_EQ(p.a().waitTimer, 0.5);
  }
  {
    Patrol p;
    p.g.factions[NORTH].aggression = 0.55;
    p.g.updateAgents(0.01);
    EXPECT_EQ(p.star().owner, NORTH);
    EXPECT_EQ(p.a().status, "claimed");
    EXPECT_EQ(p.a().waitTimer, 0.5);
    EXPECT_EQ(p.g.captureCount, 1);
    EXPECT_EQ(p.g.statusText, "");  // nor a military hull's claim
    // A claimed star gets at least 1.8 plus the faction's arms level as defence.
    EXPECT_GE(p.star().defense, 1.8 + p.g.factions[NORTH].armsLevel);
  }
  {
    Patrol p;
    setStarOwner(p.g, 2, SOUTH);
    // Against a SOUTH star, aggression 0.81 with relation -34 still does not attack. The ship
    // patrols the border and rests 0.7.
    p.g.factions[NORTH].aggression = 0.81;
    p.g.setFactionRelation(NORTH, SOUTH, -34);
    p.g.updateAgents(0.01);
    EXPECT_EQ(p.a().status, "border patrol");
    EXPECT_EQ(p.a().waitTimer, 0.7);
    EXPECT_EQ(p.star().owner, SOUTH);
  }
}

TEST(MilitaryRole, AnAssaultBesiegesIsRepelledOrCaptures) {
  struct Case {
    const char* what;
    double defense;
    int siegeFaction;
    double progress;
    const char* status;
  };
  // A defence of 100 repels the attack. A defence of 0.5 lets the siege advance, and from 0.95 it
  // completes.
  const Case cases[] = {
      {"repelled by a strong defence", 100.0, -1, 0.3, "repelled"},
      {"a siege goes on", 0.5, NORTH, 0.3, "besieging"},
      {"another faction's siege starts again from 0", 0.5, AUTHORITY, 0.9, "besieging"},
      {"the siege completes", 0.5, NORTH, 0.95, "captured"},
  };
  for (const Case& c : cases) {
    Patrol p;
    setStarOwner(p.g, 2, SOUTH);
    addColony(p.g, 2, SOUTH, false);
    p.g.factions[NORTH].aggression = 0.9;
    p.star().defense = c.defense;
    p.star().siegeFaction = c.siegeFaction;
    p.star().siegeProgress = c.progress;
    const Faction& f = p.g.factions[NORTH];
    const Ship& s = p.a().ship;
    // The attack grows with speed, cargo capacity, arms level and a small share of the treasury.
    // The defender's side is its defence plus 0.9 times SOUTH's arms level, floored at 0.1.
    const double attack = 8.0 * s.maxSpeed + 3.2 + 0.035 * s.cargoCapacity + f.armsLevel + 0.00008 * f.treasury;
    const double ratio = attack / std::max(0.1, c.defense + 0.9 * p.g.factions[SOUTH].armsLevel);
    // Only NORTH's own siege keeps its progress. A siege held by another faction restarts from 0.
    const double start = c.siegeFaction == NORTH ? c.progress : 0.0;
    // At a ratio of 0.72 or less, progress falls by 0.06 and stops at 0. Above that, it gains 0.08
    // + 0.16 * (ratio - 0.72), capped at 0.34 per attack and at 1 in total. For example, a ratio
    // of 1.72 gains 0.24, taking a siege from 0.3 to 0.54.
    const double progress =
        ratio <= 0.72 ? std::max(0.0, start - 0.06) : std::min(1.0, start + std::min(0.34, 0.08 + 0.16 * (ratio - 0.72)));
    p.g.updateAgents(0.01);
    EXPECT_EQ(p.a().status, c.status) << c.what;
    const std::string status = c.status;
    if (status == "captured") {
      EXPECT_EQ(p.star().owner, NORTH) << c.what;
      EXPECT_EQ(p.g.colonies.back().owner, NORTH) << c.what;
      EXPECT_EQ(p.g.captureCount, 1) << c.what;
      EXPECT_EQ(p.a().waitTimer, 1.1) << c.what;
      EXPECT_EQ(p.g.factionRelation(NORTH, SOUTH), -30) << c.what;
      EXPECT_EQ(p.g.statusText, "") << c.what;
      EXPECT_GE(p.star().defense, 1.0) << c.what;
    } else {
      EXPECT_EQ(p.star().owner, SOUTH) << c.what;
      EXPECT_EQ(p.star().siegeFaction, NORTH) << c.what;
      EXPECT_NEAR(p.star().siegeProgress, progress, 1e-12) << c.what;
      EXPECT_EQ(p.a().waitTimer, 0.75) << c.what;
      // From 500 credits, a repelled attack costs 90 and a continuing siege costs 35. The relation
      // falls to -12 and -6 respectively.
      EXPECT_EQ(p.a().credits, status == "repelled" ? 410.0 : 465.0) << c.what;
      EXPECT_EQ(p.g.factionRelation(NORTH, SOUTH), status == "repelled" ? -12 : -6) << c.what;
      EXPECT_EQ(p.g.statusText, "") << c.what;
    }
  }
}

TEST(ColonistRole, SettlesWithSettlersAboardOrWhereItCannotLeave) {
  {
    Game g = roleWorld();
    const int a = addHull(g, "colonist", "Hauler", NORTH, 2);
    // With settlers aboard, the colonist settles star 2 where it is docked.
    g.agents[a].ship.cargo = {{"Settlers", 80.0}};
    g.updateAgents(0.01);
    EXPECT_EQ(g.cluster.stars[2].owner, NORTH);
    EXPECT_EQ(g.roleTally.settlements, 1u);
  }
  {
    Game g = roleWorld();
    const int a = addHull(g, "colonist", "Hauler", NORTH, 2);
    // Unable to leave and carrying no settlers, it settles where it stands and its cargo is
    // emptied.
    dryAndBroke(g.agents[a]);
    g.agents[a].ship.cargo = {{"Fe", 3.0}};
    rng.seed(9);
    g.updateAgents(0.01);
    EXPECT_FALSE(g.agents[a].ship.inTransit);
    EXPECT_EQ(g.cluster.stars[2].owner, NORTH);  // settled where it stands
    EXPECT_TRUE(g.agents[a].ship.cargo.empty());
  }
  {
    Game g = roleWorld();
    const int a = addHull(g, "colonist", "Hauler", NORTH, 2);
    // Fuelled and carrying nothing, it loads settlers up to its capacity or 320, whichever is
    // less, and departs.
    g.updateAgents(0.01);
    ASSERT_TRUE(g.agents[a].ship.inTransit);
    ASSERT_EQ(g.agents[a].ship.cargo.size(), 1u);
    EXPECT_EQ(g.agents[a].ship.cargo.front().name, "Settlers");
    EXPECT_EQ(g.agents[a].ship.cargo.front().amount, std::min(g.agents[a].ship.cargoCapacity, 320.0));
  }
}

TEST(ScoutRole, ReportsHomeAndListensWhenItCannotLeave) {
  Game g = roleWorld();
  const int a = addHull(g, "scout", "Hauler", NORTH, 2);
  // A scout that cannot leave still reports home, then rests 0.5 with the status "listening".
  dryAndBroke(g.agents[a]);
  const std::size_t signals = g.pendingSignals.size();
  g.updateAgents(0.01);
  EXPECT_GE(g.pendingSignals.size(), signals + 2);  // owner and market reports
  EXPECT_EQ(g.agents[a].status, "listening");
  EXPECT_EQ(g.agents[a].waitTimer, 0.5);

  Game h = lineWorld(5, 2.0);  // knowing nothing, NORTH wants every star surveyed
  setStarOwner(h, 0, NORTH);
  const int b = addHull(h, "scout", "Hauler", NORTH, 2);
  h.updateAgents(0.01);
  EXPECT_EQ(h.agents[b].status, "scouting");
  EXPECT_TRUE(h.agents[b].ship.inTransit);
}

TEST(DeepSpace, AHullAtRestOutThereHeadsForItsSetAsideStarOrTheNearest) {
  struct Case {
    const char* role;
    int aux;
    bool dry;
    int target;  // -1: it rests half a year; -2: any journey of its own
  };
  // Each hull starts away from any star. The set-aside star in rescueAux is followed when it is
  // valid (4). An out-of-range one (77) or none (-1) falls back to the nearest star, and ties go
  // to the lower index. The pirate roams whatever is set aside. A dry military hull rests 0.5.
  const Case cases[] = {
      {"trader", -1, false, 0},  // 1 ly from stars 0 and 2... first on ties
      {"scout", -1, false, 0},     {"pirate", 3, false, -2}, {"trader", 4, false, 4},
      {"military", -1, true, -1},  {"colonist", 77, false, 0},
  };
  for (const Case& c : cases) {
    Game g = roleWorld();
    const int a = addHull(g, c.role, "Hauler", NORTH, 1);
    Agent& agent = g.agents[a];
    agent.star = -1;
    agent.ship.x = 1.0;  // as far from star 0 as from star 1
    agent.rescueAux = c.aux;
    // Zero diligence keeps traders and adventurers from taking a job instead.
    agent.diligence = 0.0;
    if (c.dry) dryAndBroke(agent);
    g.updateAgents(0.01);
    const Agent& after = g.agents[a];
    if (c.target == -2) {
      EXPECT_TRUE(after.ship.inTransit) << c.role;  // the pirate roams from where it is
    } else if (c.target < 0) {
      EXPECT_FALSE(after.ship.inTransit) << c.role;
      EXPECT_EQ(after.waitTimer, 0.5) << c.role;
    } else {
      EXPECT_TRUE(after.ship.inTransit) << c.role;
      EXPECT_EQ(after.journeyTarget, c.target) << c.role;
    }
  }
}

TEST(AutopilotRole, OnlyThePlayersOtherHullsOnAutopilotTrade) {
  Game g = roleWorld();
  const int flown = addHull(g, "player", "Hauler", PLAYER, 1, true);
  const int fleet = addHull(g, "player", "Hauler", PLAYER, 1, true);
  const int idle = addHull(g, "player", "Hauler", PLAYER, 1, true);
  g.playerAgent = flown;
  // Resizes the licence data after the three player hulls are added.
  g.resizeFactionLicence();
  for (int a : {flown, fleet, idle}) g.agents[a].status = "before";
  // Only the fleet hull has autopilot and is not the flown one. The flown hull's flag is ignored,
  // the idle hull has none, and neither status changes.
  g.agents[flown].autoTrade = true;
  g.agents[fleet].autoTrade = true;
  g.updateAgents(0.01);
  EXPECT_EQ(g.agents[flown].status, "before");
  EXPECT_EQ(g.agents[idle].status, "before");
  EXPECT_NE(g.agents[fleet].status, "before");
  EXPECT_EQ(g.roleTally.decisions, 0u);  // the autopilot is no computer role
}
