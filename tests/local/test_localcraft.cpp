// Craft in local flight: decisions, steering and crashes, route visits and
// station sales, arrivals and departures, craft fire and the wanted rule,
// the player's shots and the consequences of a kill, explosions and pods,
// the relations the HUD shows, and a soak of whole scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "game/game.h"
#include "game/world_state_hash.h"
#include "local/localcraft.h"
#include "local/localgen.h"
#include "local/localsim.h"
#include "scene_hash.h"
#include "world/element.h"
#include "world/market.h"

namespace {

constexpr int PF = 0;     // the player's faction
constexpr int NORTH = 1;  // a faction with patrols and traders
constexpr int SOUTH = 2;

// A star with a market of every element, and the three factions.
void addMarketStar(Game& g, ClusterStar star) {
  marketSetClusterLevel(1.0);
  std::vector<Resource> deposits;
  for (const ElementDefinition& d : elementDefinitions()) deposits.emplace_back(d.symbol, d.abundance);
  g.cluster.stars.push_back(star);
  Market m;
  m.seed(deposits, {}, "refinery", 2e7, 1.0);
  g.markets.push_back(m);
}

void addFactions(Game& g) {
  for (const char* name : {"Player Freehold", "North", "South"}) g.factions.emplace_back(name);
  g.playerFaction = PF;
  g.resizeFactionRelations();
}

// One star with a market, three factions, the player's hull docked there,
// and a scene of that star with no star sphere, no bodies and no craft; the
// ship at the origin facing +x.
struct Fight {
  Game game;
  LocalScene scene;

  Fight() {
    ClusterStar star(0.0, 0.0, 0.0, "VESTA");
    star.population = 1e6;
    addMarketStar(game, star);
    addFactions(game);
    Ship ship("Hauler", 0, 0, 0, 0.3, 0);
    ship.hull = ship.maxHull = 60.0;
    ship.heavyWeapons = 10.0;
    game.agents.emplace_back("player", ship);
    game.playerAgent = 0;
    scene.active = true;
    scene.star = 0;
    scene.starRadius = 0.0;
    scene.maxShield = 22.0;
  }

  int step(const LocalInput& in, double dt) { return updateLocalScene(game, scene, in, dt); }
  int step(double dt = 0.01) { return step(LocalInput{}, dt); }

  LocalCraft& add(int role, double x, double y = 0.0, double z = 0.0) {
    LocalCraft c;
    c.role = role;
    c.pirate = role == LocalCraftRole::Pirate;
    c.x = x, c.y = y, c.z = z;
    c.hull = c.maxHull = 40.0;
    c.maxSpeed = 50.0;
    c.acceleration = 15.0;
    c.heavyWeapons = 6.0;
    c.lightWeapons = 4.0;
    c.wanderTimer = 100.0;  // pirates keep their waypoint unless a test says otherwise
    c.waypointX = x, c.waypointY = y, c.waypointZ = z;
    c.routePhase = 1;  // visiting nothing for ever unless a test gives a route
    c.dwellTimer = 1e9;
    scene.craft.push_back(c);
    return scene.craft.back();
  }
  LocalCraft& craft(int i) { return scene.craft[static_cast<size_t>(i)]; }

  // The player's shot placed a unit short of a craft at (x, 0, 0), then a
  // short frame.
  void pointBlank(double x) {
    LocalProjectile shot;
    shot.x = x - 1.0;
    shot.vx = 520.0;
    shot.damage = 10.0;
    scene.projectiles.push_back(shot);
    step(0.001);
  }

  // An agent of the faction docked at the star, with the given hold.
  int agent(int faction, std::vector<Resource> hold) {
    Ship ship("Hauler", 0, 0, 0, 0.3, faction);
    ship.hull = ship.maxHull = 40.0;
    ship.cargo = std::move(hold);
    Agent a("trader", ship);
    a.star = 0;
    a.credits = 1000.0;
    game.agents.push_back(a);
    return static_cast<int>(game.agents.size()) - 1;
  }

  LocalBody& body(double x, double y, double radius, bool dockable) {
    LocalBody b;
    b.orbitRadius = std::hypot(x, y);
    b.phase = std::atan2(y, x);
    b.x = x, b.y = y;
    b.radius = radius;
    b.dockable = dockable;
    b.kind = dockable ? LocalBodyKind::Station : LocalBodyKind::RockyPlanet;
    scene.bodies.push_back(b);
    return scene.bodies.back();
  }

