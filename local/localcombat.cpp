// Shots and kills among the craft of a local scene: craft firing, the
// player's shots against craft, the wanted rule, the kill consequences and
// what a destroyed craft leaves behind.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/game.h"
#include "game/robbery.h"
#include "local/localcraft.h"
#include "local/localcraft_internal.h"
#include "local/localsim.h"
#include "world/element.h"
#include "world/faction.h"

namespace {

// Seconds of world time between a craft's shots; craftFires sets it after every shot, at the
// player or at a craft, and craftTimers counts it down by the world step.
constexpr double CRAFT_FIRE_COOLDOWN = 0.15;
constexpr int TACTICS = 3;  // the research track of every combat grant
// The ceiling wantedRule never lets a pirate's bounty pass, however many kills it piles up.
constexpr double MAX_BOUNTY = 1500.0;

// Heavy weapons weigh more than light ones, with a floor of 1 for an unarmed craft; an ambient
// arrival (heavy 6, light 4) hits for 0.6*6 + 0.4*4 + 1 = 6.2.
double craftDamage(const LocalCraft& c) { return 0.6 * c.heavyWeapons + 0.4 * c.lightWeapons + 1.0; }

// Radius for the player's swept-shot test; armor widens the target, so armor 4 gives 5.4.
double hitRadius(const LocalCraft& c) { return 5.0 + 0.1 * c.armor; }

std::string credits(double amount) {
  // Clamped to plus or minus 1e15 before the cast so the value fits a long long, then truncated
  // toward zero: 412.9 shows as 412.
  return std::to_string(static_cast<long long>(std::clamp(amount, -1e15, 1e15)));
}

// Every other live craft of the faction turns on the player.
void factionTurnsHostile(LocalScene& scene, int faction, int except) {
  // The killed craft is passed as `except`. Setting `pirate` makes decide treat each of these
  // craft as hostile to the player from the next pass on, whatever its role.
  for (size_t k = 0; k < scene.craft.size(); ++k) {
    LocalCraft& o = scene.craft[k];
    if (static_cast<int>(k) == except || !(o.hull > 0.0) || o.faction != faction) continue;
    o.pirate = true;
    o.mode = LocalCraftMode::Attack;
  }
}

// The wanted rule: a pirate that destroyed `victim` (a craft of another role).
void wantedRule(LocalScene& scene, int shooter, int victim) {
  LocalCraft& s = scene.craft[static_cast<size_t>(shooter)];
  const LocalCraft& v = scene.craft[static_cast<size_t>(victim)];
  // The first kill of a non-pirate only marks the shooter wanted, with a bounty of 300; it gets
  // none of the increases below.
  if (!s.wanted) {
    s.wanted = true;
    s.bounty = 300.0;
    return;
  }
  // Each later kill adds 200, so the bounty runs 300, 500, 700 and reaches 1500 after six later
  // kills.
  s.bounty = std::min(s.bounty + 200.0, MAX_BOUNTY);
  // A patrol victim adds 500 more, but only when it died within R1400 of the shooter and no other
  // live wanted pirate was strictly nearer to it. A bounty at 500 goes to 700 and then 1200.
  if (v.role != LocalCraftRole::Patrol) return;
  const double d = localcraft::dist2(s, v);
  if (!(d < localcraft::R1400)) return;
  for (size_t k = 0; k < scene.craft.size(); ++k) {
    if (static_cast<int>(k) == shooter || static_cast<int>(k) == victim) continue;
    if (localWantedPirate(scene, static_cast<int>(k)) && localcraft::dist2(scene.craft[k], v) < d) return;
  }
  s.bounty = std::min(s.bounty + 500.0, MAX_BOUNTY);
}

// Scatters the pod up to 4 units on each axis around the wreck and gives it a fifth of the wreck's
// velocity plus up to 6 per axis. It always takes seven draws, so the draws after it stay in step.
LocalSalvage podAt(LocalRandom& random, double x, double y, double z, double vx, double vy, double vz) {
  LocalSalvage pod;
  pod.x = x + 4.0 * (2.0 * random.unit() - 1.0);
  pod.y = y + 4.0 * (2.0 * random.unit() - 1.0);
  pod.z = z + 4.0 * (2.0 * random.unit() - 1.0);
  pod.vx = 0.2 * vx + 6.0 * (2.0 * random.unit() - 1.0);
  pod.vy = 0.2 * vy + 6.0 * (2.0 * random.unit() - 1.0);
  pod.vz = 0.2 * vz + 6.0 * (2.0 * random.unit() - 1.0);
  pod.spin = 6.28318 * random.unit();
  pod.life = 300.0;
  return pod;
}

// The element index whose symbol is `name`, or -1.
int elementOfSymbol(const std::string& name) {
  const auto& defs = elementDefinitions();
  // Linear search where the first match wins. Cargo names that are not element symbols give -1,
  // and explodeCraft drops such entries.
  for (size_t e = 0; e < defs.size(); ++e)
    if (name == defs[e].symbol) return static_cast<int>(e);
  return -1;
}

// The nearest live pursuing patrol with a faction within 1400 of craft c
// whose own nearest concern is c (no other live wanted pirate strictly
// nearer to it); -1 for none.
int judgingPatrol(const LocalScene& scene, int c) {
  const LocalCraft& pirate = scene.craft[static_cast<size_t>(c)];
  int best = -1;
  double bestD = 0.0;
  for (size_t k = 0; k < scene.craft.size(); ++k) {
    const LocalCraft& p = scene.craft[k];
    if (static_cast<int>(k) == c || !(p.hull > 0.0) || p.role != LocalCraftRole::Patrol || !p.pursuingWanted ||
        p.faction < 0)
      continue;
    const double d = localcraft::dist2(p, pirate);
    if (!(d < localcraft::R1400)) continue;
    bool otherNearer = false;
    // Craft c itself is left out because it is the pirate being judged. The loop stops at the
    // first wanted pirate strictly nearer to this patrol, which disqualifies the patrol.
    for (size_t o = 0; o < scene.craft.size() && !otherNearer; ++o) {
      if (static_cast<int>(o) == c || o == k) continue;
      otherNearer = localWantedPirate(scene, static_cast<int>(o)) && localcraft::dist2(scene.craft[o], p) < d;
    }
    if (otherNearer) continue;
    // Only a strictly smaller distance replaces the best, so on equal distances the lower index
    // keeps the verdict.
    if (best < 0 || d < bestD) {
      best = static_cast<int>(k);
      bestD = d;
    }
  }
  return best;
}

}  // namespace

