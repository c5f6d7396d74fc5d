// The module catalogue and the arithmetic of fitting a module to a hull and
// taking it off again.
#include "world/modules.h"

#include <algorithm>
#include <vector>

#include "world/drive.h"
#include "world/ship.h"

// Built once as a function-local static on first call. A row's position is the module index that
// Ship::modules stores, so inserting or reordering rows changes what every fitted index means.
// Drive rows name a drive row in their second-to-last number; every other row carries -1 there.
const std::vector<ModuleDef>& moduleDefs() {
  using S = ModuleSlot;
  // name, slot, price, mass, cargo, propellant volume, fuel volume, speed, acceleration,
  // heavy, light, armor, hull, sensors, drilling, drive, shipyard level, description
  static const std::vector<ModuleDef> defs = {
      {"Cargo Pod I", S::Cargo, 900, 6, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, "+40 cargo capacity"},
      {"Propellant Tank I", S::Fuel, 700, 4, 0, 140, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0,
       "+140 propellant volume"},
      {"Bunker Pod I", S::Fuel, 900, 3, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, "+22 fuel bunker volume"},
      {"Point Defense", S::Weapon, 1200, 3, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, -1, 0, "+8 light weapons"},
      {"Ablative Plating I", S::Defense, 1100, 8, 0, 0, 0, 0, 0, 0, 0, 6, 40, 0, 0, -1, 0,
       "+6 armor, +40 hull"},
      {"Survey Array", S::Sensor, 1400, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, -1, 0, "+6 sensors (utility)"},
      {"Mining Laser I", S::Special, 800, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, -1, 0, "+2x drilling rate"},
      {"Cargo Pod II", S::Cargo, 3200, 12, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1, "+120 cargo capacity"},
      {"Mining Laser II", S::Special, 4600, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, -1, 1, "+6x drilling rate"},
      {"Propellant Tank II", S::Fuel, 2800, 10, 0, 480, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1,
       "+480 propellant volume"},
      {"Bunker Pod II", S::Fuel, 3400, 8, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1, "+75 fuel bunker volume"},
      {"Railgun Battery", S::Weapon, 5200, 10, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, -1, 1, "+20 heavy weapons"},
      {"Composite Hull", S::Defense, 4800, 16, 0, 0, 0, 0, 0, 0, 0, 18, 140, 0, 0, -1, 1,
       "+18 armor, +140 hull"},
      {"Cargo Hold III", S::Cargo, 12000, 30, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 2, "+400 cargo capacity"},
      {"Ore Refinery Rig", S::Special, 19000, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18, -1, 2,
       "+18x drilling rate"},
      {"Deep-Field Scanner", S::Sensor, 9000, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0, -1, 2,
       "+24 sensors (utility)"},
      {"Aegis Bulwark", S::Defense, 18000, 40, 0, 0, 0, 0, 0, 0, 0, 80, 600, 0, 0, -1, 2,
       "+80 armor, +600 hull"},
      {"Spinal Lance", S::Weapon, 22000, 24, 0, 0, 0, 0, 0, 90, 20, 0, 0, 0, 0, -1, 3, "+90 heavy, +20 light"},
      {"Thermal Core II", S::Drive, 6500, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
       "hotter chamber: more exhaust speed"},
      {"Ion Grid I", S::Drive, 12000, 5, 0, 0, 0, 0, -0.06, 0, 0, 0, 0, 0, 0, 3, 1,
       "electric: huge range, tiny thrust"},
      {"Thermal Core III", S::Drive, 34000, 14, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, 0, 0, 2, 2,
       "refractory chamber, wide fuel range"},
      {"Ion Grid II", S::Drive, 58000, 11, 0, 0, 0, 0, -0.05, 0, 0, 0, 0, 0, 0, 4, 2,
       "high voltage: extreme range"},
      {"Fusion Torch", S::Drive, 260000, 26, 0, 0, 0, 0.05, 0.06, 0, 0, 0, 0, 0, 0, 5, 3,
       "fuel is the exhaust; no propellant tank"},
  };
  return defs;
}

// Drive is the only slot whose module replaces a value (driveIndex in applyModuleToShip) rather
// than adding to figures, so a second one could not stack.
bool moduleSlotIsExclusive(ModuleSlot slot) { return slot == ModuleSlot::Drive; }

