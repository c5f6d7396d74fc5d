// The ship record and the hull-class catalogue: constructing a coherent hull
// from a top speed, applying a class, and the chromocore bonuses.
#include "world/ship.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/clamp01.h"
#include "world/drive.h"
#include "world/limits.h"

namespace {

// Hull points from armour and dry mass.
void applyHullFormula(Ship& s) {
  // The floor of 20 protects tiny hulls. With the Ship defaults (armor 5, dryMass 50), the result
  // is 15 + 30 + 15 = 60, which matches the default hull.
  s.maxHull = std::max(20.0, 3.0 * s.armor + 30.0 + 0.3 * s.dryMass);
  // Full repair on every call, so both autofit and class application clear any damage.
  s.hull = s.maxHull;
}

}  // namespace

Ship::Ship(const std::string& name_, double x_, double y_, double z_, double topSpeed, int owner_)
    : name(name_), x(x_), y(y_), z(z_), maxSpeed(std::clamp(topSpeed, 0.1, 0.5)), owner(owner_) {
  // Must be set before shipAutofit, which picks the bunker element from the drive and asks whether
  // it is a torch.
  driveIndex = defaultDriveIndex();
  // Works from the default cargoCapacity 100 and maxAcceleration 0.18, as no constructor argument
  // sets them.
  shipAutofit(*this);
}

// Built once on first call. The price column feeds shipClassMaxSpeed, and row position is the
// class index.
const std::vector<ShipClass>& shipClasses() {
  // name, dryMass, power, handling, cargoCapacity, propellantVolume, fuelVolume,
  // heavyWeapons, lightWeapons, armor, sensors, price, moduleSlots
  static const std::vector<ShipClass> classes = {
      {"Escape Pod", 5, 1, 0.4, 12, 12, 1.2, 0, 0, 1, 0, 0, 1},
      {"Hauler", 60, 18, 0.55, 110, 240, 24, 0, 5, 8, 0, 10000, 3},
      {"Light Courier", 30, 15, 0.65, 50, 120, 12, 0, 10, 5, 0, 15000, 3},
      {"Smuggler Runabout", 45, 25, 0.6, 100, 180, 18, 5, 15, 10, 10, 22000, 4},
      {"Light Freighter", 100, 20, 0.5, 300, 240, 24, 0, 5, 20, 0, 30000, 2},
      {"Light Fighter", 40, 25, 0.6, 20, 90, 9, 10, 50, 10, 5, 50000, 2},
      {"Interceptor", 35, 35, 0.7, 10, 90, 9, 5, 80, 5, 15, 80000, 1},
      {"Heavy Courier", 60, 40, 0.7, 150, 240, 24, 0, 20, 15, 5, 150000, 4},
      {"Mining Barge", 400, 30, 0.4, 1500, 720, 72, 20, 5, 150, 10, 200000, 5},
      {"Medium Freighter", 250, 50, 0.55, 1000, 600, 60, 0, 10, 50, 10, 300000, 3},
      {"Gunboat", 150, 60, 0.6, 50, 240, 24, 80, 50, 60, 20, 450000, 3},
      {"Heavy Fighter", 80, 60, 0.65, 50, 180, 18, 50, 100, 30, 20, 600000, 2},
      {"Assault Craft", 100, 80, 0.65, 60, 240, 24, 150, 50, 40, 30, 900000, 4},
      {"Corvette", 120, 120, 0.7, 200, 300, 30, 10, 300, 80, 50, 1500000, 4},
      {"Frigate", 250, 150, 0.7, 400, 600, 60, 200, 150, 150, 80, 2000000, 5},
      {"Heavy Bomber", 150, 100, 0.75, 100, 480, 48, 500, 10, 100, 20, 2500000, 3},
      {"Blockade Runner", 200, 250, 0.8, 800, 900, 90, 50, 100, 120, 150, 4000000, 6},
      {"Heavy Freighter", 1000, 150, 0.6, 4000, 1800, 180, 10, 20, 200, 50, 8000000, 4},
      {"Destroyer", 350, 250, 0.75, 400, 720, 72, 800, 200, 250, 120, 15000000, 5},
      {"Cruiser", 400, 200, 0.7, 600, 900, 90, 400, 400, 400, 150, 25000000, 6},
      {"Strike Cruiser", 450, 300, 0.75, 500, 1200, 120, 1000, 500, 350, 200, 40000000, 5},
      {"Megafreighter", 4000, 500, 0.65, 20000, 4800, 480, 50, 50, 1000, 100, 80000000, 6},
      {"Battlecruiser", 2000, 1500, 0.8, 3000, 3600, 360, 3000, 1000, 2000, 500, 5e9, 7},
      {"Carrier", 3000, 1200, 0.85, 10000, 4800, 480, 1000, 5000, 1500, 1500, 8e9, 8},
      {"Super-Freighter", 10000, 1500, 0.65, 80000, 15000, 1500, 100, 100, 2500, 200, 9.5e9, 7},
      {"Giga-Freighter", 20000, 2500, 0.7, 150000, 24000, 2400, 200, 200, 5000, 500, 1.2e10, 8},
      {"Dreadnought", 8000, 6000, 0.85, 10000, 12000, 1200, 20000, 5000, 15000, 2000, 1.5e11, 9},
      {"Leviathan", 50000, 50000, 0.9, 50000, 60000, 6000, 150000, 20000, 80000, 10000, 2e12, 10},
      {"Tera-Freighter", 200000, 30000, 0.8, 2000000, 300000, 30000, 1000, 1000, 50000, 5000, 8e12, 12},
      {"Titan", 100000, 120000, 0.95, 100000, 240000, 24000, 800000, 100000, 300000, 50000, 5e13, 12},
      {"Star Destroyer", 250000, 180000, 1, 300000, 600000, 60000, 2000000, 250000, 800000, 100000, 2e14,
       15},
      {"Fortress", 500000, 200000, 1, 1000000, 1200000, 120000, 5000000, 500000, 2000000, 200000, 9e14,
       20},
  };
  return classes;
}