namespace localcraft {

bool playerFactionValid(const Game& game) { return game.validFaction(game.playerFaction); }

bool playerHostileTo(const Game& game, int faction) {
  if (!playerFactionValid(game) || faction < 0) return false;
  // Tension classes of 1 or below count as hostile. An invalid player faction or a negative
  // faction is never hostile.
  return classifyFactionRelationTension(game.factionRelation(game.playerFaction, faction)) <= 1;
}

void downgradeKilledAgent(Game& game, int agent) {
  // The player's own agent is never downgraded; any other valid agent loses its hull to an escape
  // pod.
  if (!game.validAgent(agent) || agent == game.playerAgent) return;
  loseHullToEscapePod(game, agent);
}

bool craftFires(Game& game, LocalScene& scene, int shooter, int target) {
  // A shot at the player becomes a real projectile that travels and is resolved elsewhere, so that
  // branch always returns false. A shot at a craft lands in the same call with no travel, and true
  // means it destroyed that craft.
  LocalCraft& c = scene.craft[static_cast<size_t>(shooter)];
  const bool atPlayer = target == LOCAL_TARGET_PLAYER;
  double tx, ty, tz, tvx, tvy, tvz;
  if (atPlayer) {
    tx = scene.position[0], ty = scene.position[1], tz = scene.position[2];
    tvx = scene.velocity[0], tvy = scene.velocity[1], tvz = scene.velocity[2];
  } else {
    const LocalCraft& t = scene.craft[static_cast<size_t>(target)];
    tx = t.x, ty = t.y, tz = t.z, tvx = t.vx, tvy = t.vy, tvz = t.vz;
  }
  // Lead aim: where the target will be when a shot gets there.
  const double lead = std::sqrt(dist2(c.x, c.y, c.z, tx, ty, tz)) / LOCAL_SHOT_SPEED;
  // The lead time is one estimate, distance over shot speed, taken without iterating. At distance
  // 300 and a shot speed of 600, the aim point is half a second of target velocity ahead of the
  // target.
  double ax = tx + lead * tvx - c.x;
  double ay = ty + lead * tvy - c.y;
  double az = tz + lead * tvz - c.z;
  const double len = std::sqrt(ax * ax + ay * ay + az * az);
  // A zero aim vector (the aim point on top of the shooter) leaves the shot at rest instead of
  // dividing by zero.
  if (len > 1e-6) {
    ax /= len, ay /= len, az /= len;
  } else {
    ax = ay = az = 0.0;
  }
  c.fireCooldown = CRAFT_FIRE_COOLDOWN;
  if (atPlayer) {
    LocalProjectile shot;
    shot.x = c.x, shot.y = c.y, shot.z = c.z;
    shot.vx = LOCAL_SHOT_SPEED * ax, shot.vy = LOCAL_SHOT_SPEED * ay, shot.vz = LOCAL_SHOT_SPEED * az;
    shot.life = LOCAL_SHOT_LIFE;
    shot.damage = craftDamage(c);
    // Owner 1 marks a craft's shot. localPlayerShotsAtCraft tests only owner 0, so these shots can
    // hit only the player.
    shot.owner = 1;
    scene.projectiles.push_back(shot);
    LocalFx glow;
    glow.kind = LocalFxKind::Glow;
    glow.x = c.x + 3.0 * ax, glow.y = c.y + 3.0 * ay, glow.z = c.z + 3.0 * az;
    glow.vx = c.vx, glow.vy = c.vy, glow.vz = c.vz;
    glow.life = glow.maxLife = 0.05;
    glow.size = 1.4;
    glow.color = {255, 140, 90, 255};
    localAddFx(scene, glow);
    return false;
  }
  LocalCraft& t = scene.craft[static_cast<size_t>(target)];
  const LocalDamage hit = localShieldedDamage(t.shield, t.hull, t.shieldRegenDelay, craftDamage(c));
  t.hitFlash = 0.4;
  localSparkBurst(scene, localHitSeed(scene, t.x, t.y, t.z), t.x, t.y, t.z, 2, {255, 150, 80, 255});
  LocalFx tracer;
  tracer.kind = LocalFxKind::Spark;
  tracer.x = c.x + 6.0 * ax, tracer.y = c.y + 6.0 * ay, tracer.z = c.z + 6.0 * az;
  tracer.vx = 120.0 * ax, tracer.vy = 120.0 * ay, tracer.vz = 120.0 * az;
  tracer.life = tracer.maxLife = 0.06;
  tracer.size = 1.0;
  tracer.color = {255, 150, 80, 220};
  localAddFx(scene, tracer);
  if (!hit.destroyed) return false;
  // The dead craft keeps its slot. localCraftTraffic later removes craft that are no longer live,
  // and its pods come from the agent's cargo.
  explodeCraft(game, scene, t.x, t.y, t.z, t.vx, t.vy, t.vz, t.color[0], t.color[1], t.color[2], t.agent);
  downgradeKilledAgent(game, t.agent);
  // Only a pirate killing a non-pirate invokes the wanted rule. Kills by patrols and among pirates
  // add no bounty.
  if (c.role == LocalCraftRole::Pirate && t.role != LocalCraftRole::Pirate) wantedRule(scene, shooter, target);
  return true;
}

void playerKilledCraft(Game& game, LocalScene& scene, int i) {
  // Order matters: the base bounty is paid first, and each later payLocalBounty draws on whatever
  // the star's cap has left. A 40-hull craft asks 6*40 + 150 = 390.
  LocalCraft& c = scene.craft[static_cast<size_t>(i)];
  const bool factionValid = playerFactionValid(game);
  const int pf = game.playerFaction;
  // 1. The bounty for the kill and what it teaches.
  const double paid = game.payLocalBounty(scene.star, 6.0 * c.maxHull + 150.0);
  game.addResearch(3.0, TACTICS);
  // The payment is 0 when this star's cap is used up or the player agent is invalid.
  localShowAlert(scene, paid > 0.0 ? "SHIP DOWN +" + credits(paid) + " CR" : "SHIP DOWN - NO BOUNTY LEFT HERE", 2.5);
  // 2. The explosion; pods still come from the agent's cargo.
  explodeCraft(game, scene, c.x, c.y, c.z, c.vx, c.vy, c.vz, c.color[0], c.color[1], c.color[2], c.agent);
  localRaiseShake(scene, 14.0);
  const bool ownHull = factionValid && c.faction == pf;
  if (c.role == LocalCraftRole::Pirate) {
    // 3a. A raid broken up.
    if (c.raiding) {
      const double paid2 = game.payLocalBounty(scene.star, 200.0);
      game.addResearch(2.0, TACTICS);
      // The alert sums the kill payment and the raid payment, for example 390 + 200 = 590 when the
      // cap covers both.
      localShowAlert(scene, "CONVOY SAVED +" + credits(paid + paid2) + " CR", 3.0);
      localRaiseShake(scene, 18.0);
      // raidedFaction was set by engage in this behaviour pass, when the pirate attacked a faction
      // craft.
      if (game.validFaction(c.raidedFaction) && factionValid) {
        game.adjustFactionRelation(pf, c.raidedFaction, 6);
        game.pushNews("Convoy saved: pirate destroyed", 2);
      }
    }
    // 3b. A wanted pirate: its bounty, then the law's verdict.
    if (c.wanted) {
      // c.bounty comes from wantedRule (300 to 1500). The cap may pay part of it or nothing.
      const double paid3 = game.payLocalBounty(scene.star, c.bounty);
      game.addResearch(1.5, TACTICS);
      if (paid3 > 0.0) {
        localShowAlert(scene, "BOUNTY CLAIMED +" + credits(paid3) + " CR", 3.0);
        localRaiseShake(scene, 16.0);
      }
      // Without a valid player faction there is no judge. A judging law faction the player is
      // hostile to charges 6 of relation; any other grants 6.
      const int law = factionValid ? judgingPatrol(scene, i) : -1;
      const int lawFaction = law >= 0 ? scene.craft[static_cast<size_t>(law)].faction : -1;
      if (game.validFaction(lawFaction)) {
        if (playerHostileTo(game, lawFaction)) {
          game.adjustFactionRelation(pf, lawFaction, -6);
          game.pushNews("Reprisal: you gunned down a hostile faction's quarry", 3);
          localShowAlert(scene, "FACTION REPRISAL -REP", 3.0);
        } else {
          game.adjustFactionRelation(pf, lawFaction, 6);
          game.pushNews("Bounty served: the law honors your kill", 2);
          localShowAlert(scene, "LAW GRATEFUL +REP", 3.0);
        }
        localRaiseShake(scene, 20.0);
      }
    }
  } else if (ownHull) {
    // The player's own hull: no reprisal against the player's own faction.
  } else if (c.role == LocalCraftRole::Patrol && game.validFaction(c.faction) && factionValid) {
    // 4. A police kill.
    game.adjustFactionRelation(pf, c.faction, -16);
    // Every other live craft of the dead patrol's faction, traders included, turns pirate and
    // attacks the player.
    game.pushNews("Cop killed: this faction's law will hunt you", 3);
    localShowAlert(scene, "COP KILLED -REP", 3.0);
    localRaiseShake(scene, 20.0);
    factionTurnsHostile(scene, c.faction, i);
  } else if (game.validFaction(c.faction) && !c.pirate && factionValid) {
    // 5. Any other faction ship not already hostile.
    game.adjustFactionRelation(pf, c.faction, -8);
    // The `!c.pirate` test above spares the player a second penalty for a craft that had already
    // turned hostile.
    game.pushNews("Reprisal: faction ship destroyed", 3);
    factionTurnsHostile(scene, c.faction, i);
  }
  // 6. The agent behind the craft goes home in an escape pod.
  if (game.validAgent(c.agent) && c.agent != game.playerAgent) {
    // The pod is launched after explodeCraft has already read this agent's cargo. A bounty
    // contract on this agent is flagged destroyed, if one exists.
    downgradeKilledAgent(game, c.agent);
    if (game.markLocalBountyTarget(c.agent)) localShowAlert(scene, "BOUNTY TARGET DOWN", 3.0);
  }
}

}  // namespace localcraft

