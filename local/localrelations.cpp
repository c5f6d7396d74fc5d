// The relation table: every craft's pursuit, pack and backup target and its
// busy, idle, raider and hunter flags from a few passes over the pairs of
// craft. Each term first marks what it needs (busy patrols before the pack
// and backup searches), so no search runs inside another.
#include "local/localrelations.h"

#include "local/localcraft_internal.h"
#include "local/localsim.h"

using localcraft::dist2;
using localcraft::R1400;
using localcraft::R750;

namespace {

bool wantedPirate(const LocalCraft& c) { return localCraftLive(c) && c.role == LocalCraftRole::Pirate && c.wanted; }

// The nearest live craft other than `from` strictly within r2 that passes
// `pick`; the lower index wins ties.
template <class Pick>
int nearestPicked(const std::vector<LocalCraft>& craft, size_t from, double r2, Pick pick) {
  int best = -1;
  double bestD = r2;
  for (size_t k = 0; k < craft.size(); ++k) {
    if (k == from || !localCraftLive(craft[k]) || !pick(k)) continue;
    const double d = dist2(craft[from], craft[k]);
    if (d < bestD) {
      best = static_cast<int>(k);
      bestD = d;
    }
  }
  return best;
}

// Any live craft other than `from` strictly within r2 that passes `pick`.
template <class Pick>
bool anyPickedWithin(const std::vector<LocalCraft>& craft, size_t from, double r2, Pick pick) {
  for (size_t k = 0; k < craft.size(); ++k)
    if (k != from && localCraftLive(craft[k]) && pick(k) && dist2(craft[from], craft[k]) < r2) return true;
  return false;
}

}  // namespace

void localComputeRelations(const Game& game, const LocalScene& scene, LocalCraftRelations& out) {
  const std::vector<LocalCraft>& craft = scene.craft;
  const size_t n = craft.size();
  out.pursuit.assign(n, -1);
  out.pack.assign(n, -1);
  out.backup.assign(n, -1);
  out.busy.assign(n, 0);
  out.idle.assign(n, 0);
  out.raider.assign(n, 0);
  out.hunter.assign(n, 0);
  out.backed.assign(n, 0);
  const bool playerInPlay = localPlayerValid(game) && !scene.destroyed;
  const auto isWanted = [&](size_t k) { return wantedPirate(craft[k]); };

  for (size_t i = 0; i < n; ++i) {
    const LocalCraft& c = craft[i];
    if (!localCraftLive(c)) continue;
    if (c.role == LocalCraftRole::Patrol) {
      out.busy[i] = anyPickedWithin(craft, i, R1400, isWanted);
      out.idle[i] = !out.busy[i];
      if (c.pursuingWanted) out.pursuit[i] = nearestPicked(craft, i, R1400, isWanted);
      out.hunter[i] = c.mode == LocalCraftMode::Attack && c.target == LOCAL_TARGET_PLAYER && !c.pirate;
    } else if (c.role == LocalCraftRole::Pirate && c.mode == LocalCraftMode::Attack) {
      // Busy with the player, or with a victim of another role, it is no
      // pack raider.
      const bool onPlayer = playerInPlay && dist2(c, scene.position) < R750;
      out.raider[i] = !onPlayer && !anyPickedWithin(craft, i, R750, [&](size_t k) { return craft[k].role != c.role; });
    }
  }
  const auto isBusy = [&](size_t k) { return out.busy[k] != 0; };
  for (size_t i = 0; i < n; ++i) {
    if (out.raider[i]) out.pack[i] = nearestPicked(craft, i, R1400, isBusy);
    // A pirate is backed when a busy patrol is near it; the idle patrol that
    // looks for backup work is never that busy patrol itself.
    if (localCraftLive(craft[i]) && craft[i].role == LocalCraftRole::Pirate) out.backed[i] = anyPickedWithin(craft, i, R1400, isBusy);
  }
  for (size_t i = 0; i < n; ++i)
    if (out.idle[i]) out.backup[i] = nearestPicked(craft, i, R1400, [&](size_t k) { return out.backed[k] != 0; });
}

int localPackCountOn(const LocalCraftRelations& rel, int target) {
  if (target < 0) return 0;
  int count = 0;
  for (int p : rel.pack) count += p == target;
  return count;
}

int localBackupCountNear(const LocalScene& scene, const LocalCraftRelations& rel, int target) {
  if (target < 0 || static_cast<size_t>(target) >= scene.craft.size()) return 0;
  const LocalCraft& t = scene.craft[static_cast<size_t>(target)];
  int count = 0;
  for (int b : rel.backup)
    if (b >= 0 && static_cast<size_t>(b) < scene.craft.size() &&
        dist2(scene.craft[static_cast<size_t>(b)], t) < R1400)
      ++count;
  return count;
}