  void relation(int faction, int value) {
    game.setFactionRelation(PF, faction, value);
    game.setFactionRelation(faction, PF, value);
  }
};

double speed(const LocalCraft& c) { return std::sqrt(c.vx * c.vx + c.vy * c.vy + c.vz * c.vz); }

// ---- decisions --------------------------------------------------------------------------------

TEST(LocalCraftBehaviour, ATraderFleesAPirateStrictlyInside380AtBoostedSpeed) {
  for (const double gap : {379.0, 381.0}) {
    Fight f;
    f.scene.destroyed = true;  // keeps the player out of the pirate's choice
    f.add(LocalCraftRole::Trader, 0.0);
    f.add(LocalCraftRole::Pirate, gap);
    f.step();
    const LocalCraft& t = f.craft(0);
    if (gap < 380.0) {
      EXPECT_EQ(t.mode, LocalCraftMode::Flee);
      EXPECT_NEAR(t.waypointX, -400.0, 1e-9);
      EXPECT_DOUBLE_EQ(t.boostTimer, 2.0);
      // Already at top speed, it speeds up beyond it while the boost lasts.
      f.craft(0).vx = -50.0;
      for (int i = 0; i < 10; ++i) f.step(0.1);
      EXPECT_NEAR(speed(f.craft(0)), 65.0, 1e-6);
    } else {
      EXPECT_EQ(t.mode, LocalCraftMode::Cruise);
    }
  }
}

TEST(LocalCraftBehaviour, APirateRaidsOnlyAStrictlyNearerCraftAndTheRaidAlertShowsOnce) {
  for (const double trader : {500.0, 499.0}) {
    Fight f;
    f.add(LocalCraftRole::Pirate, 0.0, 500.0);  // the player is 500 away
    f.add(LocalCraftRole::Trader, 0.0, 500.0 - trader);
    f.step();
    const LocalCraft& p = f.craft(0);
    EXPECT_EQ(p.mode, LocalCraftMode::Attack);
    if (trader == 500.0) {
      EXPECT_EQ(p.target, LOCAL_TARGET_PLAYER);
      EXPECT_EQ(f.scene.convoyRaids, 0);
    } else {
      EXPECT_EQ(p.target, 1);
      EXPECT_TRUE(p.raiding);
      EXPECT_TRUE(f.craft(1).underRaid);
      EXPECT_EQ(f.scene.convoyRaids, 1);
      EXPECT_EQ(f.scene.alert, "CONVOY RAID");
      EXPECT_NEAR(f.scene.alertTimer, 3.5 - 0.01, 1e-12);
      EXPECT_DOUBLE_EQ(f.scene.raidAlertHold, 6.0);
    }
  }
  // Another alert showing keeps the raid quiet.
  Fight f;
  f.add(LocalCraftRole::Pirate, 0.0, 500.0);
  f.add(LocalCraftRole::Trader, 0.0, 1.0);
  localShowAlert(f.scene, "SHIELD", 1.0);
  f.step();
  EXPECT_EQ(f.scene.alert, "SHIELD");
}

TEST(LocalCraftBehaviour, APatrolTurnsOnThePlayerFromMinus48) {
  for (const int rel : {-47, -48}) {
    Fight f;
    f.relation(NORTH, rel);
    LocalCraft& p = f.add(LocalCraftRole::Patrol, 600.0);
    p.faction = NORTH;
    f.add(LocalCraftRole::Pirate, 600.0, 700.0);  // 700 from the patrol, the player 600
    f.step();
    const LocalCraft& c = f.craft(0);
    if (rel == -47) {
      EXPECT_NE(c.target, LOCAL_TARGET_PLAYER);
    } else {
      EXPECT_EQ(c.mode, LocalCraftMode::Attack);
      EXPECT_EQ(c.target, LOCAL_TARGET_PLAYER);
      EXPECT_FALSE(c.pursuingWanted);
    }
  }
}

TEST(LocalCraftBehaviour, PursuitSearchesGoInOrderAndSetThePursuitFlag) {
  struct Case {
    const char* name;
    bool wanted;         // the pirate is wanted (a)
    bool busyColleague;  // another patrol has a wanted pirate near it (b)
    bool trader;         // a trader within 260 of the pirate (c)
    double gap;          // patrol to pirate
    int target;
    bool pursuing;
  };
  const Case cases[] = {
      {"wanted", true, false, false, 1000.0, 1, true},
      {"backup", false, true, false, 1000.0, 1, true},
      {"escort", false, false, true, 1000.0, 1, true},
      {"near", false, false, false, 700.0, 1, false},
      {"far", false, false, false, 1000.0, -1, false},
      {"wantedAt1400", true, false, false, 1400.0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fight f;
    f.scene.destroyed = true;
    f.add(LocalCraftRole::Patrol, 0.0, 5000.0);
    LocalCraft& pirate = f.add(LocalCraftRole::Pirate, c.gap, 5000.0);
    pirate.wanted = c.wanted;
    if (c.busyColleague) {
      f.add(LocalCraftRole::Patrol, c.gap + 1000.0, 5000.0);
      f.add(LocalCraftRole::Pirate, c.gap + 2300.0, 5000.0).wanted = true;
    }
    if (c.trader) f.add(LocalCraftRole::Trader, c.gap + 200.0, 5000.0);
    f.step();
    EXPECT_EQ(f.craft(0).target, c.target);
    EXPECT_EQ(f.craft(0).pursuingWanted, c.pursuing);
  }
}

TEST(LocalCraftBehaviour, ACraftBelowThirtyPercentHullFleesWhatItWouldAttack) {
  for (const double hull : {11.6, 12.4}) {  // 29 % and 31 % of 40
    Fight f;
    LocalCraft& p = f.add(LocalCraftRole::Pirate, 100.0);
    p.hull = hull;
    f.step();
    EXPECT_EQ(f.craft(0).mode, hull < 12.0 ? LocalCraftMode::Flee : LocalCraftMode::Attack);
    if (hull < 12.0) {
      EXPECT_NEAR(f.craft(0).waypointX, 500.0, 1e-9);
    }
  }
}

// ---- routes, sales, traffic ----------------------------------------------------------------

TEST(LocalCraftTraffic, AComputerTraderSellsAtTheStationAndTheAlertNamesWhatWasSold) {
  Fight f;
  f.scene.destroyed = true;
  f.body(300.0, 0.0, 9.0, true);
  // A module first: the sale skips it and sells the iron.
  const int a = f.agent(NORTH, {{"Module: Shield", 1.0}, {"Fe", 10.0}});
  LocalCraft& t = f.add(LocalCraftRole::Trader, 300.0, 20.0);
  t.agent = a, t.routePhase = 0, t.routeBody = 0;
  f.step();
  EXPECT_EQ(f.scene.traderSales, 1);
  EXPECT_EQ(f.scene.alert, "TRADER SOLD Fe");
  EXPECT_EQ(f.craft(0).routePhase, 1);
  EXPECT_EQ(f.game.agents[static_cast<size_t>(a)].ship.cargo.size(), 1u);
  // A second sale within 5 real seconds counts without an alert.
  f.scene.alertTimer = 0.0;
  f.game.agents[static_cast<size_t>(a)].ship.cargo.push_back({"Cu", 5.0});
  LocalCraft& again = f.craft(0);
  again.routePhase = 0;
  f.step();
  EXPECT_EQ(f.scene.traderSales, 2);
  EXPECT_EQ(f.scene.alertTimer, 0.0);
}

TEST(LocalCraftTraffic, DeepSpaceHasNoArrivalsAndASystemFillsUpToTen) {
  Fight deep;
  deep.scene.star = -1;
  deep.scene.trafficTimer = 0.0;
  for (int i = 0; i < 200; ++i) deep.step(LocalInput{.warp = true}, 0.1);
  EXPECT_TRUE(deep.scene.craft.empty());

  Fight sys;
  sys.scene.destroyed = true;
  sys.body(300.0, 0.0, 9.0, true);
  sys.scene.trafficTimer = 0.0;
  size_t most = 0;
  for (int i = 0; i < 600; ++i) {
    sys.step(LocalInput{.warp = true}, 0.1);
    most = std::max(most, sys.scene.craft.size());
  }
  EXPECT_GE(most, 3u);
  EXPECT_LE(most, 10u);
  for (const LocalCraft& c : sys.scene.craft) EXPECT_TRUE(c.label == "TRADER" || c.label == "CIVILIAN");
}

TEST(LocalCraftTraffic, AboutThreeInTenAmbientCraftLeaveAndJumpOutBeyondTheEdge) {
  int left = 0;
  constexpr int RUNS = 60;
  for (int run = 0; run < RUNS; ++run) {
    Fight f;
    f.scene.destroyed = true;
    f.scene.star = -1;  // no arrivals
    f.body(300.0, 0.0, 9.0, true);
    f.scene.time = 10.0 + run;
    LocalCraft& c = f.add(LocalCraftRole::Civilian, 330.0);
    c.routePhase = 1, c.routeBody = 0, c.dwellTimer = 0.001;
    f.step();
    if (f.scene.craft.empty() || f.craft(0).routePhase != 2) continue;
    ++left;
    const double radius = localSceneRadius(f.scene);
    EXPECT_NEAR(std::hypot(f.craft(0).waypointX, f.craft(0).waypointY), radius + 120.0, 1e-6);
    // It flies off and is removed 60 units beyond the scene radius, with a flash.
    for (int i = 0; i < 400 && !f.scene.craft.empty(); ++i) {
      const double r = std::hypot(f.craft(0).x, f.craft(0).y, f.craft(0).z);
      EXPECT_LE(r, radius + 60.0 + 10.0);
      f.step(LocalInput{.warp = true}, 0.05);
    }
    EXPECT_TRUE(f.scene.craft.empty());
  }
  EXPECT_GT(left, RUNS / 10);
  EXPECT_LT(left, RUNS / 2);
}

TEST(LocalCraftTraffic, ATraderParkingBehindItsStationDoesNotCrashIntoIt) {
  const std::uint64_t crashesBefore = localCrashDeaths(LocalCraftMode::Cruise);
  int arrivals = 0;
  for (int k = 0; k < 12; ++k) {
    Fight f;
    f.scene.destroyed = true;
    f.scene.star = -1;
    f.body(0.0, 0.0, 9.0, true);  // a station at the origin
    const double a = 2.0 * 3.14159265358979 * k / 12.0;
    LocalCraft& t = f.add(LocalCraftRole::Trader, 200.0 * std::cos(a), 200.0 * std::sin(a));
    t.routePhase = 0, t.routeBody = 0;
    t.vx = -50.0 * std::cos(a), t.vy = -50.0 * std::sin(a);
    for (int i = 0; i < 900 && !f.scene.craft.empty(); ++i) {
      f.step(1.0 / 60);
      if (!f.scene.craft.empty() && f.craft(0).routePhase == 1) ++arrivals;
    }
    ASSERT_EQ(f.scene.craft.size(), 1u);
    EXPECT_DOUBLE_EQ(f.craft(0).hull, 40.0);
  }
  EXPECT_GT(arrivals, 0);
  EXPECT_EQ(localCrashDeaths(LocalCraftMode::Cruise), crashesBefore);
}

TEST(LocalCraftTraffic, ACrashedAgentCraftLeavesRandomPodsAndTheAgentKeepsItsCargo) {
  Fight f;
  f.scene.destroyed = true;
  f.scene.hasStar = true;
  f.scene.starRadius = 110.0;
  const int a = f.agent(NORTH, {{"Fe", 40.0}});
  LocalCraft& c = f.add(LocalCraftRole::Patrol, 50.0);  // inside the star
  c.agent = a;
  c.faction = NORTH;
  f.step(0.1);
  EXPECT_TRUE(f.scene.craft.empty());
  ASSERT_EQ(f.game.agents[static_cast<size_t>(a)].ship.cargo.size(), 1u);
  EXPECT_EQ(f.game.agents[static_cast<size_t>(a)].ship.cargo[0].amount, 40.0);
  EXPECT_GE(f.scene.salvage.size(), 1u);
  EXPECT_LE(f.scene.salvage.size(), 3u);
  for (const LocalSalvage& p : f.scene.salvage) EXPECT_LE(p.amount, 12.0);
  // The hull written back is not the crashed craft's.
  EXPECT_EQ(f.game.agents[static_cast<size_t>(a)].ship.hull, 40.0);
}

TEST(LocalCraftTraffic, TheLockFollowsItsCraftWhenAnotherIsRemoved) {
  Fight f;
  f.scene.destroyed = true;
  for (int i = 0; i < 4; ++i) f.add(LocalCraftRole::Civilian, 5000.0 + 100.0 * i);
  f.craft(1).hull = 0.0;  // dies this frame: the last craft (3) takes slot 1
  f.scene.lockedCraft = 3;
  f.step();
  ASSERT_EQ(f.scene.craft.size(), 3u);
  EXPECT_EQ(f.scene.lockedCraft, 1);
  EXPECT_DOUBLE_EQ(f.craft(1).x, 5300.0);
  // A lock on the removed craft lets go.
  f.craft(2).hull = -1.0;
  f.scene.lockedCraft = 2;
  f.step();
  EXPECT_EQ(f.scene.lockedCraft, -1);
}

TEST(LocalCraftTraffic, AgentHullsGoBackLoweredNeverRaised) {
  Fight f;
  f.scene.destroyed = true;
  const int a = f.agent(NORTH, {});
  const int b = f.agent(NORTH, {});
  f.add(LocalCraftRole::Civilian, 5000.0).agent = a;
  f.add(LocalCraftRole::Civilian, 5100.0).agent = b;
  f.craft(0).hull = 25.0;
  f.game.agents[static_cast<size_t>(b)].ship.hull = 30.0;  // the craft has 40
  f.step();
  EXPECT_EQ(f.game.agents[static_cast<size_t>(a)].ship.hull, 25.0);
  EXPECT_EQ(f.game.agents[static_cast<size_t>(b)].ship.hull, 30.0);
}

// ---- combat ---------------------------------------------------------------------------------

// The player fires one shot dead ahead at a craft at rest 60 units away.
TEST(LocalCraftCombat, ADeadCentreShotHitsACraftAtRestAtEveryFrameRate) {
  struct Case {
    double dt;
    bool warp;
  };
  for (const Case c : {Case{0.01, false}, Case{0.033, false}, Case{0.1, false}, Case{0.1, true}, Case{0.02, true}}) {
    SCOPED_TRACE(c.dt);
    Fight f;
    LocalCraft& t = f.add(LocalCraftRole::Civilian, 60.0);
    t.hull = t.maxHull = 1000.0;
    t.acceleration = 0.0;
    LocalInput in;
    in.fire = true;
    in.warp = c.warp;
    f.step(in, c.dt);
    for (int i = 0; i < 30 && f.scene.craft[0].hull == 1000.0; ++i) f.step(LocalInput{.warp = c.warp}, c.dt);
    EXPECT_LT(f.craft(0).hull, 1000.0);
  }
}

TEST(LocalCraftCombat, ArmourWidensTheHitRadius) {
  for (const double offset : {9.9, 10.1}) {
    Fight f;
    LocalCraft& t = f.add(LocalCraftRole::Civilian, 60.0, offset);
    t.armor = 50.0;
    t.acceleration = 0.0;
    f.step(LocalInput{.fire = true}, 0.01);
    for (int i = 0; i < 20; ++i) f.step(0.01);
    EXPECT_EQ(f.craft(0).hull < 40.0, offset < 10.0) << offset;
  }
}

TEST(LocalCraftCombat, ThePirateBecomesWantedAndItsBountyGrowsToAtMost1500) {
  Fight f;
  f.scene.destroyed = true;
  LocalCraft& p = f.add(LocalCraftRole::Pirate, 0.0);
  p.heavyWeapons = 100.0;  // one shot kills
  p.hull = p.maxHull = 1e6;
  f.add(LocalCraftRole::Trader, 100.0);
  f.step();
  EXPECT_TRUE(f.craft(0).wanted);
  EXPECT_EQ(f.craft(0).bounty, 300.0);
  EXPECT_EQ(f.scene.salvage.size() > 0, true);
  f.craft(0).fireCooldown = 0.0;
  f.add(LocalCraftRole::Civilian, 100.0);
  f.step();
  EXPECT_EQ(f.craft(0).bounty, 500.0);
  f.craft(0).fireCooldown = 0.0;
  f.add(LocalCraftRole::Patrol, 100.0);
  f.step();
  EXPECT_EQ(f.craft(0).bounty, 1200.0);
  f.craft(0).fireCooldown = 0.0;
  f.add(LocalCraftRole::Patrol, 100.0);
  f.step();
  EXPECT_EQ(f.craft(0).bounty, 1500.0);
}

TEST(LocalCraftCombat, ACraftFiresALeadingShotAtThePlayerWithAMuzzleGlow) {
  Fight f;
  LocalCraft& p = f.add(LocalCraftRole::Pirate, 100.0);
  p.hull = p.maxHull = 1e6;
  f.scene.velocity = {0.0, 52.0, 0.0};
  f.step(0.001);
  ASSERT_EQ(f.scene.projectiles.size(), 1u);
  const LocalProjectile& s = f.scene.projectiles[0];
  EXPECT_EQ(s.owner, 1);
  EXPECT_NEAR(std::hypot(s.vx, s.vy, s.vz), 520.0, 1e-9);
  EXPECT_GT(s.vy, 0.0);  // it leads the moving ship
  EXPECT_NEAR(s.damage, 0.6 * 6 + 0.4 * 4 + 1, 1e-12);
  EXPECT_DOUBLE_EQ(f.craft(0).fireCooldown, 0.15);
}

struct KillCase {
  const char* name;
  int role;
  int faction;
  bool raiding;
  bool wanted;
  const char* alert;
  int relationChange;  // toward `faction`
  int news;
  bool spreads;  // the faction's other craft turn hostile
};

TEST(LocalCraftCombat, KillConsequencesFollowTheVictim) {
  const KillCase cases[] = {
      {"ambientTrader", LocalCraftRole::Trader, -1, false, false, "SHIP DOWN +156 CR", 0, 0, false},
      {"factionTrader", LocalCraftRole::Trader, NORTH, false, false, "SHIP DOWN +156 CR", -8, 1, true},
      {"patrol", LocalCraftRole::Patrol, NORTH, false, false, "COP KILLED -REP", -16, 1, true},
      {"ownHull", LocalCraftRole::Patrol, PF, false, false, "SHIP DOWN +156 CR", 0, 0, false},
      {"raider", LocalCraftRole::Pirate, -1, true, false, "CONVOY SAVED +356 CR", 6, 1, false},
      {"wantedRaider", LocalCraftRole::Pirate, -1, true, true, "BOUNTY CLAIMED +300 CR", 6, 1, false},
  };
  for (const KillCase& k : cases) {
    SCOPED_TRACE(k.name);
    Fight f;
    const int before = f.game.factionRelation(PF, k.faction < 0 ? SOUTH : k.faction);
    const size_t news = f.game.news.size();
    LocalCraft& v = f.add(k.role, 1000.0, 0.0, 0.0);
    v.faction = k.faction;
    v.wanted = k.wanted;
    v.bounty = 300.0;
    v.hull = 0.5;
    v.maxHull = 1.0;  // a bounty of 6 x 1 + 150 and no fleeing at half hull
    v.maxShield = v.shield = 0.0;
    v.acceleration = 0.0;
    if (k.raiding) f.add(LocalCraftRole::Trader, 1050.0).faction = SOUTH;  // the convoy
    LocalCraft& mate = f.add(LocalCraftRole::Trader, 3000.0, 3000.0);
    mate.faction = k.faction;
    f.pointBlank(1000.0);
    EXPECT_EQ(f.scene.alert, k.alert);
    const int changed = k.faction < 0 ? SOUTH : k.faction;  // a raid was on a SOUTH convoy
    EXPECT_EQ(f.game.factionRelation(PF, changed) - before, k.relationChange);
    EXPECT_EQ(f.game.news.size() - news, static_cast<size_t>(k.news));
    // The dead craft is gone; the mate slid into its slot.
    bool hostile = false;
    for (const LocalCraft& c : f.scene.craft)
      if (c.y == 3000.0) hostile = c.pirate;
    EXPECT_EQ(hostile, k.spreads);
    EXPECT_GE(f.scene.salvage.size(), 1u);
  }
}

TEST(LocalCraftCombat, TheLawJudgesTheKillOfAWantedPirate) {
  for (const int rel : {0, -60}) {
    Fight f;
    f.relation(NORTH, rel);
    LocalCraft& v = f.add(LocalCraftRole::Pirate, 1000.0);
    v.wanted = true;
    v.bounty = 300.0;
    v.hull = 0.5;
    v.maxHull = 1.0;
    v.acceleration = 0.0;
    LocalCraft& law = f.add(LocalCraftRole::Patrol, 1000.0, 900.0);  // pursues the pirate
    law.faction = NORTH;
    f.pointBlank(1000.0);
    EXPECT_EQ(f.scene.alert, rel == 0 ? "LAW GRATEFUL +REP" : "FACTION REPRISAL -REP");
    // The pirate had turned on the patrol, which counts as a raid on NORTH
    // (+6), before the law's verdict (+6 or -6).
    EXPECT_EQ(f.game.factionRelation(PF, NORTH), rel == 0 ? 12 : -60);
    ASSERT_FALSE(f.game.news.empty());
    EXPECT_EQ(f.game.news.back().text, rel == 0 ? "Bounty served: the law honors your kill"
                                                : "Reprisal: you gunned down a hostile faction's quarry");
  }
}

TEST(LocalCraftCombat, AKilledAgentBecomesAnEscapePodAndItsCargoDriftsOnce) {
  Fight f;
  const int a = f.agent(SOUTH, {{"Fe", 40.0}, {"Module: Shield", 1.0}});
  LocalCraft& v = f.add(LocalCraftRole::Trader, 1000.0);
  v.agent = a;
  v.hull = 0.5;
  v.acceleration = 0.0;
  f.pointBlank(1000.0);
  ASSERT_EQ(f.scene.salvage.size(), 1u);
  EXPECT_EQ(f.scene.salvage[0].amount, 40.0);
  EXPECT_STREQ(elementDefinitions()[static_cast<size_t>(f.scene.salvage[0].element)].symbol, "Fe");
  EXPECT_TRUE(f.game.agents[static_cast<size_t>(a)].ship.cargo.empty());
  EXPECT_EQ(f.game.agents[static_cast<size_t>(a)].ship.name, "Escape Pod");
}

TEST(LocalCraftCombat, ModulesOnlyGiveRandomPodsAndTwoHundredPodsAreTheLimit) {
  Fight f;
  const int a = f.agent(SOUTH, {{"Module: Shield", 1.0}});
  explodeCraft(f.game, f.scene, 0, 0, 0, 0, 0, 0, 1, 2, 3, a);
  EXPECT_GE(f.scene.salvage.size(), 1u);
  EXPECT_LE(f.scene.salvage.size(), 3u);
  EXPECT_EQ(f.scene.salvage[0].element, static_cast<int>(elementCount() / 2));
  EXPECT_EQ(f.scene.fx.size(), 14u);
  EXPECT_EQ(f.scene.fx[0].kind, LocalFxKind::Ring);
  f.scene.salvage.resize(LOCAL_MAX_SALVAGE);
  explodeCraft(f.game, f.scene, 0, 0, 0, 0, 0, 0, 1, 2, 3, -1);
  EXPECT_EQ(f.scene.salvage.size(), LOCAL_MAX_SALVAGE);
  EXPECT_EQ(f.scene.fx.size(), 28u);
}

// ---- relations ----------------------------------------------------------------------------

TEST(LocalCraftRelations, DistancesAreStrictAndTiesGoToTheLowerIndex) {
  Fight f;
  f.add(LocalCraftRole::Patrol, 0.0, 9000.0);
  f.add(LocalCraftRole::Pirate, 1400.0, 9000.0).wanted = true;
  EXPECT_FALSE(localBusyPatrol(f.scene, 0));
  EXPECT_TRUE(localIdlePatrol(f.scene, 0));
  f.craft(1).x = 1399.999;
  EXPECT_TRUE(localBusyPatrol(f.scene, 0));
  f.craft(0).pursuingWanted = true;
  f.add(LocalCraftRole::Pirate, -1399.999, 9000.0).wanted = true;  // the same distance, later index
  EXPECT_EQ(localPursuitTarget(f.scene, 0), 1);
  EXPECT_EQ(localPackTarget(f.scene, 2), 0);
  // A dead pirate is no one's concern; bad indices are neutral.
  f.craft(1).hull = 0.0;
  f.craft(2).hull = 0.0;
  EXPECT_FALSE(localBusyPatrol(f.scene, 0));
  EXPECT_EQ(localPursuitTarget(f.scene, -1), -1);
  EXPECT_FALSE(localHunter(f.scene, 99));
  EXPECT_EQ(localBackupTarget(f.scene, 7), -1);
}

TEST(LocalCraftRelations, HuntersPackRaidersAndBackup) {
  Fight f;
  f.relation(NORTH, -128);
  f.add(LocalCraftRole::Patrol, 500.0).faction = NORTH;
  f.step();
  EXPECT_TRUE(localHunter(f.scene, 0));
  EXPECT_EQ(localHunterCount(f.scene), 1);
  // A pirate far from everyone attacking is a pack raider on a busy patrol.
  Fight g;
  g.scene.destroyed = true;
  g.add(LocalCraftRole::Patrol, 0.0, 5000.0);
  g.add(LocalCraftRole::Pirate, 1000.0, 5000.0).wanted = true;
  g.add(LocalCraftRole::Patrol, 2000.0, 5000.0);  // busy too: the wanted pirate is 1000 from it
  g.add(LocalCraftRole::Pirate, 500.0, 6000.0);  // a raider 1118 from patrol 0 and 1803 from patrol 2
  g.craft(3).mode = LocalCraftMode::Attack;
  EXPECT_TRUE(localPackRaider(g.game, g.scene, 3));
  EXPECT_EQ(localPackTarget(g.scene, 3), 0);
  g.add(LocalCraftRole::Patrol, 4500.0, 5000.0);  // idle, 1400+ from the wanted pirate
  EXPECT_TRUE(localIdlePatrol(g.scene, 4));
  EXPECT_EQ(localBackupTarget(g.scene, 4), -1);
  g.craft(4).x = 3300.0;  // still idle: the wanted pirate is 2300 away
  g.add(LocalCraftRole::Pirate, 3000.0, 5000.0);  // 300 from patrol 4, 1000 from busy patrol 2
  EXPECT_EQ(localBackupTarget(g.scene, 4), 5);
}

// ---- soak -------------------------------------------------------------------------------

Game soakWorld() {
  Game g;
  g.seed = 42;
  for (int i = 0; i < 3; ++i) {
    ClusterStar s(10.0 * i, 0, 0, "VESTA-" + std::to_string(i));
    s.population = 2e7;
    s.qcSourceFactor = 0.7;
    addMarketStar(g, s);
  }
  addFactions(g);
  g.setFactionRelation(PF, SOUTH, -100);
  Ship ship("Hauler", 0, 0, 0, 0.3, 0);
  ship.heavyWeapons = 30.0;
  ship.hull = ship.maxHull = 4000.0;  // lives long enough to fight
  g.agents.emplace_back("player", ship);
  g.playerAgent = 0;
  for (int i = 0; i < 4; ++i) {
    Ship s("Hauler", 0, 0, 0, 0.3, i % 2 ? NORTH : SOUTH);
    s.hull = s.maxHull = 40.0;
    s.cargo = {{"Fe", 10.0 + i}, {"Module: Shield", 1.0}, {"Cu", 3.0}};
    Agent a("trader", s);
    a.star = 1;
    g.agents.push_back(a);
  }
  return g;
}

struct SoakResult {
  uint64_t hash = 0;
  int kills = 0;
  double ore = 0.0;     // mass drilled
  double picked = 0.0;  // mass of the pods picked up
  int claims = 0;       // signals claimed
};

// What the player's hold may gain in one frame: the ore the rocks lost (by
// mass), pods that left the scene other than by running out of life, the
// loot of the signals claimed, and reactor ash no heavier than the fuel
// burned. Taken before a frame and checked after it.
class HoldLedger {
 public:
  HoldLedger(const Game& g, const LocalScene& scene) : ship_(g.agents[0].ship) {
    cargo_ = shipCargoMass(ship_);
    fuel_ = shipFuelMass(ship_);
    for (const LocalRock& r : scene.rocks) ore_.push_back(r.ore);
    pods_ = pods(scene);
    for (const LocalSignal& sig : scene.signals) claimed_.push_back(sig.claimed);
  }

  // Checks the frame; adds what the hold took to `out` and returns the
  // credits of the signals it claimed.
  double check(const LocalScene& scene, int frame, SoakResult& out) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const double gain = shipCargoMass(ship_) - cargo_;
    const double burned = fuel_ - shipFuelMass(ship_);
    EXPECT_LE(shipCargoMass(ship_), ship_.cargoCapacity * (1.0 + 1e-12));
    EXPECT_GE(burned, -1e-12);
    double ore = 0.0;
    for (size_t i = 0; i < ore_.size(); ++i) {
      EXPECT_LE(scene.rocks[i].ore, ore_[i]);
      ore += ore_[i] - scene.rocks[i].ore;
    }
    // Pods gone from the scene: picked up for sure when they had more life
    // than any frame's world step (6 s), else perhaps expired.
    std::vector<Pod> now = pods(scene);
    std::vector<Pod> gone;
    std::set_difference(pods_.begin(), pods_.end(), now.begin(), now.end(), std::back_inserter(gone), samePod);
    double picked = 0.0;
    double maybe = 0.0;
    for (const Pod& p : gone) (p.life > 6.0 ? picked : maybe) += p.amount * unitMass(p.element);
    double loot = 0.0;
    double credits = 0.0;
    for (size_t i = 0; i < claimed_.size(); ++i) {
      const LocalSignal& sig = scene.signals[i];
      if (claimed_[i] || !sig.claimed) continue;
      credits += sig.credits;
      ++out.claims;
      if (sig.element >= 0 && sig.amount > 0.0) loot += sig.amount * unitMass(sig.element);
    }
    const double tol = 1e-9 * std::max(1.0, ship_.cargoCapacity);
    EXPECT_GE(gain, ore + picked - tol);
    EXPECT_LE(gain, ore + picked + maybe + loot + std::max(burned, 0.0) + tol);
    out.ore += ore;
    out.picked += picked;
    return credits;
  }

 private:
  struct Pod {
    int element;
    double amount;
    double life;
  };
  static bool samePod(const Pod& a, const Pod& b) {
    return a.element != b.element ? a.element < b.element : a.amount < b.amount;
  }
  static std::vector<Pod> pods(const LocalScene& scene) {
    std::vector<Pod> out;
    for (const LocalSalvage& p : scene.salvage) out.push_back({p.element, p.amount, p.life});
    std::sort(out.begin(), out.end(), samePod);
    return out;
  }
  static double unitMass(int element) {
    return std::max(resourceUnitMassByIndex(std::clamp(element, 0, static_cast<int>(elementCount()) - 1)), 0.001);
  }

  const Ship& ship_;
  double cargo_ = 0.0;
  double fuel_ = 0.0;
  std::vector<double> ore_;
  std::vector<Pod> pods_;
  std::vector<bool> claimed_;
};

// The scripted pilot's errands: now and then the hold is emptied, the ship
// parks beside a rock with ore and drills it, visits the next signal it has
// not claimed, or flies to a pod.
void soakErrands(Game& g, LocalScene& scene, int frame, LocalInput& in) {
  const int phase = frame % 500;
  const auto park = [&](double x, double y, double z) {
    scene.position = {x, y, z};
    scene.velocity = {0.0, 0.0, 0.0};
  };
  if (phase == 0) g.agents[0].ship.cargo.clear();
  if (phase == 100) {
    for (const LocalRock& r : scene.rocks) {
      if (r.destroyed || !(r.ore > 0.0)) continue;
      park(r.x + r.radius + 3.0, r.y, r.z);
      in.toggleMining = scene.miningRock == -1;
      break;
    }
  }
  if (phase >= 100 && phase < 180) {
    in.thrust = false;
    in.brake = true;
  }
  if (phase == 300) {
    for (const LocalSignal& sig : scene.signals) {
      if (sig.claimed) continue;
      park(sig.x + 10.0, sig.y, sig.z);
      break;
    }
  }
  if (phase == 400 && !scene.salvage.empty()) park(scene.salvage[0].x, scene.salvage[0].y, scene.salvage[0].z);
}

// A few thousand frames of a scripted fight on star `star` (-1: deep space)
// with hand-added craft of every kind; checks the invariants as it goes.
SoakResult soak(int star, bool bodies, int frames, std::uint32_t seed) {
  Game g = soakWorld();
  g.sensorBonus = 1.3;  // the best detector: every signal can be found
  LocalScene scene;
  buildLocalScene(g, star, scene);
  if (!bodies) scene.bodies.clear();
  const int roles[] = {LocalCraftRole::Patrol, LocalCraftRole::Pirate, LocalCraftRole::Trader,
                       LocalCraftRole::Civilian};
  for (int i = 0; i < 12; ++i) {
    LocalCraft c;
    c.role = roles[i % 4];
    c.pirate = c.role == LocalCraftRole::Pirate;
    c.wanted = c.pirate && i % 3 == 0;
    c.bounty = c.wanted ? 300.0 : 0.0;
    c.faction = i % 4 == 0 ? (i % 8 ? NORTH : SOUTH) : (i % 4 == 2 ? NORTH : -1);
    c.agent = (i % 4 == 2 && i / 4 < 4) ? 1 + i / 4 : -1;
    c.x = 40.0 * std::cos(i) + 1500.0, c.y = 40.0 * std::sin(i), c.z = 200.0 + i;
    c.hull = c.maxHull = 40.0;
    c.shield = c.maxShield = 10.0;
    c.maxSpeed = 60.0, c.acceleration = 20.0;
    c.heavyWeapons = 6.0, c.lightWeapons = 4.0, c.armor = 4.0;
    c.routeBody = scene.bodies.empty() ? -1 : i % static_cast<int>(scene.bodies.size());
    scene.craft.push_back(c);
  }
  scene.position = {1500.0, -200.0, 200.0};
  const Game before = g;
  const std::mt19937 rngBefore = rng;
  const double timeBefore = g.time;
  std::mt19937 script(seed);
  double credits0 = g.agents[0].credits;
  double fe0 = 0.0;
  for (size_t a = 1; a < g.agents.size(); ++a)
    for (const Resource& r : g.agents[a].ship.cargo) fe0 += r.name == "Fe" ? r.amount : 0.0;
  double signalCredits = 0.0;
  SoakResult out;
  for (int i = 0; i < frames; ++i) {
    LocalInput in;
    in.thrust = i % 90 < 40;
    in.yawLeft = i % 130 < 12;
    in.pitchUp = i % 170 > 160;
    in.fire = i % 4 != 0;
    in.warp = seed % 2 ? i % 200 > 150 : false;
    in.lockTarget = i % 37 == 0;
    // Every other stretch the pilot points the nose at the target craft.
    const int t = scene.targetCraft;
    if (i % 300 < 150 && t >= 0 && t < static_cast<int>(scene.craft.size())) {
      const LocalCraft& c = scene.craft[static_cast<size_t>(t)];
      LocalVec d{c.x - scene.position[0], c.y - scene.position[1], c.z - scene.position[2]};
      const double len = std::hypot(d[0], d[1], d[2]);
      if (len > 1.0) {
        scene.forward = {d[0] / len, d[1] / len, d[2] / len};
        scene.up = std::abs(scene.forward[2]) < 0.9 ? LocalVec{0.0, 0.0, 1.0} : LocalVec{1.0, 0.0, 0.0};
      }
    }
    // A careful pilot brakes instead of thrusting near a surface.
    bool starNearest = false;
    if (localNearestSurface(scene, scene.position, starNearest) < 250.0) {
      in.thrust = false;
      in.brake = true;
    }
    double dt = 1.0 / 60;
    if (seed % 3 == 1) {
      const std::uint32_t r = script() % 8;
      const double table[] = {0.0, -0.02, 1e-6, 0.3, 0.016, 0.05, 0.1, 0.033};
      dt = table[r];
    }
    soakErrands(g, scene, i, in);
    HoldLedger ledger(g, scene);
    updateLocalScene(g, scene, in, dt);
    signalCredits += ledger.check(scene, i, out);
    if (::testing::Test::HasFailure()) return out;
    bool finite = std::isfinite(scene.position[0]) && std::isfinite(scene.velocity[1]);
    for (const LocalCraft& c : scene.craft) finite = finite && std::isfinite(c.x) && std::isfinite(c.vx) && std::isfinite(c.hull);
    EXPECT_TRUE(finite) << "frame " << i;
    if (!finite) return out;
  }
  // No goods from nothing: iron in pods plus iron in agents' holds never
  // exceeds what the agents started with, plus random pods (which are not Fe
  // unless the belt is iron; counted only against holds).
  double feHolds = 0.0;
  for (size_t a = 1; a < g.agents.size(); ++a) {
    for (const Resource& r : g.agents[a].ship.cargo) {
      EXPECT_GE(r.amount, 0.0);
      feHolds += r.name == "Fe" ? r.amount : 0.0;
    }
    // A hull is never raised; downgraded agents have empty holds.
    EXPECT_LE(g.agents[a].ship.hull, before.agents[a].ship.hull);
  }
  EXPECT_LE(feHolds, fe0);
  EXPECT_EQ(rng, rngBefore);
  EXPECT_EQ(g.time, timeBefore);
  // The bounties the stars paid are what the player received (the strategic
  // clock stands still, so the paid totals do not decay).
  double paid = 0.0;
  for (const LocalClaims& row : g.localClaims) paid += row.bountyPaid;
  double paid0 = 0.0;
  for (const LocalClaims& row : before.localClaims) paid0 += row.bountyPaid;
  EXPECT_NEAR(g.agents[0].credits - credits0, paid - paid0 + signalCredits, 1e-6);
  // The signals claimed stay claimed when the scene is built again, and pay
  // nothing when the ship returns to them.
  LocalScene again;
  buildLocalScene(g, star, again);
  const double credits1 = g.agents[0].credits;
  for (size_t k = 0; k < scene.signals.size() && k < LOCAL_CLAIM_BITS; ++k) {
    if (!scene.signals[k].claimed) continue;
    EXPECT_TRUE(again.signals[k].claimed) << k;
    again.position = {again.signals[k].x, again.signals[k].y, again.signals[k].z};
    updateLocalScene(g, again, LocalInput{}, 0.0);
  }
  EXPECT_EQ(g.agents[0].credits, credits1);
  out.hash = scenehash::sceneHash(scene) ^ worldhash::worldStateHash(g);
  return out;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int SOAK_FRAMES = 600;
#else
constexpr int SOAK_FRAMES = 3000;
#endif

TEST(LocalCraftSoak, FightsRepeatFromTheSameSeedAndKeepTheirInvariants) {
  for (const std::uint32_t seed : {2u, 3u, 4u}) {
    for (const auto& [star, bodies] : {std::pair{1, true}, std::pair{1, false}, std::pair{-1, false}}) {
      SCOPED_TRACE(std::to_string(seed) + " star " + std::to_string(star));
      const SoakResult a = soak(star, bodies, SOAK_FRAMES, seed);
      if (HasFatalFailure()) return;
      // The errands did their work: signals claimed, pods picked, ore drilled
      // (deep space has no rocks).
      EXPECT_GT(a.claims, 0);
      EXPECT_GT(a.picked, 0.0);
      EXPECT_EQ(a.ore > 0.0, star >= 0);
      const SoakResult b = soak(star, bodies, SOAK_FRAMES / 4, seed);
      const SoakResult c = soak(star, bodies, SOAK_FRAMES / 4, seed);
      EXPECT_EQ(b.hash, c.hash);
    }
  }
  std::printf("crash deaths: cruise %llu, attack %llu, flee %llu\n",
              static_cast<unsigned long long>(localCrashDeaths(0)),
              static_cast<unsigned long long>(localCrashDeaths(1)),
              static_cast<unsigned long long>(localCrashDeaths(2)));
}

}  // namespace
