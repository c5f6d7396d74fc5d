// Craft behaviour and traffic: the decisions of every craft, steering,
// crashes, route visits with station sales, arrivals and departures, and
// the write-back of agent hulls.
#include "local/localcraft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/game.h"
#include "game/trade.h"
#include "local/localcraft_internal.h"
#include "local/localsim.h"

using localcraft::dist2;
using localcraft::R1400;
using localcraft::R750;

namespace {

// Squared radii, compared with dist2. Pirates within 380 alarm civil craft, and a pirate within
// 260 of a civil craft draws a patrol's pursuit.
constexpr double R380 = 380.0 * 380.0;
constexpr double R260 = 260.0 * 260.0;
// Plain distances, compared with the square-rooted d in engage. Beyond 95 a craft flies straight
// at its target, inside 95 it circles at 70, and it fires only under 150.
constexpr double FIRING_RANGE = 150.0;
constexpr double CLOSING_RANGE = 95.0;
constexpr double CIRCLING = 70.0;
// How far straight away from the threat fleeFrom puts the escape waypoint.
constexpr double FLIGHT = 400.0;
// keepClear acts only within this distance of a surface.
constexpr double SURFACE_CLEARANCE = 20.0;
// Ambient arrivals stop while the scene holds this many craft of any role, live or not.
constexpr int MAX_AMBIENT = 10;

// Crash deaths counted per craft mode index 0 to 2 across all scenes; localCrashDeaths reads them.
std::uint64_t crashDeaths[3] = {0, 0, 0};


// Which patrols are busy (a live wanted pirate within 1400) during one
// behaviour pass; worked out again after a kill or a new wanted pirate.
struct BusyPatrols {
  std::vector<char> busy;
  bool stale = true;

