/*
 * Builds and normalises faction records. It maps stored order types back to the enum, splits a
 * faction's strategic money among fleet, shares and expansion by weights from its dispositions and
 * levels, and turns a relation value into a standing band and a 0..1 tension.
 * normalizeFactionStrategicFields clamps the fields before calling computeFactionBudgetPlan, so
 * the budgets it stores always reflect the clamped values.
 */
#include "world/faction.h"

#include <algorithm>
#include <utility>

#include "text/i18n.h"
#include "world/clamp01.h"

FactionOrderType factionOrderTypeFromInt(int value) {
  // Negative or too-large stored values read as Scout.
  if (value < 0 || value >= FACTION_ORDER_TYPE_COUNT) return FactionOrderType::Scout;
  return static_cast<FactionOrderType>(value);
}

FactionOrder::FactionOrder(FactionOrderType type_, int fromStar_, int targetStar_, double priority_,
                           double time_)
    : type(type_), fromStar(fromStar_), targetStar(targetStar_), priority(priority_), time(time_) {}

Faction::Faction(std::string name_) : name(std::move(name_)) {}

Faction::Faction(std::string name_, int red, int green, int blue)
    : name(std::move(name_)), colorR(red), colorG(green), colorB(blue) {}

double factionStrategicTreasury(const Faction& faction) {
  if (faction.strategicTreasury > 0.0) return faction.strategicTreasury;
  if (faction.treasury > 0.0) return faction.treasury;
  return 0.0;
}

FactionBudgetPlan computeFactionBudgetPlan(const Faction& faction) {
  FactionBudgetPlan plan;
  const double money = factionStrategicTreasury(faction);
  // With no positive money the plan stays all zero. Money is never negative here, because
  // factionStrategicTreasury returns 0 for non-positive sums.
  if (money == 0.0) return plan;

  const double aggression = clamp01(faction.aggression);
  const double boldness = clamp01(faction.boldness);
  const double traderShare = clamp01(faction.traderShare);
  const double expansion = clamp01(faction.expansion);
  const double defenseDrive = clamp01(faction.defenseDrive);
  // Negative levels count as nothing here.
  const double tension = clamp01(faction.tension);
  const double border = clamp01(faction.borderPressure);
  const double threat = clamp01(faction.threat);
  const double friendship = clamp01(faction.friendship);

  // Each weight is floored at 0.05, so the total is at least 0.15 and the division is never by
  // zero. With every disposition at 0.5 and every level 0, the weights are 1.75, 1.45 and 1.375,
  // so fleet gets about 38 %, shares 32 % and expansion 30 %.
  const double fleetWeight = std::max(
      0.05, 0.6 + 1.2 * aggression + 1.1 * defenseDrive + 0.9 * border + 1.1 * threat - 0.25 * tension);
  const double sharesWeight = std::max(
      0.05, 0.6 + 1.4 * traderShare + 1.1 * friendship + 0.3 * boldness - 0.35 * threat - 0.15 * border);
  const double expansionWeight =
      std::max(0.05, 0.6 + 1.3 * expansion + 0.25 * boldness - 0.45 * threat - 0.25 * border);

  const double total = fleetWeight + sharesWeight + expansionWeight;
  // The three parts add up to the money, up to rounding.
  plan.fleet = money * fleetWeight / total;
  plan.shares = money * sharesWeight / total;
  plan.expansion = money * expansionWeight / total;
  return plan;
}

void normalizeFactionStrategicFields(Faction& faction) {
  faction.aggression = clamp01(faction.aggression);
  faction.boldness = clamp01(faction.boldness);
  faction.traderShare = clamp01(faction.traderShare);
  faction.expansion = clamp01(faction.expansion);
  faction.defenseDrive = clamp01(faction.defenseDrive);
  // The stored levels keep their sign within -1..1, while the plan reads them clipped to 0..1.
  faction.tension = std::clamp(faction.tension, -1.0, 1.0);
  faction.borderPressure = std::clamp(faction.borderPressure, -1.0, 1.0);
  faction.threat = std::clamp(faction.threat, -1.0, 1.0);
  faction.friendship = std::clamp(faction.friendship, -1.0, 1.0);

  // The plan is computed after clamping, so the budgets reflect the clamped values.
  const FactionBudgetPlan plan = computeFactionBudgetPlan(faction);
  faction.fleetBudget = plan.fleet;
  faction.shareBudget = plan.shares;
  faction.expansionReserve = plan.expansion;
}

// Bands: below -95 gives 0, -95..-48 gives 1, -47..-17 gives 2, -16..16 gives 3, 17..79 gives 4,
// and 80 or more gives 5.
int classifyFactionRelationTension(int relation) {
  if (relation < -95) return 0;
  if (relation < -47) return 1;
  if (relation < -16) return 2;
  if (relation <= 16) return 3;
  if (relation < 80) return 4;
  return 5;
}

double factionRelationTension01(int relation) {
  // Relations are capped at 128 from above and -128 from below. For example, -64 gives (128 + 64)
  // / 256 = 0.75.
  if (relation < -128) return 1.0;
  return (128.0 - static_cast<double>(std::min(relation, 128))) / 256.0;
}

// The name is registered as its own translation.
void registerFactionName(const std::string& name) { I18N::registerProperNoun(name, name); }
