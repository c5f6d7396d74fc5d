// The scene records: the default scene, the fixed enumeration values and the
// ring rule.
#include <gtest/gtest.h>

#include <cmath>

#include "local/localscene.h"

// Checks every field of a default-constructed scene; each index field (star, miningRock,
// dockableBody, minableRock, targetCraft, lockedCraft) starts at -1, while forward (1, 0, 0) and
// up (0, 0, 1) start as a perpendicular unit pair.
TEST(LocalSceneRecord, DefaultSceneIsInactiveWithItsStartingValues) {
  const LocalScene s;
  EXPECT_FALSE(s.active);
  EXPECT_EQ(s.star, -1);
  EXPECT_FALSE(s.hasStar);
  EXPECT_EQ(s.starRadius, 110.0);
  EXPECT_EQ(s.starColor, (LocalRgb{255, 236, 170}));
  EXPECT_EQ(s.time, 0.0);
  EXPECT_EQ(s.trafficTimer, 4.0);
  EXPECT_EQ(s.nebulaColor, (LocalRgb{0, 0, 0}));
  EXPECT_EQ(s.nebulaDensity, 0.0);
  EXPECT_TRUE(s.bodies.empty() && s.rocks.empty() && s.craft.empty() && s.projectiles.empty() && s.fx.empty() &&
              s.salvage.empty() && s.signals.empty());
  EXPECT_EQ(s.position, (LocalVec{0, 0, 0}));
  EXPECT_EQ(s.velocity, (LocalVec{0, 0, 0}));
  EXPECT_EQ(s.forward, (LocalVec{1, 0, 0}));
  EXPECT_EQ(s.up, (LocalVec{0, 0, 1}));
  EXPECT_EQ(s.fireCooldown, 0.0);
  EXPECT_EQ(s.maxSpeed, 95.0);
  EXPECT_EQ(s.acceleration, 30.0);
  EXPECT_EQ(s.shield, 0.0);
  EXPECT_EQ(s.maxShield, 0.0);
  EXPECT_EQ(s.shieldRegenDelay, 0.0);
  EXPECT_FALSE(s.destroyed);
  EXPECT_EQ(s.hitFlash, 0.0);
  EXPECT_EQ(s.minedFromRock, 0.0);
  // The braced list copies the five index fields into one loop, so each must default to -1.
  for (int index : {s.miningRock, s.dockableBody, s.minableRock, s.targetCraft, s.lockedCraft}) EXPECT_EQ(index, -1);
  EXPECT_EQ(s.detectorTier, 0);
  EXPECT_EQ(s.shake, 0.0);
  EXPECT_EQ(s.realTime, 0.0);
  EXPECT_EQ(s.alert, "");
  EXPECT_EQ(s.alertTimer, 0.0);
  EXPECT_FALSE(s.warp);
  EXPECT_EQ(s.convoyRaids, 0);
  EXPECT_EQ(s.raidAlertHold, 0.0);
  EXPECT_EQ(s.tradeAlertCooldown, 0.0);
  EXPECT_EQ(s.traderSales, 0);
}

// Changes scalars, vectors, attitude, the alert text and a lock, then assigns a fresh scene;
// LocalScene's operator== must compare the whole record for the final check to prove that nothing
// survives the reset.
TEST(LocalSceneRecord, ResetByMoveAssignmentGivesTheDefaultSceneBack) {
  LocalScene s;
  s.active = true;
  s.star = 7;
  s.bodies.emplace_back();
  s.craft.emplace_back();
  s.signals.emplace_back();
  s.forward = {0, 1, 0};
  s.alert = "HULL BREACH";
  s.lockedCraft = 0;
  s = LocalScene();
  EXPECT_EQ(s, LocalScene());
}