  // The cache is rebuilt on the first query after it goes stale. It is sized to the craft count at
  // that moment, and any index beyond that size answers false.
  bool operator()(const LocalScene& scene, int i) {
    if (stale) {
      busy.assign(scene.craft.size(), 0);
      for (size_t k = 0; k < scene.craft.size(); ++k) busy[k] = localBusyPatrol(scene, static_cast<int>(k));
      stale = false;
    }
    return i >= 0 && static_cast<size_t>(i) < busy.size() && busy[static_cast<size_t>(i)];
  }
};

// The nearest craft to craft `from` strictly within r2 that passes `pick`;
// ties go to the lower index; the craft itself and dead craft are skipped.
template <class Pick>
int nearest(const LocalScene& scene, int from, double r2, Pick pick) {
  const LocalCraft& c = scene.craft[static_cast<size_t>(from)];
  int best = -1;
  double bestD = r2;
  for (size_t k = 0; k < scene.craft.size(); ++k) {
    const LocalCraft& o = scene.craft[k];
    if (static_cast<int>(k) == from || !localCraftLive(o)) continue;
    const double d = dist2(c, o);
    // The distance is tested before `pick`, so the costly nested picks run only for craft nearer
    // than the current best.
    if (d < bestD && pick(static_cast<int>(k), o)) {
      best = static_cast<int>(k);
      bestD = d;
    }
  }
  return best;
}

// Any live craft other than `from` within r2 that passes `pick`.
template <class Pick>
bool anyWithin(const LocalScene& scene, int from, double r2, Pick pick) {
  const LocalCraft& c = scene.craft[static_cast<size_t>(from)];
  for (size_t k = 0; k < scene.craft.size(); ++k) {
    const LocalCraft& o = scene.craft[k];
    if (static_cast<int>(k) != from && localCraftLive(o) && dist2(c, o) < r2 && pick(static_cast<int>(k), o)) return true;
  }
  return false;
}

bool isPirate(const LocalCraft& o) { return o.role == LocalCraftRole::Pirate; }
// Only Trader and Civilian count as civil; pirates and patrols never do.
bool isCivil(const LocalCraft& o) { return o.role == LocalCraftRole::Trader || o.role == LocalCraftRole::Civilian; }

// Fleeing boosts for 2 seconds, which speedLimit turns into 1.8 times top speed. A craft sitting
// exactly on the threat flees along +x.
void fleeFrom(LocalCraft& c, double qx, double qy, double qz) {
  c.mode = LocalCraftMode::Flee;
  c.target = -1;
  if (c.role == LocalCraftRole::Patrol) c.pursuingWanted = false;
  c.boostTimer = 2.0;
  double dx = c.x - qx, dy = c.y - qy, dz = c.z - qz;
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (len > 1e-6) {
    dx /= len, dy /= len, dz /= len;
  } else {
    dx = 1.0, dy = 0.0, dz = 0.0;
  }
  c.waypointX = c.x + FLIGHT * dx;
  c.waypointY = c.y + FLIGHT * dy;
  c.waypointZ = c.z + FLIGHT * dz;
}

// The next body of a route: each body may become the any pick, each
// dockable one the dock pick, which wins; -1 without bodies.
int pickRouteBody(const LocalScene& scene, LocalRandom& random) {
  int any = -1;
  int dock = -1;
  std::uint32_t dockSeen = 0;
  for (size_t k = 0; k < scene.bodies.size(); ++k) {
    // Reservoir sampling: body k replaces `any` with chance 1/(k+1), and the n-th dockable body
    // replaces `dock` with chance 1/n. Each pick is therefore uniform among its kind. It draws
    // once per body plus once per dockable body.
    if (random.raw() % static_cast<std::uint32_t>(k + 1) == 0) any = static_cast<int>(k);
    if (scene.bodies[k].dockable) {
      ++dockSeen;
      if (random.raw() % dockSeen == 0) dock = static_cast<int>(k);
    }
  }
  // A dockable body is always preferred when there is one; `any` matters only when no body is
  // dockable.
  return dock >= 0 ? dock : any;
}

bool validBody(const LocalScene& scene, int b) { return b >= 0 && static_cast<size_t>(b) < scene.bodies.size(); }

// The trader's sale at the station it reached; the alert names the entry
// the sale lowered or removed.
void sellAtStation(Game& game, LocalScene& scene, const LocalCraft& c) {
  if (c.role != LocalCraftRole::Trader || !game.validAgent(c.agent) || scene.star < 0) return;
  const auto& hold = game.agents[static_cast<size_t>(c.agent)].ship.cargo;
  if (hold.empty()) return;
  // The hold is copied before the sale so it can be compared afterwards. The first index whose
  // entry vanished or changed names the sale, and the front entry is the fallback.
  const std::vector<Resource> before = hold;
  if (!localDockSellCargo(game, c.agent, scene.star)) return;
  const auto& after = game.agents[static_cast<size_t>(c.agent)].ship.cargo;
  std::string sold = before.front().name;
  for (size_t k = 0; k < before.size(); ++k) {
    if (k >= after.size() || after[k].name != before[k].name || after[k].amount != before[k].amount) {
      sold = before[k].name;
      break;
    }
  }
  scene.traderSales += 1;
  // Every sale resets the 5-second cooldown, so steady trading keeps the alert quiet, and an alert
  // already on screen is never replaced.
  if (scene.tradeAlertCooldown <= 0.0 && scene.alertTimer <= 0.0) localShowAlert(scene, "TRADER SOLD " + sold, 2.5);
  scene.tradeAlertCooldown = 5.0;
}

// Cruising: the pirate's wander, the route of everyone else.
void cruise(Game& game, LocalScene& scene, int i, double worldStep, double sceneRadius) {
  // Route phases: 0 flies to routeBody, 1 dwells beside it, and 2 leaves the scene; craft without
  // an agent take phase 2. Pirates ignore phases and wander.
  LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  c.mode = LocalCraftMode::Cruise;
  c.target = -1;
  if (c.role == LocalCraftRole::Patrol) c.pursuingWanted = false;
  const std::uint32_t salt = localSalt(static_cast<size_t>(i));
  if (c.role == LocalCraftRole::Pirate) {
    // A pirate keeps its waypoint until wanderTimer runs out, then picks a fresh one for 6 to 14
    // seconds.
    if (c.wanderTimer > 0.0) return;
    // The index salt makes craft deciding in the same step draw different values.
    LocalRandom random = localGenerator(localSeedTerm(scene.time) ^ salt);
    if (scene.bodies.empty()) {
      c.waypointX = 1600.0 * random.unit() - 800.0;
      c.waypointY = 1600.0 * random.unit() - 800.0;
      c.waypointZ = 1600.0 * random.unit() - 800.0;
    } else {
      const LocalBody& b = scene.bodies[random.raw() % scene.bodies.size()];
      c.waypointX = b.x, c.waypointY = b.y, c.waypointZ = b.z;
    }
    c.wanderTimer = 6.0 + 8.0 * random.unit();
    return;
  }
  if (c.routePhase == 0) {
    bool arrived;
    if (validBody(scene, c.routeBody)) {
      const LocalBody& b = scene.bodies[static_cast<size_t>(c.routeBody)];
      c.waypointX = b.x, c.waypointY = b.y, c.waypointZ = b.z;
      // A craft arrives within radius + 26 of a body's centre, so within 126 for a radius of 100.
      // Without a valid body it must get within 30 of the waypoint.
      arrived = std::sqrt(dist2(c.x, c.y, c.z, b.x, b.y, b.z)) < b.radius + 26.0;
    } else {
      arrived = dist2(c.x, c.y, c.z, c.waypointX, c.waypointY, c.waypointZ) < 30.0 * 30.0;
    }
    if (!arrived) return;
    LocalRandom random = localGenerator(localSeedTerm(13.0 * scene.time + 3.0) ^ salt);
    c.routePhase = 1;
    c.dwellTimer = 3.0 + 6.0 * random.unit();
    // Arrival cuts speed to 15% so the craft settles into its dwell instead of overshooting.
    c.vx *= 0.15, c.vy *= 0.15, c.vz *= 0.15;
    sellAtStation(game, scene, c);
    return;
  }
  if (c.routePhase != 1) return;  // leaving: fly on to the exit point
  if (validBody(scene, c.routeBody)) {
    const LocalBody& b = scene.bodies[static_cast<size_t>(c.routeBody)];
    // Dwell points are spread by index: angle 1.3*i radians, 12 beyond the surface, and 4 above or
    // below by index parity.
    const double a = 1.3 * i;
    c.waypointX = b.x + (12.0 + b.radius) * std::cos(a);
    c.waypointY = b.y + (12.0 + b.radius) * std::sin(a);
    c.waypointZ = b.z + (i % 2 != 0 ? 4.0 : -4.0);
  }
  c.dwellTimer -= worldStep;
  if (c.dwellTimer > 0.0) return;
  LocalRandom random = localGenerator(localSeedTerm(7.0 * scene.time + 11.0) ^ salt);
  // Only craft without an agent may leave, with a 30% chance at each dwell end; craft with an
  // agent always start a new leg. The exit point lies 120 beyond the scene radius, and
  // localCraftTraffic removes a leaver once it is 60 beyond.
  if (c.agent < 0 && random.unit() < 0.3) {
    const double a = 2.0 * std::numbers::pi * random.unit();
    c.waypointX = (sceneRadius + 120.0) * std::cos(a);
    c.waypointY = (sceneRadius + 120.0) * std::sin(a);
    c.waypointZ = (random.unit() - 0.5) * sceneRadius * 0.3;
    c.routePhase = 2;
    c.routeBody = -1;
    c.boostTimer = 1.5;
    for (int k = 0; k < 4; ++k) {
      LocalFx puff;
      puff.kind = LocalFxKind::Smoke;
      puff.x = c.x, puff.y = c.y, puff.z = c.z;
      puff.vx = 10.0 * (random.unit() - 0.5);
      puff.vy = 10.0 * (random.unit() - 0.5);
      puff.vz = 6.0 * (random.unit() - 0.5);
      puff.size = 2.0 + 2.0 * random.unit();
      puff.life = puff.maxLife = 0.8 + 0.6 * random.unit();
      puff.color = {120, 160, 200, 150};
      localAddFx(scene, puff);
    }
    return;
  }
  c.routePhase = 0;
  c.routeBody = pickRouteBody(scene, random);
  if (validBody(scene, c.routeBody)) {
    const LocalBody& b = scene.bodies[static_cast<size_t>(c.routeBody)];
    c.waypointX = b.x, c.waypointY = b.y, c.waypointZ = b.z;
  }
}

// Engaging a craft or attacking the player (target LOCAL_TARGET_PLAYER);
// true when the craft's fire destroyed a craft.
bool engage(Game& game, LocalScene& scene, int i, int target) {
  LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  const bool atPlayer = target == LOCAL_TARGET_PLAYER;
  double tx, ty, tz;
  if (atPlayer) {
    tx = scene.position[0], ty = scene.position[1], tz = scene.position[2];
  } else {
    const LocalCraft& t = scene.craft[static_cast<size_t>(target)];
    tx = t.x, ty = t.y, tz = t.z;
  }
  // Below 30% hull the craft flees instead, for example at 11 of 40 hull. A zero maxHull never
  // flees.
  if (c.maxHull > 1e-6 && c.hull < 0.3 * c.maxHull) {
    fleeFrom(c, tx, ty, tz);
    return false;
  }
  c.mode = LocalCraftMode::Attack;
  c.target = target;
  // A patrol that turns on the player stops counting as a pursuer of wanted pirates.
  if (atPlayer && c.role == LocalCraftRole::Patrol) c.pursuingWanted = false;
  // These raid flags are cleared at the start of every behaviour pass, so underRaid and raiding
  // describe only the current pass.
  if (!atPlayer && c.role == LocalCraftRole::Pirate) {
    LocalCraft& t = scene.craft[static_cast<size_t>(target)];
    t.underRaid = true;
    c.raiding = true;
    c.raidedFaction = t.faction;
  }
  const double dx = tx - c.x, dy = ty - c.y, dz = tz - c.z;
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (d > CLOSING_RANGE) {
    c.waypointX = tx, c.waypointY = ty, c.waypointZ = tz;
  } else {
    // Circle: d x (0, 0, 1), or d x (0, 1, 0) when d points along z.
    double px = dy, py = -dx, pz = 0.0;
    double len = std::sqrt(px * px + py * py);
    // The negated test also catches NaN. When d points along z, the cross product with the y axis
    // is used instead.
    if (!(len >= 1e-6)) {
      px = -dz, py = 0.0, pz = dx;
      len = std::sqrt(px * px + pz * pz);
      // With d exactly zero, len = 1 leaves the waypoint on the target.
      if (!(len >= 1e-6)) len = 1.0;
    }
    c.waypointX = tx + CIRCLING * px / len;
    c.waypointY = ty + CIRCLING * py / len;
    c.waypointZ = tz + CIRCLING * pz / len;
  }
  // The craft fires only when its cooldown has run out and the target is within 150; otherwise
  // engaging only steers.
  if (c.fireCooldown <= 0.0 && d < FIRING_RANGE) return localcraft::craftFires(game, scene, i, target);
  return false;
}

// What one outcome of the decision is.
struct Decision {
  enum Kind { Cruise, Engage, AttackPlayer, Flee } kind = Cruise;
  int target = -1;
  // Flee decisions carry the threat's position, since the threat may be the player, who has no
  // craft index.
  double qx = 0.0, qy = 0.0, qz = 0.0;  // the threat fled from
};

Decision fleeing(const LocalCraft& threat) { return {Decision::Flee, -1, threat.x, threat.y, threat.z}; }

// The patrol's pursuit searches a to d; sets `pursuing` for a to c.
int pursuit(const LocalScene& scene, int i, BusyPatrols& busy, bool& pursuing) {
  // Searches, in order: a wanted pirate within 1400; a pirate near another busy patrol (backup); a
  // pirate within 260 of a civil craft. The last search, any pirate within 750, engages without
  // counting as pursuit.
  pursuing = true;
  int t = nearest(scene, i, R1400, [](int, const LocalCraft& o) { return isPirate(o) && o.wanted; });
  if (t >= 0) return t;
  t = nearest(scene, i, R1400, [&](int k, const LocalCraft& o) {
    return isPirate(o) && anyWithin(scene, k, R1400, [&](int q, const LocalCraft& p) {
             // q != i keeps the searching patrol from counting itself as the busy one.
             return q != i && p.role == LocalCraftRole::Patrol && busy(scene, q);
           });
  });
  if (t >= 0) return t;
  t = nearest(scene, i, R1400, [&](int k, const LocalCraft& o) {
    return isPirate(o) && anyWithin(scene, k, R260, [](int, const LocalCraft& p) { return isCivil(p); });
  });
  if (t >= 0) return t;
  pursuing = false;
  return nearest(scene, i, R750, [](int, const LocalCraft& o) { return isPirate(o); });
}

Decision decide(const Game& game, const LocalScene& scene, int i, BusyPatrols& busy, bool& pursuing) {
  const LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  const bool targetable = localPlayerValid(game) && !scene.destroyed;
  // p2 is the squared distance to the player and is compared with the same squared radii as the
  // craft.
  const double p2 = dist2(c, scene.position);
  pursuing = false;
  const auto alarm = [&] { return nearest(scene, i, R380, [](int, const LocalCraft& o) { return isPirate(o); }); };

  if (c.role == LocalCraftRole::Pirate) {
    int prey = -1;
    // The player is prey within 750. Any non-pirate craft strictly nearer takes its place, so the
    // player wins ties.
    bool player = targetable && p2 < R750;
    double best = player ? p2 : R750;
    for (size_t k = 0; k < scene.craft.size(); ++k) {
      const LocalCraft& o = scene.craft[k];
      if (static_cast<int>(k) == i || !localCraftLive(o) || isPirate(o)) continue;
      const double d = dist2(c, o);
      if (d < best) {
        best = d;
        prey = static_cast<int>(k);
        player = false;
      }
    }
    if (player) return {Decision::AttackPlayer, LOCAL_TARGET_PLAYER};
    if (prey >= 0) return {Decision::Engage, prey};
    // With no prey, a pirate joins the pack against the nearest busy patrol within 1400.
    const int law = nearest(scene, i, R1400, [&](int k, const LocalCraft& o) {
      return o.role == LocalCraftRole::Patrol && busy(scene, k);
    });
    if (law >= 0) return {Decision::Engage, law};
    return {};
  }

  if (c.role == LocalCraftRole::Patrol) {
    const int t = pursuit(scene, i, busy, pursuing);
    // With no pirate target, t2 falls back to R750, so the player must be within 750 to draw an
    // attack.
    const double t2 = t >= 0 ? dist2(c, scene.craft[static_cast<size_t>(t)]) : R750;
    // A patrol turned by factionTurnsHostile attacks the player whenever the player is nearer than
    // its pirate target, whatever the relation.
    if (c.pirate) {
      if (targetable && p2 < t2) return {Decision::AttackPlayer, LOCAL_TARGET_PLAYER};
    } else if (targetable && c.faction >= 0 && localcraft::playerHostileTo(game, c.faction)) {
      if (p2 < t2) return {Decision::AttackPlayer, LOCAL_TARGET_PLAYER};
      // A pack: another hostile patrol near this one has the player in reach.
      if (p2 < R750 && anyWithin(scene, i, R1400, [&](int, const LocalCraft& o) {
            return o.role == LocalCraftRole::Patrol && o.faction >= 0 && o.faction != game.playerFaction &&
                   localcraft::playerHostileTo(game, o.faction) && dist2(o, scene.position) < R750;
          }))
        return {Decision::AttackPlayer, LOCAL_TARGET_PLAYER};
    }
    if (t >= 0) return {Decision::Engage, t};
    return {};
  }

  // Trader and Civilian.
  if (c.pirate && targetable && p2 < R750) {
    // A civil craft turned hostile flees the player when badly damaged, flees a real pirate within
    // 380, and otherwise attacks.
    if (c.maxHull > 1e-6 && c.hull < 0.3 * c.maxHull)
      return {Decision::Flee, -1, scene.position[0], scene.position[1], scene.position[2]};
    const int threat = alarm();
    if (threat >= 0) return fleeing(scene.craft[static_cast<size_t>(threat)]);
    return {Decision::AttackPlayer, LOCAL_TARGET_PLAYER};
  }
  const int threat = alarm();
  if (threat >= 0) return fleeing(scene.craft[static_cast<size_t>(threat)]);
  return {};
}

void craftTimers(LocalCraft& c, double realStep, double worldStep) {
  // These two timers keep going negative and are only ever compared with zero.
  c.fireCooldown -= worldStep;
  c.wanderTimer -= worldStep;
  if (c.boostTimer > 0.0) c.boostTimer -= worldStep;
  // hitFlash runs on real time, so the flash lasts the same on screen at any time scale.
  c.hitFlash = std::max(0.0, c.hitFlash - realStep);
  if (c.shieldRegenDelay > 0.0) {
    c.shieldRegenDelay -= worldStep;
  } else {
    // Shields regenerate 7 per second of world time once the delay set by a hit has run out, never
    // above maxShield.
    c.shield = std::min(c.shield + 7.0 * worldStep, c.maxShield);
  }
}

// The speed limit of a craft in this sub-step.
double speedLimit(const Game& game, const LocalScene& scene, int i) {
  const LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  double limit = c.maxSpeed;
  if (c.boostTimer > 0.0) limit *= 1.8;
  if (c.role != LocalCraftRole::Patrol) return limit;
  if (c.target == LOCAL_TARGET_PLAYER && c.faction >= 0 && c.faction != game.playerFaction &&
      localcraft::playerFactionValid(game)) {
    // A patrol hunting the player speeds up once relation falls below -48, up to 1.6 times at
    // -128. At relation -88, f = 0.5 and the limit rises 1.3 times.
    const double f = (-48.0 - game.factionRelation(game.playerFaction, c.faction)) / 80.0;
    if (f >= 0.0) limit *= 1.0 + 0.6 * std::min(1.0, f);
  } else if (c.pursuingWanted && c.mode == LocalCraftMode::Attack && c.target >= 0) {
    const int w = nearest(scene, i, R1400, [](int, const LocalCraft& o) { return isPirate(o) && o.wanted; });
    if (w >= 0) {
      // Pursuit speeds up with the nearest wanted pirate's bounty above 250, up to 1.5 times at
      // 1500. A bounty of 875 gives g = 0.5 and 1.25 times.
      const double g = (scene.craft[static_cast<size_t>(w)].bounty - 250.0) / 1250.0;
      if (g >= 0.0) limit *= 1.0 + 0.5 * std::min(1.0, g);
    }
  }
  return limit;
}

// A cruising craft near a surface loses the part of its velocity toward it.
void keepClear(const LocalScene& scene, LocalCraft& c) {
  const auto clear = [&](double cx, double cy, double cz, double radius) {
    const double dx = cx - c.x, dy = cy - c.y, dz = cz - c.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The clamp applies only within 20 of a surface and not at the exact centre. It strips only
    // the inward radial part of the velocity and keeps the tangential part.
    if (!(d - radius < SURFACE_CLEARANCE) || !(d > 1e-9)) return;
    const double toward = (c.vx * dx + c.vy * dy + c.vz * dz) / d;
    if (!(toward > 0.0)) return;
    c.vx -= toward * dx / d;
    c.vy -= toward * dy / d;
    c.vz -= toward * dz / d;
  };
  // The star sits at the origin; a scene without a star leaves only the bodies.
  if (scene.hasStar && scene.star >= 0) clear(0.0, 0.0, 0.0, scene.starRadius);
  for (const LocalBody& b : scene.bodies) clear(b.x, b.y, b.z, b.radius);
}

// A jump flash where a craft arrives or leaves.
void jumpFlash(LocalScene& scene, double x, double y, double z) {
  const std::uint32_t seed = localSeedTerm(8.0 * std::abs(x) + 2.0 * std::abs(y) + std::abs(z)) ^
                             localSeedTerm(977.0 * scene.time) ^ localSalt(scene.fx.size());
  LocalRandom random = localGenerator(seed);
  // localAddFx returning false means the effect cap is full, and the flash stops at the first
  // refused effect.
  if (!localAddFx(scene, localcraft::fxAt(x, y, z, LocalFxKind::Ring, 0.9, 26.0, {90, 210, 255, 255}))) return;
  if (!localAddFx(scene, localcraft::fxAt(x, y, z, LocalFxKind::Glow, 0.5, 2.6, {150, 230, 255, 255}))) return;
  for (int k = 0; k < 8; ++k) {
    LocalFx s = localcraft::fxAt(x, y, z, LocalFxKind::Flash, 0.0, 0.0, {120, 220, 255, 255});
    const double sp = 20.0 + 40.0 * random.unit();
    s.vx = (2.0 * random.unit() - 1.0) * sp;
    s.vy = (2.0 * random.unit() - 1.0) * sp;
    s.vz = (2.0 * random.unit() - 1.0) * sp * 0.6;
    s.size = 1.0 + 1.2 * random.unit();
    s.life = s.maxLife = 0.4 + 0.4 * random.unit();
    if (!localAddFx(scene, s)) return;
  }
}

// Removes craft i by moving the last into its slot; the player's lock and
// target follow the moved craft and let go of the removed one.
void removeCraft(LocalScene& scene, size_t i) {
  const int last = static_cast<int>(scene.craft.size()) - 1;
  const int freed = static_cast<int>(i);
  // Held indices must be remapped before the move. When the removed craft is the last one, the
  // first branch clears the index instead.
  for (int* held : {&scene.lockedCraft, &scene.targetCraft}) {
    if (*held == freed) {
      *held = -1;
    } else if (*held == last) {
      *held = freed;
    }
  }
  scene.craft[i] = std::move(scene.craft.back());
  scene.craft.pop_back();
}

void ambientArrival(LocalScene& scene, double sceneRadius) {
  // Arrivals appear on the scene's edge at a random angle, close to the plane, and head inward at
  // 60% of top speed (30).
  const std::uint32_t seed = localSeedTerm(100.0 * scene.time + 17.0) ^
                             static_cast<std::uint32_t>(scene.bodies.size()) * 40503u ^
                             localSalt(scene.craft.size());
  LocalRandom random = localGenerator(seed);
  LocalCraft c;
  // One draw splits arrivals evenly between traders and civilians.
  if (random.unit() < 0.5) {
    c.role = LocalCraftRole::Trader;
    c.label = "TRADER";
    c.color = {90, 200, 235};
  } else {
    c.role = LocalCraftRole::Civilian;
    c.label = "CIVILIAN";
    c.color = {150, 190, 160};
  }
  c.maxSpeed = 50.0;
  c.acceleration = 15.0;
  c.hull = c.maxHull = 40.0;
  c.shield = c.maxShield = 12.0;
  c.heavyWeapons = 6.0;
  c.lightWeapons = 4.0;
  c.armor = 4.0;
  const double a = 2.0 * std::numbers::pi * random.unit();
  c.x = sceneRadius * std::cos(a);
  c.y = sceneRadius * std::sin(a);
  c.z = (random.unit() - 0.5) * sceneRadius * 0.2;
  c.routeBody = pickRouteBody(scene, random);
  if (validBody(scene, c.routeBody)) {
    const LocalBody& b = scene.bodies[static_cast<size_t>(c.routeBody)];
    c.waypointX = b.x, c.waypointY = b.y, c.waypointZ = b.z;
  }
  const double len = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  if (len > 1e-9) {
    const double k = -c.maxSpeed * 0.6 / len;
    c.vx = c.x * k, c.vy = c.y * k, c.vz = c.z * k;
  }
  scene.craft.push_back(std::move(c));
  const LocalCraft& added = scene.craft.back();
  jumpFlash(scene, added.x, added.y, added.z);
}

}  // namespace