double shipClassMaxSpeed(const ShipClass& k) {
  // p maps a price of 10^4 to 10^15 onto 0..1. q maps a power-to-mass ratio of 0.15 to 1.2 onto
  // 0..1. For the Hauler: p = 0, q = (18/60 - 0.15)/1.05 ≈ 0.143.
  const double p = clamp01((std::log10(std::max(k.price, 1.0)) - 4.0) / 11.0);
  const double q = clamp01((k.power / std::max(k.dryMass, 1.0) - 0.15) / 1.05);
  const double s = 0.65 * p + 0.35 * q;
  // The negated test also sends NaN to the 0.1 floor.
  if (!(s > 0.0)) return 0.1;
  // Ranges over 0.1..0.52; s = 1 gives 0.52, above the 0.5 cap used elsewhere. For the Hauler, s =
  // 0.35 × 0.143 = 0.05, giving 0.121.
  return 0.1 + 0.42 * s;
}

void shipAutofit(Ship& s) {
  if (s.driveIndex < 0 || s.driveIndex >= static_cast<int>(driveDefs().size())) {
    s.driveIndex = defaultDriveIndex();
  }
  const double speed = s.maxSpeed;
  const double cargo = s.cargoCapacity;
  // With defaults (cargo 100, speed 0.1): dryMass 65.2, propellantVolume 211, fuelVolume 21.1.
  s.dryMass = std::max(12.0, 0.32 * cargo + 26.0 + 72.0 * speed);
  s.propellantVolume = std::max(60.0, 1.1 * cargo + 90.0 + 110.0 * speed);
  // Reads maxAcceleration, which autofit never sets, so the caller's acceleration scales the
  // reactor. With the defaults above: 65.2 × 0.18 × 1.19 ≈ 13.97.
  s.power = std::max(1.0, s.dryMass * s.maxAcceleration * (1.4 * speed + 1.05));
  s.fuelVolume = std::max(6.0, 0.1 * s.propellantVolume);
  // Tanks that already hold something keep it, even beyond the new volumes.
  if (s.fuel.empty()) fillTank(s.fuel, driveBestFuelElement(s.driveIndex), shipFuelTankVolume(s), 0.84);
  // A torch ship carries no propellant.
  if (!shipIsTorch(s) && s.propellant.empty()) {
    fillTank(s.propellant, lightestElement(), s.propellantVolume, 0.84);
  }
  // Must follow the dryMass assignment, since the formula reads it.
  applyHullFormula(s);
  // Tuned last, once masses and tanks are final.
  shipTuneDrive(s, 1.0, 1.0);
}

