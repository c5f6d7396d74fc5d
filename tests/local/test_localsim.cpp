// The local flight step: time step and warp, turning, orbits, the gun and the
// shield, player motion, enemy hits (swept), collisions and their warnings,
// destruction, exhaust, docking, target selection, effects, the write-back,
// and the shared rules (shielded damage, seeds, effect cap, spark burst).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "game/game.h"
#include "local/localgen.h"
#include "local/localsim.h"
#include "scene_hash.h"
#include "world/limits.h"

using scenehash::sceneHash;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A hand-made flight: the player's hull (hull 60, no shield yet) in an
// active scene of star 0 with no star sphere, no bodies and no craft, the
// ship at the origin facing +x.
struct Flight {
  Game game;
  LocalScene scene;

  explicit Flight(bool player = true) {
    if (player) {
      Ship ship("Hauler", 0, 0, 0, 0.3, 0);
      ship.hull = ship.maxHull = 60.0;
      ship.heavyWeapons = 10.0;
      ship.lightWeapons = 5.0;
      game.agents.emplace_back("player", ship);
      game.playerAgent = 0;
    }
    scene.active = true;
    scene.star = 0;
    scene.starRadius = 0.0;
    scene.maxShield = 22.0;
  }

  Ship& ship() { return game.agents[0].ship; }
  int step(const LocalInput& in, double dt) { return updateLocalScene(game, scene, in, dt); }
  int step(double dt) { return step(LocalInput{}, dt); }

  // A body that stays put at (x, 0, 0): an orbit of radius x at angle 0.
  LocalBody& addBody(double x, double radius, bool dockable = false) {
    LocalBody b;
    b.orbitRadius = x;
    b.x = x;
    b.radius = radius;
    b.dockable = dockable;
    scene.bodies.push_back(b);
    return scene.bodies.back();
  }

  // A craft's shot at (x, y, z) flying with the given velocity.
  void enemyShot(double x, double y, double z, double vx, double vy, double vz, double damage) {
    LocalProjectile p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.vx = vx;
    p.vy = vy;
    p.vz = vz;
    p.damage = damage;
    p.owner = 1;
    scene.projectiles.push_back(p);
  }

  void addCraft(double x) {
    LocalCraft c;
    c.x = x;
    c.hull = c.maxHull = 40.0;
    c.underRaid = c.raiding = c.pursuingWanted = true;
    c.raidedFaction = 2;
    scene.craft.push_back(c);
  }

  int countFx(int kind) const {
    int n = 0;
    for (const LocalFx& f : scene.fx) n += f.kind == kind;
    return n;
  }
};

LocalInput with(bool LocalInput::*flag) {
  LocalInput in;
  in.*flag = true;
  return in;
}

void expectVec(const LocalVec& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

// ---- time step, warp and sub-steps ----------------------------------------

TEST(LocalFlightStep, TimeStepIsClampedAndWarpScalesOnlyTheWorldClock) {
  struct Case {
    double dt;
    bool warp;
    double real;
    double world;
  };
  const Case cases[] = {
      {-1.0, false, 0.0, 0.0}, {NaN, true, 0.0, 0.0},   {INF, false, 0.0, 0.0}, {0.05, false, 0.05, 0.05},
      {0.05, true, 0.05, 3.0}, {0.5, true, 0.1, 6.0},   {10.0, false, 0.1, 0.1},
  };
  for (const Case& c : cases) {
    Flight f;
    f.scene.time = 100.0;
    f.scene.realTime = 7.0;
    LocalInput in;
    in.warp = c.warp;
    f.step(in, c.dt);
    EXPECT_NEAR(f.scene.realTime - 7.0, c.real, 1e-12) << "dt " << c.dt;
    EXPECT_NEAR(f.scene.time - 100.0, c.world, 1e-12) << "dt " << c.dt;
    EXPECT_EQ(f.scene.warp, c.warp);
  }
}

TEST(LocalFlightStep, HalfASecondUnderWarpRunsSixtyFourSubStepsOfSixWorldSeconds) {
  Flight f;
  f.scene.maxSpeed = 1e9;
  LocalInput in;
  in.thrust = true;
  in.warp = true;
  f.step(in, 0.5);
  // Thrust 30 for 64 sub-steps of h = 6/64: v = 30 x 6, x = 30 h^2 x 64 x 65 / 2
  // (120 sub-steps would give 30 h'^2 x 120 x 121 / 2 = 544.5).
  EXPECT_NEAR(f.scene.velocity[0], 180.0, 1e-9);
  EXPECT_NEAR(f.scene.position[0], 30.0 * (6.0 / 64) * (6.0 / 64) * 64 * 65 / 2, 1e-9);
}

TEST(LocalFlightStep, ShakeAndHitFlashDecayInRealTime) {
  struct Case {
    double shake, dt, after;
  };
  const Case cases[] = {
      {10.0, 0.1, 3.0},      // times 1 - 7 x 0.1
      {0.12, 0.01, 0.1116},  // still at least 0.1
      {0.105, 0.01, 0.0},    // falls below 0.1: gone
      {0.05, -1.0, 0.05},    // a negative step does not decay it
      {10.0, 0.5, 3.0},      // the step is cut to 0.1 first
  };
  for (const Case& c : cases) {
    Flight f;
    f.scene.shake = c.shake;
    f.scene.hitFlash = 0.5;
    LocalInput in;
    in.warp = true;  // warp changes neither
    f.step(in, c.dt);
    EXPECT_NEAR(f.scene.shake, c.after, 1e-12) << c.shake << " " << c.dt;
    EXPECT_NEAR(f.scene.hitFlash, 0.5 - std::max(0.0, std::min(c.dt, 0.1)), 1e-12);
  }
}

// ---- attitude ---------------------------------------------------------------

TEST(LocalFlightStep, RodriguesRotatesAboutTheGivenAxis) {
  double x = 1, y = 0, z = 0;
  rodriguesRotate(x, y, z, 0, 0, 1, std::acos(-1.0) / 2);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);
  EXPECT_NEAR(z, 0, 1e-15);
  // A vector along the axis stays; the axis is not normalised (length 2
  // scales the along-axis term by 4).
  x = 0, y = 0, z = 1;
  rodriguesRotate(x, y, z, 0, 0, 1, 0.7);
  EXPECT_NEAR(z, 1, 1e-15);
  x = 0, y = 0, z = 1;
  rodriguesRotate(x, y, z, 0, 0, 2, std::acos(-1.0));
  EXPECT_NEAR(z, 1 * -1 + 2 * 2 * 2, 1e-12);
}