// A mode outside 0 to 2 reads as 0.
std::uint64_t localCrashDeaths(int mode) { return mode >= 0 && mode < 3 ? crashDeaths[mode] : 0; }

void localCraftBehaviour(Game& game, LocalScene& scene, double realStep, double worldStep, double sceneRadius) {
  // Per-pass flags are cleared before anyone decides, so a craft's raid or pursuit state comes
  // only from this pass.
  for (LocalCraft& c : scene.craft) {
    c.underRaid = false;
    c.raiding = false;
    c.raidedFaction = -1;
    c.pursuingWanted = false;
  }
  static BusyPatrols busy;  // main thread only; kept to spare the allocation
  busy.stale = true;
  // Craft act in index order, so later craft see what earlier craft did in the same pass,
  // including kills and new wanted pirates.
  for (size_t n = 0; n < scene.craft.size(); ++n) {
    const int i = static_cast<int>(n);
    if (!localCraftLive(scene.craft[n])) continue;
    craftTimers(scene.craft[n], realStep, worldStep);
    bool pursuing = false;
    const Decision d = decide(game, scene, i, busy, pursuing);
    LocalCraft& c = scene.craft[n];
    bool killed = false;
    switch (d.kind) {
      case Decision::Cruise:
        cruise(game, scene, i, worldStep, sceneRadius);
        break;
      case Decision::Flee:
        fleeFrom(c, d.qx, d.qy, d.qz);
        break;
      case Decision::Engage:
        if (c.role == LocalCraftRole::Patrol) c.pursuingWanted = pursuing;
        killed = engage(game, scene, i, d.target);
        break;
      case Decision::AttackPlayer:
        killed = engage(game, scene, i, LOCAL_TARGET_PLAYER);
        break;
    }
    if (killed) busy.stale = true;  // a death, and perhaps a new wanted pirate
  }
  int raids = 0;
  for (const LocalCraft& c : scene.craft) raids += localCraftLive(c) && c.underRaid;
  scene.convoyRaids = raids;
  // The raid alert appears only when the hold has run out and no alert is showing. While raids go
  // on, the hold stays at 6, and after they end it decays in real time.
  if (raids > 0) {
    if (scene.raidAlertHold <= 0.0 && scene.alertTimer <= 0.0) localShowAlert(scene, "CONVOY RAID", 3.5);
    scene.raidAlertHold = 6.0;
  } else {
    scene.raidAlertHold = std::max(0.0, scene.raidAlertHold - realStep);
  }
}

