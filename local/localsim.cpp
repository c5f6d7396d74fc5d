#include "local/localsim.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game.h"
#include "local/localcraft.h"
#include "local/localmining.h"
#include "world/limits.h"
#include "world/ship.h"

namespace {

constexpr double WARP_FACTOR = 60.0;
constexpr double MAX_REAL_STEP = 0.1;
constexpr double SUB_STEP = 0.05;
constexpr int MAX_SUB_STEPS = 64;
constexpr double TURN_RATE = 2.4;           // radians per real second
constexpr double SHIELD_REGEN = 7.0;        // points per world second
constexpr double SHIELD_WAIT = 3.0;         // seconds after a hit
constexpr double PLAYER_FIRE_COOLDOWN = 0.1;
constexpr double PLAYER_HIT_RADIUS = 5.0;
constexpr double WARNING_LOOKAHEAD = 0.05;    // seconds ahead for the closing rate
constexpr double WARNING_TIME = 1.5;          // real seconds to impact
constexpr double DOCK_REACH = LOCAL_DOCK_REACH;
constexpr std::uint32_t GOLDEN = 0x9E3779B1u;

std::uint64_t generatorsSeeded = 0;

double length(const LocalVec& a) { return std::sqrt(localDot(a, a)); }
double distance(const LocalVec& a, double x, double y, double z) {
  const double dx = a[0] - x;
  const double dy = a[1] - y;
  const double dz = a[2] - z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The frame's two steps: the real one (clocks of animation, turning) and the
// world one (scaled by warp: motion, weapons, world timers).
struct Steps {
  double real = 0.0;
  double world = 0.0;
};

bool playerTargetable(const Game& game, const LocalScene& scene) {
  return localPlayerValid(game) && !scene.destroyed;
}

// The time step and warp; the real clock, shake and hit flash.
Steps advanceClocks(LocalScene& scene, const LocalInput& input, double dt) {
  scene.warp = input.warp;
  if (!std::isfinite(dt)) dt = 0.0;
  Steps s;
  if (dt >= 0.0) s.real = std::min(dt, MAX_REAL_STEP);
  s.world = input.warp ? s.real * WARP_FACTOR : s.real;
  scene.realTime += s.real;
  if (dt >= 0.0) {
    scene.shake *= std::max(0.0, 1.0 - 7.0 * s.real);
    if (scene.shake < 0.1) scene.shake = 0.0;
  }
  scene.hitFlash = std::max(0.0, scene.hitFlash - s.real);
  return s;
}

void normalise(LocalVec& v, double len) {
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

// Removes from v its component along the unit vector f.
void removeAlong(LocalVec& v, const LocalVec& f) {
  const double d = localDot(v, f);
  v[0] -= d * f[0];
  v[1] -= d * f[1];
  v[2] -= d * f[2];
}

// Yaw, pitch and roll in real time, then forward and up made an
// orthonormal pair again.
void turnShip(LocalScene& scene, const LocalInput& input, double realStep) {
  LocalVec& f = scene.forward;
  LocalVec& u = scene.up;
  const LocalVec nose = f;  // pitch turns about the nose before the yaw
  const double a = TURN_RATE * realStep;

  const double yaw = (input.yawLeft ? a : 0.0) - (input.yawRight ? a : 0.0) - input.mouseDx;
  if (yaw != 0.0) rodriguesRotate(f[0], f[1], f[2], u[0], u[1], u[2], yaw);

  const double pitch = (input.pitchUp ? a : 0.0) - (input.pitchDown ? a : 0.0) + input.mouseDy;
  if (pitch != 0.0) {
    const double ax = nose[1] * u[2] - nose[2] * u[1];
    const double ay = nose[2] * u[0] - nose[0] * u[2];
    const double az = nose[0] * u[1] - nose[1] * u[0];
    rodriguesRotate(f[0], f[1], f[2], ax, ay, az, pitch);
    rodriguesRotate(u[0], u[1], u[2], ax, ay, az, pitch);
  }

  const double roll = (input.rollRight ? a : 0.0) - (input.rollLeft ? a : 0.0);
  if (roll != 0.0) rodriguesRotate(u[0], u[1], u[2], f[0], f[1], f[2], roll);

  // Written as !(len >= tiny) so that a vector gone non-finite takes the
  // fallback too.
  const double fl = length(f);
  if (!(fl >= 1e-9)) {
    f = {1.0, 0.0, 0.0};
  } else {
    normalise(f, fl);
  }
  removeAlong(u, f);
  double ul = length(u);
  if (!(ul >= 1e-9)) {
    u = std::abs(f[0]) < 0.9 ? LocalVec{1.0, 0.0, 0.0} : LocalVec{0.0, 1.0, 0.0};
    removeAlong(u, f);
    ul = length(u);
  }
  normalise(u, ul);
}

// Bodies on their orbits for the scene clock before this frame's
// advance; rocks orbit and spin in world time, shattering ones break up in
// real time.
void moveOrbits(LocalScene& scene, const Steps& steps) {
  for (LocalBody& b : scene.bodies) localPlaceBody(scene.bodies, b, scene.time);
  for (LocalRock& r : scene.rocks) {
    if (r.destroyed) continue;
    if (r.breakTimer > 0.0) {
      r.breakTimer += steps.real;
      if (r.breakTimer >= 1.1) {
        r.destroyed = true;
        continue;
      }
    }
    r.orbitAngle += r.orbitSpeed * steps.world;
    r.spinAngle += r.spinSpeed * steps.world;
    r.x = r.orbitRadius * std::cos(r.orbitAngle);
    r.y = r.orbitRadius * std::sin(r.orbitAngle);
  }
}

// The player's shield and gun.
void shieldAndGun(Game& game, LocalScene& scene, const LocalInput& input, double worldStep) {
  Ship* ship = localPlayerShip(game);
  if (!ship) {
    scene.fireCooldown -= worldStep;
    return;
  }
  if (scene.shieldRegenDelay > 0.0) {
    scene.shieldRegenDelay -= worldStep;
  } else {
    scene.shield = std::min(scene.shield + SHIELD_REGEN * worldStep, scene.maxShield);
  }
  scene.fireCooldown -= worldStep;
  if (!input.fire || scene.fireCooldown > 0.0 || scene.destroyed) return;

  const LocalVec& p = scene.position;
  const LocalVec& v = scene.velocity;
  const LocalVec& f = scene.forward;
  const LocalVec& u = scene.up;
  LocalProjectile shot;
  shot.x = p[0];
  shot.y = p[1];
  shot.z = p[2];
  shot.vx = v[0] + LOCAL_SHOT_SPEED * f[0];
  shot.vy = v[1] + LOCAL_SHOT_SPEED * f[1];
  shot.vz = v[2] + LOCAL_SHOT_SPEED * f[2];
  shot.life = LOCAL_SHOT_LIFE;
  shot.damage = 0.6 * ship->heavyWeapons + 0.4 * ship->lightWeapons + 2.0;
  shot.owner = 0;
  scene.projectiles.push_back(shot);
  scene.fireCooldown = PLAYER_FIRE_COOLDOWN;
  localRaiseShake(scene, 1.5);

  LocalFx glow;
  glow.kind = LocalFxKind::Glow;
  glow.x = p[0] + 5.0 * f[0] - 1.6 * u[0];
  glow.y = p[1] + 5.0 * f[1] - 1.6 * u[1];
  glow.z = p[2] + 5.0 * f[2] - 1.6 * u[2];
  glow.vx = v[0];
  glow.vy = v[1];
  glow.vz = v[2];
  glow.life = glow.maxLife = 0.05;
  glow.size = 0.8;
  glow.color = {150, 220, 255, 210};
  localAddFx(scene, glow);
}

// One sub-step of the player's motion: thrust, brake, speed limit, move.
void movePlayer(LocalScene& scene, const LocalInput& input, double h) {
  LocalVec& v = scene.velocity;
  if (input.thrust) {
    const LocalVec& f = scene.forward;
    v[0] += scene.acceleration * f[0] * h;
    v[1] += scene.acceleration * f[1] * h;
    v[2] += scene.acceleration * f[2] * h;
  }
  double s = length(v);
  if (input.brake && s > 1e-6) {
    const double k = (s - std::min(scene.acceleration * h, s)) / s;
    v = {v[0] * k, v[1] * k, v[2] * k};
  }
  s = length(v);
  if (s > scene.maxSpeed && s > 1e-9) {
    const double k = scene.maxSpeed / s;
    v = {v[0] * k, v[1] * k, v[2] * k};
  }
  scene.position[0] += v[0] * h;
  scene.position[1] += v[1] * h;
  scene.position[2] += v[2] * h;
}

void moveShots(LocalScene& scene, double h) {
  for (LocalProjectile& p : scene.projectiles) {
    p.x += p.vx * h;
    p.y += p.vy * h;
    p.z += p.vz * h;
    p.life -= h;
  }
}

LocalFx explosionFx(const LocalVec& at, int kind) {
  LocalFx fx;
  fx.kind = kind;
  fx.x = at[0];
  fx.y = at[1];
  fx.z = at[2];
  return fx;
}

// The player's ship blowing up: a ring, 14 pieces of debris and, after a
// shot (not a collision), 5 puffs of smoke.
void explodeShip(LocalScene& scene, bool withSmoke) {
  if (!localFxRoom(scene)) return;
  LocalRandom random = localGenerator(localSeedTerm(1000.0 * scene.time) ^ localSalt(scene.fx.size()));
  const LocalVec& p = scene.position;
  const LocalVec& v = scene.velocity;

  LocalFx ring = explosionFx(p, LocalFxKind::Ring);
  ring.life = ring.maxLife = 1.0;
  ring.size = 30.0;
  ring.color = {255, 200, 120, 255};
  if (!localAddFx(scene, ring)) return;

  for (int i = 0; i < 14; ++i) {
    if (!localFxRoom(scene)) return;
    LocalFx d = explosionFx(p, LocalFxKind::Debris);
    const double s = 25.0 + 75.0 * random.unit();
    d.vx = v[0] + (2.0 * random.unit() - 1.0) * s;
    d.vy = v[1] + (2.0 * random.unit() - 1.0) * s;
    d.vz = v[2] + 0.6 * s * (2.0 * random.unit() - 1.0);
    d.size = 1.2 + 2.0 * random.unit();
    d.life = d.maxLife = 1.4 + 0.8 * random.unit();
    if (random.unit() < 0.5) {
      d.color = {120, 180, 255, 255};
    } else {
      const double u = random.unit();
      d.color = {255, static_cast<std::uint8_t>(160.0 + 80.0 * u), 70, 255};
    }
    localAddFx(scene, d);
  }
  if (!withSmoke) return;
  for (int i = 0; i < 5; ++i) {
    if (!localFxRoom(scene)) return;
    LocalFx s = explosionFx(p, LocalFxKind::Smoke);
    s.vx = 10.0 * (2.0 * random.unit() - 1.0);
    s.vy = 10.0 * (2.0 * random.unit() - 1.0);
    s.vz = 10.0 * (2.0 * random.unit() - 1.0);
    s.size = 4.0 + 4.0 * random.unit();
    s.life = s.maxLife = random.unit() + 2.0;
    s.color = {90, 88, 92, 160};
    localAddFx(scene, s);
  }
}

// The player's ship is lost: the explosion, a hard shake and the alert. The
// wreck drills no more, and no later alert of the scene replaces this one
// while the loss is shown.
void loseShip(LocalScene& scene, bool withSmoke, const char* alert) {
  explodeShip(scene, withSmoke);
  scene.shake = 28.0;
  localShowAlert(scene, alert, 3.0);
  scene.destroyed = true;
  scene.miningRock = -1;
}

// A ship that struck a surface stops where it struck: put back 1 unit
// outside the surface it is deepest inside (along the line from that
// sphere's centre, or straight back when it sits on the centre) and
// stopped, so that its explosion happens in sight rather than inside the
// star or the body.
void restOnStruckSurface(LocalScene& scene) {
  LocalVec& p = scene.position;
  double deepest = 0.0, cx = 0.0, cy = 0.0, cz = 0.0, radius = 0.0;
  bool found = false;
  const auto consider = [&](double x, double y, double z, double r) {
    const double d = distance(p, x, y, z) - r;
    if (d <= 0.0 && (!found || d < deepest)) found = true, deepest = d, cx = x, cy = y, cz = z, radius = r;
  };
  if (scene.hasStar && scene.star >= 0) consider(0.0, 0.0, 0.0, scene.starRadius);
  for (const LocalBody& b : scene.bodies) consider(b.x, b.y, b.z, b.radius);
  if (!found) return;
  LocalVec out{p[0] - cx, p[1] - cy, p[2] - cz};
  const double len = length(out);
  if (len > 1e-9) {
    normalise(out, len);
  } else {
    out = {-scene.forward[0], -scene.forward[1], -scene.forward[2]};
  }
  p = {cx + out[0] * (radius + 1.0), cy + out[1] * (radius + 1.0), cz + out[2] * (radius + 1.0)};
  scene.velocity = {0.0, 0.0, 0.0};
}

// Enemy shots against the player, after the shots have moved in this
// sub-step; `shipMove` is how far the ship moved in it.
void enemyShotsAtPlayer(Game& game, LocalScene& scene, const LocalVec& shipMove, double h) {
  for (LocalProjectile& shot : scene.projectiles) {
    if (!(shot.life > 0.0) || shot.owner != 1) continue;
    if (!localSweptHit({shot.x, shot.y, shot.z}, {shot.vx * h, shot.vy * h, shot.vz * h}, scene.position, shipMove,
                       PLAYER_HIT_RADIUS))
      continue;
    Ship* ship = localPlayerShip(game);
    if (!ship || scene.destroyed) {
      shot.life = -1.0;
      continue;
    }
    const LocalDamage hit = localShieldedDamage(scene.shield, ship->hull, scene.shieldRegenDelay, shot.damage);
    if (hit.hullHit) {
      scene.hitFlash = 0.6;
      localShowAlert(scene, "HULL HIT", 1.5);
      localRaiseShake(scene, 9.0);
    } else {
      localShowAlert(scene, "SHIELD", 1.0);
      localRaiseShake(scene, 4.0);
    }
    localSparkBurst(scene, localHitSeed(scene, shot.x, shot.y, shot.z), shot.x, shot.y, shot.z, 4,
                    {255, 90, 70, 255});
    if (hit.destroyed) loseShip(scene, true, "HULL BREACH");
    shot.life = -1.0;
  }
}

// The player's ship against the star and the bodies: the warning while an
// impact is less than 1.5 real seconds away, damage while inside.
void playerCollisions(Game& game, LocalScene& scene, double h) {
  Ship* ship = localPlayerShip(game);
  if (!ship || scene.destroyed) return;
  const LocalVec& p = scene.position;
  const LocalVec& v = scene.velocity;
  bool starNearest = false;
  const double dNow = localNearestSurface(scene, p, starNearest);
  bool ignored = false;
  const LocalVec ahead{p[0] + WARNING_LOOKAHEAD * v[0], p[1] + WARNING_LOOKAHEAD * v[1],
                       p[2] + WARNING_LOOKAHEAD * v[2]};
  const double dNext = localNearestSurface(scene, ahead, ignored);
  double closing = (dNow - dNext) / WARNING_LOOKAHEAD;
  if (scene.warp) closing *= WARP_FACTOR;

  if (dNow > 0.0 && closing > 1e-6 && dNow / closing < WARNING_TIME) {
    const double k = 1.0 - (dNow / closing) / WARNING_TIME;
    scene.hitFlash = std::max(scene.hitFlash, 0.8 * k);
    scene.shake = std::max(scene.shake, 15.0 * k);
    localShowAlert(scene, starNearest ? "!!! DANGER: STAR PROXIMITY !!!" : "!!! DANGER: COLLISION IMMINENT !!!", 0.2);
  } else if (dNow > 0.0) {
    // On a course into a surface the text comes early enough to brake in
    // time: while the straight path at this velocity meets it within the
    // braking time plus the same 1.5 real seconds (no flash or shake yet).
    bool starHit = false;
    const double worldPerReal = scene.warp ? WARP_FACTOR : 1.0;
    const double impact = localTimeToImpact(scene, p, v, starHit) / worldPerReal;
    const double braking = length(v) / std::max(scene.acceleration, 1e-9) / worldPerReal;
    if (impact < WARNING_TIME + braking)
      localShowAlert(scene, starHit ? "!!! DANGER: STAR PROXIMITY !!!" : "!!! DANGER: COLLISION IMMINENT !!!", 0.2);
  }
  if (dNow <= 0.0) {
    const LocalDamage hit =
        localShieldedDamage(scene.shield, ship->hull, scene.shieldRegenDelay, LOCAL_CRASH_DAMAGE_RATE * h);
    if (hit.hullHit) {
      scene.hitFlash = 1.0;
      localShowAlert(scene, "TERRAIN COLLISION", 0.5);
      localRaiseShake(scene, 12.0);
      if (hit.destroyed) {
        restOnStruckSurface(scene);
        loseShip(scene, false, "FATAL COLLISION");
      }
    }
  }
}

void removeSpentShots(LocalScene& scene) {
  auto& shots = scene.projectiles;
  for (size_t i = 0; i < shots.size();) {
    if (shots[i].life <= 0.0) {
      shots[i] = shots.back();
      shots.pop_back();
    } else {
      ++i;
    }
  }
}

// The sub-steps, at most 64 of at most 0.05 world seconds each.
void runSubSteps(Game& game, LocalScene& scene, const LocalInput& input, double worldStep) {
  static std::vector<LocalVec> craftMoves;  // main thread only; kept to spare the allocation
  const double wanted = std::ceil(worldStep / SUB_STEP);
  const int n = wanted < 1.0 ? 1 : wanted > MAX_SUB_STEPS ? MAX_SUB_STEPS : static_cast<int>(wanted);
  const double h = worldStep / n;
  for (int i = 0; i < n; ++i) {
    const LocalVec before = scene.position;
    movePlayer(scene, input, h);
    localMoveCraft(game, scene, h, craftMoves);
    moveShots(scene, h);
    enemyShotsAtPlayer(game, scene, scene.position - before, h);
    localPlayerShotsAtCraft(game, scene, craftMoves, h);
    playerCollisions(game, scene, h);
    localCraftCrashes(game, scene, h);
    removeSpentShots(scene);
  }
}

// One or two puffs of exhaust behind the ship while thrusting.
void emitExhaust(const Game& game, LocalScene& scene, const LocalInput& input) {
  if (!input.thrust || !playerTargetable(game, scene) || !localFxRoom(scene)) return;
  LocalRandom random = localGenerator(localSeedTerm(1000.0 * scene.time) ^ localSeedTerm(733.0 * scene.realTime) ^
                                      localSalt(scene.fx.size()));
  const int puffs = (random.raw() & 1u) ? 2 : 1;
  const LocalVec& p = scene.position;
  const LocalVec& v = scene.velocity;
  const LocalVec& f = scene.forward;
  for (int i = 0; i < puffs; ++i) {
    LocalFx puff;
    puff.kind = LocalFxKind::Spark;
    puff.x = p[0] - 4.0 * f[0];
    puff.y = p[1] - 4.0 * f[1];
    puff.z = p[2] - 4.0 * f[2];
    puff.vx = v[0] - 20.0 * f[0] + 12.0 * random.unit() - 6.0;
    puff.vy = v[1] - 20.0 * f[1] + 12.0 * random.unit() - 6.0;
    puff.vz = v[2] - 20.0 * f[2] + 12.0 * random.unit() - 6.0;
    puff.life = puff.maxLife = 0.5;
    puff.size = 1.2;
    puff.color = {255, 180, 90, 220};
    if (!localAddFx(scene, puff)) return;
  }
}

// The nearest dockable body within its radius + 26.
void probeDocking(LocalScene& scene) {
  scene.dockableBody = -1;
  if (scene.destroyed) return;  // a wreck docks nowhere
  double best = 0.0;
  for (size_t i = 0; i < scene.bodies.size(); ++i) {
    const LocalBody& b = scene.bodies[i];
    if (!b.dockable) continue;
    const double d = distance(scene.position, b.x, b.y, b.z);
    if (!(d <= b.radius + DOCK_REACH)) continue;
    if (scene.dockableBody < 0 || d < best) {
      scene.dockableBody = static_cast<int>(i);
      best = d;
    }
  }
}

// The craft in the target panel: the lock (TAB steps it through the
// craft) or else the nearest craft.
void selectTarget(LocalScene& scene, const LocalInput& input) {
  const int count = static_cast<int>(scene.craft.size());
  int nearest = -1;
  double best = 0.0;
  for (int i = 0; i < count; ++i) {
    const LocalCraft& c = scene.craft[static_cast<size_t>(i)];
    const double d = distance(scene.position, c.x, c.y, c.z);
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  int& lock = scene.lockedCraft;
  const bool lockValid = lock >= 0 && lock < count;
  if (input.lockTarget) {
    if (count == 0) {
      lock = -1;
    } else {
      lock = lockValid ? (lock + 1) % count : 0;
    }
    scene.targetCraft = lock;
    return;
  }
  if (!lockValid) {
    lock = -1;
    scene.targetCraft = nearest;
  } else {
    scene.targetCraft = lock;
  }
}

// Effects drift and run out in world time.
void ageEffects(LocalScene& scene, double worldStep) {
  for (size_t i = 0; i < scene.fx.size();) {
    LocalFx& f = scene.fx[i];
    f.x += f.vx * worldStep;
    f.y += f.vy * worldStep;
    f.z += f.vz * worldStep;
    f.life -= worldStep;
    if (f.life <= 0.0) {
      localRemoveFx(scene, i);  // the moved-in effect is examined next
    } else {
      ++i;
    }
  }
}

}  // namespace

LocalVec localViewPoint(const LocalScene& scene) {
  LocalVec eye = scene.position;
  if (!scene.destroyed) return eye;
  // The loss alert runs 3 real seconds: the time since the loss.
  const double pull = 70.0 * std::clamp((3.0 - scene.alertTimer) / 0.6, 0.0, 1.0);
  for (std::size_t i = 0; i < 3; ++i) eye[i] += -pull * scene.forward[i] + 0.25 * pull * scene.up[i];
  return eye;
}

void rodriguesRotate(double& x, double& y, double& z, double ax, double ay, double az, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double kdotv = ax * x + ay * y + az * z;
  const double cx = ay * z - az * y;
  const double cy = az * x - ax * z;
  const double cz = ax * y - ay * x;
  const double rx = x * c + cx * s + ax * kdotv * (1.0 - c);
  const double ry = y * c + cy * s + ay * kdotv * (1.0 - c);
  const double rz = z * c + cz * s + az * kdotv * (1.0 - c);
  x = rx;
  y = ry;
  z = rz;
}

LocalDamage localShieldedDamage(double& shield, double& hull, double& regenDelay, double damage) {
  LocalDamage out;
  if (!(damage > 0.0)) return out;
  const double absorbed = std::min(damage, shield);
  shield = std::max(shield - absorbed, 0.0);
  const double rest = damage - absorbed;
  if (rest > 0.0) {
    const bool wasAlive = hull > 0.0;
    // A hull already down takes no more than the largest number below 0: a
    // game keeps the player's hull (a file may hold one that far down), and
    // a craft's guns at the top of what a file holds would take it past it.
    hull = signedWithin(hull - rest, NUMBER_LIMIT);
    out.hullHit = true;
    out.destroyed = wasAlive && hull <= 0.0;
  }
  regenDelay = SHIELD_WAIT;
  return out;
}

std::uint32_t localSeedTerm(double value) {
  // A 64-bit signed integer holds [-2^63, 2^63); NaN fails both tests.
  constexpr double TWO_63 = 9223372036854775808.0;
  if (!(value >= -TWO_63 && value < TWO_63)) return 0u;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

std::uint32_t localSalt(std::size_t count) { return static_cast<std::uint32_t>(count) * GOLDEN; }

std::uint32_t localHitSeed(const LocalScene& scene, double x, double y, double z) {
  return localSalt(scene.fx.size()) ^ localSeedTerm(1000.0 * scene.time) ^
         localSeedTerm(8.0 * std::abs(x) + 3.0 * std::abs(y) + std::abs(z));
}

LocalRandom localGenerator(std::uint32_t seed) {
  ++generatorsSeeded;
  return LocalRandom(seed);
}

std::uint64_t localGeneratorsSeeded() { return generatorsSeeded; }

bool localFxRoom(const LocalScene& scene) { return scene.fx.size() < LOCAL_MAX_FX; }

bool localAddFx(LocalScene& scene, const LocalFx& fx) {
  if (!localFxRoom(scene)) return false;
  scene.fx.push_back(fx);
  return true;
}

void localRemoveFx(LocalScene& scene, size_t i) {
  if (i >= scene.fx.size()) return;
  scene.fx[i] = scene.fx.back();
  scene.fx.pop_back();
}

void localSparkBurst(LocalScene& scene, std::uint32_t seed, double x, double y, double z, int n, LocalRgba color) {
  if (n <= 0 || !localFxRoom(scene)) return;
  LocalRandom random = localGenerator(seed);
  for (int i = 0; i < n; ++i) {
    LocalFx f;
    f.kind = LocalFxKind::Flash;
    f.x = x;
    f.y = y;
    f.z = z;
    const double s = 12.0 + 46.0 * random.unit();
    f.vx = (2.0 * random.unit() - 1.0) * s;
    f.vy = (2.0 * random.unit() - 1.0) * s;
    f.vz = (2.0 * random.unit() - 1.0) * s * 0.5;
    f.size = 0.9 * random.unit() + 0.8;
    f.life = f.maxLife = 0.14 * random.unit() + 0.1;
    f.color = color;
    if (!localAddFx(scene, f)) return;
  }
}

void localRaiseShake(LocalScene& scene, double atLeast) {
  scene.shake = std::min(LOCAL_MAX_SHAKE, std::max(scene.shake, atLeast));
}

void localShowAlert(LocalScene& scene, const std::string& text, double seconds) {
  if (scene.destroyed && scene.alertTimer > 0.0) return;  // the loss alert stays while the wreck is shown
  scene.alert = text;
  scene.alertTimer = seconds;
}

double localSceneRadius(const LocalScene& scene) {
  double r = 600.0;
  for (const LocalBody& b : scene.bodies)
    r = std::max(r, std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z) + b.radius + 150.0);
  return r;
}

double localNearestSurface(const LocalScene& scene, const LocalVec& p, bool& starNearest) {
  double best = 1e9;
  starNearest = false;
  if (scene.hasStar && scene.star >= 0) {
    best = length(p) - scene.starRadius;
    starNearest = true;
  }
  for (const LocalBody& b : scene.bodies) {
    const double d = distance(p, b.x, b.y, b.z) - b.radius;
    if (d < best) {
      best = d;
      starNearest = false;
    }
  }
  return best;
}

double localTimeToImpact(const LocalScene& scene, const LocalVec& p, const LocalVec& v, bool& starHit) {
  starHit = false;
  const double a = localDot(v, v);
  if (!(a > 1e-18)) return HUGE_VAL;
  double best = HUGE_VAL;
  // The first time t > 0 at which p + t v lies on the sphere, from outside it.
  const auto meet = [&](double cx, double cy, double cz, double r) {
    const LocalVec oc{p[0] - cx, p[1] - cy, p[2] - cz};
    const double b = localDot(oc, v), c = localDot(oc, oc) - r * r;
    if (!(c > 0.0) || !(b < 0.0)) return HUGE_VAL;
    const double disc = b * b - a * c;
    if (!(disc >= 0.0)) return HUGE_VAL;
    return (-b - std::sqrt(disc)) / a;
  };
  if (scene.hasStar && scene.star >= 0) {
    best = meet(0.0, 0.0, 0.0, scene.starRadius);
    starHit = best < HUGE_VAL;
  }
  for (const LocalBody& b : scene.bodies) {
    const double t = meet(b.x, b.y, b.z, b.radius);
    if (t < best) {
      best = t;
      starHit = false;
    }
  }
  return best;
}

LocalDockApproach localDockApproach(const LocalScene& scene) {
  LocalDockApproach out;
  if (scene.destroyed) return out;
  double nearest = 0.0;
  for (size_t i = 0; i < scene.bodies.size(); ++i) {
    const LocalBody& b = scene.bodies[i];
    if (!b.dockable) continue;
    const double d = distance(scene.position, b.x, b.y, b.z) - b.radius - DOCK_REACH;
    if (out.body < 0 || d < nearest) {
      out.body = static_cast<int>(i);
      nearest = d;
    }
  }
  // Shown from where braking from top speed, with a second to spare,
  // still stops the ship in reach.
  const double acceleration = std::max(scene.acceleration, 1e-9);
  const double range = scene.maxSpeed * scene.maxSpeed / (2.0 * acceleration) + scene.maxSpeed * 1.0;
  if (out.body < 0 || !(nearest > 0.0) || !(nearest <= range)) return LocalDockApproach{};
  out.distance = nearest;
  out.height = scene.bodies[static_cast<size_t>(out.body)].z - scene.position[2];
  return out;
}

bool localSweptHit(const LocalVec& shotEnd, const LocalVec& shotMove, const LocalVec& targetEnd,
                   const LocalVec& targetMove, double radius) {
  const double r2 = radius * radius;
  // Where the shot ends up relative to the target, and how that relative
  // position moved during the sub-step.
  const LocalVec rel = shotEnd - targetEnd;
  const double endDist2 = localDot(rel, rel);
  if (endDist2 < r2) return true;  // the end point alone decides the plain test
  const LocalVec move = shotMove - targetMove;
  const double move2 = localDot(move, move);
  if (!(move2 > 0.0)) return false;
  // Relative position s of the way back from the end: rel - s x move, s in [0, 1].
  const double s = std::clamp(localDot(rel, move) / move2, 0.0, 1.0);
  const LocalVec closest{rel[0] - s * move[0], rel[1] - s * move[1], rel[2] - s * move[2]};
  return localDot(closest, closest) < r2;
}

bool localPlayerValid(const Game& game) { return game.validAgent(game.playerAgent); }

Ship* localPlayerShip(Game& game) {
  return localPlayerValid(game) ? &game.agents[static_cast<size_t>(game.playerAgent)].ship : nullptr;
}

int updateLocalScene(Game& game, LocalScene& scene, const LocalInput& input, double dt) {
  // 1. Time step and warp.
  const Steps steps = advanceClocks(scene, input, dt);
  // 2. Attitude.
  turnShip(scene, input, steps.real);
  // 3. Orbits, for the scene clock before this frame's advance.
  moveOrbits(scene, steps);
  // 4. The scene clock.
  scene.time += steps.world;
  // 5. Shield and gun.
  shieldAndGun(game, scene, input, steps.world);
  // 6. Where traffic arrives and leaves.
  const double sceneRadius = localSceneRadius(scene);
  // 7. Craft: timers, decisions and the convoy raid alert.
  localCraftBehaviour(game, scene, steps.real, steps.world, sceneRadius);
  // 8. Sub-steps.
  runSubSteps(game, scene, input, steps.world);
  // 9. Removal of lost and departed craft, then ambient arrivals.
  localCraftTraffic(scene, steps.world, sceneRadius);
  // 10. Exhaust.
  emitExhaust(game, scene, input);
  // 11. The mining toggle and drilling.
  localMiningStep(game, scene, input, steps.world);
  // 12. Docking probe, then the nearest minable rock.
  probeDocking(scene);
  localProbeMinableRock(scene);
  // 13. Salvage, then radio signals.
  localSalvageAndSignals(game, scene, steps.world);
  // 14. Target selection.
  selectTarget(scene, input);
  // 15. Effects.
  ageEffects(scene, steps.world);
  // 16. The shield left over, then the hulls of agent craft.
  if (scene.maxShield > 1e-9) game.shieldFraction = std::clamp(scene.shield / scene.maxShield, 0.0, 1.0);
  localWriteBackCraftHulls(game, scene);
  // 17. Alert timers, then the dock result.
  scene.alertTimer = std::max(0.0, scene.alertTimer - steps.real);
  scene.tradeAlertCooldown = std::max(0.0, scene.tradeAlertCooldown - steps.real);
  if (!input.dock) return -1;
  if (scene.dockableBody != -1) return scene.star;
  // The dock key far from anything that docks says why nothing happened (a
  // wreck takes no orders at all).
  if (!scene.destroyed) localShowAlert(scene, LOCAL_NOTHING_TO_DOCK, 2.0);
  return -1;
}
