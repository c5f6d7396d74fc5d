/*
 * Unit tests for the colony model: founding figures derived from role, population and
 * infrastructure, construction items and their effect lookups, the suggested next build and its
 * cost, finishing an item, raid damage with its caps and floors, and the queue helpers. Most tests
 * are tables of cases checked in a loop with SCOPED_TRACE, so a failure names its case. Tests that
 * need particular figures build a colony through a constructor and then overwrite its fields
 * directly, so they depend on those fields staying public and writable.
 */
#include "world/colony.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "world/limits.h"

namespace {

// Tolerance for computed doubles; exact equality is used only where a value is stored or copied
// without arithmetic.
constexpr double kEps = 1e-9;

TEST(ColonyFounding, FiguresFollowRoleInfrastructureAndPopulation) {
  const struct {
    const char* role;
    uint64_t population;
    double infra;
    double automation, capacity, defense;
    // The shipyard level is expected to be infrastructure divided by 1.4 and truncated, at least 1
    // for the shipyard role and 0 for every other role in these rows: infrastructure 4.3 gives
    // 3.07, so level 3.
    int shipyardLevel;
    // The population-0 rows give a vault of 120 at infrastructure 1.0 and 516 (120 × 4.3) at 4.3.
    // The capitalised "Shipyard" row gets no shipyard figures and level 0.
    double stability, vault;
  } cases[] = {
      {"habitat", 16000000, 1.0, 0.11, 41.98, 1.45, 0, 0.85, 250.0},
      {"shipyard", 16000000, 1.0, 0.24, 44.32, 2.55, 1, 0.92, 250.0},  // 1/1.4 truncates to 0, raised to 1
      {"shipyard", 0, 4.3, 0.438, 128.284, 3.035, 3, 0.92, 516.0},
      {"military", 32000000, 2.0, 0.2, 83.6, 5.3, 0, 0.72, 500.0},
      {"refinery", 8000000, 1.0, 0.2, 37.6, 0.95, 0, 0.92, 185.0},
      {"research", 0, 1.0, 0.24, 32.32, 0.45, 0, 0.85, 120.0},
      {"frontier", 0, 1.0, 0.11, 29.98, 0.85, 0, 0.55, 120.0},
      {"habitat", 0, 0.0, 0.05, 1.0, 0.0, 0, 0.85, 0.0},  // capacity floor 1, vault 0
      {"Shipyard", 0, 1.0, 0.11, 29.98, 0.45, 0, 0.85, 120.0},  // role words compare exactly
      {"habitat", 0, -10.0, 0.0, 1.0, 0.0, 0, 0.85, 0.0},  // every floor at once
      {"shipyard", 0, -10.0, 0.0, 1.0, 0.0, 1, 0.92, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.role << " pop " << c.population << " infra " << c.infra);
    // Star 7 and owner 2 are only checked to be stored as passed. Every field after vault must
    // start zero or empty whatever the role.
    const Colony col("Vega_Charter", c.population, c.role, 7, 2, c.infra);
    EXPECT_EQ(col.name, "Vega_Charter");
    EXPECT_EQ(col.population, c.population);
    EXPECT_EQ(col.role, c.role);
    EXPECT_EQ(col.star, 7);
    EXPECT_EQ(col.owner, 2);
    EXPECT_EQ(col.infrastructure, c.infra);
    EXPECT_NEAR(col.automation, c.automation, kEps);
    EXPECT_NEAR(col.capacity, c.capacity, kEps);
    EXPECT_NEAR(col.defense, c.defense, kEps);
    EXPECT_EQ(col.shipyardLevel, c.shipyardLevel);
    EXPECT_NEAR(col.stability, c.stability, kEps);
    EXPECT_NEAR(col.vault, c.vault, kEps);
    EXPECT_EQ(col.raidDamage, 0.0);
    EXPECT_EQ(col.stockpileValue, 0.0);
    EXPECT_EQ(col.spareFactor, 0.01);
    EXPECT_TRUE(col.stockpile.empty());
    EXPECT_TRUE(col.queue.empty());
  }
}

TEST(ColonyFounding, ShipyardLevelSurvivesExtremeInfrastructure) {
  // Truncating 1e300 would overflow an int, so the level must clamp to the int maximum. NaN must
  // fall back to the shipyard minimum of 1 instead of going through an undefined conversion.
  const Colony huge("Big", 0, "shipyard", 1, 0, 1e300);
  EXPECT_EQ(huge.shipyardLevel, std::numeric_limits<int>::max());
  const Colony nan("Odd", 0, "shipyard", 1, 0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(nan.shipyardLevel, 1);
}

TEST(ColonyFounding, ReaderConstructorHasNoStarOrOwnerAndUnitInfrastructure) {
  // The three-argument constructor must mark star and owner as unset with -1 and give the same
  // derived figures as founding with infrastructure 1.0.
  const Colony read("Sol_Prime", 16000000, "shipyard");
  const Colony founded("Sol_Prime", 16000000, "shipyard", 3, 1, 1.0);
  EXPECT_EQ(read.star, -1);
  EXPECT_EQ(read.owner, -1);
  EXPECT_EQ(read.infrastructure, 1.0);
  EXPECT_EQ(read.spareFactor, 0.01);
  EXPECT_EQ(read.automation, founded.automation);
  EXPECT_EQ(read.capacity, founded.capacity);
  EXPECT_EQ(read.defense, founded.defense);
  EXPECT_EQ(read.shipyardLevel, founded.shipyardLevel);
  EXPECT_EQ(read.stability, founded.stability);
  EXPECT_EQ(read.vault, founded.vault);
}

TEST(ColonyConstruction, ItemConstructorsAndEffectLookups) {
  const struct {
    const char* what;
    ConstructionItem item;
    std::string name;
    int storedEffect;
    // storedEffect is the item's own field and effect is what colonyConstructionEffect resolves.
    // The two differ only for a saved item whose stored effect is 0 but whose name is a known
    // word.
    int effect;  // colonyConstructionEffect
  } cases[] = {
      {"default", ConstructionItem(), "", 0, 0},
      {"named shipyard", ConstructionItem("SHIPYARD", 10.0), "SHIPYARD", 1, 1},
      {"named defense", ConstructionItem("DEFENSE", 10.0), "DEFENSE", 3, 3},
      {"lower case", ConstructionItem("automation", 10.0), "automation", 0, 0},
      {"trailing blank", ConstructionItem("DEFENSE ", 10.0), "DEFENSE ", 0, 0},
      {"custom", ConstructionItem("Orbital Park", 10.0), "Orbital Park", 0, 0},
      {"effect 2", ConstructionItem(2, 10.0), "AUTOMATION", 2, 2},
      {"effect enum", ConstructionItem(ColonyConstructionEffect::Defense, 10.0), "DEFENSE", 3, 3},
      {"effect 0", ConstructionItem(0, 10.0), "", 0, 0},
      {"effect 7 kept", ConstructionItem(7, 10.0), "", 7, 7},
      {"effect -2 kept", ConstructionItem(-2, 10.0), "", -2, -2},
      {"saved, stored effect wins", ConstructionItem("DEFENSE", 10.0, 2), "DEFENSE", 2, 2},
      {"saved, effect from name", ConstructionItem("DEFENSE", 10.0, 0), "DEFENSE", 0, 3},
  };
  // Name lookup is exact: only upper-case SHIPYARD, AUTOMATION and DEFENSE map to 1, 2 and 3, so
  // lower case or a trailing blank gives 0. The integer constructor keeps any value, even outside
  // 0..3, but names only 1..3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.item.name, c.name);
    EXPECT_EQ(c.item.effect, c.storedEffect);
    EXPECT_EQ(c.item.progress, 0.0);
    EXPECT_EQ(colonyConstructionEffect(c.item), c.effect);
  }
  EXPECT_EQ(ConstructionItem("X", 42.5).cost, 42.5);
  EXPECT_EQ(ConstructionItem().cost, 0.0);
}

TEST(ColonyConstruction, EffectNamesAndNameLookupAreInverse) {
  const struct {
    int effect;
    const char* name;
  } cases[] = {{0, ""}, {1, "SHIPYARD"}, {2, "AUTOMATION"}, {3, "DEFENSE"}, {4, ""}, {-1, ""}};
  // Names and lookup must round-trip for 1..3. Effect 0 and out-of-range effects have the empty
  // name, and the empty string or a near miss looks up as 0.
  for (const auto& c : cases) {
    EXPECT_EQ(colonyConstructionEffectName(c.effect), c.name) << c.effect;
    if (c.name[0] != '\0') {
      EXPECT_EQ(colonyConstructionEffectFromName(c.name), c.effect);
    }
  }
  EXPECT_EQ(colonyConstructionEffectFromName(""), 0);
  EXPECT_EQ(colonyConstructionEffectFromName("SHIPYARDS"), 0);
  EXPECT_EQ(colonyConstructionEffectName(ColonyConstructionEffect::Automation), "AUTOMATION");
}

TEST(ColonyConstruction, SuggestionAndCostFollowTheColony) {
  const struct {
    const char* role;
    int shipyardLevel;
    double automation;
    double defense;
    ColonyConstructionEffect suggested;
    // cost is the expected price of the suggested effect for the colony as set up, and it rises
    // with the figure being improved. Automation 0.11 costs 719 against 1070 at 0.5, and shipyard
    // level 1 costs 1600 against 2300 at level 2.
    double cost;
  } cases[] = {
      {"shipyard", 1, 0.24, 2.55, ColonyConstructionEffect::Shipyard, 1600.0},
      {"shipyard", 2, 0.24, 2.55, ColonyConstructionEffect::Shipyard, 2300.0},
      {"shipyard", 3, 0.5, 2.55, ColonyConstructionEffect::Automation, 1070.0},
      {"shipyard", 3, 0.55, 2.0, ColonyConstructionEffect::Defense, 700.0},
      {"habitat", 0, 0.11, 1.45, ColonyConstructionEffect::Automation, 719.0},
      {"habitat", 0, 0.6, 1.0, ColonyConstructionEffect::Defense, 610.0},
  };
  // In these rows only the shipyard role below level 3 suggests Shipyard. Otherwise the choice is
  // Automation while automation is 0.5 or less and Defense once it is 0.55 or more.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.role << " level " << c.shipyardLevel << " aut " << c.automation);
    Colony col("C", 0, c.role, 0, 0, 1.0);
    col.shipyardLevel = c.shipyardLevel;
    col.automation = c.automation;
    col.defense = c.defense;
    EXPECT_EQ(colonySuggestedConstructionEffect(col), c.suggested);
    EXPECT_NEAR(colonyConstructionCost(col, c.suggested), c.cost, kEps);
    const ConstructionItem item = colonySuggestedConstruction(col);
    EXPECT_EQ(item.name, colonyConstructionEffectName(c.suggested));
    EXPECT_EQ(item.effect, static_cast<int>(c.suggested));
    EXPECT_NEAR(item.cost, c.cost, kEps);
    EXPECT_EQ(item.progress, 0.0);
  }
  const Colony col("C", 0, "habitat", 0, 0, 1.0);
  // Effects with no meaning cost nothing. colonyConstructionItem keeps an unknown effect and its
  // cost as given, with an empty name.
  EXPECT_EQ(colonyConstructionCost(col, 0), 0.0);
  EXPECT_EQ(colonyConstructionCost(col, 4), 0.0);
  const ConstructionItem odd = colonyConstructionItem(5, 99.0);
  EXPECT_EQ(odd.name, "");
  EXPECT_EQ(odd.effect, 5);
  EXPECT_EQ(odd.cost, 99.0);
}

