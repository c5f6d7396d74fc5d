/*
 * Feeds a LocalScene into a worldhash::Hasher in one fixed order and returns its value: the
 * scene's own fields first, then each list as its length followed by every record in list order,
 * then the player ship's vectors and state. Because order is part of the stream, the same records
 * in a different order give a different value.
 */
#pragma once
// A fingerprint of a whole local scene: every field of the scene and of each
// of its records, doubles by their bit patterns, so that any change of a
// generated value or of the draw order shows.
#include <cstdint>

#include "game/world_state_hash.h"
#include "local/localscene.h"

namespace scenehash {

using worldhash::Hasher;

// Each channel goes in as an int, so a colour is hashed as three numbers whatever element type
// LocalRgb holds; vec passes its three coordinates as they are.
inline void rgb(Hasher& h, const LocalRgb& c) { h.all(int(c[0]), int(c[1]), int(c[2])); }
inline void vec(Hasher& h, const LocalVec& v) { h.all(v[0], v[1], v[2]); }

inline uint64_t sceneHash(const LocalScene& s) {
  Hasher h;
  h.all(s.active, s.star, s.hasStar, s.starRadius);
  rgb(h, s.starColor);
  h.all(s.time, s.trafficTimer);
  rgb(h, s.nebulaColor);
  h.add(s.nebulaDensity);
  // Hashing each list's length before its records marks where the list ends, so a list that grows
  // or shrinks changes the value even where the remaining records would hash alike.
  h.add(uint64_t(s.bodies.size()));
  for (const LocalBody& b : s.bodies) {
    h.all(b.orbitRadius, b.phase, b.angularSpeed, b.inclination, b.x, b.y, b.z, b.radius, b.kind, b.parent,
          b.ringInner, b.ringOuter);
    rgb(h, b.color);
    h.all(b.dockable, b.name);
  }
  h.add(uint64_t(s.rocks.size()));
  for (const LocalRock& r : s.rocks) {
    h.all(r.x, r.y, r.z, r.radius, r.ore, r.element, r.orbitRadius, r.orbitAngle, r.orbitSpeed, r.spinAngle,
          r.spinSpeed);
    rgb(h, r.color);
    h.all(r.gloss, r.grade, r.breakTimer, r.destroyed);
  }
  h.add(uint64_t(s.craft.size()));
  for (const LocalCraft& c : s.craft) {
    h.all(c.x, c.y, c.z, c.vx, c.vy, c.vz, c.waypointX, c.waypointY, c.waypointZ, c.maxSpeed, c.acceleration, c.hull,
          c.maxHull, c.shield, c.maxShield, c.shieldRegenDelay, c.heavyWeapons, c.lightWeapons, c.armor, c.faction,
          c.agent, c.role, c.pirate, c.mode, c.target, c.fireCooldown, c.wanderTimer, c.boostTimer, c.hitFlash,
          c.routePhase, c.dwellTimer, c.routeBody, c.underRaid, c.raiding, c.raidedFaction, c.pursuingWanted,
          c.wanted, c.bounty);
    rgb(h, c.color);
    h.add(c.label);
  }
  h.add(uint64_t(s.projectiles.size()));
  for (const LocalProjectile& p : s.projectiles) h.all(p.x, p.y, p.z, p.vx, p.vy, p.vz, p.life, p.damage, p.owner);
  h.add(uint64_t(s.fx.size()));
  for (const LocalFx& f : s.fx) {
    h.all(f.x, f.y, f.z, f.vx, f.vy, f.vz, f.life, f.maxLife, f.size, f.kind);
    // Fx colours carry a fourth channel, so they are widened one by one here instead of going
    // through rgb.
    h.all(int(f.color[0]), int(f.color[1]), int(f.color[2]), int(f.color[3]));
  }
  h.add(uint64_t(s.salvage.size()));
  for (const LocalSalvage& p : s.salvage) {
    h.all(p.x, p.y, p.z, p.vx, p.vy, p.vz, p.element, p.amount, p.life, p.spin);
    rgb(h, p.color);
  }
  h.add(uint64_t(s.signals.size()));
  for (const LocalSignal& g : s.signals)
    h.all(g.x, g.y, g.z, g.kind, g.tier, g.strength, g.credits, g.research, g.element, g.amount, g.revealed,
          g.claimed, g.label);
  // The ship's vectors and state come after every list, so the stream keeps the same layout
  // however many records the lists hold.
  vec(h, s.position);
  vec(h, s.velocity);
  vec(h, s.forward);
  vec(h, s.up);
  h.all(s.fireCooldown, s.maxSpeed, s.acceleration, s.shield, s.maxShield, s.shieldRegenDelay, s.destroyed,
        s.hitFlash, s.miningRock, s.minedFromRock, s.dockableBody, s.minableRock, s.targetCraft, s.lockedCraft,
        s.detectorTier, s.shake, s.realTime, s.alert, s.alertTimer, s.warp, s.convoyRaids, s.raidAlertHold,
        s.tradeAlertCooldown, s.traderSales);
  return h.value();
}

}  // namespace scenehash