TEST(LocalSceneRecord, ElementRecordDefaults) {
  const LocalBody b;
  EXPECT_EQ(b.radius, 3.0);
  EXPECT_EQ(b.kind, LocalBodyKind::RockyPlanet);
  EXPECT_EQ(b.parent, -1);
  EXPECT_EQ(b.color, (LocalRgb{180, 180, 190}));
  EXPECT_FALSE(b.dockable);
  const LocalCraft c;
  EXPECT_EQ(c.role, LocalCraftRole::Civilian);
  EXPECT_EQ(c.mode, LocalCraftMode::Cruise);
  EXPECT_EQ(c.target, -1);
  EXPECT_EQ(c.routeBody, -1);
  EXPECT_EQ(c.raidedFaction, -1);
  EXPECT_FALSE(c.pirate || c.wanted);
  EXPECT_EQ(c.color, (LocalRgb{200, 200, 210}));
  const LocalSalvage pod;
  EXPECT_EQ(pod.life, 300.0);
  EXPECT_EQ(pod.color, (LocalRgb{210, 200, 140}));
  EXPECT_EQ(LocalProjectile().life, 1.2);
  EXPECT_EQ(LocalSignal().element, -1);
}

// Each enumerator converts to int through Case, so a reorder or an inserted value in any of the
// five enumerations fails here.
TEST(LocalSceneRecord, EnumerationValuesAreFixed) {
  struct Case {
    int value, expected;
  };
  const Case cases[] = {
      {LocalBodyKind::RockyPlanet, 0}, {LocalBodyKind::GasGiant, 1},    {LocalBodyKind::IcePlanet, 2},
      {LocalBodyKind::Station, 3},     {LocalBodyKind::Moon, 4},        {RockClass::Silicate, 0},
      {RockClass::Ice, 1},             {RockClass::Carbon, 2},          {RockClass::Metal, 3},
      {LocalCraftRole::Trader, 0},     {LocalCraftRole::Pirate, 1},     {LocalCraftRole::Patrol, 2},
      {LocalCraftRole::Civilian, 3},   {LocalCraftMode::Cruise, 0},     {LocalCraftMode::Attack, 1},
      {LocalCraftMode::Flee, 2},       {LocalFxKind::Flash, 0},         {LocalFxKind::Debris, 1},
      {LocalFxKind::Spark, 2},         {LocalFxKind::Ring, 3},          {LocalFxKind::Glow, 4},
      {LocalFxKind::Smoke, 5},         {LocalSignalKind::Derelict, 0},  {LocalSignalKind::SupplyCache, 1},
      {LocalSignalKind::DistressCall, 2}, {LocalSignalKind::Anomaly, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected);
}

TEST(LocalSceneRecord, RingOnlyWhenOuterExceedsInner) {
  struct Case {
    double inner, outer;
    bool ring;
  };
  // The comparison is strict: outer equal to inner (30, 30), or below it (29.9), gives no ring;
  // outer 30.001 gives one, and inner 0 with outer 5 also has a ring.
  for (const Case c : {Case{0, 0, false}, Case{30, 30, false}, Case{30, 29.9, false}, Case{30, 30.001, true},
                       Case{0, 5, true}}) {
    LocalBody b;
    b.ringInner = c.inner;
    b.ringOuter = c.outer;
    EXPECT_EQ(localBodyHasRing(b), c.ring) << c.inner << " " << c.outer;
  }
}

// The angle is phase + angularSpeed * t = 0.5 + 0.25 x 2 = 1.0; the inclination tilts the orbit
// plane about the x axis, so x stays r cos(angle) while y and z share r sin(angle) by cos and sin
// of 0.3.
TEST(LocalSceneRecord, OrbitOffsetFollowsPhaseSpeedAndInclination) {
  LocalBody b;
  b.orbitRadius = 100;
  b.phase = 0.5;
  b.angularSpeed = 0.25;
  b.inclination = 0.3;
  const LocalVec o = localOrbitOffset(b, 2.0);  // angle 1.0
  EXPECT_NEAR(o[0], 100 * std::cos(1.0), 1e-12);
  EXPECT_NEAR(o[1], 100 * std::sin(1.0) * std::cos(0.3), 1e-12);
  EXPECT_NEAR(o[2], 100 * std::sin(1.0) * std::sin(0.3), 1e-12);
}