TEST(ColonyConstruction, FinishingAnItemAppliesItsEffect) {
  const struct {
    const char* what;
    ConstructionItem item;
    bool recognised;
    int levelGain;
    // Expected gains from finishing one item on a founded habitat are one shipyard level, 0.08
    // automation or 0.8 defense. recognised is the function's return value.
    double automationGain, defenseGain;
  } cases[] = {
      {"shipyard", ConstructionItem(1, 0.0), true, 1, 0.0, 0.0},
      {"automation", ConstructionItem(2, 0.0), true, 0, 0.08, 0.0},
      {"defense", ConstructionItem(3, 0.0), true, 0, 0.0, 0.8},
      {"custom named defense", ConstructionItem("DEFENSE", 0.0, 0), true, 0, 0.0, 0.8},
      {"stored effect beats name", ConstructionItem("DEFENSE", 0.0, 1), true, 1, 0.0, 0.0},
      {"custom name", ConstructionItem("Orbital Park", 0.0), false, 0, 0.0, 0.0},
      {"unnamed custom", ConstructionItem(), false, 0, 0.0, 0.0},
      // An effect value outside 0..3 is not an effect: reported as unrecognised.
      {"effect 5", ConstructionItem("SHIPYARD", 0.0, 5), false, 0, 0.0, 0.0},
      {"effect -1", ConstructionItem(-1, 0.0), false, 0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Colony col("C", 16000000, "habitat", 0, 0, 1.0);
    // The copy taken before the call lets each figure be compared as a gain, so unrecognised items
    // must leave level, automation and defense untouched.
    const Colony before = col;
    EXPECT_EQ(colonyApplyConstructionEffect(col, c.item), c.recognised);
    EXPECT_EQ(col.shipyardLevel, before.shipyardLevel + c.levelGain);
    EXPECT_NEAR(col.automation, before.automation + c.automationGain, kEps);
    EXPECT_NEAR(col.defense, before.defense + c.defenseGain, kEps);
    EXPECT_NEAR(col.infrastructure, before.infrastructure + 0.04, kEps);  // in every case
  }
}

// A colony with round figures for checking raids.
Colony raidColony() {
  // Overwrites the founded figures with round values so raid results can be checked by hand; raid
  // damage starts at zero.
  Colony col("R", 0, "habitat", 0, 0, 1.0);
  col.stability = 0.8;
  col.vault = 1000.0;
  col.defense = 2.0;
  col.automation = 0.5;
  col.capacity = 50.0;
  col.infrastructure = 1.0;
  col.raidDamage = 0.0;
  return col;
}

TEST(ColonyRaid, SeverityScalesEveryFigure) {
  const struct {
    double severity;
    // Each figure loses its own factor times severity, as the 0.42 row spells out. At severity 0.5
    // the vault loses 45% × 0.5, so 1000 becomes 775, and stability becomes 0.8 × (1 − 0.175) =
    // 0.66.
    double result, damage, stability, vault, defense, automation, capacity, infra;
  } cases[] = {
      {0.5, 0.98, 0.14, 0.66, 775.0, 1.6, 0.48, 47.5, 0.98},
      {0.42, 1.0 - 0.04 * 0.42, 0.28 * 0.42, 0.8 * (1 - 0.35 * 0.42), 1000.0 * (1 - 0.45 * 0.42),
       2.0 * (1 - 0.4 * 0.42), 0.5 * (1 - 0.08 * 0.42), 50.0 * (1 - 0.1 * 0.42), 1.0 - 0.04 * 0.42},
      {1.0, 0.96, 0.28, 0.52, 550.0, 1.2, 0.46, 45.0, 0.96},
      {2.0, 0.96, 0.28, 0.52, 550.0, 1.2, 0.46, 45.0, 0.96},  // counts as 1
      {std::numeric_limits<double>::infinity(), 0.96, 0.28, 0.52, 550.0, 1.2, 0.46, 45.0, 0.96},
  };
  // Severities above 1, infinity included, must give the same results as 1, so severity is clamped
  // before it scales anything.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.severity);
    Colony col = raidColony();
    EXPECT_NEAR(colonyApplyRaidDamage(col, c.severity), c.result, kEps);
    EXPECT_NEAR(col.raidDamage, c.damage, kEps);
    EXPECT_NEAR(col.stability, c.stability, kEps);
    EXPECT_NEAR(col.vault, c.vault, kEps);
    EXPECT_NEAR(col.defense, c.defense, kEps);
    EXPECT_NEAR(col.automation, c.automation, kEps);
    EXPECT_NEAR(col.capacity, c.capacity, kEps);
    EXPECT_NEAR(col.infrastructure, c.infra, kEps);
  }
}