TEST(LocalFlightStep, EachControlTurnsTheShipTheRightWay) {
  const double a = 2.4 * 0.1, c = std::cos(a), s = std::sin(a);
  struct Case {
    const char* name;
    LocalInput in;
    LocalVec forward, up;
  };
  LocalInput mouseX;
  mouseX.mouseDx = a;
  LocalInput mouseY;
  mouseY.mouseDy = a;
  const Case cases[] = {
      {"yaw left", with(&LocalInput::yawLeft), {c, s, 0}, {0, 0, 1}},
      {"yaw right", with(&LocalInput::yawRight), {c, -s, 0}, {0, 0, 1}},
      {"mouse right", mouseX, {c, -s, 0}, {0, 0, 1}},
      {"pitch up", with(&LocalInput::pitchUp), {c, 0, s}, {-s, 0, c}},
      {"pitch down", with(&LocalInput::pitchDown), {c, 0, -s}, {s, 0, c}},
      {"mouse up", mouseY, {c, 0, s}, {-s, 0, c}},
      {"roll right", with(&LocalInput::rollRight), {1, 0, 0}, {0, -s, c}},
      {"roll left", with(&LocalInput::rollLeft), {1, 0, 0}, {0, s, c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    LocalInput in = k.in;
    in.warp = true;  // turning runs on the real step
    f.step(in, 0.1);
    expectVec(f.scene.forward, k.forward[0], k.forward[1], k.forward[2]);
    expectVec(f.scene.up, k.up[0], k.up[1], k.up[2]);
  }
}

TEST(LocalFlightStep, YawAndPitchTogetherPitchAboutThePreYawNose) {
  Flight f;
  LocalInput in;
  in.yawLeft = true;
  in.pitchUp = true;
  f.step(in, 0.1);
  const double a = 0.24, c = std::cos(a), s = std::sin(a);
  // Yaw to (c, s, 0), then turn by a about (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
  // About the yawed nose's axis (s, -c, 0) it would end at (c c, s c, s).
  expectVec(f.scene.forward, c * c, s, c * s);
  expectVec(f.scene.up, -s, 0, c);
}

TEST(LocalFlightStep, DegenerateAttitudeFallsBackToAnOrthonormalPair) {
  struct Case {
    LocalVec forward, up, wantForward, wantUp;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}},      // no nose
      {{2, 0, 0}, {3, 0, 0}, {1, 0, 0}, {0, 1, 0}},      // up along the nose
      {{0, 0, 5}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}},      // nose straight up
      {{NaN, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}},    // a broken nose
      {{0, 3, 4}, {0, 0, 2}, {0, 0.6, 0.8}, {0, -0.8, 0.6}},
  };
  for (const Case& k : cases) {
    Flight f;
    f.scene.forward = k.forward;
    f.scene.up = k.up;
    f.step(0.01);
    expectVec(f.scene.forward, k.wantForward[0], k.wantForward[1], k.wantForward[2]);
    expectVec(f.scene.up, k.wantUp[0], k.wantUp[1], k.wantUp[2]);
  }
}

// ---- orbits -------------------------------------------------------------------

TEST(LocalFlightStep, BodiesTakeTheClockBeforeTheFrameAndMoonsFollowTheirPlanet) {
  Flight f;
  f.scene.time = 10.0;
  LocalBody planet;
  planet.orbitRadius = 500.0;
  planet.angularSpeed = 0.01;
  planet.phase = 0.3;
  planet.inclination = 0.2;
  f.scene.bodies.push_back(planet);
  LocalBody moon;
  moon.orbitRadius = 30.0;
  moon.angularSpeed = 1.0;
  moon.parent = 0;
  f.scene.bodies.push_back(moon);
  LocalBody stray = moon;
  stray.parent = 9;  // no such body: orbits the origin
  f.scene.bodies.push_back(stray);
  LocalInput in;
  in.warp = true;
  f.step(in, 0.1);
  const double a = 0.01 * 10.0 + 0.3;
  const LocalBody& p = f.scene.bodies[0];
  expectVec({p.x, p.y, p.z}, 500 * std::cos(a), 500 * std::sin(a) * std::cos(0.2), 500 * std::sin(a) * std::sin(0.2));
  const LocalBody& m = f.scene.bodies[1];
  expectVec({m.x, m.y, m.z}, p.x + 30 * std::cos(10.0), p.y + 30 * std::sin(10.0), p.z);
  const LocalBody& s = f.scene.bodies[2];
  expectVec({s.x, s.y, s.z}, 30 * std::cos(10.0), 30 * std::sin(10.0), 0);
  EXPECT_DOUBLE_EQ(f.scene.time, 16.0);
}

TEST(LocalFlightStep, RocksOrbitInWorldTimeAndShatterInRealTime) {
  Flight f;
  LocalRock rock;
  rock.orbitRadius = 200.0;
  rock.orbitAngle = 1.0;
  rock.orbitSpeed = 0.01;
  rock.spinSpeed = 0.5;
  rock.z = 7.0;
  f.scene.rocks.push_back(rock);
  LocalRock breaking = rock;
  breaking.breakTimer = 0.5;
  f.scene.rocks.push_back(breaking);
  LocalRock last = rock;
  last.breakTimer = 1.08;
  f.scene.rocks.push_back(last);
  LocalRock gone = rock;
  gone.destroyed = true;
  f.scene.rocks.push_back(gone);
  LocalInput in;
  in.warp = true;
  f.step(in, 0.05);  // world step 3
  for (int i : {0, 1}) {
    const LocalRock& r = f.scene.rocks[i];
    EXPECT_DOUBLE_EQ(r.orbitAngle, 1.03);
    EXPECT_DOUBLE_EQ(r.spinAngle, 1.5);
    expectVec({r.x, r.y, r.z}, 200 * std::cos(1.03), 200 * std::sin(1.03), 7.0);
  }
  EXPECT_NEAR(f.scene.rocks[1].breakTimer, 0.55, 1e-12);  // real time, not world time
  EXPECT_FALSE(f.scene.rocks[1].destroyed);
  EXPECT_TRUE(f.scene.rocks[2].destroyed);  // reached 1.1: gone, and moved no more
  EXPECT_EQ(f.scene.rocks[2].orbitAngle, 1.0);
  EXPECT_EQ(f.scene.rocks[3], gone);
}

