#pragma once
// The local flight scene: the three-dimensional view of one star system (or
// of deep space while the player's ship is between stars) as one plain value
// record, with its element records, enumerations and the per-frame input.
//
// Units: lengths in world units with the star at the origin and the system
// plane at z = 0 (+z up), speeds in units per second, angles in radians.
// Two clocks: `time` (world seconds, scaled by warp) drives orbits and world
// timers, `realTime` (unscaled seconds) drives animation. Records refer to
// each other only by int index into a vector of the scene or of the Game,
// -1 for none. Nothing of a scene is saved.
//
// No SDL header is included here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "local/localvec.h"

using LocalRgb = std::array<std::uint8_t, 3>;
using LocalRgba = std::array<std::uint8_t, 4>;

// The enumerations are plain ints with fixed values: the signal kind is drawn
// as a number 0..3 and the rock class indexes the drilling tables.
namespace LocalBodyKind {
enum : int { RockyPlanet = 0, GasGiant = 1, IcePlanet = 2, Station = 3, Moon = 4 };
}
namespace RockClass {
enum : int { Silicate = 0, Ice = 1, Carbon = 2, Metal = 3 };
}
namespace LocalCraftRole {
enum : int { Trader = 0, Pirate = 1, Patrol = 2, Civilian = 3 };
}
namespace LocalCraftMode {
enum : int { Cruise = 0, Attack = 1, Flee = 2 };
}
namespace LocalFxKind {
enum : int { Flash = 0, Debris = 1, Spark = 2, Ring = 3, Glow = 4, Smoke = 5 };
}
namespace LocalSignalKind {
enum : int { Derelict = 0, SupplyCache = 1, DistressCall = 2, Anomaly = 3 };
}

// The craft target value that stands for the player.
inline constexpr int LOCAL_TARGET_PLAYER = -1000;

// A planet, moon or station. Its position at scene time T is the parent's
// (the origin for parent -1) plus the orbit offset at angle
// a = angularSpeed x T + phase:
// (orbitRadius cos a, orbitRadius sin a cos inclination, orbitRadius sin a sin inclination).
// A moon always comes after its parent in the scene's bodies.
struct LocalBody {
  double orbitRadius = 0.0;
  double phase = 0.0;
  double angularSpeed = 0.0;
  double inclination = 0.0;
  double x = 0.0, y = 0.0, z = 0.0;
  double radius = 3.0;
  int kind = LocalBodyKind::RockyPlanet;
  int parent = -1;
  double ringInner = 0.0;
  double ringOuter = 0.0;  // a ring exists only when ringOuter > ringInner
  LocalRgb color{180, 180, 190};
  bool dockable = false;
  std::string name;

  bool operator==(const LocalBody&) const = default;
};

// True when the body carries a ring.
inline bool localBodyHasRing(const LocalBody& b) { return b.ringOuter > b.ringInner; }

// The orbit offset of a body from its parent at scene time t.
LocalVec localOrbitOffset(const LocalBody& body, double t);

// Puts a body at its orbit position for scene time t: the offset from its
// parent's current position, or from the origin when the parent is not a body
// of `bodies` (a moon's parent comes first, so it is already in place).
void localPlaceBody(const std::vector<LocalBody>& bodies, LocalBody& body, double t);

// One rock of the belt; minable while ore > 0.
struct LocalRock {
  double x = 0.0, y = 0.0, z = 0.0;  // x, y follow the orbit; z stays
  double radius = 0.0;
  double ore = 0.0;  // mass left, in the unit of Ship::cargoCapacity
  int element = 0;
  double orbitRadius = 0.0;
  double orbitAngle = 0.0;
  double orbitSpeed = 0.0;
  double spinAngle = 0.0;
  double spinSpeed = 0.0;
  LocalRgb color{0, 0, 0};
  double gloss = 0.0;
  double grade = 1.0;       // 0.02 to 2.5
  double breakTimer = 0.0;  // counts up once exhausted; gone at 1.1
  bool destroyed = false;

  bool operator==(const LocalRock&) const = default;
};

// Every other ship in the scene.
struct LocalCraft {
  double x = 0.0, y = 0.0, z = 0.0;
  double vx = 0.0, vy = 0.0, vz = 0.0;
  double waypointX = 0.0, waypointY = 0.0, waypointZ = 0.0;
  double maxSpeed = 0.0;
  double acceleration = 0.0;
  double hull = 0.0;  // dead at 0 or below
  double maxHull = 0.0;
  double shield = 0.0;
  double maxShield = 0.0;
  double shieldRegenDelay = 0.0;
  double heavyWeapons = 0.0;
  double lightWeapons = 0.0;
  double armor = 0.0;
  int faction = -1;
  int agent = -1;  // index in Game::agents; -1 = ambient, lives only in this scene
  int role = LocalCraftRole::Civilian;
  bool pirate = false;
  int mode = LocalCraftMode::Cruise;
  int target = -1;  // craft index, -1 none, LOCAL_TARGET_PLAYER
  double fireCooldown = 0.0;
  double wanderTimer = 0.0;
  double boostTimer = 0.0;
  double hitFlash = 0.0;
  int routePhase = 0;  // 0 flying to routeBody, 1 visiting it, 2 leaving
  double dwellTimer = 0.0;
  int routeBody = -1;
  // Per-frame flags, cleared at the start of every frame.
  bool underRaid = false;
  bool raiding = false;
  int raidedFaction = -1;
  bool pursuingWanted = false;
  bool wanted = false;
  double bounty = 0.0;
  LocalRgb color{200, 200, 210};
  std::string label;