void localMoveCraft(const Game& game, LocalScene& scene, double h, std::vector<LocalVec>& moves) {
  // moves lines up with scene.craft, so localPlayerShotsAtCraft can sweep each craft along this
  // sub-step's displacement; dead craft keep a zero move.
  moves.assign(scene.craft.size(), LocalVec{0.0, 0.0, 0.0});
  for (size_t n = 0; n < scene.craft.size(); ++n) {
    LocalCraft& c = scene.craft[n];
    if (!localCraftLive(c)) continue;
    const double dx = c.waypointX - c.x, dy = c.waypointY - c.y, dz = c.waypointZ - c.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d > 1e-6) {
      // Thrust toward the waypoint adds acceleration*h along the unit direction before the speed
      // cap is applied.
      const double k = c.acceleration * h / d;
      c.vx += dx * k, c.vy += dy * k, c.vz += dz * k;
    }
    const double limit = speedLimit(game, scene, static_cast<int>(n));
    const double s = std::sqrt(c.vx * c.vx + c.vy * c.vy + c.vz * c.vz);
    if (s > limit && s > 1e-9) {
      const double k = limit / s;
      c.vx *= k, c.vy *= k, c.vz *= k;
    }
    // Only cruising craft are held off surfaces, while craft attacking or fleeing can still fly
    // into one.
    if (c.mode == LocalCraftMode::Cruise) keepClear(scene, c);
    moves[n] = {c.vx * h, c.vy * h, c.vz * h};
    c.x += c.vx * h;
    c.y += c.vy * h;
    c.z += c.vz * h;
  }
}