void localPlayerShotsAtCraft(Game& game, LocalScene& scene, const std::vector<LocalVec>& moves, double h) {
  const bool playerValid = localPlayerValid(game);
  // Each live player shot (owner 0) is tested against each live craft over this sub-step of length
  // h. The test uses the craft's own move, or no move when moves is shorter than the craft list.
  for (size_t s = 0; s < scene.projectiles.size(); ++s) {
    LocalProjectile& shot = scene.projectiles[s];
    if (!(shot.life > 0.0) || shot.owner != 0) continue;
    for (size_t i = 0; i < scene.craft.size(); ++i) {
      LocalCraft& c = scene.craft[i];
      if (!(c.hull > 0.0)) continue;
      const LocalVec move = i < moves.size() ? moves[i] : LocalVec{0.0, 0.0, 0.0};
      if (!localSweptHit({shot.x, shot.y, shot.z}, {shot.vx * h, shot.vy * h, shot.vz * h}, {c.x, c.y, c.z}, move,
                         hitRadius(c)))
        continue;
      const LocalDamage hit = localShieldedDamage(c.shield, c.hull, c.shieldRegenDelay, shot.damage);
      c.hitFlash = 0.4;
      // The shot is spent on its first hit in index order, so one shot never damages two craft.
      shot.life = -1.0;
      localSparkBurst(scene, localHitSeed(scene, shot.x, shot.y, shot.z), shot.x, shot.y, shot.z, 4,
                      {130, 220, 255, 255});
      // The kill consequences run only for a valid player; otherwise the craft just dies.
      if (hit.destroyed && playerValid) localcraft::playerKilledCraft(game, scene, static_cast<int>(i));
      break;
    }
  }
}