  bool operator==(const LocalCraft&) const = default;
};

// One shot in flight.
// A craft that still has hull left.
inline bool localCraftLive(const LocalCraft& c) { return c.hull > 0.0; }

struct LocalProjectile {
  double x = 0.0, y = 0.0, z = 0.0;
  double vx = 0.0, vy = 0.0, vz = 0.0;
  double life = 1.2;  // seconds left
  double damage = 0.0;
  int owner = 0;  // 0 the player, 1 a craft

  bool operator==(const LocalProjectile&) const = default;
};

// One visual effect; removed when its life runs out.
struct LocalFx {
  double x = 0.0, y = 0.0, z = 0.0;
  double vx = 0.0, vy = 0.0, vz = 0.0;
  double life = 0.0;
  double maxLife = 0.0;
  double size = 0.0;  // pixels
  int kind = LocalFxKind::Flash;
  LocalRgba color{255, 255, 255, 255};

  bool operator==(const LocalFx&) const = default;
};

// One drifting cargo pod.
struct LocalSalvage {
  double x = 0.0, y = 0.0, z = 0.0;
  double vx = 0.0, vy = 0.0, vz = 0.0;
  int element = 0;
  double amount = 0.0;
  double life = 300.0;  // seconds left
  double spin = 0.0;
  LocalRgb color{210, 200, 140};

  bool operator==(const LocalSalvage&) const = default;
};

// One radio signal; its index in the scene is its bit in the star's claims.
struct LocalSignal {
  double x = 0.0, y = 0.0, z = 0.0;
  int kind = LocalSignalKind::Derelict;
  int tier = 0;  // 0..2, detection difficulty
  double strength = 0.0;
  double credits = 0.0;
  double research = 0.0;
  int element = -1;  // loot, -1 none
  double amount = 0.0;
  bool revealed = false;
  bool claimed = false;
  std::string label;

  bool operator==(const LocalSignal&) const = default;
};

// Capacities of the scene's short-lived lists.
inline constexpr size_t LOCAL_MAX_FX = 3600;
inline constexpr size_t LOCAL_MAX_SALVAGE = 200;
// Only the first 32 signals of a scene can be remembered as claimed.
inline constexpr int LOCAL_CLAIM_BITS = 32;

// Shots fly at LOCAL_SHOT_SPEED units per world second for LOCAL_SHOT_LIFE
// seconds; the camera's shake never goes past LOCAL_MAX_SHAKE.
inline constexpr double LOCAL_SHOT_SPEED = 520.0;
inline constexpr double LOCAL_SHOT_LIFE = 1.2;
inline constexpr double LOCAL_MAX_SHAKE = 40.0;
// Hull lost per world second inside a body's surface.
inline constexpr double LOCAL_CRASH_DAMAGE_RATE = 1200.0;

// The whole scene. A default-constructed scene is the default scene
// (inactive, star -1); it is reset by move-assigning a default one.
struct LocalScene {
  bool active = false;
  int star = -1;  // -1 = deep space
  bool hasStar = false;
  double starRadius = 110.0;
  LocalRgb starColor{255, 236, 170};
  double time = 0.0;  // world seconds
  double trafficTimer = 4.0;
  LocalRgb nebulaColor{0, 0, 0};
  double nebulaDensity = 0.0;  // 0, or 0.25 to below 0.7
  std::vector<LocalBody> bodies;  // planets, then the station, then moons
  std::vector<LocalRock> rocks;
  std::vector<LocalCraft> craft;
  std::vector<LocalProjectile> projectiles;
  std::vector<LocalFx> fx;
  std::vector<LocalSalvage> salvage;
  std::vector<LocalSignal> signals;
  LocalVec position{0.0, 0.0, 0.0};
  LocalVec velocity{0.0, 0.0, 0.0};
  LocalVec forward{1.0, 0.0, 0.0};
  LocalVec up{0.0, 0.0, 1.0};
  double fireCooldown = 0.0;
  double maxSpeed = 95.0;
  double acceleration = 30.0;
  double shield = 0.0;
  double maxShield = 0.0;
  double shieldRegenDelay = 0.0;
  bool destroyed = false;
  double hitFlash = 0.0;
  int miningRock = -1;
  double minedFromRock = 0.0;
  int dockableBody = -1;
  int minableRock = -1;
  int targetCraft = -1;
  int lockedCraft = -1;
  int detectorTier = 0;  // 0..2
  double shake = 0.0;
  double realTime = 0.0;  // unscaled seconds since the scene began
  std::string alert;
  double alertTimer = 0.0;
  bool warp = false;
  int convoyRaids = 0;
  double raidAlertHold = 0.0;
  double tradeAlertCooldown = 0.0;
  int traderSales = 0;

  bool operator==(const LocalScene&) const = default;
};

// What the main loop hands local flight each frame.
struct LocalInput {
  bool thrust = false;      // W
  bool brake = false;       // S
  bool yawLeft = false;     // A
  bool yawRight = false;    // D
  bool pitchUp = false;     // R
  bool pitchDown = false;   // F
  bool rollLeft = false;    // Q
  bool rollRight = false;   // E
  bool fire = false;        // Space, left mouse in the view, or the fire button
  bool warp = false;        // either Shift
  bool toggleMining = false;  // one frame: M or the mining button
  bool dock = false;          // one frame: K or the dock button
  bool lockTarget = false;    // one frame: TAB or the lock button
  double mouseDx = 0.0;  // radians, subtracted from yaw
  double mouseDy = 0.0;  // radians, added to pitch

  bool operator==(const LocalInput&) const = default;
};