void localCraftCrashes(const Game& game, LocalScene& scene, double h) {
  // Pods of a crash are random: the agent behind the craft keeps its cargo.
  for (LocalCraft& c : scene.craft) {
    if (!localCraftLive(c)) continue;
    bool starNearest = false;
    // A negative nearest-surface distance means the craft is inside a surface. It then takes
    // LOCAL_CRASH_DAMAGE_RATE*h each sub-step until destroyed.
    if (!(localNearestSurface(scene, {c.x, c.y, c.z}, starNearest) < 0.0)) continue;
    const LocalDamage hit = localShieldedDamage(c.shield, c.hull, c.shieldRegenDelay, LOCAL_CRASH_DAMAGE_RATE * h);
    if (!hit.destroyed) continue;
    if (c.mode >= 0 && c.mode < 3) ++crashDeaths[c.mode];
    // Agent -1 makes explodeCraft drop random ore pods instead of the agent's cargo.
    explodeCraft(game, scene, c.x, c.y, c.z, c.vx, c.vy, c.vz, c.color[0], c.color[1], c.color[2], -1);
  }
}

void localCraftTraffic(LocalScene& scene, double worldStep, double sceneRadius) {
  for (size_t i = 0; i < scene.craft.size();) {
    const LocalCraft& c = scene.craft[i];
    if (!localCraftLive(c)) {
      // The index is not advanced after a removal, because the last craft has moved into slot i
      // and must be checked too.
      removeCraft(scene, i);
      continue;
    }
    // Only agentless leavers in phase 2 vanish at 60 beyond the scene radius, with a jump flash.
    if (c.agent < 0 && c.routePhase == 2 &&
        std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) > sceneRadius + 60.0) {
      jumpFlash(scene, c.x, c.y, c.z);
      removeCraft(scene, i);
      continue;
    }
    ++i;
  }
  if (scene.star < 0 || scene.bodies.empty()) return;
  scene.trafficTimer -= worldStep;
  if (scene.trafficTimer > 0.0) return;
  // The timer restarts at 8 to 22 seconds even when the scene is full, so a full scene skips that
  // arrival instead of queuing it.
  if (scene.craft.size() < MAX_AMBIENT) ambientArrival(scene, sceneRadius);
  LocalRandom random =
      localGenerator(localSeedTerm(50.0 * scene.time + 7.0) ^ static_cast<std::uint32_t>(scene.craft.size()) * 40503u);
  scene.trafficTimer = 8.0 + 14.0 * random.unit();
}