void shipApplyClass(Ship& s, const ShipClass& k) {
  s.maxSpeed = shipClassMaxSpeed(k);
  s.cargoCapacity = k.cargoCapacity;
  s.heavyWeapons = k.heavyWeapons;
  s.lightWeapons = k.lightWeapons;
  s.armor = k.armor;
  s.sensors = k.sensors;
  s.moduleSlots = k.moduleSlots;
  // Drilling is zeroed, although Ship::modules is left as it was.
  s.drillingRate = 0.0;
  // Runs with the class's speed and cargo and the ship's kept acceleration. Its derived figures
  // are mostly overwritten below.
  shipAutofit(s);
  // The class's own numbers replace what autofit derived.
  s.dryMass = k.dryMass;
  s.power = k.power;
  s.handling = k.handling;
  s.propellantVolume = k.propellantVolume;
  s.fuelVolume = k.fuelVolume;
  // Unlike autofit, this always replaces the bunker, leaving a quarter full of the drive's best
  // fuel.
  fillTank(s.fuel, driveBestFuelElement(s.driveIndex), 0.25 * shipFuelTankVolume(s), 1.0);
  if (!shipIsTorch(s)) fillTank(s.propellant, lightestElement(), s.propellantVolume, 1.0);
  // Recomputes from the class's dryMass and armor and repairs fully. For example, Hauler: 24 + 30
  // + 18 = 72.
  applyHullFormula(s);
  shipTuneDrive(s, 1.0, 1.0);
}

namespace {

// The figures a bonus raises stop at the largest number, which a hull near
// the top of them would pass.
void applyChromocoreFactors(Ship& s, double frame, double tactics, double speed, bool acceleration) {
  // A factor of 1 or less, infinity or NaN changes nothing.
  if (frame > 1.0 && std::isfinite(frame)) {
    const double oldHull = s.hull;
    s.cargoCapacity = scaledUpTo(s.cargoCapacity, frame, NUMBER_LIMIT);
    s.maxHull = scaledUpTo(s.maxHull, frame, NUMBER_LIMIT);
    // Scales the current hull from its old value, so the damage share is kept, within the new
    // maximum.
    s.hull = std::min(s.maxHull, frame * oldHull);
  }
  if (tactics > 1.0 && std::isfinite(tactics)) {
    s.heavyWeapons = scaledUpTo(s.heavyWeapons, tactics, NUMBER_LIMIT);
    s.lightWeapons = scaledUpTo(s.lightWeapons, tactics, NUMBER_LIMIT);
  }
  if (speed > 1.0 && std::isfinite(speed)) {
    // Acceleration takes the square root of the factor. For example, speed 4 doubles acceleration
    // and takes a 0.2 top speed to 0.8, capped at 0.5.
    if (acceleration) s.maxAcceleration = scaledUpTo(s.maxAcceleration, std::sqrt(speed), NUMBER_LIMIT);
    s.maxSpeed = std::min(s.maxSpeed * speed, 0.5);
  }
}

}  // namespace

void shipApplyChromocoreFactors(Ship& s, double frame, double tactics, double speed) {
  applyChromocoreFactors(s, frame, tactics, speed, true);
}

void shipApplyChromocoreFactorsAfterRebuild(Ship& s, double frame, double tactics, double speed) {
  // Leaves acceleration alone: shipApplyClass keeps the acceleration already scaled by the first
  // application.
  applyChromocoreFactors(s, frame, tactics, speed, false);
}
