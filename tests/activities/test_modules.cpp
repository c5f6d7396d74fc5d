// The module catalogue and the arithmetic of fitting and removing modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "world/colony.h"
#include "world/drive.h"
#include "world/element.h"
#include "world/modules.h"
#include "world/ship.h"
#include "yard_world.h"

namespace {

using namespace yardworld;

using S = ModuleSlot;

// Each test builds its own ship from this call, so a module fitted in one case never carries into
// another.
Ship hauler() { return Ship("Hauler", 0, 0, 0, 0.25, 0); }

// Sums amount times the unit volume of each entry's element, so the tank tests can check that a
// trimmed list fills exactly its new volume.
double listVolume(const std::vector<Resource>& list) {
  double v = 0.0;
  for (const Resource& r : list) v += r.amount * elementUnitVolume(elementIndex(r.name));
  return v;
}

// The catalogue's order is part of its contract: later tests take rows by index (0 a cargo pod, 16
// Aegis Bulwark, 19 Ion Grid I, 22 Fusion Torch), so inserting or reordering a row breaks them as
// well as this check.
TEST(ModuleCatalogue, Rows) {
  struct Row {
    const char* name;
    ModuleSlot slot;
    double price, mass;
    int driveIndex, shipyardLevel;
    const char* description;
  };
  // Non-drive rows run by shipyard level 0 to 3; the five drive rows come last and carry drive
  // indices 1, 3, 2, 4, 5, which need not follow their order here.
  const Row rows[] = {
      {"Cargo Pod I", S::Cargo, 900, 6, -1, 0, "+40 cargo capacity"},
      {"Propellant Tank I", S::Fuel, 700, 4, -1, 0, "+140 propellant volume"},
      {"Bunker Pod I", S::Fuel, 900, 3, -1, 0, "+22 fuel bunker volume"},
      {"Point Defense", S::Weapon, 1200, 3, -1, 0, "+8 light weapons"},
      {"Ablative Plating I", S::Defense, 1100, 8, -1, 0, "+6 armor, +40 hull"},
      {"Survey Array", S::Sensor, 1400, 2, -1, 0, "+6 sensors (utility)"},
      {"Mining Laser I", S::Special, 800, 5, -1, 0, "+2x drilling rate"},
      {"Cargo Pod II", S::Cargo, 3200, 12, -1, 1, "+120 cargo capacity"},
      {"Mining Laser II", S::Special, 4600, 11, -1, 1, "+6x drilling rate"},
      {"Propellant Tank II", S::Fuel, 2800, 10, -1, 1, "+480 propellant volume"},
      {"Bunker Pod II", S::Fuel, 3400, 8, -1, 1, "+75 fuel bunker volume"},
      {"Railgun Battery", S::Weapon, 5200, 10, -1, 1, "+20 heavy weapons"},
      {"Composite Hull", S::Defense, 4800, 16, -1, 1, "+18 armor, +140 hull"},
      {"Cargo Hold III", S::Cargo, 12000, 30, -1, 2, "+400 cargo capacity"},
      {"Ore Refinery Rig", S::Special, 19000, 34, -1, 2, "+18x drilling rate"},
      {"Deep-Field Scanner", S::Sensor, 9000, 4, -1, 2, "+24 sensors (utility)"},
      {"Aegis Bulwark", S::Defense, 18000, 40, -1, 2, "+80 armor, +600 hull"},
      {"Spinal Lance", S::Weapon, 22000, 24, -1, 3, "+90 heavy, +20 light"},
      {"Thermal Core II", S::Drive, 6500, 6, 1, 1, "hotter chamber: more exhaust speed"},
      {"Ion Grid I", S::Drive, 12000, 5, 3, 1, "electric: huge range, tiny thrust"},
      {"Thermal Core III", S::Drive, 34000, 14, 2, 2, "refractory chamber, wide fuel range"},
      {"Ion Grid II", S::Drive, 58000, 11, 4, 2, "high voltage: extreme range"},
      {"Fusion Torch", S::Drive, 260000, 26, 5, 3, "fuel is the exhaust; no propellant tank"},
  };
  const auto& defs = moduleDefs();
  // Checked first because the loop reads rows[i] for every catalogue index, and a longer catalogue
  // would read past the array.
  ASSERT_EQ(defs.size(), std::size(rows));
  for (std::size_t i = 0; i < defs.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(defs[i].name, rows[i].name);
    EXPECT_EQ(defs[i].slot, rows[i].slot);
    EXPECT_EQ(defs[i].price, rows[i].price);
    EXPECT_EQ(defs[i].mass, rows[i].mass);
    EXPECT_EQ(defs[i].driveIndex, rows[i].driveIndex);
    EXPECT_EQ(defs[i].shipyardLevel, rows[i].shipyardLevel);
    EXPECT_EQ(defs[i].description, rows[i].description);
    // Drive modules install the drive of the same name.
    if (defs[i].driveIndex >= 0) {
      EXPECT_EQ(driveDefs()[defs[i].driveIndex].name, defs[i].name);
    }
  }
  // The same address on a second call shows the function hands back one shared table rather than
  // building a fresh container each time.
  EXPECT_EQ(&moduleDefs(), &defs);  // built once
}

// The effect columns, as (cargo, propellant, fuel, speed, acceleration, heavy,
// light, armor, hull, sensors, drilling) per row.
TEST(ModuleCatalogue, EffectColumns) {
  const double effects[][11] = {
      {40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 140, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 6, 40, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},    {120, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6},    {0, 480, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 75, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 18, 140, 0, 0}, {400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18},   {0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0},
      {0, 0, 0, 0, 0, 0, 0, 80, 600, 0, 0}, {0, 0, 0, 0, 0, 90, 20, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, -0.06, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0.02, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, -0.05, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0.05, 0.06, 0, 0, 0, 0, 0, 0},
  };
  const auto& defs = moduleDefs();
  ASSERT_EQ(defs.size(), std::size(effects));
  for (std::size_t i = 0; i < defs.size(); ++i) {
    SCOPED_TRACE(defs[i].name);
    const ModuleDef& m = defs[i];
    const double got[11] = {m.cargoCapacity, m.propellantVolume, m.fuelVolume, m.speedBonus,
                            m.accelerationBonus, m.heavyWeapons, m.lightWeapons, m.armor,
                            m.hull, m.sensors, m.drillingRate};
    // Exact equality holds because the catalogue stores these as literals; the column number in
    // the message names the field that differs.
    for (int f = 0; f < 11; ++f) EXPECT_EQ(got[f], effects[i][f]) << "column " << f;
  }
}

TEST(ModuleSlots, LabelsAndExclusivity) {
  // Values 7, -1 and 1000 lie outside the named slots and must still label as SPECIAL; only value
  // 0, the drive slot, is exclusive.
  const struct {
    int value;
    const char* label;
  } cases[] = {{0, "DRIVE"},   {1, "CARGO"},   {2, "FUEL"},    {3, "WEAPON"},  {4, "DEFENSE"},
               {5, "SENSOR"},  {6, "SPECIAL"}, {7, "SPECIAL"}, {-1, "SPECIAL"}, {1000, "SPECIAL"}};
  for (const auto& c : cases) {
    // Built from raw integers so that out-of-range slot values, as a damaged save could carry, are
    // exercised too.
    const ModuleSlot slot = static_cast<ModuleSlot>(c.value);
    EXPECT_STREQ(moduleSlotLabel(slot), c.label) << c.value;
    EXPECT_EQ(moduleSlotIsExclusive(slot), c.value == 0) << c.value;
  }
}

// Fitting adds each column to the ship as it stands: the damaged hull of 30 rises by the Bulwark's
// 600 to 630 rather than being reset to the new maximum.
TEST(ModuleFitting, ApplyAddsEveryColumn) {
  Ship s = hauler();
  s.hull = 30.0;  // damaged
  const Ship before = s;
  const ModuleDef& bulwark = moduleDefs()[16];
  applyModuleToShip(s, bulwark);
  EXPECT_EQ(s.dryMass, before.dryMass + 40.0);
  EXPECT_EQ(s.armor, before.armor + 80.0);
  EXPECT_EQ(s.maxHull, before.maxHull + 600.0);
  EXPECT_EQ(s.hull, 630.0);
  EXPECT_EQ(s.driveIndex, before.driveIndex);
  // applyModuleToShip changes only the ship's numbers; the record of fitted rows is the caller's,
  // as the shipyard commands below show.
  EXPECT_TRUE(s.modules.empty());  // the record of fitted rows is the caller's
  EXPECT_EQ(s.cargo.size(), before.cargo.size());

  Ship t = hauler();
  // The hauler's acceleration must start at 0.18 for Ion Grid I's 0.06 cut to leave 0.12; the
  // drive index is the row's own.
  applyModuleToShip(t, moduleDefs()[19]);  // Ion Grid I
  EXPECT_EQ(t.driveIndex, 3);
  EXPECT_NEAR(t.maxAcceleration, 0.12, 1e-15);

  // A drive row without a drive index changes no drive; a non-drive slot never does.
  ModuleDef odd = moduleDefs()[18];
  // A drive is installed only when the slot is Drive and the drive index is at least 0; each half
  // is tested on its own here.
  odd.driveIndex = -1;
  applyModuleToShip(t, odd);
  EXPECT_EQ(t.driveIndex, 3);
  odd = moduleDefs()[0];
  odd.driveIndex = 4;
  applyModuleToShip(t, odd);
  EXPECT_EQ(t.driveIndex, 3);
}

TEST(ModuleFitting, SpeedCapAndFloor) {
  // Speed is held inside 0.1 to 0.5 on both paths: 0.48 + 0.05 caps at 0.5, removal gives 0.45,
  // and 0.12 − 0.05 = 0.07 is raised to the floor of 0.1.
  Ship s = hauler();
  s.maxSpeed = 0.48;
  const ModuleDef& torch = moduleDefs()[22];
  applyModuleToShip(s, torch);
  EXPECT_EQ(s.maxSpeed, 0.5);
  EXPECT_EQ(s.driveIndex, 5);
  removeModuleFromShip(s, torch);
  EXPECT_NEAR(s.maxSpeed, 0.45, 1e-15);
  EXPECT_EQ(s.driveIndex, defaultDriveIndex());
  s.maxSpeed = 0.12;
  removeModuleFromShip(s, torch);
  EXPECT_EQ(s.maxSpeed, 0.1);
}

// Removal of any drive row resets to the default drive, whatever drive is in at the time, and the
// default is index 0.
TEST(ModuleFitting, RemovingADriveRestoresTheDefaultDrive) {
  for (int row = 18; row <= 22; ++row) {
    Ship s = hauler();
    applyModuleToShip(s, moduleDefs()[row]);
    EXPECT_NE(s.driveIndex, defaultDriveIndex());
    s.driveIndex = 4;  // whichever drive is in, removal brings back row 0
    removeModuleFromShip(s, moduleDefs()[row]);
    EXPECT_EQ(s.driveIndex, 0);
  }
}

// Removing a tank floors its volume at 1, not 0, and trims the contents to fit: 140 − 140 gives 1,
// and a 50-volume bunker less 75 also gives 1, with fuel cut from 40 to 1.
TEST(ModuleFitting, RemovingATankFloorsTheVolumeAndTrims) {
  Ship s = hauler();
  const ModuleDef& tank = moduleDefs()[1];  // +140 propellant volume
  s.propellantVolume = tank.propellantVolume;
  s.propellant = {Resource("H", tank.propellantVolume / elementUnitVolume(0))};
  removeModuleFromShip(s, tank);
  EXPECT_EQ(s.propellantVolume, 1.0);
  EXPECT_NEAR(listVolume(s.propellant), 1.0, 1e-9);

  const ModuleDef& pod = moduleDefs()[10];  // +75 bunker
  s.fuelVolume = 50.0;
  s.fuel = {Resource("Li", 40.0 / elementUnitVolume(elementIndex("Li")))};
  removeModuleFromShip(s, pod);
  EXPECT_EQ(s.fuelVolume, 1.0);
  EXPECT_NEAR(listVolume(s.fuel), 1.0, 1e-9);

  // Every kind of module trims: a cargo pod taken off a ship whose bunker
  // already overflows leaves the bunker at its volume.
  Ship o = hauler();
  o.fuelVolume = 5.0;
  removeModuleFromShip(o, moduleDefs()[0]);
  EXPECT_NEAR(listVolume(o.fuel), 5.0, 1e-9);
}

// Each subtraction on removal stops at 0: drilling 1 − 18, both weapon counts after the Spinal
// Lance, and capacity after Cargo Hold III's 400.
TEST(ModuleFitting, FloorsOnRemoval) {
  Ship s = hauler();
  s.drillingRate = 1.0;
  removeModuleFromShip(s, moduleDefs()[14]);  // -18 drilling, floored at 0
  EXPECT_EQ(s.drillingRate, 0.0);
  // Weapons, armour, mass, capacity and acceleration stop at 0, where a
  // hull holds less than the module gave.
  removeModuleFromShip(s, moduleDefs()[17]);
  EXPECT_EQ(s.heavyWeapons, 0.0);
  EXPECT_EQ(s.lightWeapons, 0.0);
  removeModuleFromShip(s, moduleDefs()[13]);
  EXPECT_EQ(s.cargoCapacity, 0.0);
  // Mass 20 − 26 and acceleration 0.05 − 0.06 both stop at 0.
  s.dryMass = 20.0;
  s.maxAcceleration = 0.05;
  removeModuleFromShip(s, moduleDefs()[22]);  // the Fusion Torch: -26 mass, -0.06 acceleration
  EXPECT_EQ(s.dryMass, 0.0);
  EXPECT_EQ(s.maxAcceleration, 0.0);
  // A drive that takes acceleration takes at most what the hull has.
  s.maxAcceleration = 0.04;
  applyModuleToShip(s, moduleDefs()[19]);  // Ion Grid I: -0.06
  EXPECT_EQ(s.maxAcceleration, 0.0);
  // The hull maximum falls and the hull points follow it down, to 0.
  Ship h = hauler();
  // The hauler's maximum hull is at most 140, so Composite Hull removal floors it at 0; with 200
  // it falls to 60, and the hull points of 150 are clamped down to that new maximum.
  removeModuleFromShip(h, moduleDefs()[12]);
  EXPECT_EQ(h.maxHull, 0.0);
  EXPECT_EQ(h.hull, 0.0);
  h.maxHull = 200.0;
  h.hull = 150.0;
  removeModuleFromShip(h, moduleDefs()[12]);
  EXPECT_NEAR(h.maxHull, 60.0, 1e-9);
  EXPECT_NEAR(h.hull, 60.0, 1e-9);
}

// On an intact hull whose speed stays inside 0.1..0.5 and whose tanks fit,
// fitting then removing any module leaves the ship as it was.
TEST(ModuleFitting, FitThenRemoveRestoresTheShip) {
  // The round trip holds for every row because the hauler's speed, 0.25, stays inside the bounds
  // after each speed bonus. The cargo holds the module's own item to show fitting and removal
  // never touch it.
  for (const ModuleDef& m : moduleDefs()) {
    SCOPED_TRACE(m.name);
    Ship s = hauler();
    s.cargo = {Resource("Fe", 4.0), Resource("Module: " + m.name, 1.0)};
    const Ship before = s;
    applyModuleToShip(s, m);
    removeModuleFromShip(s, m);
    EXPECT_NEAR(s.dryMass, before.dryMass, 1e-12);
    EXPECT_NEAR(s.cargoCapacity, before.cargoCapacity, 1e-12);
    EXPECT_NEAR(s.propellantVolume, before.propellantVolume, 1e-12);
    EXPECT_NEAR(s.fuelVolume, before.fuelVolume, 1e-12);
    EXPECT_EQ(s.driveIndex, before.driveIndex);
    EXPECT_NEAR(s.maxSpeed, before.maxSpeed, 1e-15);
    EXPECT_NEAR(s.maxAcceleration, before.maxAcceleration, 1e-15);
    EXPECT_EQ(s.heavyWeapons, before.heavyWeapons);
    EXPECT_EQ(s.lightWeapons, before.lightWeapons);
    EXPECT_EQ(s.armor, before.armor);
    EXPECT_NEAR(s.maxHull, before.maxHull, 1e-12);
    EXPECT_NEAR(s.hull, before.hull, 1e-12);
    EXPECT_EQ(s.sensors, before.sensors);
    EXPECT_EQ(s.drillingRate, before.drillingRate);
    EXPECT_EQ(s.tunedExhaustVelocity, before.tunedExhaustVelocity);
    ASSERT_EQ(s.fuel.size(), before.fuel.size());
    EXPECT_EQ(s.fuel[0].amount, before.fuel[0].amount);
    ASSERT_EQ(s.propellant.size(), before.propellant.size());
    EXPECT_EQ(s.propellant[0].amount, before.propellant[0].amount);
    ASSERT_EQ(s.cargo.size(), 2u);
    EXPECT_EQ(s.cargo[1].amount, 1.0);
    EXPECT_TRUE(s.modules.empty());
  }
}

// A "Module: " cargo entry weighs the module's catalogue mass per unit: two Cargo Hold III at 30
// plus one Point Defense at 3 gives 63.
TEST(ModuleFitting, CargoItemsWeighTheModuleMass) {
  Ship s = hauler();
  s.cargo = {Resource("Module: Cargo Hold III", 2.0), Resource("Module: Point Defense", 1.0)};
  EXPECT_DOUBLE_EQ(shipCargoMass(s), 2.0 * 30.0 + 3.0);
}

// ---- the shipyard's module commands -----------------------------------------

TEST(Shipyard, LevelsByRoleAndColony) {
  // The level at a star is the larger of its role's level and the best colony yard there. Yard-4,
  // a refinery with no colony, shows the refinery role alone gives 1.
  Game g = yardGame();
  g.cluster.stars.emplace_back(0.0, 0.0, 9.0, "Yard-4");
  g.cluster.stars.back().role = "refinery";
  // Appends a colony at the given star with the given yard level; the other constructor arguments
  // are incidental to these cases.
  auto colonyAt = [&](int star, int level) {
    g.colonies.emplace_back("Charter", 500, g.cluster.stars[star].role, star, 0, 1.0);
    g.colonies.back().shipyardLevel = level;
  };
  colonyAt(YARD, 1);      // a weaker colony yard leaves the star's own 3
  colonyAt(RESEARCH, 2);  // a colony yard raises the star
  colonyAt(RESEARCH, 1);  // the best colony counts
  const struct {
    int star, level;
  } cases[] = {{YARD, 3}, {MILITARY, 1}, {RESEARCH, 2}, {HABITAT, 0}, {4, 1}, {-1, 0}, {5, 0}, {1 << 30, 0}};
  for (const auto& c : cases) EXPECT_EQ(g.shipyardLevelAtStar(c.star), c.level) << c.star;
}

// 1800 credits cover two pods exactly, so a purchase needs credits at least the price. Bought
// items stack in one cargo entry, and each fit takes one unit from it.
TEST(Shipyard, BuyingTwoPodsAndFittingThem) {
  Game g = yardGame();
  Agent& p = player(g);
  p.credits = 1800.0;  // exactly two pods
  const int pod = moduleRow("Cargo Pod I");
  ASSERT_TRUE(g.buyModule(g.playerAgent, pod));
  EXPECT_EQ(g.statusText, "bought Cargo Pod I");
  EXPECT_EQ(p.status, "bought Cargo Pod I");
  ASSERT_FALSE(g.news.empty());
  EXPECT_EQ(g.news.back().text, "Bought Cargo Pod I");
  EXPECT_EQ(g.news.back().kind, 4);
  ASSERT_TRUE(g.buyModule(g.playerAgent, pod));
  EXPECT_EQ(p.credits, 0.0);
  ASSERT_EQ(p.ship.cargo.size(), 1u);
  EXPECT_EQ(p.ship.cargo[0].name, "Module: Cargo Pod I");
  EXPECT_EQ(p.ship.cargo[0].amount, 2.0);

  const double capacity = p.ship.cargoCapacity;
  const double dryMass = p.ship.dryMass;
  ASSERT_TRUE(g.equipModule(g.playerAgent, pod));
  EXPECT_EQ(g.statusText, "equipped Cargo Pod I");
  EXPECT_EQ(p.status, "equipped Cargo Pod I");
  ASSERT_EQ(p.ship.cargo.size(), 1u);
  EXPECT_EQ(p.ship.cargo[0].amount, 1.0);
  ASSERT_TRUE(g.equipModule(g.playerAgent, pod));
  EXPECT_TRUE(p.ship.cargo.empty());  // the last item takes its entry with it
  EXPECT_EQ(p.ship.modules, (std::vector<int>{pod, pod}));
  EXPECT_EQ(p.ship.cargoCapacity, capacity + 80.0);
  EXPECT_EQ(p.ship.dryMass, dryMass + 12.0);
  EXPECT_EQ(g.news.size(), 2u);  // fitting makes no news

  // The argument is a position in the fitted list, not a catalogue row; the unit goes back to the
  // hold.
  ASSERT_TRUE(g.unequipModule(g.playerAgent, 1));
  EXPECT_EQ(g.statusText, "unequipped Cargo Pod I");
  EXPECT_EQ(p.ship.modules, (std::vector<int>{pod}));
  EXPECT_EQ(p.ship.cargoCapacity, capacity + 40.0);
  ASSERT_EQ(p.ship.cargo.size(), 1u);
  EXPECT_EQ(p.ship.cargo[0].amount, 1.0);
}

// Capacity set to the current mass plus the lance's 24 shows both checks accept equality: credits
// end at 0 and the hold is exactly full.
TEST(Shipyard, ExactCreditsAndAnExactlyFullHold) {
  Game g = yardGame();
  Agent& p = player(g);
  const int lance = moduleRow("Spinal Lance");
  p.credits = 22000.0;
  p.ship.cargo = {Resource("Module: Cargo Pod I", 2.0), Resource("Fe", 3.0)};
  p.ship.cargoCapacity = shipCargoMass(p.ship) + 24.0;  // the lance fills it to the brim
  ASSERT_TRUE(g.buyModule(g.playerAgent, lance));
  EXPECT_EQ(p.credits, 0.0);
  EXPECT_EQ(shipCargoMass(p.ship), p.ship.cargoCapacity);
  ASSERT_EQ(p.ship.cargo.size(), 3u);
  EXPECT_EQ(p.ship.cargo[2].name, "Module: Spinal Lance");
}

// The core and two pods fill this ship's slots. A drive needs no free slot: the fitted drive comes
// off first, its unit returns to the end of the cargo, and the new drive is appended after the
// pods.
TEST(Shipyard, ADriveReplacesTheFittedDrive) {
  Game g = yardGame();
  Agent& p = player(g);
  const int core = moduleRow("Thermal Core II");
  const int ion = moduleRow("Ion Grid I");
  const int pod = moduleRow("Cargo Pod I");
  p.ship.cargo = {Resource("Module: Thermal Core II", 1.0), Resource("Module: Cargo Pod I", 2.0),
                  Resource("Module: Ion Grid I", 2.0)};
  ASSERT_TRUE(g.equipModule(g.playerAgent, core));
  ASSERT_TRUE(g.equipModule(g.playerAgent, pod));
  ASSERT_TRUE(g.equipModule(g.playerAgent, pod));
  ASSERT_EQ(p.ship.modules.size(), static_cast<size_t>(p.ship.moduleSlots));  // every slot taken
  EXPECT_EQ(p.ship.driveIndex, 1);
  const double acceleration = p.ship.maxAcceleration;

  ASSERT_TRUE(g.equipModule(g.playerAgent, ion));  // no free slot needed
  EXPECT_EQ(p.ship.modules, (std::vector<int>{pod, pod, ion}));
  EXPECT_EQ(p.ship.driveIndex, 3);
  // Thermal Core II has no acceleration effect, so only Ion Grid I's 0.06 cut shows.
  EXPECT_NEAR(p.ship.maxAcceleration, acceleration - 0.06, 1e-15);
  EXPECT_EQ(g.statusText, "equipped Ion Grid I");  // the removal's text is overwritten
  EXPECT_EQ(p.status, "equipped Ion Grid I");
  ASSERT_EQ(p.ship.cargo.size(), 2u);
  EXPECT_EQ(p.ship.cargo[0].name, "Module: Ion Grid I");
  EXPECT_EQ(p.ship.cargo[0].amount, 1.0);
  EXPECT_EQ(p.ship.cargo[1].name, "Module: Thermal Core II");
  EXPECT_EQ(p.ship.cargo[1].amount, 1.0);

  // Fitting a drive that is already in is refused with its own status text and leaves the list
  // unchanged.
  EXPECT_FALSE(g.equipModule(g.playerAgent, ion));
  EXPECT_EQ(g.statusText, "Ion Grid I already installed");
  EXPECT_EQ(p.ship.modules, (std::vector<int>{pod, pod, ion}));

  // Taking the drive off brings back the default drive.
  ASSERT_TRUE(g.unequipModule(g.playerAgent, 2));
  EXPECT_EQ(p.ship.driveIndex, defaultDriveIndex());
  EXPECT_NEAR(p.ship.maxAcceleration, acceleration, 1e-15);
}

// A row outside the catalogue (only a damaged save brings one) cannot be
// taken off and is passed over by the drive scan.
TEST(Shipyard, FittedRowsOutsideTheCatalogue) {
  // Row 99 is not in the catalogue: its removal fails and leaves the status text as it was, while
  // the drive scan skips it, finds the Thermal Core, and replaces that.
  Game g = yardGame();
  Agent& p = player(g);
  const int core = moduleRow("Thermal Core II");
  const int ion = moduleRow("Ion Grid I");
  p.ship.cargo = {Resource("Module: Thermal Core II", 1.0), Resource("Module: Ion Grid I", 1.0)};
  ASSERT_TRUE(g.equipModule(g.playerAgent, core));
  p.ship.modules.insert(p.ship.modules.begin(), 99);
  g.statusText = "before";
  EXPECT_FALSE(g.unequipModule(g.playerAgent, 0));
  EXPECT_EQ(g.statusText, "before");
  ASSERT_TRUE(g.equipModule(g.playerAgent, ion));
  EXPECT_EQ(p.ship.modules, (std::vector<int>{99, ion}));
  EXPECT_EQ(p.ship.driveIndex, 3);
}

// The removal weighs the hold against the capacity it has before the module
// comes off, so a cargo pod can come out of a nearly full hold and leave it
// above its new capacity (which stops at 0).
TEST(Shipyard, RemovingACargoPodCanOverfillTheHold) {
  // The pod weighs 6 and Cargo Hold III 30, so capacity is 36 before removal. The check passes at
  // 30 + 6 = 36; then capacity 36 − 40 stops at 0 while the hold still weighs 36.
  Game g = yardGame();
  Agent& p = player(g);
  const int pod = moduleRow("Cargo Pod I");
  fitModule(g, pod);
  p.ship.cargo = {Resource("Module: Cargo Hold III", 1.0)};
  p.ship.cargoCapacity = shipCargoMass(p.ship) + 6.0;
  ASSERT_TRUE(g.unequipModule(g.playerAgent, 0));
  EXPECT_EQ(shipCargoMass(p.ship), 36.0);
  EXPECT_EQ(p.ship.cargoCapacity, 0.0);
  EXPECT_GT(shipCargoOverload(p.ship), 0.0);
}

}  // namespace