void localWriteBackCraftHulls(Game& game, const LocalScene& scene) {
  for (const LocalCraft& c : scene.craft) {
    // Only live craft with an agent other than the player's are written back; destroyed craft are
    // handled by downgradeKilledAgent.
    if (!game.validAgent(c.agent) || c.agent == game.playerAgent || !localCraftLive(c)) continue;
    double& hull = game.agents[static_cast<size_t>(c.agent)].ship.hull;
    // Hull is written back only downwards, so damage taken locally carries over while any repair
    // the agent got meanwhile is kept.
    if (c.hull < hull) hull = c.hull;
  }
}

// ---- relations between craft -----------------------------------------------

bool localCraftLive(const LocalScene& scene, int i) {
  // Out-of-range indices, including the negative player target, read as not live.
  return i >= 0 && static_cast<size_t>(i) < scene.craft.size() && localCraftLive(scene.craft[static_cast<size_t>(i)]);
}

bool localWantedPirate(const LocalScene& scene, int i) {
  return localCraftLive(scene, i) && isPirate(scene.craft[static_cast<size_t>(i)]) &&
         scene.craft[static_cast<size_t>(i)].wanted;
}

bool localBusyPatrol(const LocalScene& scene, int i) {
  if (!localCraftLive(scene, i) || scene.craft[static_cast<size_t>(i)].role != LocalCraftRole::Patrol) return false;
  return anyWithin(scene, i, R1400, [](int, const LocalCraft& o) { return isPirate(o) && o.wanted; });
}

