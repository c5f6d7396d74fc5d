/*
 * Implements the colony rules declared in the header. Both constructors set their fields first and
 * then run the founding-figure routine, which derives every development figure from role,
 * infrastructure and population. Construction items carry an int effect that, when 0, defers to
 * the item's name, so name lookups and effect numbers meet in colonyConstructionEffectFromName.
 * Raids shrink figures multiplicatively down to per-figure floors, and the queue queries read only
 * the head item.
 */
#include "world/colony.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "world/limits.h"

namespace {

// Effect values as plain ints, so they can be case labels in the switches over an item's int
// effect field.
constexpr int kShipyard = static_cast<int>(ColonyConstructionEffect::Shipyard);
constexpr int kAutomation = static_cast<int>(ColonyConstructionEffect::Automation);
constexpr int kDefense = static_cast<int>(ColonyConstructionEffect::Defense);

// Truncates toward zero, saturating where a double lies outside the int range
// (a NaN gives 0), so no value of the figures can make the conversion undefined.
int truncateToInt(double v) {
  // v == v is false only for a NaN.
  if (!(v == v)) return 0;
  // INT_MAX and INT_MIN are exact as doubles, so 3e9 gives INT_MAX, while -2.7 truncates to -2.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// The founding figures, from the role word, the infrastructure and the population.
void initializeColonyState(Colony& colony) {
  const double infra = colony.infrastructure;
  // Population counted in units of 16 million: 32,000,000 people give 2.
  const double people = static_cast<double>(colony.population) / 16000000.0;
  const std::string& role = colony.role;

  // Any role word not listed, including "habitat" and an empty role, keeps the 0.05 base.
  double automationBonus = 0.05;
  if (role == "shipyard" || role == "research") {
    automationBonus = 0.18;
  } else if (role == "refinery") {
    automationBonus = 0.14;
  } else if (role == "military") {
    automationBonus = 0.08;
  }
  // Worked example: a "shipyard" with infrastructure 1 and 16,000,000 people gets automation 0.24,
  // capacity 18 x 0.24 + 12 + 28 = 44.32, defense 0.45 + 1 + 1.1 = 2.55, shipyard level 1,
  // stability 0.92 and vault 250.
  colony.automation = std::max(0.0, 0.06 * infra + automationBonus);
  colony.capacity = std::max(1.0, 18.0 * colony.automation + 12.0 * people + 28.0 * infra);

  double defenseBonus = 0.0;
  if (role == "military") {
    defenseBonus = 2.4;
  } else if (role == "shipyard") {
    defenseBonus = 1.1;
  } else if (role == "frontier") {
    defenseBonus = 0.4;
  }
  colony.defense = std::max(0.0, 0.45 * infra + people + defenseBonus);

  // Infrastructure 3 gives trunc(2.14) = 2; any shipyard, even with infrastructure below 1.4,
  // starts at level 1.
  colony.shipyardLevel = role == "shipyard" ? std::max(1, truncateToInt(infra / 1.4)) : 0;

  if (role == "shipyard" || role == "refinery") {
    colony.stability = 0.92;
  } else if (role == "frontier") {
    colony.stability = 0.55;
  } else if (role == "military") {
    colony.stability = 0.72;
  } else {
    colony.stability = 0.85;
  }

  // Founding clears any raid damage; the stockpile value stays 0 until the colony update
  // recomputes it.
  colony.raidDamage = 0.0;
  colony.stockpileValue = 0.0;
  colony.vault = std::max(0.0, 120.0 * infra + 130.0 * people);
}

// Multiplies a figure by a raid factor, only while it is above its floor, and
// never below the floor.
void raidReduce(double& figure, double factor, double floor) {
  // A figure already at or below its floor is left as it is, even below the floor. Example:
  // stability 0.15 with factor 0.65 gives 0.0975, raised to the floor 0.12.
  if (figure > floor) figure = std::max(floor, figure * factor);
}

}  // namespace

// The effect initialiser reads the member name, which is declared before effect and so already
// holds the moved string; reordering those fields would make it read an unset string.
ConstructionItem::ConstructionItem(std::string name_, double cost_)
    : name(std::move(name_)), cost(cost_), effect(colonyConstructionEffectFromName(name)) {}

// The effect is stored even when outside 1..3, in which case the name is empty.
ConstructionItem::ConstructionItem(int effect_, double cost_)
    : name(colonyConstructionEffectName(effect_)), cost(cost_), effect(effect_) {}

ConstructionItem::ConstructionItem(ColonyConstructionEffect effect_, double cost_)
    : ConstructionItem(static_cast<int>(effect_), cost_) {}

// Name and effect are kept independent, so a custom name with a non-zero effect keeps both.
ConstructionItem::ConstructionItem(std::string name_, double cost_, int effect_)
    : name(std::move(name_)), cost(cost_), effect(effect_) {}

// Star and owner stay -1 and infrastructure 1 before the founding figures are computed from them.
Colony::Colony(std::string name_, uint64_t population_, std::string role_)
    : name(std::move(name_)), population(population_), role(std::move(role_)) {
  initializeColonyState(*this);
}

Colony::Colony(std::string name_, uint64_t population_, std::string role_, int star_, int owner_,
               double infrastructure_)
    : name(std::move(name_)),
      population(population_),
      role(std::move(role_)),
      star(star_),
      owner(owner_),
      infrastructure(infrastructure_) {
  initializeColonyState(*this);
}

// The match is exact and case-sensitive: "shipyard" gives 0.
int colonyConstructionEffectFromName(const std::string& name) {
  if (name == "SHIPYARD") return kShipyard;
  if (name == "AUTOMATION") return kAutomation;
  if (name == "DEFENSE") return kDefense;
  return 0;
}

int colonyConstructionEffect(const ConstructionItem& item) {
  // A non-zero effect is returned unchanged, even one outside 1..3.
  if (item.effect != 0) return item.effect;
  return colonyConstructionEffectFromName(item.name);
}

std::string colonyConstructionEffectName(int effect) {
  switch (effect) {
    case kShipyard: return "SHIPYARD";
    case kAutomation: return "AUTOMATION";
    case kDefense: return "DEFENSE";
    default: return std::string();
  }
}

std::string colonyConstructionEffectName(ColonyConstructionEffect effect) {
  return colonyConstructionEffectName(static_cast<int>(effect));
}

ColonyConstructionEffect colonySuggestedConstructionEffect(const Colony& colony) {
  // A founding shipyard has level 1, so its first suggestions are shipyards until level 3.
  if (colony.role == "shipyard" && colony.shipyardLevel <= 2) return ColonyConstructionEffect::Shipyard;
  if (colony.automation < 0.55) return ColonyConstructionEffect::Automation;
  return ColonyConstructionEffect::Defense;
}

// Each cost rises with the figure it improves: level 1 costs 1600, automation 0.24 costs 836,
// defense 2.55 costs 749.5.
double colonyConstructionCost(const Colony& colony, int effect) {
  switch (effect) {
    case kShipyard: return 700.0 * static_cast<double>(colony.shipyardLevel) + 900.0;
    case kAutomation: return 900.0 * colony.automation + 620.0;
    case kDefense: return 90.0 * colony.defense + 520.0;
    default: return 0.0;
  }
}

double colonyConstructionCost(const Colony& colony, ColonyConstructionEffect effect) {
  return colonyConstructionCost(colony, static_cast<int>(effect));
}

ConstructionItem colonyConstructionItem(int effect, double cost) { return ConstructionItem(effect, cost); }

ConstructionItem colonyConstructionItem(ColonyConstructionEffect effect, double cost) {
  return ConstructionItem(effect, cost);
}

ConstructionItem colonySuggestedConstruction(const Colony& colony) {
  const ColonyConstructionEffect effect = colonySuggestedConstructionEffect(colony);
  // The cost is fixed from the colony's figures at the moment of suggestion.
  return colonyConstructionItem(effect, colonyConstructionCost(colony, effect));
}

bool colonyApplyConstructionEffect(Colony& colony, const ConstructionItem& item) {
  // An item of effect 0 acts by the effect its name names; any value outside
  // 0..3 is not an effect at all and is reported as unrecognised.
  const int effect = item.effect == 0 ? colonyConstructionEffectFromName(item.name) : item.effect;
  bool recognised = true;
  switch (effect) {
    // Stops at COUNT_LIMIT instead of overflowing.
    case kShipyard: colony.shipyardLevel = countedOneMore(colony.shipyardLevel); break;
    case kAutomation: colony.automation = developmentAdded(colony.automation, 0.08); break;
    case kDefense: colony.defense = grownUpTo(colony.defense, 0.8, COLONY_DEFENSE_LIMIT); break;
    default: recognised = false; break;
  }
  // Infrastructure grows for recognised and unrecognised items alike.
  colony.infrastructure = developmentAdded(colony.infrastructure, 0.04);
  return recognised;
}

double colonyApplyRaidDamage(Colony& colony, double severity) {
  // Written so that a NaN severity, like 0 or less, leaves the colony alone.
  if (!(severity > 0.0)) return 1.0;
  const double x = std::min(severity, 1.0);

  // Damage adds 0.28 per full-severity raid; a negative value counts as 0, and one already at the
  // limit is left alone.
  if (colony.raidDamage < COLONY_RAID_DAMAGE_LIMIT) {
    colony.raidDamage = std::min(COLONY_RAID_DAMAGE_LIMIT, std::max(colony.raidDamage, 0.0) + 0.28 * x);
  }

  // Taken before infrastructure is reduced, so the returned factor depends on the figure as the
  // raid found it.
  const bool infrastructureAtFloor = colony.infrastructure <= 0.25;
  // Example at severity 0.5: stability 0.85 becomes 0.85 x 0.825 = 0.70125 and the returned factor
  // is 0.98.
  raidReduce(colony.stability, 1.0 - 0.35 * x, 0.12);
  raidReduce(colony.vault, 1.0 - 0.45 * x, 0.0);
  raidReduce(colony.defense, 1.0 - 0.4 * x, 0.0);
  raidReduce(colony.automation, 1.0 - 0.08 * x, 0.0);
  raidReduce(colony.capacity, 1.0 - 0.1 * x, 1.0);
  raidReduce(colony.infrastructure, 1.0 - 0.04 * x, 0.25);

  return infrastructureAtFloor ? 1.0 : 1.0 - 0.04 * x;
}

// The queue size as an int.
int colonyQueueCount(const Colony& colony) { return static_cast<int>(colony.queue.size()); }

std::string colonyQueueLabel(const Colony& colony) {
  if (colony.queue.empty()) return "IDLE";
  const ConstructionItem& head = colony.queue.front();
  if (head.effect != 0) return colonyConstructionEffectName(head.effect);  // empty for an unknown value
  const int named = colonyConstructionEffectFromName(head.name);
  if (named != 0) return colonyConstructionEffectName(named);
  if (head.name.empty()) return "CUSTOM";
  return head.name;
}

double colonyQueueProgress(const Colony& colony) {
  if (colony.queue.empty()) return 0.0;
  const ConstructionItem& head = colony.queue.front();
  // A head of zero or negative cost, or one fully paid, counts as complete; negative progress
  // gives 0.
  if (head.cost <= 0.0 || head.progress >= head.cost) return 1.0;
  return std::max(0.0, head.progress / head.cost);
}
