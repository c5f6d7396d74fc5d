#pragma once
// Ship modules: the fixed catalogue of fittings that change a hull's
// capacities, tanks, speed, weapons, armour, sensors, drilling and drive, and
// the arithmetic of fitting one to a ship and taking it off again. A module
// travels in the cargo hold as an item named "Module: " + its name, one unit
// per module; a fitted module is its row index in Ship::modules.
#include <string>
#include <vector>

struct Ship;

// Kind of upgrade slot a module takes. Only one drive module at a time.
enum class ModuleSlot : int {
  Drive = 0,
  Cargo = 1,
  Fuel = 2,     // propellant tanks and bunker pods
  Weapon = 3,
  Defense = 4,
  Sensor = 5,
  Special = 6,  // mining lasers, refinery rig
};

// One catalogue row.
struct ModuleDef {
  std::string name;
  ModuleSlot slot = ModuleSlot::Special;
  double price = 0.0;              // credits, flat
  double mass = 0.0;               // added to the dry mass; weight of one cargo item
  double cargoCapacity = 0.0;
  double propellantVolume = 0.0;
  double fuelVolume = 0.0;
  double speedBonus = 0.0;         // fraction of c
  double accelerationBonus = 0.0;  // may be negative
  double heavyWeapons = 0.0;
  double lightWeapons = 0.0;
  double armor = 0.0;
  double hull = 0.0;               // added to the hull maximum
  double sensors = 0.0;
  double drillingRate = 0.0;
  int driveIndex = -1;             // drive row a drive module installs, -1 otherwise
  int shipyardLevel = 0;           // 0..3, needed to buy, fit or remove it
  std::string description;
};

// The catalogue of 23 modules, built once on first use; row = module index.
const std::vector<ModuleDef>& moduleDefs();
// Whether row is a row of moduleDefs().
inline bool validModuleRow(int row) { return row >= 0 && row < static_cast<int>(moduleDefs().size()); }
// True for the drive slot only.
bool moduleSlotIsExclusive(ModuleSlot slot);
// "DRIVE", "CARGO", "FUEL", "WEAPON", "DEFENSE", "SENSOR"; "SPECIAL" for any other value.
const char* moduleSlotLabel(ModuleSlot slot);
// Adds one module's effect to the ship (a drive that takes acceleration
// leaves none below 0); checks nothing and touches neither Ship::modules nor
// the cargo.
void applyModuleToShip(Ship& ship, const ModuleDef& module);
// Takes one module's effect off the ship, with floors on the tank volumes,
// the top speed and the drilling rate and no other figure below 0, and trims
// the tanks to the new volumes.
void removeModuleFromShip(Ship& ship, const ModuleDef& module);

// ---- refits -----------------------------------------------------------------
// Containment bays: each holds 90 units of exotic matter (antimatter,
// neutronium and condensate together); a hull takes at most 4.
inline constexpr double CONTAINMENT_BAY_UNITS = 90.0;
inline constexpr int CONTAINMENT_MAX_LEVEL = 4;
// Neutronium plating: each welds 40 units of neutronium onto the hull; a hull
// takes at most 8.
inline constexpr int PLATING_MAX_LEVEL = 8;
inline constexpr double PLATING_NEUTRONIUM = 40.0;

// Adds the armour (+120), maximum hull (+900) and dry mass (+60) of that many
// neutronium platings; the hull points are the caller's. Nothing for 0 or less.
void applyPlatingToShip(Ship& ship, int platings);