// The target is recomputed as the nearest wanted pirate within 1400, so it can differ from the
// craft's stored target.
int localPursuitTarget(const LocalScene& scene, int i) {
  if (!localCraftLive(scene, i)) return -1;
  const LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  if (c.role != LocalCraftRole::Patrol || !c.pursuingWanted) return -1;
  return nearest(scene, i, R1400, [](int, const LocalCraft& o) { return isPirate(o) && o.wanted; });
}

// A patrol turned pirate is not counted as a hunter even while it attacks the player.
bool localHunter(const LocalScene& scene, int i) {
  if (!localCraftLive(scene, i)) return false;
  const LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  return c.role == LocalCraftRole::Patrol && c.mode == LocalCraftMode::Attack && c.target == LOCAL_TARGET_PLAYER &&
         !c.pirate;
}

bool localPackRaider(const Game& game, const LocalScene& scene, int i) {
  if (!localCraftLive(scene, i)) return false;
  const LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  if (!isPirate(c) || c.mode != LocalCraftMode::Attack) return false;
  // A pirate counts as a pack raider only while it attacks, the player is out of 750 or gone, and
  // no craft of another role is within 750.
  if (localPlayerValid(game) && !scene.destroyed && dist2(c, scene.position) < R750) return false;
  return !anyWithin(scene, i, R750, [&](int, const LocalCraft& o) { return o.role != c.role; });
}

int localPackTarget(const LocalScene& scene, int i) {
  if (!localCraftLive(scene, i)) return -1;
  return nearest(scene, i, R1400, [&](int k, const LocalCraft&) { return localBusyPatrol(scene, k); });
}

bool localIdlePatrol(const LocalScene& scene, int i) {
  return localCraftLive(scene, i) && scene.craft[static_cast<size_t>(i)].role == LocalCraftRole::Patrol &&
         !localBusyPatrol(scene, i);
}

int localBackupTarget(const LocalScene& scene, int i) {
  if (!localIdlePatrol(scene, i)) return -1;
  // Mirrors search b of pursuit, but calls localBusyPatrol directly instead of using the per-pass
  // cache.
  return nearest(scene, i, R1400, [&](int k, const LocalCraft& o) {
    return isPirate(o) && anyWithin(scene, k, R1400, [&](int q, const LocalCraft& p) {
             return q != i && p.role == LocalCraftRole::Patrol && localBusyPatrol(scene, q);
           });
  });
}

int localHunterCount(const LocalScene& scene) {
  int n = 0;
  for (size_t i = 0; i < scene.craft.size(); ++i) n += localHunter(scene, static_cast<int>(i));
  return n;
}