// ---- shield and gun -------------------------------------------------------------

TEST(LocalFlightStep, ShieldWaitsOutItsDelayThenRegeneratesInWorldTime) {
  Flight f;
  f.scene.shield = 5.0;
  f.scene.shieldRegenDelay = 1.0;
  f.step(0.1);
  EXPECT_NEAR(f.scene.shieldRegenDelay, 0.9, 1e-12);
  EXPECT_EQ(f.scene.shield, 5.0);
  f.scene.shieldRegenDelay = 0.0;
  LocalInput warp;
  warp.warp = true;
  f.step(warp, 0.01);  // 0.6 world seconds: 4.2 points
  EXPECT_NEAR(f.scene.shield, 9.2, 1e-12);
  f.step(warp, 0.1);  // capped at the maximum
  EXPECT_EQ(f.scene.shield, 22.0);
  EXPECT_EQ(f.game.shieldFraction, 1.0);
}

TEST(LocalFlightStep, FiringLaunchesAShotWithAMuzzleGlow) {
  Flight f;
  f.scene.velocity = {10, 0, 0};
  f.scene.maxSpeed = 95;
  const LocalInput fire = with(&LocalInput::fire);
  f.step(fire, 0.01);
  ASSERT_EQ(f.scene.projectiles.size(), 1u);
  const LocalProjectile& p = f.scene.projectiles[0];
  EXPECT_EQ(p.owner, 0);
  EXPECT_DOUBLE_EQ(p.vx, 530.0);
  EXPECT_DOUBLE_EQ(p.x, 5.3);  // launched at the ship before it moved, then flew one sub-step
  EXPECT_DOUBLE_EQ(p.life, 1.2 - 0.01);
  EXPECT_DOUBLE_EQ(p.damage, 0.6 * 10 + 0.4 * 5 + 2);
  EXPECT_DOUBLE_EQ(f.scene.fireCooldown, 0.1);
  EXPECT_DOUBLE_EQ(f.scene.shake, 1.5);
  ASSERT_EQ(f.countFx(LocalFxKind::Glow), 1);
  const LocalFx& g = f.scene.fx[0];
  EXPECT_NEAR(g.x, 5.0 + 10 * 0.01, 1e-12);
  EXPECT_NEAR(g.z, -1.6, 1e-12);
  EXPECT_NEAR(g.life, 0.04, 1e-12);
  EXPECT_EQ(g.color, (LocalRgba{150, 220, 255, 210}));
}

TEST(LocalFlightStep, TheCooldownCountsWorldTimeSoWarpFiresEveryFrame) {
  for (bool warp : {false, true}) {
    Flight f;
    LocalInput in = with(&LocalInput::fire);
    in.warp = warp;
    int shots = 0;
    for (int frame = 0; frame < 12; ++frame) {
      f.step(in, 1.0 / 60);
      shots += f.scene.fireCooldown == 0.1;  // set only by a shot this frame
    }
    EXPECT_EQ(shots, warp ? 12 : 2) << "warp " << warp;
  }
}

// ---- player motion ----------------------------------------------------------------

TEST(LocalFlightStep, BrakingStopsTheShipExactlyAndNeverReversesIt) {
  Flight f;
  f.scene.velocity = {0.5, -0.2, 0.1};
  f.step(with(&LocalInput::brake), 0.1);
  EXPECT_EQ(f.scene.velocity, (LocalVec{0, 0, 0}));
  EXPECT_EQ(f.scene.position, (LocalVec{0, 0, 0}));

  f.scene.velocity = {20, 0, 0};
  f.step(with(&LocalInput::brake), 0.1);  // 30 x 0.1 of speed removed
  EXPECT_NEAR(f.scene.velocity[0], 17.0, 1e-12);
}

TEST(LocalFlightStep, AShipFasterThanItsLimitIsClampedInTheFirstSubStep) {
  Flight f;
  f.scene.velocity = {0, 200, 0};
  f.step(0.05);
  EXPECT_NEAR(f.scene.velocity[1], 95.0, 1e-12);
  EXPECT_NEAR(f.scene.position[1], 95.0 * 0.05, 1e-12);
}

// ---- enemy shots --------------------------------------------------------------------

TEST(LocalFlightStep, ShieldAbsorbsTheFirstShotAndTheNextHitsTheHull) {
  Flight f;
  f.scene.shield = 8.0;
  f.scene.shieldRegenDelay = 10.0;
  f.enemyShot(2, 0, 0, 0, 0, 0, 8.0);
  f.step(0.01);
  EXPECT_EQ(f.scene.alert, "SHIELD");
  EXPECT_DOUBLE_EQ(f.scene.alertTimer, 1.0 - 0.01);
  EXPECT_EQ(f.scene.shield, 0.0);
  EXPECT_EQ(f.ship().hull, 60.0);
  EXPECT_DOUBLE_EQ(f.scene.shake, 4.0);
  EXPECT_DOUBLE_EQ(f.scene.shieldRegenDelay, 3.0);
  EXPECT_TRUE(f.scene.projectiles.empty());
  EXPECT_EQ(f.countFx(LocalFxKind::Flash), 4);
  for (const LocalFx& s : f.scene.fx) EXPECT_EQ(s.color, (LocalRgba{255, 90, 70, 255}));

  f.enemyShot(0, 3, 0, 0, 0, 0, 8.0);
  f.step(0.01);
  EXPECT_EQ(f.scene.alert, "HULL HIT");
  EXPECT_DOUBLE_EQ(f.ship().hull, 52.0);
  EXPECT_DOUBLE_EQ(f.scene.hitFlash, 0.6 - 0.0);  // set after this frame's decay
  EXPECT_NEAR(f.scene.shake, 9.0, 1e-12);
  EXPECT_EQ(f.countFx(LocalFxKind::Flash), 8);
}