TEST(ColonyRaid, NoSeverityLeavesTheColonyAlone) {
  // Zero, negative and NaN severities must return 1.0 and change nothing, so the NaN case must not
  // fall through to the scaling.
  for (double severity : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    Colony col = raidColony();
    EXPECT_EQ(colonyApplyRaidDamage(col, severity), 1.0) << severity;
    const Colony fresh = raidColony();
    EXPECT_EQ(col.raidDamage, fresh.raidDamage);
    EXPECT_EQ(col.stability, fresh.stability);
    EXPECT_EQ(col.vault, fresh.vault);
    EXPECT_EQ(col.infrastructure, fresh.infrastructure);
  }
}

TEST(ColonyRaid, DamageIsCappedAndFiguresKeepTheirFloors) {
  const struct {
    const char* what;
    // Each raid at severity 1 adds 0.28 damage, and the total is capped at
    // COLONY_RAID_DAMAGE_LIMIT. A start already above the cap (1.2) is kept, and a negative start
    // counts as zero, so -0.5 ends at 0.28.
    double startDamage, expectedDamage;
  } damage[] = {
      {"capped", COLONY_RAID_DAMAGE_LIMIT - 0.05, COLONY_RAID_DAMAGE_LIMIT},
      {"at cap", COLONY_RAID_DAMAGE_LIMIT, COLONY_RAID_DAMAGE_LIMIT},
      {"above cap kept", 1.2, 1.2},
      {"negative", -0.5, 0.28},
  };
  for (const auto& c : damage) {
    Colony col = raidColony();
    col.raidDamage = c.startDamage;
    colonyApplyRaidDamage(col, 1.0);
    EXPECT_NEAR(col.raidDamage, c.expectedDamage, kEps) << c.what;
  }

  // Figures near their floors are floored; figures at or below are left.
  Colony col = raidColony();
  col.stability = 0.15;     // 0.0975 -> floor 0.12
  col.capacity = 1.05;      // 0.945 -> floor 1
  col.infrastructure = 0.26;  // 0.2496 -> floor 0.25
  EXPECT_NEAR(colonyApplyRaidDamage(col, 1.0), 0.96, kEps);
  EXPECT_NEAR(col.stability, 0.12, kEps);
  EXPECT_NEAR(col.capacity, 1.0, kEps);
  EXPECT_NEAR(col.infrastructure, 0.25, kEps);

  // Figures already at or below their floors, including a negative vault and zero defense, must
  // stay exactly as they are rather than be scaled or raised to the floor, while damage still
  // accrues.
  Colony low = raidColony();
  low.stability = 0.1;
  low.capacity = 0.5;
  low.vault = -10.0;
  low.defense = 0.0;
  low.infrastructure = 0.2;
  EXPECT_EQ(colonyApplyRaidDamage(low, 1.0), 1.0);  // infrastructure already at its floor
  EXPECT_EQ(low.stability, 0.1);
  EXPECT_EQ(low.capacity, 0.5);
  EXPECT_EQ(low.vault, -10.0);
  EXPECT_EQ(low.defense, 0.0);
  EXPECT_EQ(low.infrastructure, 0.2);
  EXPECT_NEAR(low.raidDamage, 0.28, kEps);
}

