#pragma once
// Colony records: a settlement at a star with its population, stockpile,
// vault, development figures and construction queue, the founding figures a
// new colony gets from its role, the construction items, raid damage and the
// queue queries the colony window shows. Growth, construction progress and
// income run in the colony update of the game.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "world/element.h"

// What finishing a construction item does. Items store the effect as an int;
// an item of effect None takes its effect from its name when the name is one
// of the three effect words.
enum class ColonyConstructionEffect : int {
  None = 0,
  Shipyard = 1,
  Automation = 2,
  Defense = 3,
};

// One build in a colony's queue.
struct ConstructionItem {
  std::string name;       // "SHIPYARD", "AUTOMATION", "DEFENSE" or a custom name
  double cost = 0.0;      // total cost, credits
  double progress = 0.0;  // cost worked off so far; finished when it reaches the cost
  int effect = 0;         // a ColonyConstructionEffect value

  ConstructionItem() = default;
  // Effect taken from the name.
  ConstructionItem(std::string name, double cost);
  // Named after the effect (empty for a value outside 1..3); the effect is
  // stored unchanged.
  ConstructionItem(int effect, double cost);
  ConstructionItem(ColonyConstructionEffect effect, double cost);
  // As the save file stores it.
  ConstructionItem(std::string name, double cost, int effect);
};

struct Colony {
  std::string name;
  uint64_t population = 0;
  std::string role;                // the star's role word; chooses the founding figures
  std::vector<Resource> stockpile;
  int star = -1;
  int owner = -1;                  // faction index
  double infrastructure = 1.0;
  double spareFactor = 0.01;       // carried in the save file
  double automation = 0.0;
  double capacity = 1.0;
  double defense = 0.0;
  int shipyardLevel = 0;
  double stability = 0.0;
  double raidDamage = 0.0;         // 0..0.95
  double vault = 0.0;              // credits
  double stockpileValue = 0.0;     // credits, recomputed by each colony update
  std::vector<ConstructionItem> queue;  // head is being built

  // Star and owner -1, infrastructure 1 (the save-file reader overwrites the figures).
  Colony(std::string name, uint64_t population, std::string role);
  // A newly founded colony.
  Colony(std::string name, uint64_t population, std::string role, int star, int owner,
         double infrastructure);
};

// 1, 2, 3 for exactly "SHIPYARD", "AUTOMATION", "DEFENSE"; else 0.
int colonyConstructionEffectFromName(const std::string& name);

// The item's effect when not 0, else the effect its name names.
int colonyConstructionEffect(const ConstructionItem& item);

// "SHIPYARD", "AUTOMATION", "DEFENSE" for 1, 2, 3; empty otherwise.
std::string colonyConstructionEffectName(int effect);
std::string colonyConstructionEffectName(ColonyConstructionEffect effect);

// The build a colony wants next: a shipyard colony up to level 2 builds
// shipyards, then automation below 0.55, then defense.
ColonyConstructionEffect colonySuggestedConstructionEffect(const Colony& colony);

// Cost of building an effect at this colony; 0 for a value outside 1..3.
double colonyConstructionCost(const Colony& colony, int effect);
double colonyConstructionCost(const Colony& colony, ColonyConstructionEffect effect);

// An item of the effect at the cost, named after the effect.
ConstructionItem colonyConstructionItem(int effect, double cost);
ConstructionItem colonyConstructionItem(ColonyConstructionEffect effect, double cost);

// The suggested build at its cost; the colony update queues it when the queue is empty.
ConstructionItem colonySuggestedConstruction(const Colony& colony);

// Applies a finished item (infrastructure +0.04 in every case). Returns
// whether the item's effect was recognised: false for a custom item whose
// name names no effect, and for an effect value outside 0..3.
bool colonyApplyConstructionEffect(Colony& colony, const ConstructionItem& item);

// Applies a raid of severity 0..1 (larger counts as 1, 0 or less does
// nothing). Returns the raid's infrastructure factor.
double colonyApplyRaidDamage(Colony& colony, double severity);

int colonyQueueCount(const Colony& colony);
// Label of the queue head: "IDLE" when empty, the effect word, a custom
// item's name or "CUSTOM" when it has none.
std::string colonyQueueLabel(const Colony& colony);
// Progress of the queue head, 0..1; 0 when the queue is empty.
double colonyQueueProgress(const Colony& colony);
