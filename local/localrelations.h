#pragma once
// The relations between the craft of a scene, worked out for every craft in
// one pass: which patrols are busy, whom a pursuing patrol chases, which
// pirates close on a busy patrol as a pack, which idle patrols come to help
// and who hunts the player. The answers are those of the one-craft queries in
// localcraft.h; the table gets them in quadratic time, so the radar and the
// target panel can read them every frame without searching again.
//
// No SDL header is included here.
#include <vector>

#include "local/localscene.h"

struct Game;

struct LocalCraftRelations {
  // One entry per craft of the scene the table was computed for; -1 where
  // the term does not apply or the search found nothing.
  std::vector<int> pursuit;   // a pursuing live patrol's pursuit target
  std::vector<int> pack;      // a pack raider's pack target
  std::vector<int> backup;    // an idle patrol's backup target
  std::vector<char> busy;     // a busy patrol
  std::vector<char> idle;     // an idle patrol
  std::vector<char> raider;   // a pack raider
  std::vector<char> hunter;   // a hunter
  // Scratch of the backup search: a live pirate with a busy patrol near it.
  std::vector<char> backed;

  // The number of craft covered.
  int size() const { return static_cast<int>(pursuit.size()); }
  // The entry of craft i, -1 (or false) for an index outside the table.
  int pursuitOf(int i) const { return at(pursuit, i); }
  int packOf(int i) const { return at(pack, i); }
  int backupOf(int i) const { return at(backup, i); }
  bool isHunter(int i) const { return i >= 0 && i < size() && hunter[static_cast<size_t>(i)] != 0; }
  bool isRaider(int i) const { return i >= 0 && i < size() && raider[static_cast<size_t>(i)] != 0; }
  bool isIdle(int i) const { return i >= 0 && i < size() && idle[static_cast<size_t>(i)] != 0; }

 private:
  static int at(const std::vector<int>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : -1;
  }
};

// Fills the table for the scene's craft. The vectors keep their storage, so
// a table kept from frame to frame allocates only when the craft grow.
void localComputeRelations(const Game& game, const LocalScene& scene, LocalCraftRelations& out);

// The pack raiders whose pack target is craft `target`.
int localPackCountOn(const LocalCraftRelations& rel, int target);
// The idle patrols whose backup target lies strictly within 1400 of craft
// `target`.
int localBackupCountNear(const LocalScene& scene, const LocalCraftRelations& rel, int target);