const char* moduleSlotLabel(ModuleSlot slot) {
  switch (slot) {
    case ModuleSlot::Drive: return "DRIVE";
    case ModuleSlot::Cargo: return "CARGO";
    case ModuleSlot::Fuel: return "FUEL";
    case ModuleSlot::Weapon: return "WEAPON";
    case ModuleSlot::Defense: return "DEFENSE";
    case ModuleSlot::Sensor: return "SENSOR";
    // Special and any other value cast into the enum both land here.
    default: return "SPECIAL";
  }
}

namespace {

// A figure less a module's part of it, never below 0: a hull may hold less
// than its modules give (a file's figures are any within their ranges).
void takenDownTo0(double& figure, double part) { figure = std::max(0.0, figure - part); }

}  // namespace

// Adds every figure with no check of slots, shipyard level or duplicates, so fitting the same row
// twice doubles its effect.
void applyModuleToShip(Ship& ship, const ModuleDef& module) {
  ship.dryMass += module.mass;
  ship.cargoCapacity += module.cargoCapacity;
  ship.propellantVolume += module.propellantVolume;
  ship.fuelVolume += module.fuelVolume;
  // A drive row with driveIndex -1 would leave the drive as it was. The tanks are neither refilled
  // nor trimmed for the new drive here.
  if (module.slot == ModuleSlot::Drive && module.driveIndex >= 0) ship.driveIndex = module.driveIndex;
  // Capped at 0.5 of c. For example, a 0.48 ship fitting the Fusion Torch (+0.05) stops at 0.5,
  // not 0.53.
  ship.maxSpeed = std::min(ship.maxSpeed + module.speedBonus, 0.5);
  // A negative bonus stops at 0. For example, Ion Grid I (-0.06) takes 0.18 to 0.12, and takes
  // 0.04 to 0.
  ship.maxAcceleration = std::max(0.0, ship.maxAcceleration + module.accelerationBonus);
  ship.heavyWeapons += module.heavyWeapons;
  ship.lightWeapons += module.lightWeapons;
  ship.armor += module.armor;
  const double oldHull = ship.hull;
  ship.maxHull += module.hull;
  // The current hull rises by the module's hull, so damage carries over. For example, 30/60
  // fitting Ablative Plating I (+40) becomes 70/100.
  ship.hull = std::min(oldHull + module.hull, ship.maxHull);
  ship.sensors += module.sensors;
  ship.drillingRate += module.drillingRate;
}

void removeModuleFromShip(Ship& ship, const ModuleDef& module) {
  takenDownTo0(ship.dryMass, module.mass);
  takenDownTo0(ship.cargoCapacity, module.cargoCapacity);
  // Tank volumes floor at 1, not 0. For example, a 100 volume less Propellant Tank I's 140 leaves
  // 1.
  ship.propellantVolume = std::max(1.0, ship.propellantVolume - module.propellantVolume);
  ship.fuelVolume = std::max(1.0, ship.fuelVolume - module.fuelVolume);
  // Any drive module's removal falls back to the default drive, whatever driveIndex it had
  // installed.
  if (module.slot == ModuleSlot::Drive) ship.driveIndex = defaultDriveIndex();
  // Runs after the volumes and the drive have changed, so it trims against the new figures. Per
  // ship.h, a torch drive counts propellant volume as bunker, so the drive reset can shrink the
  // bunker too.
  shipTrimTanks(ship);
  // Floors at 0.1, the same lower bound the Ship constructor clamps top speed to.
  ship.maxSpeed = std::max(0.1, ship.maxSpeed - module.speedBonus);
  takenDownTo0(ship.maxAcceleration, module.accelerationBonus);
  takenDownTo0(ship.heavyWeapons, module.heavyWeapons);
  takenDownTo0(ship.lightWeapons, module.lightWeapons);
  takenDownTo0(ship.armor, module.armor);
  takenDownTo0(ship.maxHull, module.hull);
  // Keeps damage but never lets hull exceed the reduced maximum.
  ship.hull = std::min(ship.hull, ship.maxHull);
  takenDownTo0(ship.sensors, module.sensors);
  ship.drillingRate = std::max(0.0, ship.drillingRate - module.drillingRate);
}

// Does not check PLATING_MAX_LEVEL and does not change platingLevel, hull or the neutronium hold.
// For example, 2 platings add +240 armor, +1800 maxHull and +120 dryMass.
void applyPlatingToShip(Ship& ship, int platings) {
  if (platings <= 0) return;
  const double n = static_cast<double>(platings);
  ship.armor += 120.0 * n;
  ship.maxHull += 900.0 * n;
  ship.dryMass += 60.0 * n;
}
