#pragma once
// The local flight step: one frame of an active local scene in real seconds,
// while the strategic clock stands still. It turns and moves the player's
// ship, runs the orbits, the player's gun and shield, enemy hits, collisions
// with the star and the bodies, the exhaust, docking, target selection and
// the effects, and writes the shield left over back into the Game.
//
// The shared rules every part of the step uses live here too: shielded
// damage, the private generators, the effect cap, the spark burst and the
// swept hit test of a shot.
//
// No SDL header is included here.
#include <cstddef>
#include <cstdint>
#include <string>

#include "local/localrandom.h"
#include "local/localscene.h"

struct Game;
struct Ship;

// Advances the scene by one frame; dt is the real time since the last frame
// in seconds (negative or non-finite counts 0, more than 0.1 s counts 0.1 s).
// Returns the scene's star when the dock key is pressed this frame while a
// dockable body is in reach, otherwise -1; pressed with nothing in reach, it
// puts LOCAL_NOTHING_TO_DOCK on the alert line. A lost ship shows as
// `scene.destroyed`, not in the result.
int updateLocalScene(Game& game, LocalScene& scene, const LocalInput& input, double dt);
inline constexpr const char* LOCAL_NOTHING_TO_DOCK = "nothing to dock within reach";

// Where the 3D view's eye is: at the ship, or, once the ship is lost,
// drawing back from its wreck over 0.6 real seconds to 70 units behind it
// and a little above, so that its explosion is in sight.
LocalVec localViewPoint(const LocalScene& scene);

// Rotates (x, y, z) in place about the axis (ax, ay, az) by angle radians with
// Rodrigues' formula; the axis is used as given (not normalised).
void rodriguesRotate(double& x, double& y, double& z, double ax, double ay, double az, double angle);

// ---- shared rules ----------------------------------------------------------

// What one hit did to a ship.
struct LocalDamage {
  bool hullHit = false;    // some damage got past the shield
  bool destroyed = false;  // the hull went from above 0 to 0 or below
};

// Damage d to a ship, the player's or a craft's: the shield absorbs what it
// can, the rest comes off the hull, and the shield waits 3 s before it
// regenerates. Damage of 0 or less (or not a number) changes nothing.
LocalDamage localShieldedDamage(double& shield, double& hull, double& regenDelay, double damage);

// Seeds of the private generators are xor combinations of terms. A real term
// counts as its value truncated toward zero to 64 bits, of which the low 32
// bits are kept; a non-finite or out-of-range value counts 0.
std::uint32_t localSeedTerm(double value);
// An integer term times 0x9E3779B1, wrapping at 32 bits (effect counts and
// craft indices enter the seeds this way).
std::uint32_t localSalt(std::size_t count);
// (effect count x 0x9E3779B1) xor (1000 x scene time) xor (8|x| + 3|y| + |z|):
// the seed of the sparks of a hit at a point.
std::uint32_t localHitSeed(const LocalScene& scene, double x, double y, double z);

// A private generator for one occasion. Every random choice of the flight
// step comes from one of these, never from the game-wide rng.
LocalRandom localGenerator(std::uint32_t seed);
// How many private generators have been seeded since the program started
// (for the benchmarks and tests; main thread only).
std::uint64_t localGeneratorsSeeded();

// True while another effect may be appended (fewer than 3600 live).
bool localFxRoom(const LocalScene& scene);
// Appends the effect when there is room; false when it was refused.
bool localAddFx(LocalScene& scene, const LocalFx& fx);
// Removes effect i by moving the last effect into its slot.
void localRemoveFx(LocalScene& scene, size_t i);

// n Flash effects at one point in one colour, drawn from a generator seeded
// with `seed`; stops at the first effect the cap refuses (no generator is
// seeded when none would fit).
void localSparkBurst(LocalScene& scene, std::uint32_t seed, double x, double y, double z, int n, LocalRgba color);

// Raises the camera shake to at least `atLeast`, holding it at most 40.
void localRaiseShake(LocalScene& scene, double atLeast);
// Shows a centre alert for the given real seconds (replaces the current one).
void localShowAlert(LocalScene& scene, const std::string& text, double seconds);

// The largest of 600 and, over the bodies, distance from the origin + radius
// + 150: where ambient traffic arrives and leaves.
double localSceneRadius(const LocalScene& scene);

// The distance from p to the nearest surface: the star's (only when the scene
// has a star) and every body's; 1e9 with neither. `starNearest` tells whether
// the star is that surface (no body strictly nearer).
double localNearestSurface(const LocalScene& scene, const LocalVec& p, bool& starNearest);

// The first time (world seconds) at which the straight path p + t v meets
// the surface of the star (only when the scene has one) or of a body, from
// outside it; HUGE_VAL when it meets none. `starHit` tells whether the
// star's is that surface.
double localTimeToImpact(const LocalScene& scene, const LocalVec& p, const LocalVec& v, bool& starHit);

// How far beyond a dockable body's surface the dock key works.
inline constexpr double LOCAL_DOCK_REACH = 26.0;
// A dockable body this far or more above or below the ship has its height
// told on the approach line: the top view cannot show it.
inline constexpr double LOCAL_DOCK_HEIGHT_TOLD = 10.0;
// The approach to the nearest dockable body as the HUD shows it: that body,
// the distance still to fly into its docking reach and how far its centre
// lies above the ship (below when negative), while the ship is outside the
// reach but nearer than braking from top speed takes, with a second to
// spare. Body -1 otherwise, and for a lost ship.
struct LocalDockApproach {
  int body = -1;
  double distance = 0.0;
  double height = 0.0;
};
LocalDockApproach localDockApproach(const LocalScene& scene);

// The swept hit of a shot during one sub-step: true when the closest approach
// of the shot and its target is below `radius`, both moving in straight lines
// over the sub-step. `shotMove` and `targetMove` are how far each moved in it,
// the positions those they reached. A shot that ends within the radius always
// hits, so a fast shot cannot jump over a small target between two sub-steps.
bool localSweptHit(const LocalVec& shotEnd, const LocalVec& shotMove, const LocalVec& targetEnd,
                   const LocalVec& targetMove, double radius);

// The player's agent is a valid index into the Game's agents.
bool localPlayerValid(const Game& game);
// The player's ship; null when the player's agent is not valid.
Ship* localPlayerShip(Game& game);