TEST(ColonyQueue, LabelCountAndProgressOfTheHead) {
  const struct {
    const char* what;
    std::vector<ConstructionItem> queue;
    std::string label;
    // progress is the head item's completed fraction.
    double progress;
  } cases[] = {
      {"empty", {}, "IDLE", 0.0},
      {"shipyard", {ConstructionItem(1, 1000.0)}, "SHIPYARD", 0.0},
      {"defense keeps its word", {ConstructionItem("my fort", 100.0, 3)}, "DEFENSE", 0.0},
      {"named automation", {ConstructionItem("AUTOMATION", 100.0, 0)}, "AUTOMATION", 0.0},
      {"custom name", {ConstructionItem("Hab Ring", 100.0)}, "Hab Ring", 0.0},
      {"unnamed custom", {ConstructionItem("", 100.0)}, "CUSTOM", 0.0},
      {"unknown effect", {ConstructionItem("SHIPYARD", 100.0, 6)}, "", 0.0},
      {"head only", {ConstructionItem("", 50.0), ConstructionItem(1, 10.0)}, "CUSTOM", 0.0},
      {"free item", {ConstructionItem(2, 0.0)}, "AUTOMATION", 1.0},
      {"negative cost", {ConstructionItem(2, -5.0)}, "AUTOMATION", 1.0},
  };
  // The label is the resolved effect's name for a known effect and the item's own name for a
  // custom item. It is CUSTOM when that name is empty, IDLE for an empty queue and empty for a
  // stored effect outside 0..3. Only the head counts, and an item with zero or negative cost reads
  // as complete.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Colony col("Q", 0, "habitat", 0, 0, 1.0);
    col.queue = c.queue;
    EXPECT_EQ(colonyQueueCount(col), static_cast<int>(c.queue.size()));
    EXPECT_EQ(colonyQueueLabel(col), c.label);
    EXPECT_EQ(colonyQueueProgress(col), c.progress);
  }

  const struct {
    double progress, cost, expected;
  } progress[] = {{250.0, 1000.0, 0.25}, {1000.0, 1000.0, 1.0}, {1200.0, 1000.0, 1.0}, {-10.0, 100.0, 0.0}};
  for (const auto& p : progress) {
    Colony col("Q", 0, "habitat", 0, 0, 1.0);
    col.queue.emplace_back(3, p.cost);
    col.queue.front().progress = p.progress;
    EXPECT_DOUBLE_EQ(colonyQueueProgress(col), p.expected) << p.progress << "/" << p.cost;
  }
}

TEST(ColonyRecord, CopiesCarryTheirOwnQueue) {
  // Copying a Colony copies its queue, so edits and pushes on the copy must leave the original's
  // single item at zero progress.
  Colony a("A", 0, "habitat", 0, 0, 1.0);
  a.queue.push_back(colonySuggestedConstruction(a));
  Colony b = a;
  b.queue.front().progress = 99.0;
  b.queue.emplace_back("Extra", 1.0);
  EXPECT_EQ(a.queue.size(), 1u);
  EXPECT_EQ(a.queue.front().progress, 0.0);
}

}  // namespace