TEST(LocalFlightStep, AShotFromThirtyUnitsAheadHitsAtEveryFrameRate) {
  struct Case {
    double dt;
    bool warp;
    double hitAt;  // where the shot ends the sub-step in which it hits
  };
  // 5.2 units a frame, 17.16 a frame, 26 a sub-step (two a frame), and 26
  // and 48.75 a sub-step under warp.
  for (const Case c : {Case{0.01, false, 4.0}, Case{0.033, false, 30 - 2 * 17.16}, Case{0.1, false, 4.0},
                       Case{1.0 / 60, true, 4.0}, Case{0.1, true, 30 - 48.75}}) {
    Flight f;
    f.scene.shield = f.scene.maxShield = 100.0;
    f.enemyShot(30, 0, 0, -520, 0, 0, 5.0);
    LocalInput in;
    in.warp = c.warp;
    int frames = 0;
    while (!f.scene.projectiles.empty() && frames < 100) {
      f.step(in, c.dt);
      ++frames;
    }
    EXPECT_EQ(f.scene.alert, "SHIELD") << "dt " << c.dt << " warp " << c.warp;
    EXPECT_DOUBLE_EQ(f.scene.shield, 95.0);
    if (c.warp) continue;  // the sparks burn out within a warped frame
    // The sparks start at the shot's moved position, then drift for the frame.
    ASSERT_EQ(f.countFx(LocalFxKind::Flash), 4);
    for (const LocalFx& s : f.scene.fx) EXPECT_NEAR(s.x - s.vx * c.dt, c.hitAt, 1e-9);
  }
}