void explodeCraft(const Game& game, LocalScene& scene, double x, double y, double z, double vx, double vy, double vz,
                  std::uint8_t r, std::uint8_t g, std::uint8_t b, int agent) {
  // The seed mixes the salvage count, the effect count, the scene time and the position, so two
  // explosions in one step scatter differently.
  const std::uint32_t seed = static_cast<std::uint32_t>(scene.salvage.size()) * 40503u ^ localSalt(scene.fx.size()) ^
                             localSeedTerm(1000.0 * scene.time) ^
                             localSeedTerm(16.0 * std::abs(x) + 4.0 * std::abs(y) + std::abs(z));
  LocalRandom random = localGenerator(seed);
  const LocalFx fx = localcraft::fxAt(x, y, z, LocalFxKind::Ring, 0.8, 18.0, {r, g, b, 255});
  localAddFx(scene, fx);
  // Every draw is taken whether or not the effect cap takes the effect, so
  // the pods come out the same either way; once the cap refuses one effect
  // it refuses the rest.
  for (int i = 0; i < 10; ++i) {
    LocalFx d = fx;
    d.kind = LocalFxKind::Debris;
    const double s = 22.0 + 64.0 * random.unit();
    d.vx = vx + (2.0 * random.unit() - 1.0) * s;
    d.vy = vy + (2.0 * random.unit() - 1.0) * s;
    d.vz = vz + 0.6 * s * (2.0 * random.unit() - 1.0);
    d.size = 1.0 + 1.8 * random.unit();
    d.life = d.maxLife = 1.2 + 0.6 * random.unit();
    // This branch takes no extra draw, while the other takes one more. The draw sequence is still
    // fixed by the seed.
    if (random.unit() < 0.5) {
      d.color = {r, g, b, 255};
    } else {
      const double u = random.unit();
      d.color = {255, static_cast<std::uint8_t>(150.0 + 80.0 * u), 60, 255};
    }
    localAddFx(scene, d);
  }
  for (int i = 0; i < 3; ++i) {
    LocalFx s = fx;
    s.kind = LocalFxKind::Smoke;
    s.vx = 0.3 * vx + 8.0 * (2.0 * random.unit() - 1.0);
    s.vy = 0.3 * vy + 8.0 * (2.0 * random.unit() - 1.0);
    s.vz = 0.3 * vz + 8.0 * (2.0 * random.unit() - 1.0);
    s.size = 3.0 + 3.0 * random.unit();
    s.life = s.maxLife = 1.6 + random.unit();
    s.color = {90, 88, 92, 150};
    localAddFx(scene, s);
  }

  const int elements = static_cast<int>(elementCount());
  // With no elements defined, an explosion leaves effects but no pods.
  if (elements <= 0) return;
  // The agent's cargo, entry by entry, when any of it is elements.
  if (game.validAgent(agent)) {
    bool matched = false;
    // Each cargo entry with a positive amount and an element symbol becomes one pod carrying the
    // whole amount. Other goods leave nothing.
    for (const Resource& entry : game.agents[static_cast<size_t>(agent)].ship.cargo) {
      if (!(entry.amount > 0.0)) continue;
      const int element = elementOfSymbol(entry.name);
      if (element < 0) continue;
      matched = true;
      if (scene.salvage.size() >= LOCAL_MAX_SALVAGE) continue;
      LocalSalvage pod = podAt(random, x, y, z, vx, vy, vz);
      pod.element = element;
      pod.amount = entry.amount;
      scene.salvage.push_back(pod);
    }
    // Once any entry matched, the random ore pods are skipped, even when the salvage cap refused
    // every pod.
    if (matched) return;
  }
  // Otherwise one to three pods of the belt's ore (or a middling element).
  int element = elements / 2;
  if (!scene.rocks.empty()) {
    // A negative rock element becomes 0, and the next line clamps the result to the last element
    // index.
    element = std::max(0, scene.rocks[random.raw() % scene.rocks.size()].element);
  }
  element = std::min(element, elements - 1);
  // One to three pods: a draw of 0.7 gives int(2.1) + 1 = 3. The min keeps the count at 3 even for
  // a draw of exactly 1.
  const int n = std::min(3, static_cast<int>(3.0 * random.unit()) + 1);
  for (int i = 0; i < n; ++i) {
    // The amount (3 to 12) and the pod's draws are taken before the cap check, so a refused pod
    // still uses its draws.
    const double amount = 3.0 + 9.0 * random.unit();
    LocalSalvage pod = podAt(random, x, y, z, vx, vy, vz);
    if (scene.salvage.size() >= LOCAL_MAX_SALVAGE) continue;
    pod.element = element;
    pod.amount = amount;
    scene.salvage.push_back(pod);
  }
}