TEST(LocalFlightStep, UnderWarpTheShotJumpsPastTheShipYetStillHits) {
  // dt 0.1 under warp: 64 sub-steps of 6/64 s, the shot moving 48.75 units
  // in each, from 30 ahead to 18.75 behind: the end points alone miss.
  Flight f;
  f.scene.shield = f.scene.maxShield = 100.0;
  f.enemyShot(30, 1, 0, -520, 0, 0, 5.0);
  EXPECT_FALSE(localSweptHit({30 - 48.75, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 5.0));  // the plain test
  LocalInput in;
  in.warp = true;
  f.step(in, 0.1);
  EXPECT_EQ(f.scene.alert, "SHIELD");
  EXPECT_DOUBLE_EQ(f.scene.shield, 95.0);
  EXPECT_TRUE(f.scene.projectiles.empty());
}

TEST(LocalFlightStep, SweptHitTakesTheClosestApproachOfBothPaths) {
  struct Case {
    const char* name;
    LocalVec shotEnd, shotMove, targetEnd, targetMove;
    bool hit;
  };
  const Case cases[] = {
      {"passes 4.9 to the side", {-20, 4.9, 0}, {-50, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
      {"passes 5 to the side", {-20, 5, 0}, {-50, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {"stops short", {6, 0, 0}, {-50, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {"ends inside", {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
      {"flies away", {60, 0, 0}, {50, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {"the target flies along", {-20, 0, 0}, {-50, 0, 0}, {-25, 9, 0}, {-50, 0, 0}, false},
      {"the target flies into its path", {0, 0, 0}, {0, 0, 0}, {0, 30, 0}, {0, 40, 0}, true},
      {"both cross the same point", {10, 0, 0}, {20, 0, 0}, {0, 10, 0}, {0, 20, 0}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(localSweptHit(c.shotEnd, c.shotMove, c.targetEnd, c.targetMove, 5.0), c.hit) << c.name;
}

TEST(LocalFlightStep, ShotsFromThePlayerAndSpentShotsNeverHitThePlayer) {
  Flight f;
  f.scene.shield = 10.0;
  f.scene.shieldRegenDelay = 10.0;
  f.enemyShot(1, 0, 0, 0, 0, 0, 5.0);
  f.scene.projectiles.back().owner = 0;
  f.enemyShot(1, 0, 0, 0, 0, 0, 5.0);
  f.scene.projectiles.back().life = 0.005;  // runs out in this sub-step
  f.step(0.01);
  EXPECT_EQ(f.scene.shield, 10.0);
  EXPECT_EQ(f.scene.alert, "");
  EXPECT_EQ(f.scene.projectiles.size(), 1u);  // the player's own shot flies on
}

// ---- collisions and warnings ----------------------------------------------------------

TEST(LocalFlightStep, CollisionWarningComesInTimeToBrakeAndFlashesInTheLastSecondAndAHalf) {
  struct Case {
    const char* name;
    bool star;
    double x, y;
    bool warp;
    const char* alert;
    double flash;
  };
  // Flying -x at 50 units/s, acceleration 30 (1.67 s to brake); the
  // planet's surface is at x = 100 (centre 90, radius 10), the star's at 110
  // when there is one (the planet then sits far out of the way). dt 0 keeps
  // the ship where it is. The text shows while the impact is nearer than the
  // braking time plus 1.5 real seconds; the flash only within the 1.5 s.
  const char* planet = "!!! DANGER: COLLISION IMMINENT !!!";
  const Case cases[] = {
      {"planet in 3.4 s", false, 270, 0, false, "", 0},
      {"planet in 3 s", false, 250, 0, false, planet, 0},
      {"planet in 2 s", false, 200, 0, false, planet, 0},
      {"planet in 1.2 s", false, 160, 0, false, planet, 0.8 * 0.2},
      {"passing the planet 20 units off", false, 200, 20, false, "", 0},
      {"planet in 2 s under warp", false, 200, 0, true, planet, 0.8 * (1 - 2.0 / 60 / 1.5)},
      {"star in 3.4 s", true, 280, 0, false, "", 0},
      {"star in 1.8 s", true, 200, 0, false, "!!! DANGER: STAR PROXIMITY !!!", 0},
      {"star in 1 s", true, 160, 0, false, "!!! DANGER: STAR PROXIMITY !!!", 0.8 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flight f;
    if (c.star) {
      f.scene.hasStar = true;
      f.scene.starRadius = 110;
      f.addBody(-5000, 10);
    } else {
      f.addBody(90, 10);
    }
    f.scene.position = {c.x, c.y, 0};
    f.scene.velocity = {-50, 0, 0};
    LocalInput in;
    in.warp = c.warp;
    f.step(in, 0.0);
    EXPECT_EQ(f.scene.alert, c.alert);
    EXPECT_NEAR(f.scene.hitFlash, c.flash, 1e-12);
    EXPECT_EQ(f.ship().hull, 60.0);
  }
}

TEST(LocalFlightStep, TimeToImpactFollowsTheStraightPath) {
  Flight f;
  f.scene.hasStar = true;
  f.scene.starRadius = 100;
  f.addBody(500, 10);
  bool star = false;
  EXPECT_DOUBLE_EQ(localTimeToImpact(f.scene, {700, 0, 0}, {-10, 0, 0}, star), 19.0);  // the planet first
  EXPECT_FALSE(star);
  EXPECT_DOUBLE_EQ(localTimeToImpact(f.scene, {300, 0, 0}, {-50, 0, 0}, star), 4.0);
  EXPECT_TRUE(star);
  EXPECT_EQ(localTimeToImpact(f.scene, {300, 0, 0}, {50, 0, 200}, star), HUGE_VAL);  // misses both
  EXPECT_EQ(localTimeToImpact(f.scene, {300, 0, 0}, {0, 0, 0}, star), HUGE_VAL);     // standing still
  // From inside the planet only the star ahead counts.
  EXPECT_DOUBLE_EQ(localTimeToImpact(f.scene, {505, 0, 0}, {-1, 0, 0}, star), 405.0);
  EXPECT_TRUE(star);
}

TEST(LocalFlightStep, InsideAPlanetTheShieldGoesFirstThenTheHull) {
  Flight f;
  f.addBody(100, 20);
  f.scene.position = {100, 5, 0};
  f.scene.shield = 1000;
  f.scene.shieldRegenDelay = 100;
  f.scene.alert = "!!! DANGER: COLLISION IMMINENT !!!";
  f.scene.alertTimer = 0.2;
  LocalInput warp;
  warp.warp = true;
  f.step(warp, 0.01);  // 0.6 world seconds: 720 points, all on the shield
  EXPECT_NEAR(f.scene.shield, 280.0, 1e-9);
  EXPECT_EQ(f.ship().hull, 60.0);
  EXPECT_EQ(f.scene.alert, "!!! DANGER: COLLISION IMMINENT !!!");  // no hull hit: the warning stays

  f.scene.shield = 10;
  f.step(0.01);  // 12 points: 10 on the shield, 2 on the hull
  EXPECT_EQ(f.scene.shield, 0.0);
  EXPECT_NEAR(f.ship().hull, 58.0, 1e-9);
  EXPECT_EQ(f.scene.alert, "TERRAIN COLLISION");
  EXPECT_DOUBLE_EQ(f.scene.hitFlash, 1.0);
  EXPECT_DOUBLE_EQ(f.scene.shake, 12.0);
  EXPECT_FALSE(f.scene.destroyed);
}

TEST(LocalFlightStep, RocksTakeNoPartInCollisions) {
  Flight f;
  LocalRock rock;
  rock.radius = 50;
  f.scene.rocks.push_back(rock);
  f.scene.velocity = {-50, 0, 0};
  f.step(0.1);
  EXPECT_EQ(f.scene.alert, "");
  EXPECT_EQ(f.ship().hull, 60.0);
}

// ---- destruction ------------------------------------------------------------------------

TEST(LocalFlightStep, AFatalCollisionBlowsTheShipUpWithoutSmoke) {
  Flight f;
  f.addBody(0, 20);
  f.ship().hull = 5;
  f.step(0.01);
  EXPECT_TRUE(f.scene.destroyed);
  EXPECT_EQ(f.scene.alert, "FATAL COLLISION");
  EXPECT_DOUBLE_EQ(f.scene.alertTimer, 3.0 - 0.01);
  EXPECT_DOUBLE_EQ(f.scene.shake, 28.0);
  EXPECT_EQ(f.countFx(LocalFxKind::Ring), 1);
  EXPECT_EQ(f.countFx(LocalFxKind::Debris), 14);
  EXPECT_EQ(f.countFx(LocalFxKind::Smoke), 0);
}

TEST(LocalFlightStep, AFatalShotBlowsTheShipUpWithSmokeAndDestructionStays) {
  Flight f;
  f.ship().hull = 3;
  f.enemyShot(1, 0, 0, 0, 0, 0, 5.0);
  f.step(0.01);
  EXPECT_TRUE(f.scene.destroyed);
  EXPECT_EQ(f.scene.alert, "HULL BREACH");
  EXPECT_EQ(f.countFx(LocalFxKind::Flash), 4);
  EXPECT_EQ(f.countFx(LocalFxKind::Ring), 1);
  EXPECT_EQ(f.countFx(LocalFxKind::Debris), 14);
  EXPECT_EQ(f.countFx(LocalFxKind::Smoke), 5);
  for (const LocalFx& d : f.scene.fx) {
    if (d.kind != LocalFxKind::Debris) continue;
    const bool blue = d.color == LocalRgba{120, 180, 255, 255};
    const bool fire = d.color[0] == 255 && d.color[1] >= 160 && d.color[1] < 240 && d.color[2] == 70;
    EXPECT_TRUE(blue || fire);
  }

  // Afterwards: no gun, no hits, no crash damage, no exhaust; the wreck
  // still drifts under its velocity and input.
  const double hull = f.ship().hull;
  f.scene.fx.clear();
  f.addBody(0, 50);
  f.enemyShot(0, 1, 0, 0, 0, 0, 5.0);
  LocalInput in;
  in.fire = true;
  in.thrust = true;
  for (int i = 0; i < 30; ++i) f.step(in, 0.02);
  EXPECT_TRUE(f.scene.destroyed);
  EXPECT_EQ(f.ship().hull, hull);
  EXPECT_TRUE(f.scene.projectiles.empty());  // the enemy shot was spent, none fired
  EXPECT_TRUE(f.scene.fx.empty());
  EXPECT_GT(f.scene.position[0], 4.0);
}

TEST(LocalFlightStep, AWreckKeepsItsLossAlertAndNeitherDocksNorDrills) {
  Flight f;
  f.addBody(40, 9, true);  // a station in docking reach
  LocalRock rock;
  rock.x = 10, rock.radius = 3, rock.ore = 50;
  f.scene.rocks.push_back(rock);
  f.scene.miningRock = 0;
  f.ship().hull = 3;
  f.enemyShot(1, 0, 0, 0, 0, 0, 5.0);
  f.step(0.01);
  ASSERT_TRUE(f.scene.destroyed);
  EXPECT_EQ(f.scene.miningRock, -1);
  LocalInput in;
  in.dock = in.toggleMining = true;
  EXPECT_EQ(f.step(in, 0.01), -1);
  EXPECT_EQ(f.scene.dockableBody, -1);
  EXPECT_EQ(f.scene.minableRock, -1);
  EXPECT_EQ(f.scene.miningRock, -1);
  EXPECT_EQ(f.scene.rocks[0].ore, 50.0);
  localShowAlert(f.scene, "TRADER SOLD Fe", 2.5);
  EXPECT_EQ(f.scene.alert, "HULL BREACH");
  // Once its time is over (the main loop has left by then) alerts show again.
  f.scene.alertTimer = 0.0;
  localShowAlert(f.scene, "TRADER SOLD Fe", 2.5);
  EXPECT_EQ(f.scene.alert, "TRADER SOLD Fe");
}

// ---- no valid player ----------------------------------------------------------------------

TEST(LocalFlightStep, WithoutAPlayerTheSceneRunsButNothingTouchesTheShip) {
  for (int agent : {-1, 1, 7}) {
    Flight f(agent == 1);  // agent 1 of one: out of range
    f.game.playerAgent = agent;
    f.scene.shield = 5;
    f.addBody(0, 20);
    f.enemyShot(1, 0, 0, 0, 0, 0, 5.0);
    LocalInput in;
    in.fire = true;
    in.thrust = true;
    f.step(in, 0.05);
    EXPECT_EQ(f.scene.shield, 5.0);
    EXPECT_DOUBLE_EQ(f.scene.fireCooldown, -0.05);
    EXPECT_TRUE(f.scene.projectiles.empty());  // none fired, the enemy shot spent
    EXPECT_TRUE(f.scene.fx.empty());           // no sparks, no exhaust
    EXPECT_EQ(f.scene.alert, "");
    EXPECT_FALSE(f.scene.destroyed);
    EXPECT_GT(f.scene.position[0], 0.0);
    EXPECT_DOUBLE_EQ(f.scene.time, 0.05);
  }
}

// ---- exhaust, docking, targets ---------------------------------------------------------------

TEST(LocalFlightStep, ThrustLeavesOneOrTwoPuffsBehindTheShip) {
  Flight f;
  f.scene.forward = {0, 1, 0};
  f.scene.up = {0, 0, 1};
  f.step(with(&LocalInput::thrust), 0.01);
  const int puffs = f.countFx(LocalFxKind::Spark);
  EXPECT_TRUE(puffs == 1 || puffs == 2);
  for (const LocalFx& p : f.scene.fx) {
    EXPECT_EQ(p.color, (LocalRgba{255, 180, 90, 220}));
    EXPECT_NEAR(p.y - p.vy * 0.01, f.scene.position[1] - 4.0, 1e-12);
    EXPECT_NEAR(p.vy, f.scene.velocity[1] - 20.0, 6.0);
    EXPECT_NEAR(p.life, 0.49, 1e-12);
  }
}

// K with nothing in reach says so on the alert line; a dock or no key says
// nothing.
TEST(LocalFlightStep, DockingNeedsADockableBodyWithinItsRadiusAndTwentySix) {
  struct Case {
    double x;
    bool dockable, press;
    int result, body;
    const char* alert;
  };
  const Case cases[] = {
      {465.0, true, true, 0, 1, ""},                        // exactly radius 9 + 26 away
      {464.9, true, true, -1, -1, LOCAL_NOTHING_TO_DOCK},   // just beyond
      {470.0, true, false, -1, 1, ""},                      // in reach, but no key
      {480.0, false, true, -1, -1, LOCAL_NOTHING_TO_DOCK},  // not dockable
      {464.9, true, false, -1, -1, ""},                     // out of reach, no key
  };
  for (const Case& c : cases) {
    Flight f;
    f.addBody(2000, 9, true);  // far away, lower index
    f.addBody(500, 9, c.dockable);
    f.scene.position = {c.x, 0, 0};
    LocalInput in;
    in.dock = c.press;
    EXPECT_EQ(f.step(in, 0.0), c.result) << c.x;
    EXPECT_EQ(f.scene.dockableBody, c.body) << c.x;
    EXPECT_EQ(f.scene.alert, c.alert) << c.x;
    EXPECT_EQ(f.scene.alertTimer, *c.alert ? 2.0 : 0.0) << c.x;
  }
  // Deep space, where nothing docks at all.
  Flight deep;
  deep.scene.star = -1;
  LocalInput k;
  k.dock = true;
  EXPECT_EQ(deep.step(k, 0.0), -1);
  EXPECT_EQ(deep.scene.alert, LOCAL_NOTHING_TO_DOCK);
  // Two in reach: the nearer, ties to the lower index.
  Flight f;
  f.addBody(20, 9, true);
  f.addBody(-20, 9, true);
  f.addBody(-15, 9, true);
  f.step(0.0);
  EXPECT_EQ(f.scene.dockableBody, 2);
  f.scene.bodies.pop_back();
  f.step(0.0);
  EXPECT_EQ(f.scene.dockableBody, 0);
}

TEST(LocalFlightStep, TabCyclesTheLockAndOtherwiseTheNearestCraftIsTheTarget) {
  Flight none;
  none.scene.lockedCraft = 4;
  none.step(with(&LocalInput::lockTarget), 0.01);
  EXPECT_EQ(none.scene.lockedCraft, -1);
  EXPECT_EQ(none.scene.targetCraft, -1);

  Flight f;
  f.addCraft(300);
  f.addCraft(100);
  f.addCraft(-100);  // as near as craft 1: the lower index wins
  f.step(0.01);
  EXPECT_EQ(f.scene.targetCraft, 1);
  EXPECT_EQ(f.scene.lockedCraft, -1);
  for (int want : {0, 1, 2, 0}) {
    f.step(with(&LocalInput::lockTarget), 0.01);
    EXPECT_EQ(f.scene.lockedCraft, want);
    EXPECT_EQ(f.scene.targetCraft, want);
  }
  f.step(0.01);  // a valid lock stays the target
  EXPECT_EQ(f.scene.targetCraft, 0);
  for (int bad : {3, 99, -7}) {
    f.scene.lockedCraft = bad;
    f.step(0.01);
    EXPECT_EQ(f.scene.lockedCraft, -1);
    EXPECT_EQ(f.scene.targetCraft, 1);
  }
  f.scene.lockedCraft = 5;
  f.step(with(&LocalInput::lockTarget), 0.01);
  EXPECT_EQ(f.scene.lockedCraft, 0);
  // The per-frame flags of every craft were cleared; until craft behaviour
  // runs they stay at rest where they are.
  for (const LocalCraft& c : f.scene.craft) {
    EXPECT_FALSE(c.underRaid || c.raiding || c.pursuingWanted);
    EXPECT_EQ(c.raidedFaction, -1);
    EXPECT_EQ(c.vx, 0.0);
  }
  EXPECT_EQ(f.scene.craft[0].x, 300.0);
}

// ---- effects, write-back, timers ---------------------------------------------------------------

TEST(LocalFlightStep, EffectsDriftAgeInWorldTimeAndTheLastFillsAFreedSlot) {
  Flight f;
  for (double life : {0.5, 2.0, 0.2, 3.0}) {
    LocalFx fx;
    fx.vx = 1.0;
    fx.life = fx.maxLife = life;
    fx.size = life;
    f.scene.fx.push_back(fx);
  }
  LocalInput warp;
  warp.warp = true;
  f.step(warp, 0.01);  // 0.6 world seconds
  ASSERT_EQ(f.scene.fx.size(), 2u);
  EXPECT_EQ(f.scene.fx[0].size, 3.0);  // the last moved into slot 0 and aged too
  EXPECT_NEAR(f.scene.fx[0].life, 2.4, 1e-12);
  EXPECT_EQ(f.scene.fx[1].size, 2.0);
  EXPECT_NEAR(f.scene.fx[1].x, 0.6, 1e-12);
}

TEST(LocalFlightStep, AlertTimersRunInRealTimeAndTheShieldIsWrittenBack) {
  Flight f;
  f.scene.alert = "SHIELD";
  f.scene.alertTimer = 0.05;
  f.scene.tradeAlertCooldown = 1.0;
  f.scene.shield = 11.0;
  f.scene.shieldRegenDelay = 5.0;
  LocalInput warp;
  warp.warp = true;
  f.step(warp, 0.1);
  EXPECT_EQ(f.scene.alertTimer, 0.0);
  EXPECT_NEAR(f.scene.tradeAlertCooldown, 0.9, 1e-12);
  EXPECT_DOUBLE_EQ(f.game.shieldFraction, 0.5);

  f.scene.maxShield = 0.0;  // nothing to write
  f.game.shieldFraction = 0.3;
  f.step(0.1);
  EXPECT_EQ(f.game.shieldFraction, 0.3);
}

// ---- shared rules ----------------------------------------------------------------------------

TEST(LocalFlightRules, ShieldedDamage) {
  struct Case {
    double shield, hull, damage;
    double wantShield, wantHull, wantDelay;
    bool hullHit, destroyed;
  };
  const Case cases[] = {
      {10, 60, 5, 5, 60, 3, false, false},     // all on the shield
      {10, 60, 15, 0, 55, 3, true, false},     // the rest on the hull
      {0, 5, 5, 0, 0, 3, true, true},          // down to exactly 0
      {0, 0, 5, 0, -5, 3, true, false},        // already down: not destroyed twice
      {10, 60, 0, 10, 60, 1, false, false},    // nothing
      {10, 60, -3, 10, 60, 1, false, false},   // negative: nothing
      {10, 60, NaN, 10, 60, 1, false, false},  // not a number: nothing
      // A hull down at the bottom of what a save keeps, hit by guns at the top
      // of theirs, stays there.
      {0, -NUMBER_LIMIT, NUMBER_LIMIT, 0, -NUMBER_LIMIT, 3, true, false},
      {0, -0.6 * NUMBER_LIMIT, NUMBER_LIMIT, 0, -NUMBER_LIMIT, 3, true, false},
  };
  for (const Case& c : cases) {
    double shield = c.shield, hull = c.hull, delay = 1.0;
    const LocalDamage d = localShieldedDamage(shield, hull, delay, c.damage);
    EXPECT_EQ(shield, c.wantShield) << c.damage;
    EXPECT_EQ(hull, c.wantHull) << c.damage;
    EXPECT_EQ(delay, c.wantDelay) << c.damage;
    EXPECT_EQ(d.hullHit, c.hullHit) << c.damage;
    EXPECT_EQ(d.destroyed, c.destroyed) << c.damage;
  }
}

TEST(LocalFlightRules, SeedTermsTruncateTowardZeroAndKeepTheLow32Bits) {
  struct Case {
    double value;
    std::uint32_t term;
  };
  const Case cases[] = {
      {0.0, 0u},           {1.9, 1u},          {-1.9, 0xFFFFFFFFu},  {4294967301.0, 5u},
      {-9223372036854775808.0, 0u}, {9223372036854775808.0, 0u}, {1e300, 0u}, {NaN, 0u}, {-INF, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(localSeedTerm(c.value), c.term) << c.value;
  EXPECT_EQ(localSalt(0), 0u);
  EXPECT_EQ(localSalt(3), 3u * 0x9E3779B1u);  // wraps at 32 bits
  LocalScene s;
  s.time = 2.5;
  s.fx.resize(2);
  EXPECT_EQ(localHitSeed(s, -1.0, 2.0, -3.5), localSalt(2) ^ 2500u ^ 17u);
}

TEST(LocalFlightRules, PrivateGeneratorsAreTheStandardMersenneTwisterOutputForOutput) {
  // Short draws (a burst of sparks) and long ones across several blocks.
  for (std::uint32_t seed : {0u, 1u, 42u, 5489u, 0x9E3779B1u, 0xFFFFFFFFu}) {
    for (int count : {1, 48, 227, 228, 623, 624, 625, 2000}) {
      LocalRandom mine(seed);
      std::mt19937 standard(seed);
      for (int i = 0; i < count; ++i) ASSERT_EQ(mine.raw(), standard()) << seed << " output " << i;
    }
  }
  // A copy taken mid-block carries on alone.
  LocalRandom a(7u);
  for (int i = 0; i < 100; ++i) a.raw();
  LocalRandom b = a;
  std::mt19937 standard(7u);
  standard.discard(100);
  for (int i = 0; i < 700; ++i) {
    const std::uint32_t want = standard();
    ASSERT_EQ(a.raw(), want);
    ASSERT_EQ(b.raw(), want);
  }
}

TEST(LocalFlightRules, SparkBurstDrawsItsRecipeAndStopsAtTheEffectCap) {
  LocalScene s;
  localSparkBurst(s, 1234u, 1, 2, 3, 2, {1, 2, 3, 4});
  ASSERT_EQ(s.fx.size(), 2u);
  LocalRandom r(1234u);
  for (const LocalFx& f : s.fx) {
    const double sp = 12 + 46 * r.unit();
    const double vx = (2 * r.unit() - 1) * sp;
    const double vy = (2 * r.unit() - 1) * sp;
    const double vz = (2 * r.unit() - 1) * sp * 0.5;
    const double size = 0.9 * r.unit() + 0.8;
    const double life = 0.14 * r.unit() + 0.1;
    EXPECT_EQ(f.kind, LocalFxKind::Flash);
    EXPECT_EQ((LocalVec{f.x, f.y, f.z}), (LocalVec{1, 2, 3}));
    EXPECT_EQ((LocalVec{f.vx, f.vy, f.vz}), (LocalVec{vx, vy, vz}));
    EXPECT_EQ(f.size, size);
    EXPECT_EQ(f.life, life);
    EXPECT_EQ(f.maxLife, life);
    EXPECT_EQ(f.color, (LocalRgba{1, 2, 3, 4}));
  }

  s.fx.resize(LOCAL_MAX_FX - 1);
  localSparkBurst(s, 1u, 0, 0, 0, 4, {255, 255, 255, 255});
  EXPECT_EQ(s.fx.size(), LOCAL_MAX_FX);
  const std::uint64_t seeded = localGeneratorsSeeded();
  localSparkBurst(s, 1u, 0, 0, 0, 4, {255, 255, 255, 255});
  EXPECT_EQ(s.fx.size(), LOCAL_MAX_FX);
  EXPECT_EQ(localGeneratorsSeeded(), seeded);  // nothing fits: no generator
}

TEST(LocalFlightStep, AFullEffectListRefusesTheMuzzleGlowButTheShotLeaves) {
  Flight f;
  LocalFx old;
  old.life = old.maxLife = 100.0;
  f.scene.fx.assign(LOCAL_MAX_FX, old);
  f.step(with(&LocalInput::fire), 0.01);
  EXPECT_EQ(f.scene.projectiles.size(), 1u);
  EXPECT_EQ(f.scene.fx.size(), LOCAL_MAX_FX);
  EXPECT_EQ(f.countFx(LocalFxKind::Glow), 0);
}

// ---- a whole built scene ------------------------------------------------------------------------

Game builtWorld() {
  Game g;
  g.seed = 42;
  for (int i = 0; i < 3; ++i) {
    ClusterStar s(10.0 * i, 0, 0, "VESTA-" + std::to_string(i));
    s.population = 2e7;
    s.qcSourceFactor = 0.7;
    g.cluster.stars.push_back(s);
  }
  Ship ship("Hauler", 0, 0, 0, 0.3, 0);
  g.agents.emplace_back("player", ship);
  g.playerAgent = 0;
  return g;
}

// A scripted flight through a built scene: thrusting, turning, firing, warp
// on and off, TAB and dock presses, with craft shots aimed at the ship.
uint64_t scriptedFlight(Game& g, LocalScene& scene, int frames) {
  buildLocalScene(g, 1, scene);
  for (int i = 0; i < frames; ++i) {
    LocalInput in;
    in.thrust = i % 50 < 30;
    in.yawLeft = i % 70 < 10;
    in.pitchUp = i % 90 > 80;
    in.fire = i % 3 == 0;
    in.warp = i % 40 > 30;
    in.lockTarget = i % 25 == 0;
    in.dock = i % 60 == 0;
    in.mouseDx = 0.001 * (i % 7);
    if (i % 5 == 0) {
      LocalProjectile p;
      p.x = scene.position[0] + 30 * scene.forward[0];
      p.y = scene.position[1] + 30 * scene.forward[1];
      p.z = scene.position[2] + 30 * scene.forward[2];
      p.vx = -520 * scene.forward[0];
      p.vy = -520 * scene.forward[1];
      p.vz = -520 * scene.forward[2];
      p.damage = 9;
      p.owner = 1;
      scene.projectiles.push_back(p);
    }
    updateLocalScene(g, scene, in, 1.0 / 60 + 0.002 * (i % 5));
  }
  return sceneHash(scene);
}

TEST(LocalFlightStep, EqualScenesAndInputsGiveEqualScenesAndTheGameRngIsUntouched) {
  Game a = builtWorld();
  Game b = builtWorld();
  const double hull = a.agents[0].ship.hull;
  LocalScene sa, sb;
  const std::mt19937 before = rng;
  const uint64_t ha = scriptedFlight(a, sa, 400);
  EXPECT_EQ(rng, before);
  const uint64_t hb = scriptedFlight(b, sb, 400);
  EXPECT_EQ(ha, hb);
  EXPECT_EQ(a.agents[0].ship.hull, b.agents[0].ship.hull);
  EXPECT_EQ(a.shieldFraction, b.shieldFraction);
  // The flight did something worth comparing.
  EXPECT_GT(sa.time, 400.0 / 60);
  EXPECT_LT(a.agents[0].ship.hull, hull);
  // The invariants hold after all of it.
  EXPECT_NEAR(std::hypot(sa.forward[0], sa.forward[1], sa.forward[2]), 1.0, 1e-12);
  EXPECT_NEAR(std::hypot(sa.up[0], sa.up[1], sa.up[2]), 1.0, 1e-12);
  EXPECT_NEAR(sa.forward[0] * sa.up[0] + sa.forward[1] * sa.up[1] + sa.forward[2] * sa.up[2], 0.0, 1e-12);
  EXPECT_LE(sa.fx.size(), LOCAL_MAX_FX);
}

}  // namespace
